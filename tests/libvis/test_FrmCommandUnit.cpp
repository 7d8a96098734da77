// The command forms over real commands, locked from real threads.
#include "FrmCommandUnit.h"
#include "FrmCommandsUnit.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

#include <atomic>
#include <thread>

namespace {

QStringList Texts(const TFrmCommand &form)
{
    return {form.LblCommand->text(), form.LblLastDate->text(), form.LblInterval->text()};
}

TEST(FrmCommand, NamesLastRunsAndTheTimeLeftInTotalHours)
{
    const QDateTime past = QDateTime::currentDateTime().addDays(-3);
    // The commands take their clock from this function, which stands three days back. With an
    // interval of one day the run is long due by the real time, and the form has to show 0:00:00
    // and not a negative time.
    TCommands commands([past] { return past; });
    int runs = 0;
    // The empty name makes the form show its placeholder, with the category still in front of it.
    TCommand *overdue = commands.AddNew(QString(), [&] { ++runs; });
    overdue->SetCategory("Обмен");
    overdue->SetPeriodic(true);
    overdue->SetInterval(1);

    TFrmCommand form;
    form.SetCommand(overdue);
    EXPECT_EQ(Texts(form),
              (QStringList {"Обмен: Имя не задано", "Дата последнего выполнения: не выполнялось",
                            "Автоматическое выполнение через: 0:00:00"}));
    EXPECT_TRUE(form.EdEnabled->isChecked());
    EXPECT_TRUE(form.EdEnabled->isEnabled());

    form.BRun->click();
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(form.LblLastDate->text().startsWith(QStringLiteral("Дата последнего выполнения: ")));
    EXPECT_FALSE(form.LblLastDate->text().endsWith(QStringLiteral("не выполнялось")));

    TCommands current;
    TCommand *daily = current.AddNew("Отчёт", [] {});
    daily->SetPeriodic(true);
    // The interval is in days: 2.5 * 24 = 60 hours. A second may pass before the label is filled,
    // so 59:59:59 is accepted as well. Hours are not turned into days.
    daily->SetInterval(2.5);
    form.SetCommand(daily);
    EXPECT_TRUE(form.LblInterval->text() == "Автоматическое выполнение через: 59:59:59"
                || form.LblInterval->text() == "Автоматическое выполнение через: 60:00:00")
        << form.LblInterval->text().toStdString();
    daily->SetPeriodic(false);
    // The form does not follow changes made directly on the command until it is refreshed.
    form.RefreshInfo();
    EXPECT_EQ(form.LblInterval->text(), "Автоматическое выполнение через: не используется");

    form.EdEnabled->click();
    EXPECT_FALSE(daily->Enabled());

    form.SetCommand(nullptr);
    EXPECT_EQ(Texts(form),
              (QStringList {"Не выбрана", "Дата последнего выполнения: не определено",
                            "Автоматическое выполнение через: не определено"}));
    EXPECT_FALSE(form.EdEnabled->isEnabled());
    // 49 h 5 min 7 s is 176707 s, so the argument is 176707999 ms. The odd 999 ms are cut off and
    // not rounded up to 49:05:08.
    EXPECT_EQ(TFrmCommand::FormatTimeLeft((49 * 3600 + 5 * 60 + 7) * 1000LL + 999), "49:05:07");
}

TEST(FrmCommand, ACommandBusyOnAnotherThreadShowsNoAccessWithoutRunning)
{
    TCommands commands;
    std::atomic<int> runs {0};
    TCommand *command = commands.AddNew("Загрузка", [&] { ++runs; });
    TFrmCommand form;
    form.SetCommand(command);

    // The first flag tells the test that the lock is held, the second tells the thread to let it
    // go.
    std::atomic<bool> locked {false}, release {false};
    std::thread task([&] {
        const TMutexUse use(command->Mutex());
        locked = true;
        while (!release)
            std::this_thread::yield();
    });
    // Without this wait the click could come before the lock is taken, and the command would run.
    while (!locked)
        std::this_thread::yield();
    form.BRun->click();
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(Texts(form),
              (QStringList {"Нет доступа", "Дата последнего выполнения: нет доступа",
                            "Автоматическое выполнение через: нет доступа"}));
    // The click must not reach the command while its mutex is held elsewhere: Enabled stays true.
    form.EdEnabled->click();
    EXPECT_TRUE(command->Enabled());
    // Has to come before join, since the thread spins until it sees this flag.
    release = true;
    task.join();

    // Once the lock is free a refresh brings the real name back, and the next click runs the
    // command as usual.
    form.RefreshInfo();
    EXPECT_EQ(form.LblCommand->text(), "Загрузка");
    form.BRun->click();
    EXPECT_EQ(runs, 1);
}

TEST(FrmCommand, ACommandDestroyedMeanwhileIsNeverTouched)
{
    TCommands commands;
    int runs = 0;
    TCommand *command = commands.AddNew("Временная", [&] { ++runs; });
    TFrmCommand form;
    form.SetCommand(command);
    // The form still shows the command when it is destroyed. The clicks and the refresh below must
    // find it gone: the run count stays 0 and Command() gives null.
    commands.Delete(0);

    form.BRun->click();
    form.EdEnabled->click();
    form.RefreshInfo();
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(form.Command(), nullptr);
    EXPECT_EQ(form.LblCommand->text(), "Не выбрана");
}

TEST(FrmCommands, SettingTheCommandsAgainReplacesTheFormsAndClosedFormsLeaveTheList)
{
    TCommands commands;
    for (const char *name : {"Первая", "Вторая", "Третья"})
        commands.AddNew(QString::fromUtf8(name), [] {});
    TFrmCommands form;
    form.show();
    form.SetCommands(&commands);
    form.SetCommands(&commands);
    // No event loop runs in the test, so deferred deletions are delivered by hand. Otherwise the
    // forms from the first SetCommands could still be counted as children, giving six and not
    // three.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(form.Forms().size(), 3);
    EXPECT_EQ(form.findChildren<TFrmCommand *>().size(), 3);
    EXPECT_EQ(form.Forms().at(1)->LblCommand->text(), "Вторая");
    EXPECT_EQ(form.Forms().at(0)->height(), TFrmCommands::FormHeight);

    // QPointer turns null when the form is destroyed, which tells a destroyed form from one that
    // is only hidden.
    const QPointer<TFrmCommand> second = form.Forms().at(1);
    second->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(second.isNull());
    ASSERT_EQ(form.Forms().size(), 2);
    // The list closes the gap: the third command's form moves from index 2 to 1.
    EXPECT_EQ(form.Forms().at(1)->LblCommand->text(), "Третья");
}

} // namespace
