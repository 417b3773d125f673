// HEIC/HEIF and AVIF: recognised here, decoded by the libheif module
// (modules/HeifModule.cpp), which is loaded when the first such file is read.
#include "imaging/codecs/CodecInternal.h"
#include "imaging/codecs/CodecModule.h"

#include <cstring>

namespace imaging::codec {

namespace {

// The brands of the file type box, major brand first.
bool HasBrand(const uint8_t *p, size_t n, std::initializer_list<const char *> brands) {
    // Requires the box type "ftyp" at offset 4.
    if (n < 16 || !StartsWith(p, n, "ftyp", 4))
        return false;
    // The scan stops at the box end or at the end of the data, whichever comes first.
    const size_t boxSize = std::min<size_t>(PeekU32BE(p, n, 0), n);
    // Offset 8 is the major brand, 12 the minor version, and from 16 on come the compatible
    // brands, 4 bytes each.
    for (size_t at = 8; at + 4 <= boxSize; at += 4) {
        if (at == 12)
            continue; // minor version
        for (const char *b : brands)
            if (std::memcmp(p + at, b, 4) == 0)
                return true;
    }
    return false;
}

bool SniffAvif(const uint8_t *p, size_t n) {
    return HasBrand(p, n, {"avif", "avis"});
}

// AVIF is tested first, so a file listing both AVIF and HEIF brands is taken as AVIF only.
bool SniffHeif(const uint8_t *p, size_t n) {
    return !SniffAvif(p, n) &&
           HasBrand(p, n, {"heic", "heix", "hevc", "hevx", "heim", "heis", "mif1", "msf1"});
}

int InfoHeif(const uint8_t *p, size_t n, FileInfo &fi) {
    // The module is looked up on each call. When it is unavailable, the format is reported as
    // unsupported rather than corrupt.
    const OvoCodecModule *module = CodecModule(kHeifModule, kHeifModuleEntry);
    if (!module)
        return ERR_FORMAT_UNSUPPORTED;
    OvoCodecInfo got{};
    const int rc = module->info(&CodecModuleHost(), p, n, &got);
    if (rc != SUCCESS)
        return rc;
    fi.width = got.width;
    fi.height = got.height;
    fi.bitsPerPixel = got.bitsPerPixel;
    // Both codecs share this function, so the compression name is chosen by brand.
    fi.compression = SniffAvif(p, n) ? "AV1" : "HEVC";
    fi.pageCount = got.pageCount;
    return SUCCESS;
}

int LoadHeif(const uint8_t *p, size_t n, Bitmap &bitmap, const LoadOptions &options) {
    const OvoCodecModule *module = CodecModule(kHeifModule, kHeifModuleEntry);
    if (!module)
        return ERR_FORMAT_UNSUPPORTED;
    Bitmap out;
    // The orientation option is passed as 1 or 0. The caller's bitmap is replaced only when the
    // module succeeds.
    const int rc = module->load(&CodecModuleHost(), p, n, options.applyOrientation ? 1 : 0,
                                options.scaleDenominator, &out);
    if (rc != SUCCESS)
        return rc;
    bitmap = std::move(out);
    return SUCCESS;
}

} // namespace

extern const Codec kHeifCodec = {
    .format = FILE_HEIF,
    .name = "HEIF",
    .sniff = SniffHeif,
    .strong = true,
    .info = InfoHeif,
    .load = LoadHeif,
};

// Uses the same info and load functions as HEIF; only format, name and sniff differ.
extern const Codec kAvifCodec = {
    .format = FILE_AVIF,
    .name = "AVIF",
    .sniff = SniffAvif,
    .strong = true,
    .info = InfoHeif,
    .load = LoadHeif,
};

} // namespace imaging::codec
