// Truevision TGA. Read: colour-mapped, true-colour and grey, plain or
// run-length coded, any origin; 15/16-bit pixels keep 16 bits (5-5-5), grey
// with alpha and 32-bit pixels load as 32 bits. Written uncompressed, bottom
// row first, with the TGA 2.0 footer: 8 bits (colour map or grey), 16, 24 and
// 32 bits (8 alpha bits).
#include "imaging/codecs/CodecInternal.h"

#include <algorithm>
#include <cstring>

namespace imaging::codec {

namespace {

// Header fields at their fixed offsets. Width and height are 64-bit for CheckDimensions.
struct TgaHeader {
    int idLength, mapType, type, mapFirst, mapLength, mapEntryBits, depth, descriptor;
    int64_t width, height;
};

// Reads the 18-byte header without checks. Callers make sure n is at least 18; SniffTga checks
// this before calling.
TgaHeader Parse(const uint8_t *p, size_t n) {
    TgaHeader h{};
    h.idLength = p[0];
    h.mapType = p[1];
    h.type = p[2];
    h.mapFirst = PeekU16LE(p, n, 3);
    h.mapLength = PeekU16LE(p, n, 5);
    h.mapEntryBits = p[7];
    h.width = PeekU16LE(p, n, 12);
    h.height = PeekU16LE(p, n, 14);
    h.depth = p[16];
    h.descriptor = p[17];
    return h;
}

// TGA has no magic number, so recognition rests on these header checks. A zero size, a map type
// above 1, either of the top two descriptor bits set, or an unexpected map depth or empty map all
// reject the file.
bool Plausible(const TgaHeader &h) {
    if (h.mapType > 1 || h.width == 0 || h.height == 0 || (h.descriptor & 0xC0))
        return false;
    if (h.mapType == 1 &&
        ((h.mapEntryBits != 15 && h.mapEntryBits != 16 && h.mapEntryBits != 24 && h.mapEntryBits != 32) ||
         h.mapLength == 0))
        return false;
    // Types 1-3 are mapped, true-colour and grey; 9-11 are the same types run-length coded.
    switch (h.type) {
    case 1:
    case 9: return h.mapType == 1 && h.depth == 8;
    case 2:
    case 10: return h.depth == 15 || h.depth == 16 || h.depth == 24 || h.depth == 32;
    case 3:
    case 11: return h.depth == 8 || h.depth == 16;
    default: return false;
    }
}

bool SniffTga(const uint8_t *p, size_t n) {
    return n >= 18 && Plausible(Parse(p, n));
}

// The low two type bits fold coded types onto plain ones, since 9&3 = 1, 10&3 = 2 and 11&3 = 3.
// Grey with alpha (16 bits) becomes 32, and 15- or 16-bit colour becomes 16.
int OutBits(const TgaHeader &h) {
    switch (h.type & 3) {
    case 1: return 8;
    case 3: return h.depth == 8 ? 8 : 32;
    default: return h.depth == 15 || h.depth == 16 ? 16 : h.depth;
    }
}

// Validates only by the sniff checks; the dimensions are not passed through CheckDimensions here.
int InfoTga(const uint8_t *p, size_t n, FileInfo &fi) {
    if (!SniffTga(p, n))
        return ERR_FILE_CORRUPT;
    const TgaHeader h = Parse(p, n);
    fi.width = int(h.width);
    fi.height = int(h.height);
    fi.bitsPerPixel = OutBits(h);
    fi.compression = h.type >= 9 ? "RLE" : "none";
    return SUCCESS;
}

// 5-bit fields are widened to 8 bits by repeating their top bits, so 31 becomes 255 and 16 becomes
// 132. 24- and 32-bit entries are stored blue first.
RgbQuad MapEntry(const uint8_t *e, int bits) {
    if (bits == 15 || bits == 16) {
        const unsigned v = e[0] | (e[1] << 8);
        const unsigned r = (v >> 10) & 31, g = (v >> 5) & 31, b = v & 31;
        return MakeQuad(uint8_t((r << 3) | (r >> 2)), uint8_t((g << 3) | (g >> 2)),
                        uint8_t((b << 3) | (b >> 2)));
    }
    return MakeQuad(e[2], e[1], e[0]);
}

int LoadTga(const uint8_t *p, size_t n, Bitmap &bitmap, const LoadOptions &) {
    if (!SniffTga(p, n))
        return ERR_FILE_CORRUPT;
    const TgaHeader h = Parse(p, n);
    int rc = CheckDimensions(h.width, h.height);
    if (rc != SUCCESS)
        return rc;
    Reader r(p, n);
    // The image id field of idLength bytes is skipped.
    r.seek(18 + size_t(h.idLength));
    const int outBits = OutBits(h);
    std::vector<RgbQuad> palette;
    if (h.mapType == 1) {
        const size_t entryBytes = size_t(h.mapEntryBits + 7) / 8;
        // The map is taken for every map type, so it is skipped even for pictures that do not use
        // it.
        const uint8_t *map = r.take(entryBytes * size_t(h.mapLength));
        if (!map)
            return ERR_FILE_CORRUPT;
        if ((h.type & 3) == 1) {
            // Mapped pictures get 256 entries. File entries are placed from mapFirst onwards, and
            // any that would fall past 255 are dropped.
            palette.resize(256);
            for (int i = 0; i < h.mapLength && h.mapFirst + i < 256; ++i)
                palette[size_t(h.mapFirst + i)] = MapEntry(map + entryBytes * size_t(i), h.mapEntryBits);
        }
    }
    // An 8-bit grey picture gets a grey ramp as its palette.
    if ((h.type & 3) == 3 && outBits == 8)
        for (int i = 0; i < 256; ++i)
            palette.push_back(MakeQuad(uint8_t(i), uint8_t(i), uint8_t(i)));
    const size_t pixelBytes = size_t(h.depth + 7) / 8;
    const size_t total = size_t(h.width) * size_t(h.height) * pixelBytes;
    std::vector<uint8_t> pixels;
    const uint8_t *src;
    if (h.type >= 9) {
        pixels.resize(total);
        size_t done = 0;
        while (done < total) {
            const uint8_t head = r.u8();
            // A packet header gives (head&0x7F)+1 pixels, cut to the pixels still missing. With
            // the high bit set, one pixel is repeated, so 0x83 gives four copies; otherwise that
            // many raw pixels follow.
            const size_t count = std::min<size_t>(size_t(head & 0x7F) + 1, (total - done) / pixelBytes);
            if (head & 0x80) {
                const uint8_t *v = r.take(pixelBytes);
                if (!v)
                    return ERR_FILE_CORRUPT;
                for (size_t i = 0; i < count; ++i, done += pixelBytes)
                    std::memcpy(pixels.data() + done, v, pixelBytes);
            } else {
                const uint8_t *v = r.take(count * pixelBytes);
                if (!v)
                    return ERR_FILE_CORRUPT;
                std::memcpy(pixels.data() + done, v, count * pixelBytes);
                done += count * pixelBytes;
            }
        }
        src = pixels.data();
    } else {
        src = r.take(total);
        if (!src)
            return ERR_FILE_CORRUPT;
    }
    Bitmap out;
    rc = NewBitmap(out, h.width, h.height, outBits, palette.empty() ? nullptr : &palette);
    if (rc != SUCCESS)
        return rc;
    const bool topDown = h.descriptor & 0x20, rightToLeft = h.descriptor & 0x10;
    const int w = int(h.width);
    bool anyAlpha = false;
    for (int s = 0; s < int(h.height); ++s) {
        // Stored rows are width times pixelBytes with no padding.
        const uint8_t *row = src + size_t(s) * size_t(w) * pixelBytes;
        // Rows are stored bottom-up unless descriptor bit 0x20 is set, so stored row s lands on
        // row height-1-s by default.
        uint8_t *d = out.row(topDown ? s : int(h.height) - 1 - s);
        for (int x = 0; x < w; ++x) {
            // Descriptor bit 0x10 stores each row right to left, so pixels are read mirrored.
            const uint8_t *px = row + size_t(rightToLeft ? w - 1 - x : x) * pixelBytes;
            switch (outBits) {
            case 8: d[x] = px[0]; break;
            case 16:
                d[2 * x] = px[0];
                // The top bit of a 16-bit pixel is cleared, leaving the 5-5-5 colour.
                d[2 * x + 1] = uint8_t(px[1] & 0x7F);
                break;
            case 24: std::memcpy(d + 3 * x, px, 3); break;
            default:
                if (h.depth == 16) { // grey and alpha
                    // Grey with alpha: the grey byte is copied into all three colour bytes.
                    d[4 * x] = d[4 * x + 1] = d[4 * x + 2] = px[0];
                    d[4 * x + 3] = px[1];
                } else {
                    // 32-bit pixels are already blue, green, red, alpha, the bitmap's order.
                    std::memcpy(d + 4 * x, px, 4);
                }
                anyAlpha = anyAlpha || d[4 * x + 3] != 0;
            }
        }
    }
    // 32-bit files whose alpha bytes are all zero carry no alpha.
    if (outBits == 32 && !anyAlpha)
        for (int y = 0; y < out.height; ++y)
            for (int x = 0; x < w; ++x)
                out.row(y)[4 * x + 3] = 255;
    // The caller's bitmap changes only on success.
    bitmap = std::move(out);
    return SUCCESS;
}

int SaveTga(std::vector<uint8_t> &out, const Bitmap &bitmap, int, int) {
    const int bits = bitmap.bitsPerPixel;
    // The header's size fields are 16 bits.
    if (bitmap.width > 65535 || bitmap.height > 65535)
        return ERR_INV_PARAMETER;
    const bool grey = bits == 8 && IsGreyRamp(bitmap.palette, 8);
    const bool mapped = bits == 8 && !grey;
    Writer w(out);
    w.u8(0);
    w.u8(mapped ? 1 : 0);
    // Image type 1 is colour-mapped, 3 is grey and 2 is true colour, all uncompressed.
    w.u8(mapped ? 1 : grey ? 3 : 2);
    w.u16le(0);
    w.u16le(mapped ? 256 : 0);
    // The map starts at 0 with 256 entries of 24 bits; unmapped files write zero map fields.
    w.u8(mapped ? 24 : 0);
    w.u16le(0);
    w.u16le(0);
    w.u16le(unsigned(bitmap.width));
    w.u16le(unsigned(bitmap.height));
    w.u8(unsigned(bits));
    // The descriptor records 8 alpha bits for 32-bit pictures. Its origin bits stay zero
    // (bottom-left), which is why rows are written from the last up.
    w.u8(bits == 32 ? 8 : 0);
    if (mapped)
        for (int i = 0; i < 256; ++i) {
            // Entries past the palette are written as default RgbQuad values, stored blue, green,
            // red.
            const RgbQuad q = size_t(i) < bitmap.palette.size() ? bitmap.palette[size_t(i)] : RgbQuad{};
            w.u8(q.blue);
            w.u8(q.green);
            w.u8(q.red);
        }
    // One row of pixels with no padding, e.g. 2 bytes per pixel at 16 bits.
    const size_t rowBytes = size_t(bitmap.width) * size_t(bits / 8);
    // The extra 26 bytes are the footer written below.
    out.reserve(out.size() + rowBytes * size_t(bitmap.height) + 26);
    for (int y = bitmap.height - 1; y >= 0; --y)
        w.bytes(bitmap.row(y), rowBytes);
    // The footer holds two zero offsets, then the 17-character signature and a zero byte: 4 + 4 +
    // 17 + 1 = 26 bytes.
    w.u32le(0);
    w.u32le(0);
    w.text("TRUEVISION-XFILE.");
    w.u8(0);
    return SUCCESS;
}

} // namespace

// Not a strong sniff, since the check is only a header plausibility test.
extern const Codec kTgaCodec = {
    .format = FILE_TGA,
    .name = "TGA",
    .sniff = SniffTga,
    .strong = false,
    .info = InfoTga,
    .load = LoadTga,
    .save = SaveTga,
    .saveDepths = Depths({8, 16, 24, 32}),
};

} // namespace imaging::codec
