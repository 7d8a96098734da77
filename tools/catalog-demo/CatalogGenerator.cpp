#include "CatalogGenerator.h"

#include "BulkCatalogBuilder.h"
#include "CatalogWriter.h"
#include "DatabaseSink.h"
#include "DemoCatalogBuilder.h"

#include <CatalogSchema.h>
#include <FbDatabase.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <stdexcept>

namespace CatalogDemo {

namespace {

[[noreturn]] void Fail(const QString &message)
{
    throw std::runtime_error(message.toStdString());
}

void Fill(TFbDatabase &database, const GeneratorOptions &options)
{
    DatabaseSink sink(database);
    CatalogWriter writer(sink);
    DemoCatalogBuilder demo(writer, options.seed);
    demo.Build();
    sink.Commit();
    if (options.scale > 0) {
        BulkCatalogBuilder bulk(writer, options.seed ^ 0xB01Cull, demo.Makers());
        for (int model = 0; model < options.scale; ++model)
            bulk.AddModel(model);
        sink.Commit();
    }
}

} // namespace

void GenerateCatalogue(const QString &path, const GeneratorOptions &options)
{
    const QFileInfo target(path);
    if (target.exists() || target.isSymLink())
        Fail(QStringLiteral("%1 exists already; it is never overwritten").arg(path));
    if (!target.absoluteDir().exists())
        Fail(QStringLiteral("the folder of %1 does not exist").arg(path));
    const QString partial = target.absoluteDir().filePath(
        QStringLiteral(".%1.partial-%2").arg(target.fileName()).arg(QCoreApplication::applicationPid()));

    try {
        TFbDatabase database;
        database.SetDatabaseName(partial);
        database.SetUserName(QStringLiteral("SYSDBA"));
        CreateCatalogDatabase(database);
        Fill(database, options);
        database.Disconnect();
    } catch (...) {
        QFile::remove(partial);
        throw;
    }
    // QFile::rename() never replaces an existing file, so a file that
    // appeared meanwhile is kept too.
    if (!QFile::rename(partial, target.absoluteFilePath())) {
        QFile::remove(partial);
        Fail(QStringLiteral("cannot rename the new catalogue to %1").arg(path));
    }
}

} // namespace CatalogDemo
