// TIFF decoding from memory: every compression the catalogue's drawings use,
// written by libtiff through the picture fixtures, and input that must be
// refused.
#include "TestPictures.h"
#include "TiffToBitmap.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QColor>
#include <QImage>

#include <cstdlib>
#include <random>
#include <vector>

namespace {

using CatalogDemo::TiffCompression;
using CatalogDemo::TiffSamples;

// Both sides are multiples of 16, the tile size WriteTiff asks for, so a tiled variant holds 4 x 3
// full tiles.
constexpr int W = 64;
constexpr int H = 48;

// One row of the table below. The name ends up in a gtest test name, so it must be unique and keep
// to letters, digits and underscores.
struct Variant {
    const char *name;
    TiffSamples samples;
    TiffCompression compression;
    bool tiled = false;
};

// Four distinct colours, so that a wrong index or a shuffled colour table shows up as a wrong
// pixel.
const QRgb PaletteColours[4] = {qRgb(255, 0, 0), qRgb(0, 128, 0), qRgb(0, 0, 255), qRgb(255, 255, 0)};

// Gives diagonal runs of 8x8 blocks: (20, 9) gives 2 + 1 = 3, and (24, 8) gives 3 + 1 = 4, which
// wraps to 0.
int PaletteIndex(int x, int y)
{
    return (x / 8 + y / 8) % 4;
}

// The picture every variant stores, as the decoder should return it.
QRgb Expected(TiffSamples samples, int x, int y)
{
    switch (samples) {
    // The factors keep the channels within a byte: the last block has x / 8 = 7 and y / 8 = 5,
    // which gives red 252 and green 250.
    case TiffSamples::Rgb:
        // Flat 8x8 blocks, so that JPEG reproduces them closely.
        return qRgb((x / 8) * 36, (y / 8) * 50, ((x / 8 + y / 8) % 2) * 200);
    case TiffSamples::Grey: {
        // The mask wraps the ramp: (63, 47) gives 252 + 47 = 299, stored as 43.
        const int g = (x * 4 + y) & 0xFF;
        return qRgb(g, g, g);
    }
    case TiffSamples::Bilevel:
        // Upright lines every 7 pixels fall on changing bit positions within the packed bytes, and
        // the slanting line makes neighbouring rows differ.
        return (x % 7 == 0 || y == x / 2) ? qRgb(0, 0, 0) : qRgb(255, 255, 255);
    case TiffSamples::Palette:
        return PaletteColours[PaletteIndex(x, y)];
    // The alpha layouts have no picture here; their test below draws its own.
    case TiffSamples::Rgba:
    case TiffSamples::RgbaPremultiplied:
        break;
    }
    return 0;
}

QByteArray WriteTiff(const Variant &v)
{
    QImage image;
    // On an indexed image setPixel takes an index, not a colour, and the colour table has to be
    // set first because Qt rejects an index outside it.
    if (v.samples == TiffSamples::Palette) {
        image = QImage(W, H, QImage::Format_Indexed8);
        image.setColorTable(QList<QRgb>(std::begin(PaletteColours), std::end(PaletteColours)));
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                image.setPixel(x, y, uint(PaletteIndex(x, y)));
    } else {
        image = QImage(W, H, QImage::Format_RGB32);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                image.setPixel(x, y, Expected(v.samples, x, y));
    }
    // The last value is the tile size; 0 asks for no tiles.
    return CatalogDemo::EncodeTiff(image, {v.samples, v.compression, 16, v.tiled ? 16 : 0});
}

// Both the pixel test and the corruption test run over this table, so a new row is covered by
// both.
const Variant Variants[] = {
    {"uncompressed_rgb", TiffSamples::Rgb, TiffCompression::None},
    {"lzw_rgb", TiffSamples::Rgb, TiffCompression::Lzw},
    {"zip_rgb", TiffSamples::Rgb, TiffCompression::Deflate},
    {"jpeg_rgb", TiffSamples::Rgb, TiffCompression::Jpeg},
    {"packbits_grey", TiffSamples::Grey, TiffCompression::PackBits},
    {"lzw_grey_tiled", TiffSamples::Grey, TiffCompression::Lzw, true},
    {"ccitt_g3", TiffSamples::Bilevel, TiffCompression::CcittG3},
    {"ccitt_g4", TiffSamples::Bilevel, TiffCompression::CcittG4},
    {"ccitt_g4_tiled", TiffSamples::Bilevel, TiffCompression::CcittG4, true},
    {"uncompressed_palette", TiffSamples::Palette, TiffCompression::None},
    {"lzw_palette", TiffSamples::Palette, TiffCompression::Lzw},
};

// gtest finds this through the argument's namespace, so it has to stay beside Variant; without it
// a failure would print the raw bytes of the struct.
void PrintTo(const Variant &v, std::ostream *os)
{
    *os << v.name;
}

class TiffVariant : public ::testing::TestWithParam<Variant> { };

TEST_P(TiffVariant, DecodesEveryPixel)
{
    const Variant &v = GetParam();
    const QByteArray data = WriteTiff(v);
    ASSERT_FALSE(data.isEmpty());

    // This test decodes from an open device, while the others pass the bytes directly. QBuffer
    // takes new data only while it is closed, hence setData before open.
    QBuffer stream;
    stream.setData(data);
    ASSERT_TRUE(stream.open(QIODevice::ReadOnly));
    QImage image;
    // A false result means success, here and in the other tests.
    ASSERT_FALSE(TiffToBitmap(stream, image));
    ASSERT_EQ(image.size(), QSize(W, H));

    // JPEG is lossy and may be off by up to 10 levels in a channel; the other compressions must
    // return exact values.
    const int tolerance = v.compression == TiffCompression::Jpeg ? 10 : 0;
    // The largest difference is collected and checked once, so a bad decode reports one number
    // instead of thousands of lines.
    int worst = 0;
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            const QRgb got = image.pixel(x, y);
            const QRgb want = Expected(v.samples, x, y);
            worst = std::max({worst, std::abs(qRed(got) - qRed(want)), std::abs(qGreen(got) - qGreen(want)),
                              std::abs(qBlue(got) - qBlue(want))});
            ASSERT_EQ(qAlpha(got), 255) << x << "," << y;
        }
    }
    EXPECT_LE(worst, tolerance);
}

INSTANTIATE_TEST_SUITE_P(Compressions, TiffVariant, ::testing::ValuesIn(Variants),
                         [](const ::testing::TestParamInfo<Variant> &info) {
                             return std::string(info.param.name);
                         });

// RGB with an alpha sample, associated (premultiplied) or not.
TEST(TiffToBitmap, RgbWithAlphaKeepsItsAlpha)
{
    // opaque red, half-transparent green, clear
    QImage source(3, 2, QImage::Format_ARGB32);
    for (int y = 0; y < 2; ++y) {
        source.setPixel(0, y, qRgba(255, 0, 0, 255));
        // Premultiplied, this green is stored as 128 * 128 / 255, about 64, and comes back as 64 *
        // 255 / 128 = 127.5. That rounding is why green is compared within 1 below.
        source.setPixel(1, y, qRgba(0, 128, 0, 128));
        source.setPixel(2, y, qRgba(0, 0, 0, 0));
    }
    for (const TiffSamples samples : {TiffSamples::Rgba, TiffSamples::RgbaPremultiplied}) {
        SCOPED_TRACE(int(samples));
        QImage image;
        ASSERT_FALSE(TiffToBitmap(CatalogDemo::EncodeTiff(source, {samples, TiffCompression::Lzw}), image));
        ASSERT_EQ(image.size(), QSize(3, 2));
        EXPECT_TRUE(image.hasAlphaChannel());
        for (int y = 0; y < 2; ++y) {
            EXPECT_EQ(image.pixelColor(0, y), QColor(255, 0, 0, 255));
            EXPECT_NEAR(image.pixelColor(1, y).green(), 128, 1);
            EXPECT_EQ(image.pixelColor(1, y).alpha(), 128);
            // A fully clear pixel has no meaningful colour, so its alpha alone is checked.
            EXPECT_EQ(image.pixelColor(2, y).alpha(), 0);
        }
    }
}

// A little-endian TIFF of one 8-bit grey strip, with a declared size.
QByteArray HandMadeTiff(uint32_t width, uint32_t height)
{
    // Byte order mark, the number 42 and the offset of the first directory, which follows at byte
    // 8. The length is explicit because the literal contains zero bytes.
    QByteArray out("II*\0\x08\0\0\0", 8);
    const auto u16 = [&out](uint16_t v) { out.append(char(v & 0xFF)).append(char(v >> 8)); };
    const auto u32 = [&](uint32_t v) {
        u16(uint16_t(v & 0xFFFF));
        u16(uint16_t(v >> 16));
    };
    // A directory entry takes 12 bytes: tag, type, a count of 1 and a four-byte value field. A
    // 16-bit value (type 3) fills the first half of that field and is padded with zeros.
    const auto entry = [&](uint16_t tag, uint16_t type, uint32_t value) {
        u16(tag);
        u16(type);
        u32(1);
        if (type == 3) {
            u16(uint16_t(value));
            u16(0);
        } else {
            u32(value);
        }
    };
    // The pixels start after the header, the entry count, nine entries and the next-directory
    // offset: 8 + 2 + 108 + 4 = 122. Adding an entry changes this sum and the count written below.
    const uint32_t dataOffset = 8 + 2 + 9 * 12 + 4;
    u16(9);
    // Entries go in ascending tag order, as TIFF requires.
    entry(256, 4, width);
    entry(257, 4, height);
    entry(258, 3, 8);
    entry(259, 3, 1);
    entry(262, 3, 1);
    entry(273, 4, dataOffset);
    entry(277, 3, 1);
    entry(278, 4, height);
    // The strip holds 16 bytes whatever size is declared, so the pixel data is complete only for
    // 16 pixels, such as 4 x 4.
    entry(279, 4, 16);
    u32(0);
    out.append(QByteArray(16, '\x80'));
    return out;
}

TEST(TiffToBitmap, RefusesWhatIsNoTiff)
{
    QImage image(3, 2, QImage::Format_RGB32);
    image.fill(Qt::cyan);
    const QImage before = image;

    // A valid picture in another format: it must be refused for being no TIFF, not for being
    // damaged.
    QByteArray png;
    QBuffer pngStream(&png);
    pngStream.open(QIODevice::WriteOnly);
    before.save(&pngStream, "PNG");

    // Nothing at all, a header cut before its directory offset, a big-endian header whose offset
    // is made of letters and points far past the end, and the PNG. A refusal must leave the target
    // image as it was.
    for (const QByteArray &data :
         {QByteArray(), QByteArray("II*\0", 4), QByteArray("MM\0*garbage", 11), png}) {
        EXPECT_TRUE(TiffToBitmap(data, image));
        EXPECT_EQ(image, before);
    }
}

TEST(TiffToBitmap, RefusesDeclaredSizesBeyondTheMemoryBound)
{
    // The hand-made file has to decode at an honest size first; otherwise the refusals below could
    // come from a fault in the file itself.
    QImage small;
    ASSERT_FALSE(TiffToBitmap(HandMadeTiff(4, 4), small));
    EXPECT_EQ(small.size(), QSize(4, 4));
    EXPECT_EQ(small.pixel(1, 1), qRgb(0x80, 0x80, 0x80));

    QImage image(1, 1, QImage::Format_RGB32);
    image.fill(Qt::red);
    // 16384 x 16385 pixels need just over 1 GiB; 0xFFFFFFFF squared overflows 64 bits.
    for (const auto &[w, h] :
         {std::pair<uint32_t, uint32_t> {16384, 16385}, {70000, 70000}, {0xFFFFFFFF, 0xFFFFFFFF}}) {
        // At four bytes a pixel the first size is 65,536 bytes over 1 GiB. The second has 4.9
        // billion pixels, more than a 32-bit count can hold.
        EXPECT_TRUE(TiffToBitmap(HandMadeTiff(w, h), image)) << w << "x" << h;
        EXPECT_EQ(image.size(), QSize(1, 1));
    }
}

// Truncated and damaged files are refused or decoded, never a crash.
TEST(TiffToBitmap, SurvivesTruncatedAndCorruptFiles)
{
    // The seed is fixed, so each run damages the same bytes and a failure can be repeated.
    std::mt19937 random(7);
    for (const Variant &v : Variants) {
        const QByteArray data = WriteTiff(v);
        ASSERT_FALSE(data.isEmpty());
        // Cuts right after the header, one byte into what follows, in the middle, and just before
        // the last byte.
        for (qsizetype length :
             {qsizetype(8), qsizetype(9), data.size() / 3, data.size() / 2, data.size() - 1}) {
            QImage image;
            // Both outcomes pass, but a picture that is returned must have its full size, since a
            // cut does not alter the declared dimensions.
            if (!TiffToBitmap(data.left(length), image)) {
                EXPECT_EQ(image.size(), QSize(W, H)) << v.name << " cut at " << length;
            }
        }
        for (int round = 0; round < 40; ++round) {
            QByteArray damaged = data;
            for (int i = 0; i < 4; ++i)
                damaged[qsizetype(random() % uint32_t(damaged.size()))] = char(random());
            QImage image;
            if (!TiffToBitmap(damaged, image)) {
                // Damage may hit the width or height field, so the size cannot be checked here as
                // it is for the cuts.
                EXPECT_FALSE(image.isNull()) << v.name;
            }
        }
    }
}

} // namespace
