/*
 * Picks dump names from a process-wide atomic counter and tests each against the folder's entries
 * until one is free. No file is created here.
 */
#include "DumpFilesUnit.h"

#include <QDir>

#include <atomic>
#include <cstdint>

namespace {

std::atomic<std::uint32_t> DumpCounter {0};

} // namespace

QString GetDumpFile()
{
    const QString folder = QStringLiteral("Dump");
    for (;;) {
        const std::uint32_t number = ++DumpCounter;
        QDir().mkpath(folder);
        // 1 gives 0001, 255 gives 00FF; 65536 gives 10000, as padding does not cut.
        const QString stem = QString::number(number, 16).toUpper().rightJustified(4, QLatin1Char('0'));
        const QStringList taken = QDir(folder).entryList(
            {stem + QLatin1Char('*')}, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        if (taken.isEmpty())
            return folder + QLatin1Char('/') + stem;
    }
}
