// Inner loops of free rotation (internal).
#pragma once

#include <cstdint>
#include <vector>

namespace imaging::transform_detail {

enum class RotateFilter { Nearest, Bilinear, Bicubic };

// Source position of output pixel (X, Y) in 32.32 fixed point, pixel-index
// coordinates: x = x0 + X * xdx + Y * xdy, y = y0 + X * ydx + Y * ydy.
struct RotateMapping {
    int64_t x0 = 0, y0 = 0;
    int64_t xdx = 0, xdy = 0;
    int64_t ydx = 0, ydy = 0;
};

struct RotateSource {
    std::vector<const uint8_t *> rows; // top first
    int width = 0;
    int height = 0;
    int bitsPerPixel = 0;
    int channels = 0;     // 1, 3 or 4 interpolated bytes; 0 = palette indices (nearest)
    uint8_t fill[4] = {}; // the fill pixel (index in fill[0] for palettes)
};

// Computes output row Y (`width` pixels) into `out`.
void RotateRow(const RotateSource &source, const RotateMapping &map, RotateFilter filter, int Y, int width,
               uint8_t *out);

} // namespace imaging::transform_detail
