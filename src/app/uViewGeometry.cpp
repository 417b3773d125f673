/*
 * Zoom and view-geometry arithmetic: rounded integer scaling, zoom steps clamped to kMinZoom and
 * kMaxZoom, a zoom that fits the image into the view, ruler spacing by zoom, and TViewGeometry
 * mapping rectangles between image pixels and view pixels through the zoom percent, the scroll
 * position and a centring offset.
 */
#include "app/uViewGeometry.h"

#include "common/uFunctions.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace ovo {

int MulDiv(int a, int b, int c) {
    // Returns -1 for a zero divisor or a quotient beyond int; the product is taken in 64 bits so
    // a*b itself cannot overflow.
    if (c == 0)
        return -1;
    const int64_t product = int64_t(a) * b;
    const bool negative = (product < 0) != (c < 0);
    const uint64_t n = uint64_t(product < 0 ? -product : product);
    const uint64_t d = uint64_t(c < 0 ? -int64_t(c) : int64_t(c));
    // Rounds half away from zero on the magnitude, e.g. MulDiv(7, 50, 100) = (350 + 50) / 100 = 4,
    // and MulDiv(-7, 50, 100) = -4.
    const uint64_t q = (n + d / 2) / d;
    if (q > uint64_t(std::numeric_limits<int>::max()))
        return -1;
    return negative ? -int(q) : int(q);
}

int ZoomInStep(int zoom) {
    return std::min(zoom + 10, kMaxZoom);
}

int ZoomOutStep(int zoom) {
    return std::max(zoom - 10, kMinZoom);
}

int FitZoom(int imageWidth, int imageHeight, int viewWidth, int viewHeight) {
    if (imageWidth <= 0 || imageHeight <= 0)
        return 100;
    // A 5-pixel margin is kept inside the view.
    const Rect fitted = FitRectInto(Rect{0, 0, imageWidth, imageHeight}, viewWidth - 5, viewHeight - 5);
    const int fittedWidth = RectWidth(fitted);
    if (fittedWidth <= 0)
        return 1;
    // Truncated percent of the fitted width, e.g. 2000 fitted to 995 gives 49.75, so 49.
    const double zoom = 100.0 / (double(imageWidth) / double(fittedWidth));
    return std::max(1, int(zoom));
}

int RulerDivision(int zoom) {
    if (zoom > 80)
        return 5;
    if (zoom > 50)
        return 10;
    if (zoom > 30)
        return 20;
    return 30;
}

int TViewGeometry::ScaledWidth() const {
    return hasImage ? MulDiv(imageWidth, zoom, 100) : 0;
}

int TViewGeometry::ScaledHeight() const {
    return hasImage ? MulDiv(imageHeight, zoom, 100) : 0;
}

imaging::Point TViewGeometry::GetCentringOffset() const {
    if (!hasImage)
        return {};
    const int w = ScaledWidth(), h = ScaledHeight();
    // Centres an axis only when the scaled image is smaller than the client, e.g. client 800 and
    // width 600 give 100.
    return {w < clientWidth ? (clientWidth - w) / 2 : 0, h < clientHeight ? (clientHeight - h) / 2 : 0};
}

imaging::Rect TViewGeometry::ImageToViewRect(const imaging::Rect &r) const {
    const imaging::Point d = GetCentringOffset();
    imaging::Rect v;
    v.left = MulDiv(r.left, zoom, 100) - scrollX;
    v.top = MulDiv(r.top, zoom, 100) - scrollY;
    // Right and bottom come from the scaled size rather than the scaled far edge, so a rectangle's
    // view size does not depend on its position.
    v.right = v.left + MulDiv(r.right - r.left, zoom, 100);
    v.bottom = v.top + MulDiv(r.bottom - r.top, zoom, 100);
    return {v.left + d.x, v.top + d.y, v.right + d.x, v.bottom + d.y};
}

imaging::Rect TViewGeometry::ViewToImageRect(const imaging::Rect &r) const {
    const imaging::Point d = GetCentringOffset();
    // Undoes ImageToViewRect in reverse order: centring removed, scroll added, then divided by the
    // zoom.
    const imaging::Rect s{r.left - d.x, r.top - d.y, r.right - d.x, r.bottom - d.y};
    const int width = MulDiv(s.right - s.left, 100, zoom);
    const int height = MulDiv(s.bottom - s.top, 100, zoom);
    imaging::Rect i;
    i.left = MulDiv(s.left + scrollX, 100, zoom);
    i.top = MulDiv(s.top + scrollY, 100, zoom);
    i.right = i.left + width;
    i.bottom = i.top + height;
    return i;
}

imaging::Rect TViewGeometry::ImageRect() const {
    return ImageToViewRect(imaging::Rect{0, 0, imageWidth, imageHeight});
}

} // namespace ovo
