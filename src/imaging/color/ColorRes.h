// Colour resolution: converting between depths, palettes and dithering.
#pragma once

#include "imaging/bitmap/Bitmap.h"

#include <vector>

namespace imaging {

// Flags of ColorResBitmap.
enum ColorResFlags : int {
    CRF_NODITHERING = 0x0000,
    CRF_BYTEORDERBGR = 0x0004,     // BGR order (the only order we keep); no other effect
    CRF_FIXEDPALETTE = 0x0010,     // fixed palette: 1 bit black/white, 4 bits the 16 standard
                                   // colours, 8 bits the uniform 8-8-4 palette (index = r*32+g*4+b)
    CRF_IDENTITYPALETTE = 0x0080,  // keep the source's own palette when it already has the depth
    CRF_OPTIMIZEDPALETTE = 0x0100, // a palette chosen from the picture's colours (the default
                                   // for <= 8 bits when no palette is given)
    CRF_FLOYDSTEINBERGDITHERING = 0x10000,
};

// Converts source to bitsPerPixel (1, 4, 8, 16, 24, 32) into target; target may
// be source. For <= 8 bits the palette is, in order of precedence: `palette`
// when given (at most 2^bits entries used), the fixed palette (CRF_FIXEDPALETTE),
// the source's own (CRF_IDENTITYPALETTE and same depth), else an optimised
// palette of at most `colors` entries (0 = 2^bits). A picture with no more
// distinct colours than the palette holds converts losslessly. Floyd-Steinberg
// dithering with CRF_FLOYDSTEINBERGDITHERING, nearest colour otherwise.
int ColorResBitmap(const Bitmap &source, Bitmap &target, int bitsPerPixel, int flags,
                   const std::vector<RgbQuad> *palette = nullptr, int colors = 0);

// Turns the picture grey. bitsPerPixel 8: 8-bit with a 256-level grey palette;
// 24 (or 32): grey kept in the colour depth. Weights 0.299/0.587/0.114.
int GrayScaleBitmap(Bitmap &bitmap, int bitsPerPixel);

// The fixed palettes.
std::vector<RgbQuad> BlackWhitePalette();      // 0 black, 1 white
std::vector<RgbQuad> UniformPalette884();      // 256 entries, index = r*32 + g*4 + b
std::vector<RgbQuad> StandardPalette16();      // the 16 standard colours
std::vector<RgbQuad> GreyPalette(int entries); // linear grey ramp

} // namespace imaging
