/*
 * Keeps the interface alive while long work runs in the thread that serves it. The work calls Poll
 * often; Poll handles pending events at intervals and returns false once a stop was asked for.
 * Meanwhile a filter on the application holds back user input except for the stop button, Escape
 * and dialogs opened during the work. Operations nest through CurrentOperation and FOuter, and
 * stopping an outer one also stops those begun inside it.
 */
#include "KBusy.h"

#include "UserInputEvent.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QWindow>

namespace {

// The operation begun last; FOuter leads from it to the earlier ones.
TBusyOperation *CurrentOperation = nullptr;

} // namespace

TBusyOperation::TBusyOperation(QAbstractButton *stopButton)
    : FOuter(CurrentOperation), FStopButton(stopButton), FModalAtStart(QApplication::activeModalWidget())
{
    CurrentOperation = this;
    qApp->installEventFilter(this);
    if (FStopButton) {
        FStopButton->setEnabled(true);
        connect(FStopButton, &QAbstractButton::clicked, this, &TBusyOperation::Stop);
    }
    FSinceRefresh.start();
}

TBusyOperation::~TBusyOperation()
{
    if (FStopButton) {
        disconnect(FStopButton, nullptr, this, nullptr);
        FStopButton->setEnabled(false);
    }
    qApp->removeEventFilter(this);
    // An operation kept alive across events may end before one begun after it.
    if (CurrentOperation == this) {
        CurrentOperation = FOuter;
        return;
    }
    // Takes this one out of the middle of the chain: with A, B and C begun in that order, B ending
    // first makes A the outer operation of C.
    for (TBusyOperation *inner = CurrentOperation; inner; inner = inner->FOuter) {
        if (inner->FOuter == this) {
            inner->FOuter = FOuter;
            break;
        }
    }
}

TBusyOperation *TBusyOperation::Current()
{
    return CurrentOperation;
}

bool TBusyOperation::Due() const
{
    return FSinceRefresh.elapsed() >= RepaintIntervalMs;
}

bool TBusyOperation::Poll()
{
    if (Due())
        Refresh();
    return !Stopped();
}

void TBusyOperation::Refresh()
{
    QCoreApplication::processEvents();
    // Restarted after the events, so the time spent on them doesn't count towards the next
    // interval.
    FSinceRefresh.restart();
}

void TBusyOperation::Stop()
{
    FStopped = true;
    Q_EMIT StopAsked();
}

bool TBusyOperation::Stopped() const
{
    return FStopped || (FOuter && FOuter->Stopped());
}

bool TBusyOperation::InNewModal(const QWidget *widget) const
{
    const QWidget *modal = QApplication::activeModalWidget();
    // A dialog that was modal at the start is part of the blocked interface; one opened since then
    // must stay usable.
    return modal && modal != FModalAtStart && (widget == modal || modal->isAncestorOf(widget));
}

bool TBusyOperation::eventFilter(QObject *watched, QEvent *event)
{
    // Windows hand their input on to their widgets, where it is sorted out.
    // The window manager's close (spontaneous, unlike a close from code)
    // stops the work; the window stays.
    if (watched->isWindowType()) {
        const QWidget *modal = QApplication::activeModalWidget();
        if (event->type() != QEvent::Close || !event->spontaneous()
            || (modal && modal != FModalAtStart && static_cast<QObject *>(modal->windowHandle()) == watched))
            return false;
        event->ignore();
        Stop();
        return true;
    }
    const auto *widget = qobject_cast<const QWidget *>(watched);
    if (widget && InNewModal(widget))
        return false;
    // Tested before the stop button, so Escape also works while that button has the focus. Qt runs
    // the filter installed last first, so the innermost operation takes the key.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        Stop();
        return true;
    }
    if (widget && FStopButton && (widget == FStopButton || FStopButton->isAncestorOf(widget)))
        return false;
    return IsUserInputEvent(event->type());
}
