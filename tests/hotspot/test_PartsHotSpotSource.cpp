// The drawing widget fed from the catalogue database: drawings of the demo
// catalogue with their hot spots, the details of a hot spot, captions of
// untitled drawings, pictures that cannot be shown, and saved rectangles.
#include "HotSpotDatabaseTest.h"
#include "HotSpotTestData.h"

#include <DmPartsBaseUnit.h>
#include <FbError.h>
#include <FbTestSample.h>
#include <HotSpotViewUnit.h>
#include <PartsHotSpotSource.h>

#include <QStringList>

using namespace FbTestSample;

namespace {

// The whole text of the message box, compared exactly, so a change of wording in the widget must
// be made here too.
const QString Unsupported = QStringLiteral("Изображение неподдерживаемого формата!");

// The hot spots as the rows of hot_spot they were read from.
QList<QVariantList> Spots(const THotSpotList &list)
{
    QList<QVariantList> rows;
    for (const THotSpot *spot : list)
        rows << QVariantList {qint64(spot->id),  qint64(spot->line),  qint64(spot->left),
                              qint64(spot->top), qint64(spot->right), qint64(spot->bottom),
                              spot->caption};
    return rows;
}

QList<int> Ids(const THotSpotList &list)
{
    QList<int> ids;
    for (const THotSpot *spot : list)
        ids << spot->id;
    return ids;
}

class PartsHotSpotSourceDemoTest : public THotSpotDemoTest {
protected:
    PartsHotSpotSourceDemoTest() { View.SetSource(&Source); }

    TPartsHotSpotSource Source {*DmPartsBase()};
    // Declared after Source and therefore destroyed before it, so the widget does not outlive the
    // source it was given. The database module must exist before either member, since Source takes
    // a reference to it while the fixture is built.
    THotSpotView View;
};

class PartsHotSpotSourceTest : public THotSpotSampleTest {
protected:
    PartsHotSpotSourceTest() { View.SetSource(&Source); }

    // An invalid variant stores NULL.
    void StorePicture(int picId, const QVariant &file)
    {
        Change(QStringLiteral("update picture set pic_crypt = ? where id_pic = ?"), {file, picId});
    }

    TPartsHotSpotSource Source {*DmPartsBase()};
    THotSpotView View;
};

} // namespace

TEST_F(PartsHotSpotSourceDemoTest, LoadsEachDrawingWithItsCaptionAndHotSpotsInPositionOrder)
{
    // Takes only drawings that have a line and at least one link, which is why every turn of the
    // loop may expect a caption and more than zero links.
    const QList<QVariantList> drawings = Rows(QStringLiteral(
        "select p.id_pic, d.value_, p.descr from picture p join dicline d on d.id_dicline = p.id_dicline "
        "where exists (select 1 from hot_spot h where h.id_pic = p.id_pic and h.id_dicline is not null) "
        "order by p.id_pic"));
    // Without this an empty result would skip the loop and the test would pass having compared
    // nothing.
    ASSERT_GE(drawings.size(), 3);
    // The gap %1 takes an empty text for callouts, giving "is null", or "not" for links, giving
    // "is not null". A callout has no line in the table but carries 0 in the widget, hence the
    // coalesce.
    const QString spots =
        QStringLiteral("select id_spot, coalesce(id_dicline, 0), x1, y1, x2, y2, caption from hot_spot "
                       "where id_pic = ? and id_dicline is %1 null order by pos_num");
    for (const QVariantList &drawing : drawings) {
        const int pic = drawing[0].toInt();
        SCOPED_TRACE(pic);
        View.Load(pic);
        EXPECT_EQ(View.Caption(), drawing[1].toString());
        EXPECT_EQ(View.Description(), drawing[2].toString());
        EXPECT_EQ(View.PictureSize(), QImage::fromData(PictureFile(pic)).size());
        EXPECT_EQ(Spots(View.Callouts()), Rows(spots.arg(QString()), {pic}));
        EXPECT_EQ(Spots(View.Links()), Rows(spots.arg(QStringLiteral("not")), {pic}));
        EXPECT_GT(View.Links().Count(), 0);
    }
}

TEST_F(PartsHotSpotSourceTest, DetailsOfAHotSpotAreItsFullNumbersAndNames)
{
    // Detail 1 stands at spot 1 in both options; code4 of detail 3 follows code3 directly.
    EXPECT_EQ(View.GetHSHintText(1),
              QStringLiteral("5320-1002010-10  Гильза цилиндра\r\n"
                             "5320-1002010-10  Гильза цилиндра"));
    // The hyphen after the second code stays even when nothing follows it.
    EXPECT_EQ(View.GetHSHintText(2), QStringLiteral("5320-1002020-  Кольцо уплотнительное"));
    EXPECT_EQ(View.GetHSHintText(4), QStringLiteral("740-1601015-01  Картер сцепления"));
    // Spot 3 is a link to another drawing and not a callout, so it has no details and its hint is
    // empty.
    EXPECT_EQ(View.GetHSHintText(3), QString());
    // In SQL a text joined with NULL is itself NULL. The same hint before and after this update
    // shows that missing codes count as empty and do not wipe out the number or the name.
    Change(QStringLiteral("update detail set code3 = null, code4 = null where id_detail = 2"));
    EXPECT_EQ(View.GetHSHintText(2), QStringLiteral("5320-1002020-  Кольцо уплотнительное"));
}

TEST_F(PartsHotSpotSourceTest, DrawingsWithoutALineAreUntitled)
{
    const QByteArray bmp = EncodePicture(MakeDrawing(QSize(40, 30)), PictureFormat::Bmp);
    StorePicture(UntitledPicture, bmp);
    View.Load(UntitledPicture);
    EXPECT_EQ(View.Caption(), QStringLiteral("Иллюстрация без названия"));
    EXPECT_EQ(View.Description(), QString());
    EXPECT_EQ(View.Picture().size(), QSize(40, 30));

    // A line that does not exist (picture has no foreign key on it).
    Change(QStringLiteral("update picture set id_dicline = 4711, pic_crypt = ? where id_pic = ?"),
           {bmp, LinerPicture});
    View.Load(LinerPicture);
    EXPECT_EQ(View.Caption(), QStringLiteral("Иллюстрация без названия"));
    // The description comes from the picture's own row and the hot spots hang on the picture's id,
    // so both are loaded although the line is missing. Only the caption falls back to the untitled
    // text.
    EXPECT_EQ(View.Description(), QStringLiteral("Гильза цилиндра в сборе"));
    EXPECT_EQ(Ids(View.Callouts()), QList<int>({1, 2}));
    EXPECT_EQ(Ids(View.Links()), QList<int>({3}));
}

TEST_F(PartsHotSpotSourceTest, AMissingDrawingLeavesNothingButTheLastCaption)
{
    // Loads a good drawing first, so that there is a picture, two callouts and a caption for the
    // failed load to clear or keep.
    StorePicture(LinerPicture, EncodePicture(MakeDrawing(QSize(100, 40)), PictureFormat::Gif));
    View.Load(LinerPicture);
    ASSERT_EQ(View.Callouts().Count(), 2);
    // An unknown id is an empty optional and not an exception; the widget then clears its picture
    // and both lists, but leaves the caption of the drawing before.
    EXPECT_EQ(Source.Drawing(4711), std::nullopt);
    View.Load(4711);
    EXPECT_TRUE(View.Picture().isNull());
    EXPECT_EQ(View.Callouts().Count(), 0);
    EXPECT_EQ(View.Links().Count(), 0);
    EXPECT_EQ(View.Caption(), QStringLiteral("Гильза цилиндра"));
}

TEST_F(PartsHotSpotSourceTest, PicturesThatCannotBeShownAreReportedOnceAndLoadNoHotSpots)
{
    const QByteArray jpeg = EncodePicture(MakeDrawing(QSize(64, 48)), PictureFormat::Jpeg);
    // The cases fail at different depths: no bytes, bytes of no known format, a JPEG cut off after
    // 20 bytes, and a bitmap of 30000 by 30000 pixels. At three bytes a pixel that last one comes
    // to 2.7 billion bytes, about 2.5 GiB.
    const struct {
        const char *what;
        QVariant file;
    } cases[] = {
        {"no picture", QVariant()},
        {"in no format", QByteArray("not a picture at all")},
        {"header only", jpeg.left(20)},
        {"declares 2.5 GiB", DeclaredBitmap(30000, 30000)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        StorePicture(LinerPicture, c.file);
        QStringList messages;
        {
            // Collects the text of every box and answers as if OK were pressed, so the load runs
            // on without a user. The scope ends with the inner block, before the results are
            // compared.
            const TDialogAnswererScope answer([&messages](const DialogRequest &request) {
                messages << request.text;
                return int(mrOk);
            });
            View.Load(LinerPicture);
        }
        // Comparing the whole list checks the wording and also that the box came up exactly once.
        EXPECT_EQ(messages, QStringList {Unsupported});
        EXPECT_TRUE(View.Picture().isNull());
        EXPECT_EQ(View.Callouts().Count(), 0);
        EXPECT_EQ(View.Links().Count(), 0);
        // The caption is set even when the picture fails, unlike for a drawing that does not
        // exist.
        EXPECT_EQ(View.Caption(), QStringLiteral("Гильза цилиндра"));
    }
}

TEST_F(PartsHotSpotSourceTest, SaveRectsCommitsAllRowsOrNone)
{
    // Gives the table a rule that a negative left edge breaks, so that the second save below can
    // fail halfway.
    Change(QStringLiteral("alter table hot_spot add constraint ck_hot_spot_x check (x1 >= 0)"));
    // The values are id, line, left, top, right, bottom and caption; the rectangle of spot 2 reads
    // back as 41,12,61,32.
    Source.SaveRects({{1, 0, 11, 12, 31, 32, {}}, {2, 0, 41, 12, 61, 32, {}}});
    EXPECT_EQ(Db.Value(QStringLiteral(
                  "select x1 || ',' || y1 || ',' || x2 || ',' || y2 from hot_spot where id_spot = 2")),
              QStringLiteral("41,12,61,32"));
    EXPECT_FALSE(DmPartsBase()->TrWrite().Active());

    // The second row breaks a rule of the table: the first stays as it was.
    EXPECT_THROW(Source.SaveRects({{1, 0, 1, 2, 3, 4, {}}, {2, 0, -5, 2, 3, 4, {}}}), EFbError);
    EXPECT_FALSE(DmPartsBase()->TrWrite().Active());
    EXPECT_EQ(Db.Value(QStringLiteral(
                  "select x1 || ',' || y1 || ',' || x2 || ',' || y2 from hot_spot where id_spot = 1")),
              QStringLiteral("11,12,31,32"));
}
