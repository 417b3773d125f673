// Regions, combining and mask blending on a 24-megapixel photo (6000 x 4000).
#include "imaging/bitmap/Bitmap.h"
#include "imaging/bitmap/Parallel.h"
#include "imaging/region/Region.h"
#include "imaging/transform/Combine.h"

#include <benchmark/benchmark.h>

#include <cstdint>

using namespace imaging;

namespace {

constexpr int kW = 6000, kH = 4000;

// Indexes 0 and 1 are 24-bit pictures and index 2 is 8-bit, used as the feather mask. Each is made
// on first use, and which must be 0, 1 or 2.
const Bitmap &Photo(int which) {
    static Bitmap photos[3];
    Bitmap &b = photos[which];
    if (!b.allocated()) {
        CreateBitmap(b, kW, kH, which == 2 ? 8 : 24);
        // A linear congruential generator with a different seed per picture, so pictures 0 and 1
        // differ. Each byte takes the top eight bits of the state.
        uint32_t seed = 1234567u + uint32_t(which);
        for (uint8_t &v : b.data)
            v = uint8_t((seed = seed * 1664525u + 1013904223u) >> 24);
    }
    return b;
}

// A picture without pixels worth reading: regions only need its size.
Bitmap Canvas() {
    Bitmap b;
    CreateBitmap(b, kW, kH, 8);
    return b;
}

// Sets the thread count from the "threads" argument and makes all three pictures before timing
// starts, so no iteration pays for creating them.
void SetThreads(benchmark::State &state) {
    SetParallelThreadCount(int(state.range(0)));
    for (int i = 0; i < 3; ++i)
        Photo(i); // made outside the timed loop
}

void BM_RegionRect(benchmark::State &state) {
    SetThreads(state);
    Bitmap b = Canvas();
    for (auto _ : state) {
        // Freeing first makes every iteration build the region from nothing.
        FreeBitmapRgn(b);
        SetBitmapRgnRect(b, nullptr, Rect{100, 100, kW - 100, kH - 100}, RGN_SET);
    }
}

void BM_RegionEllipse(benchmark::State &state) {
    SetThreads(state);
    Bitmap b = Canvas();
    for (auto _ : state) {
        FreeBitmapRgn(b); // includes allocating the mask each time
        SetBitmapRgnEllipse(b, nullptr, Rect{0, 0, kW, kH}, RGN_SET);
    }
}

void BM_RegionRoundRectReplace(benchmark::State &state) {
    SetThreads(state);
    Bitmap b = Canvas();
    // A one-pixel rectangle creates the mask beforehand, so the loop measures replacing an
    // existing mask.
    SetBitmapRgnRect(b, nullptr, Rect{0, 0, 1, 1}, RGN_SET);
    for (auto _ : state) // the mask already exists: replacing it in place
        SetBitmapRgnRoundRect(b, nullptr, Rect{0, 0, kW, kH}, kW / 6, kW / 6, RGN_SET);
}

void BM_RegionDiamond(benchmark::State &state) {
    SetThreads(state);
    Bitmap b = Canvas();
    // The vertices sit at the midpoints of the edges. A convex shape fills the same way under
    // either fill rule.
    const Point diamond[4] = {{kW / 2, 0}, {kW - 1, kH / 2}, {kW / 2, kH - 1}, {0, kH / 2}};
    for (auto _ : state) {
        FreeBitmapRgn(b);
        SetBitmapRgnPolygon(b, nullptr, diamond, 4, FILL_ALTERNATE, RGN_SET);
    }
}

void BM_RegionBoundsAndOffset(benchmark::State &state) {
    SetThreads(state);
    Bitmap b = Canvas();
    SetBitmapRgnEllipse(b, nullptr, Rect{1000, 1000, 3000, 2500}, RGN_SET);
    Rect bounds;
    int step = 1;
    for (auto _ : state) {
        // The step alternates between +1 and -1, so the region moves back and forth between two
        // positions and never drifts. For example, (+1, +1) is followed by (-1, -1).
        OffsetBitmapRgn(b, step, step);
        GetBitmapRgnBounds(b, nullptr, bounds);
        step = -step;
    }
}

void BM_RegionOutline(benchmark::State &state) {
    SetThreads(state);
    Bitmap b = Canvas();
    SetBitmapRgnEllipse(b, nullptr, Rect{0, 0, kW, kH}, RGN_SET);
    for (auto _ : state)
        benchmark::DoNotOptimize(BitmapRgnOutline(b));
}

void BM_CombineMultiply(benchmark::State &state) {
    SetThreads(state);
    // dst is a copy, so the cached photo stays unchanged, while each iteration combines onto the
    // result of the one before.
    Bitmap dst = Photo(0);
    for (auto _ : state)
        CombineBitmap(dst, 0, 0, kW, kH, Photo(1), 0, 0, CB_OP_MULTIPLY);
}

void BM_CombineAverageInEllipse(benchmark::State &state) {
    SetThreads(state);
    Bitmap dst = Photo(0);
    SetBitmapRgnEllipse(dst, nullptr, Rect{0, 0, kW, kH}, RGN_SET);
    for (auto _ : state)
        CombineBitmap(dst, 0, 0, kW, kH, Photo(1), 0, 0, CB_OP_AVERAGE);
}

void BM_FeatherAlphaBlend(benchmark::State &state) {
    SetThreads(state);
    Bitmap dst = Photo(0);
    for (auto _ : state)
        FeatherAlphaBlendBitmap(dst, 0, 0, kW, kH, Photo(1), 0, 0, Photo(2));
}

} // namespace

// Registers each benchmark with one and then two threads, labelled "threads" in the output.
#define OVO_BENCH(fn)                                                                                        \
    BENCHMARK(fn)->ArgName("threads")->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime()
OVO_BENCH(BM_RegionRect);
OVO_BENCH(BM_RegionEllipse);
OVO_BENCH(BM_RegionRoundRectReplace);
OVO_BENCH(BM_RegionDiamond);
OVO_BENCH(BM_RegionBoundsAndOffset);
OVO_BENCH(BM_RegionOutline);
OVO_BENCH(BM_CombineMultiply);
OVO_BENCH(BM_CombineAverageInEllipse);
OVO_BENCH(BM_FeatherAlphaBlend);
