// The tree frame over the sample catalogue (FbTestSample.h):
//   1 КамАЗ-5320 (starts expanded)
//     2 Двигатель:  3 Блок цилиндров (4 Гильза), 5 Головка цилиндров (8 Гильза)
//     6 Сцепление:  7 Картер сцепления (group 12)
#include "PartsTreeTestSupport.h"

#include <EnvUnit.h>
#include <FbTestSample.h>
#include <FrmPartsTreeFrame.h>
#include <PartsBaseUnit.h>
#include <PartsTreeFramePlugin.h>
#include <RegStorageUnit.h>
#include <ViewTestSupport.h>

#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace FbTestSample;

namespace {

// Fixture that gives each test a host window over the sample catalogue. The plugin, its tree model
// and "CatItem" are reached through globals and outlive a test, so the constructor puts them back
// to a known state and the destructor empties the model.
class FrmPartsTreeFrameTest : public TPartsTreeDatabaseTest {
protected:
    FrmPartsTreeFrameTest()
    {
        // The assigned flag and the value are separate: SetValue alone does not mark the item as
        // assigned (the test with 77 below relies on that), so both are reset here.
        CatItem().SetAssigned(false);
        CatItem().SetValue(0);
        Plugin().SectTreeWidth().ResetToDefault();
        Host.resize(400, 500);
        Host.show();
        // The base constructor has already connected to this test's database, so the roots read
        // here are the sample's. Frames made later start from this model.
        PartsTree().Root().Reload();
    }

    ~FrmPartsTreeFrameTest() override
    {
        // Frames go first, while the model they show is still filled. Left to Host, they would be
        // destroyed only after this body, with the model already cleared. The base destructor
        // disconnects last.
        qDeleteAll(Host.findChildren<TFrmPartsTreeFrame *>());
        PartsTree().Root().Clear();
    }

    static TPartsTreeFramePlugin &Plugin() { return *PartsTreeFramePlugin; }
    static TEnvPartsTree &PartsTree() { return Plugin().PartsTree(); }
    static TEnvInteger &CatItem() { return Plugin().CatItem(); }

    // Null when the model has no such item loaded; the tests use that to check that collapsing
    // really dropped the items below.
    TEnvPartsTreeItem *Item(int id) { return PartsTree().Root().Find(id); }

    // A frame in Host, after the rebuild of its first layout.
    TFrmPartsTreeFrame &NewFrame()
    {
        // Host may already hold a frame, as in the tests that make a second one, so the new frame
        // is found as the one missing from this earlier list.
        const auto before = Host.findChildren<TFrmPartsTreeFrame *>();
        EXPECT_TRUE(ShowTreeFrame(&Host));
        for (TFrmPartsTreeFrame *frame : Host.findChildren<TFrmPartsTreeFrame *>()) {
            if (!before.contains(frame)) {
                Settle(*frame);
                return *frame;
            }
        }
        throw std::runtime_error("no frame was made");
    }

    // Waits until a burst of resizes has led to its rebuild.
    static void Settle(TFrmPartsTreeFrame &frame)
    {
        // Delivers the pending show and resize events first, so that the timer they start is
        // already running when its state is read. Otherwise an idle timer could mean "not started
        // yet" instead of "done".
        QCoreApplication::processEvents();
        const QTimer *settle = frame.findChild<QTimer *>(QStringLiteral("ResizeSettle"));
        ASSERT_NE(settle, nullptr);
        EXPECT_TRUE(QTest::qWaitFor([settle] { return !settle->isActive(); }, 5000));
    }

    QWidget Host;
};

TEST_F(FrmPartsTreeFrameTest, ShowTreeFrameFillsTheParentWithTheRefreshedTree)
{
    TFrmPartsTreeFrame &frame = NewFrame();
    EXPECT_EQ(frame.parentWidget(), &Host);
    EXPECT_TRUE(frame.isVisible());
    EXPECT_EQ(frame.geometry(), Host.rect());
    EXPECT_EQ(frame.Label1()->text(), QStringLiteral("Дерево Каталога"));
    EXPECT_EQ(frame.Nodes().headerData(0, Qt::Horizontal).toString(), QStringLiteral("Элемент"));
    EXPECT_EQ(frame.Nodes().headerData(1, Qt::Horizontal).toString(), QStringLiteral("Доп."));
    EXPECT_EQ(frame.BtnLevel(2)->toolTip(), QStringLiteral("Развернуть до групп деталей"));
    EXPECT_EQ(frame.BtnLevel(2)->iconSize(), QSize(24, 24));
    // The first column's default width; "Доп." takes the rest.
    EXPECT_EQ(frame.Tree()->columnWidth(0), 210);
    EXPECT_EQ(frame.Tree()->columnWidth(0) + frame.Tree()->columnWidth(1), frame.Tree()->viewport()->width());

    // The root starts expanded, so its children 2 and 6 are shown, but nothing below them has a
    // node yet.
    EXPECT_EQ(Outline(frame), QStringLiteral("1+(2 6)"));
    const TPartsTreeNode &engine = NodeOf(frame, EngineItem);
    EXPECT_EQ(engine.Text, QStringLiteral("Двигатель"));
    EXPECT_EQ(engine.Text2, QStringLiteral("1000"));
    EXPECT_TRUE(engine.ShowButton);
    // Node 2 has no child nodes so far, yet the model must report children, or the view would
    // offer no way to expand it.
    EXPECT_TRUE(frame.Nodes().hasChildren(IndexOf(frame, EngineItem)));
    EXPECT_EQ(frame.Tree()->visualRect(IndexOf(frame, EngineItem)).height(), TPartsTreeView::RowHeight);
    // With no current item, showing the frame must neither focus a node nor assign "CatItem" as a
    // side effect.
    EXPECT_EQ(frame.FocusedNode(), nullptr);
    EXPECT_FALSE(CatItem().Assigned());
}

TEST_F(FrmPartsTreeFrameTest, NodeImagesComeFromTheGroupsOfTheItems)
{
    QPixmap housing(16, 16);
    housing.fill(Qt::white);
    // The temporary painter ends with this statement, so the pixmap is no longer being painted on
    // when it is handed to the image list.
    QPainter(&housing).fillRect(4, 4, 8, 8, Qt::darkGreen);
    // The number in the name is the group of item 7, which is how that node finds this picture.
    // Item 6 has no picture for its group and falls back to the closed and open group images.
    const TNamedImage *added = DmPartsBase()->Images().Add(QStringLiteral("DicGroup_12"), housing);
    ASSERT_NE(added, nullptr);
    // Item 7 lies below the collapsed 6. Making it current before the frame is built loads the way
    // to it; without that NodeOf would throw.
    CatItem().SetValue(HousingItem);
    CatItem().SetAssigned(true);
    TFrmPartsTreeFrame &frame = NewFrame();

    const TPartsTreeNode &group = NodeOf(frame, HousingItem);
    EXPECT_EQ(group.ImageIndex, added->ImageIndex());
    EXPECT_EQ(group.SelectedIndex, -1);
    const TPartsTreeNode &plain = NodeOf(frame, ClutchItem);
    EXPECT_EQ(plain.ImageIndex, int(TDmPartsBase::ClosedGroupImage));
    EXPECT_EQ(plain.SelectedIndex, int(TDmPartsBase::OpenGroupImage));
    EXPECT_FALSE(NodeOf(frame, HousingItem).ShowButton);
}

TEST_F(FrmPartsTreeFrameTest, ShowTreeFrameReportsFailureWithoutLeavingAFrame)
{
    EXPECT_FALSE(ShowTreeFrame(nullptr));
    // Locating the current item needs the database.
    CatItem().SetValue(LinerItem);
    // Item 4 is not among the items loaded at the start, so the refresh has to query for its path
    // and fails once the connection is gone.
    CatItem().SetAssigned(true);
    DmPartsBase()->Disconnect();
    EXPECT_FALSE(PartsTreeFramePlugin->ShowTreeFrame(&Host));
    // The frame is a child of Host from its creation, so a failed refresh must also remove it, not
    // just return false.
    EXPECT_TRUE(Host.findChildren<TFrmPartsTreeFrame *>().isEmpty());
}

TEST_F(FrmPartsTreeFrameTest, ShownAgainItFocusesTheItemChosenMeanwhile)
{
    CatItem().SetValue(LinerItem);
    CatItem().SetAssigned(true);
    TFrmPartsTreeFrame &frame = NewFrame();
    ASSERT_EQ(frame.FocusedNode()->Tag, LinerItem);

    // Its view is hidden; another view chooses an item; the view comes back
    // at the same size, so no resize rebuilds the frame.
    Host.hide();
    CatItem().SetValue(HousingItem);
    Host.show();
    ASSERT_NE(frame.FocusedNode(), nullptr);
    EXPECT_EQ(frame.FocusedNode()->Tag, HousingItem);
    // An idle timer shows that the focus moved because the frame was shown again, not because of a
    // rebuild after a resize.
    EXPECT_FALSE(frame.findChild<QTimer *>(QStringLiteral("ResizeSettle"))->isActive());

    // Without a current item the focus stays where it was.
    Host.hide();
    CatItem().SetAssigned(false);
    Host.show();
    EXPECT_EQ(frame.FocusedNode()->Tag, HousingItem);
}

TEST_F(FrmPartsTreeFrameTest, RefreshLocatesTheCurrentItemAndFocusesItOnce)
{
    TFrmPartsTreeFrame &frame = NewFrame();
    int focused = 0;
    frame.SetOnItemFocused([&focused] { ++focused; });
    CatItem().SetValue(LinerItem);
    CatItem().SetAssigned(true);
    frame.RefreshView();

    // Item 4 lies under 3, which lies under 2, so just 2 and 3 are opened on the way. Items 5 and
    // 6 appear as siblings and stay collapsed.
    EXPECT_EQ(Outline(frame), QStringLiteral("1+(2+(3+(4) 5) 6)"));
    ASSERT_NE(frame.FocusedNode(), nullptr);
    EXPECT_EQ(frame.FocusedNode()->Tag, LinerItem);
    EXPECT_TRUE(
        frame.Tree()->viewport()->rect().contains(frame.Tree()->visualRect(IndexOf(frame, LinerItem))));
    // The refresh expands several nodes before it sets the focus, but listeners must hear of it a
    // single time, when the final node is focused.
    EXPECT_EQ(focused, 1);
    EXPECT_TRUE(CatItem().Assigned());
    EXPECT_EQ(CatItem().Value(), LinerItem);
    EXPECT_FALSE(frame.Rebuilding());
}

TEST_F(FrmPartsTreeFrameTest, RefreshWithoutCurrentItemKeepsTheFocusedNodeOrNone)
{
    TFrmPartsTreeFrame &frame = NewFrame();
    // A value without the assigned flag is not a current item: the refresh must not look for 77,
    // nor clear or replace it.
    CatItem().SetValue(77);
    frame.RefreshView();
    EXPECT_EQ(frame.FocusedNode(), nullptr);
    EXPECT_FALSE(CatItem().Assigned());
    EXPECT_EQ(CatItem().Value(), 77);

    frame.Tree()->setCurrentIndex(IndexOf(frame, ClutchItem));
    EXPECT_TRUE(CatItem().Assigned());
    EXPECT_EQ(CatItem().Value(), ClutchItem);
    // Clears just the flag while node 6 keeps the focus. The refresh then goes by the focused node
    // and assigns "CatItem" from it again.
    CatItem().SetAssigned(false);
    frame.RefreshView();
    ASSERT_NE(frame.FocusedNode(), nullptr);
    EXPECT_EQ(frame.FocusedNode()->Tag, ClutchItem);
    EXPECT_TRUE(CatItem().Assigned());
}

TEST_F(FrmPartsTreeFrameTest, ExpandingAndCollapsingNodesLoadsAndDropsModelItems)
{
    TFrmPartsTreeFrame &frame = NewFrame();
    frame.Tree()->expand(IndexOf(frame, EngineItem));
    // One level is read per expansion: 5 has a child, 8, but it gets no node until 5 itself is
    // expanded.
    EXPECT_EQ(Outline(frame), QStringLiteral("1+(2+(3 5) 6)"));
    ASSERT_NE(Item(EngineItem), nullptr);
    EXPECT_TRUE(Item(EngineItem)->Expanded());
    frame.Tree()->expand(IndexOf(frame, BlockItem));
    EXPECT_EQ(Outline(frame), QStringLiteral("1+(2+(3+(4) 5) 6)"));

    // Collapsing the engine while its grandchild has the focus: the focus
    // moves to the engine and "CatItem" follows.
    frame.Tree()->setCurrentIndex(IndexOf(frame, LinerItem));
    EXPECT_EQ(CatItem().Value(), LinerItem);
    // Adds a third child to the engine while it is expanded. It can show up only if a later
    // expansion queries the database instead of reusing loaded items.
    Change(QStringLiteral(
        "insert into dictree (id_dictree, id_dicline, id_parent, expanded) values (40, 7, 2, 0)"));
    frame.Tree()->collapse(IndexOf(frame, EngineItem));
    EXPECT_EQ(Outline(frame), QStringLiteral("1+(2 6)"));
    EXPECT_FALSE(Item(EngineItem)->Expanded());
    EXPECT_EQ(Item(BlockItem), nullptr);
    EXPECT_EQ(frame.FocusedNode()->Tag, EngineItem);
    EXPECT_EQ(CatItem().Value(), EngineItem);
    EXPECT_TRUE(CatItem().Assigned());

    // Expanding again reads the children again.
    frame.Tree()->expand(IndexOf(frame, EngineItem));
    EXPECT_EQ(Outline(frame), QStringLiteral("1+(2+(3 5 40) 6)"));
}

TEST_F(FrmPartsTreeFrameTest, ADeletedItemKeepsItsNodeAndAStaleNodeIgnoresExpanding)
{
    TFrmPartsTreeFrame &frame = NewFrame();
    frame.Tree()->expand(IndexOf(frame, EngineItem));
    // The child row goes before its parent, so 8 never refers to a missing row. The tree still
    // shows 5 from its earlier reading.
    Change(QStringLiteral("delete from dictree where id_dictree = 8"));
    Change(QStringLiteral("delete from dictree where id_dictree = 5"));
    frame.Tree()->expand(IndexOf(frame, HeadItem));
    // Expanding finds the row gone. The node stays with its old name, and the second column
    // carries the mark.
    EXPECT_EQ(NodeOf(frame, HeadItem).Text2, QStringLiteral("<Удалено>"));
    EXPECT_EQ(NodeOf(frame, HeadItem).Text, QStringLiteral("Головка цилиндров"));
    EXPECT_EQ(
        frame.Nodes().data(frame.Nodes().IndexOf(&NodeOf(frame, HeadItem)).siblingAtColumn(1)).toString(),
        QStringLiteral("<Удалено>"));

    // The model reads its roots again behind the frame's back: the block's
    // node no longer has an item.
    PartsTree().Root().Reload();
    frame.Tree()->expand(IndexOf(frame, BlockItem));
    EXPECT_EQ(NodeOf(frame, BlockItem).ChildCount(), 0);
    EXPECT_EQ(Item(BlockItem), nullptr);
}

TEST_F(FrmPartsTreeFrameTest, LevelButtonsExpandTheModelAndKeepAFocusedNodeThatIsStillShown)
{
    struct Case {
        int level;
        int focusedBefore;
        QString outline;
        int focusedAfter;
    };
    // A focusedAfter of 0 means that no node has the focus. Item 4 is on level 4, so levels 1 and
    // 2 remove its node and the focus with it, while 2 and 5 are still shown at levels 2 and 3 and
    // keep it.
    const Case cases[] = {
        {1, LinerItem, QStringLiteral("1"), 0},
        {2, LinerItem, QStringLiteral("1+(2 6)"), 0},
        {2, EngineItem, QStringLiteral("1+(2 6)"), EngineItem},
        {3, HeadItem, QStringLiteral("1+(2+(3 5) 6+(7))"), HeadItem},
    };
    TFrmPartsTreeFrame &frame = NewFrame();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.level);
        // Every case starts with the way to item 4 open, so that each focusedBefore node exists
        // whatever the previous case left behind.
        CatItem().SetValue(LinerItem);
        CatItem().SetAssigned(true);
        frame.RefreshView();
        frame.Tree()->setCurrentIndex(IndexOf(frame, c.focusedBefore));
        ClickLevel(frame, c.level);
        EXPECT_EQ(Outline(frame), c.outline);
        EXPECT_EQ(frame.FocusedNode() ? frame.FocusedNode()->Tag : 0, c.focusedAfter);
        EXPECT_EQ(CatItem().Assigned(), c.focusedAfter != 0);
        // The deeper items were dropped from the model.
        EXPECT_EQ(Item(LinerItem), nullptr);
    }
}

TEST_F(FrmPartsTreeFrameTest, LevelFourAsksFirst)
{
    TFrmPartsTreeFrame &frame = NewFrame();
    frame.Tree()->setCurrentIndex(IndexOf(frame, ClutchItem));
    // "No" comes first because it must leave the tree as it was; "Yes" then starts from the same
    // collapsed tree.
    for (const int answer : {int(mrNo), int(mrYes)}) {
        QStringList questions;
        // Answers in place of the fixture's answerer, which would fail the test. It lives for one
        // round, so the questions are counted per click.
        TDialogAnswererScope answerer([&](const DialogRequest &request) {
            questions << request.text;
            EXPECT_EQ(request.type, mtConfirmation);
            return answer;
        });
        ClickLevel(frame, 4);
        EXPECT_EQ(questions,
                  QStringList {QStringLiteral("Данная операция может занять много времени. Продолжить?")});
        if (answer == mrNo) {
            EXPECT_EQ(Outline(frame), QStringLiteral("1+(2 6)"));
            EXPECT_TRUE(CatItem().Assigned());
            EXPECT_EQ(Item(BlockItem), nullptr);
        } else {
            EXPECT_EQ(Outline(frame), QStringLiteral("1+(2+(3+(4) 5+(8)) 6+(7))"));
            // Item 4 is on the last level asked for: it is loaded, but not expanded itself.
            EXPECT_FALSE(Item(LinerItem)->Expanded());
            EXPECT_EQ(frame.FocusedNode()->Tag, ClutchItem);
        }
    }
}

TEST_F(FrmPartsTreeFrameTest, CollapseKeepsOnlyTheWayToTheFocusedItem)
{
    TFrmPartsTreeFrame &frame = NewFrame();
    {
        // The inner scope ends this answerer after the click, so a question from the collapse
        // button would fail the test again.
        TDialogAnswererScope yes([](const DialogRequest &) { return int(mrYes); });
        ClickLevel(frame, 4);
    }
    frame.Tree()->setCurrentIndex(IndexOf(frame, BlockItem));
    frame.BtnCollapse()->click();
    // The focused node keeps its own expansion too, so 4 is still shown under 3, while 5 and 6,
    // which are off the way, are closed.
    EXPECT_EQ(Outline(frame), QStringLiteral("1+(2+(3+(4) 5) 6)"));
    EXPECT_EQ(frame.FocusedNode()->Tag, BlockItem);
    EXPECT_FALSE(Item(HeadItem)->Expanded());
    EXPECT_FALSE(Item(ClutchItem)->Expanded());

    // Nothing focused: everything collapses.
    frame.Tree()->setCurrentIndex({});
    frame.BtnCollapse()->click();
    EXPECT_EQ(Outline(frame), QStringLiteral("1"));
}

TEST_F(FrmPartsTreeFrameTest, ADoubleClickBelowTheRowsActsOnTheFocusedNode)
{
    TFrmPartsTreeFrame &frame = NewFrame();
    frame.Tree()->setCurrentIndex(IndexOf(frame, EngineItem));
    const QWidget *viewport = frame.Tree()->viewport();
    // Item 6 is the last row shown. This makes sure that the point clicked below, 10 pixels above
    // the bottom edge, hits no row.
    ASSERT_LT(frame.Tree()->visualRect(IndexOf(frame, ClutchItem)).bottom(), viewport->height() - 20);
    DoubleClick(frame.Tree()->viewport(), QPointF(20, viewport->height() - 10));
    EXPECT_TRUE(Item(EngineItem)->Expanded());
    EXPECT_EQ(Outline(frame), QStringLiteral("1+(2+(3 5) 6)"));
}

TEST_F(FrmPartsTreeFrameTest, DoubleClickRunsAnEnabledBoundActionOrTogglesTheNode)
{
    TFrmPartsTreeFrame &frame = NewFrame();
    // Nothing bound.
    DoubleClick(frame, EngineItem);
    EXPECT_EQ(Outline(frame), QStringLiteral("1+(2+(3 5) 6)"));
    EXPECT_TRUE(Item(EngineItem)->Expanded());
    DoubleClick(frame, EngineItem);
    EXPECT_EQ(Outline(frame), QStringLiteral("1+(2 6)"));
    EXPECT_FALSE(Item(EngineItem)->Expanded());

    int runs = 0;
    bool enabled = false;
    // The action list belongs to the global catalogue and the handlers capture this test's locals
    // by reference, so the action has to be removed before the test ends.
    TPlexaAction *action = Catalog->Actions().AddNew(QStringLiteral("Test.TreeDblClick"));
    action->SetOnExec([&runs](TPlexa &, QObject *) {
        ++runs;
        return true;
    });
    action->SetOnCheckEnabled([&enabled](TPlexa &) { return enabled; });
    // The path binds the action to a double click in the tree; MakeTree has to follow each change
    // of the actions for it to count.
    action->Paths() << QStringLiteral("Двойной клик\\Дерево каталога");
    Catalog->Actions().MakeTree();

    // A disabled action counts as none: it does not run and the node toggles as before.
    DoubleClick(frame, EngineItem);
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(Outline(frame), QStringLiteral("1+(2+(3 5) 6)"));
    enabled = true;
    DoubleClick(frame, ClutchItem);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(CatItem().Value(), ClutchItem);
    // Had node 6 toggled as well, 7 would show under it; a bound action that runs replaces the
    // toggle.
    EXPECT_EQ(Outline(frame), QStringLiteral("1+(2+(3 5) 6)"));

    Catalog->Actions().Remove(action);
    Catalog->Actions().MakeTree();
}

TEST_F(FrmPartsTreeFrameTest, EnterOnTheCurrentNodeActsAsADoubleClick)
{
    TFrmPartsTreeFrame &frame = NewFrame();
    // Nothing current: nothing.
    QTest::keyClick(frame.Tree(), Qt::Key_Return);
    EXPECT_EQ(Outline(frame), QStringLiteral("1+(2 6)"));
    frame.Tree()->setCurrentIndex(IndexOf(frame, EngineItem));
    QTest::keyClick(frame.Tree(), Qt::Key_Return);
    EXPECT_EQ(Outline(frame), QStringLiteral("1+(2+(3 5) 6)"));

    int runs = 0;
    TPlexaAction *action = Catalog->Actions().AddNew(QStringLiteral("Test.TreeEnter"));
    action->SetOnExec([&runs](TPlexa &, QObject *) {
        ++runs;
        return true;
    });
    action->Paths() << QStringLiteral("Двойной клик\\Дерево каталога");
    Catalog->Actions().MakeTree();
    frame.Tree()->setCurrentIndex(IndexOf(frame, ClutchItem));
    // The numeric keypad sends Key_Enter with the keypad modifier, not Key_Return, so both keys
    // are covered. This action has no enabled check and runs all the same.
    QTest::keyClick(frame.Tree(), Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(CatItem().Value(), ClutchItem);
    EXPECT_EQ(Outline(frame), QStringLiteral("1+(2+(3 5) 6)"));

    Catalog->Actions().Remove(action);
    Catalog->Actions().MakeTree();
}

TEST_F(FrmPartsTreeFrameTest, ABurstOfResizesRebuildsOnceFromFreshRootsAndKeepsTheCurrentItem)
{
    TFrmPartsTreeFrame &frame = NewFrame();
    // Expanded by hand and not on the way to the current item 2, so the rebuild must close it
    // again.
    frame.Tree()->expand(IndexOf(frame, ClutchItem));
    frame.Tree()->setCurrentIndex(IndexOf(frame, EngineItem));
    Change(QStringLiteral("insert into dicline (id_dicline, id_dicgroup, value_, value2) values (30, 1, "
                          "'КамАЗ-4310', '4310')"));
    Change(QStringLiteral(
        "insert into dictree (id_dictree, id_dicline, id_parent, expanded) values (30, 30, null, 0)"));

    int focused = 0;
    frame.SetOnItemFocused([&focused] { ++focused; });
    // Ten resizes, 300 to 318. Processing events each time delivers every one of them separately,
    // instead of leaving a single resize to the last height.
    for (int height = 300; height < 320; height += 2) {
        Host.resize(400, height);
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(focused, 0);
    Settle(frame);
    EXPECT_EQ(focused, 1);
    // Only what the database prescribes plus the way to the current item.
    EXPECT_EQ(Outline(frame), QStringLiteral("30 1+(2 6)"));
    EXPECT_EQ(frame.FocusedNode()->Tag, EngineItem);
}

TEST_F(FrmPartsTreeFrameTest, TheFirstColumnWidthTheUserSetsIsStoredAndUsedByNewFrames)
{
    TFrmPartsTreeFrame &frame = NewFrame();
    // Fitting the names stores nothing.
    frame.Tree()->expand(IndexOf(frame, EngineItem));
    QCoreApplication::processEvents();
    EXPECT_TRUE(Plugin().SectTreeWidth().IsDefault());
    DragColumnEdge(*frame.Tree()->header(), 0, 40);
    // The default 210 plus the 40 dragged.
    EXPECT_EQ(Plugin().SectTreeWidth().Value(), 250);
    TFrmPartsTreeFrame &second = NewFrame();
    EXPECT_EQ(second.Tree()->columnWidth(0), 250);
    // and keeps it whatever it shows.
    second.Tree()->expand(IndexOf(second, EngineItem));
    QCoreApplication::processEvents();
    EXPECT_EQ(second.Tree()->columnWidth(0), 250);
}

TEST_F(FrmPartsTreeFrameTest, FramesShareTheModelAndTheCurrentItem)
{
    TFrmPartsTreeFrame &first = NewFrame();
    first.Tree()->expand(IndexOf(first, ClutchItem));
    first.Tree()->setCurrentIndex(IndexOf(first, HousingItem));
    TFrmPartsTreeFrame &second = NewFrame();
    // The second frame learns of item 7 through the shared "CatItem" and shows the way to it: 6 is
    // open and 2 stays closed.
    EXPECT_EQ(Outline(second), QStringLiteral("1+(2 6+(7))"));
    EXPECT_EQ(second.FocusedNode()->Tag, HousingItem);
}

TEST_F(FrmPartsTreeFrameTest, ThePluginOwnsTheModelAndLoadsItAtStart)
{
    ASSERT_NE(PartsTreeFramePlugin, nullptr);
    EXPECT_EQ(PartsTree().Owner(), PartsTreeFramePlugin);
    EXPECT_EQ(Catalog->Env().Find(QStringLiteral("CatItem")), &CatItem());
    // Stop empties the model and Start reads the roots again. Ending with Start leaves the plugin
    // running for the tests that follow.
    Plugin().Stop();
    EXPECT_EQ(PartsTree().Root().Count(), 0);
    Plugin().Start();
    EXPECT_EQ(PartsTree().Root().Count(), 1);
    EXPECT_TRUE(Item(RootItem)->Expanded());
}

} // namespace
