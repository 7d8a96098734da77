// The document navigator, driven as the user drives it: the plug-in is
// loaded as the program loads it, the view is shown through its action, and
// the list, the buttons and the browser are used through the widgets.
#include "DocTestSupport.h"

#include <DemoCatalogueFiles.h>
#include <DmPartsBaseUnit.h>
#include <DmPlexaUnit.h>
#include <EnvUnit.h>
#include <FbQuery.h>
#include <KDialogs.h>
#include <PartsBaseUnit.h>
#include <RegStorageUnit.h>
#include <ViewTestSupport.h>

#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLibrary>
#include <QPushButton>
#include <QSignalSpy>
#include <QSplitter>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineView>

#include <cstdlib>

namespace {

// These are file names without the extension, and so also the texts expected in the list and the
// title. Usage serves as the key into the doc_mht table as well.
const QString Torque = QStringLiteral("Моменты затяжки резьбовых соединений");
const QString Usage = QStringLiteral("Порядок пользования каталогом");
const QString Tech = QStringLiteral("Технические характеристики автомобиля");

// The plug-in, the database connection and the view are set up once and shared by the tests, while
// each test gets its own fixture object and with it a fresh documents folder. A test therefore
// starts with whatever view state the one before it left, and has to restore the shared catalogue
// state it changes.
class FrmPartsDocTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        QLibrary plugin(
            QString(qEnvironmentVariable("CATALOG_APP_DIR") + QStringLiteral("/plugins/PartsDoc.so")));
        // The hint makes the plug-in's symbols available to libraries loaded after it.
        plugin.setLoadHints(QLibrary::ExportExternalSymbolsHint);
        ASSERT_TRUE(plugin.load()) << plugin.errorString().toStdString();
        // The catalogue tree beside the documents reads the catalogue.
        FDatabaseDir = new QTemporaryDir;
        // The connection goes to a copy of the demo database in a temporary folder, so the tests
        // never open the original. The folder has to exist before the copy is made and to outlive
        // the connection.
        DmPartsBase()->Connect(QString(), DemoCatalogueCopy(1, 0, FDatabaseDir->path()),
                               QStringLiteral("SYSDBA"), QString());
        FController = new TTestViewController(QSize(1000, 600));
        Catalog->SetViewController(FController);
    }

    // Views and the host are widgets: they go before the GUI application.
    static void TearDownTestSuite()
    {
        // The order matters: the view closes while its controller still exists, the connection
        // ends before the catalogue goes, and the temporary folder is deleted last because its
        // destructor removes the database file that the connection was using.
        FController->CloseView();
        delete FController;
        FController = nullptr;
        DmPartsBase()->Disconnect();
        DestroyCatalog();
        delete FDatabaseDir;
    }

    // A fatal failure here makes the test framework skip the test body, so no test runs without
    // its folder.
    void SetUp() override { ASSERT_TRUE(FDocs.isValid()); }

    // A document of the demo set, copied into the test's folder as name.
    void AddDocument(const QString &demo, const QString &name = QString())
    {
        // QFile::copy does not overwrite, so adding the same name twice fails. The assertion
        // leaves only this helper; the calling test goes on with the failure recorded.
        ASSERT_TRUE(
            QFile::copy(QString(ReferenceFolder() + u'/' + demo + QStringLiteral(".mht")),
                        FDocs.filePath(QString((name.isEmpty() ? demo : name) + QStringLiteral(".mht")))));
    }

    // The view shown through its action, reading the test's folder.
    // Runs the show action as sender does (none: the menu).
    QWidget *ShowDocuments(QObject *sender = nullptr)
    {
        // From the second call on the view exists, so its folder is set first and one run of the
        // action reads it. This also moves the shared view from the previous test's folder to the
        // current one.
        if (FView)
            FView->setProperty("DocumentFolder", FDocs.path());
        // EXPECT is used because the ASSERT macros return without a value, which a function
        // returning a pointer cannot do.
        EXPECT_TRUE(Catalog->Actions().Execute(QStringLiteral("PartsDoc.Show"), sender));
        if (!FView) {
            // The view can be found only after the action has run once. That first run could not
            // know the test's folder, so the folder is set now and the action runs again to read
            // it.
            FView =
                Catalog->Views().Find(*Catalog->ViewClasses().FindByClass(QStringLiteral("TFrmPartsDoc")));
            FView->setProperty("DocumentFolder", FDocs.path());
            EXPECT_TRUE(Catalog->Actions().Execute(QStringLiteral("PartsDoc.Show"), sender));
        }
        return FView;
    }

    // The widgets are looked up by object name. Renaming one in the view makes findChild return
    // null, and the tests then crash instead of failing an expectation.
    QTreeWidget *List() const { return FView->findChild<QTreeWidget *>(QStringLiteral("DocList")); }
    QLabel *Title() const { return FView->findChild<QLabel *>(QStringLiteral("Label1")); }
    QPushButton *Button(const char *name) const
    {
        return FView->findChild<QPushButton *>(QString::fromLatin1(name));
    }
    QWebEnginePage *Page() const
    {
        return FView->findChild<QWebEngineView *>(QStringLiteral("Browser"))->page();
    }

    QStringList Listed() const
    {
        QStringList names;
        for (int i = 0; i < List()->topLevelItemCount(); ++i)
            names << List()->topLevelItem(i)->text(0);
        return names;
    }
    // An empty string means that the list has no current item.
    QString Focused() const { return List()->currentItem() ? List()->currentItem()->text(0) : QString(); }

    // The text of the page once it has loaded.
    QString PageText() const
    {
        QString text;
        bool done = false;
        // The web engine delivers the text later through the callback, so qWaitFor keeps the event
        // loop running until done is set. The callback writes into locals of this method, which is
        // why the method has to wait for it.
        Page()->toPlainText([&](const QString &result) {
            text = result;
            done = true;
        });
        EXPECT_TRUE(QTest::qWaitFor([&] { return done; }, 10000));
        return text;
    }

    // For each picture of the page whether it was loaded, in page order.
    QString PicturesLoaded() const
    {
        QString loaded;
        bool done = false;
        // A broken picture also counts as complete, so its natural width is checked too. The
        // values are joined by commas: two loaded pictures give "true,true". The application world
        // keeps the script apart from the scripts of the page itself.
        Page()->runJavaScript(
            QStringLiteral("Array.from(document.images).map(i => i.complete && i.naturalWidth > 0).join()"),
            QWebEngineScript::ApplicationWorld, [&](const QVariant &result) {
                loaded = result.toString();
                done = true;
            });
        EXPECT_TRUE(QTest::qWaitFor([&] { return done; }, 10000));
        return loaded;
    }

    // Waits for the page of file name to be loaded.
    bool WaitForPage(const QString &name) const
    {
        // The text is asked for only when loading has ended. Ten letters are enough to tell the
        // demo documents apart: "Моменты затяжки" is searched for as "Моменты за". Letter case is
        // ignored, so a heading in capitals matches as well.
        return QTest::qWaitFor(
            [&] { return !Page()->isLoading() && PageText().contains(name.left(10), Qt::CaseInsensitive); },
            20000);
    }

    // Static members outlive the single tests; the setup and teardown of the suite create and
    // delete the controller and the database folder, and ShowDocuments fills in the view on its
    // first call.
    static inline TTestViewController *FController = nullptr;
    static inline TPlexaView *FView = nullptr;
    static inline QTemporaryDir *FDatabaseDir = nullptr;
    // Created with the fixture object and removed with it, so documents never carry over from one
    // test to the next.
    QTemporaryDir FDocs;
};

TEST_F(FrmPartsDocTest, TheModuleRegistersItsActionViewImagesAndSettings)
{
    TPlexaAction *show = Catalog->Actions().Find(QStringLiteral("PartsDoc.Show"));
    ASSERT_NE(show, nullptr);
    EXPECT_EQ(show->ViewClassName(), QStringLiteral("TFrmPartsDoc"));
    EXPECT_EQ(show->Paths(),
              QStringList {QStringLiteral(
                  "Главное меню\\Справка(priority=10000)\\Документы(priority=4000;image=PartsDoc.Show)")});
    const TPlexaViewClass *viewClass = Catalog->ViewClasses().FindByClass(QStringLiteral("TFrmPartsDoc"));
    ASSERT_NE(viewClass, nullptr);
    EXPECT_EQ(viewClass->GetViewName(), QStringLiteral("Навигатор по справочным документам"));
    // The cast checks the type too: "Doc" has to be an integer variable, which the test of the
    // chosen document relies on to set an id.
    EXPECT_NE(dynamic_cast<TEnvInteger *>(Catalog->Env().Find(QStringLiteral("Doc"))), nullptr);
    for (const int size : {16, 24}) {
        const TNamedImage &image = DmPlexa()->Images().Find(QStringLiteral("PartsDoc.Show"), size);
        EXPECT_EQ(image.Size(), size);
        EXPECT_FALSE(image.Icon().isNull());
    }
    // The default passed here is 0, so the expected 235 and 225 can come only from an earlier
    // registration. Def is compared instead of the current value because another test stores a
    // width.
    EXPECT_EQ(Catalog->Storage().Reg(QStringLiteral("LeftPanelWidth"), qint32(0))->Def(), 235);
    EXPECT_EQ(Catalog->Storage().Reg(QStringLiteral("TreePanelWidth"), qint32(0))->Def(), 225);
}

TEST_F(FrmPartsDocTest, AnEmptyFolderListsNothingAndKeepsTheTitle)
{
    // The folder is new and empty, but the shared view may have shown a document before, so the
    // list and the title have to be reset as well.
    ShowDocuments();
    EXPECT_TRUE(Listed().isEmpty());
    EXPECT_EQ(Title()->text(), QStringLiteral("Нет документов для просмотра"));
}

TEST_F(FrmPartsDocTest, ShowsTheFirstDocumentWithItsPicturesAndRereadsTheFolderOnEveryShowing)
{
    AddDocument(Torque);
    ShowDocuments();
    ASSERT_EQ(Listed(), QStringList {Torque});
    EXPECT_EQ(Title()->text(), Torque);
    ASSERT_TRUE(WaitForPage(QStringLiteral("Моменты затяжки")));
    EXPECT_EQ(Page()->url().scheme(), QStringLiteral("catalog-doc"));
    // One picture by Content-ID, one by a relative name.
    EXPECT_EQ(PicturesLoaded(), QStringLiteral("true,true"));

    // The new name contains a dot, which must survive in both the list and the title.
    AddDocument(Usage, QStringLiteral("a.b"));
    ShowDocuments();
    EXPECT_EQ(Listed().size(), 2);
    EXPECT_TRUE(Listed().contains(QStringLiteral("a.b")));
    // The first name is read from the list, so the test does not depend on the sort order. Showing
    // the view again selects that first document, whichever was open before.
    const QString first = Listed().first();
    EXPECT_EQ(Focused(), first);
    EXPECT_EQ(Title()->text(), first);
    // Making an item current is enough to open it, without a click. The title changes at once,
    // whereas the page loads later and has to be waited for.
    List()->setCurrentItem(List()->findItems(QStringLiteral("a.b"), Qt::MatchExactly).first());
    EXPECT_EQ(Title()->text(), QStringLiteral("a.b"));
    ASSERT_TRUE(WaitForPage(QStringLiteral("Порядок пользования")));
    // The picture by its absolute "file:" location.
    EXPECT_EQ(PicturesLoaded(), QStringLiteral("true"));
}

TEST_F(FrmPartsDocTest, AFileListedInCapitalsOpensAndTheListHasGridLines)
{
    // AddDocument would append ".mht" in small letters, so the file is copied directly to get the
    // extension in capitals.
    ASSERT_TRUE(QFile::copy(QString(ReferenceFolder() + u'/' + Torque + QStringLiteral(".mht")),
                            FDocs.filePath(QStringLiteral("TORQUE.MHT"))));
    ShowDocuments();
    ASSERT_EQ(Listed(), QStringList {QStringLiteral("TORQUE")});
    ASSERT_TRUE(WaitForPage(QStringLiteral("Моменты затяжки")));

    const QRect row = List()->visualItemRect(List()->topLevelItem(0));
    const QImage drawn = List()->viewport()->grab().toImage();
    // QRect::bottom() is the last pixel row inside the item, where the grid line is expected; two
    // pixels from the left edge keeps clear of the border.
    const QColor line = drawn.pixelColor(row.left() + 2, row.bottom());
    const QColor grid = List()->palette().color(QPalette::Midlight);
    // The differences of the three channels are added up and may reach 6. Colours of 200,200,200
    // and 202,198,201 differ by 2+2+1=5 and still count as equal.
    EXPECT_LE(std::abs(line.red() - grid.red()) + std::abs(line.green() - grid.green())
                  + std::abs(line.blue() - grid.blue()),
              6)
        << line.name().toStdString() << " " << grid.name().toStdString();
}

TEST_F(FrmPartsDocTest, NextAndPreviousStopAtTheEndsAndTheKeyboardOpensEachDocument)
{
    for (const QString &name : {Torque, Usage, Tech})
        AddDocument(name);
    ShowDocuments();
    const QStringList listed = Listed();
    ASSERT_EQ(listed.size(), 3);
    // The first document is already current, so going back must leave it so.
    Button("BtnPrev")->click();
    EXPECT_EQ(Focused(), listed.at(0));
    Button("BtnNext")->click();
    EXPECT_EQ(Focused(), listed.at(1));
    EXPECT_EQ(Title()->text(), listed.at(1));
    // From index 1 the first click reaches index 2, the last one, and the second must stay there.
    Button("BtnNext")->click();
    Button("BtnNext")->click();
    EXPECT_EQ(Focused(), listed.at(2));
    ASSERT_TRUE(WaitForPage(listed.at(2)));

    // The key goes to the list itself, so this checks that moving by keyboard opens a document
    // just as the buttons do.
    List()->setFocus();
    QTest::keyClick(List(), Qt::Key_Up);
    EXPECT_EQ(Focused(), listed.at(1));
    EXPECT_EQ(Title()->text(), listed.at(1));
    EXPECT_TRUE(WaitForPage(listed.at(1)));
    // From index 1 the first click reaches index 0 and the second has nowhere to go.
    Button("BtnPrev")->click();
    Button("BtnPrev")->click();
    EXPECT_EQ(Focused(), listed.at(0));
    EXPECT_TRUE(WaitForPage(listed.at(0)));
}

TEST_F(FrmPartsDocTest, AMissingFileGivesAPageSayingSoAndABrokenOneAnError)
{
    AddDocument(Tech);
    ASSERT_TRUE(WriteFile(FDocs.filePath(QStringLiteral("broken.mht")), "no web archive"));
    QStringList errors;
    // The lambda answers the dialogs in the user's place and records their texts. It refers to
    // errors, so the scope is declared after that list and is destroyed before it.
    const TDialogAnswererScope answer([&](const DialogRequest &request) {
        errors << request.text;
        return int(mrOk);
    });
    ShowDocuments(); // opens the first one listed, which may be the broken one
    ASSERT_EQ(Listed().size(), 2);
    errors.clear();

    // The file goes after the folder was read, so its name is still listed and can be selected.
    // This case is reported in the page, without a dialog.
    QFile::remove(FDocs.filePath(QString(Tech + QStringLiteral(".mht"))));
    List()->setCurrentItem(List()->findItems(Tech, Qt::MatchExactly).first());
    EXPECT_TRUE(WaitForPage(QStringLiteral("Документ не найден")));
    EXPECT_TRUE(PageText().contains(QString(Tech + QStringLiteral(".mht"))));
    EXPECT_TRUE(errors.isEmpty());

    List()->setCurrentItem(List()->findItems(QStringLiteral("broken"), Qt::MatchExactly).first());
    // The error is expected as soon as the item is selected, with no wait, and exactly once.
    EXPECT_EQ(errors, QStringList {QStringLiteral("Невозможно отобразить документ")});
}

TEST_F(FrmPartsDocTest, ANameThatLeavesTheFolderIsRefused)
{
    // Both temporary folders are created side by side, so "../", this folder's name and "/secret"
    // lead from the documents folder to the copied file.
    QTemporaryDir outside;
    ASSERT_TRUE(QFile::copy(QString(ReferenceFolder() + u'/' + Tech + QStringLiteral(".mht")),
                            QString(outside.path() + QStringLiteral("/secret.mht"))));
    ShowDocuments();
    QStringList errors;
    const TDialogAnswererScope answer([&](const DialogRequest &request) {
        errors << request.text;
        return int(mrOk);
    });
    const QString escape =
        QString(QStringLiteral("../") + QDir(outside.path()).dirName() + QStringLiteral("/secret"));
    // Proves that the path really reaches a file, so that the refusal below cannot be due to a
    // missing one.
    ASSERT_TRUE(QFileInfo::exists(QString(FDocs.path() + u'/' + escape + QStringLiteral(".mht"))));
    // LoadDoc is called by name through the meta-object system, which needs no declaration of the
    // view's class. Within one thread the call is direct, so the error is recorded when it
    // returns.
    ASSERT_TRUE(QMetaObject::invokeMethod(FView, "LoadDoc", Q_ARG(QString, escape)));
    EXPECT_EQ(errors, QStringList {QStringLiteral("Невозможно отобразить документ")});
}

TEST_F(FrmPartsDocTest, CollapsingTheTreePanelHidesItsSplitterAndRestoringGivesTheStoredWidth)
{
    ShowDocuments();
    auto *splitter3 = FView->findChild<QSplitter *>(QStringLiteral("Splitter3"));
    QPushButton *panel1 = Button("Panel1");
    // 180 differs from the default of 225, so a restored width of 180 must have been read from the
    // storage.
    Catalog->Storage().Reg(QStringLiteral("TreePanelWidth"), qint32(0))->SetValue(180);
    panel1->click();
    EXPECT_EQ(panel1->text(), QStringLiteral(">"));
    // Collapsing also takes away the handle, so no strip is left to drag the panel open with. The
    // second click restores both and leaves the shared view expanded for later tests.
    EXPECT_EQ(splitter3->handleWidth(), 0);
    EXPECT_EQ(splitter3->sizes().first(), 0);
    panel1->click();
    EXPECT_EQ(panel1->text(), QStringLiteral("<"));
    EXPECT_EQ(splitter3->handleWidth(), 5);
    EXPECT_EQ(splitter3->sizes().first(), 180);
}

TEST_F(FrmPartsDocTest, TheDocumentChosenInTheCatalogueIsOpened)
{
    qint32 id = 0;
    {
        TDmPartsBase *dm = DmPartsBase();
        // The id is looked up by name, so the test does not depend on the numbers in the demo
        // database. The braces end the query before the view is shown.
        TFbQuery query(dm->Database(), dm->TrRead(),
                       QStringLiteral("select id_doc_mht from doc_mht where name = :name"));
        query.ParamByName(QStringLiteral("name")).SetString(Usage);
        query.Exec();
        ASSERT_FALSE(query.Eof());
        id = query.FieldByName(QStringLiteral("id_doc_mht")).AsInteger();
        query.Close();
    }
    for (const QString &name : {Torque, Usage, Tech})
        AddDocument(name);
    auto *doc = dynamic_cast<TEnvInteger *>(Catalog->Env().Find(QStringLiteral("Doc")));
    doc->SetValue(id);
    // The variable carries both a value and an assigned flag; the id is set first, then marked as
    // assigned.
    doc->SetAssigned(true);
    // The catalogue view's document list asks for the view.
    QTreeWidget docList;
    ShowDocuments(&docList);
    // If Usage were listed first, it would be selected anyway and the next check would prove
    // nothing.
    ASSERT_NE(Listed().first(), Usage);
    EXPECT_EQ(Focused(), Usage);
    EXPECT_EQ(Title()->text(), Usage);
    EXPECT_TRUE(WaitForPage(Usage));

    // The menu later, with "Doc" still set: the first document.
    QAction menu;
    // The sender decides: a tree widget makes the view follow "Doc", while an action or no sender
    // at all gives the first document, even though the variable has not changed.
    ShowDocuments(&menu);
    EXPECT_EQ(Focused(), Listed().first());
    ShowDocuments(&docList);
    EXPECT_EQ(Focused(), Usage);
    ShowDocuments();
    EXPECT_EQ(Focused(), Listed().first());

    // A chosen document that is not in the folder: the first one.
    QFile::remove(FDocs.filePath(QString(Usage + QStringLiteral(".mht"))));
    ShowDocuments(&docList);
    EXPECT_EQ(Focused(), Listed().first());
    // The catalogue is shared, so the variable must not stay assigned for the tests that follow.
    doc->SetAssigned(false);
}

} // namespace
