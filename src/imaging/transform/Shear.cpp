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

#ifdef OVO_SSE2_KERNELS
#include <emmintrin.h>
#endif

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

// d[i] = (a[i] * (256 - f[i]) + b[i] * f[i] + 128) >> 8 for n bytes; the
// weights are the same for every byte (`f` has one entry) or per byte.
template <bool PerByte>
void BlendBytes(const uint8_t *a, const uint8_t *b, const uint16_t *f, uint8_t *d, int n) {
    int i = 0;
#ifdef OVO_SSE2_KERNELS
    if (SimdEnabled()) {
        const __m128i zero = _mm_setzero_si128(), round = _mm_set1_epi16(128), full = _mm_set1_epi16(256);
        const __m128i one = _mm_set1_epi16(short(f[0]));
        // All in 16 bits: a * (256 - f) + b * f + 128 < 65536.
        for (; i + 8 <= n; i += 8) {
            const __m128i va =
                _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i *>(a + i)), zero);
            const __m128i vb =
                _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i *>(b + i)), zero);
            const __m128i wb = PerByte ? _mm_loadu_si128(reinterpret_cast<const __m128i *>(f + i)) : one;
            __m128i v = _mm_add_epi16(_mm_mullo_epi16(va, _mm_sub_epi16(full, wb)), _mm_mullo_epi16(vb, wb));
            v = _mm_srli_epi16(_mm_add_epi16(v, round), 8);
            _mm_storel_epi64(reinterpret_cast<__m128i *>(d + i), _mm_packus_epi16(v, zero));
        }
    }
#endif
    for (; i < n; ++i) {
        const int w = PerByte ? f[i] : f[0];
        d[i] = uint8_t((a[i] * (256 - w) + b[i] * w + 128) >> 8);
    }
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
    const std::vector<const uint8_t *> rows = RowTable(src);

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
            const int j0 = std::clamp(-s.whole, 0, ow + 1), j1 = std::clamp(w - s.whole, j0, ow + 1);
            if (j1 > j0)
                std::memcpy(ext.get() + size_t(j0) * C, rows[size_t(Y)] + size_t(j0 + s.whole) * C,
                            size_t(j1 - j0) * C);
            auto fillPixels = [&](int from, int to) {
                for (int j = from; j < to; ++j)
                    for (int c = 0; c < C; ++c)
                        ext[size_t(j) * C + c] = fillPx[c];
            };
            fillPixels(0, j0);
            fillPixels(j1, ow + 1);
            const uint16_t f = uint16_t(s.fraction);
            BlendBytes<false>(ext.get(), ext.get() + C, &f, d, ow * C);
        });
    } else {
        std::vector<LineShift> shifts(static_cast<size_t>(w));
        for (int x = 0; x < w; ++x)
            shifts[size_t(x)] = ShiftOf(x, t, base, palette);
        if (palette) {
            rc = ParallelRowsWithStatus(0, oh, [&](int Y) {
                uint8_t *d = result.row(Y);
                for (int X = 0; X < w; ++X) {
                    const int sy = Y + shifts[size_t(X)].whole;
                    SetIndex(d, X, bpp,
                             unsigned(sy) < unsigned(h) ? GetIndex(rows[size_t(sy)], X, bpp) : fillPx[0]);
                }
            });
        } else {
            // Runs of columns that read the same pair of source rows, the
            // per-byte weights, and a row of fill pixels for rows outside.
            struct Run {
                int x0, x1, whole;
            };
            std::vector<Run> runs;
            for (int x = 0; x < w; ++x)
                if (runs.empty() || runs.back().whole != shifts[size_t(x)].whole)
                    runs.push_back(Run{x, x + 1, shifts[size_t(x)].whole});
                else
                    runs.back().x1 = x + 1;
            std::vector<uint16_t> weights(size_t(w) * C);
            std::vector<uint8_t> fillRow(size_t(w) * C);
            for (int x = 0; x < w; ++x)
                for (int c = 0; c < C; ++c) {
                    weights[size_t(x) * C + c] = uint16_t(shifts[size_t(x)].fraction);
                    fillRow[size_t(x) * C + c] = fillPx[c];
                }
            auto rowOrFill = [&](int y) {
                return unsigned(y) < unsigned(h) ? rows[size_t(y)] : fillRow.data();
            };
            rc = ParallelRowsWithStatus(0, oh, [&](int Y) {
                uint8_t *d = result.row(Y);
                for (const Run &r : runs) {
                    const size_t at = size_t(r.x0) * C;
                    BlendBytes<true>(rowOrFill(Y + r.whole) + at, rowOrFill(Y + r.whole + 1) + at,
                                     weights.data() + at, d + at, (r.x1 - r.x0) * C);
                }
            });
        }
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
