// Fuzzing the loading of stored drawing pictures: the decoder sequence (GIF,
// JPEG, BMP, TIFF), TiffToBitmap on its own, and both shrinks of whatever
// decodes.
//
// Build (clang with libFuzzer, from the source root):
//
//   CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCATALOG_FUZZ=ON \
//       -DCATALOG_BUILD_TESTS=OFF -DCATALOG_BUILD_BENCH=OFF
//   cmake --build build-fuzz --target fuzz_picture
//
// Run for five minutes, growing a corpus that starts from a few pictures in
// every format (written by the target itself):
//
//   mkdir -p build-fuzz/corpus
//   CATALOG_FUZZ_SEEDS=build-fuzz/corpus build-fuzz/fuzz/fuzz_picture
//   build-fuzz/fuzz/fuzz_picture build-fuzz/corpus -max_total_time=300 \
//       -max_len=65536 -rss_limit_mb=4096 -jobs=2 -workers=2
//
// A crash leaves crash-<hash> in the current folder; reproduce it with
// build-fuzz/fuzz/fuzz_picture crash-<hash>. Pictures may declare up to
// 1 GiB of pixels, hence the memory limit above the default.
#include "HotSpotViewPicture.h"
#include "HotSpotViewScaler.h"
#include "TiffToBitmap.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QPainter>

#include <cstdint>
#include <cstdlib>

namespace {

// Small pictures of every format and the TIFF variants the decoder reads
// on its own paths.
void WriteSeeds(const QString &folder)
{
    QImage picture(37, 23, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.drawLine(0, 0, 36, 22);
    painter.drawEllipse(5, 5, 12, 12);
    painter.end();
    const struct {
        const char *name;
        const char *format;
        QImage image;
        int compression;
    } seeds[] = {
        {"drawing.jpg", "jpeg", picture, 0},
        {"drawing.bmp", "bmp", picture, 0},
        {"drawing-rgb.tif", "tiff", picture, 1},
        {"drawing-mono.tif", "tiff", picture.convertToFormat(QImage::Format_Mono), 1},
        {"drawing-grey.tif", "tiff", picture.convertToFormat(QImage::Format_Grayscale8), 0},
        {"drawing-palette.tif", "tiff", picture.convertToFormat(QImage::Format_Indexed8), 1},
    };
    QDir().mkpath(folder);
    for (const auto &seed : seeds) {
        QImageWriter writer(QDir(folder).filePath(QString::fromLatin1(seed.name)), seed.format);
        writer.setCompression(seed.compression);
        writer.write(seed.image);
    }
    // A 2 x 2 GIF (Qt writes none).
    static const unsigned char gif[] = {
        'G', 'I', 'F', '8', '9', 'a', 2, 0, 2, 0, 0x80, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x2C, 0, 0, 0, 0,
        2,   0,   2,   0,   0,   2,   3, 0x04, 0x00, 0x05, 0, 0x3B};
    QFile file(QDir(folder).filePath(QStringLiteral("drawing.gif")));
    if (file.open(QIODevice::WriteOnly))
        file.write(reinterpret_cast<const char *>(gif), sizeof gif);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static QGuiApplication app(*argc, *argv);
    if (const char *seeds = getenv("CATALOG_FUZZ_SEEDS")) {
        WriteSeeds(QString::fromLocal8Bit(seeds));
        std::exit(0);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));

    QImage tiff;
    if (!TiffToBitmap(bytes, tiff) && tiff.isNull())
        std::abort(); // success must give a picture

    QImage picture;
    if (!DecodeDrawingPicture(bytes, picture))
        return 0;
    if (picture.isNull())
        std::abort();
    THotSpotScaler scaler;
    scaler.SetPicture(picture);
    const QSize small = scaler.Picture().size() / 3;
    (void)ShrinkKeepingDarkest(scaler.Picture(), small);
    (void)ShrinkAveraging(scaler.Picture(), small);
    return 0;
}
