/*
 * Converts bitmaps between colour depths and turns them grey. ColorResBitmap checks its input,
 * then copies a picture already at the asked direct depth, sends 16-, 24- and 32-bit targets to
 * ToDirectColor, and sends 1-, 4- and 8-bit targets to ToPalette. ToPalette picks a palette, maps
 * colours exactly when every distinct colour has an entry, and otherwise dithers or takes the
 * nearest entry. All work goes into a local Bitmap that is moved into the target only on success,
 * which is why target may be the source. GrayScaleBitmap uses ColorResBitmap to raise low depths
 * before greying pixels in place.
 */
#include "imaging/color/ColorRes.h"

#include "imaging/bitmap/Parallel.h"
#include "imaging/bitmap/Status.h"
#include "imaging/color/ColorRows.h"
#include "imaging/color/PaletteMap.h"
#include "imaging/color/Quantize.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace imaging {

using namespace colorres;

// ------------------------------------------------------------------ palettes

std::vector<RgbQuad> BlackWhitePalette() {
    return {MakeQuad(0, 0, 0), MakeQuad(255, 255, 255)};
}

// Loop order red, green, blue with 8, 8 and 4 levels makes index = r*32 + g*4 + b. (r*510 + 7)/14
// is r*255/7 rounded half up: r = 1 gives 36 and r = 7 gives 255. Blue takes 0, 85, 170 and 255.
std::vector<RgbQuad> UniformPalette884() {
    std::vector<RgbQuad> palette;
    palette.reserve(256);
    for (int r = 0; r < 8; ++r)
        for (int g = 0; g < 8; ++g)
            for (int b = 0; b < 4; ++b)
                palette.push_back(
                    MakeQuad(uint8_t((r * 510 + 7) / 14), uint8_t((g * 510 + 7) / 14), uint8_t(b * 85)));
    return palette;
}

std::vector<RgbQuad> StandardPalette16() {
    return {MakeQuad(0, 0, 0),       MakeQuad(128, 0, 0),   MakeQuad(0, 128, 0),   MakeQuad(128, 128, 0),
            MakeQuad(0, 0, 128),     MakeQuad(128, 0, 128), MakeQuad(0, 128, 128), MakeQuad(192, 192, 192),
            MakeQuad(128, 128, 128), MakeQuad(255, 0, 0),   MakeQuad(0, 255, 0),   MakeQuad(255, 255, 0),
            MakeQuad(0, 0, 255),     MakeQuad(255, 0, 255), MakeQuad(0, 255, 255), MakeQuad(255, 255, 255)};
}

// Out-of-range counts give an empty palette. Entry i is i*255/(entries-1) rounded: with 256
// entries v = i, with 2 entries black and white, and a single entry is black.
std::vector<RgbQuad> GreyPalette(int entries) {
    std::vector<RgbQuad> palette;
    if (entries < 1 || entries > 256)
        return palette;
    for (int i = 0; i < entries; ++i) {
        const auto v = uint8_t(entries == 1 ? 0 : (i * 510 + entries - 1) / (2 * (entries - 1)));
        palette.push_back(MakeQuad(v, v, v));
    }
    return palette;
}

namespace {

bool ValidDepth(int bits) {
    return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

// A record whose fields agree with its pixel storage.
bool WellFormed(const Bitmap &b) {
    // The sizes are multiplied as size_t, so a large width times height cannot overflow int.
    return ValidDepth(b.bitsPerPixel) && b.width > 0 && b.height > 0 &&
           b.bytesPerLine >= BytesPerLine(b.width, b.bitsPerPixel) &&
           b.data.size() >= size_t(b.bytesPerLine) * size_t(b.height) &&
           (b.viewPerspective == TOP_LEFT || b.viewPerspective == BOTTOM_LEFT);
}

// The weights sum to 1000 and the +500 rounds to nearest, so white (255, 255, 255) stays 255.
int Grey(int r, int g, int b) {
    return (r * 299 + g * 587 + b * 114 + 500) / 1000;
}

// Only red, green and blue are compared; the fourth byte is ignored. A count that differs from the
// vector's size never matches.
bool SameColors(const RgbQuad *a, const std::vector<RgbQuad> &b, int count) {
    if (size_t(count) != b.size())
        return false;
    for (int i = 0; i < count; ++i)
        if (a[i].red != b[size_t(i)].red || a[i].green != b[size_t(i)].green ||
            a[i].blue != b[size_t(i)].blue)
            return false;
    return true;
}

// Nearest of the first `count` entries (lowest index wins a tie).
int NearestIndex(const RgbQuad *palette, int count, int r, int g, int b) {
    int best = 0, bestDistance = 1 << 30;
    for (int i = 0; i < count; ++i) {
        const int dr = palette[i].red - r, dg = palette[i].green - g, db = palette[i].blue - b;
        const int d = dr * dr + dg * dg + db * db;
        if (d < bestDistance)
            bestDistance = d, best = i;
    }
    return best;
}

// Palette pictures converted through a table from source to target index.
int MapIndices(const Bitmap &source, const uint8_t (&table)[256], Bitmap &target, int from, int to) {
    // Each row is unpacked to one index per byte, sent through the table and written back at the
    // target's depth. The buffers are created inside the body because rows run in parallel.
    return RowsWithStatus(source.height, from, to, [&](int y) {
        std::vector<uint8_t> indices(static_cast<size_t>(source.width));
        std::vector<uint16_t> codes(static_cast<size_t>(source.width));
        UnpackIndices(source.row(y), source.width, source.bitsPerPixel, indices.data());
        for (int x = 0; x < source.width; ++x)
            codes[size_t(x)] = table[indices[size_t(x)]];
        WriteCodes(target, y, codes.data());
    });
}

// To 16, 24 or 32 bits.
int ToDirectColor(const Bitmap &source, Bitmap &result, int bits, int flags) {
    // RowReader hands back any source depth as B, G, R rows, so the 24- and 32-bit branches only
    // copy bytes. 16 bits go through the 5-5-5 level quantizer.
    int rc = CreateLike(result, source, bits, nullptr);
    if (rc != SUCCESS)
        return rc;
    const RowReader in(source);
    const int width = source.width, step = in.step();
    if (bits == 16) {
        const SeparableQuantizer q = SeparableQuantizer::Rgb555();
        if (flags & CRF_FLOYDSTEINBERGDITHERING)
            return DitherSeparable(in, q, result, 0, 100);
        return MapRows(in, result, 0, 100, [&q](int r, int g, int b) { return q.code(r, g, b); });
    }
    // Only a 32-bit source has a fourth byte per pixel. With step 3, p[3] would be the next
    // pixel's blue.
    const bool keepAlpha = source.bitsPerPixel == 32;
    return RowsWithStatus(source.height, 0, 100, [&](int y) {
        // The buffer is made per row because rows run on several threads.
        std::vector<uint8_t> scratch(in.scratchBytes());
        const uint8_t *p = in.read(y, scratch.data());
        uint8_t *d = result.row(y);
        if (bits == 24) {
            for (int x = 0; x < width; ++x, p += step, d += 3)
                d[0] = p[0], d[1] = p[1], d[2] = p[2];
        } else {
            for (int x = 0; x < width; ++x, p += step, d += 4)
                d[0] = p[0], d[1] = p[1], d[2] = p[2], d[3] = keepAlpha ? p[3] : 255;
        }
    });
}

// To 1, 4 or 8 bits.
int ToPalette(const Bitmap &source, Bitmap &result, int bits, int flags, const std::vector<RgbQuad> *given,
              int colors) {
    // 2, 16 or 256 entries for 1, 4 or 8 bits.
    const int entries = 1 << bits;
    const bool dither = (flags & CRF_FLOYDSTEINBERGDITHERING) != 0;
    const bool paletteSource = source.bitsPerPixel <= 8;
    std::vector<RgbQuad> palette;
    bool optimise = false;
    // A given palette longer than 2^bits is cut short. An empty one falls through to the flags.
    if (given && !given->empty()) {
        palette.assign(given->begin(),
                       given->begin() + std::min<ptrdiff_t>(ptrdiff_t(given->size()), entries));
    } else if (flags & CRF_FIXEDPALETTE) {
        palette = bits == 1 ? BlackWhitePalette() : bits == 4 ? StandardPalette16() : UniformPalette884();
    } else if ((flags & CRF_IDENTITYPALETTE) && paletteSource && source.bitsPerPixel <= bits) {
        // Keep the source's palette and its indices.
        palette = source.palette;
        palette.resize(std::min<size_t>(palette.size(), size_t(1) << source.bitsPerPixel));
        int rc = CreateLike(result, source, bits, &palette);
        if (rc != SUCCESS)
            return rc;
        // An identity table writes each source index as it is.
        uint8_t table[256];
        for (int i = 0; i < 256; ++i)
            table[i] = uint8_t(i);
        return MapIndices(source, table, result, 0, 100);
    } else {
        optimise = true;
        palette.clear();
    }
    // An optimised palette may hold min(colors, entries) entries, or entries when colors is 0.
    // With 4 bits, colors 5 gives 5 and colors 40 gives 16. A given or fixed palette limits to its
    // own size.
    const int limit = optimise ? (colors > 0 ? std::min(colors, entries) : entries) : int(palette.size());

    // Few enough colours: every one gets an exact entry and no dithering.
    std::vector<uint32_t> distinct;
    std::vector<uint8_t> exactIndex;
    // On success, distinct holds the picture's colour keys, which the branches below turn into
    // palette entries or look up.
    bool exact = CollectColors(source, limit, distinct);
    if (exact && optimise) {
        // The optimised palette is the distinct colours in order, so colour i gets index i.
        for (uint32_t key : distinct)
            palette.push_back(KeyQuad(key));
        for (size_t i = 0; i < distinct.size(); ++i)
            exactIndex.push_back(uint8_t(i));
    } else if (exact) {
        // With a given or fixed palette, each distinct colour takes its first matching entry. A
        // single colour with no entry drops exact mapping for the whole picture.
        for (uint32_t key : distinct) {
            const RgbQuad q = KeyQuad(key);
            const auto it = std::find_if(palette.begin(), palette.end(), [&q](const RgbQuad &p) {
                return p.red == q.red && p.green == q.green && p.blue == q.blue;
            });
            if (it == palette.end()) {
                exact = false;
                break;
            }
            exactIndex.push_back(uint8_t(it - palette.begin()));
        }
    }

    int from = 0;
    ColorHistogram histogram;
    // The histogram pass takes the progress gauge to 25 percent, and the mapping passes below
    // report from there to 100.
    if (!exact && optimise) {
        int rc = BuildHistogram(source, histogram);
        if (rc != SUCCESS)
            return rc;
        palette = OptimizedPalette(histogram, limit);
        from = 25;
        if (!ReportStatus(from))
            return ERR_USER_ABORT;
    }
    const int count = int(palette.size());
    int rc = CreateLike(result, source, bits, &palette);
    if (rc != SUCCESS)
        return rc;
    // Lookups read the result's stored palette but only its first count entries.
    const RgbQuad *pal = result.palette.data();
    const RowReader in(source);

    if (exact) {
        const ExactMap map(distinct, exactIndex);
        // A palette source is mapped once per index rather than once per pixel. A key missing from
        // the map gives a negative result, which becomes index 0.
        if (paletteSource) {
            // Indices that do not occur may have colours outside the map.
            uint8_t table[256];
            for (int i = 0; i < 256; ++i) {
                // paletteColor gives B, G, R, so c[2] is red.
                const uint8_t *c = in.paletteColor(i);
                table[i] = uint8_t(std::max(0, map.find(ColorKey(c[2], c[1], c[0]))));
            }
            return MapIndices(source, table, result, 0, 100);
        }
        return MapRows(in, result, 0, 100,
                       [&map](int r, int g, int b) { return std::max(0, map.find(ColorKey(r, g, b))); });
    }

    // A 256-entry palette laid out as the 8-8-4 table lets a per-channel level quantizer stand in
    // for a nearest-entry search, since its code r*32 + g*4 + b equals the index.
    const bool uniform = count == 256 && SameColors(pal, UniformPalette884(), count);
    if (dither) {
        if (uniform)
            return DitherSeparable(in, SeparableQuantizer::Uniform884(), result, from, 100);
        return DitherToPalette(in, pal, count, result, from, 100);
    }
    // A palette source has at most 256 input colours, so the nearest entry is worked out once per
    // index.
    if (paletteSource) {
        uint8_t table[256];
        for (int i = 0; i < 256; ++i) {
            const uint8_t *c = in.paletteColor(i);
            table[i] = uint8_t(NearestIndex(pal, count, c[2], c[1], c[0]));
        }
        return MapIndices(source, table, result, from, 100);
    }
    if (uniform) {
        const SeparableQuantizer q = SeparableQuantizer::Uniform884();
        return MapRows(in, result, from, 100, [&q](int r, int g, int b) { return q.code(r, g, b); });
    }
    // The histogram, when there is one, already tells which cells occur.
    std::vector<uint8_t> used;
    // Cells with a nonzero histogram count are the ones that occur. Without a histogram the
    // picture is scanned, so NearestMap only builds candidate lists for cells that are used.
    if (!histogram.count.empty()) {
        used.resize(histogram.count.size());
        for (size_t i = 0; i < used.size(); ++i)
            used[i] = histogram.count[i] != 0;
    } else {
        used = NearestMap::UsedCells(in);
    }
    const NearestMap map(pal, count, used);
    return MapRows(in, result, from, 100, [&map](int r, int g, int b) { return map.nearest(r, g, b); });
}

} // namespace

int ColorResBitmap(const Bitmap &source, Bitmap &target, int bitsPerPixel, int flags,
                   const std::vector<RgbQuad> *palette, int colors) {
    if (!source.allocated())
        return ERR_NO_BITMAP;
    // A negative colours count is rejected, while 0 means 2^bits.
    if (!WellFormed(source) || !ValidDepth(bitsPerPixel) || colors < 0)
        return ERR_INV_PARAMETER;
    Bitmap result;
    // A std::bad_alloc anywhere in the conversion becomes ERR_NO_MEMORY and leaves target as it
    // was.
    try {
        int rc;
        // Same direct depth: a plain copy, and flags are ignored. A palette target of the same
        // depth still goes through ToPalette and is re-paletted.
        if (bitsPerPixel >= 16 && source.bitsPerPixel == bitsPerPixel) {
            result = source;
            rc = SUCCESS;
        } else if (bitsPerPixel >= 16) {
            rc = ToDirectColor(source, result, bitsPerPixel, flags);
        } else {
            rc = ToPalette(source, result, bitsPerPixel, flags, palette, colors);
        }
        if (rc != SUCCESS)
            return rc;
    } catch (const std::bad_alloc &) {
        return ERR_NO_MEMORY;
    }
    // The source has been read in full by now, so moving into target is correct even when target
    // is the source.
    target = std::move(result);
    return SUCCESS;
}

int GrayScaleBitmap(Bitmap &bitmap, int bitsPerPixel) {
    if (!bitmap.allocated())
        return ERR_NO_BITMAP;
    if (!WellFormed(bitmap) || (bitsPerPixel != 8 && bitsPerPixel != 24 && bitsPerPixel != 32))
        return ERR_INV_PARAMETER;
    try {
        // The 8-bit path builds a whole new picture and ignores any region. Entry i of the
        // 256-level grey palette is level i, so Grey's result is stored directly as the index.
        if (bitsPerPixel == 8) {
            // A new depth: the whole picture, grey level = palette index.
            Bitmap result;
            const std::vector<RgbQuad> grey = GreyPalette(256);
            int rc = CreateLike(result, bitmap, 8, &grey);
            if (rc == SUCCESS)
                rc = MapRows(RowReader(bitmap), result, 0, 100, Grey);
            if (rc != SUCCESS)
                return rc;
            bitmap = std::move(result);
            return SUCCESS;
        }
        bool whole = false;
        // Only depths below 24 are converted, and the whole converted picture is greyed. A 24-bit
        // picture asked for 32 bits, or the reverse, keeps its depth.
        if (bitmap.bitsPerPixel < 24) {
            const int rc = ColorResBitmap(bitmap, bitmap, bitsPerPixel, CRF_BYTEORDERBGR);
            if (rc != SUCCESS)
                return rc;
            whole = true;
        }
        // Same depth: in place, inside the region when there is one.
        const bool region = !whole && bitmap.hasRegion();
        // The mask is indexed directly only when its size matches the bitmap; otherwise each pixel
        // asks region.contains.
        const bool maskFits = bitmap.region.width == bitmap.width && bitmap.region.height == bitmap.height &&
                              bitmap.region.mask.size() >= size_t(bitmap.width) * size_t(bitmap.height);
        // 3 or 4 bytes per pixel; the alpha byte of 32-bit pixels is never written.
        const int step = bitmap.bitsPerPixel / 8;
        return RowsWithStatus(bitmap.height, 0, 100, [&](int y) {
            uint8_t *p = bitmap.row(y);
            const uint8_t *mask = region && maskFits ? bitmap.region.maskRow(y) : nullptr;
            for (int x = 0; x < bitmap.width; ++x, p += step) {
                if (region && (mask ? !mask[x] : !bitmap.region.contains(x, y)))
                    continue;
                // Pixels are stored B, G, R, so p[2] is red.
                p[0] = p[1] = p[2] = uint8_t(Grey(p[2], p[1], p[0]));
            }
        });
    } catch (const std::bad_alloc &) {
        return ERR_NO_MEMORY;
    }
}

} // namespace imaging
