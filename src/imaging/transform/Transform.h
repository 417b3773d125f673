// Geometric transforms.
#pragma once

#include "imaging/bitmap/Bitmap.h"

namespace imaging {

// Upside down (rows reversed).
int FlipBitmap(Bitmap &bitmap);
// Mirror left to right.
int ReverseBitmap(Bitmap &bitmap);

enum RotateFlags : int {
    ROTATE_RESIZE = 0x1,   // enlarge the canvas so the whole picture stays visible
    ROTATE_RESAMPLE = 0x2, // bilinear interpolation (the default for angles off 90 degrees)
    ROTATE_BICUBIC = 0x4,  // bicubic interpolation
};
// Rotates clockwise by angle/100 degrees (negative: anticlockwise). Multiples
// of 90 degrees are exact pixel moves. Uncovered corners get `fill` (0x00BBGGRR).
int RotateBitmap(Bitmap &bitmap, int angle, int flags, Color fill);

enum SizeFlags : int {
    SIZE_NORMAL = 0,     // nearest pixel
    SIZE_FAVORBLACK = 1, // nearest, but dark pixels win when shrinking (line art)
    SIZE_RESAMPLE = 2,   // bilinear / area average
    SIZE_BICUBIC = 4,    // bicubic (Catmull-Rom)
};
int SizeBitmap(Bitmap &bitmap, int width, int height, int flags);

// Slants the picture by angle/100 degrees (-4500 ... 4500), horizontally when
// `horizontal` is non-zero, else vertically; the canvas grows to hold it and the
// uncovered corners get `fill`.
int ShearBitmap(Bitmap &bitmap, int angle, int horizontal, Color fill);

// The smallest rectangle outside which every pixel is within `threshold` (per
// channel) of the corner colour; an all-uniform picture gives an empty rect.
int GetAutoTrimRect(const Bitmap &bitmap, int threshold, Rect &rect);

} // namespace imaging
