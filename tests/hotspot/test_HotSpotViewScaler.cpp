// Scaling the drawing: the fast shrink keeps thin black lines, the smooth one
// averages, and a smooth copy once made is what fast drawing shows too.
#include "HotSpotViewScaler.h"

#include <gtest/gtest.h>

#include <QPainter>

namespace {

// Builds small pictures whose scaled pixels can be worked out by hand and compares them with what
// the code under test returns. The two shrink functions are called directly, mostly once with
// colour and once with grey input, while THotSpotScaler is given a picture and then read back or
// drawn through a QPainter onto an image. The scaler keeps state between draws, so the order of
// the calls is part of what is tested.
QImage VerticalLines(int w, int h, int step)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::white);
    for (int y = 0; y < h; ++y) {
        // Black columns stand at 0, step, 2 * step and so on; step must be positive or the loop
        // never ends.
        for (int x = 0; x < w; x += step)
            image.setPixel(x, y, qRgb(0, 0, 0));
    }
    return image;
}

class ShrinkFormat : public ::testing::TestWithParam<QImage::Format> { };

TEST_P(ShrinkFormat, EveryBlackPixelSurvivesUnevenBlocks)
{
    // 10 x 7 into 3 x 2: blocks of 3 or 4 columns and 3 or 4 rows.
    for (int y = 0; y < 7; ++y) {
        for (int x = 0; x < 10; ++x) {
            QImage picture(10, 7, QImage::Format_RGB32);
            picture.fill(Qt::white);
            picture.setPixel(x, y, qRgb(0, 0, 0));
            const QImage shrunk = ShrinkKeepingDarkest(picture.convertToFormat(GetParam()), QSize(3, 2));
            ASSERT_EQ(shrunk.size(), QSize(3, 2));
            int black = 0;
            for (int ty = 0; ty < 2; ++ty) {
                for (int tx = 0; tx < 3; ++tx)
                    black += shrunk.pixel(tx, ty) == qRgb(0, 0, 0);
            }
            // None would mean a pixel lost between two blocks, more than one that blocks overlap.
            EXPECT_EQ(black, 1) << x << "," << y;
        }
    }
}

TEST_P(ShrinkFormat, AveragesEachBlock)
{
    // Two columns of 0 and 255 under one block of two: half grey.
    QImage picture(4, 2, QImage::Format_RGB32);
    picture.fill(Qt::white);
    picture.setPixel(0, 0, qRgb(0, 0, 0));
    picture.setPixel(0, 1, qRgb(0, 0, 0));
    const QImage shrunk = ShrinkAveraging(picture.convertToFormat(GetParam()), QSize(2, 1));
    ASSERT_EQ(shrunk.size(), QSize(2, 1));
    // The left block holds two pixels of 0 and two of 255, a mean of 127.5, so rounding down or up
    // both pass.
    EXPECT_NEAR(qGray(shrunk.pixel(0, 0)), 128, 1);
    EXPECT_EQ(shrunk.pixel(1, 0), qRgb(255, 255, 255));
}

INSTANTIATE_TEST_SUITE_P(Formats, ShrinkFormat,
                         ::testing::Values(QImage::Format_RGB32, QImage::Format_Grayscale8));

// The minimum is taken per channel, not from the darker pixel: the result (100, 100, 50) occurs in
// neither source pixel.
TEST(ShrinkKeepingDarkest, TakesTheSmallestValueOfEachChannel)
{
    QImage picture(2, 1, QImage::Format_RGB32);
    picture.setPixel(0, 0, qRgb(200, 100, 50));
    picture.setPixel(1, 0, qRgb(100, 200, 150));
    EXPECT_EQ(ShrinkKeepingDarkest(picture, QSize(1, 1)).pixel(0, 0), qRgb(100, 100, 50));
}

// The target is new and white on each call, so whatever carries over from one draw to the next can
// only come from the scaler.
QImage DrawScaled(THotSpotScaler &scaler, const QSize &size, bool fast)
{
    QImage target(size, QImage::Format_RGB32);
    target.fill(Qt::white);
    QPainter painter(&target);
    scaler.Draw(painter, QRect(QPoint(0, 0), size), fast);
    return target;
}

TEST(THotSpotScaler, FastKeepsLinesSmoothAveragesAndIsThenReused)
{
    THotSpotScaler scaler;
    scaler.SetPicture(VerticalLines(64, 16, 8));
    const QSize quarter(16, 4);

    const QImage fast = DrawScaled(scaler, quarter, true);
    // At a quarter of the size, target column 0 covers source columns 0 to 3 with the line at 0,
    // and column 1 covers 4 to 7 with none.
    EXPECT_EQ(fast.pixel(0, 1), qRgb(0, 0, 0));
    EXPECT_EQ(fast.pixel(1, 1), qRgb(255, 255, 255));

    const QImage smooth = DrawScaled(scaler, quarter, false);
    // One black column in four gives a grey, about 191 as a plain mean, where the fast shrink gave
    // 0.
    EXPECT_GT(qRed(smooth.pixel(0, 1)), 0);
    EXPECT_LT(qRed(smooth.pixel(0, 1)), 255);

    EXPECT_EQ(DrawScaled(scaler, quarter, true), smooth);
}

TEST(THotSpotScaler, KeepsGreyPicturesInOneBytePerPixel)
{
    // Nine pixels need a second byte per row at one bit each, so pixels 7 and 8 lie on either side
    // of a byte boundary.
    QImage mono(9, 2, QImage::Format_Mono);
    mono.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
    mono.fill(0);
    mono.setPixel(8, 1, 1);
    QImage indexed(2, 1, QImage::Format_Indexed8);
    // Index 0 is the lighter entry, so a grey taken from the index instead of the colour table
    // would fail.
    indexed.setColorTable({qRgb(200, 200, 200), qRgb(10, 10, 10)});
    indexed.setPixel(0, 0, 1);
    indexed.setPixel(1, 0, 0);

    THotSpotScaler scaler;
    scaler.SetPicture(mono);
    EXPECT_EQ(scaler.Picture().format(), QImage::Format_Grayscale8);
    EXPECT_EQ(scaler.Picture().pixel(8, 1), qRgb(0, 0, 0));
    EXPECT_EQ(scaler.Picture().pixel(7, 1), qRgb(255, 255, 255));
    scaler.SetPicture(indexed);
    EXPECT_EQ(scaler.Picture().format(), QImage::Format_Grayscale8);
    EXPECT_EQ(scaler.Picture().pixel(0, 0), qRgb(10, 10, 10));
    EXPECT_EQ(scaler.Picture().pixel(1, 0), qRgb(200, 200, 200));

    // One table entry with unequal channels is enough to rule out the grey format.
    indexed.setColor(0, qRgb(200, 0, 0));
    scaler.SetPicture(indexed);
    EXPECT_EQ(scaler.Picture().format(), QImage::Format_RGB32);
}

TEST(THotSpotScaler, EnlargesOnlyWhatIsVisibleAndLaysTransparencyOnWhite)
{
    QImage picture(4, 4, QImage::Format_ARGB32);
    picture.fill(Qt::transparent);
    picture.setPixel(3, 3, qRgba(0, 0, 0, 255));
    THotSpotScaler scaler;
    scaler.SetPicture(picture);
    // The transparent pixels have colour values of 0 and would turn black if the alpha were merely
    // dropped.
    EXPECT_EQ(scaler.Picture().pixel(0, 0), qRgb(255, 255, 255));

    // Four thousand times larger, seen through a 20 x 20 window.
    QImage target(20, 20, QImage::Format_RGB32);
    QPainter painter(&target);
    // Each source pixel covers 4000 target pixels. Window pixel 10 lies at 15010 in the enlarged
    // picture, which falls in source pixel 3, the black one.
    scaler.Draw(painter, QRect(-15000, -15000, 16000, 16000), true);
    EXPECT_EQ(target.pixel(10, 10), qRgb(0, 0, 0));
}

} // namespace
