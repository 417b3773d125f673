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
// where the standard library allows it (elsewhere they are cleared). Large
// buffers are asked to live on huge pages. Throws std::bad_alloc.
void ResizeForOverwrite(std::vector<uint8_t> &bytes, size_t size);

} // namespace imaging
