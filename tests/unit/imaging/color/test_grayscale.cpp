/*
 * Checks GrayScaleBitmap and the grey palette helpers. Each grey is (299 R + 587 G + 114 B + 500)
 * / 1000. Asking for 24 bits keeps a 24- or 32-bit picture at its own depth and changes only the
 * pixels inside its region. Asking for 8 bits gives a 256-entry grey palette and converts the
 * whole picture. Other cases convert from palette and 16-bit sources, reject an empty picture or a
 * 16-bit target, requantise an 8-bit grey picture with ColorResBitmap, and fix the values of the
 * standard palettes.
 */
#include "ColorTestUtil.h"

#include "imaging/color/ColorRes.h"

#include <gtest/gtest.h>

using namespace imaging;
using namespace colortest;

TEST(GrayScale, WeightsWithRounding) {
    struct Case {
        Color in;
        int grey;
    };
    // Expected greys use the rounded weights, for example (10, 200, 30): 2990 + 117400 + 3420 +
    // 500 = 124310, and 124310 / 1000 = 124. Pure red gives (76245 + 500) / 1000 = 76.
    const Case cases[] = {{MakeColor(255, 0, 0), 76}, {MakeColor(0, 255, 0), 150},
                          {MakeColor(0, 0, 255), 29}, {MakeColor(255, 255, 255), 255},
                          {MakeColor(0, 0, 0), 0},    {MakeColor(10, 200, 30), 124}};
    // Both colour depths run, so the 32-bit layout, with its fourth byte per pixel, is checked as
    // well as the packed 24-bit one.
    for (int bits : {24, 32}) {
        Bitmap b;
        ASSERT_EQ(CreateBitmap(b, 6, 1, bits), SUCCESS);
        for (int i = 0; i < 6; ++i)
            PutPixelColor(b, i, 0, cases[i].in);
        if (bits == 32)
            b.row(0)[3] = 9;
        // The copy is taken before any conversion, so the 8-bit run starts from the same colours
        // as the 24-bit run.
        Bitmap eight = b;
        ASSERT_EQ(GrayScaleBitmap(b, 24), SUCCESS);
        ASSERT_EQ(GrayScaleBitmap(eight, 8), SUCCESS);
        EXPECT_EQ(b.bitsPerPixel, bits); // grey kept in the colour depth
        EXPECT_EQ(eight.bitsPerPixel, 8);
        EXPECT_EQ(eight.palette, GreyPalette(256));
        for (int i = 0; i < 6; ++i) {
            const uint8_t g = uint8_t(cases[i].grey);
            EXPECT_EQ(GetPixelColor(b, i, 0), MakeColor(g, g, g)) << i;
            // The grey palette maps each index to the matching grey, so in the 8-bit picture the
            // stored index itself must equal the grey level.
            EXPECT_EQ(eight.row(0)[i], g) << i;
        }
        if (bits == 32) {
            EXPECT_EQ(b.row(0)[3], 9); // alpha untouched
        }
    }
}

TEST(GrayScale, OnlyInsideTheRegionWhenTheDepthStays) {
    Bitmap b = Photo(12, 10);
    b.region.width = 12;
    b.region.height = 10;
    // The mask holds one byte per pixel, 12 × 10 = 120. The loops below set 255 on a block of 6 ×
    // 4 pixels, x 3..8 and y 2..5.
    b.region.mask.assign(120, 0);
    for (int y = 2; y < 6; ++y)
        for (int x = 3; x < 9; ++x)
            b.region.mask[size_t(y * 12 + x)] = 255;
    const Bitmap before = b;
    ASSERT_EQ(GrayScaleBitmap(b, 24), SUCCESS);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 12; ++x) {
            const Color c = GetPixelColor(b, x, y);
            // The region stored before the call decides which pixels are expected to turn grey.
            // Every pixel outside it must keep its exact colour.
            if (before.region.contains(x, y)) {
                EXPECT_TRUE(ColorR(c) == ColorG(c) && ColorG(c) == ColorB(c)) << x << "," << y;
            } else {
                EXPECT_EQ(c, GetPixelColor(before, x, y)) << x << "," << y;
            }
        }
    // A new depth converts the whole picture and keeps the region record.
    Bitmap eight = before;
    ASSERT_EQ(GrayScaleBitmap(eight, 8), SUCCESS);
    EXPECT_EQ(eight.region.mask, before.region.mask);
    // Row 0 lies outside the masked block (rows 2..5), yet the 8-bit result converts it too. This
    // shows that a new depth ignores the region.
    for (int x = 0; x < 12; ++x) {
        const Color c = GetPixelColor(before, x, 0);
        EXPECT_EQ(eight.row(0)[x], (ColorR(c) * 299 + ColorG(c) * 587 + ColorB(c) * 114 + 500) / 1000);
    }
}

TEST(GrayScale, FromEveryDepth) {
    const Color red = MakeColor(255, 0, 0);
    for (int bits : {1, 4, 8, 16}) {
        // The palette only applies to depths of 8 bits and below. The 16-bit source is created
        // without one.
        std::vector<RgbQuad> pal = {MakeQuad(0, 0, 0), MakeQuad(255, 0, 0)};
        Bitmap src;
        ASSERT_EQ(CreateBitmap(src, 5, 3, bits, BOTTOM_LEFT, bits <= 8 ? &pal : nullptr), SUCCESS);
        // For the palette depths, red matches palette entry 1. All other pixels stay at index 0 or
        // zero, which is black.
        PutPixelColor(src, 2, 1, red);
        for (int to : {8, 24, 32}) {
            Bitmap b = src;
            ASSERT_EQ(GrayScaleBitmap(b, to), SUCCESS);
            EXPECT_EQ(b.bitsPerPixel, to) << bits << "->" << to;
            EXPECT_EQ(b.viewPerspective, BOTTOM_LEFT);
            // Red gives 76 for every source depth and every target depth, so a palette source is
            // read by colour and not by index.
            EXPECT_EQ(GetPixelColor(b, 2, 1), MakeColor(76, 76, 76)) << bits << "->" << to;
            EXPECT_EQ(GetPixelColor(b, 0, 0), MakeColor(0, 0, 0));
        }
    }
    Bitmap empty;
    EXPECT_EQ(GrayScaleBitmap(empty, 8), ERR_NO_BITMAP);
    Bitmap b = Photo(3, 3);
    // A valid picture with a target of 16 bits is still refused, so 16 is not an accepted grey
    // depth.
    EXPECT_EQ(GrayScaleBitmap(b, 16), ERR_INV_PARAMETER);
}

TEST(GrayScale, GreyDepthCommands) {
    // Grey to 8 bits, then 16 greys with dithering: a grey palette, grey pixels.
    Bitmap b = Photo(80, 60);
    ASSERT_EQ(GrayScaleBitmap(b, 8), SUCCESS);
    const Bitmap grey = b;
    // The same bitmap is passed as source and destination, so the reduction to 4 bits with
    // dithering works in place.
    ASSERT_EQ(ColorResBitmap(b, b, 4, CRF_FLOYDSTEINBERGDITHERING), SUCCESS);
    EXPECT_EQ(b.bitsPerPixel, 4);
    for (const RgbQuad &q : b.palette)
        EXPECT_TRUE(q.red == q.green && q.green == q.blue);
    // Dithering may move single pixels, but the mean brightness has to stay within one level of
    // the 8-bit grey.
    EXPECT_NEAR(Mean(b, 0), Mean(grey, 0), 1.0);
    // 256 greys keep the grey palette as it is.
    Bitmap same = grey;
    // Keeping 8 bits with an identity palette must return a picture byte for byte equal to the
    // grey one.
    ASSERT_EQ(ColorResBitmap(same, same, 8, CRF_IDENTITYPALETTE), SUCCESS);
    EXPECT_TRUE(SameBitmap(same, grey));
}

TEST(Palettes, GreyAndStandard) {
    const std::vector<RgbQuad> g16 = GreyPalette(16);
    ASSERT_EQ(g16.size(), 16u);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(g16[size_t(i)], MakeQuad(uint8_t(i * 17), uint8_t(i * 17), uint8_t(i * 17)));
    EXPECT_EQ(GreyPalette(2), BlackWhitePalette());
    // A count of zero gives an empty palette rather than an error.
    EXPECT_TRUE(GreyPalette(0).empty());
    const std::vector<RgbQuad> s16 = StandardPalette16();
    ASSERT_EQ(s16.size(), 16u);
    EXPECT_EQ(s16[0], MakeQuad(0, 0, 0));
    EXPECT_EQ(s16[7], MakeQuad(192, 192, 192));
    EXPECT_EQ(s16[9], MakeQuad(255, 0, 0));
    EXPECT_EQ(s16[15], MakeQuad(255, 255, 255));
}
