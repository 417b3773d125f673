/*
 * Reads a JPEG header with bounds-checked byte access and no decoding. ScanJpegHead walks the
 * markers up to the frame header, recording width and height. At the first complete EXIF APP1
 * block it hands off to ReadExif. ReadExif takes the orientation from IFD0 and, from IFD1, locates
 * a thumbnail that must itself start with a JPEG SOI. EmbeddedThumbnailFits then decides
 * separately whether that thumbnail's size and proportion can stand in for the picture.
 */
#include "app/uExifThumbnail.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace ovo {

namespace {

// A TIFF structure (the EXIF block) in either byte order.
struct Tiff {
    const uint8_t *p;
    size_t size;
    bool little;

    bool u16(size_t at, uint32_t &v) const {
        // Written as `size - at < 2` rather than `at + 2 > size`, so a huge offset cannot wrap
        // around.
        if (at > size || size - at < 2)
            return false;
        v = little ? uint32_t(p[at] | p[at + 1] << 8) : uint32_t(p[at] << 8 | p[at + 1]);
        return true;
    }
    bool u32(size_t at, uint32_t &v) const {
        if (at > size || size - at < 4)
            return false;
        v = little ? uint32_t(p[at]) | uint32_t(p[at + 1]) << 8 | uint32_t(p[at + 2]) << 16 |
                         uint32_t(p[at + 3]) << 24
                   : uint32_t(p[at]) << 24 | uint32_t(p[at + 1]) << 16 | uint32_t(p[at + 2]) << 8 |
                         uint32_t(p[at + 3]);
        return true;
    }
};

// Reads one directory: calls `tag(id, type, valueOffset)` per entry and gives
// the offset of the next directory (0: none). False when it does not fit.
template <typename F> bool ReadIfd(const Tiff &t, uint32_t at, uint32_t &next, F &&tag) {
    uint32_t count = 0;
    // A directory claiming over 1000 entries is treated as damaged.
    if (!t.u16(at, count) || count > 1000)
        return false;
    for (uint32_t i = 0; i < count; ++i) {
        // Each entry is 12 bytes: tag id, type, value count, then a 4-byte value or offset
        // starting at +8.
        const size_t entry = size_t(at) + 2 + size_t(i) * 12;
        uint32_t id = 0, type = 0;
        if (!t.u16(entry, id) || !t.u16(entry + 2, type))
            return false;
        tag(id, type, entry + 8);
    }
    next = 0;
    // The next-directory offset follows the last entry. False when those 4 bytes lie past the end.
    return t.u32(size_t(at) + 2 + size_t(count) * 12, next);
}

void ReadExif(const uint8_t *block, size_t size, size_t blockOffset, TJpegHead &head) {
    if (size < 8)
        return;
    Tiff t{block, size, false};
    // "II" marks little-endian and "MM" big-endian, each followed by the magic 42.
    if (std::memcmp(block, "II*\0", 4) == 0)
        t.little = true;
    else if (std::memcmp(block, "MM\0*", 4) != 0)
        return;
    uint32_t ifd0 = 0, ifd1 = 0;
    // Offsets below 8 would point into the 8-byte TIFF header itself.
    if (!t.u32(4, ifd0) || ifd0 < 8)
        return;
    const auto valueOf = [&t](uint32_t type, size_t at) {
        // Only SHORT (3) and LONG (4) values are read; any other type gives 0, which the callers
        // reject.
        uint32_t v = 0;
        if (type == 3)
            t.u16(at, v);
        else if (type == 4)
            t.u32(at, v);
        return v;
    };
    const bool ok0 = ReadIfd(t, ifd0, ifd1, [&](uint32_t id, uint32_t type, size_t at) {
        // 0x0112 is the orientation tag; values outside 1 ... 8 keep the default 1.
        if (id == 0x0112) {
            const uint32_t v = valueOf(type, at);
            if (v >= 1 && v <= 8)
                head.orientation = int(v);
        }
    });
    // Stops when IFD0 did not fit, there is no IFD1, or IFD1 points back at IFD0.
    if (!ok0 || ifd1 < 8 || ifd1 == ifd0)
        return;
    uint32_t offset = 0, length = 0, next = 0;
    ReadIfd(t, ifd1, next, [&](uint32_t id, uint32_t type, size_t at) {
        // 0x0201 and 0x0202 give the thumbnail's offset and byte length within the TIFF block.
        if (id == 0x0201)
            offset = valueOf(type, at);
        else if (id == 0x0202)
            length = valueOf(type, at);
    });
    if (offset == 0 || length < 4 || offset > size || size - offset < length)
        return;
    // The thumbnail must itself begin with the JPEG start-of-image bytes.
    if (block[offset] != 0xFF || block[offset + 1] != 0xD8)
        return;
    // The offset is made relative to the caller's whole buffer by adding where the TIFF block
    // starts.
    head.thumbnailOffset = blockOffset + offset;
    head.thumbnailLength = length;
}

} // namespace

bool ScanJpegHead(const uint8_t *data, size_t size, TJpegHead &head) {
    head = TJpegHead{};
    if (!data || size < 4 || data[0] != 0xFF || data[1] != 0xD8)
        return false;
    size_t pos = 2;
    bool exifSeen = false;
    while (pos + 4 <= size) {
        if (data[pos] != 0xFF)
            return true; // not a marker: stop where we are
        const uint8_t marker = data[pos + 1];
        // A 0xFF after 0xFF is padding; advancing by one byte lets the next pass read the real
        // marker.
        if (marker == 0xFF) { // fill byte
            ++pos;
            continue;
        }
        // TEM, RST0 ... RST7 and SOI stand alone with no length field.
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) {
            pos += 2;
            continue;
        }
        // End of image or start of scan: no frame header lies before this point in the header
        // segments.
        if (marker == 0xD9 || marker == 0xDA)
            return true;
        // The big-endian length counts its own two bytes, so a length below 2 is malformed.
        const size_t length = size_t(data[pos + 2]) << 8 | data[pos + 3];
        if (length < 2)
            return true;
        const size_t payload = pos + 4, payloadSize = length - 2;
        // The bytes of this segment actually present, e.g. 100 when payload is 1000 bytes from the
        // end and the length claims 300.
        const size_t available = std::min(payloadSize, size - std::min(size, payload));
        if (marker == 0xE1 && !exifSeen && available >= 6 &&
            std::memcmp(data + payload, "Exif\0\0", 6) == 0) {
            exifSeen = true;
            if (available == payloadSize) // only a whole block is trusted
                ReadExif(data + payload + 6, payloadSize - 6, payload + 6, head);
        }
        const bool frame =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            if (available >= 5) {
                // The frame payload starts with the sample precision byte, then 16-bit height and
                // width.
                head.height = data[payload + 1] << 8 | data[payload + 2];
                head.width = data[payload + 3] << 8 | data[payload + 4];
            }
            return true;
        }
        // The whole segment is skipped; if it runs past the end, the loop condition ends the scan.
        pos = payload + payloadSize;
    }
    return true;
}

bool EmbeddedThumbnailFits(int thumbWidth, int thumbHeight, int width, int height, int maxSide) {
    if (thumbWidth <= 0 || thumbHeight <= 0 || width <= 0 || height <= 0)
        return false;
    // With the minimum, a picture smaller than maxSide only needs a thumbnail reaching the
    // picture's own longer side.
    if (std::max(thumbWidth, thumbHeight) < std::min(maxSide, std::max(width, height)))
        return false;
    const double a = double(thumbWidth) / thumbHeight, b = double(width) / height;
    // Example: a 160x120 thumbnail of a 6000x4000 photo at maxSide 160 passes the size test. Its
    // 1.333 proportion differs from 1.5 by 0.167, above 0.03, so it is rejected.
    return std::abs(a - b) <= 0.02 * b;
}

} // namespace ovo
