// The catalogue search view over the sample catalogue (FbTestSample.h):
//   1 КамАЗ-5320
//     2 Двигатель: 3 Блок цилиндров > 4 Гильза цилиндра,
//                  5 Головка цилиндров > 8 Гильза цилиндра (the same line)
//     6 Сцепление: 7 Картер сцепления (group 12)
#include "SearchTestSupport.h"

#include <DmPartsBaseUnit.h>
#include <EnvUnit.h>
#include <FbAccess.h>
#include <FbTestSample.h>
#include <FrmPartsSearchUnit.h>
#include <FrmPartsTreeFrame.h>
#include <HelpContext.h>
#include <PartsBaseUnit.h>
#include <PartsSearchModel.h>
#include <PartsSearchPlugin.h>
#include <PartsTreeNodes.h>
#include <PartsTreeView.h>
#include <PlexaAction.h>
#include <PlexaUnit.h>
#include <TreeFramePanel.h>
#include <ViewTestSupport.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QHash>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSet>
#include <QSplitter>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <algorithm>
#include <functional>
#include <vector>

using namespace FbTestSample;

namespace {

// visualRect is relative to the viewport, so a row scrolled out of sight would be clicked outside
// it; scrolling first makes this work for long lists too.
void ClickRow(const TFrmPartsSearch &view, int row)
{
    view.Res()->scrollTo(view.Results().index(row, 0));
    const QRect rect = view.Res()->visualRect(view.Results().index(row, 0));
    QTest::mouseClick(view.Res()->viewport(), Qt::LeftButton, {}, rect.center());
}

// The single click comes first, so the row is already the chosen item when the double click
// arrives. Nothing is scrolled here: the row must be in view.
void DoubleClickRow(const TFrmPartsSearch &view, int row)
{
    const QPoint pos = view.Res()->visualRect(view.Results().index(row, 0)).center();
    QTest::mouseClick(view.Res()->viewport(), Qt::LeftButton, {}, pos);
    QTest::mouseDClick(view.Res()->viewport(), Qt::LeftButton, {}, pos);
}

// Uses the default constructor, so each test has a database of its own and may change or drop
// things in it.
class FrmPartsSearchTest : public TPartsSearchTest {
protected:
    static QStringList Recent(const QComboBox *box)
    {
        QStringList values;
        for (int i = 0; i < box->count(); ++i)
            values << box->itemText(i);
        return values;
    }

    static void Tick(QListWidget *groups, const QString &name)
    {
        const QList<QListWidgetItem *> items = groups->findItems(name, Qt::MatchExactly);
        // A failed assertion leaves this helper but not the test that called it. The name must be
        // unique, as the first match is ticked.
        ASSERT_EQ(items.size(), 1) << name.toStdString();
        items.first()->setCheckState(Qt::Checked);
    }

    // The rows coloured red.
    static QList<int> Marked(const TFrmPartsSearch &view)
    {
        QList<int> rows;
        for (int row = 0; row < view.Results().rowCount(); ++row) {
            // A row without a colour of its own yields a default brush, which is black, and so is
            // not counted.
            if (view.Results().index(row, 0).data(Qt::ForegroundRole).value<QBrush>().color() == Qt::red)
                rows << row;
        }
        return rows;
    }
};

TEST_F(FrmPartsSearchTest, FormAsCreated)
{
    TFrmPartsSearch &view = ShowView();
    EXPECT_EQ(Catalog->Actions().Find(QStringLiteral("PartsSearch.Show"))->ViewClassName(),
              QStringLiteral("TFrmPartsSearch"));
    EXPECT_EQ(Catalog->ViewClasses().FindByName(QStringLiteral("Поиск")), &PlexaViewClass<TFrmPartsSearch>());
    EXPECT_TRUE(view.ChAllGroups()->isChecked());
    EXPECT_TRUE(view.BtnSearch()->isEnabled());
    EXPECT_FALSE(view.EdAddSearch()->isEnabled());
    EXPECT_EQ(HelpContext(&view), 70);
    EXPECT_EQ(FindHelpContext(view.EdAddSearch()), 80);
    // the tree groups, in the order read, without check boxes at first
    QStringList groups;
    for (int row = 0; row < view.EdGroups()->count(); ++row) {
        groups << view.EdGroups()->item(row)->text();
        // An unchecked item would still draw an empty box; having no check state at all is what
        // hides it.
        EXPECT_FALSE(view.EdGroups()->item(row)->data(Qt::CheckStateRole).isValid());
    }
    EXPECT_EQ(groups, (QStringList {"Модель", "Агрегат", "Группа", "Подгруппа", "Сборочная единица"}));
    EXPECT_TRUE(view.TreeFrame()->NoTreeLabel()->isHidden());
    EXPECT_NE(view.TreeFrame()->TreePanel()->findChild<TFrmPartsTreeFrame *>(), nullptr);
    EXPECT_EQ(view.LeftPanel()->width(), 235);
    EXPECT_EQ(view.TreeFrame()->TreePanel()->width(), 225);
}

TEST_F(FrmPartsSearchTest, EnterSearchesAndListsEveryPlace)
{
    TFrmPartsSearch &view = ShowView();
    TypeSearch(view, QStringLiteral("гильза"));
    // One matching line gives two rows: items 4 and 8 share the line, so name and number are equal
    // and the group and the key tell them apart.
    EXPECT_EQ(Rows(view),
              (QStringList {"Гильза цилиндра | 1002010 | Блок цилиндров | Подгруппа | 4",
                            "Гильза цилиндра | 1002010 | Головка цилиндров | Подгруппа | 8"}));
    EXPECT_EQ(view.Res()->model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Группа"));
    // the model: the root item of the place
    EXPECT_EQ(view.Res()->model()->headerData(3, Qt::Horizontal).toString(), QStringLiteral("Модель"));
    EXPECT_EQ(view.Results().index(0, TPartsSearchModel::ModelColumn).data().toString(),
              QStringLiteral("КамАЗ-5320"));
    EXPECT_FALSE(view.Results().index(0, 0).data(Qt::DecorationRole).value<QIcon>().isNull());
    // A search that left its wait cursor behind would show up here as a cursor that is not null.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // nothing found: an empty list and no message
    TypeSearch(view, QStringLiteral("нет такого"));
    EXPECT_EQ(Rows(view), QStringList());
}

TEST_F(FrmPartsSearchTest, RecentSearchTexts)
{
    TFrmPartsSearch &view = ShowView();
    // Before the last text the list reads "", "1002*", "гильза". The capitals equal the oldest
    // entry, so it moves to the top in its new spelling and the count stays at three.
    for (const char *text : {"гильза", "1002*", "", "ГИЛЬЗА"})
        TypeSearch(view, QString::fromUtf8(text));
    // most recent first, an equal text (any letter case) moved up, the empty one kept
    EXPECT_EQ(Recent(view.EdSearch()), (QStringList {"ГИЛЬЗА", "", "1002*"}));
    EXPECT_EQ(view.EdSearch()->currentText(), QStringLiteral("ГИЛЬЗА"));
    // The searches 0 to 11 leave the newest on top, so entry i holds 11 - i: entry 0 is "11" and
    // entry 9 is "2". Older texts drop off at the limit.
    for (int i = 0; i < 12; ++i)
        TypeSearch(view, QString::number(i));
    EXPECT_EQ(view.EdSearch()->count(), TFrmPartsSearch::RecentSearches);
    EXPECT_EQ(view.EdSearch()->itemText(0), QStringLiteral("11"));
    EXPECT_EQ(view.EdSearch()->itemText(9), QStringLiteral("2"));
}

TEST_F(FrmPartsSearchTest, ChosenCategories)
{
    TFrmPartsSearch &view = ShowView();
    view.ChAllGroups()->click();
    for (int row = 0; row < view.EdGroups()->count(); ++row)
        EXPECT_EQ(view.EdGroups()->item(row)->checkState(), Qt::Unchecked);
    // none ticked: no search, not even by Enter
    EXPECT_FALSE(view.BtnSearch()->isEnabled());
    TypeSearch(view, QString());
    // A search that starts records even an empty text, so an empty list shows that this one did
    // not start.
    EXPECT_EQ(view.EdSearch()->count(), 0);

    Tick(view.EdGroups(), QStringLiteral("Группа"));
    EXPECT_TRUE(view.BtnSearch()->isEnabled());
    TypeSearch(view, QString());
    // The empty text matches everything, so the ticked category alone narrows the list to items 3
    // and 5.
    EXPECT_EQ(Rows(view),
              (QStringList {"Блок цилиндров | 1002 | Двигатель | Группа | 3",
                            "Головка цилиндров | 1003 | Двигатель | Группа | 5"}));

    // all categories again: the ticks hide but are kept for next time
    view.ChAllGroups()->click();
    EXPECT_TRUE(view.BtnSearch()->isEnabled());
    for (int row = 0; row < view.EdGroups()->count(); ++row)
        EXPECT_FALSE(view.EdGroups()->item(row)->data(Qt::CheckStateRole).isValid());
    TypeSearch(view, QString());
    // The root has no parent and is not listed as a place: the eight items give seven rows.
    EXPECT_EQ(Rows(view).size(), ItemCount - 1);
    view.ChAllGroups()->click();
    EXPECT_EQ(view.EdGroups()->findItems(QStringLiteral("Группа"), Qt::MatchExactly).first()->checkState(),
              Qt::Checked);
    EXPECT_TRUE(view.BtnSearch()->isEnabled());
}

TEST_F(FrmPartsSearchTest, ChoosingResultLocatesItemInTree)
{
    TFrmPartsSearch &view = ShowView();
    TypeSearch(view, QStringLiteral("гильза"));
    ClickRow(view, 0);
    EXPECT_TRUE(CatItem().Assigned());
    // Item 4 is the liner under the block, item 8 the one under the head. Both have the same text,
    // so the key has to tell which was chosen.
    EXPECT_EQ(CatItem().Value(), LinerItem);
    // three levels below the root, expanded on the way
    TFrmPartsTreeFrame &frame = SettledFrame(view);
    ASSERT_NE(frame.FocusedNode(), nullptr);
    EXPECT_EQ(frame.FocusedNode()->Tag, LinerItem);
    // The block is the parent of the liner, and the liner can be seen only while the block is
    // expanded.
    EXPECT_TRUE(frame.Tree()->isExpanded(frame.Nodes().IndexOf(frame.Nodes().FindTag(BlockItem))));

    ClickRow(view, 1);
    EXPECT_EQ(CatItem().Value(), LinerItem2);
    EXPECT_EQ(SettledFrame(view).FocusedNode()->Tag, LinerItem2);
}

TEST_F(FrmPartsSearchTest, ShowingAgainSelectsCurrentItem)
{
    TFrmPartsSearch &view = ShowView();
    TypeSearch(view, QStringLiteral("1002*"));
    // The pattern matches numbers that begin with 1002: the block and its liner twice, items 3, 4
    // and 8. No item is current yet, so no row is focused.
    ASSERT_EQ(Rows(view).size(), 3);
    EXPECT_EQ(view.FocusedItem(), 0);

    // another view chose a listed place
    CatItem().SetValue(LinerItem2);
    CatItem().SetAssigned(true);
    ShowView();
    EXPECT_EQ(view.FocusedItem(), LinerItem2);
    // The new selection replaces the old one and is not added to it.
    EXPECT_EQ(view.Res()->selectionModel()->selectedRows().size(), 1);

    // an item that is not listed, or none, leaves the selection
    CatItem().SetValue(ClutchItem);
    // The clutch is not among the three rows listed, so there is nothing to select and the liner
    // stays focused.
    ShowView();
    EXPECT_EQ(view.FocusedItem(), LinerItem2);
    CatItem().SetAssigned(false);
    ShowView();
    EXPECT_EQ(view.FocusedItem(), LinerItem2);

    // a new search selects the current item among its results
    CatItem().SetValue(BlockItem);
    CatItem().SetAssigned(true);
    TypeSearch(view, QStringLiteral("блок"));
    // The search leaves the current item alone and looks for it in the new rows, where the block
    // is found.
    EXPECT_EQ(view.FocusedItem(), BlockItem);
}

TEST_F(FrmPartsSearchTest, AdditionalCriterionColoursRows)
{
    TFrmPartsSearch &view = ShowView();
    TypeSearch(view, QStringLiteral("гильза"));
    view.ChAddSearch()->click();
    EXPECT_TRUE(view.EdAddSearch()->isEnabled());
    // A widget has the focus only in an active window, and some platforms do not activate a test's
    // window, so the check is waived there.
    EXPECT_TRUE(view.EdAddSearch()->hasFocus() || !view.isActiveWindow());
    // a text that only the second row's hidden item number holds
    view.EdAddSearch()->setEditText(QStringLiteral("8"));
    // Typing starts the timer and colours nothing yet; the rows change when it fires.
    EXPECT_TRUE(view.Timer1()->isActive());
    EXPECT_EQ(Marked(view), QList<int>());
    EXPECT_TRUE(QTest::qWaitFor([&view] { return !view.Timer1()->isActive(); }, 3000));
    EXPECT_EQ(Marked(view), QList<int> {1});

    // Both rows are named "Гильза цилиндра" with the number 1002010. Row 0 lies under "Блок
    // цилиндров" and row 1 under "Головка цилиндров", so a case that tells the rows apart does so
    // by the group.
    const struct {
        const char *text;
        QList<int> rows;
    } cases[] = {
        {"блок", {0}}, // the master's name, any letter case
        {"головка*", {1}}, // as typed with a "*": from the start of a text
        {"подгруппа", {0, 1}}, // the category
        {"1002?10", {0, 1}}, // the number, "?" one character
        {"[БГ]*", {0, 1}}, // a bracketed set: one character of the set
        {"[!Б]лок*", {}},      {"сцепление", {}}, {"", {}}, // an empty text colours nothing
    };
    for (const auto &c : cases) {
        view.EdAddSearch()->setEditText(QString::fromUtf8(c.text));
        // Calling the timer's handler directly colours the rows at once, so no case has to wait
        // for the interval.
        view.Timer1Timer();
        EXPECT_EQ(Marked(view), c.rows) << c.text;
    }

    // switching the box off takes the colour away at once
    view.EdAddSearch()->setEditText(QStringLiteral("блок"));
    view.Timer1Timer();
    ASSERT_EQ(Marked(view), QList<int> {0});
    view.ChAddSearch()->click();
    EXPECT_FALSE(view.EdAddSearch()->isEnabled());
    EXPECT_EQ(Marked(view), QList<int>());
}

TEST_F(FrmPartsSearchTest, DoubleClickRunsTheTreeAction)
{
    // The catalogue tree's double-click action of another module, enabled
    // only for item 8.
    QList<int> runs;
    TPlexaAction *action = Catalog->Actions().AddNew(QStringLiteral("Test.TreeDblClick"));
    action->Paths() = QStringList {QStringLiteral("Двойной клик\\Дерево каталога")};
    // Asked after the click has set the current item, so the answer depends on the row that was
    // clicked.
    action->SetOnCheckEnabled([](TPlexa &) { return CatItem().Value() == LinerItem2; });
    action->SetOnExec([&runs](TPlexa &, QObject *) {
        runs << CatItem().Value();
        return true;
    });
    // The path is set after the action is added, so the tree has to be built again for the action
    // to be found under it.
    Catalog->Actions().MakeTree();

    TFrmPartsSearch &view = ShowView();
    TypeSearch(view, QStringLiteral("гильза"));
    DoubleClickRow(view, 0);
    DoubleClickRow(view, 1);
    // The first double click chose item 4, for which the action is disabled, so a single run is
    // recorded, for item 8.
    EXPECT_EQ(runs, QList<int> {LinerItem2});
    // Enter on the chosen result does the same
    QTest::keyClick(view.Res(), Qt::Key_Return);
    EXPECT_EQ(runs, (QList<int> {LinerItem2, LinerItem2}));

    // The action stays in the shared catalogue after this test, and its handler refers to the
    // local list. The handlers and the path are cleared and the tree is built again, so that no
    // later test can run it.
    action->SetOnExec({});
    action->SetOnCheckEnabled({});
    action->Paths().clear();
    Catalog->Actions().MakeTree();
}

TEST_F(FrmPartsSearchTest, DatabaseErrorEndsTheSearch)
{
    TFrmPartsSearch &view = ShowView();
    TypeSearch(view, QStringLiteral("гильза"));
    ASSERT_EQ(Rows(view).size(), 2);
    // The lines can still be searched, but reading their places now fails, which puts the error in
    // the middle of a search. The drop affects this test's own database alone.
    Change(QStringLiteral("drop procedure get_items_by_dicline"));
    QStringList errors;
    // The default answer would fail the test on the first message, so it is replaced before the
    // search that is expected to raise one.
    Answer = [&errors](const DialogRequest &request) {
        errors << request.text;
        return static_cast<int>(mrOk);
    };
    TypeSearch(view, QStringLiteral("цилиндр"));
    // The text occurs in the names of several lines, yet one message comes: the first failing call
    // ends the whole search.
    EXPECT_EQ(errors.size(), 1) << errors.join(u'\n').toStdString();
    EXPECT_EQ(Rows(view), QStringList());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // The view must be left usable after the error, repainting and with the normal cursor.
    EXPECT_TRUE(view.Res()->updatesEnabled());
}

TEST_F(FrmPartsSearchTest, TreePanelHidesAndComesBack)
{
    TFrmPartsSearch &view = ShowView();
    view.TreeFrame()->FoldButton()->click();
    EXPECT_EQ(view.TreeFrame()->FoldButton()->text(), QStringLiteral(">"));
    EXPECT_LE(view.TreeFrame()->TreePanel()->width(), 1);
    // With no handle there is nothing to drag, so the folded panel cannot be pulled open past the
    // button.
    EXPECT_EQ(view.TreeFrame()->TreeSplitter()->handleWidth(), 0);
    view.TreeFrame()->FoldButton()->click();
    EXPECT_EQ(view.TreeFrame()->FoldButton()->text(), QStringLiteral("<"));
    // The panel returns to the width it was created with, the one FormAsCreated checks.
    EXPECT_EQ(view.TreeFrame()->TreePanel()->width(), 225);
    EXPECT_EQ(view.TreeFrame()->TreeSplitter()->handleWidth(), 5);
}

// A catalogue whose place procedure takes its time: every call waits ms
// milliseconds in the engine before it returns the places.
void SlowPlaceProcedure(TFbTestDatabase &db, int ms)
{
    // The other terminator keeps the semicolons in the body from ending the statement. Casting
    // 'now' reads the clock on each pass, where current_timestamp would stand still, and the loop
    // spins until ms milliseconds have passed.
    db.ExecScript(
        QStringLiteral("set term ^ ;\n"
                       "create or alter procedure get_items_by_dicline (p_id_dicline integer)"
                       " returns (id_dictree integer, id_master integer)"
                       " as declare variable t0 timestamp;"
                       " begin"
                       "  t0 = cast('now' as timestamp);"
                       "  while (datediff(millisecond from t0 to cast('now' as timestamp)) < %1) do t0 = t0;"
                       "  for select id_dictree, id_parent from dictree where id_dicline = :p_id_dicline"
                       "      into :id_dictree, :id_master do suspend;"
                       " end^\n"
                       "set term ; ^\n")
            .arg(ms));
    // Ends a read transaction begun before the change, so that the next search runs the slow
    // procedure.
    if (DmPartsBase()->TrRead().Active())
        DmPartsBase()->TrRead().Commit();
}

// What a timer on the GUI thread sees while a search runs.
struct TSearchTick {
    // Places listed at that tick; a value between none and all means that they arrive during the
    // search.
    int rows;
    bool stopEnabled;
};

TEST_F(FrmPartsSearchTest, SlowSearchKeepsTheWindowAliveAndShowsPlacesAsFound)
{
    SlowPlaceProcedure(*Db, 80);
    TFrmPartsSearch &view = ShowView();
    std::vector<TSearchTick> ticks;
    QTimer timer;
    timer.setInterval(10);
    // The handler runs on the thread that is inside TypeSearch, so it is called only if the search
    // lets events through.
    QObject::connect(&timer, &QTimer::timeout, [&] {
        ticks.push_back({view.Results().rowCount(), view.BtnStop()->isEnabled()});
        // Done once, at about 30 ms, while the first call of 80 ms is still running. The empty
        // search text and the ticked box checked below show that neither input got through.
        if (ticks.size() == 3) {
            // what the user types or clicks meanwhile is held off
            QTest::keyClicks(view.EdSearch(), QStringLiteral("x"));
            QTest::mouseClick(view.ChAllGroups(), Qt::LeftButton);
        }
    });
    timer.start();
    QElapsedTimer clock;
    clock.start();
    TypeSearch(view, QString());
    const qint64 took = clock.elapsed();
    timer.stop();

    // every tree line's places, one procedure call per line
    ASSERT_EQ(view.Results().rowCount(), ItemCount - 1);
    // The eight items stand on seven lines, as items 4 and 8 share one. Seven calls of 80 ms take
    // at least 560 ms.
    ASSERT_GE(took, 7 * 80);
    // the timer kept firing throughout, and saw the places come in
    EXPECT_GE(qint64(ticks.size()), took / 100);
    EXPECT_TRUE(std::any_of(ticks.begin(), ticks.end(),
                            [](const TSearchTick &t) { return t.rows > 0 && t.rows < ItemCount - 1; }));
    // The timer runs just for the length of the search, so Stop has to be enabled at each tick.
    // The count above keeps this from passing on an empty list.
    EXPECT_TRUE(std::all_of(ticks.begin(), ticks.end(), [](const TSearchTick &t) { return t.stopEnabled; }));
    EXPECT_EQ(view.EdSearch()->currentText(), QString());
    EXPECT_TRUE(view.ChAllGroups()->isChecked());
    EXPECT_FALSE(view.BtnStop()->isEnabled());
    EXPECT_TRUE(view.BtnSearch()->isEnabled());
    EXPECT_EQ(view.LabelStatus()->text(), QStringLiteral("Найдено мест: 7"));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(FrmPartsSearchTest, StopKeepsThePlacesFoundSoFar)
{
    SlowPlaceProcedure(*Db, 80);
    TFrmPartsSearch &view = ShowView();
    TypeSearch(view, QString());
    // The complete result is the yardstick: a stopped search has to list the beginning of it, in
    // the same order.
    const QStringList all = Rows(view);
    ASSERT_EQ(all.size(), ItemCount - 1);

    // The two ways to stop, Escape in the result list and the Stop button; both are called from
    // the timer while TypeSearch is still running.
    const std::function<void()> stops[] = {
        [&] { QTest::keyClick(view.Res(), Qt::Key_Escape); },
        [&] { QTest::mouseClick(view.BtnStop(), Qt::LeftButton); },
    };
    for (const auto &stop : stops) {
        // -1 means not stopped yet. The first tick that sees a place stores the count and stops,
        // so later ticks do not stop a second time.
        int rowsAtStop = -1;
        QTimer timer;
        timer.setInterval(10);
        QObject::connect(&timer, &QTimer::timeout, [&] {
            if (rowsAtStop < 0 && view.Results().rowCount() > 0) {
                rowsAtStop = view.Results().rowCount();
                stop();
            }
        });
        timer.start();
        TypeSearch(view, QString());
        timer.stop();
        // Shows that the stop came during the search, after at least one place was listed.
        ASSERT_GT(rowsAtStop, 0);
        // the search ended within the line it was reading
        const QStringList found = Rows(view);
        // The line being read may still be finished, and no line here has more than two places:
        // stopped at 1 row, the list may end with up to 3.
        EXPECT_LE(found.size(), rowsAtStop + 2);
        EXPECT_LT(found.size(), all.size());
        EXPECT_EQ(found, all.mid(0, found.size()));
        EXPECT_EQ(view.LabelStatus()->text(),
                  QStringLiteral("Поиск остановлен. Найдено мест: %1").arg(found.size()));
        // The next pass starts another search on the same view, so stopping must leave it ready.
        EXPECT_TRUE(view.BtnSearch()->isEnabled());
    }
}

// The demo catalogue: an empty text lists every place of every tree line,
// however many there are.
class FrmPartsSearchDemoTest : public TPartsSearchTest {
protected:
    // DemoCatalogue is static and can therefore be called before the base exists. Db stays null
    // with a path, so these tests read the catalogue and do not use Change.
    FrmPartsSearchDemoTest() : TPartsSearchTest(DemoCatalogue()) { }
};

TEST_F(FrmPartsSearchDemoTest, EmptyTextListsEveryPlace)
{
    TDmPartsBase *dm = DmPartsBase();
    // Counts the places straight from the tables, without the search: tree items that have a
    // parent and whose line belongs to a group meant for the tree.
    TFbQuery count(
        dm->Database(), dm->TrRead(),
        QStringLiteral("select count(*) from dictree t join dicline l on l.id_dicline = t.id_dicline"
                       " join dicgroup g on g.id_dicgroup = l.id_dicgroup"
                       " where g.for_tree = 1 and t.id_parent is not null"));
    count.Exec();
    const int places = count.Fields(0).AsInteger();
    // Closed before the view appears, as the query runs in the read transaction of the shared
    // database module.
    count.Close();
    // With few places the comparison would say little about long lists.
    ASSERT_GT(places, 100);

    TFrmPartsSearch &view = ShowView();
    TypeSearch(view, QString());
    EXPECT_EQ(view.Results().rowCount(), places);
    // and a place found there is located in the tree
    ClickRow(view, view.Results().rowCount() / 2);
    // The middle row lies far below the visible part. The current item, the focused row and the
    // tree must all name the same place.
    const qint32 chosen = CatItem().Value();
    EXPECT_EQ(chosen, view.FocusedItem());
    TFrmPartsTreeFrame &frame = SettledFrame(view);
    ASSERT_NE(frame.FocusedNode(), nullptr);
    EXPECT_EQ(frame.FocusedNode()->Tag, chosen);
    // the names and part numbers are not cut off
    TypeSearch(view, QStringLiteral("сателлит"));
    // An empty list has nothing to cut off, so rows are required before the widths are judged.
    ASSERT_GT(view.Results().rowCount(), 0);
    EXPECT_EQ(CutOffColumns(*view.Res()), QList<int>());
}

TEST_F(FrmPartsSearchDemoTest, PlacesAlikeButForTheirModelAreToldApartByTheModelColumn)
{
    TFrmPartsSearch &view = ShowView();
    TypeSearch(view, QString());
    const TPartsSearchModel &results = view.Results();
    // Maps name, extra and group to the set of models seen with them. Two rows alike in all three
    // but under different models give one key with a set of two.
    QHash<QString, QSet<QString>> models;
    for (int row = 0; row < results.rowCount(); ++row) {
        const auto text = [&](int column) { return results.index(row, column).data().toString(); };
        // A place with no model could not be told from its doubles, so no row may leave the column
        // empty.
        EXPECT_FALSE(text(TPartsSearchModel::ModelColumn).isEmpty()) << row;
        models[text(TPartsSearchModel::NameColumn) + u'|' + text(TPartsSearchModel::ExtraColumn) + u'|'
               + text(TPartsSearchModel::GroupColumn)]
            .insert(text(TPartsSearchModel::ModelColumn));
    }
    const auto underSeveral = std::count_if(models.cbegin(), models.cend(),
                                            [](const QSet<QString> &names) { return names.size() > 1; });
    // At least one key must have several models; otherwise the catalogue would hold no such
    // doubles and the test would show nothing.
    EXPECT_GT(underSeveral, 0);
}

} // namespace
