/*
 * Builds a catalogue database under a temporary name and gives it its real name only at the end.
 * The schema comes first, then the connection is closed so that gfix can set the file up for fast
 * filling. After reconnecting, Fill() writes the demo catalogue and any bulk models through one
 * writer, so their ids run on in a single series. The connection is closed again before gfix puts
 * the settings back. Errors travel as exceptions to GenerateCatalogue(), which deletes the partial
 * file and passes them on.
 */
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
#include <QProcess>
#include <QStandardPaths>

#include <stdexcept>

namespace CatalogDemo {

namespace {

[[noreturn]] void Fail(const QString &message)
{
    throw std::runtime_error(message.toStdString());
}

// Filling is much faster with the file's forced writes off and a large page
// cache; gfix of the Firebird utilities switches both while no connection is
// open, and back to the defaults when the file is complete. Without gfix the
// file is filled with the defaults.
class FastFillSettings {
public:
    // findExecutable() searches PATH and gives an empty string when there is no gfix; Switch()
    // then does nothing.
    explicit FastFillSettings(const QString &path)
        : m_path(path), m_gfix(QStandardPaths::findExecutable(QStringLiteral("gfix")))
    {
    }
    void Begin() const { Switch(QStringLiteral("async"), QStringLiteral("65536")); }
    void End() const { Switch(QStringLiteral("sync"), QStringLiteral("0")); }

private:
    // gfix takes one switch at a time.
    void Switch(const QString &writes, const QString &buffers) const
    {
        if (m_gfix.isEmpty())
            return;
        // If the second run fails, the first setting stays in force; that does no harm here,
        // because the exception makes GenerateCatalogue() delete the file.
        Run({QStringLiteral("-write"), writes});
        Run({QStringLiteral("-buffers"), buffers});
    }
    void Run(const QStringList &arguments) const
    {
        QProcess gfix;
        // Puts the error output into the same stream, so that readAll() below has gfix's own
        // message for the exception.
        gfix.setProcessChannelMode(QProcess::MergedChannels);
        gfix.start(m_gfix,
                   QStringList {QStringLiteral("-user"), QStringLiteral("SYSDBA")} + arguments
                       + QStringList {m_path});
        // waitForFinished() is false both when gfix did not start and when it is still running
        // after two minutes. In the latter case the QProcess destructor kills it as the exception
        // leaves.
        if (!gfix.waitForFinished(120000) || gfix.exitStatus() != QProcess::NormalExit
            || gfix.exitCode() != 0)
            Fail(QString(QStringLiteral("gfix ") + arguments.join(QLatin1Char(' ')) + QStringLiteral(": ")
                         + QString::fromLocal8Bit(gfix.readAll()).trimmed()));
    }

    QString m_path;
    QString m_gfix;
};

// The indexes that no constraint needs, switched off while the bulk rows go
// in and rebuilt in one pass afterwards.
class DeferredIndexes {
public:
    explicit DeferredIndexes(TFbDatabase &database) : m_database(database)
    {
        TFbTransaction read(database, TFbTransaction::Mode::Read);
        // Firebird does not let the index of a primary, unique or foreign key be switched off,
        // hence the exclusion. The inner "is not null" is vital: a single null in the list would
        // make "not in" true for no row, and no index would be found. trim removes the padding of
        // the system table's names.
        TFbQuery q(database, read,
                   QStringLiteral(
                       "select trim(rdb$index_name) from rdb$indices where coalesce(rdb$system_flag, 0) = 0 "
                       "and rdb$index_name not in (select rdb$index_name from rdb$relation_constraints "
                       "where rdb$index_name is not null) order by 1"));
        for (q.Exec(); !q.Eof(); q.Next())
            m_names << q.Fields(0).AsString();
    }
    // Setting an index active makes Firebird build it anew from the rows. There is no destructor
    // to do this, so the caller must switch back itself; names go in unquoted and so have to be
    // ordinary identifiers.
    void Switch(bool active)
    {
        for (const QString &name : std::as_const(m_names))
            m_database.ExecuteImmediate(
                QStringLiteral("alter index %1 %2")
                    .arg(name, active ? QStringLiteral("active") : QStringLiteral("inactive")));
    }

private:
    TFbDatabase &m_database;
    QStringList m_names;
};

// The place procedures again, each ordering its rows by key; the engine
// then walks the key's index, as a procedure written this way elsewhere
// makes it do.
void SortPlaceProcedures(TFbDatabase &database)
{
    database.ExecuteImmediate(
        QStringLiteral("alter procedure get_items_by_dicline (p_id_dicline integer)"
                       " returns (id_dictree integer, id_master integer)"
                       " as begin"
                       "  for select id_dictree, id_parent from dictree where id_dicline = :p_id_dicline"
                       "      order by id_dictree"
                       "      into :id_dictree, :id_master"
                       "  do suspend;"
                       " end"));
    // Gives one row for each pairing of a spot entry with a tree node: a detail entered once, on a
    // drawing whose line stands at three places in the tree, comes back three times, each with its
    // own id_dictree and parent.
    database.ExecuteImmediate(QStringLiteral(
        "alter procedure get_items_by_detail (p_id_detail integer)"
        " returns (id_dictree integer, id_spot integer, id_detail integer, id_option integer,"
        "          id_dicline integer, id_master integer)"
        " as begin"
        "  for select t.id_dictree, ds.id_spot, ds.id_detail, ds.id_option, t.id_dicline, t.id_parent"
        "        from det4spot ds"
        "        join hot_spot hs on hs.id_spot = ds.id_spot"
        "        join picture p on p.id_pic = hs.id_pic"
        "        join dictree t on t.id_dicline = p.id_dicline"
        "       where ds.id_detail = :p_id_detail"
        "       order by t.id_dictree, ds.id_spot, ds.id_option"
        "      into :id_dictree, :id_spot, :id_detail, :id_option, :id_dicline, :id_master"
        "  do suspend;"
        " end"));
}

void Fill(TFbDatabase &database, const GeneratorOptions &options)
{
    const auto report = [&](const QString &line) {
        if (options.progress)
            options.progress(line);
    };
    DatabaseSink sink(database);
    CatalogWriter writer(sink);
    DemoCatalogBuilder demo(writer, options.seed);
    demo.Build();
    // Ends the work on the demo rows before the indexes are altered; Firebird can refuse to change
    // an index whose table is in use by an open transaction.
    sink.Commit();
    report(QStringLiteral("demo catalogue: %1 rows").arg(sink.RowCount()));
    if (options.scale > 0) {
        DeferredIndexes indexes(database);
        indexes.Switch(false);
        // The xor gives the bulk data a seed that differs from the demo's yet still follows from
        // the option. Makers() is read after Build(), so that the bulk parts can refer to
        // enterprises already written.
        BulkCatalogBuilder bulk(writer, options.seed ^ 0xB01Cull, demo.Makers(), options.longNames);
        for (int model = 0; model < options.scale; ++model) {
            bulk.AddModel(model);
            // Reports every tenth model and the last: a scale of 25 reports at 10, 20 and 25.
            if ((model + 1) % 10 == 0 || model + 1 == options.scale)
                report(QStringLiteral("bulk models: %1 of %2, %3 rows")
                           .arg(model + 1)
                           .arg(options.scale)
                           .arg(sink.RowCount()));
        }
        // Must precede the switch back, so that the rebuild works on committed rows.
        sink.Commit();
        report(QStringLiteral("rebuilding the indexes"));
        indexes.Switch(true);
    }
}

} // namespace

void GenerateCatalogue(const QString &path, const GeneratorOptions &options)
{
    const QFileInfo target(path);
    // exists() follows links and is false for one whose target is missing, so links are checked
    // separately.
    if (target.exists() || target.isSymLink())
        Fail(QStringLiteral("%1 exists already; it is never overwritten").arg(path));
    if (!target.absoluteDir().exists())
        Fail(QStringLiteral("the folder of %1 does not exist").arg(path));
    // For demo.fdb and process 4711 this is .demo.fdb.partial-4711. Being in the target's folder
    // keeps the final rename within one file system, and the process id keeps parallel runs apart.
    const QString partial = target.absoluteDir().filePath(
        QStringLiteral(".%1.partial-%2").arg(target.fileName()).arg(QCoreApplication::applicationPid()));

    try {
        // Declared inside the try block, so that on an exception it is destroyed before the
        // handler removes the file.
        TFbDatabase database;
        database.SetDatabaseName(partial);
        database.SetUserName(QStringLiteral("SYSDBA"));
        CreateCatalogDatabase(database, options.textColumns);
        // Begin() needs the file without connections, and so does End() after the second
        // Disconnect().
        database.Disconnect();
        FastFillSettings mode(partial);
        mode.Begin();
        database.Connect();
        Fill(database, options);
        if (options.sortedPlaces)
            SortPlaceProcedures(database);
        database.Disconnect();
        mode.End();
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
