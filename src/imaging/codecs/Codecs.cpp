// The codec registry: finds a file's format from its content, dispatches to
// the format's decoder or encoder, converts depths, and writes files safely.
#include "imaging/codecs/Codecs.h"

#include "imaging/codecs/CodecInternal.h"
#include "imaging/codecs/FileIO.h"
#include "imaging/codecs/FileMap.h"
#include "imaging/color/ColorRes.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <new>

namespace imaging {

namespace codec {

// The codec tables AllCodecs lists; the code below treats a null function pointer in any of them
// as that operation being unavailable for the format.
extern const Codec kJpegCodec, kBmpCodec, kPngCodec, kGifCodec, kTiffCodec, kPsdCodec, kIffCodec, kSunCodec,
    kDcxCodec, kWmfCodec, kEmfCodec, kXpmCodec, kPcxCodec, kTgaCodec, kPictCodec, kRawCodec, kHeifCodec,
    kAvifCodec, kWebpCodec, kCalsCodec, kGemCodec, kMacPaintCodec, kMspCodec, kPhotoCdCodec, kEpsCodec,
    kIocaCodec, kWpgCodec, kWinFaxCodec, kPdfCodec;

// Built once on first call as a function-local static and shared by every lookup after that. The
// order is behaviour: Sniff returns the first strong entry whose check accepts the data, and
// FindCodec the first entry with a matching number, so moving an entry can change which codec
// claims a file. Weak entries are tried in their own passes by their strong flag, so among them
// only their relative order counts.
const std::vector<const Codec *> &AllCodecs() {
    // RAW before TIFF: many RAW files are TIFF structured.
    // Strong signatures are tried in this order, then the weak ones (PCX,
    // TGA, PICT ...).
    // clang-format off
    static const std::vector<const Codec *> codecs = {
        &kJpegCodec, &kPngCodec, &kGifCodec, &kBmpCodec, &kRawCodec, &kTiffCodec, &kPsdCodec, &kIffCodec,
        &kSunCodec, &kDcxCodec, &kWmfCodec, &kEmfCodec, &kXpmCodec, &kHeifCodec, &kAvifCodec, &kWebpCodec,
        &kCalsCodec, &kMspCodec, &kPhotoCdCodec, &kEpsCodec, &kIocaCodec, &kWpgCodec,
        &kPcxCodec, &kTgaCodec, &kPictCodec, &kGemCodec, &kMacPaintCodec, &kWinFaxCodec, &kPdfCodec,
    };
    // clang-format on
    return codecs;
}

// Linear scan; null for a number no entry carries, which its callers turn into
// ERR_FORMAT_UNSUPPORTED, a 0 depth or an empty name.
const Codec *FindCodec(int format) {
    for (const Codec *c : AllCodecs())
        if (c->format == format)
            return c;
    return nullptr;
}

// Picks the codec by number and skips the content check, so the caller must already know the
// format; unlike LoadFromData it converts neither depth nor colour order and does not catch
// std::bad_alloc.
int DecodeWithFormat(int format, const uint8_t *data, size_t size, Bitmap &bitmap,
                     const LoadOptions &options) {
    const Codec *c = FindCodec(format);
    if (!c || !c->load)
        return ERR_FORMAT_UNSUPPORTED;
    return c->load(data, size, bitmap, options);
}

} // namespace codec

using namespace codec;

namespace {

// Each char goes through unsigned char first because std::tolower is undefined for negative values
// other than EOF.
std::string Lower(std::string s) {
    for (char &c : s)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Text after the last dot of the last path component, or empty: "a.JPG" gives "JPG", "dir.v2/file"
// gives empty because the dot (3) lies before the slash (6), and "a/b." gives empty too.
std::string ExtensionOf(const std::string &path) {
    const size_t slash = path.find_last_of("/\\");
    const size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return {};
    return path.substr(dot + 1);
}

// The codec for the data: strong signatures first, then the weak ones, the one
// the file name suggests before the others.
const Codec *Sniff(const uint8_t *data, size_t size, int hint) {
    // Null or empty data matches nothing, which every caller reports as ERR_FILE_FORMAT.
    if (!data || size == 0)
        return nullptr;
    const auto &all = AllCodecs();
    for (const Codec *c : all)
        if (c->strong && c->sniff && c->sniff(data, size))
            return c;
    // The name is consulted only for weak codecs and only after every strong signature has failed,
    // so a strong signature wins whatever the file is called; sniffNamed is tried only here, when
    // the extension agrees. Example: data named x.pct that the PICT check accepts is taken as PICT
    // even if the PCX check, earlier in the list, also accepts it.
    for (const Codec *c : all)
        if (!c->strong && c->format == hint &&
            ((c->sniff && c->sniff(data, size)) || (c->sniffNamed && c->sniffNamed(data, size))))
            return c;
    for (const Codec *c : all)
        if (!c->strong && c->sniff && c->sniff(data, size))
            return c;
    return nullptr;
}

void SwapRedBlue(Bitmap &bitmap) {
    // Only 24- and 32-bit pictures are touched; bytes 0 and 2 of each pixel are exchanged and a
    // 32-bit pixel's fourth (alpha) byte stays put. Every stored row is visited, so row order does
    // not matter.
    if (bitmap.bitsPerPixel != 24 && bitmap.bitsPerPixel != 32)
        return;
    const int step = bitmap.bitsPerPixel / 8;
    for (int y = 0; y < bitmap.height; ++y) {
        uint8_t *p = bitmap.storedRow(y);
        for (int x = 0; x < bitmap.width; ++x, p += step)
            std::swap(p[0], p[2]);
    }
}

// Brings a decoded picture to the depth the caller asked for.
int ToDepth(Bitmap &bitmap, int bits) {
    // 0 or the current depth needs no work, which lets LoadBitmapList call this for every frame
    // with the caller's 0.
    if (bits == 0 || bits == bitmap.bitsPerPixel)
        return SUCCESS;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
        return ERR_INV_PARAMETER;
    Bitmap converted;
    // ConvertDepth first; only its ERR_BITS_PER_PIXEL sends the picture to colour reduction with
    // an optimized palette and dithering. Any failure leaves `bitmap` as decoded, since it is
    // replaced only by the move below.
    int rc = ConvertDepth(bitmap, converted, bits);
    if (rc == ERR_BITS_PER_PIXEL)
        rc = ColorResBitmap(bitmap, converted, bits, CRF_OPTIMIZEDPALETTE | CRF_FLOYDSTEINBERGDITHERING);
    if (rc != SUCCESS)
        return rc;
    converted.xResolution = bitmap.xResolution;
    converted.yResolution = bitmap.yResolution;
    bitmap = std::move(converted);
    return SUCCESS;
}

// Core of the memory, file and list loads. Arguments are checked before any decoding, and the
// picture is built in a local Bitmap that reaches `bitmap` only after decode, depth conversion and
// colour order all succeeded, which is what leaves the caller's picture untouched on failure.
// std::bad_alloc from any step becomes ERR_NO_MEMORY; other exceptions pass through.
int LoadFromData(const uint8_t *data, size_t size, int hint, Bitmap &bitmap, int bits, int order,
                 FileInfo *info, const LoadOptions *options) {
    if (bits != 0 && bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
        return ERR_INV_PARAMETER;
    if (order != ORDER_BGR && order != ORDER_RGB)
        return ERR_INV_PARAMETER;
    const Codec *codec = Sniff(data, size, hint);
    if (!codec || !codec->load)
        return ERR_FILE_FORMAT;
    const LoadOptions defaults;
    Bitmap result;
    int rc;
    try {
        rc = codec->load(data, size, result, options ? *options : defaults);
        // Success without an allocated picture is treated as a corrupt file rather than handed
        // back empty.
        if (rc == SUCCESS && !result.allocated())
            rc = ERR_FILE_CORRUPT;
        // Whatever codec->info read is kept (reset to defaults if it fails), while size comes from
        // the decoded picture, so a load the codec scaled by scaleDenominator reports the reduced
        // size. The header's depth wins when it has one, and all of this is taken before ToDepth:
        // a load asked for 8 bits from a 24-bit file still reports 24.
        if (rc == SUCCESS && info) {
            FileInfo fi;
            if (!codec->info || codec->info(data, size, fi) != SUCCESS)
                fi = FileInfo{};
            fi.format = codec->format;
            fi.formatName = codec->name;
            fi.width = result.width;
            fi.height = result.height;
            if (fi.bitsPerPixel == 0)
                fi.bitsPerPixel = result.bitsPerPixel;
            fi.fileSize = int64_t(size);
            *info = fi;
        }
        if (rc == SUCCESS)
            rc = ToDepth(result, bits);
    } catch (const std::bad_alloc &) {
        rc = ERR_NO_MEMORY;
    }
    if (rc != SUCCESS)
        return rc;
    // Applied after ToDepth, so the order concerns the final depth; a load converted below 24 bits
    // keeps its bytes whatever the order.
    if (order == ORDER_RGB)
        SwapRedBlue(result);
    bitmap = std::move(result);
    return SUCCESS;
}

// Nearest depth a codec writes: the smallest it holds at or above the asked
// depth (nothing lost), else the largest below.
int NearestDepth(const Codec &codec, int bits) {
    // saveDepths is a bit mask indexed by depth (bit 24 set: 24-bit can be written). With bits 1,
    // 8 and 24 set, asking 16 gives 24, the smallest above; 32 gives 24, the largest below; 4
    // gives 8. 0 when none of the six depths is set.
    if (codec.saveDepths & (uint64_t(1) << bits))
        return bits;
    for (int b : {1, 4, 8, 16, 24, 32})
        if (b > bits && (codec.saveDepths & (uint64_t(1) << b)))
            return b;
    for (int b : {32, 24, 16, 8, 4, 1})
        if (b < bits && (codec.saveDepths & (uint64_t(1) << b)))
            return b;
    return 0;
}

// The bitmap at the depth to write, top-left order.
int PrepareForSave(const Bitmap &bitmap, int depth, Bitmap &out) {
    int rc;
    if (depth == bitmap.bitsPerPixel) {
        rc = CopyBitmap(out, bitmap);
    } else {
        rc = ConvertDepth(bitmap, out, depth);
        if (rc == ERR_BITS_PER_PIXEL) {
            // Targets of 8 bits or fewer get an optimized palette with dithering; deeper ones are
            // reduced without dithering.
            const int flags =
                depth <= 8 ? CRF_OPTIMIZEDPALETTE | CRF_FLOYDSTEINBERGDITHERING : CRF_NODITHERING;
            rc = ColorResBitmap(bitmap, out, depth, flags);
            // The colour-reduction result gets the source's resolution, placement, delay,
            // background and transparency, which list saves write per frame.
            if (rc == SUCCESS) {
                out.xResolution = bitmap.xResolution;
                out.yResolution = bitmap.yResolution;
                out.delay = bitmap.delay;
                out.left = bitmap.left;
                out.top = bitmap.top;
                out.background = bitmap.background;
                out.transparent = bitmap.transparent;
                out.transparentColor = bitmap.transparentColor;
            }
        }
    }
    if (rc != SUCCESS)
        return rc;
    out.region = Region{};
    // Encoders receive top-left rows; the turn is done in place on `out`, never on the caller's
    // bitmap.
    if (out.viewPerspective != TOP_LEFT)
        rc = ChangeBitmapViewPerspective(out, out, TOP_LEFT);
    return rc;
}

} // namespace

// 0 for an unknown number, a format without a save function, or any depth other than 1, 4, 8, 16,
// 24 or 32; the last check also keeps NearestDepth's shift inside the 64-bit mask.
int SavedDepth(int format, int bitsPerPixel) {
    const Codec *codec = FindCodec(format);
    if (!codec || !codec->save)
        return 0;
    if (bitsPerPixel != 1 && bitsPerPixel != 4 && bitsPerPixel != 8 && bitsPerPixel != 16 &&
        bitsPerPixel != 24 && bitsPerPixel != 32)
        return 0;
    return NearestDepth(*codec, bitsPerPixel);
}

int LoadBitmapMemory(const uint8_t *data, size_t size, Bitmap &bitmap, int bitsPerPixel, int order,
                     FileInfo *info, const LoadOptions *options) {
    // Null data with size 0 goes on and ends as ERR_FILE_FORMAT in Sniff.
    if (!data && size)
        return ERR_INV_PARAMETER;
    return LoadFromData(data, size, FILE_UNKNOWN, bitmap, bitsPerPixel, order, info, options);
}

int LoadMemory(const uint8_t *data, size_t size, Bitmap &bitmap, int bitsPerPixel, int order, FileInfo *info,
               const LoadOptions *options) {
    return LoadBitmapMemory(data, size, bitmap, bitsPerPixel, order, info, options);
}

int LoadBitmap(const std::string &path, Bitmap &bitmap, int bitsPerPixel, int order, FileInfo *info,
               const LoadOptions *options) {
    FileBytes bytes;
    int rc = bytes.open(path);
    if (rc != SUCCESS)
        return rc;
    Bitmap loaded;
    FileInfo loadedInfo;
    // The extension only steers Sniff's weak-signature pass. Results go to locals so a failed load
    // leaves both `bitmap` and `info` as they were.
    rc = LoadFromData(bytes.data(), bytes.size(), FormatFromExtension(ExtensionOf(path)), loaded,
                      bitsPerPixel, order, info ? &loadedInfo : nullptr, options);
    // The file changed length while its bytes were in use: the picture is dropped even though the
    // decode itself succeeded.
    if (rc == SUCCESS && bytes.damaged())
        rc = ERR_FILE_READ; // shortened while we read it
    if (rc != SUCCESS)
        return rc;
    bitmap = std::move(loaded);
    if (info)
        *info = std::move(loadedInfo);
    return SUCCESS;
}

int LoadFile(const std::string &path, Bitmap &bitmap, int bitsPerPixel, int order, FileInfo *info,
             const LoadOptions *options) {
    return LoadBitmap(path, bitmap, bitsPerPixel, order, info, options);
}

namespace {
// Codecs with an info function read only the header; others are fully decoded with default
// LoadOptions, so the reported size is the full-size picture. Format, name and byte count are set
// whichever path ran, and `info` is written only on success.
int InfoFromData(const uint8_t *data, size_t size, int hint, FileInfo &info) {
    const Codec *codec = Sniff(data, size, hint);
    if (!codec)
        return ERR_FILE_FORMAT;
    FileInfo fi;
    int rc;
    try {
        if (codec->info) {
            rc = codec->info(data, size, fi);
        } else {
            // No cheap header reader: decode.
            Bitmap b;
            rc = codec->load ? codec->load(data, size, b, LoadOptions{}) : ERR_FORMAT_UNSUPPORTED;
            if (rc == SUCCESS) {
                fi.width = b.width;
                fi.height = b.height;
                fi.bitsPerPixel = b.bitsPerPixel;
                fi.xResolution = b.xResolution;
                fi.yResolution = b.yResolution;
            }
        }
    } catch (const std::bad_alloc &) {
        rc = ERR_NO_MEMORY;
    }
    if (rc != SUCCESS)
        return rc;
    fi.format = codec->format;
    fi.formatName = codec->name;
    fi.fileSize = int64_t(size);
    info = fi;
    return SUCCESS;
}
} // namespace

int GetFileInfoMemory(const uint8_t *data, size_t size, FileInfo &info) {
    if (!data && size)
        return ERR_INV_PARAMETER;
    return InfoFromData(data, size, FILE_UNKNOWN, info);
}

int GetFileInfo(const std::string &path, FileInfo &info) {
    FileBytes bytes;
    int rc = bytes.open(path, FileBytes::HEADER);
    if (rc != SUCCESS)
        return rc;
    FileInfo found;
    rc = InfoFromData(bytes.data(), bytes.size(), FormatFromExtension(ExtensionOf(path)), found);
    if (rc == SUCCESS && bytes.damaged())
        rc = ERR_FILE_READ;
    if (rc == SUCCESS)
        info = std::move(found);
    return rc;
}

int SaveBitmapMemory(std::vector<uint8_t> &out, const Bitmap &bitmap, int format, int bitsPerPixel,
                     int qualityFactor, int flags) {
    if (!bitmap.allocated())
        return ERR_NO_BITMAP;
    const Codec *codec = FindCodec(format);
    if (!codec || !codec->save)
        return ERR_FORMAT_UNSUPPORTED;
    // 0 means the bitmap's own depth, then mapped to the nearest the codec writes: a 16-bit bitmap
    // saved by a codec holding only 8 and 24 is written as 24.
    if (bitsPerPixel == 0)
        bitsPerPixel = bitmap.bitsPerPixel;
    const int depth = SavedDepth(format, bitsPerPixel);
    if (depth == 0)
        return ERR_BITS_PER_PIXEL;
    if (qualityFactor < 0 || qualityFactor > 255)
        return ERR_INV_PARAMETER;
    // Encoders append; a failed one leaves `out` as it was.
    const size_t start = out.size();
    int rc;
    try {
        Bitmap prepared;
        const Bitmap *source = &bitmap;
        // When depth and orientation already fit, the encoder reads the caller's bitmap directly
        // with no copy. The early return below leaves `out` unchanged because nothing was appended
        // yet.
        if (depth != bitmap.bitsPerPixel || bitmap.viewPerspective != TOP_LEFT) {
            rc = PrepareForSave(bitmap, depth, prepared);
            if (rc != SUCCESS)
                return rc;
            source = &prepared;
        }
        rc = codec->save(out, *source, qualityFactor, flags);
    } catch (const std::bad_alloc &) {
        rc = ERR_NO_MEMORY;
    }
    // Cuts away whatever a failed encoder appended, keeping the bytes `out` held before the call.
    if (rc != SUCCESS)
        out.resize(start);
    return rc;
}

// The whole file is encoded in memory first, so an encoding failure never creates or changes a
// file.
int SaveBitmap(const std::string &path, const Bitmap &bitmap, int format, int bitsPerPixel, int qualityFactor,
               int flags) {
    if (path.empty())
        return ERR_INV_PARAMETER;
    std::vector<uint8_t> bytes;
    int rc = SaveBitmapMemory(bytes, bitmap, format, bitsPerPixel, qualityFactor, flags);
    if (rc != SUCCESS)
        return rc;
    return WriteFileSafely(path, bytes);
}

// Depth is checked here but `order` is not: any value other than ORDER_RGB leaves frames in BGR.
int LoadBitmapList(const std::string &path, BitmapList &list, int bitsPerPixel, int order) {
    if (bitsPerPixel != 0 && bitsPerPixel != 1 && bitsPerPixel != 4 && bitsPerPixel != 8 &&
        bitsPerPixel != 16 && bitsPerPixel != 24 && bitsPerPixel != 32)
        return ERR_INV_PARAMETER;
    FileBytes bytes;
    int rc = bytes.open(path);
    if (rc != SUCCESS)
        return rc;
    const Codec *codec = Sniff(bytes.data(), bytes.size(), FormatFromExtension(ExtensionOf(path)));
    if (!codec)
        return ERR_FILE_FORMAT;
    BitmapList result;
    try {
        // Formats without a list loader give a one-item list through the single-picture path at
        // the file's depth in BGR, so the loop below converts every item the same way.
        if (codec->loadList) {
            rc = codec->loadList(bytes.data(), bytes.size(), result);
        } else {
            Bitmap one;
            rc = LoadFromData(bytes.data(), bytes.size(), codec->format, one, 0, ORDER_BGR, nullptr, nullptr);
            if (rc == SUCCESS)
                result.items.push_back(std::move(one));
        }
        // Stops at the first failing item; the whole list is then dropped and `list` keeps its old
        // contents.
        for (size_t i = 0; rc == SUCCESS && i < result.items.size(); ++i) {
            rc = ToDepth(result.items[i], bitsPerPixel);
            if (order == ORDER_RGB)
                SwapRedBlue(result.items[i]);
        }
    } catch (const std::bad_alloc &) {
        rc = ERR_NO_MEMORY;
    }
    if (rc == SUCCESS && bytes.damaged())
        rc = ERR_FILE_READ;
    if (rc != SUCCESS)
        return rc;
    list = std::move(result);
    return SUCCESS;
}

int SaveBitmapList(const std::string &path, const BitmapList &list, int format, int bitsPerPixel,
                   int qualityFactor, int flags, const ListSaveOptions *options) {
    if (path.empty())
        return ERR_INV_PARAMETER;
    if (list.items.empty())
        return ERR_NO_BITMAP;
    const Codec *codec = FindCodec(format);
    if (!codec || !codec->saveList)
        return ERR_FORMAT_UNSUPPORTED;
    if (qualityFactor < 0 || qualityFactor > 255)
        return ERR_INV_PARAMETER;
    std::vector<uint8_t> bytes;
    int rc;
    try {
        BitmapList prepared;
        // Every frame is copied and converted on its own; with bitsPerPixel 0 each gets the depth
        // nearest its own, so a list may mix depths. One unallocated frame or unsupported depth
        // fails the whole save before anything is encoded or written.
        for (const Bitmap &item : list.items) {
            if (!item.allocated())
                return ERR_NO_BITMAP;
            const int depth = SavedDepth(format, bitsPerPixel ? bitsPerPixel : item.bitsPerPixel);
            if (depth == 0)
                return ERR_BITS_PER_PIXEL;
            Bitmap b;
            rc = PrepareForSave(item, depth, b);
            if (rc != SUCCESS)
                return rc;
            prepared.items.push_back(std::move(b));
        }
        rc = codec->saveList(bytes, prepared, qualityFactor, flags, options ? *options : ListSaveOptions{});
    } catch (const std::bad_alloc &) {
        rc = ERR_NO_MEMORY;
    }
    if (rc != SUCCESS)
        return rc;
    return WriteFileSafely(path, bytes);
}

int FormatFromExtension(const std::string &extension) {
    // Case and one leading dot are ignored: ".PNG" becomes "png" and maps to FILE_PNG, while
    // "..png" keeps a dot and maps to nothing.
    std::string e = Lower(extension);
    if (!e.empty() && e[0] == '.')
        e.erase(0, 1);
    struct Entry {
        const char *ext;
        int format;
    };
    static const Entry table[] = {
        {"jpg", FILE_JPEG},      {"jpeg", FILE_JPEG},   {"jpe", FILE_JPEG},  {"jff", FILE_JPEG},
        {"jfif", FILE_JPEG},     {"jtf", FILE_TIFF},    {"bmp", FILE_BMP},   {"dib", FILE_BMP},
        {"pcx", FILE_PCX},       {"dcx", FILE_DCX},     {"tif", FILE_TIFF},  {"tiff", FILE_TIFF},
        {"gif", FILE_GIF},       {"wmf", FILE_WMF},     {"emf", FILE_EMF},   {"xpm", FILE_XPM},
        {"cat", FILE_IFF},       {"iff", FILE_IFF},     {"lbm", FILE_IFF},   {"ilbm", FILE_IFF},
        {"psd", FILE_PSD},       {"png", FILE_PNG},     {"tga", FILE_TGA},   {"ras", FILE_SUNRASTER},
        {"sun", FILE_SUNRASTER}, {"pct", FILE_PICT},    {"pict", FILE_PICT}, {"cal", FILE_CALS},
        {"cals", FILE_CALS},     {"img", FILE_GEM},     {"ica", FILE_IOCA},  {"mac", FILE_MACPAINT},
        {"msp", FILE_MSP},       {"pcd", FILE_PHOTOCD}, {"eps", FILE_EPS},   {"fxs", FILE_WINFAX},
        {"fax", FILE_WINFAX},    {"g3", FILE_WINFAX},   {"wpg", FILE_WPG},   {"heic", FILE_HEIF},
        {"heif", FILE_HEIF},     {"webp", FILE_WEBP},   {"avif", FILE_AVIF}, {"pdf", FILE_PDF},
        {"raf", FILE_RAW},       {"cr2", FILE_RAW},     {"cr3", FILE_RAW},   {"crw", FILE_RAW},
        {"nef", FILE_RAW},       {"nrw", FILE_RAW},     {"arw", FILE_RAW},   {"srf", FILE_RAW},
        {"sr2", FILE_RAW},       {"dng", FILE_RAW},     {"orf", FILE_RAW},   {"rw2", FILE_RAW},
        {"pef", FILE_RAW},       {"srw", FILE_RAW},     {"kdc", FILE_RAW},   {"dcr", FILE_RAW},
        {"mrw", FILE_RAW},       {"x3f", FILE_RAW},     {"3fr", FILE_RAW},   {"erf", FILE_RAW},
        {"mef", FILE_RAW},       {"mos", FILE_RAW},     {"iiq", FILE_RAW},   {"rwl", FILE_RAW},
    };
    for (const auto &entry : table)
        if (e == entry.ext)
            return entry.format;
    return FILE_UNKNOWN;
}

const char *FormatName(int format) {
    // Never null: an unknown number gives an empty string.
    const Codec *c = FindCodec(format);
    return c ? c->name : "";
}

} // namespace imaging
