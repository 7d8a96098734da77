// The demo catalogue written by catalog-demo: the command line, and the
// content read back with the queries the system's views run.
#include "DemoCatalogueFiles.h"

#include <FbAccess.h>

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include <algorithm>
#include <memory>

namespace {

// ServiceValuesAndIconGroups compares this with dicline.value_ by plain equality, so one changed
// letter finds no row.
const QString kMarker = QStringLiteral("Дата последнего изменения БД");
// Put into the drawing query as the fallback of its coalesce, so it comes back as the caption of a
// picture that has no line.
const QString kUntitled = QStringLiteral("Иллюстрация без названия");

using Row = QVariantMap; // upper-case column names

// An open catalogue file and a reading transaction on it.
class Catalogue {
public:
    // Opens the file as SYSDBA without setting a password. The connection has to stand before the
    // transaction is made on it, which is why m_read is a pointer filled here and not a plain
    // member.
    explicit Catalogue(const QString &path)
    {
        m_db.SetDatabaseName(path);
        m_db.SetUserName(QStringLiteral("SYSDBA"));
        m_db.Connect();
        m_read = std::make_unique<TFbTransaction>(m_db, TFbTransaction::Mode::Read);
    }
    ~Catalogue()
    {
        // The transaction must end while the connection still stands. Left to the members' own
        // destruction, it would outlive the Disconnect below.
        m_read.reset();
        m_db.Disconnect();
    }

    // Runs one query and copies the whole result into memory, so the rows stay usable after the
    // query object is gone. A query without rows gives an empty list. Pictures are read whole too,
    // which is why the tests fetch them one key at a time.
    QList<Row> Rows(const QString &sql, const QVariantMap &params = {})
    {
        TFbQuery q(m_db, *m_read, sql);
        // Parameters are bound by name, without the colon, before Exec. One map entry serves a
        // name that the statement uses twice, as :p in the catalogue search.
        for (auto it = params.begin(); it != params.end(); ++it)
            q.SetParam(it.key(), it.value());
        QList<Row> rows;
        for (q.Exec(); !q.Eof(); q.Next()) {
            Row row;
            // A map holds one value per name, so when two selected columns share a name the later
            // one wins. In kItemRows both dic.* and dt.* bring ID_DICLINE, and the join condition
            // makes the two equal.
            for (int i = 0; i < q.FieldCount(); ++i)
                row.insert(q.FieldName(i).toUpper(), q.Fields(i).AsVariant());
            rows << row;
        }
        return rows;
    }
    // Gives the single value of a one-column query, or an invalid QVariant when there is no row.
    // The row is a map sorted by column name, so with several columns this would be the
    // alphabetically first one, not the first one selected.
    QVariant Value(const QString &sql, const QVariantMap &params = {})
    {
        const QList<Row> rows = Rows(sql, params);
        return rows.isEmpty() ? QVariant() : rows.first().first();
    }
    // Serves for reading keys as well as for count(*). No row and a null both come out as 0, so
    // callers that look up a key check that it is greater than 0 to know that it was found.
    int Count(const QString &sql, const QVariantMap &params = {}) { return Value(sql, params).toInt(); }
    // Keeps the order in which the query gives its rows; the path tests rely on that. A null key
    // becomes 0.
    QList<int> Keys(const QString &sql, const QVariantMap &params = {})
    {
        QList<int> keys;
        for (const Row &row : Rows(sql, params))
            keys << row.first().toInt();
        return keys;
    }

private:
    // Declared before m_read, which refers to it: members are destroyed in reverse order, so the
    // database goes last.
    TFbDatabase m_db;
    std::unique_ptr<TFbTransaction> m_read;
};

// The first row's text of the full part number of a detail.
QString FullNumber(const Row &d)
{
    // The fourth code follows the third without a dash. A number such as 43101-1307dddd-xxxx has 5
    // + 1 + 8 + 1 + 4 = 19 characters, the length DetailSearchFindsDetailsAndTheirPlaces expects,
    // with the third and fourth codes sharing the last four.
    return QString(d["CODE1"].toString() + '-' + d["CODE2"].toString() + '-' + d["CODE3"].toString()
                   + d["CODE4"].toString());
}

// Tells the format by the leading bytes alone and decodes nothing, so the tests load the image
// separately. Unknown or empty data gives "?", which the tests then see as a format of its own.
QString PictureFormatOf(const QByteArray &file)
{
    if (file.startsWith("GIF8"))
        return QStringLiteral("GIF");
    if (file.startsWith("\xFF\xD8\xFF"))
        return QStringLiteral("JPEG");
    if (file.startsWith("BM"))
        return QStringLiteral("BMP");
    // The two byte orders of TIFF. The length of 4 is needed because the signatures contain a zero
    // byte: taken as plain C strings they would end there, and "MM" alone would be enough to
    // match.
    if (file.startsWith(QByteArray("II*\0", 4)) || file.startsWith(QByteArray("MM\0*", 4)))
        return QStringLiteral("TIFF");
    return QStringLiteral("?");
}

// One demo catalogue per test process, on a private copy.
class DemoCatalogue : public ::testing::Test {
protected:
    // Runs once before the first test of the suite. The tests share the one connection and its
    // reading transaction, so a test that changed data would disturb the ones after it.
    static void SetUpTestSuite()
    {
        s_dir = std::make_unique<QTemporaryDir>();
        s_path = DemoCatalogueCopy(5, 0, s_dir->path());
        s_db = std::make_unique<Catalogue>(s_path);
    }
    static void TearDownTestSuite()
    {
        // The connection is closed first, so that the file is no longer open when the directory is
        // deleted with it.
        s_db.reset();
        s_dir.reset();
    }

    Catalogue &Db() { return *s_db; }
    // Gives the tree item with the lowest key whose line has this number, or 0 when there is none.
    // A line can stand at several places: "10" stands under three models, and this returns one of
    // those items.
    int ItemOf(const QString &value2)
    {
        return Db().Count(
            QStringLiteral("select first 1 dt.id_dictree from dictree dt join dicline d on "
                           "d.id_dicline = dt.id_dicline where d.value2 = :v order by dt.id_dictree"),
            {{QStringLiteral("v"), value2}});
    }

    // Held by pointers so that TearDownTestSuite can release them in a chosen order while the
    // program still runs, instead of leaving it to the destruction of statics at exit.
    static std::unique_ptr<QTemporaryDir> s_dir;
    static QString s_path;
    static std::unique_ptr<Catalogue> s_db;
};

std::unique_ptr<QTemporaryDir> DemoCatalogue::s_dir;
QString DemoCatalogue::s_path;
std::unique_ptr<Catalogue> DemoCatalogue::s_db;

// One row per place in the tree: the fields of the line, those of the item, and the number of
// direct children. It has no condition of its own, and the space at its end is needed because
// callers append "where ..." directly.
const QString kItemRows = QStringLiteral(
    "select dic.*, dt.*, (select count(*) from dictree c where c.id_parent = dt.id_dictree) as subitems_cnt "
    "from dicline dic join dictree dt on dic.id_dicline = dt.id_dicline ");

} // namespace

TEST_F(DemoCatalogue, TreeStartsWithTheVehicleAndItsModelsExpanded)
{
    // A root is an item with a null parent. It needs "is null", since a comparison with a null
    // parameter would match nothing.
    const QList<Row> roots =
        Db().Rows(kItemRows + QStringLiteral("where dt.id_parent is null order by dic.value2"));
    ASSERT_EQ(roots.size(), 1);
    EXPECT_EQ(roots[0]["VALUE_"].toString(), QStringLiteral("Грузовой автомобиль ДЕМО-4310 (6х6)"));
    EXPECT_EQ(roots[0]["EXPANDED"].toInt(), 1);
    EXPECT_EQ(roots[0]["ID_DICGROUP"].toInt(), 12);

    // The models come ordered by their number, so models[0] is 43101, the one that starts
    // expanded, and models[1] is a collapsed one.
    const QList<Row> models =
        Db().Rows(kItemRows + QStringLiteral("where dt.id_parent = :p order by dic.value2"),
                  {{QStringLiteral("p"), roots[0]["ID_DICTREE"]}});
    ASSERT_EQ(models.size(), 3);
    // The counting subquery and the listing by parent must agree on the number of children.
    EXPECT_EQ(roots[0]["SUBITEMS_CNT"].toInt(), 3);
    EXPECT_EQ(models[0]["VALUE2"].toString(), QStringLiteral("43101"));
    EXPECT_EQ(models[0]["EXPANDED"].toInt(), 1);
    EXPECT_EQ(models[1]["EXPANDED"].toInt(), 0);

    // Below the first model its first assembly starts expanded too.
    const QList<Row> assemblies =
        Db().Rows(kItemRows + QStringLiteral("where dt.id_parent = :p order by dic.value2"),
                  {{QStringLiteral("p"), models[0]["ID_DICTREE"]}});
    ASSERT_GE(assemblies.size(), 10);
    EXPECT_EQ(assemblies[0]["EXPANDED"].toInt(), 1);
    EXPECT_EQ(assemblies[0]["ID_DICGROUP"].toInt(), 13);
    // An assembly without children would be a dead end in the tree, so all of them are checked and
    // not just the expanded one.
    for (const Row &a : assemblies)
        EXPECT_GT(a["SUBITEMS_CNT"].toInt(), 0) << a["VALUE_"].toString().toStdString();
    // Reading one item by its key has to give the same line as reading it among the children of
    // its parent.
    const QList<Row> single = Db().Rows(
        kItemRows + QStringLiteral("where dt.id_dictree = %1").arg(assemblies[0]["ID_DICTREE"].toInt()));
    ASSERT_EQ(single.size(), 1);
    EXPECT_EQ(single[0]["VALUE_"], assemblies[0]["VALUE_"]);
}

TEST_F(DemoCatalogue, PathsRunFromTheRootToDetailItems)
{
    // A detail item under a sub-assembly: vehicle, model, assembly, group,
    // sub-assembly, detail.
    const int leaf = Db().Count(QStringLiteral(
        "select first 1 dt.id_dictree from dictree dt join dicline d on d.id_dicline = dt.id_dicline "
        "where d.id_dicgroup = 16"));
    ASSERT_GT(leaf, 0);
    // get_path gives one row per level. The query has no "order by", so the checks on the first
    // and last key also hold the procedure to its order, root first and the asked item last.
    const QList<int> path = Db().Keys(QStringLiteral("select id_dictree from get_path(%1)").arg(leaf));
    ASSERT_EQ(path.size(), 6);
    EXPECT_EQ(path.last(), leaf);
    EXPECT_EQ(
        Db().Count(QStringLiteral("select count(*) from dictree where id_dictree = %1 and id_parent is null")
                       .arg(path.first())),
        1);
    // Joins each step of the path to its line for the group, again in the order of the procedure.
    // The six steps should read 12 vehicle, 12 model, 13 assembly, 14 group, 15 sub-assembly, 16
    // detail.
    const QList<int> groups = Db().Keys(
        QStringLiteral(
            "select d.id_dicgroup from get_path(%1) p join dictree t on t.id_dictree = p.id_dictree "
            "join dicline d on d.id_dicline = t.id_dicline")
            .arg(leaf));
    EXPECT_EQ(groups, (QList<int> {12, 12, 13, 14, 15, 16}));

    // The same line at several places: the engine stands under each model.
    const QList<Row> places = Db().Rows(QStringLiteral(
        "select t.id_dictree, t.id_master from get_items_by_dicline((select first 1 id_dicline from dicline "
        "where id_dicgroup = 13 and value2 = '10')) t"));
    EXPECT_EQ(places.size(), 3);
}

TEST_F(DemoCatalogue, ServiceValuesAndIconGroups)
{
    const QList<Row> marker =
        Db().Rows(QStringLiteral("select * from dicline where value_ = :m"), {{"m", kMarker}});
    ASSERT_EQ(marker.size(), 1);
    EXPECT_EQ(marker[0]["ID_DICGROUP"].toInt(), 27);
    // A text that does not fit the pattern gives an invalid date. For example "05.03.2020" passes,
    // while "2020-03-05" or an empty text fails.
    EXPECT_TRUE(QDate::fromString(marker[0]["VALUE2"].toString(), QStringLiteral("dd.MM.yyyy")).isValid())
        << marker[0]["VALUE2"].toString().toStdString();

    // Each of these groups must be marked for the tree and also be used by at least one item; a
    // flag on an unused group would pass the first check alone.
    for (const int group : {12, 13, 14, 15}) {
        EXPECT_EQ(
            Db().Count(QStringLiteral("select for_tree from dicgroup where id_dicgroup = %1").arg(group)), 1);
        EXPECT_GT(Db().Count(QStringLiteral("select count(*) from dictree t join dicline d on d.id_dicline = "
                                            "t.id_dicline where d.id_dicgroup = %1")
                                 .arg(group)),
                  0)
            << group;
    }
    EXPECT_EQ(Db().Count(QStringLiteral("select for_tree from dicgroup where id_dicgroup = 27")), 0);
    // The option the drawing view opens positions with.
    EXPECT_EQ(Db().Count(QStringLiteral("select id_dicgroup from dicline where id_dicline = 10060")), 20);
}

TEST_F(DemoCatalogue, EveryAssemblyItemHasADecodableDrawing)
{
    // The root is left out by the condition on id_parent, so it may have no drawing. Items of
    // group 16, the details, are not asked for one either.
    const QList<int> items = Db().Keys(
        QStringLiteral("select t.id_dictree from dictree t join dicline d on d.id_dicline = t.id_dicline "
                       "where d.id_dicgroup in (12, 13, 14, 15) and t.id_parent is not null"));
    // Keeps the loop below from passing because it had nothing to check.
    ASSERT_GT(items.size(), 100);
    for (const int item : items) {
        // The picture hangs on the line and not on the item, so items that share a line share its
        // drawing. An item without one gives 0 here.
        const int pic = Db().Count(QStringLiteral("select p.id_pic from picture p\r\njoin dicline d on "
                                                  "d.id_dicline=p.id_dicline join dictree dt on "
                                                  "d.id_dicline=dt.id_dicline\r\nwhere dt.id_dictree=%1")
                                       .arg(item));
        EXPECT_GT(pic, 0) << item;
    }

    // Counts pictures by format. A missing key starts from 0 when incremented and reads as 0
    // later, so a format that never occurs fails the minimum below.
    QMap<QString, int> formats;
    const QList<int> pictures = Db().Keys(QStringLiteral("select id_pic from picture"));
    EXPECT_GE(pictures.size(), 40);
    for (const int pic : pictures) {
        const QByteArray file =
            Db().Value(QStringLiteral("select PIC_CRYPT from picture where ID_PIC=%1").arg(pic))
                .toByteArray();
        ++formats[PictureFormatOf(file)];
        QImage image;
        // An assertion rather than an expectation, because the pixel checks that follow make no
        // sense on a picture that did not load.
        ASSERT_TRUE(image.loadFromData(file)) << pic;
        // Hot spots lie inside their picture, around their balloon's ink.
        const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
        for (const Row &hs :
             Db().Rows(QStringLiteral("select hs.* from HOT_SPOT hs where hs.id_pic=%1 order by pos_num")
                           .arg(pic))) {
            // X2 and Y2 lie just past the spot, while a QRect made of two points includes both
            // corners, hence the minus 1. A spot with X1 = 10 and X2 = 30 covers columns 10 to 29,
            // and one with X2 equal to the picture's width still fits inside.
            const QRect r(QPoint(hs["X1"].toInt(), hs["Y1"].toInt()),
                          QPoint(hs["X2"].toInt() - 1, hs["Y2"].toInt() - 1));
            // Must hold before the loops below: they index the scan lines directly, and a spot
            // outside the picture would read beyond the image data.
            ASSERT_TRUE(image.rect().contains(r)) << pic;
            // The grey image has one byte per pixel, so indexing a scan line by x gives the
            // brightness at that column. Values below 128 count as ink, and more than 50 such
            // pixels show that something is drawn in the spot.
            int dark = 0;
            for (int y = r.top(); y <= r.bottom(); ++y)
                for (int x = r.left(); x <= r.right(); ++x)
                    dark += grey.constScanLine(y)[x] < 128 ? 1 : 0;
            EXPECT_GT(dark, 50) << pic << " " << hs["CAPTION"].toString().toStdString();
        }
    }
    // Checked by format because a total alone would not show that one of the four is rare or
    // absent.
    for (const QString &format :
         {QStringLiteral("GIF"), QStringLiteral("JPEG"), QStringLiteral("BMP"), QStringLiteral("TIFF")})
        EXPECT_GE(formats.value(format), 10) << format.toStdString();
    EXPECT_EQ(formats.value(QStringLiteral("?")), 0);
}

TEST_F(DemoCatalogue, DrawingCaptionsCalloutsAndLinks)
{
    // The two arg calls fill %1 with the fallback caption and then %2 with the picture's key. The
    // left join keeps a picture whose id_dicline is null; an inner join would drop it and the
    // fallback would never show.
    const QString load = QStringLiteral(
        "select p.*, coalesce(d.value_, '%1') as caption from picture p left join dicline d on "
        "d.id_dicline=p.id_dicline where p.id_pic=%2");
    const QList<Row> untitled =
        Db().Rows(QStringLiteral("select id_pic from picture where id_dicline is null"));
    ASSERT_EQ(untitled.size(), 1);
    EXPECT_EQ(Db().Rows(load.arg(kUntitled).arg(untitled[0]["ID_PIC"].toInt()))[0]["CAPTION"].toString(),
              kUntitled);

    // The drawing of the group 1004 has numbered callouts and a link to its
    // sub-assembly 1004045, whose drawing and tree item exist.
    const int pic =
        Db().Count(QStringLiteral("select p.id_pic from picture p\r\njoin dicline d on "
                                  "d.id_dicline=p.id_dicline\r\nwhere d.value2='1004' and d.id_dicgroup=14"));
    ASSERT_GT(pic, 0);
    const Row drawing = Db().Rows(load.arg(kUntitled).arg(pic))[0];
    EXPECT_EQ(drawing["CAPTION"].toString(), QStringLiteral("Поршни и шатуны"));
    // A null id_dicline marks a callout, a filled one marks a link to another line. The two
    // queries below split the spots of the drawing by that.
    const QList<Row> callouts = Db().Rows(
        QStringLiteral(
            "select hs.* from HOT_SPOT hs where hs.id_pic=%1 and id_dicline is null order by pos_num")
            .arg(pic));
    ASSERT_GE(callouts.size(), 8);
    // Position order must be the order of the numbers: the spot at index 0 is captioned "1", the
    // one at index 7 is captioned "8". A gap or a swap would fail here.
    for (int i = 0; i < callouts.size(); ++i)
        EXPECT_EQ(callouts[i]["CAPTION"].toString(), QString::number(i + 1));
    const QList<Row> links = Db().Rows(
        QStringLiteral(
            "select hs.* from HOT_SPOT hs where hs.id_pic=%1 and id_dicline is not null order by pos_num")
            .arg(pic));
    ASSERT_EQ(links.size(), 1);
    EXPECT_EQ(links[0]["CAPTION"].toString(), QStringLiteral("1004045"));

    // Every link leads to a line that has a drawing and stands in the tree.
    for (const Row &link :
         Db().Rows(QStringLiteral("select id_dicline from hot_spot where id_dicline is not null"))) {
        // Two separate checks, since following a link needs both: a picture to open and an item to
        // select in the tree.
        const int line = link["ID_DICLINE"].toInt();
        EXPECT_GT(Db().Count(QStringLiteral("select p.id_pic from picture p\r\njoin dicline d on "
                                            "d.id_dicline=p.id_dicline\r\nwhere d.id_dicline=%1")
                                 .arg(line)),
                  0);
        EXPECT_GT(
            Db().Count(
                QStringLiteral("select dt.id_dictree from dictree dt\r\nwhere dt.id_dicline=%1").arg(line)),
            0);
    }
}

TEST_F(DemoCatalogue, FindDrawingListsEveryPlaceWithItsMaster)
{
    // One row per picture and place of its line. get_item takes its argument from the current row,
    // so the join to it needs no real condition and uses 1=1. The left joins keep a place whose
    // master is not found; it then shows up as an empty MASTER and fails the check below instead
    // of vanishing from the list.
    const QList<Row> pictures = Db().Rows(QStringLiteral(
        "select p.id_pic, dt.id_dictree, d.value2 || ' - ' || d.value_ as name, dm.value_ as master "
        "from picture p join dicline d on d.id_dicline=p.id_dicline join dictree dt on "
        "dt.id_dicline=d.id_dicline "
        "left join get_item(dt.id_dictree) t on 1=1 left join dictree tm on tm.id_dictree=t.id_master "
        "left join dicline dm on dm.id_dicline=tm.id_dicline order by d.value2"));
    ASSERT_GT(pictures.size(), 76);
    // Gathers the different master names of each picture. Equal names fold into one, so the count
    // of three at the end also needs the three models to have different names.
    QMap<int, QSet<QString>> masters;
    for (const Row &p : pictures) {
        EXPECT_FALSE(p["MASTER"].toString().isEmpty()) << p["NAME"].toString().toStdString();
        masters[p["ID_PIC"].toInt()] << p["MASTER"].toString();
    }
    // The engine's drawing is listed under each of the three models.
    const int engine = Db().Count(QStringLiteral("select p.id_pic from picture p join dicline d on "
                                                 "d.id_dicline = p.id_dicline where d.value2 = '10'"));
    EXPECT_EQ(masters.value(engine).size(), 3);
}

TEST_F(DemoCatalogue, PositionsCarryDetailsOptionsAndNotices)
{
    const QString qDet = QStringLiteral("select d4s.*, det.name from DET4SPOT d4s join DETAIL det on "
                                        "d4s.id_detail=det.id_detail where d4s.id_spot=:id_spot");
    // Spot, detail and option together pick one row. The maker comes from a subquery with "first
    // 1" because a detail can have several makers, as the piston has two; a plain join would
    // repeat the row for each of them and break the expected size of 1.
    const QString qProperty = QStringLiteral(
        "select d4s.quan, d4s.descr, d4s.num_notice, d4s.date1, d4s.date2, d4s.comment, hs.caption, det.*, "
        "(select first 1 ent.name from det4ent d4e join enterprise ent on ent.id_ent=d4e.id_ent "
        "where d4e.id_detail=det.id_detail) as ent_name "
        "from det4spot d4s join hot_spot hs on hs.id_spot=d4s.id_spot join detail det on "
        "det.id_detail=d4s.id_detail "
        "join dicline dic on d4s.id_option=dic.id_dicline "
        "where d4s.id_spot=:id_spot and d4s.id_detail=:id_detail and d4s.id_option=:id_option");

    // Every callout has its details, one of them in the main option.
    const QList<int> callouts =
        Db().Keys(QStringLiteral("select id_spot from hot_spot where id_dicline is null"));
    ASSERT_GT(callouts.size(), 400);
    for (const int spot : callouts) {
        const QList<Row> details = Db().Rows(qDet, {{"id_spot", spot}});
        ASSERT_FALSE(details.isEmpty()) << spot;
        bool main = false;
        // A callout may also have details in other options. Those are passed over here, but at
        // least one must be in the main option or the check after the loop fails.
        for (const Row &d : details) {
            if (d["ID_OPTION"].toInt() != 10060)
                continue;
            main = true;
            EXPECT_EQ(
                Db().Rows(qProperty, {{"id_spot", spot}, {"id_detail", d["ID_DETAIL"]}, {"id_option", 10060}})
                    .size(),
                1);
        }
        EXPECT_TRUE(main) << spot;
    }
    // Link hot spots have no details.
    EXPECT_EQ(Db().Count(QStringLiteral("select count(*) from det4spot ds join hot_spot hs on hs.id_spot = "
                                        "ds.id_spot where hs.id_dicline is not null")),
              0);

    // The condition is pasted into the statement as SQL text, so it is meant for the fixed
    // conditions written below and not for values.
    const auto count = [&](const char *where) {
        return Db().Count(
            QString(QStringLiteral("select count(*) from det4spot where ") + QLatin1String(where)));
    };
    // These minimums make sure that each kind of entry the views have to show occurs often enough:
    // without dates, with a first date only, with a last date, in another option, with a
    // description and with a comment.
    EXPECT_GT(count("date1 is null and date2 is null"), 300);
    EXPECT_GT(count("date1 is not null and date2 is null and num_notice is not null"), 10);
    EXPECT_GT(count("date2 is not null and num_notice is not null"), 10);
    EXPECT_GT(count("id_option <> 10060"), 20);
    EXPECT_GT(count("descr is not null"), 10);
    EXPECT_GT(count("comment is not null"), 10);
    // Positions with several details, and with details in several options.
    EXPECT_GT(Db().Count(QStringLiteral("select count(*) from (select id_spot from det4spot group by id_spot "
                                        "having count(distinct id_detail) > 1)")),
              20);
    EXPECT_GT(Db().Count(QStringLiteral("select count(*) from (select id_spot from det4spot group by id_spot "
                                        "having count(distinct id_option) > 1)")),
              20);
    EXPECT_GT(Db().Count(QStringLiteral("select count(*) from detail where spare_part = 0")), 10);
    EXPECT_GT(Db().Count(QStringLiteral("select count(*) from detail where spare_part = 1")), 300);
}

TEST_F(DemoCatalogue, DetailListsAndDrawingReports)
{
    const int item = ItemOf(QStringLiteral("1307"));
    const int pic = Db().Count(QStringLiteral("select p.id_pic from picture p join dicline d on "
                                              "d.id_dicline=p.id_dicline join dictree dt on "
                                              "d.id_dicline=dt.id_dicline where dt.id_dictree=%1")
                                   .arg(item));
    ASSERT_GT(pic, 0);
    // Holds the select list without its "from", so that the list for a whole drawing and the list
    // for one spot give the same columns. In SQL a null part makes the whole joined code null, so
    // all four parts have to be filled for a code to appear.
    const QString columns = QStringLiteral(
        "select d.code1||'-'||d.code2||'-'||d.code3||d.code4 as code, d.id_detail, d.name, d.spare_part, "
        "ds.quan, "
        "ds.descr, ds.num_notice, ds.date1, ds.date2, ds.comment, (select first 1 ent.name from enterprise "
        "ent "
        "join det4ent d4e on ent.id_ent=d4e.id_ent where d4e.id_detail=d.id_detail) as ent_name");
    // Ordered by position and then by name, so all[0] belongs to the first callout that has
    // details. The caption needs the join to hot_spot, which the query for one spot does without.
    const QList<Row> all = Db().Rows(
        QString(columns
                + QStringLiteral(", h.caption from det4spot ds join detail d on ds.id_detail=d.id_detail "
                                 "join hot_spot h on ds.id_spot=h.id_spot where h.id_pic=:id_pic "
                                 "order by h.pos_num, d.name")),
        {{"id_pic", pic}});
    ASSERT_GT(all.size(), 5);
    // The code must begin with the model and the group of the drawing: 43101, a dash, 1307 and
    // four more digits, a dash, four word characters.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^43101-1307\\d{4}-\\w{4}$"))
                    .match(all[0]["CODE"].toString())
                    .hasMatch())
        << all[0]["CODE"].toString().toStdString();
    // The lowest position on the drawing must be a callout, since link spots have no details; its
    // caption is then "1".
    const int spot = Db().Count(
        QStringLiteral("select first 1 id_spot from hot_spot where id_pic=%1 order by pos_num").arg(pic));
    EXPECT_FALSE(
        Db().Rows(QString(columns
                          + QStringLiteral(" from det4spot ds join detail d on ds.id_detail=d.id_detail "
                                           "where ds.id_spot=:id_spot order by d.name")),
                  {{"id_spot", spot}})
            .isEmpty());
    EXPECT_EQ(Db().Value(QStringLiteral("select caption from hot_spot where id_spot=:id_spot"),
                         {{"id_spot", spot}}),
              "1");

    // get_item gives the item together with its master. The left joins would keep an item without
    // a master, but the inner join to picture means that an item without a drawing gives no title
    // row at all.
    const QList<Row> title = Db().Rows(
        QStringLiteral(
            "select di.value2||' - '||di.value_ as name, dm.value_ as master, t.id_master, t.id_dictree, "
            "ti.id_dicline, tm.id_dicline as id_master_dicline, p.descr, p.id_pic from get_item(:id_dictree) "
            "t "
            "join dictree ti on ti.id_dictree=t.id_dictree join dicline di on di.id_dicline=ti.id_dicline "
            "left join dictree tm on tm.id_dictree=t.id_master left join dicline dm on "
            "dm.id_dicline=tm.id_dicline join picture p on p.id_dicline=ti.id_dicline"),
        {{"id_dictree", item}});
    ASSERT_EQ(title.size(), 1);
    EXPECT_EQ(title[0]["NAME"].toString(), QStringLiteral("1307 - Насос водяной"));
    EXPECT_EQ(title[0]["MASTER"].toString(), QStringLiteral("Система охлаждения"));

    // The drawing is reached from the item through the line they share. The condition on
    // hs.id_dicline leaves out link spots, and the join to dopt needs an existing option line for
    // each entry.
    const QList<Row> spec = Db().Rows(
        QStringLiteral(
            "select distinct hs.caption, d4s.quan, d4s.date1, d4s.num_notice, d4s.date2, d4s.descr, "
            "dopt.value_ as opt_name, det.code1||'-'||det.code2||'-'||det.code3||det.code4 as code, "
            "det.name as det_name, hs.pos_num from hot_spot hs join det4spot d4s on d4s.id_spot=hs.id_spot "
            "join detail det on det.id_detail=d4s.id_detail join dicline dopt on "
            "dopt.id_dicline=d4s.id_option "
            "join picture p on p.id_pic=hs.id_pic join dictree dt on dt.id_dicline=p.id_dicline "
            "where dt.id_dictree=:id_dictree and hs.id_dicline is null order by hs.pos_num"),
        {{"id_dictree", item}});
    // "select distinct" folds entries that are equal in all selected columns, so the report may be
    // shorter than the plain list; the bound allows for one row.
    EXPECT_GE(spec.size(), all.size() - 1);
}

TEST_F(DemoCatalogue, DocumentsOfItemsMatchTheReferenceFiles)
{
    const int vehicle = Db().Count(QStringLiteral("select id_dictree from dictree where id_parent is null"));
    // Documents are tied to tree items through doc4tree and not to lines, so an item has those
    // linked to its own key.
    const QList<Row> docs =
        Db().Rows(QStringLiteral("select dm.id_doc_mht, dm.name from doc_mht dm join doc4tree d4t on "
                                 "d4t.id_doc_mht=dm.id_doc_mht where d4t.id_dictree=:id order by dm.name"),
                  {{"id", vehicle}});
    ASSERT_EQ(docs.size(), 2);
    // The database sorts by its own rules and QString compares by character code, so this also
    // shows that both agree on these two names.
    EXPECT_LT(docs[0]["NAME"].toString(), docs[1]["NAME"].toString());
    EXPECT_EQ(
        Db().Rows(QStringLiteral(
                      "select dm.name from doc_mht dm join doc4tree d4t on d4t.id_doc_mht=dm.id_doc_mht "
                      "where d4t.id_dictree=:id"),
                  {{"id", ItemOf(QStringLiteral("10"))}})
            .size(),
        2);
    EXPECT_EQ(Db().Count(QStringLiteral("select dic.id_dicgroup from dictree dt join dicline dic on "
                                        "dic.id_dicline=dt.id_dicline where dt.id_dictree=:id"),
                         {{"id", vehicle}}),
              12);

    // The names are those of the reference files installed beside the program.
    QStringList names;
    for (const Row &d : Db().Rows(QStringLiteral("select name from doc_mht order by name")))
        names << d["NAME"].toString();
    // The folder is found through an environment variable, so whoever runs the test has to set
    // CATALOG_SOURCE_DIR to the source tree.
    const QDir reference(
        QDir(qEnvironmentVariable("CATALOG_SOURCE_DIR")).filePath(QStringLiteral("docs/reference")));
    QStringList files = reference.entryList({QStringLiteral("*.mht")}, QDir::Files);
    // Takes off ".mht", four characters, because the table keeps the names without the extension.
    for (QString &f : files)
        f.chop(4);
    // Both lists are sorted again by the same rule. The order from the database and the order from
    // the directory need not agree, and the comparison is about the names alone.
    names.sort();
    files.sort();
    EXPECT_EQ(names, files);
}

TEST_F(DemoCatalogue, CatalogueSearchFindsLinesAndTheirPlaces)
{
    EXPECT_EQ(Db().Rows(QStringLiteral("select * from dicgroup where for_tree = 1")).size(), 5);
    // upper() folds just the columns, so the pattern has to be in upper case already; "%насос%"
    // would miss everything. A line is found when its name or its number matches.
    const QList<Row> lines = Db().Rows(
        QStringLiteral("select dic.*, dg.name as group_name from dicline dic join dicgroup dg on "
                       "dg.id_dicgroup=dic.id_dicgroup where dg.for_tree=1 and (upper(dic.value_) like :p or "
                       "upper(dic.value2) like :p) order by dic.value_"),
        {{"p", QStringLiteral("%НАСОС%")}});
    ASSERT_GE(lines.size(), 3);
    int places = 0;
    for (const Row &line : lines) {
        // The places are asked line by line. The inner join to the master leaves out a place that
        // has none, such as a root, and "order by 2" sorts by the master's name.
        places += Db().Rows(QStringLiteral(
                                "select t.id_dictree, dm.value_ as master_name from "
                                "get_items_by_dicline(:id_dicline) t join dictree tm on "
                                "tm.id_dictree=t.id_master join dicline dm on dm.id_dicline=tm.id_dicline "
                                "order by 2"),
                            {{"id_dicline", line["ID_DICLINE"]}})
                      .size();
    }
    // Checks the sum over all lines, so it would not show which line has no place.
    EXPECT_GE(places, lines.size());
}

TEST_F(DemoCatalogue, DetailSearchFindsDetailsAndTheirPlaces)
{
    // The procedure gives the places of a detail by item, spot and option. det4spot is joined on
    // detail, spot and option together: a spot can hold entries in several options, and without
    // the third condition one place would be repeated for each of them.
    const QString qPicSearch = QStringLiteral(
        "select di.value_, di.value2, di.id_dicgroup, t.id_dictree, hs.caption, ds.quan, ds.descr, ds.date1, "
        "ds.date2, "
        "ds.id_spot, dm.value_ as master_name from get_items_by_detail(:id_detail) t "
        "join hot_spot hs on hs.id_spot=t.id_spot "
        "join det4spot ds on ds.id_detail=t.id_detail and ds.id_spot=t.id_spot and ds.id_option=t.id_option "
        "join dicline di on di.id_dicline=t.id_dicline join dicline dopt on dopt.id_dicline=t.id_option "
        "join dictree tm on tm.id_dictree=t.id_master join dicline dm on dm.id_dicline=tm.id_dicline "
        "order by di.value_, dm.value_");

    // The group index's example: technological numbers beginning with 1307.
    const QList<Row> details =
        Db().Rows(QStringLiteral("select first 101 * from detail where code2 like :c order by name"),
                  {{"c", QStringLiteral("1307%")}});
    ASSERT_GE(details.size(), 5);
    // A detail that no drawing shows would be found by the search but lead nowhere, so each one
    // needs at least one place.
    for (const Row &d : details) {
        EXPECT_EQ(FullNumber(d).size(), 19) << FullNumber(d).toStdString();
        EXPECT_FALSE(Db().Rows(qPicSearch, {{"id_detail", d["ID_DETAIL"]}}).isEmpty())
            << FullNumber(d).toStdString();
    }
    // A standard part stands on many drawings.
    int most = 0;
    // Looks for the largest number of places among these parts. The template argument of max is
    // needed because size() is not an int and the type could not be deduced from two different
    // ones.
    for (const Row &d : Db().Rows(QStringLiteral("select * from detail where code2 like '9901%'")))
        most = std::max<int>(most, Db().Rows(qPicSearch, {{"id_detail", d["ID_DETAIL"]}}).size());
    EXPECT_GE(most, 5);

    const QList<Row> byName =
        Db().Rows(QStringLiteral("select first 101 * from detail where upper(name) like :n order by name"),
                  {{"n", QStringLiteral("%ПОРШ%")}});
    EXPECT_GE(byName.size(), 3);
}

TEST_F(DemoCatalogue, ManufacturersWithLogos)
{
    const QString qEntByDet = QStringLiteral(
        "select e.id_ent, e.name, e.ent_num, e.addr1 from enterprise e join det4ent d on d.id_ent=e.id_ent "
        "where d.id_detail=:id order by e.name");
    const int piston = Db().Count(QStringLiteral("select first 1 id_detail from detail where name = :n"),
                                  {{"n", QStringLiteral("Поршень")}});
    // The makers come through the link table det4ent, sorted by name.
    const QList<Row> makers = Db().Rows(qEntByDet, {{"id", piston}});
    ASSERT_EQ(makers.size(), 2);
    EXPECT_LT(makers[0]["NAME"].toString(), makers[1]["NAME"].toString());
    const int plug = Db().Count(QStringLiteral("select first 1 id_detail from detail where name = :n"),
                                {{"n", QStringLiteral("Заглушка блока цилиндров")}});
    // No maker must give an empty list and not an error. The next check shows that the detail
    // itself exists, so the list is not empty because of a wrong key.
    EXPECT_TRUE(Db().Rows(qEntByDet, {{"id", plug}}).isEmpty());
    EXPECT_EQ(Db().Rows(QStringLiteral("select * from detail where id_detail=:id"), {{"id", plug}}).size(),
              1);

    QSet<QString> formats;
    int withoutLogo = 0;
    for (const Row &e : Db().Rows(QStringLiteral("select * from enterprise order by name"))) {
        EXPECT_LE(e["ENT_NUM"].toString().size(), 5);
        // A maker may have no logo. It is counted and skipped, because null data would otherwise
        // enter the set of formats as "?".
        if (e["ENT_PIC"].isNull()) {
            ++withoutLogo;
            continue;
        }
        const QByteArray logo = e["ENT_PIC"].toByteArray();
        formats << PictureFormatOf(logo);
        QImage image;
        EXPECT_TRUE(image.loadFromData(logo)) << e["NAME"].toString().toStdString();
    }
    // The sets must be equal, so this also rules out TIFF logos and data of an unknown format.
    EXPECT_EQ(formats, (QSet<QString> {"GIF", "JPEG", "BMP"}));
    EXPECT_EQ(withoutLogo, 1);
    EXPECT_FALSE(Db().Rows(QStringLiteral("select * from enterprise where ent_num like :n order by name"),
                           {{"n", QStringLiteral("010%")}})
                     .isEmpty());
}

// Checks the index both ways: each subgroup has details whose second code begins with its number,
// and each detail's second code begins with the number of some subgroup. The first loop fills
// subGroups, which the last one needs.
TEST_F(DemoCatalogue, GroupIndexMatchesThePartNumbers)
{
    const QList<Row> groups = Db().Rows(QStringLiteral("select * from groups where id_parent is null"));
    ASSERT_GE(groups.size(), 15);
    QSet<QString> subGroups;
    for (const Row &g : groups) {
        const QList<Row> subs =
            Db().Rows(QStringLiteral("select * from groups where id_parent=:id"), {{"id", g["ID_GROUP"]}});
        EXPECT_FALSE(subs.isEmpty()) << g["NUM_GROUP"].toString().toStdString();
        for (const Row &s : subs) {
            EXPECT_TRUE(s["NUM_GROUP"].toString().startsWith(g["NUM_GROUP"].toString()));
            subGroups << s["NUM_GROUP"].toString();
            // "starting with" takes the number as it is, without the "%" that "like" needs.
            EXPECT_GT(Db().Count(QStringLiteral("select count(*) from detail where code2 starting with :c"),
                                 {{"c", s["NUM_GROUP"]}}),
                      0)
                << s["NUM_GROUP"].toString().toStdString();
        }
    }
    // The first four characters of the second code name the subgroup: 1307 for a code that begins
    // with 1307. A detail with an unlisted prefix could not be reached through the index.
    for (const Row &d :
         Db().Rows(QStringLiteral("select distinct substring(code2 from 1 for 4) as prefix from detail")))
        EXPECT_TRUE(subGroups.contains(d["PREFIX"].toString())) << d["PREFIX"].toString().toStdString();
}

TEST_F(DemoCatalogue, TextsSurviveTheCodePage)
{
    // A character outside Windows-1251 would have become "?".
    for (const char *column : {"dicline.value_", "dicline.value2", "detail.name", "detail.code4",
                               "enterprise.name", "enterprise.addr1", "groups.name", "doc_mht.name",
                               "det4spot.num_notice", "det4spot.comment", "picture.descr"}) {
        // "dicline.value_" becomes the table dicline and the column value_. Names of tables and
        // columns cannot be bound as parameters, so they are put into the text.
        const QStringList parts = QString::fromLatin1(column).split('.');
        EXPECT_EQ(
            Db().Count(
                QStringLiteral("select count(*) from %1 where %2 containing '?'").arg(parts[0], parts[1])),
            0)
            << column;
    }
    // Cyrillic letters, guillemets and ё all exist in Windows-1251. Finding them by comparison and
    // reading them back shows that they pass both ways unchanged.
    EXPECT_EQ(Db().Count(QStringLiteral("select count(*) from detail where code4 = :c"),
                         {{"c", QStringLiteral("ХЛ")}})
                  > 0,
              true);
    EXPECT_EQ(Db().Value(QStringLiteral("select name from enterprise where ent_num = '07015'")).toString(),
              QStringLiteral("ООО «Нормаль-Крепёж»"));
}

// The command line.

TEST(CatalogDemoTool, RefusesToOverwriteAnExistingFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("taken.fdb"));
    {
        // The block closes the file before the tool starts, so the text is written out and the
        // tool meets a finished file.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("keep me");
    }
    const ToolRun run = RunCatalogDemo({path});
    // Exit code 1 stands for a run that failed although its arguments were good; bad arguments
    // give 2, as the next test shows.
    EXPECT_EQ(run.exitCode, 1) << run.output.toStdString();
    EXPECT_TRUE(run.output.contains(QStringLiteral("never overwritten"))) << run.output.toStdString();
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("keep me"));
    // Hidden files are listed as well, so a leftover working file beside the untouched one would
    // be noticed.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

TEST(CatalogDemoTool, RejectsBadArguments)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("new.fdb"));
    // In turn: no file, two files, a seed that is no number, a negative seed, a negative scale, a
    // scale that is no number.
    const QList<QStringList> cases {
        {},
        {path, dir.filePath(QStringLiteral("second.fdb"))},
        {QStringLiteral("--seed"), QStringLiteral("abc"), path},
        {QStringLiteral("--seed"), QStringLiteral("-3"), path},
        {QStringLiteral("--scale"), QStringLiteral("-1"), path},
        {QStringLiteral("--scale"), QStringLiteral("many"), path},
    };
    for (const QStringList &arguments : cases) {
        const ToolRun run = RunCatalogDemo(arguments);
        EXPECT_EQ(run.exitCode, 2) << arguments.join(' ').toStdString() << ": " << run.output.toStdString();
    }
    // The arguments are well formed here and it is the target that cannot be created, hence 1 and
    // not 2.
    const ToolRun missingFolder = RunCatalogDemo({dir.filePath(QStringLiteral("no/such/folder/x.fdb"))});
    EXPECT_EQ(missingFolder.exitCode, 1);
    EXPECT_FALSE(QFile::exists(path));
    // Looks at folders too, so the tool must not have created "no/such/folder" on its way to
    // failing.
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
}

TEST(CatalogDemoTool, OutputOpensWithIsql)
{
    QTemporaryDir dir;
    const QString path = DemoCatalogueCopy(5, 0, dir.path());
    QProcess isql;
    // Error messages land in the same text as the results, so a failure prints them.
    isql.setProcessChannelMode(QProcess::MergedChannels);
    isql.start(QStringLiteral("isql-fb"),
               {QStringLiteral("-u"), QStringLiteral("SYSDBA"), QStringLiteral("-q"), path});
    ASSERT_TRUE(isql.waitForStarted());
    // "set list on" prints a column's name and its value on one line, which is the form the
    // expression below looks for. Firebird turns the unquoted aliases into upper case: items is
    // found as ITEMS.
    isql.write("set list on;\n"
               "select count(*) as items from dictree;\n"
               "select count(*) as drawings from picture;\n"
               "select count(*) as steps from get_path((select max(id_dictree) from dictree));\n"
               "quit;\n");
    // Ends the input and lets the data out, so isql can finish instead of waiting for more
    // commands.
    isql.closeWriteChannel();
    ASSERT_TRUE(isql.waitForFinished(60000));
    // Names and digits are all that is read from the output, so the encoding of other characters
    // does not matter.
    const QString out = QString::fromLatin1(isql.readAll());
    EXPECT_EQ(isql.exitCode(), 0) << out.toStdString();
    // Finds the number after a column name: "ITEMS    512" gives 512. Without a match the captured
    // text is empty and becomes 0, which fails the limits below.
    const auto value = [&](const QString &name) {
        return QRegularExpression(QString(name + QStringLiteral("\\s+(\\d+)")))
            .match(out)
            .captured(1)
            .toInt();
    };
    EXPECT_GT(value(QStringLiteral("ITEMS")), 300) << out.toStdString();
    EXPECT_GE(value(QStringLiteral("DRAWINGS")), 40) << out.toStdString();
    EXPECT_GE(value(QStringLiteral("STEPS")), 4) << out.toStdString();
}

namespace {

// Every table's rows in key order, pictures included, as one digest.
QByteArray ContentDigest(const QString &path)
{
    Catalogue db(path);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // Each entry is the rest of a select statement; the figures after "order by" are column
    // positions. The order has to be fixed or equal content could give different digests, and
    // tables that link others need two or three columns for that, because the first one repeats.
    const QStringList tables {"dicgroup order by 1",       "dicline order by 1",     "dictree order by 1",
                              "picture order by 1",        "hot_spot order by 1",    "detail order by 1",
                              "det4spot order by 1, 2, 3", "enterprise order by 1",  "det4ent order by 1, 2",
                              "doc_mht order by 1",        "doc4tree order by 1, 2", "groups order by 1"};
    for (const QString &table : tables) {
        for (const Row &row : db.Rows(QString(QStringLiteral("select * from ") + table))) {
            // The row is a map, so its columns come in alphabetical order whatever their order in
            // the table. The name goes in with the value, so a value that moved to another column
            // changes the digest.
            for (auto it = row.begin(); it != row.end(); ++it) {
                hash.addData(it.key().toUtf8());
                // A null is told apart from an empty text. Picture bytes are added as they are,
                // since turning them into a string first could change them.
                hash.addData(it.value().isNull() ? QByteArray("NULL")
                                 : it.value().typeId() == QMetaType::QByteArray
                                 ? it.value().toByteArray()
                                 : it.value().toString().toUtf8());
            }
        }
    }
    return hash.result();
}

} // namespace

TEST(CatalogDemoTool, DeterministicFromTheSeed)
{
    QTemporaryDir dir;
    const QString fresh = dir.filePath(QStringLiteral("fresh.fdb"));
    // Runs the tool itself with the seed that the copy below is asked for, so the two files must
    // agree in content. The other seed shows that the digest does notice a difference.
    const ToolRun run = RunCatalogDemo({QStringLiteral("--seed"), QStringLiteral("5"), fresh});
    ASSERT_EQ(run.exitCode, 0) << run.output.toStdString();
    const QByteArray digest = ContentDigest(fresh);
    EXPECT_EQ(digest, ContentDigest(DemoCatalogueCopy(5, 0, dir.path())));
    EXPECT_NE(digest, ContentDigest(DemoCatalogueCopy(6, 0, dir.path())));
}

// The rows of a procedure for one key, every column an integer key, the
// sorting columns first.
QList<QList<int>> ProcedureRows(Catalogue &db, const QString &sql, int key, const QStringList &columns)
{
    // The values keep the order of the given columns, not that of the map. Lists of integers
    // compare element by element, so this order decides how std::sort arranges the rows.
    QList<QList<int>> rows;
    for (const Row &row : db.Rows(sql, {{QStringLiteral("key"), key}})) {
        QList<int> values;
        for (const QString &column : columns)
            values << row[column].toInt();
        rows << values;
    }
    return rows;
}

TEST(CatalogDemoTool, SortedPlacesKeepTheContentAndOrderThePlacesByKey)
{
    QTemporaryDir dir;
    const QString plainPath = DemoCatalogueCopy(5, 0, dir.path());
    const QString sortedPath = DemoCatalogueCopy(5, 0, dir.path(), {QStringLiteral("--sorted-places")});
    // The digest reads the tables and not the procedures, so it stays the same when just the order
    // of the procedures' rows differs.
    EXPECT_EQ(ContentDigest(plainPath), ContentDigest(sortedPath));

    Catalogue plain(plainPath);
    Catalogue sorted(sortedPath);
    // Each entry pairs a query for keys with the procedure to ask. The keys are those that occur
    // more than once, because order means nothing for a single row.
    const struct {
        QString keys;
        QString places;
        QStringList columns;
    } procedures[] = {
        {QStringLiteral("select id_dicline from dictree group by id_dicline having count(*) > 1"),
         QStringLiteral("select * from get_items_by_dicline(:key)"),
         {"ID_DICTREE", "ID_MASTER"}},
        {QStringLiteral(
             "select id_detail from det4spot group by id_detail having count(*) > 1 order by 1 rows 300"),
         QStringLiteral("select * from get_items_by_detail(:key)"),
         {"ID_DICTREE", "ID_SPOT", "ID_OPTION", "ID_DETAIL", "ID_DICLINE", "ID_MASTER"}},
    };
    for (const auto &procedure : procedures) {
        const QList<int> keys = plain.Keys(procedure.keys);
        ASSERT_GE(keys.size(), 10) << procedure.keys.toStdString();
        for (const int key : keys) {
            // The plain rows are sorted here and the others are compared just as they come, so the
            // sorting procedure has to do the work itself. Rows go by the first column and then by
            // the next: {5, 9} comes before {7, 2}. Repeated rows must be repeated in both.
            QList<QList<int>> expected = ProcedureRows(plain, procedure.places, key, procedure.columns);
            std::sort(expected.begin(), expected.end());
            ASSERT_EQ(ProcedureRows(sorted, procedure.places, key, procedure.columns), expected)
                << procedure.places.toStdString() << " " << key;
        }
    }
}

TEST(CatalogDemoTool, CharsetNoneDeclaresTextColumnsWithoutACharacterSet)
{
    QTemporaryDir dir;
    const QString none = DemoCatalogueCopy(5, 0, dir.path(), {QStringLiteral("--charset-none")});
    // The same texts read back, byte for byte Windows-1251 in the file.
    EXPECT_EQ(ContentDigest(none), ContentDigest(DemoCatalogueCopy(5, 0, dir.path())));
    Catalogue db(none);
    // Reads the declared columns from the system tables, leaving out the system's own. The
    // condition is filled in by arg, so one query counts both the columns whose character set is
    // 0, none, and those with any other.
    const QString charsets = QStringLiteral(
        "select count(*) from rdb$relation_fields rf join rdb$fields f on f.rdb$field_name = "
        "rf.rdb$field_source"
        " where rf.rdb$system_flag = 0 and f.rdb$field_type = 37 and f.rdb$character_set_id %1");
    EXPECT_GT(db.Count(charsets.arg(QStringLiteral("= 0"))), 10);
    EXPECT_EQ(db.Count(charsets.arg(QStringLiteral("<> 0"))), 0);
}

TEST(CatalogDemoTool, ScaleAddsBulkModels)
{
    QTemporaryDir dir;
    Catalogue demo(DemoCatalogueCopy(5, 0, dir.path()));
    Catalogue bulk(DemoCatalogueCopy(5, 1, dir.path()));
    // The difference in row count between the two files, that is, what a scale of 1 adds. Both
    // come from the same seed, so the demo part cancels out.
    const auto grown = [&](const char *table) {
        const QString sql = QString(QStringLiteral("select count(*) from ") + QLatin1String(table));
        return bulk.Count(sql) - demo.Count(sql);
    };
    EXPECT_EQ(grown("dictree"), 2001);
    EXPECT_EQ(grown("picture"), 200);
    EXPECT_GT(grown("detail"), 9500);
    EXPECT_GT(grown("det4spot"), 9500);
    // The bulk models stand under a root of their own beside the demo vehicle.
    EXPECT_EQ(bulk.Count(QStringLiteral("select count(*) from dictree where id_parent is null")), 2);
    // Filled fast, the files end with the usual settings and every index.
    for (Catalogue *db : {&demo, &bulk}) {
        EXPECT_EQ(db->Count(QStringLiteral("select mon$forced_writes from mon$database")), 1);
        EXPECT_LT(db->Count(QStringLiteral("select mon$page_buffers from mon$database")), 65536);
        EXPECT_EQ(db->Count(QStringLiteral("select count(*) from rdb$indices where rdb$index_inactive = 1")),
                  0);
    }

    // The bulk drawings decode, and their links lead to drawings of groups.
    const int first = demo.Count(QStringLiteral("select max(id_pic) from picture")) + 1;
    QSet<QString> formats;
    // Bulk pictures are numbered on from the highest demo key: if that were 80, the loop would
    // read 81 to 89. These nine must show four different formats.
    for (int pic = first; pic < first + 9; ++pic) {
        const QByteArray file =
            bulk.Value(QStringLiteral("select pic_crypt from picture where id_pic = %1").arg(pic))
                .toByteArray();
        formats << PictureFormatOf(file);
        QImage image;
        EXPECT_TRUE(image.loadFromData(file)) << pic;
    }
    EXPECT_EQ(formats.size(), 4);
    // Counts bulk links whose line has no picture. The query after it makes sure that there are
    // many links, since with none this count would be 0 as well.
    EXPECT_EQ(bulk.Count(QStringLiteral("select count(*) from hot_spot hs where hs.id_pic >= %1 and "
                                        "hs.id_dicline is not null and not exists "
                                        "(select 1 from picture p where p.id_dicline = hs.id_dicline)")
                             .arg(first)),
              0);
    EXPECT_GT(bulk.Count(QStringLiteral(
                             "select count(*) from hot_spot where id_pic >= %1 and id_dicline is not null")
                             .arg(first)),
              100);
}
