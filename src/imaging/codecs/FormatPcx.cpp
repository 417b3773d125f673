// ZSoft PCX and its multi-page container DCX. Read: 1, 2, 4, 8 bits in one
// plane, 1 bit in 2 ... 4 planes, 8 bits in 3 (RGB) or 4 (RGBA) planes.
// Written run-length coded: 1 bit (black and white; readers take one-bit files
// as such, so other two-colour palettes are written as 4 planes), 4 bits (4
// planes, EGA palette), 8 bits (VGA palette at the end) and 24 bits (3 planes).
#include "imaging/codecs/CodecInternal.h"

#include <algorithm>
#include <cstring>

namespace imaging::codec {

namespace {

// Compared against the file's first little-endian 32-bit word; the page offset table follows it.
constexpr uint32_t kDcxMagic = 0x3ADE68B1;
// The offset table holds at most this many entries, and reading stops earlier at the first zero
// entry.
constexpr int kMaxDcxPages = 1023;

// Fields decoded from the 128-byte header. Width and height are 64-bit so the inclusive-bound
// arithmetic cannot overflow before CheckDimensions runs. ega points at the 16-entry header
// palette inside the caller's buffer, so it is valid only while that buffer is.
struct PcxHeader {
    int version = 0, encoding = 0, bits = 0, planes = 0, bytesPerLine = 0, paletteInfo = 0;
    int64_t width = 0, height = 0;
    int dpiX = 96, dpiY = 96;
    const uint8_t *ega = nullptr;
};

bool SniffPcx(const uint8_t *p, size_t n) {
    // Rejects input shorter than the header, a first byte other than 0x0A, a version byte above 5
    // or equal to 1, and an encoding byte above 1.
    if (n < 128 || p[0] != 0x0A || p[1] > 5 || p[1] == 1 || p[2] > 1)
        return false;
    const int bits = p[3], planes = p[65];
    if (!(bits == 1 || bits == 2 || bits == 4 || bits == 8) || planes < 1 || planes > 4)
        return false;
    // Requires xmax >= xmin and ymax >= ymin, so the inclusive width and height below are at least
    // 1.
    return PeekU16LE(p, n, 8) >= PeekU16LE(p, n, 4) && PeekU16LE(p, n, 10) >= PeekU16LE(p, n, 6);
}

int ReadHeader(const uint8_t *p, size_t n, PcxHeader &h) {
    if (!SniffPcx(p, n))
        return ERR_FILE_CORRUPT;
    h.version = p[1];
    h.encoding = p[2];
    h.bits = p[3];
    h.planes = p[65];
    h.bytesPerLine = PeekU16LE(p, n, 66);
    h.paletteInfo = PeekU16LE(p, n, 68);
    // Bounds are inclusive: xmin 0 and xmax 639 give a width of 640.
    h.width = int64_t(PeekU16LE(p, n, 8)) - PeekU16LE(p, n, 4) + 1;
    h.height = int64_t(PeekU16LE(p, n, 10)) - PeekU16LE(p, n, 6) + 1;
    const int dx = PeekU16LE(p, n, 12), dy = PeekU16LE(p, n, 14);
    // The header resolution is used only when both values lie in 1 ... 9999; otherwise the 96 dpi
    // defaults stay.
    if (dx > 0 && dy > 0 && dx < 10000 && dy < 10000)
        h.dpiX = dx, h.dpiY = dy;
    h.ega = p + 16;
    // combo packs bits and planes into one number, e.g. 8 bits in 3 planes is 83, and only the
    // listed pairs are decoded.
    const int combo = h.bits * 10 + h.planes;
    if (combo != 11 && combo != 12 && combo != 13 && combo != 14 && combo != 21 && combo != 41 &&
        combo != 81 && combo != 83 && combo != 84)
        return ERR_FORMAT_UNSUPPORTED;
    // Each plane line must hold width * bits bits: 640 pixels at 1 bit need a bytesPerLine of at
    // least 80.
    if (int64_t(h.bytesPerLine) * 8 < h.width * h.bits)
        return ERR_FILE_CORRUPT;
    return CheckDimensions(h.width, h.height);
}

// Maps the file layout to a bitmap depth: 3 planes give 24 and 8 bits in 4 planes give 32.
// Otherwise 1 bit in total stays 1, 2 ... 4 bits in total widen to 4, and 8 bits in one plane stay
// 8.
int OutBits(const PcxHeader &h) {
    if (h.planes == 3)
        return 24;
    if (h.planes == 4 && h.bits == 8)
        return 32;
    const int colours = h.bits * h.planes;
    return colours == 1 ? 1 : colours <= 4 ? 4 : 8;
}

int InfoPcx(const uint8_t *p, size_t n, FileInfo &fi) {
    PcxHeader h;
    const int rc = ReadHeader(p, n, h);
    if (rc != SUCCESS)
        return rc;
    fi.width = int(h.width);
    fi.height = int(h.height);
    fi.bitsPerPixel = OutBits(h);
    fi.xResolution = h.dpiX;
    fi.yResolution = h.dpiY;
    fi.compression = h.encoding ? "RLE" : "none";
    return SUCCESS;
}

int LoadPcx(const uint8_t *p, size_t n, Bitmap &bitmap, const LoadOptions &) {
    PcxHeader h;
    int rc = ReadHeader(p, n, h);
    if (rc != SUCCESS)
        return rc;
    const int outBits = OutBits(h);
    std::vector<RgbQuad> palette;
    // The palette is sized for the output depth, while colours is how many entries the file can
    // index: 1 bit in 3 planes gives 8 colours in a 16-entry palette.
    if (outBits <= 8) {
        palette.resize(size_t(1) << outBits);
        const int colours = 1 << (h.bits * h.planes);
        if (outBits == 8) {
            // The VGA palette: 0x0C and 768 bytes at the end of the file.
            if (n >= 128 + 769 && p[n - 769] == 0x0C) {
                for (int i = 0; i < 256; ++i)
                    palette[size_t(i)] = MakeQuad(p[n - 768 + 3 * i], p[n - 767 + 3 * i], p[n - 766 + 3 * i]);
            } else if (h.paletteInfo == 2 || h.version < 5) {
                for (int i = 0; i < 256; ++i) // a grey file without a palette
                    palette[size_t(i)] = MakeQuad(uint8_t(i), uint8_t(i), uint8_t(i));
            } else {
                return ERR_FILE_CORRUPT; // the palette at the end is missing
            }
        } else if (colours == 2 && h.ega[0] == h.ega[3] && h.ega[1] == h.ega[4] && h.ega[2] == h.ega[5]) {
            // A monochrome file without a usable palette is black and white.
            palette[0] = MakeQuad(0, 0, 0);
            palette[1] = MakeQuad(255, 255, 255);
        } else {
            // At most 16 header entries exist; entries past colours stay zero.
            for (int i = 0; i < colours && i < 16; ++i)
                palette[size_t(i)] = MakeQuad(h.ega[3 * i], h.ega[3 * i + 1], h.ega[3 * i + 2]);
        }
    }
    Bitmap out;
    rc = NewBitmap(out, h.width, h.height, outBits, palette.empty() ? nullptr : &palette);
    if (rc != SUCCESS)
        return rc;
    out.xResolution = h.dpiX;
    out.yResolution = h.dpiY;
    // A decoded line holds all planes back to back: a bytesPerLine of 80 with 4 planes gives 320
    // bytes.
    const size_t lineBytes = size_t(h.bytesPerLine) * size_t(h.planes);
    std::vector<uint8_t> line(lineBytes);
    Reader r(p, n);
    r.seek(128);
    // The run state carries over from one line to the next (some writers
    // let runs cross line ends).
    unsigned runLeft = 0;
    uint8_t runValue = 0;
    const int w = int(h.width);
    RowProgress progress{int(h.height)};
    for (int y = 0; y < int(h.height); ++y) {
        if (h.encoding) {
            // A byte with both top bits set is a run of (c & 0x3F) copies of the next byte, and
            // any other byte is one literal: 0xC5 0x20 gives five 0x20 bytes. A run count of zero
            // consumes both bytes and writes nothing.
            for (size_t i = 0; i < lineBytes;) {
                if (runLeft) {
                    // A run longer than what is left of the line fills the line, and the rest
                    // stays in runLeft for the next line.
                    const size_t k = std::min<size_t>(runLeft, lineBytes - i);
                    std::memset(line.data() + i, runValue, k);
                    i += k;
                    runLeft -= unsigned(k);
                    continue;
                }
                const uint8_t c = r.u8();
                if (!r.ok())
                    return ERR_FILE_CORRUPT;
                if ((c & 0xC0) == 0xC0) {
                    runLeft = c & 0x3F;
                    runValue = r.u8();
                } else {
                    line[i++] = c;
                }
            }
        } else if (!r.read(line.data(), lineBytes)) {
            return ERR_FILE_CORRUPT;
        }
        uint8_t *d = out.row(y);
        const uint8_t *s = line.data();
        const size_t bpl = size_t(h.bytesPerLine);
        if (h.planes == 1 && (h.bits == 1 || h.bits == 4 || h.bits == 8)) {
            // Single-plane 1, 4 and 8 bit lines are copied byte for byte, clipped to the shorter
            // of the file line and the bitmap row.
            std::memcpy(d, s, std::min<size_t>(bpl, size_t(out.bytesPerLine)));
        } else if (h.planes == 1 && h.bits == 2) {
            // Four 2-bit pixels per byte, highest bits first, are widened to 4-bit indices: pixel
            // 5 is in byte 1 at shift 6 - 2 = 4.
            for (int x = 0; x < w; ++x)
                PutIndex(d, x, 4, (s[x >> 2] >> (6 - 2 * (x & 3))) & 3);
        } else if (h.bits == 1) { // bit planes
            // Bit x of plane k becomes bit k of the index, so plane 0 is the lowest bit: bits 1,
            // 0, 1 in planes 0 ... 2 give index 5.
            for (int x = 0; x < w; ++x) {
                unsigned v = 0;
                for (int plane = 0; plane < h.planes; ++plane)
                    v |= unsigned((s[plane * bpl + size_t(x >> 3)] >> (7 - (x & 7))) & 1) << plane;
                PutIndex(d, x, outBits, v);
            }
        } else { // 8-bit RGB(A) planes
            // The planes hold red, green, blue (and alpha) lines in that order, and the bitmap
            // stores each pixel as blue, green, red, alpha.
            const int step = outBits / 8;
            for (int x = 0; x < w; ++x) {
                d[step * x] = s[2 * bpl + size_t(x)];
                d[step * x + 1] = s[bpl + size_t(x)];
                d[step * x + 2] = s[size_t(x)];
                if (step == 4)
                    d[step * x + 3] = s[3 * bpl + size_t(x)];
            }
        }
        if (!progress.step(y))
            return ERR_USER_ABORT;
    }
    bitmap = std::move(out);
    return SUCCESS;
}

// Writes count copies of value in chunks of at most 63. A single byte is written bare unless its
// top two bits are set, because such a byte would read back as a run marker. For example, 100
// copies of 0x41 give 0xFF 0x41 then 0xE5 0x41.
void PutRun(std::vector<uint8_t> &out, uint8_t value, unsigned count) {
    while (count) {
        const unsigned k = std::min(count, 63u);
        if (k > 1 || (value & 0xC0) == 0xC0)
            out.push_back(uint8_t(0xC0 | k));
        out.push_back(value);
        count -= k;
    }
}

void EncodeLine(const uint8_t *s, size_t size, std::vector<uint8_t> &out) {
    for (size_t i = 0; i < size;) {
        size_t j = i + 1;
        // Runs are cut at 63 to fit the 6-bit count. Every run, even a run of one, goes through
        // PutRun.
        while (j < size && s[j] == s[i] && j - i < 63)
            ++j;
        PutRun(out, s[i], unsigned(j - i));
        i = j;
    }
}

int SavePcx(std::vector<uint8_t> &out, const Bitmap &bitmap, int, int) {
    const int sourceBits = bitmap.bitsPerPixel;
    // The header stores width - 1 and height - 1 in 16-bit fields.
    if (bitmap.width > 65535 || bitmap.height > 65535)
        return ERR_INV_PARAMETER;
    const RgbQuad black = MakeQuad(0, 0, 0), white = MakeQuad(255, 255, 255);
    // Only an exact black-white or white-black palette stays at 1 bit, because readers take
    // one-bit files as black and white. White-black rows are inverted below so that 1 is white.
    const bool blackWhite = sourceBits == 1 && bitmap.palette.size() >= 2 && bitmap.palette[0] == black &&
                            bitmap.palette[1] == white;
    const bool whiteBlack = sourceBits == 1 && bitmap.palette.size() >= 2 && bitmap.palette[0] == white &&
                            bitmap.palette[1] == black;
    // The depth of the file: coloured two-colour pictures go in 4 planes.
    const int bits = sourceBits == 1 && !blackWhite && !whiteBlack ? 4 : sourceBits;
    const int planes = bits == 24 ? 3 : bits == 4 ? 4 : 1;
    const int planeBits = bits == 24 ? 8 : bits == 4 ? 1 : bits;
    // Bytes per plane line, made even: a width of 13 at 1 bit gives 2 bytes, and a width of 25 at
    // 8 bits gives 25, which becomes 26.
    int bpl = int((int64_t(bitmap.width) * planeBits + 7) / 8);
    bpl += bpl & 1; // even
    Writer w(out);
    // Header fields in order: marker, version 5, run-length encoding, bits per plane, then xmin,
    // ymin, xmax and ymax (inclusive) and the resolution.
    w.u8(0x0A);
    w.u8(5);
    w.u8(1);
    w.u8(unsigned(planeBits));
    w.u16le(0);
    w.u16le(0);
    w.u16le(unsigned(bitmap.width - 1));
    w.u16le(unsigned(bitmap.height - 1));
    w.u16le(unsigned(std::clamp(bitmap.xResolution, 1, 65535)));
    w.u16le(unsigned(std::clamp(bitmap.yResolution, 1, 65535)));
    // The 16-entry header palette is copied for depths up to 4 and left zero for deeper ones. For
    // 1 bit it is forced to black then white.
    for (int i = 0; i < 16; ++i) {
        RgbQuad q = bits <= 4 && size_t(i) < bitmap.palette.size() ? bitmap.palette[size_t(i)] : RgbQuad{};
        if (bits == 1)
            q = i == 1 ? white : black;
        w.u8(q.red);
        w.u8(q.green);
        w.u8(q.blue);
    }
    // A reserved byte, the plane count, the bytes per plane line, palette info 1, two zero words
    // and 54 bytes of filler bring the header to 128 bytes.
    w.u8(0);
    w.u8(unsigned(planes));
    w.u16le(unsigned(bpl));
    w.u16le(1);
    w.u16le(0);
    w.u16le(0);
    w.zeros(54);
    std::vector<uint8_t> line(size_t(bpl) * size_t(planes));
    for (int y = 0; y < bitmap.height; ++y) {
        // Cleared for each row so that pad bytes and unset plane bits are zero.
        std::fill(line.begin(), line.end(), 0);
        const uint8_t *s = bitmap.row(y);
        if (bits == 24) {
            for (int x = 0; x < bitmap.width; ++x) {
                // Bitmap pixels are blue, green, red, so bytes 2, 1 and 0 fill the red, green and
                // blue planes.
                line[size_t(x)] = s[3 * x + 2];
                line[size_t(bpl) + size_t(x)] = s[3 * x + 1];
                line[2 * size_t(bpl) + size_t(x)] = s[3 * x];
            }
        } else if (bits == 4) {
            for (int x = 0; x < bitmap.width; ++x) {
                // Each index bit goes to its own plane: index 9 sets the pixel's bit in planes 0
                // and 3. A two-colour source only ever sets plane 0.
                const unsigned v = GetIndex(s, x, sourceBits);
                for (int plane = 0; plane < 4; ++plane)
                    if ((v >> plane) & 1)
                        line[size_t(plane) * size_t(bpl) + size_t(x >> 3)] |= uint8_t(0x80 >> (x & 7));
            }
        } else {
            const size_t bytes = (size_t(bitmap.width) * size_t(bits) + 7) / 8;
            for (size_t i = 0; i < bytes; ++i)
                line[i] = whiteBlack ? uint8_t(~s[i]) : s[i]; // 1 is white in the file
            // Inversion turns the pad bits past the width into ones; this masks them back to zero.
            // A width of 13 keeps the top 5 bits of the last byte.
            if (whiteBlack && (bitmap.width & 7))
                line[bytes - 1] &= uint8_t(0xFF << (8 - (bitmap.width & 7)));
        }
        // Runs stay inside each plane's line.
        for (int plane = 0; plane < planes; ++plane)
            EncodeLine(line.data() + size_t(plane) * size_t(bpl), size_t(bpl), out);
    }
    // 8-bit files end with the 0x0C marker and 256 RGB triples; entries the bitmap lacks are
    // written as zero.
    if (bits == 8) {
        w.u8(0x0C);
        for (int i = 0; i < 256; ++i) {
            const RgbQuad q = size_t(i) < bitmap.palette.size() ? bitmap.palette[size_t(i)] : RgbQuad{};
            w.u8(q.red);
            w.u8(q.green);
            w.u8(q.blue);
        }
    }
    return SUCCESS;
}

// ---------------------------------------------------------------- DCX

bool SniffDcx(const uint8_t *p, size_t n) {
    return n >= 8 && PeekU32LE(p, n, 0) == kDcxMagic;
}

// Offsets and sizes of the pages.
std::vector<std::pair<size_t, size_t>> DcxPages(const uint8_t *p, size_t n) {
    // Offsets are read after the 4-byte magic until a zero entry or the cap. A single offset below
    // 8 or at or past the file end rejects the whole list.
    std::vector<uint32_t> offsets;
    for (int i = 0; i < kMaxDcxPages; ++i) {
        const uint32_t off = PeekU32LE(p, n, 4 + 4 * size_t(i));
        if (off == 0)
            break;
        if (off < 8 || off >= n)
            return {};
        offsets.push_back(off);
    }
    std::vector<std::pair<size_t, size_t>> pages;
    for (size_t i = 0; i < offsets.size(); ++i) {
        // A page runs to the next larger offset or the end of the file.
        size_t end = n;
        // Offsets need not be sorted, so each page searches all of them. Offsets 500 and 100 in a
        // 900-byte file give pages (500, 400) and (100, 400).
        for (uint32_t o : offsets)
            if (o > offsets[i] && o < end)
                end = o;
        pages.emplace_back(offsets[i], end - offsets[i]);
    }
    return pages;
}

int InfoDcx(const uint8_t *p, size_t n, FileInfo &fi) {
    const auto pages = DcxPages(p, n);
    if (pages.empty())
        return ERR_FILE_CORRUPT;
    // Only the first page is described. The page count is set even when that page's header is
    // rejected.
    const int rc = InfoPcx(p + pages[0].first, pages[0].second, fi);
    fi.pageCount = int(pages.size());
    return rc;
}

int LoadDcx(const uint8_t *p, size_t n, Bitmap &bitmap, const LoadOptions &options) {
    const auto pages = DcxPages(p, n);
    if (pages.empty())
        return ERR_FILE_CORRUPT;
    // A single-bitmap load returns only the first page.
    return LoadPcx(p + pages[0].first, pages[0].second, bitmap, options);
}

int LoadDcxList(const uint8_t *p, size_t n, BitmapList &list) {
    const auto pages = DcxPages(p, n);
    if (pages.empty())
        return ERR_FILE_CORRUPT;
    BitmapList result;
    // The pixel budget for all pages together is four times kMaxPixels. It is checked after each
    // page is decoded, so the load stops with ERR_NO_MEMORY once the running sum goes over.
    int64_t budget = kMaxPixels * 4;
    for (const auto &[offset, size] : pages) {
        Bitmap page;
        // Each page is decoded from its own slice with default options, and the first failing page
        // fails the whole list.
        const int rc = LoadPcx(p + offset, size, page, LoadOptions{});
        if (rc != SUCCESS)
            return rc;
        budget -= int64_t(page.width) * page.height;
        if (budget < 0)
            return ERR_NO_MEMORY;
        result.items.push_back(std::move(page));
    }
    // list is replaced only when every page has loaded.
    list = std::move(result);
    return SUCCESS;
}

} // namespace

extern const Codec kPcxCodec = {
    .format = FILE_PCX,
    .name = "PCX",
    .sniff = SniffPcx,
    .strong = false,
    .info = InfoPcx,
    .load = LoadPcx,
    .save = SavePcx,
    .saveDepths = Depths({1, 4, 8, 24}),
};

extern const Codec kDcxCodec = {
    .format = FILE_DCX,
    .name = "DCX",
    .sniff = SniffDcx,
    .strong = true,
    .info = InfoDcx,
    .load = LoadDcx,
    .loadList = LoadDcxList,
};

} // namespace imaging::codec
