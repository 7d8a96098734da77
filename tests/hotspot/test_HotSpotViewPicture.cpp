// Decoding stored drawing pictures: the four formats in their order, and
// pictures that must be refused without harm.
#include "HotSpotTestData.h"
#include "HotSpotViewPicture.h"

#include <gtest/gtest.h>

#include <QImage>

#include <random>

namespace {

// Encodes a synthetic 120 x 90 drawing, decodes it again and measures how far the pixels moved,
// once for each entry of a format table. Further tests hand DecodeDrawingPicture data it must
// refuse and check that the caller's image stays as it was. The last one cuts and damages valid
// files, where either answer is accepted as long as success comes with a non-null picture.
QImage Drawing()
{
    return MakeDrawing(QSize(120, 90), 3);
}

// The mean difference of the channels of two images of one size.
double Difference(const QImage &a, const QImage &b)
{
    // The pixels of b are read at the coordinates of a, so the caller must make sure of equal
    // sizes first.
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
    PictureFormat format;
    // The drawing is converted to this before encoding, so colours lost in going to one bit per
    // pixel do not count against the tolerance.
    QImage::Format source;
    double tolerance; // mean difference per channel; lossless formats 0
};

// GoogleTest finds this through argument-dependent lookup, so it must stay in the namespace of
// Format.
void PrintTo(const Format &f, std::ostream *os)
{
    *os << f.name;
}

class DrawingFormat : public ::testing::TestWithParam<Format> { };

TEST_P(DrawingFormat, DecodesToThePictureSizeAndPixels)
{
    const Format &f = GetParam();
    const QImage original = Drawing().convertToFormat(f.source, Qt::ThresholdDither);
    const QByteArray data = EncodePicture(original, f.format);
    ASSERT_FALSE(data.isEmpty());

    // Starts at a size no case uses, so the size check proves that decoding replaced the image.
    QImage picture(5, 5, QImage::Format_RGB32);
    ASSERT_TRUE(DecodeDrawingPicture(data, picture));
    ASSERT_EQ(picture.size(), original.size());
    EXPECT_LE(Difference(picture, original), f.tolerance);
}

INSTANTIATE_TEST_SUITE_P(
    Formats, DrawingFormat,
    ::testing::Values(Format {"gif", PictureFormat::Gif, QImage::Format_RGB32, 0},
                      Format {"jpeg", PictureFormat::Jpeg, QImage::Format_RGB32, 4.0},
                      Format {"bmp", PictureFormat::Bmp, QImage::Format_RGB32, 0},
                      Format {"tiff_bilevel", PictureFormat::TiffBilevel, QImage::Format_Mono, 0},
                      Format {"tiff_rgb", PictureFormat::TiffRgb, QImage::Format_RGB32, 0}),
    [](const ::testing::TestParamInfo<Format> &info) { return std::string(info.param.name); });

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

// A GIF whose header declares a picture far beyond the memory bound.
QByteArray HugeGif()
{
    QImage tiny(4, 4, QImage::Format_RGB32);
    tiny.fill(Qt::white); // a colour table without the descriptor's ','
    QByteArray gif = EncodePicture(tiny, PictureFormat::Gif);
    // Logical screen and image descriptor both 65535 x 65535.
    gif[6] = gif[7] = gif[8] = gif[9] = '\xFF';
    // The search starts behind the 6 bytes of signature and 7 of screen descriptor. From the
    // comma, bytes 1 to 4 hold the position and 5 to 8 the width and height, two bytes each, so FF
    // FF reads as 65535.
    const qsizetype descriptor = gif.indexOf(',', 13);
    for (int i = 5; i < 9; ++i)
        gif[descriptor + i] = '\xFF';
    return gif;
}

TEST(DecodeDrawingPicture, RefusesDeclaredSizesBeyondTheMemoryBound)
{
    for (const QByteArray &data : {DeclaredBitmap(40000, 40000), HugeGif()}) {
        QImage picture;
        EXPECT_FALSE(DecodeDrawingPicture(data, picture));
        EXPECT_TRUE(picture.isNull());
    }
}

TEST(DecodeDrawingPicture, SurvivesTruncatedAndCorruptPictures)
{
    // The fixed seed repeats the same damage on each run. One generator serves all formats in
    // turn, so adding a format or a round changes the damage of those after it.
    std::mt19937 random(11);
    for (const PictureFormat format :
         {PictureFormat::Gif, PictureFormat::Jpeg, PictureFormat::Bmp, PictureFormat::TiffRgb}) {
        const QByteArray data = EncodePicture(Drawing(), format);
        for (qsizetype length : {qsizetype(1), qsizetype(16), data.size() / 2, data.size() - 1}) {
            QImage picture;
            if (DecodeDrawingPicture(data.left(length), picture)) {
                EXPECT_FALSE(picture.isNull()) << int(format) << " cut at " << length;
            }
        }
        // Up to six bytes change per round, since positions may coincide.
        for (int round = 0; round < 30; ++round) {
            QByteArray damaged = data;
            for (int i = 0; i < 6; ++i)
                damaged[qsizetype(random() % unsigned(damaged.size()))] = char(random());
            QImage picture;
            if (DecodeDrawingPicture(damaged, picture)) {
                EXPECT_FALSE(picture.isNull()) << int(format);
            }
        }
    }
}

} // namespace
