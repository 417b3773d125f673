// The arithmetic of the colour adjustment dialogs and the colour depth
// commands: the cap at 700, the channel offsets, the grey balance and the
// eight depths.
#include "FilterTestUtil.h"
#include "filters/core/uColorAdjust.h"
#include "imaging/color/ColorRes.h"
#include "imaging/effects/Effects.h"

#include <gtest/gtest.h>

#include <set>

using namespace filtertest;
using filters::ColorDepth;

// Positive first and second values above 700 act as 700 in both brightness and hue modes. Negative
// values pass through unchanged.
TEST(ColorAdjust, ValuesAboveTheCapActAsTheCap) {
    const Bitmap source = Coordinates(40, 30);
    struct Case {
        int mode, first, second, third;
        int cappedFirst, cappedSecond;
    };
    const Case cases[] = {
        {filters::CC_BRIGHTNESS, 1000, 0, 100, 700, 0},
        {filters::CC_BRIGHTNESS, 0, 900, 100, 0, 700},
        {filters::CC_HUE, 1000, 0, 0, 700, 0},
        {filters::CC_HUE, 0, 800, 0, 0, 700},
        {filters::CC_BRIGHTNESS, -1000, -1000, 100, -1000, -1000},
    };
    for (const Case &c : cases) {
        Bitmap a = source, b = source;
        ASSERT_EQ(filters::ApplyColorControl(a, c.mode, c.first, c.second, c.third), SUCCESS);
        ASSERT_EQ(filters::ApplyColorControl(b, c.mode, c.cappedFirst, c.cappedSecond, c.third), SUCCESS);
        EXPECT_EQ(a, b) << c.mode << " " << c.first << " " << c.second;
        // Each case must really change the picture, so the comparison above does not pass merely
        // because both calls did nothing.
        EXPECT_NE(a, source);
    }
    // Negative values pass unchanged: -1000 is not -700.
    Bitmap a = source, b = source;
    filters::ApplyColorControl(a, filters::CC_BRIGHTNESS, -1000, 0, 100);
    filters::ApplyColorControl(b, filters::CC_BRIGHTNESS, -700, 0, 100);
    EXPECT_NE(a, b);
    // The gamma is capped too, and the mode order is intensity, contrast, gamma.
    a = source;
    b = source;
    // A gamma of 900 is capped to 700. The result equals intensity, contrast and gamma applied one
    // after another in that order.
    filters::ApplyColorControl(a, filters::CC_BRIGHTNESS, 200, 300, 900);
    imaging::ChangeBitmapIntensity(b, 200);
    imaging::ChangeBitmapContrast(b, 300);
    imaging::GammaCorrectBitmap(b, 700);
    EXPECT_EQ(a, b);
    // The start values and the compress mode change nothing.
    a = source;
    // These are the neutral values for each mode; the compress mode ignores its values.
    filters::ApplyColorControl(a, filters::CC_BRIGHTNESS, 0, 0, 100);
    filters::ApplyColorControl(a, filters::CC_HUE, 0, 0, 0);
    filters::ApplyColorControl(a, filters::CC_COMPRESS, 500, 500, 500);
    EXPECT_EQ(a, source);
}

TEST(ColorAdjust, OffsetsClampEachChannel) {
    // The channel value plus the offset is clamped to 0 to 255: 250 + 40 gives 255 and 10 - 40
    // gives 0.
    EXPECT_EQ(filters::OffsetChannel(250, 40), 255);
    EXPECT_EQ(filters::OffsetChannel(250, -40), 210);
    EXPECT_EQ(filters::OffsetChannel(10, -40), 0);
    EXPECT_EQ(filters::OffsetChannel(10, 0), 10);
    EXPECT_EQ(filters::OffsetChannel(0, 255), 255);

    const Bitmap source = Filled(5, 4, {10, 10, 250}); // blue, green, red
    Bitmap target;
    // The offsets come in red, green, blue order, but pixels are stored blue, green, red, so the
    // first offset changes byte 2. The source is never modified.
    ASSERT_EQ(filters::OffsetRGB(source, target, 40, 0, 0), SUCCESS);
    EXPECT_EQ(At(target, 4, 3), (Bgr{10, 10, 255}));
    ASSERT_EQ(filters::OffsetRGB(source, target, -40, 0, 0), SUCCESS);
    EXPECT_EQ(At(target, 0, 0), (Bgr{10, 10, 210}));
    ASSERT_EQ(filters::OffsetRGB(source, target, 0, 5, -20), SUCCESS);
    // Green 10 + 5 = 15, and blue 10 - 20 is clamped to 0.
    EXPECT_EQ(At(target, 2, 1), (Bgr{0, 15, 250}));
    EXPECT_EQ(source, Filled(5, 4, {10, 10, 250}));
}

TEST(ColorAdjust, OffsetsReadAnyDepthAndOrder) {
    // A bottom-left raster comes back top row first, the same picture.
    const Bitmap upright = Coordinates(7, 5);
    Bitmap stored;
    imaging::ChangeBitmapViewPerspective(stored, upright, imaging::BOTTOM_LEFT);
    Bitmap a, b;
    ASSERT_EQ(filters::OffsetRGB(upright, a, 3, -4, 5), SUCCESS);
    ASSERT_EQ(filters::OffsetRGB(stored, b, 3, -4, 5), SUCCESS);
    // The output is always top-left 24 bits, so both the stored and the upright source give the
    // same bytes.
    EXPECT_EQ(b.viewPerspective, imaging::TOP_LEFT);
    EXPECT_EQ(a.data, b.data);
    // An 8-bit grey raster is read as 24 bits.
    Bitmap grey;
    imaging::CreateBitmap(grey, 3, 2, 8);
    grey.data.assign(grey.data.size(), 100);
    ASSERT_EQ(filters::OffsetRGB(grey, a, 0, 0, 200), SUCCESS);
    EXPECT_EQ(a.bitsPerPixel, 24);
    // Grey 100 becomes (100, 100, 100), and the blue offset of 200 then clamps at 255.
    EXPECT_EQ(At(a, 2, 1), (Bgr{255, 100, 100}));
    EXPECT_EQ(filters::OffsetRGB(Bitmap{}, a, 0, 0, 0), imaging::ERR_NO_BITMAP);
}

TEST(ColorAdjust, GrayBalanceWeighsTheThreeChannelsAlike) {
    const Bitmap source = Coordinates(20, 10);
    Bitmap a = source, b = source;
    // The percentages become weights of 0.55 passed alike for each of the three balances.
    ASSERT_EQ(filters::ApplyGrayBalance(a, 55, 55, 55), SUCCESS);
    const imaging::ColorBalance w{0.55, 0.55, 0.55};
    imaging::BalanceColors(b, w, w, w);
    EXPECT_EQ(a, b);
    // (blue 3, green 2, red 1): red 0.1 * 6, green 0.5 * 6, blue 1.0 * 6.
    Bitmap pixel = Filled(1, 1, {3, 2, 1});
    filters::ApplyGrayBalance(pixel, 10, 50, 100);
    // Red 0.1 * 6 = 0.6 rounds to 1.
    EXPECT_EQ(At(pixel, 0, 0), (Bgr{6, 3, 1}));
}

TEST(ColorAdjust, ColourDepths) {
    const Bitmap photo = Coordinates(64, 48);
    // The entries follow the order of kColorDepths. Half tone is -1, so its depth is not checked,
    // but its width still is.
    const int bits[] = {1, -1, 4, 8, 4, 8, 16, 24}; // half tone: whatever depth it keeps
    for (size_t i = 0; i < filters::kColorDepths.size(); ++i) {
        Bitmap b = photo;
        ASSERT_EQ(filters::ChangeColorDepth(b, filters::kColorDepths[i]), SUCCESS) << i;
        if (bits[i] > 0) {
            EXPECT_EQ(b.bitsPerPixel, bits[i]) << i;
        }
        EXPECT_EQ(b.width, 64);
    }
    // The grey depths hold only grey palette entries.
    for (ColorDepth depth : {ColorDepth::Grey16, ColorDepth::Grey256}) {
        Bitmap b = photo;
        filters::ChangeColorDepth(b, depth);
        for (const imaging::RgbQuad &q : b.palette)
            EXPECT_TRUE(q.red == q.green && q.green == q.blue);
    }
    Bitmap empty;
    EXPECT_EQ(filters::ChangeColorDepth(empty, ColorDepth::TrueColour), imaging::ERR_NO_BITMAP);
}

TEST(ColorAdjust, BlackAndWhiteThenTrueColourHoldsOnlyBlackAndWhite) {
    for (ColorDepth first : {ColorDepth::BlackWhite, ColorDepth::HalfTone}) {
        Bitmap b = Coordinates(64, 48);
        ASSERT_EQ(filters::ChangeColorDepth(b, first), SUCCESS);
        ASSERT_EQ(filters::ChangeColorDepth(b, ColorDepth::TrueColour), SUCCESS);
        EXPECT_EQ(b.bitsPerPixel, 24);
        std::set<Bgr> colours;
        for (int y = 0; y < b.height; ++y)
            for (int x = 0; x < b.width; ++x)
                colours.insert(At(b, x, y));
        // Colour is not brought back after black and white or half tone: the 24-bit result holds
        // only pure black and pure white.
        EXPECT_EQ(colours, (std::set<Bgr>{{0, 0, 0}, {255, 255, 255}}));
    }
}

TEST(ColorAdjust, BoxShrinkAveragesEachBlock) {
    // 4 x 2 to 2 x 1: the mean of each 2 x 2 block, rounded.
    Bitmap b = Filled(4, 2, {0, 0, 0});
    const uint8_t blues[2][4] = {{10, 20, 200, 201}, {30, 41, 202, 203}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
            b.row(y)[3 * x] = blues[y][x];
    Bitmap thumb;
    ASSERT_EQ(filters::BoxShrink(b, thumb, 2, 1), SUCCESS);
    ASSERT_EQ(thumb.width, 2);
    ASSERT_EQ(thumb.height, 1);
    // The blocks hold blues 10 + 20 + 30 + 41 = 101 and 200 + 201 + 202 + 203 = 806.
    EXPECT_EQ(At(thumb, 0, 0), (Bgr{25, 0, 0}));  // 101 / 4 = 25.25
    EXPECT_EQ(At(thumb, 1, 0), (Bgr{202, 0, 0})); // 806 / 4 = 201.5, halves up
    // Never larger than the source; the same size is a copy.
    ASSERT_EQ(filters::BoxShrink(b, thumb, 10, 10), SUCCESS);
    EXPECT_EQ(thumb.data, b.data);
    EXPECT_EQ(filters::BoxShrink(Bitmap{}, thumb, 2, 2), imaging::ERR_NO_BITMAP);
}

TEST(ColorAdjust, OffsetsWithThumbAreTheTwoStepsInOnePass) {
    // The sizes 301x203 and 41x27 are not whole multiples, so the combined pass must match the two
    // separate steps even where blocks are uneven.
    const Bitmap source = Coordinates(301, 203);
    Bitmap full, thumb, expectedFull, expectedThumb;
    ASSERT_EQ(filters::OffsetRGBWithThumb(source, full, 50, -30, 200, thumb, 41, 27), SUCCESS);
    filters::OffsetRGB(source, expectedFull, 50, -30, 200);
    filters::BoxShrink(expectedFull, expectedThumb, 41, 27);
    EXPECT_EQ(full, expectedFull);
    EXPECT_EQ(thumb, expectedThumb);
    // Buffers of the right shape are written over with the same result.
    ASSERT_EQ(filters::OffsetRGBWithThumb(source, full, 50, -30, 200, thumb, 41, 27), SUCCESS);
    EXPECT_EQ(full, expectedFull);
    EXPECT_EQ(thumb, expectedThumb);
}
