// The schedule forms over a real scheduler.
#include "FrmScheduleUnit.h"
#include "FrmSchedulesUnit.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimeEdit>
#include <QTimer>
#include <QTreeWidget>

namespace {

// A fixed clock, 10 March 2026 at 9:00, makes the dates below independent of the day the test
// runs.
const QDateTime Now(QDate(2026, 3, 10), QTime(9, 0));

// Values of one schedule, as SetValues takes them.
struct TValues {
    TScheduleType type;
    int minute, hour, day, month, year;
};

QStringList Items(const QComboBox *box)
{
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items << box->itemText(i);
    return items;
}

TEST(FrmSchedule, EveryScheduleTypeRoundTripsThroughTheForm)
{
    // The cases sit at the edges of what each type takes. An interval may have 0 days as long as
    // it has hours or minutes, or 31 days with neither. Day 7 of a week is Sunday. 29 February is
    // accepted for a yearly run though 2026 has no such day.
    const TValues cases[] = {
        {stFixedDate, 30, 14, 31, 12, 2027}, {stInterval, 30, 2, 0, 1, 2026},
        {stInterval, 0, 0, 31, 1, 2026},     {stEveryHour, 15, 0, 1, 1, 2026},
        {stEveryDay, 45, 23, 1, 1, 2026},    {stEveryWeek, 10, 8, 7, 1, 2026},
        {stEveryMonth, 0, 6, 31, 1, 2026},   {stEveryYear, 20, 12, 29, 2, 2026},
    };
    for (const TValues &c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " day " << c.day);
        TSchedule schedule(Now);
        // 400 days on is 14 April 2027. The fixed date of 31 December 2027 lies beyond it and is
        // accepted all the same.
        const QDateTime end = Now.addDays(400);
        // SetValues of the schedule gives back an error text; an empty one means the values were
        // taken.
        ASSERT_EQ(
            schedule.SetValues(false, Now, end, false, c.type, c.minute, c.hour, c.day, c.month, c.year), "");
        schedule.SetName("Выгрузка");
        schedule.SetEnabled(true);

        TFrmSchedule form;
        form.SetSchedule(&schedule);
        // The form's type index is the same number as the enum value, so the order of the list
        // must follow the enum.
        EXPECT_EQ(form.TypeIndex(), c.type);
        EXPECT_TRUE(form.CheckErrors());
        EXPECT_EQ(form.Errors->text(), "Ошибок нет");

        // The schedule changes behind the form; storing the form brings back
        // what it showed.
        ASSERT_EQ(
            schedule.SetValues(false, Now.addDays(1), Now.addDays(2), true, stEveryDay, 5, 5, 5, 5, 2030),
            "");
        schedule.SetName("Другое");
        schedule.SetEnabled(false);
        QString errors;
        // Copies the fields of the form into the schedule. The result tells whether that worked,
        // and errors receives the reason if not.
        ASSERT_TRUE(form.SetValues(false, errors)) << errors.toStdString();
        EXPECT_EQ(schedule.ScheduleType(), c.type);
        EXPECT_EQ(schedule.Minute(), c.minute);
        EXPECT_EQ(schedule.Day(), c.day);
        // Hour, month and year are compared only for the types that use them. An hourly schedule
        // has no hour, only fixed and yearly dates have a month, and only a fixed date has a year.
        if (c.type != stEveryHour) {
            EXPECT_EQ(schedule.Hour(), c.hour);
        }
        if (c.type == stFixedDate || c.type == stEveryYear) {
            EXPECT_EQ(schedule.Month(), c.month);
        }
        if (c.type == stFixedDate) {
            EXPECT_EQ(schedule.Year(), c.year);
        }
        EXPECT_EQ(schedule.StartDate(), Now);
        EXPECT_EQ(schedule.EndDate(), end);
        EXPECT_FALSE(schedule.NoEnd());
        EXPECT_EQ(schedule.Name(), "Выгрузка");
        EXPECT_TRUE(schedule.Enabled());
    }
}

TEST(FrmSchedule, TheTypeDecidesTheFieldsAndTheDayList)
{
    TSchedule schedule(Now);
    TFrmSchedule form;
    form.SetSchedule(&schedule);

    form.SetTypeIndex(stEveryHour);
    for (QWidget *off : std::initializer_list<QWidget *> {form.EdHour, form.LblHour, form.EdDay, form.EdMonth,
                                                          form.EdYear, form.GroupBox2})
        EXPECT_FALSE(off->isEnabled()) << off->objectName().toStdString();
    EXPECT_TRUE(form.EdMinute->isEnabled());
    EXPECT_TRUE(form.EdBegin->isEnabled());
    // Text that is no number in a field the type does not use must not stop the form from being
    // stored.
    form.EdHour->setEditText("x");
    QString errors;
    EXPECT_TRUE(form.SetValues(true, errors)) << errors.toStdString();

    form.SetTypeIndex(stEveryWeek);
    // The day list is refilled for each type: weekdays from Monday, 0 to 31 for an interval (32
    // entries), 1 to 31 for a month.
    EXPECT_EQ(Items(form.EdDay).first(), "Понедельник");
    EXPECT_EQ(Items(form.EdDay).last(), "Воскресение");
    form.SetTypeIndex(stInterval);
    EXPECT_EQ(Items(form.EdDay).first(), "0");
    EXPECT_EQ(Items(form.EdDay).size(), 32);
    form.SetTypeIndex(stEveryMonth);
    EXPECT_EQ(Items(form.EdDay).first(), "1");
    EXPECT_EQ(Items(form.EdDay).size(), 31);

    form.SetTypeIndex(stFixedDate);
    // A fixed date runs once, so the start of a period has no meaning and its field is switched
    // off.
    EXPECT_FALSE(form.EdBegin->isEnabled());
    EXPECT_TRUE(form.EdYear->isEnabled());

    form.EdInfinitely->setChecked(true);
    // Changing the type sets the fields again and must not switch the end date back on while the
    // schedule has no end.
    form.SetTypeIndex(stEveryDay);
    EXPECT_FALSE(form.EdEnd->isEnabled());
    EXPECT_FALSE(form.LblEnd->isEnabled());
    form.EdInfinitely->setChecked(false);
    EXPECT_TRUE(form.EdEnd->isEnabled());
    EXPECT_TRUE(form.EdEndTime->isEnabled());

    // No type: nothing is stored.
    form.SetTypeIndex(-1);
    form.EdName->setText("Новое имя");
    EXPECT_FALSE(form.SetValues(false, errors));
    EXPECT_FALSE(errors.isEmpty());
    // The name typed into the form did not get through either: storing is all or nothing, and the
    // schedule keeps its first name.
    EXPECT_EQ(schedule.Name(), "Новая задача");
}

TEST(FrmSchedule, AWrongMinuteIsReportedShortlyAfterTheLastKeystroke)
{
    TSchedule schedule(Now);
    TFrmSchedule form;
    form.SetSchedule(&schedule);
    form.SetTypeIndex(stFixedDate);
    form.EdMinute->lineEdit()->setText("x");
    // setText does not emit textEdited, which Qt keeps for typing by the user, so the signal is
    // emitted by hand to start the timer.
    form.EdMinute->lineEdit()->textEdited("x");
    EXPECT_TRUE(form.Timer1->isActive());
    EXPECT_EQ(form.Timer1->interval(), 700);
    QElapsedTimer clock;
    clock.start();
    // Waits until the timer has fired, 700 ms after the edit, but for no more than five seconds.
    while (form.Timer1->isActive() && clock.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(form.Errors->text(), "Ошибочное значение (минуты=x)");
}

TEST(FrmSchedules, AddingAndApplyingPlanTheTimerAgain)
{
    QDateTime now = Now;
    TScheduler scheduler(nullptr, [&now] { return now; });
    TFrmSchedules form;
    form.SetScheduler(&scheduler);
    scheduler.SetActive(true);
    // The interval with nothing planned, kept to compare with the one after a run is added.
    const int idle = scheduler.TimerInterval();

    form.BtnAdd->click();
    ASSERT_EQ(scheduler.Schedules().Count(), 1);
    ASSERT_EQ(form.SchList->topLevelItemCount(), 1);
    // The new schedule becomes the current one at once, and the edit form beside the list shows
    // it.
    EXPECT_EQ(form.Current(), scheduler.Schedules().Items(0));
    EXPECT_EQ(form.ScheduleForm()->Schedule(), form.Current());

    // A run in five minutes: the timer is planned for it.
    TFrmSchedule *edit = form.ScheduleForm();
    // The type comes first because it decides what the day list holds, and the day is chosen by
    // index below.
    edit->SetTypeIndex(stFixedDate);
    const QDateTime run = now.addSecs(300);
    // Day and month are picked by position, which starts at 0: the run is on 10 March at 9:05, so
    // the indexes are 9 and 2.
    edit->EdDay->setCurrentIndex(run.date().day() - 1);
    edit->EdMonth->setCurrentIndex(run.date().month() - 1);
    edit->EdYear->setEditText(QString::number(run.date().year()));
    edit->EdHour->setEditText(QString::number(run.time().hour()));
    edit->EdMinute->setEditText(QString::number(run.time().minute()));
    edit->EdEnabled->setChecked(true);
    edit->EdName->setText("Через пять минут");
    form.BtnApply->click();
    EXPECT_EQ(form.SchList->topLevelItem(0)->text(0), "Через пять минут");
    EXPECT_TRUE(scheduler.Active());
    // Applying plans the timer again without stopping the scheduler. The run is 300 s away, so the
    // interval may be at most 300000 ms.
    EXPECT_LT(scheduler.TimerInterval(), idle);
    EXPECT_LE(scheduler.TimerInterval(), 300000);

    form.BtnDelete->click();
    EXPECT_EQ(scheduler.Schedules().Count(), 0);
    EXPECT_EQ(form.SchList->topLevelItemCount(), 0);
    // The edit form has to let go of the schedule when it is deleted, or it would keep pointing at
    // a destroyed object.
    EXPECT_EQ(form.ScheduleForm()->Schedule(), nullptr);
}

TEST(FrmSchedules, ClosingEitherFloatingFormDestroysIt)
{
    TScheduler scheduler(nullptr, [] { return Now; });
    QPointer<TFrmSchedules> list = new TFrmSchedules;
    list->SetScheduler(&scheduler);
    // This form belongs to the list form and is not closed itself; it has to go together with its
    // owner.
    QPointer<TFrmSchedule> docked = list->ScheduleForm();
    QPointer<TFrmSchedule> floating = new TFrmSchedule;
    // Both forms are created with new and never deleted here, so closing them is what must free
    // them.
    for (QWidget *form : {static_cast<QWidget *>(list), static_cast<QWidget *>(floating)}) {
        form->show();
        EXPECT_TRUE(form->close());
    }
    // The deletion is deferred, and without an event loop it happens only when these events are
    // sent.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(list.isNull());
    EXPECT_TRUE(docked.isNull());
    EXPECT_TRUE(floating.isNull());
}

} // namespace
