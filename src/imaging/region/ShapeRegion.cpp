/*
 * Gives a bitmap the region of an editor selection shape that spans the whole bitmap.
 * SetShapeRegion picks the region call for the shape code and always passes RGN_SET, so any
 * earlier region is replaced rather than combined. Triangles and diamonds first go through
 * ShapePolygon for their corner points and are then filled by the even-odd rule.
 */
#include "imaging/region/ShapeRegion.h"

#include "imaging/region/Region.h"

#include <algorithm>
#include <cstdlib>

namespace imaging {

std::vector<Point> ShapePolygon(int shape, const Rect &r) {
    // The vertices use w - 1 and h - 1 so they land on the last column and row inside r. For
    // example, r = (0, 0, 10, 8) gives the triangle (5, 0), (0, 7), (9, 7).
    const int x0 = r.left, y0 = r.top, w = std::abs(r.right - r.left), h = std::abs(r.bottom - r.top);
    if (shape == SHAPE_TRIANGLE)
        return {{x0 + w / 2, y0}, {x0, y0 + h - 1}, {x0 + w - 1, y0 + h - 1}};
    if (shape == SHAPE_DIAMOND)
        return {{x0 + w / 2, y0}, {x0 + w - 1, y0 + h / 2}, {x0 + w / 2, y0 + h - 1}, {x0, y0 + h / 2}};
    return {};
}

int SetShapeRegion(Bitmap &bitmap, int shape) {
    const Rect r{0, 0, bitmap.width, bitmap.height};
    // The identity, written as the region calls are given it: view
    // perspective top-left, each scale the size over itself, no offset.
    const RgnXForm xform{
        TOP_LEFT, bitmap.width, std::max(1, bitmap.width), bitmap.height, std::max(1, bitmap.height), 0, 0};
    switch (shape) {
    case SHAPE_ROUNDRECT:
        // Both corner sizes come from the width, so a 60 x 30 bitmap gets 10 x 10 corners.
        return SetBitmapRgnRoundRect(bitmap, &xform, r, bitmap.width / 6, bitmap.width / 6, RGN_SET);
    case SHAPE_ELLIPSE: return SetBitmapRgnEllipse(bitmap, &xform, r, RGN_SET);
    case SHAPE_TRIANGLE:
    case SHAPE_DIAMOND: {
        const std::vector<Point> points = ShapePolygon(shape, r);
        return SetBitmapRgnPolygon(bitmap, &xform, points.data(), int(points.size()), FILL_ALTERNATE,
                                   RGN_SET);
    }
    default: return SetBitmapRgnRect(bitmap, &xform, r, RGN_SET);
    }
}

} // namespace imaging
