// The arithmetic behind the colour adjustment dialogs and the colour depth
// commands: brightness/contrast/gamma and hue/saturation with their cap, the
// red/green/blue offsets, the grey balance, and the eight colour depths.
//
// The dialogs and the main window call these on the working image and on
// their previews, so a preview and "확인" always compute the same thing.
#pragma once

#include "imaging/bitmap/Bitmap.h"

#include <array>
#include <cstdint>

namespace filters {

// The modes of the colour adjustment window.
enum ColorControlMode : int {
    CC_COMPRESS = 0,   // JPEG quality preview (no adjustment)
    CC_BRIGHTNESS = 1, // brightness, contrast, gamma
    CC_HUE = 2,        // hue, saturation
};

// Slider values above this act as this value (the sliders reach 1000).
constexpr int kColorControlCap = 700;

// Mode CC_BRIGHTNESS: ChangeBitmapIntensity(first), ChangeBitmapContrast(second),
// GammaCorrectBitmap(third); mode CC_HUE: ChangeBitmapHue(first),
// ChangeBitmapSaturation(second). Each value is first capped at
// kColorControlCap; negative values pass unchanged. Any other mode leaves the
// bitmap as it is. The first failing call's code, else SUCCESS.
int ApplyColorControl(imaging::Bitmap &bitmap, int mode, int first, int second, int third);

// One colour byte moved by an offset: max(0, v + d) for d <= 0, else min(255, v + d).
constexpr uint8_t OffsetChannel(uint8_t v, int d) {
    const int r = int(v) + d;
    return d <= 0 ? uint8_t(r < 0 ? 0 : r) : uint8_t(r > 255 ? 255 : r);
}

// target = source with every red byte moved by red, green by green, blue by
// blue (offsets -255 ... 255, larger ones are clamped). target becomes a
// 24-bit picture of the source's size, top row first, without a region;
// source of another depth is read as 24 bits. target may not be source. A
// target that already has that shape is written over without a new
// allocation (the previews reuse their buffers).
// ERR_NO_BITMAP when source holds no pixels.
int OffsetRGB(const imaging::Bitmap &source, imaging::Bitmap &target, int red, int green, int blue);

// A shrunk copy for display: thumb becomes thumbWidth x thumbHeight (each
// limited to 1 ... the source's side), 24 bits, top row first, and each of
// its pixels the rounded mean of the source pixels that fall in it (source
// column x falls in x * thumbWidth / width, likewise rows). Source of another
// depth is read as 24 bits. ERR_NO_BITMAP when source holds no pixels.
int BoxShrink(const imaging::Bitmap &source, imaging::Bitmap &thumb, int thumbWidth, int thumbHeight);

// OffsetRGB and BoxShrink of its result in one pass over the pixels (the
// RGB window's preview): the same target and thumb as the two calls.
int OffsetRGBWithThumb(const imaging::Bitmap &source, imaging::Bitmap &target, int red, int green, int blue,
                       imaging::Bitmap &thumb, int thumbWidth, int thumbHeight);

// The grey balance: every output channel becomes the sum of the input's
// three channels times that channel's slider / 100 (BalanceColors with the
// three weights of a channel equal). Sliders 10 ... 100.
int ApplyGrayBalance(imaging::Bitmap &bitmap, int redSlider, int greenSlider, int blueSlider);

// The colour depth commands, in menu order.
enum class ColorDepth : int {
    BlackWhite, // 1 bit, black and white, dithered
    HalfTone,   // black-and-white dots
    Grey16,     // 4-bit grey, dithered
    Grey256,    // 8-bit grey
    Colour16,   // 4 bits, optimised palette, dithered
    Colour256,  // 8 bits, optimised palette, dithered
    HighColour, // 16 bits
    TrueColour, // 24 bits
};
constexpr std::array<ColorDepth, 8> kColorDepths{
    ColorDepth::BlackWhite, ColorDepth::HalfTone,  ColorDepth::Grey16,     ColorDepth::Grey256,
    ColorDepth::Colour16,   ColorDepth::Colour256, ColorDepth::HighColour, ColorDepth::TrueColour};

// Converts the picture to the depth. SUCCESS, or the failing call's code
// with the picture left as it was.
int ChangeColorDepth(imaging::Bitmap &bitmap, ColorDepth depth);

} // namespace filters
