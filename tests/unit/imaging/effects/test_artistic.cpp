// Artistic, random and red-eye effects.
#include "EffectTestUtil.h"

#include "imaging/effects/Effects.h"
#include "imaging/region/Region.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

using namespace imaging;
using namespace effecttest;

namespace {

TEST(Artistic, MosaicTilesAreFlatAndAlignedToTheCorner) {
    Bitmap b = Photo(64, 48);
    // Tiles are 10 × 10 and start at (0, 0). On this 64 × 48 picture the last column of tiles
    // covers x 60..63 and the last row y 40..47, and the loop requires these partial tiles to be
    // flat too.
    ASSERT_EQ(MosaicBitmap(b, 10), SUCCESS);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x)
            ASSERT_EQ(GetPixelColor(b, x, y), GetPixelColor(b, x / 10 * 10, y / 10 * 10)) << x << "," << y;
    // Neighbouring tiles must differ, so a picture flattened to one colour would fail.
    EXPECT_NE(GetPixelColor(b, 9, 0), GetPixelColor(b, 10, 0));
}

TEST(Artistic, FlatPicturesGiveTheDocumentedFlatResults) {
    struct Case {
        const char *name;
        std::function<int(Bitmap &)> run;
        Color expected;
    };
    const Color c = MakeColor(200, 90, 40);
    // A flat input has no local differences. Smoothing effects must return the input colour,
    // emboss gives mid grey, the edge detectors give black, and the two contour modes give white
    // or black.
    const std::vector<Case> cases = {
        {"oilify keeps", [](Bitmap &b) { return OilifyBitmap(b, 6); }, c},
        {"dry keeps", [](Bitmap &b) { return DryBitmap(b, 5); }, c},
        {"mosaic keeps", [](Bitmap &b) { return MosaicBitmap(b, 7); }, c},
        {"emboss is mid grey", [](Bitmap &b) { return EmbossBitmap(b, EMBOSS_SE, 1000); },
         MakeColor(128, 128, 128)},
        {"sobel is black", [](Bitmap &b) { return EdgeDetectorBitmap(b, 0, EDGE_SOBEL_ALL); }, 0},
        {"prewitt is black", [](Bitmap &b) { return EdgeDetectorBitmap(b, 0, EDGE_PREWITT_HORZ); }, 0},
        {"laplace is black", [](Bitmap &b) { return EdgeDetectorBitmap(b, 0, EDGE_LAPLACE_4); }, 0},
        {"thin contour is white", [](Bitmap &b) { return ContourFilterBitmap(b, 50, 35, 15, CONTOUR_THIN); },
         0xFFFFFF},
        {"linked contour is black",
         [](Bitmap &b) { return ContourFilterBitmap(b, 50, 35, 15, CONTOUR_LINK_BW); }, 0},
    };
    for (const Case &k : cases) {
        Bitmap b = Flat(23, 17, c);
        ASSERT_EQ(k.run(b), SUCCESS) << k.name;
        // CountDifferent compares every pixel with a flat picture of the expected colour, so even
        // one stray pixel fails.
        EXPECT_EQ(CountDifferent(b, Flat(23, 17, k.expected)), 0) << k.name;
    }
}

// A picture split into a dark left and a bright right half.
Bitmap Step(int width = 40, int height = 30) {
    Bitmap b;
    CreateBitmap(b, width, height, 24);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            PutPixelColor(b, x, y, x < width / 2 ? MakeColor(30, 30, 30) : MakeColor(220, 220, 220));
    return b;
}

TEST(Artistic, EdgesAppearOnlyWhereTheStepIs) {
    for (int filter :
         {int(EDGE_SOBEL_ALL), int(EDGE_SOBEL_VERT), int(EDGE_PREWITT_ALL), int(EDGE_LAPLACE_8)}) {
        Bitmap b = Step();
        ASSERT_EQ(EdgeDetectorBitmap(b, 15, filter), SUCCESS);
        // Columns 5 and 35 are far from the step, so with a threshold of 15 they must be black.
        EXPECT_EQ(GetPixelColor(b, 5, 10), 0u) << filter;
        EXPECT_EQ(GetPixelColor(b, 35, 10), 0u) << filter;
        // Only the sum over the two columns next to the step is bounded, so the edge may fall on
        // either side.
        EXPECT_GT(ColorR(GetPixelColor(b, 19, 10)) + ColorR(GetPixelColor(b, 20, 10)), 150) << filter;
    }
    // Horizontal-edge filters do not see a vertical step.
    Bitmap b = Step();
    ASSERT_EQ(EdgeDetectorBitmap(b, 0, EDGE_SOBEL_HORZ), SUCCESS);
    EXPECT_EQ(CountDifferent(b, Flat(40, 30, 0)), 0);

    // The contour of the step is one pixel thin and as long as the picture is high.
    Bitmap c = Step();
    ASSERT_EQ(ContourFilterBitmap(c, 50, 35, 15, CONTOUR_THIN), SUCCESS);
    for (int y = 0; y < 30; ++y) {
        int black = 0;
        for (int x = 0; x < 40; ++x)
            black += GetPixelColor(c, x, y) == 0;
        // Every row has exactly one black pixel, which is one contour pixel per row across all 30
        // rows.
        ASSERT_EQ(black, 1) << y;
    }
    // Lines shorter than maximumError are dropped.
    Bitmap d = Step();
    // The step's contour is 30 pixels long. With 31 it is dropped and the picture stays all white;
    // with 15 it was kept.
    ASSERT_EQ(ContourFilterBitmap(d, 50, 35, 31, CONTOUR_THIN), SUCCESS);
    EXPECT_EQ(CountDifferent(d, Flat(40, 30, 0xFFFFFF)), 0);
}

TEST(Artistic, EmbossLightsEdgesFacingTheLight) {
    Bitmap b = Step();
    ASSERT_EQ(EmbossBitmap(b, EMBOSS_E, 500), SUCCESS);
    // Lit from the right, the rising step facing it is bright.
    EXPECT_GT(ColorR(GetPixelColor(b, 19, 5)), 200);
    // A flat area far from the step keeps the neutral 128 grey of the emboss.
    EXPECT_EQ(GetPixelColor(b, 5, 5), MakeColor(128, 128, 128));
    const Color c = GetPixelColor(b, 19, 5);
    // The embossed result is grey even at the edge.
    EXPECT_TRUE(ColorR(c) == ColorG(c) && ColorG(c) == ColorB(c));
}

TEST(Artistic, OilifyFlattensTexture) {
    Bitmap b = Photo(80, 60);
    const int64_t before = Detail(b);
    ASSERT_EQ(OilifyBitmap(b, 6), SUCCESS);
    // Detail sums the differences between neighbouring pixels. Oilify and dry both have to lower
    // it on the textured photo.
    EXPECT_LT(Detail(b), before);
    Bitmap d = Photo(80, 60);
    ASSERT_EQ(DryBitmap(d, 5), SUCCESS);
    EXPECT_LT(Detail(d), before);
}

TEST(Random, SameSeedSameResultOtherSeedOtherResult) {
    const std::vector<std::function<int(Bitmap &, uint32_t)>> ops = {
        [](Bitmap &b, uint32_t s) { return AddBitmapNoise(b, 200, CHANNEL_MASTER, s); },
        [](Bitmap &b, uint32_t s) { return AddBitmapNoise(b, 500, CHANNEL_BLUE, s); },
        [](Bitmap &b, uint32_t s) { return WindBitmap(b, 10, 9000, 0, s); },
        [](Bitmap &b, uint32_t s) {
            // The numeric arguments only need to give a visible change; the test compares seeds,
            // not values.
            return AgingBitmap(b, 7, 7, 50, 20, 50, 6, 0x87EBEB, 0x9B9B9B, 0xE6E6E6, 0x49, s);
        },
        [](Bitmap &b, uint32_t s) { return DiceEffectBitmap(b, 8, 8, 30, DICE_BORDER, 0xFFFFFF, s); },
    };
    for (size_t i = 0; i < ops.size(); ++i) {
        // Three identical photos: the same seed must reproduce a result byte for byte, and another
        // seed must give a different one.
        Bitmap a = Photo(), b = Photo(), c = Photo();
        ASSERT_EQ(ops[i](a, 1), SUCCESS);
        ASSERT_EQ(ops[i](b, 1), SUCCESS);
        ASSERT_EQ(ops[i](c, 2), SUCCESS);
        EXPECT_TRUE(Same(a, b)) << i;
        EXPECT_FALSE(Same(a, c)) << i;
    }
}

TEST(Random, NoiseStaysInItsRangeAndChannel) {
    Bitmap grey = Flat(100, 80, MakeColor(128, 128, 128));
    ASSERT_EQ(AddBitmapNoise(grey, 200, CHANNEL_MASTER, 9), SUCCESS);
    std::set<int> values;
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 100; ++x) {
            const Color c = GetPixelColor(grey, x, y);
            // Master noise adds the same offset to all three channels, so a grey pixel stays grey.
            ASSERT_TRUE(ColorR(c) == ColorG(c) && ColorG(c) == ColorB(c)) << "master noise is grey";
            ASSERT_LE(std::abs(ColorR(c) - 128), 51);
            values.insert(ColorR(c));
        }
    // At most 103 values lie within 51 of 128. More than 90 distinct values means the noise
    // spreads across that range.
    EXPECT_GT(values.size(), 90u); // uses the whole range
    EXPECT_NEAR(Mean(grey), 128, 2);

    Bitmap red = Flat(30, 20, MakeColor(128, 128, 128));
    ASSERT_EQ(AddBitmapNoise(red, 1000, CHANNEL_RED, 9), SUCCESS);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 30; ++x)
            ASSERT_EQ(GetPixelColor(red, x, y) & 0xFFFF00, MakeColor(0, 128, 128));
}

TEST(Random, WindTrailsBrightPixelsDownwind) {
    Bitmap b = Flat(30, 30, 0);
    PutPixelColor(b, 15, 15, 0xFFFFFF);
    ASSERT_EQ(WindBitmap(b, 10, 9000, 0, 1), SUCCESS); // blowing up
    // The single white pixel trails upwards, so row 12, three above it, is lit.
    EXPECT_NE(GetPixelColor(b, 15, 12), 0u);
    EXPECT_EQ(GetPixelColor(b, 15, 18), 0u);
    EXPECT_EQ(GetPixelColor(b, 14, 12), 0u);
    // Row 2 is 13 rows above the pixel, beyond the 10-pixel streak.
    EXPECT_EQ(GetPixelColor(b, 15, 2), 0u) << "no longer than the streak length";
}

TEST(Random, AgingDrawsEachKindOnlyWhenItsFlagsAskForIt) {
    const Bitmap black = Flat(200, 150, 0);
    auto colours = [&](int flags) {
        Bitmap b = black;
        EXPECT_EQ(AgingBitmap(b, 3, 3, 50, 10, 10, 6, 0x0000FF, 0x00FF00, 0xFF0000, flags, 4), SUCCESS);
        std::set<Color> seen;
        for (int y = 0; y < 150; ++y)
            for (int x = 0; x < 200; ++x)
                seen.insert(GetPixelColor(b, x, y));
        return seen;
    };
    // On a black picture each flag adds only its own colour. With no flags the picture stays
    // black.
    EXPECT_EQ(colours(0), (std::set<Color>{0}));
    EXPECT_EQ(colours(AGING_SCRATCH_COLOR), (std::set<Color>{0, 0x0000FF}));
    EXPECT_EQ(colours(AGING_DUST_COLOR), (std::set<Color>{0, 0x00FF00}));
    EXPECT_EQ(colours(AGING_PITS_COLOR), (std::set<Color>{0, 0xFF0000}));
    // The inverse pits flag draws white pits instead of the pits colour.
    EXPECT_EQ(colours(AGING_PITS_INVERSE), (std::set<Color>{0, 0xFFFFFF}));
    EXPECT_EQ(colours(0x49), (std::set<Color>{0, 0x0000FF, 0x00FF00, 0xFF0000}));
}

TEST(Artistic, DiceDrawsBordersAndTurnsBlocksWithinThemselves) {
    Bitmap b = Photo(64, 64);
    const Bitmap original = b;
    ASSERT_EQ(DiceEffectBitmap(b, 16, 16, 0, DICE_BORDER, 0x00FF00, 3), SUCCESS);
    for (int k = 0; k < 64; k += 16) {
        // Each 16-pixel block is framed in the border colour in its first and last columns, x = k
        // and x = k + 15.
        EXPECT_EQ(GetPixelColor(b, k, 5), 0x00FF00u);
        EXPECT_EQ(GetPixelColor(b, k + 15, 5), 0x00FF00u);
    }
    // Each block holds the colours of the same block before (a quarter turn moves pixels inside it).
    for (int by = 0; by < 64; by += 16)
        for (int bx = 0; bx < 64; bx += 16) {
            std::multiset<Color> before, after;
            for (int y = by + 1; y < by + 15; ++y)
                for (int x = bx + 1; x < bx + 15; ++x) {
                    before.insert(GetPixelColor(original, x, y));
                    after.insert(GetPixelColor(b, x, y));
                }
            std::multiset<Color> all;
            for (int y = by; y < by + 16; ++y)
                for (int x = bx; x < bx + 16; ++x)
                    all.insert(GetPixelColor(original, x, y));
            // A turned block may bring original edge pixels inside its frame. So every inner
            // colour is looked up in the whole original 16 × 16 block.
            for (Color c : after)
                ASSERT_TRUE(all.count(c)) << bx << "," << by;
        }
}

TEST(Artistic, OceanKeepsTheUpperHalfAndReflectsIt) {
    Bitmap b = Photo(60, 40);
    const Bitmap original = b;
    ASSERT_EQ(OceanBitmap(b, 0, 6, 0), SUCCESS);
    // Rows 0..19, the upper half of the 40-row picture, must be unchanged.
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 60; ++x)
            ASSERT_EQ(GetPixelColor(b, x, y), GetPixelColor(original, x, y));
    // Without waves the row just below the waterline mirrors the one above it (tinted by the water).
    for (int x = 0; x < 60; ++x) {
        const int above = ColorR(GetPixelColor(original, x, 19)), below = ColorR(GetPixelColor(b, x, 20));
        // The reflection darkens and lifts each channel. For example, red 100 above the line gives
        // 100 × 200 / 256 + 8 = 78 + 8 = 86 below it, within 1.
        ASSERT_NEAR(below, above * 200 / 256 + 8, 1);
    }
}

TEST(Artistic, LensFlareBrightensAroundItsCentre) {
    Bitmap b = Flat(100, 80, MakeColor(40, 40, 40));
    ASSERT_EQ(LensFlareBitmap(b, 25, 20, 100, 0, 0x0A9664), SUCCESS);
    const Color centre = GetPixelColor(b, 25, 20), far = GetPixelColor(b, 99, 79);
    // At its centre the flare lifts grey 40 to above 240 in red.
    EXPECT_GT(ColorR(centre), 240);
    EXPECT_GT(ColorR(centre), ColorR(far));
    // Even the far corner must not drop below the original 40.
    EXPECT_GE(ColorR(far), 40) << "a flare only adds light";
}

TEST(Redeye, RecoloursRedPixelsOnlyInsideTheRegionAndKeepsHighlights) {
    Bitmap b = Flat(40, 40, MakeColor(220, 170, 140)); // skin
    for (int y = 10; y < 30; ++y)
        for (int x = 10; x < 30; ++x)
            PutPixelColor(b, x, y, MakeColor(190, 40, 50)); // red pupil
    PutPixelColor(b, 20, 20, MakeColor(255, 245, 245));     // catch light
    PutPixelColor(b, 5, 20, MakeColor(190, 40, 50));        // red outside the eye region
    // The ellipse from (8, 8) to (32, 32) covers the pupil but not column 5. The red pixel at x =
    // 5 thus tests that the region is honoured.
    ASSERT_EQ(SetBitmapRgnEllipse(b, nullptr, Rect{8, 8, 32, 32}, RGN_SET), SUCCESS);
    const Bitmap original = b;
    struct Case {
        Color eye;
        Color expected; // for the red pupil: the eye colour at the pupil's green/blue brightness (50)
    };
    for (const Case &c :
         {Case{0xFFFFFF, MakeColor(50, 50, 50)}, Case{MakeColor(0, 0, 255), MakeColor(0, 0, 50)},
          Case{MakeColor(200, 100, 0), MakeColor(39, 19, 0)}}) {
        Bitmap t = original;
        ASSERT_EQ(RemoveRedeyeBitmap(t, c.eye, 145, 100), SUCCESS);
        EXPECT_EQ(GetPixelColor(t, 15, 20), c.expected);
        EXPECT_EQ(GetPixelColor(t, 20, 20), MakeColor(255, 245, 245)) << "highlight kept";
        // Pixel (9, 20) is skin inside the region. It must survive because it is not red enough.
        EXPECT_EQ(GetPixelColor(t, 9, 20), MakeColor(220, 170, 140)) << "skin kept";
        EXPECT_EQ(GetPixelColor(t, 5, 20), MakeColor(190, 40, 50)) << "outside the region";
    }
    // Strength 0 catches nothing; lightness scales the new brightness.
    Bitmap weak = original;
    ASSERT_EQ(RemoveRedeyeBitmap(weak, 0xFFFFFF, 0, 100), SUCCESS);
    EXPECT_TRUE(Same(weak, original));
    Bitmap light = original;
    ASSERT_EQ(RemoveRedeyeBitmap(light, 0xFFFFFF, 145, 200), SUCCESS);
    // Lightness 200 doubles the brightness used for the pupil, from 50 to 100.
    EXPECT_EQ(GetPixelColor(light, 15, 20), MakeColor(100, 100, 100));
}

} // namespace
