// The help viewer against the compiled help file of the application folder:
// context numbers, contents, index, keyword and topic requests, the file-name
// rules, F1, and what happens without a usable file.
#include "HelpBrowser.h"
#include "HelpChmFile.h"
#include "HelpContext.h"
#include "HelpManager.h"
#include "HelpSitemap.h"
#include "HelpWindow.h"
#include "StoHtmlHelp.h"

#include <TestPrinters.h>

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStringEncoder>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

#include <ostream>
#include <set>

namespace {

// Without the environment variable this gives "/Catalog.chm", and the existence check in SetUp()
// reports the path it tried.
QString AppHelpFile()
{
    return qEnvironmentVariable("CATALOG_APP_DIR") + QStringLiteral("/Catalog.chm");
}

// Gives each test the shared help manager with the application's help file set, and puts both
// manager and viewer back afterwards. Requests go to the manager, which passes them to the viewer;
// the results are read from the viewer's window.
class StoHtmlHelpTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(m_viewer, nullptr) << "the library registers its viewer when it is loaded";
        ASSERT_TRUE(QFileInfo::exists(AppHelpFile())) << qPrintable(AppHelpFile());
        m_help.SetHelpFile(AppHelpFile());
    }

    void TearDown() override
    {
        // Manager and viewer outlive the test, so the window and the file name have to go here. A
        // window left over would break a test that expects none.
        m_viewer->SoftShutDown();
        m_help.SetHelpFile(QString());
    }

    THelpWindow *Window() const { return m_viewer->Window(); }

    // Finds a part of the help window by object name and type, at any depth. The result is null
    // without a window as well as without a match, so tests check Window() or the part before
    // using it.
    template<typename T> T *Part(const char *name) const
    {
        return Window() ? Window()->findChild<T *>(QLatin1String(name)) : nullptr;
    }

    static QStringList TopLevelTexts(const QTreeWidget *tree)
    {
        QStringList texts;
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            texts.append(tree->topLevelItem(i)->text(0));
        return texts;
    }

    // Both objects are process-wide; the viewer's pointer may be null until SetUp() has checked
    // it.
    THelpManager &m_help = THelpManager::Instance();
    TStoHtmlHelpViewer *m_viewer = TStoHtmlHelpViewer::Instance();
};

TEST_F(StoHtmlHelpTest, RegistersWithTheHelpManagerAsViewerAndSelector)
{
    EXPECT_EQ(m_viewer->HelpManager(), &m_help);
    EXPECT_GT(m_viewer->ViewerId(), 0);
    EXPECT_EQ(m_help.HelpSelector(), m_viewer);
    EXPECT_EQ(m_viewer->GetViewerName(), QStringLiteral("StoHtmlHelp"));
    EXPECT_TRUE(m_viewer->CanShowTableOfContents());
}

TEST_F(StoHtmlHelpTest, ChmFileNameRules)
{
    // The rule looks at the end of the last path component and ignores case. ".chm" alone passes,
    // "chm" lacks the dot, and a folder called "dir.chm" does not help a file without the
    // extension.
    const struct {
        const char *name;
        bool chm;
    } cases[] = {
        {"Catalog.chm", true},
        {"/opt/catalog/CATALOG.CHM", true},
        {"help.Chm", true},
        {".chm", true},
        {"a.chm.txt", false},
        {"Catalog", false},
        {"chm", false},
        {"", false},
        {"/x/help.chm/topic", false},
        {"/dir.chm/Catalog", false},
        {"Catalog.hlp", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TStoHtmlHelpViewer::IsChmFile(QString::fromUtf8(c.name)), c.chm) << c.name;

    // The context number is the same in both calls, so the file name alone decides.
    EXPECT_TRUE(m_viewer->UnderstandsContext(10, QStringLiteral("x.CHM")));
    EXPECT_FALSE(m_viewer->UnderstandsContext(10, QStringLiteral("x.hlp")));
}

TEST_F(StoHtmlHelpTest, HelpFileWithoutFolderIsLookedForBesideTheLibrary)
{
    m_help.SetHelpFile(QStringLiteral("Catalog.chm"));
    // Canonical paths are compared because the same file may be reached through links or "..".
    EXPECT_EQ(QFileInfo(m_viewer->HelpFile()).canonicalFilePath(),
              QFileInfo(AppHelpFile()).canonicalFilePath());

    m_help.SetHelpFile(QStringLiteral("/srv/help/Other.chm"));
    // A name with a folder is taken as it stands, whether or not the file exists.
    EXPECT_EQ(m_viewer->HelpFile(), QStringLiteral("/srv/help/Other.chm"));

    // A request that names its file goes there instead.
    m_help.SetHelpFile(QStringLiteral("/nowhere/Absent.hlp"));
    // The manager's own file is a .hlp, which the viewer would refuse, so a topic can appear only
    // if the file of the request was used.
    EXPECT_TRUE(m_help.ShowContext(20, AppHelpFile()));
    ASSERT_NE(Window(), nullptr);
    EXPECT_EQ(Window()->CurrentTopic(), QStringLiteral("/tree.htm"));
    EXPECT_TRUE(m_help.CurrentHelpFile().isEmpty()) << "the request's file lasts for the request only";
}

TEST_F(StoHtmlHelpTest, KeywordStringsAndSelection)
{
    // An offer is the viewer's name, a colon, a space and the keyword. SelectKeyword() recognises
    // its own offers by that beginning.
    EXPECT_EQ(m_viewer->GetHelpStrings(QStringLiteral("Корзина")),
              QStringList {QStringLiteral("StoHtmlHelp: Корзина")});

    // The result is the index of the first offer of this viewer, or 0 when there is none. In the
    // third case a longer name, a name without a colon and a name in lower case all fail to match;
    // ignoring case would have given 2.
    const struct {
        QStringList offers;
        int chosen;
    } keywordCases[] = {
        {{QStringLiteral("WinHelp: a"), QStringLiteral("StoHtmlHelp: b")}, 1},
        {{QStringLiteral("StoHtmlHelp: a"), QStringLiteral("StoHtmlHelp: b")}, 0},
        {{QStringLiteral("StoHtmlHelpX: a"), QStringLiteral("StoHtmlHelp"), QStringLiteral("stohtmlhelp: c")},
         0},
        {{}, 0},
    };
    for (const auto &c : keywordCases)
        EXPECT_EQ(m_viewer->SelectKeyword(c.offers), c.chosen) << qPrintable(c.offers.join(QLatin1Char('|')));

    // Here bare viewer names are compared, and a list without this viewer gives -1 rather than the
    // 0 of SelectKeyword().
    EXPECT_EQ(m_viewer->TableOfContents({QStringLiteral("WinHelp"), QStringLiteral("StoHtmlHelp")}), 1);
    EXPECT_EQ(m_viewer->TableOfContents({QStringLiteral("WinHelp")}), -1);
}

TEST_F(StoHtmlHelpTest, EveryContextNumberOpensItsTopic)
{
    // Each row ties a context number to the topic file, the entry selected in the contents and the
    // title of the topic document. For 150 the last two differ, so that row gives both; a row
    // without a title expects the caption in both places.
    const struct {
        int context;
        const char *topic;
        const char *caption;
        const char *title = nullptr; // the topic's own title, when it differs from its contents entry
    } cases[] = {
        {10, "/connect.htm", "Подключение к базе данных"},
        {20, "/tree.htm", "Навигатор по дереву Каталога"},
        {30, "/favourites.htm", "Избранное"},
        {40, "/drawing.htm", "Просмотр иллюстрации"},
        {50, "/drawing_details.htm", "Детали по позициям"},
        {55, "/drawing_props.htm", "Подробные сведения о детали"},
        {60, "/fastsearch.htm", "Быстрый поиск деталей"},
        {65, "/finddrawing.htm", "Поиск иллюстрации"},
        {70, "/search.htm", "Поиск по каталогу"},
        {80, "/search_color.htm", "Выделение цветом по дополнительному критерию"},
        {90, "/detsearch.htm", "Поиск деталей"},
        {100, "/detsearch_results.htm", "Результаты поиска деталей"},
        {110, "/detent.htm", "Изготовители деталей"},
        {130, "/detent_search.htm", "Поиск изготовителей"},
        {120, "/basket.htm", "Корзина"},
        {140, "/reports.htm", "Менеджер отчётов"},
        {150, "/docs.htm", "Справочные документы", "Навигатор по справочным документам"},
        {160, "/groups.htm", "Указатели групп и подгрупп", "Указатели групп и подгрупп на автомобиль"},
        {170, "/about.htm", "О программе"},
    };
    for (const auto &c : cases) {
        EXPECT_TRUE(m_help.ShowContext(c.context)) << c.context;
        // The assertion ends the test at once, since the lines after it use the window without
        // asking again.
        ASSERT_NE(Window(), nullptr);
        EXPECT_TRUE(Window()->isVisible());
        EXPECT_EQ(Window()->CurrentTopic(), QString::fromUtf8(c.topic)) << c.context;
        // The contents follow the topic shown.
        const QTreeWidget *contents = Part<QTreeWidget>("helpContents");
        ASSERT_NE(contents, nullptr);
        ASSERT_NE(contents->currentItem(), nullptr) << c.context;
        EXPECT_EQ(contents->currentItem()->text(0), QString::fromUtf8(c.caption)) << c.context;
        EXPECT_EQ(Part<QTextBrowser>("helpBrowser")->documentTitle(),
                  QString::fromUtf8(c.title ? c.title : c.caption))
            << c.context;
    }

    // The map of the file holds exactly these numbers.
    const THelpChmFile file(AppHelpFile());
    const QList<quint32> mapped = file.Contexts();
    // Comparing sets leaves the order of the map open but fails on a number too many as well as on
    // one missing. A context added to the help file needs an entry here and a row in the table
    // above.
    EXPECT_EQ(std::set<quint32>(mapped.begin(), mapped.end()),
              (std::set<quint32> {10, 20, 30, 40, 50, 55, 60, 65, 70, 80, 90, 100, 110, 120, 130, 140, 150,
                                  160, 170}));

    // A number the file does not map shows the contents and their first topic.
    m_viewer->SoftShutDown();
    m_help.ShowContext(12345);
    ASSERT_NE(Window(), nullptr);
    EXPECT_EQ(Window()->CurrentTopic(), QStringLiteral("/index.htm"));
    // Tab 0 holds the contents and tab 1 the index.
    EXPECT_EQ(Part<QTabWidget>("helpTabs")->currentIndex(), 0);
}

TEST_F(StoHtmlHelpTest, TableOfContentsAndIndexAreLoaded)
{
    EXPECT_TRUE(m_help.ShowTableOfContents());
    ASSERT_NE(Window(), nullptr);
    EXPECT_TRUE(Window()->isVisible());
    EXPECT_EQ(Window()->windowTitle(), QStringLiteral("ВЕЛТ Каталог KQ — справка"));
    EXPECT_EQ(Window()->CurrentTopic(), QStringLiteral("/index.htm")) << "the default topic";

    const QTreeWidget *contents = Part<QTreeWidget>("helpContents");
    ASSERT_NE(contents, nullptr);
    EXPECT_EQ(TopLevelTexts(contents),
              (QStringList {QStringLiteral("Каталог запчастей и сборочных единиц"),
                            QStringLiteral("Дерево каталога"), QStringLiteral("Иллюстрации"),
                            QStringLiteral("Поиск"), QStringLiteral("Изготовители"),
                            QStringLiteral("Корзина"), QStringLiteral("Печать и отчёты"),
                            QStringLiteral("Справочные документы"), QStringLiteral("О программе")}));

    // Every entry of the contents and the index leads to a topic of the file.
    const THelpChmFile file(AppHelpFile());
    int entries = 0;
    for (const char *name : {"helpContents", "helpIndex"}) {
        // The iterator walks nested entries too, not just the top level, and one counter runs
        // through both trees.
        for (QTreeWidgetItemIterator it(Part<QTreeWidget>(name)); *it; ++it, ++entries) {
            // The topic is kept with the item as user data. Taking the path of its URL drops a
            // "#..." part, which names a place within a topic and not an object in the file.
            const QString topic = (*it)->data(0, Qt::UserRole).toString();
            EXPECT_TRUE(file.Exists(THelpBrowser::TopicUrl(topic).path()))
                << name << ": " << qPrintable(topic);
        }
    }
    // Empty trees would pass the loop without a single check; the count rules that out.
    EXPECT_GT(entries, 100);

    const QTreeWidget *index = Part<QTreeWidget>("helpIndex");
    ASSERT_NE(index, nullptr);
    const QStringList keywords = TopLevelTexts(index);
    EXPECT_TRUE(keywords.contains(QStringLiteral("Корзина")));
    EXPECT_TRUE(keywords.contains(QStringLiteral("Полный номер детали"))
                || keywords.contains(QStringLiteral("Номер детали")));
}

TEST_F(StoHtmlHelpTest, KeywordRequestFiltersTheIndexAndOpensAnExactEntry)
{
    // An exact keyword does three things: it brings the index tab to the front, fills the filter
    // and opens the topic of the entry.
    EXPECT_TRUE(m_help.ShowKeyword(QStringLiteral("Корзина")));
    ASSERT_NE(Window(), nullptr);
    EXPECT_EQ(Part<QTabWidget>("helpTabs")->currentIndex(), 1);
    EXPECT_EQ(Part<QLineEdit>("helpIndexFilter")->text(), QStringLiteral("Корзина"));
    EXPECT_EQ(Window()->CurrentTopic(), QStringLiteral("/basket.htm"));

    // The viewer takes the keyword out of its own entry; a part of a word
    // only filters the index.
    m_viewer->ShowHelp(QStringLiteral("StoHtmlHelp:   поиск "));
    EXPECT_EQ(Part<QLineEdit>("helpIndexFilter")->text(), QStringLiteral("поиск"));
    QTreeWidget *index = Part<QTreeWidget>("helpIndex");
    // Repeats the filter's rule independently of the window: the text may stand anywhere in an
    // entry, and case does not matter.
    const auto holds = [](const QTreeWidgetItem *item) {
        return item->text(0).contains(QStringLiteral("поиск"), Qt::CaseInsensitive);
    };
    int shown = 0;
    for (int i = 0; i < index->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *keyword = index->topLevelItem(i);
        // A keyword stays visible for the sake of a matching child even if its own text does not
        // match. The comparison below works both ways, so a keyword wrongly hidden fails just like
        // one wrongly shown.
        bool childHolds = false;
        for (int c = 0; c < keyword->childCount(); ++c)
            childHolds = childHolds || holds(keyword->child(c));
        EXPECT_EQ(!keyword->isHidden(), holds(keyword) || childHolds) << qPrintable(keyword->text(0));
        shown += keyword->isHidden() ? 0 : 1;
    }
    // Guards against a filter that hides everything.
    EXPECT_GE(shown, 2);
    ASSERT_NE(index->currentItem(), nullptr);
    // The selection lands on an entry that begins with the text, not on one that merely contains
    // it.
    EXPECT_TRUE(index->currentItem()->text(0).startsWith(QStringLiteral("Поиск")));
}

TEST_F(StoHtmlHelpTest, TopicRequestsGetTheDefaultExtension)
{
    // ".htm" is added to a name that does not have it, ahead of any "#" part: "favourites#top"
    // leads to "/favourites.htm". Another extension does not count as one, so "wildcards.txt"
    // becomes "/wildcards.txt.htm". The topic is reported with a leading slash and without the "#"
    // part.
    const struct {
        const char *topic;
        const char *shown;
        bool inFile;
    } cases[] = {
        {"connect", "/connect.htm", true},
        {"basket.htm", "/basket.htm", true},
        {"/tree.htm#docs", "/tree.htm", true},
        {"favourites#top", "/favourites.htm", true},
        {"wildcards.txt", "/wildcards.txt.htm", false},
    };
    for (const auto &c : cases) {
        // The request succeeds even for a topic the file lacks, because the window opens and
        // explains the gap itself.
        EXPECT_TRUE(m_help.ShowTopic(QString::fromUtf8(c.topic))) << c.topic;
        ASSERT_NE(Window(), nullptr);
        EXPECT_EQ(Window()->CurrentTopic(), QString::fromUtf8(c.shown)) << c.topic;
        // A topic the file lacks says so in the topic pane.
        EXPECT_EQ(Part<QTextBrowser>("helpBrowser")->toPlainText().contains(QStringLiteral("нет раздела")),
                  !c.inFile)
            << c.topic;
    }
}

TEST_F(StoHtmlHelpTest, HelpFileThatIsNoChmFileIsNotShown)
{
    // The name alone rules this file out, before any question of whether it exists.
    m_help.SetHelpFile(QStringLiteral("/opt/catalog/Catalog.hlp"));
    EXPECT_FALSE(m_help.ShowContext(10));
    EXPECT_FALSE(m_help.ShowKeyword(QStringLiteral("Корзина")));
    EXPECT_FALSE(m_help.ShowTopic(QStringLiteral("connect")));
    m_help.ShowTableOfContents();
    // Asked directly, the viewer shows nothing although the file passed is usable. A request to
    // the manager that names this file does open a window while a .hlp is set, so the way through
    // the manager matters.
    m_viewer->DisplayHelpByContext(10, AppHelpFile());
    EXPECT_EQ(Window(), nullptr);
}

TEST_F(StoHtmlHelpTest, MissingHelpFileSaysSoAndTheNextRequestRecovers)
{
    QTemporaryDir dir;
    // The folder is new and empty, so the file is missing although its name passes the .chm rule.
    // Unlike a .hlp, such a request is accepted and opens a window with the message.
    m_help.SetHelpFile(dir.filePath(QStringLiteral("Absent.chm")));
    EXPECT_TRUE(m_help.ShowContext(10));
    ASSERT_NE(Window(), nullptr);
    EXPECT_TRUE(Window()->isVisible());
    EXPECT_FALSE(Window()->IsOpen());
    EXPECT_TRUE(Window()->CurrentTopic().isEmpty());
    EXPECT_TRUE(Part<QTextBrowser>("helpBrowser")
                    ->toPlainText()
                    .contains(QStringLiteral("Не удалось открыть файл справки")));
    EXPECT_EQ(Part<QTreeWidget>("helpContents")->topLevelItemCount(), 0);

    // A file that is no help file at all reads the same way.
    QFile junk(dir.filePath(QStringLiteral("Junk.chm")));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a compiled help file");
    // Closing writes the buffered text to disk before the viewer reads the file.
    junk.close();
    m_help.SetHelpFile(junk.fileName());
    m_help.ShowTableOfContents();
    EXPECT_FALSE(Window()->IsOpen());

    // A failed file must leave nothing behind that keeps the next good one from opening.
    m_help.SetHelpFile(AppHelpFile());
    EXPECT_TRUE(m_help.ShowContext(10));
    EXPECT_TRUE(Window()->IsOpen());
    EXPECT_EQ(Window()->CurrentTopic(), QStringLiteral("/connect.htm"));
}

TEST_F(StoHtmlHelpTest, F1OpensTheTopicOfTheNearestWidgetWithAContext)
{
    InstallHelpKey();
    // Installing the key handler a second time must leave F1 working as after the first.
    InstallHelpKey();
    QWidget form;
    auto *panel = new QWidget(&form);
    auto *edit = new QLineEdit(panel);
    auto *layout = new QVBoxLayout(&form);
    layout->addWidget(panel);
    // Only the form gets a number. HelpContext() reads the widget's own, where 0 means none, while
    // FindHelpContext() climbs from edit over panel to form and finds 90.
    SetHelpContext(&form, 90);
    EXPECT_EQ(HelpContext(panel), 0);
    EXPECT_EQ(FindHelpContext(edit), 90);
    EXPECT_EQ(FindHelpContext(nullptr), 0);

    // The event is delivered at once within sendEvent(), so the form needs neither to be shown nor
    // to have the focus.
    const auto pressF1 = [](QWidget *target, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_F1, modifiers);
        QApplication::sendEvent(target, &press);
        return press.isAccepted();
    };
    pressF1(edit);
    ASSERT_NE(Window(), nullptr);
    EXPECT_EQ(Window()->CurrentTopic(), QStringLiteral("/detsearch.htm"));

    // The widget's own number now comes before the 90 of the form.
    SetHelpContext(edit, 100);
    pressF1(edit);
    EXPECT_EQ(Window()->CurrentTopic(), QStringLiteral("/detsearch_results.htm"));

    // Shift+F1 is not the help key.
    SetHelpContext(edit, 10);
    pressF1(edit, Qt::ShiftModifier);
    EXPECT_EQ(Window()->CurrentTopic(), QStringLiteral("/detsearch_results.htm"));

    // Without any context F1 opens the contents.
    m_viewer->SoftShutDown();
    QLineEdit lonely;
    pressF1(&lonely);
    ASSERT_NE(Window(), nullptr);
    EXPECT_EQ(Window()->CurrentTopic(), QStringLiteral("/index.htm"));
}

TEST_F(StoHtmlHelpTest, HelpWindowJoinsTheModalDialogInFront)
{
    // Held by a pointer so that the dialog can be destroyed in the middle of the test.
    auto dialog = std::make_unique<QDialog>();
    dialog->setModal(true);
    dialog->show();
    // The rest means something only if Qt takes this dialog for the active modal one.
    ASSERT_EQ(QApplication::activeModalWidget(), dialog.get());
    EXPECT_TRUE(m_help.ShowContext(10));
    ASSERT_NE(Window(), nullptr);
    // A modal dialog blocks input to other windows but not to its own children, so the help window
    // has to be its child to be usable. It must still be a window of its own, not a part laid out
    // inside the dialog.
    EXPECT_EQ(Window()->parentWidget(), dialog.get());
    EXPECT_TRUE(Window()->isWindow());
    EXPECT_TRUE(Window()->isVisible());

    // The dialog takes its help window along; the next request makes a new one.
    dialog.reset();
    // The dialog deletes its children, so the viewer must notice the loss and give null instead of
    // a pointer to a deleted window.
    EXPECT_EQ(Window(), nullptr);
    EXPECT_TRUE(m_help.ShowContext(20));
    ASSERT_NE(Window(), nullptr);
    EXPECT_EQ(Window()->CurrentTopic(), QStringLiteral("/tree.htm"));
}

TEST(HelpChmFileTest, ResolvesAPathByItsLongestExistingSuffix)
{
    // A set of paths stands in for the help file, so the search is tested without one. As both
    // "/sub/a.htm" and "/a.htm" exist, the first case shows that leading folders are dropped one
    // by one and the longest match wins.
    const std::set<QString> objects {QStringLiteral("/a.htm"), QStringLiteral("/sub/a.htm"),
                                     QStringLiteral("/b.htm")};
    const auto exists = [&objects](const QString &path) { return objects.count(path) > 0; };
    // Backslashes count as separators, and a bare name gets its leading slash. An empty result
    // means that no suffix exists, which also holds for a path ending in a slash and for an empty
    // one.
    const struct {
        const char *path;
        const char *resolved;
    } cases[] = {
        {"/home/user/build/docs/help/sub/a.htm", "/sub/a.htm"},
        {"/home/user/build/docs/help/a.htm", "/a.htm"},
        {"C:\\Work\\help\\b.htm", "/b.htm"},
        {"b.htm", "/b.htm"},
        {"/sub/a.htm", "/sub/a.htm"},
        {"/home/user/c.htm", ""},
        {"/home/user/", ""},
        {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(THelpChmFile::ResolveSuffix(QString::fromUtf8(c.path), exists),
                  QString::fromUtf8(c.resolved))
            << c.path;
}

TEST(HelpChmFileTest, MissingFileIsNotOpen)
{
    const THelpChmFile file(QStringLiteral("/nonexistent/Catalog.chm"));
    // An object without a file still answers its queries, with false, no value or an empty text.
    EXPECT_FALSE(file.IsOpen());
    EXPECT_FALSE(file.Exists(QStringLiteral("/index.htm")));
    EXPECT_FALSE(file.Read(QStringLiteral("/index.htm")).has_value());
    EXPECT_TRUE(file.ContextTopic(10).isEmpty());
}

TEST(HelpSitemapTest, ParsesNestedEntriesAndTheirTopics)
{
    // The sample mixes upper and lower case tags, double, single and no quotes, an escaped
    // ampersand and list items without an end tag; the parser has to take them all.
    const QString html = QStringLiteral(
        "<HTML><BODY><OBJECT type=\"text/site properties\"><param name=\"ImageType\" "
        "value=\"Folder\"></OBJECT>"
        "<UL>"
        "<LI><OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"Поиск\"><param name=\"Local\" "
        "value=\"search.htm\"></OBJECT>"
        "<UL>"
        "<LI><object type='text/sitemap'><PARAM NAME=Name VALUE='Детали &amp; узлы'><param name=\"Local\" "
        "value=\"det.htm#a\"></object>"
        "</UL>"
        "<LI><OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"Печать\">"
        "<param name=\"Name\" value=\"Отчёты\"><param name=\"Local\" value=\"reports.htm\">"
        "<param name=\"Name\" value=\"Иллюстрации\"><param name=\"Local\" value=\"printing.htm\"></OBJECT>"
        "<LI><OBJECT type=\"text/sitemap\"><param name=\"Local\" value=\"nameless.htm\"></OBJECT>"
        "</UL></BODY></HTML>");
    const std::vector<THelpSitemapItem> items = ParseHelpSitemap(html);
    // Three list items stand at the top level, but the one without a name is left out, and the
    // properties object before the list is no entry.
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].name, QStringLiteral("Поиск"));
    EXPECT_EQ(items[0].locals, QStringList {QStringLiteral("search.htm")});
    // An entry with one topic and no separate title uses its own name as the title.
    EXPECT_EQ(items[0].titles, QStringList {QStringLiteral("Поиск")});
    ASSERT_EQ(items[0].children.size(), 1u);
    EXPECT_EQ(items[0].children[0].name, QStringLiteral("Детали & узлы"));
    EXPECT_EQ(items[0].children[0].locals, QStringList {QStringLiteral("det.htm#a")});
    EXPECT_EQ(items[1].name, QStringLiteral("Печать"));
    // The first name belongs to the entry itself; each later name is the title of the topic that
    // follows it. Thus titles and locals have the same length and match by index.
    EXPECT_EQ(items[1].locals, (QStringList {QStringLiteral("reports.htm"), QStringLiteral("printing.htm")}));
    EXPECT_EQ(items[1].titles, (QStringList {QStringLiteral("Отчёты"), QStringLiteral("Иллюстрации")}));
    EXPECT_TRUE(items[1].children.empty());
}

TEST(HelpSitemapTest, DecodesTheHelpFilesCodePages)
{
    const QString text = QStringLiteral("Корзина");
    EXPECT_EQ(DecodeHelpText(text.toUtf8()), text);
    // Russian help files of other compilers are in Windows-1251.
    QStringEncoder cp1251("windows-1251");
    const QByteArray cyrillic = cp1251.encode(text);
    // The bytes are no valid UTF-8: the first letter is CA, which needs a continuation byte from
    // 80 to BF, but EE follows. Decoding must therefore fall back to the Cyrillic code page.
    EXPECT_EQ(DecodeHelpText(cyrillic), text);
    const QByteArray declared =
        QByteArray("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1251\">")
        + cyrillic;
    // The tag stays in the decoded text, so only the end is compared.
    EXPECT_TRUE(DecodeHelpText(declared).endsWith(text));
}

} // namespace
