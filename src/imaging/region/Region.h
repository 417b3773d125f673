// Bitmap regions: the area an operation is limited to.
//
// A region lives in the bitmap (Bitmap::region): an 8-bit mask of the
// bitmap's size in the picture's coordinates (row 0 = top, whatever the view
// perspective), 255 inside and 0 outside, plus the list of shapes that built
// it. The mask is what counts; the shapes are kept for callers that want to
// draw a smooth outline (they may reach outside the bitmap).
//
// Rasterising follows the window system's rules:
// - rectangle: left <= x < right, top <= y < bottom (rectangles are normalised);
// - ellipse: the pixels whose centres lie inside (or on) the ellipse inscribed
//   in the rectangle;
// - rounded rectangle: the rectangle with its corners cut by quarter ellipses of
//   ellipseWidth x ellipseHeight (clamped to the rectangle's size), pixel centres
//   inside; sizes of 0 give the plain rectangle, the full size the ellipse;
// - polygon: the pixels whose centres lie inside, by the even-odd rule
//   (FILL_ALTERNATE) or the non-zero winding rule (FILL_WINDING); a centre on an
//   edge belongs to the pixel's polygon when the edge is a left edge.
// Everything is clipped to the bitmap.
//
// Combining: the new shape is combined with the bitmap's current region by the
// RegionCombine mode. A bitmap without a region counts as an empty one here, so
// RGN_OR / RGN_XOR / RGN_ANDNOTBITMAP onto no region give the shape, RGN_AND and
// RGN_ANDNOTRGN give an empty region.
//
// An empty result is still a region: the bitmap keeps an all-zero mask and so
// has a region that covers nothing (operations limited to it change nothing).
// Only FreeBitmapRgn returns the bitmap to "no region = the whole bitmap".
#pragma once

#include "imaging/bitmap/Bitmap.h"

#include <vector>

namespace imaging {

// Maps the coordinates passed to the region calls onto the bitmap's:
// bitmap = floor(given * scalarNum / scalarDen) + offset, per axis. Null = identity.
// Both scalars must be positive. With viewPerspective BOTTOM_LEFT the mapped y
// counts pixel rows from the bottom edge of the picture (y' = height - y).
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

// Mapped coordinates of ellipses, rounded rectangles and polygons must lie
// within +-kMaxRegionCoordinate (else ERR_INV_PARAMETER); rectangles are only clipped.
constexpr int kMaxRegionCoordinate = 1 << 28;

// Results of the Set calls: SUCCESS; ERR_NO_BITMAP without pixels;
// ERR_INV_PARAMETER for a bad combine mode, transform, fill mode or point list
// (fewer than 3 points); ERR_NO_MEMORY when the mask cannot be allocated. On
// failure the bitmap's region is unchanged.
int SetBitmapRgnRect(Bitmap &bitmap, const RgnXForm *xform, const Rect &rect, int combine);
// Rounded rectangle; ellipseWidth/Height is the size of the corner ellipse.
int SetBitmapRgnRoundRect(Bitmap &bitmap, const RgnXForm *xform, const Rect &rect, int ellipseWidth,
                          int ellipseHeight, int combine);
// The ellipse inscribed in rect.
int SetBitmapRgnEllipse(Bitmap &bitmap, const RgnXForm *xform, const Rect &rect, int combine);
int SetBitmapRgnPolygon(Bitmap &bitmap, const RgnXForm *xform, const Point *points, int count, int fillMode,
                        int combine);
// Every pixel whose mask value is non-zero. The mask must have the bitmap's
// size (else ERR_INV_PARAMETER); any depth: 8-bit masks are read through their
// palette (a grey ramp gives the index), colour masks by their grey value.
int SetBitmapRgnFromMask(Bitmap &bitmap, const Bitmap &mask, int combine);

// Bounds of the region in the transform's coordinates (right/bottom exclusive;
// with a scaling transform, the smallest rectangle that covers the region).
// No region: the whole bitmap. A region that covers nothing: (0, 0, 0, 0).
int GetBitmapRgnBounds(const Bitmap &bitmap, const RgnXForm *xform, Rect &bounds);
// Moves the region by (dx, dy) pixels; what leaves the bitmap is lost (moving
// it back does not restore it). ERR_NO_REGION when the bitmap has none.
int OffsetBitmapRgn(Bitmap &bitmap, int dx, int dy);
// Removes the region: the bitmap is whole again.
int FreeBitmapRgn(Bitmap &bitmap);
// Whether the pixel (column, row) lies in the region; false without a region.
bool IsPtInBitmapRgn(const Bitmap &bitmap, int row, int column);
// The region's outline as closed paths along pixel corners (the last point
// joins the first; only corners are listed). The inside is on the right of the
// direction of travel in picture coordinates (y down): outer borders run
// clockwise on screen, holes anticlockwise. Pixels that touch only at a corner
// get separate paths. Empty without a region.
std::vector<std::vector<Point>> BitmapRgnOutline(const Bitmap &bitmap);

} // namespace imaging
