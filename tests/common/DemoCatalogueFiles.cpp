/*
 * Runs the catalog-demo tool and gives each caller its own copy of the catalogue the tool makes. A
 * request is first looked up in a cache folder beside the test program, under a name built from
 * the options, seed, scale and the tool's modification time. On a miss the tool is run under a
 * lock file, so that test processes running at once do not build the same catalogue twice. The
 * cached file is then copied into the caller's folder, and a failed run or copy raises
 * std::runtime_error.
 */
#include "DemoCatalogueFiles.h"

#include "TestRun.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>

#include <stdexcept>

namespace {

QString ToolPath()
{
    return QDir(qEnvironmentVariable("CATALOG_APP_DIR")).filePath(QStringLiteral("catalog-demo"));
}

} // namespace

ToolRun RunCatalogDemo(const QStringList &arguments)
{
    const TTestRun tool = TestRunProgram(ToolPath(), arguments, 10 * 60 * 1000);
    ToolRun run;
    run.output = QString::fromLocal8Bit(tool.output);
    run.exitCode = tool.exitCode;
    return run;
}

QString DemoCatalogueCopy(std::uint64_t seed, int scale, const QString &dir, const QStringList &options)
{
    const QFileInfo tool(ToolPath());
    QDir cache(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("catalog-demo-cache")));
    cache.mkpath(QStringLiteral("."));
    // The variant leads, so that no stem is the start of another.
    QString variant;
    // Drops the leading "--" of each option, so the options become part of the file name and
    // different sets do not share a cached file.
    for (const QString &option : options)
        variant += QString(option.mid(2) + u'-');
    variant += QStringLiteral("seed%1-scale%2").arg(seed).arg(scale);
    const QString stem = QString(variant + u'-');
    const QString name =
        QString(stem + QString::number(tool.lastModified().toMSecsSinceEpoch()) + QStringLiteral(".fdb"));
    {
        QLockFile lock(cache.filePath(QString(stem + QStringLiteral("lock"))));
        // Zero means that a lock never expires by age. With QLockFile's default of 30 seconds
        // another process could take it over during a long run of the tool.
        lock.setStaleLockTime(0);
        lock.lock();
        // Checked only under the lock, since another process may have made the file while this one
        // waited.
        if (!cache.exists(name)) {
            // Files of earlier builds of the tool are of no more use.
            for (const QString &old : cache.entryList({QString(stem + QStringLiteral("*.fdb"))}, QDir::Files))
                cache.remove(old);
            QStringList arguments {QStringLiteral("--seed"), QString::number(seed), QStringLiteral("--scale"),
                                   QString::number(scale)};
            const ToolRun run = RunCatalogDemo(arguments << options << cache.filePath(name));
            if (run.exitCode != 0)
                throw std::runtime_error(
                    QString(QStringLiteral("catalog-demo failed: ") + run.output).toStdString());
        }
    }
    const QString copy = QDir(dir).filePath(QString(variant + QStringLiteral(".fdb")));
    // QFile::copy does not overwrite, so a copy left by an earlier call has to go first.
    QFile::remove(copy);
    if (!QFile::copy(cache.filePath(name), copy))
        throw std::runtime_error("cannot copy the demo catalogue");
    QFile::setPermissions(copy, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return copy;
}
