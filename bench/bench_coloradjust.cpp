// The colour adjustment windows on a 6000 x 4000 photo.
//
//   QT_QPA_PLATFORM=offscreen build/bin/bench_coloradjust
//
// OffsetRGB: the red/green/blue offsets over the whole photo into a new
// picture; OffsetRGBInto into one of the right shape, as the RGB window's
// worker does with the picture it no longer shows. RGBMove: one slider move of the RGB window answered
// (the worker makes the full-size picture and the shrunk one it shows).
// RGBDrag: a drag of 60 moves, one every 16 ms; gui_worst_ms is the longest
// the GUI thread was busy with one move (setting the slider and showing any
// result that came in), computed the share of positions the worker actually
// computed, final_ms how long after the last move its picture was shown.
// CompressMove/<q>: one quality move of compress (the photo written as JPEG
// to the temporary file at q, and the preview encoded and decoded).
#include "BenchPhoto.h"
#include "filters/FrmColorControl.h"
#include "filters/FrmRGB.h"
#include "filters/core/uColorAdjust.h"
#include "imaging/qt/QtBridge.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QSlider>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

void BM_OffsetRGB(benchmark::State &state) {
    const imaging::Bitmap &photo = BenchPhoto();
    int red = 0;
    for (auto _ : state) {
        imaging::Bitmap out;
        filters::OffsetRGB(photo, out, red = (red + 7) % 100, -20, 10);
        benchmark::DoNotOptimize(out.data.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(photo.data.size()));
}
BENCHMARK(BM_OffsetRGB)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same into a target of the right shape, as the RGB window's worker does.
void BM_OffsetRGBInto(benchmark::State &state) {
    const imaging::Bitmap &photo = BenchPhoto();
    imaging::Bitmap out;
    filters::OffsetRGB(photo, out, 0, 0, 0);
    int red = 0;
    for (auto _ : state) {
        filters::OffsetRGB(photo, out, red = (red + 7) % 100, -20, 10);
        benchmark::DoNotOptimize(out.data.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(photo.data.size()));
}
BENCHMARK(BM_OffsetRGBInto)->Unit(benchmark::kMillisecond)->UseRealTime();

// The work of one RGB preview job: the full-size result and the 205 x 137
// picture shown, in one pass (as the window does), against the offsets
// followed by the painter's smooth shrink.
void BM_PreviewOnePass(benchmark::State &state) {
    const imaging::Bitmap &photo = BenchPhoto();
    imaging::Bitmap out, thumb;
    int red = 0;
    for (auto _ : state) {
        filters::OffsetRGBWithThumb(photo, out, red = (red + 7) % 100, -20, 10, thumb, 205, 137);
        benchmark::DoNotOptimize(thumb.data.data());
    }
}
BENCHMARK(BM_PreviewOnePass)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PreviewPaintShrink(benchmark::State &state) {
    const imaging::Bitmap &photo = BenchPhoto();
    imaging::Bitmap out;
    QImage shown(205, 137, QImage::Format_RGB32);
    int red = 0;
    for (auto _ : state) {
        filters::OffsetRGB(photo, out, red = (red + 7) % 100, -20, 10);
        QPainter painter(&shown);
        imaging::PaintDC(painter, out, nullptr, nullptr, {0, 0, 205, 137}, nullptr);
    }
}
BENCHMARK(BM_PreviewPaintShrink)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RGBMove(benchmark::State &state) {
    TRGBForm dialog(BenchPhoto(), TRGBForm::ColourChange);
    int red = 0;
    for (auto _ : state) {
        dialog.RedGaugeBar->setValue(red = (red + 7) % 200);
        dialog.WaitForPreview();
    }
}
BENCHMARK(BM_RGBMove)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RGBDrag(benchmark::State &state) {
    constexpr int kMoves = 60;
    double worst = 0, finalMs = 0, computed = 0;
    for (auto _ : state) {
        TRGBForm dialog(BenchPhoto(), TRGBForm::ColourChange);
        Clock::time_point tick = Clock::now();
        for (int i = 1; i <= kMoves; ++i) {
            const Clock::time_point start = Clock::now();
            dialog.RedGaugeBar->setValue(i * 3);
            QCoreApplication::processEvents();
            worst = std::max(worst, MsSince(start));
            tick += std::chrono::milliseconds(16);
            std::this_thread::sleep_until(tick);
        }
        const Clock::time_point last = Clock::now();
        dialog.WaitForPreview();
        finalMs = std::max(finalMs, MsSince(last));
        computed = double(dialog.PreviewsComputed()) / double(dialog.PreviewsRequested());
    }
    state.counters["gui_worst_ms"] = worst;
    state.counters["final_ms"] = finalMs;
    state.counters["computed"] = computed;
}
BENCHMARK(BM_RGBDrag)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

void BM_CompressMove(benchmark::State &state) {
    QTemporaryDir folder;
    TColorCForm dialog(BenchPhoto(), 0, nullptr, nullptr, folder.path() + QLatin1Char('/'));
    const int quality = int(state.range(0));
    for (auto _ : state) {
        dialog.CompressGauge->setValue(quality);
        dialog.WaitForCompress();
        state.PauseTiming();
        dialog.CompressGauge->setValue(quality + 1);
        dialog.WaitForCompress();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CompressMove)->Arg(2)->Arg(30)->Arg(200)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
