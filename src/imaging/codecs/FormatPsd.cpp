// Photoshop documents: the merged picture. Read: bitmap, grey, indexed, RGB,
// CMYK and duotone modes at 1, 8 or 16 bits per channel, raw or RLE; a fourth
// RGB channel is alpha. Written RLE coded: bitmap mode (1 bit), indexed (4 and
// 8 bits; 4 bits are written as an indexed picture of 16 colours), grey,
// RGB (24 bits) and RGB with alpha (32 bits).
#include "imaging/codecs/CodecInternal.h"
#include "imaging/codecs/PackBits.h"

#include <algorithm>
#include <cstring>

namespace imaging::codec {

namespace {

// Colour-mode values as stored in the header's mode field. ReadHeader rejects any value not listed
// here.
enum { MODE_BITMAP = 0, MODE_GREY = 1, MODE_INDEXED = 2, MODE_RGB = 3, MODE_CMYK = 4, MODE_DUOTONE = 8 };

// Fields taken from the fixed header by ReadHeader. Width and height are 64-bit, so
// CheckDimensions sees the full unsigned 32-bit values.
struct PsdHeader {
    int channels, depth, mode;
    int64_t width, height;
};

// Needs the whole 26-byte fixed header, the "8BPS" signature and a version field of 1; any other
// version fails the sniff.
bool SniffPsd(const uint8_t *p, size_t n) {
    return n >= 26 && StartsWith(p, n, "8BPS") && PeekU16BE(p, n, 4) == 1;
}

int ReadHeader(const uint8_t *p, size_t n, PsdHeader &h) {
    if (!SniffPsd(p, n))
        return ERR_FILE_CORRUPT;
    h.channels = PeekU16BE(p, n, 12);
    h.height = PeekU32BE(p, n, 14);
    h.width = PeekU32BE(p, n, 18);
    h.depth = PeekU16BE(p, n, 22);
    h.mode = PeekU16BE(p, n, 24);
    if (h.channels < 1 || h.channels > 56)
        return ERR_FILE_CORRUPT;
    if (h.depth != 1 && h.depth != 8 && h.depth != 16)
        return ERR_FORMAT_UNSUPPORTED;
    // Bitmap mode and 1-bit depth must go together. A 1-bit grey file or an 8-bit bitmap-mode file
    // is reported as corrupt, not unsupported.
    if ((h.mode == MODE_BITMAP) != (h.depth == 1))
        return ERR_FILE_CORRUPT;
    // The fewest channels each mode needs: 3 for RGB, 4 for CMYK and 1 for every other mode.
    const int need = h.mode == MODE_RGB ? 3 : h.mode == MODE_CMYK ? 4 : 1;
    if (h.mode != MODE_BITMAP && h.mode != MODE_GREY && h.mode != MODE_INDEXED && h.mode != MODE_RGB &&
        h.mode != MODE_CMYK && h.mode != MODE_DUOTONE)
        return ERR_FORMAT_UNSUPPORTED;
    // Indexed files are read only at 8 bits, because the palette read by LoadPsd always has 256
    // entries.
    if (h.channels < need || (h.mode == MODE_INDEXED && h.depth != 8))
        return ERR_FILE_CORRUPT;
    return CheckDimensions(h.width, h.height);
}

// Depth of the loaded bitmap, not of the file. CMYK falls to the default and loads as 24 bits; RGB
// with four or more channels keeps the fourth as alpha at 32 bits.
int OutBits(const PsdHeader &h) {
    switch (h.mode) {
    case MODE_BITMAP: return 1;
    case MODE_GREY:
    case MODE_DUOTONE:
    case MODE_INDEXED: return 8;
    case MODE_RGB: return h.channels >= 4 ? 32 : 24;
    default: return 24;
    }
}

// Parses only the header. The reported depth is the one LoadPsd would produce; for example, a
// 16-bit RGB file is reported as 24.
int InfoPsd(const uint8_t *p, size_t n, FileInfo &fi) {
    PsdHeader h;
    const int rc = ReadHeader(p, n, h);
    if (rc != SUCCESS)
        return rc;
    fi.width = int(h.width);
    fi.height = int(h.height);
    fi.bitsPerPixel = OutBits(h);
    return SUCCESS;
}

int LoadPsd(const uint8_t *p, size_t n, Bitmap &bitmap, const LoadOptions &) {
    PsdHeader h;
    int rc = ReadHeader(p, n, h);
    if (rc != SUCCESS)
        return rc;
    // After the 26-byte header come three sections, each prefixed by a 32-bit length: colour-mode
    // data, image resources and layer data. Then come the compression word and the merged picture.
    Reader r(p, n);
    r.seek(26);
    const uint32_t modeLength = r.u32be();
    // The colour-mode data is kept because the palette of an indexed file is read from it below.
    const uint8_t *modeData = r.take(modeLength);
    const uint32_t resources = r.u32be();
    r.skip(resources);
    const uint32_t layers = r.u32be();
    r.skip(layers);
    const unsigned compression = r.u16be();
    // A single check after all the header reads; a null modeData means the colour-mode section ran
    // past the end.
    if (!r.ok() || !modeData)
        return ERR_FILE_CORRUPT;
    if (compression > 1)
        return ERR_FORMAT_UNSUPPORTED; // zip-compressed merged data
    const int outBits = OutBits(h);
    // Channels we use: colour ones plus alpha for RGB.
    const int used = h.mode == MODE_RGB ? std::min(h.channels, 4) : h.mode == MODE_CMYK ? 4 : 1;
    // Bytes in one row of one channel plane. 1-bit rows round up to whole bytes, so width 10 gives
    // 2; at 16 bits, width 10 gives 20.
    const size_t rowBytes = h.depth == 1 ? (size_t(h.width) + 7) / 8 : size_t(h.width) * size_t(h.depth / 8);
    const size_t planeBytes = rowBytes * size_t(h.height);
    std::vector<uint16_t> counts;
    if (compression == 1) {
        // The RLE count table holds one 16-bit byte count per row for every channel in the file,
        // not only the used ones. It is channel-major and must be read in full, because the packed
        // rows follow it.
        const size_t rows = size_t(h.height) * size_t(h.channels);
        // Rejects a table larger than the remaining data before resizing counts, so a huge height
        // times channels cannot force a large allocation.
        if (rows * 2 > r.left())
            return ERR_FILE_CORRUPT;
        counts.resize(rows);
        for (auto &c : counts)
            c = r.u16be();
    }
    std::vector<uint8_t> planes;
    // One plane per used channel, laid out one after another; an allocation failure is reported as
    // ERR_NO_MEMORY.
    try {
        planes.resize(planeBytes * size_t(used));
    } catch (const std::bad_alloc &) {
        return ERR_NO_MEMORY;
    }
    // Only the first used channels are decoded. Any extra channels lie after them and are never
    // read.
    for (int c = 0; c < used; ++c) {
        uint8_t *plane = planes.data() + planeBytes * size_t(c);
        if (compression == 0) {
            if (!r.read(plane, planeBytes))
                return ERR_FILE_CORRUPT;
            continue;
        }
        for (int64_t y = 0; y < h.height; ++y) {
            // Channel c's counts start at c times height in the channel-major table.
            const size_t count = counts[size_t(c) * size_t(h.height) + size_t(y)];
            const uint8_t *packed = r.take(count);
            if (!packed)
                return ERR_FILE_CORRUPT;
            Reader row(packed, count);
            // Each packed row is decoded on its own sub-reader and must fill exactly rowBytes; a
            // failure is treated as corrupt data.
            if (!UnpackBits(row, plane + rowBytes * size_t(y), rowBytes))
                return ERR_FILE_CORRUPT;
        }
    }
    std::vector<RgbQuad> palette;
    if (outBits == 1) {
        // In bitmap mode 0 is white and 1 is black, so the packed rows can be copied unchanged
        // under this palette.
        palette = {MakeQuad(255, 255, 255), MakeQuad(0, 0, 0)};
    } else if (h.mode == MODE_INDEXED) {
        // The indexed colour table is planar: 256 reds, then 256 greens, then 256 blues, 768 bytes
        // in all.
        if (modeLength < 768)
            return ERR_FILE_CORRUPT;
        for (int i = 0; i < 256; ++i)
            palette.push_back(MakeQuad(modeData[i], modeData[256 + i], modeData[512 + i]));
    } else if (outBits == 8) {
        // Grey and duotone files load as 8-bit pictures with a grey ramp; only channel 0 is used.
        for (int i = 0; i < 256; ++i)
            palette.push_back(MakeQuad(uint8_t(i), uint8_t(i), uint8_t(i)));
    }
    Bitmap out;
    rc = NewBitmap(out, h.width, h.height, outBits, palette.empty() ? nullptr : &palette);
    if (rc != SUCCESS)
        return rc;
    const int w = int(h.width);
    const bool wide = h.depth == 16;
    auto sample = [&](int c, int x, int y) -> unsigned {
        const uint8_t *s = planes.data() + planeBytes * size_t(c) + rowBytes * size_t(y);
        return wide ? s[2 * size_t(x)] : s[x]; // the high byte of 16-bit samples
    };
    for (int y = 0; y < int(h.height); ++y) {
        uint8_t *d = out.row(y);
        if (outBits == 1) {
            // Bitmap mode has one plane whose row layout already matches the 1-bit bitmap row.
            std::memcpy(d, planes.data() + rowBytes * size_t(y), rowBytes);
            continue;
        }
        for (int x = 0; x < w; ++x) {
            switch (h.mode) {
            case MODE_RGB:
                // Bitmap pixels are stored blue first, so file channel 2 goes to byte 0 and
                // channel 0 to byte 2. For 32 bits, channel 3 is alpha.
                d[size_t(x) * (outBits / 8)] = uint8_t(sample(2, x, y));
                d[size_t(x) * (outBits / 8) + 1] = uint8_t(sample(1, x, y));
                d[size_t(x) * (outBits / 8) + 2] = uint8_t(sample(0, x, y));
                if (outBits == 32)
                    d[4 * size_t(x) + 3] = uint8_t(sample(3, x, y));
                break;
            case MODE_CMYK: {
                // Stored inverted: 255 is no ink.
                const unsigned k = sample(3, x, y);
                // Each inverted colour is scaled by the inverted black. For example, inverted cyan
                // 255 and k 128 give red (255*128+127)/255 = 128.
                d[3 * x] = uint8_t((sample(2, x, y) * k + 127) / 255);
                d[3 * x + 1] = uint8_t((sample(1, x, y) * k + 127) / 255);
                d[3 * x + 2] = uint8_t((sample(0, x, y) * k + 127) / 255);
                break;
            }
            default: d[x] = uint8_t(sample(0, x, y));
            }
        }
    }
    // The caller's bitmap changes only on success.
    bitmap = std::move(out);
    return SUCCESS;
}

int SavePsd(std::vector<uint8_t> &out, const Bitmap &bitmap, int, int) {
    const int bits = bitmap.bitsPerPixel;
    // Width and height above 30000 are refused.
    if (bitmap.width > 30000 || bitmap.height > 30000)
        return ERR_INV_PARAMETER; // the largest Photoshop document
    // Only an 8-bit picture whose palette is a grey ramp is saved as grey mode.
    const bool grey = bits == 8 && IsGreyRamp(bitmap.palette, 8);
    // Bitmap mode is black and white only; other two-colour palettes go indexed.
    const bool blackWhite =
        bits == 1 && bitmap.palette.size() >= 2 &&
        ((bitmap.palette[0] == MakeQuad(0, 0, 0) && bitmap.palette[1] == MakeQuad(255, 255, 255)) ||
         (bitmap.palette[0] == MakeQuad(255, 255, 255) && bitmap.palette[1] == MakeQuad(0, 0, 0)));
    // PSD bitmap mode stores 1 as black. A picture whose palette has black at index 0 therefore
    // has its bits flipped when written.
    const bool invert = blackWhite && bitmap.palette[0] == MakeQuad(0, 0, 0); // PSD: 1 is black
    // Bitmap mode for black and white; otherwise any picture of 8 bits or fewer is grey or
    // indexed; otherwise RGB.
    const int mode = blackWhite ? MODE_BITMAP : bits <= 8 ? (grey ? MODE_GREY : MODE_INDEXED) : MODE_RGB;
    // Four channels (RGB plus alpha) for 32 bits, three for 24, and one plane for bitmap, grey and
    // indexed.
    const int channels = bits == 32 ? 4 : bits == 24 ? 3 : 1;
    Writer w(out);
    w.text("8BPS");
    w.u16be(1);
    w.zeros(6);
    w.u16be(unsigned(channels));
    w.u32be(uint32_t(bitmap.height));
    w.u32be(uint32_t(bitmap.width));
    // Depth is 1 only for bitmap mode; grey and indexed are always written as 8-bit samples.
    w.u16be(blackWhite ? 1 : 8);
    w.u16be(unsigned(mode));
    // The indexed colour table is always 768 planar bytes. Entries past the palette or past 2^bits
    // are written as default RgbQuad values; a 4-bit picture gives 16 colours followed by 240
    // filler entries.
    if (mode == MODE_INDEXED) {
        w.u32be(768);
        for (int c = 0; c < 3; ++c)
            for (size_t i = 0; i < 256; ++i) {
                const RgbQuad q =
                    i < bitmap.palette.size() && i < (size_t(1) << bits) ? bitmap.palette[i] : RgbQuad{};
                w.u8(c == 0 ? q.red : c == 1 ? q.green : q.blue);
            }
    } else {
        w.u32be(0);
    }
    // Resolution resource: 1005, fixed-point dots per inch.
    w.u32be(28);
    w.text("8BIM");
    w.u16be(1005);
    w.u16be(0);
    w.u32be(16);
    // Resolution is written as 16.16 fixed point, so 300 dpi becomes 300<<16. The clamp rules out
    // zero and negative values and keeps the shift within 32 bits.
    w.u32be(uint32_t(std::clamp(bitmap.xResolution, 1, 30000)) << 16);
    w.u16be(1);
    w.u16be(1);
    w.u32be(uint32_t(std::clamp(bitmap.yResolution, 1, 30000)) << 16);
    w.u16be(1);
    w.u16be(1);
    w.u32be(0); // no layers
    w.u16be(1); // RLE
    // Bitmap rows are packed bits rounded up to bytes; every other mode writes one byte per pixel.
    const size_t rowBytes = blackWhite ? (size_t(bitmap.width) + 7) / 8 : size_t(bitmap.width);
    std::vector<uint8_t> row(rowBytes), packed;
    // The count table is reserved as zeros here. Each entry is patched in place by put16be once
    // its row is packed.
    const size_t countsAt = out.size();
    w.zeros(size_t(channels) * size_t(bitmap.height) * 2);
    size_t countIndex = 0;
    // Rows are written channel by channel, each channel complete, which matches the channel-major
    // order of the count table.
    for (int c = 0; c < channels; ++c) {
        for (int y = 0; y < bitmap.height; ++y) {
            const uint8_t *s = bitmap.row(y);
            if (blackWhite) {
                for (size_t i = 0; i < rowBytes; ++i)
                    row[i] = invert ? uint8_t(~s[i]) : s[i];
                // Clears the bits past the last pixel, which inversion would have set. For width
                // 10, 10&7 = 2 and the mask is 0xC0.
                if (bitmap.width & 7)
                    row[rowBytes - 1] &= uint8_t(0xFF << (8 - (bitmap.width & 7)));
            } else if (bits <= 8) {
                // One byte per pixel index, so 1-bit pictures that are not black and white, and
                // 4-bit pictures, become 8-bit indexed rows.
                for (int x = 0; x < bitmap.width; ++x)
                    row[size_t(x)] = uint8_t(GetIndex(s, x, bits));
            } else {
                const int step = bits / 8, from = c == 3 ? 3 : 2 - c; // R, G, B from BGR, then alpha
                for (int x = 0; x < bitmap.width; ++x)
                    row[size_t(x)] = s[step * x + from];
            }
            packed.clear();
            PackBits(row.data(), rowBytes, packed);
            // Each row's count is a 16-bit field, so a row that packs to more than 0xFFFF bytes
            // cannot be written.
            if (packed.size() > 0xFFFF)
                return ERR_INV_PARAMETER;
            w.put16be(countsAt + 2 * countIndex++, unsigned(packed.size()));
            w.bytes(packed.data(), packed.size());
        }
    }
    return SUCCESS;
}

} // namespace

// Registration record: sniff, info, load and save entry points, with the depths SavePsd accepts.
extern const Codec kPsdCodec = {
    .format = FILE_PSD,
    .name = "PSD",
    .sniff = SniffPsd,
    .strong = true,
    .info = InfoPsd,
    .load = LoadPsd,
    .save = SavePsd,
    .saveDepths = Depths({1, 8, 24, 32}),
};

} // namespace imaging::codec
