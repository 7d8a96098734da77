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
//       -max_len=65536 -jobs=2 -workers=2
//
// A crash leaves crash-<hash> in the current folder; reproduce it with
// build-fuzz/fuzz/fuzz_picture crash-<hash>. Inputs that declare more than
// 4 megapixels are skipped, and pictures that decode to more are not
// shrunk: a few bytes can declare up to the decoders' 1 GiB bound, and
// filling that much memory takes seconds under the sanitizer (the refusal
// beyond the bound is covered by the unit tests).
#include "HotSpotViewPicture.h"
#include "HotSpotViewScaler.h"
#include "TiffToBitmap.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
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
    static const unsigned char gif[] = {'G', 'I', 'F', '8', '9',  'a',  2,    0,    2,    0,    0x80, 0,
                                        0,   0,   0,   0,   0xFF, 0xFF, 0xFF, 0x2C, 0,    0,    0,    0,
                                        2,   0,   2,   0,   0,    2,    3,    0x04, 0x00, 0x05, 0,    0x3B};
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

namespace {

bool IsHuge(const QSize &size)
{
    return size.isValid() && qint64(size.width()) * size.height() > 4 * 1024 * 1024;
}

// The size the picture declares, as far as any of Qt's readers can tell.
bool DeclaresHugePicture(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return IsHuge(QImageReader(&buffer).size());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    if (DeclaresHugePicture(bytes))
        return 0;

    QImage tiff;
    if (!TiffToBitmap(bytes, tiff) && tiff.isNull())
        std::abort(); // success must give a picture

    QImage picture;
    if (!DecodeDrawingPicture(bytes, picture))
        return 0;
    if (picture.isNull())
        std::abort();
    if (IsHuge(picture.size()))
        return 0;
    THotSpotScaler scaler;
    scaler.SetPicture(picture);
    const QSize small = scaler.Picture().size() / 3;
    (void)ShrinkKeepingDarkest(scaler.Picture(), small);
    (void)ShrinkAveraging(scaler.Picture(), small);
    return 0;
}
