// Resizing with the four filters.
//
// SIZE_RESAMPLE and SIZE_BICUBIC are separable: each output row is first
// resampled vertically from the source rows it needs into a scratch row,
// then horizontally into place, so no intermediate picture is kept. Weights
// are computed once per axis. 24/32-bit pictures, 8-bit identity-grey
// pictures and (through 24 bits) 16-bit pictures interpolate; other palette
// pictures take the nearest pixel with those two filters.
#include "imaging/bitmap/Parallel.h"
#include "imaging/transform/ResizeKernels.h"
#include "imaging/transform/Transform.h"
#include "imaging/transform/TransformInternal.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace imaging {

using namespace transform_detail;

namespace {

// Source position of each output position, sampled at the output pixel's centre.
std::vector<int> NearestMap(int inSize, int outSize) {
    // map[i] = floor((2i + 1) * inSize / (2 * outSize)), which stays below inSize; e.g. with in =
    // 3 and out = 2, outputs 0 and 1 take sources 0 and 2. The 64-bit product avoids overflow.
    std::vector<int> map(static_cast<size_t>(outSize));
    for (int i = 0; i < outSize; ++i)
        map[size_t(i)] = int((int64_t(2 * i + 1) * inSize) / (int64_t(2) * outSize));
    return map;
}

// Source cells of each output position for favour-black: [lo, hi). Shrinking
// covers every source position once; enlarging takes the nearest one.
void CellMap(int inSize, int outSize, std::vector<int> &lo, std::vector<int> &hi) {
    lo.resize(size_t(outSize));
    hi.resize(size_t(outSize));
    // When enlarging, each cell is the single nearest pixel.
    if (outSize >= inSize) {
        lo = NearestMap(inSize, outSize);
        for (int i = 0; i < outSize; ++i)
            hi[size_t(i)] = lo[size_t(i)] + 1;
        return;
    }
    // Consecutive cells share their borders, and since in / out > 1 each cell is non-empty; e.g.
    // in = 5, out = 2 gives [0, 2) and [2, 5).
    for (int i = 0; i < outSize; ++i) {
        lo[size_t(i)] = int(int64_t(i) * inSize / outSize);
        hi[size_t(i)] = int(int64_t(i + 1) * inSize / outSize);
    }
}

template <int Bytes> void PickPixels(uint8_t *d, const uint8_t *s, const int *from, int count) {
    for (int x = 0; x < count; ++x)
        std::memcpy(d + size_t(x) * Bytes, s + size_t(from[x]) * Bytes, Bytes);
}

// Builds the result separately and moves it into `out` only on success, so `out` may be `src`
// itself (as for 16-bit pictures) and is untouched on failure.
int Nearest(const Bitmap &src, Bitmap &out, int width, int height) {
    Bitmap result;
    int rc = CreateLike(result, src, width, height);
    if (rc != SUCCESS)
        return rc;
    const std::vector<int> mx = NearestMap(src.width, width), my = NearestMap(src.height, height);
    const int bpp = src.bitsPerPixel, bytes = bpp / 8;
    rc = ParallelRowsWithStatus(0, height, [&](int y) {
        const uint8_t *s = src.row(my[size_t(y)]);
        uint8_t *d = result.row(y);
        switch (bytes) {
        case 4: PickPixels<4>(d, s, mx.data(), width); break;
        case 3: PickPixels<3>(d, s, mx.data(), width); break;
        case 2: PickPixels<2>(d, s, mx.data(), width); break;
        case 1: PickPixels<1>(d, s, mx.data(), width); break;
        // Sub-byte pixels are moved one palette index at a time.
        default:
            for (int x = 0; x < width; ++x)
                SetIndex(d, x, bpp, GetIndex(s, mx[size_t(x)], bpp));
        }
    });
    if (rc != SUCCESS)
        return rc;
    out = std::move(result);
    return SUCCESS;
}

// Luminance weights (x1000) for the darkest-pixel choice.
inline int Luma(int r, int g, int b) {
    // The weights sum to 1000, so white scores 255000 and black 0.
    return r * 299 + g * 587 + b * 114;
}

int FavorBlack(const Bitmap &src, Bitmap &out, int width, int height) {
    Bitmap result;
    int rc = CreateLike(result, src, width, height);
    if (rc != SUCCESS)
        return rc;
    std::vector<int> xlo, xhi, ylo, yhi;
    CellMap(src.width, width, xlo, xhi);
    CellMap(src.height, height, ylo, yhi);
    const int bpp = src.bitsPerPixel, bytes = bpp / 8;
    // Palette luminances are computed once, then looked up by index.
    std::vector<int> paletteLuma;
    for (const RgbQuad &q : src.palette)
        paletteLuma.push_back(Luma(q.red, q.green, q.blue));
    const std::vector<const uint8_t *> rows = RowTable(src);
    auto lumaAt = [&](const uint8_t *row, int x) {
        // Bytes are stored blue, green, red, hence p[2] is red.
        if (bytes >= 3) {
            const uint8_t *p = row + size_t(x) * bytes;
            return Luma(p[2], p[1], p[0]);
        }
        const int index = GetIndex(row, x, bpp);
        // An index beyond the palette scores 0, the darkest value.
        return size_t(index) < paletteLuma.size() ? paletteLuma[size_t(index)] : 0;
    };
    rc = ParallelRowsWithStatus(0, height, [&](int y) {
        uint8_t *d = result.row(y);
        for (int x = 0; x < width; ++x) {
            // The darkest pixel of the cell, the first one on ties.
            int bestX = xlo[size_t(x)], bestY = ylo[size_t(y)], best = lumaAt(rows[size_t(bestY)], bestX);
            for (int sy = ylo[size_t(y)]; sy < yhi[size_t(y)]; ++sy)
                for (int sx = xlo[size_t(x)]; sx < xhi[size_t(x)]; ++sx) {
                    const int l = lumaAt(rows[size_t(sy)], sx);
                    if (l < best)
                        best = l, bestX = sx, bestY = sy;
                }
            // The chosen pixel is copied whole; at 32 bits this includes the fourth byte.
            if (bytes == 4)
                std::memcpy(d + size_t(x) * 4, rows[size_t(bestY)] + size_t(bestX) * 4, 4);
            else if (bytes == 3)
                std::memcpy(d + size_t(x) * 3, rows[size_t(bestY)] + size_t(bestX) * 3, 3);
            else
                SetIndex(d, x, bpp, GetIndex(rows[size_t(bestY)], bestX, bpp));
        }
    });
    if (rc != SUCCESS)
        return rc;
    out = std::move(result);
    return SUCCESS;
}

// Separable resampling of a channel picture (1, 3 or 4 bytes per pixel).
int Filtered(const Bitmap &src, Bitmap &out, int width, int height, ResizeFilter filter) {
    Bitmap result;
    int rc = CreateLike(result, src, width, height);
    if (rc != SUCCESS)
        return rc;
    const int channels = src.bitsPerPixel / 8;
    // An axis whose size does not change is skipped. SizeBitmap returns before this point when
    // both sizes match.
    const bool doV = height != src.height, doH = width != src.width;
    // Weights are built once per axis and read by all threads without change.
    const AxisWeights ax = doH ? MakeAxisWeights(src.width, width, filter) : AxisWeights{};
    const AxisWeights ay = doV ? MakeAxisWeights(src.height, height, filter) : AxisWeights{};
    const std::vector<const uint8_t *> rows = RowTable(src);
    const int rowBytes = src.width * channels;
    constexpr int kSlack = 32; // vector loads may read a little past the row

    rc = ParallelRowsWithStatus(0, height, [&](int y) {
        uint8_t *d = result.row(y);
        // Without a vertical pass, output row y is source row y.
        const uint8_t *line = doV ? nullptr : rows[size_t(y)];
        int readable = rowBytes;
        std::unique_ptr<uint8_t[]> scratch;
        if (doV) {
            // Up to 256 tap pointers are kept on the stack; more go to the heap.
            const uint8_t *taps[256];
            std::vector<const uint8_t *> many;
            const uint8_t **t = taps;
            if (ay.taps > 256) {
                many.resize(size_t(ay.taps));
                t = many.data();
            }
            const int start = ay.start[size_t(y)];
            for (int k = 0; k < ay.taps; ++k)
                t[k] = rows[size_t(std::min(start + k, src.height - 1))];
            uint8_t *target = d;
            if (doH) {
                // The slack is zeroed so vector loads past rowBytes read defined bytes; `readable`
                // tells the horizontal pass it may use them.
                scratch.reset(new uint8_t[size_t(rowBytes) + kSlack]);
                std::memset(scratch.get() + rowBytes, 0, kSlack);
                target = scratch.get();
                readable = rowBytes + kSlack;
            }
            // Each output row's weights start at y * stride.
            ResizeVertical(t, ay.weights.data() + size_t(y) * size_t(ay.stride), ay.taps, ay.shift, target,
                           rowBytes);
            line = target;
        }
        if (doH)
            ResizeHorizontal(line, readable, d, channels, ax);
    });
    if (rc != SUCCESS)
        return rc;
    out = std::move(result);
    return SUCCESS;
}

} // namespace

int SizeBitmap(Bitmap &bitmap, int width, int height, int flags) {
    if (!bitmap.allocated())
        return ERR_NO_BITMAP;
    // Any flag bit outside the three known ones is rejected.
    if (width <= 0 || height <= 0 || (flags & ~(SIZE_FAVORBLACK | SIZE_RESAMPLE | SIZE_BICUBIC)))
        return ERR_INV_PARAMETER;
    if (width > kMaxSide || height > kMaxSide)
        return ERR_NO_MEMORY;
    // Same size: nothing changes and the region is kept.
    if (width == bitmap.width && height == bitmap.height)
        return SUCCESS;
    // An interpolating flag overrides SIZE_FAVORBLACK, and SIZE_BICUBIC wins over SIZE_RESAMPLE.
    const bool interpolate = flags & (SIZE_RESAMPLE | SIZE_BICUBIC);
    const ResizeFilter filter = (flags & SIZE_BICUBIC) ? ResizeFilter::Bicubic : ResizeFilter::Resample;
    Bitmap result;
    int rc;
    switch (SampleKindOf(bitmap)) {
    // 16-bit pictures are widened to 24 bits, resized in place (safe, since each helper builds a
    // separate result) and packed back.
    case SampleKind::Expand16: {
        Bitmap wide;
        rc = Expand16To24(bitmap, wide);
        if (rc == SUCCESS)
            rc = interpolate                 ? Filtered(wide, wide, width, height, filter)
                 : (flags & SIZE_FAVORBLACK) ? FavorBlack(wide, wide, width, height)
                                             : Nearest(wide, wide, width, height);
        if (rc == SUCCESS)
            rc = Pack24To16(wide, result);
        break;
    }
    case SampleKind::Channels:
        rc = interpolate                 ? Filtered(bitmap, result, width, height, filter)
             : (flags & SIZE_FAVORBLACK) ? FavorBlack(bitmap, result, width, height)
                                         : Nearest(bitmap, result, width, height);
        break;
    // Other pictures never interpolate; they get favour-black only when no interpolating flag is
    // set, and nearest otherwise.
    default:
        rc = (flags & SIZE_FAVORBLACK) && !interpolate ? FavorBlack(bitmap, result, width, height)
                                                       : Nearest(bitmap, result, width, height);
    }
    // On failure the bitmap is left as it was.
    if (rc != SUCCESS)
        return rc;
    bitmap = std::move(result); // the region does not survive a resize
    return SUCCESS;
}

} // namespace imaging
