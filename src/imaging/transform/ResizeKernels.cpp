// Separable resampling kernels.
//
// Both passes compute, per byte, clamp((sum w * p + 2^(shift-1)) >> shift)
// in 32-bit integers with 16-bit weights; the portable and the SSE2 code
// give the same bytes.
#include "imaging/transform/ResizeKernels.h"

#include "imaging/transform/TransformInternal.h"

#include <algorithm>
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

// Equals 1 at 0 and 0 at 1 and 2, with negative lobes between 1 and 2.
double CatmullRom(double x) {
    x = std::abs(x);
    if (x < 1.0)
        return (1.5 * x - 2.5) * x * x + 1.0;
    if (x < 2.0)
        return ((-0.5 * x + 2.5) * x - 4.0) * x + 2.0;
    return 0.0;
}

double Triangle(double x) {
    x = std::abs(x);
    return x < 1.0 ? 1.0 - x : 0.0;
}

// Negative Catmull-Rom lobes can push sums outside 0..255.
inline uint8_t Clamp255(int v) {
    return uint8_t(v < 0 ? 0 : (v > 255 ? 255 : v));
}

} // namespace

AxisWeights MakeAxisWeights(int inSize, int outSize, ResizeFilter filter) {
    AxisWeights axis;
    axis.inSize = inSize;
    axis.outSize = outSize;
    // A scale above 1 means shrinking.
    const double scale = double(inSize) / outSize;

    // Real-valued weights of each output position over source positions
    // first[i] ... first[i] + weights[i].size() - 1.
    std::vector<int> first(static_cast<size_t>(outSize));
    std::vector<std::vector<double>> real(static_cast<size_t>(outSize));
    int maxTaps = 1;
    for (int i = 0; i < outSize; ++i) {
        std::vector<double> &w = real[size_t(i)];
        int lo, hi;
        // Example: in = 5, out = 2 gives scale 2.5; output 0 covers [0, 2.5), so sources 0..2 get
        // weights 1, 1, 0.5, normalised to 0.4, 0.4, 0.2.
        if (filter == ResizeFilter::Resample && scale > 1.0) {
            // Area average: how much of each source pixel the output pixel covers.
            const double a = i * scale, b = (i + 1) * scale;
            lo = std::max(0, int(std::floor(a)));
            hi = std::min(inSize - 1, int(std::ceil(b)) - 1);
            for (int j = lo; j <= hi; ++j)
                w.push_back(std::min(b, j + 1.0) - std::max(a, double(j)));
        } else {
            const double radius = filter == ResizeFilter::Bicubic ? 2.0 : 1.0;
            const double stretch = std::max(scale, 1.0); // widen the kernel when shrinking
            // The output centre in source coordinates. Example for a triangle enlarging 2 to 4:
            // output 1 has centre 0.75, so source 0 gets 0.75 and source 1 gets 0.25.
            const double centre = (i + 0.5) * scale;
            const double support = radius * stretch;
            lo = std::max(0, int(std::floor(centre - support - 0.5)));
            hi = std::min(inSize - 1, int(std::ceil(centre + support - 0.5)));
            for (int j = lo; j <= hi; ++j) {
                const double v = filter == ResizeFilter::Bicubic ? CatmullRom((j + 0.5 - centre) / stretch)
                                                                 : Triangle((j + 0.5 - centre) / stretch);
                w.push_back(v);
            }
        }
        // Drop zero weights at both ends.
        size_t b = 0, e = w.size();
        // Trimming the zero weights shortens the tap count that every output pays for.
        while (b < e && w[b] == 0.0)
            ++b;
        while (e > b && w[e - 1] == 0.0)
            --e;
        if (b == e) { // cannot happen for sane sizes; keep the nearest pixel
            w.assign(1, 1.0);
            lo = std::clamp(int((i + 0.5) * scale), 0, inSize - 1);
            b = 0;
        } else {
            w = std::vector<double>(w.begin() + std::ptrdiff_t(b), w.begin() + std::ptrdiff_t(e));
        }
        // `lo` plus the trimmed leading count is the first source with a non-zero weight.
        first[size_t(i)] = lo + int(b);
        double sum = 0;
        for (double v : w)
            sum += v;
        // Normalising makes weights cut off by a picture edge still sum to 1. `w` refers into
        // `real`, so `real` holds the normalised values used below.
        for (double &v : w)
            v /= sum;
        maxTaps = std::max(maxTaps, int(w.size()));
    }

    // Taps are rounded up to even, because the vector loops take weights in pairs; the stride is
    // rounded to a multiple of 4 for the four-tap AVX2 steps. E.g. 5 taps give taps = 6 and stride
    // = 8.
    axis.taps = (maxTaps + 1) & ~1;
    axis.stride = (maxTaps + 3) & ~3;
    // With a window of sourceTaps pixels, `start` can always be placed so the window fits inside
    // the row.
    axis.sourceTaps = std::min(axis.taps, inSize);
    // Fixed-point scale: as fine as 16-bit weights allow, at most 2^22 so
    // 255 * sum |w| stays well inside 32 bits.
    double largest = 0;
    for (const auto &w : real)
        for (double v : w)
            largest = std::max(largest, std::abs(v));
    int shift = 22;
    // The shift drops until the largest weight, with a rounding margin, fits int16; e.g. a largest
    // weight of 1 gives shift 14, and 0.4 gives 16.
    while (shift > 1 && largest * double(1 << shift) + 2.0 > 32767.0)
        --shift;
    axis.shift = shift;

    axis.start.resize(size_t(outSize));
    // Zero-filling makes the padding taps up to the stride contribute nothing.
    axis.weights.assign(size_t(outSize) * size_t(axis.stride), 0);
    const double one = double(1 << shift);
    for (int i = 0; i < outSize; ++i) {
        const std::vector<double> &w = real[size_t(i)];
        // The window is pulled back to end inside the row, and the weights move along with it;
        // e.g. inSize 10, 4 source taps and first = 8 give start 6 and weights at offsets 2 and 3.
        const int start = std::max(0, std::min(first[size_t(i)], inSize - axis.sourceTaps));
        axis.start[size_t(i)] = start;
        int16_t *q = axis.weights.data() + size_t(i) * size_t(axis.stride);
        // Rounding the running sum keeps every weight within one unit of
        // its real value and makes the weights sum to exactly 2^shift.
        double cumulative = 0;
        long previous = 0;
        for (size_t k = 0; k < w.size(); ++k) {
            cumulative += w[k];
            // The last weight is forced so each row sums to exactly 2^shift and a flat area stays
            // flat. E.g. 0.4, 0.4, 0.2 at shift 16 give running sums 26214, 52429, 65536, hence
            // weights 26214, 26215, 13107.
            const long now = k + 1 == w.size() ? long(1) << shift : std::lround(cumulative * one);
            q[size_t(first[size_t(i)] - start) + k] = int16_t(now - previous);
            previous = now;
        }
    }
    return axis;
}

namespace {

#ifdef OVO_AVX2_KERNELS
// 32 bytes at a time; returns how many bytes it did.
OVO_TARGET_AVX2 int VerticalAvx2(const uint8_t *const *rows, const int16_t *w, int taps, int shift,
                                 uint8_t *out, int n) {
    // Each accumulator starts at half a unit, so the shift rounds to nearest.
    const __m256i zero = _mm256_setzero_si256(), r = _mm256_set1_epi32(1 << (shift - 1));
    int i = 0;
    for (; i + 32 <= n; i += 32) {
        __m256i a0 = r, a1 = r, a2 = r, a3 = r;
        // Taps is even, so rows[k + 1] exists. Loading a pair of weights as one 32-bit value lets
        // madd compute w[k] * row k + w[k + 1] * row k + 1 for each byte.
        for (int k = 0; k < taps; k += 2) {
            int32_t pair;
            std::memcpy(&pair, w + k, 4);
            const __m256i wp = _mm256_set1_epi32(pair);
            const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(rows[k] + i));
            const __m256i y = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(rows[k + 1] + i));
            const __m256i lo = _mm256_unpacklo_epi8(x, y), hi = _mm256_unpackhi_epi8(x, y);
            a0 = _mm256_add_epi32(a0, _mm256_madd_epi16(_mm256_unpacklo_epi8(lo, zero), wp));
            a1 = _mm256_add_epi32(a1, _mm256_madd_epi16(_mm256_unpackhi_epi8(lo, zero), wp));
            a2 = _mm256_add_epi32(a2, _mm256_madd_epi16(_mm256_unpacklo_epi8(hi, zero), wp));
            a3 = _mm256_add_epi32(a3, _mm256_madd_epi16(_mm256_unpackhi_epi8(hi, zero), wp));
        }
        // The in-lane unpacks and packs cancel out: the bytes come back in order.
        const __m256i p01 = _mm256_packs_epi32(_mm256_srai_epi32(a0, shift), _mm256_srai_epi32(a1, shift));
        const __m256i p23 = _mm256_packs_epi32(_mm256_srai_epi32(a2, shift), _mm256_srai_epi32(a3, shift));
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(out + i), _mm256_packus_epi16(p01, p23));
    }
    // The count is a multiple of 32; the caller finishes the rest.
    return i;
}
#endif

} // namespace

// AVX2 runs first, SSE2 continues from where it stopped, and the scalar loop finishes the tail, so
// every path starts from the same `i`.
void ResizeVertical(const uint8_t *const *rows, const int16_t *w, int taps, int shift, uint8_t *out, int n) {
    const int round = 1 << (shift - 1);
    int i = 0;
#ifdef OVO_AVX2_KERNELS
    if (UseAvx2())
        i = VerticalAvx2(rows, w, taps, shift, out, n);
#endif
#ifdef OVO_SSE2_KERNELS
    if (SimdEnabled()) {
        const __m128i zero = _mm_setzero_si128(), r = _mm_set1_epi32(round);
        for (; i + 16 <= n; i += 16) {
            __m128i a0 = r, a1 = r, a2 = r, a3 = r;
            for (int k = 0; k < taps; k += 2) {
                int32_t pair;
                std::memcpy(&pair, w + k, 4);
                const __m128i wp = _mm_set1_epi32(pair);
                const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i *>(rows[k] + i));
                const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i *>(rows[k + 1] + i));
                const __m128i lo = _mm_unpacklo_epi8(x, y), hi = _mm_unpackhi_epi8(x, y);
                a0 = _mm_add_epi32(a0, _mm_madd_epi16(_mm_unpacklo_epi8(lo, zero), wp));
                a1 = _mm_add_epi32(a1, _mm_madd_epi16(_mm_unpackhi_epi8(lo, zero), wp));
                a2 = _mm_add_epi32(a2, _mm_madd_epi16(_mm_unpacklo_epi8(hi, zero), wp));
                a3 = _mm_add_epi32(a3, _mm_madd_epi16(_mm_unpackhi_epi8(hi, zero), wp));
            }
            const __m128i lo16 = _mm_packs_epi32(_mm_srai_epi32(a0, shift), _mm_srai_epi32(a1, shift));
            const __m128i hi16 = _mm_packs_epi32(_mm_srai_epi32(a2, shift), _mm_srai_epi32(a3, shift));
            _mm_storeu_si128(reinterpret_cast<__m128i *>(out + i), _mm_packus_epi16(lo16, hi16));
        }
    }
#endif
    // The scalar loop also runs over padded taps; their weights are zero, but their row pointers
    // must still be valid.
    for (; i < n; ++i) {
        int acc = round;
        for (int k = 0; k < taps; ++k)
            acc += w[k] * rows[k][i];
        out[i] = Clamp255(acc >> shift);
    }
}

namespace {

template <int C>
void HorizontalScalar(const uint8_t *in, uint8_t *out, const AxisWeights &axis, int from, int to) {
    // Only sourceTaps pixels are read, so this loop never reads past start + sourceTaps, which is
    // at most the row width. It is the fallback for every output pixel the vector paths leave.
    const int used = axis.sourceTaps, shift = axis.shift;
    for (int i = from; i < to; ++i) {
        const uint8_t *p = in + size_t(axis.start[size_t(i)]) * C;
        const int16_t *w = axis.weights.data() + size_t(i) * size_t(axis.stride);
        int acc[C];
        for (int c = 0; c < C; ++c)
            acc[c] = 1 << (shift - 1);
        for (int k = 0; k < used; ++k)
            for (int c = 0; c < C; ++c)
                acc[c] += w[k] * p[k * C + c];
        for (int c = 0; c < C; ++c)
            out[size_t(i) * C + c] = Clamp255(acc[c] >> shift);
    }
}

#ifdef OVO_SSE2_KERNELS
// Output pixels [from, to), two taps at a time.
template <int C>
void HorizontalSse2(const uint8_t *in, uint8_t *out, const AxisWeights &axis, int from, int to) {
    const int taps = axis.taps, shift = axis.shift;
    const __m128i zero = _mm_setzero_si128(), round = _mm_set1_epi32(1 << (shift - 1));
    for (int i = from; i < to; ++i) {
        const uint8_t *p = in + size_t(axis.start[size_t(i)]) * C;
        const int16_t *w = axis.weights.data() + size_t(i) * size_t(axis.stride);
        __m128i acc = round;
        for (int k = 0; k < taps; k += 2) {
            int32_t pair;
            std::memcpy(&pair, w + k, 4);
            // An 8-byte load covers taps k and k + 1 (6 bytes are used when C = 3); SafeCount has
            // checked that it stays inside `readable`.
            const __m128i v =
                _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i *>(p + k * C)), zero);
            // Shifting by C 16-bit elements brings tap k + 1 under tap k, so the interleave forms
            // (tap k, tap k + 1) pairs per channel, and madd gives one 32-bit sum per channel.
            const __m128i m = _mm_unpacklo_epi16(v, _mm_srli_si128(v, 2 * C));
            acc = _mm_add_epi32(acc, _mm_madd_epi16(m, _mm_set1_epi32(pair)));
        }
        acc = _mm_srai_epi32(acc, shift);
        const __m128i b = _mm_packus_epi16(_mm_packs_epi32(acc, acc), zero);
        const uint32_t px = uint32_t(_mm_cvtsi128_si32(b));
        // Only the C result bytes are written.
        std::memcpy(out + size_t(i) * C, &px, C);
    }
}
#endif

#ifdef OVO_AVX2_KERNELS
// Output pixels [0, to) two at a time (one per 128-bit lane), four taps per
// step: one 16-byte load holds taps k ... k + 3, shuffled into 16-bit pairs
// (k, k + 1) and (k + 2, k + 3) per channel. Returns how many it did.
template <int C>
OVO_TARGET_AVX2 int HorizontalAvx2(const uint8_t *in, uint8_t *out, const AxisWeights &axis, int to) {
    static_assert(C == 3 || C == 4);
    const int stride = axis.stride, shift = axis.shift;
    // clang-format off
    const __m256i shufA = C == 3
        ? _mm256_setr_epi8(0, -1, 3, -1, 1, -1, 4, -1, 2, -1, 5, -1, -1, -1, -1, -1,
                           0, -1, 3, -1, 1, -1, 4, -1, 2, -1, 5, -1, -1, -1, -1, -1)
        : _mm256_setr_epi8(0, -1, 4, -1, 1, -1, 5, -1, 2, -1, 6, -1, 3, -1, 7, -1,
                           0, -1, 4, -1, 1, -1, 5, -1, 2, -1, 6, -1, 3, -1, 7, -1);
    const __m256i shufB = C == 3
        ? _mm256_setr_epi8(6, -1, 9, -1, 7, -1, 10, -1, 8, -1, 11, -1, -1, -1, -1, -1,
                           6, -1, 9, -1, 7, -1, 10, -1, 8, -1, 11, -1, -1, -1, -1, -1)
        : _mm256_setr_epi8(8, -1, 12, -1, 9, -1, 13, -1, 10, -1, 14, -1, 11, -1, 15, -1,
                           8, -1, 12, -1, 9, -1, 13, -1, 10, -1, 14, -1, 11, -1, 15, -1);
    // clang-format on
    const __m256i pickA = _mm256_setr_epi32(0, 0, 0, 0, 2, 2, 2, 2);
    const __m256i pickB = _mm256_setr_epi32(1, 1, 1, 1, 3, 3, 3, 3);
    const __m256i round = _mm256_set1_epi32(1 << (shift - 1));
    int i = 0;
    // Pixels i and i + 1 go in the low and high lanes; an odd last pixel is left to the caller.
    for (; i + 2 <= to; i += 2) {
        const uint8_t *p0 = in + size_t(axis.start[size_t(i)]) * C;
        const uint8_t *p1 = in + size_t(axis.start[size_t(i) + 1]) * C;
        const int16_t *w0 = axis.weights.data() + size_t(i) * size_t(stride), *w1 = w0 + stride;
        __m256i acc = round;
        // The loop runs over the whole stride; the weights past the real taps are zero.
        for (int k = 0; k < stride; k += 4) {
            const __m128i lo = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p0 + k * C));
            const __m128i hi = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p1 + k * C));
            const __m256i px = _mm256_inserti128_si256(_mm256_castsi128_si256(lo), hi, 1);
            const __m128i wl = _mm_loadl_epi64(reinterpret_cast<const __m128i *>(w0 + k));
            const __m128i wh = _mm_loadl_epi64(reinterpret_cast<const __m128i *>(w1 + k));
            // Pixel i's four weights fill the low 64 bits and pixel i + 1's the next; the permutes
            // hand each lane its own pairs.
            const __m256i wq = _mm256_castsi128_si256(_mm_unpacklo_epi64(wl, wh));
            const __m256i a =
                _mm256_madd_epi16(_mm256_shuffle_epi8(px, shufA), _mm256_permutevar8x32_epi32(wq, pickA));
            const __m256i b =
                _mm256_madd_epi16(_mm256_shuffle_epi8(px, shufB), _mm256_permutevar8x32_epi32(wq, pickB));
            acc = _mm256_add_epi32(acc, _mm256_add_epi32(a, b));
        }
        acc = _mm256_srai_epi32(acc, shift);
        const __m256i bytes = _mm256_packus_epi16(_mm256_packs_epi32(acc, acc), acc);
        const uint32_t first = uint32_t(_mm_cvtsi128_si32(_mm256_castsi256_si128(bytes)));
        const uint32_t second = uint32_t(_mm_cvtsi128_si32(_mm256_extracti128_si256(bytes, 1)));
        std::memcpy(out + size_t(i) * C, &first, C);
        std::memcpy(out + size_t(i + 1) * C, &second, C);
    }
    // Returns an even count of at most `to`.
    return i;
}
#endif

#if defined(OVO_SSE2_KERNELS) || defined(OVO_AVX2_KERNELS)
// How many leading output pixels can use loads of `span` bytes from the start
// of their tap `lastTap` and stay inside `readable`.
int SafeCount(const AxisWeights &axis, int C, int lastTap, int span, int readable) {
    int n = axis.outSize;
    // Counts down from the last output until output n - 1's load ends within `readable`. E.g.
    // start 10, C = 3, lastTap 2, span 8: (10 + 2) * 3 + 8 = 44, which does not fit in 40.
    while (n > 0 && (int64_t(axis.start[size_t(n - 1)]) + lastTap) * C + span > readable)
        --n;
    return n;
}
#endif

template <int C> void Horizontal(const uint8_t *in, int readable, uint8_t *out, const AxisWeights &axis) {
    int done = 0;
    // Single-channel rows go straight to the scalar loop.
    if constexpr (C >= 3) {
#ifdef OVO_AVX2_KERNELS
        if (UseAvx2())
            done = HorizontalAvx2<C>(in, out, axis, SafeCount(axis, C, axis.stride - 4, 16, readable));
#endif
#ifdef OVO_SSE2_KERNELS
        if (SimdEnabled()) {
            // The last SSE2 step loads 8 bytes from tap taps - 2; SSE2 only extends past what AVX2
            // already did.
            const int safe = SafeCount(axis, C, axis.taps - 2, 8, readable);
            if (safe > done) {
                HorizontalSse2<C>(in, out, axis, done, safe);
                done = safe;
            }
        }
#endif
    }
    // The scalar loop finishes from the last vector output to the end.
    HorizontalScalar<C>(in, out, axis, done, axis.outSize);
    (void)readable;
}

} // namespace

void ResizeHorizontal(const uint8_t *in, int readable, uint8_t *out, int channels, const AxisWeights &axis) {
    switch (channels) {
    case 1: Horizontal<1>(in, readable, out, axis); break;
    case 3: Horizontal<3>(in, readable, out, axis); break;
    // Any channel count other than 1 or 3 is treated as 4.
    default: Horizontal<4>(in, readable, out, axis); break;
    }
}

} // namespace imaging::transform_detail
