// Geometric transforms.
//
// Common rules: a bitmap without pixels gives ERR_NO_BITMAP; an argument out
// of range gives ERR_INV_PARAMETER and a result too large to hold (a side
// above 262144 pixels or more bytes than a picture may have) ERR_NO_MEMORY;
// on any failure the bitmap is left as it was. Rotation (other than by a whole
// turn), resizing and shearing build a new picture with the same depth,
// palette, view perspective, resolution and list fields, and drop the region
// (it no longer fits). They report progress through the status callback and
// stop with ERR_USER_ABORT when it asks to. Results never depend on the number
// of threads.
//
// Depths: 24- and 32-bit pictures interpolate every byte (the fourth is
// alpha; fill pixels are opaque); 8-bit pictures whose palette is the
// identity grey ramp interpolate their grey levels; 16-bit pictures are
// processed as 24 bits and packed back. Other palette pictures take the
// nearest source pixel and keep their palette; their fill is the nearest
// palette entry.
#pragma once

#include "imaging/bitmap/Bitmap.h"

namespace imaging {

// Upside down (rows reversed). Exact at every depth; the region, when there
// is one, is mirrored with the picture.
int FlipBitmap(Bitmap &bitmap);
// Mirror left to right; exact at every depth, the region is mirrored along.
int ReverseBitmap(Bitmap &bitmap);

enum RotateFlags : int {
    ROTATE_RESIZE = 0x1,   // enlarge the canvas so the whole picture stays visible
    ROTATE_RESAMPLE = 0x2, // bilinear interpolation (the default for angles off 90 degrees)
    ROTATE_BICUBIC = 0x4,  // bicubic interpolation
};
// Rotates clockwise by angle/100 degrees (negative: anticlockwise). Multiples
// of 90 degrees are exact pixel moves. Uncovered corners get `fill` (0x00BBGGRR).
//
// With ROTATE_RESIZE the canvas becomes the bounding box of the turned
// picture (round-up of |w cos| + |h sin| by |w sin| + |h cos|; width and
// height swap for quarter turns); without it the canvas keeps its size and
// the turned picture is centred on it. Other angles interpolate bilinearly
// (bicubic, Catmull-Rom, with ROTATE_BICUBIC); samples beyond the picture
// read the fill colour, so the edges are anti-aliased against it. Unknown
// flag bits: ERR_INV_PARAMETER. Any angle is accepted (taken modulo 360).
int RotateBitmap(Bitmap &bitmap, int angle, int flags, Color fill);

enum SizeFlags : int {
    SIZE_NORMAL = 0,     // nearest pixel
    SIZE_FAVORBLACK = 1, // nearest, but dark pixels win when shrinking (line art)
    SIZE_RESAMPLE = 2,   // bilinear / area average
    SIZE_BICUBIC = 4,    // bicubic (Catmull-Rom)
};
// Resizes to width x height (each 1 ... 262144). SIZE_NORMAL samples the
// pixel under each output pixel's centre; SIZE_FAVORBLACK takes, when
// shrinking, the darkest pixel (by luminance) of the source cell each output
// pixel covers. SIZE_RESAMPLE is bilinear when enlarging and the exact area
// average when shrinking; SIZE_BICUBIC is Catmull-Rom (a = -0.5), its support
// widened by the shrink factor so that nothing aliases. Both are separable,
// with the kernel cut at the picture's edges and renormalised. When several
// flags are set, bicubic wins over resample over favour-black; other bits
// are ERR_INV_PARAMETER. The same size leaves the picture as it is.
int SizeBitmap(Bitmap &bitmap, int width, int height, int flags);

// Slants the picture by angle/100 degrees (-4500 ... 4500), horizontally when
// `horizontal` is non-zero, else vertically; the canvas grows to hold it and the
// uncovered corners get `fill`.
//
// Horizontally, row y slides right by (y + 1/2) tan(angle) (positive angles
// move lower rows right) and the canvas widens by the round-up of
// h |tan(angle)|; vertically, column x slides down by (x + 1/2) tan(angle).
// Each line moves by a sub-pixel amount, blending neighbours (and the fill
// colour at the edges). Angle 0 leaves the picture as it is.
int ShearBitmap(Bitmap &bitmap, int angle, int horizontal, Color fill);

// The smallest rectangle outside which every pixel is within `threshold` (per
// channel) of the corner colour; an all-uniform picture gives an empty rect.
//
// The corner is the top-left pixel. Palette pictures compare colours, not
// indices; 32-bit pictures compare alpha too. The empty rect is {0, 0, 0, 0}.
// A negative threshold is ERR_INV_PARAMETER.
int GetAutoTrimRect(const Bitmap &bitmap, int threshold, Rect &rect);

} // namespace imaging
