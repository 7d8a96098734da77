/*
 * Checks when a schedule runs next, which values it accepts, and how a scheduler turns due times
 * into handler calls and timer intervals. Schedules are built with a type and a time, then asked
 * for the run that follows a given moment. The scheduler tests pass in a clock function that reads
 * a local variable, so a test moves time by assigning to it and then calls Check or SetActive. No
 * test waits for a real timer.
 */
#include "SchedulerUnit.h"

#include <gtest/gtest.h>

#include <QTimeZone>

#include <stdexcept>

namespace {

// Every time of these tests is Berlin time, a zone with daylight saving.
const QTimeZone &Berlin()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const QTimeZone zone("Europe/Berlin");
    return zone;
}

QDateTime At(int y, int mo, int d, int h = 0, int mi = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi), Berlin());
}

std::string S(const QDateTime &x)
{
    // The zone abbreviation is part of the text, so 02:30 CEST and 02:30 CET compare as different.
    // Seconds are left out, which makes comparisons exact to the minute only.
    return x.isValid() ? x.toString(QStringLiteral("yyyy-MM-dd HH:mm t")).toStdString() : "none";
}

std::string S(const QString &text)
{
    return text.toStdString();
}

// A schedule valid from start on, without end.
std::unique_ptr<TSchedule> Make(TScheduleType type, int minute, int hour, int day, int month, int year,
                                const QDateTime &start = At(2026, 1, 1, 12, 0))
{
    // With noEnd set to true the empty end date is accepted. The first argument false means that
    // the values are applied and not merely tested. Enabling comes last, because a new schedule
    // starts disabled and the scheduler would pass it over.
    auto schedule = std::make_unique<TSchedule>(start);
    const QString errors =
        schedule->SetValues(false, start, QDateTime(), true, type, minute, hour, day, month, year);
    EXPECT_TRUE(errors.isEmpty()) << S(errors);
    schedule->SetEnabled(true);
    return schedule;
}

TEST(SchedulerSchedule, Defaults)
{
    // The proposed run is midnight of the following day. Starting on 31 December, that carries
    // over into the month and the year: 1 January 2027. The end lies one year after the start.
    const TSchedule schedule(At(2026, 12, 31, 15, 20));
    EXPECT_EQ(schedule.ScheduleType(), stFixedDate);
    EXPECT_FALSE(schedule.Enabled());
    EXPECT_TRUE(schedule.NoEnd());
    EXPECT_EQ(schedule.Day(), 1);
    EXPECT_EQ(schedule.Month(), 1);
    EXPECT_EQ(schedule.Year(), 2027);
    EXPECT_EQ(schedule.Hour(), 0);
    EXPECT_EQ(schedule.EndDate().date(), QDate(2027, 12, 31));
    EXPECT_EQ(S(schedule.Name()), "Новая задача");
    EXPECT_EQ(S(Scheduler::TCommandTask().GetName()), "Новая командная задача");
    EXPECT_TRUE(schedule.TestSelf().isEmpty());
}

TEST(SchedulerSchedule, NextRunTimes)
{
    struct Case {
        const char *what;
        TScheduleType type;
        int minute, hour, day, month, year;
        QDateTime x;
        QDateTime next;
    };
    // Repeating schedules give the first run strictly after x, so asking at 10:30 gives tomorrow,
    // while a fixed date still counts at its own minute. Weekdays run from 1 for Monday to 7 for
    // Sunday. A day the month lacks becomes its last day. A run also has to lie after the start, 1
    // January 12:00, which is why the daily 10:30 begins on 2 January. The 26-hour interval gives
    // 2 January 14:00, then 3 January 16:00.
    const Case cases[] = {
        {"daily, before the time", stEveryDay, 30, 10, 1, 1, 2026, At(2026, 5, 4, 9), At(2026, 5, 4, 10, 30)},
        {"daily, after the time", stEveryDay, 30, 10, 1, 1, 2026, At(2026, 5, 4, 11), At(2026, 5, 5, 10, 30)},
        {"daily, at the time", stEveryDay, 30, 10, 1, 1, 2026, At(2026, 5, 4, 10, 30),
         At(2026, 5, 5, 10, 30)},
        {"daily, before the start", stEveryDay, 30, 10, 1, 1, 2026, At(2025, 6, 1), At(2026, 1, 2, 10, 30)},
        {"hourly", stEveryHour, 15, 0, 1, 1, 2026, At(2026, 5, 4, 9, 20), At(2026, 5, 4, 10, 15)},
        {"weekly on Sunday", stEveryWeek, 0, 8, 7, 1, 2026, At(2026, 5, 6, 12), At(2026, 5, 10, 8)},
        {"weekly, this Monday has passed", stEveryWeek, 0, 8, 1, 1, 2026, At(2026, 5, 4, 9),
         At(2026, 5, 11, 8)},
        {"monthly on the 31st, in a short month", stEveryMonth, 0, 6, 31, 1, 2026, At(2026, 4, 2),
         At(2026, 4, 30, 6)},
        {"monthly on the 31st, February", stEveryMonth, 0, 6, 31, 1, 2026, At(2026, 1, 31, 7),
         At(2026, 2, 28, 6)},
        {"monthly on the 31st, leap February", stEveryMonth, 0, 6, 31, 1, 2026, At(2028, 2, 1),
         At(2028, 2, 29, 6)},
        {"monthly, after the last day's run", stEveryMonth, 0, 6, 31, 1, 2026, At(2026, 4, 30, 7),
         At(2026, 5, 31, 6)},
        {"yearly on 29 February, common year", stEveryYear, 0, 9, 29, 2, 2026, At(2026, 3, 1),
         At(2027, 2, 28, 9)},
        {"yearly on 29 February, leap year", stEveryYear, 0, 9, 29, 2, 2026, At(2028, 1, 1),
         At(2028, 2, 29, 9)},
        {"yearly, across the year end", stEveryYear, 0, 0, 1, 1, 2026, At(2026, 12, 31, 23, 59),
         At(2027, 1, 1, 0, 0)},
        // An interval of 1 day 2 hours from 12:00: first run one interval on.
        {"interval, before its first run", stInterval, 0, 2, 1, 1, 2026, At(2026, 1, 1, 13),
         At(2026, 1, 2, 14)},
        {"interval, later", stInterval, 0, 2, 1, 1, 2026, At(2026, 1, 3, 15), At(2026, 1, 3, 16)},
        {"fixed date ahead", stFixedDate, 5, 7, 3, 9, 2026, At(2026, 1, 5), At(2026, 9, 3, 7, 5)},
        {"fixed date, at it", stFixedDate, 5, 7, 3, 9, 2026, At(2026, 9, 3, 7, 5), At(2026, 9, 3, 7, 5)},
        {"fixed date passed", stFixedDate, 5, 7, 3, 9, 2026, At(2026, 9, 3, 7, 6), QDateTime()},
    };
    for (const Case &c : cases) {
        const auto schedule = Make(c.type, c.minute, c.hour, c.day, c.month, c.year);
        EXPECT_EQ(S(schedule->GetNext(c.x)), S(c.next)) << c.what;
    }
}

TEST(SchedulerSchedule, EndOfValidity)
{
    auto schedule = std::make_unique<TSchedule>(At(2026, 1, 1));
    // The end itself still belongs to the period: the run at 10:00 on 3 January is the last, and
    // inSchedule is true at that moment. The next daily run would fall on 4 January, so there is
    // none.
    ASSERT_TRUE(
        schedule->SetValues(false, At(2026, 1, 1), At(2026, 1, 3, 10), false, stEveryDay, 0, 10, 1, 1, 2026)
            .isEmpty());
    EXPECT_EQ(S(schedule->GetNext(At(2026, 1, 2, 12))), S(At(2026, 1, 3, 10)));
    EXPECT_EQ(S(schedule->GetNext(At(2026, 1, 3, 10))), "none");
    EXPECT_TRUE(schedule->inSchedule(At(2026, 1, 3, 10)));
    EXPECT_FALSE(schedule->inSchedule(At(2026, 1, 3, 11)));
    EXPECT_FALSE(schedule->inSchedule(At(2025, 12, 31)));
}

TEST(SchedulerSchedule, SetValuesChecksEveryValue)
{
    struct Case {
        TScheduleType type;
        int minute, hour, day, month, year;
        const char *messages;
    };
    // Only the fields that a type uses are checked: the hourly row has hour 99 and gets a message
    // about the minutes alone. The shortest interval is one minute, and 40 days do not fit into
    // the 30-day period. Several faults are reported together, separated by CR LF, as in the row
    // for 31 April 1989.
    const Case cases[] = {
        {stInterval, 1, 0, 0, 0, 0, ""},
        {stInterval, 0, 0, 0, 0, 0, "Интервал выполнения задания меньше минуты"},
        {stInterval, 0, 0, 40, 0, 0, "Интервал выполнения превышает период действия задания"},
        {stEveryHour, 60, 99, 0, 0, 0, "Ошибочное значение во времени выполнения задания (минуты=60)"},
        {stEveryDay, 0, 24, 0, 0, 0, "Ошибочное значение во времени выполнения задания (час=24)"},
        {stEveryWeek, 0, 0, 8, 0, 0, "Ошибочное значение в дате выполнения задания (день недели=8)"},
        {stEveryMonth, 0, 0, 32, 0, 0, "Ошибочное значение в дате выполнения задания (день=32)"},
        {stEveryYear, 0, 0, 1, 13, 0, "Ошибочное значение в дате выполнения задания (месяц=13)"},
        {stFixedDate, -1, 0, 31, 4, 1989,
         "Ошибочное значение во времени выполнения задания (минуты=-1)\r\n"
         "Ошибочное значение в дате выполнения задания (год=1989)\r\n"
         "Дата выполнения задания не задана"},
    };
    const QDateTime start = At(2026, 1, 1);
    const QDateTime end = At(2026, 1, 31);
    for (const Case &c : cases) {
        TSchedule schedule(start);
        const QString messages =
            schedule.SetValues(false, start, end, false, c.type, c.minute, c.hour, c.day, c.month, c.year);
        EXPECT_EQ(S(messages), c.messages) << c.type << " " << c.minute;
        // Rejected values must not be applied even in part, so the schedule keeps the type it was
        // created with.
        EXPECT_EQ(schedule.ScheduleType(), *c.messages ? stFixedDate : c.type);
    }

    TSchedule schedule(start);
    // The first argument true asks only for the messages. Both dates are needed when noEnd is
    // false, and a period that ends where it starts is refused.
    EXPECT_EQ(S(schedule.SetValues(true, QDateTime(), end, false, stEveryDay, 0, 0, 1, 1, 2026)),
              "Дата начала действия задания не задана");
    EXPECT_EQ(S(schedule.SetValues(true, start, QDateTime(), false, stEveryDay, 0, 0, 1, 1, 2026)),
              "Дата завершения действия задания не задана");
    EXPECT_EQ(S(schedule.SetValues(true, start, start, false, stEveryDay, 0, 0, 1, 1, 2026)),
              "Период действия задания задан неверно");
    // A test changes nothing, even without messages.
    EXPECT_TRUE(schedule.SetValues(true, start, end, false, stEveryDay, 30, 10, 1, 1, 2026).isEmpty());
    EXPECT_EQ(schedule.ScheduleType(), stFixedDate);
    EXPECT_TRUE(schedule.NoEnd());
}

TEST(SchedulerSchedule, DaylightSavingChanges)
{
    // Uses 02:30 because that wall-clock time is missing on the spring change and occurs twice on
    // the autumn one.
    const auto daily = Make(stEveryDay, 30, 2, 1, 1, 2026);
    // Spring: 02:30 does not exist on 29 March; the run comes after the gap.
    EXPECT_EQ(S(daily->GetNext(At(2026, 3, 29, 1, 0))), "2026-03-29 03:30 CEST");
    EXPECT_TRUE(daily->Check(At(2026, 3, 29, 1, 59), At(2026, 3, 29, 3, 0)));
    EXPECT_EQ(S(daily->GetNext(At(2026, 3, 29, 4, 0))), "2026-03-30 02:30 CEST");
    // The wall-clock time stays: 10:30 before and after the change.
    const auto morning = Make(stEveryDay, 30, 10, 1, 1, 2026);
    EXPECT_EQ(S(morning->GetNext(At(2026, 3, 28, 11))), "2026-03-29 10:30 CEST");
    EXPECT_EQ(S(morning->GetNext(At(2026, 10, 24, 11))), "2026-10-25 10:30 CET");

    // Autumn: the clock shows 02:00-03:00 twice; the scheduler runs the
    // 02:30 schedule once.
    QDateTime now = QDateTime(QDate(2026, 10, 25), QTime(1, 50), Berlin());
    TScheduler scheduler(nullptr, [&now] { return now; });
    int runs = 0;
    scheduler.SetOnSchedule([&runs](TScheduler *, TSchedule *) { ++runs; });
    scheduler.Schedules().Add(Make(stEveryDay, 30, 2, 1, 1, 2026));
    const QDateTime firstPass = now.addSecs(50 * 60); // 02:40 CEST
    ASSERT_EQ(S(firstPass), "2026-10-25 02:40 CEST");
    // addSecs counts real time: 40 minutes on it is 02:30 CEST, 100 minutes on it is 02:30 CET,
    // and 130 minutes on it is 03:00 CET. Both occurrences are passed, but only one run is
    // allowed.
    for (int minutes = 10; minutes <= 130; minutes += 10) {
        now = QDateTime(QDate(2026, 10, 25), QTime(1, 50), Berlin()).addSecs(minutes * 60);
        scheduler.Check();
    }
    EXPECT_EQ(S(now), "2026-10-25 03:00 CET");
    EXPECT_EQ(runs, 1);

    // The timer waits real time: from 01:45 CET to 03:30 CEST is 45 minutes.
    now = At(2026, 3, 29, 1, 45);
    // Activation works out the timer interval from the current clock, so now has to be set first.
    scheduler.SetActive(true);
    EXPECT_EQ(scheduler.TimerInterval(), 45 * 60 * 1000);
}

TEST(SchedulerScheduler, TimerIntervals)
{
    QDateTime now = At(2026, 6, 1, 12, 0);
    TScheduler scheduler(nullptr, [&now] { return now; });
    EXPECT_FALSE(scheduler.Active());
    // A fixed date in the past has no next run, so the timer falls back to its longest interval.
    scheduler.Schedules().Add(Make(stFixedDate, 0, 11, 1, 6, 2026)); // passed
    scheduler.SetActive(true);
    EXPECT_TRUE(scheduler.Active());
    EXPECT_EQ(scheduler.TimerInterval(), TScheduler::MaxTimerInterval);

    TSchedule *soon = scheduler.Schedules().Add(Make(stFixedDate, 10, 12, 1, 6, 2026));
    // Called again after each change of schedule or time, so that the interval checked next is
    // worked out from the new state.
    scheduler.SetActive(true);
    EXPECT_EQ(scheduler.TimerInterval(), 10 * 60 * 1000);
    // Now it is 12:09:59.5 and the run at 12:10 is 500 ms away. The interval does not go below its
    // lower bound, MinTimerInterval.
    now = now.addSecs(9 * 60).addMSecs(59500); // half a second before
    scheduler.SetActive(true);
    EXPECT_EQ(scheduler.TimerInterval(), TScheduler::MinTimerInterval);
    // Disabled schedules do not count for the timer, and the other one has passed, so the longest
    // interval returns.
    soon->SetEnabled(false);
    scheduler.SetActive(true);
    EXPECT_EQ(scheduler.TimerInterval(), TScheduler::MaxTimerInterval);
    scheduler.SetActive(false);
    EXPECT_FALSE(scheduler.Active());
}

TEST(SchedulerScheduler, CheckRunsDueSchedulesAndSurvivesAFailingHandler)
{
    QDateTime now = At(2026, 6, 1, 9, 0);
    TScheduler scheduler(nullptr, [&now] { return now; });
    TSchedule *daily = scheduler.Schedules().Add(Make(stEveryDay, 30, 10, 1, 1, 2026));
    // The tasks and schedules are handed over as unique pointers; the raw pointers returned by Add
    // serve here only to recognise them in the handlers.
    auto *task = daily->Tasks().Add(std::make_unique<Scheduler::TCommandTask>());
    TSchedule *hourly = scheduler.Schedules().Add(Make(stEveryHour, 0, 0, 1, 1, 2026));
    // Without this the hourly schedule would fall due at 10:00 and show up in the events.
    hourly->SetEnabled(false);
    std::vector<std::string> events;
    bool fail = false;
    scheduler.SetOnSchedule([&](TScheduler *sender, TSchedule *schedule) {
        EXPECT_EQ(sender, &scheduler);
        events.push_back(schedule == daily ? "daily" : "hourly");
        if (fail)
            throw std::runtime_error("handler failed");
    });
    scheduler.SetOnTask(
        [&](TScheduler *, Scheduler::TTask *t) { events.push_back(t == task ? "task" : "?"); });
    scheduler.SetActive(true);

    now = At(2026, 6, 1, 10, 29);
    EXPECT_FALSE(scheduler.Check());
    now = At(2026, 6, 1, 10, 30);
    EXPECT_TRUE(scheduler.Check());
    // The schedule's handler is called before that of its task.
    EXPECT_EQ(events, (std::vector<std::string> {"daily", "task"}));
    EXPECT_FALSE(scheduler.Check()); // once per run time
    EXPECT_EQ(scheduler.LastCheck(), now);

    fail = true;
    // The clock jumps past the run at 10:30 on 2 June, so it is overdue by half an hour and still
    // has to be carried out.
    now = At(2026, 6, 2, 11, 0);
    // The exception reaches the caller, but the scheduler must already be in order: still active,
    // the check time recorded and the timer set. If LastCheck stayed behind, the next Check would
    // find the same run due again.
    EXPECT_THROW(scheduler.Check(), std::runtime_error);
    EXPECT_TRUE(scheduler.Active());
    EXPECT_EQ(scheduler.LastCheck(), now);
    // The next run is 23.5 hours away, yet the timer is set to one hour, 3600000 ms, because long
    // waits are cut.
    EXPECT_EQ(scheduler.TimerInterval(), 3600000);
    EXPECT_FALSE(scheduler.Check()); // the failed run is not repeated
}

} // namespace
