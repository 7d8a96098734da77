// TIFF decoding from memory: every compression the catalogue's drawings use,
// written here by libtiff itself, and input that must be refused.
#include "TiffToBitmap.h"

#include <tiffio.h>

#include <gtest/gtest.h>

#include <QBuffer>
#include <QColor>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <cstdlib>
#include <functional>
#include <random>
#include <vector>

namespace {

constexpr int W = 64;
constexpr int H = 48;

enum class Kind { Rgb, Grey, Bilevel, Palette };

struct Variant {
    const char *name;
    Kind kind;
    uint16_t compression;
    bool tiled = false;
};

const QRgb PaletteColours[4] = {qRgb(255, 0, 0), qRgb(0, 128, 0), qRgb(0, 0, 255), qRgb(255, 255, 0)};

// The picture every variant stores, as the decoder should return it.
QRgb Expected(Kind kind, int x, int y)
{
    switch (kind) {
    case Kind::Rgb:
        // Flat 8x8 blocks, so that JPEG reproduces them closely.
        return qRgb((x / 8) * 36, (y / 8) * 50, ((x / 8 + y / 8) % 2) * 200);
    case Kind::Grey: {
        const int g = (x * 4 + y) & 0xFF;
        return qRgb(g, g, g);
    }
    case Kind::Bilevel:
        return (x % 7 == 0 || y == x / 2) ? qRgb(0, 0, 0) : qRgb(255, 255, 255);
    case Kind::Palette:
        return PaletteColours[(x / 8 + y / 8) % 4];
    }
    return 0;
}

// One row (or tile row) of the stored samples.
std::vector<uint8_t> Samples(Kind kind, int x0, int y, int count)
{
    std::vector<uint8_t> row;
    if (kind == Kind::Bilevel) {
        row.assign(size_t((count + 7) / 8), 0);
        for (int i = 0; i < count; ++i) {
            if (qRed(Expected(kind, x0 + i, y)) == 0) // min-is-white: 1 is black
                row[size_t(i / 8)] |= uint8_t(0x80 >> (i % 8));
        }
        return row;
    }
    for (int i = 0; i < count; ++i) {
        const int x = x0 + i;
        const QRgb c = Expected(kind, x, y);
        switch (kind) {
        case Kind::Rgb:
            row.insert(row.end(), {uint8_t(qRed(c)), uint8_t(qGreen(c)), uint8_t(qBlue(c))});
            break;
        case Kind::Grey:
            row.push_back(uint8_t(qRed(c)));
            break;
        case Kind::Palette:
            row.push_back(uint8_t((x / 8 + y / 8) % 4));
            break;
        case Kind::Bilevel:
            break;
        }
    }
    return row;
}

QByteArray WriteTiff(const Variant &v)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("picture.tif"));
    TIFF *tif = TIFFOpen(QFile::encodeName(path).constData(), "w");
    if (!tif)
        return {};
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, uint32_t(W));
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, uint32_t(H));
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, v.compression);
    std::vector<uint16_t> red(256), green(256), blue(256);
    switch (v.kind) {
    case Kind::Rgb:
        TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
        TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 3);
        TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
        if (v.compression == COMPRESSION_JPEG)
            TIFFSetField(tif, TIFFTAG_JPEGQUALITY, 95);
        break;
    case Kind::Grey:
        TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
        TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 1);
        TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
        break;
    case Kind::Bilevel:
        TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 1);
        TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 1);
        TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISWHITE);
        break;
    case Kind::Palette:
        for (int i = 0; i < 4; ++i) {
            red[size_t(i)] = uint16_t(qRed(PaletteColours[i]) * 257);
            green[size_t(i)] = uint16_t(qGreen(PaletteColours[i]) * 257);
            blue[size_t(i)] = uint16_t(qBlue(PaletteColours[i]) * 257);
        }
        TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
        TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 1);
        TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_PALETTE);
        TIFFSetField(tif, TIFFTAG_COLORMAP, red.data(), green.data(), blue.data());
        break;
    }
    bool ok = true;
    if (v.tiled) {
        constexpr int T = 16;
        TIFFSetField(tif, TIFFTAG_TILEWIDTH, uint32_t(T));
        TIFFSetField(tif, TIFFTAG_TILELENGTH, uint32_t(T));
        for (int ty = 0; ty < H; ty += T) {
            for (int tx = 0; tx < W; tx += T) {
                std::vector<uint8_t> tile;
                for (int y = ty; y < ty + T; ++y) {
                    const std::vector<uint8_t> row = Samples(v.kind, tx, y, T);
                    tile.insert(tile.end(), row.begin(), row.end());
                }
                ok = ok && TIFFWriteTile(tif, tile.data(), uint32_t(tx), uint32_t(ty), 0, 0) >= 0;
            }
        }
    } else {
        TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, uint32_t(16));
        for (int y = 0; y < H; ++y) {
            std::vector<uint8_t> row = Samples(v.kind, 0, y, W);
            ok = ok && TIFFWriteScanline(tif, row.data(), uint32_t(y), 0) >= 0;
        }
    }
    TIFFClose(tif);
    QFile file(path);
    if (!ok || !file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

const Variant Variants[] = {
    {"uncompressed_rgb", Kind::Rgb, COMPRESSION_NONE},
    {"lzw_rgb", Kind::Rgb, COMPRESSION_LZW},
    {"zip_rgb", Kind::Rgb, COMPRESSION_ADOBE_DEFLATE},
    {"jpeg_rgb", Kind::Rgb, COMPRESSION_JPEG},
    {"packbits_grey", Kind::Grey, COMPRESSION_PACKBITS},
    {"lzw_grey_tiled", Kind::Grey, COMPRESSION_LZW, true},
    {"ccitt_g3", Kind::Bilevel, COMPRESSION_CCITTFAX3},
    {"ccitt_g4", Kind::Bilevel, COMPRESSION_CCITTFAX4},
    {"ccitt_g4_tiled", Kind::Bilevel, COMPRESSION_CCITTFAX4, true},
    {"uncompressed_palette", Kind::Palette, COMPRESSION_NONE},
    {"lzw_palette", Kind::Palette, COMPRESSION_LZW},
};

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

    QBuffer stream;
    stream.setData(data);
    ASSERT_TRUE(stream.open(QIODevice::ReadOnly));
    QImage image;
    ASSERT_FALSE(TiffToBitmap(stream, image));
    ASSERT_EQ(image.size(), QSize(W, H));

    const int tolerance = v.compression == COMPRESSION_JPEG ? 10 : 0;
    int worst = 0;
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            const QRgb got = image.pixel(x, y);
            const QRgb want = Expected(v.kind, x, y);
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
    for (const uint16_t kind : {uint16_t(EXTRASAMPLE_UNASSALPHA), uint16_t(EXTRASAMPLE_ASSOCALPHA)}) {
        SCOPED_TRACE(kind);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("alpha.tif"));
        TIFF *tif = TIFFOpen(QFile::encodeName(path).constData(), "w");
        ASSERT_NE(tif, nullptr);
        TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, uint32_t(3));
        TIFFSetField(tif, TIFFTAG_IMAGELENGTH, uint32_t(2));
        TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
        TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 4);
        TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
        TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
        TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
        TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, 1, &kind);
        // opaque red, half-transparent green (premultiplied when associated), clear
        const uint8_t green = kind == EXTRASAMPLE_ASSOCALPHA ? 64 : 128;
        uint8_t row[12] = {255, 0, 0, 255, 0, green, 0, 128, 0, 0, 0, 0};
        ASSERT_GE(TIFFWriteScanline(tif, row, 0, 0), 0);
        ASSERT_GE(TIFFWriteScanline(tif, row, 1, 0), 0);
        TIFFClose(tif);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));

        QImage image;
        ASSERT_FALSE(TiffToBitmap(file.readAll(), image));
        ASSERT_EQ(image.size(), QSize(3, 2));
        EXPECT_TRUE(image.hasAlphaChannel());
        for (int y = 0; y < 2; ++y) {
            EXPECT_EQ(image.pixelColor(0, y), QColor(255, 0, 0, 255));
            EXPECT_NEAR(image.pixelColor(1, y).green(), 128, 1);
            EXPECT_EQ(image.pixelColor(1, y).alpha(), 128);
            EXPECT_EQ(image.pixelColor(2, y).alpha(), 0);
        }
    }
}

// A little-endian TIFF of one 8-bit grey strip, with a declared size.
QByteArray HandMadeTiff(uint32_t width, uint32_t height)
{
    QByteArray out("II*\0\x08\0\0\0", 8);
    const auto u16 = [&out](uint16_t v) { out.append(char(v & 0xFF)).append(char(v >> 8)); };
    const auto u32 = [&](uint32_t v) {
        u16(uint16_t(v & 0xFFFF));
        u16(uint16_t(v >> 16));
    };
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
    const uint32_t dataOffset = 8 + 2 + 9 * 12 + 4;
    u16(9);
    entry(256, 4, width);
    entry(257, 4, height);
    entry(258, 3, 8);
    entry(259, 3, 1);
    entry(262, 3, 1);
    entry(273, 4, dataOffset);
    entry(277, 3, 1);
    entry(278, 4, height);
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

    QByteArray png;
    QBuffer pngStream(&png);
    pngStream.open(QIODevice::WriteOnly);
    before.save(&pngStream, "PNG");

    for (const QByteArray &data :
         {QByteArray(), QByteArray("II*\0", 4), QByteArray("MM\0*garbage", 11), png}) {
        EXPECT_TRUE(TiffToBitmap(data, image));
        EXPECT_EQ(image, before);
    }
}

TEST(TiffToBitmap, RefusesDeclaredSizesBeyondTheMemoryBound)
{
    QImage small;
    ASSERT_FALSE(TiffToBitmap(HandMadeTiff(4, 4), small));
    EXPECT_EQ(small.size(), QSize(4, 4));
    EXPECT_EQ(small.pixel(1, 1), qRgb(0x80, 0x80, 0x80));

    QImage image(1, 1, QImage::Format_RGB32);
    image.fill(Qt::red);
    // 16384 x 16385 pixels need just over 1 GiB; 0xFFFFFFFF squared overflows 64 bits.
    for (const auto &[w, h] :
         {std::pair<uint32_t, uint32_t> {16384, 16385}, {70000, 70000}, {0xFFFFFFFF, 0xFFFFFFFF}}) {
        EXPECT_TRUE(TiffToBitmap(HandMadeTiff(w, h), image)) << w << "x" << h;
        EXPECT_EQ(image.size(), QSize(1, 1));
    }
}

// Truncated and damaged files are refused or decoded, never a crash.
TEST(TiffToBitmap, SurvivesTruncatedAndCorruptFiles)
{
    std::mt19937 random(7);
    for (const Variant &v : Variants) {
        const QByteArray data = WriteTiff(v);
        ASSERT_FALSE(data.isEmpty());
        for (qsizetype length :
             {qsizetype(8), qsizetype(9), data.size() / 3, data.size() / 2, data.size() - 1}) {
            QImage image;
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
                EXPECT_FALSE(image.isNull()) << v.name;
            }
        }
    }
}

} // namespace
