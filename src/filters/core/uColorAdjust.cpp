#include "filters/core/uColorAdjust.h"

#include "imaging/bitmap/Parallel.h"
#include "imaging/color/ColorRes.h"
#include "imaging/effects/Effects.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace filters {

using imaging::Bitmap;

int ApplyColorControl(Bitmap &bitmap, int mode, int first, int second, int third) {
    const auto cap = [](int v) { return std::min(v, kColorControlCap); };
    int rc = imaging::SUCCESS;
    const auto step = [&rc](int result) {
        if (rc == imaging::SUCCESS && result != imaging::SUCCESS)
            rc = result;
    };
    switch (mode) {
    case CC_BRIGHTNESS:
        step(imaging::ChangeBitmapIntensity(bitmap, cap(first)));
        step(imaging::ChangeBitmapContrast(bitmap, cap(second)));
        step(imaging::GammaCorrectBitmap(bitmap, cap(third)));
        break;
    case CC_HUE:
        step(imaging::ChangeBitmapHue(bitmap, cap(first)));
        step(imaging::ChangeBitmapSaturation(bitmap, cap(second)));
        break;
    default: break;
    }
    return rc;
}

int OffsetRGB(const Bitmap &source, Bitmap &target, int red, int green, int blue) {
    if (!source.allocated() || source.width <= 0 || source.height <= 0)
        return imaging::ERR_NO_BITMAP;
    const Bitmap *input = &source;
    Bitmap converted;
    if (source.bitsPerPixel != 24) {
        const int rc = imaging::ColorResBitmap(source, converted, 24, imaging::CRF_BYTEORDERBGR);
        if (rc != imaging::SUCCESS)
            return rc;
        input = &converted;
    }
    // One table per channel, in the stored order blue, green, red.
    std::array<std::array<uint8_t, 256>, 3> table{};
    const int offsets[3] = {std::clamp(blue, -255, 255), std::clamp(green, -255, 255),
                            std::clamp(red, -255, 255)};
    for (int c = 0; c < 3; ++c)
        for (int v = 0; v < 256; ++v)
            table[size_t(c)][size_t(v)] = OffsetChannel(uint8_t(v), offsets[c]);

    // A target of the right shape is written over (no new allocation).
    Bitmap out;
    if (&target != input && target.allocated() && target.width == input->width &&
        target.height == input->height && target.bitsPerPixel == 24 &&
        target.viewPerspective == imaging::TOP_LEFT &&
        target.bytesPerLine == imaging::BytesPerLine(input->width, 24)) {
        out = std::move(target);
        out.region = imaging::Region{};
    } else {
        const int rc = imaging::CreateBitmap(out, input->width, input->height, 24);
        if (rc != imaging::SUCCESS)
            return rc;
    }
    out.xResolution = input->xResolution;
    out.yResolution = input->yResolution;
    const int width = input->width;
    imaging::ParallelRows(0, out.height, [&](int y) {
        const uint8_t *s = input->row(y);
        uint8_t *d = out.row(y);
        for (int x = 0; x < width; ++x, s += 3, d += 3) {
            d[0] = table[0][s[0]];
            d[1] = table[1][s[1]];
            d[2] = table[2][s[2]];
        }
    });
    target = std::move(out);
    return imaging::SUCCESS;
}

int ApplyGrayBalance(Bitmap &bitmap, int redSlider, int greenSlider, int blueSlider) {
    const auto weights = [](int slider) {
        const double f = slider / 100.0;
        return imaging::ColorBalance{f, f, f};
    };
    return imaging::BalanceColors(bitmap, weights(redSlider), weights(greenSlider), weights(blueSlider));
}

int ChangeColorDepth(Bitmap &bitmap, ColorDepth depth) {
    if (!bitmap.allocated())
        return imaging::ERR_NO_BITMAP;
    // Two-step conversions work on a copy so that a failure leaves the picture.
    Bitmap work = bitmap;
    int rc = imaging::SUCCESS;
    switch (depth) {
    case ColorDepth::BlackWhite: {
        const std::vector<imaging::RgbQuad> palette = imaging::BlackWhitePalette();
        rc = imaging::ColorResBitmap(work, work, 1, imaging::CRF_FLOYDSTEINBERGDITHERING, &palette);
        break;
    }
    case ColorDepth::HalfTone: rc = imaging::HalfToneBitmap(work, imaging::HT_VIEW, 0, 1); break;
    case ColorDepth::Grey16:
        rc = imaging::GrayScaleBitmap(work, 8);
        if (rc == imaging::SUCCESS)
            rc = imaging::ColorResBitmap(work, work, 4, imaging::CRF_FLOYDSTEINBERGDITHERING);
        break;
    case ColorDepth::Grey256:
        rc = imaging::GrayScaleBitmap(work, 8);
        if (rc == imaging::SUCCESS)
            rc = imaging::ColorResBitmap(work, work, 8, imaging::CRF_IDENTITYPALETTE);
        break;
    case ColorDepth::Colour16:
        rc = imaging::ColorResBitmap(work, work, 4, imaging::CRF_FLOYDSTEINBERGDITHERING);
        break;
    case ColorDepth::Colour256:
        rc = imaging::ColorResBitmap(work, work, 8, imaging::CRF_FLOYDSTEINBERGDITHERING);
        break;
    case ColorDepth::HighColour:
        rc = imaging::ColorResBitmap(work, work, 16, imaging::CRF_BYTEORDERBGR);
        break;
    case ColorDepth::TrueColour:
        rc = imaging::ColorResBitmap(work, work, 24, imaging::CRF_BYTEORDERBGR);
        break;
    }
    if (rc == imaging::SUCCESS)
        bitmap = std::move(work);
    return rc;
}

} // namespace filters
