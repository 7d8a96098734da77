// Actions, menu paths, the action tree and the menus and tool bars built from
// it.
#include "PlexaTestSupport.h"

#include <DmPlexaUnit.h>
#include <PlexaUnit.h>

#include <gtest/gtest.h>

#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QToolBar>
#include <QToolButton>

namespace {

// The priority a node holds when its segment gives none or gives one that is not a number. Lower
// numbers sort first, so in the lists below an entry without a priority follows those of 0, 100 or
// 4000.
const qint32 MaxPriority = TPlexaActionNode::DefaultPriority;
// The group reported by a node whose segment names none, either before a "|" or in a group option.
// Separators depend on it too: neighbours that both have this group are not set apart.
const QString NoGroup = QStringLiteral("Без группы");

// The entries of a menu, menu bar or tool bar: captions, "-" for separators.
QStringList Entries(const QWidget &widget)
{
    // Keeps the order of the widget's own action list. Visibility is not looked at, so a hidden
    // entry would still be listed.
    QStringList entries;
    for (const QAction *action : widget.actions())
        entries << (action->isSeparator() ? QStringLiteral("-") : action->text());
    return entries;
}

// Takes the first entry whose text equals the caption exactly. The result is null both when no
// entry matches and when the matching entry opens no menu, so one null check by the caller covers
// both cases.
QMenu *SubMenu(const QWidget &widget, const QString &caption)
{
    for (QAction *action : widget.actions()) {
        if (action->text() == caption)
            return action->menu();
    }
    return nullptr;
}

// Feeds single segments of a menu path to Parse and checks the four values it takes out of each,
// without a tree or an action.
TEST(TPlexaActionNode, ParsesGroupCaptionAndOptionsOfASegment)
{
    struct Case {
        QString segment;
        QString caption;
        QString group;
        qint32 priority;
        QStringList options;
    };
    // The rules the rows fix: a group option beats the "2|" prefix; the text splits at the first
    // "|", so "a|b|c" gives group "a" and caption "b|c"; options are the last bracket pair at the
    // very end, so "Пункт(a)b(priority=3;)" keeps "(a)" in its caption; a trailing ";" adds no
    // empty option; a ")" with no "(" belongs to the caption; spaces are kept.
    const Case cases[] = {
        {"Каталог(priority=0;image=PartsTree.Show)",
         "Каталог",
         NoGroup,
         0,
         {"priority=0", "image=PartsTree.Show"}},
        {"2|Пункт", "Пункт", "2", MaxPriority, {}},
        {"2|Пункт(group=3)", "Пункт", "3", MaxPriority, {"group=3"}},
        {"Пункт(size=3)", "Пункт", NoGroup, MaxPriority, {"size=3"}},
        {"Пункт(PRIORITY=7;Group=x)", "Пункт", "x", 7, {"PRIORITY=7", "Group=x"}},
        {"Пункт(priority=много)", "Пункт", NoGroup, MaxPriority, {"priority=много"}},
        {"Пункт(без равенства)", "Пункт", NoGroup, MaxPriority, {"без равенства"}},
        {"Пункт)", "Пункт)", NoGroup, MaxPriority, {}},
        {"Пункт(a)b(priority=3;)", "Пункт(a)b", NoGroup, 3, {"priority=3"}},
        {" Два слова ()", " Два слова ", NoGroup, MaxPriority, {}},
        {"a|b|c", "b|c", "a", MaxPriority, {}},
        {"", "", NoGroup, MaxPriority, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.segment.toStdString());
        // A fresh node for each row, so that no group, priority or option of an earlier segment
        // can carry over.
        TPlexaActionNode node;
        node.Parse(c.segment);
        EXPECT_EQ(node.Caption(), c.caption);
        EXPECT_EQ(node.Group(), c.group);
        EXPECT_EQ(node.Priority(), c.priority);
        // Options keep their text as written, including those that had no effect: "priority=много"
        // is listed although the priority stays at the default, and "PRIORITY=7" keeps its
        // capitals although it is read as a priority.
        EXPECT_EQ(node.Options(), c.options);
    }
}

class TActionsTest : public ::testing::Test {
protected:
    // The members are already constructed when this body runs. Controller is declared after App
    // and is therefore destroyed before it, so App must cope with losing a linked controller.
    TActionsTest() { App.SetViewController(&Controller); }

    // Registers an action under the name and with all the given paths. The paths take effect in
    // the tree only at the next MakeTree, so the tests register first and build afterwards.
    TPlexaAction *Action(const QString &name, const QStringList &paths)
    {
        TPlexaAction *action = App.Actions().AddNew(name);
        // The handler runs long after this call has returned, so it holds its own copy of the
        // name. It reports success and leaves the name in Runs, which lets a test see which
        // actions ran and in what order.
        action->SetOnExec([this, name](TPlexa &, QObject *) {
            Runs << name;
            return true;
        });
        action->Paths() << paths;
        return action;
    }

    TPlexa App;
    TTestViewController Controller;
    QStringList Runs;
};

TEST_F(TActionsTest, TheFirstPathThroughANodeFixesItsPriorityAndLaterOnesAddChildren)
{
    // Creates the node "Меню" with priority 5 and, below it, "Первый" with action A.
    Action("A", {"Меню(priority=5)\\Первый"});
    // The first path goes through the existing "Меню", so its priority 7 and group 2 are dropped
    // and only "Второй" is added. The second path ends at the existing "Первый" and replaces A by
    // B there. Nodes are matched by caption alone: "Меню" and "Меню(priority=5)" name the same
    // node.
    Action("B", {"Меню(priority=7;group=2)\\Второй", "Меню\\Первый"});
    App.Actions().MakeTree();

    TPlexaActionTree &tree = App.Actions().Tree();
    ASSERT_EQ(tree.Count(), 1);
    TPlexaActionNode *menu = tree.Items(0);
    EXPECT_EQ(menu->Priority(), 5);
    EXPECT_EQ(menu->Group(), NoGroup);
    // Three paths give two children, because "Первый" is reached twice.
    ASSERT_EQ(menu->Children().Count(), 2);
    // The last path ending at a node gives it its action.
    EXPECT_EQ(menu->Children().Find("Первый")->Action(), App.Actions().Find("B"));
    EXPECT_EQ(menu->Children().Find("Второй")->Action(), App.Actions().Find("B"));
    // Paths only pass through "Меню" and none ends there, so it has no action of its own.
    EXPECT_EQ(menu->Action(), nullptr);
}

TEST_F(TActionsTest, PathsSplitAtBackslashes)
{
    // In the C++ literal each pair of backslashes is one character. The first path therefore has
    // two separators in a row and three segments: "Верх", an empty one and "Низ". The second path
    // ends in a separator.
    Action("A", {"Верх\\\\Низ", "Один\\", ""});
    App.Actions().MakeTree();
    TPlexaActionTree &tree = App.Actions().Tree();

    // An empty segment in the middle is a node with an empty caption; a final
    // "\" and an empty path add nothing.
    EXPECT_NE(tree.FindPath("Верх\\\\Низ"), nullptr);
    // A look-up treats a final "\" differently from a registration: here it asks for the child
    // with the empty caption, which the first path has created.
    EXPECT_EQ(tree.FindPath("Верх\\")->Caption(), QString());
    ASSERT_NE(tree.Find("Один"), nullptr);
    // The final "\" in "Один\" has made no empty child, and the action sits on "Один" itself.
    EXPECT_EQ(tree.Find("Один")->Children().Count(), 0);
    EXPECT_EQ(tree.Find("Один")->Action(), App.Actions().Find("A"));
    // The two roots are "Верх" and "Один"; the empty path has added no third one.
    EXPECT_EQ(tree.Count(), 2);
    // Captions are compared with their letter case.
    EXPECT_EQ(tree.FindPath("верх\\\\Низ"), nullptr);
}

TEST_F(TActionsTest, MakeTreeRebuildsTheTreeFromScratch)
{
    Action("A", {"Меню\\Пункт"});
    App.Actions().MakeTree();
    // The second call reads the same registered paths again. The tree must come out with one root
    // and one child, not with doubled entries.
    App.Actions().MakeTree();

    ASSERT_EQ(App.Actions().Tree().Count(), 1);
    EXPECT_EQ(App.Actions().Tree().Items(0)->Children().Count(), 1);
}

TEST_F(TActionsTest, ExecRunsTheHandlerAndShowsTheViewClassOnlyOnSuccess)
{
    App.ViewClasses().Add(PlexaViewClass<TCountingView>());
    struct Case {
        const char *name;
        bool hasHandler;
        bool handlerResult;
        bool hasViewClass;
        bool result;
        bool shown;
    };
    // Execute succeeds when there is something to run and the handler, if there is one, returns
    // true. The second row is the one to watch: its handler returns false, so the view class is
    // set but not shown and the result is false. With a view class alone, showing the view counts
    // as success.
    const Case cases[] = {
        {"handler true, view", true, true, true, true, true},
        {"handler false, view", true, false, true, false, false},
        {"handler true, no view", true, true, false, true, false},
        {"no handler, view", false, false, true, true, true},
        {"nothing", false, false, false, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Without this a view left over from the previous row would make the shown check pass or
        // fail for the wrong reason.
        Controller.CloseView();
        TPlexaAction *action = App.Actions().AddNew(QString::fromLatin1(c.name));
        // Capturing the row by reference is fine because the table outlives the loop, and each
        // handler is run only in its own pass.
        if (c.hasHandler)
            action->SetOnExec([&c](TPlexa &, QObject *) { return c.handlerResult; });
        if (c.hasViewClass)
            action->SetViewClassName(QStringLiteral("TCountingView"));

        EXPECT_EQ(App.Actions().Execute(action->Name(), nullptr), c.result);
        EXPECT_EQ(Controller.Current() != nullptr, c.shown);
        // Being executable depends on having a handler or a view class, not on what the handler
        // returns: the second row is executable and still gives false when run.
        EXPECT_EQ(action->isExecutable(), c.hasHandler || c.hasViewClass);
        // No enabled test is set here, so CheckEnabled gives the same answer as isExecutable.
        EXPECT_EQ(action->CheckEnabled(), c.hasHandler || c.hasViewClass);
    }
    // An unknown name makes Execute return false. The name differs from a registered one only in
    // its letter case.
    EXPECT_FALSE(App.Actions().Execute(QStringLiteral("handler TRUE, view"), nullptr));
}

TEST_F(TActionsTest, RefreshStateAppliesTheVisibleAndEnabledTests)
{
    bool visible = false;
    bool enabled = false;
    TPlexaAction *action = Action("Report", {"Быстрые отчёты\\Иллюстрации\\Спецификация"});
    // The tests read the local flags by reference, so changing a flag changes the answer at the
    // next check, not the GUI action at once.
    action->SetOnCheckVisible([&visible](TPlexa &) { return visible; });
    action->SetOnCheckEnabled([&enabled](TPlexa &) { return enabled; });
    App.Actions().MakeTree();
    TPlexaActionNode *reports = App.Actions().Tree().FindPath("Быстрые отчёты\\Иллюстрации");
    TPlexaActionNode *node = reports->Children().Find("Спецификация");
    TPlexaUiAction *uiAction = node->GetAction();

    // Never refreshed, a GUI action stays visible and enabled.
    EXPECT_TRUE(uiAction->isVisible());
    EXPECT_TRUE(uiAction->isEnabled());

    // The refresh is asked of the parent node and must reach the GUI action of the child below it.
    reports->RefreshState();
    EXPECT_FALSE(uiAction->isVisible());
    EXPECT_FALSE(uiAction->isEnabled());
    // A node whose tests say no refuses to run its action, even when called directly and not
    // through the GUI.
    EXPECT_FALSE(node->Execute());

    visible = enabled = true;
    // No RefreshState comes between the change of the flags and this call. Execute asks the tests
    // again itself and brings the GUI action up to date, which the next check confirms.
    EXPECT_TRUE(node->Execute());
    EXPECT_TRUE(uiAction->isVisible());
    // One entry only: the refused Execute above did not reach the handler.
    EXPECT_EQ(Runs, QStringList {"Report"});
    // No path ends at this node, so it has no action and therefore no GUI action. Callers have to
    // allow for null here.
    EXPECT_EQ(App.Actions().Tree().Find("Быстрые отчёты")->GetAction(), nullptr);
}

TEST_F(TActionsTest, ASubMenuOfAnActionTakesItsVisibleAndEnabledState)
{
    bool visible = false;
    bool enabled = false;
    TPlexaAction *action = Action("Reports", {"Меню\\Отчёты"});
    action->SetOnCheckVisible([&visible](TPlexa &) { return visible; });
    action->SetOnCheckEnabled([&enabled](TPlexa &) { return enabled; });
    // This path continues below "Отчёты", which already has an action. The node then has both an
    // action and children and appears in the menu as a sub-menu.
    Action("Drawing", {"Меню\\Отчёты\\Иллюстрация"});
    App.Actions().MakeTree();
    TPlexaActionNode *reports = App.Actions().Tree().FindPath("Меню\\Отчёты");
    QMenu menu;
    App.Actions().Tree().Find("Меню")->Children().CreateMenu(&menu);
    ASSERT_EQ(menu.actions().size(), 1);
    const QAction *entry = menu.actions().first();
    ASSERT_NE(entry->menu(), nullptr);

    // The entry is the QAction that stands for the sub-menu in its parent menu, so refreshing the
    // node must change that object.
    reports->RefreshState();
    EXPECT_FALSE(entry->isVisible());
    EXPECT_FALSE(entry->isEnabled());
    visible = enabled = true;
    // Changing the flags is not enough here: nothing is executed, so the entry changes only
    // through this second refresh.
    reports->RefreshState();
    EXPECT_TRUE(entry->isVisible());
    EXPECT_TRUE(entry->isEnabled());
}

TEST_F(TActionsTest, GroupsSetSiblingsApartBySeparatorsInMenusAndToolBars)
{
    // "Второй" gets group 2 from its prefix and "Третий" from its option, and both ways must give
    // the same group. "Первый" and "Четвёртый" have no group but end up at opposite ends because
    // of their priorities.
    Action("A", {"Вид\\Первый(priority=0)"});
    Action("B", {"Вид\\2|Второй(priority=100)"});
    Action("C", {"Вид\\Третий(priority=100;group=2)"});
    Action("D", {"Вид\\Четвёртый"});
    App.Actions().MakeTree();
    TPlexaActionTree &level = App.Actions().Tree().Find("Вид")->Children();

    QMenu menu;
    level.CreateMenu(&menu);
    QToolBar toolBar;
    level.CreateToolButtons(&toolBar);

    // Entries are sorted by priority first, and a separator is put wherever two neighbours differ
    // in group. The groups in order are none, 2, 2, none, which gives two separators.
    const QStringList expected {"Первый", "-", "Второй", "Третий", "-", "Четвёртый"};
    EXPECT_EQ(Entries(menu), expected);
    EXPECT_EQ(Entries(toolBar), expected);

    // Separators count as positions: 0 is "Первый", 1 the separator and 2 "Второй".
    menu.actions().at(2)->trigger();
    // Position 5 is "Четвёртый". The click goes to the button the tool bar made for the entry, so
    // the whole way from widget to handler is covered.
    qobject_cast<QToolButton *>(toolBar.widgetForAction(toolBar.actions().at(5)))->click();
    EXPECT_EQ(Runs, (QStringList {"B", "D"}));
}

TEST_F(TActionsTest, TheImageOptionsChooseTheNamedImageAndItsSize)
{
    // The image is added in 24 by 24 only, so a request that ends up at another size must find
    // nothing.
    QImage wide(24, 24, QImage::Format_RGB32);
    wide.fill(Qt::white);
    const TNamedImage *only24 =
        DmPlexa()->Images().Add(QStringLiteral("Test.Only24"), QPixmap::fromImage(wide));
    ASSERT_NE(only24, nullptr);
    struct Case {
        QString options;
        int index;
    };
    // "Exit" is found with and without a size. "Test.Only24" is found only when 24 is asked for: a
    // missing or unreadable image_size does not fall back to the size that exists. Option names
    // are read without regard to letter case, and a failed search gives -1.
    const Case cases[] = {
        {"image=Exit;image_size=24", TDmPlexa::ExitImage},
        {"image=Exit", TDmPlexa::ExitImage},
        {"image=Test.Only24;image_size=24", only24->ImageIndex()},
        {"IMAGE=Test.Only24;Image_Size=24", only24->ImageIndex()},
        {"image=Test.Only24;image_size=крупно", -1},
        {"image=Test.Only24", -1},
        {"image=Нет такого", -1},
        {"", -1},
    };
    // The option text serves three times: as the action name, inside the caption and, in brackets,
    // as the options. This gives each row a node of its own that can be found again by its
    // caption. The row without options becomes "Пункт ()", whose caption keeps the space at the
    // end.
    for (const Case &c : cases)
        Action(c.options, {QString("Меню\\Пункт " + c.options + "(" + c.options + ")")});
    App.Actions().MakeTree();

    for (const Case &c : cases) {
        SCOPED_TRACE(c.options.toStdString());
        // The path is given by caption, without the bracketed options, since these are not part of
        // a node's name.
        TPlexaActionNode *node = App.Actions().Tree().FindPath(QString("Меню\\Пункт " + c.options));
        ASSERT_NE(node, nullptr);
        TPlexaUiAction *uiAction = node->GetAction();
        EXPECT_EQ(uiAction->ImageIndex(), c.index);
        // The icon is empty exactly when no image was found.
        EXPECT_EQ(uiAction->icon().isNull(), c.index < 0);
        EXPECT_EQ(uiAction->text(), node->Caption());
    }
}

// The menu paths the catalogue's modules register, in the order the modules
// load (by file name), then the executable's own two actions.
TEST_F(TActionsTest, TheCataloguesMainMenuAndViewToolBar)
{
    // Most views register two paths. "Главное меню\Вид" and the root "Вид" are different nodes
    // with the same caption: the first feeds the menu bar, the second the tool bar. The order of
    // the rows matters where priorities are equal, as for "Группы и подгруппы", "О программе..."
    // and "Помощь".
    const std::pair<QString, QStringList> registrations[] = {
        {"PartsDetEnt.Show",
         {"Главное меню\\Вид(priority=100)\\Изготовители(priority=3000;image=PartsDetEnt.Show)",
          "Вид\\Изготовители(priority=3000;image=PartsDetEnt.Show)"}},
        {"PartsDetSearch.Show",
         {"Главное меню\\Вид(priority=100)\\Поиск деталей(priority=1000;image=PartsDetSearch.Show)",
          "Вид\\Поиск деталей(priority=1000;image=PartsDetSearch.Show)"}},
        {"PartsDetail.Show",
         {"Главное меню\\Вид(priority=100)\\Корзина(priority=12000;image=PartsDetail.Show)",
          "Вид\\Корзина(priority=12000;image=PartsDetail.Show)"}},
        {"PartsDoc.Show",
         {"Главное меню\\Справка(priority=10000)\\Документы(priority=4000;image=PartsDoc.Show)"}},
        {"PartsGroup.Show",
         {"Главное меню\\Справка(priority=10000)\\Группы и подгруппы(image=PartsGroup.Show)"}},
        {"Report.Image.Show", {"Отчёты\\Иллюстрации\\Иллюстрация"}},
        {"Report.Image.FastShow", {"Быстрые отчёты\\Иллюстрации\\Иллюстрация"}},
        {"PartsHotSpot.Show",
         {"Главное меню\\Вид(priority=100)\\Иллюстрация(priority=100;image=PartsHotSpot.Show)",
          "Вид\\Иллюстрация(priority=100;image=PartsHotSpot.Show)"}},
        {"PartsHotSpot.TreeDblClick", {"Двойной клик\\Дерево каталога"}},
        {"PartsReports.Show",
         {"Главное меню\\Вид(priority=100)\\Отчёты(priority=10000;image=PartsReports.Show)",
          "Вид\\Отчёты(priority=10000;image=PartsReports.Show)"}},
        {"PartsSearch.Show",
         {"Главное меню\\Вид(priority=100)\\Поиск(priority=2000;image=PartsSearch.Show)",
          "Вид\\Поиск(priority=2000;image=PartsSearch.Show)"}},
        {"PartsTree.Show",
         {"Главное меню\\Вид(priority=100)\\Каталог(priority=0;image=PartsTree.Show)",
          "Вид\\Каталог(priority=0;image=PartsTree.Show)"}},
        {"PartsWelcome.Show",
         {"Главное меню\\Справка(priority=10000)\\О программе...(group=2;image=PartsWelcome.Show)"}},
        {"Exit", {"Главное меню\\Файл(priority=0)\\Выход(image=Exit)"}},
        {"Help", {"Главное меню\\Справка(priority=10000)\\Помощь(image=Help)"}},
    };
    for (const auto &[name, paths] : registrations)
        Action(name, paths);
    App.Actions().MakeTree();
    TPlexaActionTree &tree = App.Actions().Tree();

    QMenuBar mainMenu;
    // The children of "Главное меню" become the menus of the bar; the root node itself is not
    // shown.
    tree.Find("Главное меню")->Children().CreateMenu(&mainMenu);
    QToolBar viewBar;
    tree.Find("Вид")->Children().CreateToolButtons(&viewBar);

    // Sorted by the priorities 0, 100 and 10000, although "Файл" is registered after the other
    // two.
    EXPECT_EQ(Entries(mainMenu), (QStringList {"Файл", "Вид", "Справка"}));
    ASSERT_NE(SubMenu(mainMenu, "Файл"), nullptr);
    EXPECT_EQ(Entries(*SubMenu(mainMenu, "Файл")), QStringList {"Выход"});
    // In order of priority: 0, 100, 1000, 2000, 3000, 10000, 12000. The same list serves for the
    // menu and the tool bar, so the two must not drift apart.
    const QStringList views {"Каталог",      "Иллюстрация", "Поиск деталей", "Поиск",
                             "Изготовители", "Отчёты",      "Корзина"};
    ASSERT_NE(SubMenu(mainMenu, "Вид"), nullptr);
    EXPECT_EQ(Entries(*SubMenu(mainMenu, "Вид")), views);
    ASSERT_NE(SubMenu(mainMenu, "Справка"), nullptr);
    // "Документы" leads with 4000; the other three have the default priority and stay in
    // registration order. "О программе..." has group 2 and stands between two entries without a
    // group, hence a separator on each side.
    EXPECT_EQ(Entries(*SubMenu(mainMenu, "Справка")),
              (QStringList {"Документы", "Группы и подгруппы", "-", "О программе...", "-", "Помощь"}));
    EXPECT_EQ(Entries(viewBar), views);

    const auto *exit = static_cast<const TPlexaUiAction *>(SubMenu(mainMenu, "Файл")->actions().at(0));
    EXPECT_EQ(exit->ImageIndex(), TDmPlexa::ExitImage);
    // Position 3 is "О программе...", as the separator before it takes position 2.
    SubMenu(mainMenu, "Справка")->actions().at(3)->trigger();
    viewBar.actions().at(0)->trigger();
    EXPECT_EQ(Runs, (QStringList {"PartsWelcome.Show", "PartsTree.Show"}));
}

} // namespace
