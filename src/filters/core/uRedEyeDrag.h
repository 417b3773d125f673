// How the red-eye dialog moves its eye ellipse while the user drags it.
//
// The ellipse follows the pointer while it lies inside the picture. At an edge
// the movement across that edge is replaced by a nudge: 0 once the ellipse has
// moved freely during this drag (it stops at the edge), +-1 when the drag
// began with the ellipse already at the edge (it is pushed back one pixel per
// move). `bounds` is the ellipse's rectangle (right and bottom exclusive; it
// may reach outside the picture), `width` x `height` the picture's size.
#pragma once

#include "imaging/bitmap/Types.h"

namespace filters {

// The nudge a drag that starts inside the ellipse begins with, by the first
// edge case that matches: left and top (1, 1), left (1, 0), top (0, 1), no
// right or bottom edge (0, 0), right edge not reached (1, -1), bottom edge not
// reached (-1, 1), else (-1, -1).
imaging::Point RedEyeStartNudge(const imaging::Rect &bounds, int width, int height);

// How far the ellipse moves for a pointer movement `delta` while dragging it.
// Along an axis where it touches an edge it moves by the nudge instead; moving
// freely on both axes sets `nudge` to (0, 0).
imaging::Point RedEyeDragMove(const imaging::Rect &bounds, int width, int height, imaging::Point delta,
                              imaging::Point &nudge);

} // namespace filters
