// Long work on the GUI thread: repainting and timers between steps, input
// held off, Esc, the stop button and a window's close stopping the work.
#include "KBusy.h"
#include "KDialogs.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include <functional>

namespace {

class BusyOperation : public ::testing::Test {
protected:
    BusyOperation()
    {
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(edit);
        layout->addWidget(button);
        layout->addWidget(stop);
        window.show();
        QCoreApplication::processEvents();
        QObject::connect(button, &QPushButton::clicked, [this] { ++clicks; });
    }

    // Runs the work's loop for about ms milliseconds, calling during once
    // from a timer on the way; returns whether the work was stopped.
    bool Run(TBusyOperation &busy, int ms, const std::function<void()> &during)
    {
        QTimer::singleShot(ms / 3, during);
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < ms && !busy.Stopped())
            busy.Poll();
        return busy.Stopped();
    }

    QWidget window;
    QLineEdit *edit = new QLineEdit;
    QPushButton *button = new QPushButton(QStringLiteral("Другое"));
    QPushButton *stop = new QPushButton(QStringLiteral("Стоп"));
    int clicks = 0;
};

TEST_F(BusyOperation, RepaintsAndRunsTimersBetweenStepsUnderTheBusyCursor)
{
    int ticks = 0;
    QTimer timer;
    timer.setInterval(5);
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start();
    {
        TBusyOperation busy(stop);
        ASSERT_NE(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::BusyCursor);
        EXPECT_TRUE(stop->isEnabled());
        EXPECT_EQ(TBusyOperation::Current(), &busy);
        EXPECT_FALSE(Run(busy, 300, [] {}));
        // events are processed about every RepaintIntervalMs, not at every step
        EXPECT_GE(ticks, 2);
        EXPECT_LE(ticks, 300 / TBusyOperation::RepaintIntervalMs + 2);
    }
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_FALSE(stop->isEnabled());
    EXPECT_EQ(TBusyOperation::Current(), nullptr);
}

TEST_F(BusyOperation, OtherInputIsHeldOffWhileEscAndTheStopButtonStop)
{
    const struct {
        const char *name;
        std::function<void()> act;
        bool stops;
    } cases[] = {
        {"typing", [this] { QTest::keyClicks(edit, QStringLiteral("abc")); }, false},
        {"clicking", [this] { QTest::mouseClick(button, Qt::LeftButton); }, false},
        {"Esc", [this] { QTest::keyClick(edit, Qt::Key_Escape); }, true},
        {"Esc on the stop button", [this] { QTest::keyClick(stop, Qt::Key_Escape); }, true},
        {"the stop button", [this] { QTest::mouseClick(stop, Qt::LeftButton); }, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TBusyOperation busy(stop);
        EXPECT_EQ(Run(busy, 300, c.act), c.stops);
    }
    EXPECT_EQ(edit->text(), QString());
    EXPECT_EQ(clicks, 0);
    // and afterwards everything answers again
    QTest::keyClicks(edit, QStringLiteral("abc"));
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(edit->text(), QStringLiteral("abc"));
    EXPECT_EQ(clicks, 1);
}

TEST_F(BusyOperation, ClosingTheWindowStopsTheWorkAndKeepsTheWindow)
{
    TBusyOperation busy;
    EXPECT_TRUE(Run(busy, 300, [this] {
        // as the window manager asks: through the window, not the widget
        window.windowHandle()->close();
    }));
    EXPECT_TRUE(window.isVisible());
}

TEST_F(BusyOperation, AModalWindowShownMeanwhileTakesItsInput)
{
    TBusyOperation busy;
    QDialog box(&window);
    auto *boxEdit = new QLineEdit(&box);
    EXPECT_FALSE(Run(busy, 300, [&] {
        box.open();
        QCoreApplication::processEvents();
        QTest::keyClicks(boxEdit, QStringLiteral("ok"));
        QTest::keyClick(boxEdit, Qt::Key_Escape);
    }));
    EXPECT_EQ(boxEdit->text(), QStringLiteral("ok"));
    // Esc was the box's own: it closed the box and left the work running
    EXPECT_FALSE(box.isVisible());
}

TEST_F(BusyOperation, StoppingAnOuterOperationStopsTheInnerOne)
{
    TBusyOperation outer;
    TBusyOperation inner;
    EXPECT_EQ(TBusyOperation::Current(), &inner);
    outer.Stop();
    EXPECT_TRUE(inner.Stopped());
    EXPECT_FALSE(inner.Poll());
}

} // namespace
