// Sharpness and blur: separable convolution, box passes, motion and zoom blur.
#include "imaging/effects/EffectCore.h"
#include "imaging/effects/Effects.h"

#include <cmath>
#include <new>

// Hot loops get an AVX2 variant next to the baseline one where the tool chain
// can pick between them at run time.
#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__) && defined(__linux__)
#define OVO_HOT __attribute__((target_clones("avx2", "default")))
#else
#define OVO_HOT
#endif

namespace imaging {

using namespace fx;

namespace {

// ------------------------------------------------------------ separable convolution

// Kernel halves: w[0] is the centre weight, w[k] the weight at +-k; the whole
// kernel sums to 65536 (so every weight fits 16 bits and w[k] for k > 0 is
// below 32768).
using Kernel = std::vector<int>;

// The passes keep Q8 samples (value * 256) in 16-bit lanes and multiply by
// the weights with the high half of a 16 x 16-bit product, which packs twice
// as many lanes into a vector as 32-bit sums would. Each product is truncated,
// so every sum starts with half a unit per tap. Rows are handled in chunks
// that stay in the first-level cache.
constexpr int kChunk = 1024;

// (Written so the compiler sees 16-bit operands and emits one high-half multiply.)
inline uint16_t MulHigh(uint16_t a, uint16_t b) {
    return uint16_t((uint32_t(a) * b) >> 16);
}

// Vertical pass: out[i] = sum over k of w[k] * (up_k[i] + down_k[i]), as Q8 samples.
OVO_HOT void VerticalQ8(const Kernel &w, const uint8_t *const *up, const uint8_t *const *down, int n,
                        uint16_t *out) {
    const int taps = int(w.size());
    const uint16_t bias = uint16_t(taps / 2);
    for (int i0 = 0; i0 < n; i0 += kChunk) {
        const int m = std::min(kChunk, n - i0);
        uint16_t *o = out + i0;
        const uint8_t *c = up[0] + i0;
        const uint16_t w0 = uint16_t(w[0]);
#pragma omp simd
        for (int i = 0; i < m; ++i)
            o[i] = uint16_t(bias + MulHigh(uint16_t(c[i] << 8), w0));
        for (int k = 1; k < taps; ++k) {
            const uint8_t *a = up[k] + i0, *b = down[k] + i0;
            const uint16_t wk = uint16_t(w[k] * 2); // (a + b) is taken at half scale
#pragma omp simd
            for (int i = 0; i < m; ++i)
                o[i] = uint16_t(o[i] + MulHigh(uint16_t((a[i] + b[i]) << 7), wk));
        }
    }
}

// Horizontal pass over a padded Q8 row, then out = blur (amount 0) or
// v + amount * (v - blur) with amount in Q12 (negative mixes towards the blur).
OVO_HOT void HorizontalPass(const Kernel &w, const uint16_t *padded, int n, int stride, const uint8_t *src,
                            int amount, uint8_t *out) {
    const int r = int(w.size()) - 1;
    const uint16_t bias = uint16_t((r + 2) / 2);
    alignas(64) uint16_t acc[kChunk];
    for (int i0 = 0; i0 < n; i0 += kChunk) {
        const int m = std::min(kChunk, n - i0);
        const uint16_t *c = padded + r * stride + i0;
        const uint16_t w0 = uint16_t(w[0]);
#pragma omp simd
        for (int i = 0; i < m; ++i)
            acc[i] = uint16_t(bias + MulHigh(c[i], w0));
        for (int k = 1; k <= r; ++k) {
            const uint16_t *a = c - k * stride, *b = c + k * stride;
            const uint16_t wk = uint16_t(w[k] * 2); // the pair is averaged (rounding up) first
#pragma omp simd
            for (int i = 0; i < m; ++i) {
                const uint16_t pair = uint16_t((a[i] >> 1) + (b[i] >> 1) + ((a[i] | b[i]) & 1));
                acc[i] = uint16_t(acc[i] + MulHigh(pair, wk));
            }
        }
        uint8_t *o = out + i0;
        if (amount == 0) {
#pragma omp simd
            for (int i = 0; i < m; ++i)
                o[i] = uint8_t((acc[i] + 128) >> 8);
        } else {
            const uint8_t *v = src + i0;
#pragma omp simd
            for (int i = 0; i < m; ++i) {
                const int diff = (int(v[i]) << 8) - acc[i]; // Q8
                const int x = v[i] + ((diff * amount + (1 << 19)) >> 20);
                o[i] = uint8_t(x < 0 ? 0 : x > 255 ? 255 : x);
            }
        }
    }
}

// Convolves the work rectangle with the separable kernel w (both directions).
// amount == 0: the plain blur; otherwise the unsharp mix of StoreUnsharp.
int Convolve(Bitmap &bitmap, const Kernel &w, int amount, int pctFrom = 0, int pctTo = 100) {
    Output out(bitmap);
    if (out.rect().isEmpty())
        return SUCCESS;
    if (!out.ok())
        return ERR_NO_MEMORY;
    const Rect rect = out.rect();
    const int bytes = PixelBytes(bitmap), r = int(w.size()) - 1;
    const int W = bitmap.width, H = bitmap.height;
    // The columns the vertical pass needs: the rectangle and r pixels each side.
    const int x0 = std::max(0, rect.left - r), x1 = std::min(W, rect.right + r);
    const int padLeft = r - (rect.left - x0), padRight = r - (x1 - rect.right);
    const int spanBytes = (x1 - x0) * bytes;
    const int rowBytes = rect.width() * bytes;
    int rc = RunRows(
        rect.top, rect.bottom,
        [&](int y) {
            thread_local std::vector<uint16_t> paddedBuffer;
            thread_local std::vector<const uint8_t *> upRows, downRows;
            std::vector<uint16_t> &padded = paddedBuffer;
            std::vector<const uint8_t *> &up = upRows, &down = downRows;
            padded.resize(size_t(rect.width() + 2 * r) * bytes);
            up.resize(w.size());
            down.resize(w.size());
            for (int k = 0; k <= r; ++k) {
                up[size_t(k)] = bitmap.row(std::max(0, y - k)) + size_t(x0) * bytes;
                down[size_t(k)] = bitmap.row(std::min(H - 1, y + k)) + size_t(x0) * bytes;
            }
            uint16_t *pv = padded.data() + size_t(padLeft) * bytes;
            VerticalQ8(w, up.data(), down.data(), spanBytes, pv);
            for (int i = 0; i < padLeft; ++i)
                std::memcpy(padded.data() + size_t(i) * bytes, pv, size_t(bytes) * 2);
            const uint16_t *last = pv + size_t(x1 - x0 - 1) * bytes;
            for (int i = 0; i < padRight; ++i)
                std::memcpy(pv + size_t(x1 - x0 + i) * bytes, last, size_t(bytes) * 2);
            HorizontalPass(w, padded.data(), rowBytes, bytes, bitmap.row(y) + size_t(rect.left) * bytes,
                           amount, out.row(y));
        },
        pctFrom, pctTo);
    if (rc == SUCCESS)
        out.commit(bitmap);
    return rc;
}

Kernel GaussianKernel(double sigma, int radius) {
    std::vector<double> g(size_t(radius) + 1);
    double sum = 0;
    for (int k = 0; k <= radius; ++k) {
        g[size_t(k)] = std::exp(-double(k) * k / (2 * sigma * sigma));
        sum += k ? 2 * g[size_t(k)] : g[0];
    }
    Kernel w(size_t(radius) + 1);
    int total = 0;
    for (int k = 0; k <= radius; ++k) {
        w[size_t(k)] = int(std::lround(g[size_t(k)] / sum * 65536.0));
        total += k ? 2 * w[size_t(k)] : w[0];
    }
    w[0] += 65536 - total;
    while (w.size() > 1 && w.back() == 0)
        w.pop_back();
    return w;
}

// ------------------------------------------------------------ box passes

struct Window {
    int before, after; // output i = mean of input i-before ... i+after
};

// Bytes to Q8 samples and back (rounded).
OVO_HOT void WidenQ8(const uint8_t *in, uint16_t *out, int n) {
#pragma omp simd
    for (int i = 0; i < n; ++i)
        out[i] = uint16_t(in[i] << 8);
}
OVO_HOT void NarrowQ8(const uint16_t *in, uint8_t *out, int n) {
#pragma omp simd
    for (int i = 0; i < n; ++i)
        out[i] = uint8_t((in[i] + 128) >> 8);
}

// Runs the box windows over a row of n pixels of B interleaved Q8 samples (in
// place), edges repeated. All channels advance together so their running sums
// overlap in the pipeline.
template <int B>
void BoxPassesRow(uint16_t *v, int n, const std::vector<Window> &windows, std::vector<uint16_t> &buffer) {
    for (const Window &win : windows) {
        const int a = win.before, b = win.after, width = a + b + 1;
        const uint64_t inv = (uint64_t(1) << 32) / uint64_t(width);
        // Padded copy: a copies of the first pixel, the row, b + 1 copies of the last.
        buffer.resize(size_t(n + a + b + 1) * B);
        uint16_t *t = buffer.data();
        for (int j = 0; j < a; ++j)
            std::memcpy(t + size_t(j) * B, v, B * 2);
        std::memcpy(t + size_t(a) * B, v, size_t(n) * B * 2);
        for (int j = 0; j <= b; ++j)
            std::memcpy(t + size_t(a + n + j) * B, v + size_t(n - 1) * B, B * 2);
        uint64_t sum[B] = {};
        for (int j = 0; j < width; ++j)
            for (int c = 0; c < B; ++c)
                sum[c] += t[size_t(j) * B + c];
        const uint16_t *add = t + size_t(width) * B, *sub = t;
        uint16_t *o = v;
        for (int i = 0; i < n; ++i, o += B, add += B, sub += B)
            for (int c = 0; c < B; ++c) {
                o[c] = uint16_t((sum[c] * inv + (uint64_t(1) << 31)) >> 32);
                sum[c] += add[c];
                sum[c] -= sub[c];
            }
    }
}

// Vertical box passes on a strip of byte columns, all at once.
OVO_HOT void ColumnBoxPass(const uint16_t *in, uint16_t *out, int rows, int cols, int a, int b) {
    const int width = a + b + 1;
    const float inv = 1.0f / float(width);
    std::vector<uint32_t> sums(size_t(cols), 0);
    uint32_t *sum = sums.data();
    auto at = [&](int y) { return in + size_t(std::clamp(y, 0, rows - 1)) * cols; };
    for (int j = -a; j <= b; ++j) {
        const uint16_t *s = at(j);
#pragma omp simd
        for (int i = 0; i < cols; ++i)
            sum[i] += s[i];
    }
    for (int y = 0; y < rows; ++y) {
        uint16_t *o = out + size_t(y) * cols;
        const uint16_t *add = at(y + b + 1), *sub = at(y - a);
#pragma omp simd
        for (int i = 0; i < cols; ++i) {
            o[i] = uint16_t(int32_t(float(sum[i]) * inv + 0.5f));
            sum[i] += uint32_t(add[i]) - uint32_t(sub[i]);
        }
    }
}

// Box passes in both directions over the work rectangle.
int BoxBlur(Bitmap &bitmap, const std::vector<Window> &windows, int pctFrom = 0, int pctTo = 100) {
    const Rect rect = WorkRect(bitmap);
    if (rect.isEmpty())
        return SUCCESS;
    int reachBefore = 0, reachAfter = 0;
    for (const Window &w : windows)
        reachBefore += w.before, reachAfter += w.after;
    // Passes over an area grown by their reach give exact values inside the rectangle.
    const Rect area{std::max(0, rect.left - reachBefore), std::max(0, rect.top - reachBefore),
                    std::min(bitmap.width, rect.right + reachAfter),
                    std::min(bitmap.height, rect.bottom + reachAfter)};
    Output out(bitmap, area);
    if (!out.ok())
        return ERR_NO_MEMORY;
    const int bytes = PixelBytes(bitmap), n = area.width(), rows = area.height();
    const int pctMid = (pctFrom + pctTo) / 2;
    int rc = RunRows(
        area.top, area.bottom,
        [&](int y) {
            thread_local std::vector<uint16_t> rowBuffer, padBuffer;
            std::vector<uint16_t> &v = rowBuffer;
            v.resize(size_t(n) * bytes);
            WidenQ8(bitmap.row(y) + size_t(area.left) * bytes, v.data(), int(v.size()));
            if (bytes == 3)
                BoxPassesRow<3>(v.data(), n, windows, padBuffer);
            else
                BoxPassesRow<4>(v.data(), n, windows, padBuffer);
            NarrowQ8(v.data(), out.row(y), int(v.size()));
        },
        pctFrom, pctMid);
    if (rc != SUCCESS)
        return rc;
    // Vertical passes in strips of byte columns of the rectangle.
    constexpr int kStrip = 192;
    const int firstByte = (rect.left - area.left) * bytes, spanBytes = rect.width() * bytes;
    const int strips = (spanBytes + kStrip - 1) / kStrip;
    rc = RunRows(
        0, strips,
        [&](int s) {
            const int c0 = firstByte + s * kStrip, cols = std::min(kStrip, firstByte + spanBytes - c0);
            thread_local std::vector<uint16_t> bufferA, bufferB;
            bufferA.resize(size_t(rows) * cols);
            bufferB.resize(size_t(rows) * cols);
            uint16_t *a = bufferA.data(), *b = bufferB.data();
            for (int y = 0; y < rows; ++y)
                WidenQ8(out.row(area.top + y) + c0, a + size_t(y) * cols, cols);
            for (const Window &w : windows) {
                ColumnBoxPass(a, b, rows, cols, w.before, w.after);
                std::swap(a, b);
            }
            for (int y = rect.top - area.top; y < rect.bottom - area.top; ++y)
                NarrowQ8(a + size_t(y) * cols, out.row(area.top + y) + c0, cols);
        },
        pctMid, pctTo);
    if (rc == SUCCESS)
        out.commit(bitmap);
    return rc;
}

// Three odd box widths whose passes approximate a Gaussian of sigma.
std::vector<Window> GaussianBoxes(double sigma) {
    const int n = 3;
    const double ideal = std::sqrt(12.0 * sigma * sigma / n + 1.0);
    int wl = int(std::floor(ideal));
    if (wl % 2 == 0)
        --wl;
    const int wu = wl + 2;
    const int m =
        int(std::lround((12.0 * sigma * sigma - n * wl * wl - 4.0 * n * wl - 3.0 * n) / (-4.0 * wl - 4.0)));
    std::vector<Window> boxes;
    for (int i = 0; i < n; ++i) {
        const int w = i < m ? wl : wu;
        boxes.push_back({(w - 1) / 2, (w - 1) / 2});
    }
    return boxes;
}

} // namespace

int SharpenBitmap(Bitmap &bitmap, int sharpness) {
    if (sharpness < -1000 || sharpness > 1000)
        return ERR_INV_PARAMETER;
    int rc = Prepare(bitmap);
    if (rc != SUCCESS || sharpness == 0)
        return rc;
    // Positive: sharpness / 500 times the detail; negative: -sharpness / 1000 of the way to the blur.
    const int amount = sharpness > 0 ? sharpness * 4096 / 500 : sharpness * 4096 / 1000;
    return Convolve(bitmap, Kernel{32768, 16384}, amount);
}

int AverageFilterBitmap(Bitmap &bitmap, int dimension) {
    if (dimension < 1 || dimension > 1000)
        return ERR_INV_PARAMETER;
    int rc = Prepare(bitmap);
    if (rc != SUCCESS || dimension == 1)
        return rc;
    return BoxBlur(bitmap, {{(dimension - 1) / 2, dimension / 2}});
}

int GaussianFilterBitmap(Bitmap &bitmap, int radius) {
    if (radius < 1 || radius > 1000)
        return ERR_INV_PARAMETER;
    int rc = Prepare(bitmap);
    if (rc != SUCCESS)
        return rc;
    const double sigma = radius / 3.0;
    // Small kernels directly; wide ones as three box passes (cost independent of the radius).
    if (radius <= 15)
        return Convolve(bitmap, GaussianKernel(sigma, radius), 0);
    return BoxBlur(bitmap, GaussianBoxes(sigma));
}

// ------------------------------------------------------------ motion and zoom

int MotionBlurBitmap(Bitmap &bitmap, int dimension, int angle, int flags) {
    if (dimension < 1 || dimension > 1000 || (flags & ~MOTION_UNIDIRECTIONAL))
        return ERR_INV_PARAMETER;
    int rc = Prepare(bitmap);
    if (rc != SUCCESS || dimension == 1)
        return rc;
    const Rect rect = WorkRect(bitmap);
    if (rect.isEmpty())
        return SUCCESS;
    const Rect all{0, 0, bitmap.width, bitmap.height};
    Output out(bitmap, all);
    if (!out.ok())
        return ERR_NO_MEMORY;
    const Lines lines(bitmap.width, bitmap.height, angle);
    const int steps = std::max(1, int(std::lround(dimension / lines.step())));
    const bool oneWay = flags & MOTION_UNIDIRECTIONAL;
    // Line order follows the motion. One way, a pixel averages the ones ahead of it, so
    // everything leaves its streak behind itself; otherwise the ones around it.
    const int before = oneWay ? 0 : (steps - 1) / 2, after = oneWay ? steps - 1 : steps / 2;
    const int bytes = PixelBytes(bitmap);
    rc = RunRows(0, lines.count(), [&](int i) {
        thread_local std::vector<Point> linePoints;
        thread_local std::vector<int32_t> prefixSums;
        std::vector<Point> &pts = linePoints;
        std::vector<int32_t> &prefix = prefixSums;
        lines.line(i, pts);
        const int n = int(pts.size());
        if (n == 0)
            return;
        prefix.assign(size_t(n + 1) * 3, 0);
        for (int k = 0; k < n; ++k) {
            const uint8_t *p = bitmap.row(pts[size_t(k)].y) + size_t(pts[size_t(k)].x) * bytes;
            for (int c = 0; c < 3; ++c)
                prefix[size_t(k + 1) * 3 + c] = prefix[size_t(k) * 3 + c] + p[c];
        }
        for (int k = 0; k < n; ++k) {
            const int lo = std::max(0, k - before), hi = std::min(n, k + after + 1);
            const int count = hi - lo;
            uint8_t *o = out.row(pts[size_t(k)].y) + size_t(pts[size_t(k)].x) * bytes;
            for (int c = 0; c < 3; ++c)
                o[c] = uint8_t((prefix[size_t(hi) * 3 + c] - prefix[size_t(lo) * 3 + c] + count / 2) / count);
        }
    });
    if (rc == SUCCESS)
        out.commit(bitmap);
    return rc;
}

namespace {

// Zoom blur whose streaks grow in proportion to the distance (stress 1): the
// mean of 2^K copies of the picture scaled about the centre by 1 ... 1 - range,
// built in K passes that each average the picture with one scaled copy of
// itself (cost grows with the logarithm of the length, not the length).
int ZoomBlurScaled(Bitmap &bitmap, int dimension, double cx, double cy, double farthest) {
    const int W = bitmap.width, H = bitmap.height, bytes = PixelBytes(bitmap);
    const size_t stride = size_t(W) * bytes;
    Output out(bitmap, Rect{0, 0, W, H});
    std::vector<uint8_t> other;
    try {
        other.resize(stride * size_t(H));
    } catch (const std::bad_alloc &) {
        return ERR_NO_MEMORY;
    }
    if (!out.ok())
        return ERR_NO_MEMORY;
    // Two buffers in picture order: out's rows and `other`.
    auto rowOf = [&](bool inOut, int y) -> uint8_t * {
        return inOut ? out.row(y) : other.data() + size_t(y) * stride;
    };
    ParallelRows(0, H, [&](int y) { std::memcpy(rowOf(false, y), bitmap.row(y), stride); });
    int passes = 0;
    while ((1 << passes) < dimension)
        ++passes;
    const double range = (dimension - 1) / farthest;
    const double step = range / double((1 << passes) - 1);
    bool srcInOut = false;
    for (int k = 0; k < passes; ++k) {
        const double scale = std::max(0.0, 1.0 - step * double(1 << k));
        const int roundUp = k & 1; // alternate the rounding of the halves so it does not drift
        int rc = RunRows(
            0, H,
            [&](int y) {
                const uint8_t *self = rowOf(srcInOut, y);
                uint8_t *dst = rowOf(!srcInOut, y);
                // Sample positions in 16.16 fixed point: q = c + (p - c) * scale.
                const double qy = cy + (y - cy) * scale;
                const int64_t fy = int64_t(std::llround(qy * 65536.0));
                const int iy = int(std::clamp<int64_t>(fy >> 16, 0, H - 1)), jy = std::min(iy + 1, H - 1);
                const int ay = fy < 0 ? 0 : int((fy >> 8) & 255);
                const uint8_t *r0 = rowOf(srcInOut, iy), *r1 = rowOf(srcInOut, jy);
                const int64_t fx0 = int64_t(std::llround(cx * (1.0 - scale) * 65536.0));
                const int64_t dfx = int64_t(std::llround(scale * 65536.0));
                for (int x = 0; x < W; ++x) {
                    const int64_t fx = fx0 + dfx * x;
                    const int ix = int(std::clamp<int64_t>(fx >> 16, 0, W - 1)), jx = std::min(ix + 1, W - 1);
                    const int ax = fx < 0 ? 0 : int((fx >> 8) & 255);
                    const uint8_t *p00 = r0 + size_t(ix) * bytes, *p01 = r0 + size_t(jx) * bytes;
                    const uint8_t *p10 = r1 + size_t(ix) * bytes, *p11 = r1 + size_t(jx) * bytes;
                    const uint8_t *me = self + size_t(x) * bytes;
                    uint8_t *o = dst + size_t(x) * bytes;
                    for (int c = 0; c < bytes; ++c) {
                        const int top = p00[c] * (256 - ax) + p01[c] * ax,
                                  bottom = p10[c] * (256 - ax) + p11[c] * ax;
                        const int sample = (top * (256 - ay) + bottom * ay + 32768) >> 16;
                        o[c] = uint8_t((me[c] + sample + roundUp) >> 1);
                    }
                }
            },
            k * 100 / passes, (k + 1) * 100 / passes);
        if (rc != SUCCESS)
            return rc;
        srcInOut = !srcInOut;
    }
    if (!srcInOut) // the result is in `other`
        ParallelRows(0, H, [&](int y) { std::memcpy(out.row(y), rowOf(false, y), stride); });
    out.commit(bitmap);
    return SUCCESS;
}

} // namespace

int ZoomBlurBitmap(Bitmap &bitmap, int dimension, int stress, int centerX, int centerY) {
    if (dimension < 1 || dimension > 1000 || stress < 1 || stress > 10)
        return ERR_INV_PARAMETER;
    int rc = Prepare(bitmap);
    if (rc != SUCCESS || WorkRect(bitmap).isEmpty())
        return rc;
    const int W = bitmap.width, H = bitmap.height, bytes = PixelBytes(bitmap);
    const double cx = centerX, cy = centerY;
    double farthest = 1.0;
    for (const double px : {0.0, double(W - 1)})
        for (const double py : {0.0, double(H - 1)})
            farthest = std::max(farthest, std::hypot(px - cx, py - cy));
    if (stress == 1 && dimension > 1)
        return ZoomBlurScaled(bitmap, dimension, cx, cy, farthest);
    Output out(bitmap);
    if (!out.ok())
        return ERR_NO_MEMORY;
    const Rect rect = out.rect();
    rc = RunRows(rect.top, rect.bottom, [&](int y) {
        uint8_t *o = out.row(y);
        for (int x = rect.left; x < rect.right; ++x, o += bytes) {
            const double dx = cx - x, dy = cy - y, d = std::hypot(dx, dy);
            const double length = dimension * std::pow(d / farthest, stress);
            const int n = std::max(1, int(std::lround(length)));
            const uint8_t *self = bitmap.row(y) + size_t(x) * bytes;
            if (n == 1 || d < 1e-9) {
                o[0] = self[0], o[1] = self[1], o[2] = self[2];
                continue;
            }
            // Samples one pixel apart towards the centre, bilinear in 8.8 fixed point.
            const int sx = int(std::lround(dx / d * 256)), sy = int(std::lround(dy / d * 256));
            int64_t fx = int64_t(x) * 256, fy = int64_t(y) * 256;
            int sum[3] = {0, 0, 0};
            for (int k = 0; k < n; ++k, fx += sx, fy += sy) {
                const int ix = int(std::clamp<int64_t>(fx >> 8, 0, W - 1));
                const int iy = int(std::clamp<int64_t>(fy >> 8, 0, H - 1));
                const int jx = std::min(ix + 1, W - 1), jy = std::min(iy + 1, H - 1);
                const int ax = int(fx & 255), ay = int(fy & 255);
                const uint8_t *p00 = bitmap.row(iy) + size_t(ix) * bytes,
                              *p01 = bitmap.row(iy) + size_t(jx) * bytes;
                const uint8_t *p10 = bitmap.row(jy) + size_t(ix) * bytes,
                              *p11 = bitmap.row(jy) + size_t(jx) * bytes;
                for (int c = 0; c < 3; ++c) {
                    const int top = p00[c] * (256 - ax) + p01[c] * ax,
                              bottom = p10[c] * (256 - ax) + p11[c] * ax;
                    sum[c] += (top * (256 - ay) + bottom * ay + 128) >> 8;
                }
            }
            for (int c = 0; c < 3; ++c)
                o[c] = uint8_t((sum[c] / n + 128) >> 8);
        }
    });
    if (rc == SUCCESS)
        out.commit(bitmap);
    return rc;
}

} // namespace imaging
