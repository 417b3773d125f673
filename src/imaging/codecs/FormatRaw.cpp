// Camera RAW files: recognised here, developed by the LibRaw module
// (modules/RawModule.cpp), which is loaded when the first such file is read.
#include "imaging/codecs/CodecInternal.h"
#include "imaging/codecs/CodecModule.h"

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

int InfoRaw(const uint8_t *p, size_t n, FileInfo &fi) {
    const OvoCodecModule *module = CodecModule(kRawModule, kRawModuleEntry);
    if (!module)
        return ERR_FORMAT_UNSUPPORTED;
    OvoCodecInfo got{};
    const int rc = module->info(&CodecModuleHost(), p, n, &got);
    if (rc != SUCCESS)
        return rc;
    fi.width = got.width;
    fi.height = got.height;
    fi.bitsPerPixel = got.bitsPerPixel;
    fi.compression = "RAW";
    return SUCCESS;
}

int LoadRaw(const uint8_t *p, size_t n, Bitmap &bitmap, const LoadOptions &options) {
    const OvoCodecModule *module = CodecModule(kRawModule, kRawModuleEntry);
    if (!module)
        return ERR_FORMAT_UNSUPPORTED;
    Bitmap out;
    const int rc = module->load(&CodecModuleHost(), p, n, options.applyOrientation ? 1 : 0,
                                options.scaleDenominator, &out);
    if (rc != SUCCESS)
        return rc;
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
