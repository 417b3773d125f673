// Small pictures for the colour tests.
#pragma once

#include "imaging/bitmap/Bitmap.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <set>

namespace colortest {

using namespace imaging;

// A deterministic photo-like 24-bit picture: smooth gradients plus noise.
inline Bitmap Photo(int width, int height, uint32_t seed = 1, int perspective = TOP_LEFT) {
    // The picture is rebuilt from the seed on every call, so two calls with equal arguments give
    // equal bytes, and different seeds change only the noise.
    Bitmap b;
    CreateBitmap(b, width, height, 24, perspective);
    uint32_t s = seed;
    for (int y = 0; y < height; ++y) {
        uint8_t *p = b.row(y);
        for (int x = 0; x < width; ++x, p += 3) {
            // A linear congruential step that wraps modulo 2^32 through uint32_t overflow, so the
            // noise sequence depends only on the seed and the pixel order.
            s = s * 1664525u + 1013904223u;
            // Four bits of the top byte give noise in -8..7; for example, s >> 24 equal to 0x3A
            // gives 10 - 8 = 2.
            const int noise = int((s >> 24) & 15) - 8;
            const double fx = double(x) / width, fy = double(y) / height;
            const int r = int(255 * fx) + noise;
            const int g = int(255 * (0.5 + 0.5 * std::sin(6.0 * fy + 2.0 * fx))) + noise;
            const int bl = int(255 * fy * (1.0 - fx)) + noise;
            // Bytes are stored blue, green, red at p[0], p[1], p[2]; the clamp stops noise at the
            // ends from wrapping, so r = 0 - 8 becomes 0 rather than 248.
            p[2] = uint8_t(std::clamp(r, 0, 255));
            p[1] = uint8_t(std::clamp(g, 0, 255));
            p[0] = uint8_t(std::clamp(bl, 0, 255));
        }
    }
    return b;
}

// Same pixels, palette and record fields (the region by its mask).
inline bool SameBitmap(const Bitmap &a, const Bitmap &b) {
    // The region is compared by mask alone, so two regions that differ only in width or height
    // count as equal.
    return a.width == b.width && a.height == b.height && a.bitsPerPixel == b.bitsPerPixel &&
           a.bytesPerLine == b.bytesPerLine && a.viewPerspective == b.viewPerspective &&
           a.palette == b.palette && a.data == b.data && a.region.mask == b.region.mask &&
           a.xResolution == b.xResolution && a.yResolution == b.yResolution && a.delay == b.delay &&
           a.background == b.background && a.left == b.left && a.top == b.top &&
           a.transparent == b.transparent && a.transparentColor == b.transparentColor;
}

inline std::set<Color> DistinctColors(const Bitmap &b) {
    // The set orders colours and drops repeats, so its size is the number of distinct colours.
    std::set<Color> colors;
    for (int y = 0; y < b.height; ++y)
        for (int x = 0; x < b.width; ++x)
            colors.insert(GetPixelColor(b, x, y));
    return colors;
}

// Mean of one channel (0 red, 1 green, 2 blue) over the picture.
inline double Mean(const Bitmap &b, int channel) {
    double sum = 0;
    for (int y = 0; y < b.height; ++y)
        for (int x = 0; x < b.width; ++x) {
            const Color c = GetPixelColor(b, x, y);
            sum += channel == 0 ? ColorR(c) : channel == 1 ? ColorG(c) : ColorB(c);
        }
    return sum / (double(b.width) * b.height);
}

// Mean absolute difference per channel between two pictures of one size.
inline double MeanError(const Bitmap &a, const Bitmap &b) {
    double sum = 0;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) {
            const Color p = GetPixelColor(a, x, y), q = GetPixelColor(b, x, y);
            sum += std::abs(ColorR(p) - ColorR(q)) + std::abs(ColorG(p) - ColorG(q)) +
                   std::abs(ColorB(p) - ColorB(q));
        }
    // Only a's size is walked, so b must be at least as wide and as tall as a.
    return sum / (3.0 * a.width * a.height);
}

} // namespace colortest
