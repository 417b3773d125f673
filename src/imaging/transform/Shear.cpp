// Shear: rows (or columns) slide by their distance from the top (left) edge
// times tan(angle); positive angles move lower rows right (columns further
// right down). Each row (column) moves by a constant sub-pixel amount, so a
// sample is the linear blend of two neighbours with 8-bit weights; beyond the
// picture the fill colour takes part in the blend, which anti-aliases the
// slanted edges. Palette pictures take the nearest pixel.
#include "imaging/bitmap/Parallel.h"
#include "imaging/transform/Transform.h"
#include "imaging/transform/TransformInternal.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <numbers>
#include <vector>

namespace imaging {

using namespace transform_detail;

namespace {

// Offset of a line at position p (pixel index) along the other axis: the
// source index of output index i is i + offset, offset = -(p + 0.5) * t - base,
// as a floor integer and an 8-bit fraction (or rounded to nearest).
struct LineShift {
    int whole;
    int fraction; // 0 ... 255
};
LineShift ShiftOf(int p, double t, double base, bool nearest) {
    const double offset = -((p + 0.5) * t + base);
    const int64_t fixed = std::llround(offset * 256.0) + (nearest ? 128 : 0);
    const int64_t whole = fixed >> 8; // floor
    return LineShift{int(whole), nearest ? 0 : int(fixed & 255)};
}

inline uint8_t Blend(int a, int b, int f) {
    return uint8_t((a * (256 - f) + b * f + 128) >> 8);
}

int ShearChannels(const Bitmap &src, double t, bool horizontal, Color fill, Bitmap &out) {
    const int w = src.width, h = src.height, bpp = src.bitsPerPixel;
    const bool palette = SampleKindOf(src) == SampleKind::Indices;
    const int C = palette ? 0 : bpp / 8;
    const int grow = int(std::ceil((horizontal ? h : w) * std::abs(t) - 1e-7));
    const int ow = horizontal ? w + grow : w, oh = horizontal ? h : h + grow;
    const double base = t < 0 ? -(horizontal ? h : w) * t : 0.0;
    Bitmap result;
    int rc = CreateLike(result, src, ow, oh);
    if (rc != SUCCESS)
        return rc;
    uint8_t fillPx[4];
    FillPixel(src, fill, fillPx);
    std::vector<const uint8_t *> rows(static_cast<size_t>(h));
    for (int y = 0; y < h; ++y)
        rows[size_t(y)] = src.row(y);

    if (horizontal) {
        rc = ParallelRowsWithStatus(0, oh, [&](int Y) {
            const LineShift s = ShiftOf(Y, t, base, palette);
            uint8_t *d = result.row(Y);
            if (palette) {
                for (int X = 0; X < ow; ++X) {
                    const int sx = X + s.whole;
                    SetIndex(d, X, bpp,
                             unsigned(sx) < unsigned(w) ? GetIndex(rows[size_t(Y)], sx, bpp) : fillPx[0]);
                }
                return;
            }
            // The source row widened with fill pixels so that every output
            // pixel X blends ext[X] and ext[X + 1].
            std::unique_ptr<uint8_t[]> ext(new uint8_t[size_t(ow + 1) * C]);
            for (int j = 0; j <= ow; ++j)
                std::memcpy(ext.get() + size_t(j) * C, fillPx, size_t(C));
            const int j0 = std::max(0, -s.whole), j1 = std::min(ow + 1, w - s.whole);
            if (j1 > j0)
                std::memcpy(ext.get() + size_t(j0) * C, rows[size_t(Y)] + size_t(j0 + s.whole) * C,
                            size_t(j1 - j0) * C);
            const uint8_t *e = ext.get();
            const int f = s.fraction, n = ow * C;
            for (int i = 0; i < n; ++i)
                d[i] = Blend(e[i], e[i + C], f);
        });
    } else {
        std::vector<LineShift> shifts(static_cast<size_t>(w));
        for (int x = 0; x < w; ++x)
            shifts[size_t(x)] = ShiftOf(x, t, base, palette);
        rc = ParallelRowsWithStatus(0, oh, [&](int Y) {
            uint8_t *d = result.row(Y);
            for (int X = 0; X < w; ++X) {
                const int sy = Y + shifts[size_t(X)].whole;
                if (palette) {
                    SetIndex(d, X, bpp,
                             unsigned(sy) < unsigned(h) ? GetIndex(rows[size_t(sy)], X, bpp) : fillPx[0]);
                    continue;
                }
                const uint8_t *p0 = unsigned(sy) < unsigned(h) ? rows[size_t(sy)] + size_t(X) * C : fillPx;
                const uint8_t *p1 =
                    unsigned(sy + 1) < unsigned(h) ? rows[size_t(sy) + 1] + size_t(X) * C : fillPx;
                const int f = shifts[size_t(X)].fraction;
                for (int c = 0; c < C; ++c)
                    d[size_t(X) * C + c] = Blend(p0[c], p1[c], f);
            }
        });
    }
    if (rc != SUCCESS)
        return rc;
    out = std::move(result);
    return SUCCESS;
}

} // namespace

int ShearBitmap(Bitmap &bitmap, int angle, int horizontal, Color fill) {
    if (!bitmap.allocated())
        return ERR_NO_BITMAP;
    if (angle < -4500 || angle > 4500)
        return ERR_INV_PARAMETER;
    if (angle == 0)
        return SUCCESS;
    const double t = std::tan(angle / 100.0 * std::numbers::pi / 180.0);
    Bitmap result;
    int rc;
    if (bitmap.bitsPerPixel == 16) {
        Bitmap wide;
        rc = Expand16To24(bitmap, wide);
        if (rc == SUCCESS)
            rc = ShearChannels(wide, t, horizontal != 0, fill, wide);
        if (rc == SUCCESS)
            rc = Pack24To16(wide, result);
    } else {
        rc = ShearChannels(bitmap, t, horizontal != 0, fill, result);
    }
    if (rc != SUCCESS)
        return rc;
    bitmap = std::move(result); // the region does not survive a shear
    return SUCCESS;
}

} // namespace imaging
