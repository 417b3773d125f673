// Properties every effect keeps: sizes, depths, regions, the fourth byte of
// 32-bit pixels, thread-count independence, failure codes, aborting.
#include "EffectTestUtil.h"

#include "imaging/bitmap/Parallel.h"
#include "imaging/bitmap/Status.h"
#include "imaging/effects/Effects.h"
#include "imaging/region/Region.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace imaging;
using namespace effecttest;

namespace {

// Op pairs a name, which becomes the parameterised test's suffix, with one call of an effect and
// its arguments.
struct Op {
    std::string name;
    std::function<int(Bitmap &)> run;
};

// Every operation with the arguments its callers pass.
const std::vector<Op> &AllOps() {
    // The table is a function-local static, so it is built once and stays alive for the
    // INSTANTIATE_TEST_SUITE_P below that reads it. Names must be unique and use only letters,
    // digits and underscores, as gtest requires for parameter names. ZoomBlur and LensFlare
    // compute their positions from the bitmap they receive, so each test size gets its own centre.
    static const std::vector<Op> ops = {
        {"Invert", [](Bitmap &b) { return InvertBitmap(b); }},
        {"Posterize4", [](Bitmap &b) { return PosterizeBitmap(b, 4); }},
        {"Solarize128", [](Bitmap &b) { return SolarizeBitmap(b, 128); }},
        {"Intensity150", [](Bitmap &b) { return ChangeBitmapIntensity(b, 150); }},
        {"IntensityMinus70", [](Bitmap &b) { return ChangeBitmapIntensity(b, -70); }},
        {"Contrast120", [](Bitmap &b) { return ChangeBitmapContrast(b, 120); }},
        {"Hue500", [](Bitmap &b) { return ChangeBitmapHue(b, 500); }},
        {"Saturation700", [](Bitmap &b) { return ChangeBitmapSaturation(b, 700); }},
        {"Gamma250", [](Bitmap &b) { return GammaCorrectBitmap(b, 250); }},
        {"BalanceGrey",
         [](Bitmap &b) {
             // Judging by the tone tests, a weight of 0.55 on every input for every output channel
             // turns each pixel into a clamped grey of 0.55 times its channel sum.
             const ColorBalance f{0.55, 0.55, 0.55};
             return BalanceColors(b, f, f, f);
         }},
        {"AutoLevel", [](Bitmap &b) { return AutoColorLevelBitmap(b, nullptr, 50, 50, AUTO_LEVEL); }},
        {"AutoContrast", [](Bitmap &b) { return AutoColorLevelBitmap(b, nullptr, 50, 50, AUTO_CONTRAST); }},
        {"AutoIntensity", [](Bitmap &b) { return AutoColorLevelBitmap(b, nullptr, 50, 50, AUTO_INTENSITY); }},
        {"HalfTone", [](Bitmap &b) { return HalfToneBitmap(b, HT_VIEW, 0, 1); }},
        {"HalfTonePrint", [](Bitmap &b) { return HalfToneBitmap(b, HT_PRINT, 4500, 6); }},
        {"Sharpen500", [](Bitmap &b) { return SharpenBitmap(b, 500); }},
        {"SharpenMinus1000", [](Bitmap &b) { return SharpenBitmap(b, -1000); }},
        {"Average10", [](Bitmap &b) { return AverageFilterBitmap(b, 10); }},
        {"Gaussian5", [](Bitmap &b) { return GaussianFilterBitmap(b, 5); }},
        {"Gaussian100", [](Bitmap &b) { return GaussianFilterBitmap(b, 100); }},
        {"MotionBlur", [](Bitmap &b) { return MotionBlurBitmap(b, 50, 4500, 0); }},
        {"MotionBlurOneWay", [](Bitmap &b) { return MotionBlurBitmap(b, 9, 12000, MOTION_UNIDIRECTIONAL); }},
        {"ZoomBlur", [](Bitmap &b) { return ZoomBlurBitmap(b, 30, 1, b.width / 2, b.height / 2); }},
        {"Mosaic10", [](Bitmap &b) { return MosaicBitmap(b, 10); }},
        {"Oilify6", [](Bitmap &b) { return OilifyBitmap(b, 6); }},
        {"Emboss", [](Bitmap &b) { return EmbossBitmap(b, EMBOSS_NE, 500); }},
        {"EdgeDetector", [](Bitmap &b) { return EdgeDetectorBitmap(b, 15, EDGE_SOBEL_ALL); }},
        {"EdgeLaplace", [](Bitmap &b) { return EdgeDetectorBitmap(b, 0, EDGE_LAPLACE_8); }},
        {"Contour", [](Bitmap &b) { return ContourFilterBitmap(b, 50, 35, 15, CONTOUR_THIN); }},
        {"ContourColor", [](Bitmap &b) { return ContourFilterBitmap(b, 30, 90, 2, CONTOUR_LINK_COLOR); }},
        {"Noise", [](Bitmap &b) { return AddBitmapNoise(b, 200, CHANNEL_MASTER, 7); }},
        {"NoiseRed", [](Bitmap &b) { return AddBitmapNoise(b, 1000, CHANNEL_RED, 7); }},
        {"Wind", [](Bitmap &b) { return WindBitmap(b, 10, 9000, 0, 3); }},
        {"LensFlare",
         [](Bitmap &b) { return LensFlareBitmap(b, b.width / 4, b.height / 4, 100, 0, 0x0A9664); }},
        {"LensFlareRays", [](Bitmap &b) { return LensFlareBitmap(b, 10, 30, 80, 1, 0xFFFFFF); }},
        {"Ocean", [](Bitmap &b) { return OceanBitmap(b, 20, 6, -1); }},
        {"Aging",
         [](Bitmap &b) { return AgingBitmap(b, 7, 7, 50, 2, 5, 6, 0x87EBEB, 0x9B9B9B, 0xE6E6E6, 0x49, 11); }},
        {"Dry5", [](Bitmap &b) { return DryBitmap(b, 5); }},
        {"Dice", [](Bitmap &b) { return DiceEffectBitmap(b, 16, 16, 0, 0x111, 0xFFFFFF, 5); }},
        {"DiceRandom", [](Bitmap &b) { return DiceEffectBitmap(b, 12, 20, 40, DICE_BORDER, 0x0000FF, 5); }},
        {"Redeye", [](Bitmap &b) { return RemoveRedeyeBitmap(b, 0xFFFFFF, 145, 100); }},
    };
    return ops;
}

// Each TEST_P below runs once for every Op in AllOps.
class EveryEffect : public ::testing::TestWithParam<Op> {};

TEST_P(EveryEffect, KeepsSizeAndDepthAndIsDeterministic) {
    // Each effect runs on top-down and bottom-up bitmaps. The copies a and b must come out
    // identical, so any randomness in an effect must be repeatable from its arguments.
    for (int perspective : {TOP_LEFT, BOTTOM_LEFT}) {
        Bitmap a = Photo(61, 47, 24, perspective), b = a;
        ASSERT_EQ(GetParam().run(a), SUCCESS);
        ASSERT_EQ(GetParam().run(b), SUCCESS);
        EXPECT_EQ(a.width, 61);
        EXPECT_EQ(a.height, 47);
        EXPECT_EQ(a.bitsPerPixel, 24);
        EXPECT_EQ(a.viewPerspective, perspective);
        EXPECT_TRUE(Same(a, b));
        // Every effect must change at least one pixel of the 61 x 47 photo with these arguments,
        // so an effect that does nothing fails here.
        EXPECT_GT(CountDifferent(a, Photo(61, 47)), 0) << "the effect did nothing";
    }
}

TEST_P(EveryEffect, ChangesNothingOutsideTheRegion) {
    Bitmap original = Photo(64, 48);
    Bitmap b = original;
    // The photo gets an elliptical region. Pixels outside it must stay exactly as they were, at
    // least one pixel inside must change, and the region itself must survive the call.
    ASSERT_EQ(SetBitmapRgnEllipse(b, nullptr, Rect{10, 8, 50, 40}, RGN_SET), SUCCESS);
    ASSERT_EQ(GetParam().run(b), SUCCESS);
    // inside counts changed pixels within the region. Every pixel outside must match the original.
    int inside = 0;
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x) {
            if (b.region.contains(x, y))
                inside += GetPixelColor(b, x, y) != GetPixelColor(original, x, y);
            else
                ASSERT_EQ(GetPixelColor(b, x, y), GetPixelColor(original, x, y)) << x << "," << y;
        }
    EXPECT_GT(inside, 0);
    EXPECT_FALSE(b.region.empty()) << "the region is kept";
}

TEST_P(EveryEffect, RegionWithoutPixelsChangesNothing) {
    Bitmap original = Photo(40, 30);
    Bitmap b = original;
    Bitmap mask;
    // A freshly created 8-bit bitmap of the same size becomes the region mask. The effect must
    // succeed and leave every pixel as it was.
    CreateBitmap(mask, 40, 30, 8);
    ASSERT_EQ(SetBitmapRgnFromMask(b, mask, RGN_SET), SUCCESS);
    ASSERT_EQ(GetParam().run(b), SUCCESS);
    EXPECT_EQ(CountDifferent(b, original), 0);
}

TEST_P(EveryEffect, RegionOfAnotherSizeIsRefused) {
    Bitmap b = Photo(40, 30);
    // A 20 x 10 region with a full 200-byte mask is attached to a 40 x 30 bitmap. Because the
    // sizes differ, every effect must return ERR_INV_PARAMETER and leave the bitmap as it was.
    b.region.width = 20;
    b.region.height = 10;
    b.region.mask.assign(200, 255);
    const Bitmap original = b;
    EXPECT_EQ(GetParam().run(b), ERR_INV_PARAMETER);
    EXPECT_TRUE(Same(b, original));
}

TEST_P(EveryEffect, KeepsTheFourthByteOf32BitPixels) {
    // Byte 3 of every 4-byte pixel must pass through unchanged.
    Bitmap b = Photo(40, 30, 32);
    const Bitmap original = b;
    ASSERT_EQ(GetParam().run(b), SUCCESS);
    ASSERT_EQ(b.bitsPerPixel, 32);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x)
            ASSERT_EQ(b.row(y)[x * 4 + 3], original.row(y)[x * 4 + 3]);
    // The colour bytes are those of the same effect on 24 bits.
    Bitmap c = Photo(40, 30, 24);
    // The same effect on the 24-bit version of the photo must give the same colours. So a 32-bit
    // pixel is processed as its colour bytes, with the fourth byte untouched.
    ASSERT_EQ(GetParam().run(c), SUCCESS);
    EXPECT_EQ(CountDifferent(b, c), 0);
}

TEST_P(EveryEffect, PaletteAndHighColourPicturesComeBackAs24Bit) {
    for (int bits : {1, 4, 8, 16}) {
        Bitmap b = Photo(30, 20, bits);
        Bitmap expected;
        CreateBitmap(expected, 30, 20, 24);
        // expected is a 24-bit copy of the low-depth picture, built pixel by pixel, and both are
        // run. The results must match, with the low-depth one now 24-bit and without a palette, so
        // these depths behave as if first widened to 24 bits.
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 30; ++x)
                PutPixelColor(expected, x, y, GetPixelColor(b, x, y));
        ASSERT_EQ(GetParam().run(b), SUCCESS) << bits;
        ASSERT_EQ(GetParam().run(expected), SUCCESS) << bits;
        EXPECT_EQ(b.bitsPerPixel, 24);
        EXPECT_TRUE(b.palette.empty());
        EXPECT_EQ(CountDifferent(b, expected), 0) << bits;
    }
}

TEST_P(EveryEffect, SameResultWithOneOrTwoThreads) {
    Bitmap one = Photo(97, 83), two = one;
    ASSERT_EQ(SetBitmapRgnRoundRect(one, nullptr, Rect{5, 5, 90, 70}, 20, 20, RGN_SET), SUCCESS);
    // Both copies get the same rounded-rectangle region, so region clipping is part of what is
    // compared across thread counts.
    two.region = one.region;
    // The thread count is global state. It is saved here and restored after both runs so later
    // tests see the old value.
    const int saved = ParallelThreadCount();
    SetParallelThreadCount(1);
    ASSERT_EQ(GetParam().run(one), SUCCESS);
    SetParallelThreadCount(2);
    ASSERT_EQ(GetParam().run(two), SUCCESS);
    SetParallelThreadCount(saved);
    // The raw data vectors are compared, so any dependence on the thread count shows up as a byte
    // difference.
    EXPECT_TRUE(one.data == two.data);
}

TEST_P(EveryEffect, TinyPicturesWork) {
    // One-pixel, one-column, one-row and 2 x 2 pictures exercise effects whose radius or block
    // size is larger than the picture, such as Gaussian100 and Mosaic10.
    for (auto [w, h] : {std::pair{1, 1}, {1, 7}, {9, 1}, {2, 2}}) {
        Bitmap b = Photo(w, h);
        EXPECT_EQ(GetParam().run(b), SUCCESS) << w << "x" << h;
        EXPECT_EQ(b.width, w);
        EXPECT_EQ(b.height, h);
    }
}

TEST_P(EveryEffect, EmptyBitmapIsRefused) {
    // A default-constructed Bitmap has no pixels, and every effect must return ERR_NO_BITMAP for
    // it.
    Bitmap empty;
    EXPECT_EQ(GetParam().run(empty), ERR_NO_BITMAP);
}

// The lambda names each instance after Op::name, so a failure is reported under the effect's own
// name.
INSTANTIATE_TEST_SUITE_P(Effects, EveryEffect, ::testing::ValuesIn(AllOps()),
                         [](const auto &info) { return info.param.name; });

// Arguments outside the ranges the operations document are refused, and the
// picture stays as it was.
TEST(EffectArguments, OutOfRangeIsRefused) {
    // Each lambda breaks one argument's range. For example, PosterizeBitmap is used elsewhere with
    // 2 to 64 levels and is refused at 1 and 65, and SharpenBitmap runs at plus and minus 1000 but
    // not at 1001.
    const std::vector<std::function<int(Bitmap &)>> bad = {
        [](Bitmap &b) { return PosterizeBitmap(b, 1); },
        [](Bitmap &b) { return PosterizeBitmap(b, 65); },
        [](Bitmap &b) { return SolarizeBitmap(b, 256); },
        [](Bitmap &b) { return ChangeBitmapIntensity(b, 1001); },
        [](Bitmap &b) { return ChangeBitmapContrast(b, -1001); },
        [](Bitmap &b) { return ChangeBitmapHue(b, 2000); },
        [](Bitmap &b) { return ChangeBitmapSaturation(b, -1001); },
        [](Bitmap &b) { return GammaCorrectBitmap(b, 0); },
        [](Bitmap &b) {
            // A NaN weight must also be refused.
            const ColorBalance nan{std::nan(""), 0, 0};
            return BalanceColors(b, nan, nan, nan);
        },
        [](Bitmap &b) { return AutoColorLevelBitmap(b, nullptr, 50, 50, 4); },
        [](Bitmap &b) { return AutoColorLevelBitmap(b, nullptr, -1, 50, AUTO_LEVEL); },
        [](Bitmap &b) { return HalfToneBitmap(b, 2, 0, 1); },
        [](Bitmap &b) { return SharpenBitmap(b, 1001); },
        [](Bitmap &b) { return AverageFilterBitmap(b, 0); },
        [](Bitmap &b) { return GaussianFilterBitmap(b, 0); },
        [](Bitmap &b) { return GaussianFilterBitmap(b, 1001); },
        [](Bitmap &b) { return MotionBlurBitmap(b, 0, 0, 0); },
        [](Bitmap &b) { return MotionBlurBitmap(b, 5, 0, 8); },
        [](Bitmap &b) { return ZoomBlurBitmap(b, 30, 0, 0, 0); },
        [](Bitmap &b) { return MosaicBitmap(b, 1); },
        [](Bitmap &b) { return OilifyBitmap(b, 0); },
        [](Bitmap &b) { return EmbossBitmap(b, 8, 500); },
        [](Bitmap &b) { return EdgeDetectorBitmap(b, 15, 0x104); },
        [](Bitmap &b) { return EdgeDetectorBitmap(b, 15, 259 + 0x300); },
        [](Bitmap &b) { return ContourFilterBitmap(b, 50, 35, 15, 4); },
        [](Bitmap &b) { return AddBitmapNoise(b, 200, 4); },
        [](Bitmap &b) { return WindBitmap(b, 10, 9000, 101); },
        [](Bitmap &b) { return LensFlareBitmap(b, 0, 0, 101, 0, 0); },
        [](Bitmap &b) { return OceanBitmap(b, 20, 0, -1); },
        [](Bitmap &b) { return AgingBitmap(b, 7, 7, 50, 2, 5, 6, 0, 0, 0, 0x200); },
        [](Bitmap &b) { return AgingBitmap(b, 7, 7, 0, 2, 5, 6, 0, 0, 0, 0x49); },
        [](Bitmap &b) { return DryBitmap(b, 0); },
        [](Bitmap &b) { return DiceEffectBitmap(b, 1, 128, 0, 0x111, 0); },
        [](Bitmap &b) { return DiceEffectBitmap(b, 128, 128, 0, 0x1000, 0); },
        [](Bitmap &b) { return RemoveRedeyeBitmap(b, 0, 256, 100); },
        [](Bitmap &b) { return RemoveRedeyeBitmap(b, 0, 145, -1); },
    };
    for (size_t i = 0; i < bad.size(); ++i) {
        // Each case gets a fresh photo. The case index in the message identifies the failing
        // entry, since these lambdas have no names.
        Bitmap b = Photo(20, 10);
        const Bitmap original = b;
        EXPECT_EQ(bad[i](b), ERR_INV_PARAMETER) << "case " << i;
        EXPECT_TRUE(Same(b, original)) << "case " << i;
    }
}

// A status callback that asks to stop makes long operations give up and leave
// the picture untouched.
TEST(EffectProgress, StopRequestAbortsAndKeepsThePicture) {
    // Calls records how often the callback ran and the last percentage it saw. It is reset before
    // each operation.
    struct Calls {
        int count = 0;
        int last = -1;
    } calls;
    // Returning 0 from the status callback asks the running operation to stop.
    auto stop = [](int percent, void *data) {
        auto *c = static_cast<Calls *>(data);
        ++c->count;
        c->last = percent;
        return 0;
    };
    const std::vector<std::function<int(Bitmap &)>> longOps = {
        [](Bitmap &b) { return GaussianFilterBitmap(b, 5); },
        [](Bitmap &b) { return GaussianFilterBitmap(b, 100); },
        [](Bitmap &b) { return SharpenBitmap(b, 500); },
        [](Bitmap &b) { return AverageFilterBitmap(b, 10); },
        [](Bitmap &b) { return MotionBlurBitmap(b, 50, 4500, 0); },
        [](Bitmap &b) { return ZoomBlurBitmap(b, 30, 1, 10, 10); },
        [](Bitmap &b) { return OilifyBitmap(b, 6); },
        [](Bitmap &b) { return ContourFilterBitmap(b, 50, 35, 15, 0); },
        [](Bitmap &b) { return DryBitmap(b, 5); },
        [](Bitmap &b) { return WindBitmap(b, 10, 9000, 0); },
    };
    // The callback is process-wide. It is set once for all the long operations and cleared right
    // after, so later tests are not aborted.
    SetStatusCallBack(stop, &calls);
    for (size_t i = 0; i < longOps.size(); ++i) {
        Bitmap b = Photo(64, 48);
        const Bitmap original = b;
        calls = {};
        EXPECT_EQ(longOps[i](b), ERR_USER_ABORT) << "case " << i;
        EXPECT_TRUE(Same(b, original)) << "case " << i;
        // Exactly one call, with the picture still comparing Same, means each operation stops at
        // its first report and leaves no partial result.
        EXPECT_EQ(calls.count, 1) << "case " << i;
    }
    SetStatusCallBack(nullptr, nullptr);

    // Going on to the end reports rising percentages up to 100.
    std::vector<int> seen;
    // Returning 1 lets the operation go on, and each reported percentage is appended to seen.
    auto go = [](int percent, void *data) {
        static_cast<std::vector<int> *>(data)->push_back(percent);
        return 1;
    };
    SetStatusCallBack(go, &seen);
    Bitmap b = Photo(64, 48);
    EXPECT_EQ(GaussianFilterBitmap(b, 100), SUCCESS);
    SetStatusCallBack(nullptr, nullptr);
    ASSERT_FALSE(seen.empty());
    // is_sorted accepts repeats, so percentages may stay level but never fall, and the last report
    // must be 100.
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    EXPECT_EQ(seen.back(), 100);
}

} // namespace
