#include "imaging/color/PaletteMap.h"

#include "imaging/bitmap/Parallel.h"
#include "imaging/bitmap/Status.h"

#include <algorithm>
#include <cstdlib>

namespace imaging::colorres {

// ------------------------------------------------------------------ NearestMap

NearestMap::NearestMap(const RgbQuad *palette, int count)
    : palette_(palette), offset_(size_t(CellOf(255, 255, 255)) + 1), count_(offset_.size()) {
    // Repeated entries can never win over their first occurrence.
    std::vector<uint8_t> unique;
    for (int i = 0; i < count; ++i) {
        bool seen = false;
        for (uint8_t j : unique)
            seen = seen || palette[j] == palette[i];
        if (!seen)
            unique.push_back(uint8_t(i));
    }
    // One band of cells per red cell value, in parallel, then joined.
    constexpr int kRedCells = 32, kCellsPerRed = 64 * 32;
    std::vector<std::vector<uint8_t>> bands(kRedCells);
    ParallelRows(0, kRedCells, [&](int rc) {
        std::vector<uint8_t> &list = bands[size_t(rc)];
        std::vector<int> minDistance(unique.size());
        for (int gc = 0; gc < 64; ++gc)
            for (int bc = 0; bc < 32; ++bc) {
                const int lo[3] = {rc * 8, gc * 4, bc * 8}, hi[3] = {rc * 8 + 7, gc * 4 + 3, bc * 8 + 7};
                // The smallest "farthest distance" over all entries bounds the
                // distance to the nearest entry from anywhere in the cell.
                int bound = 1 << 30;
                for (size_t k = 0; k < unique.size(); ++k) {
                    const RgbQuad &q = palette[unique[k]];
                    const int v[3] = {q.red, q.green, q.blue};
                    int near = 0, far = 0;
                    for (int c = 0; c < 3; ++c) {
                        const int dn = v[c] < lo[c] ? lo[c] - v[c] : v[c] > hi[c] ? v[c] - hi[c] : 0;
                        const int df = std::max(std::abs(v[c] - lo[c]), std::abs(v[c] - hi[c]));
                        near += dn * dn;
                        far += df * df;
                    }
                    minDistance[k] = near;
                    bound = std::min(bound, far);
                }
                const size_t cell = size_t(rc * kCellsPerRed + gc * 32 + bc);
                offset_[cell] = uint32_t(list.size()); // relative to the band for now
                for (size_t k = 0; k < unique.size(); ++k)
                    if (minDistance[k] <= bound)
                        list.push_back(unique[k]);
                count_[cell] = uint16_t(list.size() - offset_[cell]);
            }
    });
    size_t total = 0;
    for (const auto &band : bands)
        total += band.size();
    lists_.reserve(total);
    for (int rc = 0; rc < kRedCells; ++rc) {
        const uint32_t base = uint32_t(lists_.size());
        for (int i = 0; i < kCellsPerRed; ++i)
            offset_[size_t(rc * kCellsPerRed + i)] += base;
        lists_.insert(lists_.end(), bands[size_t(rc)].begin(), bands[size_t(rc)].end());
    }
}

// --------------------------------------------------------------------- CellMap

CellMap::CellMap(const RgbQuad *palette, int count)
    : palette_(palette), count_(count), cells_(new std::atomic<uint16_t>[size_t(CellOf(255, 255, 255)) + 1]) {
    for (int i = 0; i <= CellOf(255, 255, 255); ++i)
        cells_[size_t(i)].store(kEmpty, std::memory_order_relaxed);
}

int CellMap::fill(int cell) const {
    // Doubled coordinates keep the half-way centre of the cell an integer.
    const int r2 = ((cell >> 11) & 31) * 16 + 7, g2 = ((cell >> 5) & 63) * 8 + 3, b2 = (cell & 31) * 16 + 7;
    int best = 0, bestDistance = 1 << 30;
    for (int i = 0; i < count_; ++i) {
        const int dr = 2 * palette_[i].red - r2, dg = 2 * palette_[i].green - g2,
                  db = 2 * palette_[i].blue - b2;
        const int d = dr * dr + dg * dg + db * db;
        if (d < bestDistance)
            bestDistance = d, best = i;
    }
    return best;
}

// ---------------------------------------------------------- SeparableQuantizer

SeparableQuantizer::SeparableQuantizer(const std::vector<int> &red, const std::vector<int> &green,
                                       const std::vector<int> &blue, int redWeight, int greenWeight,
                                       int blueWeight) {
    const std::vector<int> *levels[3] = {&red, &green, &blue};
    const int weights[3] = {redWeight, greenWeight, blueWeight};
    for (int c = 0; c < 3; ++c) {
        const std::vector<int> &l = *levels[c];
        size_t k = 0;
        for (int v = 0; v < 256; ++v) {
            // Move on while the next level is strictly nearer (ties stay low).
            while (k + 1 < l.size() && std::abs(l[k + 1] - v) < std::abs(l[k] - v))
                ++k;
            code_[c][v] = uint16_t(int(k) * weights[c]);
            value_[c][v] = uint8_t(l[k]);
        }
    }
}

SeparableQuantizer SeparableQuantizer::Uniform884() {
    std::vector<int> eight, four;
    for (int k = 0; k < 8; ++k)
        eight.push_back((k * 510 + 7) / 14); // k * 255 / 7, rounded
    for (int k = 0; k < 4; ++k)
        four.push_back(k * 85);
    return SeparableQuantizer(eight, eight, four, 32, 4, 1);
}

SeparableQuantizer SeparableQuantizer::Rgb555() {
    std::vector<int> levels;
    for (unsigned k = 0; k < 32; ++k)
        levels.push_back(Expand5(k));
    return SeparableQuantizer(levels, levels, levels, 1 << 10, 1 << 5, 1);
}

// -------------------------------------------------------------------- ExactMap

ExactMap::ExactMap(const std::vector<uint32_t> &keys, const std::vector<uint8_t> &indices) {
    size_t capacity = 16;
    while (capacity < 4 * keys.size())
        capacity *= 2;
    mask_ = capacity - 1;
    keys_.assign(capacity, kEmpty);
    values_.assign(capacity, 0);
    for (size_t k = 0; k < keys.size(); ++k) {
        size_t i = (keys[k] * 2654435761u) & mask_;
        while (keys_[i] != kEmpty && keys_[i] != keys[k])
            i = (i + 1) & mask_;
        keys_[i] = keys[k];
        values_[i] = indices[k];
    }
}

// ------------------------------------------------------------------ writing rows

void WriteCodes(Bitmap &target, int y, const uint16_t *codes) {
    uint8_t *row = target.row(y);
    const int width = target.width;
    switch (target.bitsPerPixel) {
    case 16:
        for (int x = 0; x < width; ++x) {
            row[2 * x] = uint8_t(codes[x] & 0xFF);
            row[2 * x + 1] = uint8_t(codes[x] >> 8);
        }
        break;
    case 8:
        for (int x = 0; x < width; ++x)
            row[x] = uint8_t(codes[x]);
        break;
    case 4:
        for (int x = 0; x + 1 < width; x += 2)
            row[x >> 1] = uint8_t((codes[x] << 4) | (codes[x + 1] & 15));
        if (width & 1)
            row[width >> 1] = uint8_t(codes[width - 1] << 4);
        break;
    default:
        for (int x = 0; x < width; x += 8) {
            const int n = std::min(8, width - x);
            unsigned v = 0;
            for (int i = 0; i < n; ++i)
                v |= unsigned(codes[x + i] & 1) << (7 - i);
            row[x >> 3] = uint8_t(v);
        }
        break;
    }
}

// ------------------------------------------------------------- error diffusion

namespace {

inline int Clamp255(int v) {
    return v < 0 ? 0 : v > 255 ? 255 : v;
}

// Q::quantize(r, g, b, qr, qg, qb) returns the code of the chosen colour and
// the colour itself.
template <class Q> int Dither(const RowReader &in, Q &quantizer, Bitmap &target, int from, int to) {
    const int width = in.width(), height = in.height(), step = in.step();
    std::vector<uint8_t> scratch(in.scratchBytes());
    std::vector<uint16_t> codes(static_cast<size_t>(width));
    // Errors (x16) owed to the current and the next row, one pixel of margin
    // on both sides, B, G, R interleaved.
    std::vector<int32_t> errorsA(3 * (size_t(width) + 2), 0), errorsB(errorsA.size(), 0);
    int32_t *cur = errorsA.data() + 3, *next = errorsB.data() + 3;
    const int reportRows = std::max(1, height / 20);
    for (int y = 0; y < height; ++y) {
        const uint8_t *p = in.read(y, scratch.data());
        std::fill(next - 3, next + 3 * (width + 1), 0);
        int carryB = 0, carryG = 0, carryR = 0; // 7/16 of the left neighbour's error
        for (int x = 0; x < width; ++x, p += step) {
            const int32_t *e = cur + 3 * x;
            const int b = Clamp255(p[0] + ((e[0] + carryB + 8) >> 4));
            const int g = Clamp255(p[1] + ((e[1] + carryG + 8) >> 4));
            const int r = Clamp255(p[2] + ((e[2] + carryR + 8) >> 4));
            int qr, qg, qb;
            codes[size_t(x)] = uint16_t(quantizer.quantize(r, g, b, qr, qg, qb));
            const int db = b - qb, dg = g - qg, dr = r - qr;
            int32_t *n = next + 3 * x;
            n[-3] += 3 * db, n[-2] += 3 * dg, n[-1] += 3 * dr;
            n[0] += 5 * db, n[1] += 5 * dg, n[2] += 5 * dr;
            n[3] += db, n[4] += dg, n[5] += dr;
            carryB = 7 * db, carryG = 7 * dg, carryR = 7 * dr;
        }
        WriteCodes(target, y, codes.data());
        std::swap(cur, next);
        if ((y + 1) % reportRows == 0 && !ReportStatus(from + int(int64_t(to - from) * (y + 1) / height)))
            return ERR_USER_ABORT;
    }
    return SUCCESS;
}

struct PaletteQuantizer {
    CellMap map;
    const RgbQuad *palette;
    int quantize(int r, int g, int b, int &qr, int &qg, int &qb) {
        const int i = map.lookup(r, g, b);
        qr = palette[i].red, qg = palette[i].green, qb = palette[i].blue;
        return i;
    }
};

struct LevelQuantizer {
    const SeparableQuantizer &q;
    int quantize(int r, int g, int b, int &qr, int &qg, int &qb) const {
        qr = q.value(0, r), qg = q.value(1, g), qb = q.value(2, b);
        return q.code(r, g, b);
    }
};

} // namespace

int DitherToPalette(const RowReader &in, const RgbQuad *palette, int count, Bitmap &target, int from,
                    int to) {
    PaletteQuantizer q{CellMap(palette, count), palette};
    return Dither(in, q, target, from, to);
}

int DitherSeparable(const RowReader &in, const SeparableQuantizer &quantizer, Bitmap &target, int from,
                    int to) {
    LevelQuantizer q{quantizer};
    return Dither(in, q, target, from, to);
}

} // namespace imaging::colorres
