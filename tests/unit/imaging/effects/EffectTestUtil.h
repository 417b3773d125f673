// Pictures and measures shared by the effect tests.
#pragma once

#include "imaging/bitmap/Bitmap.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace effecttest {

using namespace imaging;

// A small photo-like picture: smooth gradients, a bright disc, a red spot, hard
// edges and fine texture, so every effect has something to change.
inline Bitmap Photo(int width = 64, int height = 48, int bits = 24, int perspective = TOP_LEFT) {
    Bitmap b;
    CreateBitmap(b, width, height, bits, perspective);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const double dx = x - width * 0.35, dy = y - height * 0.4;
            const bool disc = dx * dx + dy * dy < (height * 0.2) * (height * 0.2);
            int r = 40 + 160 * x / width, g = 60 + 120 * y / height, bl = 200 - 150 * x / width;
            if (disc)
                r = 230, g = 200, bl = 120;
            const double ex = x - width * 0.6, ey = y - height * 0.25;
            if (ex * ex + ey * ey < 9.0) // a red eye
                r = 200, g = 40, bl = 50;
            if (x > width * 3 / 4 && (y / 3) % 2)
                r /= 2, g /= 2, bl /= 2;
            const int t = int((x * 7919 + y * 104729) % 17) - 8; // texture
            PutPixelColor(b, x, y,
                          MakeColor(uint8_t(std::clamp(r + t, 0, 255)), uint8_t(std::clamp(g + t, 0, 255)),
                                    uint8_t(std::clamp(bl + t, 0, 255))));
        }
    if (bits == 32)
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                b.row(y)[x * 4 + 3] = uint8_t(x * 3 + y); // distinct "alpha"
    return b;
}

// Same picture: size, depth, row order and every stored byte.
inline bool Same(const Bitmap &a, const Bitmap &b) {
    return a.width == b.width && a.height == b.height && a.bitsPerPixel == b.bitsPerPixel &&
           a.viewPerspective == b.viewPerspective && a.data == b.data;
}

inline Bitmap Flat(int width, int height, Color c) {
    Bitmap b;
    CreateBitmap(b, width, height, 24);
    FillBitmap(b, c);
    return b;
}

// Sum of absolute differences between 4-neighbours: how much local contrast there is.
inline int64_t Detail(const Bitmap &b) {
    int64_t sum = 0;
    const int n = b.bitsPerPixel / 8;
    for (int y = 0; y + 1 < b.height; ++y)
        for (int x = 0; x + 1 < b.width; ++x)
            for (int c = 0; c < 3; ++c) {
                const int v = b.row(y)[x * n + c];
                sum += std::abs(v - b.row(y)[(x + 1) * n + c]) + std::abs(v - b.row(y + 1)[x * n + c]);
            }
    return sum;
}

inline double Mean(const Bitmap &b) {
    double sum = 0;
    const int n = b.bitsPerPixel / 8;
    for (int y = 0; y < b.height; ++y)
        for (int x = 0; x < b.width; ++x)
            for (int c = 0; c < 3; ++c)
                sum += b.row(y)[x * n + c];
    return sum / (3.0 * b.width * b.height);
}

inline int CountDifferent(const Bitmap &a, const Bitmap &b) {
    int count = 0;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x)
            count += GetPixelColor(a, x, y) != GetPixelColor(b, x, y);
    return count;
}

} // namespace effecttest
