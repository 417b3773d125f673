// Combining two pictures pixel by pixel.
#pragma once

#include "imaging/bitmap/Bitmap.h"

namespace imaging {

// Operation codes of CombineBitmap, per colour channel, d = destination, s = source.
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
// when it has one.
int CombineBitmap(Bitmap &destination, int xDst, int yDst, int width, int height, const Bitmap &source,
                  int xSrc, int ySrc, int operation);

// result = picture * m / 255 + target * (255 - m) / 255 per channel, m the
// 8-bit mask value at the picture's position.
int FeatherAlphaBlendBitmap(Bitmap &target, int xDst, int yDst, int width, int height, const Bitmap &picture,
                            int xSrc, int ySrc, const Bitmap &mask);

} // namespace imaging
