// The HEIC/HEIF and AVIF decoder through libheif, built as its own module
// (libovo_codec_heif): the primary picture, turned as its transformations say,
// 24 bits (32 with alpha). Recognising the files stays in FormatHeif.cpp.
#include "imaging/bitmap/Types.h"
#include "imaging/codecs/CodecInternal.h"
#include "imaging/codecs/CodecModule.h"

#include <libheif/heif.h>

namespace {

using namespace imaging;
using imaging::codec::kMaxSide;

// Owns the three libheif objects and releases them in the reverse order of acquisition on every
// return path.
struct Heif {
    heif_context *ctx = nullptr;
    heif_image_handle *handle = nullptr;
    heif_image *image = nullptr;
    ~Heif() {
        if (image)
            heif_image_release(image);
        if (handle)
            heif_image_handle_release(handle);
        if (ctx)
            heif_context_free(ctx);
    }
};

// Because the data is read without a copy, p must stay valid for as long as the Heif lives.
// Unsupported features or file types map to ERR_FORMAT_UNSUPPORTED, and other read errors map to
// ERR_FILE_CORRUPT. The primary picture's size then goes through the host's dimension check.
int Open(const OvoCodecHost &host, const uint8_t *p, size_t n, Heif &h) {
    h.ctx = heif_context_alloc();
    if (!h.ctx)
        return ERR_NO_MEMORY;
    // Caps the picture size inside libheif before any data is read.
    heif_context_set_maximum_image_size_limit(h.ctx, kMaxSide);
    heif_error err = heif_context_read_from_memory_without_copy(h.ctx, p, n, nullptr);
    if (err.code != heif_error_Ok)
        return err.code == heif_error_Unsupported_feature || err.code == heif_error_Unsupported_filetype
                   ? ERR_FORMAT_UNSUPPORTED
                   : ERR_FILE_CORRUPT;
    err = heif_context_get_primary_image_handle(h.ctx, &h.handle);
    if (err.code != heif_error_Ok)
        return ERR_FILE_CORRUPT;
    return host.checkDimensions(heif_image_handle_get_width(h.handle),
                                heif_image_handle_get_height(h.handle));
}

int InfoHeif(const OvoCodecHost *host, const uint8_t *p, size_t n, OvoCodecInfo *fi) {
    Heif h;
    const int rc = Open(*host, p, n, h);
    if (rc != SUCCESS)
        return rc;
    // Width, height and alpha all come from the primary picture, while the page count covers every
    // top-level picture.
    fi->width = heif_image_handle_get_width(h.handle);
    fi->height = heif_image_handle_get_height(h.handle);
    fi->bitsPerPixel = heif_image_handle_has_alpha_channel(h.handle) ? 32 : 24;
    fi->pageCount = heif_context_get_number_of_top_level_images(h.ctx);
    return SUCCESS;
}

int LoadHeif(const OvoCodecHost *host, const uint8_t *p, size_t n, int applyOrientation, int /*scale*/,
             void *target) {
    Heif h;
    int rc = Open(*host, p, n, h);
    if (rc != SUCCESS)
        return rc;
    const bool alpha = heif_image_handle_has_alpha_channel(h.handle);
    heif_decoding_options *decoding = heif_decoding_options_alloc();
    if (!decoding)
        return ERR_NO_MEMORY;
    // Transformations are skipped unless the caller asks for the picture to be turned upright.
    decoding->ignore_transformations = applyOrientation ? 0 : 1;
    const heif_error err =
        heif_decode_image(h.handle, &h.image, heif_colorspace_RGB,
                          alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB, decoding);
    // The options are freed before the error check, so every path releases them.
    heif_decoding_options_free(decoding);
    if (err.code != heif_error_Ok)
        return err.code == heif_error_Unsupported_feature || err.code == heif_error_Unsupported_filetype
                   ? ERR_FORMAT_UNSUPPORTED
                   : ERR_FILE_CORRUPT;
    const int w = heif_image_get_width(h.image, heif_channel_interleaved);
    const int ht = heif_image_get_height(h.image, heif_channel_interleaved);
    int stride = 0;
    const uint8_t *plane = heif_image_get_plane_readonly(h.image, heif_channel_interleaved, &stride);
    // The stride check guarantees that each plane row holds w pixels of 3 or 4 bytes.
    if (!plane || w <= 0 || ht <= 0 || stride < w * (alpha ? 4 : 3))
        return ERR_FILE_CORRUPT;
    uint8_t *pixels = nullptr;
    size_t outStride = 0;
    // The host allocates the target picture and returns its pixel pointer and row stride.
    rc = host->newPicture(target, w, ht, alpha ? 32 : 24, &pixels, &outStride);
    if (rc != SUCCESS)
        return rc;
    const int step = alpha ? 4 : 3;
    for (int y = 0; y < ht; ++y) {
        const uint8_t *s = plane + size_t(stride) * size_t(y);
        uint8_t *d = pixels + outStride * size_t(y);
        for (int x = 0; x < w; ++x, s += step, d += step) {
            // libheif delivers R, G, B(, A), while the host's pixels are B, G, R(, A). So source
            // bytes 10, 20, 30 become 30, 20, 10.
            d[0] = s[2], d[1] = s[1], d[2] = s[0];
            if (alpha)
                d[3] = s[3];
        }
    }
    return SUCCESS;
}

// The load entry ignores the scale argument, so a HEIF picture always decodes at full size.
const OvoCodecModule kModule = {
    .abi = OVO_CODEC_MODULE_ABI,
    .info = InfoHeif,
    .load = LoadHeif,
};

} // namespace

// Returns the same static table on each call.
extern "C" OVO_CODEC_MODULE_EXPORT const OvoCodecModule *OvoCodecHeifModule(void) {
    return &kModule;
}
