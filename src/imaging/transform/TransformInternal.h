// Helpers shared by the geometric transforms (not part of the library's API).
#pragma once

#include "imaging/bitmap/Bitmap.h"

#include <cstdint>
#include <vector>

namespace imaging::transform_detail {

// Largest side any transform produces; anything beyond is refused.
constexpr int kMaxSide = 1 << 18;

// Index of the sub-byte (1, 4 or 8 bits) pixel x of a row, most significant
// bits first.
inline int GetIndex(const uint8_t *row, int x, int bpp) {
    if (bpp == 8)
        return row[x];
    const int perByte = 8 / bpp;
    return (row[x / perByte] >> ((perByte - 1 - x % perByte) * bpp)) & ((1 << bpp) - 1);
}
inline void SetIndex(uint8_t *row, int x, int bpp, int index) {
    if (bpp == 8) {
        row[x] = uint8_t(index);
        return;
    }
    const int perByte = 8 / bpp, mask = (1 << bpp) - 1;
    const int shift = (perByte - 1 - x % perByte) * bpp;
    row[x / perByte] = uint8_t((row[x / perByte] & ~(mask << shift)) | ((index & mask) << shift));
}

// Copies resolution and list fields (not pixels, palette or region).
void CopyAttributes(Bitmap &result, const Bitmap &source);

// A new picture of the given size with the source's depth, palette, view
// perspective, resolution and list fields; no region. Pixels are zero.
int CreateLike(Bitmap &result, const Bitmap &source, int width, int height);

// Pointers to the picture's rows, top first.
std::vector<const uint8_t *> RowTable(const Bitmap &bitmap);

// True for an 8-bit picture whose palette is the identity grey ramp, so its
// indices can be interpolated as grey levels.
bool IsIdentityGrey(const Bitmap &bitmap);

// 16-bit (x1555) pictures are processed as 24 bits and packed back. The
// attributes go along; the region does not.
int Expand16To24(const Bitmap &source, Bitmap &target);
int Pack24To16(const Bitmap &source, Bitmap &target);

// How a picture is sampled by the interpolating transforms.
enum class SampleKind {
    Channels, // bytes of 1, 3 or 4 interleaved channels, interpolated
    Expand16, // 16 bits: through 24 bits
    Indices,  // palette indices: nearest neighbour
};
SampleKind SampleKindOf(const Bitmap &bitmap);

// The stored bytes of one pixel of `color` for a channel picture (1, 3 or 4
// channels; the fourth channel, alpha, is opaque) or the nearest palette
// index for palette pictures (in px[0]).
void FillPixel(const Bitmap &bitmap, Color color, uint8_t px[4]);

// Which hand-vectorised kernels may run: 0 none, 1 SSE2, 2 AVX2 too (the
// default; AVX2 only where the processor has it). All give the same bytes as
// the portable code; tests lower the level to compare.
void SetSimdLevel(int level);
bool SimdEnabled(); // level >= 1

// SSE2 kernels are built wherever SSE2 is the baseline (x86-64); AVX2 kernels
// alongside them where the compiler supports per-function targets, chosen at
// run time. OVO_NO_SIMD builds the portable code alone.
#if !defined(OVO_NO_SIMD) && (defined(__SSE2__) || defined(_M_X64))
#define OVO_SSE2_KERNELS 1
#endif
#if !defined(OVO_NO_SIMD) && (defined(__GNUC__) || defined(__clang__)) && defined(__x86_64__)
#define OVO_AVX2_KERNELS 1
#define OVO_TARGET_AVX2 __attribute__((target("avx2")))
#endif
// Level 2 and the processor has AVX2.
bool UseAvx2();

} // namespace imaging::transform_detail
