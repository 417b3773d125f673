// TFastBMP: the 24-bit raster the parametric filters run on.
//
// Pixels are blue, green, red bytes, top row first; each row is
// 3 W + (W mod 4) bytes long (padded to a multiple of 4), and a table holds
// the address of every row so the routines address pixels without calls.
// Drawing it on screen is the Qt side's job: Data() and Stride() describe the
// pixels as they are (a QImage of format BGR888 can wrap them).
#pragma once

#include "imaging/bitmap/Bitmap.h"

#include <cstdint>
#include <vector>

namespace filters {

class TFastBMP {
public:
    TFastBMP() = default;
    // A black raster of the given size (empty when a side is below 1).
    TFastBMP(int width, int height);
    // The pixels of a bitmap of any depth, at 24 bits, top row first.
    explicit TFastBMP(const imaging::Bitmap &bitmap);
    TFastBMP(const TFastBMP &other);
    TFastBMP &operator=(const TFastBMP &other);
    TFastBMP(TFastBMP &&other) noexcept;
    TFastBMP &operator=(TFastBMP &&other) noexcept;

    int Width() const { return width_; }
    int Height() const { return height_; }
    int Stride() const { return stride_; }
    int Padding() const { return padding_; } // W mod 4
    bool Empty() const { return width_ <= 0 || height_ <= 0; }

    uint8_t *Row(int y) { return rows_[size_t(y)]; }
    const uint8_t *Row(int y) const { return rows_[size_t(y)]; }
    uint8_t *Data() { return pixels_.data(); }
    const uint8_t *Data() const { return pixels_.data(); }

    // A 24-bit top-left bitmap holding the same pixels.
    imaging::Bitmap ToBitmap() const;

    bool operator==(const TFastBMP &other) const;

private:
    void Allocate(int width, int height);
    void BuildRowTable();

    int width_ = 0;
    int height_ = 0;
    int stride_ = 0;
    int padding_ = 0;
    std::vector<uint8_t> pixels_;
    std::vector<uint8_t *> rows_;
};

} // namespace filters
