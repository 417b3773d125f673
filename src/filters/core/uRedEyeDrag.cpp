/*
 * Two stateless helpers for dragging the eye ellipse. RedEyeStartNudge picks the nudge when a drag
 * starts. RedEyeDragMove is then called on each pointer move with that nudge, and it clears the
 * nudge once no edge is touched.
 */
#include "filters/core/uRedEyeDrag.h"

namespace filters {

using imaging::Point;
using imaging::Rect;

Point RedEyeStartNudge(const Rect &b, int width, int height) {
    if (b.left <= 0 && b.top <= 0)
        return {1, 1};
    if (b.left <= 0)
        return {1, 0};
    if (b.top <= 0)
        return {0, 1};
    if (b.right < width && b.bottom < height)
        return {0, 0};
    if (b.right < width)
        return {1, -1};
    if (b.bottom < height)
        return {-1, 1};
    return {-1, -1};
}

Point RedEyeDragMove(const Rect &b, int width, int height, Point delta, Point &nudge) {
    const bool left = b.left <= 0, top = b.top <= 0, right = b.right >= width, bottom = b.bottom >= height;
    if (left && top)
        return nudge;
    if (left)
        return {nudge.x, delta.y};
    // Top and right together use the nudge on both axes. A left edge is tested before bottom, so
    // left wins over bottom.
    if (top && right)
        return nudge;
    if (top)
        return {delta.x, nudge.y};
    if (right)
        return {nudge.x, delta.y};
    if (bottom)
        return {delta.x, nudge.y};
    nudge = {0, 0};
    return delta;
}

} // namespace filters
