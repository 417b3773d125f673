// Sun raster files. Read: 1, 8, 24 and 32 bits, standard, byte-encoded
// (run-length) and RGB-order types, with or without a colour map. Written as
// standard type: 1 bit (black and white), 8 bits (colour map or grey), 24 and
// 32 bits (the pad byte carries alpha); 4-bit pictures are written as 8 bits,
// which is the nearest depth the format holds.
#include "imaging/codecs/CodecInternal.h"

#include <algorithm>
#include <cstring>

namespace imaging::codec {

namespace {

// The 32-bit big-endian value that SniffSun requires at offset 0.
constexpr uint32_t kMagic = 0x59A66A95;
// Raster types accepted by ReadHeader: RT_BYTE_ENCODED is run-length coded, and RT_FORMAT_RGB
// stores colour bytes in reverse order to the standard type.
enum { RT_OLD = 0, RT_STANDARD = 1, RT_BYTE_ENCODED = 2, RT_FORMAT_RGB = 3 };
// Colour-map types. Only RMT_EQUAL_RGB maps are turned into a palette; an RMT_RAW map is skipped.
enum { RMT_NONE = 0, RMT_EQUAL_RGB = 1, RMT_RAW = 2 };

struct SunHeader {
    int64_t width, height;
    int depth, type, mapType;
    uint32_t length, mapLength;
};

// The header is 32 bytes of big-endian 32-bit fields, starting with the magic.
bool SniffSun(const uint8_t *p, size_t n) {
    return n >= 32 && PeekU32BE(p, n, 0) == kMagic;
}

// Rejects unsupported depths and types first. A map length not divisible by 3 for an equal-RGB
// map, or larger than the whole input, counts as corrupt.
int ReadHeader(const uint8_t *p, size_t n, SunHeader &h) {
    if (!SniffSun(p, n))
        return ERR_FILE_CORRUPT;
    h.width = PeekU32BE(p, n, 4);
    h.height = PeekU32BE(p, n, 8);
    h.depth = int(PeekU32BE(p, n, 12));
    h.length = PeekU32BE(p, n, 16);
    h.type = int(PeekU32BE(p, n, 20));
    h.mapType = int(PeekU32BE(p, n, 24));
    h.mapLength = PeekU32BE(p, n, 28);
    if (h.depth != 1 && h.depth != 8 && h.depth != 24 && h.depth != 32)
        return ERR_FORMAT_UNSUPPORTED;
    if (h.type != RT_OLD && h.type != RT_STANDARD && h.type != RT_BYTE_ENCODED && h.type != RT_FORMAT_RGB)
        return ERR_FORMAT_UNSUPPORTED;
    if (h.mapType > RMT_RAW || (h.mapType == RMT_EQUAL_RGB && h.mapLength % 3 != 0) || h.mapLength > n)
        return ERR_FILE_CORRUPT;
    return CheckDimensions(h.width, h.height);
}

// Parses only the header; the reported depth is the stored one.
int InfoSun(const uint8_t *p, size_t n, FileInfo &fi) {
    SunHeader h;
    const int rc = ReadHeader(p, n, h);
    if (rc != SUCCESS)
        return rc;
    fi.width = int(h.width);
    fi.height = int(h.height);
    fi.bitsPerPixel = h.depth;
    fi.compression = h.type == RT_BYTE_ENCODED ? "RLE" : "none";
    return SUCCESS;
}

int LoadSun(const uint8_t *p, size_t n, Bitmap &bitmap, const LoadOptions &) {
    SunHeader h;
    int rc = ReadHeader(p, n, h);
    if (rc != SUCCESS)
        return rc;
    Reader r(p, n);
    r.seek(32);
    // The colour map sits directly after the 32-byte header, and the pixels follow it.
    const uint8_t *map = r.take(h.mapLength);
    if (!map)
        return ERR_FILE_CORRUPT;
    std::vector<RgbQuad> palette;
    // Pictures of 8 bits or fewer get a palette of 2^depth entries.
    if (h.depth <= 8) {
        palette.resize(size_t(1) << h.depth);
        // An equal-RGB map is planar: entries reds, then entries greens, then entries blues. A
        // 768-byte map gives 256 entries; entries past the palette size are ignored.
        const size_t entries = h.mapType == RMT_EQUAL_RGB ? h.mapLength / 3 : 0;
        if (entries) {
            for (size_t i = 0; i < entries && i < palette.size(); ++i)
                palette[i] = MakeQuad(map[i], map[entries + i], map[2 * entries + i]);
        } else if (h.depth == 1) { // 0 white, 1 black
            palette[0] = MakeQuad(255, 255, 255);
            palette[1] = MakeQuad(0, 0, 0);
        } else {
            // Without a map, an 8-bit picture is read as grey.
            for (size_t i = 0; i < palette.size(); ++i)
                palette[i] = MakeQuad(uint8_t(i), uint8_t(i), uint8_t(i));
        }
    }
    // Rows are padded to 16 bits.
    const size_t rowBytes = ((size_t(h.width) * size_t(h.depth) + 15) / 16) * 2;
    // For example, width 5 at 24 bits gives (120+15)/16*2 = 16 bytes per row: 15 of pixels and one
    // pad byte.
    const size_t total = rowBytes * size_t(h.height);
    std::vector<uint8_t> unpacked;
    const uint8_t *src;
    // Run-length coding uses 0x80 as the escape. 0x80 0x00 stands for a single 0x80 byte; 0x80 n v
    // stands for n+1 copies of v, so 0x80 0x04 0xFF gives five 0xFF bytes. Any other byte stands
    // for itself.
    if (h.type == RT_BYTE_ENCODED) {
        unpacked.resize(total);
        size_t done = 0;
        while (done < total) {
            const uint8_t c = r.u8();
            if (!r.ok())
                return ERR_FILE_CORRUPT;
            if (c != 0x80) {
                unpacked[done++] = c;
                continue;
            }
            const uint8_t count = r.u8();
            if (count == 0) {
                unpacked[done++] = 0x80;
                continue;
            }
            const uint8_t value = r.u8();
            if (!r.ok())
                return ERR_FILE_CORRUPT;
            // A run is cut at the end of the buffer, so an overlong last run cannot write past it.
            const size_t k = std::min<size_t>(size_t(count) + 1, total - done);
            std::memset(unpacked.data() + done, value, k);
            done += k;
        }
        src = unpacked.data();
    } else {
        // Uncoded data must supply every padded row; the length field in the header is not used.
        src = r.take(total);
        if (!src)
            return ERR_FILE_CORRUPT;
    }
    Bitmap out;
    rc = NewBitmap(out, h.width, h.height, h.depth, palette.empty() ? nullptr : &palette);
    if (rc != SUCCESS)
        return rc;
    const bool rgb = h.type == RT_FORMAT_RGB;
    const int w = int(h.width);
    bool anyAlpha = false;
    for (int y = 0; y < int(h.height); ++y) {
        const uint8_t *s = src + size_t(y) * rowBytes;
        uint8_t *d = out.row(y);
        switch (h.depth) {
        case 1:
        // Copies only the pixel bytes; the 16-bit row padding is dropped.
        case 8: std::memcpy(d, s, (size_t(w) * size_t(h.depth) + 7) / 8); break;
        case 24:
            for (int x = 0; x < w; ++x) {
                const uint8_t *px = s + 3 * size_t(x);
                // Bitmap rows hold blue first. Standard-type pixels are copied in order, while
                // RGB-type pixels swap their first and third bytes.
                d[3 * x] = rgb ? px[2] : px[0];
                d[3 * x + 1] = px[1];
                d[3 * x + 2] = rgb ? px[0] : px[2];
            }
            break;
        default:
            for (int x = 0; x < w; ++x) {
                const uint8_t *px = s + 4 * size_t(x); // pad/alpha byte first
                d[4 * x] = rgb ? px[3] : px[1];
                d[4 * x + 1] = px[2];
                d[4 * x + 2] = rgb ? px[1] : px[3];
                d[4 * x + 3] = px[0];
                anyAlpha = anyAlpha || px[0] != 0;
            }
        }
    }
    // If every pad byte was zero, the file carries no alpha, and all pixels are made opaque.
    if (h.depth == 32 && !anyAlpha)
        for (int y = 0; y < out.height; ++y)
            for (int x = 0; x < w; ++x)
                out.row(y)[4 * x + 3] = 255;
    // The caller's bitmap changes only on success.
    bitmap = std::move(out);
    return SUCCESS;
}

int SaveSun(std::vector<uint8_t> &out, const Bitmap &bitmap, int, int) {
    int depth = bitmap.bitsPerPixel;
    // Keeps a 32-bit row of width times 4 bytes within the signed 32-bit range.
    if (int64_t(bitmap.width) * 4 > 0x7FFFFFFF)
        return ERR_INV_PARAMETER;
    // One bit: black and white only; a coloured two-entry palette needs a map.
    bool invert = false;
    // One-bit pictures stay 1-bit only when their palette is black/white or white/black. The
    // loader reads 1 as black, so black at index 0 is inverted. Any other two-colour palette is
    // written as 8 bits with a map.
    if (depth == 1) {
        const RgbQuad black = MakeQuad(0, 0, 0), white = MakeQuad(255, 255, 255);
        if (bitmap.palette.size() >= 2 && bitmap.palette[0] == black && bitmap.palette[1] == white)
            invert = true;
        else if (!(bitmap.palette.size() >= 2 && bitmap.palette[0] == white && bitmap.palette[1] == black))
            depth = 8;
    }
    // An 8-bit grey-ramp picture is written without a map, which the loader reads back as grey.
    const bool grey = depth == 8 && bitmap.bitsPerPixel == 8 && IsGreyRamp(bitmap.palette, 8);
    // Map size follows the source depth: 256 entries for an 8-bit colour picture, 2 for a 1-bit
    // picture promoted to 8 bits.
    const size_t entries = depth == 8 && !grey ? size_t(1) << bitmap.bitsPerPixel : 0;
    const size_t rowBytes = ((size_t(bitmap.width) * size_t(depth) + 15) / 16) * 2;
    // The image length field is 32 bits, so larger pixel data is refused.
    const uint64_t length = uint64_t(rowBytes) * uint64_t(bitmap.height);
    if (length > 0xFFFFFFFFu)
        return ERR_INV_PARAMETER;
    Writer w(out);
    w.u32be(kMagic);
    w.u32be(uint32_t(bitmap.width));
    w.u32be(uint32_t(bitmap.height));
    w.u32be(uint32_t(depth));
    w.u32be(uint32_t(length));
    w.u32be(RT_STANDARD);
    w.u32be(entries ? RMT_EQUAL_RGB : RMT_NONE);
    w.u32be(uint32_t(entries * 3));
    for (int c = 0; c < 3; ++c)
        for (size_t i = 0; i < entries; ++i) {
            // Entries past the palette are written as default RgbQuad values.
            const RgbQuad q = i < bitmap.palette.size() ? bitmap.palette[i] : RgbQuad{};
            w.u8(c == 0 ? q.red : c == 1 ? q.green : q.blue);
        }
    std::vector<uint8_t> row(rowBytes);
    for (int y = 0; y < bitmap.height; ++y) {
        // Zeroing the row first leaves the 16-bit padding bytes at zero.
        std::fill(row.begin(), row.end(), 0);
        const uint8_t *s = bitmap.row(y);
        // A promoted 1-bit picture is written with one byte per pixel holding its index.
        if (depth == 8 && bitmap.bitsPerPixel == 1) {
            for (int x = 0; x < bitmap.width; ++x)
                row[size_t(x)] = uint8_t(GetIndex(s, x, 1));
        } else if (depth == 1 || depth == 8) {
            const size_t bytes = (size_t(bitmap.width) * size_t(depth) + 7) / 8;
            for (size_t i = 0; i < bytes; ++i)
                row[i] = invert ? uint8_t(~s[i]) : s[i];
            if (invert && (bitmap.width & 7)) // keep the padding bits clear
                row[bytes - 1] &= uint8_t(0xFF << (8 - (bitmap.width & 7)));
        } else if (depth == 24) {
            // Bitmap rows are already in the order the loader copies unchanged for the standard
            // type.
            std::memcpy(row.data(), s, size_t(bitmap.width) * 3);
        } else {
            for (int x = 0; x < bitmap.width; ++x) {
                // Alpha is written first as the pad byte, then the three colour bytes. This is the
                // reverse of the loader's standard-type mapping, so a saved file reads back as the
                // same bitmap.
                row[4 * size_t(x)] = s[4 * x + 3];
                row[4 * size_t(x) + 1] = s[4 * x];
                row[4 * size_t(x) + 2] = s[4 * x + 1];
                row[4 * size_t(x) + 3] = s[4 * x + 2];
            }
        }
        w.bytes(row.data(), row.size());
    }
    return SUCCESS;
}

} // namespace

extern const Codec kSunCodec = {
    .format = FILE_SUNRASTER,
    .name = "Sun raster",
    .sniff = SniffSun,
    .strong = true,
    .info = InfoSun,
    .load = LoadSun,
    .save = SaveSun,
    .saveDepths = Depths({1, 8, 24, 32}),
};

} // namespace imaging::codec
