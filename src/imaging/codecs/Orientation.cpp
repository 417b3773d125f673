// EXIF orientation: reading it and turning pictures upright.
#include "imaging/bitmap/Parallel.h"
#include "imaging/codecs/CodecInternal.h"
#include "imaging/codecs/Metadata.h"

#include <algorithm>
#include <cstring>

namespace imaging::codec {

// Only the first directory is searched. Its entries are 12 bytes each, and the byte order comes
// from the "II" or "MM" header, followed by the magic number 42.
int ExifOrientation(const uint8_t *tiff, size_t size) {
    if (size < 8)
        return 1;
    const bool little = tiff[0] == 'I' && tiff[1] == 'I';
    if (!little && !(tiff[0] == 'M' && tiff[1] == 'M'))
        return 1;
    auto u16 = [&](size_t at) { return little ? PeekU16LE(tiff, size, at) : PeekU16BE(tiff, size, at); };
    auto u32 = [&](size_t at) { return little ? PeekU32LE(tiff, size, at) : PeekU32BE(tiff, size, at); };
    if (u16(2) != 42)
        return 1;
    // Offset of the first directory, measured from the start of the block. The check below makes
    // sure at least its two-byte entry count is inside the block.
    const size_t ifd = u32(4);
    if (ifd + 2 > size)
        return 1;
    const unsigned count = u16(ifd);
    for (unsigned i = 0; i < count; ++i) {
        // Entry i sits after the two-byte count, so entry 3 starts at ifd + 2 + 36.
        const size_t entry = ifd + 2 + size_t(i) * 12;
        if (entry + 12 > size)
            break;
        // The tag 0x0112 must have type 3 (SHORT). Such a value is stored inline in the first two
        // bytes of the value field, at entry + 8, in either byte order. Values outside 1 ... 8
        // count as 1.
        if (u16(entry) == 0x0112 && u16(entry + 2) == 3) {
            const int v = u16(entry + 8);
            return v >= 1 && v <= 8 ? v : 1;
        }
    }
    return 1;
}

// Walks the marker segments after SOI. The search stops at SOS or EOI, since the EXIF segment must
// come before the picture data.
int JpegExifOrientation(const uint8_t *p, size_t n) {
    if (n < 4 || p[0] != 0xFF || p[1] != 0xD8)
        return 1;
    size_t pos = 2;
    while (pos + 4 <= n) {
        if (p[pos] != 0xFF)
            return 1;
        const uint8_t marker = p[pos + 1];
        if (marker == 0xFF) { // fill byte
            ++pos;
            continue;
        }
        if (marker == 0xDA || marker == 0xD9)
            return 1;
        // TEM and RST0 ... RST7 are bare two-byte markers with no length field.
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
            pos += 2;
            continue;
        }
        // The length counts its own two bytes but not the marker, so a segment spans 2 + length
        // bytes.
        const size_t length = PeekU16BE(p, n, pos + 2);
        if (length < 2 || pos + 2 + length > n)
            return 1;
        // The TIFF data starts after the marker, the length and the six-byte identifier, at pos +
        // 10. Its size is length - 8: a length of 100 leaves 92 TIFF bytes.
        if (marker == 0xE1 && length >= 8 && std::memcmp(p + pos + 4, "Exif\0\0", 6) == 0)
            return ExifOrientation(p + pos + 10, length - 8);
        pos += 2 + length;
    }
    return 1;
}

int ApplyOrientation(Bitmap &bitmap, int orientation) {
    // Orientation 1 and any value outside 2 ... 8 leave the bitmap untouched.
    if (orientation < 2 || orientation > 8)
        return SUCCESS;
    if (!bitmap.allocated())
        return ERR_NO_BITMAP;
    const int W = bitmap.width, H = bitmap.height;
    // Orientations 5 ... 8 transpose the picture, so width and height trade places. A 640 x 480
    // picture with orientation 6 becomes 480 x 640.
    const bool swap = orientation >= 5;
    const int ow = swap ? H : W, oh = swap ? W : H;
    Bitmap out;
    int rc = NewBitmap(out, ow, oh, bitmap.bitsPerPixel, bitmap.palette.empty() ? nullptr : &bitmap.palette);
    if (rc != SUCCESS)
        return rc;
    // Source coordinates of output pixel (ox, oy).
    auto source = [&](int ox, int oy, int &sx, int &sy) {
        // With orientation 6, output (0, 0) takes source (0, H - 1). The bottom-left source pixel
        // becomes top-left, which is a clockwise quarter turn.
        switch (orientation) {
        case 2: sx = W - 1 - ox, sy = oy; break;
        case 3: sx = W - 1 - ox, sy = H - 1 - oy; break;
        case 4: sx = ox, sy = H - 1 - oy; break;
        case 5: sx = oy, sy = ox; break;
        case 6: sx = oy, sy = H - 1 - ox; break;
        case 7: sx = W - 1 - oy, sy = H - 1 - ox; break;
        // Orientation 8, the only value left after the range check.
        default: sx = W - 1 - oy, sy = ox; break;
        }
    };
    const int bits = bitmap.bitsPerPixel;
    // Zero for depths below 8 bits, which then go through the packed index path.
    const int bytes = bits / 8;
    // Tiles keep the column walks of the quarter turns inside the cache.
    constexpr int kTile = 64;
    // Rounds up, so oh = 130 gives 3 tile rows, the last holding 2 rows.
    const int tileRows = (oh + kTile - 1) / kTile;
    // Each task writes only the output rows of its own tile row and only reads the source, so
    // tasks never write to the same row.
    ParallelRows(0, tileRows, [&](int t) {
        const int y0 = t * kTile, y1 = std::min(oh, y0 + kTile);
        for (int x0 = 0; x0 < ow; x0 += kTile) {
            const int x1 = std::min(ow, x0 + kTile);
            for (int oy = y0; oy < y1; ++oy) {
                uint8_t *d = out.row(oy);
                for (int ox = x0; ox < x1; ++ox) {
                    int sx, sy;
                    source(ox, oy, sx, sy);
                    const uint8_t *s = bitmap.row(sy);
                    if (bytes)
                        std::memcpy(d + size_t(ox) * bytes, s + size_t(sx) * bytes, size_t(bytes));
                    else
                        PutIndex(d, ox, bits, GetIndex(s, sx, bits));
                }
            }
        }
    });
    // Resolutions follow the axes, so they swap whenever width and height swap.
    out.xResolution = swap ? bitmap.yResolution : bitmap.xResolution;
    out.yResolution = swap ? bitmap.xResolution : bitmap.yResolution;
    out.transparent = bitmap.transparent;
    out.transparentColor = bitmap.transparentColor;
    // The bitmap is replaced only on success. If NewBitmap fails, the caller's bitmap stays as it
    // was.
    bitmap = std::move(out);
    return SUCCESS;
}

} // namespace imaging::codec
