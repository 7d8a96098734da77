// Drawing open and redraw.
//
//   OpenDrawing/<format>   a 6000 x 4000 drawing from its stored bytes to the
//                          first painted frame of a 1920 x 1080 view (decode,
//                          hot spots, fit, smooth shrink, paint)
//   QImageDecode/<format>  the same bytes through QImage alone: the floor
//   OpenLargeJpeg          an 8000 x 6000 JPEG drawing opened fitted in the
//                          view, to the first painted frame
//   LargeJpegDecode/<n>    the same file through QImageReader alone, at full
//                          size (n = 1) and scaled by 1/n as the decoder does
//                          it; x_scaled is the opening over the decode at 1/4
//   PanFast/<scale>        one pan step drawn in fast mode
//   PanQuality/<scale>     one pan step drawn in quality mode
//   ZoomStepFast           one wheel step: a new scale, shrunk keeping the
//                          darkest pixels
//
// Run: build/bench/bench_hotspot (QT_QPA_PLATFORM defaults to offscreen).
#include "HotSpotTestData.h"
#include "HotSpotViewUnit.h"

#include <BenchFloor.h>
#include <BenchMain.h>

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QBuffer>
#include <QImageReader>
#include <QTimer>

#include <cstdlib>
#include <map>

namespace {

const QSize DrawingSize(6000, 4000);
const QSize ScreenSize(1920, 1080);

QImage BigDrawing()
{
    static const QImage drawing = MakeDrawing(DrawingSize, 9);
    return drawing;
}

// The stored pictures, named as Qt names their formats: TIFF as a CCITT
// Group 4 bilevel scan, the others as drawn.
struct StoredFormat {
    const char *name;
    PictureFormat format;
};
const StoredFormat Formats[] = {{"tiff", PictureFormat::TiffBilevel},
                                {"gif", PictureFormat::Gif},
                                {"jpeg", PictureFormat::Jpeg},
                                {"bmp", PictureFormat::Bmp}};

const QByteArray &Stored(const StoredFormat &format)
{
    static std::map<PictureFormat, QByteArray> files;
    QByteArray &file = files[format.format];
    if (file.isEmpty())
        file = EncodePicture(BigDrawing(), format.format);
    return file;
}

TMemoryHotSpotSource MakeSource(const StoredFormat &format)
{
    TMemoryHotSpotSource source;
    source.drawings[1] = {Stored(format), QStringLiteral("Двигатель"), QString()};
    std::vector<THotSpotRow> rows;
    for (int i = 0; i < 60; ++i) {
        const int x = 200 + (i % 10) * 560;
        const int y = 200 + (i / 10) * 600;
        rows.push_back({100 + i, i % 6 == 5 ? 1000 + i : 0, x, y, x + 120, y + 100, QString::number(i + 1)});
    }
    source.hotSpots[1] = rows;
    return source;
}

// A screen-sized view of the source, shown and drawn once, that opens
// drawing 1 the way a view at rest does: its fast-mode timer is stopped, so
// the first frame is drawn in quality.
class TOpeningView {
public:
    explicit TOpeningView(TMemoryHotSpotSource &source)
    {
        view.SetSource(&source);
        view.resize(ScreenSize);
        view.show();
        view.Redraw();
        fastMode = view.findChild<QTimer *>();
    }

    void Open()
    {
        fastMode->stop();
        view.Load(1);
        view.repaint();
    }

    THotSpotView view;

private:
    QTimer *fastMode = nullptr;
};

void OpenDrawing(benchmark::State &state)
{
    const StoredFormat &format = Formats[state.range(0)];
    state.SetLabel(format.name);
    TMemoryHotSpotSource source = MakeSource(format);
    TOpeningView opening(source);
    for (auto _ : state)
        opening.Open();
    state.SetBytesProcessed(state.iterations() * Stored(format).size());
}

void QImageDecode(benchmark::State &state)
{
    const StoredFormat &format = Formats[state.range(0)];
    state.SetLabel(format.name);
    const QByteArray &file = Stored(format);
    for (auto _ : state) {
        QImage image = QImage::fromData(file, format.name);
        benchmark::DoNotOptimize(image.constBits());
        if (image.isNull())
            state.SkipWithError("Qt cannot decode it");
    }
    state.SetBytesProcessed(state.iterations() * file.size());
}

const QByteArray &LargeJpeg()
{
    static const QByteArray file = EncodePicture(MakeDrawing(QSize(8000, 6000), 11), PictureFormat::Jpeg);
    return file;
}

TBenchFloor scaledDecode;

void LargeJpegDecode(benchmark::State &state)
{
    const int denominator = int(state.range(0));
    const QByteArray &file = LargeJpeg();
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        QBuffer stream;
        stream.setData(file);
        stream.open(QIODevice::ReadOnly);
        QImageReader reader(&stream, "jpeg");
        reader.setAllocationLimit(1024);
        if (denominator > 1)
            reader.setScaledSize(QSize(8000 / denominator, 6000 / denominator));
        QImage image;
        if (!reader.read(&image))
            state.SkipWithError("Qt cannot decode it");
        benchmark::DoNotOptimize(image.constBits());
        total += SecondsSince(start);
    }
    if (denominator == 4)
        scaledDecode.Add(total, state.iterations());
}

void OpenLargeJpeg(benchmark::State &state)
{
    TMemoryHotSpotSource source;
    source.drawings[1] = {LargeJpeg(), QStringLiteral("Рама"), QString()};
    TOpeningView opening(source);
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        opening.Open();
        total += SecondsSince(start);
    }
    scaledDecode.Report(state, "x_scaled", total);
    state.counters["decoded_width"] = opening.view.Picture().width();
}

// A 1920 x 1080 view of the big drawing at a given scale; one step of a pan
// back and forth, drawn fast or in quality (the view's fast-mode timer is
// stopped before the frame is drawn, as if the pause had passed).
void Pan(benchmark::State &state, bool quality)
{
    TMemoryHotSpotSource source = MakeSource(Formats[0]);
    THotSpotView view;
    view.SetSource(&source);
    view.SetAutofit(false);
    view.resize(ScreenSize);
    view.show();
    view.Load(1);
    view.SetScale(int(state.range(0)));
    QTimer *fastMode = view.findChild<QTimer *>();
    int step = 0;
    for (auto _ : state) {
        view.BeginUpdate();
        view.SetPosX(view.HorzOffset() + ((step++ & 1) ? -37 : 37));
        view.SetPosY(view.VertOffset() + ((step & 2) ? -21 : 21));
        if (quality)
            fastMode->stop();
        view.EndUpdate();
        view.repaint();
    }
}

void PanFast(benchmark::State &state)
{
    Pan(state, false);
}

void PanQuality(benchmark::State &state)
{
    Pan(state, true);
}

void ZoomStepFast(benchmark::State &state)
{
    TMemoryHotSpotSource source = MakeSource(Formats[0]);
    THotSpotView view;
    view.SetSource(&source);
    view.resize(ScreenSize);
    view.show();
    view.Load(1);
    int step = 0;
    for (auto _ : state) {
        // Two scales by turns: each step shrinks the picture afresh.
        view.SetScale((step++ & 1) ? 50 : 54);
        view.repaint();
    }
}

BENCHMARK(OpenDrawing)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);
BENCHMARK(QImageDecode)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);
BENCHMARK(LargeJpegDecode)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(OpenLargeJpeg)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(PanFast)->Arg(26)->Arg(50)->Arg(100)->Arg(200)->Arg(400)->Unit(benchmark::kMillisecond);
BENCHMARK(PanQuality)->Arg(26)->Arg(50)->Arg(100)->Arg(200)->Arg(400)->Unit(benchmark::kMillisecond);
BENCHMARK(ZoomStepFast)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    UseOffscreenWithoutDisplay();
    QApplication app(argc, argv);
    return RunBenchmarks(argc, argv);
}
