// Device-independent bitmaps (the body of BMP files, also found inside
// metafiles and clipboard data).
#pragma once

#include "imaging/codecs/CodecInternal.h"

namespace imaging::codec {

// Decodes a DIB: `info` starts at the info header (palette after it). The
// pixels are at `pixels` (pixelSize bytes) or, when null, right after the
// palette inside `info`.
int DecodeDib(const uint8_t *info, size_t infoSize, const uint8_t *pixels, size_t pixelSize, Bitmap &bitmap);
int DibInfo(const uint8_t *info, size_t infoSize, FileInfo &fi);

// A 40-byte BITMAPINFOHEADER with the palette (2^bits entries for <= 8 bits),
// then the pixels bottom-up; `bitmap` is top-left at a BMP depth.
void EncodeDibHeader(Writer &w, const Bitmap &bitmap, int bits);
void EncodeDibPixels(Writer &w, const Bitmap &bitmap);
// Header + palette + pixels.
size_t DibSize(const Bitmap &bitmap);

} // namespace imaging::codec
