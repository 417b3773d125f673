// The Qt bridge on a 6000 x 4000 24-bit photo-sized picture.
//
//   build/bin/bench_qt
//
// PerPixel is the straightforward conversion through GetPixelColor, the
// baseline the row copies of ToQImage are measured against. PaintFit shrinks
// the whole picture into a 1500 x 1000 view (what the workspace does at
// "fit"); PaintZoom shows a 750 x 500 part at 200 %.
#include "BenchPhoto.h"
#include "imaging/bitmap/Bitmap.h"
#include "imaging/qt/QtBridge.h"

#include <QPainter>

#include <benchmark/benchmark.h>

#include <cstdint>

using namespace imaging;

namespace {

const Bitmap &Photo() {
    return BenchPhoto();
}

void BM_ToQImage_PerPixel(benchmark::State &state) {
    const Bitmap &b = Photo();
    for (auto _ : state) {
        QImage image(b.width, b.height, QImage::Format_RGB32);
        for (int y = 0; y < b.height; ++y) {
            auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
            for (int x = 0; x < b.width; ++x) {
                const Color c = GetPixelColor(b, x, y);
                line[x] = qRgb(ColorR(c), ColorG(c), ColorB(c));
            }
        }
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_ToQImage_PerPixel)->Unit(benchmark::kMillisecond);

void BM_ToQImage(benchmark::State &state) {
    for (auto _ : state) {
        QImage image = ToQImage(Photo());
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_ToQImage)->Unit(benchmark::kMillisecond);

void BM_FromQImage(benchmark::State &state) {
    const QImage image = ToQImage(Photo());
    Bitmap b;
    for (auto _ : state) {
        FromQImage(b, image);
        benchmark::DoNotOptimize(b.data.data());
    }
}
BENCHMARK(BM_FromQImage)->Unit(benchmark::kMillisecond);

void BM_PaintFit(benchmark::State &state) {
    QImage target(1500, 1000, QImage::Format_RGB32);
    for (auto _ : state) {
        QPainter painter(&target);
        PaintDC(painter, Photo(), nullptr, nullptr, Rect{0, 0, 1500, 1000}, nullptr);
    }
}
BENCHMARK(BM_PaintFit)->Unit(benchmark::kMillisecond);

void BM_PaintZoom(benchmark::State &state) {
    QImage target(1500, 1000, QImage::Format_RGB32);
    const Rect source{1000, 1000, 1750, 1500};
    for (auto _ : state) {
        QPainter painter(&target);
        PaintDC(painter, Photo(), &source, nullptr, Rect{0, 0, 1500, 1000}, nullptr);
    }
}
BENCHMARK(BM_PaintZoom)->Unit(benchmark::kMillisecond);

} // namespace
