// Colour resolution on a 6000 x 4000 photo-like picture.
//
//   build/bin/bench_color --benchmark_min_time=1
//
// The argument of the reductions is the number of threads (0: one per core).
//
// The picture is deterministic: smooth gradients and soft blobs plus noise,
// so it has the hundreds of thousands of colours of a real photo.
#include "imaging/bitmap/Bitmap.h"
#include "imaging/bitmap/Parallel.h"
#include "imaging/color/ColorRes.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace imaging;

namespace {

const Bitmap &Photo() {
    // Built once on first use. The rows are filled in parallel into a bitmap that is const once
    // the lambda returns.
    static const Bitmap photo = [] {
        constexpr int kWidth = 6000, kHeight = 4000;
        Bitmap b;
        CreateBitmap(b, kWidth, kHeight, 24);
        // Per-column and per-row weights in 0..1 are computed once, and their product gives the
        // sky term without calling sin or cos for each pixel.
        std::vector<float> wx(kWidth), wy(kHeight);
        for (int x = 0; x < kWidth; ++x)
            wx[size_t(x)] = float(std::sin(x * 0.0021) * 0.5 + 0.5);
        for (int y = 0; y < kHeight; ++y)
            wy[size_t(y)] = float(std::cos(y * 0.0017) * 0.5 + 0.5);
        ParallelRows(0, kHeight, [&](int y) {
            // Each row seeds its own xorshift state from y, so the noise does not depend on which
            // thread draws which row.
            uint32_t s = 2463534242u ^ uint32_t(y * 2654435761u);
            uint8_t *p = b.row(y);
            for (int x = 0; x < kWidth; ++x, p += 3) {
                // One 32-bit xorshift step per pixel.
                s ^= s << 13, s ^= s >> 17, s ^= s << 5;
                // The low four bits give noise from -8 to 7.
                const int noise = int(s & 15) - 8;
                const float fx = float(x) / kWidth, fy = float(y) / kHeight;
                const float sky = wx[size_t(x)] * wy[size_t(y)];
                // At fx = 0 and fy = 0, wx is 0.5 and wy is 1, so sky is 0.5, r is 40 + 15 = 55, g
                // is 60 + 70 = 130 and bl is 30, each before noise.
                const int r = int(40 + 180 * fx * (1 - fy) + 30 * sky) + noise;
                const int g = int(60 + 140 * sky + 40 * fy) + noise;
                const int bl = int(30 + 200 * (1 - fx) * fy * sky + 20 * fx) + noise;
                p[2] = uint8_t(std::clamp(r, 0, 255));
                p[1] = uint8_t(std::clamp(g, 0, 255));
                p[0] = uint8_t(std::clamp(bl, 0, 255));
            }
        });
        return b;
    }();
    return photo;
}

// state.range(0): worker threads (0 = one per core).
void Reduce(benchmark::State &state, int bits, int flags) {
    const Bitmap &photo = Photo();
    // The thread count comes from the benchmark argument, where 1 means one thread and 0 means one
    // per core. It is reset to 0 after the loop, so the next benchmark starts from the default.
    SetParallelThreadCount(int(state.range(0)));
    for (auto _ : state) {
        // A fresh output in each iteration keeps its allocation inside the timing.
        Bitmap out;
        benchmark::DoNotOptimize(ColorResBitmap(photo, out, bits, flags));
    }
    state.SetItemsProcessed(state.iterations() * int64_t(photo.width) * photo.height);
    SetParallelThreadCount(0);
}

void BM_Optimised256FloydSteinberg(benchmark::State &state) {
    Reduce(state, 8, CRF_FLOYDSTEINBERGDITHERING);
}
void BM_Optimised256Nearest(benchmark::State &state) {
    Reduce(state, 8, 0);
}
void BM_Optimised16FloydSteinberg(benchmark::State &state) {
    Reduce(state, 4, CRF_FLOYDSTEINBERGDITHERING);
}
void BM_Uniform884FloydSteinberg(benchmark::State &state) {
    Reduce(state, 8, CRF_FLOYDSTEINBERGDITHERING | CRF_FIXEDPALETTE);
}
void BM_To16Bits(benchmark::State &state) {
    Reduce(state, 16, CRF_BYTEORDERBGR);
}

void BM_GrayScale8(benchmark::State &state) {
    const Bitmap &photo = Photo();
    for (auto _ : state) {
        // The copy is made inside the timed loop, so its cost is part of this result.
        Bitmap copy = photo;
        benchmark::DoNotOptimize(GrayScaleBitmap(copy, 8));
    }
}

void BM_8BitsTo24(benchmark::State &state) {
    Bitmap eight;
    // The 8-bit picture is made once, before timing, so only the expansion back to 24 bits is
    // measured.
    ColorResBitmap(Photo(), eight, 8, 0);
    for (auto _ : state) {
        Bitmap out;
        benchmark::DoNotOptimize(ColorResBitmap(eight, out, 24, CRF_BYTEORDERBGR));
    }
}

} // namespace

// Each reduction is registered twice: once with Arg(1) for one thread and once with Arg(0) for one
// thread per core.
BENCHMARK(BM_Optimised256FloydSteinberg)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Optimised256Nearest)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Optimised16FloydSteinberg)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Uniform884FloydSteinberg)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_To16Bits)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_GrayScale8)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_8BitsTo24)->Unit(benchmark::kMillisecond)->UseRealTime();
