/*
 * Holds one image and asks for a repaint when SetPicture replaces it; paintEvent draws it where
 * PictureRect says.
 */
#include "LogoPicture.h"

#include <QPainter>

TLogoPicture::TLogoPicture(QWidget *parent) : QWidget(parent) { }

void TLogoPicture::SetPicture(const QImage &picture)
{
    FPicture = picture;
    update();
}

QRect TLogoPicture::PictureRect() const
{
    if (FPicture.isNull())
        return QRect();
    QSize size = FPicture.size();
    // A 200 by 100 picture in a 100 by 100 widget becomes 100 by 50; one that fits keeps its size.
    if (size.width() > width() || size.height() > height())
        size.scale(rect().size(), Qt::KeepAspectRatio);
    QRect target(QPoint(), size);
    target.moveCenter(rect().center());
    return target;
}

void TLogoPicture::paintEvent(QPaintEvent *)
{
    if (FPicture.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(PictureRect(), FPicture);
}
