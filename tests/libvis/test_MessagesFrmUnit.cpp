// The message window, fed from the GUI thread and from workers.
#include "MessagesFrmUnit.h"

#include <MessagesUnit.h>

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <atomic>
#include <thread>

namespace {

// The tests share the window that ::MessagesFrm() hands out, so each has to leave it closed and
// without messages.
class MessagesFrm : public ::testing::Test {
protected:
    void TearDown() override
    {
        // A test may have destroyed the window, in which case the pointer is null. Closing also
        // drops the messages, so the next test starts from a count of 0.
        if (window)
            window->close();
    }
    // The :: is needed because inside the class the plain name means the fixture. QPointer becomes
    // null when the window is destroyed, which one test relies on.
    QPointer<TMessagesFrm> window = ::MessagesFrm();
};

TEST_F(MessagesFrm, OneMessageIsShortTwoAreFullAndClosingStartsAfresh)
{
    ASSERT_TRUE(window);
    EXPECT_EQ(::MessagesFrm(), window.data());

    window->DoMessage(TMessageType::mtInfo, "Готово", "");
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->Memo1->toPlainText(), "Готово");
    EXPECT_TRUE(window->Memo2->isHidden());
    EXPECT_TRUE(window->BitBtn2->isHidden());
    // QRect::bottom() is the last row inside the rectangle, hence the + 1. For an image at y 10
    // and 32 high, bottom() is 41 and the button belongs at 42 + 16 = 58.
    EXPECT_EQ(window->BitBtn1->y(), window->Image1->geometry().bottom() + 1 + 16);
    EXPECT_EQ(window->height(), window->BitBtn1->geometry().bottom() + 1 + 14);
    EXPECT_FALSE(window->Image1->pixmap().isNull());

    window->DoMessage(TMessageType::mtError, "Ошибка чтения", "Ошибка чтения файла a.txt");
    EXPECT_EQ(window->Memo1->toPlainText(), "Ошибка чтения");
    // The full texts are gathered in order; "Готово" came without one, so its short text stands in
    // for it.
    EXPECT_EQ(window->Memo2->toPlainText(), "Готово\nОшибка чтения файла a.txt");
    EXPECT_TRUE(window->Memo2->isVisible());
    EXPECT_TRUE(window->BitBtn2->isHidden());
    // The 30 equals the two gaps of the short form together, 16 above the button and 14 below it.
    EXPECT_EQ(window->height(), window->Memo2->geometry().bottom() + 1 + window->BitBtn1->height() + 30);
    EXPECT_EQ(window->Count(), 2);

    window->BitBtn1->click();
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(window->Count(), 0);
    window->DoMessage(TMessageType::mtWarning, "Мало места", "Мало места на диске");
    EXPECT_EQ(window->Memo2->toPlainText(), "Мало места на диске");
    EXPECT_TRUE(window->Memo2->isHidden());
    // The button for the full text is offered here because a single message has a full text that
    // differs from its short one. Using it shows the text and hides the button.
    ASSERT_TRUE(window->BitBtn2->isVisible());
    window->BitBtn2->click();
    EXPECT_TRUE(window->Memo2->isVisible());
    EXPECT_TRUE(window->BitBtn2->isHidden());
}

TEST_F(MessagesFrm, MessagesFromWorkerThreadsAreShownOnTheGuiThread)
{
    TMessageHandlers handlers;
    handlers.Add(this, MessagesFrmReceiver());
    std::atomic<int> done {0};
    std::thread workers[2];
    for (int i = 0; i < 2; ++i) {
        workers[i] = std::thread([&handlers, &done, i] {
            handlers.DoMessage(TMessageType::mtInfo, QStringLiteral("Поток %1").arg(i), QString());
            // Counted only after DoMessage has returned, so a count of 2 means that both calls are
            // over.
            ++done;
        });
    }
    // The messages are handled on this thread, so it must keep processing events. Joining straight
    // away would stop it while the workers may be waiting for it.
    while (done < 2)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    for (std::thread &worker : workers)
        worker.join();
    EXPECT_EQ(window->Count(), 2);
    // The workers run in no fixed order, so each text is looked for separately.
    EXPECT_TRUE(window->Memo2->toPlainText().contains(QStringLiteral("Поток 0")));
    EXPECT_TRUE(window->Memo2->toPlainText().contains(QStringLiteral("Поток 1")));
    EXPECT_EQ(window->thread(), QApplication::instance()->thread());
}

TEST_F(MessagesFrm, TheWindowMayBeClosedOrDestroyedWhileAMessageIsShown)
{
    // Work that runs while the window lets the program process its events.
    QTimer::singleShot(0, window, [this] {
        window->DoMessage(TMessageType::mtInfo, "Вложенное", QString());
        window->close();
    });
    window->DoMessage(TMessageType::mtInfo, "Первое", QString());
    // Runs the timer's work if showing the message has not done so already.
    QCoreApplication::processEvents();
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(window->Count(), 0);

    // Here the window is deleted while its own message is being handled, so DoMessage must not
    // touch it after processing events.
    QTimer::singleShot(0, window, [this] { delete window.data(); });
    window->DoMessage(TMessageType::mtInfo, "Последнее", QString());
    QCoreApplication::processEvents();
    EXPECT_TRUE(window.isNull());
    window = ::MessagesFrm();
    ASSERT_TRUE(window);
    EXPECT_EQ(window->Count(), 0);
}

TEST_F(MessagesFrm, WaitingEndsWhenTheUserClosesTheWindow)
{
    // With no message on show this returns at once; otherwise the test would stop here.
    window->WaitMain();
    window->DoMessage(TMessageType::mtInfo, "Ждём", QString());
    std::atomic<bool> waited {false};
    // The worker gets a plain pointer, so it does not read the QPointer that belongs to the GUI
    // thread.
    TMessagesFrm *const shown = window;
    std::thread worker([&] {
        shown->WaitThread();
        waited = true;
    });
    // The click can only happen if WaitMain processes events while it waits. It must release both
    // waits, or the join below would never return.
    QTimer::singleShot(50, window, [this] { window->BitBtn1->click(); });
    window->WaitMain();
    worker.join();
    EXPECT_TRUE(waited);
    EXPECT_FALSE(window->isVisible());
}

} // namespace
