/*
 * Row helpers shared by the colour conversions. RowReader presents rows of any depth as B, G, R[,
 * A] bytes, UnpackIndices spreads packed palette indices to one byte each, CreateLike makes result
 * bitmaps carrying the source's metadata, and RowsWithStatus runs a row body in parallel slices
 * and reports progress after each slice.
 */
#include "imaging/color/ColorRows.h"

#include "imaging/bitmap/Parallel.h"
#include "imaging/bitmap/Status.h"

#include <algorithm>

namespace imaging::colorres {

// Only a 32-bit source keeps 4 bytes per pixel; every other depth is returned as 3-byte pixels.
// The zeroed lookup table leaves indices past the palette black.
RowReader::RowReader(const Bitmap &source) : source_(source), step_(source.bitsPerPixel == 32 ? 4 : 3) {
    if (source.bitsPerPixel <= 8) {
        // The count is capped at 2^bits, which for 8 bits is the table's 256 entries.
        const size_t entries = std::min<size_t>(source.palette.size(), size_t(1) << source.bitsPerPixel);
        for (size_t i = 0; i < entries; ++i) {
            // Stored B, G, R to match the byte order of direct-colour pixels.
            lut_[3 * i] = source.palette[i].blue;
            lut_[3 * i + 1] = source.palette[i].green;
            lut_[3 * i + 2] = source.palette[i].red;
        }
    }
}

const uint8_t *RowReader::read(int y, uint8_t *scratch) const {
    const uint8_t *row = source_.row(y);
    const int width = source_.width;
    switch (source_.bitsPerPixel) {
    case 24:
    case 32: return row;
    case 16:
        for (int x = 0; x < width; ++x) {
            // Little-endian 5-5-5 with blue in the low bits; the top bit is ignored. 0x7FFF reads
            // as 255, 255, 255.
            const unsigned v = unsigned(row[2 * x]) | (unsigned(row[2 * x + 1]) << 8);
            scratch[3 * x] = Expand5(v & 31);
            scratch[3 * x + 1] = Expand5((v >> 5) & 31);
            scratch[3 * x + 2] = Expand5((v >> 10) & 31);
        }
        return scratch;
    case 8:
        for (int x = 0; x < width; ++x) {
            const uint8_t *c = lut_ + 3 * row[x];
            scratch[3 * x] = c[0], scratch[3 * x + 1] = c[1], scratch[3 * x + 2] = c[2];
        }
        return scratch;
    default: {
        // 1 or 4 bits: expand indices at the end of the scratch row first
        // (they take one byte each, the colours three), then the colours.
        uint8_t *indices = scratch + 2 * size_t(width);
        UnpackIndices(row, width, source_.bitsPerPixel, indices);
        for (int x = 0; x < width; ++x) {
            const uint8_t *c = lut_ + 3 * indices[x];
            scratch[3 * x] = c[0], scratch[3 * x + 1] = c[1], scratch[3 * x + 2] = c[2];
        }
        return scratch;
    }
    }
}

void UnpackIndices(const uint8_t *row, int width, int bits, uint8_t *indices) {
    switch (bits) {
    case 8: std::copy(row, row + width, indices); break;
    case 4:
        for (int x = 0; x < width; ++x)
            indices[x] = (x & 1) ? (row[x >> 1] & 15) : (row[x >> 1] >> 4);
        break;
    default:
        for (int x = 0; x < width; ++x)
            indices[x] = (row[x >> 3] >> (7 - (x & 7))) & 1;
        break;
    }
}

int CreateLike(Bitmap &result, const Bitmap &source, int bits, const std::vector<RgbQuad> *palette) {
    const int rc = CreateBitmap(result, source.width, source.height, bits, source.viewPerspective, palette);
    if (rc != SUCCESS)
        return rc;
    // Metadata is copied only after CreateBitmap succeeds.
    result.region = source.region;
    result.xResolution = source.xResolution;
    result.yResolution = source.yResolution;
    result.delay = source.delay;
    result.background = source.background;
    result.left = source.left;
    result.top = source.top;
    result.transparent = source.transparent;
    result.transparentColor = source.transparentColor;
    return SUCCESS;
}

int RowsWithStatus(int height, int from, int to, const std::function<void(int y)> &body) {
    // Small pictures in one go; larger ones in slices so the gauge moves.
    const int slices = height < 64 ? 1 : 10;
    for (int s = 0; s < slices; ++s) {
        // 64-bit products keep height*s from overflowing. A height of 100 gives slices of 10 rows,
        // and from 25 to 100 reports 32, 40, and so on up to 100. An abort skips the remaining
        // slices, and rows already written stay changed.
        const int a = int(int64_t(height) * s / slices), b = int(int64_t(height) * (s + 1) / slices);
        ParallelRows(a, b, body);
        if (!ReportStatus(from + (to - from) * (s + 1) / slices))
            return ERR_USER_ABORT;
    }
    return SUCCESS;
}

} // namespace imaging::colorres
