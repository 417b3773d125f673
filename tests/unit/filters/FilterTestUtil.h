// Small rasters for the filter routine tests.
#pragma once

#include "imaging/bitmap/Bitmap.h"

#include <array>
#include <cstdint>

namespace filtertest {

using namespace imaging;

using Bgr = std::array<uint8_t, 3>;

// A 24-bit raster whose every pixel is distinct: blue = x, green = y,
// red = a mix of both, so a pixel's colour tells where it came from.
inline Bitmap Coordinates(int width, int height, int perspective = TOP_LEFT) {
    Bitmap b;
    CreateBitmap(b, width, height, 24, perspective);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t *p = b.row(y) + 3 * x;
            p[0] = uint8_t(x);
            p[1] = uint8_t(y);
            p[2] = uint8_t(x * 7 + y * 13);
        }
    return b;
}

inline Bitmap Filled(int width, int height, Bgr colour) {
    Bitmap b;
    CreateBitmap(b, width, height, 24);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < 3; ++c)
                b.row(y)[3 * x + c] = colour[c];
    return b;
}

inline Bgr At(const Bitmap &b, int x, int y) {
    const uint8_t *p = b.row(y) + 3 * x;
    return {p[0], p[1], p[2]};
}

} // namespace filtertest
