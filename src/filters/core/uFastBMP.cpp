/*
 * The TFastBMP raster is a padded BGR byte vector plus a table of row pointers into it. Allocate
 * sizes the vector, and BuildRowTable fills the table from the vector's buffer. A copy gives
 * pixels_ a new buffer, so the table has to be rebuilt. A move carries the table over. ToBitmap
 * hands the bytes to the library in a single call.
 */
#include "filters/core/uFastBMP.h"

#include "filters/core/uPixelEffects.h"

#include <cstring>
#include <utility>

namespace filters {

void TFastBMP::Allocate(int width, int height) {
    // A non-positive side makes both sides 0, so Empty() holds and there are no rows.
    if (width <= 0 || height <= 0)
        width = height = 0;
    width_ = width;
    height_ = height;
    // Adding W mod 4 bytes makes 3W + (W mod 4) congruent to 4W, a multiple of 4. Width 5 gives
    // padding 1 and stride 16.
    padding_ = width % 4;
    stride_ = 3 * width + padding_;
    pixels_.assign(size_t(stride_) * size_t(height), 0);
    BuildRowTable();
}

void TFastBMP::BuildRowTable() {
    rows_.resize(size_t(height_));
    for (int y = 0; y < height_; ++y)
        rows_[size_t(y)] = pixels_.data() + size_t(y) * size_t(stride_);
}

TFastBMP::TFastBMP(int width, int height) {
    Allocate(width, height);
}

TFastBMP::TFastBMP(const imaging::Bitmap &bitmap) {
    imaging::Bitmap raster = bitmap;
    // If conversion fails, the raster stays default-constructed and empty.
    if (!MakeRaster24(raster))
        return;
    Allocate(raster.width, raster.height);
    for (int y = 0; y < height_; ++y)
        std::memcpy(Row(y), raster.row(y), size_t(width_) * 3);
}

TFastBMP::TFastBMP(const TFastBMP &other)
    : width_(other.width_), height_(other.height_), stride_(other.stride_), padding_(other.padding_),
      pixels_(other.pixels_) {
    // The copied vector has its own buffer, so other's row pointers would point into the wrong
    // memory. The table is rebuilt.
    BuildRowTable();
}

TFastBMP &TFastBMP::operator=(const TFastBMP &other) {
    if (this != &other) {
        width_ = other.width_;
        height_ = other.height_;
        stride_ = other.stride_;
        padding_ = other.padding_;
        pixels_ = other.pixels_;
        BuildRowTable();
    }
    return *this;
}

// Moving a vector keeps its buffer, so the row table stays valid.
TFastBMP::TFastBMP(TFastBMP &&other) noexcept
    : width_(std::exchange(other.width_, 0)), height_(std::exchange(other.height_, 0)),
      stride_(std::exchange(other.stride_, 0)), padding_(std::exchange(other.padding_, 0)),
      pixels_(std::move(other.pixels_)), rows_(std::move(other.rows_)) {
    // The moved-from raster is left empty and consistent, with zero sizes and no row pointers.
    other.pixels_.clear();
    other.rows_.clear();
}

TFastBMP &TFastBMP::operator=(TFastBMP &&other) noexcept {
    if (this != &other) {
        width_ = std::exchange(other.width_, 0);
        height_ = std::exchange(other.height_, 0);
        stride_ = std::exchange(other.stride_, 0);
        padding_ = std::exchange(other.padding_, 0);
        pixels_ = std::move(other.pixels_);
        rows_ = std::move(other.rows_);
        other.pixels_.clear();
        other.rows_.clear();
    }
    return *this;
}

imaging::Bitmap TFastBMP::ToBitmap() const {
    imaging::Bitmap bitmap;
    if (Empty())
        return bitmap;
    // The stride equals the library's 24-bit row length, so one copy does.
    imaging::CreateBitmap(bitmap, width_, height_, 24, imaging::TOP_LEFT, nullptr, pixels_.data());
    return bitmap;
}

bool TFastBMP::operator==(const TFastBMP &other) const {
    // Stride and padding follow from the width, so they need no comparison.
    return width_ == other.width_ && height_ == other.height_ && pixels_ == other.pixels_;
}

} // namespace filters
