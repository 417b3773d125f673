// Macintosh PICT (versions 1 and 2), with or without the 512-byte file
// header. Read: the raster opcodes (BitsRect, PackBitsRect, DirectBitsRect
// and their region forms, 1 ... 32 bits) and QuickTime JPEG pictures; several
// rasters are drawn into one picture of the frame's size; other drawing
// opcodes are skipped. Written as version 2: PackBitsRect with a colour table
// for 1, 4 and 8 bits, DirectBitsRect (32-bit pixels, component packing) for
// 24 bits.
#include "imaging/codecs/CodecInternal.h"
#include "imaging/codecs/PackBits.h"

#include <algorithm>
#include <cstring>

namespace imaging::codec {

namespace {

// Caps the opcode loop so that parsing ends even when the end opcode never comes.
constexpr int kMaxOpcodes = 1 << 20;

// Edges in QuickDraw coordinates, where width is right - left and height is bottom - top.
struct PictRect {
    int top = 0, left = 0, bottom = 0, right = 0;
    int width() const { return right - left; }
    int height() const { return bottom - top; }
};

PictRect ReadRect(Reader &r) {
    PictRect rc;
    rc.top = r.s16be();
    rc.left = r.s16be();
    rc.bottom = r.s16be();
    rc.right = r.s16be();
    return rc;
}

// Where the picture starts (after the optional 512-byte header) and its version.
bool Locate(const uint8_t *p, size_t n, size_t &start, int &version) {
    // Tries a 512-byte header first, then none. The version opcode follows the 2-byte size word
    // and the 8-byte frame, 10 bytes in.
    for (size_t base : {size_t(512), size_t(0)}) {
        const size_t at = base + 10;
        if (at + 4 > n)
            continue;
        if (p[at] == 0x00 && p[at + 1] == 0x11 && p[at + 2] == 0x02 && p[at + 3] == 0xFF) {
            start = base;
            version = 2;
            return true;
        }
        if (p[at] == 0x11 && p[at + 1] == 0x01) {
            start = base;
            version = 1;
            return true;
        }
    }
    return false;
}

bool SniffPict(const uint8_t *p, size_t n) {
    size_t start;
    int version;
    if (!Locate(p, n, start, version))
        return false;
    Reader r(p, n);
    // The frame rectangle follows the 2-byte size word.
    r.seek(start + 2);
    const PictRect frame = ReadRect(r);
    return r.ok() && frame.width() > 0 && frame.height() > 0;
}

// A decoded raster and where it goes, in the same coordinates as the frame.
struct Raster {
    Bitmap bitmap;
    PictRect dst;
};

// Skips a region or polygon (its first word is its size in bytes).
bool SkipSized(Reader &r) {
    // The size counts its own word, so a value below 2 is rejected, and a size of 10 skips 8 more
    // bytes.
    const unsigned size = r.u16be();
    return size >= 2 && r.skip(size - 2);
}

int ReadRaster(Reader &r, unsigned opcode, Raster &out) {
    // Opcodes 0x9A and 0x9B carry direct pixels, 0x90 and 0x91 are unpacked, and odd opcodes have
    // a mask region after the rectangles.
    const bool direct = opcode == 0x9A || opcode == 0x9B;
    const bool packed = opcode != 0x90 && opcode != 0x91;
    const bool region = opcode & 1;
    if (direct)
        r.skip(4); // base address
    unsigned rowBytes = r.u16be();
    // The top bit marks a pixel map, which has the extra fields read below; the low 14 bits are
    // the row length.
    const bool pixmap = rowBytes & 0x8000;
    rowBytes &= 0x3FFF;
    const PictRect bounds = ReadRect(r);
    unsigned packType = 0, pixelSize = 1, cmpCount = 1;
    if (pixmap) {
        r.u16be(); // version
        packType = r.u16be();
        r.skip(4 + 4 + 4 + 2); // packSize, resolutions, pixelType
        pixelSize = r.u16be();
        cmpCount = r.u16be();
        r.skip(2 + 4 + 4 + 4); // cmpSize, planeBytes, table, reserved
    }
    if (!r.ok())
        return ERR_FILE_CORRUPT;
    const int w = bounds.width(), h = bounds.height();
    int rc = CheckDimensions(w, h);
    if (rc != SUCCESS)
        return rc;
    // Direct opcodes must carry 16 or 32 bit pixels, and indexed opcodes 8 bits or fewer.
    if (!(pixelSize == 1 || pixelSize == 2 || pixelSize == 4 || pixelSize == 8 || pixelSize == 16 ||
          pixelSize == 32) ||
        (direct != (pixelSize >= 16)))
        return ERR_FORMAT_UNSUPPORTED;
    std::vector<RgbQuad> palette;
    if (pixelSize <= 8) {
        const int outBits = pixelSize == 1 ? 1 : pixelSize <= 4 ? 4 : 8;
        palette.resize(size_t(1) << outBits);
        if (pixmap) {
            r.skip(4); // seed
            const unsigned flags = r.u16be();
            // The count is stored minus one. A stored 0xFFFF gives 0x10000, which reads no entries
            // through count % 0x10000.
            const unsigned count = unsigned(r.u16be()) + 1;
            if (count > 256 && count != 0x10000)
                return ERR_FILE_CORRUPT;
            for (unsigned i = 0; i < count % 0x10000; ++i) {
                const unsigned value = r.u16be();
                const uint8_t red = uint8_t(r.u16be() >> 8), green = uint8_t(r.u16be() >> 8),
                              blue = uint8_t(r.u16be() >> 8);
                // With flag 0x8000 set, entries fill in order and the stored value is ignored.
                // Otherwise each entry names its own index, and indexes past the palette are
                // dropped.
                const unsigned index = flags & 0x8000 ? i : value;
                if (index < palette.size())
                    palette[index] = MakeQuad(red, green, blue);
            }
        } else { // a plain bitmap: 0 white, 1 black
            palette[0] = MakeQuad(255, 255, 255);
            palette[1] = MakeQuad(0, 0, 0);
        }
    }
    r.skip(8); // source rectangle
    out.dst = ReadRect(r);
    r.skip(2); // transfer mode
    if (region && !SkipSized(r))
        return ERR_FILE_CORRUPT;
    if (!r.ok())
        return ERR_FILE_CORRUPT;
    // Indexed pixels of 2 bits widen to 4, 16 bits stay 16, and 32-bit pixels become 32 with 4
    // components or 24 otherwise.
    const int outBits = pixelSize == 1    ? 1
                        : pixelSize <= 4  ? 4
                        : pixelSize == 8  ? 8
                        : pixelSize == 16 ? 16
                        : cmpCount == 4   ? 32
                                          : 24;
    Bitmap b;
    rc = NewBitmap(b, w, h, outBits, palette.empty() ? nullptr : &palette);
    if (rc != SUCCESS)
        return rc;
    const size_t minRow = (size_t(w) * pixelSize + 7) / 8;
    // With packType 2, 32-bit rows drop the pad byte, so only 3 bytes per pixel are needed. Other
    // rows must hold w * pixelSize bits: 100 pixels at 4 bits need 50 bytes.
    if (pixelSize == 32 && packType == 2) {
        if (rowBytes < size_t(w) * 3)
            return ERR_FILE_CORRUPT;
    } else if (rowBytes < minRow) {
        return ERR_FILE_CORRUPT;
    }
    // Component-packed 32-bit rows hold cmpCount planes of w bytes.
    const bool rawRows = !packed || rowBytes < 8 || packType == 1 || packType == 2;
    const bool planes32 = pixelSize == 32 && !rawRows;
    if (planes32 && cmpCount != 3 && cmpCount != 4)
        return ERR_FORMAT_UNSUPPORTED;
    // Component-packed rows unpack to cmpCount planes of w bytes, so 100 pixels with 4 components
    // give 400 bytes; other rows unpack to rowBytes.
    const size_t unpackedBytes = planes32 ? size_t(w) * cmpCount : rowBytes;
    std::vector<uint8_t> row(unpackedBytes);
    for (int y = 0; y < h; ++y) {
        if (rawRows) {
            // Reads as much of the stored row as the buffer holds and skips any remainder.
            if (!r.read(row.data(), std::min<size_t>(rowBytes, row.size())) ||
                (rowBytes > row.size() && !r.skip(rowBytes - row.size())))
                return ERR_FILE_CORRUPT;
        } else {
            // Each packed row is prefixed by its packed length: a word when rowBytes exceeds 250,
            // a byte otherwise.
            const size_t count = rowBytes > 250 ? r.u16be() : r.u8();
            const uint8_t *data = r.take(count);
            if (!data)
                return ERR_FILE_CORRUPT;
            Reader pr(data, count);
            if (pixelSize == 16) { // packing on 16-bit words
                size_t done = 0;
                while (done < unpackedBytes) {
                    // A header h of 0 or more copies h + 1 words literally. An h from -1 to -127
                    // repeats the next word 1 - h times, so -3 gives 4 words. -128 is skipped.
                    const int8_t head = int8_t(pr.u8());
                    if (!pr.ok())
                        return ERR_FILE_CORRUPT;
                    if (head >= 0) {
                        const size_t k = (size_t(head) + 1) * 2;
                        if (k > unpackedBytes - done || !pr.read(row.data() + done, k))
                            return ERR_FILE_CORRUPT;
                        done += k;
                    } else if (head != -128) {
                        const uint8_t hi = pr.u8(), lo = pr.u8();
                        // Repeats past the row end are dropped.
                        for (int i = 0; i < 1 - head && done + 2 <= unpackedBytes; ++i, done += 2)
                            row[done] = hi, row[done + 1] = lo;
                        if (!pr.ok())
                            return ERR_FILE_CORRUPT;
                    }
                }
            } else if (!UnpackBits(pr, row.data(), unpackedBytes)) {
                return ERR_FILE_CORRUPT;
            }
        }
        uint8_t *d = b.row(y);
        switch (pixelSize) {
        case 1:
        case 4:
        // These depths already match the bitmap's packing; only the bytes holding real pixels are
        // copied.
        case 8: std::memcpy(d, row.data(), minRow); break;
        case 2:
            for (int x = 0; x < w; ++x)
                PutIndex(d, x, 4, (row[size_t(x >> 2)] >> (6 - 2 * (x & 3))) & 3);
            break;
        case 16:
            // 16-bit pixels are big-endian with an unused top bit; they are swapped to
            // little-endian and that bit is cleared.
            for (int x = 0; x < w; ++x) { // big-endian x1555 to ours
                d[2 * x] = row[2 * size_t(x) + 1];
                d[2 * x + 1] = uint8_t(row[2 * size_t(x)] & 0x7F);
            }
            break;
        default: {
            const int step = outBits / 8;
            for (int x = 0; x < w; ++x) {
                uint8_t red, green, blue, alpha = 255;
                if (planes32) {
                    // With 4 components the alpha plane comes first, so red starts at offset w.
                    const size_t o = cmpCount == 4 ? size_t(w) : 0;
                    if (cmpCount == 4)
                        alpha = row[size_t(x)];
                    red = row[o + size_t(x)], green = row[o + size_t(w) + size_t(x)],
                    blue = row[o + 2 * size_t(w) + size_t(x)];
                } else if (packType == 2) {
                    red = row[3 * size_t(x)], green = row[3 * size_t(x) + 1], blue = row[3 * size_t(x) + 2];
                } else {
                    // Unpacked 32-bit pixels are alpha (or pad), red, green, blue.
                    alpha = row[4 * size_t(x)];
                    red = row[4 * size_t(x) + 1], green = row[4 * size_t(x) + 2],
                    blue = row[4 * size_t(x) + 3];
                }
                // The bitmap stores blue, green, red, then alpha when 4 bytes wide.
                d[step * x] = blue, d[step * x + 1] = green, d[step * x + 2] = red;
                if (step == 4)
                    d[step * x + 3] = alpha;
            }
        }
        }
    }
    out.bitmap = std::move(b);
    return SUCCESS;
}

// The QuickTime opcode's picture: the JPEG inside its data.
int ReadQuickTime(const uint8_t *data, size_t size, const PictRect &frame, Raster &out) {
    // Scans for the bytes FF D8 FF and decodes the JPEG from there. The picture is placed at the
    // frame's top-left at its own decoded size.
    for (size_t i = 0; i + 3 <= size; ++i)
        if (data[i] == 0xFF && data[i + 1] == 0xD8 && data[i + 2] == 0xFF) {
            const int rc = DecodeWithFormat(FILE_JPEG, data + i, size - i, out.bitmap, LoadOptions{});
            out.dst = frame;
            out.dst.bottom = frame.top + out.bitmap.height;
            out.dst.right = frame.left + out.bitmap.width;
            return rc;
        }
    return ERR_FORMAT_UNSUPPORTED;
}

// Bytes of opcode data to skip, -1 for variable-length forms handled by the
// caller, -2 for opcodes we cannot skip.
long FixedLength(unsigned op, int version) {
    // Version 1 opcodes are single bytes, so any larger value cannot be skipped.
    if (version == 1 && op > 0xFF)
        return -2;
    if (op <= 0xFF) {
        // Lengths for opcodes below 0x30 come from this table, except 0x11, whose length depends
        // on the version.
        static const signed char small[0x30] = {
            0, -1, 8,  2,  1,  2,  4,  4,  2,  8,  8,  4,  4,  2,  4,  4,   // 0x00-0x0F
            8, 1,  -2, -2, -2, 2,  2,  0,  0,  0,  6,  6,  0,  6,  0,  6,   // 0x10-0x1F
            8, 4,  6,  2,  -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1}; // 0x20-0x2F
        if (op < 0x30)
            return op == 0x11 ? (version == 2 ? 2 : 1) : small[op];
        // From 0x30 on, whole ranges of opcodes share one length, and -1 sends them to the
        // caller's variable-length handling.
        if (op < 0x38 || (op >= 0x40 && op < 0x48) || (op >= 0x50 && op < 0x58))
            return 8;
        if (op < 0x40 || (op >= 0x48 && op < 0x50) || (op >= 0x58 && op < 0x60))
            return 0;
        if (op < 0x68)
            return 12;
        if (op < 0x70)
            return 4;
        if (op < 0x78 || (op >= 0x80 && op < 0x88))
            return -1; // sized
        if (op < 0x80 || (op >= 0x88 && op < 0x90))
            return 0;
        if (op == 0xA0)
            return 2;
        if ((op >= 0x92 && op <= 0x97) || (op >= 0x9C && op <= 0x9F) || (op >= 0xA2 && op <= 0xAF))
            return -1;
        if (op >= 0xB0 && op <= 0xCF)
            return 0;
        return -1;
    }
    if (op == 0x0C00)
        return 24;
    // Two-byte opcodes up to 0x7FFF skip twice their high byte: 0x0300 skips 6.
    if (op <= 0x7FFF)
        return long(op >> 8) * 2;
    // 0x8000 ... 0x80FF carry no data. Anything higher returns -1, and the caller reads a 32-bit
    // length.
    if (op <= 0x80FF)
        return 0;
    return -1;
}

struct Parsed {
    PictRect frame;
    std::vector<Raster> rasters;
};

// With headerOnly set, only the frame is read and checked; otherwise every raster found is
// collected in file order.
int Parse(const uint8_t *p, size_t n, Parsed &parsed, bool headerOnly) {
    size_t start;
    int version;
    if (!Locate(p, n, start, version))
        return ERR_FILE_CORRUPT;
    Reader r(p, n);
    r.seek(start + 2);
    parsed.frame = ReadRect(r);
    if (CheckDimensions(parsed.frame.width(), parsed.frame.height()) != SUCCESS)
        return ERR_FILE_CORRUPT;
    if (headerOnly)
        return SUCCESS;
    for (int count = 0; count < kMaxOpcodes; ++count) {
        // Version 2 opcodes are word-aligned relative to the picture start, so an odd position
        // skips a pad byte.
        if (version == 2 && (r.pos() - start) & 1)
            r.skip(1);
        const unsigned op = version == 2 ? r.u16be() : r.u8();
        if (!r.ok())
            break; // a missing end opcode is tolerated
        if (op == 0xFF)
            break;
        if (op == 0x90 || op == 0x91 || op == 0x98 || op == 0x99 || op == 0x9A || op == 0x9B) {
            Raster raster;
            const int rc = ReadRaster(r, op, raster);
            if (rc != SUCCESS)
                return rc;
            parsed.rasters.push_back(std::move(raster));
            continue;
        }
        const long length = FixedLength(op, version);
        if (length >= 0) {
            if (!r.skip(size_t(length)))
                return ERR_FILE_CORRUPT;
            continue;
        }
        // An opcode that cannot be skipped ends parsing. Rasters found so far are kept; with none,
        // the picture is unsupported.
        if (length == -2)
            return parsed.rasters.empty() ? ERR_FORMAT_UNSUPPORTED : SUCCESS;
        // Variable lengths.
        if (op == 0x01 || (op >= 0x70 && op < 0x78) || (op >= 0x80 && op < 0x88)) {
            // These opcodes carry data that starts with its own byte count.
            if (!SkipSized(r))
                return ERR_FILE_CORRUPT;
        } else if (op == 0x28) {
            // Fixed fields, then a one-byte count of the bytes that follow.
            r.skip(4);
            r.skip(r.u8());
        } else if (op == 0x29 || op == 0x2A) {
            r.skip(1);
            r.skip(r.u8());
        } else if (op == 0x2B) {
            r.skip(2);
            r.skip(r.u8());
        } else if (op == 0xA1) {
            r.skip(2);
            r.skip(r.u16be());
        } else if (op >= 0xD0 && op <= 0xFE) {
            // A 32-bit length, then that many bytes.
            r.skip(r.u32be());
        } else if (op >= 0x8100) {
            // Long opcodes carry a 32-bit length. Only 0x8200 is examined, for an embedded JPEG,
            // and one that fails to decode is ignored.
            const uint32_t size = r.u32be();
            const uint8_t *data = r.take(size);
            if (!data)
                return ERR_FILE_CORRUPT;
            if (op == 0x8200) {
                Raster raster;
                if (ReadQuickTime(data, size, parsed.frame, raster) == SUCCESS)
                    parsed.rasters.push_back(std::move(raster));
            }
        } else { // 0x24-0x2F, 0x92-0x9F, 0xA2-0xAF: word length and data
            r.skip(r.u16be());
        }
        if (!r.ok())
            return ERR_FILE_CORRUPT;
    }
    // Reaching the end opcode or the cap still needs at least one raster.
    return parsed.rasters.empty() ? ERR_FORMAT_UNSUPPORTED : SUCCESS;
}

int LoadPict(const uint8_t *p, size_t n, Bitmap &bitmap, const LoadOptions &) {
    Parsed parsed;
    int rc = Parse(p, n, parsed, false);
    if (rc != SUCCESS)
        return rc;
    const PictRect &f = parsed.frame;
    Raster &first = parsed.rasters.front();
    // A single raster that exactly covers the frame is returned as decoded, keeping its depth and
    // palette.
    if (parsed.rasters.size() == 1 && first.dst.top == f.top && first.dst.left == f.left &&
        first.bitmap.width == f.width() && first.bitmap.height == f.height()) {
        bitmap = std::move(first.bitmap);
        return SUCCESS;
    }
    // Several rasters (bands) or one placed inside the frame: draw them on
    // white at 24 bits.
    Bitmap canvas;
    rc = NewBitmap(canvas, f.width(), f.height(), 24);
    if (rc != SUCCESS)
        return rc;
    // Areas no raster covers stay white.
    std::fill(canvas.data.begin(), canvas.data.end(), 0xFF);
    std::vector<uint8_t> bgr;
    for (const Raster &raster : parsed.rasters) {
        const Bitmap &b = raster.bitmap;
        bgr.resize(size_t(b.width) * 3);
        for (int y = 0; y < b.height; ++y) {
            // Rasters are placed by their destination relative to the frame's top-left, and rows
            // and columns outside the frame are clipped. A raster with dst.top 10 in a frame whose
            // top is 5 starts at canvas row 5.
            const int cy = raster.dst.top - f.top + y;
            if (cy < 0 || cy >= canvas.height)
                continue;
            // Converts the raster's row, whatever its depth, to 3-byte BGR so it can be copied
            // onto the 24-bit canvas.
            RowToBgr(b, y, bgr.data());
            uint8_t *d = canvas.row(cy);
            for (int x = 0; x < b.width; ++x) {
                const int cx = raster.dst.left - f.left + x;
                if (cx >= 0 && cx < canvas.width)
                    std::memcpy(d + 3 * cx, bgr.data() + 3 * x, 3);
            }
        }
    }
    bitmap = std::move(canvas);
    return SUCCESS;
}

void PackedRow(Writer &w, const uint8_t *row, size_t rowBytes, std::vector<uint8_t> &scratch) {
    // Rows under 8 bytes are written unpacked, as the reader expects. Longer rows get a byte or
    // word length prefix by the same 250-byte rule.
    if (rowBytes < 8) {
        w.bytes(row, rowBytes);
        return;
    }
    scratch.clear();
    PackBits(row, rowBytes, scratch);
    if (rowBytes > 250)
        w.u16be(unsigned(scratch.size()));
    else
        w.u8(unsigned(scratch.size()));
    w.bytes(scratch.data(), scratch.size());
}

void PutRect(Writer &w, int top, int left, int bottom, int right) {
    w.u16be(unsigned(top));
    w.u16be(unsigned(left));
    w.u16be(unsigned(bottom));
    w.u16be(unsigned(right));
}

int SavePict(std::vector<uint8_t> &out, const Bitmap &bitmap, int, int) {
    const int bits = bitmap.bitsPerPixel, wd = bitmap.width, ht = bitmap.height;
    if (wd > 32767 || ht > 32767)
        return ERR_INV_PARAMETER; // QuickDraw coordinates are 16-bit
    // out may already hold data, so the size patch and the alignment checks are relative to start.
    const size_t start = out.size();
    Writer w(out);
    // A zeroed 512-byte file header, then the picture's size word, which is patched at the end.
    w.zeros(512);
    w.u16be(0); // size: patched below
    PutRect(w, 0, 0, ht, wd);
    // The version 2 opcode and its data, then opcode 0x0C00 with its 24 data bytes, which the
    // reader skips as one block.
    w.u16be(0x0011);
    w.u16be(0x02FF);
    w.u16be(0x0C00);
    w.u16be(0xFFFE);
    w.u16be(0);
    // Resolutions are fixed-point, with the integer in the high 16 bits.
    w.u32be(uint32_t(std::clamp(bitmap.xResolution, 1, 30000)) << 16);
    w.u32be(uint32_t(std::clamp(bitmap.yResolution, 1, 30000)) << 16);
    PutRect(w, 0, 0, ht, wd);
    w.u32be(0);
    // Opcode 0x001E, then region opcode 0x0001, whose size of 10 covers its own word plus the
    // 8-byte rectangle.
    w.u16be(0x001E);
    w.u16be(0x0001);
    w.u16be(10);
    PutRect(w, 0, 0, ht, wd);
    std::vector<uint8_t> scratch;
    if (bits <= 8) {
        // Rows are padded to an even byte count: 13 pixels at 4 bits need 52 bits, rounded up to
        // 64 bits, or 8 bytes.
        const size_t rowBytes = size_t((wd * bits + 15) / 16) * 2;
        if (rowBytes > 0x3FFF)
            return ERR_INV_PARAMETER; // beyond the pixel map's 14-bit row length
        // PackBitsRect with a pixel map: the rowBytes top bit is set.
        w.u16be(0x0098);
        w.u16be(unsigned(rowBytes) | 0x8000);
        PutRect(w, 0, 0, ht, wd);
        w.u16be(0);          // version
        w.u16be(0);          // packType
        w.u32be(0);          // packSize
        w.u32be(0x00480000); // 72 dpi
        w.u32be(0x00480000);
        w.u16be(0);              // chunky
        w.u16be(unsigned(bits)); // pixel size
        w.u16be(1);              // components
        w.u16be(unsigned(bits)); // component size
        w.u32be(0);
        w.u32be(0);
        w.u32be(0);
        // The table holds 2^bits entries, with the count stored minus one. Each entry carries its
        // index and 16-bit components; multiplying by 257 turns 255 into 65535.
        const unsigned entries = 1u << bits;
        w.u32be(0);
        w.u16be(0);
        w.u16be(entries - 1);
        for (unsigned i = 0; i < entries; ++i) {
            const RgbQuad q = i < bitmap.palette.size() ? bitmap.palette[i] : RgbQuad{};
            w.u16be(i);
            w.u16be(q.red * 257u);
            w.u16be(q.green * 257u);
            w.u16be(q.blue * 257u);
        }
        // Source and destination rectangles, then transfer mode 0.
        PutRect(w, 0, 0, ht, wd);
        PutRect(w, 0, 0, ht, wd);
        w.u16be(0); // srcCopy
        std::vector<uint8_t> row(rowBytes);
        for (int y = 0; y < ht; ++y) {
            std::fill(row.begin(), row.end(), 0);
            // The zeroed buffer keeps the pad bytes past the pixels at zero.
            std::memcpy(row.data(), bitmap.row(y), (size_t(wd) * size_t(bits) + 7) / 8);
            PackedRow(w, row.data(), rowBytes, scratch);
        }
    } else {
        // The row-length field holds 14 bits: wide pictures go in strips.
        constexpr int kStrip = 4000;
        // Strips of at most 4000 pixels keep rowBytes at no more than 16000, below the 14-bit
        // limit. Each strip is its own DirectBitsRect placed at x0.
        for (int x0 = 0; x0 < wd; x0 += kStrip) {
            const int x1 = std::min(wd, x0 + kStrip), sw = x1 - x0;
            const size_t rowBytes = size_t(sw) * 4;
            w.u16be(0x009A);
            w.u32be(0x000000FF);
            w.u16be(unsigned(rowBytes) | 0x8000);
            PutRect(w, 0, x0, ht, x1);
            w.u16be(0);
            // packType 4 with 3 components makes the reader unpack 3 planes of sw bytes per row.
            w.u16be(4); // component packing
            w.u32be(0);
            w.u32be(0x00480000);
            w.u32be(0x00480000);
            w.u16be(16); // RGB direct
            w.u16be(32);
            w.u16be(3);
            w.u16be(8);
            w.u32be(0);
            w.u32be(0);
            w.u32be(0);
            PutRect(w, 0, x0, ht, x1);
            PutRect(w, 0, x0, ht, x1);
            w.u16be(0);
            std::vector<uint8_t> planes(size_t(sw) * 3);
            for (int y = 0; y < ht; ++y) {
                const uint8_t *s = bitmap.row(y) + 3 * size_t(x0);
                // A 1-pixel strip has rowBytes 4, which the reader takes raw, so it is written as
                // a 4-byte pixel with a zero first byte.
                if (rowBytes < 8) { // too short to pack: plain xRGB
                    for (int x = 0; x < sw; ++x) {
                        w.u8(0);
                        w.u8(s[3 * x + 2]);
                        w.u8(s[3 * x + 1]);
                        w.u8(s[3 * x]);
                    }
                    continue;
                }
                // Each row is split into red, green and blue planes of sw bytes before packing,
                // the layout the reader expects for 3 components.
                for (int x = 0; x < sw; ++x) {
                    planes[size_t(x)] = s[3 * x + 2];
                    planes[size_t(sw) + size_t(x)] = s[3 * x + 1];
                    planes[2 * size_t(sw) + size_t(x)] = s[3 * x];
                }
                scratch.clear();
                PackBits(planes.data(), planes.size(), scratch);
                if (rowBytes > 250)
                    w.u16be(unsigned(scratch.size()));
                else
                    w.u8(unsigned(scratch.size()));
                w.bytes(scratch.data(), scratch.size());
            }
            // Each strip ends on an even offset so the next opcode stays word-aligned.
            if ((out.size() - start) & 1)
                w.u8(0);
        }
    }
    if ((out.size() - start) & 1)
        w.u8(0);
    // The end opcode, after padding to an even offset.
    w.u16be(0x00FF);
    // The size word after the 512-byte header gets the picture's length, truncated to 16 bits.
    w.put16be(start + 512, unsigned((out.size() - start - 512) & 0xFFFF));
    return SUCCESS;
}

} // namespace

extern const Codec kPictCodec = {
    .format = FILE_PICT,
    .name = "PICT",
    .sniff = SniffPict,
    .strong = false,
    .info = nullptr, // the depth is known only from the opcodes: the registry decodes
    .load = LoadPict,
    .save = SavePict,
    .saveDepths = Depths({1, 4, 8, 24}),
};

} // namespace imaging::codec
