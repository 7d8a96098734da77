// The demo catalogue's pictures: drawings with callout rectangles, logos,
// and the four stored file formats read back by independent decoders.
#include "DemoRandom.h"
#include "DrawingPainter.h"
#include "LogoPainter.h"
#include "PictureEncoder.h"

#include <gtest/gtest.h>

#include <QImage>

#include <cstdlib>

using namespace CatalogDemo;

namespace {

// The drawing and format tests share this request: fourteen callouts, "1" to "14", and two
// sub-assembly links. Only the seed varies between calls, so two requests with different seeds
// differ in nothing else.
DrawingRequest SampleRequest(std::uint64_t seed = 7)
{
    DrawingRequest r;
    r.title = QStringLiteral("Поршень с шатуном");
    r.number = QStringLiteral("43101-1004001 СБ");
    for (int i = 1; i <= 14; ++i)
        r.callouts << QString::number(i);
    r.links << QStringLiteral("1004045") << QStringLiteral("1004060");
    r.seed = seed;
    return r;
}

// The picture is rendered at the first call and kept for the rest of the process, so later tests
// read the same const object. A test that needs another request calls Render itself.
const RenderedDrawing &Sample()
{
    static const RenderedDrawing drawing = DrawingPainter::Render(SampleRequest());
    return drawing;
}

// Counts the pixels whose grey value is below 100. The conversion to 8-bit grey makes one byte one
// pixel. QRect's bottom() and right() belong to the rectangle, hence the <= in both loops. The
// rectangle must lie inside the image, because nothing clips it here.
int DarkPixels(const QImage &image, const QRect &rect)
{
    const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
    int dark = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            dark += grey.constScanLine(y)[x] < 100 ? 1 : 0;
    return dark;
}

} // namespace

TEST(DemoRandom, SameSeedSameSequenceAndBoundsReached)
{
    DemoRandom a(42), b(42), c(43);
    bool differs = false;
    for (int i = 0; i < 100; ++i) {
        const auto x = a.Next();
        EXPECT_EQ(x, b.Next());
        // One differing value among the hundred is enough, since two different sequences may still
        // agree at single positions.
        differs = differs || x != c.Next();
    }
    EXPECT_TRUE(differs);

    bool low = false, high = false;
    // Both ends of the range belong to the result. A thousand draws over the four values 3 to 6
    // leave ample room for each end to turn up, and the fixed seed makes the outcome the same in
    // every run.
    for (int i = 0; i < 1000; ++i) {
        const int v = a.Between(3, 6);
        ASSERT_GE(v, 3);
        ASSERT_LE(v, 6);
        low = low || v == 3;
        high = high || v == 6;
    }
    EXPECT_TRUE(low && high);
}

TEST(DrawingPainter, OneRectanglePerBalloonInsideThePictureWithoutOverlap)
{
    const RenderedDrawing &d = Sample();
    ASSERT_EQ(d.callouts.size(), 14);
    ASSERT_EQ(d.links.size(), 2);
    EXPECT_EQ(d.image.size(), QSize(1600, 1130));
    // Line art: black lines on a white sheet.
    const int area = d.image.width() * d.image.height();
    // The sheet has 1600 x 1130 = 1,808,000 pixels, so the dark ones must number more than 18,080
    // and fewer than 180,800. An empty sheet fails the lower bound and a filled one the upper.
    EXPECT_LT(DarkPixels(d.image, d.image.rect()), area / 10);
    EXPECT_GT(DarkPixels(d.image, d.image.rect()), area / 100);
    // Callouts and links go into one list so that a balloon overlapping a link tag is caught too,
    // not just two of a kind.
    QList<QRect> all = d.callouts + d.links;
    for (int i = 0; i < all.size(); ++i) {
        EXPECT_TRUE(d.image.rect().contains(all[i])) << i;
        // The balloon's circle and number are drawn inside its rectangle.
        EXPECT_GT(DarkPixels(d.image, all[i]), 100) << i;
        // Starting at i + 1 takes each pair once and never compares a rectangle with itself: 16
        // rectangles give 120 pairs.
        for (int j = i + 1; j < all.size(); ++j)
            EXPECT_FALSE(all[i].intersects(all[j])) << i << " " << j;
    }
    // Link tags are wide enough for a sub-assembly number.
    EXPECT_GE(d.links[0].width(), 140);
}

TEST(DrawingPainter, DeterministicFromTheSeed)
{
    // An equal request is rendered a second time, so state carried over from one rendering to the
    // next would show up as a difference from the shared sample.
    const RenderedDrawing again = DrawingPainter::Render(SampleRequest());
    EXPECT_EQ(again.image, Sample().image);
    EXPECT_EQ(again.callouts, Sample().callouts);
    const RenderedDrawing other = DrawingPainter::Render(SampleRequest(8));
    EXPECT_NE(other.image, Sample().image);
}

TEST(DrawingPainter, ManyCalloutsStillFit)
{
    // 24 callouts instead of 14, with the two links kept, give the 26 rectangles expected below.
    DrawingRequest r = SampleRequest(3);
    r.callouts.clear();
    for (int i = 1; i <= 24; ++i)
        r.callouts << QString::number(i);
    const RenderedDrawing d = DrawingPainter::Render(r);
    QList<QRect> all = d.callouts + d.links;
    ASSERT_EQ(all.size(), 26);
    for (int i = 0; i < all.size(); ++i)
        for (int j = i + 1; j < all.size(); ++j)
            EXPECT_FALSE(all[i].intersects(all[j])) << i << " " << j;
}

struct FormatCase {
    PictureFormat format;
    // Compared with the start of the encoded file.
    QByteArray signature;
    int tolerance; // largest mean difference per pixel against the source
};

class PictureFormats : public ::testing::TestWithParam<FormatCase> { };

// Supplies the last part of each test's name. The enum value is the index, so the names must stand
// in the order of PictureFormat, and a new format needs its entry here before it joins the cases.
std::string FormatName(const ::testing::TestParamInfo<FormatCase> &info)
{
    static const char *const names[] = {"Gif", "Jpeg", "Bmp", "Tiff", "TiffBilevel", "TiffRgb"};
    return names[int(info.param.format)];
}

TEST_P(PictureFormats, CompleteFileDecodesToTheDrawing)
{
    const FormatCase &c = GetParam();
    const QByteArray file = EncodePicture(Sample().image, c.format);
    ASSERT_TRUE(file.startsWith(c.signature));

    QImage decoded;
    // No format is named, so Qt has to recognise the file by its contents.
    ASSERT_TRUE(decoded.loadFromData(file));
    // Must hold before the loops, which read the decoded image at the source's coordinates.
    ASSERT_EQ(decoded.size(), Sample().image.size());
    const QImage source = Sample().image.convertToFormat(QImage::Format_Grayscale8);
    const QImage back = decoded.convertToFormat(QImage::Format_Grayscale8);
    qint64 difference = 0;
    for (int y = 0; y < source.height(); ++y)
        for (int x = 0; x < source.width(); ++x) {
            int expected = source.constScanLine(y)[x];
            // A bilevel file keeps only black and white, so the source is cut at the middle before
            // comparing: 127 becomes 0 and 128 becomes 255.
            if (c.format == PictureFormat::TiffBilevel)
                expected = expected < 128 ? 0 : 255;
            difference += std::abs(expected - back.constScanLine(y)[x]);
        }
    // The integer division drops the fraction: a tolerance of 0 accepts a mean below one grey
    // level, and 2 a mean below three.
    EXPECT_LE(difference / (source.width() * source.height()), c.tolerance);
}

// The TIFF signature contains a zero byte, so its length is given explicitly; built from the bare
// literal, the QByteArray would end before that byte.
INSTANTIATE_TEST_SUITE_P(All, PictureFormats,
                         ::testing::Values(FormatCase {PictureFormat::Gif, "GIF89a", 0},
                                           FormatCase {PictureFormat::Jpeg, "\xFF\xD8\xFF", 2},
                                           FormatCase {PictureFormat::Bmp, "BM", 0},
                                           FormatCase {PictureFormat::Tiff, QByteArray("II*\0", 4), 0},
                                           FormatCase {PictureFormat::TiffBilevel, QByteArray("II*\0", 4), 0},
                                           FormatCase {PictureFormat::TiffRgb, QByteArray("II*\0", 4), 0}),
                         FormatName);

TEST(PictureFormats, LosslessFormatsKeepEveryPixel)
{
    const QImage source = Sample().image.convertToFormat(QImage::Format_Grayscale8);
    for (const PictureFormat format : {PictureFormat::Gif, PictureFormat::Bmp, PictureFormat::Tiff}) {
        QImage back;
        ASSERT_TRUE(back.loadFromData(EncodePicture(Sample().image, format)));
        // Both sides are brought to the same grey format, so the comparison rests on the pixels
        // and not on how each decoder stores them.
        EXPECT_EQ(back.convertToFormat(QImage::Format_Grayscale8), source) << int(format);
    }
}

TEST(LogoPainter, ColourLogoSurvivesTheColourFormats)
{
    const QColor blue(20, 60, 160);
    const QImage logo = LogoPainter::Render({QStringLiteral("ДМЗ"), QStringLiteral("Демо-Мотор"), blue, 1});
    ASSERT_FALSE(logo.isNull());
    for (const PictureFormat format :
         {PictureFormat::Gif, PictureFormat::Jpeg, PictureFormat::Bmp, PictureFormat::TiffRgb}) {
        QImage back;
        ASSERT_TRUE(back.loadFromData(EncodePicture(logo, format))) << int(format);
        EXPECT_EQ(back.size(), logo.size());
        // The emblem's centre keeps the maker's colour.
        const QColor centre = back.pixelColor(logo.width() / 2, 20);
        // The red and blue differences are added, which leaves room for JPEG's loss: a centre with
        // red 40 and blue 130 gives 20 + 30 = 50 and passes. Green is not compared.
        EXPECT_LT(std::abs(centre.blue() - blue.blue()) + std::abs(centre.red() - blue.red()), 60)
            << int(format);
    }
}
