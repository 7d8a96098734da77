// The quick find on a large catalogue, in one run:
// - building the local index (reading every detail, catalogue item and
//   manufacturer through the access layer and writing the index file)
//   beside its floor, a full read of detail and dictree through the access
//   layer ("ratio_to_read", goal <= 1.5);
//   with the peak memory of the build over the process's before it
//   ("peak_MB_over_idle", goal <= 200) and the index file's size over the
//   catalogue file's ("file_to_catalogue", goal <= 0.25);
// - reading the catalogue's key, what every start does (goal < 1 s);
// - one keystroke's query on the index: the first 5 characters of a number
//   and a name's first word with the beginning of its second, both taken
//   from a detail of the catalogue measured (goal: median <= 20 ms), and a
//   number found nowhere (every number key searched through); the first two
//   also through the direct queries the box uses before the index is ready.
//   Each prints what it typed and the rows it found.
//
// The catalogue is CATALOG_BENCH_DB when that file exists; otherwise one
// made by "catalog-demo --scale CATALOG_BENCH_SCALE" (default 100) of the
// application folder, in a temporary folder or kept at CATALOG_BENCH_DB. The
// index is written to CATALOG_BENCH_INDEX when set (and kept), else beside.
#include <BenchFloor.h>
#include <FbAccess.h>
#include <QuickFindDirect.h>
#include <QuickFindIndex.h>

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>

namespace {

class TBenchCatalogue {
public:
    TBenchCatalogue()
    {
        FPath = qEnvironmentVariable("CATALOG_BENCH_DB");
        if (FPath.isEmpty() || !QFile::exists(FPath)) {
            if (FPath.isEmpty())
                FPath = FDir.filePath(QStringLiteral("scale.fdb"));
            bool ok = false;
            int scale = qEnvironmentVariableIntValue("CATALOG_BENCH_SCALE", &ok);
            if (!ok || scale < 0)
                scale = 100;
            const QString tool =
                QCoreApplication::applicationDirPath() + QStringLiteral("/../bin/catalog-demo");
            if (QProcess::execute(tool, {QStringLiteral("--scale"), QString::number(scale), FPath}) != 0)
                throw std::runtime_error("catalog-demo failed");
        }
        FDatabase.SetDatabaseName(FPath);
        FDatabase.SetUserName(QStringLiteral("SYSDBA"));
        FDatabase.Connect();
        FIndexPath =
            qEnvironmentVariable("CATALOG_BENCH_INDEX", FDir.filePath(QStringLiteral("quickfind.index")));
    }

    TFbDatabase &Database() { return FDatabase; }
    const QString &Path() const { return FPath; }

    // A number's first 5 characters, and a name's first word with the first
    // two letters of its second, of a detail halfway through the catalogue
    // with a name of two words or more.
    const QString &NumberPrefix() { return Typed().first; }
    const QString &NameWords() { return Typed().second; }
    const QString &IndexPath() const { return FIndexPath; }
    const TQuickFindCatalogKey &Key() const { return FKey; }

    // The index, built once when a query benchmark needs it first.
    TQuickFindIndex &Index()
    {
        if (!FIndex) {
            if (!(FIndex = TQuickFindIndex::Open(FIndexPath, FKey))) {
                Build();
                FIndex = TQuickFindIndex::Open(FIndexPath, FKey);
            }
        }
        return *FIndex;
    }

    void Build()
    {
        TFbTransaction read(FDatabase, TFbTransaction::Mode::Read);
        const std::atomic_bool cancel {false};
        BuildQuickFindIndex(FDatabase, read, FKey, FIndexPath, {}, cancel);
        read.Commit();
    }

private:
    const std::pair<QString, QString> &Typed()
    {
        if (FTyped.first.isEmpty()) {
            TFbTransaction read(FDatabase, TFbTransaction::Mode::Read);
            TFbQuery query(FDatabase, read,
                           QStringLiteral("select first 1 code1, code2, name from detail"
                                          " where id_detail >= (select max(id_detail) / 2 from detail)"
                                          " and name containing ' ' order by id_detail"));
            query.Exec();
            if (query.Eof())
                throw std::runtime_error("the catalogue has no detail to type");
            const QString number = query.Fields(0).AsString() + query.Fields(1).AsString();
            const QStringList words = query.Fields(2).AsString().split(u' ', Qt::SkipEmptyParts);
            FTyped = {number.left(5), words[0] + u' ' + words.value(1).left(2)};
            read.Commit();
        }
        return FTyped;
    }

    std::pair<QString, QString> FTyped;
    QTemporaryDir FDir {QDir::tempPath() + QStringLiteral("/catalog-bench-XXXXXX")};
    QString FPath;
    QString FIndexPath;
    TFbDatabase FDatabase;
    const TQuickFindCatalogKey FKey {QStringLiteral("bench"), QStringLiteral("01.01.2026")};
    std::unique_ptr<TQuickFindIndex> FIndex;
};

// A line of /proc/self/status in megabytes ("VmRSS", "VmHWM").
double StatusMegabytes(const std::string &name)
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with(name + ':'))
            return std::stod(line.substr(name.size() + 1)) / 1024;
    }
    return 0;
}

// Makes the peak memory the current one from here on.
void ResetPeakMemory()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

// Made when a benchmark needs it first; gone before the application object,
// whose database drivers its connections use.
std::unique_ptr<TBenchCatalogue> TheCatalogue;

TBenchCatalogue &Catalogue()
{
    if (!TheCatalogue)
        TheCatalogue = std::make_unique<TBenchCatalogue>();
    return *TheCatalogue;
}

TBenchFloor readFloor;

void BM_ReadDetailAndDictree(benchmark::State &state)
{
    TFbDatabase &db = Catalogue().Database();
    qint64 rows = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        TFbTransaction read(db, TFbTransaction::Mode::Read);
        rows = 0;
        for (const char *sql : {"select id_detail, code1, code2, code3, code4, name from detail",
                                "select t.id_dictree, t.id_parent, l.value_, l.value2 from dictree t"
                                " join dicline l on l.id_dicline = t.id_dicline"}) {
            TFbQuery query(db, read, QString::fromLatin1(sql));
            for (query.Exec(); !query.Eof(); query.Next()) {
                for (int i = 0; i < query.FieldCount(); ++i)
                    benchmark::DoNotOptimize(query.Fields(i).AsString());
                ++rows;
            }
        }
        read.Commit();
        readFloor.Add(SecondsSince(start), 1);
    }
    state.counters["rows"] = double(rows);
}

void BM_BuildIndex(benchmark::State &state)
{
    double total = 0;
    double overIdle = 0;
    for (auto _ : state) {
        const double idle = StatusMegabytes("VmRSS");
        ResetPeakMemory();
        const auto start = std::chrono::steady_clock::now();
        Catalogue().Build();
        total += SecondsSince(start);
        overIdle = std::max(overIdle, StatusMegabytes("VmHWM") - idle);
    }
    const double indexBytes = double(QFile(Catalogue().IndexPath()).size());
    state.counters["index_MB"] = indexBytes / 1e6;
    state.counters["file_to_catalogue"] = indexBytes / double(QFile(Catalogue().Path()).size());
    state.counters["peak_MB_over_idle"] = overIdle;
    readFloor.Report(state, "ratio_to_read", total);
}

// What a start does before it takes the index it finds: reading the
// catalogue's key (identity, rows and newest record version of each table;
// goal < 1 s on 1M details).
void BM_CatalogueKey(benchmark::State &state)
{
    TFbDatabase &db = Catalogue().Database();
    TQuickFindCatalogKey key;
    for (auto _ : state) {
        key = ReadQuickFindCatalogKey(db);
    }
    state.counters["rows"] = double(key.Rows);
}

// One keystroke: the groups the box shows for the text.
void Keystroke(benchmark::State &state, TQuickFindSource &source, const QString &text)
{
    state.SetLabel(text.toStdString());
    const TQuickFindQuery query(text);
    std::size_t rows = 0;
    for (auto _ : state) {
        const TQuickFindResults results = QuickFindAll(source, query, 5);
        rows = 0;
        for (const TQuickFindGroup &group : results.Groups)
            rows += group.Hits.size();
    }
    state.counters["rows"] = double(rows);
}

void BM_KeystrokeIndex_NumberPrefix(benchmark::State &state)
{
    Keystroke(state, Catalogue().Index(), Catalogue().NumberPrefix());
}

void BM_KeystrokeIndex_TwoNameWords(benchmark::State &state)
{
    Keystroke(state, Catalogue().Index(), Catalogue().NameWords());
}

void BM_KeystrokeIndex_NumberNowhere(benchmark::State &state)
{
    Keystroke(state, Catalogue().Index(), QStringLiteral("98765-43210"));
}

void BM_KeystrokeDirect_NumberPrefix(benchmark::State &state)
{
    TFbTransaction read(Catalogue().Database(), TFbTransaction::Mode::Read);
    TQuickFindDirect direct(Catalogue().Database(), read);
    Keystroke(state, direct, Catalogue().NumberPrefix());
}

void BM_KeystrokeDirect_TwoNameWords(benchmark::State &state)
{
    TFbTransaction read(Catalogue().Database(), TFbTransaction::Mode::Read);
    TQuickFindDirect direct(Catalogue().Database(), read);
    Keystroke(state, direct, Catalogue().NameWords());
}

} // namespace

BENCHMARK(BM_ReadDetailAndDictree)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_CatalogueKey)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_BuildIndex)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_KeystrokeIndex_NumberPrefix)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_KeystrokeIndex_TwoNameWords)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_KeystrokeIndex_NumberNowhere)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_KeystrokeDirect_NumberPrefix)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_KeystrokeDirect_TwoNameWords)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    TheCatalogue.reset();
    return 0;
}
