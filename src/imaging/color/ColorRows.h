// Row-level helpers of the colour resolution code: reading rows of any depth
// as B, G, R bytes, packing palette indices, and row loops with progress.
#pragma once

#include "imaging/bitmap/Bitmap.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace imaging::colorres {

// 5-bit channel of a 16-bit pixel widened to 8 bits (31 -> 255).
constexpr uint8_t Expand5(unsigned v) {
    return uint8_t((v << 3) | (v >> 2));
}

// 0xRRGGBB key of a colour, for sets and sorting.
constexpr uint32_t ColorKey(int r, int g, int b) {
    return (uint32_t(r) << 16) | (uint32_t(g) << 8) | uint32_t(b);
}
constexpr RgbQuad KeyQuad(uint32_t key) {
    return RgbQuad{uint8_t(key), uint8_t(key >> 8), uint8_t(key >> 16), 0};
}

// Reads picture rows of any depth as B, G, R[, A] bytes. 24- and 32-bit rows
// are returned in place; other depths are expanded into the caller's scratch
// row (3 bytes per pixel). Palette indices beyond the palette read as black.
class RowReader {
public:
    explicit RowReader(const Bitmap &source);

    // Bytes from one pixel to the next in what read() returns (3 or 4).
    int step() const { return step_; }
    int width() const { return source_.width; }
    int height() const { return source_.height; }
    // Scratch bytes read() may need.
    size_t scratchBytes() const { return size_t(source_.width) * 3; }

    // Picture row y (top = 0).
    const uint8_t *read(int y, uint8_t *scratch) const;

    // The colour of palette index i (palette sources), as B, G, R.
    const uint8_t *paletteColor(int i) const { return lut_ + 3 * i; }

private:
    const Bitmap &source_;
    int step_;
    uint8_t lut_[256 * 3] = {};
};

// Palette rows (1, 4 or 8 bits, most significant bits first) to one index
// per byte.
void UnpackIndices(const uint8_t *row, int width, int bits, uint8_t *indices);

// A new zeroed bitmap of `bits` per pixel with the given palette, carrying
// over the size, view perspective, resolution, region and list fields of
// `source`.
int CreateLike(Bitmap &result, const Bitmap &source, int bits, const std::vector<RgbQuad> *palette);

// Runs body(y) for every row in [0, height), rows in parallel, in slices, and
// reports progress from `from` to `to` percent after each slice. Returns
// SUCCESS or ERR_USER_ABORT.
int RowsWithStatus(int height, int from, int to, const std::function<void(int y)> &body);

} // namespace imaging::colorres
