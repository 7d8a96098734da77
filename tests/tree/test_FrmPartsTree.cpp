// The catalogue tree view, loaded from its module file as the program loads
// it, over the sample catalogue (FbTestSample.h); the view is reached
// through the catalogue object and its widgets by name.
#include "PartsTreeTestSupport.h"
#include "ViewTestSupport.h"

#include <DmPlexaUnit.h>
#include <EnvUnit.h>
#include <FbTestSample.h>
#include <HelpContext.h>
#include <PartsBaseUnit.h>
#include <PlexaModule.h>
#include <RegStorageUnit.h>

#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSplitter>
#include <QToolButton>
#include <QTreeWidget>

using namespace FbTestSample;

namespace {

// The load runs first, so the list of module failures is read after the attempt.
bool LoadTreeModule()
{
    return LoadPlugin(QStringLiteral("PartsTree")).isEmpty() && PlexaModuleFailures().isEmpty();
}

// Most tests here set the stored favourites or the database first, then call Start() and work on
// the widgets of the controller's current view. What the view should find while loading must
// therefore be in place before Start().
class FrmPartsTreeTest : public TPartsTreeDatabaseTest {
protected:
    void SetUp() override
    {
        // SetUp runs before each test, but the static loads the module once per process. The
        // result is kept, so after a failed load the later tests stop here as well.
        static const bool loaded = LoadTreeModule();
        ASSERT_TRUE(loaded);
        // Must come before Start(), which takes the shown view from this controller.
        Catalog->SetViewController(&Controller);
    }

    void TearDown() override
    {
        Catalog->Stop();
        // The controller is a member of the test object and goes with it, so the catalogue must
        // not keep its address. It is detached only after Stop().
        Catalog->SetViewController(nullptr);
        // The stored favourites and the two values would otherwise carry over into the next test;
        // some tests count on starting without favourites or without a focused item.
        Favourites().ResetToDefault();
        CatItem().SetAssigned(false);
        Doc().SetAssigned(false);
    }

    // Starts the catalogue (plug-ins, then the main view) and returns the view.
    TPlexaView &Start()
    {
        Catalog->Start();
        // ASSERT macros return without a value and cannot be used in a function that returns a
        // reference, so a missing view is reported by an exception, which fails the test.
        if (!Controller.Current())
            throw std::runtime_error("no view was shown");
        return *Controller.Current();
    }

    // The cast gives null when the value has another type. The accessors below dereference the
    // result unchecked, so their names and types must match what the catalogue registers.
    template<class T> static T *Value(const QString &name)
    {
        return dynamic_cast<T *>(Catalog->Env().Find(name));
    }
    static TEnvInteger &CatItem() { return *Value<TEnvInteger>(QStringLiteral("CatItem")); }
    static TEnvInteger &Doc() { return *Value<TEnvInteger>(QStringLiteral("Doc")); }
    static TEnvPartsTree &PartsTree() { return *Value<TEnvPartsTree>(QStringLiteral("PartsTree")); }
    static TStorageItem_Strings &Favourites()
    {
        return *Catalog->Storage().Items().Find<TStorageItem_Strings>(QStringLiteral("TreeFavourites"));
    }
    static TStorageItem_Integer &LeftPanelWidth()
    {
        return *Catalog->Storage().Items().Find<TStorageItem_Integer>(QStringLiteral("LeftPanelWidth"));
    }

    // Looks the widget up in the view shown at the moment of the call. Tests that stop and restart
    // the catalogue ask again instead of keeping a reference.
    template<class W> W &Widget(const QString &name)
    {
        W *widget = Controller.Current()->findChild<W *>(name);
        if (!widget)
            throw std::runtime_error("no such widget");
        return *widget;
    }
    QTreeWidget &Favourite() { return Widget<QTreeWidget>(QStringLiteral("Favourite")); }
    TPartsTreePanel &Tree() { return Widget<TPartsTreePanel>(QStringLiteral("TreePanel")); }
    void Click(const QString &button) { Widget<QToolButton>(button).click(); }

    // The catalogue tree focused at the item, as "go to" does it.
    void FocusCatalogue(int id)
    {
        // Both the value and its assigned mark are set before the refresh, which is when the view
        // is to move its focus.
        CatItem().SetValue(id);
        CatItem().SetAssigned(true);
        Controller.Current()->RefreshView();
    }

    // The favourites as "text[target](children)", siblings separated by "; ".
    static QString Outline(const QTreeWidgetItem *node)
    {
        // The node itself is not written, only what lies beneath it. That lets the invisible root
        // be passed in to get the whole tree.
        QStringList parts;
        for (int i = 0; i < node->childCount(); ++i) {
            const QTreeWidgetItem *child = node->child(i);
            // The user role holds the id of the linked catalogue item, or 0 for a plain folder.
            QString part = child->text(0) + u'[' + child->data(0, Qt::UserRole).toString() + u']';
            if (child->childCount() > 0)
                part += QString(u'(' + Outline(child) + u')');
            parts << part;
        }
        return parts.join(QStringLiteral("; "));
    }
    QString FavouriteOutline(QTreeWidget &tree) { return Outline(tree.invisibleRootItem()); }

    QTreeWidgetItem *FavouriteNamed(const QString &text)
    {
        // Searches every level and returns the first match, so the favourites of one test need
        // distinct names.
        const QList<QTreeWidgetItem *> found =
            Favourite().findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
        if (found.isEmpty())
            throw std::runtime_error("no such favourite");
        return found.first();
    }

    // The mouse over the favourites, the left button held when drag says so.
    void MouseMove(QTreeWidgetItem *over, bool drag)
    {
        QTreeWidget &tree = Favourite();
        // Without a target the point lies three pixels above the lower edge of the viewport, below
        // the few rows these tests create.
        const QPoint pos =
            over ? tree.visualItemRect(over).center() : QPoint(10, tree.viewport()->height() - 3);
        // A move changes no button, so the button argument is NoButton and the held one appears
        // only in the button state. No press comes before it: the view has to act on the move
        // alone. sendEvent delivers at once, so the result can be checked straight after the call.
        QMouseEvent event(QEvent::MouseMove, pos, tree.viewport()->mapToGlobal(pos), Qt::NoButton,
                          drag ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(tree.viewport(), &event);
    }

    TTestViewController Controller {QSize(900, 600)};
};

TEST_F(FrmPartsTreeTest, TheViewIsTheStartViewWithTheCatalogueTree)
{
    TPlexaView &view = Start();
    const TPlexaViewClass *viewClass = Catalog->ViewClasses().GetMain();
    ASSERT_NE(viewClass, nullptr);
    EXPECT_EQ(viewClass->ClassName(), QStringLiteral("TFrmPartsTree"));
    EXPECT_EQ(viewClass->GetViewName(), QStringLiteral("Навигатор по дереву Каталога"));
    EXPECT_EQ(viewClass->GetPriority(), 0);
    // Ties the registered main class to the view actually on screen, not only to its name.
    EXPECT_TRUE(viewClass->IsClassOf(view));
    EXPECT_EQ(HelpContext(&view), 20);
    EXPECT_EQ(HelpContext(&Favourite()), 30);

    // The leading colons choose the Outline function for the catalogue tree; the fixture's own
    // Outline, which takes a favourites node, would hide it here.
    EXPECT_EQ(::Outline(Tree()), QStringLiteral("1+(2 6)"));
    EXPECT_EQ(Tree().Label1()->text(), QStringLiteral(" Дерево каталога:"));
    EXPECT_EQ(Tree().Nodes().headerData(1, Qt::Horizontal).toString(), QStringLiteral("Дополнительно"));
    // The names fit (at least 279 px); "Дополнительно" takes the rest.
    QTreeView &tree = *Tree().Tree();
    EXPECT_GE(tree.columnWidth(0), 279);
    // Together the two columns fill the viewport exactly, with neither a gap nor anything to
    // scroll sideways.
    EXPECT_EQ(tree.columnWidth(0) + tree.columnWidth(1), tree.viewport()->width());
    EXPECT_EQ(CutOffColumns(tree), QList<int>());
    EXPECT_EQ(PartsTree().Owner(), Catalog->Plugins().First());

    const TPlexaAction *show = Catalog->Actions().Find(QStringLiteral("PartsTree.Show"));
    ASSERT_NE(show, nullptr);
    EXPECT_EQ(show->ViewClassName(), QStringLiteral("TFrmPartsTree"));
    EXPECT_EQ(show->Paths(),
              (QStringList {
                  QStringLiteral("Главное меню\\Вид(priority=100)\\Каталог(priority=0;image=PartsTree.Show)"),
                  QStringLiteral("Вид\\Каталог(priority=0;image=PartsTree.Show)")}));
    for (const int size : {16, 24})
        EXPECT_GE(DmPlexa()->Images().Find(QStringLiteral("PartsTree.Show"), size).ImageIndex(), 0) << size;
    const TNamedImage &linkError = DmPartsBase()->Images().Find(QStringLiteral("FavLinkError"), 16);
    // The error image must be in the same list as the tree's icons, and its index must lie beyond
    // the open group's, so it cannot coincide with that image.
    EXPECT_EQ(linkError.ImageList(), &DmPartsBase()->TreeIcons());
    EXPECT_GT(linkError.ImageIndex(), int(TDmPartsBase::OpenGroupImage));
}

TEST_F(FrmPartsTreeTest, TheLeftPanelKeepsTheSharedWidth)
{
    TPlexaView &view = Start();
    QWidget &left = Widget<QWidget>(QStringLiteral("LeftPanel"));
    EXPECT_EQ(left.width(), 225);
    EXPECT_EQ(left.minimumWidth(), 175);
    QSplitter &splitter = Widget<QSplitter>(QStringLiteral("Splitter1"));
    // A drag of the splitter handle.
    const QPoint handle = splitter.handle(1)->rect().center();
    // Press, move and release on the handle itself, offset by 40 pixels. The resulting width is
    // not fixed here; it must have left 225 and be the same in the storage and on the panel.
    QTest::mousePress(splitter.handle(1), Qt::LeftButton, {}, handle);
    QTest::mouseMove(splitter.handle(1), handle + QPoint(40, 0));
    QTest::mouseRelease(splitter.handle(1), Qt::LeftButton, {}, handle + QPoint(40, 0));
    EXPECT_EQ(LeftPanelWidth().Value(), left.width());
    EXPECT_NE(LeftPanelWidth().Value(), 225);

    // The stored width is changed from outside the view; after hiding and showing, the panel must
    // have it.
    LeftPanelWidth().SetValue(300);
    view.hide();
    view.show();
    EXPECT_EQ(left.width(), 300);
}

TEST_F(FrmPartsTreeTest, FavouritesLoadFromTheirLines)
{
    // Line 3 of the first case: a deeper line is a child of the node before.
    struct Case {
        QStringList lines;
        QString outline;
    };
    // A line reads "depth,item=text". In the second case depth 3 right after depth 0 still gives a
    // child of А, and depth 1 then becomes its sibling. In the third only the first equals sign
    // separates, so "0,0==" has the text "=". In the last, lines without exactly two whole
    // numbers, or with a negative depth, are dropped and only Головка remains.
    const Case cases[] = {
        {{QStringLiteral("0,0=Папка"), QStringLiteral("1,4=Гильза цилиндра")},
         QStringLiteral("Папка[0](Гильза цилиндра[4])")},
        {{QStringLiteral("0,0=А"), QStringLiteral("3,2=Б"), QStringLiteral("1,6=В"), QStringLiteral("0,1=Г")},
         QStringLiteral("А[0](Б[2]; В[6]); Г[1]")},
        {{QStringLiteral("0,2=Двигатель = мотор"), QStringLiteral("0,0==")},
         QStringLiteral("Двигатель = мотор[2]; =[0]")},
        {{QStringLiteral("мусор"), QStringLiteral("1=без глубины"), QStringLiteral("-1,2=минус"),
          QStringLiteral("0,1,2=три числа"), QStringLiteral("0,x=буква"), QStringLiteral("0,5=Головка")},
         QStringLiteral("Головка[5]")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.lines.join(u'|').toStdString());
        // The lines are stored before the start and the catalogue is stopped at the end of each
        // round, so that the next start loads the next case.
        Favourites().SetValue(c.lines);
        Start();
        EXPECT_EQ(FavouriteOutline(Favourite()), c.outline);
        Catalog->Stop();
    }
}

TEST_F(FrmPartsTreeTest, FavouritesAreSavedWhenTheViewGoes)
{
    // Item 8 is deleted before the start, so the second favourite is already a link to nothing
    // when the view loads it.
    Change(QStringLiteral("delete from dictree where id_dictree = 8"));
    Favourites().SetValue({QStringLiteral("0,7=Картер"), QStringLiteral("0,8=Удалённая гильза"),
                           QStringLiteral("0,2=Двигатель = мотор")});
    Start();
    // Images: the group's for a link, the error image for a link to a
    // deleted item.
    const int linkError = DmPartsBase()->Images().Find(QStringLiteral("FavLinkError"), 16).ImageIndex();
    // UserRole + 1 holds the index of a node's normal image and UserRole + 2, checked further down
    // for the folder, that of its open image.
    EXPECT_EQ(FavouriteNamed(QStringLiteral("Удалённая гильза"))->data(0, Qt::UserRole + 1).toInt(),
              linkError);
    EXPECT_EQ(FavouriteNamed(QStringLiteral("Картер"))->data(0, Qt::UserRole + 1).toInt(),
              DmPartsBase()->GetImageIndex(12));

    Click(QStringLiteral("BtnAddFolder"));
    QTreeWidgetItem *folder = FavouriteNamed(QStringLiteral("Новая папка"));
    EXPECT_EQ(folder->data(0, Qt::UserRole + 1).toInt(), int(TDmPartsBase::ClosedGroupImage));
    EXPECT_EQ(folder->data(0, Qt::UserRole + 2).toInt(), int(TDmPartsBase::OpenGroupImage));
    Favourite().setCurrentItem(folder);
    // Adding takes two inputs: the selected favourite becomes the parent, and the focused
    // catalogue node gives the item and the text.
    FocusCatalogue(LinerItem);
    Click(QStringLiteral("BtnAddFav"));
    // The parent opens so that the new link can be seen.
    EXPECT_TRUE(folder->isExpanded());
    Catalog->Stop();

    // Nodes are written from top to bottom, each parent directly before its children, with the
    // depth as the first number: the new link inside the folder has depth 1. The link to the
    // deleted item is kept, although it shows the error image.
    EXPECT_EQ(Favourites().Value(),
              (QStringList {QStringLiteral("0,7=Картер"), QStringLiteral("0,8=Удалённая гильза"),
                            QStringLiteral("0,2=Двигатель = мотор"), QStringLiteral("0,0=Новая папка"),
                            QStringLiteral("1,4=Гильза цилиндра")}));
    // And read again.
    Start();
    EXPECT_EQ(
        FavouriteOutline(Favourite()),
        QStringLiteral(
            "Картер[7]; Удалённая гильза[8]; Двигатель = мотор[2]; Новая папка[0](Гильза цилиндра[4])"));
}

TEST_F(FrmPartsTreeTest, EveryChangeOfTheFavouritesIsStoredAtOnce)
{
    Favourites().SetValue({QStringLiteral("0,0=Папка"), QStringLiteral("0,6=Сцепление")});
    Start();
    // Loading alone must leave the stored lines as they were.
    EXPECT_EQ(Favourites().Value(),
              (QStringList {QStringLiteral("0,0=Папка"), QStringLiteral("0,6=Сцепление")}));

    QTreeWidget &tree = Favourite();
    tree.setCurrentItem(FavouriteNamed(QStringLiteral("Папка")));
    FocusCatalogue(LinerItem);
    Click(QStringLiteral("BtnAddFav"));
    // The new child's line comes directly after its parent's and ahead of the sibling Сцепление,
    // which shows that the whole list follows the order of the tree.
    EXPECT_EQ(Favourites().Value(),
              (QStringList {QStringLiteral("0,0=Папка"), QStringLiteral("1,4=Гильза цилиндра"),
                            QStringLiteral("0,6=Сцепление")}));
    // Sets the text directly, as a finished rename would, without opening an editor.
    FavouriteNamed(QStringLiteral("Папка"))->setText(0, QStringLiteral("Двигатель"));
    EXPECT_EQ(Favourites().Value().first(), QStringLiteral("0,0=Двигатель"));
    tree.setCurrentItem(FavouriteNamed(QStringLiteral("Гильза цилиндра")));
    // Dragging the child to the empty area moves it to the end of the top level, so its stored
    // depth falls from 1 to 0.
    MouseMove(nullptr, true);
    EXPECT_EQ(Favourites().Value(),
              (QStringList {QStringLiteral("0,0=Двигатель"), QStringLiteral("0,6=Сцепление"),
                            QStringLiteral("0,4=Гильза цилиндра")}));
    tree.setCurrentItem(FavouriteNamed(QStringLiteral("Сцепление")));
    Click(QStringLiteral("BtnDelFav"));
    EXPECT_EQ(Favourites().Value(),
              (QStringList {QStringLiteral("0,0=Двигатель"), QStringLiteral("0,4=Гильза цилиндра")}));
    // With nothing selected, the new folder goes to the top level, so its line has depth 0 and
    // stands last.
    tree.clearSelection();
    Click(QStringLiteral("BtnAddFolder"));
    EXPECT_EQ(Favourites().Value().last(), QStringLiteral("0,0=Новая папка"));
}

TEST_F(FrmPartsTreeTest, AddingAFavouriteTakesTheFocusedCatalogueNode)
{
    Start();
    // No focused catalogue node: nothing.
    Click(QStringLiteral("BtnAddFav"));
    // The view has just started and CatItem is unassigned, so there is no node to take an item
    // from.
    EXPECT_EQ(Favourite().topLevelItemCount(), 0);

    FocusCatalogue(EngineItem);
    Click(QStringLiteral("BtnAddFav"));
    QTreeWidgetItem *engine = FavouriteNamed(QStringLiteral("Двигатель"));
    EXPECT_EQ(engine->data(0, Qt::UserRole).toInt(), EngineItem);
    // Engine has items beneath it in the catalogue, so its link gets the closed and open group
    // images.
    EXPECT_EQ(engine->data(0, Qt::UserRole + 1).toInt(), int(TDmPartsBase::ClosedGroupImage));
    EXPECT_EQ(engine->data(0, Qt::UserRole + 2).toInt(), int(TDmPartsBase::OpenGroupImage));
    // A link under a selected link becomes its child.
    Favourite().setCurrentItem(engine);
    FocusCatalogue(HeadItem);
    Click(QStringLiteral("BtnAddFav"));
    EXPECT_EQ(FavouriteOutline(Favourite()), QStringLiteral("Двигатель[2](Головка цилиндров[5])"));

    // Deleting takes the node with everything beneath it, without asking.
    Favourite().setCurrentItem(engine);
    Click(QStringLiteral("BtnDelFav"));
    EXPECT_EQ(Favourite().topLevelItemCount(), 0);
}

TEST_F(FrmPartsTreeTest, DraggingMovesTheSelectedFavouriteByTheFourRules)
{
    // The depths give three top nodes: А with А1 and А11 nested beneath it, Б alone, and В with
    // the child В1.
    Favourites().SetValue({QStringLiteral("0,0=А"), QStringLiteral("1,2=А1"), QStringLiteral("2,3=А11"),
                           QStringLiteral("0,6=Б"), QStringLiteral("0,0=В"), QStringLiteral("1,7=В1")});
    Start();
    QTreeWidget &tree = Favourite();
    // MouseMove aims at the rectangle of a visible row, so targets inside closed nodes would have
    // no usable position.
    tree.expandAll();
    // The pointer is kept through the moves. Finding it as the current item afterwards shows that
    // the node itself was moved, not replaced by a copy.
    QTreeWidgetItem *a = FavouriteNamed(QStringLiteral("А"));
    tree.setCurrentItem(a);

    // Onto its own descendant: nothing.
    MouseMove(FavouriteNamed(QStringLiteral("А11")), true);
    // Placing a node beneath its own descendant would cut the branch off from the tree, so the
    // order stays the same. The cursor changes all the same, because a move is under way.
    EXPECT_EQ(FavouriteOutline(tree), QStringLiteral("А[0](А1[2](А11[3])); Б[6]; В[0](В1[7])"));
    EXPECT_EQ(tree.viewport()->cursor().shape(), Qt::DragMoveCursor);
    // Onto a node without children: its last child, expansion kept.
    MouseMove(FavouriteNamed(QStringLiteral("Б")), true);
    EXPECT_EQ(FavouriteOutline(tree), QStringLiteral("Б[6](А[0](А1[2](А11[3]))); В[0](В1[7])"));
    EXPECT_TRUE(a->isExpanded());
    EXPECT_EQ(tree.currentItem(), a);
    // Onto a node with children: in front of it.
    MouseMove(FavouriteNamed(QStringLiteral("В")), true);
    // В already has the child В1, so А is placed before it as a sibling instead of becoming
    // another child.
    EXPECT_EQ(FavouriteOutline(tree), QStringLiteral("Б[6]; А[0](А1[2](А11[3])); В[0](В1[7])"));
    // Nowhere: a nested node goes to the end of the top level.
    tree.setCurrentItem(FavouriteNamed(QStringLiteral("В1")));
    MouseMove(nullptr, true);
    EXPECT_EQ(FavouriteOutline(tree), QStringLiteral("Б[6]; А[0](А1[2](А11[3])); В[0]; В1[7]"));

    // Without the button nothing moves and the cursor is back.
    tree.setCurrentItem(FavouriteNamed(QStringLiteral("Б")));
    // В has lost its only child by now, so with the button held Б would be moved beneath it. The
    // unchanged outline is therefore due to the released button.
    MouseMove(FavouriteNamed(QStringLiteral("В")), false);
    EXPECT_EQ(FavouriteOutline(tree), QStringLiteral("Б[6]; А[0](А1[2](А11[3])); В[0]; В1[7]"));
    EXPECT_EQ(tree.viewport()->cursor().shape(), Qt::ArrowCursor);
}

TEST_F(FrmPartsTreeTest, RenamingIsRefusedWhileAFavouriteMoves)
{
    Favourites().SetValue({QStringLiteral("0,0=Папка")});
    Start();
    QTreeWidget &tree = Favourite();
    QTreeWidgetItem *folder = FavouriteNamed(QStringLiteral("Папка"));
    tree.setCurrentItem(folder);
    // Moving over the dragged node itself changes no order but does put the view into its moving
    // state.
    MouseMove(folder, true);
    // Qt's item views create the editor as a child of the viewport, so a line edit found there
    // means that renaming has begun.
    const auto editing = [&tree] { return tree.viewport()->findChild<QLineEdit *>() != nullptr; };
    tree.editItem(folder);
    EXPECT_FALSE(editing());

    // Losing the focus ends the move.
    QFocusEvent focusOut(QEvent::FocusOut, Qt::TabFocusReason);
    QCoreApplication::sendEvent(&tree, &focusOut);
    EXPECT_EQ(tree.viewport()->cursor().shape(), Qt::ArrowCursor);
    // The same call that was refused above now opens the editor, so the refusal came from the move
    // and not from the item.
    tree.editItem(folder);
    EXPECT_TRUE(editing());
}

TEST_F(FrmPartsTreeTest, GoingToAFavouriteFocusesItsItemInTheCatalogueTree)
{
    // The third favourite links to this item, so going to it has no target in the catalogue.
    Change(QStringLiteral("delete from dictree where id_dictree = 8"));
    Favourites().SetValue(
        {QStringLiteral("0,0=Папка"), QStringLiteral("0,4=Гильза"), QStringLiteral("0,8=Удалена")});
    Start();
    // Starts from a different item, so that the jump to the liner is a real change of focus.
    FocusCatalogue(ClutchItem);

    Favourite().setCurrentItem(FavouriteNamed(QStringLiteral("Гильза")));
    Click(QStringLiteral("BtnFavFocus"));
    // The jump must reach both the shared value and the tree, where the node's Tag carries the
    // item id.
    EXPECT_EQ(CatItem().Value(), LinerItem);
    ASSERT_NE(Tree().FocusedNode(), nullptr);
    EXPECT_EQ(Tree().FocusedNode()->Tag, LinerItem);

    // A folder does nothing; a deleted item leaves the tree where it was.
    Favourite().setCurrentItem(FavouriteNamed(QStringLiteral("Папка")));
    Click(QStringLiteral("BtnFavFocus"));
    EXPECT_EQ(Tree().FocusedNode()->Tag, LinerItem);
    Favourite().setCurrentItem(FavouriteNamed(QStringLiteral("Удалена")));
    Click(QStringLiteral("BtnFavFocus"));
    EXPECT_EQ(Tree().FocusedNode()->Tag, LinerItem);
}

TEST_F(FrmPartsTreeTest, EnterOnAFavouriteGoesToItsItem)
{
    // The favourite is nested in a folder and links to item 5, the HeadItem expected below.
    Favourites().SetValue({QStringLiteral("0,0=Папка"), QStringLiteral("1,5=Головка")});
    Start();
    QTreeWidget &tree = Favourite();
    tree.expandAll();
    tree.setCurrentItem(FavouriteNamed(QStringLiteral("Головка")));
    QTest::keyClick(&tree, Qt::Key_Return);
    ASSERT_NE(Tree().FocusedNode(), nullptr);
    EXPECT_EQ(Tree().FocusedNode()->Tag, HeadItem);
    EXPECT_EQ(CatItem().Value(), HeadItem);
}

TEST_F(FrmPartsTreeTest, FavouriteLevelsExpandTheFavouritesTree)
{
    Favourites().SetValue({QStringLiteral("0,0=А"), QStringLiteral("1,2=А1"), QStringLiteral("2,3=А11")});
    Start();
    // The button's number is how many levels become visible: 2 opens the top nodes only, so А is
    // open and А1 stays closed, while 1 closes the top nodes as well.
    Click(QStringLiteral("BtnFavLevel2"));
    EXPECT_TRUE(FavouriteNamed(QStringLiteral("А"))->isExpanded());
    EXPECT_FALSE(FavouriteNamed(QStringLiteral("А1"))->isExpanded());
    Click(QStringLiteral("BtnFavLevel1"));
    EXPECT_FALSE(FavouriteNamed(QStringLiteral("А"))->isExpanded());
}

TEST_F(FrmPartsTreeTest, TheDocumentListFollowsTheCurrentItem)
{
    QList<int> opened;
    // An action registered under this name stands in for the document view and notes which
    // document was chosen each time it runs.
    TPlexaAction *open = Catalog->Actions().AddNew(QStringLiteral("PartsDoc.Show"));
    open->SetOnExec([&opened](TPlexa &, QObject *) {
        opened << Doc().Value();
        return true;
    });
    Start();
    QTreeWidget &docs = Widget<QTreeWidget>(QStringLiteral("DocList"));
    // Changing the current node is enough to fill the list; no button or refresh is involved.
    Tree().Tree()->setCurrentIndex(IndexOf(Tree(), EngineItem));
    ASSERT_EQ(docs.topLevelItemCount(), 1);
    EXPECT_EQ(docs.topLevelItem(0)->text(0), QStringLiteral("Руководство по ремонту"));

    const QPoint row = docs.visualItemRect(docs.topLevelItem(0)).center();
    // A single click only chooses the document. The record of opened documents checked later holds
    // one entry, so this click has not run the action.
    QTest::mouseClick(docs.viewport(), Qt::LeftButton, {}, row);
    EXPECT_TRUE(Doc().Assigned());
    EXPECT_EQ(Doc().Value(), 1);

    // No documents: the list empties, the chosen document stays and opens.
    Tree().Tree()->setCurrentIndex(IndexOf(Tree(), ClutchItem));
    EXPECT_EQ(docs.topLevelItemCount(), 0);
    // The list is empty and the point hits no row, yet document 1 opens, because the choice is
    // kept in Doc and not in the list.
    DoubleClick(docs.viewport(), QPoint(5, 5));
    EXPECT_EQ(opened, QList<int> {1});
    // Takes the action away before the local list its handler refers to is gone, and sets up the
    // last check: with no such action, a double click does nothing.
    Catalog->Actions().Remove(open);
    DoubleClick(docs.viewport(), QPoint(5, 5));
    EXPECT_EQ(opened, QList<int> {1});
}

TEST_F(FrmPartsTreeTest, TheTreeEditorMenuStaysOffWithoutTheEditorModule)
{
    // The test rests on the editor module being absent from the plug-in directory, so this is
    // checked first; with the module there the menu could behave differently.
    ASSERT_FALSE(
        QFile::exists(QCoreApplication::applicationDirPath() + QStringLiteral("/plugins/PartsEditTree.so")));
    Start();
    QMenu &menu = Widget<QMenu>(QStringLiteral("PopupMenu1"));
    QWidget *viewport = Tree().Tree()->viewport();
    const QPoint at = Tree().Tree()->visualRect(IndexOf(Tree(), RootItem)).center();
    const auto requestMenu = [&] {
        // Both requests are of the keyboard kind and aimed at the same node, so the mouse press
        // between them is the only difference.
        QContextMenuEvent request(QContextMenuEvent::Keyboard, at, viewport->mapToGlobal(at));
        QCoreApplication::sendEvent(viewport, &request);
    };
    // Before any mouse press the menu still pops up (from the keyboard).
    requestMenu();
    EXPECT_TRUE(menu.isVisible());
    // Closed here so that the last check can only see a menu opened by the second request.
    menu.close();
    // The second request is sent while the right button is still down, after the view has seen the
    // press. Sent earlier, it would repeat the first check.
    QTest::mousePress(viewport, Qt::RightButton, {}, at);
    requestMenu();
    QTest::mouseRelease(viewport, Qt::RightButton, {}, at);
    EXPECT_FALSE(menu.isVisible());
}

TEST_F(FrmPartsTreeTest, TheTreeEditorCommandsRunTheEditorAction)
{
    QList<std::pair<bool, QString>> runs;
    TPlexaAction *editor = Catalog->Actions().AddNew(QStringLiteral("PartsEditTree.Show"));
    // Each run notes whether a catalogue item was assigned at that moment and which menu command
    // sent it. A sender that is not a QAction is recorded with an empty text.
    editor->SetOnExec([&runs](TPlexa &, QObject *sender) {
        const auto *item = qobject_cast<const QAction *>(sender);
        runs.append({CatItem().Assigned(), item ? item->text() : QString()});
        return true;
    });
    Start();
    const QList<QAction *> commands = Widget<QMenu>(QStringLiteral("PopupMenu1")).actions();
    // Two commands with a separator between them, so the commands are at indexes 0 and 2.
    ASSERT_EQ(commands.size(), 3);
    EXPECT_TRUE(commands[1]->isSeparator());

    QList<DialogRequest> boxes;
    {
        // Answers the message box with OK while in scope and keeps the request for checking. The
        // inner block limits it to the one command that is expected to ask.
        TDialogAnswererScope answer([&boxes](const DialogRequest &request) {
            boxes << request;
            return int(mrOk);
        });
        commands[0]->trigger();
    }
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0].text, QStringLiteral("Необходимо выбрать узел дерева!"));
    EXPECT_EQ(boxes[0].type, mtInformation);
    EXPECT_EQ(boxes[0].buttons, TMsgDlgButtons {mbOK});
    // Without a selected node the command stops at the message and never reaches the editor.
    EXPECT_TRUE(runs.isEmpty());

    FocusCatalogue(EngineItem);
    commands[0]->trigger();
    commands[2]->trigger();
    // The first command runs with the focused item assigned, since the editor needs to know whose
    // children to edit. The second runs with it unassigned, although the engine still has the
    // focus, because a new root node has no parent.
    EXPECT_EQ(runs,
              (QList<std::pair<bool, QString>> {{true, QStringLiteral("Редактировать вложенные элементы")},
                                                {false, QStringLiteral("Добавить корневой узел")}}));
    // The handler refers to the local list of runs, so the action must leave the catalogue before
    // the test returns.
    Catalog->Actions().Remove(editor);
}

} // namespace
