// Bitmap regions: the area an operation is limited to.
#pragma once

#include "imaging/bitmap/Bitmap.h"

#include <vector>

namespace imaging {

// Maps the coordinates passed to the region calls onto the bitmap's:
// bitmap = given * scalarNum / scalarDen + offset, per axis. Null = identity.
struct RgnXForm {
    int viewPerspective = TOP_LEFT;
    int xScalarNum = 1;
    int xScalarDen = 1;
    int yScalarNum = 1;
    int yScalarDen = 1;
    int xOffset = 0;
    int yOffset = 0;
};

// Polygon fill modes.
enum PolygonFill : int { FILL_ALTERNATE = 0, FILL_WINDING = 1 };

int SetBitmapRgnRect(Bitmap &bitmap, const RgnXForm *xform, const Rect &rect, int combine);
// Rounded rectangle; ellipseWidth/Height is the size of the corner ellipse.
int SetBitmapRgnRoundRect(Bitmap &bitmap, const RgnXForm *xform, const Rect &rect, int ellipseWidth,
                          int ellipseHeight, int combine);
// The ellipse inscribed in rect.
int SetBitmapRgnEllipse(Bitmap &bitmap, const RgnXForm *xform, const Rect &rect, int combine);
int SetBitmapRgnPolygon(Bitmap &bitmap, const RgnXForm *xform, const Point *points, int count, int fillMode,
                        int combine);
// Every pixel whose mask value (same size as the bitmap, 8 bits) is non-zero.
int SetBitmapRgnFromMask(Bitmap &bitmap, const Bitmap &mask, int combine);

// Bounds of the region in the transform's coordinates (right/bottom exclusive).
// No region: the whole bitmap.
int GetBitmapRgnBounds(const Bitmap &bitmap, const RgnXForm *xform, Rect &bounds);
// Moves the region by (dx, dy) pixels; what leaves the bitmap is lost.
int OffsetBitmapRgn(Bitmap &bitmap, int dx, int dy);
int FreeBitmapRgn(Bitmap &bitmap);
bool IsPtInBitmapRgn(const Bitmap &bitmap, int row, int column);
// The region's outline as closed pixel-corner paths (for marching ants).
std::vector<std::vector<Point>> BitmapRgnOutline(const Bitmap &bitmap);

} // namespace imaging
