// The own pixel routines: exact cases, mirrors, wind strokes, bevel and tiles.
#include "FilterTestUtil.h"
#include "filters/core/uPixelEffects.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <utility>

using namespace filters;
using namespace filtertest;

TEST(PixelEffects, ClampByteAndLuminance) {
    EXPECT_EQ(ClampByte(-1), 0);
    EXPECT_EQ(ClampByte(256), 255);
    EXPECT_EQ(ClampByte(17), 17);
    EXPECT_EQ(ToneLuminance(255, 255, 255), 252); // round(252.195): the weights sum to 0.989
    EXPECT_EQ(ToneLuminance(100, 0, 0), 29);      // 28.9
    EXPECT_EQ(ToneLuminance(0, 0, 0), 0);
    // The integer shortcut agrees with the extended-precision expression everywhere.
    for (int r = 0; r < 256; r += 3)
        for (int g = 0; g < 256; ++g)
            for (int b = 0; b < 256; b += 5) {
                const long double exact = 0.289L * r + 0.586L * g + 0.114L * b;
                ASSERT_EQ(ToneLuminance(uint8_t(r), uint8_t(g), uint8_t(b)),
                          ClampByte(int(std::nearbyint(exact))))
                    << r << "," << g << "," << b;
            }
}

TEST(PixelEffects, ToneOfWhiteAndBlack) {
    struct Case {
        Bgr in;
        bool sepia;
        Bgr out; // blue, green, red
    } cases[] = {
        {{255, 255, 255}, true, {222, 252, 255}},
        {{0, 0, 0}, true, {0, 0, 30}},
        {{0, 0, 0}, false, {255, 0, 0}},
        {{255, 255, 255}, false, {255, 252, 252}},
    };
    for (const Case &c : cases) {
        Bitmap in = Filled(3, 2, c.in);
        const Bitmap out = c.sepia ? SepiaTone(std::move(in)) : BlueTone(std::move(in));
        ASSERT_EQ(out.bitsPerPixel, 24);
        EXPECT_EQ(At(out, 2, 1), c.out) << (c.sepia ? "sepia" : "blue");
    }
}

TEST(PixelEffects, ToneConvertsOtherDepthsAndPerspectives) {
    // Bottom-up storage must not flip the picture.
    const Bitmap bottomUp = Coordinates(4, 3, BOTTOM_LEFT);
    const Bitmap out = SepiaTone(bottomUp);
    EXPECT_EQ(out.viewPerspective, TOP_LEFT);
    for (int y = 0; y < 3; ++y)
        EXPECT_EQ(At(out, 1, y)[1], ToneLuminance(At(bottomUp, 1, y)[2], At(bottomUp, 1, y)[1], 1));
    Bitmap grey;
    CreateBitmap(grey, 5, 5, 8);
    EXPECT_EQ(BlueTone(grey).bitsPerPixel, 24);
    // Nothing to work on: handed back as it came.
    EXPECT_FALSE(SepiaTone(Bitmap{}).allocated());
}

TEST(PixelEffects, FlipsAndMirrors) {
    const Bitmap in = Coordinates(4, 5);
    const Bitmap rows = FlipRows(in), cols = FlipColumns(in);
    EXPECT_EQ(At(rows, 1, 0), At(in, 1, 4));
    EXPECT_EQ(At(cols, 0, 2), At(in, 3, 2));

    // Horizontal mirror of 5 rows: rows 0-2 stay, row 3 = input row 1, row 4 = input row 0.
    const Bitmap h = HorzMirror(in);
    const int horzSource[5] = {0, 1, 2, 1, 0};
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(At(h, x, y), At(in, x, horzSource[y])) << x << "," << y;

    // Vertical mirror of 4 columns: (3, y) = input (0, H-1-y), (2, y) = input (1, H-1-y).
    const Bitmap v = VertMirror(in);
    for (int y = 0; y < 5; ++y) {
        EXPECT_EQ(At(v, 0, y), At(in, 0, y));
        EXPECT_EQ(At(v, 1, y), At(in, 1, y));
        EXPECT_EQ(At(v, 2, y), At(in, 1, 4 - y));
        EXPECT_EQ(At(v, 3, y), At(in, 0, 4 - y));
    }
    // Odd width keeps the middle column.
    const Bitmap odd = Coordinates(5, 3);
    const Bitmap vOdd = VertMirror(odd);
    for (int y = 0; y < 3; ++y) {
        EXPECT_EQ(At(vOdd, 2, y), At(odd, 2, y));
        EXPECT_EQ(At(vOdd, 3, y), At(odd, 1, 2 - y));
    }

    EXPECT_EQ(FourMirror(in), VertMirror(HorzMirror(in)));
}

TEST(PixelEffects, WindJitterTakesNearbyPixelsAndFollowsTheSeed) {
    const Bitmap in = Coordinates(40, 30);
    const Bitmap a = WindJitter(in, 7);
    EXPECT_EQ(a, WindJitter(in, 7));
    EXPECT_NE(a, WindJitter(in, 8));
    std::set<int> rowOffsets;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) {
            const Bgr p = At(a, x, y); // blue = source x, green = source y
            const int dx = p[0] - x, dy = p[1] - y;
            // Offsets -1 ... +2, reflected at the top/left edge, cut at the bottom/right.
            EXPECT_TRUE((dx >= -1 && dx <= 2) || (x <= 1 && p[0] <= 2) || p[0] == 39) << x << "," << y;
            EXPECT_TRUE((dy >= -1 && dy <= 2) || (y <= 1 && p[1] <= 2) || p[1] == 29) << x << "," << y;
            if (x == 20) // one row offset for the whole row
                rowOffsets.insert(dy);
            EXPECT_EQ(p[1], At(a, 20, y)[1]);
        }
    EXPECT_GT(rowOffsets.size(), 2u);
}

TEST(PixelEffects, DiagonalWind) {
    const Bitmap narrow = Coordinates(5, 100);
    EXPECT_EQ(DiagonalWind(narrow), narrow);

    // 10 x 10: only the stroke from (0, 0): (l+1 .. l+3, l) for l = 1..5.
    const Bitmap in = Coordinates(10, 10);
    const Bitmap out = DiagonalWind(in);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) {
            const bool stroke = y >= 1 && y <= 5 && x >= y + 1 && x <= y + 3;
            EXPECT_EQ(At(out, x, y), stroke ? At(in, 0, 0) : At(in, x, y)) << x << "," << y;
        }
}

TEST(PixelEffects, LineFrame) {
    const Bitmap grey = Filled(100, 100, {100, 100, 100});
    Bitmap zero = grey;
    LineFrame(zero, 0, 150);
    EXPECT_EQ(zero, grey);

    // Width 1: two-pixel bands. 100 + 150*155/255 = 191; 100 - 150*100/255 = 42.
    Bitmap one = grey;
    LineFrame(one, 1, 150);
    const uint8_t light = 191, dark = 42, light2 = uint8_t(191 + 150 * 64 / 255),
                  darkLight = 191 - 150 * 191 / 255;
    for (int x = 2; x < 98; ++x) {
        EXPECT_EQ(At(one, x, 0)[0], light);
        EXPECT_EQ(At(one, x, 1)[0], light);
        EXPECT_EQ(At(one, x, 98)[0], dark);
        EXPECT_EQ(At(one, x, 99)[0], dark);
        EXPECT_EQ(At(one, x, 50)[0], 100); // the inside stays
    }
    for (int y = 2; y < 98; ++y) {
        EXPECT_EQ(At(one, 0, y)[0], light);
        EXPECT_EQ(At(one, 1, y)[0], light);
        EXPECT_EQ(At(one, 98, y)[0], dark);
        EXPECT_EQ(At(one, 99, y)[0], dark);
    }
    // Corners treated twice, in the order of the steps.
    EXPECT_EQ(At(one, 0, 0)[0], light2);                                          // lightened twice
    EXPECT_EQ(At(one, 99, 0)[0], darkLight);                                      // lightened, then darkened
    EXPECT_EQ(At(one, 1, 1)[0], light2);                                          // (r, r)
    EXPECT_EQ(At(one, 0, 99)[0], 100 - 150 * 100 / 255 + 150 * (255 - 42) / 255); // darkened, then lightened

    // A band deeper than half the picture is cut to the half: the bevel fills it exactly.
    const Bitmap small = Filled(10, 6, {100, 100, 100});
    Bitmap wide = small, half = small;
    LineFrame(wide, 255, 150);
    LineFrame(half, 2, 150); // 3 rows = 6 / 2
    EXPECT_EQ(wide, half);
    Bitmap tiny = Filled(1, 1, {9, 9, 9});
    LineFrame(tiny, 5, 150);
    EXPECT_EQ(At(tiny, 0, 0)[0], 9);
}

TEST(PixelEffects, TileImagePositions) {
    // 300 x 200 with 3 tiles: 100 x 66 at x = 0, 100, 200 and y = 0, 66, 132, 198.
    Bitmap target = Filled(300, 200, {0, 0, 0});
    const Bitmap tile = Coordinates(100, 66);
    TileImage(tile, target, 66, 100);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 300; x += 7)
            ASSERT_EQ(At(target, x, y), At(tile, x % 100, y % 66)) << x << "," << y;

    Bitmap untouched = Filled(20, 20, {1, 2, 3});
    const Bitmap before = untouched;
    TileImage(tile, untouched, 0, 10);
    EXPECT_EQ(untouched, before);
    TileImage(Bitmap{}, untouched, 5, 5);
    EXPECT_EQ(untouched, before);
}
