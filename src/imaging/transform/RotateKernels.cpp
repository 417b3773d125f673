// Inner loops of free rotation.
//
// Arithmetic (identical in the portable, SSE2 and AVX2 code, so all give the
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

#ifdef OVO_SSE2_KERNELS
#include <emmintrin.h>
#endif
#ifdef OVO_AVX2_KERNELS
#include <immintrin.h>
#endif

namespace imaging::transform_detail {

namespace {

// The 32.32 fraction is cut to its top 7 bits, giving 128 phases. The bilinear weights (128 - f,
// f) then multiply to 2^14 over both axes, which the >> 14 with 2^13 rounding removes.
constexpr int kPhaseBits = 7;
constexpr int kPhases = 1 << kPhaseBits;
// The horizontal sum has scale 2^11. The >> 5 brings it to 2^6, and the vertical weights bring it
// back to 2^17, which the final >> 17 removes.
constexpr int kCubicBits = 11;

using Taps4 = std::array<int16_t, 4>;

// Catmull-Rom (a = -0.5) weights of the four taps around each phase, summing to 2^11.
struct CubicTable {
    // Indexed by phase. The four taps weight source positions ix - 1, ix, ix + 1 and ix + 2.
    std::array<Taps4, kPhases> w{};
    CubicTable() {
        for (int p = 0; p < kPhases; ++p) {
            // t is the sample's distance past tap 1. For example, p = 0 gives t = 0, so f is {0,
            // 1, 0, 0} and the weights are {0, 2048, 0, 0}.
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
            // Tap 1 is the nearer tap for t < 0.5, and tap 2 otherwise.
            w[size_t(p)][big] = int16_t(w[size_t(p)][big] + ((1 << kCubicBits) - sum));
        }
    }
};
// The function-local static builds the table once, on the first call, and C++ makes that
// initialisation thread-safe, so rows rotated in parallel can all call this.
const Taps4 *CubicWeights() {
    static const CubicTable table;
    return table.w.data();
}

// Only the bicubic result needs this clamp: Catmull-Rom has negative side taps, so it can
// overshoot below 0 or above 255 next to sharp edges.
inline int Clamp255(int v) {
    return v < 0 ? 0 : (v > 255 ? 255 : v);
}

// One sample position: the first tap's neighbour (ix, iy) and the phases.
struct Sample {
    // ix and iy are the integer parts of the coordinates, and fx and fy are their 7-bit phases.
    int ix, iy, fx, fy;
};
// The arithmetic shift floors. For example, sx = 2.75 * 2^32 gives ix = 2 and fx = 96, while sx =
// -0.25 * 2^32 gives ix = -1 and fx = 96.
inline Sample At(int64_t sx, int64_t sy) {
    return Sample{int(sx >> 32), int(sy >> 32), int((sx >> (32 - kPhaseBits)) & (kPhases - 1)),
                  int((sy >> (32 - kPhaseBits)) & (kPhases - 1))};
}

// The pixel at (x, y), or the fill pixel outside the picture.
inline const uint8_t *Tap(const RotateSource &s, int x, int y, int C) {
    // The unsigned casts turn negative coordinates into huge values, so one comparison per axis
    // catches both sides.
    if (unsigned(x) >= unsigned(s.width) || unsigned(y) >= unsigned(s.height))
        return s.fill;
    return s.rows[size_t(y)] + size_t(x) * C;
}

// Blends each row with fx and then the two rows with fy. A row sum is at most 255 * 128 = 32640.
// The result is at most (255 * 16384 + 8192) >> 14 = 255, so no clamp is needed here.
template <int C> void BilinearPixel(const RotateSource &s, const Sample &p, uint8_t *out) {
    const uint8_t *p00 = Tap(s, p.ix, p.iy, C), *p01 = Tap(s, p.ix + 1, p.iy, C);
    const uint8_t *p10 = Tap(s, p.ix, p.iy + 1, C), *p11 = Tap(s, p.ix + 1, p.iy + 1, C);
    for (int c = 0; c < C; ++c) {
        const int r0 = p00[c] * (kPhases - p.fx) + p01[c] * p.fx;
        const int r1 = p10[c] * (kPhases - p.fx) + p11[c] * p.fx;
        out[c] = uint8_t((r0 * (kPhases - p.fy) + r1 * p.fy + (1 << 13)) >> 14);
    }
}

// Reads the 4x4 block from (ix - 1, iy - 1). Each row is rounded to scale 2^6 before the vertical
// weights are applied, in the same order as the vector code, so all paths give the same bytes.
template <int C> void BicubicPixel(const RotateSource &s, const Taps4 *cubic, const Sample &p, uint8_t *out) {
    const Taps4 &wx = cubic[p.fx], &wy = cubic[p.fy];
    int acc[C] = {};
    for (int k = 0; k < 4; ++k) {
        const uint8_t *t[4];
        for (int i = 0; i < 4; ++i)
            t[i] = Tap(s, p.ix - 1 + i, p.iy - 1 + k, C);
        for (int c = 0; c < C; ++c) {
            const int r = t[0][c] * wx[0] + t[1][c] * wx[1] + t[2][c] * wx[2] + t[3][c] * wx[3];
            // The rounded row value can be negative; >> on it rounds toward minus infinity, as the
            // vector shifts do.
            acc[c] += ((r + 16) >> 5) * wy[size_t(k)];
        }
    }
    for (int c = 0; c < C; ++c)
        out[c] = uint8_t(Clamp255((acc[c] + (1 << 16)) >> 17));
}

// Puts a in the low and b in the high 16 bits. Broadcast to every 32-bit lane, madd then yields x0
// * a + x1 * b per channel.
inline int32_t PairOf(int16_t a, int16_t b) {
    return int32_t(uint32_t(uint16_t(b)) << 16 | uint16_t(a));
}

#ifdef OVO_SSE2_KERNELS
// Two neighbouring pixels at p as 16-bit pairs per channel: [a0 b0 a1 b1 ...].
template <int C> inline __m128i PairUp(const uint8_t *p) {
    // Loads 8 bytes at p and widens them to 16-bit words.
    const __m128i v =
        _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i *>(p)), _mm_setzero_si128());
    // Shifting by C words lines up the second pixel's channels with the first's, and interleaving
    // gives pairs for madd. With C = 3 the fourth pair holds other bytes, which Store never
    // writes.
    return _mm_unpacklo_epi16(v, _mm_srli_si128(v, 2 * C));
}

template <int C> inline void Store(uint8_t *out, __m128i v32) {
    // Signed then unsigned saturating packs clamp each 32-bit result to 0..255. This serves as
    // Clamp255 for bicubic, and the low 4 bytes hold channels 0..3.
    const __m128i b = _mm_packus_epi16(_mm_packs_epi32(v32, v32), v32);
    const uint32_t px = uint32_t(_mm_cvtsi128_si32(b));
    std::memcpy(out, &px, C);
}

// Reads rows iy and iy + 1 with no Tap checks. OnePixel only calls this when both rows and the
// 8-byte loads lie inside the picture.
template <int C> inline void BilinearPixelSse2(const RotateSource &s, const Sample &p, uint8_t *out) {
    const uint8_t *p0 = s.rows[size_t(p.iy)] + size_t(p.ix) * C;
    const uint8_t *p1 = s.rows[size_t(p.iy) + 1] + size_t(p.ix) * C;
    const __m128i wx = _mm_set1_epi32(PairOf(int16_t(kPhases - p.fx), int16_t(p.fx)));
    const __m128i wy = _mm_set1_epi32(PairOf(int16_t(kPhases - p.fy), int16_t(p.fy)));
    const __m128i r0 = _mm_madd_epi16(PairUp<C>(p0), wx);
    const __m128i r1 = _mm_madd_epi16(PairUp<C>(p1), wx);
    // Row 0's channel sums go to the low 64 bits and row 1's to the high 64 bits. They are at most
    // 32640, so the pack does not saturate.
    const __m128i t = _mm_packs_epi32(r0, r1);
    // Interleaving row 0 with row 1 per channel lets one madd compute r0 * (128 - fy) + r1 * fy.
    __m128i v = _mm_madd_epi16(_mm_unpacklo_epi16(t, _mm_srli_si128(t, 8)), wy);
    v = _mm_srai_epi32(_mm_add_epi32(v, _mm_set1_epi32(1 << 13)), 14);
    Store<C>(out, v);
}

template <int C>
inline void BicubicPixelSse2(const RotateSource &s, const Taps4 *cubic, const Sample &p, uint8_t *out) {
    const Taps4 &wx = cubic[p.fx], &wy = cubic[p.fy];
    // wx01 weights taps 0 and 1, read at q. wx23 weights taps 2 and 3, read at q + 2C.
    const __m128i wx01 = _mm_set1_epi32(PairOf(wx[0], wx[1])), wx23 = _mm_set1_epi32(PairOf(wx[2], wx[3]));
    const __m128i round = _mm_set1_epi32(16);
    __m128i r[4];
    for (int k = 0; k < 4; ++k) {
        const uint8_t *q = s.rows[size_t(p.iy - 1 + k)] + size_t(p.ix - 1) * C;
        const __m128i a =
            _mm_add_epi32(_mm_madd_epi16(PairUp<C>(q), wx01), _mm_madd_epi16(PairUp<C>(q + 2 * C), wx23));
        // The positive Catmull-Rom weights sum to at most 2304, so a rounded row is at most 255 *
        // 2304 >> 5 = 18360. It fits the 16-bit pack below.
        r[k] = _mm_srai_epi32(_mm_add_epi32(a, round), 5);
    }
    const __m128i wy01 = _mm_set1_epi32(PairOf(wy[0], wy[1])), wy23 = _mm_set1_epi32(PairOf(wy[2], wy[3]));
    const __m128i t01 = _mm_packs_epi32(r[0], r[1]), t23 = _mm_packs_epi32(r[2], r[3]);
    __m128i v = _mm_add_epi32(_mm_madd_epi16(_mm_unpacklo_epi16(t01, _mm_srli_si128(t01, 8)), wy01),
                              _mm_madd_epi16(_mm_unpacklo_epi16(t23, _mm_srli_si128(t23, 8)), wy23));
    // The same 2^16 rounding and >> 17 as BicubicPixel. Store's packs then clamp the result.
    v = _mm_srai_epi32(_mm_add_epi32(v, _mm_set1_epi32(1 << 16)), 17);
    Store<C>(out, v);
}
#endif

#ifdef OVO_AVX2_KERNELS
// Two output pixels at once, one per 128-bit lane.

// 16-bit pairs (tap 0, tap 1) per channel from the bytes of two neighbouring
// pixels at `offset` in each lane.
template <int C> OVO_TARGET_AVX2 inline __m256i PairShuffle(int offset) {
    // Makes a per-lane pshufb mask. Each 16-bit word takes byte offset + tap * C + channel, and -1
    // zeroes its high byte, which zero-extends it; channels at or above C become 0. For example, C
    // = 3 and offset 0 give bytes 0, 3, 1, 4, 2, 5.
    alignas(32) int8_t m[32];
    for (int lane = 0; lane < 2; ++lane)
        for (int i = 0; i < 8; ++i) {
            const int channel = i / 2, tap = i % 2;
            m[lane * 16 + 2 * i] = channel < C ? int8_t(offset + tap * C + channel) : int8_t(-1);
            m[lane * 16 + 2 * i + 1] = -1;
        }
    return _mm256_load_si256(reinterpret_cast<const __m256i *>(m));
}

// lo becomes lane 0 (sample a) and hi becomes lane 1 (sample b).
OVO_TARGET_AVX2 inline __m256i Lanes(__m128i lo, __m128i hi) {
    return _mm256_inserti128_si256(_mm256_castsi128_si256(lo), hi, 1);
}

// Lane 0's pixel goes to out and lane 1's to out + C, so the two samples must be neighbouring
// outputs.
template <int C> OVO_TARGET_AVX2 inline void StorePair(uint8_t *out, __m256i v32) {
    const __m256i b = _mm256_packus_epi16(_mm256_packs_epi32(v32, v32), v32);
    const uint32_t first = uint32_t(_mm_cvtsi128_si32(_mm256_castsi256_si128(b)));
    const uint32_t second = uint32_t(_mm_cvtsi128_si32(_mm256_extracti128_si256(b, 1)));
    std::memcpy(out, &first, C);
    std::memcpy(out + C, &second, C);
}

// The four weights of sample a in the low lane, of b in the high lane.
OVO_TARGET_AVX2 inline __m256i WeightLanes(const Taps4 &wa, const Taps4 &wb) {
    // Taps4 is 8 bytes. The low 128 bits hold a's weights in dwords 0 and 1 and b's in dwords 2
    // and 3.
    return _mm256_castsi128_si256(
        _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i *>(wa.data())),
                           _mm_loadl_epi64(reinterpret_cast<const __m128i *>(wb.data()))));
}

// tap01 and tap23 pick taps 0-1 and 2-3 of a row. row1 picks taps 0-1 from byte 8, where the
// bilinear loader places the second source row.
template <int C> struct Avx2Consts { __m256i tap01, tap23, row1; };

template <int C>
OVO_TARGET_AVX2 inline void BilinearPairAvx2(const RotateSource &s, const Avx2Consts<C> &k, const Sample &a,
                                             const Sample &b, uint8_t *out) {
    // Each lane holds 8 bytes of row iy from tap ix, followed by 8 bytes of row iy + 1.
    auto rowsOf = [&](const Sample &p) {
        const uint8_t *r0 = s.rows[size_t(p.iy)] + size_t(p.ix) * C;
        const uint8_t *r1 = s.rows[size_t(p.iy) + 1] + size_t(p.ix) * C;
        return _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i *>(r0)),
                                  _mm_loadl_epi64(reinterpret_cast<const __m128i *>(r1)));
    };
    const __m256i px = Lanes(rowsOf(a), rowsOf(b));
    const __m256i wx = Lanes(_mm_set1_epi32(PairOf(int16_t(kPhases - a.fx), int16_t(a.fx))),
                             _mm_set1_epi32(PairOf(int16_t(kPhases - b.fx), int16_t(b.fx))));
    const __m256i wy = Lanes(_mm_set1_epi32(PairOf(int16_t(kPhases - a.fy), int16_t(a.fy))),
                             _mm_set1_epi32(PairOf(int16_t(kPhases - b.fy), int16_t(b.fy))));
    const __m256i r0 = _mm256_madd_epi16(_mm256_shuffle_epi8(px, k.tap01), wx);
    const __m256i r1 = _mm256_madd_epi16(_mm256_shuffle_epi8(px, k.row1), wx);
    const __m256i t = _mm256_packs_epi32(r0, r1);
    __m256i v = _mm256_madd_epi16(_mm256_unpacklo_epi16(t, _mm256_srli_si256(t, 8)), wy);
    v = _mm256_srai_epi32(_mm256_add_epi32(v, _mm256_set1_epi32(1 << 13)), 14);
    StorePair<C>(out, v);
}

template <int C>
OVO_TARGET_AVX2 inline void BicubicPairAvx2(const RotateSource &s, const Avx2Consts<C> &k, const Taps4 *cubic,
                                            const Sample &a, const Sample &b, uint8_t *out) {
    // pickA sends dword 0 (a's taps 0-1) to every slot of lane 0 and dword 2 (b's taps 0-1) to
    // lane 1. pickB does the same with dwords 1 and 3 for taps 2-3.
    const __m256i pickA = _mm256_setr_epi32(0, 0, 0, 0, 2, 2, 2, 2);
    const __m256i pickB = _mm256_setr_epi32(1, 1, 1, 1, 3, 3, 3, 3);
    const __m256i wxq = WeightLanes(cubic[a.fx], cubic[b.fx]), wyq = WeightLanes(cubic[a.fy], cubic[b.fy]);
    const __m256i wx01 = _mm256_permutevar8x32_epi32(wxq, pickA),
                  wx23 = _mm256_permutevar8x32_epi32(wxq, pickB);
    const __m256i round = _mm256_set1_epi32(16);
    __m256i r[4];
    for (int j = 0; j < 4; ++j) {
        const uint8_t *qa = s.rows[size_t(a.iy - 1 + j)] + size_t(a.ix - 1) * C;
        const uint8_t *qb = s.rows[size_t(b.iy - 1 + j)] + size_t(b.ix - 1) * C;
        // Loads 16 bytes from tap ix - 1 of each row. That is exactly 4 taps for C = 4 and 12 used
        // bytes for C = 3, hence the span of 16 in LimitsFor.
        const __m256i px = Lanes(_mm_loadu_si128(reinterpret_cast<const __m128i *>(qa)),
                                 _mm_loadu_si128(reinterpret_cast<const __m128i *>(qb)));
        const __m256i sum = _mm256_add_epi32(_mm256_madd_epi16(_mm256_shuffle_epi8(px, k.tap01), wx01),
                                             _mm256_madd_epi16(_mm256_shuffle_epi8(px, k.tap23), wx23));
        r[j] = _mm256_srai_epi32(_mm256_add_epi32(sum, round), 5);
    }
    const __m256i wy01 = _mm256_permutevar8x32_epi32(wyq, pickA),
                  wy23 = _mm256_permutevar8x32_epi32(wyq, pickB);
    const __m256i t01 = _mm256_packs_epi32(r[0], r[1]), t23 = _mm256_packs_epi32(r[2], r[3]);
    __m256i v =
        _mm256_add_epi32(_mm256_madd_epi16(_mm256_unpacklo_epi16(t01, _mm256_srli_si256(t01, 8)), wy01),
                         _mm256_madd_epi16(_mm256_unpacklo_epi16(t23, _mm256_srli_si256(t23, 8)), wy23));
    v = _mm256_srai_epi32(_mm256_add_epi32(v, _mm256_set1_epi32(1 << 16)), 17);
    StorePair<C>(out, v);
}

// The whole row, in pairs where both samples allow the vector loads.
template <int C, bool Cubic>
OVO_TARGET_AVX2 void ChannelRowAvx2(const RotateSource &s, int64_t sx, int64_t sy, int64_t dx, int64_t dy,
                                    int width, uint8_t *out, int avxHiX, int sseHiX);
#endif

// Limits of the first tap's neighbour (ix) for which every tap is inside
// the picture and vector loads of `span` bytes from the first tap stay
// inside the row's own pixels.
struct Limits {
    // The taps run from ix - reachLo to ix + reachHi: 0 to 1 for bilinear, and -1 to 2 for
    // bicubic.
    int reachLo, reachHi;
    int insideHiX; // ix <= this: every tap inside horizontally
    int loadHiX;   // ix <= this: loads inside the row
};
template <int C> Limits LimitsFor(const RotateSource &s, bool cubic, int span) {
    Limits l;
    l.reachLo = cubic ? 1 : 0;
    l.reachHi = cubic ? 2 : 1;
    l.insideHiX = s.width - 1 - l.reachHi;
    // The load starts at tap ix - reachLo and must end by width * C. For example, width 100, C =
    // 3, span 16 and bicubic give (300 - 16) / 3 + 1 = 95. A row shorter than one load gives -1,
    // so no ix >= 0 passes.
    l.loadHiX = s.width * C < span ? -1 : (s.width * C - span) / C + l.reachLo;
    return l;
}

template <int C, bool Cubic>
inline void OnePixel(const RotateSource &s, const Taps4 *cubic, const Sample &p, uint8_t *o, bool sse,
                     int sseHiX) {
    const int reachLo = Cubic ? 1 : 0, reachHi = Cubic ? 2 : 1;
    // When every tap is outside, each one reads the fill, and because the weights sum to the full
    // scale the result would equal the fill anyway. The copy gives the same bytes faster.
    if (p.ix + reachHi < 0 || p.ix - reachLo >= s.width || p.iy + reachHi < 0 || p.iy - reachLo >= s.height) {
        std::memcpy(o, s.fill, C); // wholly outside
        return;
    }
#ifdef OVO_SSE2_KERNELS
    // Only 3- and 4-byte pixels use SSE2; 1-channel pictures always take the portable code.
    if constexpr (C >= 3) {
        // Every tap must be inside vertically and horizontally, and the loads must stay inside the
        // row, because the SSE2 kernels skip Tap's checks.
        if (sse && p.ix - reachLo >= 0 && p.ix <= sseHiX && p.iy - reachLo >= 0 &&
            p.iy + reachHi < s.height) {
            if constexpr (Cubic)
                BicubicPixelSse2<C>(s, cubic, p, o);
            else
                BilinearPixelSse2<C>(s, p, o);
            return;
        }
    }
#endif
    (void)sse;
    (void)sseHiX;
    // The portable kernels handle any position near the edges, mixing in the fill per tap.
    if constexpr (Cubic)
        BicubicPixel<C>(s, cubic, p, o);
    else
        BilinearPixel<C>(s, p, o);
}

#ifdef OVO_AVX2_KERNELS
// The outputs X in [first, last) (within [0, width)) whose sample index
// floor((s0 + X * d) / 2^32) lies in [lo, hi].
void IndexRange(int64_t s0, int64_t d, int lo, int hi, int width, int &first, int &last) {
    // The index floor(v / 2^32) lies in [lo, hi] exactly when a <= v < b.
    const int64_t a = int64_t(lo) << 32, b = (int64_t(hi) + 1) << 32; // a <= s0 + X d < b
    // C++ division truncates toward zero. This version rounds toward minus infinity, which is
    // needed for negative source coordinates.
    auto floorDiv = [](int64_t n, int64_t m) { return n / m - ((n % m != 0) && ((n < 0) != (m < 0))); };
    int64_t f, l;
    if (lo > hi) {
        f = l = 0;
    } else if (d > 0) {
        // For example, s0 = 0.5 * 2^32, d = 2^32, lo = 1 and hi = 3 give f = 1 and l = 4. Outputs
        // 1, 2 and 3 sample 1.5, 2.5 and 3.5.
        f = -floorDiv(s0 - a, d); // ceil((a - s0) / d)
        l = -floorDiv(s0 - b, d); // ceil((b - s0) / d)
    } else if (d < 0) {
        // The first X with s0 + X d < b, and the last X with s0 + X d >= a, plus one for the
        // exclusive end.
        f = floorDiv(s0 - b, -d) + 1; // X (-d) > s0 - b
        l = floorDiv(s0 - a, -d) + 1; // X (-d) <= s0 - a
    } else {
        // With d = 0 every output has the same index, so either all outputs or none qualify.
        const bool in = s0 >= a && s0 < b;
        f = 0, l = in ? width : 0;
    }
    first = int(std::clamp<int64_t>(f, 0, width));
    // last is never below first, so an empty range always has first == last.
    last = int(std::clamp<int64_t>(l, first, width));
}

template <int C, bool Cubic>
OVO_TARGET_AVX2 void ChannelRowAvx2(const RotateSource &s, int64_t sx, int64_t sy, int64_t dx, int64_t dy,
                                    int width, uint8_t *out, int avxHiX, int sseHiX) {
    const Taps4 *cubic = CubicWeights();
    const int reachLo = Cubic ? 1 : 0, reachHi = Cubic ? 2 : 1;
    Avx2Consts<C> k;
    k.tap01 = PairShuffle<C>(0);
    k.tap23 = PairShuffle<C>(2 * C);
    k.row1 = PairShuffle<C>(8);
    // The outputs whose samples all allow the vector loads form one run.
    int xa, xb, ya, yb;
    // avxHiX bounds ix for both tap containment and the 16- or 8-byte loads. The vertical range
    // keeps all four (or two) rows inside the picture.
    IndexRange(sx, dx, reachLo, avxHiX, width, xa, xb);
    IndexRange(sy, dy, reachLo, s.height - 1 - reachHi, width, ya, yb);
    // Along a row each index changes monotonically, so each range is one contiguous run, and their
    // intersection is one run too.
    const int first = std::max(xa, ya), last = std::max(first, std::min(xb, yb));
    auto single = [&](int X) {
        OnePixel<C, Cubic>(s, cubic, At(sx + X * dx, sy + X * dy), out + size_t(X) * C, true, sseHiX);
    };
    for (int X = 0; X < first; ++X)
        single(X);
    int X = first;
    // Steps in pairs while both X and X + 1 lie in the run. An odd leftover and the outputs after
    // the run go to the loop below.
    for (int64_t px = sx + X * dx, py = sy + X * dy; X + 1 < last; X += 2, px += 2 * dx, py += 2 * dy) {
        const Sample a = At(px, py), b = At(px + dx, py + dy);
        if constexpr (Cubic)
            BicubicPairAvx2<C>(s, k, cubic, a, b, out + size_t(X) * C);
        else
            BilinearPairAvx2<C>(s, k, a, b, out + size_t(X) * C);
    }
    for (; X < width; ++X)
        single(X);
}
#endif

template <int C, bool Cubic>
void ChannelRow(const RotateSource &s, int64_t sx, int64_t sy, int64_t dx, int64_t dy, int width,
                uint8_t *out) {
    // Vector loads: SSE2 reads 8 bytes at the first tap (bicubic: also at the
    // third); AVX2 bicubic reads 16 bytes at the first tap, bilinear 8 bytes.
    const Limits sseL = LimitsFor<C>(s, Cubic, Cubic ? 2 * C + 8 : 8);
    // An output can use SSE2 only when its ix meets both the containment limit and the load limit.
    const int sseHiX = std::min(sseL.insideHiX, sseL.loadHiX);
#ifdef OVO_AVX2_KERNELS
    if constexpr (C >= 3) {
        // When UseAvx2() allows it, the whole row goes to the AVX2 path for 3 and 4 channels. That
        // path still uses SSE2 and portable code for its edge pixels.
        if (UseAvx2()) {
            const Limits avxL = LimitsFor<C>(s, Cubic, Cubic ? 16 : 8);
            ChannelRowAvx2<C, Cubic>(s, sx, sy, dx, dy, width, out, std::min(avxL.insideHiX, avxL.loadHiX),
                                     sseHiX);
            return;
        }
    }
#endif
    const Taps4 *cubic = CubicWeights();
    // SimdEnabled() is asked once per row, not once per pixel.
    const bool sse = SimdEnabled();
    for (int X = 0; X < width; ++X, sx += dx, sy += dy)
        OnePixel<C, Cubic>(s, cubic, At(sx, sy), out + size_t(X) * C, sse, sseHiX);
}

template <int C>
void ChannelRowFor(const RotateSource &s, RotateFilter f, int64_t sx, int64_t sy, int64_t dx, int64_t dy,
                   int width, uint8_t *out) {
    // The filter is chosen once per row, so each inner loop is compiled for a fixed filter and
    // channel count.
    if (f == RotateFilter::Bicubic)
        ChannelRow<C, true>(s, sx, sy, dx, dy, width, out);
    else
        ChannelRow<C, false>(s, sx, sy, dx, dy, width, out);
}

void NearestRow(const RotateSource &s, int64_t sx, int64_t sy, int64_t dx, int64_t dy, int width,
                uint8_t *out) {
    // Adding half before the shift rounds to the nearest pixel index. For example, sx = 2.6 * 2^32
    // reads pixel 3.
    const int64_t half = int64_t(1) << 31;
    const int bpp = s.bitsPerPixel;
    for (int X = 0; X < width; ++X, sx += dx, sy += dy) {
        const int ix = int((sx + half) >> 32), iy = int((sy + half) >> 32);
        const bool inside = unsigned(ix) < unsigned(s.width) && unsigned(iy) < unsigned(s.height);
        // Outside the picture, the fill's first byte is written as the index value.
        SetIndex(out, X, bpp, inside ? GetIndex(s.rows[size_t(iy)], ix, bpp) : s.fill[0]);
    }
}

} // namespace

void RotateRow(const RotateSource &source, const RotateMapping &map, RotateFilter filter, int Y, int width,
               uint8_t *out) {
    // Each row starts at (x0, y0) moved Y times by (xdy, ydy). Along the row, each output column
    // adds (xdx, ydx).
    const int64_t sx = map.x0 + Y * map.xdy, sy = map.y0 + Y * map.ydy;
    // Palette pictures have channels 0 and always take the nearest pixel, whatever filter was
    // asked for.
    if (filter == RotateFilter::Nearest || source.channels == 0) {
        NearestRow(source, sx, sy, map.xdx, map.ydx, width, out);
        return;
    }
    // Only 1, 3 or 4 channels reach this switch; the default case serves 4.
    switch (source.channels) {
    case 1: ChannelRowFor<1>(source, filter, sx, sy, map.xdx, map.ydx, width, out); break;
    case 3: ChannelRowFor<3>(source, filter, sx, sy, map.xdx, map.ydx, width, out); break;
    default: ChannelRowFor<4>(source, filter, sx, sy, map.xdx, map.ydx, width, out); break;
    }
}

} // namespace imaging::transform_detail
