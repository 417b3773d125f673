// The selection of the workspace: a shape (rectangle, rounded rectangle,
// ellipse, triangle, diamond) in a rectangle of the working image, drawn,
// moved and sized with the mouse; the region each shape makes on a bitmap;
// and the crop to a shape. No widgets: the main window owns a TSelection and
// feeds it the view's mouse events with the view geometry of the moment.
//
// SelectionRect is in image pixels and normalised while no button is down.
// Between a press (with a shape chosen) and its release it is in view pixels
// and may be unnormalised (Dragging is true then).
#pragma once

#include "app/uViewGeometry.h"
#include "imaging/bitmap/Bitmap.h"
#include "imaging/region/ShapeRegion.h"

#include <cstdint>
#include <vector>

namespace ovo {

enum ShapeCode : int {
    SHAPE_RECTANGLE = 0,
    SHAPE_ROUNDRECT = 1,
    SHAPE_ELLIPSE = 2,
    SHAPE_TRIANGLE = 3,
    SHAPE_DIAMOND = 4,
    SHAPE_NONE = 255,
};

// The shapes' polygons and regions live in the imaging library
// (imaging/region/ShapeRegion.h), so ovoimg cuts the same shapes; these are
// the same functions under the selection's names.
using imaging::SetShapeRegion;
using imaging::ShapePolygon;

// The crop: the part `rect` (image pixels, inside the picture) of `source`
// into `out`. The rectangle keeps the picture's depth; the other shapes give
// a 24-bit picture whose pixels outside the shape are `background`
// (0x00BBGGRR). `out` is unchanged on failure.
int CropToShape(const imaging::Bitmap &source, const imaging::Rect &rect, int shape,
                imaging::Color background, imaging::Bitmap &out);

// The cursor a handle shows: 1, 5 north-west/south-east; 2, 6 north/south;
// 3, 7 north-east/south-west; 4, 8 west/east.
enum class HandleCursor { Default, SizeNWSE, SizeNS, SizeNESW, SizeWE };
HandleCursor CursorForHandle(int handle);

struct TSelection {
    imaging::Rect SelectionRect{};
    uint8_t ShapeStyle = SHAPE_NONE;
    imaging::Color CropBackColor = 0xFFFFFF;
    int DragMode = 0; // -1 drawing a new rectangle, 0 moving, 1 ... 8 a handle
    imaging::Point LastMousePoint{};
    // A press with a shape chosen put SelectionRect in view pixels.
    bool Dragging = false;

    bool HasShape() const { return ShapeStyle <= SHAPE_DIAMOND; }

    // A shape item of the menu: tag -1 (or 255) none, which also empties the
    // rectangle; 0 ... 4 a shape, keeping the rectangle.
    void SelectShape(int tag);
    // A press of any button at p (view pixels): remembers the point; with a
    // shape chosen, picks the handle under p, moving when p is inside the
    // selection, else starts a new selection at p.
    void MouseDown(const imaging::Point &p, const TViewGeometry &view);
    // A move with exactly the left button held: draws, moves or sizes.
    void MouseDrag(const imaging::Point &p);
    // The handle under p while no button is down (0 for none); also kept as
    // DragMode.
    int Hover(const imaging::Point &p, const TViewGeometry &view);
    // Any button released: back to image pixels, normalised.
    void MouseUp(const TViewGeometry &view);
    // The selection in view pixels, normalised (while dragging: the rubber band).
    imaging::Rect ViewRect(const TViewGeometry &view) const;
};

} // namespace ovo
