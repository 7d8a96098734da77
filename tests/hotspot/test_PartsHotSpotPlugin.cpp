// The drawing plug-in: look-ups on the sample catalogue, pictures of every
// format decoded from the demo catalogue, pictures that must be refused.
#include "HotSpotDatabaseTest.h"
#include "HotSpotTestData.h"

#include <EnvUnit.h>
#include <FbTestSample.h>
#include <PartsBaseUnit.h>
#include <PartsHotSpotPlugin.h>

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QMap>

using namespace FbTestSample;

namespace {

TPartsHotSpotPlugin &Plugin()
{
    return *PartsHotSpotPlugin;
}

// A picture no decoder of the catalogue takes.
QImage Untouched()
{
    QImage image(3, 2, QImage::Format_RGB32);
    image.fill(Qt::magenta);
    return image;
}

// The format Qt finds in the data by itself: "gif", "jpeg", "bmp", "tiff".
QByteArray DetectedFormat(const QByteArray &file)
{
    QBuffer buffer;
    buffer.setData(file);
    buffer.open(QIODevice::ReadOnly);
    return QImageReader::imageFormat(&buffer);
}

// Whether Qt's decoder of that format, and no other, takes the data.
bool DecodesAs(const QByteArray &file, const char *format)
{
    QBuffer buffer;
    buffer.setData(file);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    reader.setAutoDetectImageFormat(false);
    QImage image;
    return reader.read(&image) && !image.isNull();
}

// The largest difference of a channel over a grid of sample points.
int MaxDifference(const QImage &a, const QImage &b)
{
    int worst = 0;
    for (int y = 0; y < a.height(); y += 7) {
        for (int x = 0; x < a.width(); x += 5) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            worst = std::max({worst, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                              std::abs(qBlue(p) - qBlue(q))});
        }
    }
    return worst;
}

class PartsHotSpotPluginTest : public THotSpotSampleTest {
protected:
    PartsHotSpotPluginTest()
    {
        CatItem().SetAssigned(false);
        CatItem().SetValue(0);
    }

    static TEnvInteger &CatItem() { return Plugin().CatItem(); }
};

using PartsHotSpotPluginDemoTest = THotSpotDemoTest;

} // namespace

TEST_F(PartsHotSpotPluginTest, JoinsTheSharedCatItemOfTheCatalogue)
{
    ASSERT_NE(PartsHotSpotPlugin, nullptr);
    EXPECT_EQ(Catalog->Env().Find(QStringLiteral("CatItem")), &CatItem());
    EXPECT_TRUE(Catalog->Plugins().Contains(PartsHotSpotPlugin));
}

TEST_F(PartsHotSpotPluginTest, LooksUpDrawingsAndItems)
{
    EXPECT_EQ(Plugin().GetPicByItem(LinerItem), LinerPicture);
    EXPECT_EQ(Plugin().GetPicByItem(LinerItem2), LinerPicture); // the same line at another place
    EXPECT_EQ(Plugin().GetPicByItem(HousingItem), HousingPicture);
    EXPECT_EQ(Plugin().GetPicByItem(RootItem), 0);
    EXPECT_EQ(Plugin().GetPicByItem(0), 0);
    EXPECT_EQ(Plugin().GetPicByItem(4711), 0);

    EXPECT_EQ(Plugin().GetPicByDicline(LinerLine), LinerPicture);
    EXPECT_EQ(Plugin().GetPicByDicline(HeadLine), 0);
    EXPECT_EQ(Plugin().GetPicByDicline(0), 0);

    EXPECT_TRUE(Plugin().GetItemByDicline(LinerLine) == LinerItem
                || Plugin().GetItemByDicline(LinerLine) == LinerItem2);
    EXPECT_EQ(Plugin().GetItemByDicline(HeadLine), HeadItem);
    EXPECT_EQ(Plugin().GetItemByDicline(4711), 0);
}

TEST_F(PartsHotSpotPluginTest, ALineAtSeveralPlacesGoesToTheOneNearest)
{
    // The liner stands below the block (4) and below the head (8), both in
    // the engine (2) of the one model (1); a second model (9) gets a place of
    // its own (10) and a clutch (11).
    Change(QStringLiteral("insert into dictree (id_dictree, id_dicline, id_parent) values (9, 1, null)"));
    Change(QStringLiteral("insert into dictree (id_dictree, id_dicline, id_parent) values (10, 4, 9)"));
    Change(QStringLiteral("insert into dictree (id_dictree, id_dicline, id_parent) values (11, 6, 9)"));
    const struct {
        int near, expected;
    } cases[] = {
        {HeadItem, LinerItem2}, // below the current item
        {3, LinerItem}, // the block
        {11, 10}, // under the current item's own model
        {LinerItem2, LinerItem2},
        {10, 10},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Plugin().GetItemByDicline(LinerLine, c.near), c.expected) << c.near;
    EXPECT_EQ(Plugin().GetItemByDicline(HeadLine, 11), HeadItem);
    EXPECT_EQ(Plugin().GetItemByDicline(4711, HeadItem), 0);
}

TEST_F(PartsHotSpotPluginTest, CheckEnvPictureNeedsAnAssignedItemWithADrawing)
{
    // An item of key 0 with a drawing: only the Assigned flag tells it from none.
    Change(QStringLiteral("insert into dictree (id_dictree, id_dicline, id_parent) values (0, ?, ?)"),
           {LinerLine, BlockItem});
    EXPECT_FALSE(Plugin().CheckEnvPicture(*Catalog));
    CatItem().SetAssigned(true);
    EXPECT_TRUE(Plugin().CheckEnvPicture(*Catalog));

    CatItem().SetValue(HeadItem);
    EXPECT_FALSE(Plugin().CheckEnvPicture(*Catalog));
    CatItem().SetValue(HousingItem);
    EXPECT_TRUE(Plugin().CheckEnvPicture(*Catalog));
    CatItem().SetAssigned(false);
    EXPECT_FALSE(Plugin().CheckEnvPicture(*Catalog));
}

TEST_F(PartsHotSpotPluginTest, LoadPictureGivesTheStoredPictureAtItsSize)
{
    const QImage drawing = MakeDrawing(QSize(150, 70), 7);
    Change(QStringLiteral("update picture set pic_crypt = ? where id_pic = ?"),
           {EncodePicture(drawing, PictureFormat::Bmp), HousingPicture});
    QImage target = Untouched();
    ASSERT_TRUE(Plugin().LoadPicture(target, HousingPicture));
    EXPECT_EQ(target.size(), drawing.size());
    EXPECT_EQ(MaxDifference(target, drawing), 0);
}

TEST_F(PartsHotSpotPluginTest, LoadPictureRefusesMissingAndUndecodablePictures)
{
    const QByteArray gif = EncodePicture(MakeDrawing(QSize(64, 48)), PictureFormat::Gif);
    ASSERT_GT(gif.size(), 13);
    const struct {
        const char *what;
        QVariant file; // an invalid variant stores NULL
    } cases[] = {
        {"no picture", QVariant()},
        {"empty", QByteArray()},
        {"in no format", QByteArray(3000, '\x5A')},
        {"header only", gif.left(13)},
        {"declares 2.5 GiB", DeclaredBitmap(30000, 30000)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Change(QStringLiteral("update picture set pic_crypt = ? where id_pic = ?"), {c.file, LinerPicture});
        QImage target = Untouched();
        EXPECT_FALSE(Plugin().LoadPicture(target, LinerPicture));
        EXPECT_EQ(target, Untouched());
    }
    QImage target = Untouched();
    EXPECT_FALSE(Plugin().LoadPicture(target, 4711));
    EXPECT_EQ(target, Untouched());

    // A cut file may still give the rows it holds, but never a crash or a
    // picture of another size.
    for (const PictureFormat format :
         {PictureFormat::Gif, PictureFormat::Jpeg, PictureFormat::Bmp, PictureFormat::TiffRgb}) {
        const QByteArray file = EncodePicture(MakeDrawing(QSize(64, 48)), format);
        Change(QStringLiteral("update picture set pic_crypt = ? where id_pic = ?"),
               {file.left(file.size() * 2 / 3), LinerPicture});
        target = Untouched();
        if (Plugin().LoadPicture(target, LinerPicture))
            EXPECT_EQ(target.size(), QSize(64, 48)) << int(format);
        else
            EXPECT_EQ(target, Untouched()) << int(format);
    }
}

// Every drawing of the demo catalogue against Qt's own decoder of its
// format. A TIFF file is refused by the GIF, JPEG and bitmap decoders first.
TEST_F(PartsHotSpotPluginDemoTest, DecodesEveryDrawingInEachOfTheFourFormats)
{
    QMap<QByteArray, int> formats;
    for (const int pic : Keys(QStringLiteral("select id_pic from picture order by id_pic"))) {
        SCOPED_TRACE(pic);
        const QByteArray file = PictureFile(pic);
        const QByteArray format = DetectedFormat(file);
        ++formats[format];
        if (format == "tiff") {
            for (const char *before : {"gif", "jpeg", "bmp"})
                EXPECT_FALSE(DecodesAs(file, before)) << before;
        }
        const QImage reference = QImage::fromData(file, format.constData());
        ASSERT_FALSE(reference.isNull()) << format.constData();

        QImage target = Untouched();
        ASSERT_TRUE(Plugin().LoadPicture(target, pic)) << format.constData();
        EXPECT_EQ(target.size(), reference.size()) << format.constData();
        EXPECT_EQ(MaxDifference(target, reference), 0) << format.constData();
    }
    EXPECT_EQ(formats.keys(), (QList<QByteArray> {"bmp", "gif", "jpeg", "tiff"}));
}
