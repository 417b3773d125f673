// Geometric transforms on a 6000 x 4000 24-bit photo-sized picture.
//
//   build/bin/bench_transform --benchmark_filter=Resize
//
// The argument is the number of worker threads.
#include "BenchPhoto.h"
#include "imaging/bitmap/Bitmap.h"
#include "imaging/bitmap/Parallel.h"
#include "imaging/transform/Transform.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <functional>

using namespace imaging;

namespace {

// Returns the shared bench picture by reference; Run assigns it to a working bitmap before each
// timed operation.
const Bitmap &Photo() {
    return BenchPhoto();
}

// Runs one transform benchmark. The argument (1 or 2 from the macro below) sets the worker thread
// count. Each iteration restores the picture untimed and times only op. The thread count is set
// back to 0 at the end so later benchmarks do not inherit it.
void Run(benchmark::State &state, const std::function<int(Bitmap &)> &op) {
    SetParallelThreadCount(int(state.range(0)));
    Bitmap b;
    for (auto _ : state) {
        state.PauseTiming();
        // The transforms work in place, so without this restore every iteration after the first
        // would act on the previous result, for example halving an already halved picture.
        b = Photo();
        state.ResumeTiming();
        if (op(b) != SUCCESS)
            state.SkipWithError("operation failed");
        // Keeps the result's pixels observably used so the work is not optimised away.
        benchmark::DoNotOptimize(b.data.data());
    }
    // An iteration-invariant rate counts the source picture's width times height per iteration,
    // divided by elapsed time. Every transform therefore reports input megapixels per second,
    // whatever its output size.
    state.counters["Mpx/s"] = benchmark::Counter(double(Photo().width) * Photo().height,
                                                 benchmark::Counter::kIsIterationInvariantRate);
    SetParallelThreadCount(0);
}

void ResizeBicubicHalf(benchmark::State &state) {
    Run(state, [](Bitmap &b) { return SizeBitmap(b, 3000, 2000, SIZE_BICUBIC); });
}
void ResizeResampleHalf(benchmark::State &state) {
    Run(state, [](Bitmap &b) { return SizeBitmap(b, 3000, 2000, SIZE_RESAMPLE); });
}
void ResizeBicubicTo1600(benchmark::State &state) {
    // 1067 keeps the 3:2 shape: 4000 × 1600 / 6000 = 1066.7, rounded up.
    Run(state, [](Bitmap &b) { return SizeBitmap(b, 1600, 1067, SIZE_BICUBIC); });
}
void ResizeBicubicEnlarge(benchmark::State &state) {
    Run(state, [](Bitmap &b) { return SizeBitmap(b, 7500, 5000, SIZE_BICUBIC); });
}
void Rotate5(benchmark::State &state) {
    Run(state, [](Bitmap &b) { return RotateBitmap(b, 500, ROTATE_RESIZE, 0xFFFFFF); });
}
void Rotate5Bicubic(benchmark::State &state) {
    Run(state, [](Bitmap &b) { return RotateBitmap(b, 500, ROTATE_RESIZE | ROTATE_BICUBIC, 0xFFFFFF); });
}
void Rotate90(benchmark::State &state) {
    Run(state, [](Bitmap &b) { return RotateBitmap(b, 9000, ROTATE_RESIZE, 0); });
}
void Flip(benchmark::State &state) {
    Run(state, [](Bitmap &b) { return FlipBitmap(b); });
}
void Reverse(benchmark::State &state) {
    Run(state, [](Bitmap &b) { return ReverseBitmap(b); });
}
void Shear10(benchmark::State &state) {
    Run(state, [](Bitmap &b) { return ShearBitmap(b, 1000, 1, 0xFFFFFF); });
}
void Shear10Vertical(benchmark::State &state) {
    Run(state, [](Bitmap &b) { return ShearBitmap(b, 1000, 0, 0xFFFFFF); });
}

} // namespace

// Each transform is registered twice, with one and two worker threads, and measured in wall-clock
// time because the calling thread's CPU time alone would miss the workers' share.
#define OVO_TRANSFORM_BENCH(name)                                                                            \
    BENCHMARK(name)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime()
OVO_TRANSFORM_BENCH(ResizeBicubicHalf);
OVO_TRANSFORM_BENCH(ResizeResampleHalf);
OVO_TRANSFORM_BENCH(ResizeBicubicTo1600);
OVO_TRANSFORM_BENCH(ResizeBicubicEnlarge);
OVO_TRANSFORM_BENCH(Rotate5);
OVO_TRANSFORM_BENCH(Rotate5Bicubic);
OVO_TRANSFORM_BENCH(Rotate90);
OVO_TRANSFORM_BENCH(Flip);
OVO_TRANSFORM_BENCH(Reverse);
OVO_TRANSFORM_BENCH(Shear10);
OVO_TRANSFORM_BENCH(Shear10Vertical);
