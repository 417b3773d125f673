// The bitmap record of the imaging library and the operations on its storage.
//
// A Bitmap is a value type: copying it copies its pixels. Pixels are stored
// row by row, each row padded to a multiple of 4 bytes. Colour pixels are in
// BGR(A) order; 16-bit pixels are 5-5-5 (x1555, blue in the low bits);
// 1-, 4- and 8-bit pixels are palette indices (most significant bits first
// inside a byte). The view perspective says which stored row is the top of the
// picture; row(y) always returns the picture's row y counted from the top.
#pragma once

#include "imaging/bitmap/Types.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace imaging {

// Stored row order.
enum ViewPerspective : int {
    TOP_LEFT = 1,    // stored row 0 is the top of the picture
    BOTTOM_LEFT = 4, // stored row 0 is the bottom of the picture (DIB order)
};

// Region combine modes of the SetBitmapRgn* calls.
enum RegionCombine : int {
    RGN_AND = 0,          // keep what is in both
    RGN_SET = 1,          // replace the region
    RGN_ANDNOTBITMAP = 2, // the new shape minus the old region
    RGN_ANDNOTRGN = 3,    // the old region minus the new shape
    RGN_OR = 4,           // union
    RGN_XOR = 5,          // symmetric difference
    RGN_SETNOT = 6,       // replace by everything outside the shape
};

// The shape that made (the last part of) a region, kept for outlines.
struct RegionShape {
    enum Kind : int { NONE, RECT, ROUND_RECT, ELLIPSE, POLYGON, MASK };
    Kind kind = NONE;
    Rect bounds{};        // rectangle, rounded rectangle, ellipse
    int ellipseWidth = 0; // rounded rectangle corner ellipse
    int ellipseHeight = 0;
    std::vector<Point> points; // polygon, in bitmap coordinates
    int combine = RGN_SET;
    bool operator==(const RegionShape &) const = default;
};

// A region: an 8-bit mask of the bitmap's size (0 outside, 255 inside) and the
// shapes that built it. Coordinates are the picture's (top-left origin).
struct Region {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> mask; // width * height bytes, row 0 = top
    std::vector<RegionShape> shapes;

    bool empty() const { return mask.empty(); }
    bool contains(int x, int y) const {
        return x >= 0 && y >= 0 && x < width && y < height && mask[static_cast<size_t>(y) * width + x] != 0;
    }
    const uint8_t *maskRow(int y) const { return mask.data() + static_cast<size_t>(y) * width; }
    uint8_t *maskRow(int y) { return mask.data() + static_cast<size_t>(y) * width; }
    bool operator==(const Region &) const = default;
};

struct Bitmap {
    int width = 0;
    int height = 0;
    int bitsPerPixel = 0; // 1, 4, 8, 16, 24 or 32; 0 when not allocated
    int bytesPerLine = 0; // stored row length, a multiple of 4
    int viewPerspective = TOP_LEFT;
    std::vector<RgbQuad> palette; // 2, 16 or 256 entries for <= 8 bits
    std::vector<uint8_t> data;    // bytesPerLine * height bytes
    Region region;                // empty = the whole bitmap
    int xResolution = 96;         // dots per inch
    int yResolution = 96;
    // Bitmap lists (animations, multi-page documents).
    int delay = 0;        // display time in milliseconds
    Color background = 0; // 0x00BBGGRR
    int left = 0;         // placement inside the animation's canvas
    int top = 0;
    bool transparent = false;
    Color transparentColor = 0;

    bool allocated() const { return bitsPerPixel != 0 && !data.empty(); }
    bool hasRegion() const { return !region.empty(); }

    // Stored row s (in storage order).
    uint8_t *storedRow(int s) { return data.data() + static_cast<size_t>(s) * bytesPerLine; }
    const uint8_t *storedRow(int s) const { return data.data() + static_cast<size_t>(s) * bytesPerLine; }
    // The picture's row y counted from the top, whatever the view perspective.
    uint8_t *row(int y) { return storedRow(viewPerspective == BOTTOM_LEFT ? height - 1 - y : y); }
    const uint8_t *row(int y) const { return storedRow(viewPerspective == BOTTOM_LEFT ? height - 1 - y : y); }

    bool operator==(const Bitmap &) const = default;
};

// Bytes of one stored row for the given width and depth.
int BytesPerLine(int width, int bitsPerPixel);

// Empties the record (no pixels, no palette, no region).
int InitBitmap(Bitmap &bitmap);

// Allocates width x height pixels of the given depth, filled with zero bytes.
// For <= 8 bits a palette is required: the given one (padded to 2^bits entries)
// or, when none is given, a grey ramp. `data`, when given, is copied in
// (bytesPerLine * height bytes, stored order).
int CreateBitmap(Bitmap &bitmap, int width, int height, int bitsPerPixel, int viewPerspective = TOP_LEFT,
                 const std::vector<RgbQuad> *palette = nullptr, const uint8_t *data = nullptr);

// An independent full copy (pixels, palette, region, list fields).
int CopyBitmap(Bitmap &target, const Bitmap &source);

// Releases the pixels; the record becomes empty.
int FreeBitmap(Bitmap &bitmap);

// Copies the rectangle (left, top, width, height) of the picture into target,
// which gets the source's depth and palette and top-left perspective. The
// rectangle is clipped to the picture; an empty result is ERR_INV_PARAMETER.
int CopyBitmapRect(Bitmap &target, const Bitmap &source, int left, int top, int width, int height);

// Reorders the stored rows so that target has the given perspective while
// showing the same picture. target may be source.
int ChangeBitmapViewPerspective(Bitmap &target, const Bitmap &source, int viewPerspective);

// Fills the picture (inside its region when it has one) with a 0x00BBGGRR
// colour; for <= 8 bits with the nearest palette entry.
int FillBitmap(Bitmap &bitmap, Color color);

// Colour of the pixel at (x, y) of the picture as 0x00BBGGRR (any depth), and
// setting it (nearest palette entry for <= 8 bits). Out-of-range is ignored / 0.
Color GetPixelColor(const Bitmap &bitmap, int x, int y);
void PutPixelColor(Bitmap &bitmap, int x, int y, Color color);

// Nearest palette index to a colour (squared RGB distance, first wins).
int NearestPaletteIndex(const std::vector<RgbQuad> &palette, Color color);

// Restores every pixel outside the bitmap's region from `original` (same
// size and depth). Effects compute on the whole bitmap (or its region's
// bounds) and call this so only the region changes. No region: nothing.
void RestoreOutsideRegion(Bitmap &bitmap, const Bitmap &original);

} // namespace imaging
