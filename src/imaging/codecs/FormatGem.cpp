// GEM IMG bit images (with the XIMG colour extension): 1 ... 8 bit planes,
// run-length coded with pattern runs and repeated lines.
#include "imaging/codecs/CodecInternal.h"

#include <algorithm>
#include <cstring>

namespace imaging::codec {

namespace {

// Header fields are big-endian words. Word 0 is a version, which must be at most 3. Then come the
// header length in words, the plane count, the pattern-run length, the pixel width and height in
// microns, and the image size in pixels.
struct GemHeader {
    int headerWords = 0, planes = 0, patternLength = 0, width = 0, height = 0;
    int micronsX = 0, micronsY = 0;
};

// Reads fixed offsets 2 to 14. Callers run SniffGem first, which requires at least 16 bytes.
GemHeader Parse(const uint8_t *p, size_t n) {
    GemHeader h;
    h.headerWords = PeekU16BE(p, n, 2);
    h.planes = PeekU16BE(p, n, 4);
    h.patternLength = PeekU16BE(p, n, 6);
    h.micronsX = PeekU16BE(p, n, 8);
    h.micronsY = PeekU16BE(p, n, 10);
    h.width = PeekU16BE(p, n, 12);
    h.height = PeekU16BE(p, n, 14);
    return h;
}

bool SniffGem(const uint8_t *p, size_t n) {
    if (n < 16 || PeekU16BE(p, n, 0) > 3)
        return false;
    const GemHeader h = Parse(p, n);
    // The header length in bytes must fit inside the data, because the pixel stream starts right
    // after the header.
    return h.headerWords >= 8 && h.headerWords < 1024 && size_t(h.headerWords) * 2 <= n && h.planes >= 1 &&
           h.planes <= 8 && h.patternLength >= 1 && h.patternLength <= 8 && h.width > 0 && h.height > 0;
}

// One plane gives 1 bit, 2 to 4 planes give 4 bits, and 5 to 8 planes give 8 bits.
int OutBits(const GemHeader &h) {
    return h.planes == 1 ? 1 : h.planes <= 4 ? 4 : 8;
}

// Converts a pixel size in microns to dots per inch: 85 microns gives 25400 / 85 = 298. Zero gives
// 96.
int DpiOf(int microns) {
    return microns > 0 ? std::clamp(25400 / microns, 1, 10000) : 96;
}

int InfoGem(const uint8_t *p, size_t n, FileInfo &fi) {
    if (!SniffGem(p, n))
        return ERR_FILE_CORRUPT;
    const GemHeader h = Parse(p, n);
    fi.width = h.width;
    fi.height = h.height;
    fi.bitsPerPixel = OutBits(h);
    fi.xResolution = DpiOf(h.micronsX);
    fi.yResolution = DpiOf(h.micronsY);
    fi.compression = "RLE";
    return SUCCESS;
}

int LoadGem(const uint8_t *p, size_t n, Bitmap &bitmap, const LoadOptions &) {
    if (!SniffGem(p, n))
        return ERR_FILE_CORRUPT;
    const GemHeader h = Parse(p, n);
    int rc = CheckDimensions(h.width, h.height);
    if (rc != SUCCESS)
        return rc;
    const int outBits = OutBits(h);
    std::vector<RgbQuad> palette(size_t(1) << outBits);
    // The number of colours the planes can address. This may be fewer than the palette holds, and
    // the remaining entries keep their default.
    const int colours = 1 << h.planes;
    // The standard VDI colours: white, black, red, green, blue, cyan, yellow,
    // magenta, light grey, dark grey and the dark colours.
    static const uint8_t vdi[16][3] = {{255, 255, 255}, {0, 0, 0},       {255, 0, 0},   {0, 255, 0},
                                       {0, 0, 255},     {0, 255, 255},   {255, 255, 0}, {255, 0, 255},
                                       {192, 192, 192}, {128, 128, 128}, {128, 0, 0},   {0, 128, 0},
                                       {0, 0, 128},     {0, 128, 128},   {128, 128, 0}, {128, 0, 128}};
    // Up to 16 colours take the VDI table. Deeper images get a ramp from white at index 0 to black
    // at the last index, so with 8 planes index 255 is 0.
    if (h.planes <= 4) {
        for (int i = 0; i < colours; ++i)
            palette[size_t(i)] = MakeQuad(vdi[i][0], vdi[i][1], vdi[i][2]);
    } else {
        for (int i = 0; i < colours; ++i) {
            const auto v = uint8_t(255 - i * 255 / (colours - 1));
            palette[size_t(i)] = MakeQuad(v, v, v);
        }
    }
    // XIMG: an RGB palette in thousandths after the basic header.
    if (h.headerWords >= 11 && StartsWith(p, n, "XIMG", 16) && PeekU16BE(p, n, 20) == 0 &&
        size_t(h.headerWords) >= 11 + size_t(colours) * 3) {
        // Each colour is three words starting at offset 22. The headerWords test guarantees they
        // lie inside the header, since (11 + 3 × colours) × 2 equals 22 + colours × 6.
        for (int i = 0; i < colours; ++i) {
            const size_t at = 22 + size_t(i) * 6;
            auto level = [&](size_t k) {
                // Levels over 1000 are clamped to 1000 and then scaled, so 500 becomes 127.
                return uint8_t(std::min(1000, int(PeekU16BE(p, n, at + k))) * 255 / 1000);
            };
            palette[size_t(i)] = MakeQuad(level(0), level(2), level(4));
        }
    }
    Bitmap out;
    rc = NewBitmap(out, h.width, h.height, outBits, &palette);
    if (rc != SUCCESS)
        return rc;
    out.xResolution = DpiOf(h.micronsX);
    out.yResolution = DpiOf(h.micronsY);
    // Plane rows are whole bytes with no word padding: a width of 10 gives 2 bytes.
    const size_t rowBytes = (size_t(h.width) + 7) / 8;
    std::vector<uint8_t> planes(rowBytes * size_t(h.planes));
    Reader r(p, n);
    r.seek(size_t(h.headerWords) * 2);
    int y = 0;
    while (y < h.height) {
        // A vertical repeat applies only to the scan line being decoded and resets for each line.
        int repeat = 1;
        for (int plane = 0; plane < h.planes; ++plane) {
            uint8_t *row = planes.data() + rowBytes * size_t(plane);
            size_t x = 0;
            while (x < rowBytes) {
                const uint8_t b = r.u8();
                if (!r.ok())
                    return ERR_FILE_CORRUPT;
                // Opcode 0 followed by a nonzero count is a pattern run: count copies of the next
                // patternLength bytes.
                if (b == 0) {
                    const uint8_t count = r.u8();
                    if (count == 0) { // 00 00 FF n: the next line n times
                        if (r.u8() != 0xFF || !r.ok())
                            return ERR_FILE_CORRUPT;
                        repeat = std::max(1, int(r.u8()));
                        // Stays on the same plane and position, so the repeat marker is followed
                        // by that line's own data.
                        continue;
                    }
                    const uint8_t *pattern = r.take(size_t(h.patternLength));
                    if (!pattern)
                        return ERR_FILE_CORRUPT;
                    // A run that reaches past the row end is cut at rowBytes, and the rest of the
                    // pattern is dropped.
                    for (unsigned k = 0; k < count; ++k)
                        for (int j = 0; j < h.patternLength && x < rowBytes; ++j)
                            row[x++] = pattern[j];
                } else if (b == 0x80) {
                    // 0x80 n is n literal bytes. All n are consumed from the stream even when only
                    // part of them fit the row.
                    const uint8_t count = r.u8();
                    const uint8_t *bytes = r.take(count);
                    if (!bytes)
                        return ERR_FILE_CORRUPT;
                    const size_t k = std::min<size_t>(count, rowBytes - x);
                    std::memcpy(row + x, bytes, k);
                    x += k;
                } else {
                    // Any other byte is a solid run: the low seven bits count the bytes, and the
                    // top bit selects 0xFF or 0x00.
                    const size_t k = std::min<size_t>(b & 0x7F, rowBytes - x);
                    std::memset(row + x, b & 0x80 ? 0xFF : 0x00, k);
                    x += k;
                }
            }
        }
        // The assembled line is written repeat times, stopping at the last row if the count
        // overshoots.
        for (int k = 0; k < repeat && y < h.height; ++k, ++y) {
            uint8_t *d = out.row(y);
            for (int x = 0; x < h.width; ++x) {
                unsigned v = 0;
                for (int plane = 0; plane < h.planes; ++plane)
                    v |= unsigned((planes[rowBytes * size_t(plane) + size_t(x >> 3)] >> (7 - (x & 7))) & 1)
                         << plane;
                PutIndex(d, x, outBits, v);
            }
        }
    }
    bitmap = std::move(out);
    return SUCCESS;
}

} // namespace

extern const Codec kGemCodec = {
    .format = FILE_GEM,
    .name = "GEM IMG",
    .sniff = SniffGem,
    .strong = false,
    .info = InfoGem,
    .load = LoadGem,
};

} // namespace imaging::codec
