/*
 * Tells which catalogue is connected and whether its content has changed, and derives from that
 * where its index file lives. ReadQuickFindCatalogKey counts the details on the caller's
 * attachment while a second thread counts the other tables on its own, then joins both lists in a
 * fixed order into one comparable text. The path depends on the identity alone, so a catalogue
 * keeps its file when its content changes.
 */
#include "QuickFindCatalogKey.h"

#include <DmPartsBaseUnit.h>
#include <FbDatabase.h>
#include <FbQuery.h>
#include <FbTransaction.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QStringList>

#include <future>
#include <vector>

namespace {

// What one pass over tables finds: (whether a build reads them, rows,
// newest record version) each.
struct TTableState {
    // False for tables that only help to notice a change; their rows stay out of the key's row
    // count.
    bool Read;
    qint64 Rows;
    QString Version;
};

std::vector<TTableState> ReadTableStates(TFbDatabase &database, TFbTransaction &transaction, const char *sql)
{
    TFbQuery query(database, transaction, QString::fromLatin1(sql));
    // Only the statement over the smaller tables has the marker parameter.
    if (query.ParamCount() > 0)
        query.ParamByName(QStringLiteral("marker")).SetString(TDmPartsBase::ChangeMarkerText());
    std::vector<TTableState> states;
    for (query.Exec(); !query.Eof(); query.Next())
        states.push_back(
            {query.Fields(0).AsInteger() == 1, query.Fields(1).AsInt64(), query.Fields(2).AsString()});
    return states;
}

} // namespace

TQuickFindCatalogKey ReadQuickFindCatalogKey(TFbDatabase &database)
{
    // The smaller tables are looked through on an attachment of their own
    // while this one looks through the details, most of the rows.
    std::future<std::vector<TTableState>> others = std::async(std::launch::async, [&database] {
        TFbDatabase own;
        own.CopyConnectionParams(database);
        own.Connect();
        TFbTransaction read(own, TFbTransaction::Mode::Read);
        // An empty table has no newest version, and coalesce turns that into 0. "Is distinct from"
        // keeps lines whose value_ is null, which a plain "<>" would drop.
        std::vector<TTableState> states = ReadTableStates(
            own, read,
            "select 1, count(*), coalesce(max(rdb$record_version), 0) from dictree"
            " union all select 0, count(*), coalesce(max(rdb$record_version), 0) from dicline"
            " where value_ is distinct from :marker"
            " union all select 0, count(*), coalesce(max(rdb$record_version), 0) from dicgroup"
            " union all select 1, count(*), coalesce(max(rdb$record_version), 0) from enterprise");
        read.Commit();
        own.Disconnect();
        return states;
    });

    TQuickFindCatalogKey key;
    TFbTransaction read(database, TFbTransaction::Mode::Read);
    TFbQuery created(database, read,
                     QStringLiteral("select cast(mon$creation_date as varchar(30)) from mon$database"));
    created.Exec();
    // The creation date gives a database made anew under the same name another identity.
    key.Identity = database.DatabaseName();
    if (!created.Eof())
        key.Identity += QString(u'|' + created.Fields(0).AsString());
    created.Close();
    std::vector<TTableState> states = ReadTableStates(
        database, read, "select 1, count(*), coalesce(max(rdb$record_version), 0) from detail");
    read.Commit();
    // Waits for the second thread and raises here any error it ended with.
    const std::vector<TTableState> otherStates = others.get();
    states.insert(states.end(), otherStates.begin(), otherStates.end());

    QStringList tables;
    for (const TTableState &state : states) {
        if (state.Read)
            key.Rows += state.Rows;
        tables << QString::number(state.Rows) + u'/' + state.Version;
    }
    key.Content = tables.join(u' ');
    return key;
}

QString QuickFindIndexPath(const TQuickFindCatalogKey &key)
{
    const QDir folder(QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation)
                      + QStringLiteral("/VELT_Catalog_3/quickfind"));
    folder.mkpath(QStringLiteral("."));
    // The hash turns an identity that may hold path separators into a plain file name of fixed
    // length.
    const QString name = QString::fromLatin1(
        QCryptographicHash::hash(key.Identity.toUtf8(), QCryptographicHash::Sha1).toHex());
    // Earlier versions kept a SQLite index here.
    QFile::remove(folder.filePath(name + QStringLiteral(".sqlite")));
    return folder.filePath(name + QStringLiteral(".index"));
}
