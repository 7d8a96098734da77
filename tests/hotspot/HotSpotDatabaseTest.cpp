/*
 * Connects the database module to a test catalogue and reads stored rows back for comparison. Both
 * fixtures connect in their constructor and disconnect in their destructor, so Rows, and Keys and
 * PictureFile built on it, query whichever catalogue the fixture chose. Changes are written
 * through the fixture's Db and not through the module.
 */
#include "HotSpotDatabaseTest.h"

#include "DemoCatalogueFiles.h"

#include <DmPartsBaseUnit.h>
#include <FbQuery.h>

#include <QTemporaryDir>

namespace {

// Seed and scale of the demo catalogue the other tests of the tools use as
// well, so that one cached file serves them all.
constexpr std::uint64_t DemoSeed = 5;
constexpr int DemoScale = 0;

const QString &DemoCopy()
{
    // Function statics keep the directory until the program ends and make the copy on the first
    // call only; dir has to stand before path, which is built from it.
    static const QTemporaryDir dir;
    static const QString path = DemoCatalogueCopy(DemoSeed, DemoScale, dir.path());
    return path;
}

void Connect(const QString &path)
{
    DmPartsBase()->Connect(QString(), path, QStringLiteral("SYSDBA"), QString());
}

} // namespace

QList<QVariantList> THotSpotDatabaseTest::Rows(const QString &sql, const QVariantList &params)
{
    TDmPartsBase *dm = DmPartsBase();
    TFbQuery query(dm->Database(), dm->TrRead(), sql);
    for (int i = 0; i < params.size(); ++i)
        query.Params(i).SetValue(params[i]);
    QList<QVariantList> rows;
    for (query.Exec(); !query.Eof(); query.Next()) {
        QVariantList row;
        for (int i = 0; i < query.FieldCount(); ++i)
            row << query.Fields(i).AsVariant();
        rows << row;
    }
    return rows;
}

QList<int> THotSpotDatabaseTest::Keys(const QString &sql, const QVariantList &params)
{
    QList<int> keys;
    for (const QVariantList &row : Rows(sql, params))
        keys << row.first().toInt();
    return keys;
}

QByteArray THotSpotDatabaseTest::PictureFile(int picId)
{
    const QList<QVariantList> rows =
        Rows(QStringLiteral("select pic_crypt from picture where id_pic = ?"), {picId});
    // A missing row and a null column both come back as an empty array.
    return rows.isEmpty() ? QByteArray() : rows.first().first().toByteArray();
}

THotSpotSampleTest::THotSpotSampleTest()
{
    Db.LoadSample();
    Connect(Db.Path());
}

// Before the fixture's database file goes.
THotSpotSampleTest::~THotSpotSampleTest()
{
    DmPartsBase()->Disconnect();
}

void THotSpotSampleTest::Change(const QString &sql, const QVariantList &params)
{
    Db.Exec(sql, params);
    // An open read transaction may have begun before the change, so it is ended and the next query
    // starts a new one.
    if (DmPartsBase()->TrRead().Active())
        DmPartsBase()->TrRead().Commit();
}

THotSpotDemoTest::THotSpotDemoTest()
{
    Connect(DemoCopy());
}

THotSpotDemoTest::~THotSpotDemoTest()
{
    DmPartsBase()->Disconnect();
}
