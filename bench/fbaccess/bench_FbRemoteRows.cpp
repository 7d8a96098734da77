// Reading every row of a cursor of a remote attachment from the GUI thread,
// where each call crosses to the call thread, beside the same reading on a
// worker thread that calls the client directly. The server is the tests'
// private one, behind their relay (no delay) that counts the round trips.
//
// CATALOG_BENCH_ROWS sets the rows of the table read (default 20000).
#include <BenchFloor.h>
#include <BenchMain.h>
#include <FbAccess.h>
#include <FbCallThread.h>
#include <FbTestDatabase.h>
#include <FbTestRelay.h>
#include <FbTestServer.h>

#include <QCoreApplication>

#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>

namespace {

const QString RowsQuery = QStringLiteral("select id_detail, code1, code2, name, spare_part from detail");

class TBenchServerFile {
public:
    TBenchServerFile() : m_file(TFbTestServer::Instance().DataDir())
    {
        bool ok = false;
        m_rows = qEnvironmentVariableIntValue("CATALOG_BENCH_ROWS", &ok);
        if (!ok || m_rows <= 0)
            m_rows = 20000;
        TFbDatabase &db = m_file.Database();
        TFbTransaction write(db, TFbTransaction::Mode::Write);
        TFbQuery insert(db, write,
                        QStringLiteral("insert into detail (id_detail, code1, code2, name, spare_part)"
                                       " values (:id, :c1, :c2, :name, :spare)"));
        for (int id = 1; id <= m_rows; ++id) {
            insert.SetParam(QStringLiteral("id"), id);
            insert.SetParam(QStringLiteral("c1"), QString::number(5320 + id % 7));
            insert.SetParam(QStringLiteral("c2"), QString::number(1000000 + id % 900000));
            insert.SetParam(QStringLiteral("name"), QStringLiteral("Гильза цилиндра %1").arg(id));
            insert.SetParam(QStringLiteral("spare"), id % 3 == 0 ? 1 : 0);
            insert.Exec();
        }
        write.Commit();
        m_file.Close();
    }

    const QString &Path() const { return m_file.Path(); }
    int Rows() const { return m_rows; }

private:
    TFbTestDatabase m_file;
    int m_rows = 0;
};

TBenchServerFile &File()
{
    static TBenchServerFile file;
    return file;
}

TFbTestRelay &Relay()
{
    static TFbTestRelay relay;
    return relay;
}

// Reads every row and every field; returns the rows read.
qint64 ReadAll(TFbQuery &query)
{
    qint64 rows = 0;
    for (query.Exec(); !query.Eof(); query.Next()) {
        benchmark::DoNotOptimize(query.Fields(0).AsInteger());
        for (int field = 1; field < query.FieldCount(); ++field)
            benchmark::DoNotOptimize(query.Fields(field).AsString());
        ++rows;
    }
    query.Close();
    return rows;
}

TBenchFloor workerFloor;

// Rows read, and per reading the round trips and the calls run on the call
// thread.
void Report(benchmark::State &state, qint64 rows, const TFbTestRelay::TCounts &counts, long calls)
{
    state.counters["rows"] = double(rows);
    if (state.iterations() > 0) {
        state.counters["round_trips"] = double(counts.roundTrips) / double(state.iterations());
        state.counters["thread_calls"] = double(calls) / double(state.iterations());
    }
    if (rows != File().Rows())
        state.SkipWithError("not every row was read");
}

// The floor: the same reading on a thread of its own, straight into the
// client library.
void BM_RemoteRowsOnAWorker(benchmark::State &state)
{
    TFbDatabase db;
    Relay().Attach(db, File().Path());
    TFbTransaction read(db, TFbTransaction::Mode::Read);
    TFbQuery query(db, read, RowsQuery);
    qint64 rows = 0;
    double total = 0;
    Relay().ResetCounts();
    const long callsBefore = FbCallThread::CallsRun();
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        std::thread([&] { rows = ReadAll(query); }).join();
        total += SecondsSince(start);
    }
    Report(state, rows, Relay().TakeCounts(), FbCallThread::CallsRun() - callsBefore);
    workerFloor.Add(total, state.iterations());
}

// The GUI thread: every call of the attachment crosses to the call thread.
void BM_RemoteRowsOnTheGuiThread(benchmark::State &state)
{
    TFbDatabase db;
    Relay().Attach(db, File().Path());
    TFbTransaction read(db, TFbTransaction::Mode::Read);
    TFbQuery query(db, read, RowsQuery);
    qint64 rows = 0;
    double total = 0;
    Relay().ResetCounts();
    const long callsBefore = FbCallThread::CallsRun();
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        rows = ReadAll(query);
        total += SecondsSince(start);
    }
    Report(state, rows, Relay().TakeCounts(), FbCallThread::CallsRun() - callsBefore);
    workerFloor.Report(state, "ratio_to_worker", total);
}

} // namespace

// The worker first: the GUI thread's run reports its time as a ratio to it.
BENCHMARK(BM_RemoteRowsOnAWorker)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);
BENCHMARK(BM_RemoteRowsOnTheGuiThread)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    return RunBenchmarks(argc, argv);
}
