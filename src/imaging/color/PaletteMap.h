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
// tie, as NearestPaletteIndex). For each 5-6-5 cell the picture uses, the
// entries that can be nearest to some colour of the cell are listed
// beforehand, closest first, so a lookup compares only a few of them.
class NearestMap {
public:
    // `used` has one flag per cell (CellOf); colours of other cells are looked
    // up in the whole palette.
    NearestMap(const RgbQuad *palette, int count, const std::vector<uint8_t> &used);

    int nearest(int r, int g, int b) const {
        const size_t cell = size_t(CellOf(r, g, b));
        const int n = count_[cell];
        if (n == 0)
            return searchAll(r, g, b);
        const Candidate *c = lists_.data() + offset_[cell];
        int best = c[0].index, bestDistance = c[0].distance(r, g, b);
        for (int i = 1; i < n && c[i].nearest <= bestDistance; ++i) {
            const int d = c[i].distance(r, g, b);
            if (d < bestDistance || (d == bestDistance && c[i].index < best))
                bestDistance = d, best = c[i].index;
        }
        return best;
    }

    // Flags the cells of every pixel of the picture (rows in parallel).
    static std::vector<uint8_t> UsedCells(const RowReader &in);

private:
    struct Candidate {
        uint8_t index, red, green, blue;
        int nearest; // smallest squared distance from the entry to the cell
        int distance(int r, int g, int b) const {
            return (red - r) * (red - r) + (green - g) * (green - g) + (blue - b) * (blue - b);
        }
    };
    int searchAll(int r, int g, int b) const;

    const RgbQuad *palette_;
    int paletteCount_;
    std::vector<uint32_t> offset_;
    std::vector<uint16_t> count_;
    std::vector<Candidate> lists_;
};

// The palette entry nearest to the centre of a colour's 5-6-5 cell, filled in
// lazily the first time a cell is met (the inverse colour map of error
// diffusion: the diffused error makes up for the cell's width). Safe to use
// from several threads; every filler writes the same value.
class CellMap {
public:
    CellMap(const RgbQuad *palette, int count);
    // Index | blue << 8 | green << 16 | red << 24 of the entry, so that error
    // diffusion gets the colour with the same load.
    uint32_t lookup(int r, int g, int b) {
        std::atomic<uint32_t> &cell = cells_[size_t(CellOf(r, g, b))];
        uint32_t v = cell.load(std::memory_order_relaxed);
        if (v == empty_) {
            v = fill(CellOf(r, g, b));
            cell.store(v, std::memory_order_relaxed);
        }
        return v;
    }

private:
    uint32_t fill(int cell) const;
    const RgbQuad *palette_;
    int count_;
    uint32_t empty_; // a value no entry packs to
    std::unique_ptr<std::atomic<uint32_t>[]> cells_;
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
    // Limit of the error diffused into one pixel: twice the widest level gap.
    int errorLimit() const { return errorLimit_; }

private:
    uint16_t code_[3][256];
    uint8_t value_[3][256];
    int errorLimit_ = 32;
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
