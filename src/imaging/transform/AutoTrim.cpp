// The content rectangle of a picture against its top-left corner colour.
#include "imaging/bitmap/Parallel.h"
#include "imaging/transform/Transform.h"
#include "imaging/transform/TransformInternal.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace imaging {

using namespace transform_detail;

namespace {

// The bound is inclusive, so a threshold of 0 accepts only exact equality.
bool Near(int a, int b, int threshold) {
    return std::abs(a - b) <= threshold;
}

// Reads a little-endian 16-bit pixel as 5-5-5 and ignores bit 15. Each channel widens to 8 bits by
// repeating its top bits in the low bits, so 31 gives 255 and 0 gives 0.
Color Color16(const uint8_t *p) {
    const unsigned v = p[0] | (p[1] << 8);
    const unsigned r = (v >> 10) & 31, g = (v >> 5) & 31, b = v & 31;
    return MakeColor(uint8_t((r << 3) | (r >> 2)), uint8_t((g << 3) | (g >> 2)),
                     uint8_t((b << 3) | (b >> 2)));
}

bool NearColor(Color a, Color b, int threshold) {
    return Near(ColorR(a), ColorR(b), threshold) && Near(ColorG(a), ColorG(b), threshold) &&
           Near(ColorB(a), ColorB(b), threshold);
}

} // namespace

// 32-bit pictures compare their alpha too, so content that differs only in
// transparency counts. Palette pictures compare colours, not indices.
int GetAutoTrimRect(const Bitmap &bitmap, int threshold, Rect &rect) {
    if (!bitmap.allocated())
        return ERR_NO_BITMAP;
    if (threshold < 0)
        return ERR_INV_PARAMETER;
    const int w = bitmap.width, h = bitmap.height, bpp = bitmap.bitsPerPixel;
    // The pixel at (0, 0) is the background reference for every comparison below.
    const Color corner = GetPixelColor(bitmap, 0, 0);

    // Palette pictures: which indices count as background.
    std::vector<uint8_t> background;
    if (bpp <= 8) {
        // There are 2^bpp entries, so any index a pixel can hold has one. Indices beyond the
        // palette stay 0 and count as content.
        background.assign(size_t(1) << bpp, 0);
        for (size_t i = 0; i < background.size() && i < bitmap.palette.size(); ++i) {
            const RgbQuad &q = bitmap.palette[i];
            background[i] = NearColor(MakeColor(q.red, q.green, q.blue), corner, threshold);
        }
    }
    uint8_t cornerBytes[4] = {0, 0, 0, 0};
    // The corner's raw bytes are kept so 24- and 32-bit pixels are compared channel by channel,
    // including alpha at 32 bits.
    if (bpp >= 24)
        std::copy_n(bitmap.row(0), bpp / 8, cornerBytes);

    // First and last content column of every row (-1 when none).
    std::vector<int> first(size_t(h), -1), last(size_t(h), -1);
    // Each row's call writes only that row's entries of first and last.
    ParallelRows(0, h, [&](int y) {
        const uint8_t *row = bitmap.row(y);
        auto isContent = [&](int x) {
            switch (bpp) {
            case 32:
            case 24: {
                const uint8_t *p = row + size_t(x) * (bpp / 8);
                for (int c = 0; c < bpp / 8; ++c)
                    if (!Near(p[c], cornerBytes[c], threshold))
                        return true;
                return false;
            }
            case 16: return !NearColor(Color16(row + size_t(x) * 2), corner, threshold);
            default: return !background[size_t(GetIndex(row, x, bpp))];
            }
        };
        int a = 0;
        // When the left scan reaches w, the row has no content and keeps -1.
        while (a < w && !isContent(a))
            ++a;
        if (a == w)
            return;
        int b = w - 1;
        // This scan needs no bound, because column a is known to be content and stops it at the
        // latest.
        while (!isContent(b))
            --b;
        first[size_t(y)] = a;
        last[size_t(y)] = b;
    });

    // The rectangle starts inverted so the first content row sets it. Because rows are visited in
    // order, bottom is simply the last content row + 1. For example, content in rows 2..4 and
    // columns 3..7 gives (3, 2, 8, 5).
    Rect found{w, h, 0, 0};
    for (int y = 0; y < h; ++y) {
        if (first[size_t(y)] < 0)
            continue;
        found.left = std::min(found.left, first[size_t(y)]);
        found.right = std::max(found.right, last[size_t(y)] + 1);
        found.top = std::min(found.top, y);
        found.bottom = y + 1;
    }
    // With no content row, found keeps left = w and right = 0, and that case is reported as
    // Rect{}.
    rect = found.isEmpty() ? Rect{} : found;
    return SUCCESS;
}

} // namespace imaging
