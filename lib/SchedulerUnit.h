// Schedules and the scheduler.
//
// A schedule says when something is to run: once at a fixed date, at a fixed
// interval, or every hour, day, week, month or year at a given time, within a
// period of validity. The scheduler plans its timer for the earliest next run
// (at most one hour ahead) and, on each check, reports the schedules that are
// due and their tasks.
//
// Times are wall-clock times: a schedule's dates are read by their date and
// time of day, whatever zone a QDateTime carries, and results come in the zone
// of the time asked about. So a daily run at 10:30 stays at 10:30 across a
// daylight-saving change, and an interval counts wall-clock time too. A run
// time that falls into the hour skipped in spring is due at the first check
// after it; the hour repeated in autumn runs nothing twice.
//
// Run times: a schedule runs at start-of-period + offset (the hour, midnight,
// the Monday of the week, the first of the month, 1 January; plus the time,
// day of week, day of month or date), an interval schedule one interval
// after its start and every interval after that. A monthly or yearly run day
// that a month lacks (the 31st, 29 February) falls on the month's last day.
// A schedule is due when a run time lies after the last check and not after
// now, and the schedule is valid now.
#pragma once

#include "KContnrs.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>

// The things a schedule starts (the names of KThreads2's tasks are taken).
namespace Scheduler {

class TTask {
public:
    TTask() = default;
    virtual ~TTask() = default;
    TTask(const TTask &) = delete;
    TTask &operator=(const TTask &) = delete;
};

class TCommandTask : public TTask {
public:
    const QString &GetName() const { return FName; }
    void SetName(const QString &name) { FName = name; }

private:
    QString FName = QStringLiteral("Новая командная задача");
};

class TTasks : public TTypedObjectList<TTask> { };

} // namespace Scheduler

enum TScheduleType {
    stFixedDate = 0,
    stInterval = 1,
    stEveryHour = 2,
    stEveryDay = 3,
    stEveryWeek = 4,
    stEveryMonth = 5,
    stEveryYear = 6
};

class TSchedule {
public:
    // Day, month and year are tomorrow's, the time 0:00; valid from now to
    // 31 December of tomorrow's year; disabled.
    explicit TSchedule(const QDateTime &now = QDateTime::currentDateTime());
    TSchedule(const TSchedule &) = delete;
    TSchedule &operator=(const TSchedule &) = delete;

    Scheduler::TTasks &Tasks() { return FTasks; }
    const Scheduler::TTasks &Tasks() const { return FTasks; }
    TScheduleType ScheduleType() const { return FType; }
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool on) { FEnabled = on; }
    int Minute() const { return FMinute; }
    int Hour() const { return FHour; }
    // The day of the month; for weekly schedules 1 = Monday to 7 = Sunday.
    int Day() const { return FDay; }
    int Month() const { return FMonth; }
    int Year() const { return FYear; }
    bool NoEnd() const { return FNoEnd; }
    const QDateTime &StartDate() const { return FStartDate; }
    const QDateTime &EndDate() const { return FEndDate; }
    const QString &Name() const { return FName; }
    void SetName(const QString &name) { FName = name; }

    // Checks the values; the messages (joined by CR LF) are returned, and
    // the values are stored when there are none and test is false. For an
    // interval schedule day, hour and minute make up the interval.
    QString SetValues(bool test, const QDateTime &startDate, const QDateTime &endDate, bool noEnd,
                      TScheduleType type, int minute, int hour, int day, int month, int year);
    QString TestSelf() const;

    // The fixed date and time; invalid when the values make none.
    QDateTime GetFixedDate() const;
    // The interval in days.
    double GetInterval() const;
    // Always for a fixed date; otherwise x lies in the period of validity.
    bool inSchedule(const QDateTime &x) const;
    // The first run time after x (a fixed date not before x); invalid when
    // there is none.
    QDateTime GetNext(const QDateTime &x) const;
    // Enabled, valid at now, and a run time after last and not after now.
    bool Check(const QDateTime &last, const QDateTime &now) const;

private:
    static QString Validate(const QDateTime &startDate, const QDateTime &endDate, bool noEnd,
                            TScheduleType type, int minute, int hour, int day, int month, int year);
    // The first run time strictly after wall-clock time x, in wall-clock ms.
    bool NextAfter(qint64 x, qint64 &next) const;
    qint64 IntervalMs() const;

    Scheduler::TTasks FTasks;
    TScheduleType FType = stFixedDate;
    bool FEnabled = false;
    int FMinute = 0;
    int FHour = 0;
    int FMonth = 0;
    int FDay = 0;
    bool FNoEnd = true;
    QDateTime FEndDate;
    QDateTime FStartDate;
    QString FName = QStringLiteral("Новая задача");
    int FYear = 0;
};

class TSchedules : public TTypedObjectList<TSchedule> {
public:
    // The earliest next run time of the enabled schedules; invalid for none.
    QDateTime GetNextDate(const QDateTime &x) const;
};

class TScheduler : public QObject {
    Q_OBJECT
public:
    using TScheduleEvent = std::function<void(TScheduler *sender, TSchedule *schedule)>;
    using TTaskEvent = std::function<void(TScheduler *sender, Scheduler::TTask *task)>;
    using TClock = std::function<QDateTime()>;

    explicit TScheduler(QObject *parent = nullptr, TClock clock = TClock());

    TSchedules &Schedules() { return FSchedules; }
    void SetOnSchedule(TScheduleEvent handler) { FOnSchedule = std::move(handler); }
    void SetOnTask(TTaskEvent handler) { FOnTask = std::move(handler); }
    // The clock the scheduler reads (the current time by default).
    void SetClock(TClock clock) { FClock = std::move(clock); }
    QDateTime Now() const { return FClock(); }
    QDateTime LastCheck() const { return FLastCheck; }

    bool Active() const { return FTimer.isActive(); }
    // Stops the timer; when on, plans it and starts it.
    void SetActive(bool on);
    // The timer's interval as last planned, in ms.
    int TimerInterval() const { return FTimer.interval(); }

    // Runs the schedules due since the last check. The timer and the time of
    // the last check are restored also when a handler fails; the failure is
    // passed on. The last check never moves back in wall-clock time.
    bool Check();

    static constexpr int MaxTimerInterval = 3600000;
    static constexpr int MinTimerInterval = 1000;

protected:
    // The schedule event, then DoTask for each of its tasks.
    virtual void DoSchedule(TSchedule *schedule);
    virtual void DoTask(Scheduler::TTask *task);

private:
    void SetupTimer();

    TSchedules FSchedules;
    TScheduleEvent FOnSchedule;
    TTaskEvent FOnTask;
    QTimer FTimer;
    TClock FClock = [] { return QDateTime::currentDateTime(); };
    QDateTime FLastCheck;
};
