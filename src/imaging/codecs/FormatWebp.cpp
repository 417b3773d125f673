// WebP through libwebp: still pictures, lossy or lossless, 24 bits (32 with
// alpha), decoded straight into our rows.
#include "imaging/codecs/CodecInternal.h"

#include <webp/decode.h>

namespace imaging::codec {

namespace {

// Reads still WebP images through libwebp into 24-bit BGR or 32-bit BGRA bitmaps, 32 only when the
// stream reports alpha. InfoWebp and LoadWebp both run Features first, so they accept and reject
// the same files. The sniff needs 16 bytes with "RIFF" at 0 and "WEBP" at 8.
bool SniffWebp(const uint8_t *p, size_t n) {
    return n >= 16 && StartsWith(p, n, "RIFF") && StartsWith(p, n, "WEBP", 8);
}

// Maps libwebp's status to our codes: an unsupported feature gives ERR_FORMAT_UNSUPPORTED and any
// other failure ERR_FILE_CORRUPT. Animated files are refused before the size check.
int Features(const uint8_t *p, size_t n, WebPBitstreamFeatures &f) {
    const VP8StatusCode status = WebPGetFeatures(p, n, &f);
    if (status == VP8_STATUS_UNSUPPORTED_FEATURE)
        return ERR_FORMAT_UNSUPPORTED;
    if (status != VP8_STATUS_OK)
        return ERR_FILE_CORRUPT;
    if (f.has_animation)
        return ERR_FORMAT_UNSUPPORTED; // animations need the demuxer
    return CheckDimensions(f.width, f.height);
}

int InfoWebp(const uint8_t *p, size_t n, FileInfo &fi) {
    WebPBitstreamFeatures f;
    const int rc = Features(p, n, f);
    if (rc != SUCCESS)
        return rc;
    fi.width = f.width;
    fi.height = f.height;
    fi.bitsPerPixel = f.has_alpha ? 32 : 24;
    // libwebp reports format 2 for lossless; mixed and undefined streams are labelled lossy here.
    fi.compression = f.format == 2 ? "lossless" : "lossy";
    return SUCCESS;
}

int LoadWebp(const uint8_t *p, size_t n, Bitmap &bitmap, const LoadOptions &) {
    WebPBitstreamFeatures f;
    int rc = Features(p, n, f);
    if (rc != SUCCESS)
        return rc;
    Bitmap out;
    rc = NewBitmap(out, f.width, f.height, f.has_alpha ? 32 : 24);
    if (rc != SUCCESS)
        return rc;
    // Decodes straight into the new buffer with its stride. A null result becomes
    // ERR_FILE_CORRUPT, and the caller's bitmap is untouched because out is moved in only on
    // success.
    const uint8_t *done = f.has_alpha
                              ? WebPDecodeBGRAInto(p, n, out.data.data(), out.data.size(), out.bytesPerLine)
                              : WebPDecodeBGRInto(p, n, out.data.data(), out.data.size(), out.bytesPerLine);
    if (!done)
        return ERR_FILE_CORRUPT;
    bitmap = std::move(out);
    return SUCCESS;
}

} // namespace

extern const Codec kWebpCodec = {
    .format = FILE_WEBP,
    .name = "WebP",
    .sniff = SniffWebp,
    .strong = true,
    .info = InfoWebp,
    .load = LoadWebp,
};

} // namespace imaging::codec
