// Random effects: noise, wind and old-film aging. Each is a pure function of
// the picture and the seed.
#include "imaging/effects/EffectCore.h"
#include "imaging/effects/Effects.h"

#include <cmath>

namespace imaging {

using namespace fx;

// range is in thousandths and becomes at most r = range * 255 / 1000 levels. For example 500 gives
// 127, and any range below 4 gives 0 and returns early. Each pixel's offset in [-r, r] comes from
// Random32 of the seed and the pixel index y * W + x, so the result does not depend on row order
// or thread count. The master channel adds the same offset to all three bytes.
int AddBitmapNoise(Bitmap &bitmap, int range, int channel, uint32_t seed) {
    if (range < 0 || range > 1000 || channel < CHANNEL_MASTER || channel > CHANNEL_BLUE)
        return ERR_INV_PARAMETER;
    int rc = Prepare(bitmap);
    if (rc != SUCCESS)
        return rc;
    const int r = range * 255 / 1000;
    if (r == 0)
        return SUCCESS;
    const uint64_t span = uint64_t(2 * r + 1);
    const int W = bitmap.width, bytes = PixelBytes(bitmap);
    const int only = channel == CHANNEL_RED ? 2 : channel == CHANNEL_GREEN ? 1 : 0; // stored byte
    const Rect rect = WorkRect(bitmap);
    const bool region = bitmap.hasRegion();
    return RunRows(rect.top, rect.bottom, [&](int y) {
        uint8_t *p = bitmap.row(y) + size_t(rect.left) * bytes;
        const uint8_t *m = region ? bitmap.region.maskRow(y) : nullptr;
        for (int x = rect.left; x < rect.right; ++x, p += bytes) {
            if (m && !m[x])
                continue;
            // Multiplying by span and shifting by 32 scales the random value into [0, span), and
            // subtracting r centres it. Example: with r 2 and a value of 2^31, (2^31 * 5) >> 32 is
            // 2, so n is 0.
            const int n = int((uint64_t(Random32(seed, uint64_t(y) * W + x)) * span) >> 32) - r;
            if (channel == CHANNEL_MASTER) {
                p[0] = Clamp8(p[0] + n), p[1] = Clamp8(p[1] + n), p[2] = Clamp8(p[2] + n);
            } else {
                p[only] = Clamp8(p[only] + n);
            }
        }
    });
}

// Pulls pixels along lines at angle (in hundredths of a degree) towards the brightest recent pixel
// upwind. Reads come from the unchanged bitmap and writes go to an Output that covers the whole
// picture. The Output is committed only if every slice ran, so an abort discards all streaks.
int WindBitmap(Bitmap &bitmap, int dimension, int angle, int transparency, uint32_t seed) {
    if (dimension < 1 || dimension > 1000 || transparency < 0 || transparency > 100)
        return ERR_INV_PARAMETER;
    int rc = Prepare(bitmap);
    if (rc != SUCCESS)
        return rc;
    if (WorkRect(bitmap).isEmpty())
        return SUCCESS;
    Output out(bitmap, Rect{0, 0, bitmap.width, bitmap.height});
    if (!out.ok())
        return ERR_NO_MEMORY;
    const Lines lines(bitmap.width, bitmap.height, angle);
    const int bytes = PixelBytes(bitmap);
    // Converts transparency into a weight from 0 to 256; for example 50 gives 128.
    const int keep = transparency * 256 / 100;
    rc = RunRows(0, lines.count(), [&](int i) {
        // One buffer per thread, reused for every line, so drawing a line does not allocate.
        thread_local std::vector<Point> linePoints;
        std::vector<Point> &pts = linePoints;
        lines.line(i, pts);
        // Each line gets its own gust: streaks from half to the full length.
        const double gust = 0.5 + 0.5 * (Random32(seed, uint64_t(i)) / 4294967296.0);
        // step() turns each point into distance along the line, so a streak fades over about
        // dimension * gust pixels. Example: dimension 100, gust 1 and step 1 give a decay of 2, so
        // the streak lasts 128 points.
        const int decay = std::max(1, int(256.0 * lines.step() / (dimension * gust))); // strength per step
        // The streak carries the colour of the brightest pixel upwind until it has faded out.
        int trail[3] = {0, 0, 0}, trailLuma = 0, strength = 0;
        for (const Point &pt : pts) {
            const uint8_t *p = bitmap.row(pt.y) + size_t(pt.x) * bytes;
            uint8_t *o = out.row(pt.y) + size_t(pt.x) * bytes;
            strength = std::max(0, strength - decay);
            const int l = Luma(p);
            // A pixel that is at least as bright as the trail, or any pixel after the streak has
            // faded, starts a new trail and is copied unchanged.
            if (strength == 0 || l >= trailLuma) {
                trail[0] = p[0], trail[1] = p[1], trail[2] = p[2];
                trailLuma = l;
                strength = 256;
                o[0] = p[0], o[1] = p[1], o[2] = p[2];
                continue;
            }
            for (int c = 0; c < 3; ++c) {
                // Blends the pixel towards the trail by strength, then mixes the result with the
                // original by keep, rounding to the nearest value.
                const int streak = p[c] + (trail[c] - p[c]) * strength / 256;
                o[c] = uint8_t((streak * (256 - keep) + p[c] * keep + 128) >> 8);
            }
        }
    });
    if (rc == SUCCESS)
        out.commit(bitmap);
    return rc;
}

namespace {

// Draws single pixels of aging damage, inside the region only.
class Damage {
public:
    // A mode of 1 paints the given colour. Any other mode inverts the pixel; the callers here pass
    // only 1 or 2.
    Damage(Bitmap &bitmap, int mode, Color color)
        : bitmap_(bitmap), mode_(mode), region_(bitmap.hasRegion()), bytes_(PixelBytes(bitmap)) {
        color_[0] = ColorB(color), color_[1] = ColorG(color), color_[2] = ColorR(color);
    }
    // Points off the picture or outside the mask are ignored, so callers can draw shapes that
    // cross the edges.
    void put(int x, int y) {
        if (x < 0 || y < 0 || x >= bitmap_.width || y >= bitmap_.height)
            return;
        if (region_ && !bitmap_.region.maskRow(y)[x])
            return;
        uint8_t *p = bitmap_.row(y) + size_t(x) * bytes_;
        for (int c = 0; c < 3; ++c)
            p[c] = mode_ == 1 ? color_[c] : uint8_t(255 - p[c]);
    }
    // Sets each pixel whose centre lies within radius of (cx, cy), testing only the bounding
    // square of whole pixels.
    void disc(double cx, double cy, double radius) {
        const int x0 = int(std::floor(cx - radius)), x1 = int(std::ceil(cx + radius));
        const int y0 = int(std::floor(cy - radius)), y1 = int(std::ceil(cy + radius));
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                if ((x + 0.5 - cx) * (x + 0.5 - cx) + (y + 0.5 - cy) * (y + 0.5 - cy) <= radius * radius)
                    put(x, y);
    }

private:
    Bitmap &bitmap_;
    int mode_; // 1 colour, 2 inverse
    bool region_;
    int bytes_;
    uint8_t color_[3];
};

// Reads a two-bit field at shift. Bit 0 wins over bit 1 when both are set, and 0 turns the damage
// kind off.
int DamageMode(int flags, int shift) {
    const int bits = (flags >> shift) & 3;
    return bits & 1 ? 1 : bits & 2 ? 2 : 0;
}

} // namespace

// All random draws come from one Rng, in a fixed order, so the same seed and arguments produce the
// same damage. Dust and pit counts are the density per ten thousand pixels. Example: a 200 x 100
// picture with dustDensity 50 gets 20000 * 50 / 10000 = 100 items.
int AgingBitmap(Bitmap &bitmap, int hScratchCount, int vScratchCount, int maxScratchLength, int dustDensity,
                int pitsDensity, int maxPitSize, Color scratchColor, Color dustColor, Color pitsColor,
                int flags, uint32_t seed) {
    const int known = AGING_SCRATCH_COLOR | AGING_SCRATCH_INVERSE | AGING_DUST_COLOR | AGING_DUST_INVERSE |
                      AGING_PITS_COLOR | AGING_PITS_INVERSE;
    if (hScratchCount < 0 || hScratchCount > 100 || vScratchCount < 0 || vScratchCount > 100 ||
        maxScratchLength < 1 || maxScratchLength > 100 || dustDensity < 0 || dustDensity > 100 ||
        pitsDensity < 0 || pitsDensity > 100 || maxPitSize < 1 || maxPitSize > 100 || (flags & ~known))
        return ERR_INV_PARAMETER;
    int rc = Prepare(bitmap);
    if (rc != SUCCESS)
        return rc;
    const int W = bitmap.width, H = bitmap.height;
    const int64_t area = int64_t(W) * H;
    Rng rng(seed);
    // Scratches: long thin lines that wander a little.
    if (const int mode = DamageMode(flags, 0)) {
        Damage d(bitmap, mode, scratchColor);
        for (int s = 0; s < hScratchCount + vScratchCount; ++s) {
            const bool vertical = s >= hScratchCount;
            const int along = vertical ? H : W, across = vertical ? W : H;
            const int length = std::max(2, int(along * maxScratchLength / 100.0 * (0.3 + 0.7 * rng.unit())));
            // Picks the start so the scratch fits along the side when it is shorter than that
            // side. At least one start position is always allowed.
            const int start = rng.below(std::max(1, along - length + 1));
            double pos = rng.below(across);
            const bool wide = rng.below(4) == 0;
            for (int t = start; t < start + length; ++t) {
                pos += (rng.unit() - 0.5) * 0.3;
                const int q = int(pos);
                if (vertical) {
                    d.put(q, t);
                    if (wide)
                        d.put(q + 1, t);
                } else {
                    d.put(t, q);
                    if (wide)
                        d.put(t, q + 1);
                }
            }
        }
    }
    // Dust: specks and short hairs.
    if (const int mode = DamageMode(flags, 3)) {
        Damage d(bitmap, mode, dustColor);
        const int64_t count = area * dustDensity / 10000;
        for (int64_t i = 0; i < count; ++i) {
            double x = rng.below(W), y = rng.below(H);
            // Either a small disc of radius 0.5 + unit(), or a hair of 5 + below(16) single pixels
            // whose heading turns slightly at each step.
            if (rng.below(10) < 7) {
                d.disc(x, y, 0.5 + rng.unit());
                continue;
            }
            double heading = rng.unit() * 2 * M_PI;
            const int steps = 5 + rng.below(16);
            for (int k = 0; k < steps; ++k) {
                d.put(int(x), int(y));
                heading += (rng.unit() - 0.5) * 0.8;
                x += std::cos(heading), y += std::sin(heading);
            }
        }
    }
    // Pits: small round holes in the emulsion.
    if (const int mode = DamageMode(flags, 6)) {
        Damage d(bitmap, mode, pitsColor);
        const int64_t count = area * pitsDensity / 10000;
        for (int64_t i = 0; i < count; ++i) {
            const double x = rng.below(W) + rng.unit(), y = rng.below(H) + rng.unit();
            // The diameter is 1 + below(maxPitSize) pixels. The centre is a random point inside a
            // random pixel.
            d.disc(x, y, (1 + rng.below(maxPitSize)) / 2.0);
        }
    }
    return SUCCESS;
}

} // namespace imaging
