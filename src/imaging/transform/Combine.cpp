/*
 * Combines a rectangle of one picture into a 24- or 32-bit picture, either with a per-channel
 * integer operation (CombineBitmap) or with a per-pixel weight read from a mask
 * (FeatherAlphaBlendBitmap). Both entry points validate their inputs and clip the rectangle with
 * ClipArea against the destination's writable size and the source extent. They then process the
 * clipped rows in parallel. ColourReader supplies each source row as blue, green, red bytes,
 * either straight from a 24/32-bit row or converted into a per-thread buffer. The destination's
 * region mask decides which pixels may change. When a source is the destination itself, it is read
 * from a copy taken before any row is written.
 */
#include "imaging/transform/Combine.h"

#include "imaging/bitmap/Parallel.h"
#include "imaging/region/MaskReader.h"

#include <algorithm>
#include <new>
#include <vector>

namespace imaging {

namespace {

// The part of an operation's area that lies inside every picture involved.
struct Area {
    // Destination and source top-left corners after clipping, plus the shared size; after a
    // successful ClipArea each one lies inside its picture, so int is wide enough.
    int xDst, yDst, xSrc, ySrc, width, height;
};

// Clips (xDst, yDst, width, height) to [0, dstW) x [0, dstH) and the matching
// (xSrc, ySrc) area to [0, srcW) x [0, srcH). False when nothing is left.
bool ClipArea(int64_t xDst, int64_t yDst, int64_t width, int64_t height, int64_t xSrc, int64_t ySrc,
              int64_t dstW, int64_t dstH, int64_t srcW, int64_t srcH, Area &area) {
    // Moves the start right by the larger of the two negative offsets, so that both corners land
    // at or beyond 0; e.g. xDst = -3, xSrc = 2 gives sx = 3, then xDst = 0, xSrc = 5 and width
    // shrinks by 3. The 64-bit arithmetic keeps sums and negations of extreme int inputs from
    // overflowing.
    const int64_t sx = std::max<int64_t>({0, -xDst, -xSrc}), sy = std::max<int64_t>({0, -yDst, -ySrc});
    xDst += sx, xSrc += sx, width -= sx;
    yDst += sy, ySrc += sy, height -= sy;
    // The width ends at whichever edge comes first; e.g. width 20, dstW 100 with xDst 90, and srcW
    // 50 with xSrc 45 gives min(20, 10, 5) = 5.
    width = std::min({width, dstW - xDst, srcW - xSrc});
    height = std::min({height, dstH - yDst, srcH - ySrc});
    // Also catches areas lying wholly outside a picture, where the remaining limits are negative.
    if (width <= 0 || height <= 0)
        return false;
    area = {int(xDst), int(yDst), int(xSrc), int(ySrc), int(width), int(height)};
    return true;
}

// Limits of the destination: its size, and its region's when it has one
// (a region always has the bitmap's size; this keeps a stale one harmless).
void WritableSize(const Bitmap &b, int64_t &w, int64_t &h) {
    w = b.width, h = b.height;
    if (b.hasRegion()) {
        // The smaller of the bitmap and region sizes bounds writes, so maskRow is never indexed
        // beyond the region's own width or height.
        w = std::min<int64_t>(w, b.region.width);
        h = std::min<int64_t>(h, b.region.height);
    }
}

// Reads pixels of any depth as blue, green, red bytes.
class ColourReader {
public:
    // Keeps only a reference, so the bitmap must outlive the reader; CombineRows and
    // FeatherAlphaBlendBitmap keep their snapshots alive for the whole pass.
    explicit ColourReader(const Bitmap &b) : b_(b) {}
    // Pixels [x, x + count) of row y; `step` bytes from one pixel to the next.
    const uint8_t *read(int y, int x, int count, std::vector<uint8_t> &buffer, int &step) const {
        // At 24/32 bits the pointer goes straight into the bitmap row and the buffer is untouched;
        // with a step of 4 the caller reads bytes 0..2 and skips the fourth.
        if (b_.bitsPerPixel == 24 || b_.bitsPerPixel == 32) {
            step = b_.bitsPerPixel / 8;
            return b_.row(y) + size_t(x) * size_t(step);
        }
        // Other depths are converted pixel by pixel into the caller's buffer, so the result stays
        // valid only until that buffer is next resized.
        step = 3;
        buffer.resize(size_t(count) * 3);
        for (int i = 0; i < count; ++i) {
            const Color c = GetPixelColor(b_, x + i, y);
            buffer[size_t(i) * 3] = ColorB(c);
            buffer[size_t(i) * 3 + 1] = ColorG(c);
            buffer[size_t(i) * 3 + 2] = ColorR(c);
        }
        return buffer.data();
    }

private:
    const Bitmap &b_;
};

// x / 255 truncated, exact for 0 <= x <= 255 * 255 (and easy to vectorise).
inline unsigned Div255(unsigned x) {
    // Worked values: 255 * 255 = 65025 gives (65025 + 1 + 254) >> 8 = 255; 254 gives 0; 255 gives
    // 1.
    return (x + 1 + (x >> 8)) >> 8;
}

// A row's region mask repeated for each of the three bytes of a pixel.
const uint8_t *ExpandMask(const uint8_t *m, int width, std::vector<uint8_t> &out) {
    // Returns a pointer into `out`, valid until `out` is next resized.
    out.resize(size_t(width) * 3);
    for (int i = 0; i < width; ++i)
        out[size_t(i) * 3] = out[size_t(i) * 3 + 1] = out[size_t(i) * 3 + 2] = m[i];
    return out.data();
}

// The operation is fixed at compile time, so each instantiation has a branch-free body; the final
// else serves CB_OP_MAX, the only other code the dispatcher accepts. Examples: ADD 200 + 100 gives
// 255, SUBTRACT 50 - 80 gives 0, AVERAGE (3 + 4) / 2 gives 3, MULTIPLY 128 * 128 = 16384 gives 64.
template <int Op> inline uint8_t Apply(unsigned d, unsigned s) {
    if constexpr (Op == CB_OP_AND)
        return uint8_t(d & s);
    else if constexpr (Op == CB_OP_ADD)
        return uint8_t(std::min(255u, d + s));
    else if constexpr (Op == CB_OP_MULTIPLY)
        return uint8_t(Div255(d * s));
    else if constexpr (Op == CB_OP_SUBTRACT)
        return uint8_t(d > s ? d - s : 0);
    else if constexpr (Op == CB_OP_AVERAGE)
        return uint8_t((d + s) / 2);
    else if constexpr (Op == CB_OP_MIN)
        return uint8_t(std::min(d, s));
    else
        return uint8_t(std::max(d, s));
}

template <int Op> void CombineRows(Bitmap &dst, const Bitmap &src, const Area &a) {
    // One reader is shared by all threads; read() is const and writes only into the calling
    // thread's buffer.
    const ColourReader reader(src);
    const int dstep = dst.bitsPerPixel / 8;
    const bool region = dst.hasRegion();
    ParallelRows(0, a.height, [&](int j) {
        // The buffers are per thread, so concurrent rows never share them, and they are reused
        // across rows and calls instead of being allocated for each row.
        thread_local std::vector<uint8_t> buffer, expanded;
        int sstep = 3;
        const uint8_t *s = reader.read(a.ySrc + j, a.xSrc, a.width, buffer, sstep);
        uint8_t *d = dst.row(a.yDst + j) + size_t(a.xDst) * size_t(dstep);
        // A non-zero mask byte marks a pixel inside the region; the pointer is offset to the
        // area's first column.
        const uint8_t *m = region ? dst.region.maskRow(a.yDst + j) + a.xDst : nullptr;
        // When both rows pack 3 bytes per pixel, the row is 3 * width independent bytes and needs
        // no per-pixel stepping.
        if (dstep == 3 && sstep == 3) {
            // Packed 24-bit rows: byte by byte.
            const int n = 3 * a.width;
            if (!m) {
#pragma omp simd
                for (int i = 0; i < n; ++i)
                    d[i] = Apply<Op>(d[i], s[i]);
            } else {
                const uint8_t *m3 = ExpandMask(m, a.width, expanded);
#pragma omp simd
                for (int i = 0; i < n; ++i) {
                    const uint8_t r = Apply<Op>(d[i], s[i]);
                    d[i] = m3[i] ? r : d[i];
                }
            }
            return;
        }
        // The general path handles a 32-bit destination or a 32-bit source: only bytes 0..2
        // change, so the destination's fourth byte is kept.
        for (int i = 0; i < a.width; ++i, d += dstep, s += sstep) {
            if (m && !m[i])
                continue;
            d[0] = Apply<Op>(d[0], s[0]);
            d[1] = Apply<Op>(d[1], s[1]);
            d[2] = Apply<Op>(d[2], s[2]);
        }
    });
}

bool IsWritableDepth(int bits) {
    return bits == 24 || bits == 32;
}

} // namespace

int CombineBitmap(Bitmap &destination, int xDst, int yDst, int width, int height, const Bitmap &source,
                  int xSrc, int ySrc, int operation) {
    // The checks run in this order: missing pixels, then destination depth, then size, then the
    // operation code.
    if (!destination.allocated() || !source.allocated())
        return ERR_NO_BITMAP;
    if (!IsWritableDepth(destination.bitsPerPixel))
        return ERR_BITS_PER_PIXEL;
    if (width <= 0 || height <= 0)
        return ERR_INV_PARAMETER;
    // Picking the instantiation once, through a pointer, keeps the per-pixel code free of a switch
    // on the operation.
    void (*combine)(Bitmap &, const Bitmap &, const Area &) = nullptr;
    switch (operation) {
    case CB_OP_AND: combine = CombineRows<CB_OP_AND>; break;
    case CB_OP_ADD: combine = CombineRows<CB_OP_ADD>; break;
    case CB_OP_MULTIPLY: combine = CombineRows<CB_OP_MULTIPLY>; break;
    case CB_OP_SUBTRACT: combine = CombineRows<CB_OP_SUBTRACT>; break;
    case CB_OP_AVERAGE: combine = CombineRows<CB_OP_AVERAGE>; break;
    case CB_OP_MIN: combine = CombineRows<CB_OP_MIN>; break;
    case CB_OP_MAX: combine = CombineRows<CB_OP_MAX>; break;
    default: return ERR_INV_PARAMETER;
    }
    int64_t dstW, dstH;
    WritableSize(destination, dstW, dstH);
    Area area;
    // The source is bounded by its full size; only the destination's region limits the area.
    if (!ClipArea(xDst, yDst, width, height, xSrc, ySrc, dstW, dstH, source.width, source.height, area))
        return SUCCESS;
    // Without the copy, a thread could read a row of the picture that another thread has already
    // overwritten.
    if (&source == &destination) {
        // Overlapping areas of one picture: read from a snapshot.
        Bitmap copy;
        try {
            // A failed copy is reported as ERR_NO_MEMORY before anything is written.
            copy = source;
        } catch (const std::bad_alloc &) {
            return ERR_NO_MEMORY;
        }
        combine(destination, copy, area);
    } else {
        combine(destination, source, area);
    }
    return SUCCESS;
}

int FeatherAlphaBlendBitmap(Bitmap &target, int xDst, int yDst, int width, int height, const Bitmap &picture,
                            int xSrc, int ySrc, const Bitmap &mask) {
    if (!target.allocated() || !picture.allocated() || !mask.allocated())
        return ERR_NO_BITMAP;
    if (!IsWritableDepth(target.bitsPerPixel))
        return ERR_BITS_PER_PIXEL;
    if (width <= 0 || height <= 0)
        return ERR_INV_PARAMETER;
    int64_t dstW, dstH;
    WritableSize(target, dstW, dstH);
    Area area;
    // Picture and mask are indexed by the same source position, so the smaller of each dimension
    // bounds the area.
    if (!ClipArea(xDst, yDst, width, height, xSrc, ySrc, dstW, dstH, std::min(picture.width, mask.width),
                  std::min(picture.height, mask.height), area))
        return SUCCESS;
    // Read from snapshots when the picture or the mask is the target itself.
    Bitmap pictureCopy, maskCopy;
    // Only the bitmaps that alias the target are copied; the copies stay empty otherwise.
    try {
        if (&picture == &target)
            pictureCopy = picture;
        if (&mask == &target)
            maskCopy = mask;
    } catch (const std::bad_alloc &) {
        return ERR_NO_MEMORY;
    }
    // The readers are built over the copies when aliasing applies; the copies live until the
    // function returns.
    const ColourReader colours(&picture == &target ? pictureCopy : picture);
    const detail::MaskReader masks(&mask == &target ? maskCopy : mask);
    const int tstep = target.bitsPerPixel / 8;
    const bool region = target.hasRegion();
    ParallelRows(0, area.height, [&](int j) {
        thread_local std::vector<uint8_t> buffer, values, expanded;
        values.resize(size_t(area.width));
        // Fills one mask value, 0..255, per pixel of the row.
        masks.read(area.ySrc + j, area.xSrc, area.width, values.data());
        if (region) {
            // Outside the region m = 0, which keeps the target exactly.
            const uint8_t *r = target.region.maskRow(area.yDst + j) + area.xDst;
            for (int i = 0; i < area.width; ++i)
                values[size_t(i)] = r[i] ? values[size_t(i)] : 0;
        }
        int pstep = 3;
        const uint8_t *p = colours.read(area.ySrc + j, area.xSrc, area.width, buffer, pstep);
        uint8_t *t = target.row(area.yDst + j) + size_t(area.xDst) * size_t(tstep);
        if (tstep == 3 && pstep == 3) {
            // Packed 24-bit rows: byte by byte.
            const uint8_t *m3 = ExpandMask(values.data(), area.width, expanded);
            const int n = 3 * area.width;
#pragma omp simd
            for (int i = 0; i < n; ++i)
                t[i] = uint8_t(Div255(p[i] * m3[i]) + Div255(t[i] * (255u - m3[i])));
            return;
        }
        // The per-pixel path, for 32-bit target or picture rows; the target's fourth byte stays as
        // it was.
        for (int i = 0; i < area.width; ++i, t += tstep, p += pstep) {
            const unsigned m = values[size_t(i)], n = 255 - m;
            t[0] = uint8_t(Div255(p[0] * m) + Div255(t[0] * n));
            t[1] = uint8_t(Div255(p[1] * m) + Div255(t[1] * n));
            t[2] = uint8_t(Div255(p[2] * m) + Div255(t[2] * n));
        }
    });
    return SUCCESS;
}

} // namespace imaging
