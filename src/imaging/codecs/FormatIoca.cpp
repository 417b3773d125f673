// IBM IOCA image segments, bare or inside MO:DCA image objects (the image
// picture data fields). Bilevel pictures coded as IBM MMR / CCITT group 4,
// group 3 (one- or two-dimensional) or not at all; JPEG-coded segments.
#include "imaging/codecs/CodecInternal.h"

#include <cstring>

namespace imaging::codec {

namespace {

// Needs the 0x5A introducer and a field id starting with 0xD3; nine bytes are the introducer,
// two-byte length, three-byte id, flags byte and two more bytes, which is where Unwrap starts the
// field data.
bool IsModca(const uint8_t *p, size_t n) {
    return n >= 9 && p[0] == 0x5A && p[3] == 0xD3;
}

bool IsSegment(const uint8_t *p, size_t n) {
    // Begin Segment, then Begin Image Content within the first bytes.
    if (n < 6 || p[0] != 0x70)
        return false;
    // p[1] is the Begin Segment length, so the next parameter starts after it: with p[1] = 4, next
    // is 6, and the check needs at least 8 bytes and p[6] == 0x91.
    const size_t next = 2 + size_t(p[1]);
    return next + 2 <= n && p[next] == 0x91;
}

// A bare segment is tried first; either form is sent to Decode, which repeats the same tests to
// choose a path.
bool SniffIoca(const uint8_t *p, size_t n) {
    return IsSegment(p, n) || IsModca(p, n);
}

struct Segment {
    std::vector<uint8_t> bytes; // the IOCA segment (from the MO:DCA fields when wrapped)
    // Set by Unwrap from the descriptor field or by ParseSegment from parameter 0x94, whichever
    // runs last; 0 means not given.
    int width = 0, height = 0, dpiX = 0, dpiY = 0;
};

// Concatenates the image picture data fields of a MO:DCA file; takes the size
// from the image data descriptor.
bool Unwrap(const uint8_t *p, size_t n, Segment &seg) {
    size_t at = 0;
    // Reading stops at the first byte that is not 0x5A or when fewer than nine bytes remain, so
    // trailing bytes are ignored.
    while (at + 9 <= n && p[at] == 0x5A) {
        const size_t length = PeekU16BE(p, n, at + 1);
        // The length counts from the length bytes on, so the field spans 1 + length bytes; below 8
        // there would be no room for the header, and a field running past n is rejected as
        // truncated.
        if (length < 8 || at + 1 + length > n)
            return false;
        const uint8_t *id = p + at + 3;
        const uint8_t flags = p[at + 6];
        size_t dataLength = length - 8;
        const uint8_t *data = p + at + 9;
        if ((flags & 0x08) && dataLength > 0) { // padding: its length in the last byte
            const size_t pad = data[dataLength - 1];
            // A pad count larger than the data drops the whole field's data.
            dataLength = pad <= dataLength ? dataLength - pad : 0;
        }
        // Picture data fields are appended in file order, so a segment split over many fields is
        // rejoined.
        if (id[0] == 0xD3 && id[1] == 0xEE && id[2] == 0xFB) {
            seg.bytes.insert(seg.bytes.end(), data, data + dataLength);
        } else if (id[0] == 0xD3 && id[1] == 0xA6 && id[2] == 0xFB && dataLength >= 9) {
            // The two resolutions are divided by 10, so 3000 gives 300.
            seg.dpiX = PeekU16BE(data, dataLength, 1) / 10;
            seg.dpiY = PeekU16BE(data, dataLength, 3) / 10;
            seg.width = PeekU16BE(data, dataLength, 5);
            seg.height = PeekU16BE(data, dataLength, 7);
        }
        at += 1 + length;
    }
    // A file with a descriptor but no picture data still fails.
    return !seg.bytes.empty();
}

struct Parsed {
    // Used when the segment has no 0x95 or 0x96 parameter: uncompressed, one bit per element.
    int compression = 0x03, bits = 1;
    std::vector<uint8_t> data;
};

// Parameters are a one-byte id and one-byte length, or 0xFE with a second id and a two-byte
// length; only 0xFE 0x92 carries picture data, appended in order, and every other unlisted id is
// skipped.
int ParseSegment(Segment &seg, Parsed &out) {
    Reader r(seg.bytes.data(), seg.bytes.size());
    while (!r.eof()) {
        const uint8_t id = r.u8();
        if (id == 0xFE) { // extended parameter: 2-byte id and length
            const uint8_t id2 = r.u8();
            const size_t length = r.u16be();
            const uint8_t *data = r.take(length);
            // A null from take means the length runs past the segment.
            if (!data)
                return ERR_FILE_CORRUPT;
            if (id2 == 0x92)
                out.data.insert(out.data.end(), data, data + length);
            continue;
        }
        const size_t length = r.u8();
        const uint8_t *data = r.take(length);
        if (!data)
            return ERR_FILE_CORRUPT;
        switch (id) {
        case 0x94: // image size: unit base, resolutions, size
            if (length >= 9) {
                seg.dpiX = PeekU16BE(data, length, 1) / 10;
                seg.dpiY = PeekU16BE(data, length, 3) / 10;
                seg.width = PeekU16BE(data, length, 5);
                seg.height = PeekU16BE(data, length, 7);
            }
            break;
        case 0x95: // image encoding: compression, recording
            if (length >= 1)
                out.compression = data[0];
            break;
        case 0x96: // bits per element
            if (length >= 1)
                out.bits = data[0];
            break;
        case 0x8C:
        case 0x8D:
        case 0x8E:
        case 0x8F: return ERR_FORMAT_UNSUPPORTED; // tiled images
        // Bytes after End Segment are not read; running out without one is still a success.
        case 0x71: return SUCCESS;                // end of segment
        default: break;
        }
    }
    return SUCCESS;
}

int Decode(const uint8_t *p, size_t n, Bitmap &bitmap, FileInfo *fi) {
    Segment seg;
    if (IsModca(p, n)) {
        if (!Unwrap(p, n, seg))
            return ERR_FILE_CORRUPT;
    } else if (IsSegment(p, n)) {
        seg.bytes.assign(p, p + n);
    } else {
        return ERR_FILE_CORRUPT;
    }
    Parsed parsed;
    int rc = ParseSegment(seg, parsed);
    if (rc != SUCCESS)
        return rc;
    // JPEG bypasses the bit-depth and size checks; for info the whole picture is decoded into a
    // throwaway bitmap, and only its size and depth are reported.
    if (parsed.compression == 0x83) { // JPEG
        if (fi) {
            Bitmap b;
            rc = DecodeWithFormat(FILE_JPEG, parsed.data.data(), parsed.data.size(), b, LoadOptions{});
            fi->width = b.width, fi->height = b.height, fi->bitsPerPixel = b.bitsPerPixel;
            return rc;
        }
        return DecodeWithFormat(FILE_JPEG, parsed.data.data(), parsed.data.size(), bitmap, LoadOptions{});
    }
    if (parsed.bits != 1)
        return ERR_FORMAT_UNSUPPORTED;
    // Width and height come only from the descriptor or parameter 0x94; with neither they are
    // still 0 here.
    rc = CheckDimensions(seg.width, seg.height);
    if (rc != SUCCESS)
        return rc;
    if (fi) {
        fi->width = seg.width;
        fi->height = seg.height;
        fi->bitsPerPixel = 1;
        fi->xResolution = seg.dpiX > 0 ? seg.dpiX : 96;
        fi->yResolution = seg.dpiY > 0 ? seg.dpiY : 96;
        return SUCCESS;
    }
    // Decoding into a local bitmap leaves the caller's bitmap untouched on any failure.
    Bitmap out;
    switch (parsed.compression) {
    case 0x01: // IBM MMR
    case 0x82: // CCITT group 4
        rc = DecodeFax(parsed.data.data(), parsed.data.size(), seg.width, seg.height, 4, 0, false, out);
        break;
    case 0x80: // group 3, one-dimensional
    case 0x81: // group 3, two-dimensional
        rc = DecodeFax(parsed.data.data(), parsed.data.size(), seg.width, seg.height, 3,
                       parsed.compression == 0x81 ? 1 : 0, false, out);
        if (rc != SUCCESS) // modified Huffman without end-of-line codes
            rc = DecodeFax(parsed.data.data(), parsed.data.size(), seg.width, seg.height, 2, 0, false, out);
        break;
    case 0x03: { // uncompressed, 1 is black
        const std::vector<RgbQuad> palette = {MakeQuad(255, 255, 255), MakeQuad(0, 0, 0)};
        rc = NewBitmap(out, seg.width, seg.height, 1, &palette);
        if (rc != SUCCESS)
            break;
        // Rows are packed without padding: width 10 gives 2 bytes a row; extra picture bytes
        // beyond height rows are ignored.
        const size_t rowBytes = (size_t(seg.width) + 7) / 8;
        if (parsed.data.size() < rowBytes * size_t(seg.height)) {
            rc = ERR_FILE_CORRUPT;
            break;
        }
        for (int y = 0; y < seg.height; ++y)
            std::memcpy(out.row(y), parsed.data.data() + rowBytes * size_t(y), rowBytes);
        break;
    }
    default: rc = ERR_FORMAT_UNSUPPORTED;
    }
    if (rc != SUCCESS)
        return rc;
    // Resolution is copied only when both values are positive.
    if (seg.dpiX > 0 && seg.dpiY > 0)
        out.xResolution = seg.dpiX, out.yResolution = seg.dpiY;
    bitmap = std::move(out);
    return SUCCESS;
}

int InfoIoca(const uint8_t *p, size_t n, FileInfo &fi) {
    Bitmap unused;
    // With fi set, Decode never writes this bitmap.
    return Decode(p, n, unused, &fi);
}

int LoadIoca(const uint8_t *p, size_t n, Bitmap &bitmap, const LoadOptions &) {
    // Load options are ignored; the JPEG path uses default options.
    return Decode(p, n, bitmap, nullptr);
}

} // namespace

// No save entry is given, so this format is read only.
extern const Codec kIocaCodec = {
    .format = FILE_IOCA,
    .name = "IOCA",
    .sniff = SniffIoca,
    .strong = true,
    .info = InfoIoca,
    .load = LoadIoca,
};

} // namespace imaging::codec
