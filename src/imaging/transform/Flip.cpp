// Upside down and mirror: exact pixel moves at every depth, the region moves along.
#include "imaging/bitmap/Parallel.h"
#include "imaging/transform/Transform.h"
#include "imaging/transform/TransformInternal.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace imaging {

using namespace transform_detail;

namespace {

// Mirrors the region's mask and shapes top to bottom (vertical) or left to
// right. Shapes are in continuous coordinates: pixel y covers [y, y + 1).
void MirrorRegion(Region &region, bool vertical) {
    if (region.empty())
        return;
    const int w = region.width, h = region.height;
    if (vertical) {
        for (int a = 0, b = h - 1; a < b; ++a, --b)
            std::swap_ranges(region.maskRow(a), region.maskRow(a) + w, region.maskRow(b));
    } else {
        for (int y = 0; y < h; ++y)
            std::reverse(region.maskRow(y), region.maskRow(y) + w);
    }
    for (RegionShape &s : region.shapes) {
        if (vertical)
            s.bounds = Rect{s.bounds.left, h - s.bounds.bottom, s.bounds.right, h - s.bounds.top};
        else
            s.bounds = Rect{w - s.bounds.right, s.bounds.top, w - s.bounds.left, s.bounds.bottom};
        for (Point &p : s.points)
            (vertical ? p.y : p.x) = (vertical ? h : w) - (vertical ? p.y : p.x);
    }
}

// Reverses the order of `width` pixels of N bytes each.
template <int N> void ReversePixels(uint8_t *row, int width) {
    for (int a = 0, b = width - 1; a < b; ++a, --b) {
        uint8_t ta[N], tb[N];
        std::memcpy(ta, row + N * a, N);
        std::memcpy(tb, row + N * b, N);
        std::memcpy(row + N * a, tb, N);
        std::memcpy(row + N * b, ta, N);
    }
}

} // namespace

int FlipBitmap(Bitmap &bitmap) {
    if (!bitmap.allocated())
        return ERR_NO_BITMAP;
    const size_t stride = size_t(bitmap.bytesPerLine);
    const int h = bitmap.height;
    // Rows are swapped in pairs, through a small buffer; the pairs are independent.
    ParallelRows(0, h / 2, [&](int a) {
        uint8_t *ra = bitmap.storedRow(a), *rb = bitmap.storedRow(h - 1 - a);
        uint8_t tmp[4096];
        for (size_t at = 0; at < stride; at += sizeof tmp) {
            const size_t n = std::min(sizeof tmp, stride - at);
            std::memcpy(tmp, ra + at, n);
            std::memcpy(ra + at, rb + at, n);
            std::memcpy(rb + at, tmp, n);
        }
    });
    MirrorRegion(bitmap.region, true);
    return SUCCESS;
}

int ReverseBitmap(Bitmap &bitmap) {
    if (!bitmap.allocated())
        return ERR_NO_BITMAP;
    const int w = bitmap.width, bpp = bitmap.bitsPerPixel;
    ParallelRows(0, bitmap.height, [&](int y) {
        uint8_t *row = bitmap.storedRow(y);
        switch (bpp) {
        case 32: ReversePixels<4>(row, w); break;
        case 24: ReversePixels<3>(row, w); break;
        case 16: ReversePixels<2>(row, w); break;
        case 8: std::reverse(row, row + w); break;
        default: {
            // Sub-byte pixels: rebuild the row so the padding bits stay as they were.
            const size_t bytes = size_t(bitmap.bytesPerLine);
            std::unique_ptr<uint8_t[]> copy(new uint8_t[bytes]);
            std::memcpy(copy.get(), row, bytes);
            for (int x = 0; x < w; ++x)
                SetIndex(row, w - 1 - x, bpp, GetIndex(copy.get(), x, bpp));
        }
        }
    });
    MirrorRegion(bitmap.region, false);
    return SUCCESS;
}

} // namespace imaging
