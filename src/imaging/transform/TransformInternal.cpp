/*
 * Holds the helpers the geometric transforms share: a process-wide SIMD level that gates the
 * vectorised kernels, creation of result pictures that inherit a source's depth, palette and
 * attributes, and a 16-bit to 24-bit round trip. A transform asks SampleKindOf which path a
 * picture takes; for Expand16 it calls Expand16To24, transforms the channel picture and packs the
 * result back with Pack24To16. FillPixel turns the fill colour into the stored bytes or palette
 * index that the kernels write into uncovered areas.
 */
#include "imaging/transform/TransformInternal.h"

#include "imaging/bitmap/Parallel.h"

#include <array>
#include <atomic>
#include <cstdlib>

namespace imaging::transform_detail {

namespace {
// Starts at 2, the default level. It is read with relaxed ordering because no other data is
// published through it.
std::atomic<int> g_simd{2};
} // namespace

bool SimdEnabled() {
    return g_simd.load(std::memory_order_relaxed) >= 1;
}
void SetSimdLevel(int level) {
    g_simd = level;
}

bool UseAvx2() {
#ifdef OVO_AVX2_KERNELS
    // The processor is queried once, on the first call, but the level is read on every call so
    // SetSimdLevel can still turn AVX2 off later.
    static const bool avx2 = __builtin_cpu_supports("avx2");
    return avx2 && g_simd.load(std::memory_order_relaxed) >= 2;
#else
    return false;
#endif
}

void CopyAttributes(Bitmap &result, const Bitmap &source) {
    result.xResolution = source.xResolution;
    result.yResolution = source.yResolution;
    result.delay = source.delay;
    result.background = source.background;
    result.left = source.left;
    result.top = source.top;
    result.transparent = source.transparent;
    result.transparentColor = source.transparentColor;
}

int CreateLike(Bitmap &result, const Bitmap &source, int width, int height) {
    // Checked before allocating, so an oversized side gives ERR_NO_MEMORY without reaching
    // CreateBitmap.
    if (width > kMaxSide || height > kMaxSide)
        return ERR_NO_MEMORY;
    // Only depths up to 8 bits carry a palette; deeper pictures pass none.
    const int rc = CreateBitmap(result, width, height, source.bitsPerPixel, source.viewPerspective,
                                source.bitsPerPixel <= 8 ? &source.palette : nullptr);
    if (rc == SUCCESS)
        CopyAttributes(result, source);
    return rc;
}

std::vector<const uint8_t *> RowTable(const Bitmap &bitmap) {
    std::vector<const uint8_t *> rows(static_cast<size_t>(bitmap.height));
    for (int y = 0; y < bitmap.height; ++y)
        rows[size_t(y)] = bitmap.row(y);
    return rows;
}

bool IsIdentityGrey(const Bitmap &bitmap) {
    if (bitmap.bitsPerPixel != 8 || bitmap.palette.size() != 256)
        return false;
    for (int i = 0; i < 256; ++i) {
        const RgbQuad &q = bitmap.palette[size_t(i)];
        if (q.red != i || q.green != i || q.blue != i)
            return false;
    }
    return true;
}

int Expand16To24(const Bitmap &source, Bitmap &target) {
    Bitmap result;
    int rc = CreateBitmap(result, source.width, source.height, 24, source.viewPerspective);
    if (rc != SUCCESS)
        return rc;
    ParallelRows(0, source.height, [&](int y) {
        const uint8_t *s = source.storedRow(y);
        uint8_t *d = result.storedRow(y);
        for (int x = 0; x < source.width; ++x) {
            // Pixels are stored low byte first and bit 15 is ignored. Widening repeats the top
            // bits: 31 gives (31 << 3) | (31 >> 2) = 248 | 7 = 255 and 0 gives 0, so the five-bit
            // range spans the full byte.
            const unsigned v = s[2 * x] | (s[2 * x + 1] << 8);
            const unsigned r = (v >> 10) & 31, g = (v >> 5) & 31, b = v & 31;
            // Bytes go out in blue, green, red order, the order Pack24To16 and FillPixel use.
            d[3 * x] = uint8_t((b << 3) | (b >> 2));
            d[3 * x + 1] = uint8_t((g << 3) | (g >> 2));
            d[3 * x + 2] = uint8_t((r << 3) | (r >> 2));
        }
    });
    CopyAttributes(result, source);
    target = std::move(result);
    return SUCCESS;
}

int Pack24To16(const Bitmap &source, Bitmap &target) {
    // The nearest 5-bit level of each byte (levels widened as above; ties go
    // to the lower one), as the depth conversions pick it.
    static const std::array<uint8_t, 256> level = [] {
        // Built once, on first use. For byte 4, level 0 (value 0) and level 1 (value 8) are both 4
        // away; the strict comparison keeps the earlier one, so 4 maps to 0.
        std::array<uint8_t, 256> t{};
        for (int b = 0; b < 256; ++b) {
            int best = 0;
            for (int v = 1; v < 32; ++v)
                if (std::abs(((v << 3) | (v >> 2)) - b) < std::abs(((best << 3) | (best >> 2)) - b))
                    best = v;
            t[size_t(b)] = uint8_t(best);
        }
        return t;
    }();
    Bitmap result;
    int rc = CreateBitmap(result, source.width, source.height, 16, source.viewPerspective);
    if (rc != SUCCESS)
        return rc;
    ParallelRows(0, source.height, [&](int y) {
        const uint8_t *s = source.storedRow(y);
        uint8_t *d = result.storedRow(y);
        for (int x = 0; x < source.width; ++x) {
            // Red goes to bits 10 to 14, green to 5 to 9 and blue to 0 to 4; bit 15 stays 0.
            const unsigned v = unsigned(level[s[3 * x + 2]]) << 10 | unsigned(level[s[3 * x + 1]]) << 5 |
                               unsigned(level[s[3 * x]]);
            d[2 * x] = uint8_t(v & 0xFF);
            d[2 * x + 1] = uint8_t(v >> 8);
        }
    });
    CopyAttributes(result, source);
    target = std::move(result);
    return SUCCESS;
}

SampleKind SampleKindOf(const Bitmap &bitmap) {
    switch (bitmap.bitsPerPixel) {
    case 16: return SampleKind::Expand16;
    case 24:
    case 32: return SampleKind::Channels;
    // An 8-bit identity grey ramp is interpolated as one channel; every other depth of 8 bits or
    // fewer samples indices.
    default: return IsIdentityGrey(bitmap) ? SampleKind::Channels : SampleKind::Indices;
    }
}

void FillPixel(const Bitmap &bitmap, Color color, uint8_t px[4]) {
    // Zeroed first, so a 16-bit picture gets all zeros and unused positions stay zero.
    px[0] = px[1] = px[2] = px[3] = 0;
    if (bitmap.bitsPerPixel >= 24) {
        // Stored order is blue, green, red, then an opaque alpha that 24-bit pictures simply do
        // not read.
        px[0] = ColorB(color);
        px[1] = ColorG(color);
        px[2] = ColorR(color);
        px[3] = 255;
    } else if (bitmap.bitsPerPixel <= 8) {
        px[0] = uint8_t(NearestPaletteIndex(bitmap.palette, color));
    }
}

} // namespace imaging::transform_detail
