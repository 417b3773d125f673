// The selection shapes of the editor as bitmap regions.
//
// One place for the shapes the workspace selection draws, the crop cuts and
// the "부분" filters work through, shared by the editor and ovoimg.
#pragma once

#include "imaging/bitmap/Bitmap.h"

#include <vector>

namespace imaging {

// Shape codes of a selection.
enum SelectionShape : int {
    SHAPE_RECTANGLE = 0,
    SHAPE_ROUNDRECT = 1,
    SHAPE_ELLIPSE = 2,
    SHAPE_TRIANGLE = 3,
    SHAPE_DIAMOND = 4,
    SHAPE_NONE = 255,
};

// The polygon of a triangle or diamond in r (x0 = left, y0 = top,
// w = |right - left|, h = |bottom - top|, divisions truncating):
//   triangle (x0 + w/2, y0), (x0, y0 + h - 1), (x0 + w - 1, y0 + h - 1);
//   diamond  (x0 + w/2, y0), (x0 + w - 1, y0 + h/2), (x0 + w/2, y0 + h - 1), (x0, y0 + h/2).
// Empty for the other shapes.
std::vector<Point> ShapePolygon(int shape, const Rect &r);

// Gives the bitmap the region of `shape` over its whole area, replacing any
// region it had: 1 rounded rectangle with corners width/6 x width/6 (both from
// the width), 2 the inscribed ellipse, 3 and 4 the polygons above, any other
// code the whole rectangle. The result of the region call.
int SetShapeRegion(Bitmap &bitmap, int shape);

} // namespace imaging
