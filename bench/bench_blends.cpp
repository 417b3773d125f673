// What the effect dialogs do when "확인" is pressed, on a 4000 x 3000
// photo-like picture (12 megapixels), and what one mouse move of the red-eye
// drag costs: the eye ellipse rebuilt on a bitmap of its own size (as the
// dialog does) against the same ellipse set on the whole picture.
//
//   build/bin/bench_blends
//
// Each iteration works on a fresh copy of the picture; the copy is not timed.
#include "BenchPhoto.h"
#include "filters/core/uBlendEffects.h"
#include "imaging/region/Region.h"

#include <benchmark/benchmark.h>

#include <functional>

using namespace imaging;

namespace {

const Bitmap &Photo() {
    return BenchPhoto(4000, 3000);
}

void OnCopy(benchmark::State &state, const std::function<int(Bitmap &)> &effect) {
    for (auto _ : state) {
        state.PauseTiming();
        Bitmap copy = Photo();
        state.ResumeTiming();
        benchmark::DoNotOptimize(effect(copy));
    }
    state.SetItemsProcessed(state.iterations() * int64_t(Photo().width) * Photo().height);
}

void BM_SoftGlow(benchmark::State &state) {
    OnCopy(state, [](Bitmap &b) { return filters::SoftGlow(b, 100); });
}
BENCHMARK(BM_SoftGlow)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PixelCombineAverage(benchmark::State &state) {
    OnCopy(state, [](Bitmap &b) { return filters::PixelCombine(b, 3); });
}
BENCHMARK(BM_PixelCombineAverage)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Rain(benchmark::State &state) {
    OnCopy(state, [](Bitmap &b) { return filters::Rain(b, 4500); });
}
BENCHMARK(BM_Rain)->Unit(benchmark::kMillisecond)->UseRealTime();

// A 160 x 100 eye ellipse moved by one pixel per iteration.
void BM_RedEyeMoveOwnSize(benchmark::State &state) {
    int x = 1000;
    for (auto _ : state) {
        Bitmap cut;
        CreateBitmap(cut, 160, 100, 8);
        SetBitmapRgnEllipse(cut, nullptr, Rect{0, 0, 160, 100}, RGN_SET);
        benchmark::DoNotOptimize(cut.region.mask.data());
        ++x;
    }
}
BENCHMARK(BM_RedEyeMoveOwnSize)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_RedEyeMoveWholePicture(benchmark::State &state) {
    Bitmap view = Photo();
    int x = 1000;
    for (auto _ : state) {
        SetBitmapRgnEllipse(view, nullptr, Rect{x, 1000, x + 160, 1100}, RGN_SET);
        benchmark::DoNotOptimize(view.region.mask.data());
        ++x;
    }
}
BENCHMARK(BM_RedEyeMoveWholePicture)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace
