/*
 * Finds the distinct colours of a bitmap up to a limit, builds a cell histogram of pixel counts
 * and colour sums, and derives an optimised palette from that histogram by splitting boxes of
 * cells. For palette and 16-bit pictures, CountValues first reduces the pixels to per-value
 * counts, so the later steps look at no more than 32768 values instead of every pixel. 24- and
 * 32-bit pictures are scanned directly, in parallel bands or row chunks, each with private state
 * that is merged afterwards. OptimizedPalette turns a ColorHistogram, as BuildHistogram fills it,
 * into cumulative moment tables once and then cuts boxes until it has enough colours or nothing is
 * left to split.
 */
#include "imaging/color/Quantize.h"

#include "imaging/bitmap/Parallel.h"
#include "imaging/color/ColorRows.h"

#include <algorithm>
#include <atomic>
#include <mutex>

namespace imaging::colorres {

namespace {

// Calls f(band, y0, y1) for contiguous bands of rows, one band per worker
// thread. Callers allocate each band's state beforehand, so f only counts.
template <class F> void ForBands(int bands, int height, F &&f) {
#pragma omp parallel for schedule(static, 1) num_threads(bands)
    // schedule(static, 1) with num_threads(bands) hands each band to its own iteration. Bounds are
    // computed in 64 bits so height * i cannot overflow. Example: height 10 and 3 bands give rows
    // 0-3, 3-6 and 6-10.
    for (int i = 0; i < bands; ++i)
        f(i, int(int64_t(height) * i / bands), int(int64_t(height) * (i + 1) / bands));
}

// Limiting the band count to the height means each band gets at least one row whenever the height
// is positive.
int BandCount(int height) {
    return std::clamp(ParallelThreadCount(), 1, std::max(1, height));
}

// A small open-addressing set of 24-bit colour keys.
class KeySet {
public:
    // Capacity doubles from 16 until it reaches 4 * (limit + 1), e.g. limit 256 needs 1028 and
    // gives 2048. It stays a power of two for the mask, and the set is at most a quarter full even
    // with the one key over the limit.
    explicit KeySet(int limit) {
        while (capacity_ < 4 * (size_t(limit) + 1))
            capacity_ *= 2;
        keys_.assign(capacity_, kEmpty);
    }
    // True when the key was new.
    bool insert(uint32_t key) {
        // Multiplicative hashing with linear probing. kEmpty marks a free slot, so a key equal to
        // it cannot be stored.
        size_t i = (key * 2654435761u) & (capacity_ - 1);
        while (keys_[i] != kEmpty) {
            if (keys_[i] == key)
                return false;
            i = (i + 1) & (capacity_ - 1);
        }
        keys_[i] = key;
        ++size_;
        return true;
    }
    int size() const { return size_; }
    // Keys come out in slot order, not sorted; the callers sort them.
    std::vector<uint32_t> keys() const {
        std::vector<uint32_t> out;
        out.reserve(size_t(size_));
        for (uint32_t k : keys_)
            if (k != kEmpty)
                out.push_back(k);
        return out;
    }

private:
    static constexpr uint32_t kEmpty = 0xFFFFFFFFu;
    size_t capacity_ = 16;
    int size_ = 0;
    std::vector<uint32_t> keys_;
};

// Which of the `values` possible pixel values (palette indices or 16-bit
// words) occur in the picture, counted per value.
std::vector<uint64_t> CountValues(const Bitmap &source) {
    const int bpp = source.bitsPerPixel, width = source.width;
    const size_t values = bpp == 16 ? 32768 : 256;
    const int bands = BandCount(source.height);
    std::vector<std::vector<uint64_t>> counts(size_t(bands), std::vector<uint64_t>(values, 0));
    ForBands(bands, source.height, [&](int band, int y0, int y1) {
        uint64_t *count = counts[size_t(band)].data();
        for (int y = y0; y < y1; ++y) {
            const uint8_t *row = source.row(y);
            switch (bpp) {
            case 16:
                for (int x = 0; x < width; ++x)
                    ++count[(row[2 * x] | (row[2 * x + 1] << 8)) & 0x7FFF];
                break;
            case 8:
                for (int x = 0; x < width; ++x)
                    ++count[row[x]];
                break;
            case 4:
                for (int x = 0; x < width; ++x)
                    ++count[(x & 1) ? (row[x >> 1] & 15) : (row[x >> 1] >> 4)];
                break;
            default:
                // Any other depth is read as 1 bit per pixel, most significant bit first.
                for (int x = 0; x < width; ++x)
                    ++count[(row[x >> 3] >> (7 - (x & 7))) & 1];
                break;
            }
        }
    });
    for (size_t b = 1; b < counts.size(); ++b)
        for (size_t v = 0; v < values; ++v)
            counts[0][v] += counts[b][v];
    return std::move(counts[0]);
}

// B, G, R of pixel value v of a palette or 16-bit picture.
void ValueColor(const Bitmap &source, const RowReader &reader, size_t v, int &r, int &g, int &b) {
    // A 16-bit value holds red in bits 10-14, green in 5-9 and blue in 0-4; each 5-bit field is
    // widened by Expand5.
    if (source.bitsPerPixel == 16) {
        r = Expand5((v >> 10) & 31), g = Expand5((v >> 5) & 31), b = Expand5(v & 31);
    } else {
        // Palette bytes are in B, G, R order.
        const uint8_t *c = reader.paletteColor(int(v));
        b = c[0], g = c[1], r = c[2];
    }
}

} // namespace

// Returns false as soon as more than `limit` distinct colours are seen; `colors` is then left
// empty. On success it holds the keys in ascending order.
bool CollectColors(const Bitmap &source, int limit, std::vector<uint32_t> &colors) {
    colors.clear();
    const int bpp = source.bitsPerPixel;
    if (bpp <= 8 || bpp == 16) {
        // At most 32768 different pixel values: count them, then look at the colours.
        const std::vector<uint64_t> counts = CountValues(source);
        const RowReader reader(source);
        KeySet set(limit);
        for (size_t v = 0; v < counts.size(); ++v) {
            if (!counts[v])
                continue;
            int r, g, b;
            ValueColor(source, reader, v, r, g, b);
            // Several values can share a colour, such as duplicate palette entries, so the set
            // removes duplicates. Counting stops at the first key beyond the limit.
            if (set.insert(ColorKey(r, g, b)) && set.size() > limit)
                return false;
        }
        colors = set.keys();
        std::sort(colors.begin(), colors.end());
        return true;
    }

    // 24/32 bits: chunks of rows in parallel, each with its own small set
    // merged into the common one; everyone stops once there are too many.
    constexpr int kChunkRows = 16;
    // Ceiling division, so a final partial chunk is included.
    const int chunks = (source.height + kChunkRows - 1) / kChunkRows;
    const int step = bpp / 8, width = source.width;
    KeySet all(limit);
    std::mutex allLock;
    std::atomic<bool> tooMany{false};
    ParallelRows(0, chunks, [&](int chunk) {
        if (tooMany.load(std::memory_order_relaxed))
            return;
        KeySet mine(limit);
        // Runs of equal pixels skip the set. The start value never matches a 24-bit key, so the
        // first pixel is always inserted.
        uint32_t last = 0xFFFFFFFFu;
        const int y1 = std::min(source.height, (chunk + 1) * kChunkRows);
        for (int y = chunk * kChunkRows; y < y1; ++y) {
            const uint8_t *p = source.row(y);
            for (int x = 0; x < width; ++x, p += step) {
                const uint32_t key = ColorKey(p[2], p[1], p[0]);
                if (key == last)
                    continue;
                last = key;
                // One chunk alone holding more than `limit` colours proves the whole picture does.
                if (mine.insert(key) && mine.size() > limit) {
                    tooMany = true;
                    return;
                }
            }
            // Checked after every row, so the other chunks stop soon after any of them sets the
            // flag.
            if (tooMany.load(std::memory_order_relaxed))
                return;
        }
        // Only the merge into the common set is serialised; a chunk can also push it over the
        // limit.
        std::lock_guard<std::mutex> guard(allLock);
        for (uint32_t key : mine.keys())
            if (all.insert(key) && all.size() > limit) {
                tooMany = true;
                return;
            }
    });
    // Read after ParallelRows has returned, so every chunk's store is seen.
    if (tooMany)
        return false;
    colors = all.keys();
    std::sort(colors.begin(), colors.end());
    return true;
}

// Resets the histogram, then fills per-cell pixel counts and R, G, B sums. Every path returns
// SUCCESS.
int BuildHistogram(const Bitmap &source, ColorHistogram &h) {
    constexpr size_t kCells = ColorHistogram::kCells;
    h.count.assign(kCells, 0);
    h.sumR.assign(kCells, 0);
    h.sumG.assign(kCells, 0);
    h.sumB.assign(kCells, 0);
    const int bpp = source.bitsPerPixel;
    if (bpp <= 8 || bpp == 16) {
        const std::vector<uint64_t> counts = CountValues(source);
        const RowReader reader(source);
        for (size_t v = 0; v < counts.size(); ++v) {
            if (!counts[v])
                continue;
            int r, g, b;
            ValueColor(source, reader, v, r, g, b);
            const int c = ColorHistogram::Cell(r, g, b);
            h.count[size_t(c)] += counts[v];
            // Each distinct value adds its pixel count times its component, the same total as
            // adding every pixel one at a time.
            h.sumR[size_t(c)] += counts[v] * unsigned(r);
            h.sumG[size_t(c)] += counts[v] * unsigned(g);
            h.sumB[size_t(c)] += counts[v] * unsigned(b);
        }
        return SUCCESS;
    }

    struct Cell {
        uint64_t n, r, g, b;
    };
    const int bands = BandCount(source.height);
    const int step = bpp / 8, width = source.width;
    // A cell's count and sums sit together in one struct per band, then are added into the four
    // histogram arrays.
    std::vector<std::vector<Cell>> cells(size_t(bands), std::vector<Cell>(kCells, Cell{0, 0, 0, 0}));
    ForBands(bands, source.height, [&](int band, int y0, int y1) {
        Cell *cell = cells[size_t(band)].data();
        for (int y = y0; y < y1; ++y) {
            const uint8_t *p = source.row(y);
            for (int x = 0; x < width; ++x, p += step) {
                Cell &c = cell[ColorHistogram::Cell(p[2], p[1], p[0])];
                ++c.n;
                c.r += p[2];
                c.g += p[1];
                c.b += p[0];
            }
        }
    });
    for (const std::vector<Cell> &band : cells)
        for (size_t i = 0; i < kCells; ++i) {
            h.count[i] += band[i].n;
            h.sumR[i] += band[i].r;
            h.sumG[i] += band[i].g;
            h.sumB[i] += band[i].b;
        }
    return SUCCESS;
}

// ---------------------------------------------------------------------------
// Wu's colour quantiser (X. Wu, "Efficient statistical computations for
// optimal color quantization", Graphics Gems II): the histogram's cumulative
// moments give the weight, colour sums and squared sums of any box of cells
// in constant time; boxes are split where the summed variance drops most,
// always splitting the box of largest variance next.

namespace {

// Each moment table has one extra leading plane per axis. Index 0 stays zero, so a box starting at
// 0 reads zeros for its lower corners.
constexpr int kR = ColorHistogram::kRed, kG = ColorHistogram::kGreen, kB = ColorHistogram::kBlue;
constexpr int kSizeG = kG + 1, kSizeB = kB + 1;
constexpr size_t kMoments = size_t(kR + 1) * kSizeG * kSizeB;

constexpr size_t At(int r, int g, int b) {
    return (size_t(r) * kSizeG + size_t(g)) * kSizeB + size_t(b);
}

// Cells (r0, r1] x (g0, g1] x (b0, b1] in moment coordinates (cell + 1).
struct Box {
    // A box covers cells (r0, r1] on each axis, so Box{0, kR, 0, kG, 0, kB} is every cell, and
    // volume() counts cells.
    int r0, r1, g0, g1, b0, b1;
    int volume() const { return (r1 - r0) * (g1 - g0) * (b1 - b0); }
};

enum Axis { RED, GREEN, BLUE };

template <class T> T Volume(const Box &c, const std::vector<T> &m) {
    // Inclusion-exclusion of the eight corners of the cumulative table gives the sum over the box.
    return m[At(c.r1, c.g1, c.b1)] - m[At(c.r1, c.g1, c.b0)] - m[At(c.r1, c.g0, c.b1)] +
           m[At(c.r1, c.g0, c.b0)] - m[At(c.r0, c.g1, c.b1)] + m[At(c.r0, c.g1, c.b0)] +
           m[At(c.r0, c.g0, c.b1)] - m[At(c.r0, c.g0, c.b0)];
}

// The part of Volume() that does not depend on the box's upper bound along `axis`.
template <class T> T Bottom(const Box &c, Axis axis, const std::vector<T> &m) {
    // Bottom() plus Top(c, axis, c.r1) (or the g1 or b1 bound) equals Volume(c). With a smaller
    // pos, the sum covers only the lower part of the box along the axis.
    switch (axis) {
    case RED:
        return -m[At(c.r0, c.g1, c.b1)] + m[At(c.r0, c.g1, c.b0)] + m[At(c.r0, c.g0, c.b1)] -
               m[At(c.r0, c.g0, c.b0)];
    case GREEN:
        return -m[At(c.r1, c.g0, c.b1)] + m[At(c.r1, c.g0, c.b0)] + m[At(c.r0, c.g0, c.b1)] -
               m[At(c.r0, c.g0, c.b0)];
    default:
        return -m[At(c.r1, c.g1, c.b0)] + m[At(c.r1, c.g0, c.b0)] + m[At(c.r0, c.g1, c.b0)] -
               m[At(c.r0, c.g0, c.b0)];
    }
}

// The rest of Volume() with the upper bound along `axis` moved to `pos`.
template <class T> T Top(const Box &c, Axis axis, int pos, const std::vector<T> &m) {
    switch (axis) {
    case RED:
        return m[At(pos, c.g1, c.b1)] - m[At(pos, c.g1, c.b0)] - m[At(pos, c.g0, c.b1)] +
               m[At(pos, c.g0, c.b0)];
    case GREEN:
        return m[At(c.r1, pos, c.b1)] - m[At(c.r1, pos, c.b0)] - m[At(c.r0, pos, c.b1)] +
               m[At(c.r0, pos, c.b0)];
    default:
        return m[At(c.r1, c.g1, pos)] - m[At(c.r1, c.g0, pos)] - m[At(c.r0, c.g1, pos)] +
               m[At(c.r0, c.g0, pos)];
    }
}

class WuQuantizer {
public:
    explicit WuQuantizer(const ColorHistogram &h)
        : w_(kMoments, 0), r_(kMoments, 0), g_(kMoments, 0), b_(kMoments, 0), m2_(kMoments, 0.0) {
        // Histogram cell (r, g, b) is read at index (r << 11) | (g << 5) | b and stored at moment
        // coordinates (r + 1, g + 1, b + 1).
        for (int r = 0; r < kR; ++r)
            for (int g = 0; g < kG; ++g)
                for (int b = 0; b < kB; ++b) {
                    const size_t c = size_t((r << 11) | (g << 5) | b);
                    const uint64_t n = h.count[c];
                    if (!n)
                        continue;
                    const size_t m = At(r + 1, g + 1, b + 1);
                    w_[m] = int64_t(n);
                    r_[m] = int64_t(h.sumR[c]);
                    g_[m] = int64_t(h.sumG[c]);
                    b_[m] = int64_t(h.sumB[c]);
                    // Squared sums from the cell means: the spread inside one
                    // cell is the same whatever the boxes, so it does not matter.
                    const double sr = double(h.sumR[c]), sg = double(h.sumG[c]), sb = double(h.sumB[c]);
                    // |sum|^2 / n equals n times the squared cell mean. Example: n = 2 and red sum
                    // 200 give 20000 = 2 * 100^2.
                    m2_[m] = (sr * sr + sg * sg + sb * sb) / double(n);
                }
        Accumulate(w_);
        Accumulate(r_);
        Accumulate(g_);
        Accumulate(b_);
        Accumulate(m2_);
    }

    // The chosen box `next` is cut into itself and the new box at `count`. Then the box of largest
    // variance is chosen for the next cut. Boxes of one cell get variance 0, since they cannot be
    // split further.
    std::vector<RgbQuad> palette(int colors) {
        std::vector<Box> boxes(static_cast<size_t>(colors));
        std::vector<double> variance(static_cast<size_t>(colors), 0.0);
        boxes[0] = Box{0, kR, 0, kG, 0, kB};
        int count = 1, next = 0;
        while (count < colors) {
            if (cut(boxes[size_t(next)], boxes[size_t(count)])) {
                variance[size_t(next)] =
                    boxes[size_t(next)].volume() > 1 ? this->variance(boxes[size_t(next)]) : 0.0;
                variance[size_t(count)] =
                    boxes[size_t(count)].volume() > 1 ? this->variance(boxes[size_t(count)]) : 0.0;
                ++count;
            } else {
                variance[size_t(next)] = 0.0; // cannot be split
            }
            next = 0;
            double most = variance[0];
            for (int i = 1; i < count; ++i)
                if (variance[size_t(i)] > most) {
                    most = variance[size_t(i)];
                    next = i;
                }
            // No box has spread left to remove. An empty histogram ends here after the first
            // failed cut.
            if (most <= 0.0)
                break;
        }
        std::vector<RgbQuad> result;
        result.reserve(size_t(count));
        for (int i = 0; i < count; ++i) {
            const Box &box = boxes[size_t(i)];
            const int64_t w = Volume(box, w_);
            // A box with no pixels gives no entry, so the result can hold fewer than `colors`
            // entries.
            if (w <= 0)
                continue;
            // Rounded mean, clamped to 255. Example: sum 301 over w = 2 gives (301 + 1) / 2 = 151.
            auto mean = [w](int64_t sum) { return uint8_t(std::min<int64_t>(255, (sum + w / 2) / w)); };
            result.push_back(MakeQuad(mean(Volume(box, r_)), mean(Volume(box, g_)), mean(Volume(box, b_))));
        }
        return result;
    }

private:
    // Turns per-cell values into sums over (0, r] x (0, g] x (0, b].
    template <class T> static void Accumulate(std::vector<T> &m) {
        // Three prefix-sum passes, along b, then g, then r. Afterwards m[At(r, g, b)] holds the
        // sum over every cell at or below (r, g, b). Plane 0 is never written.
        for (int r = 1; r <= kR; ++r)
            for (int g = 1; g <= kG; ++g)
                for (int b = 1; b <= kB; ++b)
                    m[At(r, g, b)] += m[At(r, g, b - 1)];
        for (int r = 1; r <= kR; ++r)
            for (int g = 1; g <= kG; ++g)
                for (int b = 1; b <= kB; ++b)
                    m[At(r, g, b)] += m[At(r, g - 1, b)];
        for (int r = 1; r <= kR; ++r)
            for (int g = 1; g <= kG; ++g)
                for (int b = 1; b <= kB; ++b)
                    m[At(r, g, b)] += m[At(r - 1, g, b)];
    }

    // Sum of squares minus |sum|^2 / weight is the total squared error of the box's pixels around
    // the box mean, not a per-pixel variance.
    double variance(const Box &c) const {
        const double r = double(Volume(c, r_)), g = double(Volume(c, g_)), b = double(Volume(c, b_));
        const double w = double(Volume(c, w_));
        return Volume(c, m2_) - (r * r + g * g + b * b) / w;
    }

    // Best cut of `box` along `axis` between first and last (exclusive):
    // the position maximising the sum of |sum|^2 / weight of both halves.
    double maximize(const Box &box, Axis axis, int first, int last, int &cutAt, int64_t wholeR,
                    int64_t wholeG, int64_t wholeB, int64_t wholeW) const {
        // Total squared error is the m2 sum minus each half's |sum|^2 / weight, so maximising the
        // score minimises the error. A position where either half has no pixels is skipped. If no
        // position gives both halves pixels and a positive score, cutAt stays -1 and the result is
        // 0. Starting at first = low + 1 and stopping before last keeps each half at least one
        // cell wide.
        const int64_t baseR = Bottom(box, axis, r_), baseG = Bottom(box, axis, g_);
        const int64_t baseB = Bottom(box, axis, b_), baseW = Bottom(box, axis, w_);
        double best = 0.0;
        cutAt = -1;
        for (int i = first; i < last; ++i) {
            int64_t hr = baseR + Top(box, axis, i, r_), hg = baseG + Top(box, axis, i, g_);
            int64_t hb = baseB + Top(box, axis, i, b_), hw = baseW + Top(box, axis, i, w_);
            if (hw == 0)
                continue;
            double score =
                (double(hr) * double(hr) + double(hg) * double(hg) + double(hb) * double(hb)) / double(hw);
            hr = wholeR - hr, hg = wholeG - hg, hb = wholeB - hb, hw = wholeW - hw;
            if (hw == 0)
                continue;
            score +=
                (double(hr) * double(hr) + double(hg) * double(hg) + double(hb) * double(hb)) / double(hw);
            if (score > best) {
                best = score;
                cutAt = i;
            }
        }
        return best;
    }

    // Cuts along the axis with the best score, preferring red, then green, on ties. `a` keeps the
    // lower half and `b` gets the upper half. On false, `a` is unchanged and `b` is a copy of it.
    bool cut(Box &a, Box &b) const {
        const int64_t wr = Volume(a, r_), wg = Volume(a, g_), wb = Volume(a, b_), ww = Volume(a, w_);
        int cutR, cutG, cutB;
        const double maxR = maximize(a, RED, a.r0 + 1, a.r1, cutR, wr, wg, wb, ww);
        const double maxG = maximize(a, GREEN, a.g0 + 1, a.g1, cutG, wr, wg, wb, ww);
        const double maxB = maximize(a, BLUE, a.b0 + 1, a.b1, cutB, wr, wg, wb, ww);
        b = a;
        if (maxR >= maxG && maxR >= maxB) {
            if (cutR < 0)
                return false;
            a.r1 = b.r0 = cutR;
        } else if (maxG >= maxR && maxG >= maxB) {
            if (cutG < 0)
                return false;
            a.g1 = b.g0 = cutG;
        } else {
            if (cutB < 0)
                return false;
            a.b1 = b.b0 = cutB;
        }
        return true;
    }

    std::vector<int64_t> w_, r_, g_, b_;
    std::vector<double> m2_;
};

} // namespace

// A positive count can still yield fewer entries, as boxes run out or are empty.
std::vector<RgbQuad> OptimizedPalette(const ColorHistogram &histogram, int colors) {
    if (colors < 1)
        return {};
    WuQuantizer wu(histogram);
    return wu.palette(colors);
}

} // namespace imaging::colorres
