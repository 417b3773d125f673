// Windows and OS/2 bitmaps: every depth, RLE4/RLE8, bit fields; written as
// uncompressed BITMAPINFOHEADER files of 1, 4, 8, 16, 24 or 32 bits.
#include "imaging/bitmap/BitmapAlloc.h"
#include "imaging/codecs/CodecInternal.h"
#include "imaging/codecs/Dib.h"
#include "imaging/codecs/FileMap.h"

#include <algorithm>
#include <cstring>

namespace imaging::codec {

namespace {

// Decodes and encodes BMP files and the device-independent bitmaps inside them. ReadDibHeader
// turns any of the header layouts into a DibHeader, and DecodeDib, DibInfo and LoadBmp each parse
// the header again through it. DecodeDib builds the palette and then takes one of three paths: it
// hands embedded JPEG or PNG data to another decoder, runs RLE data through DecodeRle, or copies
// and converts uncompressed rows, releasing the file's pages behind itself every 64 rows. Two-bit
// pictures come out as 4-bit, and 16-bit pictures other than 5-5-5 come out as 24-bit. Saving
// writes a 14-byte file header, then EncodeDibHeader and EncodeDibPixels, whose total DibSize must
// predict.
enum : uint32_t {
    BI_RGB = 0,
    BI_RLE8 = 1,
    BI_RLE4 = 2,
    BI_BITFIELDS = 3,
    BI_JPEG = 4,
    BI_PNG = 5,
    BI_ALPHABITFIELDS = 6
};

struct DibHeader {
    uint32_t headerSize = 0;
    // Width and height are 64-bit, so any 32-bit top-down height can be negated without overflow.
    int64_t width = 0;
    int64_t height = 0; // negative: top-down
    int bits = 0;
    uint32_t compression = BI_RGB;
    uint32_t imageSize = 0;
    int32_t xPelsPerMeter = 0, yPelsPerMeter = 0;
    uint32_t colorsUsed = 0;
    // Filled from the header for bit fields or 52-byte and larger headers, or set to defaults for
    // BI_RGB 16- and 32-bit pictures; a zero mask gives a channel value of 0.
    uint32_t masks[4] = {0, 0, 0, 0}; // red, green, blue, alpha
    // Set for every header size from 16 to 1024 other than 40, 52, 56, 108 and 124; such files may
    // only use BI_RGB, BI_RLE8 or BI_RLE4.
    bool os2 = false;
    // The 12-byte header: its width and height are 16-bit and its palette entries are 3 bytes
    // instead of 4.
    bool core = false;
    // Past the header, plus 12 or 16 bytes when a 40-byte header is followed by its masks.
    size_t paletteOffset = 0; // from the start of the header
    int paletteEntries = 0;
};

// Parses the header at data into h and checks it. Returns ERR_FILE_CORRUPT for a short or
// inconsistent header, ERR_FORMAT_UNSUPPORTED for OS/2 compressions other than RLE or for codes
// past BI_PNG, and otherwise the result of CheckDimensions. Reads are checked in batches through
// r.ok() rather than one by one.
int ReadDibHeader(const uint8_t *data, size_t size, DibHeader &h) {
    Reader r(data, size);
    h.headerSize = r.u32le();
    if (!r.ok())
        return ERR_FILE_CORRUPT;
    if (h.headerSize == 12) {
        h.core = true;
        h.width = r.u16le();
        h.height = r.u16le();
        r.u16le(); // planes
        h.bits = r.u16le();
    } else if (h.headerSize >= 16 && h.headerSize <= 1024) {
        // Sizes other than the five Windows layouts are treated as OS/2 headers, whose fields are
        // read only as far as the header size reaches.
        h.os2 = !(h.headerSize == 40 || h.headerSize == 52 || h.headerSize == 56 || h.headerSize == 108 ||
                  h.headerSize == 124);
        h.width = r.s32le();
        h.height = r.s32le();
        r.u16le(); // planes
        h.bits = r.u16le();
        if (h.headerSize >= 20)
            h.compression = r.u32le();
        if (h.headerSize >= 24)
            h.imageSize = r.u32le();
        if (h.headerSize >= 32) {
            h.xPelsPerMeter = r.s32le();
            h.yPelsPerMeter = r.s32le();
        }
        if (h.headerSize >= 36)
            h.colorsUsed = r.u32le();
        // Headers of 52 bytes or more carry the masks at byte 40, and those of 56 bytes or more
        // add the alpha mask.
        if (!h.os2 && h.headerSize >= 52) {
            r.seek(40);
            for (int i = 0; i < (h.headerSize >= 56 ? 4 : 3); ++i)
                h.masks[i] = r.u32le();
        }
    } else {
        return ERR_FILE_CORRUPT;
    }
    // The whole declared header must be present, even where its bytes past the read fields are
    // never used.
    if (!r.ok() || h.headerSize > size)
        return ERR_FILE_CORRUPT;
    if (h.os2 && h.compression != BI_RGB && h.compression != BI_RLE8 && h.compression != BI_RLE4)
        return ERR_FORMAT_UNSUPPORTED; // OS/2 Huffman 1D and RLE24
    size_t offset = h.headerSize;
    // A 40-byte header keeps its masks right after itself. They are read from byte 40, and the
    // palette offset moves past them by 12 bytes for BI_BITFIELDS or 16 for BI_ALPHABITFIELDS.
    if (h.headerSize == 40 && (h.compression == BI_BITFIELDS || h.compression == BI_ALPHABITFIELDS)) {
        const int n = h.compression == BI_ALPHABITFIELDS ? 4 : 3;
        r.seek(40);
        for (int i = 0; i < n; ++i)
            h.masks[i] = r.u32le();
        if (!r.ok())
            return ERR_FILE_CORRUPT;
        offset += size_t(n) * 4;
    }
    // From here on, an alpha mask is just a fourth bit field, so the rest of the code checks only
    // BI_BITFIELDS.
    if (h.compression == BI_ALPHABITFIELDS)
        h.compression = BI_BITFIELDS;
    h.paletteOffset = offset;
    // A colorsUsed of 0, or one larger than the depth allows, means a full palette: for 8 bits and
    // colorsUsed 300, 256 entries are read.
    if (h.bits <= 8) {
        const uint32_t maxEntries = 1u << h.bits;
        h.paletteEntries = int(h.colorsUsed == 0 || h.colorsUsed > maxEntries ? maxEntries : h.colorsUsed);
    }
    switch (h.bits) {
    case 1:
    case 2:
    case 4:
    case 8:
    case 24: break;
    case 16:
    case 32:
        if (h.compression == BI_RGB) {
            // Without BI_BITFIELDS the layout is fixed: 5-5-5 with the top bit unused for 16 bits,
            // and BGRA for 32 bits.
            if (h.bits == 16)
                h.masks[0] = 0x7C00, h.masks[1] = 0x03E0, h.masks[2] = 0x001F, h.masks[3] = 0;
            else // the fourth byte is taken as alpha when any pixel sets it
                h.masks[0] = 0xFF0000, h.masks[1] = 0xFF00, h.masks[2] = 0xFF, h.masks[3] = 0xFF000000u;
        }
        break;
    // Depth 0 is valid only when the pixels are an embedded JPEG or PNG.
    case 0:
        if (h.compression == BI_JPEG || h.compression == BI_PNG)
            break;
        return ERR_FILE_CORRUPT;
    default: return ERR_FILE_CORRUPT;
    }
    if (h.compression == BI_RLE8 && h.bits != 8)
        return ERR_FILE_CORRUPT;
    if (h.compression == BI_RLE4 && h.bits != 4)
        return ERR_FILE_CORRUPT;
    if (h.compression == BI_BITFIELDS && h.bits != 16 && h.bits != 32)
        return ERR_FILE_CORRUPT;
    if (h.compression > BI_PNG)
        return ERR_FORMAT_UNSUPPORTED;
    // Run-length data is stored bottom-up only, so a negative height with RLE is rejected.
    if (h.height < 0 && (h.compression == BI_RLE8 || h.compression == BI_RLE4))
        return ERR_FILE_CORRUPT;
    return CheckDimensions(h.width, h.height < 0 ? -h.height : h.height);
}

// Converts pixels per metre to dots per inch, rounded to nearest: 3780 gives (3780 * 254 + 5000) /
// 10000 = 96. Zero or negative values mean 96.
int DpiFromPpm(int32_t ppm) {
    return ppm > 0 ? int((int64_t(ppm) * 254 + 5000) / 10000) : 96;
}

// One channel of a bit-field pixel scaled to 8 bits.
struct Field {
    // shift is the position of the mask's lowest set bit, and bits is the length of the run of
    // ones from there: 0x03E0 gives shift 5 and bits 5.
    int shift = 0;
    int bits = 0;
    uint32_t mask = 0;
    explicit Field(uint32_t m) : mask(m) {
        if (!m)
            return;
        while (!((m >> shift) & 1))
            ++shift;
        while (shift + bits < 32 && ((m >> (shift + bits)) & 1))
            ++bits;
    }
    uint8_t get(uint32_t v) const {
        if (!bits)
            return 0;
        const uint32_t x = (v & mask) >> shift;
        // With 8 or more bits, the top 8 are kept.
        if (bits >= 8)
            return uint8_t(x >> (bits - 8));
        // Replicate the bits to fill the byte.
        uint32_t out = 0;
        // A 5-bit value of 22 becomes 22 and then 726 after the second copy; 726 >> 2 = 181, the
        // nearest value to 22 * 255 / 31. A full 31 gives 1023 >> 2 = 255.
        for (int got = 0; got < 8; got += bits)
            out = (out << bits) | x;
        return uint8_t(out >> (((8 + bits - 1) / bits) * bits - 8));
    }
};

// Decodes BI_RLE8 or BI_RLE4 data into a zeroed bitmap, so skipped pixels stay index 0. Deltas may
// move x and y past the picture; put drops such pixels but keeps counting x. Decoding stops at the
// end-of-picture mark or once y passes the last row, and data that runs out first fails as
// corrupt.
int DecodeRle(const DibHeader &h, Reader &r, Bitmap &bitmap) {
    const int w = bitmap.width, height = bitmap.height;
    const bool four = h.compression == BI_RLE4;
    int x = 0, y = 0; // y counted from the bottom
    auto put = [&](unsigned index) {
        if (x < w && y < height)
            PutIndex(bitmap.row(height - 1 - y), x, four ? 4 : 8, index);
        ++x;
    };
    while (y < height) {
        const unsigned count = r.u8();
        const unsigned value = r.u8();
        if (!r.ok())
            return ERR_FILE_CORRUPT;
        if (count > 0) {
            // An encoded run repeats one byte. In RLE4 its two nibbles alternate, high first, so a
            // count of 5 with value 0x12 gives 1 2 1 2 1.
            for (unsigned i = 0; i < count && x < w; ++i)
                put(four ? (i & 1 ? value & 0x0F : value >> 4) : value);
            continue;
        }
        if (value == 0) { // end of line
            x = 0;
            ++y;
        } else if (value == 1) { // end of picture
            break;
        } else if (value == 2) { // delta
            // A delta moves dx pixels along and dy rows further on without writing anything.
            const unsigned dx = r.u8(), dy = r.u8();
            if (!r.ok())
                return ERR_FILE_CORRUPT;
            x += int(dx);
            y += int(dy);
        } else { // absolute run
            const unsigned n = value;
            // An absolute run of n pixels takes n bytes in RLE8 or (n + 1) / 2 bytes in RLE4,
            // padded to an even count: RLE8 with n = 3 reads 3 bytes and skips 1.
            const size_t bytes = four ? (n + 1) / 2 : n;
            const uint8_t *p = r.take(bytes);
            if (!p)
                return ERR_FILE_CORRUPT;
            for (unsigned i = 0; i < n && x < w; ++i)
                put(four ? (i & 1 ? p[i / 2] & 0x0F : p[i / 2] >> 4) : p[i]);
            if (bytes & 1)
                r.skip(1);
        }
    }
    return SUCCESS;
}

} // namespace

// Decodes a DIB whose header and palette start at info. The pixels may lie elsewhere, as in a BMP
// file, or be null when they follow the palette inside info. The bitmap is replaced only on
// success.
int DecodeDib(const uint8_t *info, size_t infoSize, const uint8_t *pixels, size_t pixelSize, Bitmap &bitmap) {
    DibHeader h;
    int rc = ReadDibHeader(info, infoSize, h);
    if (rc != SUCCESS)
        return rc;
    // Palette.
    std::vector<RgbQuad> palette;
    if (h.bits <= 8 && h.bits > 0) {
        const size_t entrySize = h.core ? 3 : 4;
        Reader pr(info, infoSize);
        pr.seek(h.paletteOffset);
        // Short palettes are tolerated: missing entries stay black.
        const int present = int(std::min<size_t>(size_t(h.paletteEntries), pr.left() / entrySize));
        // The palette always has 2^bits slots, whatever the header's count.
        palette.resize(size_t(1) << h.bits);
        for (int i = 0; i < present; ++i) {
            palette[size_t(i)].blue = pr.u8();
            palette[size_t(i)].green = pr.u8();
            palette[size_t(i)].red = pr.u8();
            if (!h.core)
                pr.u8();
        }
        // Two-bit pictures are stored at 4 bits per pixel, so the palette grows to the 16 entries
        // that depth takes; entries 4 to 15 stay unused.
        if (h.bits == 2) {
            palette.resize(16);
        }
    }
    if (!pixels) {
        const size_t after = h.paletteOffset + size_t(h.paletteEntries) * (h.core ? 3 : 4);
        if (after > infoSize)
            return ERR_FILE_CORRUPT;
        pixels = info + after;
        pixelSize = infoSize - after;
    }
    // The embedded picture replaces the whole decode; only the resolution comes from the DIB
    // header.
    if (h.compression == BI_JPEG || h.compression == BI_PNG) {
        Bitmap inner;
        rc = DecodeWithFormat(h.compression == BI_JPEG ? FILE_JPEG : FILE_PNG, pixels, pixelSize, inner,
                              LoadOptions{});
        if (rc != SUCCESS)
            return rc;
        inner.xResolution = DpiFromPpm(h.xPelsPerMeter);
        inner.yResolution = DpiFromPpm(h.yPelsPerMeter);
        bitmap = std::move(inner);
        return SUCCESS;
    }
    const bool topDown = h.height < 0;
    const int64_t height = topDown ? -h.height : h.height;
    const int w = int(h.width);
    Field fr(h.masks[0]), fg(h.masks[1]), fb(h.masks[2]), fa(h.masks[3]);
    // is555 ignores the alpha mask. Such pictures keep their 16-bit layout with bit 15 cleared,
    // and other 16-bit pictures are expanded to 24 bits through the Fields.
    const bool is555 = h.bits == 16 && h.masks[0] == 0x7C00 && h.masks[1] == 0x03E0 && h.masks[2] == 0x001F;
    const bool isBgra = h.bits == 32 && h.masks[0] == 0xFF0000 && h.masks[1] == 0xFF00 &&
                        h.masks[2] == 0xFF && (h.masks[3] == 0 || h.masks[3] == 0xFF000000u);
    int outBits = h.bits;
    if (h.bits == 2)
        outBits = 4;
    else if (h.bits == 16 && !is555)
        outBits = 24;
    Bitmap out;
    // The uncompressed layouts write every pixel of every row (or fail, and
    // the bitmap is dropped); run-length data may skip pixels, and 2-bit rows
    // are widened nibble by nibble: those start from zeros.
    const bool rle = h.compression == BI_RLE8 || h.compression == BI_RLE4;
    if (rle || h.bits == 2) {
        rc = NewBitmap(out, w, height, outBits, palette.empty() ? nullptr : &palette);
    } else {
        // CreateBitmapForOverwrite takes an int height, so the size is checked first.
        rc = CheckDimensions(w, height);
        if (rc == SUCCESS)
            rc = CreateBitmapForOverwrite(out, w, int(height), outBits, TOP_LEFT,
                                          palette.empty() ? nullptr : &palette);
    }
    if (rc != SUCCESS)
        return rc;
    out.xResolution = DpiFromPpm(h.xPelsPerMeter);
    out.yResolution = DpiFromPpm(h.yPelsPerMeter);
    Reader r(pixels, pixelSize);
    if (rle) {
        rc = DecodeRle(h, r, out);
        if (rc != SUCCESS)
            return rc;
        bitmap = std::move(out);
        return SUCCESS;
    }
    const PrefaultPages prefault(out.data.data(), out.data.size());
    // stride is each source row's length in the data, and lastRow is the bytes a row's pixels use,
    // so the final row need not carry its padding: 10 pixels at 24 bits use (240 + 7) / 8 = 30
    // bytes.
    const size_t stride = size_t(BytesPerLine(w, h.bits));
    const size_t lastRow = (size_t(w) * size_t(h.bits) + 7) / 8;
    if (pixelSize < stride * size_t(height - 1) + lastRow)
        return ERR_FILE_CORRUPT;
    bool anyAlpha = false;
    size_t released = 0;
    RowProgress progress{int(height)};
    for (int64_t s = 0; s < height; ++s) {
        const uint8_t *src = pixels + size_t(s) * stride;
        // Bottom-up data puts its first stored row at the bottom of the bitmap.
        uint8_t *dst = out.row(int(topDown ? s : height - 1 - s));
        switch (h.bits) {
        case 1:
        case 4:
        case 8:
        // These depths have the same byte layout in the bitmap as in the file, so the used bytes
        // of each row are copied as they are.
        case 24: std::memcpy(dst, src, lastRow); break;
        case 2:
            for (int x = 0; x < w; ++x)
                PutIndex(dst, x, 4, (src[x >> 2] >> (6 - 2 * (x & 3))) & 3);
            break;
        case 16:
            if (is555) {
                for (int x = 0; x < w; ++x) {
                    dst[2 * x] = src[2 * x];
                    // Bit 15 of a 5-5-5 pixel lies outside every mask and is cleared.
                    dst[2 * x + 1] = uint8_t(src[2 * x + 1] & 0x7F);
                }
            } else {
                for (int x = 0; x < w; ++x) {
                    // Each 16-bit pixel is little-endian; the Fields scale each channel to 8 bits,
                    // written blue, green, red.
                    const uint32_t v = src[2 * x] | (src[2 * x + 1] << 8);
                    dst[3 * x] = fb.get(v), dst[3 * x + 1] = fg.get(v), dst[3 * x + 2] = fr.get(v);
                }
            }
            break;
        case 32:
            if (isBgra) {
                std::memcpy(dst, src, size_t(w) * 4);
            } else {
                for (int x = 0; x < w; ++x) {
                    const uint32_t v = PeekU32LE(src, 4 * size_t(w), 4 * size_t(x));
                    dst[4 * x] = fb.get(v), dst[4 * x + 1] = fg.get(v), dst[4 * x + 2] = fr.get(v);
                    dst[4 * x + 3] = fa.get(v);
                }
            }
            // The fourth bytes are scanned only until the first nonzero one in any row.
            for (int x = 0; x < w && !anyAlpha; ++x)
                anyAlpha = dst[4 * x + 3] != 0;
            break;
        }
        // When progress.step asks to stop, the half-built bitmap is dropped.
        if (!progress.step(int(s)))
            return ERR_USER_ABORT;
        // The rows copied so far are not read again.
        if ((s & 63) == 63) {
            ReleaseFileBytes(pixels + released, size_t(s + 1) * stride - released);
            released = size_t(s + 1) * stride;
        }
    }
    // A 32-bit picture whose fourth bytes are all zero has no alpha: opaque.
    if (h.bits == 32 && (!anyAlpha || h.masks[3] == 0)) {
        for (int y = 0; y < out.height; ++y) {
            uint8_t *p = out.row(y);
            for (int x = 0; x < w; ++x)
                p[4 * x + 3] = 255;
        }
    }
    bitmap = std::move(out);
    return SUCCESS;
}

// Fills fi from the header alone, without pixels, reporting depth with the same widening of 2-bit
// and non-5-5-5 16-bit pictures.
int DibInfo(const uint8_t *info, size_t infoSize, FileInfo &fi) {
    DibHeader h;
    const int rc = ReadDibHeader(info, infoSize, h);
    if (rc != SUCCESS)
        return rc;
    fi.width = int(h.width);
    fi.height = int(h.height < 0 ? -h.height : h.height);
    fi.bitsPerPixel = h.bits == 2                                                         ? 4
                      : (h.bits == 16 && !(h.masks[0] == 0x7C00 && h.masks[1] == 0x03E0)) ? 24
                                                                                          : h.bits;
    fi.xResolution = DpiFromPpm(h.xPelsPerMeter);
    fi.yResolution = DpiFromPpm(h.yPelsPerMeter);
    static const char *names[] = {"none", "RLE8", "RLE4", "bit fields", "JPEG", "PNG"};
    // Indexed by compression code; alpha bit fields show as "bit fields" because ReadDibHeader
    // folds them.
    fi.compression = h.compression <= BI_PNG ? names[h.compression] : "";
    return SUCCESS;
}

// Writes a 40-byte header with a positive height, meaning bottom-up rows, followed by 2^bits
// palette entries for depths up to 8.
void EncodeDibHeader(Writer &w, const Bitmap &bitmap, int bits) {
    const int entries = bits <= 8 ? 1 << bits : 0;
    // The inverse of DpiFromPpm, rounded: 96 dpi gives (960000 + 127) / 254 = 3780 pixels per
    // metre; zero or negative dpi is written as 96.
    const auto ppm = [](int dpi) { return uint32_t((int64_t(dpi > 0 ? dpi : 96) * 10000 + 127) / 254); };
    w.u32le(40);
    w.u32le(uint32_t(bitmap.width));
    w.u32le(uint32_t(bitmap.height));
    w.u16le(1);
    w.u16le(unsigned(bits));
    w.u32le(BI_RGB);
    w.u32le(uint32_t(BytesPerLine(bitmap.width, bits)) * uint32_t(bitmap.height));
    w.u32le(ppm(bitmap.xResolution));
    w.u32le(ppm(bitmap.yResolution));
    w.u32le(uint32_t(entries));
    w.u32le(0);
    for (int i = 0; i < entries; ++i) {
        // Palette slots past the bitmap's own palette are written as zeros.
        const RgbQuad q = size_t(i) < bitmap.palette.size() ? bitmap.palette[size_t(i)] : RgbQuad{};
        w.u8(q.blue);
        w.u8(q.green);
        w.u8(q.red);
        w.u8(0);
    }
}

// Writes each row's full stride, padding included, last bitmap row first.
void EncodeDibPixels(Writer &w, const Bitmap &bitmap) {
    // Bottom-up rows, already padded to 4 bytes in our layout.
    const size_t stride = size_t(bitmap.bytesPerLine);
    for (int y = bitmap.height - 1; y >= 0; --y)
        w.bytes(bitmap.row(y), stride);
}

// Must equal what EncodeDibHeader and EncodeDibPixels write: 40 bytes of header, 4 per palette
// entry and one stride per row; an 8-bit picture adds 1024 bytes of palette.
size_t DibSize(const Bitmap &bitmap) {
    const int bits = bitmap.bitsPerPixel;
    return 40 + (bits <= 8 ? size_t(4) << bits : 0) + size_t(bitmap.bytesPerLine) * size_t(bitmap.height);
}

namespace {

bool SniffBmp(const uint8_t *p, size_t n) {
    // Needs 18 bytes: the 14-byte file header plus the DIB header size at offset 14, which must be
    // a size ReadDibHeader accepts.
    if (n < 18 || p[0] != 'B' || p[1] != 'M')
        return false;
    const uint32_t hs = PeekU32LE(p, n, 14);
    return hs == 12 || (hs >= 16 && hs <= 1024);
}

int InfoBmp(const uint8_t *p, size_t n, FileInfo &fi) {
    if (n < 14)
        return ERR_FILE_CORRUPT;
    return DibInfo(p + 14, n - 14, fi);
}

int LoadBmp(const uint8_t *p, size_t n, Bitmap &bitmap, const LoadOptions &) {
    if (n < 18)
        return ERR_FILE_CORRUPT;
    // The file header's pixel offset, counted from the start of the file.
    const uint32_t offBits = PeekU32LE(p, n, 10);
    const uint8_t *info = p + 14;
    const size_t infoSize = n - 14;
    DibHeader h;
    const int rc = ReadDibHeader(info, infoSize, h);
    if (rc != SUCCESS)
        return rc;
    // Counted from the file start: a 40-byte header with 256 entries gives 14 + 40 + 1024 = 1078.
    const size_t paletteEnd = 14 + h.paletteOffset + size_t(h.paletteEntries) * (h.core ? 3 : 4);
    // The pixel offset of the file header; writers that leave it 0 (or point
    // into the header) put the pixels right after the palette.
    if (offBits >= n)
        return ERR_FILE_CORRUPT;
    // An offset at or past the end of the DIB header is used as it stands, even when it falls
    // inside the palette.
    const size_t start = offBits >= 14 + h.headerSize ? offBits : paletteEnd;
    if (start > n)
        return ERR_FILE_CORRUPT;
    return DecodeDib(info, infoSize, p + start, n - start, bitmap);
}

int SaveBmp(std::vector<uint8_t> &out, const Bitmap &bitmap, int, int) {
    const size_t dib = DibSize(bitmap);
    const size_t total = 14 + dib;
    // The file header's size field is 32 bits, so larger pictures cannot be saved.
    if (total > 0xFFFFFFFFu)
        return ERR_NO_MEMORY;
    const int bits = bitmap.bitsPerPixel;
    Writer w(out);
    out.reserve(out.size() + total);
    w.u8('B');
    w.u8('M');
    w.u32le(uint32_t(total));
    w.u32le(0);
    // The pixel offset covers the file header, the 40-byte DIB header and the palette, the same
    // sum DibSize uses.
    w.u32le(uint32_t(14 + 40 + (bits <= 8 ? 4u << bits : 0)));
    EncodeDibHeader(w, bitmap, bits);
    EncodeDibPixels(w, bitmap);
    return SUCCESS;
}

} // namespace

extern const Codec kBmpCodec = {
    .format = FILE_BMP,
    .name = "BMP",
    .sniff = SniffBmp,
    .strong = true,
    .info = InfoBmp,
    .load = LoadBmp,
    .save = SaveBmp,
    .saveDepths = Depths({1, 4, 8, 16, 24, 32}),
};

} // namespace imaging::codec
