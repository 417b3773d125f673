// The camera RAW decoder through LibRaw, built as its own module
// (libovo_codec_raw): every RAW it reads, developed with the camera's white
// balance to 24 bits, turned upright by the camera's orientation (half size
// when a reduced load is asked for). Recognising the files stays in
// FormatRaw.cpp.
#include "imaging/bitmap/Types.h"
#include "imaging/codecs/CodecModule.h"

#include <libraw/libraw.h>

#include <memory>
#include <new>

namespace {

using namespace imaging;

// Maps LibRaw's unsupported, out-of-memory and other failures to the host's codes. It checks the
// raw sensor size first and then the picture size, preferring iwidth and iheight when LibRaw has
// set them.
int Open(const OvoCodecHost &host, const uint8_t *p, size_t n, LibRaw &raw) {
    // LibRaw reads but does not change the buffer.
    const int rc = raw.open_buffer(const_cast<uint8_t *>(p), n);
    if (rc == LIBRAW_FILE_UNSUPPORTED)
        return ERR_FORMAT_UNSUPPORTED;
    if (rc != LIBRAW_SUCCESS)
        return rc == LIBRAW_UNSUFFICIENT_MEMORY ? ERR_NO_MEMORY : ERR_FILE_CORRUPT;
    const libraw_image_sizes_t &s = raw.imgdata.sizes;
    const int check = host.checkDimensions(s.raw_width, s.raw_height);
    if (check != SUCCESS)
        return check;
    return host.checkDimensions(s.iwidth ? s.iwidth : s.width, s.iheight ? s.iheight : s.height);
}

// The LibRaw object is constructed on the heap. An allocation failure becomes a null pointer,
// which callers turn into ERR_NO_MEMORY.
std::unique_ptr<LibRaw> NewLibRaw() {
    try {
        return std::make_unique<LibRaw>(LIBRAW_OPTIONS_NONE);
    } catch (const std::bad_alloc &) {
        return nullptr;
    }
}

int InfoRaw(const OvoCodecHost *host, const uint8_t *p, size_t n, OvoCodecInfo *fi) {
    auto raw = NewLibRaw();
    if (!raw)
        return ERR_NO_MEMORY;
    const int rc = Open(*host, p, n, *raw);
    if (rc != SUCCESS)
        return rc;
    // Fills iwidth, iheight and flip as processing would set them, without decoding any pixels.
    raw->adjust_sizes_info_only();
    const libraw_image_sizes_t &s = raw->imgdata.sizes;
    // Flip bit 4 marks a quarter turn, so the reported width and height trade places.
    const bool swap = s.flip & 4;
    fi->width = swap ? s.iheight : s.iwidth;
    fi->height = swap ? s.iwidth : s.iheight;
    fi->bitsPerPixel = 24;
    fi->pageCount = 1;
    return SUCCESS;
}

int LoadRaw(const OvoCodecHost *host, const uint8_t *p, size_t n, int applyOrientation, int scaleDenominator,
            void *target) {
    auto raw = NewLibRaw();
    if (!raw)
        return ERR_NO_MEMORY;
    libraw_output_params_t &params = raw->imgdata.params;
    // The options must be set before processing: camera white balance and 8 bits per sample.
    params.use_camera_wb = 1;
    params.output_bps = 8;
    // Any reduction of 2 or more gives the same half-size load; a denominator of 4 still only
    // halves the picture.
    params.half_size = scaleDenominator >= 2 ? 1 : 0;
    // -1 makes LibRaw use the camera's orientation, and 0 leaves the picture unturned.
    params.user_flip = applyOrientation ? -1 : 0;
    int rc = Open(*host, p, n, *raw);
    if (rc != SUCCESS)
        return rc;
    if (raw->unpack() != LIBRAW_SUCCESS)
        return ERR_FILE_CORRUPT;
    // Reports progress at 30 and 80. A false answer from the host stops the load with
    // ERR_USER_ABORT.
    if (!host->reportStatus(30))
        return ERR_USER_ABORT;
    const int processed = raw->dcraw_process();
    if (processed != LIBRAW_SUCCESS)
        return processed == LIBRAW_UNSUFFICIENT_MEMORY ? ERR_NO_MEMORY : ERR_FILE_CORRUPT;
    if (!host->reportStatus(80))
        return ERR_USER_ABORT;
    int error = 0;
    libraw_processed_image_t *image = raw->dcraw_make_mem_image(&error);
    if (!image)
        return ERR_FILE_CORRUPT;
    // Frees LibRaw's memory image on every return from here on.
    struct Release {
        libraw_processed_image_t *image;
        ~Release() { LibRaw::dcraw_clear_mem(image); }
    } release{image};
    // Only 8-bit bitmaps with three channels or one grey channel are accepted.
    if (image->type != LIBRAW_IMAGE_BITMAP || image->bits != 8 || (image->colors != 3 && image->colors != 1))
        return ERR_FORMAT_UNSUPPORTED;
    // Rows in the memory image are packed without padding. The 64-bit product keeps the size check
    // from overflowing.
    const size_t stride = size_t(image->width) * image->colors;
    if (uint64_t(stride) * image->height > image->data_size)
        return ERR_FILE_CORRUPT;
    uint8_t *pixels = nullptr;
    size_t outStride = 0;
    rc = host->newPicture(target, image->width, image->height, 24, &pixels, &outStride);
    if (rc != SUCCESS)
        return rc;
    for (int y = 0; y < int(image->height); ++y) {
        const uint8_t *s = image->data + stride * size_t(y);
        uint8_t *d = pixels + outStride * size_t(y);
        for (int x = 0; x < int(image->width); ++x) {
            const uint8_t *px = s + size_t(x) * image->colors;
            // Three-channel RGB is written as B, G, R, and grey repeats its single value in all
            // three bytes.
            d[3 * x] = px[image->colors == 3 ? 2 : 0];
            d[3 * x + 1] = px[image->colors == 3 ? 1 : 0];
            d[3 * x + 2] = px[0];
        }
    }
    return SUCCESS;
}

const OvoCodecModule kModule = {
    .abi = OVO_CODEC_MODULE_ABI,
    .info = InfoRaw,
    .load = LoadRaw,
};

} // namespace

extern "C" OVO_CODEC_MODULE_EXPORT const OvoCodecModule *OvoCodecRawModule(void) {
    return &kModule;
}
