// Rotation: exact quarter turns, and interpolated rotation by any angle.
//
// Free rotation maps every output pixel centre back into the source with
// 32.32 fixed-point coordinates that advance by a constant step along a row,
// and samples there with 7-bit sub-pixel phases: bilinear, or bicubic
// (Catmull-Rom) with ROTATE_BICUBIC. Samples that fall outside the picture
// read the fill colour, so the picture's edges are anti-aliased against it.
// Palette pictures (other than 8-bit identity grey) take the nearest source
// pixel and keep their palette; the fill is the nearest palette entry.
#include "imaging/bitmap/Parallel.h"
#include "imaging/transform/RotateKernels.h"
#include "imaging/transform/Transform.h"
#include "imaging/transform/TransformInternal.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

namespace imaging {

using namespace transform_detail;

namespace {

// Copies `count` pixels of `bytes` bytes, reading with a byte step (which may
// be negative or a whole row) and writing contiguously.
template <int Bytes> void Gather(uint8_t *d, const uint8_t *s, ptrdiff_t step, int count) {
    for (int i = 0; i < count; ++i, s += step)
        std::memcpy(d + size_t(i) * Bytes, s, Bytes);
}

// Output rows y0 ... y1 - 1, columns x0 ... x1 - 1 of a quarter (turns 1)
// or three-quarter turn; d[] are the output rows from y0. Output (X, Y) is
// source (Y, h - 1 - X) for a quarter turn, (w - 1 - Y, X) for three.
template <int Bytes>
void TurnTile(uint8_t *const *d, const uint8_t *const *rows, int turns, int w, int h, int y0, int y1, int x0,
              int x1) {
    for (int Y = y0; Y < y1; ++Y) {
        uint8_t *o = d[Y - y0];
        const size_t sx = size_t(turns == 1 ? Y : w - 1 - Y) * Bytes;
        if (turns == 1)
            for (int X = x0; X < x1; ++X)
                std::memcpy(o + size_t(X) * Bytes, rows[size_t(h - 1 - X)] + sx, Bytes);
        else
            for (int X = x0; X < x1; ++X)
                std::memcpy(o + size_t(X) * Bytes, rows[size_t(X)] + sx, Bytes);
    }
}

// Quarter turns clockwise (1, 2 or 3) as exact pixel moves; the result is
// the rotated picture's own size.
int QuarterTurns(const Bitmap &src, int turns, Bitmap &out) {
    const int w = src.width, h = src.height, bpp = src.bitsPerPixel;
    const int ow = turns == 2 ? w : h, oh = turns == 2 ? h : w;
    Bitmap result;
    int rc = CreateLike(result, src, ow, oh);
    if (rc != SUCCESS)
        return rc;
    const std::vector<const uint8_t *> rows = RowTable(src);
    const int bytes = bpp / 8;
    // Source position of output (X, Y): (sx0 + X * sdx, sy0 + X * sdy).
    auto origin = [&](int Y, int &sx0, int &sy0, int &sdx, int &sdy) {
        switch (turns) {
        case 1: sx0 = Y, sy0 = h - 1, sdx = 0, sdy = -1; break; // (Y, h-1-X)
        case 2: sx0 = w - 1, sy0 = h - 1 - Y, sdx = -1, sdy = 0; break;
        default: sx0 = w - 1 - Y, sy0 = 0, sdx = 0, sdy = 1; break; // (w-1-Y, X)
        }
    };
    if (bytes == 0 || turns == 2) {
        rc = ParallelRowsWithStatus(0, oh, [&](int Y) {
            uint8_t *d = result.row(Y);
            int sx0, sy0, sdx, sdy;
            origin(Y, sx0, sy0, sdx, sdy);
            if (bytes == 0) {
                for (int X = 0; X < ow; ++X)
                    SetIndex(d, X, bpp, GetIndex(rows[size_t(sy0 + X * sdy)], sx0 + X * sdx, bpp));
                return;
            }
            const uint8_t *s = rows[size_t(sy0)] + size_t(sx0) * bytes;
            switch (bytes) {
            case 1: Gather<1>(d, s, -1, ow); break;
            case 2: Gather<2>(d, s, -2, ow); break;
            case 3: Gather<3>(d, s, -3, ow); break;
            default: Gather<4>(d, s, -4, ow); break;
            }
        });
    } else {
        // Tiles of 64 output rows by about 256 columns: the source lines a
        // tile reads are reused from the cache by its following rows, and
        // there are enough tiles to keep every thread busy.
        constexpr int kBand = 64;
        const int bands = (oh + kBand - 1) / kBand;
        const int blocks = std::max(1, (ow + 255) / 256), blockWidth = (ow + blocks - 1) / blocks;
        rc = ParallelRowsWithStatus(0, bands * blocks, [&](int tile) {
            const int y0 = tile / blocks * kBand, y1 = std::min(oh, y0 + kBand);
            const int x0 = tile % blocks * blockWidth, x1 = std::min(ow, x0 + blockWidth);
            uint8_t *d[kBand];
            for (int Y = y0; Y < y1; ++Y)
                d[Y - y0] = result.row(Y);
            switch (bytes) {
            case 1: TurnTile<1>(d, rows.data(), turns, w, h, y0, y1, x0, x1); break;
            case 2: TurnTile<2>(d, rows.data(), turns, w, h, y0, y1, x0, x1); break;
            case 3: TurnTile<3>(d, rows.data(), turns, w, h, y0, y1, x0, x1); break;
            default: TurnTile<4>(d, rows.data(), turns, w, h, y0, y1, x0, x1); break;
            }
        });
    }
    if (rc != SUCCESS)
        return rc;
    out = std::move(result);
    return SUCCESS;
}

// Places `picture` centred on a canvas of the given size filled with `fill`.
int CentreOnCanvas(const Bitmap &picture, int width, int height, Color fill, Bitmap &out) {
    Bitmap canvas;
    int rc = CreateLike(canvas, picture, width, height);
    if (rc != SUCCESS)
        return rc;
    FillBitmap(canvas, fill);
    if (picture.bitsPerPixel == 32) // the fill is opaque
        ParallelRows(0, height, [&](int y) {
            uint8_t *d = canvas.row(y);
            for (int x = 0; x < width; ++x)
                d[4 * x + 3] = 255;
        });
    const int ox = (width - picture.width) / 2, oy = (height - picture.height) / 2;
    const int x0 = std::max(0, ox), x1 = std::min(width, ox + picture.width);
    const int y0 = std::max(0, oy), y1 = std::min(height, oy + picture.height);
    const int bpp = picture.bitsPerPixel;
    for (int y = y0; y < y1; ++y) {
        const uint8_t *s = picture.row(y - oy);
        uint8_t *d = canvas.row(y);
        if (bpp >= 8)
            std::memcpy(d + size_t(x0) * (bpp / 8), s + size_t(x0 - ox) * (bpp / 8),
                        size_t(x1 - x0) * (bpp / 8));
        else
            for (int x = x0; x < x1; ++x)
                SetIndex(d, x, bpp, GetIndex(s, x - ox, bpp));
    }
    out = std::move(canvas);
    return SUCCESS;
}

// Interpolated rotation of a channel picture (1, 3 or 4 bytes per pixel) or
// nearest-neighbour rotation of a palette picture.
int RotateFree(const Bitmap &src, double radians, int flags, Color fill, Bitmap &out) {
    const int w = src.width, h = src.height;
    const double c = std::cos(radians), s = std::sin(radians);
    int ow = w, oh = h;
    if (flags & ROTATE_RESIZE) {
        // The bounding box of the turned picture (the epsilon absorbs rounding
        // of exact products).
        const double bw = std::abs(w * c) + std::abs(h * s), bh = std::abs(w * s) + std::abs(h * c);
        if (bw > kMaxSide || bh > kMaxSide)
            return ERR_NO_MEMORY;
        ow = std::max(1, int(std::ceil(bw - 1e-7)));
        oh = std::max(1, int(std::ceil(bh - 1e-7)));
    }
    Bitmap result;
    int rc = CreateLike(result, src, ow, oh);
    if (rc != SUCCESS)
        return rc;

    // Output pixel centre (X + 0.5, Y + 0.5) around the output centre, turned
    // back, around the source centre, in pixel-index coordinates (-0.5).
    auto fx = [](double v) { return int64_t(std::llround(v * 4294967296.0)); };
    RotateMapping map;
    const double ocx = ow / 2.0, ocy = oh / 2.0, icx = w / 2.0, icy = h / 2.0;
    map.x0 = fx(icx - 0.5 + (0.5 - ocx) * c + (0.5 - ocy) * s);
    map.y0 = fx(icy - 0.5 - (0.5 - ocx) * s + (0.5 - ocy) * c);
    map.xdx = fx(c), map.xdy = fx(s);
    map.ydx = fx(-s), map.ydy = fx(c);

    RotateSource source;
    source.rows = RowTable(src);
    source.width = w;
    source.height = h;
    source.bitsPerPixel = src.bitsPerPixel;
    source.channels = SampleKindOf(src) == SampleKind::Channels ? src.bitsPerPixel / 8 : 0;
    FillPixel(src, fill, source.fill);
    const RotateFilter filter = source.channels == 0       ? RotateFilter::Nearest
                                : (flags & ROTATE_BICUBIC) ? RotateFilter::Bicubic
                                                           : RotateFilter::Bilinear;
    rc = ParallelRowsWithStatus(0, oh, [&](int Y) { RotateRow(source, map, filter, Y, ow, result.row(Y)); });
    if (rc != SUCCESS)
        return rc;
    out = std::move(result);
    return SUCCESS;
}

} // namespace

int RotateBitmap(Bitmap &bitmap, int angle, int flags, Color fill) {
    if (!bitmap.allocated())
        return ERR_NO_BITMAP;
    if (flags & ~(ROTATE_RESIZE | ROTATE_RESAMPLE | ROTATE_BICUBIC))
        return ERR_INV_PARAMETER;
    const int a = ((angle % 36000) + 36000) % 36000;
    if (a == 0)
        return SUCCESS;
    Bitmap result;
    int rc;
    if (a % 9000 == 0) {
        rc = QuarterTurns(bitmap, a / 9000, result);
        if (rc == SUCCESS && a != 18000 && !(flags & ROTATE_RESIZE) && bitmap.width != bitmap.height)
            rc = CentreOnCanvas(result, bitmap.width, bitmap.height, fill, result);
    } else {
        const double radians = a / 100.0 * std::numbers::pi / 180.0;
        if (bitmap.bitsPerPixel == 16) {
            Bitmap wide;
            rc = Expand16To24(bitmap, wide);
            if (rc == SUCCESS)
                rc = RotateFree(wide, radians, flags, fill, wide);
            if (rc == SUCCESS)
                rc = Pack24To16(wide, result);
        } else {
            rc = RotateFree(bitmap, radians, flags, fill, result);
        }
    }
    if (rc != SUCCESS)
        return rc;
    bitmap = std::move(result); // the region does not survive a turn
    return SUCCESS;
}

} // namespace imaging
