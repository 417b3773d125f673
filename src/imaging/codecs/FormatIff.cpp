// IFF ILBM (and PBM) pictures, alone or inside FORM/LIST/CAT containers.
// Read: 1 ... 8 bit planes (palette), extra half-brite, HAM6/HAM8 (as 24
// bits), 24 and 32 planes, with or without ByteRun1 and a mask plane.
// Written as an ILBM inside a "CAT " container, ByteRun1 coded: 1, 4 or 8
// planes with a colour map, or 24 planes.
#include "imaging/codecs/CodecInternal.h"
#include "imaging/codecs/PackBits.h"

#include <algorithm>
#include <cstring>
#include <optional>

namespace imaging::codec {

namespace {

// Limit on how deeply FindPicture descends into nested LIST and CAT groups.
constexpr int kMaxNesting = 8;
// CAMG viewport flags for HAM mode and extra half-brite.
constexpr uint32_t kCamgHam = 0x800, kCamgEhb = 0x80;

// For masking, 1 means a mask plane follows the image planes, and 2 means the transparent value
// marks a colour. Compression 0 is none and 1 is ByteRun1.
struct Bmhd {
    int width = 0, height = 0, planes = 0, masking = 0, compression = 0, transparent = 0;
};

// The chunks of one picture.
struct Picture {
    bool pbm = false;
    // Optional, so that a missing BMHD can be told apart from one holding zeros.
    std::optional<Bmhd> bmhd;
    // These point into the caller's buffer and are valid only while that data lives.
    const uint8_t *cmap = nullptr;
    size_t cmapSize = 0;
    uint32_t camg = 0;
    const uint8_t *body = nullptr;
    size_t bodySize = 0;
};

bool IsId(const uint8_t *p, const char *id) {
    return std::memcmp(p, id, 4) == 0;
}

// A CAT or LIST is accepted on its id alone; FindPicture decides later whether it holds a picture.
bool SniffIff(const uint8_t *p, size_t n) {
    if (n < 12)
        return false;
    if (IsId(p, "FORM"))
        return IsId(p + 8, "ILBM") || IsId(p + 8, "PBM ");
    return (IsId(p, "CAT ") || IsId(p, "LIST")) && n >= 24;
}

// Each chunk has a 4-byte id, a big-endian size and data padded to even length. A later chunk of
// the same kind overwrites an earlier one.
void ReadChunks(const uint8_t *p, size_t begin, size_t end, Picture &pic) {
    size_t pos = begin;
    while (pos + 8 <= end) {
        const uint8_t *id = p + pos;
        const uint32_t size = PeekU32BE(p, end, pos + 4);
        const size_t data = pos + 8;
        if (size > end - data)
            break; // truncated chunk: stop here
        if (IsId(id, "BMHD") && size >= 20) {
            Bmhd b;
            b.width = PeekU16BE(p, end, data);
            b.height = PeekU16BE(p, end, data + 2);
            // Offsets within BMHD: planes at 8, masking at 9, compression at 10, transparent
            // colour at 12.
            b.planes = p[data + 8];
            b.masking = p[data + 9];
            b.compression = p[data + 10];
            b.transparent = PeekU16BE(p, end, data + 12);
            pic.bmhd = b;
        } else if (IsId(id, "CMAP")) {
            pic.cmap = p + data;
            pic.cmapSize = size;
        } else if (IsId(id, "CAMG") && size >= 4) {
            pic.camg = PeekU32BE(p, end, data);
        } else if (IsId(id, "BODY")) {
            pic.body = p + data;
            pic.bodySize = size;
        }
        // An odd size skips one pad byte, so a 5-byte chunk advances the position by 8 + 6.
        pos = data + size + (size & 1);
    }
}

// Finds the first ILBM/PBM form, with the properties of enclosing LIST PROPs.
bool FindPicture(const uint8_t *p, size_t begin, size_t end, int depth, Picture props, Picture &found) {
    // begin + 12 covers the group's id, size and type id.
    if (depth > kMaxNesting || begin + 12 > end)
        return false;
    const uint8_t *id = p + begin;
    const uint32_t size = PeekU32BE(p, end, begin + 4);
    // The group's end is clamped to the enclosing end when its stated size overruns.
    const size_t stop = std::min<size_t>(end, begin + 8 + size_t(size));
    if (IsId(id, "FORM")) {
        const bool pbm = IsId(p + begin + 8, "PBM ");
        if (!pbm && !IsId(p + begin + 8, "ILBM"))
            return false;
        // props is a copy, so PROP chunks read inside a LIST reach later siblings and their
        // children but never the caller.
        Picture pic = props;
        pic.pbm = pbm;
        ReadChunks(p, begin + 12, stop, pic);
        // A form lacking BMHD or BODY fails, and the enclosing group's loop moves on to its next
        // child.
        if (!pic.bmhd || !pic.body)
            return false;
        found = pic;
        return true;
    }
    if (!IsId(id, "LIST") && !IsId(id, "CAT "))
        return false;
    size_t pos = begin + 12;
    while (pos + 12 <= stop) {
        const uint32_t childSize = PeekU32BE(p, stop, pos + 4);
        // PROP ILBM/PBM chunks are merged into props. Every other child is searched recursively.
        if (IsId(p + pos, "PROP") && (IsId(p + pos + 8, "ILBM") || IsId(p + pos + 8, "PBM ")))
            ReadChunks(p, pos + 12, std::min<size_t>(stop, pos + 8 + size_t(childSize)), props);
        else if (FindPicture(p, pos, stop, depth + 1, props, found))
            return true;
        // Children advance by their padded size. A child whose size overruns ends the loop at
        // stop.
        pos += 8 + size_t(childSize) + (childSize & 1);
    }
    return false;
}

// PBM is always 8 bits and HAM always 24. Otherwise 1 plane maps to 1 bit, 2–4 to 4, 5–8 to 8, 32
// to 32, and the rest to 24.
int OutBits(const Picture &pic) {
    const int planes = pic.bmhd->planes;
    if (pic.pbm)
        return 8;
    if (pic.camg & kCamgHam)
        return 24;
    if (planes == 1)
        return 1;
    if (planes <= 4)
        return 4;
    if (planes <= 8)
        return 8;
    return planes == 32 ? 32 : 24;
}

// Accepts 8-plane PBM and ILBM with 1–8, 24 or 32 planes. HAM is allowed only at 6 or 8 planes,
// and compression only at 0 or 1.
int Check(const Picture &pic) {
    const Bmhd &b = *pic.bmhd;
    const bool ham = pic.camg & kCamgHam;
    if (pic.pbm ? b.planes != 8 : !((b.planes >= 1 && b.planes <= 8) || b.planes == 24 || b.planes == 32))
        return ERR_FORMAT_UNSUPPORTED;
    if (ham && b.planes != 6 && b.planes != 8)
        return ERR_FORMAT_UNSUPPORTED;
    if (b.compression > 1)
        return ERR_FORMAT_UNSUPPORTED;
    return CheckDimensions(b.width, b.height);
}

int Find(const uint8_t *p, size_t n, Picture &pic) {
    if (!SniffIff(p, n) || !FindPicture(p, 0, n, 0, Picture{}, pic))
        return ERR_FILE_CORRUPT;
    return Check(pic);
}

int InfoIff(const uint8_t *p, size_t n, FileInfo &fi) {
    Picture pic;
    const int rc = Find(p, n, pic);
    if (rc != SUCCESS)
        return rc;
    fi.width = pic.bmhd->width;
    fi.height = pic.bmhd->height;
    fi.bitsPerPixel = OutBits(pic);
    fi.compression = pic.bmhd->compression ? "ByteRun1" : "none";
    return SUCCESS;
}

int LoadIff(const uint8_t *p, size_t n, Bitmap &bitmap, const LoadOptions &) {
    Picture pic;
    int rc = Find(p, n, pic);
    if (rc != SUCCESS)
        return rc;
    const Bmhd &b = *pic.bmhd;
    const bool ham = pic.camg & kCamgHam;
    const int outBits = OutBits(pic);
    // Colour map; old writers stored 4-bit values in the high nibble.
    std::vector<RgbQuad> cmap;
    const size_t entries = std::min<size_t>(pic.cmapSize / 3, 256);
    // The nibble form is assumed when every byte's low nibble is zero. Each value then copies its
    // high nibble down, so 0xA0 becomes 0xAA.
    bool nibbles = entries > 0;
    for (size_t i = 0; i < entries * 3; ++i)
        nibbles = nibbles && (pic.cmap[i] & 0x0F) == 0;
    for (size_t i = 0; i < entries; ++i) {
        uint8_t c[3];
        for (int k = 0; k < 3; ++k)
            c[k] = nibbles ? uint8_t(pic.cmap[3 * i + size_t(k)] | (pic.cmap[3 * i + size_t(k)] >> 4))
                           : pic.cmap[3 * i + size_t(k)];
        cmap.push_back(MakeQuad(c[0], c[1], c[2]));
    }
    // Extra half-brite keeps 32 entries and appends 32 more at half brightness, filling indexes
    // 32–63.
    if ((pic.camg & kCamgEhb) && b.planes == 6 && !ham) {
        cmap.resize(32);
        for (size_t i = 0; i < 32; ++i)
            cmap.push_back(MakeQuad(cmap[i].red / 2, cmap[i].green / 2, cmap[i].blue / 2));
    }
    std::vector<RgbQuad> palette;
    if (outBits <= 8) {
        palette.resize(size_t(1) << outBits);
        // Without a CMAP, a grey ramp of 2^planes levels is used; 6 planes give 64 levels in a
        // 256-entry palette.
        if (cmap.empty()) {
            const size_t levels = size_t(1) << std::min(b.planes, 8);
            for (size_t i = 0; i < levels && i < palette.size(); ++i) {
                const auto v = uint8_t(i * 255 / (levels - 1));
                palette[i] = MakeQuad(v, v, v);
            }
        } else {
            std::copy_n(cmap.begin(), std::min(cmap.size(), palette.size()), palette.begin());
        }
    }
    Bitmap out;
    rc = NewBitmap(out, b.width, b.height, outBits, palette.empty() ? nullptr : &palette);
    if (rc != SUCCESS)
        return rc;
    // With masking 2 and an index inside the palette, that colour is marked transparent.
    if (b.masking == 2 && outBits <= 8 && size_t(b.transparent) < palette.size()) {
        const RgbQuad q = palette[size_t(b.transparent)];
        out.transparent = true;
        out.transparentColor = MakeColor(q.red, q.green, q.blue);
    }
    // ILBM plane rows are padded to 16-bit words, so a width of 20 gives 4 bytes. PBM rows hold
    // one byte per pixel, padded to even length.
    const size_t rowBytes = pic.pbm ? size_t(b.width + (b.width & 1)) : size_t((b.width + 15) / 16) * 2;
    // The mask plane is read with each row to keep the stream aligned, but only b.planes planes
    // build pixels.
    const int storedPlanes = pic.pbm ? 1 : b.planes + (b.masking == 1 ? 1 : 0);
    std::vector<uint8_t> rows(rowBytes * size_t(storedPlanes));
    Reader r(pic.body, pic.bodySize);
    for (int y = 0; y < b.height; ++y) {
        for (int plane = 0; plane < storedPlanes; ++plane) {
            uint8_t *dst = rows.data() + rowBytes * size_t(plane);
            // Each plane row is decoded separately, so a ByteRun1 run never spans planes.
            if (b.compression ? !UnpackBits(r, dst, rowBytes) : !r.read(dst, rowBytes))
                return ERR_FILE_CORRUPT;
        }
        uint8_t *d = out.row(y);
        if (pic.pbm) {
            std::memcpy(d, rows.data(), size_t(b.width));
            continue;
        }
        uint8_t held[3] = {0, 0, 0}; // HAM: the colour carried along the row
        for (int x = 0; x < b.width; ++x) {
            uint32_t v = 0;
            // Plane 0 supplies the least significant bit.
            for (int plane = 0; plane < b.planes; ++plane)
                v |= uint32_t((rows[rowBytes * size_t(plane) + size_t(x >> 3)] >> (7 - (x & 7))) & 1)
                     << plane;
            if (ham) {
                // HAM6 has 4 data bits and HAM8 has 6; the top two bits are the control.
                const int dataBits = b.planes - 2;
                const uint32_t data = v & ((1u << dataBits) - 1), control = v >> dataBits;
                const uint8_t scaled =
                    dataBits == 4 ? uint8_t(data * 17) : uint8_t((data << 2) | (data >> 4));
                if (control == 0) {
                    const RgbQuad q = data < cmap.size() ? cmap[data] : RgbQuad{};
                    held[0] = q.red, held[1] = q.green, held[2] = q.blue;
                } else {
                    // Control 0 loads a colour map entry. Control 1 sets blue, 2 red and 3 green,
                    // keeping the other two components from the previous pixel.
                    held[control == 1 ? 2 : control == 2 ? 0 : 1] = scaled;
                }
                // Output bytes go in the order blue, green, red.
                d[3 * x] = held[2], d[3 * x + 1] = held[1], d[3 * x + 2] = held[0];
            } else if (outBits <= 8) {
                PutIndex(d, x, outBits, v);
            } else {
                const int step = outBits / 8;
                // For 24 and 32 planes, bits 16–23 go to byte 0, bits 8–15 to byte 1 and bits 0–7
                // to byte 2. At 32 planes, bits 24–31 go to byte 3.
                d[step * x] = uint8_t(v >> 16), d[step * x + 1] = uint8_t(v >> 8),
                         d[step * x + 2] = uint8_t(v);
                if (step == 4)
                    d[step * x + 3] = uint8_t(v >> 24);
            }
        }
    }
    bitmap = std::move(out);
    return SUCCESS;
}

// The size field excludes the pad byte added after odd-length data.
void Chunk(Writer &w, const char *id, const std::vector<uint8_t> &data) {
    w.text(id);
    w.u32be(uint32_t(data.size()));
    w.bytes(data.data(), data.size());
    if (data.size() & 1)
        w.u8(0);
}

// The two int parameters are unused. saveDepths lists only 1, 4, 8 and 24 bits.
int SaveIff(std::vector<uint8_t> &out, const Bitmap &bitmap, int, int) {
    const int bits = bitmap.bitsPerPixel;
    if (bitmap.width > 65535 || bitmap.height > 65535)
        return ERR_INV_PARAMETER;
    // One plane per bit, so a 24-bit image gets 24 planes.
    const int planes = bits;
    std::vector<uint8_t> bmhd, cmap, body;
    Writer hb(bmhd);
    // The 20-byte BMHD holds the size, origin 0,0, planes, masking, compression, a pad byte,
    // transparent colour 0, a 1:1 aspect, and a page size equal to the image size.
    hb.u16be(unsigned(bitmap.width));
    hb.u16be(unsigned(bitmap.height));
    hb.u16be(0);
    hb.u16be(0);
    hb.u8(unsigned(planes));
    hb.u8(0); // no mask
    hb.u8(1); // ByteRun1
    hb.u8(0);
    hb.u16be(0);
    hb.u8(1); // square pixels
    hb.u8(1);
    hb.u16be(unsigned(bitmap.width));
    hb.u16be(unsigned(bitmap.height));
    // The colour map has exactly 2^bits entries, padded with default RgbQuad.
    if (bits <= 8)
        for (size_t i = 0; i < (size_t(1) << bits); ++i) {
            const RgbQuad q = i < bitmap.palette.size() ? bitmap.palette[i] : RgbQuad{};
            cmap.push_back(q.red), cmap.push_back(q.green), cmap.push_back(q.blue);
        }
    const size_t rowBytes = size_t((bitmap.width + 15) / 16) * 2;
    std::vector<uint8_t> planeRows(rowBytes * size_t(planes));
    for (int y = 0; y < bitmap.height; ++y) {
        const uint8_t *s = bitmap.row(y);
        std::fill(planeRows.begin(), planeRows.end(), 0);
        for (int x = 0; x < bitmap.width; ++x) {
            // Bit planes of the index, or of red, then green, then blue.
            const uint32_t v = bits <= 8 ? GetIndex(s, x, bits)
                                         : uint32_t(s[3 * x + 2]) | (uint32_t(s[3 * x + 1]) << 8) |
                                               (uint32_t(s[3 * x]) << 16);
            // Planes are stored most significant bit first: pixel 0 is bit 0x80 of each plane's
            // first byte.
            const uint8_t mask = uint8_t(0x80 >> (x & 7));
            for (int p = 0; p < planes; ++p)
                if ((v >> p) & 1)
                    planeRows[rowBytes * size_t(p) + size_t(x >> 3)] |= mask;
        }
        for (int p = 0; p < planes; ++p)
            PackBits(planeRows.data() + rowBytes * size_t(p), rowBytes, body);
        // Keeps the BODY size, plus the headers around it, within a 32-bit chunk size.
        if (body.size() > 0xFFFF0000u)
            return ERR_INV_PARAMETER;
    }
    std::vector<uint8_t> form;
    Writer fw(form);
    fw.text("ILBM");
    Chunk(fw, "BMHD", bmhd);
    if (!cmap.empty())
        Chunk(fw, "CMAP", cmap);
    Chunk(fw, "BODY", body);
    Writer w(out);
    w.text("CAT ");
    // The CAT size counts its type id, the FORM id and size, and the form, whose length already
    // includes "ILBM".
    w.u32be(uint32_t(4 + 8 + form.size()));
    w.text("ILBM");
    w.text("FORM");
    w.u32be(uint32_t(form.size()));
    w.bytes(form.data(), form.size());
    return SUCCESS;
}

} // namespace

extern const Codec kIffCodec = {
    .format = FILE_IFF,
    .name = "IFF",
    .sniff = SniffIff,
    .strong = true,
    .info = InfoIff,
    .load = LoadIff,
    .save = SaveIff,
    .saveDepths = Depths({1, 4, 8, 24}),
};

} // namespace imaging::codec
