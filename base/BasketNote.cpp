/*
 * Fills in the note's text and passes it to ShowStatusNote.
 */
#include "BasketNote.h"

#include <StatusNote.h>

void ShowAddedToBasket(QWidget *from, const QString &name, int quantity)
{
    ShowStatusNote(from, QStringLiteral("В корзину: %1, %2 шт.").arg(name).arg(quantity));
}
