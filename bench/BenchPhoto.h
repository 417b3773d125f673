// The synthetic photo the benchmarks work on: smooth gradients, a soft blob,
// a gentle wave and fine grain, deterministic, made once per size.
#pragma once

#include "imaging/bitmap/Bitmap.h"
#include "imaging/bitmap/Parallel.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <utility>

// Builds one picture per distinct width and height on the first call and hands back the same
// reference on later calls. References into a std::map stay valid when other sizes are added
// later.
inline const imaging::Bitmap &BenchPhoto(int w = 6000, int h = 4000) {
    static std::map<std::pair<int, int>, imaging::Bitmap> made;
    // operator[] inserts an empty Bitmap for a size not seen before, and allocated() being false
    // marks it as not yet drawn.
    auto &b = made[{w, h}];
    if (!b.allocated()) {
        imaging::CreateBitmap(b, w, h, 24);
        // Every value depends only on x and y, so the picture comes out the same whatever number
        // of threads fills the rows.
        imaging::ParallelRows(0, h, [&](int y) {
            uint8_t *p = b.row(y);
            for (int x = 0; x < w; ++x, p += 3) {
                const double u = double(x) / w, v = double(y) / h;
                const double blob = std::exp(-((u - 0.4) * (u - 0.4) + (v - 0.45) * (v - 0.45)) * 18);
                // The top four bits of the hash give 0..15, so the grain t runs from -8 to 7.
                const int t = int((uint32_t(x) * 2654435761u ^ uint32_t(y) * 40503u) >> 28) - 8;
                const double wave = 20 * std::sin(u * 60) * std::sin(v * 45);
                p[2] = uint8_t(std::clamp(int(60 + 150 * u + 90 * blob + wave) + t, 0, 255));
                p[1] = uint8_t(std::clamp(int(70 + 110 * v + 70 * blob - wave) + t, 0, 255));
                p[0] = uint8_t(std::clamp(int(190 - 140 * u + 20 * blob) + t, 0, 255));
            }
        });
    }
    return b;
}
