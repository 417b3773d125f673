// TIFF through libtiff, from and to memory. Read: every compression and
// photometric libtiff knows; bilevel, palette and grey files keep their depth
// (1, 4, 8 bits), RGB files load as 24 bits, files with alpha as 32; the rest
// goes through libtiff's RGBA reader. The orientation tag is applied. Written
// uncompressed: bilevel/grey/palette 1, 4, 8 bits, RGB 24, RGBA 32 (16-bit
// pictures as 24). Also decodes bare CCITT fax data for the fax-based formats.
#include "imaging/codecs/CodecInternal.h"
#include "imaging/codecs/Metadata.h"

#include <tiffio.h>

#include <algorithm>
#include <cstdarg>
#include <cstring>

namespace imaging::codec {

namespace {

// Upper bound on directories counted by InfoTiff and pages loaded by LoadTiffList.
constexpr int kMaxPages = 10000;

// Backing store for the libtiff client procedures. When out is null, the read-only input data/size
// is used. Otherwise every procedure works on the growing out vector, and reads return bytes
// already written.
struct MemFile {
    const uint8_t *data = nullptr;
    size_t size = 0;
    std::vector<uint8_t> *out = nullptr; // writing
    uint64_t pos = 0;
};

// Copies at most the bytes left after pos; a read at or past the end returns 0.
tmsize_t ReadProc(thandle_t h, void *buf, tmsize_t n) {
    auto *f = static_cast<MemFile *>(h);
    const size_t size = f->out ? f->out->size() : f->size;
    const uint8_t *data = f->out ? f->out->data() : f->data;
    if (n < 0 || f->pos >= size)
        return 0;
    const size_t count = std::min<uint64_t>(uint64_t(n), size - f->pos);
    std::memcpy(buf, data + f->pos, count);
    f->pos += count;
    return tmsize_t(count);
}

tmsize_t WriteProc(thandle_t h, void *buf, tmsize_t n) {
    auto *f = static_cast<MemFile *>(h);
    if (!f->out || n < 0)
        return -1;
    const uint64_t end = f->pos + uint64_t(n);
    // Output is capped at 4 GiB; a write reaching beyond that fails with -1.
    if (end > (uint64_t(1) << 32))
        return -1;
    // Writing after a seek past the end grows the vector, and the gap is filled with zeros by
    // resize.
    if (end > f->out->size())
        f->out->resize(size_t(end));
    std::memcpy(f->out->data() + f->pos, buf, size_t(n));
    f->pos = end;
    return n;
}

// SEEK_SET, SEEK_CUR and SEEK_END are offsets from 0, pos and the size. In read mode a target past
// the end fails; in write mode it is allowed, and the next write fills the gap.
toff_t SeekProc(thandle_t h, toff_t off, int whence) {
    auto *f = static_cast<MemFile *>(h);
    const uint64_t size = f->out ? f->out->size() : f->size;
    uint64_t base = whence == SEEK_CUR ? f->pos : whence == SEEK_END ? size : 0;
    const uint64_t target = base + off;
    if (!f->out && target > size)
        return toff_t(-1);
    f->pos = target;
    return target;
}

int CloseProc(thandle_t) {
    return 0;
}

toff_t SizeProc(thandle_t h) {
    auto *f = static_cast<MemFile *>(h);
    return f->out ? f->out->size() : f->size;
}

// Only input data is offered as a memory map. In write mode it returns 0, so libtiff goes through
// ReadProc instead.
int MapProc(thandle_t h, void **base, toff_t *size) {
    auto *f = static_cast<MemFile *>(h);
    if (f->out)
        return 0;
    *base = const_cast<uint8_t *>(f->data);
    *size = f->size;
    return 1;
}

void UnmapProc(thandle_t, void *, toff_t) {}

// Handler for both errors and warnings, so libtiff's messages are dropped; failures still show
// through return values.
int QuietHandler(TIFF *, void *, const char *, const char *, va_list) {
    return 1;
}

// Opens a TIFF on a MemFile in the given mode with the quiet handlers. The MemFile must outlive
// the returned handle, because it is passed as the client handle.
TIFF *OpenMemory(MemFile &file, const char *mode) {
    TIFFOpenOptions *opts = TIFFOpenOptionsAlloc();
    if (!opts)
        return nullptr;
    TIFFOpenOptionsSetErrorHandlerExtR(opts, QuietHandler, nullptr);
    TIFFOpenOptionsSetWarningHandlerExtR(opts, QuietHandler, nullptr);
    // One strip or tile buffer never needs more than this.
    TIFFOpenOptionsSetMaxSingleMemAlloc(opts, tmsize_t(1) << 30);
    TIFF *tif = TIFFClientOpenExt("memory", mode, &file, ReadProc, WriteProc, SeekProc, CloseProc, SizeProc,
                                  MapProc, UnmapProc, opts);
    TIFFOpenOptionsFree(opts);
    return tif;
}

// Closes the handle when it leaves scope, so every early return in the readers and writers
// releases it. Closing also finishes a file being written.
struct TiffCloser {
    TIFF *tif;
    ~TiffCloser() {
        if (tif)
            TIFFClose(tif);
    }
};

// Accepts classic (42) and BigTIFF (43) headers in either byte order.
bool SniffTiff(const uint8_t *p, size_t n) {
    return n >= 8 && ((p[0] == 'I' && p[1] == 'I' && (p[2] == 42 || p[2] == 43) && p[3] == 0) ||
                      (p[0] == 'M' && p[1] == 'M' && p[2] == 0 && (p[3] == 42 || p[3] == 43)));
}

// Tags of one directory with the defaults used when a tag is absent. dpiX and dpiY stay 96 unless
// the file gives a usable resolution.
struct Layout {
    uint32_t width = 0, height = 0;
    uint16_t bits = 1, samples = 1, photometric = PHOTOMETRIC_MINISWHITE, planar = PLANARCONFIG_CONTIG;
    uint16_t compression = COMPRESSION_NONE, orientation = ORIENTATION_TOPLEFT,
             sampleFormat = SAMPLEFORMAT_UINT;
    uint16_t extraCount = 0;
    uint16_t *extra = nullptr;
    bool tiled = false;
    int dpiX = 96, dpiY = 96;
};

Layout ReadLayout(TIFF *tif) {
    Layout l;
    TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &l.width);
    TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &l.height);
    TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &l.bits);
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &l.samples);
    // A missing photometric tag is taken as RGB for 3 or more samples and as min-is-white
    // otherwise.
    if (!TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &l.photometric))
        l.photometric = l.samples >= 3 ? PHOTOMETRIC_RGB : PHOTOMETRIC_MINISWHITE;
    TIFFGetFieldDefaulted(tif, TIFFTAG_PLANARCONFIG, &l.planar);
    TIFFGetFieldDefaulted(tif, TIFFTAG_COMPRESSION, &l.compression);
    TIFFGetFieldDefaulted(tif, TIFFTAG_ORIENTATION, &l.orientation);
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLEFORMAT, &l.sampleFormat);
    TIFFGetFieldDefaulted(tif, TIFFTAG_EXTRASAMPLES, &l.extraCount, &l.extra);
    l.tiled = TIFFIsTiled(tif) != 0;
    float rx = 0, ry = 0;
    uint16_t unit = RESUNIT_INCH;
    TIFFGetFieldDefaulted(tif, TIFFTAG_RESOLUTIONUNIT, &unit);
    // Resolution is used only when both values exist, lie between 0 and 1e6, and a unit is given.
    // Centimetres are converted, so 118.11 per cm gives int(300.0+0.5) = 300 dpi.
    if (TIFFGetField(tif, TIFFTAG_XRESOLUTION, &rx) && TIFFGetField(tif, TIFFTAG_YRESOLUTION, &ry) &&
        rx > 0 && ry > 0 && rx < 1e6f && ry < 1e6f && unit != RESUNIT_NONE) {
        const float scale = unit == RESUNIT_CENTIMETER ? 2.54f : 1.0f;
        l.dpiX = std::max(1, int(rx * scale + 0.5f));
        l.dpiY = std::max(1, int(ry * scale + 0.5f));
    }
    return l;
}

// True when any extra sample is associated or unassociated alpha.
bool HasAlpha(const Layout &l) {
    for (uint16_t i = 0; i < l.extraCount && l.extra; ++i)
        if (l.extra[i] == EXTRASAMPLE_ASSOCALPHA || l.extra[i] == EXTRASAMPLE_UNASSALPHA)
            return true;
    return false;
}

// The depth a page loads at, and whether scanlines can be copied directly.
struct Plan {
    int outBits = 24;
    bool direct = false; // scanline path
};

// The direct scanline path needs strips, contiguous samples and unsigned integer samples.
// Everything else goes through libtiff's RGBA reader at 24 bits, or 32 with alpha.
Plan MakePlan(const Layout &l) {
    Plan p;
    const bool contig = l.planar == PLANARCONFIG_CONTIG || l.samples == 1;
    const bool plain = !l.tiled && contig && l.sampleFormat == SAMPLEFORMAT_UINT;
    if (l.samples == 1 &&
        (l.photometric == PHOTOMETRIC_MINISWHITE || l.photometric == PHOTOMETRIC_MINISBLACK) && plain &&
        (l.bits == 1 || l.bits == 2 || l.bits == 4 || l.bits == 8 || l.bits == 16)) {
        // Grey depths map to bitmap depths: 1 stays 1, 2 and 4 load as 4, and 8 and 16 load as 8.
        p.outBits = l.bits == 1 ? 1 : l.bits <= 4 ? 4 : 8;
        p.direct = true;
        return p;
    }
    if (l.samples == 1 && l.photometric == PHOTOMETRIC_PALETTE && plain &&
        (l.bits == 1 || l.bits == 2 || l.bits == 4 || l.bits == 8)) {
        p.outBits = l.bits == 1 ? 1 : l.bits <= 4 ? 4 : 8;
        p.direct = true;
        return p;
    }
    // RGB at 8 or 16 bits is read directly, except old-style JPEG. It gets 32 bits only with a
    // fourth sample marked as alpha; otherwise only the first three samples are used.
    if (l.photometric == PHOTOMETRIC_RGB && l.samples >= 3 && plain && (l.bits == 8 || l.bits == 16) &&
        l.compression != COMPRESSION_OJPEG) {
        p.outBits = l.samples >= 4 && HasAlpha(l) ? 32 : 24;
        p.direct = true;
        return p;
    }
    p.outBits = HasAlpha(l) ? 32 : 24;
    return p;
}

// The palette of a palette or grey page; empty when a colour map is missing.
std::vector<RgbQuad> MakePalette(TIFF *tif, const Layout &l, int outBits) {
    // The palette has the bitmap's size, 2^outBits. levels is the file's own count, capped at 256,
    // so a 2-bit file fills 4 of 16 entries; the rest stay default.
    std::vector<RgbQuad> palette(size_t(1) << outBits);
    const int levels = 1 << std::min<int>(l.bits, 8);
    if (l.photometric == PHOTOMETRIC_PALETTE) {
        uint16_t *r = nullptr, *g = nullptr, *b = nullptr;
        if (!TIFFGetField(tif, TIFFTAG_COLORMAP, &r, &g, &b) || !r || !g || !b)
            return {};
        {
            // Some writers store 8-bit values in the 16-bit map.
            bool eight = true;
            // If every map value fits in 8 bits, the values are used as they are; otherwise each
            // value's high byte is taken.
            for (int i = 0; i < levels; ++i)
                eight = eight && r[i] < 256 && g[i] < 256 && b[i] < 256;
            for (int i = 0; i < levels && size_t(i) < palette.size(); ++i)
                palette[size_t(i)] =
                    eight ? MakeQuad(uint8_t(r[i]), uint8_t(g[i]), uint8_t(b[i]))
                          : MakeQuad(uint8_t(r[i] >> 8), uint8_t(g[i] >> 8), uint8_t(b[i] >> 8));
        }
        return palette;
    }
    for (int i = 0; i < levels && size_t(i) < palette.size(); ++i) {
        // Evenly spaced grey. For 2 bits this gives 0, 85, 170 and 255, reversed for min-is-white.
        auto v = uint8_t(i * 255 / (levels - 1));
        if (l.photometric == PHOTOMETRIC_MINISWHITE)
            v = uint8_t(255 - v);
        palette[size_t(i)] = MakeQuad(v, v, v);
    }
    return palette;
}

int ReadDirect(TIFF *tif, const Layout &l, Bitmap &out) {
    const tmsize_t lineSize = TIFFScanlineSize(tif);
    if (lineSize <= 0)
        return ERR_FILE_CORRUPT;
    // One decoded scanline, reused for every row.
    std::vector<uint8_t> line(static_cast<size_t>(lineSize));
    const int w = int(l.width), spp = l.samples;
    RowProgress progress{int(l.height)};
    for (uint32_t y = 0; y < l.height; ++y) {
        if (TIFFReadScanline(tif, line.data(), y, 0) < 0)
            return ERR_FILE_CORRUPT;
        uint8_t *d = out.row(int(y));
        const uint8_t *s = line.data();
        if (out.bitsPerPixel <= 8) {
            switch (l.bits) {
            case 1:
            case 4:
            // 1-, 4- and 8-bit samples are packed just as the bitmap row expects. The copy is
            // limited to the shorter of the two row sizes.
            case 8: std::memcpy(d, s, std::min<size_t>(size_t(lineSize), size_t(out.bytesPerLine))); break;
            case 2:
                for (int x = 0; x < w; ++x)
                    PutIndex(d, x, 4, (s[x >> 2] >> (6 - 2 * (x & 3))) & 3);
                break;
            case 16: // libtiff hands 16-bit samples over in the host's order
                for (int x = 0; x < w; ++x) {
                    uint16_t v;
                    std::memcpy(&v, s + 2 * size_t(x), 2);
                    // Only the high byte of a 16-bit sample is kept.
                    d[x] = uint8_t(v >> 8);
                }
                break;
            }
        } else {
            const int outStep = out.bitsPerPixel / 8;
            const bool wide = l.bits == 16;
            // libtiff swaps 16-bit samples to the host order.
            auto sample = [&](int x, int c) -> uint8_t {
                if (!wide)
                    return s[size_t(x) * spp + c];
                uint16_t v;
                std::memcpy(&v, s + (size_t(x) * spp + c) * 2, 2);
                return uint8_t(v >> 8);
            };
            // Only the first extra sample's kind decides whether alpha is associated.
            const bool associated = l.extraCount && l.extra && l.extra[0] == EXTRASAMPLE_ASSOCALPHA;
            for (int x = 0; x < w; ++x) {
                uint8_t *p = d + size_t(x) * outStep;
                // RGB samples are written blue first, the bitmap's order.
                p[0] = sample(x, 2), p[1] = sample(x, 1), p[2] = sample(x, 0);
                if (outStep == 4) {
                    const uint8_t a = sample(x, 3);
                    p[3] = a;
                    // Associated (premultiplied) colour is divided back by alpha with rounding,
                    // capped at 255. For example, c = 64 and a = 128 give (16320+64)/128 = 128.
                    // Alpha values of 0 and 255 leave the colour as it is.
                    if (associated && a && a < 255)
                        for (int c = 0; c < 3; ++c)
                            p[c] = uint8_t(std::min(255, (p[c] * 255 + a / 2) / a));
                }
            }
        }
        // The progress callback can stop the read; the page then fails with ERR_USER_ABORT.
        if (!progress.step(int(y)))
            return ERR_USER_ABORT;
    }
    return SUCCESS;
}

int ReadThroughRgba(TIFF *tif, const Layout &l, Bitmap &out) {
    char message[1024];
    // Lets libtiff refuse layouts its RGBA reader cannot handle, reported as unsupported.
    if (!TIFFRGBAImageOK(tif, message))
        return ERR_FORMAT_UNSUPPORTED;
    TIFFRGBAImage img;
    if (!TIFFRGBAImageBegin(&img, tif, 0, message))
        return ERR_FORMAT_UNSUPPORTED;
    // Stored order: the orientation is applied afterwards for every path.
    img.req_orientation = img.orientation;
    std::vector<uint32_t> raster;
    try {
        raster.resize(size_t(l.width) * l.height);
    } catch (const std::bad_alloc &) {
        // The RGBA reader state is released on this error path as well as after the read.
        TIFFRGBAImageEnd(&img);
        return ERR_NO_MEMORY;
    }
    const int ok = TIFFRGBAImageGet(&img, raster.data(), l.width, l.height);
    TIFFRGBAImageEnd(&img);
    if (!ok)
        return ERR_FILE_CORRUPT;
    const int step = out.bitsPerPixel / 8;
    const bool associated = img.alpha == EXTRASAMPLE_ASSOCALPHA;
    for (uint32_t y = 0; y < l.height; ++y) {
        // Rows come in stored order (the requested orientation is the file's).
        const uint32_t *s = raster.data() + size_t(y) * l.width;
        uint8_t *d = out.row(int(y));
        for (uint32_t x = 0; x < l.width; ++x, d += step) {
            const uint32_t v = s[x];
            // Each packed raster value is split into bytes and stored blue first.
            d[0] = uint8_t(TIFFGetB(v)), d[1] = uint8_t(TIFFGetG(v)), d[2] = uint8_t(TIFFGetR(v));
            if (step == 4) {
                const uint8_t a = uint8_t(TIFFGetA(v));
                d[3] = a;
                // The same un-premultiplying as in ReadDirect, used when the reader reports
                // associated alpha.
                if (associated && a && a < 255)
                    for (int c = 0; c < 3; ++c)
                        d[c] = uint8_t(std::min(255, (d[c] * 255 + a / 2) / a));
            }
        }
    }
    return SUCCESS;
}

// Reads the current directory in this order: layout, plan, palette, bitmap, pixels, then
// orientation.
int ReadPage(TIFF *tif, Bitmap &bitmap, const LoadOptions &options) {
    const Layout l = ReadLayout(tif);
    int rc = CheckDimensions(l.width, l.height);
    if (rc != SUCCESS)
        return rc;
    const Plan plan = MakePlan(l);
    Bitmap out;
    const std::vector<RgbQuad> palette =
        plan.outBits <= 8 ? MakePalette(tif, l, plan.outBits) : std::vector<RgbQuad>{};
    // A palette plan whose colour map is missing gets an empty palette, so no palette is passed
    // here.
    rc = NewBitmap(out, l.width, l.height, plan.outBits, palette.empty() ? nullptr : &palette);
    if (rc != SUCCESS)
        return rc;
    out.xResolution = l.dpiX;
    out.yResolution = l.dpiY;
    rc = plan.direct ? ReadDirect(tif, l, out) : ReadThroughRgba(tif, l, out);
    if (rc != SUCCESS)
        return rc;
    // Orientations 2 to 8 are applied only when asked for; 1 is already top-left.
    if (options.applyOrientation && l.orientation > 1 && l.orientation <= 8) {
        rc = ApplyOrientation(out, l.orientation);
        if (rc != SUCCESS)
            return rc;
    }
    // The caller's bitmap changes only on success.
    bitmap = std::move(out);
    return SUCCESS;
}

// A classic TIFF whose first directory points at values beyond the end of
// the data is cut short. (libtiff would quietly drop such a tag: a palette
// picture without its colour map turns grey.)
bool FirstDirectoryFits(const uint8_t *p, size_t n) {
    // BigTIFF is marked by 43 in either header byte, depending on byte order.
    if (p[2] == 43 || p[3] == 43)
        return true; // BigTIFF: left to libtiff
    const bool little = p[0] == 'I';
    auto u16 = [&](size_t at) { return little ? PeekU16LE(p, n, at) : PeekU16BE(p, n, at); };
    auto u32 = [&](size_t at) { return little ? PeekU32LE(p, n, at) : PeekU32BE(p, n, at); };
    const size_t ifd = u32(4);
    if (ifd + 2 > n)
        return false;
    const unsigned count = u16(ifd);
    // Every 12-byte entry of the first directory must lie within the data.
    if (ifd + 2 + size_t(count) * 12 > n)
        return false;
    // Bytes per value for each field type. Types outside the table, or listed with 0, count as
    // zero bytes, so their entries are never checked.
    static const uint8_t typeSize[] = {0, 1, 1, 2, 4, 8, 1, 1, 2, 4, 8, 4, 8, 4, 0, 0, 8, 8, 8};
    for (unsigned i = 0; i < count; ++i) {
        const size_t e = ifd + 2 + size_t(i) * 12;
        const unsigned type = u16(e + 2);
        const uint64_t bytes = uint64_t(u32(e + 4)) * (type < sizeof typeSize ? typeSize[type] : 0);
        // Values over 4 bytes are stored at the offset in the entry, and offset plus size must not
        // pass n. For example, 3 values of a 2-byte type take 6 bytes, so they are checked.
        if (bytes > 4 && uint64_t(u32(e + 8)) + bytes > n)
            return false;
    }
    return true;
}

int InfoTiff(const uint8_t *p, size_t n, FileInfo &fi) {
    if (!FirstDirectoryFits(p, n))
        return ERR_FILE_CORRUPT;
    MemFile file{p, n};
    TiffCloser tif{OpenMemory(file, "r")};
    if (!tif.tif)
        return ERR_FILE_CORRUPT;
    const Layout l = ReadLayout(tif.tif);
    const int rc = CheckDimensions(l.width, l.height);
    if (rc != SUCCESS)
        return rc;
    // Orientations 5 to 8 swap the axes, so the reported size is that of the oriented picture.
    const bool swap = l.orientation >= 5 && l.orientation <= 8;
    fi.width = int(swap ? l.height : l.width);
    fi.height = int(swap ? l.width : l.height);
    // The depth is the one a load would produce, not the stored one.
    fi.bitsPerPixel = MakePlan(l).outBits;
    fi.xResolution = l.dpiX;
    fi.yResolution = l.dpiY;
    const TIFFCodec *codec = TIFFFindCODEC(l.compression);
    fi.compression = l.compression == COMPRESSION_NONE ? "none" : codec ? codec->name : "unknown";
    fi.pageCount = 1;
    // Pages are counted by walking the directory chain, stopping at kMaxPages.
    while (fi.pageCount < kMaxPages && TIFFReadDirectory(tif.tif))
        ++fi.pageCount;
    return SUCCESS;
}

int LoadTiff(const uint8_t *p, size_t n, Bitmap &bitmap, const LoadOptions &options) {
    if (!FirstDirectoryFits(p, n))
        return ERR_FILE_CORRUPT;
    MemFile file{p, n};
    TiffCloser tif{OpenMemory(file, "r")};
    if (!tif.tif)
        return ERR_FILE_CORRUPT;
    // Only the first directory is loaded.
    return ReadPage(tif.tif, bitmap, options);
}

int LoadTiffList(const uint8_t *p, size_t n, BitmapList &list) {
    MemFile file{p, n};
    TiffCloser tif{OpenMemory(file, "r")};
    if (!tif.tif)
        return ERR_FILE_CORRUPT;
    BitmapList pages;
    // Each page is read with default options, so no orientation is applied. The first failing page
    // fails the whole list, and list is set only when every page loaded.
    do {
        Bitmap page;
        const int rc = ReadPage(tif.tif, page, LoadOptions{});
        if (rc != SUCCESS)
            return rc;
        pages.items.push_back(std::move(page));
    } while (int(pages.items.size()) < kMaxPages && TIFFReadDirectory(tif.tif));
    list = std::move(pages);
    return SUCCESS;
}

// ---------------------------------------------------------------- writer

bool WritePage(TIFF *tif, const Bitmap &bitmap, int page, int pages) {
    const int bits = bitmap.bitsPerPixel;
    const uint32_t w = uint32_t(bitmap.width), h = uint32_t(bitmap.height);
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, w);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, h);
    // Pages are written top-left, uncompressed, with contiguous samples; a missing resolution is
    // written as 96 dpi.
    TIFFSetField(tif, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_NONE);
    TIFFSetField(tif, TIFFTAG_XRESOLUTION, float(bitmap.xResolution > 0 ? bitmap.xResolution : 96));
    TIFFSetField(tif, TIFFTAG_YRESOLUTION, float(bitmap.yResolution > 0 ? bitmap.yResolution : 96));
    TIFFSetField(tif, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
    // Page tags are added only for multi-page files: page is zero-based, pages is the total.
    if (pages > 1) {
        TIFFSetField(tif, TIFFTAG_SUBFILETYPE, FILETYPE_PAGE);
        TIFFSetField(tif, TIFFTAG_PAGENUMBER, uint16_t(page), uint16_t(pages));
    }
    std::vector<uint16_t> r, g, b;
    if (bits <= 8) {
        TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, uint16_t(bits));
        TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, uint16_t(1));
        const size_t n = size_t(1) << bits;
        const bool grey = IsGreyRamp(bitmap.palette, bits);
        // A 1-bit palette of white then black is written as min-is-white instead of as a colour
        // map.
        bool inverse = bits == 1 && bitmap.palette.size() >= 2;
        for (size_t i = 0; inverse && i < n; ++i) {
            const auto v = uint8_t(255 - i * 255 / (n - 1));
            inverse = bitmap.palette[i] == MakeQuad(v, v, v);
        }
        if (grey || inverse) {
            TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, grey ? PHOTOMETRIC_MINISBLACK : PHOTOMETRIC_MINISWHITE);
        } else {
            TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_PALETTE);
            r.resize(n), g.resize(n), b.resize(n);
            for (size_t i = 0; i < n; ++i) {
                const RgbQuad q = i < bitmap.palette.size() ? bitmap.palette[i] : RgbQuad{};
                // Map values are 16-bit, so each 8-bit colour is multiplied by 257; for example,
                // 255 becomes 65535.
                r[i] = uint16_t(q.red * 257), g[i] = uint16_t(q.green * 257), b[i] = uint16_t(q.blue * 257);
            }
            TIFFSetField(tif, TIFFTAG_COLORMAP, r.data(), g.data(), b.data());
        }
    } else {
        TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, uint16_t(8));
        TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, uint16_t(bits / 8));
        TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
        if (bits == 32) {
            // The fourth sample is marked as unassociated alpha, matching the straight alpha the
            // loaders produce.
            const uint16_t extra[] = {EXTRASAMPLE_UNASSALPHA};
            TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, uint16_t(1), extra);
        }
    }
    const tmsize_t lineBytes = bits <= 8 ? tmsize_t((uint64_t(w) * bits + 7) / 8) : tmsize_t(w) * (bits / 8);
    // Strips are about 64 KiB, with at least one row. At 24 bits and width 1000 a row is 3000
    // bytes, giving 65536/3000 = 21 rows per strip.
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP,
                 std::max<uint32_t>(1, uint32_t((1 << 16) / std::max<tmsize_t>(1, lineBytes))));
    std::vector<uint8_t> line(static_cast<size_t>(lineBytes));
    RowProgress progress{bitmap.height};
    for (uint32_t y = 0; y < h; ++y) {
        const uint8_t *s = bitmap.row(int(y));
        if (bits <= 8) {
            // Rows of 8 bits or fewer are already packed as TIFF expects.
            std::memcpy(line.data(), s, line.size());
        } else {
            const int step = bits / 8;
            for (uint32_t x = 0; x < w; ++x) {
                // The bitmap's blue-first pixels are written in RGB(A) order.
                line[x * step] = s[x * step + 2];
                line[x * step + 1] = s[x * step + 1];
                line[x * step + 2] = s[x * step];
                if (step == 4)
                    line[x * step + 3] = s[x * step + 3];
            }
        }
        if (TIFFWriteScanline(tif, line.data(), y, 0) < 0)
            return false;
        // Stopping through the progress callback fails the page, which EncodeTiff reports as a
        // write error.
        if (!progress.step(int(y)))
            return false;
    }
    // Finishes this page's directory, so the next WritePage starts a new one.
    return TIFFWriteDirectory(tif) != 0;
}

// Encodes into a separate buffer first. The inner scope closes the handle so the file is complete
// before metadata is added, and out is appended only when everything succeeds.
int EncodeTiff(std::vector<uint8_t> &out, const std::vector<const Bitmap *> &pages) {
    std::vector<uint8_t> encoded;
    MemFile file;
    file.out = &encoded;
    {
        TiffCloser tif{OpenMemory(file, "w")};
        if (!tif.tif)
            return ERR_FILE_WRITE;
        for (size_t i = 0; i < pages.size(); ++i)
            if (!WritePage(tif.tif, *pages[i], int(i), int(pages.size())))
                return ERR_FILE_WRITE;
    }
    const int rc = AddMetadataToTiff(encoded);
    if (rc != SUCCESS)
        return rc;
    out.insert(out.end(), encoded.begin(), encoded.end());
    return SUCCESS;
}

int SaveTiff(std::vector<uint8_t> &out, const Bitmap &bitmap, int, int) {
    return EncodeTiff(out, {&bitmap});
}

int SaveTiffList(std::vector<uint8_t> &out, const BitmapList &list, int, int, const ListSaveOptions &) {
    std::vector<const Bitmap *> pages;
    for (const Bitmap &b : list.items)
        pages.push_back(&b);
    return EncodeTiff(out, pages);
}

} // namespace

int DecodeFax(const uint8_t *data, size_t size, int width, int height, int compression, uint32_t t4Options,
              bool blackIsZero, Bitmap &bitmap) {
    // The size limit keeps dataOffset plus size within 32 bits.
    if (CheckDimensions(width, height) != SUCCESS || size == 0 || size > 0xFFFFFF00u)
        return ERR_FILE_CORRUPT;
    // A little-endian TIFF around the fax data: header, one IFD, the data.
    std::vector<uint8_t> tiff;
    Writer w(tiff);
    // T4 options get a tag only for compression 3. dataOffset is header 8 + count 2 + 12 per tag +
    // 4 for the next-directory offset, so 146 with 11 tags and 134 with 10.
    const int tags = compression == 3 ? 11 : 10;
    const uint32_t ifd = 8, dataOffset = ifd + 2 + uint32_t(tags) * 12 + 4;
    w.text("II");
    w.u16le(42);
    w.u32le(ifd);
    w.u16le(unsigned(tags));
    // Each tag has one value. A 2-byte value is written in the low half of its 4-byte field,
    // followed by two zero bytes.
    auto tag = [&](unsigned id, unsigned type, uint32_t value) {
        w.u16le(id);
        w.u16le(type);
        w.u32le(1);
        if (type == 3) {
            w.u16le(value);
            w.u16le(0);
        } else {
            w.u32le(value);
        }
    };
    // Tags must be in ascending order. They give the size, 1 bit per sample, the compression, the
    // photometric from blackIsZero, and one strip of height rows at dataOffset with size bytes.
    tag(256, 4, uint32_t(width));
    tag(257, 4, uint32_t(height));
    tag(258, 3, 1);
    tag(259, 3, uint32_t(compression));
    tag(262, 3, blackIsZero ? 1 : 0);
    tag(266, 3, 1);
    tag(273, 4, dataOffset);
    tag(277, 3, 1);
    tag(278, 4, uint32_t(height));
    tag(279, 4, uint32_t(size));
    if (compression == 3)
        tag(292, 4, t4Options);
    // Zero next-directory offset: a single page. The fax data follows at dataOffset.
    w.u32le(0);
    w.bytes(data, size);
    MemFile file{tiff.data(), tiff.size()};
    TiffCloser tif{OpenMemory(file, "r")};
    if (!tif.tif)
        return ERR_FILE_CORRUPT;
    // The built file is decoded like any other TIFF page, without orientation.
    return ReadPage(tif.tif, bitmap, LoadOptions{});
}

// Registration record, including the list entry points for multi-page files and the depths
// WritePage handles.
extern const Codec kTiffCodec = {
    .format = FILE_TIFF,
    .name = "TIFF",
    .sniff = SniffTiff,
    .strong = true,
    .info = InfoTiff,
    .load = LoadTiff,
    .save = SaveTiff,
    .saveDepths = Depths({1, 4, 8, 24, 32}),
    .loadList = LoadTiffList,
    .saveList = SaveTiffList,
};

} // namespace imaging::codec
