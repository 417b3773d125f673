// The raster routines of the parametric filters, working on TFastBMP rows.
//
// src -> dst routines read the source and write every pixel of the
// destination (made the source's size when it is not); in-place routines
// write the raster they read row by row from the top, so pixels already
// written are read again by later ones. Real arithmetic is single precision;
// sin, cos, atan and square roots are evaluated in double and stored to
// single precision. Rounding is to nearest, ties to even. Random routines
// draw from RandomSequence(seed): the same seed gives the same picture.
#pragma once

#include "filters/core/uFastBMP.h"

#include <cstdint>

namespace filters {

// Bilinear sample of src at (sx, sy) with the routines' wrap rules: an integer
// part past an edge wraps in from the opposite side, and the neighbour past
// the last column or row is column or row 0. Writes blue, green, red to out.
// Coordinates that are not finite sample at (0, 0).
void SampleBilinear(const TFastBMP &src, float sx, float sy, uint8_t *out);

// Rows shifted sideways by a sine of period b, columns downwards by a sine of
// period c, both of amplitude a (pixels). b or c = 0 copies src.
void Wave(const TFastBMP &src, TFastBMP &dst, float a, float b, float c);
// Turns src by angle degrees (clockwise on screen) about (cx, cy).
void SmoothRotate(const TFastBMP &src, TFastBMP &dst, float cx, float cy, float angle);
// 2 x centre minus the mean of the eight samples d pixels away. d = 0: no change.
void Sharpen(TFastBMP &bmp, int d);
// Fills bw x bh blocks with the colour near each block's middle; nothing when
// a side is <= 0.
void Mosaic(TFastBMP &bmp, int bw, int bh);
// Every pixel taken from a random spot up to r - 1 pixels away.
void Spray(const TFastBMP &src, TFastBMP &dst, int r, uint32_t seed = 0);
// The mean of the four samples d pixels away diagonally. d = 0: no change.
void SplitBlur(TFastBMP &bmp, int d);
// SplitBlur(n), SplitBlur(n - 1), ... SplitBlur(1).
void GaussianBlur(TFastBMP &bmp, int n);
// Rows move down by k, circularly (negative k: up).
void RowShift(TFastBMP &bmp, int k);
// Pixels move right by k, circularly (negative k: left).
void ColumnShift(TFastBMP &bmp, int k);
// Adds the same random value in -(r div 2) ... r - 1 - r div 2 to all three channels.
void MonoNoise(TFastBMP &bmp, int r, uint32_t seed = 0);
// Adds such a value to each channel separately.
void ColorNoise(TFastBMP &bmp, int r, uint32_t seed = 0);
// Magnifies the middle: radius R = m x W. Nothing is written when m <= 0.
void FishEye(const TFastBMP &src, TFastBMP &dst, float m);
// A quarter turn plus a twist that grows by 1 / T radian per pixel of distance
// from the centre. T = 0 writes nothing.
void Twist(const TFastBMP &src, TFastBMP &dst, float t);

} // namespace filters
