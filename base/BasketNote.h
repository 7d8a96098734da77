// The sign that a detail went into the basket: a status-bar note with its
// name and its quantity there now.
#pragma once

#include <QString>

class QWidget;

// "В корзину: <name>, <quantity> шт." in the status bar of from's window.
void ShowAddedToBasket(QWidget *from, const QString &name, int quantity);
