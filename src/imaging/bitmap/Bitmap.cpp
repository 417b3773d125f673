/*
 * Allocates, copies and edits the pixel storage of Bitmap records. AllocateBitmap makes every size
 * and depth check and builds the record in a local before moving it into the caller's, so a
 * failure leaves the caller's bitmap untouched. CreateBitmap and CreateBitmapForOverwrite differ
 * only in whether the pixel bytes are zeroed. Skipping that zeroing relies on ResizeForOverwrite,
 * which under libstdc++ moves a vector's end pointer directly, and PrefaultPages can populate a
 * large new buffer on a helper thread while the caller fills it. The pixel accessors decode every
 * depth by hand, with palette depths packed most significant bits first, and row(y) hides the
 * stored row order.
 */
#include "imaging/bitmap/Bitmap.h"

#include "imaging/bitmap/BitmapAlloc.h"
#include "imaging/bitmap/Parallel.h"

#include <omp.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <thread>

#ifdef __linux__
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace imaging {

namespace {

// The depths every function here decodes; any other depth is refused at allocation.
bool ValidDepth(int bits) {
    return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

// Pictures above this many bytes are refused rather than attempted.
constexpr int64_t kMaxBitmapBytes = int64_t(1) << 34; // 16 GiB

// No huge-page hint on pixel buffers: with the usual system setting a hinted
// buffer makes the system compact memory on the spot when it is fragmented
// (after other programs ran), which cost a 72 MB decode up to 100 ms of
// system time in side-by-side runs, more than the hint ever saved.

#if defined(__GLIBCXX__) && !defined(_GLIBCXX_DEBUG) && !defined(_GLIBCXX_SANITIZE_VECTOR)
// libstdc++ keeps a vector's end in _M_impl._M_finish (protected in the base).
// Naming the member through a derived class gives a member pointer of the
// base, and a C-style cast reaches the protected base of the vector: both are
// defined behaviour; only the member's name is the library's own.
using VectorBase = std::_Vector_base<uint8_t, std::allocator<uint8_t>>;
// Derives from the vector's base only to name its protected end member. Set moves the end to
// data() + size without writing the bytes in between, which keep whatever the buffer held. Callers
// must keep size within capacity.
struct VectorEnd : VectorBase {
    static void Set(std::vector<uint8_t> &bytes, size_t size) {
        auto &base = (VectorBase &)bytes;
        (base.*(&VectorEnd::_M_impl))._M_finish = bytes.data() + size;
    }
};
// Tells ResizeForOverwrite the end pointer can be moved; in the other branch Set does nothing and
// resize, which zero-fills, is always used.
constexpr bool kCanSkipClearing = true;
#else
struct VectorEnd {
    static void Set(std::vector<uint8_t> &, size_t) {}
};
constexpr bool kCanSkipClearing = false;
#endif

// The checks of CreateBitmap; the pixel bytes are cleared or left unset.
int AllocateBitmap(Bitmap &bitmap, int width, int height, int bitsPerPixel, int viewPerspective,
                   const std::vector<RgbQuad> *palette, bool clear) {
    // Sizes must be positive, the depth one of the six, and the perspective one of the two enum
    // values.
    if (width <= 0 || height <= 0 || !ValidDepth(bitsPerPixel) ||
        (viewPerspective != TOP_LEFT && viewPerspective != BOTTOM_LEFT))
        return ERR_INV_PARAMETER;
    // Keeps width * 32 bits far from int overflow, so the row length fits an int at every depth.
    if (width > std::numeric_limits<int>::max() / 32)
        return ERR_NO_MEMORY;
    const int stride = BytesPerLine(width, bitsPerPixel);
    // Refused before allocating: 10000 x 10000 at 32 bits is 400 MB and passes, while anything
    // over 16 GiB returns ERR_NO_MEMORY without trying.
    if (int64_t(stride) * height > kMaxBitmapBytes)
        return ERR_NO_MEMORY;
    Bitmap result;
    const size_t bytes = size_t(stride) * size_t(height);
    try {
        if (clear) {
            result.data.resize(bytes);
        } else {
            // Leaves the pixel bytes unset, for callers that write every pixel themselves.
            ResizeForOverwrite(result.data, bytes);
        }
    } catch (const std::bad_alloc &) {
        return ERR_NO_MEMORY;
    }
    if (!clear) {
        // The bytes after the last pixel of each row are nobody's to write.
        const size_t used = (size_t(width) * size_t(bitsPerPixel) + 7) / 8;
        if (used < size_t(stride))
            for (int y = 0; y < height; ++y)
                std::memset(result.data.data() + size_t(y) * size_t(stride) + used, 0, size_t(stride) - used);
    }
    result.width = width;
    result.height = height;
    result.bitsPerPixel = bitsPerPixel;
    result.bytesPerLine = stride;
    result.viewPerspective = viewPerspective;
    if (bitsPerPixel <= 8) {
        // Palette depths always get exactly 2^bits entries. A given palette is copied, then cut or
        // padded with zero entries; with no palette the entries form a grey ramp.
        const size_t entries = size_t(1) << bitsPerPixel;
        if (palette && !palette->empty()) {
            result.palette = *palette;
            result.palette.resize(entries);
        } else {
            result.palette.resize(entries);
            for (size_t i = 0; i < entries; ++i) {
                // Even steps from 0 to 255: 16 entries give i * 17, and 2 entries give 0 and 255.
                const auto v = uint8_t(i * 255 / (entries - 1));
                result.palette[i] = RgbQuad{v, v, v, 0};
            }
        }
    }
    // The caller's bitmap changes only here, after every step has succeeded.
    bitmap = std::move(result);
    return SUCCESS;
}

} // namespace

void ResizeForOverwrite(std::vector<uint8_t> &bytes, size_t size) {
    // Shrinking, an equal size, and builds without the end-pointer trick fall back to an ordinary
    // resize.
    if (!kCanSkipClearing || size <= bytes.size()) {
        bytes.resize(size);
        return;
    }
    // Growing past capacity needs a new buffer. Only the old elements are copied, then the vectors
    // swap, so Set below stays within the reserved capacity.
    if (size > bytes.capacity()) {
        // A fresh buffer: nothing of the old one is kept beyond its size.
        std::vector<uint8_t> fresh;
        fresh.reserve(size);
        fresh.insert(fresh.end(), bytes.begin(), bytes.end());
        bytes.swap(fresh);
    }
    // Bytes between the old size and the new one are left as the allocator gave them.
    VectorEnd::Set(bytes, size);
}

struct PrefaultPages::Worker {
    std::atomic<bool> stop{false};
    std::thread thread;
};

PrefaultPages::PrefaultPages([[maybe_unused]] uint8_t *data, [[maybe_unused]] size_t size) {
#if defined(__linux__) && defined(MADV_POPULATE_WRITE)
    // Only buffers of 16 MiB or more, outside a parallel region and with at least two threads, get
    // a helper thread; otherwise the caller's writes fault in the pages.
    constexpr size_t kMinBytes = size_t(16) << 20;
    if (!data || size < kMinBytes || omp_in_parallel() || ParallelThreadCount() < 2)
        return;
    try {
        auto owned = std::make_unique<Worker>();
        Worker *worker = owned.get();
        worker->thread = std::thread([worker, data, size] {
            // Piece by piece, so the caller that waits for us never waits long.
            constexpr size_t kPiece = size_t(2) << 20;
            // begin rounds up and end rounds down to page boundaries, so only whole pages inside
            // the buffer are touched. Each madvise call covers at most 2 MiB, and stop is checked
            // between calls.
            const auto page = uintptr_t(sysconf(_SC_PAGESIZE));
            const uintptr_t begin = (reinterpret_cast<uintptr_t>(data) + page - 1) & ~(page - 1);
            const uintptr_t end = (reinterpret_cast<uintptr_t>(data) + size) & ~(page - 1);
            for (uintptr_t at = begin; at < end && !worker->stop.load(std::memory_order_relaxed);
                 at += kPiece) {
                if (madvise(reinterpret_cast<void *>(at), std::min<uintptr_t>(kPiece, end - at),
                            MADV_POPULATE_WRITE) != 0)
                    break; // an older system, or no memory left: the caller's writes fault as usual
            }
        });
        // Handed to worker_ only once the thread exists; if starting it throws, owned deletes the
        // worker.
        worker_ = owned.release();
    } catch (...) {
        // No thread: the pages come in as the caller writes them.
    }
#endif
}

// Sets stop and joins before deleting, so the helper finishes its current piece and never outlives
// the object; the buffer must stay valid until then.
PrefaultPages::~PrefaultPages() {
    if (!worker_)
        return;
    worker_->stop = true;
    worker_->thread.join();
    delete worker_;
}

int CreateBitmapForOverwrite(Bitmap &bitmap, int width, int height, int bitsPerPixel, int viewPerspective,
                             const std::vector<RgbQuad> *palette) {
    return AllocateBitmap(bitmap, width, height, bitsPerPixel, viewPerspective, palette, false);
}

// Fixed texts for the library's result codes; any code not listed reads as error.
const char *ResultText(int result) {
    switch (result) {
    case SUCCESS: return "success";
    case FAILURE: return "failure";
    case ERR_NO_MEMORY: return "not enough memory";
    case ERR_NO_BITMAP: return "the bitmap holds no pixels";
    case ERR_INV_PARAMETER: return "invalid parameter";
    case ERR_USER_ABORT: return "stopped by the user";
    case ERR_FILE_NOT_FOUND: return "file not found";
    case ERR_FILE_READ: return "cannot read the file";
    case ERR_FILE_WRITE: return "cannot write the file";
    case ERR_FILE_FORMAT: return "unknown file format";
    case ERR_FORMAT_UNSUPPORTED: return "unsupported variant of the format";
    case ERR_FILE_CORRUPT: return "damaged file";
    case ERR_BITS_PER_PIXEL: return "the format cannot hold this colour depth";
    case ERR_NO_REGION: return "no region";
    default: return "error";
    }
}

int BytesPerLine(int width, int bitsPerPixel) {
    // Computed in 64 bits and rounded up to whole 32-bit words: width 10 at 24 bits is 240 bits,
    // so 8 words or 32 bytes; width 3 at 1 bit still takes 4 bytes.
    const int64_t bits = int64_t(width) * bitsPerPixel;
    return int(((bits + 31) / 32) * 4);
}

int InitBitmap(Bitmap &bitmap) {
    bitmap = Bitmap{};
    return SUCCESS;
}

int CreateBitmap(Bitmap &bitmap, int width, int height, int bitsPerPixel, int viewPerspective,
                 const std::vector<RgbQuad> *palette, const uint8_t *data) {
    // Given pixels overwrite every byte: no need to clear them first.
    Bitmap result;
    // Zeroing is asked for only when no data is given.
    const int rc =
        AllocateBitmap(result, width, height, bitsPerPixel, viewPerspective, palette, data == nullptr);
    if (rc != SUCCESS)
        return rc;
    if (data)
        std::memcpy(result.data.data(), data, result.data.size());
    bitmap = std::move(result);
    return SUCCESS;
}

int CopyBitmap(Bitmap &target, const Bitmap &source) {
    if (!source.allocated())
        return ERR_NO_BITMAP;
    // Copying a bitmap onto itself does nothing.
    if (&target == &source)
        return SUCCESS;
    try {
        // The whole record is assigned, including region, resolution and the bitmap-list fields;
        // an allocation failure becomes ERR_NO_MEMORY.
        target = source;
    } catch (const std::bad_alloc &) {
        return ERR_NO_MEMORY;
    }
    return SUCCESS;
}

int FreeBitmap(Bitmap &bitmap) {
    bitmap = Bitmap{};
    return SUCCESS;
}

int CopyBitmapRect(Bitmap &target, const Bitmap &source, int left, int top, int width, int height) {
    if (!source.allocated())
        return ERR_NO_BITMAP;
    const int x0 = std::max(0, left), y0 = std::max(0, top);
    // The far edges are summed in 64 bits so a large left + width cannot overflow, then clipped.
    // Example: a 100 x 80 source with rect (-10, 70, 50, 50) gives x0 0, y0 70, x1 40 and y1 80, a
    // 40 x 10 result.
    const int x1 = int(std::min<int64_t>(source.width, int64_t(left) + width));
    const int y1 = int(std::min<int64_t>(source.height, int64_t(top) + height));
    if (width <= 0 || height <= 0 || x1 <= x0 || y1 <= y0)
        return ERR_INV_PARAMETER;
    Bitmap result;
    // The result is created zeroed, which the sub-byte loop relies on when it merges pixels into
    // bytes.
    int rc = CreateBitmap(result, x1 - x0, y1 - y0, source.bitsPerPixel, TOP_LEFT, &source.palette);
    if (rc != SUCCESS)
        return rc;
    const int bpp = source.bitsPerPixel;
    for (int y = y0; y < y1; ++y) {
        const uint8_t *src = source.row(y);
        uint8_t *dst = result.row(y - y0);
        if (bpp >= 8) {
            const int bytes = bpp / 8;
            std::memcpy(dst, src + size_t(x0) * bytes, size_t(x1 - x0) * bytes);
        } else {
            // Sub-byte pixels: move them one by one.
            const int perByte = 8 / bpp, mask = (1 << bpp) - 1;
            for (int x = x0; x < x1; ++x) {
                // Pixel x sits in byte x / perByte, with the leftmost pixel in the high bits.
                // Example at 4 bits: x = 3 is in byte 1 at shift (2 - 1 - 1) * 4 = 0, the low
                // nibble.
                const int v = (src[x / perByte] >> ((perByte - 1 - x % perByte) * bpp)) & mask;
                const int dx = x - x0;
                const int shift = (perByte - 1 - dx % perByte) * bpp;
                dst[dx / perByte] = uint8_t((dst[dx / perByte] & ~(mask << shift)) | (v << shift));
            }
        }
    }
    // Only pixels, depth, palette and resolution carry over; region and list fields start fresh.
    result.xResolution = source.xResolution;
    result.yResolution = source.yResolution;
    target = std::move(result);
    return SUCCESS;
}

int ChangeBitmapViewPerspective(Bitmap &target, const Bitmap &source, int viewPerspective) {
    if (!source.allocated())
        return ERR_NO_BITMAP;
    if (viewPerspective != TOP_LEFT && viewPerspective != BOTTOM_LEFT)
        return ERR_INV_PARAMETER;
    if (&target != &source) {
        int rc = CopyBitmap(target, source);
        if (rc != SUCCESS)
            return rc;
    }
    // Already in the wanted order: the copy made above, if any, is the result.
    if (target.viewPerspective == viewPerspective)
        return SUCCESS;
    // Same picture, rows stored the other way round.
    std::vector<uint8_t> tmp(size_t(target.bytesPerLine));
    // Swaps stored rows from both ends inward; an odd height leaves the middle row in place. With
    // the flag flipped, row(y) then returns the same picture rows.
    for (int a = 0, b = target.height - 1; a < b; ++a, --b) {
        std::memcpy(tmp.data(), target.storedRow(a), tmp.size());
        std::memcpy(target.storedRow(a), target.storedRow(b), tmp.size());
        std::memcpy(target.storedRow(b), tmp.data(), tmp.size());
    }
    target.viewPerspective = viewPerspective;
    return SUCCESS;
}

int NearestPaletteIndex(const std::vector<RgbQuad> &palette, Color color) {
    int best = 0, bestDistance = std::numeric_limits<int>::max();
    const int r = ColorR(color), g = ColorG(color), b = ColorB(color);
    for (size_t i = 0; i < palette.size(); ++i) {
        const int dr = palette[i].red - r, dg = palette[i].green - g, db = palette[i].blue - b;
        const int d = dr * dr + dg * dg + db * db;
        // Strictly smaller, so ties go to the earliest entry. An exact match ends the search, and
        // an empty palette gives 0.
        if (d < bestDistance) {
            bestDistance = d;
            best = int(i);
            if (d == 0)
                break;
        }
    }
    return best;
}

Color GetPixelColor(const Bitmap &bitmap, int x, int y) {
    if (!bitmap.allocated() || x < 0 || y < 0 || x >= bitmap.width || y >= bitmap.height)
        return 0;
    const uint8_t *p = bitmap.row(y);
    switch (bitmap.bitsPerPixel) {
    case 32: p += size_t(x) * 4; return MakeColor(p[2], p[1], p[0]);
    case 24: p += size_t(x) * 3; return MakeColor(p[2], p[1], p[0]);
    case 16: {
        // Little-endian 5-5-5. Each 5-bit value becomes 8 bits by repeating its top bits: 31 gives
        // 255, 16 gives 132.
        const unsigned v = p[size_t(x) * 2] | (p[size_t(x) * 2 + 1] << 8);
        const unsigned r = (v >> 10) & 31, g = (v >> 5) & 31, b = v & 31;
        return MakeColor(uint8_t((r << 3) | (r >> 2)), uint8_t((g << 3) | (g >> 2)),
                         uint8_t((b << 3) | (b >> 2)));
    }
    default: {
        const int bpp = bitmap.bitsPerPixel, perByte = 8 / bpp;
        const int index = (p[x / perByte] >> ((perByte - 1 - x % perByte) * bpp)) & ((1 << bpp) - 1);
        // An index beyond a short palette reads as black.
        if (size_t(index) >= bitmap.palette.size())
            return 0;
        const RgbQuad &q = bitmap.palette[size_t(index)];
        return MakeColor(q.red, q.green, q.blue);
    }
    }
}

void PutPixelColor(Bitmap &bitmap, int x, int y, Color color) {
    if (!bitmap.allocated() || x < 0 || y < 0 || x >= bitmap.width || y >= bitmap.height)
        return;
    uint8_t *p = bitmap.row(y);
    switch (bitmap.bitsPerPixel) {
    case 32:
        p += size_t(x) * 4;
        // The fourth byte of a 32-bit pixel is left as it was.
        p[0] = ColorB(color), p[1] = ColorG(color), p[2] = ColorR(color);
        break;
    case 24:
        p += size_t(x) * 3;
        p[0] = ColorB(color), p[1] = ColorG(color), p[2] = ColorR(color);
        break;
    case 16: {
        // Keeps the top 5 bits of each channel and leaves bit 15 clear.
        const unsigned v = ((ColorR(color) >> 3) << 10) | ((ColorG(color) >> 3) << 5) | (ColorB(color) >> 3);
        p[size_t(x) * 2] = uint8_t(v & 0xFF);
        p[size_t(x) * 2 + 1] = uint8_t(v >> 8);
        break;
    }
    default: {
        const int bpp = bitmap.bitsPerPixel, perByte = 8 / bpp;
        // Palette depths store the nearest entry's index, not the colour itself, and insert it
        // without disturbing the other pixels that share the byte.
        const int index = NearestPaletteIndex(bitmap.palette, color);
        const int shift = (perByte - 1 - x % perByte) * bpp, mask = (1 << bpp) - 1;
        p[x / perByte] = uint8_t((p[x / perByte] & ~(mask << shift)) | (index << shift));
    }
    }
}

int FillBitmap(Bitmap &bitmap, Color color) {
    if (!bitmap.allocated())
        return ERR_NO_BITMAP;
    const int bpp = bitmap.bitsPerPixel;
    // Per pixel when the depth packs palette indices or a region limits the fill; rows run in
    // parallel, and each row is written by one task.
    if (bpp < 16 || bitmap.hasRegion()) {
        // Palette depths and regions: pixel by pixel.
        const bool region = bitmap.hasRegion();
        ParallelRows(0, bitmap.height, [&](int y) {
            for (int x = 0; x < bitmap.width; ++x)
                if (!region || bitmap.region.contains(x, y))
                    PutPixelColor(bitmap, x, y, color);
        });
        return SUCCESS;
    }
    // Build one row, then copy it.
    Bitmap one;
    // For 32 bits the template row starts zeroed and PutPixelColor sets only three bytes, so
    // filled pixels get a zero fourth byte.
    CreateBitmap(one, bitmap.width, 1, bpp);
    for (int x = 0; x < bitmap.width; ++x)
        PutPixelColor(one, x, 0, color);
    // Every row is identical, so stored order does not matter, and the padding is copied with it.
    for (int y = 0; y < bitmap.height; ++y)
        std::memcpy(bitmap.storedRow(y), one.storedRow(0), size_t(bitmap.bytesPerLine));
    return SUCCESS;
}

void RestoreOutsideRegion(Bitmap &bitmap, const Bitmap &original) {
    // Without a region, or with an original of another size or depth, nothing is restored.
    if (!bitmap.hasRegion() || original.width != bitmap.width || original.height != bitmap.height ||
        original.bitsPerPixel != bitmap.bitsPerPixel)
        return;
    const int bpp = bitmap.bitsPerPixel;
    ParallelRows(0, bitmap.height, [&](int y) {
        // The mask is indexed by picture rows at the bitmap's width; a zero byte marks a pixel
        // outside the region, which takes the original's value.
        const uint8_t *m = bitmap.region.maskRow(y);
        uint8_t *dst = bitmap.row(y);
        const uint8_t *src = original.row(y);
        if (bpp >= 8) {
            const int bytes = bpp / 8;
            for (int x = 0; x < bitmap.width; ++x)
                if (!m[x])
                    std::memcpy(dst + size_t(x) * bytes, src + size_t(x) * bytes, size_t(bytes));
        } else {
            // Sub-byte pixels are copied by mask and shift, so neighbours inside the same byte
            // keep their new values.
            const int perByte = 8 / bpp, mask = (1 << bpp) - 1;
            for (int x = 0; x < bitmap.width; ++x)
                if (!m[x]) {
                    const int shift = (perByte - 1 - x % perByte) * bpp;
                    const int v = (src[x / perByte] >> shift) & mask;
                    dst[x / perByte] = uint8_t((dst[x / perByte] & ~(mask << shift)) | (v << shift));
                }
        }
    });
}

} // namespace imaging
