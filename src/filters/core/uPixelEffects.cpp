/*
 * Per-pixel and geometric effects on 24-bit rasters. Each routine first passes its raster through
 * MakeRaster24 and stops when that fails. The tone effects share ApplyTone and ToneLuminance,
 * which uses a lazily built table of extended-precision products only for exact rounding ties. The
 * mirrors build on FlipRows and FlipColumns, and WindJitter draws from a seeded RandomSequence in
 * a fixed order.
 */
#include "filters/core/uPixelEffects.h"

#include "imaging/bitmap/Parallel.h"
#include "imaging/color/ColorRes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <utility>

namespace filters {

using imaging::Bitmap;

bool MakeRaster24(Bitmap &raster) {
    if (!raster.allocated() || raster.width <= 0 || raster.height <= 0)
        return false;
    if (raster.bitsPerPixel != 24) {
        Bitmap converted;
        // Conversion goes into a separate bitmap, so a failure leaves raster as it was.
        if (imaging::ColorResBitmap(raster, converted, 24, 0) != imaging::SUCCESS)
            return false;
        raster = std::move(converted);
    }
    if (raster.viewPerspective != imaging::TOP_LEFT &&
        imaging::ChangeBitmapViewPerspective(raster, raster, imaging::TOP_LEFT) != imaging::SUCCESS)
        return false;
    raster.region = imaging::Region{};
    return true;
}

namespace {

// The products of the luminance weights, in extended precision; the sum of a
// pixel's three entries is the same as evaluating the whole expression.
struct LuminanceTable {
    std::array<long double, 256> red, green, blue;
    LuminanceTable() {
        for (int v = 0; v < 256; ++v) {
            red[v] = 0.289L * v;
            green[v] = 0.586L * v;
            blue[v] = 0.114L * v;
        }
    }
};

const LuminanceTable &Weights() {
    // The table is built once, on first use. C++ initialises a function-local static only once,
    // even with concurrent callers.
    static const LuminanceTable table;
    return table;
}

// Applies a per-pixel tone (red, green, blue -> new BGR bytes) to every pixel.
template <typename Tone> Bitmap ApplyTone(Bitmap raster, Tone tone) {
    if (!MakeRaster24(raster))
        return raster;
    Bitmap out = raster;
    imaging::ParallelRows(0, out.height, [&](int y) {
        const uint8_t *s = raster.row(y);
        uint8_t *d = out.row(y);
        for (int x = 0; x < out.width; ++x, s += 3, d += 3)
            tone(s[2], s[1], s[0], d);
    });
    return out;
}

} // namespace

uint8_t ToneLuminance(uint8_t red, uint8_t green, uint8_t blue) {
    // The exact value is n / 1000. Away from a tie the extended-precision sum
    // rounds the same way (it is off by far less than the 0.001 that separates
    // n / 1000 from a half), so whole numbers decide; only exact ties take the
    // extended sum, whose representation error picks the side.
    const int n = 289 * red + 586 * green + 114 * blue;
    // Red, green and blue of 100 give n = 98900, q = 98 and rem 900, which rounds up to 99. Blue
    // 250 alone gives n = 28500, an exact tie.
    const int q = n / 1000, rem = n % 1000;
    if (rem != 500)
        return ClampByte(q + (rem > 500 ? 1 : 0));
    const LuminanceTable &w = Weights();
    // nearbyint rounds in the current mode: to nearest, ties to even.
    return ClampByte(int(std::nearbyint(w.red[red] + w.green[green] + w.blue[blue])));
}

Bitmap FlipRows(Bitmap raster) {
    if (!MakeRaster24(raster))
        return raster;
    Bitmap out = raster;
    const size_t rowBytes = size_t(raster.width) * 3;
    for (int y = 0; y < raster.height; ++y)
        std::memcpy(out.row(y), raster.row(raster.height - 1 - y), rowBytes);
    return out;
}

Bitmap FlipColumns(Bitmap raster) {
    if (!MakeRaster24(raster))
        return raster;
    Bitmap out = raster;
    const int w = raster.width;
    imaging::ParallelRows(0, raster.height, [&](int y) {
        const uint8_t *s = raster.row(y);
        uint8_t *d = out.row(y);
        for (int x = 0; x < w; ++x)
            std::memcpy(d + 3 * x, s + 3 * (w - 1 - x), 3);
    });
    return out;
}

Bitmap SepiaTone(Bitmap raster) {
    return ApplyTone(std::move(raster), [](uint8_t r, uint8_t g, uint8_t b, uint8_t *d) {
        const int l = ToneLuminance(r, g, b);
        d[0] = ClampByte(l - 30);
        d[1] = uint8_t(l);
        d[2] = ClampByte(l + 30);
    });
}

Bitmap BlueTone(Bitmap raster) {
    return ApplyTone(std::move(raster), [](uint8_t r, uint8_t g, uint8_t b, uint8_t *d) {
        const uint8_t l = ToneLuminance(r, g, b);
        d[0] = 255;
        d[1] = l;
        d[2] = l;
    });
}

Bitmap WindJitter(Bitmap raster, uint32_t seed) {
    if (!MakeRaster24(raster))
        return raster;
    Bitmap out = raster;
    const int w = raster.width, h = raster.height;
    // The draws come in a fixed order, one per row and then one per pixel. The loops stay
    // sequential so that a seed reproduces its picture.
    RandomSequence random(seed);
    for (int y = 0; y < h; ++y) {
        // Random(4) returns 0 ... 3, so sy runs from y - 1 to y + 2. abs turns row -1 into row 1,
        // and min keeps the last rows inside the raster.
        const int sy = std::min(std::abs(y - random.Random(4) + 2), h - 1);
        const uint8_t *s = raster.row(sy);
        uint8_t *d = out.row(y);
        for (int x = 0; x < w; ++x) {
            const int sx = std::min(std::abs(x - random.Random(4) + 2), w - 1);
            std::memcpy(d + 3 * x, s + 3 * sx, 3);
        }
    }
    return out;
}

Bitmap DiagonalWind(Bitmap raster) {
    if (!MakeRaster24(raster) || raster.width < 6 || raster.height < 6)
        return raster;
    Bitmap out = raster;
    const int w = raster.width, h = raster.height;
    // i runs up to h / 5 - 2. Height 12 gives only block row 0, and height 17 gives rows 0 and 1.
    for (int i = 0; i <= h / 5 - 2; ++i)
        for (int j = 0; j <= w / 5 - 2; ++j) {
            // Colours are read from raster and written to out, so a stroke never picks up another
            // stroke's colour. Corner (0, 0) fills columns 2 ... 4 of row 1 and columns 6 ... 8 of
            // row 5.
            const uint8_t *corner = raster.row(5 * i) + 3 * (5 * j);
            for (int l = 1; l <= 5; ++l) {
                uint8_t *d = out.row(std::min(5 * i + l, h - 1));
                for (int m = 1; m <= 3; ++m)
                    std::memcpy(d + 3 * std::min(5 * j + l + m, w - 1), corner, 3);
            }
        }
    return out;
}

Bitmap HorzMirror(Bitmap raster) {
    if (!MakeRaster24(raster))
        return raster;
    const Bitmap flipped = FlipRows(raster);
    const int h = raster.height;
    // y0 rounds the half up. Height 5 gives y0 = 3, so rows 3 and 4 take input rows 1 and 0, and
    // row 2 stays.
    const int y0 = h / 2 + (h % 2);
    const size_t rowBytes = size_t(raster.width) * 3;
    for (int y = y0; y < h; ++y)
        std::memcpy(raster.row(y), flipped.row(y), rowBytes);
    return raster;
}

Bitmap VertMirror(Bitmap raster) {
    if (!MakeRaster24(raster))
        return raster;
    // Applying both flips maps pixel (x, y) to input (W-1-x, H-1-y). Width 5 gives x0 = 3, so
    // columns 3 and 4 are replaced.
    const Bitmap turned = FlipRows(FlipColumns(raster));
    const int w = raster.width;
    const int x0 = w / 2 + (w % 2);
    const size_t bandBytes = size_t(w - x0) * 3;
    for (int y = 0; y < raster.height; ++y)
        std::memcpy(raster.row(y) + 3 * x0, turned.row(y) + 3 * x0, bandBytes);
    return raster;
}

Bitmap FourMirror(Bitmap raster) {
    return VertMirror(HorzMirror(std::move(raster)));
}

void LineFrame(Bitmap &raster, uint8_t bandWidth, int strength) {
    if (bandWidth == 0 || !MakeRaster24(raster))
        return;
    const int w = raster.width, h = raster.height;
    // Rows or columns in each band, cut to half the smaller side.
    const int b = std::min(int(bandWidth) + 1, std::min(w, h) / 2);
    if (b <= 0)
        return;
    const int a = strength;
    auto lighten = [&](int x, int y) {
        uint8_t *p = raster.row(y) + 3 * x;
        for (int c = 0; c < 3; ++c)
            p[c] = ClampByte(p[c] + a * (255 - p[c]) / 255);
    };
    auto darken = [&](int x, int y) {
        uint8_t *p = raster.row(y) + 3 * x;
        for (int c = 0; c < 3; ++c)
            p[c] = ClampByte(p[c] - a * p[c] / 255);
    };
    // Band row r first spans the top and bottom edges. The inner loop then covers the first r + 1
    // pixels at each end of those rows.
    for (int r = 0; r < b; ++r) {
        for (int x = r; x <= w - 1 - r; ++x) {
            lighten(x, r);
            darken(x, h - 1 - r);
        }
        for (int x = 0; x <= r; ++x) {
            lighten(x, r);
            darken(w - 1 - x, r);
            lighten(x, h - 1 - r);
            darken(w - 1 - x, h - 1 - r);
        }
    }
    // The rows between the top and bottom bands get only their left and right columns.
    for (int y = b; y <= h - 1 - b; ++y)
        for (int x = 0; x < b; ++x) {
            lighten(x, y);
            darken(w - 1 - x, y);
        }
}

void TileImage(Bitmap tile, Bitmap &target, int tileHeight, int tileWidth) {
    if (tileHeight < 1 || tileWidth < 1 || !MakeRaster24(tile) || !MakeRaster24(target))
        return;
    const int w = target.width, h = target.height;
    // The comparison is done in 64 bits so tileHeight * c cannot overflow. A tile that starts
    // exactly at h or w gets a copy length of 0.
    for (int c = 0; int64_t(tileHeight) * c <= h; ++c)
        for (int d = 0; int64_t(tileWidth) * d <= w; ++d) {
            const int left = tileWidth * d, top = tileHeight * c;
            // Each copy is as large as the tile itself, not the spacing, and is cut at the right
            // and bottom edges. When the spacing is smaller than the tile, later tiles overwrite
            // earlier ones.
            const int cw = std::min(tile.width, w - left), ch = std::min(tile.height, h - top);
            for (int y = 0; y < ch; ++y)
                std::memcpy(target.row(top + y) + 3 * left, tile.row(y), size_t(cw) * 3);
        }
}

} // namespace filters
