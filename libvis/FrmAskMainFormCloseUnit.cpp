/*
 * Builds a small question dialog with three buttons and turns the pressed one into an answer for
 * the caller. Each button ends the dialog with its own modal result, and AskMainFormClose runs the
 * dialog on the stack and maps that result to a TMainFormCloseAnswer. Placement and initial focus
 * wait for showEvent, when the window's size is known.
 */
#include "FrmAskMainFormCloseUnit.h"

#include <KDialogs.h>

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QStyle>

TFrmAskMainFormClose::TFrmAskMainFormClose(QWidget *owner)
    : QDialog(owner,
              Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                  | Qt::WindowCloseButtonHint)
{
    setWindowTitle(QStringLiteral("Подтверждение"));

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(32, 32));
    Label1 =
        new QLabel(QStringLiteral("Вы закрываете главное окно!\nВыберите соответствующее действие:"), this);
    Label1->setObjectName(QStringLiteral("Label1"));

    // The result is captured by value, since the lambda outlives this call; done() closes the
    // dialog and hands the result to whoever runs it.
    const auto newButton = [this](const char *name, const QString &caption, int result) {
        auto *button = new QPushButton(caption, this);
        button->setObjectName(QLatin1String(name));
        button->setToolTip(QStringLiteral("Свернуть в значёк"));
        // With autoDefault on, a focused button would take over Enter; off, Enter stays with
        // BtnMinimize.
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, [this, result] { done(result); });
        return button;
    };
    BtnExit = newButton("BtnExit", QStringLiteral("Выход"), mrYes);
    BtnMinimize = newButton("BtnMinimize", QStringLiteral("Свернуть"), mrNo);
    BtnCancel = newButton("BtnCancel", QStringLiteral("Отмена"), mrCancel);
    BtnMinimize->setDefault(true);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton *button : {BtnExit, BtnMinimize, BtnCancel})
        buttons->addWidget(button);
    buttons->addStretch();
    auto *layout = new QGridLayout(this);
    layout->addWidget(Image1, 0, 0, Qt::AlignTop);
    layout->addWidget(Label1, 0, 1);
    layout->addLayout(buttons, 1, 0, 1, 2);
    // The window follows the size its layout asks for and can't be resized by the user.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TFrmAskMainFormClose::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Centres on the owner's top-level window, even if owner is a nested widget: a centre at (500,
    // 400) and a 300x120 frame give the corner (350, 340). Without an owner the position is left
    // alone.
    if (QWidget *owner = parentWidget())
        move(owner->window()->frameGeometry().center()
             - QPoint(frameGeometry().width() / 2, frameGeometry().height() / 2));
    BtnMinimize->setFocus();
}

int AskMainFormClose(QWidget *owner)
{
    TFrmAskMainFormClose dialog(owner);
    switch (ExecDialog(&dialog)) {
    case mrYes:
        return mfcExit;
    case mrNo:
        return mfcMinimize;
    // Esc and the close box reject the dialog, so any result other than the two above counts as
    // cancel.
    default:
        return mfcCancel;
    }
}
