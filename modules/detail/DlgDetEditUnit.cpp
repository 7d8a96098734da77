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
    FBtnSave->setObjectName(QStringLiteral("BtnSave"));
    FBtnCancel->setObjectName(QStringLiteral("BtnCancel"));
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
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(FEdQuan, &QLineEdit::textChanged, this, GuiEdge(this, &TDlgDetEdit::EdQuanChange));
    connect(FBtnSave, &QPushButton::clicked, this, GuiEdge(this, &TDlgDetEdit::BtnSaveClick));
    connect(FBtnCancel, &QPushButton::clicked, this, GuiEdge(this, &TDlgDetEdit::BtnCancelClick));
}

void TDlgDetEdit::SetDetail(const QString &name, const QString &fullNumber, const QString &quantity)
{
    FEdCode->setText(fullNumber);
    FEdName->setText(name);
    FEdName->setCursorPosition(0);
    FEdQuan->setText(quantity);
    // An unchanged text raises no change, yet it still has to be checked.
    EdQuanChange();
    FEdQuan->selectAll();
    // The quantity is what the dialog is for: typing replaces it at once.
    FEdQuan->setFocus();
}

int TDlgDetEdit::Quantity() const
{
    return BasketQuantity(FEdQuan->text()).value_or(1);
}

void TDlgDetEdit::EdQuanChange()
{
    if (!BasketQuantity(FEdQuan->text()))
        FEdQuan->setText(QStringLiteral("1"));
}

void TDlgDetEdit::BtnSaveClick()
{
    accept();
}

void TDlgDetEdit::BtnCancelClick()
{
    reject();
}

std::optional<int> EditDetail(const QString &name, const QString &fullNumber, const QString &quantity,
                              QWidget *owner)
{
    TDlgDetEdit dialog(owner ? owner->window() : QApplication::activeWindow());
    dialog.SetDetail(name, fullNumber, quantity);
    if (ExecDialog(&dialog) != QDialog::Accepted)
        return std::nullopt;
    return dialog.Quantity();
}
