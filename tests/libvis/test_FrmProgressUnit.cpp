// The progress window fed by progress messages, from the GUI thread and from
// a worker.
#include "FrmProgressUnit.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QTimer>

#include <atomic>
#include <thread>

namespace {

void Send(TMessageHandlers &handlers, std::unique_ptr<TMessageData> message)
{
    // Ownership goes with the call, so the caller must not use the message afterwards.
    TMessageData::TransmitAndFree(std::move(message), &handlers);
}

TEST(FrmProgress, ProgressMessagesMoveTheBarAndOthersAreIgnored)
{
    TFrmProgress window;
    window.show();
    TMessageHandlers handlers;
    // The window is registered with its receiver and its mutex, the three things the handler list
    // needs to pass messages to it.
    handlers.Add(&window, window.Receiver(), window.Mutex());
    EXPECT_EQ(window.LblAction->text(), "Формирование запроса");
    EXPECT_EQ(window.LblTaskCount->text(), "Количество задач в очереди: 0");

    Send(handlers, std::make_unique<TProgressCount>(4, true, QStringLiteral("Загрузка")));
    Send(handlers, std::make_unique<TProgressStep>(1));
    // One step of 4 is a quarter of the bar. Comparing with maximum() / 4 keeps the test free of
    // the bar's own scale.
    EXPECT_EQ(window.ProgressBar1->value(), window.ProgressBar1->maximum() / 4);
    EXPECT_TRUE(window.LblAction->text().endsWith(QStringLiteral(" (1 из 4)")))
        << window.LblAction->text().toStdString();
    EXPECT_TRUE(window.LblAction->text().startsWith(QStringLiteral("Загрузка")));

    const QString before = window.LblAction->text();
    // An ordinary text message passes through the same handlers but must leave both label and bar
    // as they were.
    handlers.DoMessage(TMessageType::mtInfo, "Просто сообщение", QString());
    EXPECT_EQ(window.LblAction->text(), before);
    EXPECT_EQ(window.ProgressBar1->value(), window.ProgressBar1->maximum() / 4);
}

TEST(FrmProgress, AFastTaskRepaintsTheWindowAtMostEveryFiftyMilliseconds)
{
    TFrmProgress window;
    window.show();
    TMessageHandlers handlers;
    handlers.Add(&window, window.Receiver(), window.Mutex());
    // Fires once each time the events are processed.
    int passes = 0;
    QTimer pass;
    QObject::connect(&pass, &QTimer::timeout, [&passes] { ++passes; });
    // A zero interval makes the timer fire whenever events are processed, so its count tells how
    // often the window let them through while messages were being sent.
    pass.start(0);

    constexpr int steps = 2000;
    QElapsedTimer clock;
    clock.start();
    Send(handlers, std::make_unique<TProgressCount>(steps, true, QStringLiteral("Загрузка")));
    for (int i = 0; i < steps; ++i)
        Send(handlers, std::make_unique<TProgressStep>(1));
    const qint64 elapsed = clock.elapsed();

    EXPECT_GE(passes, 1) << "the window never repainted";
    // One pass for each full 50 ms and one more for the first: a run of 120 ms allows 120 / 50 + 1
    // = 3 passes.
    EXPECT_LE(passes, elapsed / 50 + 1) << "in " << elapsed << " ms";
    // Holding back repaints must not lose steps: after the last message the bar stands at its end.
    EXPECT_EQ(window.ProgressBar1->value(), window.ProgressBar1->maximum());
}

TEST(FrmProgress, TheWindowGoneWhileAWorkerTransmitsDropsOutOfItsHandlers)
{
    const struct {
        const char *what;
        bool byTheUser;
    } cases[] = {
        // Closed from inside the events it processes to show the progress.
        {"closed by the user", true},
        // Destroyed by its owner while the worker is in the middle of a
        // message, with no event processed in between.
        {"destroyed at once", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        auto *window = new TFrmProgress;
        // Makes close() destroy the window. The second case deletes it directly.
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->show();
        // Turns null when the window is destroyed, so the test can watch for that without touching
        // the old pointer.
        const QPointer<TFrmProgress> alive(window);
        TMessageHandlers handlers;
        handlers.Add(window, window->Receiver(), window->Mutex());

        // These are shared between the worker and the GUI thread, hence atomic.
        std::atomic<int> sent {0};
        std::atomic<bool> stop {false}, finished {false};
        std::thread worker([&] {
            Send(handlers, std::make_unique<TProgressCount>(1000, true, QStringLiteral("Работа")));
            while (!stop) {
                Send(handlers, std::make_unique<TProgressStep>(1));
                ++sent;
            }
            // One more after the window is gone.
            Send(handlers, std::make_unique<TProgressStep>(1));
            finished = true;
        });
        // Lets at least ten steps through before the window goes, so the worker is surely in the
        // middle of its work. Events are processed meanwhile because the worker may be waiting for
        // this thread.
        while (sent < 10)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        if (c.byTheUser) {
            // The close is queued and so runs from inside event processing, as a user's click
            // would.
            QTimer::singleShot(0, window, [window] { window->close(); });
            QElapsedTimer clock;
            clock.start();
            // The limit of ten seconds turns a window that never goes away into a failed check and
            // not an endless loop.
            while (alive && clock.elapsed() < 10000) {
                QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
                // processEvents does not deliver deferred deletions, so they are sent explicitly.
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            }
        } else {
            delete window;
        }
        stop = true;
        // The worker may wait for the GUI thread until it has seen the stop.
        while (!finished)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        // The worker uses the handlers and the flags by reference, so it must have ended before
        // they go out of scope.
        worker.join();
        EXPECT_TRUE(alive.isNull());
        // The window has left the list by itself, although no one removed it.
        EXPECT_EQ(handlers.Count(), 0);
    }
}

} // namespace
