// The editor's own pixel routines and the parametric filters' raster routines
// on a 4000 x 3000 photo-like picture (12 megapixels).
//
//   build/bin/bench_filters --benchmark_filter=Twist
//
// Each iteration works on a fresh copy of the picture; the copy is not timed.
#include "BenchPhoto.h"
#include "filters/core/uFastBMP.h"
#include "filters/core/uPixelEffects.h"
#include "filters/core/uRasterEffects.h"
#include "imaging/bitmap/Bitmap.h"
#include "imaging/bitmap/Parallel.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>

using namespace imaging;
using namespace filters;

namespace {

const Bitmap &Photo() {
    return BenchPhoto(4000, 3000);
}

// Converted from the photo once. InPlace copies it for each iteration, and SrcDst reads it
// directly.
const TFastBMP &Raster() {
    static const TFastBMP raster(Photo());
    return raster;
}

// The untimed copy is moved into the routine, so it owns the pixels without a second copy. The
// routine returns its result as a new Bitmap.
void Own(benchmark::State &state, const std::function<Bitmap(Bitmap)> &routine) {
    for (auto _ : state) {
        state.PauseTiming();
        Bitmap copy = Photo();
        state.ResumeTiming();
        Bitmap out = routine(std::move(copy));
        benchmark::DoNotOptimize(out.data.data());
    }
    state.SetItemsProcessed(state.iterations() * int64_t(Photo().width) * Photo().height);
}

// The routine changes its own copy of the raster, so the cached raster keeps the original pixels.
void InPlace(benchmark::State &state, const std::function<void(TFastBMP &)> &routine) {
    for (auto _ : state) {
        state.PauseTiming();
        TFastBMP copy = Raster();
        state.ResumeTiming();
        routine(copy);
        benchmark::DoNotOptimize(copy.Data());
    }
    state.SetItemsProcessed(state.iterations() * int64_t(Raster().Width()) * Raster().Height());
}

void SrcDst(benchmark::State &state, const std::function<void(const TFastBMP &, TFastBMP &)> &routine) {
    // The destination is allocated once at the raster's size and overwritten in every iteration.
    // The source is only read, so no copy or pause is needed.
    TFastBMP dst(Raster().Width(), Raster().Height());
    for (auto _ : state) {
        routine(Raster(), dst);
        benchmark::DoNotOptimize(dst.Data());
    }
    state.SetItemsProcessed(state.iterations() * int64_t(Raster().Width()) * Raster().Height());
}

} // namespace

// BENCHMARK_CAPTURE passes the lambda to Own as its routine and names the benchmark Own/SepiaTone.
// Without UseRealTime, the reported time is CPU time of the benchmark thread.
BENCHMARK_CAPTURE(Own, SepiaTone, [](Bitmap b) {
    return SepiaTone(std::move(b));
})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Own, BlueTone, [](Bitmap b) {
    return BlueTone(std::move(b));
})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Own, WindJitter, [](Bitmap b) {
    return WindJitter(std::move(b), 1);
})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Own, DiagonalWind, [](Bitmap b) {
    return DiagonalWind(std::move(b));
})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Own, FourMirror, [](Bitmap b) {
    return FourMirror(std::move(b));
})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Own, LineFrame100, [](Bitmap b) {
    // LineFrame works on b in place, so the lambda returns b itself.
    LineFrame(b, 100, 150);
    return b;
})->Unit(benchmark::kMillisecond);

// Reads the shared raster and writes into the reused destination.
BENCHMARK_CAPTURE(SrcDst, Wave, [](const TFastBMP &s, TFastBMP &d) {
    Wave(s, d, 25, 25, 25);
})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SrcDst, SmoothRotate, [](const TFastBMP &s, TFastBMP &d) {
    SmoothRotate(s, d, 50, 50, 30);
})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SrcDst, Spray10, [](const TFastBMP &s, TFastBMP &d) {
    Spray(s, d, 10, 1);
})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SrcDst, FishEye1, [](const TFastBMP &s, TFastBMP &d) {
    FishEye(s, d, 1);
})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SrcDst, Twist500, [](const TFastBMP &s, TFastBMP &d) {
    Twist(s, d, 500);
})->Unit(benchmark::kMillisecond);
// Each in-place routine runs on the untimed fresh copy made by InPlace.
BENCHMARK_CAPTURE(InPlace, Sharpen5, [](TFastBMP &b) { Sharpen(b, 5); })->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(InPlace, Mosaic10, [](TFastBMP &b) { Mosaic(b, 10, 10); })->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(InPlace, SplitBlur5, [](TFastBMP &b) { SplitBlur(b, 5); })->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(InPlace, GaussianBlur10, [](TFastBMP &b) {
    GaussianBlur(b, 10);
})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(InPlace, RowShift200, [](TFastBMP &b) { RowShift(b, 200); })->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(InPlace, ColumnShift200, [](TFastBMP &b) {
    ColumnShift(b, 200);
})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(InPlace, MonoNoise50, [](TFastBMP &b) {
    MonoNoise(b, 50, 1);
})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(InPlace, ColorNoise50, [](TFastBMP &b) {
    ColorNoise(b, 50, 1);
})->Unit(benchmark::kMillisecond);
