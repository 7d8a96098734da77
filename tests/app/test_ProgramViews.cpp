// The main window with every plug-in of the application folder, on the demo
// catalogue: the program's own start-up in this process, one run per test
// (CTest runs each in a process of its own).
#include "AppTestSupport.h"
#include "CatalogProgram.h"
#include "FrmCatalogUnit.h"

#include <DemoCatalogueFiles.h>
#include <DmPartsBaseUnit.h>
#include <EnvUnit.h>
#include <FbQuery.h>
#include <HelpChmFile.h>
#include <HelpContext.h>
#include <HotSpotViewUnit.h>
#include <KDialogs.h>
#include <PartsBaseUnit.h>
#include <PartsEnvNames.h>
#include <PlexaAction.h>
#include <PlexaUnit.h>
#include <PlexaView.h>
#include <RegStorageUnit.h>
#include <TestPrinters.h>

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <memory>

namespace {

QString AppDir()
{
    return qEnvironmentVariable("CATALOG_APP_DIR");
}

class ProgramViewsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Prepare();
        if (!IsSkipped())
            Start();
    }

    // The installation with the application folder's plug-ins and help, and
    // a demo catalogue.
    void Prepare()
    {
        static bool ran = false;
        if (ran)
            GTEST_SKIP() << "one run of the program per process";
        ran = true;
        StoreDefaultPassword(dir);
        for (const QString &name : {QStringLiteral("plugins"), QStringLiteral("Catalog.chm")})
            ASSERT_TRUE(QFile::link(AppDir() + u'/' + name, dir.filePath(name))) << name.toStdString();
        database = DemoCatalogueCopy(1, 0, dir.path());
    }

    void Start()
    {
        program = std::make_unique<TCatalogProgram>(
            MakeInstallation(dir), QStringList {u',' + database + QStringLiteral(",SYSDBA,qopvently")});
        ASSERT_TRUE(program->Startup());
        Window().activateWindow();
        QApplication::setActiveWindow(&Window());
    }

    void TearDown() override
    {
        if (program)
            program->Shutdown();
    }

    TFrmCatalog &Window() const { return program->MainWindow(); }
    TCatalogViewController &Controller() const { return *program->ViewController(); }
    QString Shown() const
    {
        const TPlexaView *view = Controller().Current();
        return view ? QString::fromLatin1(view->metaObject()->className()) : QString();
    }
    TPlexaView *Show(const QString &className) const { return Controller().ShowByClass(className); }

    // The view buttons of the tool bar that are checked, by caption.
    QStringList CheckedButtons() const
    {
        QStringList checked;
        for (const QAction *action : Window().ViewToolBar()->actions()) {
            if (action->isChecked())
                checked << action->text();
        }
        return checked;
    }

    // The menu entry that runs the named action.
    QAction *MenuAction(const QString &name) const
    {
        for (QAction *action : Window().BuiltActions(name)) {
            if (!Window().ViewToolBar()->actions().contains(action))
                return action;
        }
        ADD_FAILURE() << "no menu entry for " << name.toStdString();
        return nullptr;
    }

    // Presses the key where the user would: in the widget that has the focus.
    void Press(const QKeySequence &key) const
    {
        QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : &Window();
        QTest::keyClick(target, Qt::Key(key[0].key()), key[0].keyboardModifiers());
    }

    static TEnvInteger &Env(const TEnvKey<TEnvInteger> &key)
    {
        auto *value = dynamic_cast<TEnvInteger *>(Catalog->Env().Find(key.Name));
        EXPECT_NE(value, nullptr) << key.Name.data();
        return *value;
    }
    static void SetEnv(const TEnvKey<TEnvInteger> &key, qint32 value) { Env(key).Set(value); }

    // Catalogue items that have a drawing, with a position of each drawing.
    struct TDrawingItem {
        qint32 item;
        qint32 spot;
    };
    static std::vector<TDrawingItem> DrawingItems(int count)
    {
        TDmPartsBase *dm = DmPartsBase();
        TFbQuery query(dm->Database(), dm->TrRead(),
                       QStringLiteral("select dt.id_dictree, min(hs.id_spot) as id_spot from picture p"
                                      " join dictree dt on dt.id_dicline = p.id_dicline"
                                      " join hot_spot hs on hs.id_pic = p.id_pic"
                                      " group by dt.id_dictree order by dt.id_dictree"));
        query.Exec();
        std::vector<TDrawingItem> items;
        while (!query.Eof() && int(items.size()) < count) {
            items.push_back({query.FieldByName(QStringLiteral("id_dictree")).AsInteger(),
                             query.FieldByName(QStringLiteral("id_spot")).AsInteger()});
            query.Next();
        }
        query.Close();
        EXPECT_EQ(int(items.size()), count);
        return items;
    }

    QTemporaryDir dir;
    QString database;
    QStringList boxes;
    bool answerYes = true;
    TDialogAnswererScope answerer {[this](const DialogRequest &request) {
        boxes << request.text;
        if (request.buttons.Contains(mbYes))
            return answerYes ? int(mrYes) : int(mrNo);
        return int(mrOk);
    }};
    std::unique_ptr<TCatalogProgram> program;
};

} // namespace

TEST_F(ProgramViewsTest, EveryViewOpensAHelpTopicOfItsOwn)
{
    const THelpChmFile help(dir.filePath(QStringLiteral("Catalog.chm")));
    const QHash<QString, QString> topics {
        {QStringLiteral("TFrmPartsDetail"), QStringLiteral("/basket.htm")},
        {QStringLiteral("TFrmPartsDoc"), QStringLiteral("/docs.htm")},
        {QStringLiteral("TFrmPartsGroup"), QStringLiteral("/groups.htm")},
        {QStringLiteral("TFrmPartsWelcome"), QStringLiteral("/about.htm")},
        {QStringLiteral("TFrmPartsTree"), QStringLiteral("/tree.htm")},
        {QStringLiteral("TFrmPartsReports"), QStringLiteral("/reports.htm")},
    };
    ASSERT_GE(Catalog->ViewClasses().Count(), 10);
    for (const TPlexaViewClass *viewClass : Catalog->ViewClasses()) {
        TPlexaView *view = Controller().ShowView(*viewClass);
        ASSERT_NE(view, nullptr) << viewClass->ClassName().toStdString();
        const int context = FindHelpContext(view);
        const QString topic = help.ContextTopic(quint32(context));
        EXPECT_FALSE(topic.isEmpty()) << viewClass->ClassName().toStdString() << " context " << context;
        if (topics.contains(viewClass->ClassName())) {
            EXPECT_TRUE(topic.endsWith(topics.value(viewClass->ClassName())))
                << viewClass->ClassName().toStdString() << ": " << topic.toStdString();
        }
    }
}

TEST_F(ProgramViewsTest, TheCheckedViewButtonIsAlwaysTheShownViews)
{
    EXPECT_EQ(Shown(), QStringLiteral("TFrmPartsTree"));
    EXPECT_EQ(CheckedButtons(), QStringList {QStringLiteral("Каталог")});

    const std::vector<TDrawingItem> drawings = DrawingItems(1);
    SetEnv(PartsEnv::CatItem, drawings[0].item);
    MenuAction(QStringLiteral("PartsHotSpot.Show"))->trigger();
    EXPECT_EQ(CheckedButtons(), QStringList {QStringLiteral("Иллюстрация")});
    // A click on the checked button leaves it checked.
    Window().BuiltActions(QStringLiteral("PartsHotSpot.Show")).last()->trigger();
    EXPECT_EQ(CheckedButtons(), QStringList {QStringLiteral("Иллюстрация")});

    // "Справка" → "Группы и подгруппы": a view without a button.
    MenuAction(QStringLiteral("PartsGroup.Show"))->trigger();
    EXPECT_EQ(Shown(), QStringLiteral("TFrmPartsGroup"));
    EXPECT_EQ(CheckedButtons(), QStringList());

    // Views shown by other views' actions, not by their buttons.
    ASSERT_TRUE(Catalog->Actions().Execute(QStringLiteral("PartsDetSearch.Show"), nullptr));
    EXPECT_EQ(CheckedButtons(), QStringList {QStringLiteral("Поиск деталей")});
    SetEnv(PartsEnv::CatItem, drawings[0].item);
    ASSERT_TRUE(
        Catalog->Actions().Tree().FindPath(QStringLiteral("Двойной клик\\Дерево каталога"))->Execute());
    EXPECT_EQ(Shown(), QStringLiteral("TFrmPartsHotSpot"));
    EXPECT_EQ(CheckedButtons(), QStringList {QStringLiteral("Иллюстрация")});
    // A quick report opens the reports manager.
    ASSERT_TRUE(Controller().Current()->PrintPreview());
    EXPECT_EQ(Shown(), QStringLiteral("TFrmPartsReports"));
    EXPECT_EQ(CheckedButtons(), QStringList {QStringLiteral("Отчёты")});
}

TEST_F(ProgramViewsTest, ShortcutsRunTheirActionsAndAreShown)
{
    // Ctrl+1 ... Ctrl+7: the views of the "Вид" menu in its order.
    const QStringList views {QStringLiteral("TFrmPartsTree"),      QStringLiteral("TFrmPartsHotSpot"),
                             QStringLiteral("TFrmPartsDetSearch"), QStringLiteral("TFrmPartsSearch"),
                             QStringLiteral("TFrmPartsDetEnt"),    QStringLiteral("TFrmPartsReports"),
                             QStringLiteral("TFrmPartsDetail")};
    for (int i = views.size() - 1; i >= 0; --i) {
        Press(QKeySequence(int(Qt::CTRL) | int(Qt::Key_1 + i)));
        EXPECT_EQ(Shown(), views[i]) << "Ctrl+" << i + 1;
    }
    // The keys stand in the menu and in the buttons' tool tips.
    const QAction *catalogue = MenuAction(QStringLiteral("PartsTree.Show"));
    ASSERT_NE(catalogue, nullptr);
    EXPECT_EQ(catalogue->shortcut(), QKeySequence(QStringLiteral("Ctrl+1")));
    EXPECT_EQ(Window().BuiltActions(QStringLiteral("PartsTree.Show")).last()->toolTip(),
              QStringLiteral("Каталог (Ctrl+1)"));
    const struct {
        const char *action;
        const char *key;
    } keys[] = {{"Exit", "Ctrl+Q"}, {"Print", "Ctrl+P"},  {"Find", "Ctrl+F"},
                {"Refresh", "F5"},  {"Back", "Alt+Left"}, {"Forward", "Alt+Right"}};
    for (const auto &[action, key] : keys) {
        const QAction *entry = MenuAction(QString::fromLatin1(action));
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->shortcut(), QKeySequence(QString::fromLatin1(key))) << action;
    }

    // Ctrl+F: the focus in the shown view's search field.
    TPlexaView *search = Show(QStringLiteral("TFrmPartsSearch"));
    ASSERT_NE(search->SearchField(), nullptr);
    Press(QKeySequence(QStringLiteral("Ctrl+F")));
    EXPECT_TRUE(search->SearchField()->hasFocus()
                || search->SearchField()->isAncestorOf(QApplication::focusWidget()));

    // F5: the shown view is refreshed (the drawing of a new "CatItem").
    const std::vector<TDrawingItem> drawings = DrawingItems(2);
    SetEnv(PartsEnv::CatItem, drawings[0].item);
    TPlexaView *drawing = Show(QStringLiteral("TFrmPartsHotSpot"));
    auto *hotSpotView = drawing->findChild<THotSpotView *>(QStringLiteral("HotSpotView"));
    ASSERT_NE(hotSpotView, nullptr);
    const QString first = hotSpotView->Caption();
    SetEnv(PartsEnv::CatItem, drawings[1].item);
    Press(QKeySequence(Qt::Key_F5));
    EXPECT_NE(hotSpotView->Caption(), first);

    // On the drawing: +, −, 0 (1:1) and * (fit), once it has the focus.
    hotSpotView->setFocus();
    hotSpotView->SetScale(100);
    Press(QKeySequence(Qt::Key_Plus));
    EXPECT_GT(hotSpotView->Scale(), 100);
    Press(QKeySequence(Qt::Key_0));
    EXPECT_EQ(hotSpotView->Scale(), 100);
    Press(QKeySequence(Qt::Key_Minus));
    EXPECT_LT(hotSpotView->Scale(), 100);
    Press(QKeySequence(Qt::Key_Asterisk));
    EXPECT_EQ(hotSpotView->Scale(), hotSpotView->GetFitScale());
    EXPECT_TRUE(drawing->findChild<QToolButton *>(QStringLiteral("BtnFit"))->toolTip().endsWith(u'*'));
    // In the search field the keys are text.
    QComboBox *fastSearch = qobject_cast<QComboBox *>(drawing->SearchField());
    ASSERT_NE(fastSearch, nullptr);
    fastSearch->setFocus();
    hotSpotView->SetScale(100);
    Press(QKeySequence(Qt::Key_Plus));
    EXPECT_EQ(hotSpotView->Scale(), 100);
    EXPECT_EQ(fastSearch->currentText(), QStringLiteral("+"));

    // Ctrl+P: the drawing and its parts list in the report preview; in the
    // basket, its order.
    Window().setFocus();
    Press(QKeySequence(QStringLiteral("Ctrl+P")));
    EXPECT_EQ(Shown(), QStringLiteral("TFrmPartsReports"));
    Show(QStringLiteral("TFrmPartsDetail"));
    Window().setFocus();
    Press(QKeySequence(QStringLiteral("Ctrl+P")));
    EXPECT_EQ(Shown(), QStringLiteral("TFrmPartsReports"));

    // Ctrl+Q: the usual question; "no" keeps the program.
    answerYes = false;
    Press(QKeySequence(QStringLiteral("Ctrl+Q")));
    EXPECT_EQ(boxes.last(), QStringLiteral("Завершить работу программы?"));
    EXPECT_TRUE(Window().isVisible());
}

TEST_F(ProgramViewsTest, BackAndForwardReturnToTheViewItemAndPosition)
{
    TViewHistory &history = Controller().History();
    const std::vector<TDrawingItem> drawings = DrawingItems(2);
    const QAction *back = MenuAction(QStringLiteral("Back"));
    const QAction *forward = MenuAction(QStringLiteral("Forward"));
    ASSERT_TRUE(back && forward);
    EXPECT_FALSE(back->isEnabled()); // the first view only
    EXPECT_FALSE(forward->isEnabled());

    // The tree on the first drawing's item, then its drawing at a position.
    SetEnv(PartsEnv::CatItem, drawings[0].item);
    Press(QKeySequence(Qt::Key_F5));
    SetEnv(PartsEnv::HotSpot, drawings[0].spot);
    Press(QKeySequence(QStringLiteral("Ctrl+2")));
    ASSERT_EQ(Shown(), QStringLiteral("TFrmPartsHotSpot"));
    auto *hotSpotView = Controller().Current()->findChild<THotSpotView *>(QStringLiteral("HotSpotView"));
    EXPECT_EQ(hotSpotView->CurHotSpotID(), drawings[0].spot);
    EXPECT_TRUE(back->isEnabled());
    // The second drawing, shown by the drawing view itself (as the quick
    // find does), then the basket.
    const QString firstCaption = hotSpotView->Caption();
    SetEnv(PartsEnv::CatItem, drawings[1].item);
    Env(PartsEnv::HotSpot).SetAssigned(false);
    Show(QStringLiteral("TFrmPartsHotSpot"));
    const QString secondCaption = hotSpotView->Caption();
    ASSERT_NE(secondCaption, firstCaption);
    Press(QKeySequence(QStringLiteral("Ctrl+7")));
    EXPECT_EQ(history.Count(), 4);

    // Back: the second drawing, the first at its position, the tree on its item.
    Press(QKeySequence(QStringLiteral("Alt+Left")));
    EXPECT_EQ(Shown(), QStringLiteral("TFrmPartsHotSpot"));
    EXPECT_EQ(hotSpotView->Caption(), secondCaption);
    Press(QKeySequence(QStringLiteral("Alt+Left")));
    EXPECT_EQ(hotSpotView->Caption(), firstCaption);
    EXPECT_EQ(hotSpotView->CurHotSpotID(), drawings[0].spot);
    EXPECT_EQ(Env(PartsEnv::CatItem).Value(), drawings[0].item);
    // The mouse's back button does the same.
    QTest::mouseClick(Window().ScrollBox()->viewport(), Qt::BackButton);
    EXPECT_EQ(Shown(), QStringLiteral("TFrmPartsTree"));
    EXPECT_EQ(Env(PartsEnv::CatItem).Value(), drawings[0].item);
    EXPECT_FALSE(back->isEnabled());
    EXPECT_TRUE(forward->isEnabled());
    EXPECT_EQ(CheckedButtons(), QStringList {QStringLiteral("Каталог")});

    // Forward, then somewhere new: the steps ahead are dropped.
    Press(QKeySequence(QStringLiteral("Alt+Right")));
    EXPECT_EQ(hotSpotView->Caption(), firstCaption);
    EXPECT_EQ(history.Index(), 1);
    Press(QKeySequence(QStringLiteral("Ctrl+4")));
    EXPECT_EQ(history.Count(), 3);
    EXPECT_FALSE(forward->isEnabled());
    // Showing the shown view on the same item adds no step.
    Press(QKeySequence(Qt::Key_F5));
    EXPECT_EQ(history.Count(), 3);
}

// Settings as an earlier run left them: the item chosen last.
class ProgramReopenTest : public ProgramViewsTest {
protected:
    void SetUp() override
    {
        Prepare();
        if (IsSkipped())
            return;
        DmPartsBase()->Connect(QString(), database, QStringLiteral("SYSDBA"), QString());
        chosen = DrawingItems(1).front();
        DmPartsBase()->Disconnect();
        TRegStorage settings;
        settings.SetKey(QStringLiteral("\\Software\\VELT_Catalog_3"));
        settings.Reg(QStringLiteral("LastCatItem"), 0)->SetValue(chosen.item);
        settings.Save();
        Start();
    }

    TDrawingItem chosen {};
};

TEST_F(ProgramReopenTest, TheTreeAndTheDrawingOpenOnTheItemChosenLast)
{
    EXPECT_EQ(Shown(), QStringLiteral("TFrmPartsTree"));
    EXPECT_EQ(Env(PartsEnv::CatItem).Value(), chosen.item);
    EXPECT_TRUE(Env(PartsEnv::CatItem).Assigned());
    const auto *tree = Controller().Current()->findChild<QAbstractItemView *>(QStringLiteral("Tree"));
    ASSERT_NE(tree, nullptr);
    EXPECT_TRUE(tree->currentIndex().isValid());
    Press(QKeySequence(QStringLiteral("Ctrl+2")));
    const auto *drawing = Controller().Current()->findChild<THotSpotView *>(QStringLiteral("HotSpotView"));
    ASSERT_NE(drawing, nullptr);
    EXPECT_FALSE(drawing->Caption().isEmpty());

    // Another item, then the end: the next start opens on that one.
    const std::vector<TDrawingItem> items = DrawingItems(2);
    SetEnv(PartsEnv::CatItem, items[1].item);
    Press(QKeySequence(QStringLiteral("Ctrl+1")));
    program->Shutdown();
    program.reset();
    TRegStorage settings;
    settings.SetKey(QStringLiteral("\\Software\\VELT_Catalog_3"));
    TStorageItem_Integer *last = settings.Reg(QStringLiteral("LastCatItem"), 0);
    settings.Load();
    EXPECT_EQ(last->Value(), items[1].item);
}
