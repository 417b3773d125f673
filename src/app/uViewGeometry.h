// The arithmetic of the workspace view: how the working image maps onto the
// scroll view at a zoom, where it sits when it is smaller than the view, the
// zoom steps and the fit, and the rulers' scale division. No widgets: the
// main window fills a TViewGeometry from its state and asks it.
//
// Image pixels map to view pixels (the view's client coordinates) as
//   view = MulDiv(image, zoom, 100) - scroll + centring offset
// per axis, with MulDiv rounding to nearest.
#pragma once

#include "imaging/bitmap/Types.h"

namespace ovo {

// a * b / c with a 64-bit intermediate, rounded to nearest (halves away from
// zero); -1 when c is 0 or the result does not fit 32 bits.
int MulDiv(int a, int b, int c);

// The zoom limits of the commands (a fit may go below the minimum).
inline constexpr int kMinZoom = 20;
inline constexpr int kMaxZoom = 300;

// Zoom In: z + 10, at most 300. Zoom Out: z - 10, at least 20.
int ZoomInStep(int zoom);
int ZoomOutStep(int zoom);

// The fit ("Auto"): (0, 0, width, height) fitted by FitRectInto into
// (viewWidth - 5) x (viewHeight - 5); zoom = 100 / (width / fitted width),
// fraction dropped, at least 1. An image that already fits gets 100.
int FitZoom(int imageWidth, int imageHeight, int viewWidth, int viewHeight);

// Ruler scale division for a zoom: > 80 -> 5; 51 ... 80 -> 10; 31 ... 50 -> 20;
// <= 30 -> 30 (units per small tick).
int RulerDivision(int zoom);

struct TViewGeometry {
    bool hasImage = false;
    int imageWidth = 0;
    int imageHeight = 0;
    int zoom = 100;
    int clientWidth = 0;
    int clientHeight = 0;
    int scrollX = 0; // px, the horizontal bar's position
    int scrollY = 0; // py

    // W' = MulDiv(W, z, 100), H' likewise (0 without an image).
    int ScaledWidth() const;
    int ScaledHeight() const;
    // (dx, dy): (client - scaled) div 2 on an axis where the scaled image is
    // narrower than the client area, else 0; (0, 0) without an image.
    imaging::Point GetCentringOffset() const;
    // Image pixels -> view pixels: Left' = MulDiv(Left, z, 100) - px,
    // Right' = Left' + MulDiv(Right - Left, z, 100) (likewise vertically),
    // then shifted by the centring offset.
    imaging::Rect ImageToViewRect(const imaging::Rect &r) const;
    // The inverse: shifted back; width = MulDiv(Right - Left, 100, z),
    // Left = MulDiv(Left + px, 100, z), Right = Left + width.
    imaging::Rect ViewToImageRect(const imaging::Rect &r) const;
    // Where the whole image lies in the view: ImageToViewRect(0, 0, W, H).
    imaging::Rect ImageRect() const;
};

} // namespace ovo
