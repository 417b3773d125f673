#include "imaging/color/PaletteMap.h"

#include "imaging/bitmap/Parallel.h"
#include "imaging/bitmap/Status.h"

#include <omp.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <thread>

namespace imaging::colorres {

// ------------------------------------------------------------------ NearestMap

NearestMap::NearestMap(const RgbQuad *palette, int count, const std::vector<uint8_t> &used)
    : palette_(palette), paletteCount_(count), offset_(size_t(CellOf(255, 255, 255)) + 1, 0),
      count_(offset_.size(), 0) {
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
    std::vector<std::vector<Candidate>> bands(kRedCells);
    ParallelRows(0, kRedCells, [&](int rc) {
        std::vector<Candidate> &list = bands[size_t(rc)];
        std::vector<Candidate> found;
        for (int gc = 0; gc < 64; ++gc)
            for (int bc = 0; bc < 32; ++bc) {
                const size_t cell = size_t(rc * kCellsPerRed + gc * 32 + bc);
                if (!used[cell])
                    continue;
                const int lo[3] = {rc * 8, gc * 4, bc * 8}, hi[3] = {rc * 8 + 7, gc * 4 + 3, bc * 8 + 7};
                // The smallest "farthest distance" over all entries bounds the
                // distance to the nearest entry from anywhere in the cell.
                int bound = 1 << 30;
                found.clear();
                for (uint8_t k : unique) {
                    const RgbQuad &q = palette[k];
                    const int v[3] = {q.red, q.green, q.blue};
                    int near = 0, far = 0;
                    for (int c = 0; c < 3; ++c) {
                        const int dn = v[c] < lo[c] ? lo[c] - v[c] : v[c] > hi[c] ? v[c] - hi[c] : 0;
                        const int df = std::max(std::abs(v[c] - lo[c]), std::abs(v[c] - hi[c]));
                        near += dn * dn;
                        far += df * df;
                    }
                    bound = std::min(bound, far);
                    found.push_back(Candidate{k, q.red, q.green, q.blue, near});
                }
                std::erase_if(found, [bound](const Candidate &c) { return c.nearest > bound; });
                std::stable_sort(found.begin(), found.end(), [](const Candidate &a, const Candidate &b) {
                    return a.nearest < b.nearest;
                });
                offset_[cell] = uint32_t(list.size()); // relative to the band for now
                count_[cell] = uint16_t(found.size());
                list.insert(list.end(), found.begin(), found.end());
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

int NearestMap::searchAll(int r, int g, int b) const {
    int best = 0, bestDistance = 1 << 30;
    for (int i = 0; i < paletteCount_; ++i) {
        const int dr = palette_[i].red - r, dg = palette_[i].green - g, db = palette_[i].blue - b;
        const int d = dr * dr + dg * dg + db * db;
        if (d < bestDistance)
            bestDistance = d, best = i;
    }
    return best;
}

std::vector<uint8_t> NearestMap::UsedCells(const RowReader &in) {
    std::vector<std::atomic<uint8_t>> flags(size_t(CellOf(255, 255, 255)) + 1);
    const int width = in.width(), step = in.step();
    ParallelRows(0, in.height(), [&](int y) {
        std::vector<uint8_t> scratch(in.scratchBytes());
        const uint8_t *p = in.read(y, scratch.data());
        int last = -1;
        for (int x = 0; x < width; ++x, p += step) {
            const int cell = CellOf(p[2], p[1], p[0]);
            if (cell != last && !flags[size_t(cell)].load(std::memory_order_relaxed))
                flags[size_t(cell)].store(1, std::memory_order_relaxed);
            last = cell;
        }
    });
    std::vector<uint8_t> used(flags.size());
    for (size_t i = 0; i < flags.size(); ++i)
        used[i] = flags[i].load(std::memory_order_relaxed);
    return used;
}

// --------------------------------------------------------------------- CellMap

namespace {
uint32_t Pack(const RgbQuad &q, int index) {
    return uint32_t(index) | (uint32_t(q.blue) << 8) | (uint32_t(q.green) << 16) | (uint32_t(q.red) << 24);
}
} // namespace

CellMap::CellMap(const RgbQuad *palette, int count)
    : palette_(palette), count_(count), cells_(new std::atomic<uint32_t>[size_t(CellOf(255, 255, 255)) + 1]) {
    // Index 255 with a colour other than entry 255's never occurs.
    empty_ = count < 256 ? 0xFFFFFFFFu : Pack(palette[255], 255) ^ 0x100u;
    for (int i = 0; i <= CellOf(255, 255, 255); ++i)
        cells_[size_t(i)].store(empty_, std::memory_order_relaxed);
}

uint32_t CellMap::fill(int cell) const {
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
    return Pack(palette_[best], best);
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
            if (k > 0)
                errorLimit_ = std::max(errorLimit_, 2 * (l[k] - l[k - 1]));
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

// Error diffusion along one row. `cur` holds what the row above owes each
// pixel (in sixteenths, B, G, R interleaved); `next` receives what this row
// owes the one below, every entry written once: next[x - 1] is complete once
// pixel x is done, next[width - 1] once finish() ran. `limit` tempers the
// error a pixel receives (indexed -512 ... 511). Q::quantize(r, g, b, qr, qg,
// qb) returns the code of the chosen colour and the colour itself.
template <class Q> struct RowDiffuser {
    const uint8_t *pixels;
    int step;
    const int16_t *cur;
    int16_t *next;
    const int16_t *limit;
    uint16_t *codes;
    // 7/16 of the left neighbour's error (carry), what is owed to the pixel
    // below-left (pending) and below (below) of the current one.
    int carryB = 0, carryG = 0, carryR = 0;
    int pendingB = 0, pendingG = 0, pendingR = 0;
    int belowB = 0, belowG = 0, belowR = 0;

    inline void pixel(int x, Q &quantizer) {
        const uint8_t *p = pixels + size_t(x) * step;
        const int16_t *e = cur + 3 * x;
        const int b = Clamp255(p[0] + limit[(e[0] + carryB + 8) >> 4]);
        const int g = Clamp255(p[1] + limit[(e[1] + carryG + 8) >> 4]);
        const int r = Clamp255(p[2] + limit[(e[2] + carryR + 8) >> 4]);
        int qr, qg, qb;
        codes[x] = uint16_t(quantizer.quantize(r, g, b, qr, qg, qb));
        const int db = b - qb, dg = g - qg, dr = r - qr;
        int16_t *n = next + 3 * (x - 1); // x = 0 writes the margin
        n[0] = int16_t(pendingB + 3 * db), pendingB = belowB + 5 * db, belowB = db, carryB = 7 * db;
        n[1] = int16_t(pendingG + 3 * dg), pendingG = belowG + 5 * dg, belowG = dg, carryG = 7 * dg;
        n[2] = int16_t(pendingR + 3 * dr), pendingR = belowR + 5 * dr, belowR = dr, carryR = 7 * dr;
    }
    void finish(int width) {
        int16_t *last = next + 3 * (width - 1);
        last[0] = int16_t(pendingB), last[1] = int16_t(pendingG), last[2] = int16_t(pendingR);
    }
};

// Done-pixel counts of the rows, and who sleeps waiting for them: a writer
// only wakes sleepers when there are any (waking costs a system call).
struct RowProgress {
    std::vector<std::atomic<int>> done;
    std::atomic<int> sleepers{0};

    explicit RowProgress(int rows) : done(static_cast<size_t>(rows)) {}

    void publish(int row, int count) {
        done[size_t(row)].store(count); // ordered before reading `sleepers`
        if (sleepers.load() > 0)
            done[size_t(row)].notify_all();
    }
    // Waits until `row` reaches `need`: a short spin, then sleeping until the
    // next signal. False when the work is being stopped.
    bool waitFor(int row, int need, const std::atomic<bool> &stop) {
        std::atomic<int> &p = done[size_t(row)];
        for (int spins = 0;; ++spins) {
            const int seen = p.load(std::memory_order_acquire);
            if (stop.load(std::memory_order_relaxed))
                return false;
            if (seen >= need)
                return true;
            if (spins > 256) {
                sleepers.fetch_add(1); // ordered before wait() reads the count again
                p.wait(seen);
                sleepers.fetch_sub(1);
            }
        }
    }
};

// Floyd-Steinberg over the whole picture. Each row depends on the row above,
// but only on its pixels up to one to the right. Rows go in pairs, the second
// a few pixels behind the first, so that one thread works on two independent
// chains of pixels at once; with several threads, pairs are dealt out in turn
// and each runs behind the pair above (a wavefront). Every pixel gets exactly
// the arithmetic one row after the other would give it.
template <class Q>
int Dither(const RowReader &in, Q &quantizer, int errorLimit, Bitmap &target, int from, int to) {
    const int width = in.width(), height = in.height(), step = in.step();
    // The error a pixel receives passes unchanged up to half the limit, at
    // half slope beyond, and never exceeds the limit: large errors would
    // otherwise smear across flat areas as streaks of noise.
    int16_t limitTable[1024];
    const int16_t *limit = limitTable + 512;
    for (int i = -512; i < 512; ++i) {
        const int a = std::abs(i), knee = errorLimit / 2;
        const int v = a <= knee ? a : std::min(errorLimit, knee + (a - knee) / 2);
        limitTable[i + 512] = int16_t(i < 0 ? -v : v);
    }
    constexpr int kSpan = 64; // pixels between progress signals
    constexpr int kLag = 3;   // pixels the second row of a pair runs behind
    const int pairs = (height + 1) / 2;
    int threads = std::clamp(ParallelThreadCount(), 1, pairs);
    if (int64_t(width) * height < (int64_t(1) << 16))
        threads = 1; // not worth the hand-over
    // Error rows in a ring (each thread's three and those in flight), with
    // one pixel of margin on the left; done-pixel counts per row.
    const size_t rowErrors = 3 * (size_t(width) + 1);
    std::vector<int16_t> errors(rowErrors * size_t(2 * threads + 1), 0);
    RowProgress progress(height);
    std::vector<uint8_t> scratch(in.scratchBytes() * size_t(2 * threads));
    std::vector<uint16_t> codes(size_t(width) * size_t(2 * threads));
    std::atomic<bool> stop{false};
    const int reportRows = std::max(1, height / 20);

    auto run = [&](int t, int teams) {
        const int ring = 2 * teams + 1;
        auto errorRow = [&](int y) { return errors.data() + rowErrors * size_t(y % ring) + 3; };
        int reported = 0;
        for (int pair = t; pair < pairs; pair += teams) {
            const int y = 2 * pair;
            const bool second = y + 1 < height;
            uint16_t *rowCodes = codes.data() + size_t(width) * size_t(2 * t);
            uint8_t *rowScratch = scratch.data() + in.scratchBytes() * size_t(2 * t);
            RowDiffuser<Q> a{in.read(y, rowScratch), step, errorRow(y), errorRow(y + 1), limit, rowCodes};
            RowDiffuser<Q> b{second ? in.read(y + 1, rowScratch + in.scratchBytes()) : nullptr,
                             step,
                             errorRow(y + 1),
                             errorRow(y + 2),
                             limit,
                             rowCodes + width};
            const int lag = second ? kLag : 0, end = width + lag;
            for (int x0 = 0; x0 < end; x0 += kSpan) {
                const int x1 = std::min(end, x0 + kSpan);
                // Pixel x needs the row above done up to x + 1 (count x + 2);
                // the count width + 1 means the row above is complete.
                if (y > 0 && !progress.waitFor(y - 1, std::min(x1 + 1, width + 1), stop))
                    return;
                for (int x = x0; x < x1; ++x) {
                    if (x < width) {
                        a.pixel(x, quantizer);
                        if (x == width - 1)
                            a.finish(width);
                    }
                    if (second && x >= lag)
                        b.pixel(x - lag, quantizer);
                }
                if (x1 < end)
                    progress.publish(second ? y + 1 : y, std::max(0, x1 - lag));
            }
            if (second) {
                b.finish(width);
                progress.publish(y + 1, width + 1);
                WriteCodes(target, y + 1, rowCodes + width);
            } else {
                progress.publish(y, width + 1);
            }
            WriteCodes(target, y, rowCodes);
            // Only the calling thread talks to the status callback.
            const int done = y + (second ? 2 : 1);
            if (t == 0 && done / reportRows > reported) {
                reported = done / reportRows;
                if (!ReportStatus(from + int(int64_t(to - from) * done / height))) {
                    // Wake whoever waits for a row; they see the stop and leave.
                    stop = true;
                    for (int row = 0; row < height; ++row)
                        progress.publish(row, width + 1);
                }
            }
            if (stop.load(std::memory_order_relaxed))
                return;
        }
    };
    if (threads == 1) {
        run(0, 1);
    } else {
#pragma omp parallel num_threads(threads)
        run(omp_get_thread_num(), omp_get_num_threads());
    }
    return stop ? ERR_USER_ABORT : SUCCESS;
}

// Twice the median distance from a palette entry to its nearest other entry,
// at least 32: errors up to about half the gap between neighbouring colours
// must pass whole for flat areas to keep their mean colour.
int ErrorLimit(const RgbQuad *palette, int count) {
    std::vector<int> nearest;
    for (int i = 0; i < count; ++i) {
        int best = 1 << 30;
        for (int j = 0; j < count; ++j) {
            const int dr = palette[i].red - palette[j].red, dg = palette[i].green - palette[j].green;
            const int db = palette[i].blue - palette[j].blue;
            const int d = dr * dr + dg * dg + db * db;
            if (j != i && d > 0)
                best = std::min(best, d);
        }
        if (best < (1 << 30))
            nearest.push_back(best);
    }
    if (nearest.empty())
        return 512;
    std::nth_element(nearest.begin(), nearest.begin() + ptrdiff_t(nearest.size() / 2), nearest.end());
    return std::max(32, 2 * int(std::lround(std::sqrt(double(nearest[nearest.size() / 2])))));
}

struct PaletteQuantizer {
    CellMap map; // shared by the threads
    int quantize(int r, int g, int b, int &qr, int &qg, int &qb) {
        const uint32_t e = map.lookup(r, g, b);
        qb = int((e >> 8) & 0xFF), qg = int((e >> 16) & 0xFF), qr = int(e >> 24);
        return int(e & 0xFF);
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
    PaletteQuantizer q{CellMap(palette, count)};
    return Dither(in, q, ErrorLimit(palette, count), target, from, to);
}

int DitherSeparable(const RowReader &in, const SeparableQuantizer &quantizer, Bitmap &target, int from,
                    int to) {
    LevelQuantizer q{quantizer};
    return Dither(in, q, quantizer.errorLimit(), target, from, to);
}

} // namespace imaging::colorres
