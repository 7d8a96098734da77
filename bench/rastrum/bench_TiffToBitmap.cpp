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
#include "HotSpotTestData.h"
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
        return std::array<QByteArray, 3> {
            EncodePicture(drawing.convertToFormat(QImage::Format_Mono, Qt::ThresholdDither), "tiff"),
            EncodePicture(drawing, "tiff"), grey};
    }();
    return files[std::size_t(kind)];
}

TBenchFloor qtReader[3];

void BM_QtTiffReader(benchmark::State &state)
{
    const int kind = int(state.range(0));
    state.SetLabel(Kinds[kind]);
    File(kind);
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        QBuffer stream;
        stream.setData(File(kind));
        stream.open(QIODevice::ReadOnly);
        QImageReader reader(&stream, "tiff");
        reader.setAllocationLimit(1024);
        QImage image;
        if (!reader.read(&image))
            state.SkipWithError("Qt cannot read it");
        benchmark::DoNotOptimize(image.constBits());
        total += SecondsSince(start);
    }
    qtReader[kind].Add(total, state.iterations());
    state.SetBytesProcessed(state.iterations() * File(kind).size());
}

void BM_TiffToBitmap(benchmark::State &state)
{
    const int kind = int(state.range(0));
    state.SetLabel(Kinds[kind]);
    File(kind);
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        QImage image;
        if (TiffToBitmap(File(kind), image))
            state.SkipWithError("TiffToBitmap refused it");
        benchmark::DoNotOptimize(image.constBits());
        total += SecondsSince(start);
    }
    qtReader[kind].Report(state, "x_qt", total);
    state.SetBytesProcessed(state.iterations() * File(kind).size());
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
