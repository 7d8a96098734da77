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

QByteArray DeclaredBitmap(quint32 width, quint32 height)
{
    QByteArray bmp(54 + 16, '\0');
    const auto put = [&bmp](int at, quint32 value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            bmp[at + i] = char(value >> (8 * i));
    };
    bmp[0] = 'B';
    bmp[1] = 'M';
    put(2, quint32(bmp.size()), 4);
    put(10, 54, 4); // pixels start after the headers
    put(14, 40, 4); // BITMAPINFOHEADER
    put(18, width, 4);
    put(22, height, 4);
    put(26, 1, 2); // planes
    put(28, 24, 2); // bits per pixel
    return bmp;
}
