// Separable resampling: per-axis fixed-point weights and the row kernels (internal).
#pragma once

#include <cstdint>
#include <vector>

namespace imaging::transform_detail {

enum class ResizeFilter {
    Resample, // triangle (bilinear) when enlarging, exact area average when shrinking
    Bicubic,  // Catmull-Rom, widened by the scale factor when shrinking
};

// Weights of one axis: output position i reads `taps` source positions from
// start[i], with weights[i * stride + k] in units of 2^-shift that sum to
// exactly 2^shift. `taps` is even (the last may be a zero weight) and the
// window always lies inside the source when the source has at least `taps`
// positions; otherwise taps beyond `sourceTaps` carry zero weight. Weights
// from `taps` up to `stride` (a multiple of 4) are zero.
struct AxisWeights {
    int inSize = 0;
    int outSize = 0;
    int taps = 0;       // padded to even
    int stride = 0;     // taps padded to a multiple of 4
    int sourceTaps = 0; // taps that lie inside the source (<= inSize)
    int shift = 14;
    std::vector<int32_t> start;
    std::vector<int16_t> weights;
};

// Builds the weights for resampling inSize positions to outSize.
AxisWeights MakeAxisWeights(int inSize, int outSize, ResizeFilter filter);

// out[i] = clamp((sum_k w[k] * rows[k][i] + round) >> shift) for i < n bytes.
// `rows` and `w` hold `taps` entries (even).
void ResizeVertical(const uint8_t *const *rows, const int16_t *w, int taps, int shift, uint8_t *out, int n);

// One row of `channels` (1, 3 or 4) interleaved bytes per pixel: out pixel i
// from in pixels start[i] ... start[i] + taps - 1. Bytes of `in` up to
// `readable` may be read (at least the row's own pixels); the vector code
// reads whole groups of 4 taps.
void ResizeHorizontal(const uint8_t *in, int readable, uint8_t *out, int channels, const AxisWeights &axis);

} // namespace imaging::transform_detail
