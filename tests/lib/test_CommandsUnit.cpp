/*
 * Checks when commands run: on a tick once their interval has passed, on a named event, or by a
 * direct call. Two tests give TCommands a clock they move by hand and call CheckInterval
 * themselves, so hours pass without waiting; the timer test uses real time and the Qt event loop.
 * The other subject is the mutex of a command, which has to be free again after a failure and must
 * not hold up a tick while another thread runs the command.
 */
#include "CommandsUnit.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include <chrono>
#include <future>
#include <stdexcept>

using namespace std::chrono_literals;

namespace {

// Time stands still until a test changes now. The function returned by Fn keeps a pointer to this
// object, so a Clock is declared before the commands that use it and is destroyed after them.
struct Clock {
    QDateTime now = QDateTime(QDate(2026, 6, 1), QTime(12, 0));
    TCommand::TClock Fn()
    {
        return [this] { return now; };
    }
};

TEST(CommandsCommand, PeriodicRunsWhenTheIntervalHasPassed)
{
    Clock clock;
    TCommands commands(clock.Fn());
    int runs = 0;
    int quietRuns = 0;
    TCommand *command = commands.AddNew(QStringLiteral("Обмен"), [&runs] { ++runs; });
    command->SetPeriodic(true);
    // Intervals are fractions of a day: 1/1440 is a minute, and 1/86400 further down is a second.
    command->SetInterval(1.0 / 1440); // one minute
    TCommand *disabled = commands.AddNew(QStringLiteral("Выключена"), [&quietRuns] { ++quietRuns; });
    disabled->SetPeriodic(true);
    disabled->SetInterval(1.0 / 1440);
    disabled->SetEnabled(false);
    EXPECT_TRUE(command->NotRunYet());

    QDateTime firstRun;
    // One tick a second for 150 seconds makes the command due at 60 and 120; the next run would
    // fall at 180.
    for (int second = 1; second <= 150; ++second) {
        clock.now = clock.now.addSecs(1);
        commands.CheckInterval();
        if (runs == 1 && !firstRun.isValid())
            firstRun = clock.now;
    }
    EXPECT_EQ(firstRun.time(), QTime(12, 1));
    EXPECT_EQ(runs, 2); // 12:01 and 12:02
    EXPECT_FALSE(command->NotRunYet());
    EXPECT_EQ(command->LastRun().time(), QTime(12, 2));
    EXPECT_EQ(quietRuns, 0);
    // A command that has not run reports the time it was added as its last run, so only NotRunYet
    // tells the two cases apart.
    EXPECT_EQ(disabled->LastRun().time(), QTime(12, 0));
    EXPECT_TRUE(disabled->NotRunYet());

    // A command that is not periodic waits for a call.
    command->SetPeriodic(false);
    clock.now = clock.now.addSecs(3600);
    commands.CheckInterval();
    EXPECT_EQ(runs, 2);
}

TEST(CommandsCommand, EventsAndFailures)
{
    TCommands commands;
    int saves = 0;
    // Fails on the first run only, so the second can show that the command is still usable.
    TCommand *save = commands.AddNew(QStringLiteral("Сохранить"), [&saves] {
        if (++saves == 1)
            throw std::runtime_error("disk full");
    });
    save->SetEventName(QStringLiteral("OnSave"));
    commands.AddNew(QStringLiteral("Другая"), nullptr)->SetEventName(QStringLiteral("OnSave"));
    // Two commands share the event name, and the one added first is found. Names are compared with
    // case, so "onsave" finds and runs nothing.
    EXPECT_EQ(commands.FindByEventName(QStringLiteral("OnSave")), save);
    EXPECT_EQ(commands.FindByEventName(QStringLiteral("onsave")), nullptr);
    commands.DoEvent(QStringLiteral("NoSuchEvent"));
    commands.DoEvent(QStringLiteral("onsave"));
    EXPECT_EQ(saves, 0);

    // The exception of an action passes through DoEvent to the caller.
    EXPECT_THROW(commands.DoEvent(QStringLiteral("OnSave")), std::runtime_error);
    // The failure released the command's mutex: it runs again, from any thread.
    std::async(std::launch::async, [&commands] { commands.DoEvent(QStringLiteral("OnSave")); }).wait();
    EXPECT_EQ(saves, 2);
    EXPECT_EQ(save->Mutex()->UseCount(), 0);
}

TEST(CommandsCommand, TickSkipsACommandBusyOnAnotherThread)
{
    Clock clock;
    TCommands commands(clock.Fn());
    // Two signals fix the order of the threads: entered tells that the worker is inside the
    // action, and release lets it go on. Without the first, the tick could come before the worker
    // has started.
    std::promise<void> entered;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<int> runs {0};
    TCommand *command = commands.AddNew(QStringLiteral("Долгая"), [&] {
        if (++runs == 1) {
            entered.set_value();
            released.wait();
        }
    });
    command->SetPeriodic(true);
    command->SetInterval(1.0 / 86400);
    auto worker = std::async(std::launch::async, [command] { command->Run(); });
    entered.get_future().wait();

    // Ten seconds make the command due, so it is its being busy that keeps the tick from running
    // it.
    clock.now = clock.now.addSecs(10);
    const auto before = std::chrono::steady_clock::now();
    // The worker is released only after this call, so a tick that waited for it would not return
    // at all.
    commands.CheckInterval(); // must not wait for the worker
    EXPECT_LT(std::chrono::steady_clock::now() - before, 5s);
    EXPECT_EQ(runs, 1);
    release.set_value();
    worker.wait();
    // The skipped tick does no lasting harm: once the worker is done, the next due tick runs the
    // command.
    clock.now = clock.now.addSecs(10);
    commands.CheckInterval();
    EXPECT_EQ(runs, 2);
}

TEST(CommandsCommands, TimerDoesNotSpin)
{
    auto commands = std::make_unique<TCommands>();
    int runs = 0;
    TCommand *command = commands->AddNew(QStringLiteral("a"), [&runs] { ++runs; });
    command->SetPeriodic(true); // due at every tick
    EXPECT_FALSE(commands->TimerActive());
    commands->StartTimer();
    EXPECT_TRUE(commands->TimerActive());
    // A timer of Qt's default interval would have run it hundreds of times.
    QElapsedTimer elapsed;
    elapsed.start();
    while (elapsed.elapsed() < 200)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    // The command is due at any tick, so no run within 200 ms means that the timer has not ticked
    // yet.
    EXPECT_EQ(runs, 0);
    commands->StopTimer();
    EXPECT_FALSE(commands->TimerActive());
    // Started again so that the commands are destroyed with the timer still active.
    commands->StartTimer();
    commands.reset(); // the timer goes first, then the commands
}

} // namespace
