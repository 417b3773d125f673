// MacPaint: 576 x 720 black-and-white pictures, PackBits rows after a 512-byte
// header, with or without a MacBinary header in front.
#include "imaging/codecs/CodecInternal.h"
#include "imaging/codecs/PackBits.h"

namespace imaging::codec {

namespace {

// kRowBytes is the packed width of one row: 576 pixels at 1 bit each make 72 bytes.
constexpr int kWidth = 576, kHeight = 720, kRowBytes = 72;

bool IsMacBinary(const uint8_t *p, size_t n) {
    // The MacBinary test needs more than 128 bytes, a zero first byte, a second byte from 1 to 63,
    // and the type "PNTG" at offset 65.
    return n > 128 && p[0] == 0 && p[1] >= 1 && p[1] <= 63 && StartsWith(p, n, "PNTG", 65);
}

// Offset of the MacPaint header, or SIZE_MAX.
size_t Start(const uint8_t *p, size_t n) {
    const size_t at = IsMacBinary(p, n) ? 128 : 0;
    // The 512-byte header plus at least one byte per row must fit after any MacBinary prefix, or
    // the data is refused before the version is read.
    if (n < at + 512 + kHeight)
        return SIZE_MAX;
    const uint32_t version = PeekU32BE(p, n, at);
    // Only versions 0, 2 and 3 are accepted, so other data is not taken for a picture.
    return version == 0 || version == 2 || version == 3 ? at : SIZE_MAX;
}

bool SniffMacPaint(const uint8_t *p, size_t n) {
    return Start(p, n) != SIZE_MAX;
}

int InfoMacPaint(const uint8_t *p, size_t n, FileInfo &fi) {
    if (!SniffMacPaint(p, n))
        return ERR_FILE_CORRUPT;
    fi.width = kWidth;
    fi.height = kHeight;
    fi.bitsPerPixel = 1;
    fi.xResolution = fi.yResolution = 72;
    fi.compression = "PackBits";
    return SUCCESS;
}

int LoadMacPaint(const uint8_t *p, size_t n, Bitmap &bitmap, const LoadOptions &) {
    const size_t start = Start(p, n);
    if (start == SIZE_MAX)
        return ERR_FILE_CORRUPT;
    // Palette index 0 is white and index 1 is black, so set bits draw black.
    const std::vector<RgbQuad> palette = {MakeQuad(255, 255, 255), MakeQuad(0, 0, 0)};
    Bitmap out;
    int rc = NewBitmap(out, kWidth, kHeight, 1, &palette);
    if (rc != SUCCESS)
        return rc;
    out.xResolution = out.yResolution = 72;
    Reader r(p, n);
    r.seek(start + 512);
    // Each of the 720 rows unpacks to exactly 72 bytes. Rows are decoded into a local bitmap, so a
    // failing row leaves the caller's bitmap unchanged.
    for (int y = 0; y < kHeight; ++y)
        if (!UnpackBits(r, out.row(y), kRowBytes))
            return ERR_FILE_CORRUPT;
    bitmap = std::move(out);
    return SUCCESS;
}

} // namespace

// Only sniff, info and load are registered, so this format has no save entry.
extern const Codec kMacPaintCodec = {
    .format = FILE_MACPAINT,
    .name = "MacPaint",
    .sniff = SniffMacPaint,
    .strong = false,
    .info = InfoMacPaint,
    .load = LoadMacPaint,
};

} // namespace imaging::codec
