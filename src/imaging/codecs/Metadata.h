// Metadata the encoders write and the decoders honour: the comments set with
// SetComment and the EXIF orientation.
#pragma once

#include "imaging/bitmap/Bitmap.h"

#include <cstdint>
#include <string>
#include <vector>

namespace imaging::codec {

struct SaveMetadata {
    // TIFF-structured EXIF block ("II*\0" ...), without the "Exif\0\0" prefix
    // of JPEG; empty when no EXIF comment is set. Orientation is always 1.
    std::vector<uint8_t> exif;
    std::string comment; // CMT_COMMENT text, without its NUL
};

// The comments set now, ready for an encoder.
SaveMetadata CurrentSaveMetadata();

// Writes the comments set now into a TIFF file in memory (the tags of the
// first directory and its EXIF directory). Nothing set: nothing changes.
int AddMetadataToTiff(std::vector<uint8_t> &tiff);

// The orientation (1 ... 8) in a TIFF-structured EXIF block; 1 when absent.
int ExifOrientation(const uint8_t *tiff, size_t size);
// The orientation of a JPEG file's EXIF segment; 1 when absent.
int JpegExifOrientation(const uint8_t *jpeg, size_t size);
// Turns a picture upright: orientation 2 ... 8 as EXIF defines them.
int ApplyOrientation(Bitmap &bitmap, int orientation);

} // namespace imaging::codec
