// The bold caption above a panel or a list of a form.
#pragma once

#include <QString>

class QLabel;
class QWidget;

// A new label with text in the bold form of its font, a child of parent.
QLabel *BoldCaption(const QString &text, QWidget *parent);
