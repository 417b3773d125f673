// Inner loops of free rotation.
//
// Arithmetic (identical in the portable and the SSE2 code, so both give the
// same bytes):
//   bilinear: r = p0 * (128 - fx) + p1 * fx per row, out = (r0 * (128 - fy) + r1 * fy + 2^13) >> 14;
//   bicubic:  Catmull-Rom weights in 1/2048 for 128 phases; r = (sum p * wx + 16) >> 5
//             per row, out = clamp((sum r * wy + 2^16) >> 17).
// Samples outside the picture read the fill pixel.
#include "imaging/transform/RotateKernels.h"

#include "imaging/transform/TransformInternal.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define OVO_ROTATE_SSE2 1
#endif

namespace imaging::transform_detail {

namespace {

constexpr int kPhaseBits = 7;
constexpr int kPhases = 1 << kPhaseBits;
constexpr int kCubicBits = 11;

// Catmull-Rom (a = -0.5) weights of the four taps around each phase, summing to 2^11.
struct CubicTable {
    std::array<std::array<int16_t, 4>, kPhases> w{};
    CubicTable() {
        for (int p = 0; p < kPhases; ++p) {
            const double t = double(p) / kPhases;
            const double f[4] = {((-0.5 * t + 1.0) * t - 0.5) * t, (1.5 * t - 2.5) * t * t + 1.0,
                                 ((-1.5 * t + 2.0) * t + 0.5) * t, (0.5 * t - 0.5) * t * t};
            int sum = 0;
            for (int k = 0; k < 4; ++k) {
                w[size_t(p)][size_t(k)] = int16_t(std::lround(f[k] * (1 << kCubicBits)));
                sum += w[size_t(p)][size_t(k)];
            }
            // The rounding error goes to the largest tap so flat areas stay flat.
            const size_t big = t < 0.5 ? 1 : 2;
            w[size_t(p)][big] = int16_t(w[size_t(p)][big] + ((1 << kCubicBits) - sum));
        }
    }
};
const CubicTable &Cubic() {
    static const CubicTable table;
    return table;
}

inline int Clamp255(int v) {
    return v < 0 ? 0 : (v > 255 ? 255 : v);
}

// Position of output pixel X of the row.
struct RowWalk {
    int64_t sx, sy, dx, dy;
    int ix(int X) const { return int((sx + X * dx) >> 32); }
    int iy(int X) const { return int((sy + X * dy) >> 32); }
    int fx(int X) const { return int(((sx + X * dx) >> (32 - kPhaseBits)) & (kPhases - 1)); }
    int fy(int X) const { return int(((sy + X * dy) >> (32 - kPhaseBits)) & (kPhases - 1)); }
};

// The pixel at (x, y), or the fill pixel outside the picture.
inline const uint8_t *Tap(const RotateSource &s, int x, int y, int C) {
    if (unsigned(x) >= unsigned(s.width) || unsigned(y) >= unsigned(s.height))
        return s.fill;
    return s.rows[size_t(y)] + size_t(x) * C;
}

template <int C> void BilinearPixel(const RotateSource &s, int ix, int iy, int fx, int fy, uint8_t *out) {
    const uint8_t *p00 = Tap(s, ix, iy, C), *p01 = Tap(s, ix + 1, iy, C);
    const uint8_t *p10 = Tap(s, ix, iy + 1, C), *p11 = Tap(s, ix + 1, iy + 1, C);
    for (int c = 0; c < C; ++c) {
        const int r0 = p00[c] * (kPhases - fx) + p01[c] * fx;
        const int r1 = p10[c] * (kPhases - fx) + p11[c] * fx;
        out[c] = uint8_t((r0 * (kPhases - fy) + r1 * fy + (1 << 13)) >> 14);
    }
}

template <int C> void BicubicPixel(const RotateSource &s, int ix, int iy, int fx, int fy, uint8_t *out) {
    const auto &wx = Cubic().w[size_t(fx)];
    const auto &wy = Cubic().w[size_t(fy)];
    int acc[C] = {};
    for (int k = 0; k < 4; ++k) {
        const uint8_t *p[4];
        for (int i = 0; i < 4; ++i)
            p[i] = Tap(s, ix - 1 + i, iy - 1 + k, C);
        for (int c = 0; c < C; ++c) {
            const int r = p[0][c] * wx[0] + p[1][c] * wx[1] + p[2][c] * wx[2] + p[3][c] * wx[3];
            acc[c] += ((r + 16) >> 5) * wy[size_t(k)];
        }
    }
    for (int c = 0; c < C; ++c)
        out[c] = uint8_t(Clamp255((acc[c] + (1 << 16)) >> 17));
}

#ifdef OVO_ROTATE_SSE2
// Two neighbouring pixels at p as [a0 b0 a1 b1 ...] 16-bit pairs per channel.
template <int C> inline __m128i PairUp(const uint8_t *p) {
    const __m128i v =
        _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i *>(p)), _mm_setzero_si128());
    return _mm_unpacklo_epi16(v, _mm_srli_si128(v, 2 * C));
}

template <int C> inline void Store(uint8_t *out, __m128i v32) {
    const __m128i b = _mm_packus_epi16(_mm_packs_epi32(v32, v32), v32);
    const uint32_t px = uint32_t(_mm_cvtsi128_si32(b));
    std::memcpy(out, &px, C);
}

template <int C>
inline void BilinearPixelSse2(const RotateSource &s, int ix, int iy, int fx, int fy, uint8_t *out) {
    const uint8_t *p0 = s.rows[size_t(iy)] + size_t(ix) * C;
    const uint8_t *p1 = s.rows[size_t(iy) + 1] + size_t(ix) * C;
    const __m128i wx = _mm_set1_epi32(int(unsigned(fx) << 16 | unsigned(kPhases - fx)));
    const __m128i wy = _mm_set1_epi32(int(unsigned(fy) << 16 | unsigned(kPhases - fy)));
    const __m128i r0 = _mm_madd_epi16(PairUp<C>(p0), wx);
    const __m128i r1 = _mm_madd_epi16(PairUp<C>(p1), wx);
    const __m128i t = _mm_packs_epi32(r0, r1);
    __m128i v = _mm_madd_epi16(_mm_unpacklo_epi16(t, _mm_srli_si128(t, 8)), wy);
    v = _mm_srai_epi32(_mm_add_epi32(v, _mm_set1_epi32(1 << 13)), 14);
    Store<C>(out, v);
}

template <int C>
inline void BicubicPixelSse2(const RotateSource &s, int ix, int iy, int fx, int fy, uint8_t *out) {
    const auto &wx = Cubic().w[size_t(fx)];
    const auto &wy = Cubic().w[size_t(fy)];
    const __m128i wx01 = _mm_set1_epi32(int(uint32_t(uint16_t(wx[1])) << 16 | uint16_t(wx[0])));
    const __m128i wx23 = _mm_set1_epi32(int(uint32_t(uint16_t(wx[3])) << 16 | uint16_t(wx[2])));
    const __m128i round = _mm_set1_epi32(16);
    __m128i r[4];
    for (int k = 0; k < 4; ++k) {
        const uint8_t *p = s.rows[size_t(iy - 1 + k)] + size_t(ix - 1) * C;
        const __m128i a =
            _mm_add_epi32(_mm_madd_epi16(PairUp<C>(p), wx01), _mm_madd_epi16(PairUp<C>(p + 2 * C), wx23));
        r[k] = _mm_srai_epi32(_mm_add_epi32(a, round), 5);
    }
    const __m128i wy01 = _mm_set1_epi32(int(uint32_t(uint16_t(wy[1])) << 16 | uint16_t(wy[0])));
    const __m128i wy23 = _mm_set1_epi32(int(uint32_t(uint16_t(wy[3])) << 16 | uint16_t(wy[2])));
    const __m128i t01 = _mm_packs_epi32(r[0], r[1]), t23 = _mm_packs_epi32(r[2], r[3]);
    __m128i v = _mm_add_epi32(_mm_madd_epi16(_mm_unpacklo_epi16(t01, _mm_srli_si128(t01, 8)), wy01),
                              _mm_madd_epi16(_mm_unpacklo_epi16(t23, _mm_srli_si128(t23, 8)), wy23));
    v = _mm_srai_epi32(_mm_add_epi32(v, _mm_set1_epi32(1 << 16)), 17);
    Store<C>(out, v);
}
#endif

// One row of a channel picture. `lo`..`hi` is the range of the first tap's
// index for which every tap lies inside the picture and the vector loads stay
// inside each row; `reach` is how far the taps reach beyond the first.
template <int C, bool Cubic>
void ChannelRow(const RotateSource &s, const RowWalk &walk, int width, uint8_t *out, bool simd) {
    const int reachLo = Cubic ? 1 : 0, reachHi = Cubic ? 2 : 1;
    // Vector loads read 8 bytes at the first tap (and, bicubic, at the third),
    // all within the row's own pixels.
    const int loadEnd = Cubic ? 2 * C + 8 : 8;
    const int simdHiX =
        s.width * C < loadEnd ? -1 : std::min(s.width - 1 - reachHi, (s.width * C - loadEnd) / C + reachLo);
    (void)simd;
    (void)simdHiX;
    for (int X = 0; X < width; ++X) {
        const int ix = walk.ix(X), iy = walk.iy(X);
        uint8_t *o = out + size_t(X) * C;
        if (ix + reachHi < 0 || ix - reachLo >= s.width || iy + reachHi < 0 || iy - reachLo >= s.height) {
            std::memcpy(o, s.fill, C); // wholly outside
            continue;
        }
        const int fx = walk.fx(X), fy = walk.fy(X);
#ifdef OVO_ROTATE_SSE2
        if (simd && ix - reachLo >= 0 && ix <= simdHiX && iy - reachLo >= 0 && iy + reachHi < s.height) {
            if constexpr (C >= 3) {
                if constexpr (Cubic)
                    BicubicPixelSse2<C>(s, ix, iy, fx, fy, o);
                else
                    BilinearPixelSse2<C>(s, ix, iy, fx, fy, o);
                continue;
            }
        }
#endif
        if constexpr (Cubic)
            BicubicPixel<C>(s, ix, iy, fx, fy, o);
        else
            BilinearPixel<C>(s, ix, iy, fx, fy, o);
    }
}

template <int C>
void ChannelRowFor(const RotateSource &s, const RowWalk &walk, RotateFilter f, int width, uint8_t *out) {
    const bool simd = SimdEnabled();
    if (f == RotateFilter::Bicubic)
        ChannelRow<C, true>(s, walk, width, out, simd);
    else
        ChannelRow<C, false>(s, walk, width, out, simd);
}

void NearestRow(const RotateSource &s, const RowWalk &walk, int width, uint8_t *out) {
    const int64_t half = int64_t(1) << 31;
    const int bpp = s.bitsPerPixel;
    for (int X = 0; X < width; ++X) {
        const int ix = int((walk.sx + X * walk.dx + half) >> 32);
        const int iy = int((walk.sy + X * walk.dy + half) >> 32);
        const bool inside = unsigned(ix) < unsigned(s.width) && unsigned(iy) < unsigned(s.height);
        SetIndex(out, X, bpp, inside ? GetIndex(s.rows[size_t(iy)], ix, bpp) : s.fill[0]);
    }
}

} // namespace

void RotateRow(const RotateSource &source, const RotateMapping &map, RotateFilter filter, int Y, int width,
               uint8_t *out) {
    const RowWalk walk{map.x0 + Y * map.xdy, map.y0 + Y * map.ydy, map.xdx, map.ydx};
    if (filter == RotateFilter::Nearest || source.channels == 0) {
        NearestRow(source, walk, width, out);
        return;
    }
    switch (source.channels) {
    case 1: ChannelRowFor<1>(source, walk, filter, width, out); break;
    case 3: ChannelRowFor<3>(source, walk, filter, width, out); break;
    default: ChannelRowFor<4>(source, walk, filter, width, out); break;
    }
}

} // namespace imaging::transform_detail
