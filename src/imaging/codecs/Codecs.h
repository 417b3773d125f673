// Loading and saving pictures. The format of a file is found from its content,
// never from its name.
#pragma once

#include "imaging/bitmap/Bitmap.h"
#include "imaging/bitmap/BitmapList.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace imaging {

// File format numbers (the save table's numbers).
enum FileFormat : int {
    FILE_UNKNOWN = 0,
    FILE_PCX = 1,
    FILE_GIF = 2,
    FILE_TIFF = 3,
    FILE_TGA = 4,
    FILE_BMP = 6,
    FILE_JPEG = 10,
    FILE_WMF = 15,
    FILE_SUNRASTER = 55,
    FILE_PICT = 56,
    FILE_PNG = 75,
    FILE_PSD = 76,
    FILE_XPM = 109,
    FILE_IFF = 112,
    FILE_EMF = 116,
    FILE_PDF = 150,
    // Formats we read but do not write.
    FILE_DCX = 201,      // multi-page PCX
    FILE_CALS = 202,     // CALS raster type 1
    FILE_GEM = 203,      // GEM IMG
    FILE_IOCA = 204,     // IBM IOCA image segments
    FILE_MACPAINT = 205, // MacPaint
    FILE_MSP = 206,      // Microsoft Paint 1 and 2
    FILE_PHOTOCD = 207,  // Kodak PhotoCD (base resolution)
    FILE_EPS = 208,      // encapsulated PostScript (raster preview)
    FILE_WINFAX = 209,   // WinFax
    FILE_WPG = 210,      // WordPerfect Graphics
    FILE_RAW = 211,      // camera RAW (every format LibRaw reads)
    FILE_HEIF = 212,     // HEIC / HEIF
    FILE_WEBP = 213,     // WebP
    FILE_AVIF = 214,     // AVIF
};

// Byte order of loaded colour pixels.
enum ColorOrder : int { ORDER_RGB = 0, ORDER_BGR = 1 };

struct FileInfo {
    int format = FILE_UNKNOWN;
    std::string formatName; // "JPEG", "BMP" ...
    int width = 0;
    int height = 0;
    int bitsPerPixel = 0;
    int xResolution = 0;
    int yResolution = 0;
    int pageCount = 1;
    int64_t fileSize = 0;
    std::string compression; // "JPEG", "LZW", "RLE", "none" ...
};

// Optional settings of a load.
struct LoadOptions {
    // Decode at 1/n of the size (1, 2, 4 or 8) where the format can do it
    // cheaply (JPEG: DCT scaling; camera RAW: half size for n >= 2); other
    // formats load at full size. For thumbnails.
    int scaleDenominator = 1;
    // Turn the picture upright by its EXIF orientation (JPEG, TIFF, RAW, HEIF).
    bool applyOrientation = true;
};

// Loads the first page/frame. bitsPerPixel 0 keeps the file's depth; otherwise
// the picture is converted to it. order: ORDER_BGR (the only one we hold).
// Pictures load in top-left view perspective; 32-bit pictures carry alpha in
// their fourth byte. Failure leaves `bitmap` untouched.
int LoadBitmap(const std::string &path, Bitmap &bitmap, int bitsPerPixel = 0, int order = ORDER_BGR,
               FileInfo *info = nullptr, const LoadOptions *options = nullptr);
int LoadBitmapMemory(const uint8_t *data, size_t size, Bitmap &bitmap, int bitsPerPixel = 0,
                     int order = ORDER_BGR, FileInfo *info = nullptr, const LoadOptions *options = nullptr);
// The same loads under the names the callers of the file and memory loaders use.
int LoadFile(const std::string &path, Bitmap &bitmap, int bitsPerPixel = 0, int order = ORDER_BGR,
             FileInfo *info = nullptr, const LoadOptions *options = nullptr);
int LoadMemory(const uint8_t *data, size_t size, Bitmap &bitmap, int bitsPerPixel = 0, int order = ORDER_BGR,
               FileInfo *info = nullptr, const LoadOptions *options = nullptr);

// Size, depth and format without decoding the pixels.
int GetFileInfo(const std::string &path, FileInfo &info);
int GetFileInfoMemory(const uint8_t *data, size_t size, FileInfo &info);

// Saves in `format` with `bitsPerPixel` (0 = the bitmap's own). qualityFactor
// 2 (best) ... 255 (smallest) for JPEG. flags: reserved, 0.
// A depth the format cannot hold is written as the nearest one it holds
// (see SavedDepth). The file is written beside the target under a temporary
// name and renamed over it only when complete: a failed save returns a
// negative code and leaves an existing file untouched.
// The comments set with SetComment go into JPEG, TIFF and PNG files.
int SaveBitmap(const std::string &path, const Bitmap &bitmap, int format, int bitsPerPixel, int qualityFactor,
               int flags = 0);
// Saves into memory (same arguments); the bytes are appended to `out`.
int SaveBitmapMemory(std::vector<uint8_t> &out, const Bitmap &bitmap, int format, int bitsPerPixel,
                     int qualityFactor, int flags = 0);
// The depth SaveBitmap writes for `format` when asked for `bitsPerPixel`
// (0 = unknown format or depth).
int SavedDepth(int format, int bitsPerPixel);

// Settings of a list save (animated GIF).
struct ListSaveOptions {
    int width = 0;  // logical screen; 0 = the largest frame extent
    int height = 0; //
    int loop = 0;   // repetitions: 0 = endless, n = n extra plays, -1 = play once (no loop block)
    Color background = 0;
    std::vector<RgbQuad> globalPalette; // empty = the first frame's palette
};

// Every frame or page. Frames keep their own size and carry their placement
// (left, top), delay, background and transparent colour.
int LoadBitmapList(const std::string &path, BitmapList &list, int bitsPerPixel = 0, int order = ORDER_BGR);
// GIF (format 2): one frame per item with its delay (milliseconds, stored in
// hundredths) and placement; PDF (format 150): one page per item.
int SaveBitmapList(const std::string &path, const BitmapList &list, int format, int bitsPerPixel,
                   int qualityFactor, int flags = 0, const ListSaveOptions *options = nullptr);

// The format number for a file-name extension ("jpg", ".PNG" ...), FILE_UNKNOWN when none.
int FormatFromExtension(const std::string &extension);
// "JPEG", "BMP" ... for a format number ("" when unknown).
const char *FormatName(int format);

// ---------------------------------------------------------------- comments
// Comments are numbered 0 ... COMMENT_COUNT - 1; each number stands for one
// EXIF/TIFF tag (CommentSlot lists them). A comment's bytes are:
//  - text tags: the text followed by one NUL byte;
//  - number tags: the values in little-endian order, 2 bytes per SHORT,
//    4 per LONG, 8 per RATIONAL (numerator, denominator);
//  - UNDEFINED tags (versions, user comment ...): the raw bytes.
constexpr int COMMENT_COUNT = 244;

enum CommentSlot : int {
    CMT_ARTIST = 0,
    CMT_COPYRIGHT = 1,
    CMT_DATETIME = 2,
    CMT_DESCRIPTION = 3,
    CMT_HOSTCOMPUTER = 4,
    CMT_MAKE = 5,
    CMT_MODEL = 6,
    CMT_DOCUMENTNAME = 7,
    CMT_PAGENAME = 8,
    CMT_SOFTWARE = 9,
    CMT_COMMENT = 10, // free text: the JPEG COM segment, the PNG "Comment" text
    CMT_ORIENTATION = 11,
    CMT_XRESOLUTION = 12,
    CMT_YRESOLUTION = 13,
    CMT_RESOLUTIONUNIT = 14,
    CMT_EXPOSURETIME = 20,
    CMT_FNUMBER = 21,
    CMT_EXPOSUREPROGRAM = 22,
    CMT_ISOSPEED = 23,
    CMT_EXIFVERSION = 24,
    CMT_DATETIMEORIGINAL = 25,
    CMT_DATETIMEDIGITIZED = 26,
    CMT_SHUTTERSPEED = 27,
    CMT_APERTURE = 28,
    CMT_BRIGHTNESS = 29,
    CMT_EXPOSUREBIAS = 30,
    CMT_MAXAPERTURE = 31,
    CMT_SUBJECTDISTANCE = 32,
    CMT_METERINGMODE = 33,
    CMT_LIGHTSOURCE = 34,
    CMT_FLASH = 35,
    CMT_FOCALLENGTH = 36,
    CMT_USERCOMMENT = 37,
    CMT_FLASHPIXVERSION = 38,
    CMT_COLORSPACE = 39,
    CMT_SENSINGMETHOD = 40,
    CMT_FILESOURCE = 41,
    CMT_SCENETYPE = 42,
};

// Size of comment `index` of the file (buffer null), or copies it into buffer
// (at most `size` bytes) and returns the bytes copied. 0: the file has no
// such comment; negative: failure (file not found, index out of range).
int ReadFileComment(const std::string &path, int index, uint8_t *buffer, int size, int flags = 0);
// Sets comment `index` for every later JPEG, TIFF and PNG save; null data or
// size 0 removes it. The bytes are checked against the tag's type.
int SetComment(int index, const uint8_t *data, int size);
// The comment currently set (same rules as ReadFileComment).
int GetComment(int index, uint8_t *buffer, int size);
// Removes every comment set.
void ClearComments();

// The EXIF fields a photo viewer shows, read from a file (empty texts and
// zeros where the file has none).
struct ExifSummary {
    int width = 0, height = 0;
    std::string dateTime, model, make, software, copyright, description, exifVersion, flashPixVersion;
    double focalLength = 0, apertureValue = 0, exposureTime = 0, shutterSpeedValue = 0, brightnessValue = 0;
    int isoSpeed = 0, exposureProgram = 0, meteringMode = 0, lightSource = 0, flash = 0, sensingMethod = 0,
        fileSource = 0, sceneType = 0;
};
int ReadExifSummary(const std::string &path, ExifSummary &summary);

} // namespace imaging
