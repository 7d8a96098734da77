// The reports manager, used through its widgets: the list built from the
// action tree, ShowReport, closing a report, the zoom button and menu, and
// the exports with their dialogs answered through the dialog seam.
#include "ViewTestSupport.h"

#include <DmPartsBaseUnit.h>
#include <FbTestDatabase.h>
#include <FrmPartsReportsUnit.h>
#include <KDialogs.h>
#include <PartsBaseUnit.h>
#include <PartsReportsPlugin.h>
#include <PlexaAction.h>
#include <RegStorageUnit.h>
#include <ReportPageView.h>
#include <ReportPreview.h>

#include <gtest/gtest.h>

#include <QAction>
#include <QDesktopServices>
#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <QUrl>

namespace {

// The report has a single text on a single band, so a test can compare the whole content with one
// string. Both values enter the JSON unescaped.
QByteArray OneTextTemplate(const QString &text, const QString &zoom)
{
    return QStringLiteral(R"({ "title": "Проба", "zoom": "%2",
      "bands": [ { "kind": "pageHeader", "height": 40, "objects": [
        { "type": "text", "rect": [0, 0, 400, 30], "text": "%1" } ] } ] })")
        .arg(text, zoom)
        .toUtf8();
}

// Receives the files the export asks the desktop to open.
class TOpenedFiles : public QObject {
    Q_OBJECT

public:
    // The handler is process-wide for the "file" scheme, and Qt calls the slot by its name, so
    // Open must remain a slot taking a QUrl.
    TOpenedFiles() { QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "Open"); }
    // Qt would otherwise keep a pointer to this object after it is gone.
    ~TOpenedFiles() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }
    QStringList Files;

public Q_SLOTS:
    void Open(const QUrl &url) { Files << url.toLocalFile(); }
};

// The catalogue, its actions and the view controller are built once for the suite. The database,
// the dialog answers and Report are new for each test.
class FrmPartsReportsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // A second view, so that tests can leave the reports manager and see it brought back.
        Catalog->ViewClasses().Add(PlexaViewClass<TFrmOther>());
        // Reports of a module: one shown, one hidden, one disabled alone in
        // its group.
        TPlexaAction *shown = Catalog->Actions().AddNew(QStringLiteral("Test.Shown"));
        // Report and Runs are static and read when the action runs, so the one registered action
        // shows whichever report the current test's SetUp made.
        shown->SetOnExec([](TPlexa &, QObject *) {
            ++Runs;
            return PartsReportsPlugin->ShowReport(Report.get());
        });
        // The backslash separates levels: the manager lists the middle part as a group and the
        // last part as a report in it.
        shown->Paths() << QStringLiteral("Отчёты\\Проверка\\Показанный");
        TPlexaAction *hidden = Catalog->Actions().AddNew(QStringLiteral("Test.Hidden"));
        // This action could run, so its absence from the list can come only from the visibility
        // check.
        hidden->SetOnExec([](TPlexa &, QObject *) { return true; });
        hidden->SetOnCheckVisible([](TPlexa &) { return false; });
        hidden->Paths() << QStringLiteral("Отчёты\\Проверка\\Скрытый");
        TPlexaAction *disabled = Catalog->Actions().AddNew(QStringLiteral("Test.Disabled"));
        disabled->SetOnExec([](TPlexa &, QObject *) { return true; });
        disabled->SetOnCheckEnabled([](TPlexa &) { return false; });
        disabled->Paths() << QStringLiteral("Отчёты\\Пустая группа\\Недоступный");
        // Comes after the last path is added, because the tree is built from the paths.
        Catalog->Actions().MakeTree();
        FController = new TTestViewController(QSize(1000, 700));
        Catalog->SetViewController(FController);
    }

    static void TearDownTestSuite()
    {
        // The view closes before its controller is deleted, and the static report is released
        // before the catalogue. Left alone, the report would live until the program's static
        // objects are destroyed, after the catalogue is gone.
        FController->CloseView();
        delete FController;
        FController = nullptr;
        Report.reset();
        DestroyCatalog();
    }

    void SetUp() override
    {
        Db.LoadSample();
        // The test's own connection is closed before the application's data module opens the same
        // file by its path.
        Db.Close();
        DmPartsBase()->Connect(QString(), Db.Path(), QStringLiteral("SYSDBA"), QString());
        // Assigning here also destroys the previous test's report. No data source is needed, as
        // the template has no queries.
        Report = std::make_unique<TReport>(TReportTemplate::FromJson(OneTextTemplate(
                                               QStringLiteral("Текст пробы"), QStringLiteral("twoPages"))),
                                           nullptr);
        Runs = 0;
    }

    // Runs before the members are destroyed, so the data module lets go of the database file while
    // Db still exists.
    void TearDown() override { DmPartsBase()->Disconnect(); }

    // Shows the other view first, so the action really has to switch to the manager. The result is
    // null if another view is current, and callers assert on it; an ASSERT cannot be used in a
    // function that returns a value.
    static TFrmPartsReports *ShowManager()
    {
        FController->ShowByClass(QStringLiteral("TFrmOther"));
        EXPECT_TRUE(Catalog->Actions().Execute(QStringLiteral("PartsReports.Show"), nullptr));
        return qobject_cast<TFrmPartsReports *>(FController->Current());
    }

    // Takes the text of each item whatever its kind, which suits the one-text templates used here.
    static QStringList Texts(const TFrmPartsReports *view)
    {
        QStringList texts;
        for (const TPreparedPage &page : view->Preview()->Prepared().pages)
            for (const TPreparedItem &item : page.items)
                texts << item.text;
        return texts;
    }

    // One letter for each ticked zoom item, always in this order. Two ticks at once would give
    // "W2", so comparing with a single letter also proves that the other items are clear.
    static QString Ticks(const TFrmPartsReports *view)
    {
        QString ticks;
        if (view->MScaleWidth()->isChecked())
            ticks += u'W';
        if (view->MScale1Page()->isChecked())
            ticks += u'1';
        if (view->MScale2Pages()->isChecked())
            ticks += u'2';
        return ticks;
    }

    // Sends a plain click before the double click, as a user's mouse would. Item views take mouse
    // events on their viewport, and visualItemRect uses the same coordinates; the item has to be
    // visible, or its rectangle is empty.
    static void DoubleClick(QTreeWidget *tree, QTreeWidgetItem *item)
    {
        const QPoint centre = tree->visualItemRect(item).center();
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, centre);
        QTest::mouseDClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, centre);
    }

    // Message boxes answered and kept; a save dialog given FileName.
    TDialogAnswererScope Answers {[this](const DialogRequest &request) -> int {
        // Message boxes are confirmed and their texts kept, so a test can tell whether an error
        // was shown without blocking on it.
        if (request.box) {
            Boxes << request.text;
            return int(mrOk);
        }
        auto *dialog = qobject_cast<QFileDialog *>(request.dialog);
        // An empty FileName stands for the user cancelling; any dialog other than a file dialog is
        // cancelled too.
        if (!dialog || FileName.isEmpty())
            return int(QDialog::Rejected);
        Filters << dialog->nameFilters();
        dialog->selectFile(FileName);
        return int(QDialog::Accepted);
    }};
    QStringList Boxes;
    QStringList Filters;
    QString FileName;
    TFbTestDatabase Db;
    QTemporaryDir Dir;

    static inline TTestViewController *FController = nullptr;
    static inline std::unique_ptr<TReport> Report;
    static inline int Runs = 0;
};

TEST_F(FrmPartsReportsTest, ListLeavesOutHiddenAndDisabledReportsAndKeepsTheirGroups)
{
    const TFrmPartsReports *view = ShowManager();
    ASSERT_TRUE(view);
    EXPECT_EQ(TFrmPartsReports::GetViewName(), QStringLiteral("Менеджер отчётов"));
    const QTreeWidget *tree = view->Reports();
    // The hidden report shares its group with the shown one, and the disabled report is alone in
    // the second group, which must still appear, but empty.
    ASSERT_EQ(tree->topLevelItemCount(), 2);
    const QTreeWidgetItem *group = tree->topLevelItem(0);
    EXPECT_EQ(group->text(0), QStringLiteral("Проверка"));
    ASSERT_EQ(group->childCount(), 1);
    EXPECT_EQ(group->child(0)->text(0), QStringLiteral("Показанный"));
    EXPECT_TRUE(group->isExpanded());
    EXPECT_EQ(tree->topLevelItem(1)->text(0), QStringLiteral("Пустая группа"));
    EXPECT_EQ(tree->topLevelItem(1)->childCount(), 0);
}

TEST_F(FrmPartsReportsTest, DoubleClickOnAGroupDoesNothingOnAReportShowsIt)
{
    TFrmPartsReports *view = ShowManager();
    ASSERT_TRUE(view);
    QTreeWidget *tree = view->Reports();
    DoubleClick(tree, tree->topLevelItem(0));
    EXPECT_EQ(Runs, 0);
    // By default a tree view folds an expanded item on a double click, so this would fail if the
    // default were in force.
    EXPECT_TRUE(tree->topLevelItem(0)->isExpanded());
    EXPECT_EQ(view->CurrentReport(), view->DefaultReport());

    DoubleClick(tree, tree->topLevelItem(0)->child(0));
    // The helper sends a single click as well, so a count of exactly 1 shows that the single click
    // does not run the report.
    EXPECT_EQ(Runs, 1);
    EXPECT_EQ(view->CurrentReport(), Report.get());
    EXPECT_TRUE(Texts(view).contains(QStringLiteral("Текст пробы")));
}

TEST_F(FrmPartsReportsTest, EnterOnAReportShowsItAsADoubleClickDoes)
{
    TFrmPartsReports *view = ShowManager();
    ASSERT_TRUE(view);
    QTreeWidget *tree = view->Reports();
    tree->setCurrentItem(tree->topLevelItem(0));
    // Qt has separate codes for the main Return key and the keypad's Enter. One is tried on the
    // group and the other on the report.
    QTest::keyClick(tree, Qt::Key_Return);
    EXPECT_EQ(Runs, 0);
    tree->setCurrentItem(tree->topLevelItem(0)->child(0));
    QTest::keyClick(tree, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(Runs, 1);
    EXPECT_EQ(view->CurrentReport(), Report.get());
}

TEST_F(FrmPartsReportsTest, ShowReportOpensTheClosedViewWithThatReport)
{
    FController->ShowByClass(QStringLiteral("TFrmOther"));
    ASSERT_TRUE(PartsReportsPlugin->ShowReport(Report.get()));
    auto *view = qobject_cast<TFrmPartsReports *>(FController->Current());
    ASSERT_TRUE(view);
    EXPECT_TRUE(view->isVisible());
    EXPECT_EQ(view->CurrentReport(), Report.get());
    EXPECT_EQ(Texts(view), QStringList {QStringLiteral("Текст пробы")});
    // The tick comes from the "twoPages" zoom in the report's template.
    EXPECT_EQ(Ticks(view), QStringLiteral("2"));
    EXPECT_EQ(view->Preview()->ZoomMode(), TReportZoom::TwoPages);
}

TEST_F(FrmPartsReportsTest, ClosingTheReportShowsTheDefaultPageWithPageWidthTicked)
{
    ASSERT_TRUE(PartsReportsPlugin->ShowReport(Report.get()));
    auto *view = qobject_cast<TFrmPartsReports *>(FController->Current());
    ASSERT_TRUE(view);
    // Printing and saving serve a report, not the default page.
    const auto outputs = [view] {
        return QList<bool> {view->BtnPrint()->isEnabled(), view->BtnExportExcel()->isEnabled(),
                            view->BtnExportPdf()->isEnabled()};
    };
    EXPECT_EQ(outputs(), (QList<bool> {true, true, true}));
    // Closing only puts the report away: the object stays alive and is shown again below.
    view->BtnClose()->click();
    EXPECT_EQ(view->CurrentReport(), view->DefaultReport());
    EXPECT_EQ(Texts(view), QStringList {QStringLiteral("Выберите необходимый отчёт на панели слева.")});
    EXPECT_EQ(Ticks(view), QStringLiteral("W"));
    EXPECT_EQ(outputs(), (QList<bool> {false, false, false}));
    ASSERT_TRUE(PartsReportsPlugin->ShowReport(Report.get()));
    EXPECT_EQ(outputs(), (QList<bool> {true, true, true}));
    // Destroying the report while it is on show must disable the buttons just as closing it does.
    Report.reset();
    EXPECT_EQ(outputs(), (QList<bool> {false, false, false}));
}

TEST_F(FrmPartsReportsTest, AReportThatGoesAwayGivesWayToTheDefaultReport)
{
    ASSERT_TRUE(PartsReportsPlugin->ShowReport(Report.get()));
    auto *view = qobject_cast<TFrmPartsReports *>(FController->Current());
    ASSERT_TRUE(view);
    Report.reset();
    EXPECT_EQ(view->CurrentReport(), view->DefaultReport());
    EXPECT_EQ(Texts(view), QStringList {QStringLiteral("Выберите необходимый отчёт на панели слева.")});
    // Refreshing now must not reach for the destroyed report; an error would be caught as a
    // message box.
    view->BtnRefresh()->click();
    EXPECT_TRUE(Boxes.isEmpty()) << Boxes.join(u'\n').toStdString();
}

TEST_F(FrmPartsReportsTest, TheZoomButtonCyclesAndTheMenuTicksItsItem)
{
    // Its template asks for the "default" zoom, so no item is ticked at first and the cycle starts
    // from a neutral state.
    const auto plain = std::make_unique<TReport>(
        TReportTemplate::FromJson(OneTextTemplate(QStringLiteral("Без масштаба"), QStringLiteral("default"))),
        nullptr);
    ASSERT_TRUE(PartsReportsPlugin->ShowReport(plain.get()));
    auto *view = qobject_cast<TFrmPartsReports *>(FController->Current());
    ASSERT_TRUE(view);
    EXPECT_EQ(Ticks(view), QString());
    // The fourth row repeats the first, which proves that the button wraps round after two pages.
    const struct {
        const char *ticks;
        TReportZoom zoom;
    } cycle[] = {{"W", TReportZoom::PageWidth},
                 {"1", TReportZoom::WholePage},
                 {"2", TReportZoom::TwoPages},
                 {"W", TReportZoom::PageWidth}};
    for (const auto &[ticks, zoom] : cycle) {
        view->BtnScale()->click();
        EXPECT_EQ(Ticks(view), QString::fromUtf8(ticks));
        EXPECT_EQ(view->Preview()->ZoomMode(), zoom);
    }
    // The menu goes straight from page width to two pages, without passing through the cycle.
    view->MScale2Pages()->trigger();
    EXPECT_EQ(Ticks(view), QStringLiteral("2"));
    EXPECT_EQ(view->Preview()->ZoomMode(), TReportZoom::TwoPages);
    // A zoom of the user's own ticks nothing.
    view->Preview()->PageView()->ZoomIn();
    EXPECT_EQ(view->Preview()->ZoomMode(), TReportZoom::Default);
    EXPECT_EQ(Ticks(view), QString());
    // Puts the local report away before it is destroyed at the end of the test.
    view->BtnClose()->click();
}

TEST_F(FrmPartsReportsTest, ExportsWriteTheFileAndOpenIt)
{
    ASSERT_TRUE(PartsReportsPlugin->ShowReport(Report.get()));
    auto *view = qobject_cast<TFrmPartsReports *>(FController->Current());
    ASSERT_TRUE(view);
    // Takes over the opening of files until the test ends, so no real viewer is started.
    const TOpenedFiles opened;

    // The name has no extension; each export has to add its own, as the checks below expect.
    FileName = Dir.filePath(QStringLiteral("отчёт"));
    view->BtnExportExcel()->click();
    ASSERT_EQ(Filters.size(), 1);
    EXPECT_TRUE(Filters[0].startsWith(QStringLiteral("Документ MS Excel (*.xlsx)")))
        << Filters[0].toStdString();
    EXPECT_TRUE(QFile::exists(FileName + QStringLiteral(".xlsx")));
    view->BtnExportPdf()->click();
    EXPECT_TRUE(QFile::exists(FileName + QStringLiteral(".pdf")));
    EXPECT_EQ(opened.Files,
              (QStringList {FileName + QStringLiteral(".xlsx"), FileName + QStringLiteral(".pdf")}));
    EXPECT_TRUE(Boxes.isEmpty()) << Boxes.join(u'\n').toStdString();

    // A file that cannot be written: an error box, no file opened, the
    // report still shown.
    FileName = QStringLiteral("/proc/отчёт.xlsx");
    // Linux lets nobody create a file in /proc, not even root, so this fails whoever runs the
    // test.
    view->BtnExportExcel()->click();
    ASSERT_EQ(Boxes.size(), 1);
    EXPECT_TRUE(Boxes[0].contains(QStringLiteral("Не удалось сохранить файл"))) << Boxes[0].toStdString();
    EXPECT_EQ(opened.Files.size(), 2);
    EXPECT_EQ(view->CurrentReport(), Report.get());

    // Cancelled: nothing.
    FileName.clear();
    // With FileName empty the save dialog is answered as cancelled, so the list of opened files
    // must not grow.
    view->BtnExportPdf()->click();
    EXPECT_EQ(opened.Files.size(), 2);
}

TEST_F(FrmPartsReportsTest, AReportThatCannotBePreparedLeavesTheCurrentOne)
{
    ASSERT_TRUE(PartsReportsPlugin->ShowReport(Report.get()));
    auto *view = qobject_cast<TFrmPartsReports *>(FController->Current());
    ASSERT_TRUE(view);
    // The text names a variable that nothing defines. The template itself loads; the failure comes
    // when the report is prepared.
    const auto broken = std::make_unique<TReport>(
        TReportTemplate::FromJson(OneTextTemplate(QStringLiteral("[НЕТ]"), QStringLiteral("default"))),
        nullptr);
    // ShowReport signals the failure by its result and by one message box that quotes the unknown
    // name, and the earlier report stays on show.
    EXPECT_FALSE(PartsReportsPlugin->ShowReport(broken.get()));
    ASSERT_EQ(Boxes.size(), 1);
    EXPECT_TRUE(Boxes[0].contains(QStringLiteral("[НЕТ]")));
    EXPECT_EQ(view->CurrentReport(), Report.get());
    EXPECT_EQ(Texts(view), QStringList {QStringLiteral("Текст пробы")});
}

} // namespace

#include "test_FrmPartsReports.moc"
