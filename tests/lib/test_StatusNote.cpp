/*
 * Shows notes in a main window's status bar and reads them back through CurrentStatusNote(),
 * starting from a widget inside the window. One note stands at a time: it goes when a new one
 * replaces it, when its time runs out or when its button runs the action.
 */
#include <StatusNote.h>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLabel>
#include <QMainWindow>
#include <QStatusBar>
#include <QTest>
#include <QToolButton>

namespace {

QString NoteText(QWidget *from)
{
    QWidget *note = CurrentStatusNote(from);
    return note ? note->findChild<QLabel *>()->text() : QString();
}

TEST(StatusNote, ANoteShowsInTheMainWindowsStatusBarForAWhileInPlaceOfTheOneBefore)
{
    QMainWindow window;
    auto *view = new QWidget;
    window.setCentralWidget(view);
    window.show();
    ShowStatusNote(view, QStringLiteral("первая"));
    ShowStatusNote(view, QStringLiteral("В корзину: Болт, 2 шт."), 50);
    QCoreApplication::processEvents();
    EXPECT_EQ(NoteText(view), QStringLiteral("В корзину: Болт, 2 шт."));
    // A replaced note may only be marked for deletion; carrying that out now keeps its label from
    // being counted below.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(window.statusBar()->findChildren<QLabel *>().size(), 1);
    EXPECT_TRUE(QTest::qWaitFor([view] { return CurrentStatusNote(view) == nullptr; }, 2000));

    // A window without a status bar shows nothing.
    QWidget plain;
    EXPECT_EQ(ShowStatusNote(&plain, QStringLiteral("нет")), nullptr);
}

TEST(StatusNote, TheActionRunsOnceFromItsButtonAndTakesTheNoteAway)
{
    QMainWindow window;
    auto *view = new QWidget;
    window.setCentralWidget(view);
    window.show();
    int runs = 0;
    QWidget *note =
        ShowStatusNote(view, QStringLiteral("Список очищен."), QStringLiteral("Отменить"), [&runs, view] {
            // The new note appears while the click on the old one is still being handled, so
            // removing the old note must not take the new one along.
            ++runs;
            // An action may show a note of its own.
            ShowStatusNote(view, QStringLiteral("Список восстановлен."));
        });
    ASSERT_NE(note, nullptr);
    auto *button = note->findChild<QToolButton *>();
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(), QStringLiteral("Отменить"));
    button->click();
    EXPECT_EQ(runs, 1);
    QCoreApplication::processEvents();
    EXPECT_EQ(NoteText(view), QStringLiteral("Список восстановлен."));
}

} // namespace
