/*
 * Implements the raster effects declared in the header. The src -> dst routines first call
 * PrepareDestination, which sizes dst and returns a private copy of the source when src and dst
 * are the same raster, so later writes never change what is read. SmoothRotate, FishEye and Twist
 * only supply a map from destination pixel to source position; ResampleRows runs that map over
 * every pixel in parallel rows and fills each one through SampleBilinear. Mosaic and the shifts
 * read what they need before they write. The random effects draw from one RandomSequence in a
 * serial loop, so a seed always yields the same picture.
 */
#include "filters/core/uRasterEffects.h"

#include "filters/core/uPixelEffects.h"
#include "imaging/bitmap/Parallel.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

namespace filters {

namespace {

constexpr double kPi = std::numbers::pi;

// Single-precision results of the transcendental functions.
float SinF(float v) {
    // Widening to double before the call and narrowing after gives the double-evaluated,
    // single-stored result that the header describes.
    return float(std::sin(double(v)));
}
float CosF(float v) {
    return float(std::cos(double(v)));
}
float SqrtF(float v) {
    return float(std::sqrt(double(v)));
}

// Nearest integer, ties to even, kept inside a range where the wrap
// arithmetic cannot overflow.
int64_t RoundToInt(float v) {
    if (!std::isfinite(v))
        return 0;
    // NaN and infinities give 0. The clamp keeps the result exactly representable and leaves room
    // for adding a pixel coordinate without int64 overflow. With the default rounding mode
    // nearbyint maps 2.5 to 2 and 3.5 to 4.
    return int64_t(std::nearbyint(std::clamp(v, -1e15f, 1e15f)));
}

// The wrap of an integer position past the edges: from below W - ((-i) mod W) - 1, from above i mod W.
int64_t WrapIndex(int64_t i, int64_t size) {
    // size must be positive. For size 5: -1 -> 3, -5 -> 4, 7 -> 2, and 0 .. 4 stay as they are.
    if (i < 0)
        return size - ((-i) % size) - 1;
    if (i > size - 1)
        return i % size;
    return i;
}

// size must be at least 1; otherwise the bounds passed to clamp are reversed.
int ClampIndex(int64_t i, int size) {
    return int(std::clamp<int64_t>(i, 0, size - 1));
}

// Makes dst a raster of src's size; returns the source to read, which is a
// private copy when src and dst are the same raster.
const TFastBMP &PrepareDestination(const TFastBMP &src, TFastBMP &dst, TFastBMP &scratch) {
    // The copy is needed because dst rows are overwritten while other rows still read from the
    // source.
    if (&src == &dst) {
        scratch = src;
        return scratch;
    }
    // A dst of the right size is reused. Its old contents do not matter, because each caller
    // writes every pixel.
    if (dst.Width() != src.Width() || dst.Height() != src.Height())
        dst = TFastBMP(src.Width(), src.Height());
    return src;
}

// Runs sample(x, y, sx, sy) -> source position for every destination pixel
// and writes the bilinear sample there.
template <typename Map> void ResampleRows(const TFastBMP &src, TFastBMP &dst, Map map) {
    TFastBMP scratch;
    const TFastBMP &source = PrepareDestination(src, dst, scratch);
    const int w = dst.Width();
    // Rows are independent: each one writes only its own dst row and reads only from source, which
    // is never dst at this point.
    imaging::ParallelRows(0, dst.Height(), [&](int y) {
        uint8_t *d = dst.Row(y);
        for (int x = 0; x < w; ++x) {
            float sx, sy;
            map(x, y, sx, sy);
            SampleBilinear(source, sx, sy, d + 3 * x);
        }
    });
}

} // namespace

// A raster with no pixels leaves out untouched.
void SampleBilinear(const TFastBMP &src, float sx, float sy, uint8_t *out) {
    const int w = src.Width(), h = src.Height();
    if (w <= 0 || h <= 0)
        return;
    if (!std::isfinite(sx) || !std::isfinite(sy))
        sx = sy = 0;
    // Beyond 2^60 a float is a whole number; only its position modulo the side matters.
    sx = std::clamp(sx, -1e18f, 1e18f);
    sy = std::clamp(sy, -1e18f, 1e18f);
    // The cast truncates toward zero, so for a negative position ix lies on its right and the
    // weights are mirrored. For sx = -2.25: ix = -2, wx[0] = 0.25, wx[1] = 0.75. For sx = 3.25: ix
    // = 3, wx[0] = 0.75, wx[1] = 0.25.
    int64_t ix = int64_t(sx), iy = int64_t(sy);
    float wx[2], wy[2];
    if (sx >= 0) {
        wx[1] = sx - float(ix);
        wx[0] = 1 - wx[1];
    } else {
        wx[0] = float(ix) - sx;
        wx[1] = 1 - wx[0];
    }
    if (sy >= 0) {
        wy[1] = sy - float(iy);
        wy[0] = 1 - wy[1];
    } else {
        wy[0] = float(iy) - sy;
        wy[1] = 1 - wy[0];
    }
    // A position in (-1, 0) truncates to 0 but carries the weights of a
    // negative one: it lies between the last column and column 0, so it wraps
    // like the other negative positions (taken as -0: the last column).
    ix = sx < 0 && ix == 0 ? w - 1 : WrapIndex(ix, w);
    iy = sy < 0 && iy == 0 ? h - 1 : WrapIndex(iy, h);
    // After wrapping, ix + 1 reaches w only when ix = w - 1. That case gives w - (w - 1) - 1 = 0,
    // which is column 0. Rows work the same way.
    const int cols[2] = {int(ix), ix + 1 < w ? int(ix + 1) : int(w - ix - 1)};
    const int rows[2] = {int(iy), iy + 1 < h ? int(iy + 1) : int(h - iy - 1)};
    // The four weights add up to 1, so each channel's sum stays near 0 .. 255 before it is
    // rounded.
    float sum[3] = {0, 0, 0};
    for (int j = 0; j < 2; ++j) {
        const uint8_t *row = src.Row(rows[j]);
        for (int i = 0; i < 2; ++i) {
            const uint8_t *p = row + 3 * cols[i];
            for (int c = 0; c < 3; ++c)
                sum[c] += float(p[c]) * wx[i] * wy[j];
        }
    }
    for (int c = 0; c < 3; ++c)
        out[c] = ClampByte(int(std::nearbyint(sum[c])));
}

void Wave(const TFastBMP &src, TFastBMP &dst, float a, float b, float c) {
    TFastBMP scratch;
    const TFastBMP &source = PrepareDestination(src, dst, scratch);
    const int w = dst.Width(), h = dst.Height();
    if (w <= 0 || h <= 0)
        return;
    // A zero period would divide by zero in the sine arguments, so the raster is copied whole
    // instead: Stride() bytes for each of the h rows.
    if (b == 0 || c == 0) {
        std::memcpy(dst.Data(), source.Data(), size_t(dst.Stride()) * size_t(h));
        return;
    }
    // rowOffset[y] is the sideways shift of row y. startRow[x] is the source row that column x
    // reads at y = 0; from there each following y moves down one row.
    std::vector<int64_t> rowOffset(static_cast<size_t>(h)), startRow(static_cast<size_t>(w));
    for (int y = 0; y < h; ++y)
        rowOffset[size_t(y)] = RoundToInt(a * SinF(float(y) / b));
    for (int x = 0; x < w; ++x) {
        int64_t r = RoundToInt(a * SinF(float(x) / c));
        // A negative start wraps the way WrapIndex does. A start of h or more is reduced modulo h
        // - 1; for example h = 10 and r = 12 give 3.
        if (r < 0)
            r = h - ((-r) % h) - 1;
        else if (r >= h)
            r = h > 1 ? r % (h - 1) : 0; // one row: nothing to take from but row 0
        startRow[size_t(x)] = r;
    }
    imaging::ParallelRows(0, h, [&](int y) {
        uint8_t *d = dst.Row(y);
        const int64_t dx = rowOffset[size_t(y)];
        for (int x = 0; x < w; ++x) {
            // startRow lies in 0 .. h - 1 and y < h, so r < 2h, and one subtraction brings it back
            // into range.
            int64_t r = startRow[size_t(x)] + y;
            if (r >= h)
                r -= h;
            const int64_t sx = WrapIndex(x + dx, w);
            std::memcpy(d + 3 * x, source.Row(int(r)) + 3 * sx, 3);
        }
    });
}

void SmoothRotate(const TFastBMP &src, TFastBMP &dst, float cx, float cy, float angle) {
    // The angle is negated because the map runs from destination back to source. Since y points
    // down, a positive angle turns the picture clockwise on screen.
    const float theta = float(-double(angle) * kPi / 180);
    const float s = SinF(theta), c = CosF(theta);
    ResampleRows(src, dst, [=](int x, int y, float &sx, float &sy) {
        const float fx = float(x) - cx, fy = float(y) - cy;
        // For angle 90: s = -1 and c ≈ 0, so the destination pixel at (cx + 1, cy) reads the
        // source at (cx, cy - 1).
        sx = fx * c + cx - fy * s;
        sy = fx * s + cy + fy * c;
    });
}

void Sharpen(TFastBMP &bmp, int d) {
    const int w = bmp.Width(), h = bmp.Height();
    if (d == 0 || w <= 0 || h <= 0)
        return;
    // The offset is widened to int64 so that y - dd and x - dd cannot overflow for extreme d.
    const int64_t dd = d;
    for (int y = 0; y < h; ++y) {
        // Rows are processed from the top and written in place, so for d > 0 the row above has
        // usually already been sharpened. Within a row, the left sample has already been rewritten
        // too.
        const uint8_t *above = bmp.Row(ClampIndex(y - dd, h));
        uint8_t *row = bmp.Row(y);
        const uint8_t *below = bmp.Row(ClampIndex(y + dd, h));
        for (int x = 0; x < w; ++x) {
            const int xa = 3 * ClampIndex(x - dd, w), xb = 3 * x, xc = 3 * ClampIndex(x + dd, w);
            for (int ch = 0; ch < 3; ++ch) {
                const int centre = row[xb + ch];
                const int sum = above[xa + ch] + above[xb + ch] + above[xc + ch] + row[xa + ch] +
                                row[xc + ch] + below[xa + ch] + below[xb + ch] + below[xc + ch];
                // The expression equals 2 x centre - sum / 8, with integer division truncating
                // toward zero. Centre 100 with all eight samples at 80 gives (25600 - 10240) / 128
                // = 120.
                row[xb + ch] = ClampByte((256 * centre - 16 * sum) / 128);
            }
        }
    }
}

void Mosaic(TFastBMP &bmp, int bw, int bh) {
    const int w = bmp.Width(), h = bmp.Height();
    if (bw <= 0 || bh <= 0 || w <= 0 || h <= 0)
        return;
    // Each block's colour comes from inside itself or from a block not yet
    // filled, so they can all be read before any block is filled.
    const int64_t blocksX = (int64_t(w) + bw - 1) / bw, blocksY = (int64_t(h) + bh - 1) / bh;
    std::vector<uint8_t> colours(size_t(blocksX * blocksY) * 3);
    for (int64_t by = 0; by < blocksY; ++by) {
        // The sample row is (bh + 1) / 2 rows into the block, clamped to the last row for a
        // partial block. For h = 10, bh = 4, by = 2: 8 + 2 = 10, which becomes row 9.
        const uint8_t *row = bmp.Row(int(std::min<int64_t>(by * bh + (int64_t(bh) + 1) / 2, h - 1)));
        for (int64_t bx = 0; bx < blocksX; ++bx) {
            const int64_t x = std::min<int64_t>(bx * bw + (int64_t(bw) + 1) / 2, w - 1);
            std::memcpy(&colours[size_t(by * blocksX + bx) * 3], row + 3 * x, 3);
        }
    }
    // Every colour was collected above, so rows can be filled in parallel without reading a block
    // that has already been filled.
    imaging::ParallelRows(0, h, [&](int y) {
        uint8_t *row = bmp.Row(y);
        const uint8_t *blockColours = &colours[size_t(y / bh) * size_t(blocksX) * 3];
        for (int x = 0; x < w; ++x)
            std::memcpy(row + 3 * x, blockColours + size_t(x / bw) * 3, 3);
    });
}

void Spray(const TFastBMP &src, TFastBMP &dst, int r, uint32_t seed) {
    TFastBMP scratch;
    const TFastBMP &source = PrepareDestination(src, dst, scratch);
    const int w = dst.Width(), h = dst.Height();
    // The cap keeps 2 * a within int range for the second and third draws.
    r = std::min(r, 1 << 29); // keeps 2a inside int
    RandomSequence random(seed);
    // The loop runs serially so the draws always happen in the same order: three per pixel, row by
    // row. Offsets that land outside the picture are clamped to the edge, not wrapped.
    for (int y = 0; y < h; ++y) {
        uint8_t *d = dst.Row(y);
        for (int x = 0; x < w; ++x) {
            const int a = random.Random(r);
            const int ox = a - random.Random(2 * a);
            const int oy = a - random.Random(2 * a);
            std::memcpy(d + 3 * x,
                        source.Row(ClampIndex(int64_t(y) + oy, h)) + 3 * ClampIndex(int64_t(x) + ox, w), 3);
        }
    }
}

void SplitBlur(TFastBMP &bmp, int d) {
    const int w = bmp.Width(), h = bmp.Height();
    if (d == 0 || w <= 0 || h <= 0)
        return;
    const int64_t dd = d;
    // Written in place from the top, so the row above may already be blurred. The row being
    // written is never read.
    for (int y = 0; y < h; ++y) {
        const uint8_t *above = bmp.Row(ClampIndex(y - dd, h));
        const uint8_t *below = bmp.Row(ClampIndex(y + dd, h));
        uint8_t *row = bmp.Row(y);
        for (int x = 0; x < w; ++x) {
            const int xa = 3 * ClampIndex(x - dd, w), xc = 3 * ClampIndex(x + dd, w);
            // The mean truncates: 10 + 11 + 11 + 11 = 43, and 43 >> 2 = 10.
            for (int ch = 0; ch < 3; ++ch)
                row[3 * x + ch] =
                    uint8_t((above[xa + ch] + above[xc + ch] + below[xa + ch] + below[xc + ch]) >> 2);
        }
    }
}

void GaussianBlur(TFastBMP &bmp, int n) {
    // The widest reach runs first. When n <= 0 nothing happens.
    for (int d = n; d >= 1; --d)
        SplitBlur(bmp, d);
}

namespace {

// A shift by k of n rows or columns as one in 1 ... n-1 (0: nothing moves).
int64_t WrapShift(int k, int n) {
    // Working in int64 keeps -k from overflowing. With n = 5: -1 -> 4, 7 -> 2, 5 -> 0, -5 -> 0, 10
    // -> 0.
    int64_t shift = k;
    if (shift < 0)
        shift = n - ((-shift) % n);
    else if (shift > n)
        shift %= n;
    return shift == n ? 0 : shift;
}

} // namespace

void RowShift(TFastBMP &bmp, int k) {
    const int h = bmp.Height();
    if (h <= 0)
        return;
    const int64_t shift = WrapShift(k, h);
    if (shift == 0)
        return;
    // A full copy is needed because the rows move in a cycle, so every row is overwritten before
    // some other row has read it.
    const TFastBMP old = bmp;
    const size_t rowBytes = size_t(bmp.Width()) * 3;
    // Row y takes old row y - shift. With h = 5 and shift 2, row 0 gets old row 3.
    for (int y = 0; y < h; ++y)
        std::memcpy(bmp.Row(y), old.Row(int((y - shift + h) % h)), rowBytes);
}

void ColumnShift(TFastBMP &bmp, int k) {
    const int w = bmp.Width();
    if (w <= 0)
        return;
    const int64_t shift = WrapShift(k, w);
    if (shift == 0)
        return;
    imaging::ParallelRows(0, bmp.Height(), [&](int y) {
        uint8_t *row = bmp.Row(y);
        // std::rotate moves the last shift pixels to the front. With w = 5 and shift 2, pixels 3
        // and 4 become pixels 0 and 1.
        std::rotate(row, row + 3 * (w - shift), row + 3 * size_t(w));
    });
}

void MonoNoise(TFastBMP &bmp, int r, uint32_t seed) {
    if (r <= 1) // Random(r) - r div 2 is 0 for r = 0 and 1
        return;
    RandomSequence random(seed);
    const int w = bmp.Width();
    for (int y = 0; y < bmp.Height(); ++y) {
        uint8_t *p = bmp.Row(y);
        for (int x = 0; x < w; ++x, p += 3) {
            // There is one draw per pixel, added to all three channels.
            const int v = random.Random(r) - r / 2;
            p[0] = ClampByte(p[0] + v);
            p[1] = ClampByte(p[1] + v);
            p[2] = ClampByte(p[2] + v);
        }
    }
}

void ColorNoise(TFastBMP &bmp, int r, uint32_t seed) {
    if (r <= 1)
        return;
    RandomSequence random(seed);
    const int w = bmp.Width();
    for (int y = 0; y < bmp.Height(); ++y) {
        uint8_t *p = bmp.Row(y);
        // There is one draw per byte, so the same seed consumes the sequence three times as fast
        // as MonoNoise does.
        for (int i = 0; i < 3 * w; ++i)
            p[i] = ClampByte(p[i] + random.Random(r) - r / 2);
    }
}

void FishEye(const TFastBMP &src, TFastBMP &dst, float m) {
    // This test also rejects NaN. In that case dst is neither resized nor written.
    if (!(m > 0))
        return;
    const float halfW = float(src.Width()) / 2, halfH = float(src.Height()) / 2;
    // The radius depends only on the width, whatever the height is.
    const float radius = m * float(src.Width());
    ResampleRows(src, dst, [=](int x, int y, float &sx, float &sy) {
        const float dx = float(x) - halfW, dy = float(y) - halfH;
        const float rho = SqrtF(dx * dx + dy * dy);
        if (rho != 0) {
            // For R = 100: rho = 20 gives e = 12.5, so the pixel reads from nearer the centre,
            // which magnifies it. rho = R gives an infinite e, and the resulting non-finite
            // position is sampled at (0, 0).
            const float e = (1 / (1 - rho / radius) - 1) * radius / 2;
            sx = dx * e / rho + halfW;
            sy = dy * e / rho + halfH;
        } else {
            sx = halfW;
            sy = halfH;
        }
    });
}

void Twist(const TFastBMP &src, TFastBMP &dst, float t) {
    // A zero or NaN twist leaves dst untouched and unsized.
    if (t == 0 || std::isnan(t))
        return;
    const float ox = float(src.Width() - 1) / 2, oy = float(src.Height() - 1) / 2;
    const float quarter = float(kPi / 2);
    ResampleRows(src, dst, [=](int x, int y, float &sx, float &sy) {
        const float dx = float(x) - ox, dy = float(y) - oy;
        const float rho = SqrtF(dx * dx + dy * dy);
        if (rho == 0) {
            sx = ox;
            sy = oy;
            return;
        }
        // phi is the polar angle of the pixel, in -pi/2 .. 3pi/2. The left half gets atan + pi.
        float phi;
        if (dx == 0)
            phi = dy > 0 ? quarter : -quarter;
        else if (dx > 0)
            phi = float(std::atan(double(dy / dx)));
        else
            phi = float(std::atan(double(dy / dx)) + kPi);
        // For t = 10 and rho = 10, the source angle is phi + pi/2 - 1.
        const float psi = phi - rho / t + quarter;
        sx = rho * CosF(psi) + ox;
        sy = rho * SinF(psi) + oy;
    });
}

} // namespace filters
