// Pixel helpers of the codecs: size checks, row expansion and lossless depth
// changes.
#include "imaging/codecs/CodecInternal.h"

#include <cstring>
#include <new>

namespace imaging::codec {

int CheckDimensions(int64_t width, int64_t height) {
    // Zero or negative sides count as a corrupt file. Sides or areas above the limits are reported
    // as ERR_NO_MEMORY instead.
    if (width <= 0 || height <= 0)
        return ERR_FILE_CORRUPT;
    if (width > kMaxSide || height > kMaxSide || width * height > kMaxPixels)
        return ERR_NO_MEMORY;
    return SUCCESS;
}

int NewBitmap(Bitmap &bitmap, int64_t width, int64_t height, int bitsPerPixel,
              const std::vector<RgbQuad> *palette) {
    const int rc = CheckDimensions(width, height);
    if (rc != SUCCESS)
        return rc;
    // The int casts are in range only because CheckDimensions has accepted the sizes.
    return CreateBitmap(bitmap, int(width), int(height), bitsPerPixel, TOP_LEFT, palette);
}

// Writes w * 3 bytes in B, G, R order, so out must hold at least that much.
void RowToBgr(const Bitmap &bitmap, int y, uint8_t *out) {
    const uint8_t *p = bitmap.row(y);
    const int w = bitmap.width;
    switch (bitmap.bitsPerPixel) {
    case 24: std::memcpy(out, p, size_t(w) * 3); break;
    case 32:
        // The fourth byte of each 32-bit pixel is dropped.
        for (int x = 0; x < w; ++x, p += 4, out += 3)
            out[0] = p[0], out[1] = p[1], out[2] = p[2];
        break;
    case 16:
        for (int x = 0; x < w; ++x, p += 2, out += 3) {
            // 16-bit pixels are little-endian 5-5-5 and the top bit is ignored. Each channel
            // widens by repeating its high bits: 31 gives 255 and 16 gives 132.
            const unsigned v = p[0] | (p[1] << 8);
            const unsigned r = (v >> 10) & 31, g = (v >> 5) & 31, b = v & 31;
            out[0] = uint8_t((b << 3) | (b >> 2));
            out[1] = uint8_t((g << 3) | (g >> 2));
            out[2] = uint8_t((r << 3) | (r >> 2));
        }
        break;
    default: {
        const int bits = bitmap.bitsPerPixel;
        const size_t entries = bitmap.palette.size();
        for (int x = 0; x < w; ++x, out += 3) {
            const unsigned i = GetIndex(p, x, bits);
            // An index past the end of the palette reads as a value-initialised RgbQuad.
            const RgbQuad q = i < entries ? bitmap.palette[i] : RgbQuad{};
            out[0] = q.blue, out[1] = q.green, out[2] = q.red;
        }
    }
    }
}

// Equal depths copy the bitmap. Otherwise only two kinds of change are allowed: widening an
// indexed depth, which keeps the palette, or going to 24 or 32 bits. Anything else, such as 8 to 4
// or 24 to 8, returns ERR_BITS_PER_PIXEL.
int ConvertDepth(const Bitmap &source, Bitmap &target, int bits) {
    if (!source.allocated())
        return ERR_NO_BITMAP;
    const int from = source.bitsPerPixel;
    if (bits == from)
        return CopyBitmap(target, source);
    // For example, 1 to 8 bits widens the index, while 24 to 8 bits does not and is refused below.
    const bool widenIndex = from <= 8 && bits <= 8 && bits > from;
    if (!widenIndex && bits != 24 && bits != 32)
        return ERR_BITS_PER_PIXEL;
    Bitmap out;
    int rc = CreateBitmap(out, source.width, source.height, bits, TOP_LEFT,
                          widenIndex ? &source.palette : nullptr);
    if (rc != SUCCESS)
        return rc;
    // This scratch row is used only for the 32-bit target, which needs BGR first.
    std::vector<uint8_t> bgr(static_cast<size_t>(source.width) * 3);
    for (int y = 0; y < source.height; ++y) {
        uint8_t *d = out.row(y);
        if (widenIndex) {
            const uint8_t *s = source.row(y);
            for (int x = 0; x < source.width; ++x)
                PutIndex(d, x, bits, GetIndex(s, x, from));
        } else if (from == 32 && bits == 32) {
            std::memcpy(d, source.row(y), size_t(source.width) * 4);
        } else if (bits == 24) {
            RowToBgr(source, y, d);
        } else {
            RowToBgr(source, y, bgr.data());
            for (int x = 0; x < source.width; ++x) {
                d[4 * x] = bgr[3 * size_t(x)];
                d[4 * x + 1] = bgr[3 * size_t(x) + 1];
                d[4 * x + 2] = bgr[3 * size_t(x) + 2];
                // Filled alpha is 255 because the source has no alpha channel to carry over.
                d[4 * x + 3] = 255;
            }
        }
    }
    out.xResolution = source.xResolution;
    out.yResolution = source.yResolution;
    out.delay = source.delay;
    out.background = source.background;
    out.left = source.left;
    out.top = source.top;
    out.transparent = source.transparent;
    out.transparentColor = source.transparentColor;
    // The target is overwritten only after the whole conversion has succeeded.
    target = std::move(out);
    return SUCCESS;
}

// The first 2^bits entries must be evenly spaced greys from 0 to 255, and any extra entries are
// ignored. For 2 bits that means 0, 85, 170 and 255.
bool IsGreyRamp(const std::vector<RgbQuad> &palette, int bits) {
    const size_t n = size_t(1) << bits;
    if (palette.size() < n)
        return false;
    for (size_t i = 0; i < n; ++i) {
        const unsigned v = unsigned(i * 255 / (n - 1));
        if (palette[i].red != v || palette[i].green != v || palette[i].blue != v)
            return false;
    }
    return true;
}

} // namespace imaging::codec
