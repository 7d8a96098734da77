// Fetching every row of a large detail table: the access layer against
// isql-fb (output to /dev/null) on the same file, reported as a ratio.
//
// The file is CATALOG_BENCH_DB when set (a large catalogue made by
// "catalog-demo --scale N"); otherwise, or when that file does not exist
// yet, a catalogue made here (in a temporary folder, or kept at
// CATALOG_BENCH_DB) whose detail table holds CATALOG_BENCH_DETAILS rows
// (default 300000).
#include <BenchFloor.h>
#include <CatalogSchema.h>
#include <FbAccess.h>
#include <spawn.h>

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <memory>

#include <sys/wait.h>

// Handed to posix_spawnp so that isql-fb inherits this process's environment, including variables
// set at run time.
extern char **environ;

namespace {

const QString DetailQuery =
    QStringLiteral("select id_detail, code1, code2, code3, code4, name, spare_part from detail");

// Returns db so that the call can stand inside a transaction's constructor arguments: the
// attachment is then made before the transaction is constructed on it.
TFbDatabase &Attach(TFbDatabase &db, const QString &path)
{
    db.SetDatabaseName(path);
    db.SetUserName(QStringLiteral("SYSDBA"));
    db.Connect();
    return db;
}

class TBenchFile {
public:
    TBenchFile()
    {
        m_path = qEnvironmentVariable("CATALOG_BENCH_DB");
        // An existing file is used as it is, and CATALOG_BENCH_DETAILS has no effect on it. A path
        // that does not exist yet is filled below, and the next run finds it here.
        if (!m_path.isEmpty() && QFile::exists(m_path))
            return;
        bool ok = false;
        int count = qEnvironmentVariableIntValue("CATALOG_BENCH_DETAILS", &ok);
        // Unset, non-numeric, zero and negative values all fall back to the default.
        if (!ok || count <= 0)
            count = 300000;
        if (m_path.isEmpty()) {
            // The member owns the folder and removes it with its contents on destruction, so it
            // has to live as long as the path is in use.
            m_dir =
                std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/catalog-bench-XXXXXX"));
            m_path = m_dir->filePath(QStringLiteral("details.fdb"));
        }
        Build(count);
    }

    const QString &Path() const { return m_path; }
    qint64 Rows()
    {
        // -1 means not counted yet, so a count of 0 is remembered too. The first call attaches the
        // file itself; later calls do not touch it.
        if (m_rows < 0) {
            TFbDatabase db;
            TFbTransaction read(Attach(db, m_path), TFbTransaction::Mode::Read);
            TFbQuery q(db, read, QStringLiteral("select count(*) from detail"));
            q.Exec();
            m_rows = q.Fields(0).AsInt64();
        }
        return m_rows;
    }

private:
    // Derives every value from the id, so equal counts give equal rows. Id 15 gets code1 5321 (15
    // % 7 = 1), code2 1000015, code3 "15", code4 "01" (a multiple of 5), the name "Шайба пружинная
    // 15" (15 % 6 = 3) and spare_part 1 (a multiple of 3).
    void Build(int count)
    {
        static const char *const names[] = {"Гильза цилиндра",  "Кольцо уплотнительное",
                                            "Болт М10х1,25",    "Шайба пружинная",
                                            "Картер сцепления", "Прокладка головки блока"};
        std::fprintf(stderr, "Filling %d details into %s\n", count, qPrintable(m_path));
        TFbDatabase db;
        db.SetDatabaseName(m_path);
        db.SetUserName(QStringLiteral("SYSDBA"));
        CreateCatalogDatabase(db);
        TFbTransaction write(db, TFbTransaction::Mode::Write);
        TFbQuery insert(
            db, write,
            QStringLiteral("insert into detail (id_detail, code1, code2, code3, code4, name, spare_part)"
                           " values (:id, :c1, :c2, :c3, :c4, :name, :spare)"));
        for (int id = 1; id <= count; ++id) {
            insert.SetParam(QStringLiteral("id"), id);
            insert.SetParam(QStringLiteral("c1"), QString::number(5320 + id % 7));
            insert.SetParam(QStringLiteral("c2"), QStringLiteral("%1").arg(1000000 + id % 900000));
            // Padded to two digits: id 107 gives "07".
            insert.SetParam(QStringLiteral("c3"),
                            QStringLiteral("%1").arg(id % 100, 2, 10, QLatin1Char('0')));
            insert.SetParam(QStringLiteral("c4"), id % 5 == 0 ? QStringLiteral("01") : QString());
            insert.SetParam(QStringLiteral("name"),
                            QString(QString::fromUtf8(names[id % 6]) + QStringLiteral(" %1").arg(id)));
            insert.SetParam(QStringLiteral("spare"), id % 3 == 0 ? 1 : 0);
            insert.Exec();
        }
        // All rows go in under one transaction, committed before the detach that leaves the file
        // free for isql-fb.
        write.Commit();
        db.Disconnect();
    }

    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_path;
    qint64 m_rows = -1;
};

// The file is chosen or built on the first call, not at program start. Both benchmarks make that
// call before their timed loop, so filling the table is not measured.
TBenchFile &File()
{
    static TBenchFile file;
    return file;
}

// Filled by the isql run and read by the other. If the command line filters the isql run out, the
// mean is 0 and no ratio is reported.
TBenchFloor isqlFloor;

// isql-fb attaches, fetches and formats every row into /dev/null. It runs
// the embedded engine too, with this process's lock folder, so the file
// must not be attached here meanwhile.
void BM_DetailsThroughIsql(benchmark::State &state)
{
    FbPrepareEmbeddedEnvironment();
    // The process id keeps programs running at the same time from sharing a script.
    const QString script = QDir::temp().filePath(QStringLiteral("catalog-bench-%1.sql").arg(::getpid()));
    {
        // The inner block closes the file, which flushes it, before isql-fb reads it.
        QFile file(script);
        file.open(QIODevice::WriteOnly);
        file.write(FbEncodeText(DetailQuery) + ";\n");
    }
    // Both byte arrays are named because argv keeps pointers into them; temporaries would be gone
    // before the loop starts.
    const QByteArray path = QFile::encodeName(File().Path());
    const QByteArray input = QFile::encodeName(script);
    const char *argv[] = {"isql-fb", "-q",        "-ch", "WIN1251",         "-user",          "SYSDBA",
                          "-o",      "/dev/null", "-i",  input.constData(), path.constData(), nullptr};
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        pid_t pid = 0;
        // Searches PATH for the program and returns an error number instead of setting errno. The
        // cast only suits its signature.
        if (posix_spawnp(&pid, argv[0], nullptr, nullptr, const_cast<char *const *>(argv), environ) != 0) {
            state.SkipWithError("isql-fb cannot be started");
            break;
        }
        int status = 0;
        // The wait is inside the timed span, so the time covers the whole life of the process,
        // from start to exit.
        waitpid(pid, &status, 0);
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // The exit code means something only after a normal exit; a process ended by a signal
        // counts as failed too.
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("isql-fb failed");
            break;
        }
    }
    // Reached after a break as well, so a failed run also removes its script.
    QFile::remove(script);
    isqlFloor.Add(total, state.iterations());
    // Rows() may attach the file, so it is asked only after the last isql-fb process has ended.
    state.counters["rows"] = double(File().Rows());
}

// Attach, fetch every row and read every field, detach.
void BM_DetailsThroughFbAccess(benchmark::State &state)
{
    const QString path = File().Path();
    double total = 0;
    qint64 rows = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        TFbDatabase db;
        TFbTransaction read(Attach(db, path), TFbTransaction::Mode::Read);
        TFbQuery q(db, read, DetailQuery);
        // Reset for each reading, so the counter shows the rows of one reading and not their sum.
        rows = 0;
        for (q.Exec(); !q.Eof(); q.Next()) {
            // DoNotOptimize keeps the compiler from dropping reads whose results are not used.
            // Looking each field up by name is part of the measured cost.
            benchmark::DoNotOptimize(q.FieldByName(QStringLiteral("id_detail")).AsInteger());
            for (const char *name : {"code1", "code2", "code3", "code4", "name"})
                benchmark::DoNotOptimize(q.FieldByName(QString::fromLatin1(name)).AsString());
            benchmark::DoNotOptimize(q.FieldByName(QStringLiteral("spare_part")).AsInteger());
            ++rows;
        }
        read.Commit();
        // Detaching is timed, as it is within isql-fb's own run; the destructors of the query,
        // transaction and database run after the clock is read.
        db.Disconnect();
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    state.counters["rows"] = double(rows);
    // If isql-fb took 2 s over 4 runs, its mean is 0.5 s; 3 s over 10 iterations here is 0.3 s
    // each, reported as 0.6. Below 1 means faster than isql-fb.
    isqlFloor.Report(state, "ratio_to_isql", total);
}

} // namespace

// isql first: the access layer's run reports its time as a ratio to it.
BENCHMARK(BM_DetailsThroughIsql)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
// Real time is used for both runs because isql-fb works in another process, whose effort this
// process's CPU time would not show.
BENCHMARK(BM_DetailsThroughFbAccess)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

BENCHMARK_MAIN();
