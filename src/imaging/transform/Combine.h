// Combining two pictures pixel by pixel.
//
// Both calls write into a 24- or 32-bit picture (other depths:
// ERR_BITS_PER_PIXEL) and read the other pictures at any depth (24/32 bits
// directly, the others through their colours). They work on the blue, green
// and red bytes; the fourth byte of a 32-bit destination is left as it was.
// The area is clipped to every picture involved; an area that ends up empty
// changes nothing and succeeds. When the destination has a region only the
// pixels inside it change. The arithmetic is exact integer arithmetic,
// independent of the number of threads. A source may be the destination itself.
#pragma once

#include "imaging/bitmap/Bitmap.h"

namespace imaging {

// Operation codes of CombineBitmap, per colour channel, d = destination, s = source.
// Divisions truncate.
enum CombineOp : int {
    CB_OP_AND = 0x000,      // d & s
    CB_OP_ADD = 0x300,      // min(255, d + s)
    CB_OP_MULTIPLY = 0x600, // d * s / 255
    CB_OP_SUBTRACT = 0x700, // max(0, d - s)
    CB_OP_AVERAGE = 0x900,  // (d + s) / 2
    CB_OP_MIN = 0xA00,      // min(d, s)
    CB_OP_MAX = 0xB00,      // max(d, s)
};

// Combines the width x height area of source at (xSrc, ySrc) into destination
// at (xDst, yDst), clipped to both pictures, inside the destination's region
// when it has one. Only the codes above are accepted (else ERR_INV_PARAMETER);
// width or height <= 0 is ERR_INV_PARAMETER, a picture without pixels ERR_NO_BITMAP.
int CombineBitmap(Bitmap &destination, int xDst, int yDst, int width, int height, const Bitmap &source,
                  int xSrc, int ySrc, int operation);

// result = picture * m / 255 + target * (255 - m) / 255 per channel, each term
// truncated, m the mask value at the picture's position (mask coordinates are
// the picture's): m = 255 gives the picture, m = 0 keeps the target. The mask
// is normally 8 bits with a grey palette (the index is the value); other
// palettes and colour masks give the grey of the colour. The area is clipped
// to the target, the picture and the mask, and to the target's region.
int FeatherAlphaBlendBitmap(Bitmap &target, int xDst, int yDst, int width, int height, const Bitmap &picture,
                            int xSrc, int ySrc, const Bitmap &mask);

} // namespace imaging
