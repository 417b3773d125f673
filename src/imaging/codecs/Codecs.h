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

// Loads the first page/frame. bitsPerPixel 0 keeps the file's depth; otherwise
// the picture is converted to it. order: ORDER_BGR (the only one we hold).
int LoadBitmap(const std::string &path, Bitmap &bitmap, int bitsPerPixel = 0, int order = ORDER_BGR,
               FileInfo *info = nullptr);
int LoadBitmapMemory(const uint8_t *data, size_t size, Bitmap &bitmap, int bitsPerPixel = 0,
                     int order = ORDER_BGR, FileInfo *info = nullptr);
int GetFileInfo(const std::string &path, FileInfo &info);

// Saves in `format` with `bitsPerPixel` (0 = the bitmap's own). qualityFactor
// 2 (best) ... 255 (smallest) for JPEG. flags: reserved, 0.
int SaveBitmap(const std::string &path, const Bitmap &bitmap, int format, int bitsPerPixel, int qualityFactor,
               int flags = 0);
// Saves into memory (same arguments); the bytes are appended to `out`.
int SaveBitmapMemory(std::vector<uint8_t> &out, const Bitmap &bitmap, int format, int bitsPerPixel,
                     int qualityFactor, int flags = 0);

// Every frame or page.
int LoadBitmapList(const std::string &path, BitmapList &list, int bitsPerPixel = 0, int order = ORDER_BGR);
int SaveBitmapList(const std::string &path, const BitmapList &list, int format, int bitsPerPixel,
                   int qualityFactor, int flags = 0);

// The format number for a file-name extension ("jpg", ".PNG" ...), FILE_UNKNOWN when none.
int FormatFromExtension(const std::string &extension);

} // namespace imaging
