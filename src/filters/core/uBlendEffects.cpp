/*
 * Builds the glow, pixel-combine and rain effects from library calls, each run through Chain,
 * which stops at the first failure and returns its code. The preview variants write into a
 * separate result from a source, while the full variants change the picture in place. Rain reuses
 * RainPreview and swaps its result in only on success.
 */
#include "filters/core/uBlendEffects.h"

#include "imaging/effects/Effects.h"
#include "imaging/transform/Combine.h"

#include <algorithm>
#include <utility>

namespace filters {

using imaging::Bitmap;

namespace {

// The first result that is not SUCCESS, running the steps in order.
template <typename... Steps> int Chain(Steps &&...steps) {
    // The comma fold visits the steps in order; once rc holds a failure, the remaining lambdas are
    // not called.
    int rc = imaging::SUCCESS;
    ((rc == imaging::SUCCESS ? (rc = steps()) : rc), ...);
    return rc;
}

int CombineWhole(Bitmap &destination, const Bitmap &source, int operation) {
    return imaging::CombineBitmap(destination, 0, 0, destination.width, destination.height, source, 0, 0,
                                  operation);
}

// Gamma, then the average of the picture darkened and the picture blurred by
// `blur`, brightened and with more contrast.
template <typename Blur> int Glow(Bitmap &picture, int gamma, Blur &&blur) {
    Bitmap blurred;
    // blurred is copied after the gamma step but before the darkening, so the average mixes the
    // darkened picture with a blurred copy that was not darkened.
    return Chain([&] { return imaging::GammaCorrectBitmap(picture, gamma); },
                 [&] { return imaging::CopyBitmap(blurred, picture); },
                 [&] { return imaging::ChangeBitmapIntensity(picture, -70); }, [&] { return blur(blurred); },
                 [&] { return CombineWhole(picture, blurred, imaging::CB_OP_AVERAGE); },
                 [&] { return imaging::ChangeBitmapIntensity(picture, 150); },
                 [&] { return imaging::ChangeBitmapContrast(picture, 120); });
}

// White noise streaked by the motion blur.
int Streaks(Bitmap &streaks, int direction, int strength) {
    return Chain([&] { return imaging::FillBitmap(streaks, 0xFFFFFF); },
                 [&] { return imaging::AddBitmapNoise(streaks, 1000, imaging::CHANNEL_MASTER); },
                 [&] { return imaging::MotionBlurBitmap(streaks, strength, direction, 0); });
}

} // namespace

int SoftGlowPreview(Bitmap &preview, int gamma) {
    // The preview caps gamma at 700 and blurs with the average filter; SoftGlow leaves gamma
    // uncapped and uses the Gaussian filter.
    return Glow(preview, std::min(gamma, 700), [](Bitmap &b) { return imaging::AverageFilterBitmap(b, 10); });
}

int SoftGlow(Bitmap &image, int gamma) {
    return Glow(image, gamma, [](Bitmap &b) { return imaging::GaussianFilterBitmap(b, 100); });
}

int PixelOperationCode(int tag) {
    // Tags 1-6 map in order to add, and, average, multiply, min and max; any other tag gives -1.
    static constexpr int kCodes[] = {imaging::CB_OP_ADD,      imaging::CB_OP_AND, imaging::CB_OP_AVERAGE,
                                     imaging::CB_OP_MULTIPLY, imaging::CB_OP_MIN, imaging::CB_OP_MAX};
    return tag >= 1 && tag <= 6 ? kCodes[tag - 1] : -1;
}

int PixelShadow(Bitmap &picture) {
    return Chain([&] { return imaging::ChangeBitmapIntensity(picture, -70); },
                 [&] { return imaging::AverageFilterBitmap(picture, 10); });
}

int PixelCombinePreview(Bitmap &result, const Bitmap &source, int tag) {
    const int code = PixelOperationCode(tag);
    // An unknown tag is an error here, but PixelCombine treats it as SUCCESS and leaves the
    // picture unchanged.
    if (code < 0)
        return imaging::ERR_INV_PARAMETER;
    return Chain([&] { return imaging::CopyBitmap(result, source); }, [&] { return PixelShadow(result); },
                 [&] { return CombineWhole(result, source, code); });
}

int PixelCombine(Bitmap &image, int tag) {
    const int code = PixelOperationCode(tag);
    if (code < 0)
        return imaging::SUCCESS;
    Bitmap shadow;
    // The darkened, blurred shadow is combined onto the picture with the tag's operation.
    return Chain([&] { return imaging::CopyBitmap(shadow, image); }, [&] { return PixelShadow(shadow); },
                 [&] { return CombineWhole(image, shadow, code); });
}

int RainPreview(Bitmap &result, const Bitmap &source, int direction, int strength) {
    // The copy is filled with white noise and streaked, then the source is multiplied in and the
    // result brightened.
    return Chain([&] { return imaging::CopyBitmap(result, source); },
                 [&] { return Streaks(result, direction, strength); },
                 [&] { return CombineWhole(result, source, imaging::CB_OP_MULTIPLY); },
                 [&] { return imaging::ChangeBitmapIntensity(result, 100); });
}

int Rain(Bitmap &image, int direction, int strength) {
    Bitmap streaks;
    // The image is the source of the preview and is replaced only when every step succeeded.
    const int rc = RainPreview(streaks, image, direction, strength);
    if (rc == imaging::SUCCESS)
        image = std::move(streaks);
    return rc;
}

} // namespace filters
