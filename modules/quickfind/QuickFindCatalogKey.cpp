#include "QuickFindCatalogKey.h"

#include <DmPartsBaseUnit.h>
#include <FbDatabase.h>
#include <FbQuery.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QStringList>

TQuickFindCatalogKey ReadQuickFindCatalogKey(TFbDatabase &database, TFbTransaction &transaction)
{
    TQuickFindCatalogKey key;
    TFbQuery created(database, transaction,
                     QStringLiteral("select cast(mon$creation_date as varchar(30)) from mon$database"));
    created.Exec();
    key.Identity = database.DatabaseName();
    if (!created.Eof())
        key.Identity += QString(u'|' + created.Fields(0).AsString());

    // One statement, one pass over each table; the tables read by a build
    // count towards its rows.
    TFbQuery content(
        database, transaction,
        QStringLiteral(
            "select 1, count(*), coalesce(max(rdb$record_version), 0) from detail"
            " union all select 1, count(*), coalesce(max(rdb$record_version), 0) from dictree"
            " union all select 0, count(*), coalesce(max(rdb$record_version), 0) from dicline"
            " where value_ is distinct from :marker"
            " union all select 0, count(*), coalesce(max(rdb$record_version), 0) from dicgroup"
            " union all select 1, count(*), coalesce(max(rdb$record_version), 0) from enterprise"));
    content.ParamByName(QStringLiteral("marker")).SetString(TDmPartsBase::ChangeMarkerText());
    QStringList tables;
    for (content.Exec(); !content.Eof(); content.Next()) {
        const qint64 rows = content.Fields(1).AsInt64();
        if (content.Fields(0).AsInteger() == 1)
            key.Rows += rows;
        tables << QString::number(rows) + u'/' + content.Fields(2).AsString();
    }
    key.Content = tables.join(u' ');
    return key;
}

QString QuickFindIndexPath(const TQuickFindCatalogKey &key)
{
    const QDir folder(QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation)
                      + QStringLiteral("/VELT_Catalog_3/quickfind"));
    folder.mkpath(QStringLiteral("."));
    const QString name = QString::fromLatin1(
        QCryptographicHash::hash(key.Identity.toUtf8(), QCryptographicHash::Sha1).toHex());
    // Earlier versions kept a SQLite index here.
    QFile::remove(folder.filePath(name + QStringLiteral(".sqlite")));
    return folder.filePath(name + QStringLiteral(".index"));
}
