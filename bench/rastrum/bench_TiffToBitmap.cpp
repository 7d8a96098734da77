// TiffToBitmap beside Qt's TIFF reader, on the same 6000 x 4000 drawing
// stored three ways:
//
//   <decoder>/0   a bilevel scan, CCITT Group 4
//   <decoder>/1   RGB, LZW
//   <decoder>/2   greyscale, LZW (written by Qt)
//
// x_qt is TiffToBitmap's time over Qt's on the same file.
//
// Run: build/bench/bench_rastrum (QT_QPA_PLATFORM defaults to offscreen).
#include "TestPictures.h"
#include "TiffToBitmap.h"

#include <BenchFloor.h>
#include <BenchMain.h>

#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QGuiApplication>
#include <QImageReader>
#include <QImageWriter>

#include <array>
#include <chrono>
#include <cstdlib>

namespace {

const char *const Kinds[] = {"bilevel G4", "RGB LZW", "grey LZW"};

const QByteArray &File(int kind)
{
    static const std::array<QByteArray, 3> files = [] {
        const QImage drawing = MakeDrawing(QSize(6000, 4000), 9);
        QByteArray grey;
        QBuffer buffer(&grey);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "tiff");
        writer.setCompression(1);
        writer.write(drawing.convertToFormat(QImage::Format_Grayscale8));
        return std::array<QByteArray, 3> {EncodePicture(drawing, PictureFormat::TiffBilevel),
                                          EncodePicture(drawing, PictureFormat::TiffRgb), grey};
    }();
    return files[std::size_t(kind)];
}

// Decodes the file of the kind the argument names over the iterations: the
// total time in seconds. The decoder returns whether it took the file.
double TimeDecoding(benchmark::State &state, bool (*decode)(const QByteArray &, QImage &))
{
    const int kind = int(state.range(0));
    state.SetLabel(Kinds[kind]);
    const QByteArray &file = File(kind);
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        QImage image;
        if (!decode(file, image))
            state.SkipWithError("the decoder refused the file");
        benchmark::DoNotOptimize(image.constBits());
        total += SecondsSince(start);
    }
    state.SetBytesProcessed(state.iterations() * file.size());
    return total;
}

bool QtDecode(const QByteArray &file, QImage &image)
{
    QBuffer stream;
    stream.setData(file);
    stream.open(QIODevice::ReadOnly);
    QImageReader reader(&stream, "tiff");
    reader.setAllocationLimit(1024);
    return reader.read(&image);
}

bool OwnDecode(const QByteArray &file, QImage &image)
{
    return !TiffToBitmap(file, image); // true on an error
}

TBenchFloor qtReader[3];

void BM_QtTiffReader(benchmark::State &state)
{
    const double total = TimeDecoding(state, QtDecode);
    qtReader[state.range(0)].Add(total, state.iterations());
}

void BM_TiffToBitmap(benchmark::State &state)
{
    qtReader[state.range(0)].Report(state, "x_qt", TimeDecoding(state, OwnDecode));
}

// Qt's reader first: TiffToBitmap reports its time as a multiple of it.
BENCHMARK(BM_QtTiffReader)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);
BENCHMARK(BM_TiffToBitmap)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);

} // namespace

int main(int argc, char **argv)
{
    UseOffscreenWithoutDisplay();
    QGuiApplication app(argc, argv);
    return RunBenchmarks(argc, argv);
}
