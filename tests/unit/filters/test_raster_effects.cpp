// The raster routines: exact cases, the sampler's wrap and the no-change cases.
#include "FilterTestUtil.h"
#include "filters/core/uRasterEffects.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdlib>
#include <utility>

using namespace filters;
using namespace filtertest;

namespace {

Bgr Px(const TFastBMP &b, int x, int y) {
    const uint8_t *p = b.Row(y) + 3 * x;
    return {p[0], p[1], p[2]};
}

TFastBMP Raster(int w, int h) {
    return TFastBMP(Coordinates(w, h));
}

} // namespace

TEST(FastBMP, LayoutAndRoundTrip) {
    for (int w : {1, 2, 3, 4, 5, 7}) {
        const TFastBMP b = Raster(w, 3);
        EXPECT_EQ(b.Padding(), w % 4);
        EXPECT_EQ(b.Stride(), 3 * w + w % 4);
        EXPECT_EQ(b.Stride() % 4, 0);
        EXPECT_EQ(b.Row(2) - b.Row(0), 2 * b.Stride());
        EXPECT_EQ(b.ToBitmap(), Coordinates(w, 3));
    }
    // Bottom-up storage and other depths come in top row first at 24 bits.
    EXPECT_EQ(TFastBMP(Coordinates(5, 4, BOTTOM_LEFT)), Raster(5, 4));
    Bitmap grey;
    CreateBitmap(grey, 6, 2, 8);
    EXPECT_EQ(TFastBMP(grey).Width(), 6);
    EXPECT_TRUE(TFastBMP(Bitmap{}).Empty());
    // Copies own their rows.
    TFastBMP a = Raster(4, 4), copy = a;
    copy.Row(1)[0] = 99;
    EXPECT_NE(a.Row(1)[0], 99);
    TFastBMP moved = std::move(copy);
    EXPECT_EQ(moved.Row(1)[0], 99);
}

TEST(RasterEffects, ZeroArgumentsChangeNothing) {
    const TFastBMP in = Raster(13, 9);
    struct Case {
        const char *name;
        void (*run)(TFastBMP &);
    } cases[] = {
        {"Sharpen(0)", [](TFastBMP &b) { Sharpen(b, 0); }},
        {"SplitBlur(0)", [](TFastBMP &b) { SplitBlur(b, 0); }},
        {"GaussianBlur(0)", [](TFastBMP &b) { GaussianBlur(b, 0); }},
        {"MonoNoise(0)", [](TFastBMP &b) { MonoNoise(b, 0, 5); }},
        {"ColorNoise(0)", [](TFastBMP &b) { ColorNoise(b, 0, 5); }},
        {"Mosaic(0,0)", [](TFastBMP &b) { Mosaic(b, 0, 0); }},
        {"RowShift(H)", [](TFastBMP &b) { RowShift(b, 9); }},
        {"ColumnShift(-W)", [](TFastBMP &b) { ColumnShift(b, -13); }},
        {"Spray(0)", [](TFastBMP &b) { Spray(TFastBMP(b), b, 0, 3); }},
        {"Wave(b=0)", [](TFastBMP &b) { Wave(TFastBMP(b), b, 5, 0, 3); }},
        {"SmoothRotate(0)", [](TFastBMP &b) { SmoothRotate(TFastBMP(b), b, 6, 4, 0); }},
        {"Twist(0)",
         [](TFastBMP &b) {
             TFastBMP dst = b; // the destination keeps its content
             Twist(Raster(13, 9), dst, 0);
             b = dst;
         }},
        {"FishEye(0)", [](TFastBMP &b) { FishEye(Raster(13, 9), b, 0); }},
    };
    for (const Case &c : cases) {
        TFastBMP b = in;
        c.run(b);
        EXPECT_EQ(b, in) << c.name;
    }
}

TEST(RasterEffects, Mosaic) {
    // 25 x 25 in 10 x 10 blocks: blocks start at 0, 10, 20 and take the colour
    // at +5, the last ones (5 wide) at column/row 24.
    const TFastBMP in = Raster(25, 25);
    TFastBMP b = in;
    Mosaic(b, 10, 10);
    const int source[3] = {5, 15, 24};
    for (int y = 0; y < 25; ++y)
        for (int x = 0; x < 25; ++x)
            ASSERT_EQ(Px(b, x, y), Px(in, source[x / 10], source[y / 10])) << x << "," << y;
    // One-pixel blocks take the neighbour right and below (the last ones their own).
    TFastBMP ones = in;
    Mosaic(ones, 1, 1);
    EXPECT_EQ(Px(ones, 3, 4), Px(in, 4, 5));
    EXPECT_EQ(Px(ones, 24, 24), Px(in, 24, 24));
}

TEST(RasterEffects, RowAndColumnShifts) {
    const TFastBMP in = Raster(4, 5);
    struct Case {
        bool rows;
        int k;
        int source[5]; // source row (or column) of each output row (column)
    } cases[] = {
        {true, 2, {3, 4, 0, 1, 2}}, {true, -1, {1, 2, 3, 4, 0}}, {true, 12, {3, 4, 0, 1, 2}}, // 12 mod 5
        {false, -1, {1, 2, 3, 0}}, // k becomes 3: one place to the left
        {false, 1, {3, 0, 1, 2}},
    };
    for (const Case &c : cases) {
        TFastBMP b = in;
        c.rows ? RowShift(b, c.k) : ColumnShift(b, c.k);
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 4; ++x)
                EXPECT_EQ(Px(b, x, y), c.rows ? Px(in, x, c.source[y]) : Px(in, c.source[x], y))
                    << (c.rows ? "rows " : "columns ") << c.k;
    }
}

TEST(RasterEffects, SharpenAndSplitBlurArithmetic) {
    // A flat raster stays flat.
    TFastBMP flat = TFastBMP(Filled(7, 7, {80, 80, 80}));
    const TFastBMP flatCopy = flat;
    Sharpen(flat, 2);
    SplitBlur(flat, 3);
    EXPECT_EQ(flat, flatCopy);

    Bitmap dot = Filled(9, 9, {100, 100, 100});
    dot.row(4)[3 * 4] = 120;
    // In place: the neighbours above and to the left are already sharpened
    // when the centre is computed. (3..5, 3) -> 97, (3, 4) -> 98, so the
    // centre gets (256 * 120 - 16 * (3 * 97 + 98 + 4 * 100)) / 128 = 141
    // (140 from the untouched neighbours).
    TFastBMP s(dot);
    Sharpen(s, 1);
    EXPECT_EQ(Px(s, 3, 3)[0], 97);
    EXPECT_EQ(Px(s, 3, 4)[0], 98);
    EXPECT_EQ(Px(s, 4, 4)[0], 141);
    EXPECT_EQ(Px(s, 4, 4)[1], 100);
    // Split blur likewise: (3, 3) and (5, 3) become 105 before (4, 4) is
    // computed from them: (105 + 105 + 100 + 100) >> 2 = 102.
    TFastBMP b(dot);
    SplitBlur(b, 1);
    EXPECT_EQ(Px(b, 3, 3)[0], 105);
    EXPECT_EQ(Px(b, 4, 4)[0], 102);

    // Gaussian blur n is split blurs n, n-1, ..., 1.
    TFastBMP g = Raster(20, 16), chain = g;
    GaussianBlur(g, 3);
    SplitBlur(chain, 3);
    SplitBlur(chain, 2);
    SplitBlur(chain, 1);
    EXPECT_EQ(g, chain);
}

TEST(RasterEffects, RandomRoutinesFollowTheSeed) {
    const TFastBMP in = Raster(30, 20);
    TFastBMP a = in, b = in, c = in;
    MonoNoise(a, 40, 1);
    MonoNoise(b, 40, 1);
    MonoNoise(c, 40, 2);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    EXPECT_NE(a, in);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 30; ++x) {
            // One offset for all channels (where nothing clamps), within -20 ... 19.
            const int d0 = Px(a, x, y)[0] - Px(in, x, y)[0], d1 = Px(a, x, y)[1] - Px(in, x, y)[1];
            if (Px(in, x, y)[0] >= 20 && Px(in, x, y)[1] >= 20) {
                EXPECT_EQ(d0, d1);
            }
            EXPECT_GE(d1, -20);
            EXPECT_LE(d1, 19);
        }
    TFastBMP n1 = in, n2 = in;
    ColorNoise(n1, 30, 9);
    ColorNoise(n2, 30, 9);
    EXPECT_EQ(n1, n2);
    EXPECT_NE(n1, in);

    TFastBMP s1, s2;
    Spray(in, s1, 4, 3);
    Spray(in, s2, 4, 3);
    EXPECT_EQ(s1, s2);
    EXPECT_NE(s1, in);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 30; ++x) {
            const Bgr p = Px(s1, x, y); // blue = source x, green = source y
            EXPECT_LE(std::abs(p[0] - x), 3);
            EXPECT_LE(std::abs(p[1] - y), 3);
        }
}

TEST(RasterEffects, TwistWithAHugeAmountIsAQuarterTurn) {
    // Output (ox + u, oy + v) shows source (ox - v, oy + u), wrapped.
    for (auto [w, h] : {std::pair{9, 9}, std::pair{11, 7}}) {
        const TFastBMP in = Raster(w, h);
        TFastBMP out;
        Twist(in, out, 1e30f);
        const int ox = (w - 1) / 2, oy = (h - 1) / 2;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // Whole positions past an edge come in circularly from the other side.
                const int sx = ((ox - (y - oy)) % w + w) % w, sy = ((oy + (x - ox)) % h + h) % h;
                EXPECT_EQ(Px(out, x, y), Px(in, sx, sy)) << w << "x" << h << " at " << x << "," << y;
            }
    }
}

TEST(RasterEffects, FishEyeKeepsTheCentreAndMagnifies) {
    const TFastBMP in = Raster(40, 40);
    TFastBMP out;
    FishEye(in, out, 1);
    EXPECT_EQ(Px(out, 20, 20), Px(in, 20, 20));
    // A pixel 8 to the right of the centre takes its colour from about 4.4
    // (e = (1 / (1 - 8/40) - 1) * 20 = 5 at most): the middle is magnified.
    const int from = Px(out, 28, 20)[0];
    EXPECT_GE(from, 24);
    EXPECT_LE(from, 25);
    // At rho = R / 2 = 20 the source distance equals rho.
    EXPECT_EQ(Px(out, 0, 20), Px(in, 0, 20));
}

TEST(RasterEffects, SmoothRotateAndWave) {
    // A half turn about the middle of an odd raster maps (x, y) to (W-1-x, H-1-y).
    const TFastBMP in = Raster(9, 7);
    TFastBMP out;
    SmoothRotate(in, out, 4, 3, 180);
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 9; ++x)
            EXPECT_EQ(Px(out, x, y), Px(in, 8 - x, 6 - y)) << x << "," << y;
    // Rotating in place (src and dst the same raster) gives the same.
    TFastBMP same = in;
    SmoothRotate(same, same, 4, 3, 180);
    EXPECT_EQ(same, out);

    // Wave moves whole pixels only: every output pixel is some input pixel.
    TFastBMP waved;
    Wave(in, waved, 3, 2, 2);
    EXPECT_NE(waved, in);
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 9; ++x) {
            const Bgr p = Px(waved, x, y);
            EXPECT_EQ(p, Px(in, p[0], p[1]));
        }
    // One row, where the start-row wrap would take a remainder by H - 1 = 0.
    TFastBMP lineOut;
    Wave(Raster(9, 1), lineOut, 5, 1, 1);
    EXPECT_EQ(lineOut.Width(), 9);
}

TEST(RasterEffects, SamplerWrapsCircularly) {
    // One row of blues 0, 40, 80, 200: positions past either edge blend the
    // columns they fall between, circularly.
    Bitmap row = Filled(4, 2, {0, 0, 0});
    const uint8_t blues[4] = {0, 40, 80, 200};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
            row.row(y)[3 * x] = blues[x];
    const TFastBMP b(row);
    struct Case {
        float sx;
        int blue;
    } cases[] = {
        {1.5f, 60},    {3.5f, 100}, // between the last column and column 0
        {-0.25f, 50},               // 0.25 x 200 + 0.75 x 0: between the last column and column 0
        {-1.25f, 170},              // 0.25 x 80 + 0.75 x 200
        {-4.0f, 0},    {5.0f, 40},  {NAN, 0},
    };
    for (const Case &c : cases) {
        uint8_t out[3];
        SampleBilinear(b, c.sx, 0, out);
        EXPECT_EQ(out[0], c.blue) << c.sx;
    }
}

TEST(RasterEffects, ExtremeArgumentsStayInsideTheRaster) {
    const TFastBMP in = Raster(7, 12); // tall: FishEye(1) reaches rho >= R, where e is infinite or negative
    for (int v : {INT_MIN, -1000000, -7, 7, 1000000, INT_MAX}) {
        TFastBMP b = in, out;
        Sharpen(b, v);
        SplitBlur(b, v);
        Mosaic(b, v, v);
        RowShift(b, v);
        ColumnShift(b, v);
        MonoNoise(b, v);
        ColorNoise(b, v);
        Spray(in, out, v);
        Wave(in, out, float(v), float(v) / 3, 0.5f);
        Wave(in, out, 1e30f, 1e-30f, 1e-30f);
        SmoothRotate(in, out, float(v), -float(v), float(v));
        FishEye(in, out, float(v));
        Twist(in, out, float(v));
        EXPECT_EQ(out.Width(), 7);
        EXPECT_EQ(out.Height(), 12);
    }
    TFastBMP fish;
    FishEye(in, fish, 1e-30f);
    FishEye(in, fish, 1);
    TFastBMP empty, emptyOut;
    Sharpen(empty, 3);
    RowShift(empty, 3);
    Twist(empty, emptyOut, 5);
    EXPECT_TRUE(emptyOut.Empty());
}

TEST(RasterEffects, SmoothRotateTurnsClockwise) {
    // A quarter turn about the centre of a 9 x 9 raster: what was above the
    // centre ends up to its right.
    const TFastBMP in = Raster(9, 9);
    TFastBMP out;
    SmoothRotate(in, out, 4, 4, 90);
    EXPECT_EQ(Px(out, 6, 4), Px(in, 4, 2));
    EXPECT_EQ(Px(out, 4, 6), Px(in, 6, 4));
}
