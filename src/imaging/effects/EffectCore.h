// Shared machinery of the effect operations (internal to the effects module).
#pragma once

#include "imaging/bitmap/Bitmap.h"
#include "imaging/bitmap/Parallel.h"
#include "imaging/bitmap/Types.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

namespace imaging::fx {

inline uint8_t Clamp8(int v) {
    return uint8_t(v < 0 ? 0 : v > 255 ? 255 : v);
}

// Checks the bitmap and brings 1-, 4-, 8- and 16-bit pictures to 24 bits
// (region and list fields kept). SUCCESS or a failure code.
int Prepare(Bitmap &bitmap);

// Bytes per pixel of a prepared bitmap (3 or 4).
inline int PixelBytes(const Bitmap &bitmap) {
    return bitmap.bitsPerPixel / 8;
}

// The rectangle an effect has to compute: the bounds of the region, or the
// whole picture. Empty when the region holds no pixel.
Rect WorkRect(const Bitmap &bitmap);

// Runs body(y) for y in [begin, end) in parallel, in slices, reporting
// progress from pctFrom to pctTo. SUCCESS or ERR_USER_ABORT.
int RunRows(int begin, int end, const std::function<void(int)> &body, int pctFrom = 0, int pctTo = 100);

// Calls f(pixel) for every pixel of the work area (inside the region), rows in
// parallel; f sees the B, G, R bytes of one pixel.
template <class F> void ForEachPixel(Bitmap &bitmap, F &&f) {
    const Rect r = WorkRect(bitmap);
    if (r.isEmpty())
        return;
    const int bytes = PixelBytes(bitmap);
    const bool region = bitmap.hasRegion();
    ParallelRows(r.top, r.bottom, [&](int y) {
        uint8_t *p = bitmap.row(y) + size_t(r.left) * bytes;
        if (!region) {
            for (int x = r.left; x < r.right; ++x, p += bytes)
                f(p);
        } else {
            const uint8_t *m = bitmap.region.maskRow(y);
            for (int x = r.left; x < r.right; ++x, p += bytes)
                if (m[x])
                    f(p);
        }
    });
}

// Applies one 256-entry table per channel (blue, green, red) inside the work area.
void ApplyTables(Bitmap &bitmap, const uint8_t *blue, const uint8_t *green, const uint8_t *red);
inline void ApplyTable(Bitmap &bitmap, const uint8_t *table) {
    ApplyTables(bitmap, table, table, table);
}

// The result of a neighbourhood effect, computed for the work rectangle and
// then committed into the bitmap (inside its region only; the fourth byte of
// 32-bit pixels is kept). The bitmap itself stays readable as the source until
// commit.
class Output {
public:
    // The buffer covers `area` (the work rectangle when not given), which
    // must contain the work rectangle.
    explicit Output(const Bitmap &bitmap);
    Output(const Bitmap &bitmap, const Rect &area);
    bool ok() const { return ok_; }
    // The work rectangle (what commit writes) and the area the buffer holds.
    const Rect &rect() const { return rect_; }
    const Rect &area() const { return area_; }
    // Row y of the area (area.top <= y < area.bottom); pixel area.left comes first.
    uint8_t *row(int y) { return data_.data() + size_t(y - area_.top) * stride_; }
    void commit(Bitmap &bitmap);

private:
    Rect rect_{};
    Rect area_{};
    size_t stride_ = 0;
    int bytes_ = 3;
    bool ok_ = false;
    std::vector<uint8_t> data_;
};

// Copies row y of the picture into `out` as width + left + right pixels,
// the edge pixels repeated into the padding (bytes per pixel as the bitmap).
void PaddedRow(const Bitmap &bitmap, int y, int left, int right, uint8_t *out);

// Luma of a BGR pixel, 0 ... 255 (weights 0.299, 0.587, 0.114).
inline int Luma(const uint8_t *p) {
    return (p[2] * 19595 + p[1] * 38470 + p[0] * 7471 + 32768) >> 16;
}

// Counter-based random numbers: the value for (seed, key) depends on nothing
// else, so effects stay independent of the thread count.
inline uint64_t Mix64(uint64_t z) {
    z += 0x9E3779B97F4A7C15ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}
inline uint32_t Random32(uint32_t seed, uint64_t key) {
    return uint32_t(Mix64((uint64_t(seed) << 40) ^ key) >> 16);
}

// Sequential generator for effects that draw a list of random elements.
class Rng {
public:
    explicit Rng(uint32_t seed) : state_(Mix64(seed + 0x5EEDull)) {}
    uint32_t next() {
        state_ = Mix64(state_);
        return uint32_t(state_ >> 32);
    }
    // Uniform in [0, n) (n > 0).
    int below(int n) { return int((uint64_t(next()) * uint64_t(n)) >> 32); }
    // Uniform in [0, 1).
    double unit() { return next() * (1.0 / 4294967296.0); }

private:
    uint64_t state_;
};

// Parallel digital lines covering the picture in a direction (angle in
// hundredths of a degree, counter-clockwise, 0 pointing right). Each pixel lies
// on exactly one line; a line's pixels come in the direction of the angle.
class Lines {
public:
    Lines(int width, int height, int angle);
    int count() const { return count_; }
    // Appends the pixels of line i (x, y pairs) in order to `out` (cleared first).
    void line(int i, std::vector<Point> &out) const;
    // Distance between successive pixels of a line.
    double step() const { return step_; }

private:
    int width_, height_;
    bool xMajor_ = true;
    bool reverse_ = false;
    int count_ = 0;
    int first_ = 0; // line index of line 0
    double step_ = 1.0;
    std::vector<int> offset_; // cross-axis offset for each position along the major axis
};

} // namespace imaging::fx
