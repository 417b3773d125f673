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
    CRF_IDENTITYPALETTE = 0x0080,  // keep the source's own palette and indices (palette source
                                   // of no more bits than the target)
    CRF_OPTIMIZEDPALETTE = 0x0100, // a palette chosen from the picture's colours, minimising the
                                   // squared error (the default for <= 8 bits when no palette,
                                   // fixed or identity palette is asked for)
    CRF_FLOYDSTEINBERGDITHERING = 0x10000,
};

// Converts source to bitsPerPixel (1, 4, 8, 16, 24, 32) into target; target may
// be source. The result keeps the source's size, view perspective, resolution,
// region and list fields; on failure target is left as it was.
// For <= 8 bits the palette is, in order of precedence: `palette` when given
// (at most 2^bits entries used, the rest of the table black), the fixed palette
// (CRF_FIXEDPALETTE), the source's own with its indices unchanged
// (CRF_IDENTITYPALETTE and a palette source of no more bits), else an optimised
// palette of at most `colors` entries (0 = 2^bits). A picture whose distinct
// colours all have an entry (always the case for an optimised palette when
// there are no more of them than it may hold) converts losslessly, without
// dithering. Otherwise Floyd-Steinberg dithering with
// CRF_FLOYDSTEINBERGDITHERING, the nearest entry without.
// To 16 bits (5-5-5): the nearest level per channel, or dithered with
// CRF_FLOYDSTEINBERGDITHERING. To 32 bits: alpha 255, or the source's alpha
// when it has 32 bits. To 24 bits: alpha dropped.
// Results do not depend on the number of threads. Reports progress;
// ERR_USER_ABORT when the status callback asks to stop.
int ColorResBitmap(const Bitmap &source, Bitmap &target, int bitsPerPixel, int flags,
                   const std::vector<RgbQuad> *palette = nullptr, int colors = 0);

// Turns the picture grey: grey = (299 R + 587 G + 114 B + 500) / 1000.
// bitsPerPixel 8: the whole picture becomes 8-bit with a 256-level grey palette
// (index = grey level). 24 or 32: a 24- or 32-bit picture stays in its depth
// and only the pixels inside its region (when it has one) change, alpha kept;
// a picture of fewer bits is first brought to bitsPerPixel, then greyed whole.
int GrayScaleBitmap(Bitmap &bitmap, int bitsPerPixel);

// The fixed palettes.
std::vector<RgbQuad> BlackWhitePalette();      // 0 black, 1 white
std::vector<RgbQuad> UniformPalette884();      // 256 entries, index = r*32 + g*4 + b
std::vector<RgbQuad> StandardPalette16();      // the 16 standard colours
std::vector<RgbQuad> GreyPalette(int entries); // linear grey ramp

} // namespace imaging
