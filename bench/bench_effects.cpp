// Effect operations on a 6000 x 4000 photo-like picture (24 megapixels).
//
//   build/bin/bench_effects --benchmark_filter=Gaussian
//
// Each iteration works on a fresh copy of the picture; the copy is not timed.
#include "BenchPhoto.h"
#include "imaging/bitmap/Bitmap.h"
#include "imaging/bitmap/Parallel.h"
#include "imaging/effects/Effects.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <functional>

using namespace imaging;

namespace {

const Bitmap &Photo() {
    return BenchPhoto();
}

// The shared body of every effect benchmark. Each iteration times only the operation on a fresh
// copy of the photo.
void Run(benchmark::State &state, const std::function<int(Bitmap &)> &op) {
    // OVO_BENCH_THREADS=1 measures one core.
    static const bool threadsSet = [] {
        if (const char *t = std::getenv("OVO_BENCH_THREADS"))
            SetParallelThreadCount(std::atoi(t));
        return true;
    }();
    (void)threadsSet;
    const Bitmap &source = Photo();
    Bitmap work;
    for (auto _ : state) {
        state.PauseTiming();
        // The copy back from the source happens while timing is paused, so every operation starts
        // from the untouched photo.
        work = source;
        state.ResumeTiming();
        // Operations report success as 1. Any other value marks the benchmark as an error.
        if (op(work) != 1)
            state.SkipWithError("operation failed");
        benchmark::DoNotOptimize(work.data.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * source.width * source.height);
    // Reports the thread count actually in use, so runs with and without OVO_BENCH_THREADS can be
    // told apart.
    state.counters["threads"] = ParallelThreadCount();
}

// Defines BM_name, which runs expr on the working copy b, and registers it in milliseconds of
// wall-clock time.
#define OVO_BENCH(name, expr)                                                                                \
    void BM_##name(benchmark::State &state) {                                                                \
        Run(state, [](Bitmap &b) { return expr; });                                                          \
    }                                                                                                        \
    BENCHMARK(BM_##name)->Unit(benchmark::kMillisecond)->UseRealTime()

OVO_BENCH(Intensity, ChangeBitmapIntensity(b, 150));
OVO_BENCH(Hue, ChangeBitmapHue(b, 500));
OVO_BENCH(Saturation, ChangeBitmapSaturation(b, 500));
OVO_BENCH(AutoLevel, AutoColorLevelBitmap(b, nullptr, 50, 50, AUTO_LEVEL));
OVO_BENCH(Sharpen500, SharpenBitmap(b, 500));
OVO_BENCH(SharpenMinus1000, SharpenBitmap(b, -1000));
OVO_BENCH(Average10, AverageFilterBitmap(b, 10));
OVO_BENCH(GaussianSigma3, GaussianFilterBitmap(b, 9));
OVO_BENCH(Gaussian15, GaussianFilterBitmap(b, 15));
OVO_BENCH(Gaussian16, GaussianFilterBitmap(b, 16));
OVO_BENCH(Gaussian100, GaussianFilterBitmap(b, 100));
OVO_BENCH(MotionBlur50, MotionBlurBitmap(b, 50, 4500, 0));
OVO_BENCH(ZoomBlur30, ZoomBlurBitmap(b, 30, 1, 3000, 2000));
OVO_BENCH(Mosaic10, MosaicBitmap(b, 10));
OVO_BENCH(Oilify6, OilifyBitmap(b, 6));
OVO_BENCH(Emboss, EmbossBitmap(b, 1, 500));
OVO_BENCH(EdgeDetector, EdgeDetectorBitmap(b, 15, 259));
OVO_BENCH(Contour, ContourFilterBitmap(b, 50, 35, 15, 0));
OVO_BENCH(Noise, AddBitmapNoise(b, 200, 0, 1));
OVO_BENCH(Wind, WindBitmap(b, 10, 9000, 0, 1));
OVO_BENCH(LensFlare, LensFlareBitmap(b, 1500, 1000, 100, 0, 0x0A9664));
OVO_BENCH(Ocean, OceanBitmap(b, 20, 6, -1));
OVO_BENCH(Aging, AgingBitmap(b, 7, 7, 50, 2, 5, 6, 0x87EBEB, 0x9B9B9B, 0xE6E6E6, 0x49, 1));
OVO_BENCH(Dry5, DryBitmap(b, 5));
OVO_BENCH(Dice, DiceEffectBitmap(b, 128, 128, 0, 0x111, 0xFFFFFF, 1));

} // namespace
