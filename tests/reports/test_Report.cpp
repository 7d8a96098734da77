// Preparing reports over a real embedded database, and the files printing
// and the exports write.
#include "ReportTestSupport.h"

#include <FbAccess.h>
#include <FbReportDataSource.h>
#include <FbTestDatabase.h>
#include <ReportDocument.h>
#include <ReportError.h>
#include <ReportExport.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>

namespace {

// Enough rows for at least three pages, and a multiple of five, so the last row is a blank one.
// The expected texts below depend on both.
const int DetailCount = 100;

// Members are created in the order Db, Read, Source, each using the ones before it, and destroyed
// in reverse. Reordering them would break that chain.
class ReportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QString script;
        for (int id = 1; id <= DetailCount; ++id) {
            // Every fifth detail has neither name nor code4.
            const bool blank = id % 5 == 0;
            // The name ends in a space because the template prints name and code4 without a gap:
            // id 7 gives "Деталь 7 " and "07", printed as "Деталь 7 07". The code is padded to two
            // digits.
            script += QStringLiteral("insert into detail (id_detail, code4, name) values (%1, %2, %3);")
                          .arg(id)
                          .arg(blank ? QStringLiteral("null")
                                     : QStringLiteral("'%1'").arg(id % 100, 2, 10, QChar(u'0')))
                          .arg(blank ? QStringLiteral("null") : QStringLiteral("'Деталь %1 '").arg(id));
        }
        Db.ExecScript(script);
    }

    // Sets both variables the template needs: FIRST for the query and TITLE for the page header.
    // The report points to the fixture's Source, so it must not outlive the test.
    std::unique_ptr<TReport> DetailList(const QString &title = QStringLiteral("Список"),
                                        const QString &orientation = QStringLiteral("portrait"))
    {
        auto report = std::make_unique<TReport>(
            TReportTemplate::FromJson(DetailListTemplate(title, orientation)), &Source);
        report->SetVariable(QStringLiteral("FIRST"), 1);
        report->SetVariable(QStringLiteral("TITLE"), title);
        return report;
    }

    TFbTestDatabase Db;
    TFbTransaction Read {Db.Database(), TFbTransaction::Mode::Read};
    TFbReportDataSource Source {Db.Database(), Read};
    QTemporaryDir Dir;
};

// Where a page's data rows end and its footer starts, in units.
struct TPageBands {
    QStringList rows;
    qreal lastRowBottom = 0;
    qreal footerTop = 0;
};

// Recognises rows and footer by the fixed words that start their texts in DetailListTemplate;
// changing those words there would leave these fields empty.
TPageBands Bands(const TPreparedPage &page)
{
    TPageBands bands;
    for (const TPreparedItem &item : page.items) {
        if (item.text.startsWith(QStringLiteral("Строка "))) {
            bands.rows << item.text;
            // Takes the lowest edge seen, so the result does not depend on the order of the items.
            bands.lastRowBottom = std::max(bands.lastRowBottom, item.rect.bottom());
        } else if (item.text.startsWith(QStringLiteral("Страница "))) {
            // The footer's text sits 4 units below the top of its band in the template, so 4 is
            // taken off to get the band's own top.
            bands.footerTop = item.rect.top() - 4;
        }
    }
    return bands;
}

TEST_F(ReportTest, EveryBandLaidOutOnPagesThatBreakAboveTheFooter)
{
    const TPreparedReport prepared = DetailList()->Prepare();
    // Three pages guarantee a middle one, with a page break on both sides.
    ASSERT_GE(prepared.pages.size(), 3u);

    QStringList rows;
    for (std::size_t i = 0; i < prepared.pages.size(); ++i) {
        const TPreparedPage &page = prepared.pages[i];
        const QStringList texts = PageTexts(page);
        SCOPED_TRACE(i);
        // The page header and the repeated master header lead every page,
        // the footer with the page number in the whole report ends it.
        ASSERT_GE(texts.size(), 4);
        EXPECT_EQ(texts[0], QStringLiteral("Шапка Список"));
        EXPECT_EQ(texts[1], QStringLiteral("Номер"));
        EXPECT_EQ(texts.last(), QStringLiteral("Страница %1").arg(i + 1));
        EXPECT_EQ(page.layout.orientation(), QPageLayout::Portrait);

        const TPageBands bands = Bands(page);
        EXPECT_LE(bands.lastRowBottom, bands.footerTop);
        // A page is only left when the next row does not fit above the footer.
        if (i + 1 < prepared.pages.size()) {
            // The other half of the rule: no page may break too early. With 25-unit rows and a
            // footer at 1000, the last row must end above 975 and at most at 1000. The final page
            // is exempt, since its rows simply run out.
            EXPECT_GT(bands.lastRowBottom + 25, bands.footerTop);
        }
        // Gathers the rows of each page in turn, so a row lost or doubled at a break shows up in
        // the count below.
        rows << bands.rows;
    }
    // Every row once, in the query's order; NULL prints as empty.
    ASSERT_EQ(rows.size(), DetailCount);
    // Row index is id - 1. Ids 5 and 100 are multiples of five, so nothing follows the template's
    // own colon and space.
    EXPECT_EQ(rows[0], QStringLiteral("Строка 1: Деталь 1 01"));
    EXPECT_EQ(rows[4], QStringLiteral("Строка 5: "));
    EXPECT_EQ(rows[99], QStringLiteral("Строка 100: "));
}

TEST_F(ReportTest, NoRowsGiveOnePageWithoutTheMasterHeader)
{
    const auto report = DetailList();
    // FIRST becomes 101, past the last id, so the query succeeds but returns nothing. Page header
    // and footer still print.
    report->SetVariable(QStringLiteral("FIRST"), DetailCount + 1);
    const TPreparedReport prepared = report->Prepare();
    ASSERT_EQ(prepared.pages.size(), 1u);
    EXPECT_EQ(PageTexts(prepared.pages[0]),
              (QStringList {QStringLiteral("Шапка Список"), QStringLiteral("Страница 1")}));
}

TEST_F(ReportTest, FaultsOfTemplateAndVariablesAreReported)
{
    // Each template has one fault, paired with a piece of the message it must cause. The text
    // around that piece may change freely.
    const struct {
        const char *json;
        const char *message;
    } broken[] = {
        {R"({"bands": [{"kind": "footer", "height": 10}]})", "неизвестный вид бэнда \"footer\""},
        {R"({"bands": [{"kind": "masterData", "height": 10, "query": "Q"}]})", "нет запроса \"Q\""},
        {R"({"bands": [{"kind": "pageHeader", "height": 0}]})", "нет высоты"},
        {R"({"page": {"size": "B9"}})", "неизвестный формат страницы"},
        {R"({"bands": [{"kind": "pageHeader", "height": 5, "objects": [{"type": "text", "rect": [1, 2]}]}]})",
         "ждёт 4 чисел"},
        {"{", "Ошибка в шаблоне отчёта"},
    };
    for (const auto &[json, message] : broken) {
        SCOPED_TRACE(json);
        try {
            // Loading alone must throw, before any report is made or prepared.
            TReportTemplate::FromJson(json);
            ADD_FAILURE() << "no error";
        } catch (const EReportError &error) {
            EXPECT_TRUE(error.Message().contains(QString::fromUtf8(message))) << error.what();
        }
    }

    // An unknown name in a text is no fault of the template's form: it loads, and the error comes
    // only from Prepare.
    const auto unknownName = std::make_unique<TReport>(
        TReportTemplate::FromJson(
            R"({"bands": [{"kind": "pageHeader", "height": 5, "objects": [{"type": "text", "rect": [0, 0, 9, 9], "text": "[NOPE]"}]}]})"),
        nullptr);
    EXPECT_THROW(unknownName->Prepare(), EReportError);

    const auto report = DetailList();
    // A variable set to null differs from one never set. Comparing with NULL matches no row in
    // SQL, so the report is merely empty, while the unset variable further down is an error.
    report->SetVariable(QStringLiteral("FIRST"), QVariant());
    EXPECT_NO_THROW(report->Prepare());
    const auto unset = std::make_unique<TReport>(
        TReportTemplate::FromJson(DetailListTemplate(QStringLiteral("x"))), &Source);
    EXPECT_THROW(unset->Prepare(), EReportError);
}

TEST_F(ReportTest, CompositeKeepsEachPartsOrientationAndNumbersOn)
{
    const auto portrait = DetailList(QStringLiteral("Книжная"));
    // Not const, unlike the portrait part, because it is destroyed before the test ends.
    std::unique_ptr<TReport> landscape = DetailList(QStringLiteral("Альбомная"), QStringLiteral("landscape"));
    TCompositeReport both(QStringLiteral("Обе"), TReportZoom::TwoPages);
    both.Add(portrait.get());
    both.Add(landscape.get());
    // Preparing the first part on its own tells at which page of the composite the second part
    // begins.
    const int portraitPages = int(portrait->Prepare().pages.size());

    const TPreparedReport prepared = both.Prepare();
    EXPECT_EQ(prepared.title, QStringLiteral("Обе"));
    ASSERT_GT(int(prepared.pages.size()), portraitPages);
    for (int i = 0; i < int(prepared.pages.size()); ++i) {
        SCOPED_TRACE(i);
        const bool first = i < portraitPages;
        EXPECT_EQ(prepared.pages[i].layout.orientation(),
                  first ? QPageLayout::Portrait : QPageLayout::Landscape);
        const QStringList texts = PageTexts(prepared.pages[i]);
        EXPECT_EQ(texts.first(), first ? QStringLiteral("Шапка Книжная") : QStringLiteral("Шапка Альбомная"));
        // Numbers run through the whole composite: the first landscape page is portraitPages + 1,
        // not 1 again.
        EXPECT_EQ(texts.last(), QStringLiteral("Страница %1").arg(i + 1));
    }

    // A part that goes away drops out.
    landscape.reset();
    // The composite is given plain pointers and does not keep its parts alive; it must notice that
    // one was destroyed and prepare what is left.
    EXPECT_EQ(int(both.Prepare().pages.size()), portraitPages);
}

TEST_F(ReportTest, PageSetUpOfACompositeKeepsOrientations)
{
    const auto portrait = DetailList();
    const auto landscape = DetailList(QStringLiteral("x"), QStringLiteral("landscape"));
    TCompositeReport both(QStringLiteral("Обе"), TReportZoom::TwoPages);
    both.Add(portrait.get());
    both.Add(landscape.get());
    // The new layout is portrait. Both parts take its paper size, but the landscape part must stay
    // turned.
    both.SetPageLayout(
        QPageLayout(QPageSize(QPageSize::A5), QPageLayout::Portrait, QMarginsF(10, 10, 10, 10)));
    EXPECT_EQ(portrait->PageLayout().pageSize().id(), QPageSize::A5);
    EXPECT_EQ(landscape->PageLayout().pageSize().id(), QPageSize::A5);
    EXPECT_EQ(landscape->PageLayout().orientation(), QPageLayout::Landscape);
}

TEST_F(ReportTest, FindGoesOnFromAHitAndRoundToTheStart)
{
    const TPreparedReport prepared = DetailList()->Prepare();
    // The search text is in lower case while the rows say "Деталь", so letter case must not
    // matter.
    const std::optional<TReportHit> first = prepared.Find(QStringLiteral("деталь 6"));
    ASSERT_TRUE(first);
    EXPECT_EQ(prepared.pages[first->page].items[first->item].text, QStringLiteral("Строка 6: Деталь 6 06"));
    // Passing the earlier hit makes the search continue after it. The text matches inside longer
    // numbers, and detail 60 is blank as a multiple of five, so the next hit after 6 is 61.
    const std::optional<TReportHit> second = prepared.Find(QStringLiteral("деталь 6"), first);
    ASSERT_TRUE(second);
    EXPECT_EQ(prepared.pages[second->page].items[second->item].text,
              QStringLiteral("Строка 61: Деталь 61 61"));
    std::optional<TReportHit> hit = second;
    // The matches are 6, 61 to 64 and 66 to 69, so eight more steps from 61 lead back to 6. The
    // limit of 20 only stops a search that never comes round.
    for (int i = 0; i < 20 && hit && !(*hit == *first); ++i)
        hit = prepared.Find(QStringLiteral("деталь 6"), hit);
    EXPECT_EQ(hit, first);
    EXPECT_FALSE(prepared.Find(QStringLiteral("нет такого")));
}

TEST_F(ReportTest, PdfHasEachPagesPaperAndTheTexts)
{
    const auto portrait = DetailList(QStringLiteral("Книжная"));
    const auto landscape = DetailList(QStringLiteral("Альбомная"), QStringLiteral("landscape"));
    TCompositeReport both(QStringLiteral("Обе"), TReportZoom::TwoPages);
    both.Add(portrait.get());
    both.Add(landscape.get());
    const TPreparedReport prepared = both.Prepare();
    const QString pdf = Dir.filePath(QStringLiteral("обе.pdf"));
    ExportPdf(prepared, pdf);

    // A4 in points, with the sides swapped for landscape. Comparing whole lists checks the number
    // and order of the pages as well as their sizes.
    QStringList expected;
    for (const TPreparedPage &page : prepared.pages)
        expected << (page.layout.orientation() == QPageLayout::Portrait ? QStringLiteral("595x842")
                                                                        : QStringLiteral("842x595"));
    EXPECT_EQ(PdfPageSizes(pdf), expected);
    const QString text = QString::fromUtf8(RunTool(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")}));
    // The last entry is the final page's number, which equals the page count and so proves that
    // the text reaches to the end.
    for (const QString &needle :
         {QStringLiteral("Шапка Книжная"), QStringLiteral("Шапка Альбомная"),
          QStringLiteral("Строка 1: Деталь 1 01"), QStringLiteral("Страница %1").arg(prepared.pages.size())})
        EXPECT_TRUE(text.contains(needle)) << needle.toStdString();
}

TEST_F(ReportTest, PrintingChangesOrientationBetweenPagesAndTakesARange)
{
    const auto portrait = DetailList();
    const auto landscape = DetailList(QStringLiteral("x"), QStringLiteral("landscape"));
    TCompositeReport both(QStringLiteral("Обе"), TReportZoom::TwoPages);
    both.Add(portrait.get());
    both.Add(landscape.get());
    const TPreparedReport prepared = both.Prepare();
    const int portraitPages = int(portrait->Prepare().pages.size());

    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString pdf = Dir.filePath(QStringLiteral("printed.pdf"));
    printer.setOutputFileName(pdf);
    // Prints the last portrait page and the first landscape one, both ends included. With 3
    // portrait pages these would be pages 3 and 4, so the paper has to turn in the middle of the
    // job.
    PrintReport(prepared, printer, portraitPages, portraitPages + 1);
    EXPECT_EQ(PdfPageSizes(pdf), (QStringList {QStringLiteral("595x842"), QStringLiteral("842x595")}));
    const QString text = QString::fromUtf8(RunTool(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")}));
    // Printed pages keep their number from the whole report instead of starting again at 1.
    EXPECT_TRUE(text.contains(QStringLiteral("Страница %1").arg(portraitPages + 1)));
    // The line break keeps "Страница 10" and the like from matching.
    EXPECT_FALSE(text.contains(QStringLiteral("Страница 1\n")));
}

TEST_F(ReportTest, XlsxHoldsTheTextsInCellsAndThePictures)
{
    // The title contains characters that Excel forbids in sheet names, and the rectangles share
    // edges so that they can map to common columns.
    const auto report = std::make_unique<TReport>(TReportTemplate::FromJson(R"({
      "title": "Книга: [1]",
      "bands": [ { "kind": "pageHeader", "height": 200, "objects": [
          { "type": "text", "rect": [0, 0, 300, 20], "text": "Заголовок", "font": { "bold": true } },
          { "type": "text", "rect": [0, 20, 100, 20], "text": "Поз." },
          { "type": "text", "rect": [100, 20, 200, 20], "text": "Название" },
          { "type": "picture", "name": "Image", "rect": [0, 50, 300, 150] } ] } ] })"),
                                                  nullptr);
    QImage picture(60, 30, QImage::Format_RGB32);
    picture.fill(Qt::red);
    report->SetPicture(QStringLiteral("Image"), picture);
    // A picture can be set only under a name the template has.
    EXPECT_THROW(report->SetPicture(QStringLiteral("Нет"), picture), EReportError);
    const QString xlsx = Dir.filePath(QStringLiteral("книга.xlsx"));
    ExportXlsx(report->Prepare(), xlsx);

    // With -p, unzip writes the packed file to standard output, so nothing has to be unpacked to
    // disk.
    const QString strings = QString::fromUtf8(RunTool(
        QStringLiteral("unzip"), {QStringLiteral("-p"), xlsx, QStringLiteral("xl/sharedStrings.xml")}));
    for (const QString &text :
         {QStringLiteral("Заголовок"), QStringLiteral("Поз."), QStringLiteral("Название")})
        EXPECT_TRUE(strings.contains(text)) << text.toStdString();
    const QString sheet = QString::fromUtf8(RunTool(
        QStringLiteral("unzip"), {QStringLiteral("-p"), xlsx, QStringLiteral("xl/worksheets/sheet1.xml")}));
    // Columns at 0, 100, 300: the title spans both.
    EXPECT_TRUE(sheet.contains(QStringLiteral("<mergeCell ref=\"A1:B1\"/>"))) << sheet.toStdString();
    const QString list = QString::fromUtf8(RunTool(QStringLiteral("unzip"), {QStringLiteral("-l"), xlsx}));
    EXPECT_TRUE(list.contains(QStringLiteral("xl/media/image1.png")));
    const QString book = QString::fromUtf8(
        RunTool(QStringLiteral("unzip"), {QStringLiteral("-p"), xlsx, QStringLiteral("xl/workbook.xml")}));
    // The colon and both brackets become spaces and the one at the end is trimmed. The three
    // spaces left are the colon, the original space and the opening bracket.
    EXPECT_TRUE(book.contains(QStringLiteral("name=\"Книга   1\""))) << book.toStdString();
}

TEST_F(ReportTest, FailedExportsKeepTheEarlierFile)
{
    // A folder that takes no new files; root writes anywhere but in /proc.
    QString folder = Dir.filePath(QStringLiteral("locked"));
    QString earlier = folder + QStringLiteral("/report.pdf");
    // Root ignores folder permissions, so a locked folder would not stop it. In /proc even root
    // cannot create files, and /proc/version serves as the earlier file there.
    if (geteuid() == 0) {
        folder = QStringLiteral("/proc");
        earlier = QStringLiteral("/proc/version");
    } else {
        QDir().mkpath(folder);
        QFile file(earlier);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("earlier");
        file.close();
        // Write permission is removed only after the earlier file exists. The file itself stays
        // writable, so an export that overwrote it in place would succeed and fail this test; new
        // files cannot be created beside it.
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    }
    const auto readAll = [](const QString &name) {
        QFile file(name);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    // The content is read before the exports and compared afterwards, which works for both the
    // locked folder and /proc.
    const QByteArray before = readAll(earlier);
    const TPreparedReport prepared = DetailList()->Prepare();
    EXPECT_THROW(ExportPdf(prepared, earlier), EReportError);
    EXPECT_THROW(ExportXlsx(prepared, earlier), EReportError);
    EXPECT_EQ(readAll(earlier), before);
    if (geteuid() != 0) {
        // No partly written file may be left beside the earlier one.
        EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList {QStringLiteral("report.pdf")});
        // Gives the owner write access again, without which the temporary folder could not be
        // removed with its content.
        QFile::setPermissions(folder,
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
}

TEST_F(ReportTest, AStoppedExportLeavesNoFile)
{
    const TPreparedReport prepared = DetailList()->Prepare();
    // With a single page there would be nothing left to stop.
    ASSERT_GT(prepared.pages.size(), 1u);
    int pages = 0;
    // False means stop. The first call raises pages to 1, and 1 < 1 is false, so the export is
    // told to stop at its first question; a count still at 1 afterwards shows that it did not ask
    // again.
    const TReportPoll stopAfterOne = [&pages] { return ++pages < 1; };
    const QString pdf = Dir.filePath(QStringLiteral("stopped.pdf"));
    const QString xlsx = Dir.filePath(QStringLiteral("stopped.xlsx"));
    EXPECT_THROW(ExportPdf(prepared, pdf, stopAfterOne), EReportError);
    EXPECT_EQ(pages, 1);
    // The lambda counts through a reference, so without this the second export would end with a
    // count of 2.
    pages = 0;
    EXPECT_THROW(ExportXlsx(prepared, xlsx, stopAfterOne), EReportError);
    EXPECT_EQ(pages, 1);
    // The stopped exports must not leave a file under the requested name, not even a partial one.
    EXPECT_FALSE(QFile::exists(pdf));
    EXPECT_FALSE(QFile::exists(xlsx));
    // Going on to the end writes the whole document.
    ExportPdf(prepared, pdf, [] { return true; });
    EXPECT_EQ(PdfPageSizes(pdf).size(), qsizetype(prepared.pages.size()));
}

} // namespace
