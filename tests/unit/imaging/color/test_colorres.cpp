/*
 * Tests ColorResBitmap at depths 1, 4, 8, 16, 24 and 32. The tests cover round trips that are
 * exact when the colours fit, the order in which palettes take precedence, nearest-entry and
 * dithered results, and alpha and record fields carried across. They also check equal output for
 * one, two and four threads, stopping through the status callback, and rejected arguments.
 * Pictures come from Photo and the local Quadrants helper and are checked through GetPixelColor or
 * raw row bytes. The thread count and the status callback are global settings, so the tests that
 * change them set them back at the end.
 */
#include "ColorTestUtil.h"

#include "imaging/bitmap/Parallel.h"
#include "imaging/bitmap/Status.h"
#include "imaging/color/ColorRes.h"

#include <gtest/gtest.h>

using namespace imaging;
using namespace colortest;

namespace {

// Used alone as the flags value or OR'd with a palette flag.
constexpr int kDither = CRF_FLOYDSTEINBERGDITHERING;

// 8 x 6 picture in four flat quadrants of the given colours.
Bitmap Quadrants(int bits, const std::vector<Color> &colors, int perspective = TOP_LEFT) {
    // For depths up to 8 the colours also become the palette, so PutPixelColor finds an exact
    // entry for each one.
    std::vector<RgbQuad> palette;
    for (Color c : colors)
        palette.push_back(MakeQuad(ColorR(c), ColorG(c), ColorB(c)));
    Bitmap b;
    CreateBitmap(b, 8, 6, bits, perspective, bits <= 8 ? &palette : nullptr);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x)
            PutPixelColor(b, x, y, colors[size_t((y >= 3) * 2 + (x >= 4)) % colors.size()]);
    return b;
}

} // namespace

TEST(ColorRes, FewColoursRoundTripLosslessly) {
    // 200 distinct colours (and a bottom-up source): to 8 bits and back is exact.
    Bitmap src;
    // Bottom-up, so the test also checks that the perspective is carried to the 8-bit result.
    ASSERT_EQ(CreateBitmap(src, 20, 10, 24, BOTTOM_LEFT), SUCCESS);
    for (int i = 0; i < 200; ++i)
        PutPixelColor(src, i % 20, i / 20, MakeColor(uint8_t(i * 37), uint8_t(i * 11 + 3), uint8_t(255 - i)));
    src.xResolution = 300;
    // Each of the three flag sets, dithered or not, must give the same exact result.
    for (int flags : {kDither, 0, int(CRF_OPTIMIZEDPALETTE)}) {
        Bitmap eight, back;
        ASSERT_EQ(ColorResBitmap(src, eight, 8, flags), SUCCESS);
        EXPECT_EQ(eight.bitsPerPixel, 8);
        // The palette has all 256 entries even though only 200 colours are used.
        EXPECT_EQ(eight.palette.size(), 256u);
        EXPECT_EQ(eight.viewPerspective, BOTTOM_LEFT);
        EXPECT_EQ(eight.xResolution, 300);
        ASSERT_EQ(ColorResBitmap(eight, back, 24, CRF_BYTEORDERBGR), SUCCESS);
        EXPECT_EQ(back.data, src.data) << "flags " << flags;
    }
    // The same with 16 colours at 4 bits and 2 at 1 bit.
    const Bitmap four = Quadrants(24, {MakeColor(1, 2, 3), MakeColor(200, 100, 50), MakeColor(9, 9, 9)});
    for (int bits : {4, 1}) {
        const Bitmap two = Quadrants(24, {MakeColor(10, 20, 30), MakeColor(200, 100, 50)});
        const Bitmap &in = bits == 4 ? four : two;
        Bitmap low, back;
        // Even dithered, there is no error to spread when every colour has an entry.
        ASSERT_EQ(ColorResBitmap(in, low, bits, kDither), SUCCESS);
        ASSERT_EQ(ColorResBitmap(low, back, 24, 0), SUCCESS);
        EXPECT_EQ(back.data, in.data) << bits;
    }
}

TEST(ColorRes, BlackWhitePalette) {
    // A horizontal grey ramp 0..255.
    Bitmap ramp;
    ASSERT_EQ(CreateBitmap(ramp, 256, 4, 24), SUCCESS);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 256; ++x)
            PutPixelColor(ramp, x, y, MakeColor(uint8_t(x), uint8_t(x), uint8_t(x)));
    const std::vector<RgbQuad> bw = BlackWhitePalette();
    ASSERT_EQ(bw.size(), 2u);
    EXPECT_EQ(bw[0], MakeQuad(0, 0, 0));
    EXPECT_EQ(bw[1], MakeQuad(255, 255, 255));

    // Nearest colour: a threshold at mid grey.
    Bitmap nearest;
    // Flags 0 with the given two-entry palette means nearest colour only.
    ASSERT_EQ(ColorResBitmap(ramp, nearest, 1, 0, &bw), SUCCESS);
    EXPECT_EQ(nearest.palette, bw);
    // Grey 127 is 127 from black and 128 from white, so it goes black; grey 128 is 127 from white,
    // so it goes white.
    for (int x = 0; x < 256; ++x)
        EXPECT_EQ(GetPixelColor(nearest, x, 2), x < 128 ? MakeColor(0, 0, 0) : MakeColor(255, 255, 255)) << x;

    // Dithered: the darkest stay black, the lightest white, mid greys mix.
    Bitmap dithered;
    ASSERT_EQ(ColorResBitmap(ramp, dithered, 1, kDither, &bw), SUCCESS);
    EXPECT_EQ(dithered.palette, bw);
    for (int y = 0; y < 4; ++y) {
        EXPECT_EQ(GetPixelColor(dithered, 0, y), MakeColor(0, 0, 0));
        EXPECT_EQ(GetPixelColor(dithered, 255, y), MakeColor(255, 255, 255));
    }
    // The ramp's red mean is 127.5, so the share of white pixels must follow the grey level.
    EXPECT_NEAR(Mean(dithered, 0), Mean(ramp, 0), 4.0);

    // Black and white kept through 24 bits: nothing but the two colours.
    Bitmap back;
    ASSERT_EQ(ColorResBitmap(dithered, back, 24, CRF_BYTEORDERBGR), SUCCESS);
    // Widening must not add any colour in between black and white.
    EXPECT_EQ(DistinctColors(back), (std::set<Color>{MakeColor(0, 0, 0), MakeColor(255, 255, 255)}));
}

TEST(ColorRes, UniformPaletteIndicesAndEntries) {
    const std::vector<RgbQuad> pal = UniformPalette884();
    ASSERT_EQ(pal.size(), 256u);
    // The levels are k * 255 / 7 and k * 85 rounded (0x24 = 36); an entry's index packs 3 bits of
    // red, 3 of green and 2 of blue, so r = 1, g = 2, b = 3 gives 32 + 8 + 3 = 43.
    const int levels8[8] = {0, 0x24, 0x49, 0x6D, 0x92, 0xB6, 0xDB, 0xFF}, levels4[4] = {0, 0x55, 0xAA, 0xFF};
    for (int r = 0; r < 8; ++r)
        for (int g = 0; g < 8; ++g)
            for (int b = 0; b < 4; ++b)
                EXPECT_EQ(pal[size_t(r * 32 + g * 4 + b)],
                          MakeQuad(uint8_t(levels8[r]), uint8_t(levels8[g]), uint8_t(levels4[b])));

    // Exact palette colours keep their index, with or without dithering.
    Bitmap src;
    ASSERT_EQ(CreateBitmap(src, 256, 1, 24), SUCCESS);
    for (int i = 0; i < 256; ++i)
        PutPixelColor(src, i, 0, MakeColor(pal[size_t(i)].red, pal[size_t(i)].green, pal[size_t(i)].blue));
    // Both flag values must map each exact palette colour to its own index.
    for (int flags : {int(CRF_FIXEDPALETTE), 0x10010}) {
        Bitmap out;
        ASSERT_EQ(ColorResBitmap(src, out, 8, flags), SUCCESS);
        EXPECT_EQ(out.palette, pal);
        for (int i = 0; i < 256; ++i)
            EXPECT_EQ(out.row(0)[i], i);
    }

    // Without dithering each channel goes to its nearest level, ties downwards;
    // more colours than the palette holds so the exact shortcut does not apply.
    Bitmap mixed = Photo(40, 20);
    // Red 18 is 18 from both 0 and 0x24, a tie that goes down to level 0. Green 74 is nearest 0x49
    // (level 2). Blue 128 is 42 from 0xAA and 43 from 0x55, so level 2.
    PutPixelColor(mixed, 0, 0, MakeColor(18, 0x49 + 1, 0x55 + 43));
    Bitmap out;
    ASSERT_EQ(ColorResBitmap(mixed, out, 8, CRF_FIXEDPALETTE), SUCCESS);
    // This gives 0 * 32 + 2 * 4 + 2 = 10.
    EXPECT_EQ(out.row(0)[0], 0 * 32 + 2 * 4 + 2);
    // Every pixel must take exactly the nearest entry, which rules out any error spreading.
    for (int y = 0; y < mixed.height; ++y)
        for (int x = 0; x < mixed.width; ++x)
            EXPECT_EQ(out.row(y)[x], NearestPaletteIndex(pal, GetPixelColor(mixed, x, y)));

    // Dithered: a flat colour between levels keeps its average.
    Bitmap flat;
    ASSERT_EQ(CreateBitmap(flat, 64, 64, 24), SUCCESS);
    FillBitmap(flat, MakeColor(100, 150, 200));
    PutPixelColor(flat, 0, 0, MakeColor(0, 0, 0)); // not a flat area of one palette colour
    Bitmap dithered;
    ASSERT_EQ(ColorResBitmap(flat, dithered, 8, 0x10010), SUCCESS);
    // More than two distinct colours shows that the dither mixes several levels around the flat
    // colour.
    EXPECT_GT(DistinctColors(dithered).size(), 2u);
    EXPECT_NEAR(Mean(dithered, 0), 100, 1.5);
    EXPECT_NEAR(Mean(dithered, 1), 150, 1.5);
    EXPECT_NEAR(Mean(dithered, 2), 200, 1.5);
}

TEST(ColorRes, EveryPairOfDepths) {
    // Each source depth is converted to all six depths with three flag sets, and the result must
    // keep its geometry, its fields and the four quadrant colours where they fit.
    const std::vector<Color> four = {MakeColor(0, 0, 0), MakeColor(255, 255, 255), MakeColor(255, 0, 0),
                                     MakeColor(0, 0, 255)};
    const std::vector<Color> two = {MakeColor(0, 0, 0), MakeColor(255, 255, 255)};
    for (int from : {1, 4, 8, 16, 24, 32}) {
        // A one-bit source has only two palette entries, so it gets the two-colour set.
        const std::vector<Color> &colors = from == 1 ? two : four;
        Bitmap src = Quadrants(from, colors, BOTTOM_LEFT);
        src.xResolution = 150;
        src.delay = 40;
        ASSERT_EQ(src.bitsPerPixel, from);
        for (int to : {1, 4, 8, 16, 24, 32})
            for (int flags : {0, int(CRF_BYTEORDERBGR), kDither}) {
                SCOPED_TRACE(testing::Message() << from << " -> " << to << " flags " << flags);
                Bitmap out;
                ASSERT_EQ(ColorResBitmap(src, out, to, flags), SUCCESS);
                EXPECT_EQ(out.width, 8);
                EXPECT_EQ(out.height, 6);
                EXPECT_EQ(out.bitsPerPixel, to);
                EXPECT_EQ(out.bytesPerLine, BytesPerLine(8, to));
                EXPECT_EQ(out.data.size(), size_t(out.bytesPerLine) * 6);
                // Indexed targets get a full palette of 2, 16 or 256 entries; 16 bits and more get
                // none.
                EXPECT_EQ(out.palette.size(), to <= 8 ? size_t(1) << to : 0u);
                EXPECT_EQ(out.viewPerspective, BOTTOM_LEFT);
                EXPECT_EQ(out.xResolution, 150);
                EXPECT_EQ(out.delay, 40);
                if (to > 1 || colors.size() <= 2) {
                    // Pixel (1 or 5, 1 or 4) lies inside quadrant q; for example, q = 3 samples
                    // (5, 4).
                    for (int q = 0; q < 4; ++q)
                        EXPECT_EQ(GetPixelColor(out, (q & 1) * 4 + 1, (q / 2) * 3 + 1),
                                  colors[size_t(q) % colors.size()]);
                } else {
                    // Four colours in two entries: black stays darker than white.
                    const Color black = GetPixelColor(out, 1, 1), white = GetPixelColor(out, 5, 1);
                    // Four colours cannot survive in two entries, so only their order in
                    // brightness is checked, through green.
                    EXPECT_LT(ColorG(black), ColorG(white));
                }
                if (to == 32 && from != 32) {
                    // Byte 3 of pixel (0, 0) is its alpha.
                    EXPECT_EQ(out.row(0)[3], 255); // opaque when alpha is new
                }

                // Converting in place gives the same.
                Bitmap alias = src;
                // Using one Bitmap as both source and target must give a result that matches the
                // separate target in every field.
                ASSERT_EQ(ColorResBitmap(alias, alias, to, flags), SUCCESS);
                EXPECT_TRUE(SameBitmap(alias, out));
            }
    }
}

TEST(ColorRes, SixteenBitsTakeTheNearestLevel) {
    // 5-bit levels are 0, 8, 16, ... 247, 255; ties go to the lower level.
    const int in[] = {0, 4, 5, 7, 12, 13, 251, 252, 255};
    // A tie goes down: 4 is 4 from both 0 and 8, giving 0; 251 is 4 from both 247 and 255, giving
    // 247. 252 is 3 from 255 and 5 from 247, giving 255.
    const int out[] = {0, 0, 8, 8, 8, 16, 247, 255, 255};
    Bitmap src;
    ASSERT_EQ(CreateBitmap(src, 9, 1, 24), SUCCESS);
    for (int i = 0; i < 9; ++i)
        PutPixelColor(src, i, 0, MakeColor(uint8_t(in[i]), uint8_t(in[i]), uint8_t(in[i])));
    Bitmap sixteen;
    ASSERT_EQ(ColorResBitmap(src, sixteen, 16, CRF_BYTEORDERBGR), SUCCESS);
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(GetPixelColor(sixteen, i, 0), MakeColor(uint8_t(out[i]), uint8_t(out[i]), uint8_t(out[i])))
            << in[i];
}

TEST(ColorRes, ThirtyTwoBitsKeepAlpha) {
    Bitmap src = Quadrants(32, {MakeColor(10, 20, 30)});
    // Sets the alpha byte of pixel (3, 2), at 4 bytes per pixel.
    src.row(2)[4 * 3 + 3] = 77;
    Bitmap out;
    ASSERT_EQ(ColorResBitmap(src, out, 32, 0), SUCCESS);
    EXPECT_EQ(out.row(2)[4 * 3 + 3], 77);
    ASSERT_EQ(ColorResBitmap(src, out, 24, 0), SUCCESS);
    // The 24-bit step drops alpha, so the in-place widening back to 32 bits must give opaque 255
    // there.
    ASSERT_EQ(ColorResBitmap(out, out, 32, 0), SUCCESS);
    EXPECT_EQ(out.row(2)[4 * 3 + 3], 255);
}

TEST(ColorRes, RegionAndListFieldsAreKept) {
    Bitmap src = Photo(10, 8);
    src.region.width = 10;
    src.region.height = 8;
    // One mask byte per pixel (10 x 8 = 80); byte 13 is pixel (3, 1).
    src.region.mask.assign(80, 0);
    src.region.mask[13] = 255;
    src.transparent = true;
    src.transparentColor = MakeColor(1, 2, 3);
    src.left = 5;
    Bitmap out;
    ASSERT_EQ(ColorResBitmap(src, out, 4, kDither), SUCCESS);
    EXPECT_EQ(out.region.mask, src.region.mask);
    EXPECT_TRUE(out.transparent);
    EXPECT_EQ(out.transparentColor, MakeColor(1, 2, 3));
    EXPECT_EQ(out.left, 5);
}

TEST(ColorRes, PalettePrecedence) {
    const Bitmap photo = Photo(32, 16);
    const std::vector<RgbQuad> given = {MakeQuad(255, 0, 0), MakeQuad(0, 255, 0), MakeQuad(0, 0, 255)};
    Bitmap out;
    // A given palette wins over the fixed one; unused entries are black.
    ASSERT_EQ(ColorResBitmap(photo, out, 4, CRF_FIXEDPALETTE | kDither, &given), SUCCESS);
    EXPECT_EQ(std::vector<RgbQuad>(out.palette.begin(), out.palette.begin() + 3), given);
    EXPECT_EQ(out.palette[3], MakeQuad(0, 0, 0));
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x)
            EXPECT_LT(out.row(y)[x / 2] >> ((1 - x % 2) * 4) & 15, 3);
    // The fixed palettes per depth.
    ASSERT_EQ(ColorResBitmap(photo, out, 1, CRF_FIXEDPALETTE), SUCCESS);
    EXPECT_EQ(out.palette, BlackWhitePalette());
    ASSERT_EQ(ColorResBitmap(photo, out, 4, CRF_FIXEDPALETTE), SUCCESS);
    EXPECT_EQ(out.palette, StandardPalette16());
    // The source's own palette with the identity flag: nothing changes.
    Bitmap grey = photo;
    // The 8-bit grey result has its own palette, which the identity flag must keep together with
    // every index.
    ASSERT_EQ(GrayScaleBitmap(grey, 8), SUCCESS);
    ASSERT_EQ(ColorResBitmap(grey, out, 8, CRF_IDENTITYPALETTE), SUCCESS);
    EXPECT_TRUE(SameBitmap(out, grey));
    // Otherwise an optimised palette of at most `colors` entries.
    ASSERT_EQ(ColorResBitmap(photo, out, 8, kDither, nullptr, 16), SUCCESS);
    EXPECT_EQ(out.palette.size(), 256u);
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x)
            EXPECT_LT(out.row(y)[x], 16);
}

TEST(ColorRes, OptimisedPaletteIsClose) {
    const Bitmap photo = Photo(160, 120);
    struct Case {
        int bits, flags;
        double maxError;
    };
    // Bounds a little above what a widely used quantiser reaches on this picture
    // (5.8, 7.0, 17.2 and 21.6).
    for (const Case c : {Case{8, 0, 6.0}, Case{8, kDither, 7.5}, Case{4, 0, 18.5}, Case{4, kDither, 23.0}}) {
        Bitmap out, back;
        ASSERT_EQ(ColorResBitmap(photo, out, c.bits, c.flags), SUCCESS);
        ASSERT_EQ(ColorResBitmap(out, back, 24, 0), SUCCESS);
        EXPECT_LT(MeanError(photo, back), c.maxError) << c.bits << " " << c.flags;
        // At 8 bits each channel mean must also stay within 1, so the palette adds no overall
        // colour cast.
        for (int ch = 0; ch < 3 && c.bits == 8; ++ch)
            EXPECT_NEAR(Mean(back, ch), Mean(photo, ch), 1.0) << c.flags << " " << ch;
    }
}

TEST(ColorRes, NoDitheringPicksTheNearestEntry) {
    const Bitmap photo = Photo(64, 48, 7);
    Bitmap out;
    ASSERT_EQ(ColorResBitmap(photo, out, 8, 0), SUCCESS);
    for (int y = 0; y < photo.height; ++y)
        for (int x = 0; x < photo.width; ++x)
            ASSERT_EQ(out.row(y)[x], NearestPaletteIndex(out.palette, GetPixelColor(photo, x, y)))
                << x << "," << y;
}

TEST(ColorRes, SameResultForAnyThreadCount) {
    // Odd width and height, so the rows do not split evenly between threads.
    const Bitmap photo = Photo(331, 241, 3); // large enough for rows on several threads
    const std::vector<RgbQuad> bw = BlackWhitePalette();
    struct Case {
        int bits, flags;
        const std::vector<RgbQuad> *palette;
    };
    for (const Case c : {Case{8, kDither, nullptr}, Case{8, 0, nullptr}, Case{4, kDither, nullptr},
                         Case{1, kDither, &bw}, Case{8, 0x10010, nullptr}, Case{16, kDither, nullptr}}) {
        Bitmap one, two, four;
        // Every conversion, dithered ones included, must give identical bytes whatever the thread
        // count.
        SetParallelThreadCount(1);
        ASSERT_EQ(ColorResBitmap(photo, one, c.bits, c.flags, c.palette), SUCCESS);
        SetParallelThreadCount(2);
        ASSERT_EQ(ColorResBitmap(photo, two, c.bits, c.flags, c.palette), SUCCESS);
        SetParallelThreadCount(4);
        ASSERT_EQ(ColorResBitmap(photo, four, c.bits, c.flags, c.palette), SUCCESS);
        EXPECT_TRUE(SameBitmap(one, two)) << c.bits << " " << c.flags;
        EXPECT_TRUE(SameBitmap(one, four)) << c.bits << " " << c.flags;
    }
    // Set back so the tests that follow do not run with four threads.
    SetParallelThreadCount(0);
}

TEST(ColorRes, TinyPicturesDither) {
    const std::vector<RgbQuad> bw = BlackWhitePalette();
    for (const auto &[w, h] :
         {std::pair{1, 1}, std::pair{1, 7}, std::pair{7, 1}, std::pair{2, 3}, std::pair{5, 5}}) {
        const Bitmap photo = Photo(w, h, 11);
        for (int bits : {1, 4, 8}) {
            Bitmap out;
            ASSERT_EQ(ColorResBitmap(photo, out, bits, kDither, bits == 1 ? &bw : nullptr, bits == 8 ? 3 : 0),
                      SUCCESS);
            EXPECT_EQ(out.width, w);
            EXPECT_EQ(out.height, h);
            for (int y = 0; y < h && bits == 8; ++y)
                for (int x = 0; x < w; ++x)
                    EXPECT_LT(out.row(y)[x], 3); // at most `colors` entries
        }
    }
}

TEST(ColorRes, StopsWhenAskedAndLeavesTargetAlone) {
    const Bitmap photo = Photo(400, 300);
    Bitmap target = Quadrants(24, {MakeColor(1, 1, 1)});
    const Bitmap before = target;
    // Stop at the second and at the fifth report: after the palette is
    // chosen and in the middle of dithering (rows on two threads).
    SetParallelThreadCount(2);
    for (int stopAt : {2, 5}) {
        struct Counter {
            int calls, stopAt;
        } counter{0, stopAt};
        // The callback continues (1) until its stopAt-th call, which returns 0; with stopAt = 2,
        // call 1 gives 1 < 2 and call 2 gives 0.
        SetStatusCallBack(
            [](int, void *data) {
                auto *c = static_cast<Counter *>(data);
                return ++c->calls < c->stopAt ? 1 : 0;
            },
            &counter);
        // The stop must show as ERR_USER_ABORT; the callback is removed before anything else runs.
        EXPECT_EQ(ColorResBitmap(photo, target, 8, kDither), ERR_USER_ABORT);
        SetStatusCallBack(nullptr, nullptr);
        EXPECT_TRUE(SameBitmap(target, before));
        // Exactly stopAt calls, so no thread reports again after the stop.
        EXPECT_EQ(counter.calls, stopAt);
    }
    SetParallelThreadCount(0);
}

TEST(ColorRes, BadArguments) {
    Bitmap empty, out;
    // A default Bitmap has no pixels.
    EXPECT_EQ(ColorResBitmap(empty, out, 24, 0), ERR_NO_BITMAP);
    const Bitmap photo = Photo(4, 4);
    // 12 and 0 are not depths the conversion takes, and -1 is not a valid colour count.
    EXPECT_EQ(ColorResBitmap(photo, out, 12, 0), ERR_INV_PARAMETER);
    EXPECT_EQ(ColorResBitmap(photo, out, 0, 0), ERR_INV_PARAMETER);
    EXPECT_EQ(ColorResBitmap(photo, out, 8, 0, nullptr, -1), ERR_INV_PARAMETER);
    Bitmap broken = photo;
    broken.data.resize(5); // fields promise more pixels than there are
    EXPECT_EQ(ColorResBitmap(broken, out, 8, 0), ERR_INV_PARAMETER);
    // out had no pixels before, and a rejected call leaves it that way.
    EXPECT_FALSE(out.allocated());
    // A palette index beyond the palette reads as black rather than crashing.
    Bitmap odd;
    std::vector<RgbQuad> small = {MakeQuad(255, 255, 255)};
    ASSERT_EQ(CreateBitmap(odd, 3, 1, 8, TOP_LEFT, &small), SUCCESS);
    // With only one entry, index 200 lies outside the palette; pixel 0 keeps index 0 and so reads
    // white.
    odd.palette.resize(1);
    odd.row(0)[1] = 200;
    ASSERT_EQ(ColorResBitmap(odd, out, 24, 0), SUCCESS);
    EXPECT_EQ(GetPixelColor(out, 0, 0), MakeColor(255, 255, 255));
    EXPECT_EQ(GetPixelColor(out, 1, 0), MakeColor(0, 0, 0));
}
