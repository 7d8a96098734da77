// The specification of a drawing with 200 positions: prepared into pages
// by the report engine, beside fetching the rows of its query through the
// access layer alone; and one page of it drawn at the preview's page width,
// beside filling an image of that size. Each reports x_floor, its time
// over its floor's.
#include <BenchFloor.h>
#include <FbAccess.h>
#include <FbReportDataSource.h>
#include <FbTestDatabase.h>
#include <ReportDocument.h>
#include <ReportPages.h>

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <chrono>
#include <memory>

namespace {

// Also the row count that the query's floor checks, so the script must yield exactly one row per
// position.
const int Positions = 200;
const int Item = 1;
// What a preview 1000 pixels wide gives a page at page width.
const int PreviewWidth = 1000 - 24;

// The fixture shared by all benchmarks here: a database with one assembly, filled by a single
// script, plus the read transaction and the report source working on it.
class TBenchCatalogue {
public:
    TBenchCatalogue()
    {
        QString script = QStringLiteral(
            "insert into dicgroup (id_dicgroup, name) values (1, 'Узлы');"
            "insert into dicline (id_dicline, id_dicgroup, value_, value2) values (1, 1, 'Коробка передач', "
            "'1700');"
            "insert into dicline (id_dicline, id_dicgroup, value_, value2) values (2, 1, 'Основное "
            "исполнение', '1');"
            "insert into dictree (id_dictree, id_dicline) values (1, 1);"
            "insert into picture (id_pic, id_dicline, descr) values (1, 1, 'Коробка передач в сборе');");
        // Each pass adds one hot spot, one detail and the link between them, all under the same
        // number. arg() replaces every %1 at once: for i = 7 the spot, detail and link have id 7
        // and code2 becomes '177'.
        for (int i = 1; i <= Positions; ++i)
            script +=
                QStringLiteral(
                    "insert into hot_spot (id_spot, id_pic, x1, y1, x2, y2, caption, pos_num) values (%1, 1, "
                    "0, "
                    "0, 9, 9, '%1', %1);"
                    "insert into detail (id_detail, code1, code2, code3, code4, name) values (%1, '5320', "
                    "'17%1', '10', null, 'Шестерня %1');"
                    "insert into det4spot (id_spot, id_detail, id_option, quan, descr, num_notice, date1) "
                    "values "
                    "(%1, %1, 2, 2, 'Описание позиции %1', 'И-%1', '2001-03-15');")
                    .arg(i);
        Db.ExecScript(script);
    }

    // The order of these members is needed: the transaction is opened on Db, and the source uses
    // both. They are destroyed in reverse.
    TFbTestDatabase Db;
    TFbTransaction Read {Db.Database(), TFbTransaction::Mode::Read};
    TFbReportDataSource Source {Db.Database(), Read};
};

// Built on the first call and then shared, so whoever calls it before its loop keeps the filling
// of the database out of the timing.
TBenchCatalogue &Catalogue()
{
    static TBenchCatalogue catalogue;
    return catalogue;
}

std::unique_ptr<TReport> Specification()
{
    // The report gets a pointer to the source, which stays valid because the catalogue is static.
    auto report = std::make_unique<TReport>(TReportTemplate::FromFile(QStringLiteral(PARTS_LIST_TEMPLATE)),
                                            &Catalogue().Source);
    // The same item that the floor binds as id_dictree, so both work on the same 200 positions.
    report->SetVariable(QStringLiteral("ID_DICTREE"), Item);
    return report;
}

// A floor benchmark adds its time and iterations here, and the benchmark measured against it reads
// them later: queryFloor serves PrepareSpecification, fillFloor serves RenderPreviewPage.
TBenchFloor queryFloor;
TBenchFloor fillFloor;

// The floor: the data band's query alone, every column of every row read.
// The catalogue is made before the timing starts.
void Floor_SpecificationQuery(benchmark::State &state)
{
    const TReportTemplate spec = TReportTemplate::FromFile(QStringLiteral(PARTS_LIST_TEMPLATE));
    // Taken from the template itself, so the floor follows when the report's statement is changed.
    // The name must match a query of the template.
    const QString sql = spec.Query(QStringLiteral("Query22"))->sql;
    TBenchCatalogue &catalogue = Catalogue();
    double total = 0;
    int rows = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        // Made anew inside the timing, so each iteration pays for setting up the statement as well
        // as for its rows.
        TFbQuery query(catalogue.Db.Database(), catalogue.Read, sql);
        query.SetParam(QStringLiteral("id_dictree"), Item);
        rows = 0;
        for (query.Exec(); !query.Eof(); query.Next(), ++rows)
            for (int i = 0; i < query.FieldCount(); ++i)
                benchmark::DoNotOptimize(query.Fields(i).AsVariant());
        total += SecondsSince(start);
        // Checked after the time is taken. An empty or partial result would make a floor that is
        // too low, and so a ratio that is too high.
        if (rows != Positions)
            state.SkipWithError("wrong row count");
    }
    state.counters["rows"] = rows;
    queryFloor.Add(total, state.iterations());
}

void PrepareSpecification(benchmark::State &state)
{
    // Loading the template and creating the catalogue happen here, outside the timing. The loop
    // prepares the same report again each time.
    const auto report = Specification();
    std::size_t pages = 0;
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        pages = report->Prepare().pages.size();
        total += SecondsSince(start);
    }
    state.counters["pages"] = double(pages);
    queryFloor.Report(state, "x_floor", total);
}

// Prepared once, on the first call, and kept for the process, so the reference stays valid. The
// benchmarks call it before their loops, which keeps the preparation out of their times. It needs
// a report of at least one page.
const TPreparedPage &FirstPage()
{
    static const TPreparedReport prepared = Specification()->Prepare();
    return prepared.pages.front();
}

// A page 488 units wide would give 976 / 488 = 2. Width and height are both scaled by this, so the
// page keeps its proportions.
qreal PageWidthZoom()
{
    return PreviewWidth / FirstPage().Size().width();
}

// The floor: an image of the same size, filled by a painter.
void Floor_FillPageImage(benchmark::State &state)
{
    const QSize size = (FirstPage().Size() * PageWidthZoom()).toSize();
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        // A new image in every iteration, as in RenderPreviewPage, so the allocation counts on
        // both sides of the ratio.
        QImage image(size, QImage::Format_RGB32);
        QPainter painter(&image);
        painter.fillRect(image.rect(), Qt::white);
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
        total += SecondsSince(start);
    }
    fillFloor.Add(total, state.iterations());
}

void RenderPreviewPage(benchmark::State &state)
{
    const TPreparedPage &page = FirstPage();
    const qreal zoom = PageWidthZoom();
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        QImage image((page.Size() * zoom).toSize(), QImage::Format_RGB32);
        // A new QImage has undefined pixels, so the white ground must be laid before the page is
        // drawn on it.
        image.fill(Qt::white);
        QPainter painter(&image);
        RenderPage(painter, page, zoom);
        // Ends the painting before the pixels are read and the time is taken, so all drawing is
        // complete by then.
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
        total += SecondsSince(start);
    }
    fillFloor.Report(state, "x_floor", total);
}

} // namespace

// Floors first: the ratios need them.
BENCHMARK(Floor_SpecificationQuery)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(PrepareSpecification)->Unit(benchmark::kMillisecond)->UseRealTime();
// Benchmarks run in the order registered. A name filter that leaves this one out gives
// RenderPreviewPage nothing to divide by.
BENCHMARK(Floor_FillPageImage)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(RenderPreviewPage)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char **argv)
{
    // Set before the QApplication reads it. A platform chosen by the user or an existing display
    // is left as it is.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM") && !qEnvironmentVariableIsSet("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Needed before reports are prepared and drawn, because Qt's fonts require an application
    // object. It also takes Qt's own options out of argv before the benchmark library parses the
    // rest.
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
