/*
 * Crops a rectangle out of an image, optionally masked to a shape over a background colour. Also
 * holds the selection rectangle's mouse state machine. During a drag SelectionRect holds view
 * coordinates; outside a drag it holds image coordinates, and TViewGeometry converts between them
 * on MouseDown and MouseUp. DragMode records which of the three actions a drag performs: -1 new
 * rectangle, 0 move, above 0 a handle number.
 */
#include "app/uSelection.h"

#include "common/uFunctions.h"
#include "imaging/region/Region.h"

#include <cstring>

namespace ovo {

int CropToShape(const imaging::Bitmap &source, const imaging::Rect &rect, int shape,
                imaging::Color background, imaging::Bitmap &out) {
    imaging::Bitmap part;
    // The rectangle's right and bottom are exclusive: width is right minus left.
    int result = imaging::CopyBitmapRect(part, source, rect.left, rect.top, rect.right - rect.left,
                                         rect.bottom - rect.top);
    if (result != imaging::SUCCESS)
        return result;
    // Rows are turned top-down so row(y) matches the mask row of the same y.
    imaging::ChangeBitmapViewPerspective(part, part, imaging::TOP_LEFT);
    // Any region copied from the source is dropped before the shape region is built.
    part.region = imaging::Region{};
    // Shape values outside the shaped range give the plain rectangular crop at the source depth.
    if (shape < SHAPE_ROUNDRECT || shape > SHAPE_DIAMOND) {
        out = std::move(part);
        return imaging::SUCCESS;
    }
    // The shape's pixels over the background colour, in 24 bits.
    if ((result = SetShapeRegion(part, shape)) != imaging::SUCCESS)
        return result;
    imaging::Bitmap canvas;
    if ((result = imaging::CreateBitmap(canvas, part.width, part.height, 24)) != imaging::SUCCESS)
        return result;
    // The background bytes are stored in B, G, R order, as the 24-bit canvas rows hold them.
    const uint8_t back[3] = {imaging::ColorB(background), imaging::ColorG(background),
                             imaging::ColorR(background)};
    for (int y = 0; y < part.height; ++y) {
        uint8_t *target = canvas.row(y);
        const uint8_t *mask = part.region.maskRow(y);
        const uint8_t *pixels = part.row(y);
        for (int x = 0; x < part.width; ++x, target += 3) {
            // Pixels outside the mask get the background.
            if (!mask[x]) {
                std::memcpy(target, back, 3);
            } else if (part.bitsPerPixel == 24) {
                std::memcpy(target, pixels + size_t(x) * 3, 3);
            } else {
                const imaging::Color c = imaging::GetPixelColor(part, x, y);
                target[0] = imaging::ColorB(c), target[1] = imaging::ColorG(c),
                target[2] = imaging::ColorR(c);
            }
        }
    }
    canvas.xResolution = part.xResolution;
    canvas.yResolution = part.yResolution;
    out = std::move(canvas);
    return imaging::SUCCESS;
}

HandleCursor CursorForHandle(int handle) {
    switch (handle) {
    // Handles pair up with one diagonal cursor, one vertical, one other diagonal and one
    // horizontal, e.g. 1 and 5 share the north-west to south-east cursor.
    case 1:
    case 5: return HandleCursor::SizeNWSE;
    case 2:
    case 6: return HandleCursor::SizeNS;
    case 3:
    case 7: return HandleCursor::SizeNESW;
    case 4:
    case 8: return HandleCursor::SizeWE;
    default: return HandleCursor::Default;
    }
}

void TSelection::SelectShape(int tag) {
    ShapeStyle = uint8_t(tag);
    // Choosing no shape also clears the rectangle.
    if (ShapeStyle == SHAPE_NONE)
        SelectionRect = imaging::Rect{};
}

void TSelection::MouseDown(const imaging::Point &p, const TViewGeometry &view) {
    LastMousePoint = p;
    if (!HasShape())
        return;
    // A second button pressed during a drag finds the rectangle in view pixels.
    const imaging::Rect r = NormaliseRect(Dragging ? SelectionRect : view.ImageToViewRect(SelectionRect));
    Dragging = true;
    // A handle hit (above 0) resizes. A miss inside the rectangle moves it; a miss outside starts
    // a new rectangle.
    DragMode = HandleHitTest(r, p);
    if (DragMode == 0) {
        const bool inside = p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
        if (!inside) {
            DragMode = -1;
            // The new rectangle starts as a zero-size rectangle at the click point, in view
            // coordinates.
            SelectionRect = imaging::Rect{p.x, p.y, p.x, p.y};
            return;
        }
    }
    // From here until MouseUp SelectionRect holds view coordinates.
    SelectionRect = r;
}

void TSelection::MouseDrag(const imaging::Point &p) {
    if (!HasShape() || !Dragging)
        return;
    const imaging::Point delta{p.x - LastMousePoint.x, p.y - LastMousePoint.y};
    if (DragMode == -1) {
        // Only the far corner follows the mouse, so the rectangle may be inverted until
        // NormaliseRect on release.
        SelectionRect.right = p.x;
        SelectionRect.bottom = p.y;
    } else if (DragMode == 0) {
        SelectionRect = {SelectionRect.left + delta.x, SelectionRect.top + delta.y,
                         SelectionRect.right + delta.x, SelectionRect.bottom + delta.y};
        // Moves and handle drags use the step since the last event, so the last point must advance
        // each time.
        LastMousePoint = p;
    } else {
        SelectionRect = ApplyHandleDrag(SelectionRect, delta, DragMode);
        LastMousePoint = p;
    }
}

int TSelection::Hover(const imaging::Point &p, const TViewGeometry &view) {
    // Hover also sets DragMode, which the next MouseDown recomputes anyway.
    DragMode = HandleHitTest(view.ImageToViewRect(SelectionRect), p);
    return DragMode;
}

void TSelection::MouseUp(const TViewGeometry &view) {
    if (!Dragging)
        return;
    Dragging = false;
    // The view-coordinate rectangle goes back to image coordinates, corners sorted.
    SelectionRect = NormaliseRect(view.ViewToImageRect(SelectionRect));
}

imaging::Rect TSelection::ViewRect(const TViewGeometry &view) const {
    // Uses the same rule as MouseDown: during a drag the rectangle is already in view coordinates.
    return NormaliseRect(Dragging ? SelectionRect : view.ImageToViewRect(SelectionRect));
}

} // namespace ovo
