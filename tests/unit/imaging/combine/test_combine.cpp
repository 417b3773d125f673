/*
 * Tests CombineBitmap and FeatherAlphaBlendBitmap on small hand-made rows and on noise pictures.
 * The helpers build pictures (Make, Noise, Row) and read one channel of row 0 back (Channel). The
 * cases fix the exact integer result of each combine operation and of the feather formula. They
 * also check that a 32-bit destination keeps its fourth byte, that palette sources and masks are
 * read by colour, and that the area is clipped to both pictures and to the region. Further cases
 * cover a source that aliases the destination, argument errors, and equal results with one and
 * with two threads.
 */
#include "imaging/bitmap/Bitmap.h"
#include "imaging/bitmap/Parallel.h"
#include "imaging/region/Region.h"
#include "imaging/transform/Combine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

using namespace imaging;

namespace {

// EXPECT_EQ is used here instead of ASSERT_EQ, because gtest's ASSERT macros can only be used in
// functions that return void.
Bitmap Make(int w, int h, int bits = 24) {
    Bitmap b;
    EXPECT_EQ(CreateBitmap(b, w, h, bits), SUCCESS);
    return b;
}

// A picture of deterministic noise.
Bitmap Noise(int w, int h, uint32_t seed, int bits = 24) {
    Bitmap b = Make(w, h, bits);
    // Every stored byte, including the fourth byte of 32-bit pixels, gets the top 8 bits of a
    // 32-bit linear congruential state. The state is updated in place with wrapping unsigned
    // arithmetic, so the same seed always yields the same picture.
    for (uint8_t &v : b.data)
        v = uint8_t((seed = seed * 1664525u + 1013904223u) >> 24);
    return b;
}

// One row of pixels whose blue, green and red bytes are given separately.
Bitmap Row(const std::vector<uint8_t> &b, const std::vector<uint8_t> &g, const std::vector<uint8_t> &r,
           int bits = 24) {
    // The green and red vectors must be at least as long as the blue one, which sets the width.
    Bitmap bmp = Make(int(b.size()), 1, bits);
    for (size_t i = 0; i < b.size(); ++i)
        PutPixelColor(bmp, int(i), 0, MakeColor(r[i], g[i], b[i]));
    return bmp;
}

// Channel index 0 reads blue, 1 reads green and any other value reads red, always from row 0.
std::vector<uint8_t> Channel(const Bitmap &bmp, int c) {
    std::vector<uint8_t> out;
    for (int x = 0; x < bmp.width; ++x) {
        const Color col = GetPixelColor(bmp, x, 0);
        out.push_back(c == 0 ? ColorB(col) : c == 1 ? ColorG(col) : ColorR(col));
    }
    return out;
}

} // namespace

TEST(Combine, EveryOperationIsExact) {
    // d, s pairs and the result of each code, worked out by hand.
    const std::vector<uint8_t> d = {200, 100, 77, 255, 3, 0};
    const std::vector<uint8_t> s = {100, 200, 33, 255, 0, 255};
    struct Case {
        int op;
        std::vector<uint8_t> expected;
    };
    // The expected values are for the blue channel. AND: 200 & 100 = 64. ADD saturates, so 200 +
    // 100 gives 255. MULTIPLY truncates d × s / 255. SUBTRACT clamps at 0. AVERAGE truncates, so
    // (0 + 255) / 2 = 127 and (3 + 0) / 2 = 1.
    const std::vector<Case> cases = {
        {CB_OP_AND, {64, 64, 1, 255, 0, 0}},      {CB_OP_ADD, {255, 255, 110, 255, 3, 255}},
        {CB_OP_MULTIPLY, {78, 78, 9, 255, 0, 0}}, // 20000 / 255 = 78.4, 2541 / 255 = 9.96: truncated
        {CB_OP_SUBTRACT, {100, 0, 44, 0, 3, 0}},  {CB_OP_AVERAGE, {150, 150, 55, 255, 1, 127}},
        {CB_OP_MIN, {100, 100, 33, 255, 0, 0}},   {CB_OP_MAX, {200, 200, 77, 255, 3, 255}},
    };
    // Rotate the pairs between the channels so a mixed-up channel shows.
    auto rot = [](std::vector<uint8_t> v, int k) {
        // This rotates left by k, so each channel gets the same pairs in a different order. A
        // result taken from the wrong channel then fails the comparison.
        std::rotate(v.begin(), v.begin() + k, v.end());
        return v;
    };
    for (int bits : {24, 32}) {
        for (const Case &c : cases) {
            Bitmap dst = Row(d, rot(d, 1), rot(d, 2), bits);
            // Only the AND case uses a 32-bit source, so sources of both depths are combined into
            // destinations of both depths.
            const Bitmap src = Row(s, rot(s, 1), rot(s, 2), c.op == CB_OP_AND ? 32 : 24);
            ASSERT_EQ(CombineBitmap(dst, 0, 0, dst.width, 1, src, 0, 0, c.op), SUCCESS);
            // std::hex prints the operation code in hexadecimal in the failure message.
            EXPECT_EQ(Channel(dst, 0), c.expected) << std::hex << c.op << " " << bits;
            EXPECT_EQ(Channel(dst, 1), rot(c.expected, 1)) << std::hex << c.op;
            EXPECT_EQ(Channel(dst, 2), rot(c.expected, 2)) << std::hex << c.op;
        }
    }
}

TEST(Combine, ThirtyTwoBitDestinationKeepsItsFourthByte) {
    Bitmap dst = Make(2, 1, 32), src = Make(2, 1, 24);
    // Bytes 3 and 7 are the fourth bytes of pixels 0 and 1. The destination is otherwise zero, so
    // ADD with 9 leaves exactly the source colour.
    dst.row(0)[3] = 77;
    dst.row(0)[7] = 5;
    FillBitmap(src, MakeColor(9, 9, 9));
    ASSERT_EQ(CombineBitmap(dst, 0, 0, 2, 1, src, 0, 0, CB_OP_ADD), SUCCESS);
    EXPECT_EQ(dst.row(0)[3], 77);
    EXPECT_EQ(dst.row(0)[7], 5);
    EXPECT_EQ(GetPixelColor(dst, 1, 0), MakeColor(9, 9, 9));
}

TEST(Combine, PaletteSourcesAreReadByColour) {
    Bitmap dst = Make(3, 1), grey = Make(3, 1, 8), four;
    // The 8-bit grey picture gets no explicit palette. The test expects index 30 to read back as
    // colour (30, 30, 30).
    grey.row(0)[0] = 10, grey.row(0)[1] = 20, grey.row(0)[2] = 30;
    ASSERT_EQ(CombineBitmap(dst, 0, 0, 3, 1, grey, 0, 0, CB_OP_ADD), SUCCESS);
    EXPECT_EQ(GetPixelColor(dst, 2, 0), MakeColor(30, 30, 30));
    const std::vector<RgbQuad> pal = {MakeQuad(0, 0, 0), MakeQuad(200, 40, 0)};
    ASSERT_EQ(CreateBitmap(four, 3, 1, 4, TOP_LEFT, &pal), SUCCESS);
    // Colour (200, 40, 0) is palette entry 1, so the 4-bit picture stores index 1 at x = 1.
    PutPixelColor(four, 1, 0, MakeColor(200, 40, 0));
    ASSERT_EQ(CombineBitmap(dst, 0, 0, 3, 1, four, 0, 0, CB_OP_MAX), SUCCESS);
    EXPECT_EQ(GetPixelColor(dst, 0, 0), MakeColor(10, 10, 10));
    // MAX works channel by channel against the grey (20, 20, 20) left from the ADD. Red keeps 200,
    // green keeps 40 and blue rises from 0 to 20.
    EXPECT_EQ(GetPixelColor(dst, 1, 0), MakeColor(200, 40, 20));
}

TEST(Combine, AreaIsClippedToBothPictures) {
    struct Case {
        int xDst, yDst, width, height, xSrc, ySrc;
    };
    // Each case requests an area that may overhang either picture. The last case starts at x = 6,
    // which equals the destination width, so nothing may change.
    const std::vector<Case> cases = {
        {0, 0, 6, 5, 0, 0},    {-1, 3, 10, 10, 2, 1}, {4, -2, 3, 4, 0, 0},
        {2, 2, 10, 10, -3, 1}, {1, 1, 2, 2, 3, 3},    {6, 0, 5, 5, 0, 0}, // nothing overlaps
    };
    const Bitmap src = Noise(4, 4, 7);
    for (const Case &c : cases) {
        Bitmap dst = Make(6, 5);
        ASSERT_EQ(CombineBitmap(dst, c.xDst, c.yDst, c.width, c.height, src, c.xSrc, c.ySrc, CB_OP_ADD),
                  SUCCESS);
        for (int y = 0; y < dst.height; ++y)
            for (int x = 0; x < dst.width; ++x) {
                // This maps a destination pixel to its source pixel through the two offsets. For
                // case (-1, 3, 10, 10, 2, 1), destination (0, 3) reads source (3, 1).
                const int sx = x - c.xDst + c.xSrc, sy = y - c.yDst + c.ySrc;
                const bool covered = x >= c.xDst && x < c.xDst + c.width && y >= c.yDst &&
                                     y < c.yDst + c.height && sx >= 0 && sy >= 0 && sx < src.width &&
                                     sy < src.height;
                // The destination starts black, so ADD copies the source exactly where a pixel is
                // covered and leaves 0 everywhere else.
                ASSERT_EQ(GetPixelColor(dst, x, y), covered ? GetPixelColor(src, sx, sy) : 0u)
                    << x << "," << y << " case " << c.xDst << "," << c.yDst;
            }
    }
}

TEST(Combine, OnlyTheRegionChanges) {
    const Bitmap src = Noise(40, 30, 3);
    Bitmap dst = Noise(40, 30, 4);
    // An ellipse region on the destination limits where both CombineBitmap and
    // FeatherAlphaBlendBitmap may write.
    ASSERT_EQ(SetBitmapRgnEllipse(dst, nullptr, Rect{5, 3, 35, 27}, RGN_SET), SUCCESS);
    const Bitmap before = dst;
    ASSERT_EQ(CombineBitmap(dst, 0, 0, 40, 30, src, 0, 0, CB_OP_MAX), SUCCESS);
    Bitmap blended = dst;
    ASSERT_EQ(FeatherAlphaBlendBitmap(blended, 0, 0, 40, 30, src, 0, 0, Noise(40, 30, 5, 8)), SUCCESS);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) {
            const Color was = GetPixelColor(before, x, y), now = GetPixelColor(dst, x, y);
            // Inside the region only the green channel is checked against the channel maximum.
            // Outside it, both results must equal the picture from before.
            if (IsPtInBitmapRgn(dst, y, x)) {
                const Color s = GetPixelColor(src, x, y);
                ASSERT_EQ(ColorG(now), std::max(ColorG(was), ColorG(s)));
            } else {
                ASSERT_EQ(now, was) << x << "," << y;
                ASSERT_EQ(GetPixelColor(blended, x, y), was) << x << "," << y;
            }
        }
    // Outside the region nothing changed, so any difference here comes from the feathering inside
    // the region.
    EXPECT_NE(blended.data, dst.data);
}

TEST(Combine, SourceMayBeTheDestination) {
    Bitmap a = Noise(9, 7, 11);
    const Bitmap copy = a;
    Bitmap expected = a;
    // The expected result reads from an untouched copy. The in-place call must match it, so it
    // cannot read pixels it has already written, even with a shift of (1, 1).
    ASSERT_EQ(CombineBitmap(expected, 1, 1, 9, 7, copy, 0, 0, CB_OP_SUBTRACT), SUCCESS);
    ASSERT_EQ(CombineBitmap(a, 1, 1, 9, 7, a, 0, 0, CB_OP_SUBTRACT), SUCCESS);
    EXPECT_EQ(a.data, expected.data);
}

TEST(Combine, BadArguments) {
    Bitmap dst = Make(4, 4), src = Make(4, 4), empty;
    Bitmap palette = Make(4, 4, 8), sixteen = Make(4, 4, 16);
    // Operation codes outside the accepted set, both too large and negative, are rejected before
    // any pixel is touched.
    EXPECT_EQ(CombineBitmap(dst, 0, 0, 4, 4, src, 0, 0, 0x100), ERR_INV_PARAMETER);
    EXPECT_EQ(CombineBitmap(dst, 0, 0, 4, 4, src, 0, 0, -1), ERR_INV_PARAMETER);
    EXPECT_EQ(CombineBitmap(dst, 0, 0, 0, 4, src, 0, 0, CB_OP_ADD), ERR_INV_PARAMETER);
    EXPECT_EQ(CombineBitmap(dst, 0, 0, 4, -1, src, 0, 0, CB_OP_ADD), ERR_INV_PARAMETER);
    // An 8-bit or 16-bit destination is refused, even though an 8-bit source is accepted
    // elsewhere.
    EXPECT_EQ(CombineBitmap(palette, 0, 0, 4, 4, src, 0, 0, CB_OP_ADD), ERR_BITS_PER_PIXEL);
    EXPECT_EQ(CombineBitmap(sixteen, 0, 0, 4, 4, src, 0, 0, CB_OP_ADD), ERR_BITS_PER_PIXEL);
    EXPECT_EQ(CombineBitmap(empty, 0, 0, 4, 4, src, 0, 0, CB_OP_ADD), ERR_NO_BITMAP);
    EXPECT_EQ(CombineBitmap(dst, 0, 0, 4, 4, empty, 0, 0, CB_OP_ADD), ERR_NO_BITMAP);
    // These coordinates sit at the limits of int. The call must report success without writing, so
    // the clipping sums cannot wrap into a false overlap.
    EXPECT_EQ(CombineBitmap(dst, INT32_MAX, INT32_MIN, INT32_MAX, INT32_MAX, src, INT32_MIN, 0, CB_OP_ADD),
              SUCCESS);
    const Bitmap mask = Make(4, 4, 8);
    EXPECT_EQ(FeatherAlphaBlendBitmap(dst, 0, 0, 4, 4, src, 0, 0, empty), ERR_NO_BITMAP);
    EXPECT_EQ(FeatherAlphaBlendBitmap(empty, 0, 0, 4, 4, src, 0, 0, mask), ERR_NO_BITMAP);
    EXPECT_EQ(FeatherAlphaBlendBitmap(palette, 0, 0, 4, 4, src, 0, 0, mask), ERR_BITS_PER_PIXEL);
    EXPECT_EQ(FeatherAlphaBlendBitmap(dst, 0, 0, 4, 0, src, 0, 0, mask), ERR_INV_PARAMETER);
    // No failing call, and not the extreme-coordinate one, may alter the destination. It must
    // still equal a freshly created all-black picture.
    EXPECT_EQ(dst.data, Make(4, 4).data);
}

TEST(FeatherBlend, EachTermTruncates) {
    // picture p, target t, mask m -> p * m / 255 + t * (255 - m) / 255, worked out by hand.
    struct Case {
        uint8_t p, t, m, expected;
    };
    // For m = 128: 200 × 128 / 255 = 100 and 100 × 127 / 255 = 49, so the result is 149. For (1,
    // 1, 128) both terms truncate to 0, although the exact blend would be 1.
    const std::vector<Case> cases = {
        {200, 100, 0, 100},   {200, 100, 255, 200}, {200, 100, 128, 149}, // 100 + 49
        {255, 255, 128, 255}, {1, 1, 128, 0},                             // 0 + 0: the terms truncate apart
        {10, 250, 1, 249},    {0, 255, 254, 1},     {255, 0, 1, 1},
    };
    std::vector<uint8_t> p, t, m, expected;
    for (const Case &c : cases)
        p.push_back(c.p), t.push_back(c.t), m.push_back(c.m), expected.push_back(c.expected);
    Bitmap mask = Make(int(m.size()), 1, 8);
    for (size_t i = 0; i < m.size(); ++i)
        mask.row(0)[i] = m[i];
    // Target and picture depths are mixed in both directions. The mask stays 8-bit in every run.
    for (auto [targetBits, pictureBits] : {std::pair{24, 24}, std::pair{24, 32}, std::pair{32, 24}}) {
        Bitmap target = Row(t, t, t, targetBits);
        const Bitmap picture = Row(p, p, p, pictureBits);
        ASSERT_EQ(FeatherAlphaBlendBitmap(target, 0, 0, target.width, 1, picture, 0, 0, mask), SUCCESS);
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(Channel(target, c), expected) << targetBits << "/" << pictureBits << " channel " << c;
    }
}

TEST(FeatherBlend, MaskKinds) {
    // Every mask says m = 128 at (1, 0) and m = 255 at (2, 0); p = 200, t = 100.
    std::vector<Bitmap> masks;
    Bitmap grey = Make(3, 1, 8);
    grey.row(0)[1] = 128, grey.row(0)[2] = 255;
    masks.push_back(grey);
    std::vector<RgbQuad> pal(256);
    // Palette entries 7 and 9 are grey 128 and white. The other entries are value-initialised to
    // zero, so index 0 reads as black and gives m = 0.
    pal[7] = MakeQuad(128, 128, 128), pal[9] = MakeQuad(255, 255, 255);
    Bitmap indexed;
    ASSERT_EQ(CreateBitmap(indexed, 3, 1, 8, BOTTOM_LEFT, &pal), SUCCESS);
    // The stored indices 7 and 9 differ from the colours 128 and 255. The mask must therefore be
    // read through its palette, not by index.
    indexed.row(0)[1] = 7, indexed.row(0)[2] = 9;
    masks.push_back(indexed);
    Bitmap colour = Make(3, 1, 24);
    PutPixelColor(colour, 1, 0, MakeColor(128, 128, 128));
    PutPixelColor(colour, 2, 0, MakeColor(255, 255, 255));
    masks.push_back(colour);
    for (size_t k = 0; k < masks.size(); ++k) {
        Bitmap target = Make(3, 1), picture = Make(3, 1);
        FillBitmap(target, MakeColor(100, 100, 100));
        FillBitmap(picture, MakeColor(200, 200, 200));
        ASSERT_EQ(FeatherAlphaBlendBitmap(target, 0, 0, 3, 1, picture, 0, 0, masks[k]), SUCCESS);
        EXPECT_EQ(GetPixelColor(target, 0, 0), MakeColor(100, 100, 100)) << k;
        // A mask of 128 gives 200 × 128 / 255 + 100 × 127 / 255 = 100 + 49 = 149 for every kind of
        // mask.
        EXPECT_EQ(GetPixelColor(target, 1, 0), MakeColor(149, 149, 149)) << k;
        EXPECT_EQ(GetPixelColor(target, 2, 0), MakeColor(200, 200, 200)) << k;
    }
}

TEST(FeatherBlend, MaskFollowsThePictureAndClips) {
    // The mask is read at the picture's position; a mask smaller than the picture limits the area.
    Bitmap target = Make(6, 4), picture = Make(5, 4), mask = Make(3, 4, 8);
    FillBitmap(picture, MakeColor(50, 60, 70));
    mask.row(1)[2] = 255;
    mask.row(2)[0] = 255;
    // The area starts at target x = 3 and picture x = 1. The mask is 3 wide, so only picture
    // columns 1 and 2 can blend, which land on target columns 3 and 4.
    ASSERT_EQ(FeatherAlphaBlendBitmap(target, 3, 0, 10, 10, picture, 1, 0, mask), SUCCESS);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x) {
            const bool shown = x == 4 && y == 1; // mask (0, 2) lies left of xSrc
            EXPECT_EQ(GetPixelColor(target, x, y), shown ? MakeColor(50, 60, 70) : 0u) << x << "," << y;
        }
}

TEST(Combine, SameResultWithOneAndTwoThreads) {
    const Bitmap src = Noise(301, 203, 21), mask = Noise(301, 203, 22, 8);
    for (int bits : {24, 32}) {
        // The results of the run with one thread and the run with two threads are kept side by
        // side and compared after the loop.
        std::vector<uint8_t> results[2];
        for (int t = 1; t <= 2; ++t) {
            SetParallelThreadCount(t);
            // The odd sizes 301 × 203 and the uneven offsets make the rows split unevenly between
            // the threads.
            Bitmap dst = Noise(301, 203, 23, bits);
            for (int op : {CB_OP_MULTIPLY, CB_OP_SUBTRACT})
                ASSERT_EQ(CombineBitmap(dst, 3, -2, 301, 203, src, 0, 1, op), SUCCESS);
            ASSERT_EQ(FeatherAlphaBlendBitmap(dst, 0, 0, 301, 203, src, 0, 0, mask), SUCCESS);
            // The region is set between the calls, so the later combine and blend run both with
            // and without a region.
            ASSERT_EQ(SetBitmapRgnRoundRect(dst, nullptr, Rect{10, 10, 290, 190}, 46, 46, RGN_SET), SUCCESS);
            ASSERT_EQ(CombineBitmap(dst, 0, 0, 301, 203, src, 0, 0, CB_OP_AVERAGE), SUCCESS);
            ASSERT_EQ(FeatherAlphaBlendBitmap(dst, -1, 4, 301, 203, src, 2, 0, mask), SUCCESS);
            results[t - 1] = dst.data;
        }
        // The count is set back to 0 after the two runs, so later tests do not run with 2 threads.
        SetParallelThreadCount(0);
        EXPECT_EQ(results[0], results[1]) << bits;
    }
}
