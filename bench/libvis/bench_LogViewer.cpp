// The log viewer over a 5 MiB log: reading it whole, following it while a
// logger appends a record at a time, and moving through its records, beside
// reading the file whole into log data alone ("x_floor": the ratio to that).
#include <BenchFloor.h>
#include <BenchMain.h>
#include <KDialogs.h>
#include <LogViewer.h>

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QScrollBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <cstdio>

namespace {

// Made on the first call and shared by all the benchmarks here. The folder is a static declared
// before the name because the lambda writes into it, and it stays until the program ends.
const QString &LogFile()
{
    static QTemporaryDir dir;
    static const QString fileName = [] {
        const QString name = dir.filePath(QStringLiteral("big.log"));
        // The size is checked between sessions, so the file ends somewhat above 5 MiB (5,242,880
        // bytes), after a whole session of 2000 messages. A file not there yet has size 0, which
        // starts the loop.
        for (int session = 0; QFileInfo(name).size() < 5 * 1024 * 1024; ++session) {
            TLogger logger;
            logger.SetFileName(name);
            // Gives the sessions different, rising dates: session 0 is dated 100 days ago, session
            // 1 is dated 99 days ago.
            logger.SetSessionDate(QDateTime::currentDateTime().addDays(session - 100));
            logger.GenMarker();
            logger.Init();
            for (int i = 0; i < 2000; ++i)
                logger.Write(static_cast<TMessageType>(i % 3), QStringLiteral("Обработан пакет %1").arg(i),
                             QStringLiteral("Пакет %1 сеанса %2 обработан без ошибок").arg(i).arg(session));
        }
        return name;
    }();
    return fileName;
}

TBenchFloor loadFloor;

void BM_Floor_LoadLogData(benchmark::State &state)
{
    TLogData data;
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        data.LoadFromFile(LogFile());
        // Asking for the sessions is inside the timed stretch, so its cost belongs to the floor.
        benchmark::DoNotOptimize(data.GetLogSessions().Count());
        total += SecondsSince(start);
    }
    state.counters["records"] = double(data.Count());
    loadFloor.Add(total, state.iterations());
}

void BM_Viewer_Reload(benchmark::State &state)
{
    TFrmLogViewer viewer;
    viewer.SetFilename(LogFile());
    // Done before timing, so selecting the sessions is not part of the reload time.
    viewer.Sessions->selectAll();
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        viewer.Reload();
        total += SecondsSince(start);
    }
    state.counters["shown"] = double(viewer.ShownRecords().size());
    loadFloor.Report(state, "x_floor", total);
}

// A copy of the big log that a logger goes on writing.
class TFollowedLog {
public:
    TFollowedLog()
    {
        // Works on a copy because the appended records would otherwise change the big log for the
        // other benchmarks. The copy must exist before the logger opens that name.
        QFile::copy(LogFile(), FileName);
        FLogger.SetFileName(FileName);
        FLogger.Init();
    }
    void AppendOne()
    {
        FLogger.Write(TMessageType::mtInfo, QStringLiteral("Ещё одна запись"), QStringLiteral("Подробно"));
    }

    QTemporaryDir Dir;
    // Initialised from Dir, so it must stay declared after it. FLogger comes last and is therefore
    // destroyed before the folder is removed.
    const QString FileName = Dir.filePath(QStringLiteral("followed.log"));

private:
    TLogger FLogger;
};

void BM_LogData_FollowOneRecord(benchmark::State &state)
{
    TFollowedLog log;
    TLogData data;
    // Takes in the whole copy before timing starts, leaving one new record for each timed update.
    data.UpdateFromFile(log.FileName);
    double total = 0;
    for (auto _ : state) {
        log.AppendOne();
        const auto start = std::chrono::steady_clock::now();
        // Any other result means the data was not simply extended, and the time would not be that
        // of following.
        if (data.UpdateFromFile(log.FileName) != TLogUpdate::Appended)
            state.SkipWithError("the record was not appended");
        const double seconds = SecondsSince(start);
        // Manual timing needs this on each pass; the append above stays outside the measured time.
        state.SetIterationTime(seconds);
        total += seconds;
    }
    state.counters["records"] = double(data.Count());
    loadFloor.Report(state, "x_floor", total);
}

// The viewer's timer tick after a record was appended, every record shown;
// the repaint that follows is not counted.
void BM_Viewer_FollowOneRecord(benchmark::State &state)
{
    TFollowedLog log;
    TFrmLogViewer viewer;
    viewer.resize(900, 560);
    viewer.show();
    viewer.SetFilename(log.FileName);
    viewer.Sessions->selectAll();
    // Handles the pending show and layout events now, so they do not fall into the first measured
    // tick.
    QApplication::processEvents();
    const qsizetype before = viewer.ShownRecords().size();
    double total = 0;
    for (auto _ : state) {
        log.AppendOne();
        const auto start = std::chrono::steady_clock::now();
        viewer.CheckFile();
        const double seconds = SecondsSince(start);
        state.SetIterationTime(seconds);
        total += seconds;
        QApplication::processEvents();
    }
    // Each pass appends one record, so 1000 iterations must leave exactly 1000 more shown than
    // before. This catches ticks that were quick because they missed a record.
    if (viewer.ShownRecords().size() != before + qsizetype(state.iterations()))
        state.SkipWithError("not every record was shown");
    loadFloor.Report(state, "x_floor", total);
}

void BM_Viewer_PageDownThroughAllRecords(benchmark::State &state)
{
    TFrmLogViewer viewer;
    viewer.resize(900, 560);
    viewer.show();
    viewer.SetFilename(LogFile());
    viewer.Sessions->selectAll();
    QApplication::processEvents();
    for (auto _ : state) {
        // Every iteration starts from the top and so covers the same pages.
        viewer.List->scrollToTop();
        for (int page = 0; page < 200; ++page) {
            viewer.List->verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
            // Paints at once; a mere update request could be merged with later ones, and pages
            // would go unpainted.
            viewer.List->viewport()->repaint();
        }
    }
    // Must equal the loop bound above. The reported time is for all the pages: 400 ms would mean 2
    // ms a page.
    state.counters["pages"] = 200;
}

} // namespace

// Registered first because the benchmarks that report x_floor divide by its result.
BENCHMARK(BM_Floor_LoadLogData)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_Viewer_Reload)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
// The fixed count also bounds the growth of the followed log, which gains a record per iteration.
BENCHMARK(BM_LogData_FollowOneRecord)->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(1000);
BENCHMARK(BM_Viewer_FollowOneRecord)->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(1000);
BENCHMARK(BM_Viewer_PageDownThroughAllRecords)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);

int main(int argc, char **argv)
{
    // Must come before the application object, which picks its platform when constructed.
    UseOffscreenWithoutDisplay();
    QApplication app(argc, argv);
    // Answers dialogs with mrOk and prints their text, so that a message does not leave the run
    // waiting for a user. The scope has to last until the benchmarks return.
    TDialogAnswererScope report([](const DialogRequest &request) {
        std::fprintf(stderr, "bench_libvis: %s\n", qPrintable(request.text));
        return int(mrOk);
    });
    return RunBenchmarks(argc, argv);
}
