// Mapping colours onto a palette: exact lookups, nearest entries, fixed
// separable palettes, and Floyd-Steinberg error diffusion.
#pragma once

#include "imaging/bitmap/Bitmap.h"
#include "imaging/color/ColorRows.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

namespace imaging::colorres {

// Index of the 5-6-5 cell of a colour (32 x 64 x 32 cells).
constexpr int CellOf(int r, int g, int b) {
    return ((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3);
}

// Exact nearest palette entry (squared RGB distance, the lowest index wins a
// tie, as NearestPaletteIndex). For every 5-6-5 cell the entries that can be
// nearest to some colour of the cell are listed beforehand, so a lookup only
// compares a handful of entries.
class NearestMap {
public:
    NearestMap(const RgbQuad *palette, int count);
    int nearest(int r, int g, int b) const {
        const int cell = CellOf(r, g, b);
        const uint8_t *c = lists_.data() + offset_[size_t(cell)];
        const int n = count_[size_t(cell)];
        if (n == 1)
            return c[0];
        int best = c[0], bestDistance = 1 << 30;
        for (int i = 0; i < n; ++i) {
            const RgbQuad &q = palette_[c[i]];
            const int dr = q.red - r, dg = q.green - g, db = q.blue - b;
            const int d = dr * dr + dg * dg + db * db;
            if (d < bestDistance)
                bestDistance = d, best = c[i];
        }
        return best;
    }

private:
    const RgbQuad *palette_;
    std::vector<uint32_t> offset_;
    std::vector<uint16_t> count_;
    std::vector<uint8_t> lists_;
};

// The palette entry nearest to the centre of a colour's 5-6-5 cell, filled in
// lazily the first time a cell is met (the inverse colour map of error
// diffusion: the diffused error makes up for the cell's width). Safe to use
// from several threads; every filler writes the same value.
class CellMap {
public:
    CellMap(const RgbQuad *palette, int count);
    int lookup(int r, int g, int b) {
        std::atomic<uint16_t> &cell = cells_[size_t(CellOf(r, g, b))];
        int v = cell.load(std::memory_order_relaxed);
        if (v == kEmpty) {
            v = fill(CellOf(r, g, b));
            cell.store(uint16_t(v), std::memory_order_relaxed);
        }
        return v;
    }

private:
    static constexpr int kEmpty = 0xFFFF;
    int fill(int cell) const;
    const RgbQuad *palette_;
    int count_;
    std::unique_ptr<std::atomic<uint16_t>[]> cells_;
};

// A palette that is the product of per-channel levels (the uniform 8-8-4
// palette, the 5-5-5 levels of 16-bit pixels): the nearest colour is the
// nearest level of each channel, the code the sum of their weighted levels.
class SeparableQuantizer {
public:
    // Levels in ascending order; code = level index x weight, summed.
    SeparableQuantizer(const std::vector<int> &red, const std::vector<int> &green,
                       const std::vector<int> &blue, int redWeight, int greenWeight, int blueWeight);
    static SeparableQuantizer Uniform884();
    static SeparableQuantizer Rgb555();

    int code(int r, int g, int b) const { return code_[0][r] + code_[1][g] + code_[2][b]; }
    int value(int channel, int v) const { return value_[channel][v]; }

private:
    uint16_t code_[3][256];
    uint8_t value_[3][256];
};

// Exact colour -> palette index for a few hundred colours (0xRRGGBB keys).
class ExactMap {
public:
    ExactMap(const std::vector<uint32_t> &keys, const std::vector<uint8_t> &indices);
    // The index of a colour; -1 when it is not in the map.
    int find(uint32_t key) const {
        size_t i = (key * 2654435761u) & mask_;
        while (keys_[i] != kEmpty) {
            if (keys_[i] == key)
                return values_[i];
            i = (i + 1) & mask_;
        }
        return -1;
    }

private:
    static constexpr uint32_t kEmpty = 0xFFFFFFFFu;
    size_t mask_ = 0;
    std::vector<uint32_t> keys_;
    std::vector<uint8_t> values_;
};

// Writes one row of codes: palette indices packed at the target's depth, or
// 16-bit 5-5-5 words.
void WriteCodes(Bitmap &target, int y, const uint16_t *codes);

// Maps every pixel of `in` to a code with code(r, g, b), rows in parallel,
// writing them into `target` (same size). Reports from..to percent.
template <class F> int MapRows(const RowReader &in, Bitmap &target, int from, int to, const F &code) {
    const int width = in.width(), step = in.step();
    return RowsWithStatus(in.height(), from, to, [&](int y) {
        std::vector<uint8_t> scratch(in.scratchBytes());
        std::vector<uint16_t> codes(static_cast<size_t>(width));
        const uint8_t *p = in.read(y, scratch.data());
        for (int x = 0; x < width; ++x, p += step)
            codes[size_t(x)] = uint16_t(code(p[2], p[1], p[0]));
        WriteCodes(target, y, codes.data());
    });
}

// Floyd-Steinberg error diffusion (7/16 right, 3/16, 5/16, 1/16 below) in
// integer arithmetic, rows top to bottom, left to right. Results are the same
// for any number of threads. Reports from..to percent; ERR_USER_ABORT when
// asked to stop.
int DitherToPalette(const RowReader &in, const RgbQuad *palette, int count, Bitmap &target, int from, int to);
int DitherSeparable(const RowReader &in, const SeparableQuantizer &quantizer, Bitmap &target, int from,
                    int to);

} // namespace imaging::colorres
