// Tone and colour operations: per-pixel changes of brightness, contrast and colour.
#include "imaging/effects/EffectCore.h"
#include "imaging/effects/Effects.h"

#include <array>
#include <cmath>

namespace imaging {

using namespace fx;

namespace {

using Table = std::array<uint8_t, 256>;

// Builds a 256-entry lookup by evaluating f at each byte value, then rounding to nearest and
// clamping. This lets f return values outside 0 to 255.
template <class F> Table MakeTable(F &&f) {
    Table t{};
    for (int v = 0; v < 256; ++v)
        t[size_t(v)] = Clamp8(int(std::lround(f(double(v)))));
    return t;
}

// Converts the bitmap first, then maps every pixel through one table shared by all three channels.
int ApplyTableOp(Bitmap &bitmap, const Table &table) {
    int rc = Prepare(bitmap);
    if (rc != SUCCESS)
        return rc;
    ApplyTable(bitmap, table.data());
    return SUCCESS;
}

// Histograms of the work area: [0..2] red, green, blue, [3] luma. Rows are
// gathered in fixed bands, so the counts never depend on the thread count.
using Histograms = std::array<std::array<int64_t, 256>, 4>;

Histograms Histogram(const Bitmap &bitmap) {
    const Rect r = WorkRect(bitmap);
    Histograms total{};
    if (r.isEmpty())
        return total;
    // At most 64 bands. With fewer rows than that, each row is its own band.
    const int bands = std::min(64, r.height());
    std::vector<Histograms> partial(size_t(bands), Histograms{});
    const int bytes = PixelBytes(bitmap);
    const bool region = bitmap.hasRegion();
    ParallelRows(0, bands, [&](int band) {
        // Each band counts into its own copy, so no counters are shared between threads. The
        // copies are summed in band order below.
        Histograms &h = partial[size_t(band)];
        const int y0 = r.top + int(int64_t(r.height()) * band / bands);
        const int y1 = r.top + int(int64_t(r.height()) * (band + 1) / bands);
        for (int y = y0; y < y1; ++y) {
            const uint8_t *p = bitmap.row(y) + size_t(r.left) * bytes;
            const uint8_t *m = region ? bitmap.region.maskRow(y) : nullptr;
            for (int x = r.left; x < r.right; ++x, p += bytes) {
                if (m && !m[x])
                    continue;
                ++h[0][p[2]];
                ++h[1][p[1]];
                ++h[2][p[0]];
                ++h[3][size_t(Luma(p))];
            }
        }
    });
    for (const Histograms &h : partial)
        for (size_t c = 0; c < 4; ++c)
            for (size_t v = 0; v < 256; ++v)
                total[c][v] += h[c][v];
    return total;
}

// The values below which `low` and above which `high` of all counts lie.
void ClipPoints(const std::array<int64_t, 256> &h, int64_t lowCount, int64_t highCount, int &low, int &high) {
    int64_t sum = 0;
    low = 0;
    // Stops before the value whose count would push the total past lowCount. Example: counts 3, 4,
    // ... with lowCount 5 stop at low 1, since 3 + 4 > 5.
    while (low < 255 && sum + h[size_t(low)] <= lowCount)
        sum += h[size_t(low++)];
    sum = 0;
    high = 255;
    // Mirrors the low search from the top. Under heavy clipping the two points can cross, which
    // Stretch treats as identity.
    while (high > 0 && sum + h[size_t(high)] <= highCount)
        sum += h[size_t(high--)];
}

// Maps low to 0 and high to 255 linearly, and MakeTable clamps values outside that range. Example:
// low 20 and high 220 send 120 to 127.5, which is stored as 128.
Table Stretch(int low, int high) {
    if (high <= low)
        return MakeTable([](double v) { return v; });
    return MakeTable([&](double v) { return (v - low) * 255.0 / (high - low); });
}

} // namespace

int InvertBitmap(Bitmap &bitmap) {
    return ApplyTableOp(bitmap, MakeTable([](double v) { return 255.0 - v; }));
}

int PosterizeBitmap(Bitmap &bitmap, int levels) {
    if (levels < 2 || levels > 64)
        return ERR_INV_PARAMETER;
    const double n = levels - 1;
    // Rounds each value to the nearest of levels evenly spaced steps. Example: with 3 levels, 100
    // gives round(0.78) = 1, so 127.5, stored as 128.
    return ApplyTableOp(bitmap, MakeTable([&](double v) { return std::round(v * n / 255.0) * 255.0 / n; }));
}

int SolarizeBitmap(Bitmap &bitmap, int threshold) {
    if (threshold < 0 || threshold > 255)
        return ERR_INV_PARAMETER;
    // Inverts only values strictly above threshold, so a threshold of 255 changes nothing.
    return ApplyTableOp(bitmap, MakeTable([&](double v) { return v > threshold ? 255.0 - v : v; }));
}

int ChangeBitmapIntensity(Bitmap &bitmap, int change) {
    if (change < -1000 || change > 1000)
        return ERR_INV_PARAMETER;
    const double k = change / 1000.0;
    // Positive change moves each value towards 255 by that fraction, and negative change scales it
    // towards 0. Example: 500 maps 100 to 177.5, which is stored as 178.
    return ApplyTableOp(bitmap,
                        MakeTable([&](double v) { return k >= 0 ? v + (255.0 - v) * k : v * (1.0 + k); }));
}

int ChangeBitmapContrast(Bitmap &bitmap, int change) {
    if (change < -1000 || change > 1000)
        return ERR_INV_PARAMETER;
    if (change == 1000) // the slope is vertical: black below mid grey, white above
        return ApplyTableOp(bitmap, MakeTable([](double v) { return v >= 128 ? 255.0 : 0.0; }));
    // The slope is the tangent of 45 degrees plus change scaled to ±45 degrees, pivoting at 127.5.
    // A change of 0 keeps the picture, and -1000 gives slope 0, so every value becomes 128.
    const double slope = std::tan((change / 1000.0 + 1.0) * M_PI / 4.0);
    return ApplyTableOp(bitmap, MakeTable([&](double v) { return (v - 127.5) * slope + 127.5; }));
}

int GammaCorrectBitmap(Bitmap &bitmap, int gamma) {
    if (gamma < 1 || gamma > 1000)
        return ERR_INV_PARAMETER;
    // gamma is in hundredths, so 100 is identity. Example: 200 gives exponent 0.5, which maps 64
    // to about 128.
    const double e = 100.0 / gamma;
    return ApplyTableOp(bitmap, MakeTable([&](double v) { return 255.0 * std::pow(v / 255.0, e); }));
}

// Rotates the hue but keeps each pixel's largest and smallest channels. A change of ±1000 is half
// a turn, 768 steps. Grey pixels have no hue and are skipped.
int ChangeBitmapHue(Bitmap &bitmap, int change) {
    if (change < -1000 || change > 1000)
        return ERR_INV_PARAMETER;
    int rc = Prepare(bitmap);
    if (rc != SUCCESS || change == 0)
        return rc;
    // Hue on a circle of 1536 steps (six sectors of 256).
    const int shift = int(std::lround(change * 768.0 / 1000.0));
    ForEachPixel(bitmap, [&](uint8_t *p) {
        const int b = p[0], g = p[1], r = p[2];
        const int hi = std::max(r, std::max(g, b)), lo = std::min(r, std::min(g, b));
        const int d = hi - lo;
        if (d == 0)
            return;
        int h;
        if (hi == r)
            h = (g - b) * 256 / d; // -256 ... 256
        else if (hi == g)
            h = 512 + (b - r) * 256 / d;
        else
            h = 1024 + (r - g) * 256 / d;
        // Wraps the result into 0 to 1535, even for negative sums, because % keeps the sign of its
        // operand.
        h = ((h + shift) % 1536 + 1536) % 1536;
        const int f = h & 255;
        // f is the position within the sector. up rises from lo to hi and down falls from hi to
        // lo, both rounded. Example: hi 200, lo 100 and f 128 give 150 for both.
        const int up = lo + (d * f + 128) / 256, down = hi - (d * f + 128) / 256;
        int nr, ng, nb;
        switch (h >> 8) {
        case 0: nr = hi, ng = up, nb = lo; break;
        case 1: nr = down, ng = hi, nb = lo; break;
        case 2: nr = lo, ng = hi, nb = up; break;
        case 3: nr = lo, ng = down, nb = hi; break;
        case 4: nr = up, ng = lo, nb = hi; break;
        default: nr = hi, ng = lo, nb = down; break;
        }
        p[0] = uint8_t(nb), p[1] = uint8_t(ng), p[2] = uint8_t(nr);
    });
    return SUCCESS;
}

int ChangeBitmapSaturation(Bitmap &bitmap, int change) {
    if (change < -1000 || change > 1000)
        return ERR_INV_PARAMETER;
    int rc = Prepare(bitmap);
    if (rc != SUCCESS || change == 0)
        return rc;
    // The scale is 16.16 fixed point: 0 gives 65536, -1000 gives 0 (every channel equals luma),
    // and +1000 doubles each channel's distance from luma.
    const int k = int(std::lround((1000 + change) * 65536.0 / 1000.0));
    ForEachPixel(bitmap, [&](uint8_t *p) {
        const int l = Luma(p);
        for (int c = 0; c < 3; ++c)
            p[c] = Clamp8(l + (((p[c] - l) * k + 32768) >> 16));
    });
    return SUCCESS;
}

int BalanceColors(Bitmap &bitmap, const ColorBalance &red, const ColorBalance &green,
                  const ColorBalance &blue) {
    // Each ColorBalance gives the input weights for one output channel. Every weight must be
    // finite and at most 100 in magnitude, and this is checked before the bitmap is touched.
    const ColorBalance *out[3] = {&blue, &green, &red}; // in stored byte order
    int w[3][3];                                        // [output byte][input byte], 16.16 fixed point
    for (int o = 0; o < 3; ++o) {
        const double f[3] = {out[o]->toBlue, out[o]->toGreen, out[o]->toRed};
        for (int i = 0; i < 3; ++i) {
            if (!std::isfinite(f[i]) || std::fabs(f[i]) > 100.0)
                return ERR_INV_PARAMETER;
            w[o][i] = int(std::lround(f[i] * 65536.0));
        }
    }
    int rc = Prepare(bitmap);
    if (rc != SUCCESS)
        return rc;
    ForEachPixel(bitmap, [&](uint8_t *p) {
        const int64_t b = p[0], g = p[1], r = p[2];
        for (int o = 0; o < 3; ++o) {
            // Uses 64 bits because three terms of 255 * 100 * 65536 exceed the int range. It adds
            // half before shifting to round, then clamps.
            const int64_t v = (b * w[o][0] + g * w[o][1] + r * w[o][2] + 32768) >> 16;
            p[o] = uint8_t(v < 0 ? 0 : v > 255 ? 255 : v);
        }
    });
    return SUCCESS;
}

// Clips are in hundredths of a percent of the counted pixels. Level mode stretches each channel by
// its own histogram, and contrast mode uses one shared range for all three. Intensity mode applies
// a gamma that moves the clipped mean luma to mid grey. A work area with no pixels returns default
// levels and leaves the pixels unchanged.
int AutoColorLevelBitmap(Bitmap &bitmap, ColorLevels *levels, int blackClip, int whiteClip, int mode) {
    if (blackClip < 0 || blackClip > 5000 || whiteClip < 0 || whiteClip > 5000 ||
        (mode != AUTO_LEVEL && mode != AUTO_CONTRAST && mode != AUTO_INTENSITY))
        return ERR_INV_PARAMETER;
    int rc = Prepare(bitmap);
    if (rc != SUCCESS)
        return rc;
    const Histograms h = Histogram(bitmap);
    int64_t total = 0;
    for (int64_t c : h[3])
        total += c;
    ColorLevels done;
    if (total == 0) {
        if (levels)
            *levels = done;
        return SUCCESS;
    }
    const int64_t lowCount = total * blackClip / 10000, highCount = total * whiteClip / 10000;
    Table tables[3]; // red, green, blue
    if (mode == AUTO_LEVEL) {
        for (int c = 0; c < 3; ++c) {
            ClipPoints(h[size_t(c)], lowCount, highCount, done.low[c], done.high[c]);
            tables[c] = Stretch(done.low[c], done.high[c]);
        }
    } else if (mode == AUTO_CONTRAST) {
        std::array<int64_t, 256> all{};
        for (size_t v = 0; v < 256; ++v)
            all[v] = h[0][v] + h[1][v] + h[2][v];
        int low, high;
        // The combined histogram counts each pixel three times, so the clip counts are tripled to
        // match.
        ClipPoints(all, lowCount * 3, highCount * 3, low, high);
        for (int c = 0; c < 3; ++c) {
            done.low[c] = low, done.high[c] = high;
            tables[c] = Stretch(low, high);
        }
    } else {
        // Mean brightness of the pixels left after clipping, brought to mid grey.
        int low, high;
        ClipPoints(h[3], lowCount, highCount, low, high);
        double sum = 0, count = 0;
        for (int v = low; v <= high; ++v) {
            sum += double(v) * double(h[3][size_t(v)]);
            count += double(h[3][size_t(v)]);
        }
        const double mean = count > 0 ? std::clamp(sum / count, 1.0, 254.0) : 127.5;
        // Solves (mean / 255)^(100 / gamma) = 0.5 for gamma, then clamps it to 25 through 400.
        // Example: a mean of 64 gives 199, which brightens the picture.
        done.gamma = std::clamp(int(std::lround(100.0 * std::log(mean / 255.0) / std::log(0.5))), 25, 400);
        const double e = 100.0 / done.gamma;
        for (auto &t : tables)
            t = MakeTable([&](double v) { return 255.0 * std::pow(v / 255.0, e); });
    }
    // ApplyTables takes blue, green, red, while tables is indexed red, green, blue.
    ApplyTables(bitmap, tables[2].data(), tables[1].data(), tables[0].data());
    if (levels)
        *levels = done;
    return SUCCESS;
}

// Turns each work-area pixel pure black or white using a screen rotated by angle (in hundredths of
// a degree), with cells of dimension pixels. HT_PRINT uses cells of at least 4 pixels.
int HalfToneBitmap(Bitmap &bitmap, int type, int angle, int dimension) {
    if ((type != HT_PRINT && type != HT_VIEW) || dimension < 1 || dimension > 1000)
        return ERR_INV_PARAMETER;
    int rc = Prepare(bitmap);
    if (rc != SUCCESS)
        return rc;
    static const uint8_t kBayer[8][8] = {{0, 32, 8, 40, 2, 34, 10, 42},  {48, 16, 56, 24, 50, 18, 58, 26},
                                         {12, 44, 4, 36, 14, 46, 6, 38}, {60, 28, 52, 20, 62, 30, 54, 22},
                                         {3, 35, 11, 43, 1, 33, 9, 41},  {51, 19, 59, 27, 49, 17, 57, 25},
                                         {15, 47, 7, 39, 13, 45, 5, 37}, {63, 31, 55, 23, 61, 29, 53, 21}};
    const double theta = (angle % 36000) / 100.0 * M_PI / 180.0;
    const double cs = std::cos(theta), sn = std::sin(theta);
    const double cell = type == HT_PRINT ? std::max(4, dimension) : dimension;
    const Rect r = WorkRect(bitmap);
    if (r.isEmpty())
        return SUCCESS;
    const int bytes = PixelBytes(bitmap);
    const bool region = bitmap.hasRegion();
    ParallelRows(r.top, r.bottom, [&](int y) {
        uint8_t *p = bitmap.row(y) + size_t(r.left) * bytes;
        const uint8_t *m = region ? bitmap.region.maskRow(y) : nullptr;
        for (int x = r.left; x < r.right; ++x, p += bytes) {
            if (m && !m[x])
                continue;
            const double u = (x * cs + y * sn) / cell, v = (y * cs - x * sn) / cell;
            const int l = Luma(p);
            bool white;
            if (type == HT_VIEW) {
                const int i = int(std::floor(u)) & 7, j = int(std::floor(v)) & 7;
                // Integer form of l / 255 > (entry + 127/255) / 64, which avoids division.
                white = l * 64 > kBayer[j][i] * 255 + 127;
            } else {
                // Round dots that join at 50 % and turn into holes in the shadows.
                const double spot = (std::cos(2 * M_PI * u) + std::cos(2 * M_PI * v)) * 0.5;
                // The luma is mapped to -1 through 1; a pixel turns white where the spot value
                // falls below it.
                white = spot < 2.0 * l / 255.0 - 1.0;
            }
            p[0] = p[1] = p[2] = white ? 255 : 0;
        }
    });
    return SUCCESS;
}

} // namespace imaging
