// Log records per second, beside the floor of write(2) of the same record's
// bytes to a file opened for appending. "x_floor" is the ratio of the time
// per record to the floor's.
#include "BenchFloor.h"
#include "KStrings.h"
#include "LoggerUnit.h"

#include <fcntl.h>
#include <unistd.h>

#include <QFile>
#include <QTemporaryDir>

namespace {

// One floor shared by both benchmarks: BM_Floor_Write2 adds its seconds and iterations, and
// BM_LoggerWrite reports its own time against them, so the floor has to run first.
TBenchFloor &Floor()
{
    static TBenchFloor floor;
    return floor;
}

const QString ShortText = QStringLiteral("Загрузка файла «каталог.fdb» завершена");
const QString FullText = QStringLiteral("Прочитано 125 000 записей, 3 предупреждения; см. журнал.");

// The bytes the logger writes for one message record.
QByteArray RecordBytes(const QString &dir)
{
    const QString name = dir + QStringLiteral("/sample.log");
    {
        // The inner scope destroys the logger before its file is read back.
        TLogger logger;
        logger.SetFileName(name);
        logger.Init(true);
        logger.Write(TMessageType::mtInfo, ShortText, FullText);
    }
    QFile file(name);
    file.open(QIODevice::ReadOnly);
    // The record is taken from the second line of the file, and the line end lost in splitting is
    // put back, so that the floor writes as many bytes as the logger.
    return SplitLines(file.readAll()).value(1) + "\r\n";
}

void BM_Floor_Write2(benchmark::State &state)
{
    QTemporaryDir dir;
    const QByteArray record = RecordBytes(dir.path());
    const int fd = ::open(QFile::encodeName(dir.filePath(QStringLiteral("floor.log"))).constData(),
                          O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        // A short write counts as a failure just as -1 does, since the result must equal the full
        // record size.
        if (::write(fd, record.constData(), size_t(record.size())) != record.size())
            state.SkipWithError("write failed");
    }
    Floor().Add(SecondsSince(start), state.iterations());
    ::close(fd);
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(state.iterations() * record.size());
}

void BM_LoggerWrite(benchmark::State &state)
{
    // Declared before the logger, so the folder is removed after the logger is gone.
    QTemporaryDir dir;
    const qint64 recordSize = RecordBytes(dir.path()).size();
    TLogger logger;
    logger.SetFileName(dir.filePath(QStringLiteral("bench.log")));
    logger.Init(true);
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        if (!logger.Write(TMessageType::mtInfo, ShortText, FullText))
            state.SkipWithError("write failed");
    }
    Floor().Report(state, "x_floor", SecondsSince(start));
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(state.iterations() * recordSize);
}

} // namespace

// Benchmarks run in the order registered here, which puts the floor ahead of the logger.
BENCHMARK(BM_Floor_Write2)->UseRealTime();
BENCHMARK(BM_LoggerWrite)->UseRealTime();

BENCHMARK_MAIN();
