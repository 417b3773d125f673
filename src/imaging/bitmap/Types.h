// Basic value types and result codes shared by the whole imaging library.
#pragma once

#include <cstdint>

namespace imaging {

// Results: 1 is success, negative values name the failure.
enum Result : int {
    SUCCESS = 1,
    FAILURE = -1,                 // unspecified failure
    ERR_NO_MEMORY = -2,           // the picture is too large to allocate
    ERR_NO_BITMAP = -3,           // the bitmap holds no pixels
    ERR_INV_PARAMETER = -13,      // an argument is out of range
    ERR_USER_ABORT = -21,         // the status callback asked to stop
    ERR_FILE_NOT_FOUND = -10,     // the file does not exist or cannot be opened
    ERR_FILE_READ = -7,           // reading failed
    ERR_FILE_WRITE = -8,          // writing failed (disk full, no right)
    ERR_FILE_FORMAT = -9,         // not a file of a format we read
    ERR_FORMAT_UNSUPPORTED = -14, // known format, but this variant is not supported
    ERR_FILE_CORRUPT = -15,       // the file is damaged or truncated
    ERR_BITS_PER_PIXEL = -16,     // the format cannot hold this depth
    ERR_NO_REGION = -30,          // the bitmap has no region
};

// Human-readable text of a result code (English, for logs and the CLI).
const char *ResultText(int result);

// Colours are 0x00BBGGRR.
using Color = uint32_t;
constexpr Color MakeColor(uint8_t r, uint8_t g, uint8_t b) {
    return Color(r) | (Color(g) << 8) | (Color(b) << 16);
}
constexpr uint8_t ColorR(Color c) {
    return uint8_t(c & 0xFF);
}
constexpr uint8_t ColorG(Color c) {
    return uint8_t((c >> 8) & 0xFF);
}
constexpr uint8_t ColorB(Color c) {
    return uint8_t((c >> 16) & 0xFF);
}

// A palette entry in file order: blue, green, red, reserved.
struct RgbQuad {
    uint8_t blue = 0;
    uint8_t green = 0;
    uint8_t red = 0;
    uint8_t reserved = 0;
    bool operator==(const RgbQuad &) const = default;
};
constexpr RgbQuad MakeQuad(uint8_t r, uint8_t g, uint8_t b) {
    return RgbQuad{b, g, r, 0};
}

struct Point {
    int32_t x = 0;
    int32_t y = 0;
    bool operator==(const Point &) const = default;
};

// Left/top inclusive, right/bottom exclusive.
struct Rect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
    int32_t width() const { return right - left; }
    int32_t height() const { return bottom - top; }
    bool isEmpty() const { return right <= left || bottom <= top; }
    bool operator==(const Rect &) const = default;
};

} // namespace imaging
