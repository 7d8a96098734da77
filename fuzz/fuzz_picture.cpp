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
// every format (written by the target itself, with the demo tool's
// encoders):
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
#include "PictureEncoder.h"
#include "TiffEncoder.h"
#include "TiffToBitmap.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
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
    using namespace CatalogDemo;
    const struct {
        const char *name;
        QByteArray file;
    } seeds[] = {
        {"drawing.gif", EncodePicture(picture, PictureFormat::Gif)},
        {"drawing.jpg", EncodePicture(picture, PictureFormat::Jpeg)},
        {"drawing.bmp", EncodePicture(picture, PictureFormat::Bmp)},
        {"drawing-rgb.tif", EncodePicture(picture, PictureFormat::TiffRgb)},
        {"drawing-mono.tif", EncodePicture(picture, PictureFormat::TiffBilevel)},
        {"drawing-grey.tif", EncodeTiff(picture, {TiffSamples::Grey, TiffCompression::None})},
        {"drawing-palette.tif",
         EncodeTiff(picture.convertToFormat(QImage::Format_Indexed8),
                    {TiffSamples::Palette, TiffCompression::Lzw})},
    };
    QDir().mkpath(folder);
    for (const auto &seed : seeds) {
        QFile file(QDir(folder).filePath(QString::fromLatin1(seed.name)));
        if (file.open(QIODevice::WriteOnly))
            file.write(seed.file);
    }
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
