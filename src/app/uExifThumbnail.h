// What the thumbnail browser reads from the head of a JPEG file without
// decoding it: the picture's size, its EXIF orientation and where the
// camera's embedded thumbnail (EXIF IFD1, itself a small JPEG) lies. Free of
// Qt; every offset is checked against the bytes given, so a damaged or
// hostile header only gives "not found".
#pragma once

#include <cstddef>
#include <cstdint>

namespace ovo {

struct TJpegHead {
    int width = 0; // from the frame header (0: not reached within the bytes)
    int height = 0;
    int orientation = 1;        // EXIF orientation 1 ... 8 (1 when absent)
    size_t thumbnailOffset = 0; // of the embedded JPEG inside the bytes given
    size_t thumbnailLength = 0; // 0: none
};

// Scans the markers of a JPEG file's first `size` bytes up to the frame
// header. False when the bytes do not start a JPEG.
bool ScanJpegHead(const uint8_t *data, size_t size, TJpegHead &head);

// True when an embedded thumbnail of thumbWidth x thumbHeight can stand for a
// picture of width x height at `maxSide` pixels: its longer side reaches
// maxSide and its proportion is the picture's within 2 % (cameras letterbox
// their thumbnails of 3:2 and 16:9 pictures into 4:3, which would show bars).
bool EmbeddedThumbnailFits(int thumbWidth, int thumbHeight, int width, int height, int maxSide);

} // namespace ovo
