// The recipes behind the soft-glow, pixel arithmetic and rain dialogs: each
// blends the photo with a treated copy of itself. The dialogs run the preview
// recipe on their shrunk preview and the full recipe on the working image;
// ovoimg and tests can run them without a window.
//
// Every routine returns the result of the first library call that failed
// (imaging::SUCCESS when all went through); what was done before the failure
// stays done, as the dialogs record an undo snapshot in any case.
#pragma once

#include "imaging/bitmap/Bitmap.h"

namespace filters {

// ---------------------------------------------------------------- soft glow

// The soft-glow dialog's gamma: the slider runs from 50 to 300 and starts at 100.
constexpr int kSoftGlowGammaMin = 50, kSoftGlowGammaMax = 300, kSoftGlowGammaStart = 100;

// The preview of soft glow with gamma `gamma` (hundredths, capped at 700), in
// place: gamma; the average of the copy darkened by 70/1000 and the copy blurred
// by a 10-pixel box; brighter by 150/1000, contrast +120/1000.
int SoftGlowPreview(imaging::Bitmap &preview, int gamma);
// The final soft glow: as the preview, blurred by a Gaussian of radius 100
// instead of the box (the preview is an approximation of this).
int SoftGlow(imaging::Bitmap &image, int gamma);

// ---------------------------------------------------------------- pixel arithmetic

// The operation of a pixel-arithmetic label (its tag 1 ... 6): add, AND,
// average, multiply, minimum, maximum (CombineOp codes); -1 for any other tag
// (0 = no label clicked yet).
int PixelOperationCode(int tag);
// The darkened, blurred copy of the pixel-arithmetic effect: `picture`
// darker by 70/1000, then a 10-pixel box blur.
int PixelShadow(imaging::Bitmap &picture);
// The preview of operation `tag`: result = the shadow of a copy of `source`,
// combined with `source` by the operation.
int PixelCombinePreview(imaging::Bitmap &result, const imaging::Bitmap &source, int tag);
// The final effect: `image` combined with its own shadow by the operation. A
// tag without an operation leaves the image as it is (SUCCESS).
int PixelCombine(imaging::Bitmap &image, int tag);

// ---------------------------------------------------------------- rain

// The direction slider (hundredths of a degree) and the strength, which the
// dialog keeps fixed.
constexpr int kRainDirectionMin = 1, kRainDirectionMax = 36000, kRainDirectionStart = 4500;
constexpr int kRainStrength = 50;

// The rain streaks over `source` into `result` (made `source`'s size): white,
// noise over the full range, a motion blur of length `strength` towards
// `direction`, multiplied with `source`; then brighter by 100/1000.
int RainPreview(imaging::Bitmap &result, const imaging::Bitmap &source, int direction,
                int strength = kRainStrength);
// The same streaks laid over `image` in place.
int Rain(imaging::Bitmap &image, int direction, int strength = kRainStrength);

} // namespace filters
