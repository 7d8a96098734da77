// The preview widget over prepared reports: zoom modes, find with its
// keys, and the page set-up and print dialogs answered through the dialog
// seam.
#include "ReportTestSupport.h"

#include <FbAccess.h>
#include <FbReportDataSource.h>
#include <FbTestDatabase.h>
#include <KDialogs.h>
#include <ReportDocument.h>
#include <ReportPageView.h>
#include <ReportPreview.h>

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The members are built in the order they are declared: Read needs Db, and Source needs both. They
// are destroyed in reverse, so the preview goes before the data source and the database.
class ReportPreviewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Sixty rows fill two portrait pages, which the tests rely on: row 50 has to land on the
        // second page, and the print dialog has to offer pages up to 2. Both %1 marks take the
        // same id.
        QString script;
        for (int id = 1; id <= 60; ++id)
            script +=
                QStringLiteral("insert into detail (id_detail, name) values (%1, 'Деталь %1');").arg(id);
        Db.ExecScript(script);
        Preview.resize(800, 600);
        Preview.show();
        // Viewport sizes and scroll ranges are settled once the window is exposed, and the zoom
        // checks measure them.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&Preview));
    }

    std::unique_ptr<TReport> DetailList(const QString &orientation = QStringLiteral("portrait"))
    {
        auto report = std::make_unique<TReport>(
            TReportTemplate::FromJson(DetailListTemplate(QStringLiteral("Список"), orientation)), &Source);
        // FIRST is a number here; AFailedPreparationKeepsThePagesShown replaces it with text to
        // make the preparation fail.
        report->SetVariable(QStringLiteral("FIRST"), 1);
        report->SetVariable(QStringLiteral("TITLE"), QStringLiteral("Список"));
        return report;
    }

    // The part of the page view now on screen, in the coordinates PageRect uses: scrolled down by
    // 900 with a viewport 500 high, it covers y from 900 to 1399.
    QRect Visible() const
    {
        const TReportPageView *view = Preview.PageView();
        return QRect(QPoint(view->horizontalScrollBar()->value(), view->verticalScrollBar()->value()),
                     view->viewport()->size());
    }

    TFbTestDatabase Db;
    TFbTransaction Read {Db.Database(), TFbTransaction::Mode::Read};
    TFbReportDataSource Source {Db.Database(), Read};
    TReportPreview Preview;
    QTemporaryDir Dir;
};

TEST_F(ReportPreviewTest, ZoomModesFitTheWindow)
{
    const auto report = DetailList();
    Preview.SetReport(report.get());
    TReportPageView *view = Preview.PageView();
    // The template asks for page width.
    EXPECT_EQ(Preview.ZoomMode(), TReportZoom::PageWidth);
    const int viewport = view->viewport()->width();
    // The page leaves 24 pixels of the viewport free, give or take 2 for rounding: a viewport 780
    // wide gives a page of 754 to 758.
    EXPECT_NEAR(view->PageRect(0).width(), viewport - 24, 2);

    Preview.SetZoomMode(TReportZoom::WholePage);
    EXPECT_LE(view->PageRect(0).height(), view->viewport()->height());
    EXPECT_NEAR(view->PageRect(0).height(), view->viewport()->height() - 24, 2);

    Preview.SetZoomMode(TReportZoom::TwoPages);
    // Pages 1 and 2 side by side, not 2 and 3 as a book would.
    EXPECT_EQ(view->PageRect(0).top(), view->PageRect(1).top());
    // Equal tops put the two pages in one row; this and the next check keep them from overlapping
    // and from running past the viewport.
    EXPECT_LT(view->PageRect(0).right(), view->PageRect(1).left());
    EXPECT_LE(view->PageRect(1).right(), view->viewport()->width());

    // Stepping the zoom starts from the scale that fitting two pages produced, and it ends the
    // fitting mode.
    const qreal zoom = view->Zoom();
    view->ZoomIn();
    EXPECT_EQ(view->ZoomMode(), TReportZoom::Default);
    EXPECT_GT(view->Zoom(), zoom);
}

TEST_F(ReportPreviewTest, PagesAreDrawnOncePerZoom)
{
    const auto report = DetailList();
    Preview.SetReport(report.get());
    TReportPageView *view = Preview.PageView();
    // Copies of a QImage share their cache key, so an equal key on the second call means the same
    // image was handed out and not drawn again.
    const QImage first = view->PageImage(0);
    EXPECT_EQ(view->PageImage(0).cacheKey(), first.cacheKey());
    // The image is measured in device pixels: a page of 500 by 700 at a ratio of 2 needs 1000 by
    // 1400.
    EXPECT_EQ(first.size(), view->PageRect(0).size() * view->devicePixelRatioF());
    // Black text on white paper.
    EXPECT_EQ(first.pixelColor(2, 2), QColor(Qt::white));
    Preview.SetZoomMode(TReportZoom::WholePage);
    EXPECT_NE(view->PageImage(0).cacheKey(), first.cacheKey());
}

TEST_F(ReportPreviewTest, FindReachesPageTwoAndMarksTheHit)
{
    const auto report = DetailList();
    Preview.SetReport(report.get());
    QTest::keyClick(&Preview, Qt::Key_F, Qt::ControlModifier);
    EXPECT_TRUE(Preview.FindBar()->isVisible());
    // QTest::keyClicks passes its text through Latin-1, which has no Cyrillic, so each letter is
    // sent as a key event that carries its own text.
    for (const QChar c : QStringLiteral("деталь 50")) {
        QTest::sendKeyEvent(QTest::Press, Preview.FindEdit(), Qt::Key_unknown, QString(c), Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, Preview.FindEdit(), Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
    // The hit is there without Enter: the search follows the typing, and the small "д" matches the
    // capital in the row.
    const std::optional<TReportHit> hit = Preview.CurrentHit();
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->page, 1);
    EXPECT_EQ(Preview.Prepared().pages[1].items[hit->item].text, QStringLiteral("Строка 50: Деталь 50"));
    // Scrolled to the hit.
    const QRectF item = Preview.Prepared().pages[1].items[hit->item].rect;
    // The item's rectangle is relative to its page and unscaled. With the page's top at 900, a
    // centre at y 400 and a zoom of 1.5, the centre lies at 900 + 600 = 1500.
    const QPoint centre =
        Preview.PageView()->PageRect(1).topLeft() + (item.center() * Preview.PageView()->Zoom()).toPoint();
    EXPECT_TRUE(Visible().contains(centre));

    // F3 goes on; nothing found marks the box.
    QTest::keyClick(&Preview, Qt::Key_F3);
    // Row 50 is the one match, so going on comes round to the same hit.
    EXPECT_EQ(Preview.CurrentHit(), hit);
    EXPECT_FALSE(Preview.Find(QStringLiteral("нет такого")));
    EXPECT_FALSE(Preview.CurrentHit());
    EXPECT_FALSE(Preview.FindEdit()->styleSheet().isEmpty());
    QTest::keyClick(Preview.FindEdit(), Qt::Key_Escape);
    EXPECT_FALSE(Preview.FindBar()->isVisible());
}

TEST_F(ReportPreviewTest, PageSetUpPreparesAgainWithTheChosenPaper)
{
    const auto report = DetailList();
    Preview.SetReport(report.get());
    const std::size_t pages = Preview.Prepared().pages.size();
    {
        // The answerer is in force for the life of this scope object; the block ends it before the
        // cancelling one below is installed.
        const TDialogAnswererScope answer([](const DialogRequest &request) {
            auto *dialog = qobject_cast<QPageSetupDialog *>(request.dialog);
            EXPECT_TRUE(dialog);
            if (!dialog)
                return int(QDialog::Rejected);
            // The orientation has to be on the dialog's printer before the answer is returned,
            // because PageSetup takes the layout after the dialog is accepted.
            dialog->printer()->setPageOrientation(QPageLayout::Landscape);
            return int(QDialog::Accepted);
        });
        EXPECT_TRUE(Preview.PageSetup());
    }
    EXPECT_EQ(Preview.Prepared().pages.front().layout.orientation(), QPageLayout::Landscape);
    // A landscape page is lower and holds fewer rows, so the same sixty rows need more pages.
    EXPECT_GT(Preview.Prepared().pages.size(), pages);

    const TDialogAnswererScope cancel([](const DialogRequest &) { return int(QDialog::Rejected); });
    EXPECT_FALSE(Preview.PageSetup());
}

TEST_F(ReportPreviewTest, PrintsThePagesTheDialogAsksFor)
{
    const auto report = DetailList();
    Preview.SetReport(report.get());
    const QString pdf = Dir.filePath(QStringLiteral("printed.pdf"));
    const TDialogAnswererScope answer([&pdf](const DialogRequest &request) {
        auto *dialog = qobject_cast<QPrintDialog *>(request.dialog);
        EXPECT_TRUE(dialog);
        if (!dialog)
            return int(QDialog::Rejected);
        EXPECT_EQ(dialog->maxPage(), 2);
        QPrinter *printer = dialog->printer();
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(pdf);
        // The from and to numbers count only with the PageRange setting; together they ask for the
        // second page alone.
        printer->setPrintRange(QPrinter::PageRange);
        printer->setFromTo(2, 2);
        return int(QDialog::Accepted);
    });
    EXPECT_TRUE(Preview.Print());
    // A list of one size means one printed page, and 595x842 is A4 portrait in points.
    EXPECT_EQ(PdfPageSizes(pdf), QStringList {QStringLiteral("595x842")});
    // The "-" sends the text to standard output; the page number in it shows that the second page
    // was printed, not the first.
    EXPECT_TRUE(QString::fromUtf8(RunTool(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")}))
                    .contains(QStringLiteral("Страница 2")));
}

TEST_F(ReportPreviewTest, AFailedPreparationKeepsThePagesShown)
{
    const auto report = DetailList();
    Preview.SetReport(report.get());
    const std::size_t pages = Preview.Prepared().pages.size();
    Db.Exec(QStringLiteral("insert into detail (id_detail) values (1000)"));
    // With text where a number is needed, preparing throws; the page count and the report pointer
    // must then be what they were before.
    report->SetVariable(QStringLiteral("FIRST"), QStringLiteral("не число"));
    EXPECT_ANY_THROW(Preview.Refresh());
    EXPECT_EQ(Preview.Prepared().pages.size(), pages);
    EXPECT_EQ(Preview.Report(), report.get());
}

} // namespace
