// Decoding stored drawing pictures: the four formats in their order, and
// pictures that must be refused without harm.
#include "HotSpotTestData.h"
#include "HotSpotViewPicture.h"

#include <gtest/gtest.h>

#include <QImage>

#include <random>

namespace {

QImage Drawing()
{
    return MakeDrawing(QSize(120, 90), 3);
}

// The mean difference of the channels of two images of one size.
double Difference(const QImage &a, const QImage &b)
{
    qint64 sum = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            sum +=
                std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q));
        }
    }
    return double(sum) / (3.0 * a.width() * a.height());
}

struct Format {
    const char *name;
    QImage::Format source;
    double tolerance; // mean difference per channel; lossless formats 0
};

void PrintTo(const Format &f, std::ostream *os)
{
    *os << f.name;
}

class PictureFormat : public ::testing::TestWithParam<Format> { };

TEST_P(PictureFormat, DecodesToThePictureSizeAndPixels)
{
    const Format &f = GetParam();
    const QImage original = Drawing().convertToFormat(f.source, Qt::ThresholdDither);
    const QByteArray data = EncodePicture(original, f.name);
    ASSERT_FALSE(data.isEmpty());

    QImage picture(5, 5, QImage::Format_RGB32);
    ASSERT_TRUE(DecodeDrawingPicture(data, picture));
    ASSERT_EQ(picture.size(), original.size());
    EXPECT_LE(Difference(picture, original), f.tolerance);
}

INSTANTIATE_TEST_SUITE_P(Formats, PictureFormat,
                         ::testing::Values(Format {"gif", QImage::Format_RGB32, 0},
                                           Format {"jpeg", QImage::Format_RGB32, 4.0},
                                           Format {"bmp", QImage::Format_RGB32, 0},
                                           Format {"tiff", QImage::Format_Mono, 0},
                                           Format {"tiff", QImage::Format_RGB32, 0}),
                         [](const ::testing::TestParamInfo<Format> &info) {
                             return std::string(info.param.name) + "_" + std::to_string(info.index);
                         });

TEST(DecodeDrawingPicture, RefusesDataInNoFormat)
{
    QImage picture(2, 2, QImage::Format_RGB32);
    picture.fill(Qt::magenta);
    const QImage before = picture;
    for (const QByteArray &data :
         {QByteArray(), QByteArray("GIF89a"), QByteArray("BM"), QByteArray(4096, '\xFF')}) {
        EXPECT_FALSE(DecodeDrawingPicture(data, picture));
        EXPECT_EQ(picture, before);
    }
}

// A header that declares a picture far beyond the memory bound.
QByteArray HugeBmp()
{
    QByteArray bmp = EncodePicture(QImage(4, 4, QImage::Format_RGB32), "bmp");
    const auto put32 = [&bmp](int at, quint32 v) {
        for (int i = 0; i < 4; ++i)
            bmp[at + i] = char(v >> (8 * i));
    };
    put32(18, 40000); // width
    put32(22, 40000); // height
    return bmp;
}

QByteArray HugeGif()
{
    QByteArray gif = EncodePicture(QImage(4, 4, QImage::Format_RGB32), "gif");
    // Logical screen and image descriptor both 65535 x 65535.
    gif[6] = gif[7] = gif[8] = gif[9] = '\xFF';
    const qsizetype descriptor = gif.indexOf(',', 13);
    for (int i = 5; i < 9; ++i)
        gif[descriptor + i] = '\xFF';
    return gif;
}

TEST(DecodeDrawingPicture, RefusesDeclaredSizesBeyondTheMemoryBound)
{
    for (const QByteArray &data : {HugeBmp(), HugeGif()}) {
        QImage picture;
        EXPECT_FALSE(DecodeDrawingPicture(data, picture));
        EXPECT_TRUE(picture.isNull());
    }
}

TEST(DecodeDrawingPicture, SurvivesTruncatedAndCorruptPictures)
{
    std::mt19937 random(11);
    for (const char *format : {"gif", "jpeg", "bmp", "tiff"}) {
        const QByteArray data = EncodePicture(Drawing(), format);
        for (qsizetype length : {qsizetype(1), qsizetype(16), data.size() / 2, data.size() - 1}) {
            QImage picture;
            if (DecodeDrawingPicture(data.left(length), picture)) {
                EXPECT_FALSE(picture.isNull()) << format << " cut at " << length;
            }
        }
        for (int round = 0; round < 30; ++round) {
            QByteArray damaged = data;
            for (int i = 0; i < 6; ++i)
                damaged[qsizetype(random() % unsigned(damaged.size()))] = char(random());
            QImage picture;
            if (DecodeDrawingPicture(damaged, picture)) {
                EXPECT_FALSE(picture.isNull()) << format;
            }
        }
    }
}

} // namespace
