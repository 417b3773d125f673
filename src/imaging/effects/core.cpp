/*
 * Shared groundwork for the effects. Prepare brings a bitmap to 24 or 32 bits per pixel and checks
 * its region. WorkRect finds the bounding box of the region's mask, and RunRows runs a row body in
 * slices, reporting progress between them. Output is a scratch buffer that an effect writes into
 * while it still reads the original picture; commit then copies the buffer back, respecting the
 * mask. Lines splits the picture into parallel straight lines at an angle, so an effect can walk
 * along each one point by point.
 */
#include "imaging/bitmap/Status.h"
#include "imaging/effects/EffectCore.h"

#include <cmath>
#include <new>

namespace imaging::fx {

// Returns ERR_NO_BITMAP when nothing is allocated, and ERR_INV_PARAMETER when the region mask does
// not match the picture size. Pictures of 24 and 32 bits pass through unchanged. Any other depth
// is converted in place to top-down 24 bits, stored as blue, green, red.
int Prepare(Bitmap &bitmap) {
    if (!bitmap.allocated())
        return ERR_NO_BITMAP;
    if (bitmap.hasRegion() && (bitmap.region.width != bitmap.width || bitmap.region.height != bitmap.height ||
                               bitmap.region.mask.size() != size_t(bitmap.width) * size_t(bitmap.height)))
        return ERR_INV_PARAMETER; // a region left over from another size
    const int bpp = bitmap.bitsPerPixel;
    if (bpp == 24 || bpp == 32)
        return SUCCESS;
    // Palette and 5-5-5 pictures: expand to 24 bits, keeping everything else.
    Bitmap expanded;
    int rc = CreateBitmap(expanded, bitmap.width, bitmap.height, 24, TOP_LEFT);
    if (rc != SUCCESS)
        return rc;
    ParallelRows(0, bitmap.height, [&](int y) {
        uint8_t *d = expanded.row(y);
        for (int x = 0; x < bitmap.width; ++x, d += 3) {
            const Color c = GetPixelColor(bitmap, x, y);
            d[0] = ColorB(c), d[1] = ColorG(c), d[2] = ColorR(c);
        }
    });
    // Only the pixel storage and its layout fields change. Width, height and region stay as they
    // were, so the mask checked above still fits.
    bitmap.data = std::move(expanded.data);
    bitmap.bitsPerPixel = 24;
    bitmap.bytesPerLine = expanded.bytesPerLine;
    bitmap.viewPerspective = TOP_LEFT;
    bitmap.palette.clear();
    return SUCCESS;
}

// Without a region, or with a mask of a different size, the whole picture is the work area.
// Otherwise the result is the smallest rectangle, with exclusive right and bottom, that holds
// every set mask byte. A mask with no set bytes yields an empty Rect.
Rect WorkRect(const Bitmap &bitmap) {
    if (!bitmap.hasRegion() || bitmap.region.width != bitmap.width || bitmap.region.height != bitmap.height)
        return Rect{0, 0, bitmap.width, bitmap.height};
    // Starts inverted, with left at width and right at 0, so the first row that has a set byte
    // overwrites left, right and top.
    Rect r{bitmap.width, bitmap.height, 0, 0};
    for (int y = 0; y < bitmap.height; ++y) {
        const uint8_t *m = bitmap.region.maskRow(y);
        int x0 = 0;
        while (x0 < bitmap.width && !m[x0])
            ++x0;
        if (x0 == bitmap.width)
            continue;
        int x1 = bitmap.width;
        while (!m[x1 - 1])
            --x1;
        r.left = std::min(r.left, x0);
        r.right = std::max(r.right, x1);
        r.top = std::min(r.top, y);
        r.bottom = y + 1;
    }
    return r.isEmpty() ? Rect{} : r;
}

// Splits [begin, end) into at most ten contiguous slices and runs each in parallel. After each
// slice it reports a percentage linearly between pctFrom and pctTo. Example: 25 rows give slices
// 0-2, 2-5, 5-7, 7-10 and so on, with reports of 10, 20, ... 100. A false ReportStatus stops with
// ERR_USER_ABORT, and rows already processed stay changed.
int RunRows(int begin, int end, const std::function<void(int)> &body, int pctFrom, int pctTo) {
    const int rows = end - begin;
    if (rows <= 0)
        return SUCCESS;
    const int slices = std::min(10, rows);
    for (int s = 0; s < slices; ++s) {
        const int a = begin + int(int64_t(rows) * s / slices);
        const int b = begin + int(int64_t(rows) * (s + 1) / slices);
        ParallelRows(a, b, body);
        if (!ReportStatus(pctFrom + (pctTo - pctFrom) * (s + 1) / slices))
            return ERR_USER_ABORT;
    }
    return SUCCESS;
}

void ApplyTables(Bitmap &bitmap, const uint8_t *blue, const uint8_t *green, const uint8_t *red) {
    ForEachPixel(bitmap, [&](uint8_t *p) {
        p[0] = blue[p[0]];
        p[1] = green[p[1]];
        p[2] = red[p[2]];
    });
}

Output::Output(const Bitmap &bitmap) : Output(bitmap, WorkRect(bitmap)) {}

// Buffer rows are packed without padding: the area width times the pixel bytes. A negative area
// counts as zero. A failed allocation is caught and reported through ok().
Output::Output(const Bitmap &bitmap, const Rect &area) {
    rect_ = WorkRect(bitmap);
    area_ = area;
    bytes_ = PixelBytes(bitmap);
    stride_ = size_t(std::max(0, area_.width())) * size_t(bytes_);
    try {
        data_.resize(stride_ * size_t(std::max(0, area_.height())));
        ok_ = true;
    } catch (const std::bad_alloc &) {
        ok_ = false;
    }
}

// Does nothing after a failed allocation or for an empty work area. After a swap ok_ is false, so
// a second call also does nothing.
void Output::commit(Bitmap &bitmap) {
    if (!ok_ || rect_.isEmpty())
        return;
    const bool region = bitmap.hasRegion();
    // The whole picture in the bitmap's own layout: take the buffer over.
    if (!region && area_ == Rect{0, 0, bitmap.width, bitmap.height} && bitmap.viewPerspective == TOP_LEFT &&
        stride_ == size_t(bitmap.bytesPerLine) && data_.size() == bitmap.data.size()) {
        // The alpha bytes are first copied from the picture into the buffer, because effects write
        // only the three colour bytes.
        if (bytes_ == 4)
            ParallelRows(0, bitmap.height, [&](int y) {
                const uint8_t *src = bitmap.row(y);
                uint8_t *dst = row(y);
                for (int x = 0; x < bitmap.width; ++x)
                    dst[x * 4 + 3] = src[x * 4 + 3];
            });
        bitmap.data.swap(data_);
        data_.clear();
        ok_ = false;
        return;
    }
    ParallelRows(rect_.top, rect_.bottom, [&](int y) {
        const uint8_t *src = row(y) + size_t(rect_.left - area_.left) * bytes_;
        uint8_t *dst = bitmap.row(y) + size_t(rect_.left) * bytes_;
        const int n = rect_.width();
        if (!region && bytes_ == 3) {
            std::memcpy(dst, src, stride_);
            return;
        }
        const uint8_t *m = region ? bitmap.region.maskRow(y) + rect_.left : nullptr;
        for (int x = 0; x < n; ++x, src += bytes_, dst += bytes_)
            if (!m || m[x]) {
                dst[0] = src[0];
                dst[1] = src[1];
                dst[2] = src[2];
            }
    });
}

// Writes one picture row, widened by repeating its first pixel left times and its last pixel right
// times. out must hold left + width + right pixels. Example: width 3, left 2 and right 1 give p0
// p0 p0 p1 p2 p2.
void PaddedRow(const Bitmap &bitmap, int y, int left, int right, uint8_t *out) {
    const int bytes = PixelBytes(bitmap);
    const uint8_t *src = bitmap.row(y);
    for (int i = 0; i < left; ++i)
        std::memcpy(out + size_t(i) * bytes, src, size_t(bytes));
    std::memcpy(out + size_t(left) * bytes, src, size_t(bitmap.width) * bytes);
    const uint8_t *last = src + size_t(bitmap.width - 1) * bytes;
    for (int i = 0; i < right; ++i)
        std::memcpy(out + size_t(left + bitmap.width + i) * bytes, last, size_t(bytes));
}

// angle is in hundredths of a degree. On the major axis each line has one point per coordinate,
// and offset_ holds the rounded minor shift. step_ is the true distance between neighbouring
// points. Example: angle 4500 on a 10 x 10 picture gives slope -1 and offsets 0 to -9, so first_
// is 0 and count_ is 19.
Lines::Lines(int width, int height, int angle) : width_(width), height_(height) {
    const double theta = angle / 100.0 * M_PI / 180.0;
    const double dx = std::cos(theta), dy = -std::sin(theta); // picture rows grow downwards
    xMajor_ = std::fabs(dx) >= std::fabs(dy);
    const double major = xMajor_ ? dx : dy, minor = xMajor_ ? dy : dx;
    reverse_ = major < 0;
    const double slope = minor / major;
    step_ = std::sqrt(1.0 + slope * slope);
    const int length = xMajor_ ? width : height, across = xMajor_ ? height : width;
    offset_.resize(size_t(length));
    int lo = 0, hi = 0;
    for (int i = 0; i < length; ++i) {
        offset_[size_t(i)] = int(std::floor(i * slope + 0.5));
        lo = std::min(lo, offset_[size_t(i)]);
        hi = std::max(hi, offset_[size_t(i)]);
    }
    first_ = -hi;
    count_ = (across - 1 - lo) - first_ + 1;
}

// The offsets are monotonic, so the points that fall inside the picture form one interval, found
// by binary search. For falling offsets the predicates are flipped so that each one stays true at
// the start. An empty interval leaves out empty.
void Lines::line(int i, std::vector<Point> &out) const {
    out.clear();
    const int c = first_ + i;
    const int length = xMajor_ ? width_ : height_, across = xMajor_ ? height_ : width_;
    const bool rising = offset_.size() < 2 || offset_.back() >= offset_.front();
    // The positions where the line is inside the picture form one interval.
    auto inside = [&](int k) {
        const int v = c + offset_[size_t(k)];
        return v >= 0 && v < across;
    };
    int a = 0, b = length;
    if (rising) {
        a = int(std::partition_point(offset_.begin(), offset_.end(), [&](int o) { return c + o < 0; }) -
                offset_.begin());
        b = int(std::partition_point(offset_.begin(), offset_.end(), [&](int o) { return c + o < across; }) -
                offset_.begin());
    } else {
        a = int(std::partition_point(offset_.begin(), offset_.end(), [&](int o) { return c + o >= across; }) -
                offset_.begin());
        b = int(std::partition_point(offset_.begin(), offset_.end(), [&](int o) { return c + o >= 0; }) -
                offset_.begin());
    }
    if (a >= b || !inside(a))
        return;
    out.reserve(size_t(b - a));
    for (int k = a; k < b; ++k) {
        // Mirrors the index within [a, b), so reversed lines yield the same points in the opposite
        // order.
        const int kk = reverse_ ? a + b - 1 - k : k;
        const int v = c + offset_[size_t(kk)];
        out.push_back(xMajor_ ? Point{kk, v} : Point{v, kk});
    }
}

} // namespace imaging::fx
