/*
 * Stacks one TFrmCommand per command in a scroll area. RefreshInfo rebuilds the whole stack from
 * the list; nothing here watches the list, so a caller that changes it must call RefreshInfo
 * again. The forms delete themselves when closed, which is why they are held through QPointer.
 */
#include "FrmCommandsUnit.h"

#include "FrmCommandUnit.h"

#include <CommandsUnit.h>

#include <QScrollArea>
#include <QVBoxLayout>

TFrmCommands::TFrmCommands(QWidget *parent) : QWidget(parent)
{
    setWindowTitle(QStringLiteral("Команды"));
    resize(480, 320);
    FScroll = new QScrollArea(this);
    FScroll->setWidgetResizable(true);
    FScroll->setFrameShape(QFrame::NoFrame);
    FContent = new QWidget;
    FStack = new QVBoxLayout(FContent);
    FStack->setContentsMargins(0, 0, 0, 0);
    FStack->setSpacing(0);
    // The stretch stays the last item and takes the spare height, keeping the forms packed at the
    // top.
    FStack->addStretch();
    FScroll->setWidget(FContent);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(FScroll);
}

void TFrmCommands::SetCommands(TCommands *list)
{
    FCommands = list;
    RefreshInfo();
}

void TFrmCommands::RefreshInfo()
{
    // Later: the call may come from a form's own button.
    for (const QPointer<TFrmCommand> &form : std::as_const(FForms)) {
        // Null for a form that was closed and deleted since the last refresh.
        if (form) {
            FStack->removeWidget(form);
            form->hide();
            form->deleteLater();
        }
    }
    FForms.clear();
    if (!FCommands)
        return;
    for (TCommand *command : *FCommands) {
        auto *form = new TFrmCommand(FContent);
        form->setFixedHeight(FormHeight);
        // Inserts just before the stretch: with two forms present count() is 3 and the new one
        // goes to index 2.
        FStack->insertWidget(FStack->count() - 1, form);
        form->SetCommand(command);
        form->show();
        FForms << form;
    }
}

QList<TFrmCommand *> TFrmCommands::Forms() const
{
    QList<TFrmCommand *> forms;
    for (const QPointer<TFrmCommand> &form : FForms) {
        if (form)
            forms << form;
    }
    return forms;
}
