/*
 * Colour adjustments built from imaging calls, plus one pass that maps channel offsets and
 * box-shrinks. ApplyColorControl, ApplyGrayBalance and ChangeColorDepth call the library on the
 * bitmap in a fixed order. OffsetRGB, BoxShrink and OffsetRGBWithThumb all go through Process.
 * Process brings the source to 24 bits and maps each byte through per-channel tables. In the same
 * read of each row it writes the full-size result and adds up thumbnail sums. Output buffers are
 * taken over from the caller's bitmaps when their shape fits, and the results are moved in at the
 * end.
 */
#include "filters/core/uColorAdjust.h"

#include "imaging/bitmap/Parallel.h"
#include "imaging/color/ColorRes.h"
#include "imaging/effects/Effects.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace filters {

using imaging::Bitmap;

int ApplyColorControl(Bitmap &bitmap, int mode, int first, int second, int third) {
    const auto cap = [](int v) { return std::min(v, kColorControlCap); };
    int rc = imaging::SUCCESS;
    // Only the first failing code is kept, but the later calls still run on whatever the earlier
    // ones left. If intensity fails, contrast and gamma are still applied.
    const auto step = [&rc](int result) {
        if (rc == imaging::SUCCESS && result != imaging::SUCCESS)
            rc = result;
    };
    switch (mode) {
    case CC_BRIGHTNESS:
        step(imaging::ChangeBitmapIntensity(bitmap, cap(first)));
        step(imaging::ChangeBitmapContrast(bitmap, cap(second)));
        step(imaging::GammaCorrectBitmap(bitmap, cap(third)));
        break;
    case CC_HUE:
        step(imaging::ChangeBitmapHue(bitmap, cap(first)));
        step(imaging::ChangeBitmapSaturation(bitmap, cap(second)));
        break;
    default: break;
    }
    return rc;
}

namespace {

using ChannelTables = std::array<std::array<uint8_t, 256>, 3>;

// One table per channel, in the stored order blue, green, red.
ChannelTables OffsetTables(int red, int green, int blue) {
    ChannelTables table{};
    // Offsets beyond ±255 are clamped before the tables are built. Red 300 acts as 255, which
    // OffsetChannel turns into 255 for every red byte.
    const int offsets[3] = {std::clamp(blue, -255, 255), std::clamp(green, -255, 255),
                            std::clamp(red, -255, 255)};
    for (int c = 0; c < 3; ++c)
        for (int v = 0; v < 256; ++v)
            table[size_t(c)][size_t(v)] = OffsetChannel(uint8_t(v), offsets[c]);
    return table;
}

// `source` as 24 bits: itself, or converted into `holder`.
const Bitmap *As24(const Bitmap &source, Bitmap &holder, int &rc) {
    rc = imaging::SUCCESS;
    // A source with no pixels or a non-positive side gives ERR_NO_BITMAP and no pointer, and
    // Process passes that code straight back.
    if (!source.allocated() || source.width <= 0 || source.height <= 0) {
        rc = imaging::ERR_NO_BITMAP;
        return nullptr;
    }
    // A 24-bit source is read in place and holder stays untouched. Otherwise the pointer refers to
    // holder and lives only as long as it does.
    if (source.bitsPerPixel == 24)
        return &source;
    rc = imaging::ColorResBitmap(source, holder, 24, imaging::CRF_BYTEORDERBGR);
    return rc == imaging::SUCCESS ? &holder : nullptr;
}

// A 24-bit top-left raster of the size: `reuse` taken over when it has that
// shape and is not `input`, else a new one.
int Raster24(Bitmap &out, Bitmap &reuse, const Bitmap *input, int width, int height) {
    // The buffer must not be the input itself, because Process still reads input while writing
    // out. The bytesPerLine check makes the reused rows laid out exactly as a fresh 24-bit bitmap
    // of this width would be.
    if (&reuse != input && reuse.allocated() && reuse.width == width && reuse.height == height &&
        reuse.bitsPerPixel == 24 && reuse.viewPerspective == imaging::TOP_LEFT &&
        reuse.bytesPerLine == imaging::BytesPerLine(width, 24)) {
        out = std::move(reuse);
        out.region = imaging::Region{};
        return imaging::SUCCESS;
    }
    // If CreateBitmap fails here, reuse is left as it was.
    return imaging::CreateBitmap(out, width, height, 24);
}

// The offsets (tables may be null: none) into `target` (may be null) and the
// box-shrunk result into `thumb` (may be null), in one pass.
int Process(const Bitmap &source, Bitmap *target, const ChannelTables *tables, Bitmap *thumb, int thumbWidth,
            int thumbHeight) {
    Bitmap converted;
    int rc = imaging::SUCCESS;
    // converted owns the 24-bit copy of a source of another depth, so it must live until the
    // parallel loop below has finished.
    const Bitmap *input = As24(source, converted, rc);
    if (!input)
        return rc;
    const int width = input->width, height = input->height;
    Bitmap out, small;
    if (target && (rc = Raster24(out, *target, input, width, height)) != imaging::SUCCESS)
        return rc;
    // The sides are clamped to 1 ... the source side, so every thumbnail column receives source
    // pixels. Width 10 with thumbWidth 3 maps columns 0–3 to 0, 4–6 to 1 and 7–9 to 2, giving
    // counts 4, 3, 3.
    const int tw = std::clamp(thumbWidth, 1, width), th = std::clamp(thumbHeight, 1, height);
    std::vector<int> column(size_t(width), 0), columnCount(size_t(tw), 0);
    if (thumb) {
        // If thumb and target were the same bitmap, both results would be moved into one object.
        // That case is refused before anything is written.
        if (thumb == target || (rc = Raster24(small, *thumb, input, tw, th)) != imaging::SUCCESS)
            return thumb == target ? imaging::ERR_INV_PARAMETER : rc;
        for (int x = 0; x < width; ++x) {
            column[size_t(x)] = int(int64_t(x) * tw / width);
            ++columnCount[size_t(column[size_t(x)])];
        }
    }
    // One thumbnail row at a time: its band of source rows, in parallel bands.
    const int bands = thumb ? th : height;
    imaging::ParallelRows(0, bands, [&](int band) {
        // Band b covers source rows b*height/th up to (b+1)*height/th. Height 10 with th 3 gives
        // rows 0–2, 3–5 and 6–9. Without a thumbnail, each band is a single row.
        const int y0 = thumb ? int(int64_t(band) * height / th) : band;
        const int y1 = thumb ? int(int64_t(band + 1) * height / th) : band + 1;
        // Sums are local to a band, and each band writes only its own rows of out and its own
        // thumbnail row, so parallel bands never write the same memory.
        std::vector<uint64_t> sums(thumb ? size_t(3 * tw) : 0, 0);
        for (int y = y0; y < y1; ++y) {
            const uint8_t *s = input->row(y);
            uint8_t *d = target ? out.row(y) : nullptr;
            for (int x = 0; x < width; ++x, s += 3) {
                uint8_t b = s[0], g = s[1], r = s[2];
                // The thumbnail sums take the mapped bytes, so OffsetRGBWithThumb shrinks the
                // offset picture, not the source.
                if (tables) {
                    b = (*tables)[0][b];
                    g = (*tables)[1][g];
                    r = (*tables)[2][r];
                }
                if (d) {
                    d[0] = b;
                    d[1] = g;
                    d[2] = r;
                    d += 3;
                }
                if (thumb) {
                    uint64_t *sum = sums.data() + 3 * column[size_t(x)];
                    sum[0] += b;
                    sum[1] += g;
                    sum[2] += r;
                }
            }
        }
        if (thumb) {
            uint8_t *t = small.row(band);
            const uint64_t rows = uint64_t(y1 - y0);
            for (int tx = 0; tx < tw; ++tx) {
                // Adding count/2 before dividing rounds to the nearest value. A sum of 1003 over a
                // count of 4 gives 251.
                const uint64_t count = rows * uint64_t(columnCount[size_t(tx)]);
                for (int c = 0; c < 3; ++c)
                    t[3 * tx + c] = count ? uint8_t((sums[size_t(3 * tx + c)] + count / 2) / count) : 0;
            }
        }
    });
    // Target is replaced only now, after every row has been written.
    if (target) {
        out.xResolution = input->xResolution;
        out.yResolution = input->yResolution;
        *target = std::move(out);
    }
    if (thumb)
        *thumb = std::move(small);
    return imaging::SUCCESS;
}

} // namespace

int OffsetRGB(const Bitmap &source, Bitmap &target, int red, int green, int blue) {
    const ChannelTables tables = OffsetTables(red, green, blue);
    return Process(source, &target, &tables, nullptr, 0, 0);
}

// With no tables the bytes pass through unchanged, so the thumbnail averages the source itself.
int BoxShrink(const Bitmap &source, Bitmap &thumb, int thumbWidth, int thumbHeight) {
    return Process(source, nullptr, nullptr, &thumb, thumbWidth, thumbHeight);
}

int OffsetRGBWithThumb(const Bitmap &source, Bitmap &target, int red, int green, int blue, Bitmap &thumb,
                       int thumbWidth, int thumbHeight) {
    const ChannelTables tables = OffsetTables(red, green, blue);
    return Process(source, &target, &tables, &thumb, thumbWidth, thumbHeight);
}

int ApplyGrayBalance(Bitmap &bitmap, int redSlider, int greenSlider, int blueSlider) {
    const auto weights = [](int slider) {
        const double f = slider / 100.0;
        return imaging::ColorBalance{f, f, f};
    };
    return imaging::BalanceColors(bitmap, weights(redSlider), weights(greenSlider), weights(blueSlider));
}

int ChangeColorDepth(Bitmap &bitmap, ColorDepth depth) {
    if (!bitmap.allocated())
        return imaging::ERR_NO_BITMAP;
    // Two-step conversions work on a copy so that a failure leaves the picture.
    Bitmap work = bitmap;
    int rc = imaging::SUCCESS;
    // There is no default case. A value outside the eight enumerators converts nothing, leaves rc
    // at SUCCESS and stores the unchanged copy back.
    switch (depth) {
    case ColorDepth::BlackWhite: {
        const std::vector<imaging::RgbQuad> palette = imaging::BlackWhitePalette();
        rc = imaging::ColorResBitmap(work, work, 1, imaging::CRF_FLOYDSTEINBERGDITHERING, &palette);
        break;
    }
    case ColorDepth::HalfTone: rc = imaging::HalfToneBitmap(work, imaging::HT_VIEW, 0, 1); break;
    case ColorDepth::Grey16:
        // The grey depths first reduce to 8-bit grey and then requantise. The second step runs
        // only if the first succeeded, and a failure at either step discards work.
        rc = imaging::GrayScaleBitmap(work, 8);
        if (rc == imaging::SUCCESS)
            rc = imaging::ColorResBitmap(work, work, 4, imaging::CRF_FLOYDSTEINBERGDITHERING);
        break;
    case ColorDepth::Grey256:
        rc = imaging::GrayScaleBitmap(work, 8);
        if (rc == imaging::SUCCESS)
            rc = imaging::ColorResBitmap(work, work, 8, imaging::CRF_IDENTITYPALETTE);
        break;
    case ColorDepth::Colour16:
        rc = imaging::ColorResBitmap(work, work, 4, imaging::CRF_FLOYDSTEINBERGDITHERING);
        break;
    case ColorDepth::Colour256:
        rc = imaging::ColorResBitmap(work, work, 8, imaging::CRF_FLOYDSTEINBERGDITHERING);
        break;
    case ColorDepth::HighColour:
        rc = imaging::ColorResBitmap(work, work, 16, imaging::CRF_BYTEORDERBGR);
        break;
    case ColorDepth::TrueColour:
        rc = imaging::ColorResBitmap(work, work, 24, imaging::CRF_BYTEORDERBGR);
        break;
    }
    if (rc == imaging::SUCCESS)
        bitmap = std::move(work);
    return rc;
}

} // namespace filters
