// The frame every one-click filter runs in: the selection, the work copy and
// the paste-back through the selection's shape.
//
// The editor's dispatchers and ovoimg both call ApplyFilterToImage, so a tag
// does the same to a picture wherever it is applied. Prompts, undo snapshots
// and repainting stay with the caller.
#pragma once

#include "filters/core/FilterCatalogue.h"
#include "imaging/bitmap/Bitmap.h"

namespace filters {

// A selection counts when it is at least this many pixels wide and high
// (after clipping it to the picture); smaller ones are ignored.
constexpr int kMinSelectionSide = 11;

// The part of the picture a selection covers, clipped to the picture; an
// empty rectangle when the selection does not count.
imaging::Rect SelectionInUse(const imaging::Bitmap &image, const imaging::Rect &selection);

// The input box of a tag that asks for a number (104 line frame, 108 tile);
// nullptr for the others.
struct FilterPrompt {
    const char *caption;
    const char *prompt;
};
const FilterPrompt *FindFilterPrompt(int tag);

// Applies the tag to `image` as the editor's filter commands do:
// - tag 0 makes `image` a copy of `original`, top row first (the whole
//   picture, whatever the selection; ERR_NO_BITMAP when there is no original);
// - parametric tags (111-123) work on the whole picture with args' sliders;
// - the others work on a copy of the selection (when it counts, see
//   SelectionInUse) carrying the region of `shape` (imaging::SetShapeRegion;
//   255 or any code above 4: no region), or on a copy of the whole picture,
//   and the result is painted back through that region.
// Every other applied tag leaves `image` at 24 bits, top row first.
// Returns FILTER_APPLIED (record an undo snapshot; a cancelled line-frame
// prompt counts, with the picture unchanged), FILTER_NOTHING (a refused tile
// count: no snapshot) or a library failure code (the picture unchanged).
int ApplyFilterToImage(imaging::Bitmap &image, const imaging::Bitmap *original, int tag,
                       const imaging::Rect &selection, int shape, const FilterArgs &args = {});

} // namespace filters
