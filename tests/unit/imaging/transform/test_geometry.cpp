// Flips, rotations, shear and the auto-trim rectangle.
#include "Fixtures.h"

#include "imaging/bitmap/Parallel.h"
#include "imaging/bitmap/Status.h"
#include "imaging/transform/Transform.h"
#include "imaging/transform/TransformInternal.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace imaging;
using namespace fixtures;

namespace {

// Each entry pairs a transform with the inverse pixel mapping the test checks it against: for
// every output pixel, `from` names the source pixel that must land there.
struct ExactMove {
    const char *name;
    // Returns the transform's status, which the test compares with SUCCESS before looking at any
    // pixel.
    std::function<int(Bitmap &)> apply;
    // True when the move turns the picture a quarter, so a w x h source becomes h wide and w tall.
    bool swapsSides;
    // Source position of output (x, y) for a w x h source.
    std::function<Point(int x, int y, int w, int h)> from;
};

// The table is a function-local static, built once on first use and shared by every depth and
// perspective the test loops over.
const std::vector<ExactMove> &ExactMoves() {
    static const std::vector<ExactMove> moves = {
        {"flip", FlipBitmap, false,
         [](int x, int y, int, int h) {
             // Flip mirrors top to bottom: with h = 5, output row 0 reads source row 4, and
             // columns stay put.
             return Point{x, h - 1 - y};
         }},
        {"reverse", ReverseBitmap, false,
         [](int x, int y, int w, int) {
             // Reverse mirrors left to right: with w = 11, output column 0 reads source column 10.
             return Point{w - 1 - x, y};
         }},
        {"right 90", [](Bitmap &b) { return RotateBitmap(b, 9000, ROTATE_RESIZE, 0); }, true,
         [](int x, int y, int, int h) {
             // Angles are in hundredths of a degree, so 9000 is a clockwise quarter turn: with h =
             // 5, output (0, 0) reads source (0, 4), the bottom-left corner moving to the
             // top-left.
             return Point{y, h - 1 - x};
         }},
        {"left 90", [](Bitmap &b) { return RotateBitmap(b, -9000, ROTATE_RESIZE, 0); }, true,
         [](int x, int y, int w, int) {
             // A counter-clockwise quarter turn: output (0, 0) reads source (w - 1, 0), the
             // top-right corner.
             return Point{w - 1 - y, x};
         }},
        {"270 is left 90", [](Bitmap &b) { return RotateBitmap(b, 27000, ROTATE_RESIZE, 0); }, true,
         [](int x, int y, int w, int) {
             // Three clockwise quarters must give exactly the same pixels as one counter-clockwise
             // quarter.
             return Point{w - 1 - y, x};
         }},
        {"180", [](Bitmap &b) { return RotateBitmap(b, 18000, ROTATE_RESIZE, 0); }, false,
         [](int x, int y, int w, int h) {
             return Point{w - 1 - x, h - 1 - y};
         }},
        {"-180", [](Bitmap &b) { return RotateBitmap(b, -18000, 0, 0); }, false,
         [](int x, int y, int w, int h) {
             // Passed without ROTATE_RESIZE, yet a half turn keeps both sides, so the result must
             // still match the 180 entry pixel for pixel.
             return Point{w - 1 - x, h - 1 - y};
         }},
        {"full turn", [](Bitmap &b) { return RotateBitmap(b, 36000, ROTATE_RESIZE, 0); }, false,
         [](int x, int y, int, int) {
             // A whole turn must leave every pixel where it was.
             return Point{x, y};
         }},
    };
    return moves;
}

} // namespace

TEST(Transform, FlipsAndQuarterTurnsMoveEveryPixelExactly) {
    // The 1- and 4-bit depths pack several pixels into a byte, so the moves must shift bits within
    // and across bytes.
    for (int bits : {1, 4, 8, 16, 24, 32})
        for (int perspective : {TOP_LEFT, BOTTOM_LEFT})
            for (const ExactMove &move : ExactMoves()) {
                const int w = 11, h = 5; // odd sizes put sub-byte pixels across byte borders
                const Bitmap src = Asymmetric(bits, w, h, perspective);
                // The transform works on a copy so that src stays available as the reference.
                Bitmap b = src;
                ASSERT_EQ(move.apply(b), SUCCESS) << move.name;
                // The trace is set after the apply check, so a failing apply is identified only by
                // the streamed name.
                SCOPED_TRACE(std::string(move.name) + ", " + std::to_string(bits) + " bits, perspective " +
                             std::to_string(perspective));
                // A quarter turn of the 11 x 5 picture must give 5 x 11; flips and half turns keep
                // 11 x 5.
                ASSERT_EQ(b.width, move.swapsSides ? h : w);
                ASSERT_EQ(b.height, move.swapsSides ? w : h);
                EXPECT_EQ(b.bitsPerPixel, bits);
                // Exact moves only relocate pixels, so a paletted picture must keep its palette
                // unchanged.
                EXPECT_EQ(b.palette, src.palette);
                for (int y = 0; y < b.height; ++y)
                    for (int x = 0; x < b.width; ++x) {
                        // `from` takes the source's w and h, not the output's sides, which differ
                        // after a quarter turn.
                        const Point p = move.from(x, y, w, h);
                        // Comparing colours rather than bytes makes the check hold for both
                        // TOP_LEFT and BOTTOM_LEFT storage.
                        ASSERT_EQ(GetPixelColor(b, x, y), GetPixelColor(src, p.x, p.y)) << x << "," << y;
                    }
            }
}

TEST(Transform, FlipsCarryTheRegionAlong) {
    Bitmap b = Asymmetric(24, 6, 4);
    b.region.width = 6;
    b.region.height = 4;
    // The mask holds one byte per pixel, 6 * 4 = 24, with 0 meaning outside the region.
    b.region.mask.assign(24, 0);
    b.region.maskRow(0)[1] = 255; // pixel (1, 0)
    RegionShape shape;
    shape.kind = RegionShape::RECT;
    // Bounds are edge coordinates with exclusive right and bottom, so {1, 0, 2, 1} covers exactly
    // pixel (1, 0).
    shape.bounds = Rect{1, 0, 2, 1};
    shape.points = {Point{1, 0}};
    b.region.shapes.push_back(shape);

    ASSERT_EQ(FlipBitmap(b), SUCCESS);
    // The flip sends pixel row 0 to row h - 1 - 0 = 3.
    EXPECT_TRUE(b.region.contains(1, 3));
    EXPECT_FALSE(b.region.contains(1, 0));
    // The bounds flip as edges: top becomes 4 - 1 = 3 and bottom becomes 4 - 0 = 4.
    EXPECT_EQ(b.region.shapes[0].bounds, (Rect{1, 3, 2, 4}));
    ASSERT_EQ(ReverseBitmap(b), SUCCESS);
    // The reverse sends column 1 to 6 - 1 - 1 = 4.
    EXPECT_TRUE(b.region.contains(4, 3));
    EXPECT_EQ(b.region.shapes[0].bounds, (Rect{4, 3, 5, 4}));
    // Points map as edge coordinates, (w - x, h - y): (1, 0) becomes (1, 4) after the flip and (5,
    // 4) after the reverse.
    EXPECT_EQ(b.region.shapes[0].points[0], (Point{5, 4}));

    ASSERT_EQ(RotateBitmap(b, 9000, ROTATE_RESIZE, 0), SUCCESS);
    EXPECT_FALSE(b.hasRegion()); // a turned region no longer fits the picture
}

TEST(Transform, QuarterTurnWithoutResizeKeepsTheCanvas) {
    const Bitmap src = Asymmetric(24, 4, 2);
    Bitmap b = src;
    // Without ROTATE_RESIZE the 4 x 2 canvas is kept, and canvas pixels that the turned picture
    // does not cover get the fill colour (9, 9, 9).
    ASSERT_EQ(RotateBitmap(b, 9000, 0, MakeColor(9, 9, 9)), SUCCESS);
    ASSERT_EQ(b.width, 4);
    ASSERT_EQ(b.height, 2);
    // The turned 2 x 4 picture is centred: its columns land on 1 and 2, its
    // rows 1 and 2 are visible.
    for (int y = 0; y < 2; ++y) {
        EXPECT_EQ(GetPixelColor(b, 0, y), MakeColor(9, 9, 9));
        EXPECT_EQ(GetPixelColor(b, 3, y), MakeColor(9, 9, 9));
        for (int x = 1; x < 3; ++x)
            EXPECT_EQ(GetPixelColor(b, x, y), GetPixelColor(src, y + 1, 1 - (x - 1)));
    }
}

TEST(Transform, FreeRotationEnlargesAndFillsTheCorners) {
    const Color red = MakeColor(200, 20, 20), white = MakeColor(255, 255, 255);
    for (int bits : {1, 4, 8, 16, 24, 32})
        for (int angle : {500, -500})
            for (int flags : {int(ROTATE_RESIZE), ROTATE_RESIZE | ROTATE_BICUBIC, 0}) {
                SCOPED_TRACE(std::to_string(bits) + " bits, angle " + std::to_string(angle) + ", flags " +
                             std::to_string(flags));
                Bitmap b;
                std::vector<RgbQuad> pal = {MakeQuad(0, 0, 0), MakeQuad(200, 20, 20),
                                            MakeQuad(255, 255, 255)};
                // A 1-bit palette holds only two entries, so red is dropped and the picture is
                // filled with black.
                if (bits == 1)
                    pal.erase(pal.begin() + 1);
                ASSERT_EQ(CreateBitmap(b, 200, 100, bits, TOP_LEFT, bits <= 8 ? &pal : nullptr), SUCCESS);
                FillBitmap(b, bits == 1 ? MakeColor(0, 0, 0) : red);
                // Read back so the comparisons use the colour as stored at this depth, which may
                // differ from the requested colour.
                const Color inside = GetPixelColor(b, 0, 0);
                // A full-picture region is set to show that a free rotation drops it.
                b.region.width = 200, b.region.height = 100, b.region.mask.assign(200 * 100, 255);
                ASSERT_EQ(RotateBitmap(b, angle, flags, white), SUCCESS);
                // 200 cos 5 + 100 sin 5 = 207.95, 200 sin 5 + 100 cos 5 = 117.05.
                EXPECT_EQ(b.width, flags & ROTATE_RESIZE ? 208 : 200);
                EXPECT_EQ(b.height, flags & ROTATE_RESIZE ? 118 : 100);
                EXPECT_EQ(b.bitsPerPixel, bits);
                EXPECT_FALSE(b.hasRegion());
                // Turned 5 degrees, the picture's corners pull inward, so all four canvas corners
                // are uncovered and must hold the fill, with or without resize.
                for (Point p : {Point{0, 0}, Point{b.width - 1, 0}, Point{0, b.height - 1},
                                Point{b.width - 1, b.height - 1}})
                    EXPECT_EQ(GetPixelColor(b, p.x, p.y), white) << p.x << "," << p.y;
                // Flat areas stay exactly flat.
                for (int y = b.height / 2 - 20; y < b.height / 2 + 20; ++y)
                    for (int x = b.width / 2 - 60; x < b.width / 2 + 60; ++x)
                        ASSERT_EQ(GetPixelColor(b, x, y), inside) << x << "," << y;
                if (bits == 32) {
                    // The fourth byte of the top-left pixel is its alpha, so the fill written into
                    // uncovered areas must be fully opaque.
                    EXPECT_EQ(b.row(0)[3], 255); // the fill is opaque
                }
            }
}

TEST(Transform, PositiveAnglesTurnClockwise) {
    // A bright dot right of the centre goes down when turned clockwise:
    // (40, 0) from the centre becomes (40 cos 30, 40 sin 30) = (34.6, 20).
    for (int flags : {0, int(ROTATE_BICUBIC)}) {
        Bitmap b = Flat(24, 101, 101, 0);
        // A 3 x 3 white dot centred on (90, 50), 40 pixels right of the 101 x 101 picture's centre
        // at (50, 50).
        for (int y = 49; y <= 51; ++y)
            for (int x = 89; x <= 91; ++x)
                PutPixelColor(b, x, y, MakeColor(255, 255, 255));
        // 30 degrees without resize keeps the 101 x 101 canvas, so the centre stays at (50, 50).
        ASSERT_EQ(RotateBitmap(b, 3000, flags, 0), SUCCESS);
        // (34.6, 20) rounds to (35, 20), placing the dot at (85, 70), below the centre.
        EXPECT_GT(ColorR(GetPixelColor(b, 50 + 35, 50 + 20)), 200);
        // The dot's old position is now covered by the black background.
        EXPECT_EQ(GetPixelColor(b, 90, 50), 0u);
    }
}

TEST(Transform, ShearWidensAndFills) {
    const Color red = MakeColor(200, 20, 20), white = MakeColor(255, 255, 255);
    for (int bits : {8, 16, 24, 32}) {
        SCOPED_TRACE(bits);
        std::vector<RgbQuad> pal = {MakeQuad(0, 0, 0), MakeQuad(200, 20, 20), MakeQuad(255, 255, 255)};
        Bitmap b;
        ASSERT_EQ(CreateBitmap(b, 20, 10, bits, TOP_LEFT, bits <= 8 ? &pal : nullptr), SUCCESS);
        FillBitmap(b, red);
        const Color inside = GetPixelColor(b, 0, 0);
        Bitmap h = b, v = b, n = b;
        // Horizontal, 45 degrees: lower rows move right, the canvas widens by h.
        ASSERT_EQ(ShearBitmap(h, 4500, -1, white), SUCCESS);
        ASSERT_EQ(h.width, 30);
        ASSERT_EQ(h.height, 10);
        // The top row stays at the left, so the right end of row 0 is fill; the bottom row moves
        // right, so the left end of row 9 is fill.
        EXPECT_EQ(GetPixelColor(h, 29, 0), white);
        EXPECT_EQ(GetPixelColor(h, 0, 9), white);
        EXPECT_EQ(GetPixelColor(h, 5, 0), inside);
        EXPECT_EQ(GetPixelColor(h, 25, 9), inside);
        // Vertical, -45 degrees: columns further right move up.
        ASSERT_EQ(ShearBitmap(v, -4500, 0, white), SUCCESS);
        ASSERT_EQ(v.width, 20);
        ASSERT_EQ(v.height, 30);
        // Column 0 stays low and column 19 moves up, leaving the top-left and bottom-right corners
        // as fill.
        EXPECT_EQ(GetPixelColor(v, 0, 0), white);
        EXPECT_EQ(GetPixelColor(v, 19, 29), white);
        EXPECT_EQ(GetPixelColor(v, 0, 25), inside);
        EXPECT_EQ(GetPixelColor(v, 19, 5), inside);
        // A small angle grows the canvas by the round-up of h tan(angle).
        ASSERT_EQ(ShearBitmap(n, 100, 1, white), SUCCESS); // 10 tan 1 = 0.17
        EXPECT_EQ(n.width, 21);
    }
    Bitmap same = Asymmetric(24, 7, 5);
    const Bitmap before = same;
    // A zero angle must change nothing, not even the record, so the result is checked with
    // Identical.
    ASSERT_EQ(ShearBitmap(same, 0, 1, 0), SUCCESS);
    EXPECT_TRUE(Identical(same, before));
}

TEST(Transform, ShearEdgesBlendWithTheFill) {
    // A quarter-pixel shift blends the edge pixel with the fill colour.
    Bitmap b = Flat(24, 4, 1, 0);
    ASSERT_EQ(ShearBitmap(b, 2657, 1, MakeColor(255, 255, 255)), SUCCESS); // tan = 0.5, row 0 moves 0.25
    ASSERT_EQ(b.width, 5);
    // The content now spans [0.25, 4.25], so pixel 0 is a quarter fill: 255 * 0.25 = 63.75, which
    // rounds to 64.
    EXPECT_EQ(ColorR(GetPixelColor(b, 0, 0)), 64); // a quarter of the fill, rounded
    EXPECT_EQ(ColorR(GetPixelColor(b, 2, 0)), 0);
    // Pixel 4 holds only a quarter of the content, so it is three-quarters fill: 255 * 0.75 =
    // 191.25, which rounds to 191.
    EXPECT_EQ(ColorR(GetPixelColor(b, 4, 0)), 191);
}

TEST(Transform, BadArgumentsAreRefusedAndLeaveThePicture) {
    // A default-constructed Bitmap has no pixels, and every operation must reject it with
    // ERR_NO_BITMAP.
    Bitmap empty;
    EXPECT_EQ(FlipBitmap(empty), ERR_NO_BITMAP);
    EXPECT_EQ(ReverseBitmap(empty), ERR_NO_BITMAP);
    EXPECT_EQ(RotateBitmap(empty, 500, ROTATE_RESIZE, 0), ERR_NO_BITMAP);
    EXPECT_EQ(ShearBitmap(empty, 500, 1, 0), ERR_NO_BITMAP);
    EXPECT_EQ(SizeBitmap(empty, 5, 5, 0), ERR_NO_BITMAP);
    Rect r;
    EXPECT_EQ(GetAutoTrimRect(empty, 0, r), ERR_NO_BITMAP);

    Bitmap b = Asymmetric(24, 9, 7);
    const Bitmap before = b;
    // Shear angles are limited to ±4500, one step past that is refused.
    EXPECT_EQ(ShearBitmap(b, 4501, 1, 0), ERR_INV_PARAMETER);
    EXPECT_EQ(ShearBitmap(b, -4501, 0, 0), ERR_INV_PARAMETER);
    // An unknown flag bit is refused rather than ignored.
    EXPECT_EQ(RotateBitmap(b, 500, 0x100, 0), ERR_INV_PARAMETER);
    EXPECT_EQ(SizeBitmap(b, 0, 5, 0), ERR_INV_PARAMETER);
    EXPECT_EQ(SizeBitmap(b, 5, -1, SIZE_BICUBIC), ERR_INV_PARAMETER);
    EXPECT_EQ(SizeBitmap(b, 5, 5, 8), ERR_INV_PARAMETER);
    // Impossibly large sizes must fail with ERR_NO_MEMORY rather than allocate or crash; 200000 *
    // 200000 pixels * 3 bytes is 1.2e11 bytes.
    EXPECT_EQ(SizeBitmap(b, 1 << 30, 1 << 30, SIZE_RESAMPLE), ERR_NO_MEMORY);
    EXPECT_EQ(SizeBitmap(b, 200000, 200000, 0), ERR_NO_MEMORY); // 120 GB
    EXPECT_EQ(GetAutoTrimRect(b, -1, r), ERR_INV_PARAMETER);
    // None of the refused calls may have touched the picture.
    EXPECT_TRUE(Identical(b, before));
}

namespace {
int g_calls = 0;
// The callback counts its calls and returns 0, which the operations treat as a request to stop
// with ERR_USER_ABORT.
int StopAtOnce(int, void *) {
    ++g_calls;
    return 0;
}
} // namespace

TEST(Transform, StatusCallbackStopsLongOperations) {
    const std::vector<std::pair<const char *, std::function<int(Bitmap &)>>> ops = {
        {"rotate", [](Bitmap &b) { return RotateBitmap(b, 500, ROTATE_RESIZE, 0); }},
        {"rotate 90", [](Bitmap &b) { return RotateBitmap(b, 9000, ROTATE_RESIZE, 0); }},
        {"resize", [](Bitmap &b) { return SizeBitmap(b, 30, 20, SIZE_BICUBIC); }},
        {"favour black", [](Bitmap &b) { return SizeBitmap(b, 30, 20, SIZE_FAVORBLACK); }},
        {"shear", [](Bitmap &b) { return ShearBitmap(b, 1000, 1, 0); }},
    };
    // The callback is process-wide, so it is cleared at the end to keep it from aborting later
    // tests.
    SetStatusCallBack(StopAtOnce, nullptr);
    for (const auto &[name, op] : ops) {
        Bitmap b = Noise(24, 64, 48);
        const Bitmap before = b;
        g_calls = 0;
        EXPECT_EQ(op(b), ERR_USER_ABORT) << name;
        // Exactly one call shows the operation stops at its first status check.
        EXPECT_EQ(g_calls, 1) << name;
        // An aborted operation must leave the picture exactly as it was.
        EXPECT_TRUE(Identical(b, before)) << name;
    }
    SetStatusCallBack(nullptr, nullptr);
}

TEST(Transform, ResultsDoNotDependOnThreadsOrVectorCode) {
    const std::vector<std::pair<const char *, std::function<int(Bitmap &)>>> ops = {
        {"rotate bilinear", [](Bitmap &b) { return RotateBitmap(b, 733, ROTATE_RESIZE, 0x336699); }},
        {"rotate bicubic",
         [](Bitmap &b) { return RotateBitmap(b, -2211, ROTATE_RESIZE | ROTATE_BICUBIC, 0); }},
        {"rotate 90", [](Bitmap &b) { return RotateBitmap(b, 9000, ROTATE_RESIZE, 0); }},
        {"shrink bicubic", [](Bitmap &b) { return SizeBitmap(b, 41, 23, SIZE_BICUBIC); }},
        {"shrink area", [](Bitmap &b) { return SizeBitmap(b, 33, 51, SIZE_RESAMPLE); }},
        {"enlarge bicubic", [](Bitmap &b) { return SizeBitmap(b, 211, 160, SIZE_BICUBIC); }},
        {"enlarge bilinear", [](Bitmap &b) { return SizeBitmap(b, 150, 71, SIZE_RESAMPLE); }},
        {"shear down", [](Bitmap &b) { return ShearBitmap(b, 1234, 0, 0xFFFFFF); }},
        {"shear across", [](Bitmap &b) { return ShearBitmap(b, -3000, 1, 0x102030); }},
    };
    // 64 x 48: rows without padding, so reading past a row's end of the
    // last row would leave the pixel buffer (the sanitizer run sees that).
    for (const Point size : {Point{97, 67}, Point{64, 48}})
        for (int bits : {8, 24, 32})
            for (const auto &[name, op] : ops) {
                SCOPED_TRACE(std::string(name) + ", " + std::to_string(bits) + " bits, " +
                             std::to_string(size.x) + " wide");
                const Bitmap src = Noise(bits, size.x, size.y, 7);
                // One copy per configuration: one thread, two threads, two SIMD levels, and
                // bottom-up storage.
                Bitmap one = src, two = src, portable = src, sse2 = src, upside = src;
                SetParallelThreadCount(1);
                // `one` and `two` run at whatever SIMD level is current, which after the first
                // pass is level 2, set further down.
                ASSERT_EQ(op(one), SUCCESS);
                SetParallelThreadCount(2);
                ASSERT_EQ(op(two), SUCCESS);
                transform_detail::SetSimdLevel(0);
                ASSERT_EQ(op(portable), SUCCESS);
                transform_detail::SetSimdLevel(1);
                ASSERT_EQ(op(sse2), SUCCESS);
                transform_detail::SetSimdLevel(2);
                // `upside` holds the same picture stored bottom-up; its record differs, so it is
                // compared with SamePicture rather than Identical.
                ASSERT_EQ(ChangeBitmapViewPerspective(upside, upside, BOTTOM_LEFT), SUCCESS);
                ASSERT_EQ(op(upside), SUCCESS);
                SetParallelThreadCount(0);
                EXPECT_TRUE(Identical(one, two));
                EXPECT_TRUE(Identical(one, portable));
                EXPECT_TRUE(Identical(one, sse2));
                EXPECT_TRUE(SamePicture(one, upside));
            }
}

TEST(Transform, AutoTrimFindsTheContent) {
    struct Case {
        int bits;
        Color background, content;
        int threshold;
        Rect expected;
    };
    // nearWhite differs from white by 5 in red alone, so a threshold of 4 counts it as content and
    // a threshold of 5 does not.
    const Color white = MakeColor(255, 255, 255), black = 0, nearWhite = MakeColor(250, 255, 255);
    for (const Case &c :
         {Case{24, white, black, 0, Rect{2, 3, 5, 6}}, Case{32, white, black, 0, Rect{2, 3, 5, 6}},
          Case{16, white, black, 0, Rect{2, 3, 5, 6}}, Case{8, black, white, 0, Rect{2, 3, 5, 6}},
          Case{1, white, black, 0, Rect{2, 3, 5, 6}}, Case{4, white, black, 0, Rect{2, 3, 5, 6}},
          Case{24, white, nearWhite, 4, Rect{2, 3, 5, 6}}, Case{24, white, nearWhite, 5, Rect{}}}) {
        SCOPED_TRACE(std::to_string(c.bits) + " bits, threshold " + std::to_string(c.threshold));
        Bitmap b;
        std::vector<RgbQuad> pal = {MakeQuad(0, 0, 0), MakeQuad(255, 255, 255)};
        // Bottom-up storage checks that the rect comes back in the same top-down coordinates that
        // PutPixelColor uses.
        ASSERT_EQ(CreateBitmap(b, 10, 8, c.bits, BOTTOM_LEFT, c.bits <= 8 ? &pal : nullptr), SUCCESS);
        FillBitmap(b, c.background);
        // The rect starts non-empty so that an empty result proves the call wrote it.
        Rect r{1, 1, 1, 1};
        ASSERT_EQ(GetAutoTrimRect(b, c.threshold, r), SUCCESS);
        EXPECT_TRUE(r.isEmpty()); // uniform
        PutPixelColor(b, 2, 4, c.content);
        PutPixelColor(b, 4, 3, c.content);
        PutPixelColor(b, 3, 5, c.content);
        ASSERT_EQ(GetAutoTrimRect(b, c.threshold, r), SUCCESS);
        EXPECT_EQ(r, c.expected);
    }
}

TEST(Transform, TinyAndThinPicturesWorkAtEveryDepth) {
    // Pictures narrower than any filter or vector load, at every depth.
    const std::vector<std::pair<const char *, std::function<int(Bitmap &)>>> ops = {
        {"rotate", [](Bitmap &b) { return RotateBitmap(b, 500, ROTATE_RESIZE, 0xFFFFFF); }},
        {"rotate bicubic",
         [](Bitmap &b) { return RotateBitmap(b, -4400, ROTATE_RESIZE | ROTATE_BICUBIC, 0); }},
        {"rotate in place", [](Bitmap &b) { return RotateBitmap(b, 13000, ROTATE_BICUBIC, 0x808080); }},
        {"quarter in place", [](Bitmap &b) { return RotateBitmap(b, 27000, 0, 0x808080); }},
        {"shear across", [](Bitmap &b) { return ShearBitmap(b, 4500, 1, 0); }},
        {"shear down", [](Bitmap &b) { return ShearBitmap(b, -4500, 0, 0); }},
        {"flip", FlipBitmap},
        {"reverse", ReverseBitmap},
    };
    // Sizes of one pixel and single rows or columns, all smaller than the filters' reach.
    for (const Point size : {Point{1, 1}, Point{1, 7}, Point{7, 1}, Point{2, 3}, Point{5, 2}})
        for (int bits : {1, 4, 8, 16, 24, 32}) {
            SCOPED_TRACE(std::to_string(size.x) + "x" + std::to_string(size.y) + ", " + std::to_string(bits) +
                         " bits");
            const Bitmap src = Asymmetric(bits, size.x, size.y);
            for (const auto &[name, op] : ops) {
                Bitmap b = src;
                EXPECT_EQ(op(b), SUCCESS) << name;
                // Every operation must leave a picture with pixels, even when it is smaller than a
                // filter.
                EXPECT_TRUE(b.allocated()) << name;
            }
            for (int flags : {SIZE_NORMAL, SIZE_FAVORBLACK, SIZE_RESAMPLE, SIZE_BICUBIC})
                for (const Point to : {Point{1, 1}, Point{3, 9}, Point{13, 2}}) {
                    Bitmap b = src;
                    ASSERT_EQ(SizeBitmap(b, to.x, to.y, flags), SUCCESS);
                    EXPECT_EQ(b.width, to.x);
                    EXPECT_EQ(b.height, to.y);
                }
            Rect r;
            // Trimming must also succeed on these tiny pictures.
            EXPECT_EQ(GetAutoTrimRect(src, 0, r), SUCCESS);
        }
}
