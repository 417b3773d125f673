// Bitmap storage for writers that set every pixel themselves.
//
// CreateBitmap clears the pixels it allocates. A decoder that is about to
// write every pixel of every row pays for that clearing twice on a large
// picture: once for the zero bytes and once more because the fresh pages were
// already cleared by the system. These entry points leave the pixel bytes of
// each row unset; the bytes that pad a row to a multiple of 4 are cleared, so
// a writer that fills every row's pixels leaves no unset byte behind.
#pragma once

#include "imaging/bitmap/Bitmap.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace imaging {

// As CreateBitmap (same arguments, checks and palette rules, no initial data),
// but the pixel bytes are left unset. The caller must write every pixel of
// every row before the bitmap is used, or drop the bitmap (a decoder that
// fails returns its error and never hands the bitmap out).
int CreateBitmapForOverwrite(Bitmap &bitmap, int width, int height, int bitsPerPixel,
                             int viewPerspective = TOP_LEFT, const std::vector<RgbQuad> *palette = nullptr);

// Resizes `bytes` to `size` without clearing the bytes beyond its old size
// where the standard library allows it (elsewhere they are cleared). Throws
// std::bad_alloc.
void ResizeForOverwrite(std::vector<uint8_t> &bytes, size_t size);

// Brings the pages of a large, freshly allocated buffer into memory on
// another thread while the caller fills it from the front. The system clears
// every new page before it first hands it out; for a decoder that runs on one
// core this moves that clearing to an idle one. Does nothing for buffers
// below 16 MB, inside a parallel region (batch workers keep the other cores
// busy), with one thread, or where the system cannot do it. The destructor
// waits for the thread; the buffer must outlive the object.
class PrefaultPages {
public:
    PrefaultPages(uint8_t *data, size_t size);
    ~PrefaultPages();
    PrefaultPages(const PrefaultPages &) = delete;
    PrefaultPages &operator=(const PrefaultPages &) = delete;

private:
    struct Worker;
    Worker *worker_ = nullptr;
};

} // namespace imaging
