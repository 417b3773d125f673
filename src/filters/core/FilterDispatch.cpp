/*
 * Applies a catalogue tag to a picture through a work copy. It resolves the selection with
 * SelectionInUse, copies that rectangle or the whole picture top row first, gives the copy the
 * shape's region, runs ApplyFilterTag and paints the result back. Tag 0 skips this and replaces
 * the picture with a copy of the original. `image` is assigned only at the very end, so every
 * earlier failure return leaves it as it was.
 */
#include "filters/core/FilterDispatch.h"

#include "filters/core/uPixelEffects.h"
#include "imaging/region/ShapeRegion.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace filters {

namespace {

using imaging::Bitmap;
using imaging::Rect;

// These are the captions and prompts FindFilterPrompt hands to the caller for the two tags that
// ask for a number.
constexpr FilterPrompt kLineFramePrompt{"테두리 폭의 값을 입력해 주세요.", "1~100 사이의 값"};
constexpr FilterPrompt kTilePrompt{"원하는 타일 수량을 입력해 주세요.", "권장은 2~10 사이"};

// Shape codes from round rectangle to diamond get a region; any other code leaves the copy
// rectangular.
bool IsShaped(int shape) {
    return shape >= imaging::SHAPE_ROUNDRECT && shape <= imaging::SHAPE_DIAMOND;
}

// Paints `part` (24 bits, top row first) into `target` (the same) with its
// top-left corner at (left, top), only where part's region lets through
// (everywhere when it has none), clipped to the target.
void PaintThroughRegion(Bitmap &target, const Bitmap &part, int left, int top) {
    // For example, a 50-wide part at left -10 on a 100-wide target fills target columns 0-39 from
    // part columns 10-49.
    const int x0 = std::max(0, left), x1 = std::min(target.width, left + part.width);
    const int y0 = std::max(0, top), y1 = std::min(target.height, top + part.height);
    for (int y = y0; y < y1; ++y) {
        const uint8_t *source = part.row(y - top) + size_t(x0 - left) * 3;
        uint8_t *dest = target.row(y) + size_t(x0) * 3;
        if (!part.hasRegion()) {
            std::memcpy(dest, source, size_t(x1 - x0) * 3);
            continue;
        }
        // With a region, a pixel is copied only where its mask byte is non-zero.
        const uint8_t *mask = part.region.maskRow(y - top) + (x0 - left);
        for (int x = x0; x < x1; ++x, source += 3, dest += 3)
            if (*mask++)
                std::memcpy(dest, source, 3);
    }
}

} // namespace

Rect SelectionInUse(const Bitmap &image, const Rect &selection) {
    // A selection dragged in any direction is normalised and clipped: left 300 and right 100 on a
    // 250-wide picture become 100 to 250.
    const Rect r{std::max(0, std::min(selection.left, selection.right)),
                 std::max(0, std::min(selection.top, selection.bottom)),
                 std::min(image.width, std::max(selection.left, selection.right)),
                 std::min(image.height, std::max(selection.top, selection.bottom))};
    if (r.right - r.left < kMinSelectionSide || r.bottom - r.top < kMinSelectionSide)
        return Rect{};
    return r;
}

const FilterPrompt *FindFilterPrompt(int tag) {
    return tag == 104 ? &kLineFramePrompt : tag == 108 ? &kTilePrompt : nullptr;
}

int ApplyFilterToImage(Bitmap &image, const Bitmap *original, int tag, const Rect &selection, int shape,
                       const FilterArgs &args) {
    using namespace imaging;
    const FilterEntry *entry = FindFilter(tag);
    if (!entry)
        return ERR_INV_PARAMETER;
    if (!image.allocated())
        return ERR_NO_BITMAP;

    if (entry->kind == FilterKind::Original) {
        if (!original || !original->allocated())
            return ERR_NO_BITMAP;
        Bitmap copy;
        int r = CopyBitmap(copy, *original);
        if (r == SUCCESS)
            r = ChangeBitmapViewPerspective(copy, copy, TOP_LEFT);
        if (r != SUCCESS)
            return r;
        // The original's region is dropped so the restored picture carries none.
        copy.region = Region{};
        image = std::move(copy);
        return FILTER_APPLIED;
    }

    // The parametric filters take the whole picture; the others the selection
    // when it counts.
    const Rect area = entry->kind == FilterKind::Parametric ? Rect{} : SelectionInUse(image, selection);
    const bool part = !area.isEmpty();
    Bitmap copy;
    int r = part ? CopyBitmapRect(copy, image, area.left, area.top, area.width(), area.height())
                 : CopyBitmap(copy, image);
    if (r == SUCCESS)
        r = ChangeBitmapViewPerspective(copy, copy, TOP_LEFT);
    if (r != SUCCESS)
        return r;
    // Any region inherited from the picture is cleared, so only the shape's region applies.
    copy.region = Region{};
    if (part && IsShaped(shape) && (r = SetShapeRegion(copy, shape)) != SUCCESS)
        return r;

    r = ApplyFilterTag(copy, tag, args);
    // FILTER_NOTHING and failure codes return before the paste-back, leaving the picture
    // untouched.
    if (r != FILTER_APPLIED)
        return r;

    // Paste back: the whole picture, or the part through the shape's region
    // (set again: the own routines hand back rasters without one).
    if (!MakeRaster24(copy))
        return ERR_NO_BITMAP;
    if (!part) {
        image = std::move(copy);
        return FILTER_APPLIED;
    }
    if (IsShaped(shape) && (r = SetShapeRegion(copy, shape)) != SUCCESS)
        return r;
    // The paste goes into a 24-bit copy of the picture, so a failure here still leaves `image`
    // unchanged.
    Bitmap target;
    if ((r = CopyBitmap(target, image)) != SUCCESS)
        return r;
    if (!MakeRaster24(target))
        return ERR_NO_BITMAP;
    PaintThroughRegion(target, copy, area.left, area.top);
    image = std::move(target);
    return FILTER_APPLIED;
}

} // namespace filters
