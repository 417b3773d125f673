// Choosing palettes: the picture's distinct colours, its colour histogram and
// the optimised palette built from it.
#pragma once

#include "imaging/bitmap/Bitmap.h"

#include <cstdint>
#include <vector>

namespace imaging::colorres {

// The picture's distinct colours as 0xRRGGBB keys in ascending order when
// there are at most `limit` of them; false as soon as there are more.
bool CollectColors(const Bitmap &source, int limit, std::vector<uint32_t> &colors);

// Colour histogram over 32 x 64 x 32 cells (5 bits red, 6 green, 5 blue).
// Each cell holds its pixel count and the sums of the exact channel values,
// so palette colours are true means, not cell centres.
struct ColorHistogram {
    static constexpr int kRed = 32, kGreen = 64, kBlue = 32;
    static constexpr int kCells = kRed * kGreen * kBlue;
    static constexpr int Cell(int r, int g, int b) { return ((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3); }

    std::vector<uint64_t> count, sumR, sumG, sumB; // kCells each
};

// Counts every pixel of the picture (rows in parallel).
int BuildHistogram(const Bitmap &source, ColorHistogram &histogram);

// An optimised palette of at most `colors` entries (Wu's variance-minimising
// box splitting on the histogram). Fewer entries when the histogram has fewer
// occupied cells.
std::vector<RgbQuad> OptimizedPalette(const ColorHistogram &histogram, int colors);

} // namespace imaging::colorres
