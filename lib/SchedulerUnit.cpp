/*
 * Works out when schedules fall due and runs their tasks from a single timer. The calculations use
 * wall-clock milliseconds, which FromWall turns back into a date-time in the caller's zone.
 * NextAfter finds the first run later than a given time: GetNext plans ahead with it, and a
 * schedule's Check asks whether that run lies between the last check and now. The scheduler sets
 * its timer to the nearest run, hands due schedules and their tasks to the callbacks when it
 * fires, then sets it again. FLastCheck links one check to the next, so their time spans do not
 * overlap.
 */
#include "SchedulerUnit.h"

#include "GuiEdge.h"

#include <QTimeZone>

#include <algorithm>

namespace {

constexpr qint64 MinuteMs = 60000;
constexpr qint64 HourMs = 60 * MinuteMs;
constexpr qint64 DayMs = 24 * HourMs;

const QString LineBreak = QStringLiteral("\r\n");

// Wall-clock time: the date and time of day of x as milliseconds, the zone
// left aside.
qint64 Wall(const QDateTime &x)
{
    // Reading the clock digits as UTC gives every day exactly 24 hours, so fixed steps of DayMs
    // keep the same time of day across clock changes.
    return QDateTime(x.date(), x.time(), Qt::UTC).toMSecsSinceEpoch();
}

qint64 WallOf(QDate date, int hour, int minute)
{
    return QDateTime(date, QTime(0, 0), Qt::UTC).toMSecsSinceEpoch() + hour * HourMs + minute * MinuteMs;
}

QDate WallDate(qint64 wall)
{
    return QDateTime::fromMSecsSinceEpoch(wall, Qt::UTC).date();
}

// The wall-clock time as a date-time in the zone of like. A time in a gap of
// that zone (the hour skipped in spring) comes out after the gap.
QDateTime FromWall(qint64 wall, const QDateTime &like)
{
    // An invalid result means the time falls in a gap, so each further try moves one hour on, up
    // to three. UTC and fixed offsets have no gaps and return at once.
    for (int shift = 0; shift < 4; ++shift) {
        const QDateTime utc = QDateTime::fromMSecsSinceEpoch(wall + shift * HourMs, Qt::UTC);
        QDateTime result;
        switch (like.timeSpec()) {
        case Qt::UTC:
            return utc;
        case Qt::OffsetFromUTC:
            return QDateTime(utc.date(), utc.time(), Qt::OffsetFromUTC, like.offsetFromUtc());
        case Qt::TimeZone:
            result = QDateTime(utc.date(), utc.time(), like.timeZone());
            break;
        case Qt::LocalTime:
            result = QDateTime(utc.date(), utc.time(), Qt::LocalTime);
            break;
        }
        if (result.isValid())
            return result;
    }
    return QDateTime();
}

// Division rounded down, also below zero: -1 by 60 gives -1, where plain division gives 0.
// NextAfter needs this for times before its base.
qint64 FloorDiv(qint64 a, qint64 b)
{
    qint64 q = a / b;
    if (a % b != 0 && (a < 0) != (b < 0))
        --q;
    return q;
}

// The text ends inside an open bracket, which is closed here, as in "(час=25)".
QString ValueMessage(const char *text, int value)
{
    return QString::fromUtf8(text) + QString::number(value) + QLatin1Char(')');
}

} // namespace

// TSchedule -------------------------------------------------------------------

TSchedule::TSchedule(const QDateTime &now) : FStartDate(now)
{
    // Taking the year from tomorrow keeps the end after the start: on 31 December the period runs
    // to 31 December of the next year, not to the midnight already past.
    const QDate tomorrow = now.date().addDays(1);
    FDay = tomorrow.day();
    FMonth = tomorrow.month();
    FYear = tomorrow.year();
    FEndDate = QDateTime(QDate(tomorrow.year(), 12, 31), QTime(0, 0));
}

QString TSchedule::Validate(const QDateTime &startDate, const QDateTime &endDate, bool noEnd,
                            TScheduleType type, int minute, int hour, int day, int month, int year)
{
    QStringList messages;
    if (!startDate.isValid()) {
        messages.append(QStringLiteral("Дата начала действия задания не задана"));
    } else if (!noEnd) {
        if (!endDate.isValid())
            messages.append(QStringLiteral("Дата завершения действия задания не задана"));
        else if (Wall(endDate) <= Wall(startDate))
            messages.append(QStringLiteral("Период действия задания задан неверно"));
    }
    // For an interval, day, hour and minute are amounts rather than a date, so only their sum is
    // tested: 1, 2 and 30 make 1590 minutes. An interval as long as the whole period passes, since
    // its one run falls exactly on the end.
    if (type == stInterval) {
        const qint64 interval = (static_cast<qint64>(day) * 1440 + hour * 60 + minute) * MinuteMs;
        if (interval < MinuteMs)
            messages.append(QStringLiteral("Интервал выполнения задания меньше минуты"));
        else if (!noEnd && startDate.isValid() && endDate.isValid()
                 && interval > Wall(endDate) - Wall(startDate))
            messages.append(QStringLiteral("Интервал выполнения превышает период действия задания"));
        return messages.join(LineBreak);
    }
    const bool fixed = type == stFixedDate;
    if (minute < 0 || minute > 59)
        messages.append(ValueMessage("Ошибочное значение во времени выполнения задания (минуты=", minute));
    if (type != stEveryHour && (hour < 0 || hour > 23))
        messages.append(ValueMessage("Ошибочное значение во времени выполнения задания (час=", hour));
    if (type == stEveryWeek && (day < 1 || day > 7))
        messages.append(ValueMessage("Ошибочное значение в дате выполнения задания (день недели=", day));
    // Day 31 is accepted for every month; NextAfter moves it to the last day of shorter ones.
    if ((fixed || type == stEveryMonth || type == stEveryYear) && (day < 1 || day > 31))
        messages.append(ValueMessage("Ошибочное значение в дате выполнения задания (день=", day));
    if ((fixed || type == stEveryYear) && (month < 1 || month > 12))
        messages.append(ValueMessage("Ошибочное значение в дате выполнения задания (месяц=", month));
    if (fixed && year < 1990)
        messages.append(ValueMessage("Ошибочное значение в дате выполнения задания (год=", year));
    // Catches dates whose parts are each in range but do not exist together, such as 30 February.
    if (fixed && !(QDate(year, month, day).isValid() && QTime(hour, minute).isValid()))
        messages.append(QStringLiteral("Дата выполнения задания не задана"));
    return messages.join(LineBreak);
}

// All or nothing: the fields change only when there is no message, and with test set they never
// do. An empty result means the values are valid.
QString TSchedule::SetValues(bool test, const QDateTime &startDate, const QDateTime &endDate, bool noEnd,
                             TScheduleType type, int minute, int hour, int day, int month, int year)
{
    const QString messages = Validate(startDate, endDate, noEnd, type, minute, hour, day, month, year);
    if (messages.isEmpty() && !test) {
        FStartDate = startDate;
        FEndDate = endDate;
        FNoEnd = noEnd;
        FType = type;
        FMinute = minute;
        FHour = hour;
        FDay = day;
        FMonth = month;
        FYear = year;
    }
    return messages;
}

QString TSchedule::TestSelf() const
{
    return Validate(FStartDate, FEndDate, FNoEnd, FType, FMinute, FHour, FDay, FMonth, FYear);
}

QDateTime TSchedule::GetFixedDate() const
{
    const QDate date(FYear, FMonth, FDay);
    const QTime time(FHour, FMinute);
    return date.isValid() && time.isValid() ? QDateTime(date, time) : QDateTime();
}

// In days: 1 day and 6 hours give 1.25. NextAfter uses the whole milliseconds of IntervalMs
// instead, which carry no rounding error.
double TSchedule::GetInterval() const
{
    return FDay + FHour / 24.0 + FMinute / 1440.0;
}

qint64 TSchedule::IntervalMs() const
{
    return (static_cast<qint64>(FDay) * 1440 + FHour * 60 + FMinute) * MinuteMs;
}

bool TSchedule::inSchedule(const QDateTime &x) const
{
    // A fixed date ignores the period; for other types both ends belong to it.
    if (FType == stFixedDate)
        return true;
    const qint64 wall = Wall(x);
    return wall >= Wall(FStartDate) && (FNoEnd || wall <= Wall(FEndDate));
}

// Finds the first run strictly later than x, in wall-clock milliseconds. next may be written even
// when the result is false, so callers must test the result first.
bool TSchedule::NextAfter(qint64 x, qint64 &next) const
{
    if (FType == stFixedDate) {
        const QDateTime fixed = GetFixedDate();
        next = fixed.isValid() ? Wall(fixed) : 0;
        return fixed.isValid() && next > x;
    }
    const qint64 start = Wall(FStartDate);
    const QDate startDay = FStartDate.date();
    qint64 first = start; // no run before the start
    qint64 base = 0;
    qint64 length = 0;
    switch (FType) {
    case stInterval:
        length = IntervalMs();
        if (length < MinuteMs)
            return false;
        // The first run comes one full interval after the start, not at the start itself.
        base = start + length;
        first = base;
        break;
    case stEveryHour:
        length = HourMs;
        // The base may lie before the start, as it only fixes the pattern. With a start of 10:40
        // and minute 15 it is 10:15, and the first run is 11:15.
        base = FloorDiv(start, HourMs) * HourMs + FMinute * MinuteMs;
        break;
    case stEveryDay:
        length = DayMs;
        base = WallOf(startDay, FHour, FMinute);
        break;
    case stEveryWeek:
        length = 7 * DayMs;
        // Goes back to Monday of the start's week, then forward to the wanted day, 1 being Monday.
        base = WallOf(startDay.addDays(1 - startDay.dayOfWeek()), FHour, FMinute) + (FDay - 1) * DayMs;
        break;
    default:
        break;
    }
    // One millisecond less lets a run exactly at first count as later than from.
    const qint64 from = std::max(x, first - 1);
    if (length > 0) {
        // With base 11:30 and a length of 90 minutes, from 11:30 gives 13:00, while a millisecond
        // earlier gives 11:30.
        next = base + length * (FloorDiv(from - base, length) + 1);
    } else {
        // Months and years of their own lengths: the run in the month (year)
        // of from, or else in the next one.
        const QDate day = WallDate(from);
        for (int k = 0; k < 2; ++k) {
            const QDate firstDay = FType == stEveryMonth ? QDate(day.year(), day.month(), 1).addMonths(k)
                                                         : QDate(day.year() + k, FMonth, 1);
            // Day 31 becomes 30 in April, and a yearly 29 February becomes the 28th outside leap
            // years.
            const QDate runDay(firstDay.year(), firstDay.month(), std::min(FDay, firstDay.daysInMonth()));
            if (!runDay.isValid())
                return false;
            next = WallOf(runDay, FHour, FMinute);
            if (next > from)
                break;
        }
        if (next <= from)
            return false;
    }
    return FNoEnd || next <= Wall(FEndDate);
}

QDateTime TSchedule::GetNext(const QDateTime &x) const
{
    if (FType == stFixedDate) {
        const QDateTime fixed = GetFixedDate();
        // Unlike the repeating types, a fixed date equal to x still counts as next.
        return fixed.isValid() && Wall(fixed) >= Wall(x) ? FromWall(Wall(fixed), x) : QDateTime();
    }
    qint64 next = 0;
    return NextAfter(Wall(x), next) ? FromWall(next, x) : QDateTime();
}

bool TSchedule::Check(const QDateTime &last, const QDateTime &now) const
{
    if (!FEnabled || !inSchedule(now))
        return false;
    qint64 next = 0;
    // Several runs missed since last still give a single true, so the schedule runs once for them.
    return NextAfter(Wall(last), next) && next <= Wall(now);
}

QDateTime TSchedules::GetNextDate(const QDateTime &x) const
{
    QDateTime best;
    for (const TSchedule *schedule : *this) {
        if (!schedule->Enabled())
            continue;
        const QDateTime next = schedule->GetNext(x);
        if (next.isValid() && (!best.isValid() || next < best))
            best = next;
    }
    return best;
}

// TScheduler ------------------------------------------------------------------

TScheduler::TScheduler(QObject *parent, TClock clock) : QObject(parent)
{
    if (clock)
        FClock = std::move(clock);
    // Runs that fell before the scheduler was created are not made up for.
    FLastCheck = Now();
    FTimer.setTimerType(Qt::PreciseTimer);
    connect(&FTimer, &QTimer::timeout, this, GuiEdge([this] { Check(); }));
}

// Calling this while already active works out the wait afresh. FLastCheck stays, so the next check
// also covers the time the timer was off.
void TScheduler::SetActive(bool on)
{
    FTimer.stop();
    if (!on)
        return;
    SetupTimer();
    FTimer.start();
}

void TScheduler::SetupTimer()
{
    const QDateTime now = Now();
    const QDateTime next = FSchedules.GetNextDate(now);
    // A run further away than the maximum, or none at all, leaves the longest wait; the timer then
    // fires with nothing due and is set again.
    int interval = MaxTimerInterval;
    if (next.isValid()) {
        const qint64 wait = now.msecsTo(next);
        if (wait <= MinTimerInterval)
            interval = MinTimerInterval;
        else if (wait <= MaxTimerInterval)
            interval = static_cast<int>(wait);
    }
    FTimer.setInterval(interval);
}

bool TScheduler::Check()
{
    const QDateTime now = Now();
    // However the handlers end, the timer runs again and the check counts.
    struct Restore {
        TScheduler *scheduler;
        QDateTime now;
        bool active;
        ~Restore()
        {
            // A clock that went back (the hour repeated in autumn) keeps the
            // later check, so nothing runs twice.
            if (Wall(now) > Wall(scheduler->FLastCheck))
                scheduler->FLastCheck = now;
            if (active)
                scheduler->SetActive(true);
        }
    } restore {this, now, FTimer.isActive()};
    // Stopped after restore has noted its state, so a handler that runs an event loop gets no
    // timeout in the middle of this check.
    FTimer.stop();
    bool due = false;
    for (int i = 0; i < FSchedules.Count(); ++i) {
        TSchedule *const schedule = FSchedules.Items(i);
        // FLastCheck moves only when restore is destroyed, so every schedule is tested against the
        // same time span.
        if (schedule->Check(FLastCheck, now)) {
            due = true;
            DoSchedule(schedule);
        }
    }
    return due;
}

void TScheduler::DoSchedule(TSchedule *schedule)
{
    // The schedule's own callback comes before those of its tasks.
    if (FOnSchedule)
        FOnSchedule(this, schedule);
    for (Scheduler::TTask *task : schedule->Tasks())
        DoTask(task);
}

void TScheduler::DoTask(Scheduler::TTask *task)
{
    if (FOnTask)
        FOnTask(this, task);
}
