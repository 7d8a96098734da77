// The drawing view over the sample catalogue with drawings
// (HotSpotViewTestSupport.h): opening from a tree, the parts list, the
// drawing and the property panel in step, links, quick search, the basket,
// zoom buttons, reports, copying and the manufacturer.
#include "HotSpotViewTestSupport.h"

#include <DetailPropList.h>
#include <DlgCatHSDetUnit.h>
#include <DmPartsBaseUnit.h>
#include <EnvUnit.h>
#include <FbTestSample.h>
#include <FrmPartsHotSpotUnit.h>
#include <FrmPartsTreeFrame.h>
#include <HotSpotDetailText.h>
#include <HotSpotViewUnit.h>
#include <PartsBaseUnit.h>
#include <PartsHotSpotViewUnit.h>
#include <PartsTreeFramePlugin.h>
#include <PartsTreeNodes.h>
#include <PartsTreeView.h>
#include <PlexaAction.h>
#include <PlexaActionTree.h>
#include <RegStorageUnit.h>
#include <StatusNote.h>
#include <TreeFramePanel.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSplitter>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

#include <memory>

using namespace FbTestSample;
using namespace HotSpotViewSample;

namespace {

// The plugin holds the current item, hot spot, detail and option, each as a value with a separate
// Assigned flag. Tests set these before showing the view to steer it, and read them back
// afterwards to see what it has published.
class FrmPartsHotSpotTest : public THotSpotViewTest {
protected:
    static TPartsHotSpotViewPlugin &Plugin() { return *PartsHotSpotViewPlugin; }

    // Waits until the tree frames in widget have rebuilt after resizing.
    static bool Settled(const QWidget &widget)
    {
        // Pending resize events are delivered first, because they may be what starts the timers.
        // Without this the wait could find the timers idle and report a settled tree before the
        // rebuild has begun.
        QCoreApplication::processEvents();
        // Gives false after five seconds, so callers wrap it in ASSERT_TRUE. A widget that has no
        // timer of this name counts as settled at once.
        return QTest::qWaitFor(
            [&widget] {
                for (const QTimer *timer : widget.findChildren<QTimer *>(QStringLiteral("ResizeSettle"))) {
                    if (timer->isActive())
                        return false;
                }
                return true;
            },
            5000);
    }

    static QString Current(const TFrmPartsHotSpot &view)
    {
        // The current row is not necessarily a selected one in a Qt tree, so tests that care about
        // the selection ask for it separately. With no current row the result is an empty string,
        // which simply fails a comparison instead of dereferencing null.
        const QTreeWidgetItem *item = view.DetList()->currentItem();
        return item ? item->text(0) : QString();
    }

    // An action of the test under a menu path, taken out again at the end.
    class TTestAction {
    public:
        TTestAction(const QString &name, const QString &path)
        {
            // The path is added before MakeTree, since the tree is built from the paths the
            // actions hold at that moment. An action added later would not show up in a menu until
            // the next rebuild.
            FAction = Catalog->Actions().AddNew(name);
            // The handler captures this, so the object has to stay where it is until the
            // destructor takes the action out. The comma expression counts the run and then
            // returns true.
            FAction->SetOnExec([this](TPlexa &, QObject *) { return ++Runs, true; });
            FAction->Paths() << path;
            Catalog->Actions().MakeTree();
        }
        ~TTestAction()
        {
            // Removal comes before the rebuild, so the new tree no longer holds an entry whose
            // handler would point to a dead object.
            Catalog->Actions().Remove(FAction);
            Catalog->Actions().MakeTree();
        }
        int Runs = 0;

    private:
        TPlexaAction *FAction;
    };
};

// The panel's nine values for the liner in the base option. Filled values carry four leading
// blanks, while an empty panel gives plain empty strings. The date goes through DateText, so the
// expectation follows whatever format that function yields.
const QStringList LinerPanel = {
    QStringLiteral("    1"),
    QStringLiteral("    5320-1002010-10"),
    QStringLiteral("    Гильза цилиндра"),
    QStringLiteral("    Да"),
    QStringLiteral("    1"),
    QStringLiteral("    Основная"),
    QStringLiteral("    123-01"),
    QString(QStringLiteral("    c ") + DateText(QDate(2001, 2, 3))),
    QStringLiteral("    ПАО «КамАЗ»"),
};

TEST_F(FrmPartsHotSpotTest, ADoubleClickInATreeOpensOnlyItemsWithADrawing)
{
    QWidget tree;
    tree.resize(300, 500);
    tree.show();
    ASSERT_TRUE(ShowTreeFrame(&tree));
    auto *panel = tree.findChild<TFrmPartsTreeFrame *>();
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(Settled(tree));
    // Looks the index up afresh for each use, because a model index must not be kept across a
    // refresh that may rebuild the nodes.
    const auto index = [panel](int tag) { return panel->Nodes().IndexOf(panel->Nodes().FindTag(tag)); };
    // The single click presses the node first, since a Qt item view expects a double click on the
    // index that was pressed last.
    const auto doubleClick = [&](int tag) {
        const QPoint pos = panel->Tree()->visualRect(index(tag)).center();
        QTest::mouseClick(panel->Tree()->viewport(), Qt::LeftButton, {}, pos);
        QTest::mouseDClick(panel->Tree()->viewport(), Qt::LeftButton, {}, pos);
    };

    // The clutch item has no drawing, so no view may be created for it and the double click falls
    // through to the tree's own expanding.
    doubleClick(ClutchItem);
    EXPECT_EQ(Controller.Current(), nullptr);
    EXPECT_TRUE(panel->Tree()->isExpanded(index(ClutchItem)))
        << "without a drawing the double click toggles the node";

    // Making the liner the current item and refreshing brings its node into sight. A node under a
    // collapsed parent has an empty visualRect, and the double click would then have no place to
    // land.
    PartsHotSpotViewPlugin->CatItem().SetValue(LinerItem);
    PartsHotSpotViewPlugin->CatItem().SetAssigned(true);
    panel->RefreshView();
    ASSERT_TRUE(Settled(tree));
    doubleClick(LinerItem);
    auto *view = dynamic_cast<TFrmPartsHotSpot *>(Controller.Current());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->LblCaption()->text(), QStringLiteral("Гильза цилиндра"));
    EXPECT_EQ(view->LblDescr()->text(), QStringLiteral("Гильза цилиндра в сборе"));
    EXPECT_EQ(view->HotSpotView()->Callouts().Count(), 2);
    EXPECT_EQ(view->HotSpotView()->Links().Count(), 1);
}

TEST_F(FrmPartsHotSpotTest, ThePartsListHasAPositionPerCalloutWithItsDetails)
{
    TFrmPartsHotSpot &view = ShowItem(LinerItem);
    QStringList rows;
    // Walks both levels and indents the details by two blanks, so one list comparison checks the
    // order of the rows as well as which position each detail belongs to.
    for (int top = 0; top < view.DetList()->topLevelItemCount(); ++top) {
        const QTreeWidgetItem *position = view.DetList()->topLevelItem(top);
        EXPECT_TRUE(position->isExpanded());
        rows << position->text(0);
        for (int child = 0; child < position->childCount(); ++child)
            rows << QString(u"  " + position->child(child)->text(0));
    }
    EXPECT_EQ(rows,
              (QStringList {"Позиция 1", "  Гильза цилиндра", "  Гильза цилиндра с подогревом",
                            "  Картер сцепления", "Позиция 2", "  Кольцо уплотнительное"}));
    // Counts rows rather than distinct details: the liner is in it twice, once per option, beside
    // the housing and the ring. The two position rows are not counted.
    EXPECT_EQ(view.Details().Count(), 4);
    // Nothing is selected after opening. The values are truly empty here, unlike a missing field
    // of a chosen detail, which still shows its four blanks.
    EXPECT_EQ(PanelValues(view), QStringList(9, QString()));
}

TEST_F(FrmPartsHotSpotTest, TabLeavesThePropertyPanel)
{
    TFrmPartsHotSpot &view = ShowItem(LinerItem);
    // Keyboard focus takes effect just in an active window. Without the wait the panel might not
    // have the focus to begin with, and the last check would pass without Tab doing anything.
    view.window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(view.window()));
    QTableWidget *panel = view.PropList();
    panel->setFocus();
    panel->setCurrentCell(0, 0);
    // A QTableWidget by default uses Tab to go to the next cell and keeps the focus, so leaving
    // the panel is behaviour that has to be set up and can get lost.
    QTest::keyClick(panel, Qt::Key_Tab);
    EXPECT_NE(QApplication::focusWidget(), panel);
}

TEST_F(FrmPartsHotSpotTest, APositionRowSelectsItsHotSpotAndLeavesThePanelEmpty)
{
    TFrmPartsHotSpot &view = ShowItem(LinerItem);
    ClickRow(view, Row(view, QStringLiteral("Позиция 2")));
    EXPECT_EQ(view.HotSpotView()->CurHotSpotID(), RingCallout);
    // The current hot spot is also recoloured, so its id and its look are checked together.
    EXPECT_EQ(view.HotSpotView()->CurHotSpot()->colour, THotSpotView::CurrentColour);
    EXPECT_EQ(PanelValues(view), QStringList(9, QString()));
    // A position stands for a callout and not for one detail, so nothing may be published as the
    // current detail even though a hot spot is.
    EXPECT_FALSE(Plugin().Detail().Assigned());
}

TEST_F(FrmPartsHotSpotTest, ADetailRowSelectsItsHotSpotFillsThePanelAndPublishesTheDetail)
{
    TFrmPartsHotSpot &view = ShowItem(LinerItem);
    ClickRow(view, Row(view, QStringLiteral("Гильза цилиндра с подогревом")));
    EXPECT_EQ(view.HotSpotView()->CurHotSpotID(), LinerCallout);
    // This row differs from the base liner in its quantity of 2 and in having an end date where
    // the other has a start date. Two fields have no data and show as four blanks.
    EXPECT_EQ(
        PanelValues(view),
        (QStringList {"    1", "    5320-1002010-10", "    Гильза цилиндра с подогревом", "    Да", "    2",
                      "    ", "    ", QString(QStringLiteral("    до ") + DateText(QDate(2005, 6, 7))),
                      "    ПАО «КамАЗ»"}));
    EXPECT_TRUE(Plugin().Detail().Assigned());
    // Both liner rows publish this same detail, so the value alone does not tell which was
    // clicked; the name and the quantity in the panel do.
    EXPECT_EQ(Plugin().Detail().Value(), LinerDetail);
    EXPECT_TRUE(Plugin().HotSpot().Assigned());
    EXPECT_EQ(Plugin().HotSpot().Value(), LinerCallout);

    // The keyboard moves the selection the same way.
    view.DetList()->setFocus();
    QTest::keyClick(view.DetList(), Qt::Key_Down);
    EXPECT_EQ(Current(view), QStringLiteral("Картер сцепления"));
    EXPECT_EQ(PanelValues(view).at(2), QStringLiteral("    Картер сцепления"));
    EXPECT_EQ(Plugin().Detail().Value(), HousingDetail);
}

TEST_F(FrmPartsHotSpotTest, ACalloutSelectsItsFirstDetailRowAndEmptySpaceKeepsListAndPanel)
{
    TFrmPartsHotSpot &view = ShowItem(LinerItem);
    THotSpotView &drawing = *view.HotSpotView();
    // The click goes past the position row to the first detail under it, which is why the panel
    // fills here although a click on the position row leaves it empty.
    ClickHotSpot(drawing, RingCallout);
    EXPECT_EQ(Current(view), QStringLiteral("Кольцо уплотнительное"));
    EXPECT_TRUE(view.DetList()->currentItem()->isSelected());
    EXPECT_EQ(PanelValues(view).at(2), QStringLiteral("    Кольцо уплотнительное"));
    EXPECT_EQ(Plugin().Detail().Value(), RingDetail);

    ClickHotSpot(drawing, LinerCallout);
    EXPECT_EQ(Current(view), QStringLiteral("Гильза цилиндра"));
    EXPECT_EQ(PanelValues(view), LinerPanel);

    // The point 150, 80 is in the drawing's own coordinates. GetV applies the scale and GetPosX
    // and GetPosY add the offset, so the click lands on the same empty place whatever the scale or
    // the scroll position.
    QTest::mouseClick(&drawing, Qt::LeftButton, {},
                      QPoint(drawing.GetPosX() + drawing.GetV(150), drawing.GetPosY() + drawing.GetV(80)));
    // No current hot spot is reported as -1. The list and the panel keep the liner, so losing the
    // hot spot does not lose the detail being read.
    EXPECT_EQ(drawing.CurHotSpotID(), -1);
    EXPECT_EQ(Current(view), QStringLiteral("Гильза цилиндра"));
    EXPECT_EQ(PanelValues(view), LinerPanel);
}

TEST_F(FrmPartsHotSpotTest, SelectDetailTakesDetailRowsOnly)
{
    // Position rows hold hot spot ids 1 and 2, which are also indexes of
    // detail rows.
    TFrmPartsHotSpot &view = ShowItem(LinerItem);
    // Indexes count detail rows from zero: 0 is the liner, 1 the heated liner, 2 the housing and 3
    // the ring. A search that also looked at position rows would stop at the first position here.
    view.SelectDetail(1);
    EXPECT_EQ(Current(view), QStringLiteral("Гильза цилиндра с подогревом"));
    EXPECT_EQ(PanelValues(view).at(4), QStringLiteral("    2"));
    view.SelectDetail(2);
    EXPECT_EQ(Current(view), QStringLiteral("Картер сцепления"));

    // Four details give indexes 0 to 3, so -1 and 9 lie outside on either side. Both are ignored
    // and the selection stays on the housing.
    view.SelectDetail(-1);
    view.SelectDetail(9);
    EXPECT_EQ(Current(view), QStringLiteral("Картер сцепления"));
}

TEST_F(FrmPartsHotSpotTest, TheRememberedHotSpotAndDetailAreShownAgain)
{
    // Detail 3 is the third row of callout 1, in an option that no other
    // catalogue has: the remembered detail, not the first row, fills the
    // panel.
    Plugin().HotSpot().SetValue(LinerCallout);
    // The flags are set along with the values before the view is shown, so the very first load has
    // to restore the place.
    Plugin().HotSpot().SetAssigned(true);
    Plugin().Detail().SetValue(HousingDetail);
    Plugin().Detail().SetAssigned(true);
    TFrmPartsHotSpot &view = ShowItem(LinerItem);
    EXPECT_EQ(view.HotSpotView()->CurHotSpotID(), LinerCallout);
    EXPECT_EQ(Current(view), QStringLiteral("Картер сцепления"));
    EXPECT_EQ(PanelValues(view).at(1), QStringLiteral("    740-1601015-01"));
    // Restoring must not overwrite the remembered detail with that of the callout's first row, or
    // the next refresh would come back to the wrong place.
    EXPECT_EQ(Plugin().Detail().Value(), HousingDetail);

    // Shown again after a reload: the widget forgot its current hot spot, so
    // selecting it again takes effect.
    view.RefreshView();
    EXPECT_EQ(view.HotSpotView()->CurHotSpotID(), LinerCallout);
    EXPECT_EQ(Current(view), QStringLiteral("Картер сцепления"));

    // A remembered hot spot of another drawing selects nothing.
    Plugin().HotSpot().SetValue(HeadCallout);
    // The flags are still set and just the value has changed, so the view has to notice for itself
    // that its drawing has no such callout.
    view.RefreshView();
    EXPECT_EQ(view.HotSpotView()->CurHotSpotID(), -1);
    // Asks for the selection and not for the current row, because a tree may have a current row
    // while nothing is selected.
    EXPECT_EQ(view.DetList()->selectedItems().size(), 0);
}

TEST_F(FrmPartsHotSpotTest, TheToolBarStartsWithAHiddenButtonAndSeparator)
{
    TFrmPartsHotSpot &view = ShowItem(LinerItem);
    const auto *toolBar = view.findChild<QToolBar *>(QStringLiteral("ToolBar1"));
    ASSERT_NE(toolBar, nullptr);
    const QList<QAction *> actions = toolBar->actions();
    ASSERT_GE(actions.size(), 2);
    // The hidden pair comes first in the bar, so code that goes by action index has to reckon with
    // it; the visible buttons begin at index 2.
    EXPECT_FALSE(actions.at(0)->isVisible());
    EXPECT_FALSE(actions.at(0)->isSeparator());
    EXPECT_FALSE(actions.at(1)->isVisible());
    EXPECT_TRUE(actions.at(1)->isSeparator());
    QStringList shown;
    for (QAction *action : actions.mid(2)) {
        EXPECT_TRUE(action->isVisible());
        const QWidget *widget = toolBar->widgetForAction(action);
        // Separators are tested first because a tool bar has a widget for them too. A visible
        // separator would put a dash into the list, so the expected names also prove that the
        // buttons stand without gaps.
        shown << (action->isSeparator() || !widget ? QStringLiteral("-") : widget->objectName());
    }
    EXPECT_EQ(shown,
              (QStringList {"BtnZoomIn", "BtnZoomOut", "BtnZoomReal", "BtnFit", "BtnPrint", "BtnFind",
                            "ToolButton5"}));
}

TEST_F(FrmPartsHotSpotTest, ARememberedDetailNotAtTheSpotLeavesItsFirstRowSelected)
{
    Plugin().HotSpot().SetValue(LinerCallout);
    Plugin().HotSpot().SetAssigned(true);
    Plugin().Detail().SetValue(RingDetail); // at callout 2 only
    Plugin().Detail().SetAssigned(true);
    TFrmPartsHotSpot &view = ShowItem(LinerItem);
    EXPECT_EQ(view.HotSpotView()->CurHotSpotID(), LinerCallout);
    // The hot spot is still restored and selects its first row, but the remembered detail cannot
    // be found there.
    EXPECT_EQ(view.DetList()->selectedItems().size(), 1);
    EXPECT_EQ(Current(view), QStringLiteral("Гильза цилиндра"));
    // The panel stays blank although a row is selected, so it does not pass off the first row as
    // the remembered detail. Trimming lets both empty strings and bare indents count as blank.
    for (const QString &value : PanelValues(view))
        EXPECT_TRUE(value.trimmed().isEmpty()) << value.toStdString();
}

TEST_F(FrmPartsHotSpotTest, APlaceOpensOnTheRowOfItsOption)
{
    // The liner stands twice at callout 1, in options 20 and 21.
    Plugin().HotSpot().SetValue(LinerCallout);
    Plugin().HotSpot().SetAssigned(true);
    Plugin().Detail().SetValue(LinerDetail);
    Plugin().Detail().SetAssigned(true);
    // Hot spot and detail fit two rows equally well, so the option has to decide between them. The
    // first of the two is the base one, so asking for the heated one shows that the option is
    // really used.
    Plugin().DetOption().SetValue(OptionHeated);
    Plugin().DetOption().SetAssigned(true);
    TFrmPartsHotSpot &view = ShowItem(LinerItem);
    // The quantity in the panel: 2 in the heated option, 1 in the base one.
    EXPECT_EQ(PanelValues(view).at(4), QStringLiteral("    2"));

    // Just the option changes while hot spot and detail stay, so the refresh has to move from one
    // liner row to the other.
    Plugin().DetOption().SetValue(OptionBase);
    view.RefreshView();
    EXPECT_EQ(PanelValues(view).at(4), QStringLiteral("    1"));
    // Selecting the row must leave the requested option in place.
    EXPECT_EQ(Plugin().DetOption().Value(), OptionBase);
    Plugin().DetOption().SetAssigned(false);
}

TEST_F(FrmPartsHotSpotTest, NoCurrentItemClearsTheView)
{
    TFrmPartsHotSpot &view = ShowItem(LinerItem);
    ClickRow(view, Row(view, QStringLiteral("Гильза цилиндра")));
    ASSERT_TRUE(Plugin().HotSpot().Assigned());

    // Dropping the flag is how a test says that there is no current item; no other value is given.
    Plugin().CatItem().SetAssigned(false);
    // The view object is the same as before, so the reference taken above shows the cleared state.
    ShowView();
    EXPECT_EQ(view.LblCaption()->text(), QStringLiteral("Иллюстрация не выбрана"));
    EXPECT_EQ(view.LblDescr()->text(), QString());
    EXPECT_EQ(view.DetList()->topLevelItemCount(), 0);
    EXPECT_TRUE(view.HotSpotView()->Picture().isNull());
    EXPECT_EQ(PanelValues(view), QStringList(9, QString()));
    // The hot spot that the click had published is withdrawn as well, otherwise it would outlast
    // the drawing it belongs to.
    EXPECT_FALSE(Plugin().HotSpot().Assigned());

    // An item without a drawing clears it the same way.
    ShowItem(BlockItem);
    EXPECT_EQ(view.LblCaption()->text(), QStringLiteral("Иллюстрация не выбрана"));
}

TEST_F(FrmPartsHotSpotTest, AnUndecodablePictureIsReportedAndLeavesAnEmptyPartsList)
{
    // The picture is replaced before the view is shown, so the first load already meets the bad
    // data.
    Db.Exec(QStringLiteral("update picture set pic_crypt = ? where id_pic = 1"),
            {QByteArray("GIF89a, but no more")});
    QStringList messages;
    // Answer stands in for the user: it gets the request and returns the button to report.
    // Collecting the texts lets the comparison below prove that the message came exactly once.
    Answer = [&messages](const DialogRequest &request) {
        messages << request.text;
        return static_cast<int>(mrOk);
    };
    TFrmPartsHotSpot &view = ShowItem(LinerItem);
    EXPECT_EQ(messages, QStringList {QStringLiteral("Изображение неподдерживаемого формата!")});
    // The texts do not depend on the picture and still appear, so the user can see which item
    // failed. The parts list is left empty because there are no callouts to go with it.
    EXPECT_EQ(view.LblCaption()->text(), QStringLiteral("Гильза цилиндра"));
    EXPECT_EQ(view.LblDescr()->text(), QStringLiteral("Гильза цилиндра в сборе"));
    EXPECT_EQ(view.DetList()->topLevelItemCount(), 0);
}

// Every kind of handler meets a lost connection the same way: the error in a
// message box, the view left usable.
TEST_F(FrmPartsHotSpotTest, ALostConnectionIsShownByEachKindOfHandlerAndTheViewStaysUsable)
{
    TFrmPartsHotSpot &view = ShowItem(LinerItem);
    // The menu is built while the connection still stands. The node found in it is kept and
    // triggered after the connection is gone.
    Catalog->Actions().MakeTree();
    QMenuBar menuBar;
    Catalog->Actions().Tree().Find(QStringLiteral("Главное меню"))->Children().CreateMenu(&menuBar);
    TPlexaActionNode *show =
        Catalog->Actions().Tree().FindPath(QStringLiteral("Главное меню\\Вид\\Иллюстрация"));
    ASSERT_NE(show, nullptr);
    QStringList errors;
    Answer = [&errors](const DialogRequest &request) {
        // Checked inside the answer, so a message of another kind fails the test even if the
        // number of messages is right.
        EXPECT_EQ(request.type, mtError);
        errors << request.text;
        return static_cast<int>(mrOk);
    };
    // Comes after the drawing has been loaded, so what follows separates the handlers that live on
    // loaded data from those that go back to the database.
    DmPartsBase()->Disconnect();

    // Clicks on a detail row and on a callout read nothing more: the
    // drawing came with its details.
    ClickRow(view, Row(view, QStringLiteral("Гильза цилиндра с подогревом")));
    EXPECT_EQ(PanelValues(view).at(2), QStringLiteral("    Гильза цилиндра с подогревом"));
    ClickHotSpot(*view.HotSpotView(), RingCallout);
    EXPECT_TRUE(errors.isEmpty());
    // The drawing's mouse handler and its callback: a click on a link.
    ClickHotSpot(*view.HotSpotView(), HeadLink);
    // A slot: the menu item that shows the view, which refreshes it.
    show->GetAction()->trigger();
    // One message comes from the link and one from the menu item. An exact count catches an error
    // that is swallowed as well as one that is reported twice.
    ASSERT_EQ(errors.size(), 2);
    for (const QString &error : errors)
        EXPECT_FALSE(error.isEmpty());

    // Opens the same database again without reloading the view. The click that follows shows that
    // the failed handlers left the drawing and its list intact.
    Open(Db.Path());
    errors.clear();
    ClickRow(view, Row(view, QStringLiteral("Гильза цилиндра с подогревом")));
    EXPECT_EQ(PanelValues(view).at(2), QStringLiteral("    Гильза цилиндра с подогревом"));
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(FrmPartsHotSpotTest, FollowingALinkShowsTheLinkedDrawingAndMovesTheTree)
{
    TFrmPartsHotSpot &view = ShowItem(LinerItem);
    auto *frame = view.TreeFrame()->TreePanel()->findChild<TFrmPartsTreeFrame *>();
    ASSERT_NE(frame, nullptr);
    // The tree frame rebuilds after resizing, so its focused node can be relied on just after it
    // has settled. The same wait is repeated once the link has been followed.
    ASSERT_TRUE(Settled(view));
    ASSERT_NE(frame->FocusedNode(), nullptr);
    EXPECT_EQ(frame->FocusedNode()->Tag, LinerItem);

    ClickHotSpot(*view.HotSpotView(), HeadLink);
    // The link changes the plugin's current item, the same value a test sets through ShowItem, so
    // the caption, the list and the tree all have to agree with it.
    EXPECT_EQ(Plugin().CatItem().Value(), HeadItem);
    EXPECT_EQ(view.LblCaption()->text(), QStringLiteral("Головка цилиндров"));
    EXPECT_EQ(view.LblDescr()->text(), QStringLiteral("Головка цилиндров, в сборе"));
    // Row is expected to throw when the text is missing, so finding this position proves that the
    // list now belongs to the head's drawing.
    EXPECT_NO_THROW(Row(view, QStringLiteral("Позиция 7")));

    ASSERT_TRUE(Settled(view));
    ASSERT_NE(frame->FocusedNode(), nullptr);
    EXPECT_EQ(frame->FocusedNode()->Tag, HeadItem);
}

TEST_F(FrmPartsHotSpotTest, QuickSearchMarksMatchingDetailRowsRed)
{
    TFrmPartsHotSpot &view = ShowItem(LinerItem);
    QTreeWidget &list = *view.DetList();
    // Reads the painted pixels instead of the items' colours, so a row counts as marked just when
    // red really reaches the screen, whichever part of the painting puts it there.
    const auto redRows = [&view, &list] {
        const QImage shot = list.viewport()->grab().toImage();
        QStringList rows;
        for (QTreeWidgetItemIterator it(&list); *it; ++it) {
            const QRect rect = list.visualItemRect(*it);
            int red = 0;
            for (int y = rect.top(); y <= rect.bottom(); ++y) {
                for (int x = rect.left(); x <= rect.right(); ++x) {
                    // On a scaled display the image has more pixels than the viewport has units,
                    // so positions are converted. With a viewport 200 wide and an image 400 wide,
                    // x = 50 reads pixel 100.
                    const QColor pixel = shot.pixelColor(x * shot.width() / list.viewport()->width(),
                                                         y * shot.height() / list.viewport()->height());
                    // The comparison adds 1 or 0. The limits leave room for smoothed letter edges,
                    // and a single clearly red pixel is enough to mark the row.
                    red += pixel.red() > 180 && pixel.green() < 90 && pixel.blue() < 90;
                }
            }
            if (red > 0)
                rows << (*it)->text(0);
        }
        return rows;
    };
    // ЦИЛИНДРА without a star is found anywhere in a name, but цилиндра* is tied to the start,
    // where no detail has it. For *с*ни* the ring has ни but no с, and the heated liner has с but
    // no ни after it. Позиция marks nothing because position rows are left out of the search.
    const struct {
        const char *search;
        QStringList marked;
    } cases[] = {
        {"ЦИЛИНДРА", {"Гильза цилиндра", "Гильза цилиндра с подогревом"}},
        {"цилиндра*", {}},
        {"гильза*", {"Гильза цилиндра", "Гильза цилиндра с подогревом"}},
        {"?ольцо*", {"Кольцо уплотнительное"}},
        {"*с*ни*", {"Картер сцепления"}},
        {"Позиция", {}},
        {"", {}},
    };
    for (const auto &c : cases) {
        const QString search = QString::fromUtf8(c.search);
        view.EdFastSearch()->setEditText(search);
        // Typing just starts the timer and the search runs when it fires. The test calls the
        // handler itself instead of waiting, and the handler has to stop the timer so that one
        // text is searched once.
        EXPECT_TRUE(view.Timer2()->isActive());
        view.Timer2Timer();
        EXPECT_FALSE(view.Timer2()->isActive());
        EXPECT_EQ(redRows(), c.marked) << c.search;
        // Storing the text in the list of recent ones changes the combo box's items, which must
        // not disturb what the user has typed.
        EXPECT_EQ(view.EdFastSearch()->currentText(), search);
        if (!search.isEmpty()) {
            EXPECT_EQ(view.EdFastSearch()->itemText(0), search);
        }
    }

    // A marked row stays red when selected, an unmarked one is not.
    view.EdFastSearch()->setEditText(QStringLiteral("кольцо"));
    view.Timer2Timer();
    ClickRow(view, Row(view, QStringLiteral("Кольцо уплотнительное")));
    EXPECT_EQ(redRows(), QStringList {QStringLiteral("Кольцо уплотнительное")});
    ClickRow(view, Row(view, QStringLiteral("Картер сцепления")));
    EXPECT_EQ(redRows(), QStringList {QStringLiteral("Кольцо уплотнительное")});
}

TEST_F(FrmPartsHotSpotTest, QuickSearchKeepsTenRecentTexts)
{
    TFrmPartsHotSpot &view = ShowItem(LinerItem);
    // Twelve texts go into a list of ten, so 1 and 2 drop out and 12 to 3 remain, newest first.
    for (int n = 1; n <= 12; ++n) {
        view.EdFastSearch()->setEditText(QString::number(n));
        view.Timer2Timer();
    }
    // A text that is already there moves to the front and is not added again: 5 leaves its place
    // between 6 and 4, and the list still has ten entries.
    view.EdFastSearch()->setEditText(QStringLiteral("5"));
    view.Timer2Timer();
    QStringList recent;
    for (int i = 0; i < view.EdFastSearch()->count(); ++i)
        recent << view.EdFastSearch()->itemText(i);
    EXPECT_EQ(recent, (QStringList {"5", "12", "11", "10", "9", "8", "7", "6", "4", "3"}));
}

TEST_F(FrmPartsHotSpotTest, AddingADetailTwiceLeavesOneLineWithQuantityTwoAtTheEnd)
{
    TFrmPartsHotSpot &view = ShowItem(LinerItem);
    // The note needs a status bar in the view's window to appear in. The window is its parent and
    // so deletes it.
    auto *statusBar = new QStatusBar(view.window());
    ClickRow(view, Row(view, QStringLiteral("Гильза цилиндра")));
    view.AddDetail()->trigger();
    view.AddDetail()->trigger();
    // In a basket line the number before the equals sign is the quantity and the one after it is
    // the detail. Two additions therefore give one line ending in 2=1.
    EXPECT_EQ(Plugin().Details().Value(),
              QStringList {QStringLiteral("Гильза цилиндра,5320-1002010-10,2=1")});
    ASSERT_NE(CurrentStatusNote(statusBar), nullptr);
    EXPECT_EQ(CurrentStatusNote(statusBar)->findChild<QLabel *>()->text(),
              QStringLiteral("В корзину: Гильза цилиндра, 2 шт."));

    ClickRow(view, Row(view, QStringLiteral("Кольцо уплотнительное")));
    view.AddDetail()->trigger();
    // The same detail in another option: the line is keyed by the detail.
    ClickRow(view, Row(view, QStringLiteral("Гильза цилиндра с подогревом")));
    view.AddDetail()->trigger();
    // The liner had quantity 2 and the heated row adds 1, which makes 3. The line takes the name
    // of the row added last and moves behind the ring.
    EXPECT_EQ(Plugin().Details().Value(),
              (QStringList {"Кольцо уплотнительное,5320-1002020-,1=2",
                            "Гильза цилиндра с подогревом,5320-1002010-10,3=1"}));

    // A position row adds nothing.
    ClickRow(view, Row(view, QStringLiteral("Позиция 1")));
    view.AddDetail()->trigger();
    EXPECT_EQ(Plugin().Details().Value().size(), 2);
}

TEST_F(FrmPartsHotSpotTest, TheBasketMenuOpensOnDetailRowsOnly)
{
    TFrmPartsHotSpot &view = ShowItem(LinerItem);
    QWidget *viewport = view.DetList()->viewport();
    // QTest's mouse events do not bring a context menu event with them, so it is sent by hand
    // between press and release. The press comes first because it selects the row that the menu
    // then applies to.
    const auto rightClick = [&](const QString &text) {
        const QPoint pos = view.DetList()->visualItemRect(Row(view, text)).center();
        QTest::mousePress(viewport, Qt::RightButton, {}, pos);
        QContextMenuEvent event(QContextMenuEvent::Mouse, pos, viewport->mapToGlobal(pos));
        QApplication::sendEvent(viewport, &event);
        QTest::mouseRelease(viewport, Qt::RightButton, {}, pos);
    };
    rightClick(QStringLiteral("Позиция 2"));
    EXPECT_FALSE(view.PopupMenu2()->isVisible());
    // The right button still selects the row and its hot spot, even where no menu opens.
    EXPECT_EQ(view.HotSpotView()->CurHotSpotID(), RingCallout);

    rightClick(QStringLiteral("Кольцо уплотнительное"));
    EXPECT_TRUE(view.PopupMenu2()->isVisible());
    EXPECT_EQ(PanelValues(view).at(2), QStringLiteral("    Кольцо уплотнительное"));
    view.PopupMenu2()->hide();
}

TEST_F(FrmPartsHotSpotTest, HoldingAZoomButtonStepsSmoothlyAndAQuickClickZoomsByAThird)
{
    TFrmPartsHotSpot &view = ShowItem(LinerItem);
    THotSpotView &drawing = *view.HotSpotView();
    QTimer &timer = *view.Timer1();

    // A click whose press and release come before the first step.
    drawing.SetScale(100);
    // A third more than 100 is 133. On the way back a quarter less than 133 is 99.75, and the
    // fraction is cut off to 99, so the scale is set to 100 again before the next part.
    QTest::mouseClick(view.BtnZoomIn(), Qt::LeftButton);
    EXPECT_EQ(drawing.Scale(), 133);
    EXPECT_FALSE(timer.isActive());
    QTest::mouseClick(view.BtnZoomOut(), Qt::LeftButton);
    EXPECT_EQ(drawing.Scale(), 99);
    drawing.SetScale(100);

    // Held: the first step after 500 ms, then every 100 ms; the release
    // stops it and the click that comes with it does not zoom.
    QTest::mousePress(view.BtnZoomIn(), Qt::LeftButton);
    EXPECT_TRUE(timer.isActive());
    EXPECT_EQ(timer.interval(), TFrmPartsHotSpot::FirstZoomStepMs);
    EXPECT_EQ(view.Timer1Direction(), 1);
    // The handler is called directly, so the test does not depend on real time. The first step
    // also switches the timer from the long first delay to the short repeat.
    view.Timer1Timer();
    EXPECT_EQ(timer.interval(), TFrmPartsHotSpot::ZoomStepMs);
    // Two held steps lead from 100 to 108 and 116, well short of the 133 that one quick click
    // gives.
    EXPECT_EQ(drawing.Scale(), 108);
    view.Timer1Timer();
    EXPECT_EQ(drawing.Scale(), 116);
    QTest::mouseRelease(view.BtnZoomIn(), Qt::LeftButton);
    EXPECT_FALSE(timer.isActive());
    EXPECT_EQ(drawing.Scale(), 116);

    // Held up to the limit: the timer stops by itself.
    QTest::mousePress(view.BtnZoomIn(), Qt::LeftButton);
    // The bound of 100 ticks keeps a timer that does not stop from hanging the test; the check
    // after the loop then fails instead.
    for (int ticks = 0; timer.isActive() && ticks < 100; ++ticks)
        view.Timer1Timer();
    EXPECT_FALSE(timer.isActive());
    EXPECT_EQ(drawing.Scale(), THotSpotView::MaxScale);
    QTest::mouseRelease(view.BtnZoomIn(), Qt::LeftButton);
    EXPECT_EQ(drawing.Scale(), THotSpotView::MaxScale);

    // Zooming out the same way.
    QTest::mousePress(view.BtnZoomOut(), Qt::LeftButton);
    EXPECT_EQ(view.Timer1Direction(), -1);
    view.Timer1Timer();
    EXPECT_LT(drawing.Scale(), THotSpotView::MaxScale);
    QTest::mouseRelease(view.BtnZoomOut(), Qt::LeftButton);

    QTest::mouseClick(view.BtnZoomReal(), Qt::LeftButton);
    EXPECT_EQ(drawing.Scale(), 100);
    QTest::mouseClick(view.BtnFit(), Qt::LeftButton);
    // Fitting is a mode and not just a scale, so the flag is checked along with the scale it leads
    // to.
    EXPECT_TRUE(drawing.Autofit());
    EXPECT_EQ(drawing.Scale(), drawing.GetFitScale());
}

TEST_F(FrmPartsHotSpotTest, TheReportsMenuListsTheDrawingReports)
{
    TFrmPartsHotSpot &view = ShowItem(LinerItem);
    const auto menuTexts = [&view] {
        // The menu is filled on opening, so its actions are read after popup. Unlike exec, popup
        // returns at once and lets the test go on.
        view.Reports()->popup(QPoint(10, 10));
        QStringList texts;
        for (const QAction *action : view.Reports()->actions())
            texts << action->text();
        view.Reports()->hide();
        return texts;
    };
    // Without reports the menu holds one disabled line, so it opens with an explanation and not as
    // an empty box.
    EXPECT_EQ(menuTexts(), QStringList {QStringLiteral("Нет доступных отчётов")});
    EXPECT_FALSE(view.Reports()->actions().first()->isEnabled());

    // The last part of the path becomes the menu text, and the parts before it place the action
    // among the drawing reports.
    TTestAction report(QStringLiteral("Test.DrawingReport"),
                       QStringLiteral("Быстрые отчёты\\Иллюстрации\\Спецификация"));
    EXPECT_EQ(menuTexts(), QStringList {QStringLiteral("Спецификация")});
    view.Reports()->actions().first()->trigger();
    EXPECT_EQ(report.Runs, 1);
    EXPECT_EQ(menuTexts(), QStringList {QStringLiteral("Спецификация")}) << "filled anew each time";
}

TEST_F(FrmPartsHotSpotTest, ADoubleClickOnTheManufacturerRunsTheManufacturerView)
{
    TFrmPartsHotSpot &view = ShowItem(LinerItem);
    TDetailPropList &panel = *view.PropList();
    const auto doubleClickRow = [&panel](int row) {
        // A row outside the visible part would have a rectangle beyond the viewport, and the
        // clicks would miss it.
        panel.scrollToItem(panel.item(row, 0));
        const QPoint pos = panel.visualItemRect(panel.item(row, 0)).center();
        QTest::mouseClick(panel.viewport(), Qt::LeftButton, {}, pos);
        QTest::mouseDClick(panel.viewport(), Qt::LeftButton, {}, pos);
    };
    ClickRow(view, Row(view, QStringLiteral("Гильза цилиндра")));
    doubleClickRow(TDetailPropList::MakerRow); // no such action yet: nothing happens

    TTestAction makers(QStringLiteral("PartsDetEnt.Show"), QStringLiteral("Вид\\Изготовитель"));
    // With the action now in place, another row of the same detail must still not run it.
    doubleClickRow(TDetailPropList::DatesRow);
    EXPECT_EQ(makers.Runs, 0);
    doubleClickRow(TDetailPropList::MakerRow);
    EXPECT_EQ(makers.Runs, 1);

    // Detail 2 has no manufacturer.
    ClickRow(view, Row(view, QStringLiteral("Кольцо уплотнительное")));
    // The action exists, but this detail gives it nothing to show, so the count stays at 1.
    doubleClickRow(TDetailPropList::MakerRow);
    EXPECT_EQ(makers.Runs, 1);
}

TEST_F(FrmPartsHotSpotTest, CopyTakesTheChosenPanelRowsTrimmed)
{
    TFrmPartsHotSpot &view = ShowItem(LinerItem);
    TDetailPropList &panel = *view.PropList();
    // Both are cleared because a table can keep a current cell without a selection. With nothing
    // chosen the clipboard receives a notice instead of keeping its old text.
    panel.setCurrentIndex(QModelIndex());
    panel.clearSelection();
    view.MToClipboard()->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("Не выбрана информация для копирования"));

    ClickRow(view, Row(view, QStringLiteral("Гильза цилиндра")));
    // Headings and values alternate in the table, so row 2 is the second heading and row 5 the
    // third value. Trimming applies to the joined text, which is why the value keeps its four
    // blanks after the line break.
    panel.setCurrentCell(2, 0, QItemSelectionModel::ClearAndSelect);
    panel.setCurrentCell(5, 0, QItemSelectionModel::Select);
    view.MToClipboard()->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(),
              QStringLiteral("Полный номер детали\r\n    Гильза цилиндра"));

    // Empty value rows alone leave nothing to copy.
    ClickRow(view, Row(view, QStringLiteral("Позиция 1")));
    // Row 1 is the first value row, and it is blank because a position has no detail. The result
    // is the same notice as with nothing chosen.
    panel.setCurrentCell(1, 0, QItemSelectionModel::ClearAndSelect);
    view.MToClipboard()->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("Не выбрана информация для копирования"));
}

TEST_F(FrmPartsHotSpotTest, PanelWidthsComeFromTheSettingsAndTheTreePanelFolds)
{
    // Set before the view is shown, because it takes its widths from here when it is built.
    Plugin().PanelWidths().LeftPanel.SetValue(260);
    Plugin().PanelWidths().TreePanel.SetValue(240);
    TFrmPartsHotSpot &view = ShowItem(LinerItem);
    EXPECT_EQ(view.LeftPanel()->width(), 260);
    EXPECT_EQ(view.TreeFrame()->TreePanel()->width(), 240);
    EXPECT_TRUE(view.TreeFrame()->NoTreeLabel()->isHidden());

    QTest::mouseClick(view.TreeFrame()->FoldButton(), Qt::LeftButton);
    EXPECT_EQ(view.TreeFrame()->FoldButton()->text(), QStringLiteral(">"));
    EXPECT_EQ(view.TreeFrame()->TreePanel()->width(), 0);
    // The handle goes along with the panel, so no grip is left with which a folded panel could be
    // dragged open past the button.
    EXPECT_EQ(view.TreeFrame()->TreeSplitter()->handleWidth(), 0);
    QTest::mouseClick(view.TreeFrame()->FoldButton(), Qt::LeftButton);
    EXPECT_EQ(view.TreeFrame()->FoldButton()->text(), QStringLiteral("<"));
    // Unfolding brings back the width from before the fold, so folding must not store its zero as
    // the new width.
    EXPECT_EQ(view.TreeFrame()->TreePanel()->width(), 240);

    // Moving a splitter stores the width.
    view.TreeFrame()->LeftSplitter()->setSizes({300, 500});
    // QSplitter emits this signal when the user drags a handle, but not for setSizes, so the test
    // emits it to reach the code that stores the width.
    Q_EMIT view.TreeFrame()->LeftSplitter()->splitterMoved(300, 1);
    EXPECT_EQ(Plugin().PanelWidths().LeftPanel.Value(), 300);
}

TEST_F(FrmPartsHotSpotTest, TheDetailListButtonListsTheCurrentHotSpotOrTheWholeDrawing)
{
    TFrmPartsHotSpot &view = ShowItem(LinerItem);
    struct Shown {
        bool topPanel;
        int rows;
    };
    QList<Shown> shown;
    // The dialog is read inside the answer, while it is certain to exist, and just plain values
    // are kept for the checks afterwards.
    Answer = [&shown](const DialogRequest &request) {
        const auto *dialog = dynamic_cast<TDlgCatHSDet *>(request.dialog);
        EXPECT_NE(dialog, nullptr);
        if (dialog)
            shown.append({!dialog->TopPanel()->isHidden(), dialog->DetList()->rowCount()});
        return static_cast<int>(QDialog::Rejected);
    };
    // Nothing is current right after opening, so this click asks for the whole drawing: four rows
    // and no top panel. The second click comes with the ring's callout current and gives its
    // single row under the top panel.
    QTest::mouseClick(view.ToolButton5(), Qt::LeftButton);
    ClickHotSpot(*view.HotSpotView(), RingCallout);
    QTest::mouseClick(view.ToolButton5(), Qt::LeftButton);
    ASSERT_EQ(shown.size(), 2);
    EXPECT_FALSE(shown[0].topPanel);
    EXPECT_EQ(shown[0].rows, 4);
    EXPECT_TRUE(shown[1].topPanel);
    EXPECT_EQ(shown[1].rows, 1);
}

} // namespace
