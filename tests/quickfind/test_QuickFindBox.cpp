// The find box driven from the keyboard only, over the test catalogue.
#include "QuickFindTestCatalogue.h"

#include <FbTransaction.h>
#include <QuickFindBox.h>
#include <QuickFindDirect.h>
#include <TestPrinters.h>

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>

#include <optional>

using namespace QuickFindTestCatalogue;

namespace {

QString S(const char *text)
{
    return QString::fromUtf8(text);
}

// The search function answers at once from the database, so the rows are there as soon as a search
// has run. A choice is only stored in Chosen, where the tests read it.
class QuickFindBoxTest : public ::testing::Test {
protected:
    QuickFindBoxTest()
    {
        auto *layout = new QVBoxLayout(&Window);
        Box = new TQuickFindBox(
            [this](const TQuickFindQuery &query, int limit) { return QuickFindAll(Direct, query, limit); },
            [this](const TQuickFindChoice &choice) { Chosen = choice; }, &Window);
        Other = new QPushButton(S("Другое"), &Window);
        layout->addWidget(Box);
        layout->addWidget(Other);
        Window.show();
        Window.activateWindow();
        // Focus and shortcuts work only in an active window, so the tests must not start typing
        // before this.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&Window));
    }

    // Types into the box and waits for the pause after the last key.
    void Type(const QString &text)
    {
        KeyClicks(text);
        // Shows that typing started the pause; without this check the wait below would also
        // succeed if no search had been planned.
        EXPECT_TRUE(Box->PauseTimer()->isActive());
        EXPECT_TRUE(QTest::qWaitFor([this] { return !Box->PauseTimer()->isActive(); }, 2000));
    }

    // Key presses that carry the characters (Cyrillic ones too).
    void KeyClicks(const QString &text)
    {
        // The line edit takes the character from the event's text, so the key code may stay
        // unknown. QTest::keyClicks works with Latin-1 characters and would not do for Cyrillic.
        for (const QChar c : text)
            QTest::sendKeyEvent(QTest::Click, Box->Edit(), Qt::Key_unknown, QString(c), Qt::NoModifier);
    }

    // The rows are indented under their caption; trimming lets the tests compare the bare text.
    QString Current() const { return Box->DropDown()->currentIndex().data().toString().trimmed(); }

    // The order of these members matters: Read needs Db, and Direct needs both. Window is
    // destroyed before them, and with it the box whose search function uses Direct.
    TCatalogue Db;
    TFbTransaction Read {Db.Database(), TFbTransaction::Mode::Read};
    TQuickFindDirect Direct {Db.Database(), Read};
    QWidget Window;
    TQuickFindBox *Box = nullptr;
    QPushButton *Other = nullptr;
    std::optional<TQuickFindChoice> Chosen;
};

TEST_F(QuickFindBoxTest, CtrlKTypingArrowsAndEnterChooseWithoutTheMouse)
{
    Other->setFocus();
    QTest::keyClick(Other, Qt::Key_K, Qt::ControlModifier);
    ASSERT_TRUE(Box->Edit()->hasFocus());

    Type(S("12345"));
    ASSERT_TRUE(Box->DropDown()->isVisible());
    const QStringList lines = Box->Lines();
    // The caption and at least four details: the exact number, the one that starts with it, the
    // one that contains it and the one with it in the name.
    ASSERT_GE(lines.size(), 5);
    EXPECT_EQ(lines[0], S("Детали"));
    EXPECT_EQ(lines[1].trimmed(), S("12345--  Втулка"));
    // The first row found is current; captions are skipped.
    EXPECT_EQ(Current(), S("12345--  Втулка"));
    QTest::keyClick(Box->Edit(), Qt::Key_Down);
    EXPECT_EQ(Current(), S("12345-6-  Шайба"));
    QTest::keyClick(Box->Edit(), Qt::Key_Up);
    // The first Up returns to the top row; the second would reach the caption and must leave the
    // current row alone.
    QTest::keyClick(Box->Edit(), Qt::Key_Up);
    EXPECT_EQ(Current(), S("12345--  Втулка"));
    QTest::keyClick(Box->Edit(), Qt::Key_Down);
    QTest::keyClick(Box->Edit(), Qt::Key_Return);
    ASSERT_TRUE(Chosen);
    EXPECT_EQ(Chosen->Kind, TQuickFindKind::Detail);
    EXPECT_EQ(Chosen->Id, PrefixDetail);
    EXPECT_TRUE(Chosen->ByKeyboard);
    EXPECT_FALSE(Box->DropDown()->isVisible());
}

TEST_F(QuickFindBoxTest, EnterRightAfterTypingSearchesAtOnceAndTakesTheFirstRow)
{
    Box->Edit()->setFocus();
    KeyClicks(S("43101 1002000"));
    // The pause is still running, so Enter itself has to start the search. The space typed between
    // the fields does not keep "43101-1002000-" from being found.
    QTest::keyClick(Box->Edit(), Qt::Key_Enter);
    ASSERT_TRUE(Chosen);
    EXPECT_EQ(Chosen->Id, ShaftDetail);
}

TEST_F(QuickFindBoxTest, GroupsShowTheirFirstRowsAndAShowAllLine)
{
    Box->Edit()->setFocus();
    Type(S("гильза"));
    EXPECT_EQ(Box->Lines(),
              (QStringList {S("Детали"), S("    5320-1002010-10  Гильза цилиндра"), S("Узлы каталога"),
                            S("    1002010  Гильза цилиндра  (Блок цилиндров)"),
                            S("    1002010  Гильза цилиндра  (Головка цилиндров)"), S("Изготовители"),
                            S("    017  ООО «Гильза»")}));
    Box->Edit()->clear();
    // An empty text closes the list instead of reporting that nothing was found.
    Box->Search();
    EXPECT_FALSE(Box->DropDown()->isVisible());

    // More details than a group shows: the last line offers them all.
    for (int i = 0; i < TQuickFindBox::RowsPerGroup; ++i)
        Db.Exec(S("insert into detail (id_detail, code1, code2, code3, code4, name, spare_part)"
                  " values (?, '55', '', '', '', 'Болт', 0)"),
                {100 + i});
    // Ends the read transaction, so the next search does not work from a view of the data older
    // than the rows just added.
    Read.Commit();
    Type(S("болт"));
    QStringList lines = Box->Lines();
    // The caption, a full group and the line that offers the rest.
    ASSERT_EQ(lines.size(), 1 + TQuickFindBox::RowsPerGroup + 1);
    EXPECT_EQ(lines.last().trimmed(), S("показать все"));
    // The first row is already current, so as many steps as the group has rows end on the line
    // after the last of them.
    for (int i = 0; i < TQuickFindBox::RowsPerGroup; ++i)
        QTest::keyClick(Box->Edit(), Qt::Key_Down);
    EXPECT_EQ(Current(), S("показать все"));
    QTest::keyClick(Box->Edit(), Qt::Key_Return);
    ASSERT_TRUE(Chosen);
    EXPECT_TRUE(Chosen->ShowAll());
    EXPECT_EQ(Chosen->Text, S("болт"));
}

TEST_F(QuickFindBoxTest, EscapeClosesTheDropDownThenEmptiesTheBox)
{
    Box->Edit()->setFocus();
    Type(S("вал"));
    ASSERT_TRUE(Box->DropDown()->isVisible());
    QTest::keyClick(Box->Edit(), Qt::Key_Escape);
    EXPECT_FALSE(Box->DropDown()->isVisible());
    EXPECT_EQ(Box->Edit()->text(), S("вал"));
    // Down brings the rows back.
    QTest::keyClick(Box->Edit(), Qt::Key_Down);
    EXPECT_TRUE(Box->DropDown()->isVisible());
    // The list is open again, so the first Escape only closes it and the second empties the text.
    QTest::keyClick(Box->Edit(), Qt::Key_Escape);
    QTest::keyClick(Box->Edit(), Qt::Key_Escape);
    EXPECT_TRUE(Box->Edit()->text().isEmpty());
    EXPECT_FALSE(Chosen);
}

TEST_F(QuickFindBoxTest, NothingFoundSaysSoAndEnterChoosesNothing)
{
    Box->Edit()->setFocus();
    Type(S("жжжж"));
    EXPECT_EQ(Box->Lines(), QStringList {S("Ничего не найдено")});
    // The line about nothing found is a note, not a row, so there is nothing for Enter to take.
    QTest::keyClick(Box->Edit(), Qt::Key_Return);
    EXPECT_FALSE(Chosen);
}

TEST_F(QuickFindBoxTest, TextInTheOtherLayoutSaysWhichReadingItShows)
{
    Box->Edit()->setFocus();
    // These are the keys that give "болт" in the Russian layout: the comma is б, j is о, k is л
    // and n is т.
    Type(S(",jkn"));
    const QStringList lines = Box->Lines();
    ASSERT_GE(lines.size(), 3);
    EXPECT_EQ(lines[0], S("Показано для «болт» (другая раскладка клавиатуры)"));
    EXPECT_EQ(lines[1], S("Детали"));
    QTest::keyClick(Box->Edit(), Qt::Key_Return);
    ASSERT_TRUE(Chosen);
    EXPECT_EQ(Chosen->Id, InsideDetail);
    // The choice carries the text that was really searched for, not the keys typed.
    EXPECT_EQ(Chosen->Text, S("болт"));
}

// The search function here returns nothing, which stands for rows that will come later through
// ShowResults or ShowFailure. The box must show a note in the meantime and remember an Enter.
TEST(QuickFindBoxLater, RowsThatComeLaterAreShownAndAnEnterMeanwhileTakesTheFirst)
{
    QWidget window;
    std::optional<TQuickFindChoice> chosen;
    int asked = 0;
    auto *box = new TQuickFindBox(
        [&asked](const TQuickFindQuery &, int) -> std::optional<TQuickFindResults> {
            ++asked;
            return std::nullopt;
        },
        [&chosen](const TQuickFindChoice &choice) { chosen = choice; }, &window);
    window.show();
    box->Edit()->setFocus();
    box->Edit()->setText(S("12345"));
    QTest::keyClick(box->Edit(), Qt::Key_Return);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(box->Lines(), QStringList {S("Идёт поиск...")});
    EXPECT_FALSE(chosen);
    // While the index is built the note says how far it is, as it moves.
    box->SetIndexProgress(-1);
    // A negative value means that the progress is not known, so the note leaves out the
    // percentage.
    EXPECT_EQ(box->Lines(), QStringList {S("Идёт поиск... (индекс поиска строится)")});
    box->SetIndexProgress(20);
    box->Search();
    EXPECT_EQ(asked, 2);
    // The note has to change by itself, with no new search.
    box->SetIndexProgress(35);
    EXPECT_EQ(box->Lines(), QStringList {S("Идёт поиск... (индекс поиска строится: 35%)")});
    // There is no row to take yet; the choice must wait for the answer.
    QTest::keyClick(box->Edit(), Qt::Key_Return);

    TQuickFindResults results;
    TQuickFindHit hit;
    hit.Id = ExactDetail;
    hit.Number = S("12345--");
    hit.Name = S("Втулка");
    results.Groups[int(TQuickFindKind::Detail)].Hits.push_back(hit);
    // An answer for an older text is dropped.
    box->ShowResults(S("1234"), results);
    EXPECT_EQ(box->Lines(), QStringList {S("Идёт поиск... (индекс поиска строится: 35%)")});
    // This answer is for the text now in the box, so it replaces the note, and the Enter pressed
    // earlier takes its first row without another key.
    box->ShowResults(S("12345"), results);
    EXPECT_EQ(box->Lines(), (QStringList {S("Детали"), S("    12345--  Втулка")}));
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->Id, ExactDetail);

    box->Edit()->setText(S("вал"));
    box->Search();
    // Like an answer, a failure names the text it belongs to, here the one now in the box.
    box->ShowFailure(S("вал"), S("нет связи"));
    EXPECT_EQ(box->Lines(), QStringList {S("Ошибка поиска: нет связи")});
}

TEST_F(QuickFindBoxTest, TheProgressBarShowsWhileTheIndexIsBuilt)
{
    EXPECT_TRUE(Box->IndexProgress()->isHidden());
    Box->SetIndexProgress(40);
    EXPECT_FALSE(Box->IndexProgress()->isHidden());
    EXPECT_EQ(Box->IndexProgress()->value(), 40);
    // How far is not known: the bar shows it is busy.
    Box->SetIndexProgress(-1);
    EXPECT_FALSE(Box->IndexProgress()->isHidden());
    // QProgressBar shows a busy indicator when its minimum and maximum are both 0.
    EXPECT_EQ(Box->IndexProgress()->maximum(), 0);
    Box->SetIndexProgress(55);
    // A known value has to bring the range back to 100, or the bar would stay busy.
    EXPECT_EQ(Box->IndexProgress()->maximum(), 100);
    Box->SetIndexProgress(100);
    // At 100 the index is complete and the bar goes away.
    EXPECT_TRUE(Box->IndexProgress()->isHidden());
}

} // namespace
