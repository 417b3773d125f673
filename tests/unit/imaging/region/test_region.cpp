/*
 * These tests check how bitmap regions are built from rectangles, ellipses, rounded rectangles,
 * polygons and mask bitmaps, each stored as one mask byte per pixel. They also check combining a
 * shape with an existing region, offsetting it, and reading it back through IsPtInBitmapRgn,
 * bounds and outline paths. Expected masks come from reference predicates that test each pixel
 * centre in doubled integer coordinates: pixel (x, y) is tested at (2x + 1, 2y + 1), so half-pixel
 * edges need no fractions. Mismatches compares a region with such a predicate over every pixel, so
 * an empty string means agreement. Further tests cover refused arguments, empty or off-picture
 * results, coordinate transforms and thread-count independence.
 */
#include "imaging/bitmap/Bitmap.h"
#include "imaging/bitmap/Parallel.h"
#include "imaging/region/Region.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

using namespace imaging;

namespace {

// A failed CreateBitmap is recorded by EXPECT_EQ, but the bitmap is still returned and the calling
// test goes on.
Bitmap Make(int w, int h, int bits = 24) {
    Bitmap b;
    EXPECT_EQ(CreateBitmap(b, w, h, bits), SUCCESS);
    return b;
}

// Counts the mask bytes that are not 0, one byte per pixel.
int CountInside(const Bitmap &b) {
    int n = 0;
    for (uint8_t v : b.region.mask)
        n += v != 0;
    return n;
}

// Pixels (as "x,y") where the region and a predicate disagree.
std::string Mismatches(const Bitmap &b, const std::function<bool(int, int)> &inside) {
    // Walks rows, then columns. IsPtInBitmapRgn is called with y before x because it takes the row
    // first, and each disagreement is listed as x,y.
    std::string out;
    for (int y = 0; y < b.height; ++y)
        for (int x = 0; x < b.width; ++x)
            if (IsPtInBitmapRgn(b, y, x) != inside(x, y))
                out += std::to_string(x) + "," + std::to_string(y) + " ";
    return out;
}

// Reference predicates, evaluated per pixel centre in doubled integer coordinates.
bool InRoundRect(int x, int y, Rect r, int ew, int eh) {
    // The edges of r are doubled too, so a pixel is in the box when its centre lies within [2
    // left, 2 right] x [2 top, 2 bottom]. For example, x = 2 with left = 2 gives px = 5, which is
    // at least 4.
    const int64_t px = 2 * x + 1, py = 2 * y + 1;
    if (px < 2 * r.left || px > 2 * r.right || py < 2 * r.top || py > 2 * r.bottom)
        return false;
    // ew and eh are the full corner-ellipse sizes, which in doubled units are its semi-axes.
    // Clamping px into [2 left + ew, 2 right - ew] finds the nearest corner-ellipse centre. A
    // coordinate left unchanged means the pixel lies in a straight middle band and is inside.
    const int64_t cx = px < 2 * r.left + ew ? 2 * r.left + ew : px > 2 * r.right - ew ? 2 * r.right - ew : px;
    const int64_t cy = py < 2 * r.top + eh ? 2 * r.top + eh : py > 2 * r.bottom - eh ? 2 * r.bottom - eh : py;
    if (cx == px || cy == py)
        return true;
    const int64_t dx = px - cx, dy = py - cy;
    // This is (dx / ew)^2 + (dy / eh)^2 <= 1 multiplied out to stay in integers. Worked example
    // for the ellipse over box {2, 3, 12, 11}, with ew 10, eh 8, at row 3: py = 7, cy = 14, dy =
    // -7. So 64 dx^2 + 4900 <= 6400, giving |dx| <= 4. With cx = 14 that admits px 11 ... 17,
    // which is x = 5 ... 8.
    return dx * dx * eh * eh + dy * dy * ew * ew <= int64_t(ew) * ew * eh * eh;
}

// Even-odd or non-zero winding over the crossings at or left of the pixel centre.
bool InPolygon(int x, int y, const std::vector<Point> &pts, bool winding) {
    // py is odd while every doubled vertex y is even, so no vertex lies on the scanline and edges
    // need no tie rule.
    const int64_t px = 2 * x + 1, py = 2 * y + 1;
    int count = 0;
    for (size_t i = 0; i < pts.size(); ++i) {
        const Point a = pts[i], b = pts[(i + 1) % pts.size()];
        // Edges with both ends on the same side of the scanline are skipped, and horizontal edges
        // always fall in this case.
        if ((2 * a.y < py) == (2 * b.y < py))
            continue;
        // Crossing at or left of the centre: (px - 2ax)(by - ay) >= (py - 2ay)(bx - ax), sign-corrected.
        int64_t lhs = (px - 2 * a.x) * (b.y - a.y), rhs = (py - 2 * a.y) * (b.x - a.x);
        const bool atOrLeft = b.y > a.y ? lhs >= rhs : lhs <= rhs;
        if (atOrLeft)
            count += winding ? (b.y > a.y ? 1 : -1) : 1;
    }
    return winding ? count != 0 : (count & 1) != 0;
}

// The outlines of the selection shapes for a box at (x0, y0) of w x h.
std::vector<Point> Triangle(int x0, int y0, int w, int h) {
    // The apex sits at the middle of the top edge, and the base lies on the box's last row, y0 + h
    // - 1, not on its bottom edge.
    return {{x0 + w / 2, y0}, {x0, y0 + h - 1}, {x0 + w - 1, y0 + h - 1}};
}
std::vector<Point> Diamond(int x0, int y0, int w, int h) {
    // The corners lie at the middles of the box's top, right (x0 + w - 1), bottom (y0 + h - 1) and
    // left sides.
    return {{x0 + w / 2, y0}, {x0 + w - 1, y0 + h / 2}, {x0 + w / 2, y0 + h - 1}, {x0, y0 + h / 2}};
}

} // namespace

TEST(Region, SelectionShapesRasteriseByPixelCentres) {
    // A 10 x 8 box at (2, 3) in a 14 x 13 picture.
    const Rect box{2, 3, 12, 11};
    // For the 10 x 8 box at (2, 3), the triangle is (7, 3), (2, 10), (11, 10) and the diamond is
    // (7, 3), (11, 7), (7, 10), (2, 7).
    const auto tri = Triangle(2, 3, 10, 8), dia = Diamond(2, 3, 10, 8);
    struct Case {
        const char *name;
        std::function<int(Bitmap &)> set;
        std::function<bool(int, int)> inside;
        int count; // worked out by hand, -1 = only the reference
        std::vector<Point> in, out;
    };
    // Each case sets one shape with RGN_SET and gives the reference predicate, an optional hand
    // count, and sample pixels that must be in or out. The rectangle's 80 is its 10 x 8 pixels.
    const std::vector<Case> cases = {
        {"rect",
         [&](Bitmap &b) { return SetBitmapRgnRect(b, nullptr, box, RGN_SET); },
         [&](int x, int y) { return x >= 2 && x < 12 && y >= 3 && y < 11; },
         80,
         {{2, 3}, {11, 10}},
         {{12, 3}, {2, 11}, {1, 3}}},
        // Rows of 4, 8, 10, 10, 10, 10, 8, 4 pixels.
        {"ellipse",
         [&](Bitmap &b) { return SetBitmapRgnEllipse(b, nullptr, box, RGN_SET); },
         [&](int x, int y) { return InRoundRect(x, y, box, 10, 8); },
         64,
         {{5, 3}, {8, 3}, {2, 6}, {11, 7}},
         {{4, 3}, {9, 3}, {2, 4}, {11, 10}}},
        // Corner ellipse of 10 div 6 = 1 pixel: no centre is cut off.
        {"roundrect w div 6",
         [&](Bitmap &b) { return SetBitmapRgnRoundRect(b, nullptr, box, 1, 1, RGN_SET); },
         [&](int x, int y) { return InRoundRect(x, y, box, 1, 1); },
         80,
         {{2, 3}, {11, 10}},
         {}},
        {"roundrect 4x4",
         [&](Bitmap &b) { return SetBitmapRgnRoundRect(b, nullptr, box, 4, 4, RGN_SET); },
         [&](int x, int y) { return InRoundRect(x, y, box, 4, 4); },
         -1,
         {{3, 3}, {2, 4}, {5, 3}},
         {{2, 3}, {11, 3}, {2, 10}, {11, 10}}},
        // Rows of 0, 2, 3, 5, 6, 7, 9, 0 pixels; the bottom edge at y0 + h - 1 leaves the last row out.
        {"triangle",
         [&](Bitmap &b) { return SetBitmapRgnPolygon(b, nullptr, tri.data(), 3, FILL_ALTERNATE, RGN_SET); },
         [&](int x, int y) { return InPolygon(x, y, tri, false); },
         32,
         {{4, 6}, {2, 9}, {10, 9}},
         {{7, 3}, {6, 10}, {11, 9}}},
        {"diamond",
         [&](Bitmap &b) { return SetBitmapRgnPolygon(b, nullptr, dia.data(), 4, FILL_ALTERNATE, RGN_SET); },
         [&](int x, int y) { return InPolygon(x, y, dia, false); },
         -1,
         {{6, 7}, {3, 7}, {6, 4}},
         {{2, 3}, {2, 7}, {11, 10}, {11, 7}}},
    };
    // Each case gets a fresh 14 x 13 picture, so no earlier region takes part.
    for (const Case &c : cases) {
        Bitmap b = Make(14, 13);
        ASSERT_EQ(c.set(b), SUCCESS) << c.name;
        ASSERT_TRUE(b.hasRegion());
        EXPECT_EQ(Mismatches(b, c.inside), "") << c.name;
        if (c.count >= 0) {
            EXPECT_EQ(CountInside(b), c.count) << c.name;
        }
        for (Point p : c.in) {
            EXPECT_TRUE(IsPtInBitmapRgn(b, p.y, p.x)) << c.name << " " << p.x << "," << p.y;
        }
        for (Point p : c.out) {
            EXPECT_FALSE(IsPtInBitmapRgn(b, p.y, p.x)) << c.name << " " << p.x << "," << p.y;
        }
        // RGN_SET leaves exactly one shape record, and the reported bounds must stay within the
        // box's horizontal extent, 2 ... 12.
        ASSERT_EQ(b.region.shapes.size(), 1u);
        Rect bounds;
        ASSERT_EQ(GetBitmapRgnBounds(b, nullptr, bounds), SUCCESS);
        EXPECT_GE(bounds.left, 2) << c.name;
        EXPECT_LE(bounds.right, 12) << c.name;
    }
}

TEST(Region, LargerShapesMatchTheReference) {
    // Cases where rounding matters: odd sizes, a 60 x 40 rounded rectangle with
    // 60 div 6 corners, shapes partly outside the picture.
    const std::vector<Rect> rects = {{0, 0, 60, 40}, {3, 2, 40, 37}, {-7, -5, 33, 20}, {30, 10, 71, 51}};
    for (const Rect &r : rects) {
        const int w = r.right - r.left, h = r.bottom - r.top;
        Bitmap b = Make(64, 48);
        ASSERT_EQ(SetBitmapRgnEllipse(b, nullptr, r, RGN_SET), SUCCESS);
        // An ellipse is a rounded rectangle whose corner ellipse is the whole box, so InRoundRect
        // with ew = w and eh = h is its reference.
        EXPECT_EQ(Mismatches(b, [&](int x, int y) { return InRoundRect(x, y, r, w, h); }), "") << "ellipse";
        // RGN_SET replaces the ellipse. For the first rectangle the corners are 60 div 6 = 10
        // across.
        ASSERT_EQ(SetBitmapRgnRoundRect(b, nullptr, r, w / 6, w / 6, RGN_SET), SUCCESS);
        EXPECT_EQ(Mismatches(b, [&](int x, int y) { return InRoundRect(x, y, r, w / 6, w / 6); }), "")
            << "round";
        for (bool diamond : {false, true}) {
            // The polygons are built from each rectangle's own origin and size, so for rectangles
            // with negative or far corners, part of each polygon lies off the picture.
            const auto pts = diamond ? Diamond(r.left, r.top, w, h) : Triangle(r.left, r.top, w, h);
            ASSERT_EQ(SetBitmapRgnPolygon(b, nullptr, pts.data(), int(pts.size()), FILL_ALTERNATE, RGN_SET),
                      SUCCESS);
            EXPECT_EQ(Mismatches(b, [&](int x, int y) { return InPolygon(x, y, pts, false); }), "")
                << diamond;
        }
    }
}

TEST(Region, HugeEllipseStaysExact) {
    // A circle of radius 2^19 whose left edge runs through a narrow picture.
    const int64_t R = int64_t(1) << 19;
    // The box spans 0 ... 2R across and 1000 - R ... 1000 + R down. So the circle's centre is at
    // (R, 1000), and its left edge at x = 0 passes through the 4-column picture.
    const Rect r{0, int32_t(1000 - R), int32_t(2 * R), int32_t(1000 + R)};
    Bitmap b = Make(4, 2000, 8);
    ASSERT_EQ(SetBitmapRgnEllipse(b, nullptr, r, RGN_SET), SUCCESS);
    EXPECT_EQ(Mismatches(b,
                         [&](int x, int y) {
                             // In doubled coordinates the centre is at (2R, 2000) and the radius
                             // is 2R, so the test is X^2 + Y^2 <= 4R^2 = 2^40, well within int64.
                             const int64_t X = 2 * x + 1 - 2 * R, Y = 2 * y + 1 - 2000;
                             return X * X + Y * Y <= 4 * R * R;
                         }),
              "");
    // Worked example at row 0, column 0: X = 1 - 2^20 and Y = -1999, so X^2 + Y^2 = 2^40 - 2097151
    // + 3996001, which is above 2^40, and the pixel is out. At row 1000, Y = 1 and the sum is 2^40
    // - 2097150, so the pixel is in.
    EXPECT_FALSE(IsPtInBitmapRgn(b, 0, 0));
    EXPECT_TRUE(IsPtInBitmapRgn(b, 1000, 0));
}

TEST(Region, PolygonFillModes) {
    // A pentagram: the even-odd rule leaves its middle pentagon empty, winding fills it.
    const std::vector<Point> star = {{20, 2}, {32, 38}, {1, 15}, {39, 15}, {8, 38}};
    Bitmap alt = Make(40, 40), wind = Make(40, 40);
    ASSERT_EQ(SetBitmapRgnPolygon(alt, nullptr, star.data(), 5, FILL_ALTERNATE, RGN_SET), SUCCESS);
    ASSERT_EQ(SetBitmapRgnPolygon(wind, nullptr, star.data(), 5, FILL_WINDING, RGN_SET), SUCCESS);
    // Row 22, column 20 lies in the star's middle pentagon. There the crossing count is even, but
    // the winding sum is not zero.
    EXPECT_FALSE(IsPtInBitmapRgn(alt, 22, 20));
    EXPECT_TRUE(IsPtInBitmapRgn(wind, 22, 20));
    EXPECT_EQ(Mismatches(alt, [&](int x, int y) { return InPolygon(x, y, star, false); }), "");
    EXPECT_EQ(Mismatches(wind, [&](int x, int y) { return InPolygon(x, y, star, true); }), "");
    // The winding result covers everything the even-odd one does plus the middle pentagon, so it
    // must count more pixels.
    EXPECT_GT(CountInside(wind), CountInside(alt));
}

TEST(Region, CombineModesOnTwoRectangles) {
    // Rectangle a covers x 0 ... 5, y 0 ... 3, and b covers x 3 ... 8, y 2 ... 5, so they overlap
    // in a 3 x 2 block. In each rule, p is membership in the old region a and q membership in the
    // new shape b.
    const Rect a{0, 0, 6, 4}, b{3, 2, 9, 6};
    auto inA = [&](int x, int y) { return x < 6 && y < 4; };
    auto inB = [&](int x, int y) { return x >= 3 && x < 9 && y >= 2 && y < 6; };
    struct Case {
        int mode;
        std::function<bool(bool, bool)> rule;
    };
    // RGN_ANDNOTBITMAP keeps the new shape minus the old region, RGN_ANDNOTRGN the old region
    // minus the new shape, and RGN_SETNOT the complement of the new shape.
    const std::vector<Case> cases = {
        {RGN_AND, [](bool p, bool q) { return p && q; }},
        {RGN_SET, [](bool, bool q) { return q; }},
        {RGN_ANDNOTBITMAP, [](bool p, bool q) { return q && !p; }},
        {RGN_ANDNOTRGN, [](bool p, bool q) { return p && !q; }},
        {RGN_OR, [](bool p, bool q) { return p || q; }},
        {RGN_XOR, [](bool p, bool q) { return p != q; }},
        {RGN_SETNOT, [](bool, bool q) { return !q; }},
    };
    for (const Case &c : cases) {
        Bitmap bmp = Make(10, 8);
        ASSERT_EQ(SetBitmapRgnRect(bmp, nullptr, a, RGN_SET), SUCCESS);
        ASSERT_EQ(SetBitmapRgnRect(bmp, nullptr, b, c.mode), SUCCESS);
        EXPECT_EQ(Mismatches(bmp, [&](int x, int y) { return c.rule(inA(x, y), inB(x, y)); }), "") << c.mode;
        // A combined mask must hold only 0 and 255.
        for (uint8_t v : bmp.region.mask)
            ASSERT_TRUE(v == 0 || v == 255);
        // SET and SETNOT replace the shape list with one entry, while every other mode appends and
        // gives two. The last entry records the mode used.
        const bool replaces = c.mode == RGN_SET || c.mode == RGN_SETNOT;
        EXPECT_EQ(bmp.region.shapes.size(), replaces ? 1u : 2u) << c.mode;
        EXPECT_EQ(bmp.region.shapes.back().combine, c.mode);
    }
    // Without a region the old one counts as empty.
    for (const Case &c : cases) {
        // Starting without a region, each mode treats the old region as empty. The bitmap must
        // still end up with a region, even where it covers no pixel, as with RGN_AND.
        Bitmap bmp = Make(10, 8);
        ASSERT_EQ(SetBitmapRgnRect(bmp, nullptr, b, c.mode), SUCCESS);
        EXPECT_TRUE(bmp.hasRegion());
        EXPECT_EQ(Mismatches(bmp, [&](int x, int y) { return c.rule(false, inB(x, y)); }), "") << c.mode;
    }
}

TEST(Region, EmptyResultCoversNothing) {
    Bitmap b = Make(6, 5);
    FillBitmap(b, MakeColor(10, 20, 30));
    // A zero-size ellipse gives a region that exists but selects nothing.
    ASSERT_EQ(SetBitmapRgnEllipse(b, nullptr, Rect{3, 3, 3, 3}, RGN_SET), SUCCESS);
    EXPECT_TRUE(b.hasRegion());
    EXPECT_EQ(CountInside(b), 0);
    // Bounds are set to {1, 1, 1, 1} first, so the all-zero result below must really be written by
    // the call.
    Rect bounds{1, 1, 1, 1};
    ASSERT_EQ(GetBitmapRgnBounds(b, nullptr, bounds), SUCCESS);
    EXPECT_EQ(bounds, Rect{});
    // FillBitmap keeps to the region, so with an empty region it changes no pixel.
    ASSERT_EQ(FillBitmap(b, MakeColor(255, 255, 255)), SUCCESS);
    EXPECT_EQ(GetPixelColor(b, 3, 3), MakeColor(10, 20, 30)); // nothing is inside

    // A rectangle entirely outside the picture, and AND of disjoint shapes, give the same.
    ASSERT_EQ(SetBitmapRgnRect(b, nullptr, Rect{-20, -20, -10, -10}, RGN_SET), SUCCESS);
    EXPECT_EQ(CountInside(b), 0);
    // After FreeBitmapRgn there is no region, and the bounds fall back to the whole 6 x 5 picture.
    ASSERT_EQ(FreeBitmapRgn(b), SUCCESS);
    EXPECT_FALSE(b.hasRegion());
    ASSERT_EQ(GetBitmapRgnBounds(b, nullptr, bounds), SUCCESS);
    EXPECT_EQ(bounds, (Rect{0, 0, 6, 5})); // no region: the whole picture
}

TEST(Region, TransformMapsIntoTheBitmapAndBoundsMapBack) {
    // bitmap = given * num / den + offset: x * 2 + 1, y / 2 + 3.
    const RgnXForm xf{TOP_LEFT, 2, 1, 1, 2, 1, 3};
    Bitmap b = Make(12, 10), expected = Make(12, 10);
    ASSERT_EQ(SetBitmapRgnRect(b, &xf, Rect{1, 2, 3, 6}, RGN_SET), SUCCESS);
    ASSERT_EQ(SetBitmapRgnRect(expected, nullptr, Rect{3, 4, 7, 6}, RGN_SET), SUCCESS);
    EXPECT_EQ(b.region.mask, expected.region.mask);
    Rect bounds;
    // With a transform, GetBitmapRgnBounds maps the region's bounds back to the caller's
    // coordinates. Without one it reports bitmap coordinates.
    ASSERT_EQ(GetBitmapRgnBounds(b, &xf, bounds), SUCCESS);
    EXPECT_EQ(bounds, (Rect{1, 2, 3, 6}));
    ASSERT_EQ(GetBitmapRgnBounds(b, nullptr, bounds), SUCCESS);
    EXPECT_EQ(bounds, (Rect{3, 4, 7, 6}));

    // The identity transform the callers build (scale w/w, h/h, offset 0).
    const RgnXForm identity{TOP_LEFT, 12, 12, 10, 10, 0, 0};
    // c and d must agree byte for byte, so scaling by 12/12 and 10/10 with no offset adds no
    // rounding.
    Bitmap c = Make(12, 10), d = Make(12, 10);
    ASSERT_EQ(SetBitmapRgnEllipse(c, &identity, Rect{0, 0, 12, 10}, RGN_SET), SUCCESS);
    ASSERT_EQ(SetBitmapRgnEllipse(d, nullptr, Rect{0, 0, 12, 10}, RGN_SET), SUCCESS);
    EXPECT_EQ(c.region.mask, d.region.mask);

    // Bottom-left coordinates count rows from the bottom.
    const RgnXForm bottomLeft{BOTTOM_LEFT, 1, 1, 1, 1, 0, 0};
    // This replaces c's ellipse. In bottom-up coordinates, {0, 0, 2, 1} is the last of the 10
    // rows, so only columns 0 and 1 of row 9 are inside.
    ASSERT_EQ(SetBitmapRgnRect(c, &bottomLeft, Rect{0, 0, 2, 1}, RGN_SET), SUCCESS);
    EXPECT_TRUE(IsPtInBitmapRgn(c, 9, 0));
    EXPECT_EQ(CountInside(c), 2);
    ASSERT_EQ(GetBitmapRgnBounds(c, &bottomLeft, bounds), SUCCESS);
    EXPECT_EQ(bounds, (Rect{0, 0, 2, 1}));
}

TEST(Region, BadArgumentsLeaveTheRegionAlone) {
    Bitmap b = Make(10, 8);
    ASSERT_EQ(SetBitmapRgnRect(b, nullptr, Rect{1, 1, 4, 4}, RGN_SET), SUCCESS);
    const Region before = b.region;
    const Point two[2] = {{0, 0}, {5, 5}};
    const Point far[3] = {{0, 0}, {kMaxRegionCoordinate + 1, 0}, {0, 5}};
    const RgnXForm zeroDen{TOP_LEFT, 1, 0, 1, 1, 0, 0}, badView{7, 1, 1, 1, 1, 0, 0};
    // Each call breaks one argument: combine modes 7 and -1, a zero denominator, view 7, a polygon
    // with two points, a null point array, a vertex past kMaxRegionCoordinate, fill mode 2, an
    // ellipse spanning the whole int32 range, and a mask one column too narrow.
    EXPECT_EQ(SetBitmapRgnRect(b, nullptr, Rect{0, 0, 5, 5}, 7), ERR_INV_PARAMETER);
    EXPECT_EQ(SetBitmapRgnRect(b, nullptr, Rect{0, 0, 5, 5}, -1), ERR_INV_PARAMETER);
    EXPECT_EQ(SetBitmapRgnRect(b, &zeroDen, Rect{0, 0, 5, 5}, RGN_SET), ERR_INV_PARAMETER);
    EXPECT_EQ(SetBitmapRgnEllipse(b, &badView, Rect{0, 0, 5, 5}, RGN_SET), ERR_INV_PARAMETER);
    EXPECT_EQ(SetBitmapRgnPolygon(b, nullptr, two, 2, FILL_ALTERNATE, RGN_SET), ERR_INV_PARAMETER);
    EXPECT_EQ(SetBitmapRgnPolygon(b, nullptr, nullptr, 3, FILL_ALTERNATE, RGN_SET), ERR_INV_PARAMETER);
    EXPECT_EQ(SetBitmapRgnPolygon(b, nullptr, far, 3, FILL_ALTERNATE, RGN_SET), ERR_INV_PARAMETER);
    EXPECT_EQ(SetBitmapRgnPolygon(b, nullptr, far, 3, 2, RGN_SET), ERR_INV_PARAMETER);
    EXPECT_EQ(SetBitmapRgnEllipse(b, nullptr, Rect{INT32_MIN, 0, INT32_MAX, 5}, RGN_SET), ERR_INV_PARAMETER);
    Bitmap wrongSize = Make(9, 8, 8);
    EXPECT_EQ(SetBitmapRgnFromMask(b, wrongSize, RGN_SET), ERR_INV_PARAMETER);
    // Every one of these calls was refused and left the earlier region as it was.
    EXPECT_TRUE(b.region == before);

    // A huge rectangle is only clipped.
    EXPECT_EQ(SetBitmapRgnRect(b, nullptr, Rect{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX}, RGN_SET),
              SUCCESS);
    // The full int32 rectangle is clipped to the picture: 10 x 8 = 80 pixels.
    EXPECT_EQ(CountInside(b), 80);

    // For a bitmap with no pixels, the setters and queries report ERR_NO_BITMAP, the point test
    // answers false and the outline is empty.
    Bitmap empty;
    Rect bounds;
    EXPECT_EQ(SetBitmapRgnRect(empty, nullptr, Rect{0, 0, 5, 5}, RGN_SET), ERR_NO_BITMAP);
    EXPECT_EQ(GetBitmapRgnBounds(empty, nullptr, bounds), ERR_NO_BITMAP);
    EXPECT_EQ(OffsetBitmapRgn(empty, 1, 1), ERR_NO_BITMAP);
    EXPECT_FALSE(IsPtInBitmapRgn(empty, 0, 0));
    EXPECT_TRUE(BitmapRgnOutline(empty).empty());
}

TEST(Region, FromMaskReadsGreyValues) {
    Bitmap b = Make(4, 2);
    Bitmap grey = Make(4, 2, 8); // grey ramp: index = value
    // The other pixels keep index 0, which is black in the ramp, so only the two pixels set to 1
    // and 200 end up inside.
    grey.row(0)[1] = 1;
    grey.row(1)[3] = 200;
    ASSERT_EQ(SetBitmapRgnFromMask(b, grey, RGN_SET), SUCCESS);
    EXPECT_EQ(Mismatches(b, [](int x, int y) { return (x == 1 && y == 0) || (x == 3 && y == 1); }), "");

    // A palette whose index 0 is white: every index-0 pixel is inside.
    const std::vector<RgbQuad> pal = {MakeQuad(255, 255, 255), MakeQuad(0, 0, 0)};
    Bitmap inverse;
    // A palette that makes index 0 white and index 1 black reverses the selection: only the pixel
    // at (0, 0), which is set to 1, is out.
    ASSERT_EQ(CreateBitmap(inverse, 4, 2, 8, BOTTOM_LEFT, &pal), SUCCESS);
    inverse.row(0)[0] = 1;
    ASSERT_EQ(SetBitmapRgnFromMask(b, inverse, RGN_SET), SUCCESS);
    EXPECT_EQ(Mismatches(b, [](int x, int y) { return x != 0 || y != 0; }), "");

    Bitmap colour = Make(4, 2, 24);
    PutPixelColor(colour, 2, 1, MakeColor(0, 9, 0));
    // OR with the colour mask, then AND with it, leaves exactly the colour mask. In a 24-bit mask
    // only the non-black pixel (2, 1) counts.
    ASSERT_EQ(SetBitmapRgnFromMask(b, colour, RGN_OR), SUCCESS);
    ASSERT_EQ(SetBitmapRgnFromMask(b, colour, RGN_AND), SUCCESS);
    EXPECT_EQ(Mismatches(b, [](int x, int y) { return x == 2 && y == 1; }), "");
}

TEST(Region, OffsetMovesAndLosesWhatLeaves) {
    Bitmap b = Make(10, 8);
    // Offsetting needs an existing region; without one it returns ERR_NO_REGION.
    EXPECT_EQ(OffsetBitmapRgn(b, 1, 1), ERR_NO_REGION);
    ASSERT_EQ(SetBitmapRgnRect(b, nullptr, Rect{1, 1, 5, 4}, RGN_SET), SUCCESS);
    // Rect {1, 1, 5, 4} moved by (3, 2) becomes {4, 3, 8, 6}, both in the mask and in the stored
    // shape bounds.
    ASSERT_EQ(OffsetBitmapRgn(b, 3, 2), SUCCESS);
    EXPECT_EQ(Mismatches(b, [](int x, int y) { return x >= 4 && x < 8 && y >= 3 && y < 6; }), "");
    EXPECT_EQ(b.region.shapes[0].bounds, (Rect{4, 3, 8, 6}));
    Rect bounds;
    ASSERT_EQ(GetBitmapRgnBounds(b, nullptr, bounds), SUCCESS);
    EXPECT_EQ(bounds, (Rect{4, 3, 8, 6}));

    // Over the right and bottom edges: the part outside is gone for good.
    ASSERT_EQ(OffsetBitmapRgn(b, 4, 4), SUCCESS);
    // Moved by (4, 4) to {8, 7, 12, 10}, only columns 8 and 9 of row 7 stay in the 10 x 8 picture.
    // Moving back by (-4, -4) brings just those two pixels to (4, 3) and (5, 3).
    EXPECT_EQ(Mismatches(b, [](int x, int y) { return x >= 8 && y >= 7; }), "");
    ASSERT_EQ(OffsetBitmapRgn(b, -4, -4), SUCCESS);
    EXPECT_EQ(Mismatches(b, [](int x, int y) { return x >= 4 && x < 6 && y == 3; }), "");
    // Horizontal only (in place), then fully out: a region that covers nothing.
    ASSERT_EQ(OffsetBitmapRgn(b, -4, 0), SUCCESS);
    EXPECT_EQ(Mismatches(b, [](int x, int y) { return x < 2 && y == 3; }), "");
    // An extreme offset in both directions moves everything off the picture. It must still succeed
    // and leave a region that covers nothing.
    ASSERT_EQ(OffsetBitmapRgn(b, INT32_MIN, INT32_MAX), SUCCESS);
    EXPECT_TRUE(b.hasRegion());
    EXPECT_EQ(CountInside(b), 0);
}

TEST(Region, PointTestTakesRowThenColumn) {
    Bitmap b = Make(10, 8);
    // Arguments are (row, column). Row 1, column 6 lies in {5, 0, 10, 3}, while row 6, column 1
    // does not. A negative row and column 10, the width, are outside.
    EXPECT_FALSE(IsPtInBitmapRgn(b, 1, 6)); // no region
    ASSERT_EQ(SetBitmapRgnRect(b, nullptr, Rect{5, 0, 10, 3}, RGN_SET), SUCCESS);
    EXPECT_TRUE(IsPtInBitmapRgn(b, 1, 6));
    EXPECT_FALSE(IsPtInBitmapRgn(b, 6, 1));
    EXPECT_FALSE(IsPtInBitmapRgn(b, -1, 6));
    EXPECT_FALSE(IsPtInBitmapRgn(b, 1, 10));
}

namespace {
// Twice the signed area of a closed path (positive = clockwise on screen, y down).
int64_t SignedArea2(const std::vector<Point> &path) {
    // A shoelace sum over the edges, closing from the last point back to the first. For {5, 1},
    // {5, 4}, {2, 4}, {2, 1} it gives 15 + 12 - 6 - 3 = 18, twice the 3 x 3 area.
    int64_t s = 0;
    for (size_t i = 0; i < path.size(); ++i) {
        const Point a = path[i], b = path[(i + 1) % path.size()];
        s += int64_t(a.x) * b.y - int64_t(b.x) * a.y;
    }
    return s;
}
} // namespace

TEST(Region, OutlineRunsAlongPixelCorners) {
    Bitmap b = Make(8, 6);
    // Without a region the outline is empty.
    EXPECT_TRUE(BitmapRgnOutline(b).empty());

    ASSERT_EQ(SetBitmapRgnRect(b, nullptr, Rect{2, 1, 5, 4}, RGN_SET), SUCCESS);
    auto paths = BitmapRgnOutline(b);
    ASSERT_EQ(paths.size(), 1u);
    // A rectangle's outline runs along pixel corners, starting at its top-right corner and going
    // clockwise.
    EXPECT_EQ(paths[0], (std::vector<Point>{{5, 1}, {5, 4}, {2, 4}, {2, 1}}));

    // A frame: the outer border clockwise, the hole anticlockwise.
    ASSERT_EQ(SetBitmapRgnRect(b, nullptr, Rect{3, 2, 4, 3}, RGN_ANDNOTRGN), SUCCESS);
    // Removing the centre pixel leaves a frame. The outer path encloses 9 and the hole -1, so the
    // signed areas add up to the 8 selected pixels.
    paths = BitmapRgnOutline(b);
    ASSERT_EQ(paths.size(), 2u);
    EXPECT_EQ(SignedArea2(paths[0]), 2 * 9);
    EXPECT_EQ(SignedArea2(paths[1]), -2 * 1);

    // Pixels touching at a corner only are separate pieces; the picture's edge closes a path.
    ASSERT_EQ(SetBitmapRgnRect(b, nullptr, Rect{0, 0, 1, 1}, RGN_SET), SUCCESS);
    // (0, 0) and (1, 1) share only a corner, so they give two 4-point paths. The first path also
    // runs along the picture's top and left edges.
    ASSERT_EQ(SetBitmapRgnRect(b, nullptr, Rect{1, 1, 2, 2}, RGN_OR), SUCCESS);
    paths = BitmapRgnOutline(b);
    ASSERT_EQ(paths.size(), 2u);
    EXPECT_EQ(paths[0].size(), 4u);
    EXPECT_EQ(paths[1].size(), 4u);

    // Any mask: the paths' areas add up to the pixel count, every step is axis-parallel.
    Bitmap noisy = Make(37, 23);
    // A linear congruential generator fills every byte of the 24-bit mask picture, setting each
    // byte to 255 when its top 8 bits exceed 140. This gives scattered pixels and holes of many
    // shapes, and the fixed seed keeps the mask the same on every run.
    uint32_t seed = 12345;
    for (uint8_t &v : noisy.data)
        v = uint8_t((seed = seed * 1664525u + 1013904223u) >> 24) > 140 ? 255 : 0;
    // b is replaced by a fresh picture of the mask's size before the region is set.
    ASSERT_EQ(SetBitmapRgnFromMask(b = Make(37, 23), noisy, RGN_SET), SUCCESS);
    int64_t area = 0;
    for (const auto &p : BitmapRgnOutline(b)) {
        area += SignedArea2(p);
        for (size_t i = 0; i < p.size(); ++i) {
            const Point u = p[i], v = p[(i + 1) % p.size()];
            // Each step changes exactly one coordinate.
            EXPECT_TRUE((u.x == v.x) != (u.y == v.y));
        }
    }
    // Holes count negatively, so the doubled signed areas add up to twice the number of selected
    // pixels.
    EXPECT_EQ(area, 2 * CountInside(b));
}

TEST(Region, SameRegionWithOneAndTwoThreads) {
    // The same sequence is built with 1 and then 2 threads: an ellipse partly left of the picture,
    // an XOR with a winding star, a rounded rectangle cut out, and an offset. The two masks must
    // match byte for byte.
    const std::vector<Point> star = {{250, 5}, {420, 390}, {10, 130}, {490, 140}, {60, 395}};
    std::vector<uint8_t> masks[2];
    for (int t = 1; t <= 2; ++t) {
        SetParallelThreadCount(t);
        Bitmap b = Make(500, 400, 8);
        ASSERT_EQ(SetBitmapRgnEllipse(b, nullptr, Rect{-30, 20, 470, 370}, RGN_SET), SUCCESS);
        ASSERT_EQ(SetBitmapRgnPolygon(b, nullptr, star.data(), 5, FILL_WINDING, RGN_XOR), SUCCESS);
        ASSERT_EQ(SetBitmapRgnRoundRect(b, nullptr, Rect{100, 100, 300, 300}, 50, 80, RGN_ANDNOTRGN),
                  SUCCESS);
        ASSERT_EQ(OffsetBitmapRgn(b, 7, -3), SUCCESS);
        masks[t - 1] = b.region.mask;
    }
    SetParallelThreadCount(0);
    EXPECT_EQ(masks[0], masks[1]);
}
