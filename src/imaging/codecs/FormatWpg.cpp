// WordPerfect Graphics, version 1: the first bitmap (type 1 or 2 record) with
// the colour map records before it; run-length coded rows. Version 2 files
// are reported as unsupported.
#include "imaging/codecs/CodecInternal.h"

#include <algorithm>
#include <cstring>

namespace imaging::codec {

namespace {

// Reads the first bitmap record of a version 1 WordPerfect Graphics file into a 1, 4 or 8-bit
// palette bitmap. FindBitmap checks the header, then walks the records, collecting colour map
// entries until the first bitmap, whose header and data it hands back in a Bitmap1. InfoWpg stops
// there. LoadWpg fills in a default palette when no map was seen, expands the run-length data into
// packed rows and copies or widens them into the bitmap. The sniff requires a 16-byte header, and
// both callers get the same return codes from FindBitmap.
bool SniffWpg(const uint8_t *p, size_t n) {
    return n >= 16 && p[0] == 0xFF && p[1] == 'W' && p[2] == 'P' && p[3] == 'C' && p[9] == 0x16;
}

// The sixteen standard colours of the default palette.
const uint8_t kEga[16][3] = {{0, 0, 0},     {0, 0, 170},    {0, 170, 0},    {0, 170, 170},
                             {170, 0, 0},   {170, 0, 170},  {170, 85, 0},   {170, 170, 170},
                             {85, 85, 85},  {85, 85, 255},  {85, 255, 85},  {85, 255, 255},
                             {255, 85, 85}, {255, 85, 255}, {255, 255, 85}, {255, 255, 255}};

// Points into the caller's buffer, so it is valid only while p is alive; size counts the
// run-length bytes after the bitmap header.
struct Bitmap1 {
    int width = 0, height = 0, depth = 0, dpiX = 0, dpiY = 0;
    const uint8_t *data = nullptr;
    size_t size = 0;
};

// Walks the records: the colour map so far and the first bitmap.
int FindBitmap(const uint8_t *p, size_t n, Bitmap1 &bm, std::vector<RgbQuad> &palette, bool &haveMap) {
    // Byte 10 holds the major version, the 16-bit word at 12 must be zero, and the 32-bit word at
    // 4 is the offset of the first record.
    if (!SniffWpg(p, n))
        return ERR_FILE_CORRUPT;
    if (p[10] != 1)
        return ERR_FORMAT_UNSUPPORTED; // version 2
    if (PeekU16LE(p, n, 12) != 0)
        return ERR_FORMAT_UNSUPPORTED; // encrypted
    // Starts all 256 entries black, so indices that no colour map record sets stay black.
    palette.assign(256, RgbQuad{});
    haveMap = false;
    Reader r(p, n);
    r.seek(PeekU32LE(p, n, 4));
    // The cap of 2^20 records bounds the walk; reaching it, running out of data or meeting the end
    // record all give ERR_FORMAT_UNSUPPORTED.
    for (int records = 0; records < 1 << 20 && !r.eof(); ++records) {
        const uint8_t type = r.u8();
        // A length byte of 0xFF means a 16-bit length follows; if that word's top bit is set, a
        // second word supplies the low 16 bits. For example, words 0x8002 then 0x0004 give
        // 0x20004.
        uint32_t length = r.u8();
        if (length == 0xFF) {
            length = r.u16le();
            if (length & 0x8000)
                length = ((length & 0x7FFF) << 16) | r.u16le();
        }
        const uint8_t *data = r.take(length);
        if (!data)
            return ERR_FILE_CORRUPT;
        if (type == 0x0E && length >= 4) { // colour map
            // The record holds the first index and the count, then 3-byte RGB triples from offset
            // 4. Entries beyond index 255 or past the record's end are dropped, and later records
            // overwrite earlier ones.
            const unsigned start = PeekU16LE(data, length, 0), count = PeekU16LE(data, length, 2);
            for (unsigned i = 0; i < count && start + i < 256 && 4 + 3 * size_t(i) + 3 <= length; ++i)
                palette[start + i] = MakeQuad(data[4 + 3 * i], data[5 + 3 * i], data[6 + 3 * i]);
            haveMap = true;
        } else if ((type == 0x0B && length >= 10) || (type == 0x14 && length >= 20)) {
            // A type 0x14 record carries 10 bytes before the same 10-byte header that type 0x0B
            // starts with. The first bitmap record ends the walk, so later maps and bitmaps are
            // ignored.
            const size_t at = type == 0x0B ? 0 : 10;
            bm.width = PeekU16LE(data, length, at);
            bm.height = PeekU16LE(data, length, at + 2);
            bm.depth = PeekU16LE(data, length, at + 4);
            bm.dpiX = PeekU16LE(data, length, at + 6);
            bm.dpiY = PeekU16LE(data, length, at + 8);
            bm.data = data + at + 10;
            bm.size = length - at - 10;
            if (bm.depth != 1 && bm.depth != 2 && bm.depth != 4 && bm.depth != 8)
                return ERR_FORMAT_UNSUPPORTED;
            return CheckDimensions(bm.width, bm.height);
        } else if (type == 0x10) { // end of the picture
            break;
        }
    }
    return ERR_FORMAT_UNSUPPORTED; // a drawing without a bitmap
}

// Output depth: 1 stays 1, 2 and 4 become 4, 8 stays 8, because 2-bit pixels are widened to 4-bit
// indices.
int OutBits(int depth) {
    return depth == 1 ? 1 : depth <= 4 ? 4 : 8;
}

int InfoWpg(const uint8_t *p, size_t n, FileInfo &fi) {
    Bitmap1 bm;
    std::vector<RgbQuad> palette;
    bool haveMap;
    const int rc = FindBitmap(p, n, bm, palette, haveMap);
    if (rc != SUCCESS)
        return rc;
    fi.width = bm.width;
    fi.height = bm.height;
    fi.bitsPerPixel = OutBits(bm.depth);
    fi.compression = "RLE";
    return SUCCESS;
}

int LoadWpg(const uint8_t *p, size_t n, Bitmap &bitmap, const LoadOptions &) {
    Bitmap1 bm;
    std::vector<RgbQuad> palette;
    bool haveMap;
    int rc = FindBitmap(p, n, bm, palette, haveMap);
    if (rc != SUCCESS)
        return rc;
    const int outBits = OutBits(bm.depth);
    // With no colour map, a 1-bit picture gets black and white, and deeper ones get the sixteen
    // standard colours followed by a grey ramp.
    if (!haveMap) {
        if (bm.depth == 1) {
            palette[0] = MakeQuad(0, 0, 0);
            palette[1] = MakeQuad(255, 255, 255);
        } else {
            for (int i = 0; i < 16; ++i)
                palette[size_t(i)] = MakeQuad(kEga[i][0], kEga[i][1], kEga[i][2]);
            for (int i = 16; i < 256; ++i)
                palette[size_t(i)] = MakeQuad(uint8_t(i), uint8_t(i), uint8_t(i));
        }
    }
    // Trims the table to 2, 16 or 256 entries to match the output depth.
    palette.resize(size_t(1) << outBits);
    Bitmap out;
    rc = NewBitmap(out, bm.width, bm.height, outBits, &palette);
    if (rc != SUCCESS)
        return rc;
    // Resolutions outside 1 to 9999 are left at the bitmap's defaults.
    if (bm.dpiX > 0 && bm.dpiY > 0 && bm.dpiX < 10000 && bm.dpiY < 10000)
        out.xResolution = bm.dpiX, out.yResolution = bm.dpiY;
    // Rows are packed at the source depth and rounded up to whole bytes, e.g. width 10 at depth 2
    // is 20 bits, so 3 bytes.
    const size_t rowBytes = (size_t(bm.width) * size_t(bm.depth) + 7) / 8;
    std::vector<uint8_t> rows(rowBytes * size_t(bm.height));
    size_t done = 0; // bytes of `rows` filled
    const size_t total = rows.size();
    Reader r(bm.data, bm.size);
    // Runs: 0x80|n v (n copies of v), 0x80 n (n bytes 0xFF), n bytes (n raw
    // bytes), 0x00 n (the previous row n more times).
    while (done < total) {
        const uint8_t head = r.u8();
        if (!r.ok())
            return ERR_FILE_CORRUPT;
        const unsigned count = head & 0x7F;
        if (head & 0x80) {
            // With a zero count after 0x80, the next byte is the count and the value is 0xFF;
            // otherwise the next byte is the value. Runs that overshoot the picture are cut off at
            // the end.
            const unsigned k = count ? count : r.u8();
            const uint8_t v = count ? r.u8() : uint8_t(0xFF);
            if (!r.ok())
                return ERR_FILE_CORRUPT;
            const size_t m = std::min<size_t>(k, total - done);
            std::memset(rows.data() + done, v, m);
            done += m;
        } else if (count) {
            const uint8_t *bytes = r.take(count);
            if (!bytes)
                return ERR_FILE_CORRUPT;
            const size_t m = std::min<size_t>(count, total - done);
            std::memcpy(rows.data() + done, bytes, m);
            done += m;
        } else {
            const unsigned times = r.u8();
            // A repeat needs at least one full row already decoded and must start on a row
            // boundary; each repetition copies the row just above.
            if (!r.ok() || done % rowBytes != 0 || done == 0)
                return ERR_FILE_CORRUPT;
            for (unsigned t = 0; t < times && done < total; ++t, done += rowBytes)
                std::memcpy(rows.data() + done, rows.data() + done - rowBytes, rowBytes);
        }
    }
    for (int y = 0; y < bm.height; ++y) {
        const uint8_t *s = rows.data() + rowBytes * size_t(y);
        uint8_t *d = out.row(y);
        // Unpacks four 2-bit pixels per byte, highest bits first: x = 5 reads byte 1 shifted right
        // by 4. Depths 1, 4 and 8 already match the output layout and are copied whole.
        if (bm.depth == 2) {
            for (int x = 0; x < bm.width; ++x)
                PutIndex(d, x, 4, (s[x >> 2] >> (6 - 2 * (x & 3))) & 3);
        } else {
            std::memcpy(d, s, rowBytes);
        }
    }
    bitmap = std::move(out);
    return SUCCESS;
}

} // namespace

// Registers the three WPG functions under FILE_WPG; only reading is provided.
extern const Codec kWpgCodec = {
    .format = FILE_WPG,
    .name = "WPG",
    .sniff = SniffWpg,
    .strong = true,
    .info = InfoWpg,
    .load = LoadWpg,
};

} // namespace imaging::codec
