#include "QuickFindCatalogKey.h"

#include "QuickFindSql.h"

#include <DmPartsBaseUnit.h>
#include <FbDatabase.h>
#include <FbQuery.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

TQuickFindCatalogKey ReadQuickFindCatalogKey(TFbDatabase &database, TFbTransaction &transaction)
{
    TQuickFindCatalogKey key;
    TFbQuery created(database, transaction,
                     QStringLiteral("select cast(mon$creation_date as varchar(30)) from mon$database"));
    created.Exec();
    key.Identity = database.DatabaseName();
    if (!created.Eof())
        key.Identity += QString(u'|' + created.Fields(0).AsString());

    // The marker is looked up as the database module writes it: on value_
    // itself, through its index, not by reading every line of the catalogue
    // at each start. The module gives all marker lines the same date.
    TFbQuery marker(database, transaction,
                    QString(QStringLiteral("select first 1 ") + QuickFindTextSql(QStringLiteral("value2"))
                            + QStringLiteral(" from dicline where value_ = :marker")));
    marker.ParamByName(QStringLiteral("marker")).SetString(TDmPartsBase::ChangeMarkerText());
    marker.Exec();
    if (!marker.Eof())
        key.ChangeDate = marker.Fields(0).AsString();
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
