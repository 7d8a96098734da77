/*
 * Waits in a nested Qt event loop while an application-wide event filter swallows input, window
 * closing and timers. The filter works from construction to destruction, not just during Exec.
 * Quit sets an atomic flag that Exec tests around each pass, then wakes the loop through the
 * object's own thread. The flag is not cleared, so one object serves one finished wait.
 */
#include "FbWaitLoop.h"

#include <UserInputEvent.h>

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QScopeGuard>

#include <algorithm>

TFbWaitLoop::TFbWaitLoop()
{
    FDeadline.setSingleShot(true);
    if (QCoreApplication *app = QCoreApplication::instance())
        app->installEventFilter(this);
}

TFbWaitLoop::~TFbWaitLoop()
{
    if (QCoreApplication *app = QCoreApplication::instance())
        app->removeEventFilter(this);
}

bool TFbWaitLoop::Exec(QDeadlineTimer deadline)
{
    QEventLoop loop;
    FLoop = &loop;
    const QMetaObject::Connection expired = connect(&FDeadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    while (!FQuit.load() && !FInterrupted && !deadline.hasExpired()) {
        constexpr qint64 hour = 3600 * 1000;
        // QTimer takes an int, so a pass lasts an hour at most: a three-hour deadline takes three
        // passes.
        FDeadline.start(
            int(deadline.isForever() ? hour : std::clamp<qint64>(deadline.remainingTime(), 0, hour)));
        // A quit before the loop runs is seen by the next pass.
        if (FQuit.load())
            break;
        // An application that is ending ends every loop, and new ones at once.
        if (loop.exec() != 0 || QCoreApplication::closingDown())
            FInterrupted = true;
    }
    FDeadline.stop();
    disconnect(expired);
    FLoop = nullptr;
    return FQuit.load();
}

void TFbWaitLoop::Quit()
{
    // The flag goes first, so a quit that finds no loop running is still seen.
    FQuit.store(true);
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (FLoop)
                FLoop->quit();
        },
        Qt::QueuedConnection);
}

bool TFbWaitLoop::Ask(const std::function<bool()> &ask)
{
    FInputAllowed = true;
    // The guard blocks input again even when ask throws.
    const auto restore = qScopeGuard([this] { FInputAllowed = false; });
    return ask();
}

void TFbWaitLoop::Pause(int ms)
{
    TFbWaitLoop wait;
    if (ms > 0)
        wait.Exec(QDeadlineTimer(ms));
    else
        QCoreApplication::processEvents();
}

bool TFbWaitLoop::eventFilter(QObject *watched, QEvent *event)
{
    // The loop's own deadline timer must get through, or Exec would miss its timeout.
    if (event->type() == QEvent::Timer)
        return watched != &FDeadline && !FInputAllowed;
    // Closing a window waits too, and so do shortcut overrides.
    const QEvent::Type type = event->type();
    return !FInputAllowed
        && (type == QEvent::ShortcutOverride || type == QEvent::Close || IsUserInputEvent(type));
}
