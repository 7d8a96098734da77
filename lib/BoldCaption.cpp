/*
 * Builds a caption label whose font differs from the label's initial one only in being bold.
 */
#include "BoldCaption.h"

#include <QLabel>

QLabel *BoldCaption(const QString &text, QWidget *parent)
{
    auto *caption = new QLabel(text, parent);
    QFont font = caption->font();
    font.setBold(true);
    caption->setFont(font);
    return caption;
}
