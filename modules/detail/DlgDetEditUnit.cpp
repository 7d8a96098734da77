/*
 * Shows a detail's number and name read-only and lets the user change its quantity. EditDetail
 * creates the dialog, fills it through SetDetail, runs it and reads Quantity only after
 * acceptance. The same BasketQuantity test decides what the field starts with, whether OK closes
 * the dialog and what number is returned.
 */
#include "DlgDetEditUnit.h"

#include <BasketLine.h>
#include <GuiEdge.h>
#include <KDialogs.h>
#include <KEdit.h>

#include <QApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace {

QLineEdit *ReadOnlyField(QWidget *parent, const QString &objectName)
{
    auto *field = new QLineEdit(parent);
    field->setObjectName(objectName);
    field->setReadOnly(true);
    SetTooltipColours(field);
    return field;
}

} // namespace

TDlgDetEdit::TDlgDetEdit(QWidget *parent)
    : QDialog(parent),
      FEdCode(ReadOnlyField(this, QStringLiteral("EdCode"))),
      FEdName(ReadOnlyField(this, QStringLiteral("EdName"))),
      FEdQuan(new QLineEdit(this)),
      FBtnSave(new QPushButton(QStringLiteral("OK"), this)),
      FBtnCancel(new QPushButton(QStringLiteral("Отмена"), this))
{
    setObjectName(QStringLiteral("DlgDetEdit"));
    setWindowTitle(QStringLiteral("Редактирование информации о детали"));
    FEdQuan->setObjectName(QStringLiteral("EdQuan"));
    // Digits only; what they make is checked when the user confirms.
    FEdQuan->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,10}")), FEdQuan));
    FBtnSave->setObjectName(QStringLiteral("BtnSave"));
    FBtnCancel->setObjectName(QStringLiteral("BtnCancel"));
    // Enter in the quantity field presses this button, so it goes through the same check as a
    // click.
    FBtnSave->setDefault(true);
    FEdName->setMinimumWidth(fontMetrics().averageCharWidth() * 48);

    auto *fields = new QFormLayout;
    fields->addRow(QStringLiteral("Полный номер детали"), FEdCode);
    fields->addRow(QStringLiteral("Наименование детали"), FEdName);
    fields->addRow(QStringLiteral("Количество"), FEdQuan);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(FBtnSave);
    buttons->addWidget(FBtnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(buttons);
    // The window takes the size its layout asks for and cannot be resized by the user.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(FBtnSave, &QPushButton::clicked, this, GuiEdge(this, &TDlgDetEdit::BtnSaveClick));
    connect(FBtnCancel, &QPushButton::clicked, this, GuiEdge(this, &TDlgDetEdit::BtnCancelClick));
}

void TDlgDetEdit::SetDetail(const QString &name, const QString &fullNumber, const QString &quantity)
{
    FEdCode->setText(fullNumber);
    FEdName->setText(name);
    // Setting the text leaves the cursor at its end; moving it back shows the beginning of a name
    // too long for the field.
    FEdName->setCursorPosition(0);
    // A stored quantity that is no positive integer starts again at 1.
    FEdQuan->setText(BasketQuantity(quantity) ? quantity : QStringLiteral("1"));
    FEdQuan->selectAll();
    // The quantity is what the dialog is for: typing replaces it at once.
    FEdQuan->setFocus();
}

int TDlgDetEdit::Quantity() const
{
    // The fallback matters only before confirming: BtnSaveClick does not accept a text that gives
    // no number.
    return BasketQuantity(FEdQuan->text()).value_or(1);
}

void TDlgDetEdit::BtnSaveClick()
{
    // The validator lets an empty field and "0" through, so they are caught here; the dialog stays
    // open with the text selected for retyping.
    if (!BasketQuantity(FEdQuan->text())) {
        ShowErrMessage(QStringLiteral("Укажите количество: целое число не меньше 1."));
        FEdQuan->selectAll();
        FEdQuan->setFocus();
        return;
    }
    accept();
}

void TDlgDetEdit::BtnCancelClick()
{
    reject();
}

std::optional<int> EditDetail(const QString &name, const QString &fullNumber, const QString &quantity,
                              QWidget *owner)
{
    // The dialog lives on the stack and is gone before its parent could delete it. Without an
    // owner or an active window it has no parent.
    TDlgDetEdit dialog(owner ? owner->window() : QApplication::activeWindow());
    dialog.SetDetail(name, fullNumber, quantity);
    // Closing with Esc counts as a cancel too, and the empty result lets the caller tell that from
    // a confirmed, unchanged quantity.
    if (ExecDialog(&dialog) != QDialog::Accepted)
        return std::nullopt;
    return dialog.Quantity();
}
