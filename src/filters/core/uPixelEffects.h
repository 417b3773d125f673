// The editor's own one-click pixel routines: sepia, blue tone, wind, diagonal
// wind, the three mirrors, the line frame and the tile image.
//
// They work on 24-bit rasters (imaging::Bitmap, BGR, top row first). A raster
// of another depth or view perspective is first brought to 24 bits, top row
// first. The routines that return a raster take the input over (pass it with
// std::move) and hand back a new raster of the same size without a region;
// when the input holds no pixels they hand it back unchanged.
#pragma once

#include "imaging/bitmap/Bitmap.h"

#include <cstdint>

namespace filters {

// Integers below 0 become 0, above 255 become 255.
constexpr uint8_t ClampByte(int v) {
    return v < 0 ? 0 : v > 255 ? 255 : uint8_t(v);
}

// Brings a raster to 24 bits per pixel, top row first, without a region.
// False when it holds no pixels or cannot be converted.
bool MakeRaster24(imaging::Bitmap &raster);

// The luminance of sepia and blue tone: round(0.289 R + 0.586 G + 0.114 B),
// computed in extended precision, ties to even.
uint8_t ToneLuminance(uint8_t red, uint8_t green, uint8_t blue);

// Row y of the result is row H-1-y of the input.
imaging::Bitmap FlipRows(imaging::Bitmap raster);
// Pixel x of each row of the result is pixel W-1-x of the input.
imaging::Bitmap FlipColumns(imaging::Bitmap raster);

// Red L+30, green L, blue L-30 (clamped), L the tone luminance.
imaging::Bitmap SepiaTone(imaging::Bitmap raster);
// Red L, green L, blue 255.
imaging::Bitmap BlueTone(imaging::Bitmap raster);
// Every pixel taken from up to one pixel above/left or two below/right, the
// row offset drawn once per row, the column offset once per pixel; offsets
// reflect at the top and left edge. The same seed gives the same picture.
imaging::Bitmap WindJitter(imaging::Bitmap raster, uint32_t seed = 0);
// From each 5 x 5 block's top-left corner a three-pixel-wide stroke of its
// colour runs five rows down and to the right. Rasters narrower or lower than
// 6 pixels come back unchanged; the last block row and column get no strokes.
imaging::Bitmap DiagonalWind(imaging::Bitmap raster);
// The lower half becomes the mirror image of the upper half (the middle row of
// an odd height stays).
imaging::Bitmap HorzMirror(imaging::Bitmap raster);
// The right half becomes the left half turned by half a turn (the middle
// column of an odd width stays).
imaging::Bitmap VertMirror(imaging::Bitmap raster);
// HorzMirror, then VertMirror of its result.
imaging::Bitmap FourMirror(imaging::Bitmap raster);

// A raised bevel in place: a light band along the top and left edge, a dark
// band along the bottom and right edge, each bandWidth + 1 pixels deep,
// lightened or darkened by strength (0...255; the filter uses 150). Width 0
// leaves the raster unchanged. A band deeper than half the raster's smaller
// side is cut to that half, so the bands never leave the picture.
void LineFrame(imaging::Bitmap &raster, uint8_t bandWidth, int strength);

// Covers target with copies of tile, tileWidth x tileHeight pixels apart from
// the top-left corner, the last row and column clipped (tiles that start
// exactly on the right or bottom edge are clipped away whole). Tile sides
// below one pixel draw nothing. Both rasters are brought to 24 bits first.
void TileImage(imaging::Bitmap tile, imaging::Bitmap &target, int tileHeight, int tileWidth);

// The generator the random routines draw from: a 32-bit linear congruential
// sequence. Random(n) gives 0 ... n-1 (0 when n <= 0).
class RandomSequence {
public:
    explicit RandomSequence(uint32_t seed = 0) : state_(seed) {}
    int Random(int n) {
        state_ = state_ * 134775813u + 1u;
        return n <= 0 ? 0 : int((uint64_t(state_) * uint32_t(n)) >> 32);
    }

private:
    uint32_t state_;
};

} // namespace filters
