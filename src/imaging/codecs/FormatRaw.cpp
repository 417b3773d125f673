// Camera RAW files through LibRaw: every RAW it reads, developed with the
// camera's white balance to 24 bits, turned upright by the camera's
// orientation (half size when a reduced load is asked for).
#include "imaging/codecs/CodecInternal.h"

#include <libraw/libraw.h>

#include <cstring>
#include <memory>
#include <new>

namespace imaging::codec {

namespace {

bool IsTiff(const uint8_t *p, size_t n) {
    return n >= 8 && ((p[0] == 'I' && p[1] == 'I' && p[2] == 42 && p[3] == 0) ||
                      (p[0] == 'M' && p[1] == 'M' && p[2] == 0 && p[3] == 42));
}

// Tags of the first directory of a TIFF-structured file: the DNG version
// marks a DNG; a reduced-resolution first image with a camera maker marks the
// TIFF-based RAW formats (NEF, ARW, PEF, SRW, ERF ...).
bool TiffLooksRaw(const uint8_t *p, size_t n) {
    const bool little = p[0] == 'I';
    auto u16 = [&](size_t at) { return little ? PeekU16LE(p, n, at) : PeekU16BE(p, n, at); };
    auto u32 = [&](size_t at) { return little ? PeekU32LE(p, n, at) : PeekU32BE(p, n, at); };
    const size_t ifd = u32(4);
    if (ifd < 8 || ifd + 2 > n)
        return false;
    bool reduced = false, make = false;
    const unsigned count = std::min<unsigned>(u16(ifd), 512);
    for (unsigned i = 0; i < count; ++i) {
        const size_t e = ifd + 2 + size_t(i) * 12;
        if (e + 12 > n)
            break;
        const unsigned tag = u16(e);
        if (tag == 50706) // DNGVersion
            return true;
        if (tag == 254 && (u32(e + 8) & 1))
            reduced = true;
        if (tag == 271)
            make = true;
    }
    return reduced && make;
}

bool SniffRaw(const uint8_t *p, size_t n) {
    if (StartsWith(p, n, "FUJIFILMCCD-RAW"))
        return true; // RAF
    if (IsTiff(p, n) && n > 10 && p[8] == 'C' && p[9] == 'R')
        return true; // CR2
    if (StartsWith(p, n, "ftypcrx ", 4))
        return true; // CR3
    if (StartsWith(p, n, "IIRO") || StartsWith(p, n, "IIRS") || StartsWith(p, n, "MMOR"))
        return true; // ORF
    if (StartsWith(p, n, "IIU\0") || (n >= 4 && p[0] == 'I' && p[1] == 'I' && p[2] == 'U' && p[3] == 0))
        return true; // RW2
    if (n >= 4 && p[0] == 0 && p[1] == 'M' && p[2] == 'R' && p[3] == 'M')
        return true; // MRW
    if (StartsWith(p, n, "FOVb"))
        return true; // X3F
    if (StartsWith(p, n, "HEAPCCDR", 6))
        return true; // CRW
    return IsTiff(p, n) && TiffLooksRaw(p, n);
}

struct Developed {
    std::unique_ptr<LibRaw> raw;
};

int Open(const uint8_t *p, size_t n, LibRaw &raw) {
    // LibRaw reads but does not change the buffer.
    const int rc = raw.open_buffer(const_cast<uint8_t *>(p), n);
    if (rc == LIBRAW_FILE_UNSUPPORTED)
        return ERR_FORMAT_UNSUPPORTED;
    if (rc != LIBRAW_SUCCESS)
        return rc == LIBRAW_UNSUFFICIENT_MEMORY ? ERR_NO_MEMORY : ERR_FILE_CORRUPT;
    const libraw_image_sizes_t &s = raw.imgdata.sizes;
    const int check = CheckDimensions(s.raw_width, s.raw_height);
    if (check != SUCCESS)
        return check;
    return CheckDimensions(s.iwidth ? s.iwidth : s.width, s.iheight ? s.iheight : s.height);
}

std::unique_ptr<LibRaw> NewLibRaw() {
    try {
        return std::make_unique<LibRaw>(LIBRAW_OPTIONS_NONE);
    } catch (const std::bad_alloc &) {
        return nullptr;
    }
}

int InfoRaw(const uint8_t *p, size_t n, FileInfo &fi) {
    auto raw = NewLibRaw();
    if (!raw)
        return ERR_NO_MEMORY;
    const int rc = Open(p, n, *raw);
    if (rc != SUCCESS)
        return rc;
    raw->adjust_sizes_info_only();
    const libraw_image_sizes_t &s = raw->imgdata.sizes;
    const bool swap = s.flip & 4;
    fi.width = swap ? s.iheight : s.iwidth;
    fi.height = swap ? s.iwidth : s.iheight;
    fi.bitsPerPixel = 24;
    fi.compression = "RAW";
    return SUCCESS;
}

int LoadRaw(const uint8_t *p, size_t n, Bitmap &bitmap, const LoadOptions &options) {
    auto raw = NewLibRaw();
    if (!raw)
        return ERR_NO_MEMORY;
    libraw_output_params_t &params = raw->imgdata.params;
    params.use_camera_wb = 1;
    params.output_bps = 8;
    params.half_size = options.scaleDenominator >= 2 ? 1 : 0;
    params.user_flip = options.applyOrientation ? -1 : 0;
    int rc = Open(p, n, *raw);
    if (rc != SUCCESS)
        return rc;
    if (raw->unpack() != LIBRAW_SUCCESS)
        return ERR_FILE_CORRUPT;
    if (!ReportStatus(30))
        return ERR_USER_ABORT;
    const int processed = raw->dcraw_process();
    if (processed != LIBRAW_SUCCESS)
        return processed == LIBRAW_UNSUFFICIENT_MEMORY ? ERR_NO_MEMORY : ERR_FILE_CORRUPT;
    if (!ReportStatus(80))
        return ERR_USER_ABORT;
    int error = 0;
    libraw_processed_image_t *image = raw->dcraw_make_mem_image(&error);
    if (!image)
        return ERR_FILE_CORRUPT;
    struct Release {
        libraw_processed_image_t *image;
        ~Release() { LibRaw::dcraw_clear_mem(image); }
    } release{image};
    if (image->type != LIBRAW_IMAGE_BITMAP || image->bits != 8 || (image->colors != 3 && image->colors != 1))
        return ERR_FORMAT_UNSUPPORTED;
    Bitmap out;
    rc = NewBitmap(out, image->width, image->height, 24);
    if (rc != SUCCESS)
        return rc;
    const size_t stride = size_t(image->width) * image->colors;
    if (uint64_t(stride) * image->height > image->data_size)
        return ERR_FILE_CORRUPT;
    for (int y = 0; y < out.height; ++y) {
        const uint8_t *s = image->data + stride * size_t(y);
        uint8_t *d = out.row(y);
        for (int x = 0; x < out.width; ++x) {
            const uint8_t *px = s + size_t(x) * image->colors;
            d[3 * x] = px[image->colors == 3 ? 2 : 0];
            d[3 * x + 1] = px[image->colors == 3 ? 1 : 0];
            d[3 * x + 2] = px[0];
        }
    }
    bitmap = std::move(out);
    return SUCCESS;
}

} // namespace

extern const Codec kRawCodec = {
    .format = FILE_RAW,
    .name = "RAW",
    .sniff = SniffRaw,
    .strong = true,
    .info = InfoRaw,
    .load = LoadRaw,
};

} // namespace imaging::codec
