// Tone and colour operations.
#include "EffectTestUtil.h"

#include "imaging/effects/Effects.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

using namespace imaging;
using namespace effecttest;

namespace {

TEST(Tone, NeutralArgumentsLeaveThePictureUnchanged) {
    // Each ColorBalance gives the weights of input red, green and blue for one output channel. So
    // red, green, blue in that order leave every channel as it was, matching the swap and grey
    // cases below.
    const ColorBalance red{1, 0, 0}, green{0, 1, 0}, blue{0, 0, 1};
    // Each entry uses an argument that must make its operation change nothing, down to the last
    // byte of the photo.
    const std::vector<std::pair<const char *, std::function<int(Bitmap &)>>> neutral = {
        {"intensity 0", [](Bitmap &b) { return ChangeBitmapIntensity(b, 0); }},
        {"contrast 0", [](Bitmap &b) { return ChangeBitmapContrast(b, 0); }},
        {"hue 0", [](Bitmap &b) { return ChangeBitmapHue(b, 0); }},
        {"saturation 0", [](Bitmap &b) { return ChangeBitmapSaturation(b, 0); }},
        {"gamma 100", [](Bitmap &b) { return GammaCorrectBitmap(b, 100); }},
        {"sharpen 0", [](Bitmap &b) { return SharpenBitmap(b, 0); }},
        {"solarize 255", [](Bitmap &b) { return SolarizeBitmap(b, 255); }},
        {"balance identity", [&](Bitmap &b) { return BalanceColors(b, red, green, blue); }},
        {"noise range 0", [](Bitmap &b) { return AddBitmapNoise(b, 0, CHANNEL_MASTER, 1); }},
        {"average 1", [](Bitmap &b) { return AverageFilterBitmap(b, 1); }},
        {"oilify 1", [](Bitmap &b) { return OilifyBitmap(b, 1); }},
        {"motion 1", [](Bitmap &b) { return MotionBlurBitmap(b, 1, 4500, 0); }},
        {"wind fully transparent", [](Bitmap &b) { return WindBitmap(b, 10, 0, 100, 1); }},
        {"lens flare at brightness 0", [](Bitmap &b) { return LensFlareBitmap(b, 5, 5, 0, 0, 0xFFFFFF); }},
    };
    for (const auto &[name, run] : neutral) {
        Bitmap b = Photo();
        const Bitmap original = b;
        ASSERT_EQ(run(b), SUCCESS) << name;
        EXPECT_TRUE(Same(b, original)) << name;
    }
}

TEST(Tone, InvertTwiceIsTheIdentity) {
    Bitmap b = Photo(33, 21, 32);
    const Bitmap original = b;
    ASSERT_EQ(InvertBitmap(b), SUCCESS);
    // Inverting subtracts the colour from 0xFFFFFF, which gives 255 - c in each channel without
    // borrows. The second pass restores every byte, including those of the 32-bit pixels.
    EXPECT_EQ(GetPixelColor(b, 0, 0), 0xFFFFFF - GetPixelColor(original, 0, 0));
    ASSERT_EQ(InvertBitmap(b), SUCCESS);
    EXPECT_TRUE(Same(b, original));
}

TEST(Tone, PosterizeLeavesAtMostThatManyValuesPerChannel) {
    for (int levels : {2, 4, 7, 64}) {
        Bitmap b = Photo(120, 90);
        ASSERT_EQ(PosterizeBitmap(b, levels), SUCCESS);
        // The distinct values of each of the three colour bytes are collected separately, and none
        // may hold more than levels values.
        std::set<int> values[3];
        for (int y = 0; y < b.height; ++y)
            for (int x = 0; x < b.width; ++x)
                for (int c = 0; c < 3; ++c)
                    values[c].insert(b.row(y)[x * 3 + c]);
        for (const auto &v : values)
            EXPECT_LE(int(v.size()), levels);
        // Posterizing again to the same levels changes nothing.
        const Bitmap once = b;
        // Posterizing an already posterized picture must change nothing, so the output levels map
        // to themselves.
        ASSERT_EQ(PosterizeBitmap(b, levels), SUCCESS);
        EXPECT_TRUE(Same(b, once));
    }
}

TEST(Tone, PointOperationsMapValuesAsDocumented) {
    struct Case {
        const char *name;
        std::function<int(Bitmap &)> run;
        Color in, out;
    };
    // Each case fills a 5 x 3 picture with in and checks one pixel, so out is the exact mapping of
    // in. Solarize 128 maps 200 to 255 - 200 = 55 and keeps 100 and 128, so only values above the
    // threshold flip. Intensity +500 moves each channel halfway to 255: 0 to 127.5 and 100 to
    // 177.5, which become 128 and 178.
    const std::vector<Case> cases = {
        {"solarize inverts above the threshold", [](Bitmap &b) { return SolarizeBitmap(b, 128); },
         MakeColor(200, 100, 128), MakeColor(55, 100, 128)},
        {"intensity +1000 is white", [](Bitmap &b) { return ChangeBitmapIntensity(b, 1000); },
         MakeColor(10, 100, 200), MakeColor(255, 255, 255)},
        {"intensity -1000 is black", [](Bitmap &b) { return ChangeBitmapIntensity(b, -1000); },
         MakeColor(10, 100, 200), MakeColor(0, 0, 0)},
        {"intensity +500 halfway to white", [](Bitmap &b) { return ChangeBitmapIntensity(b, 500); },
         MakeColor(0, 100, 255), MakeColor(128, 178, 255)},
        {"contrast -1000 is flat grey", [](Bitmap &b) { return ChangeBitmapContrast(b, -1000); },
         MakeColor(0, 90, 255), MakeColor(128, 128, 128)},
        {"contrast +1000 is black and white", [](Bitmap &b) { return ChangeBitmapContrast(b, 1000); },
         MakeColor(127, 128, 250), MakeColor(0, 255, 255)},
        {"gamma 200 brightens mid tones", [](Bitmap &b) { return GammaCorrectBitmap(b, 200); },
         MakeColor(0, 64, 255), MakeColor(0, 128, 255)},
        {"saturation -1000 is grey", [](Bitmap &b) { return ChangeBitmapSaturation(b, -1000); },
         MakeColor(255, 0, 0), MakeColor(76, 76, 76)},
        {"hue 1000 turns red into cyan", [](Bitmap &b) { return ChangeBitmapHue(b, 1000); },
         MakeColor(200, 20, 20), MakeColor(20, 200, 200)},
        {"hue 333 turns red towards green", [](Bitmap &b) { return ChangeBitmapHue(b, 333); },
         MakeColor(255, 0, 0), MakeColor(255, 255, 0)},
        {"grey balance 0.55",
         [](Bitmap &b) {
             // Each output channel is 0.55 times the sum of the inputs: 0.55 x (100 + 50 + 10) =
             // 88 for all three.
             const ColorBalance f{0.55, 0.55, 0.55};
             return BalanceColors(b, f, f, f);
         },
         MakeColor(100, 50, 10), MakeColor(88, 88, 88)},
        {"grey balance clamps",
         [](Bitmap &b) {
             // Here 0.55 x 600 = 330, which is clamped to 255.
             const ColorBalance f{0.55, 0.55, 0.55};
             return BalanceColors(b, f, f, f);
         },
         MakeColor(200, 200, 200), MakeColor(255, 255, 255)},
        {"balance swaps red and blue",
         [](Bitmap &b) {
             // The red output takes all of the blue input and the blue output all of the red, so
             // (10, 20, 30) becomes (30, 20, 10).
             return BalanceColors(b, ColorBalance{0, 0, 1}, ColorBalance{0, 1, 0}, ColorBalance{1, 0, 0});
         },
         MakeColor(10, 20, 30), MakeColor(30, 20, 10)},
    };
    // More worked values. Contrast +1000 splits between 127 and 128, sending them to 0 and 255.
    // Gamma 200 lifts 64 to 128, in line with 255 x (64 / 255)^(1/2), about 127.7. Saturation
    // -1000 turns pure red into grey 76, about 0.3 of its value.
    for (const Case &c : cases) {
        // Going by the hue cases, 1000 is half a turn (red to cyan) and 333 about a sixth of a
        // turn (red to yellow).
        Bitmap b = Flat(5, 3, c.in);
        ASSERT_EQ(c.run(b), SUCCESS) << c.name;
        // On failure the colour is printed in hex, so each channel's byte can be read off.
        EXPECT_EQ(GetPixelColor(b, 2, 1), c.out) << c.name << ": got " << std::hex << GetPixelColor(b, 2, 1);
    }
}

TEST(Tone, StrongerSettingsGoFurther) {
    const Bitmap photo = Photo();
    // mean and detail each run an operation on a fresh copy of the photo and return the resulting
    // Mean or Detail, so every comparison starts from the same input.
    auto mean = [&](const std::function<int(Bitmap &)> &run) {
        Bitmap b = photo;
        EXPECT_EQ(run(b), SUCCESS);
        return Mean(b);
    };
    auto detail = [&](const std::function<int(Bitmap &)> &run) {
        Bitmap b = photo;
        EXPECT_EQ(run(b), SUCCESS);
        return Detail(b);
    };
    // Intensity is compared both with the photo and between two positive strengths. Gamma is
    // compared above and below 100, and contrast up and down.
    EXPECT_LT(mean([](Bitmap &b) { return ChangeBitmapIntensity(b, -70); }), Mean(photo));
    EXPECT_GT(mean([](Bitmap &b) { return ChangeBitmapIntensity(b, 150); }),
              mean([](Bitmap &b) { return ChangeBitmapIntensity(b, 100); }));
    EXPECT_GT(mean([](Bitmap &b) { return GammaCorrectBitmap(b, 300); }), Mean(photo));
    EXPECT_LT(mean([](Bitmap &b) { return GammaCorrectBitmap(b, 50); }), Mean(photo));
    EXPECT_GT(detail([](Bitmap &b) { return ChangeBitmapContrast(b, 150); }), Detail(photo));
    EXPECT_LT(detail([](Bitmap &b) { return ChangeBitmapContrast(b, -300); }), Detail(photo));
}

TEST(Tone, HueThereAndBackIsCloseToTheOriginal) {
    Bitmap b = Photo();
    const Bitmap original = b;
    // The hue is turned by 400 and back by -400. The first step must change something, and
    // rounding in between may leave each byte off by up to 3.
    ASSERT_EQ(ChangeBitmapHue(b, 400), SUCCESS);
    EXPECT_GT(CountDifferent(b, original), 0);
    ASSERT_EQ(ChangeBitmapHue(b, -400), SUCCESS);
    // Bytes are read over width x 3 per row, which covers a 24-bit row.
    for (int y = 0; y < b.height; ++y)
        for (int x = 0; x < b.width * 3; ++x)
            ASSERT_NEAR(b.row(y)[x], original.row(y)[x], 3);
}

TEST(Tone, SaturationKeepsGreysAndStrengthensColours) {
    // A grey has no saturation to scale, so even +800 leaves (90, 90, 90). A reddish (150, 100,
    // 100) has a red-green gap of 50, which +1000 must widen.
    Bitmap grey = Flat(4, 4, MakeColor(90, 90, 90));
    ASSERT_EQ(ChangeBitmapSaturation(grey, 800), SUCCESS);
    EXPECT_EQ(GetPixelColor(grey, 1, 1), MakeColor(90, 90, 90));
    Bitmap colour = Flat(4, 4, MakeColor(150, 100, 100));
    ASSERT_EQ(ChangeBitmapSaturation(colour, 1000), SUCCESS);
    const Color c = GetPixelColor(colour, 1, 1);
    EXPECT_GT(ColorR(c) - ColorG(c), 50);
}

TEST(Tone, AutoLevelsStretchTheRange) {
    // Channels confined to 50 ... 200 (red) and 100 ... 150 (green), blue flat.
    Bitmap b;
    // With 151 columns, x = 150 gives red 50 + 150 = 200 and green 100 + 150 / 3 = 150.
    CreateBitmap(b, 151, 4, 24);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 151; ++x)
            PutPixelColor(b, x, y, MakeColor(uint8_t(50 + x), uint8_t(100 + x / 3), 80));
    struct Case {
        int mode;
        int redLow, redHigh, greenLow, greenHigh;
    };
    // AUTO_LEVEL stretches each channel by its own range. AUTO_CONTRAST applies one range, 50 ...
    // 200, taken over red, green and blue together to every channel, so green reports that range
    // as well.
    for (const Case &c : {Case{AUTO_LEVEL, 50, 200, 100, 150}, Case{AUTO_CONTRAST, 50, 200, 50, 200}}) {
        Bitmap t = b;
        ColorLevels levels;
        // Clip amounts of 0 make the levels the exact extremes. In both modes red 50 maps to 0 and
        // red 200 to 255.
        ASSERT_EQ(AutoColorLevelBitmap(t, &levels, 0, 0, c.mode), SUCCESS);
        EXPECT_EQ(levels.low[0], c.redLow);
        EXPECT_EQ(levels.high[0], c.redHigh);
        EXPECT_EQ(levels.low[1], c.greenLow);
        EXPECT_EQ(levels.high[1], c.greenHigh);
        EXPECT_EQ(ColorR(GetPixelColor(t, 0, 0)), 0);
        EXPECT_EQ(ColorR(GetPixelColor(t, 150, 0)), 255);
    }
    // Clipping ignores a few extreme pixels.
    Bitmap spots = b;
    // One black pixel among 604 would pull red's low to 0. With clip amounts 50 and 50 it is
    // ignored, and the low stays at 50 or above.
    PutPixelColor(spots, 0, 0, MakeColor(0, 0, 0));
    ColorLevels levels;
    ASSERT_EQ(AutoColorLevelBitmap(spots, &levels, 50, 50, AUTO_LEVEL), SUCCESS);
    EXPECT_GE(levels.low[0], 50);
    // Auto intensity brings a dark picture's mean brightness up towards mid grey.
    Bitmap dark = Photo();
    // Darkening by -600 gives a dark input. AUTO_INTENSITY must report a gamma above 100 and raise
    // the mean by more than 20.
    ChangeBitmapIntensity(dark, -600);
    const double before = Mean(dark);
    ASSERT_EQ(AutoColorLevelBitmap(dark, &levels, 50, 50, AUTO_INTENSITY), SUCCESS);
    EXPECT_GT(levels.gamma, 100);
    EXPECT_GT(Mean(dark), before + 20);
}

TEST(Tone, HalfToneIsBlackAndWhiteAndFollowsBrightness) {
    for (int type : {HT_VIEW, HT_PRINT}) {
        Bitmap b;
        CreateBitmap(b, 64, 64, 24);
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
                PutPixelColor(b, x, y, x < 32 ? MakeColor(60, 60, 60) : MakeColor(200, 200, 200));
        // Each half-tone type runs on a 64 x 64 picture split into grey 60 on the left and grey
        // 200 on the right. HT_PRINT gets 4500 and 8 as its last two arguments, HT_VIEW gets 0 and
        // 1.
        ASSERT_EQ(HalfToneBitmap(b, type, type == HT_PRINT ? 4500 : 0, type == HT_PRINT ? 8 : 1), SUCCESS);
        int whiteLeft = 0, whiteRight = 0;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                const Color c = GetPixelColor(b, x, y);
                // Every output pixel must be pure black or pure white.
                ASSERT_TRUE(c == 0 || c == 0xFFFFFF);
                (x < 32 ? whiteLeft : whiteRight) += c != 0;
            }
        // About 60/255 and 200/255 of each half is white.
        EXPECT_NEAR(whiteLeft / 2048.0, 60 / 255.0, 0.08) << type;
        // Each half holds 32 x 64 = 2048 pixels, and its white fraction must match its grey level
        // over 255 within 0.08.
        EXPECT_NEAR(whiteRight / 2048.0, 200 / 255.0, 0.08) << type;
    }
}

} // namespace
