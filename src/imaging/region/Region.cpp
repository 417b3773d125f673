/*
 * Maintains a bitmap's region as a byte mask, one byte per picture pixel and non-zero inside,
 * together with the list of shapes combined into it. Each setter maps the caller's coordinates
 * through a Mapper, builds a ShapeRaster (rounded rectangle, polygon or mask bitmap) that yields
 * sorted, disjoint spans for one row, and ApplyShape feeds every row's spans to CombineRow in
 * parallel. Bounds, offset, hit test and outline tracing read the same mask, and all of them skip
 * or refuse a region whose size no longer matches the bitmap.
 */
#include "imaging/region/Region.h"

#include "imaging/bitmap/Parallel.h"
#include "imaging/region/MaskReader.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>

namespace imaging {

namespace {

// ---------------------------------------------------------------- integer helpers

int64_t FloorDiv(int64_t a, int64_t b) {
    // C++ division truncates towards zero; when there is a remainder and the signs differ, one is
    // subtracted to round down: -7 / 2 gives -3, corrected to -4.
    int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return q;
}

int64_t CeilDiv(int64_t a, int64_t b) {
    // Ceiling through floor of the negation: 7 / 2 gives -floor(-3.5) = 4.
    return -FloorDiv(-a, b);
}

// Rect fields are 32-bit, so 64-bit results are clamped to the int32 range instead of wrapping.
int32_t Saturate(int64_t v) {
    return int32_t(
        std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// 64 x 64 -> 128-bit unsigned product, portable.
struct U128 {
    uint64_t hi, lo;
};
// Each 64-bit factor is split into 32-bit halves so every partial product fits in 64 bits; mid
// collects the carries out of the low word.
U128 Mul64(uint64_t a, uint64_t b) {
    const uint64_t aL = a & 0xFFFFFFFFu, aH = a >> 32, bL = b & 0xFFFFFFFFu, bH = b >> 32;
    const uint64_t ll = aL * bL, lh = aL * bH, hl = aH * bL, hh = aH * bH;
    const uint64_t mid = (ll >> 32) + (lh & 0xFFFFFFFFu) + (hl & 0xFFFFFFFFu);
    return {hh + (lh >> 32) + (hl >> 32) + (mid >> 32), (mid << 32) | (ll & 0xFFFFFFFFu)};
}
bool LessEq(U128 a, U128 b) {
    return a.hi < b.hi || (a.hi == b.hi && a.lo <= b.lo);
}

// Largest D >= 0 with (D / a)^2 + (dy / b)^2 <= 1, for a >= 0, b > 0, 0 <= dy <= b.
// All values below 2^31, so the squares fit in 64 bits and their products in 128.
int64_t EllipseHalfSpan(int64_t a, int64_t b, int64_t dy) {
    // The test d²·b² <= a²·(b² − dy²) is the ellipse inequality multiplied out, so it is exact in
    // integers.
    const uint64_t rhs2 = uint64_t(b - dy) * uint64_t(b + dy); // b^2 - dy^2
    const U128 rhs = Mul64(uint64_t(a) * uint64_t(a), rhs2);
    const uint64_t b2 = uint64_t(b) * uint64_t(b);
    auto fits = [&](int64_t d) { return LessEq(Mul64(uint64_t(d) * uint64_t(d), b2), rhs); };
    // The floating estimate is corrected by the two loops: a = 4, b = 4, dy = 2 gives rhs2 = 12,
    // estimate 3; 9 × 16 = 144 <= 192 fits and 16 × 16 = 256 does not, so d = 3.
    int64_t d = int64_t(double(a) * std::sqrt(double(rhs2)) / double(b));
    d = std::clamp<int64_t>(d, 0, a);
    while (d > 0 && !fits(d))
        --d;
    while (d < a && fits(d + 1))
        ++d;
    return d;
}

// ---------------------------------------------------------------- coordinate mapping

struct Mapper {
    // A null xf means identity; height is only used to flip y for BOTTOM_LEFT.
    const RgnXForm *xf;
    int height;

    bool valid() const {
        return !xf || (xf->xScalarNum > 0 && xf->xScalarDen > 0 && xf->yScalarNum > 0 && xf->yScalarDen > 0 &&
                       (xf->viewPerspective == TOP_LEFT || xf->viewPerspective == BOTTOM_LEFT));
    }
    // Maps as floor(v × num / den) + offset: with num 1, den 2 and offset 3, v = 5 gives
    // floor(2.5) + 3 = 5.
    int64_t x(int64_t v) const { return xf ? FloorDiv(v * xf->xScalarNum, xf->xScalarDen) + xf->xOffset : v; }
    int64_t y(int64_t v) const {
        if (!xf)
            return v;
        const int64_t m = FloorDiv(v * xf->yScalarNum, xf->yScalarDen) + xf->yOffset;
        return xf->viewPerspective == BOTTOM_LEFT ? height - m : m;
    }
    int64_t width(int64_t v) const { return xf ? FloorDiv(v * xf->xScalarNum, xf->xScalarDen) : v; }
    int64_t heightOf(int64_t v) const { return xf ? FloorDiv(v * xf->yScalarNum, xf->yScalarDen) : v; }

    // Back into the transform's coordinates: rounding down for a start, up for an end.
    int64_t backX(int64_t v, bool up) const {
        if (!xf)
            return v;
        const int64_t n = (v - xf->xOffset) * xf->xScalarDen;
        return up ? CeilDiv(n, xf->xScalarNum) : FloorDiv(n, xf->xScalarNum);
    }
    int64_t backY(int64_t v, bool up) const {
        if (!xf)
            return v;
        const int64_t n = (v - xf->yOffset) * xf->yScalarDen;
        return up ? CeilDiv(n, xf->yScalarNum) : FloorDiv(n, xf->yScalarNum);
    }
};

bool InCoordinateRange(int64_t v) {
    return v >= -kMaxRegionCoordinate && v <= kMaxRegionCoordinate;
}

// ---------------------------------------------------------------- shape rasters

struct Span {
    int begin, end; // [begin, end), inside [0, width)
};

// Produces the spans of one row of a shape, sorted and disjoint.
class ShapeRaster {
public:
    virtual ~ShapeRaster() = default;
    virtual void spans(int y, int width, std::vector<Span> &out) const = 0;
};

// Clips to [0, width) and drops what is left empty, so spans wholly outside the bitmap add
// nothing.
void PushSpan(std::vector<Span> &out, int64_t begin, int64_t end, int width) {
    begin = std::max<int64_t>(begin, 0);
    end = std::min<int64_t>(end, width);
    if (begin < end)
        out.push_back({int(begin), int(end)});
}

// Rectangle, rounded rectangle and ellipse: a rectangle whose corners are cut
// by quarter ellipses of ew x eh (0 = square corners, full size = ellipse).
// Worked in doubled coordinates so that pixel centres (2x + 1) are integers.
class RoundedRaster : public ShapeRaster {
public:
    // Corners are normalised and the corner ellipse is clamped to the rectangle's size, so it can
    // never reach past the box.
    RoundedRaster(int64_t l, int64_t t, int64_t r, int64_t b, int64_t ew, int64_t eh)
        : l_(std::min(l, r)), t_(std::min(t, b)), r_(std::max(l, r)), b_(std::max(t, b)) {
        ew_ = std::clamp<int64_t>(ew, 0, r_ - l_);
        eh_ = std::clamp<int64_t>(eh, 0, b_ - t_);
    }
    void spans(int y, int width, std::vector<Span> &out) const override {
        if (y < t_ || y >= b_)
            return;
        // Doubled coordinates: pixel row 3 has its centre at 3.5, i.e. 7.
        const int64_t cy2 = 2 * int64_t(y) + 1;
        // In doubled units the quarter ellipses have half-axes ew and eh. dy is how far the centre
        // line lies above the top ellipse centre or below the bottom one; between the two it is 0
        // and the row spans the full width.
        const int64_t top2 = 2 * t_ + eh_, bottom2 = 2 * b_ - eh_; // centres of the corner ellipses
        int64_t dy = 0;
        if (cy2 < top2)
            dy = top2 - cy2;
        else if (cy2 > bottom2)
            dy = cy2 - bottom2;
        const int64_t d = dy == 0 ? ew_ : dy > eh_ ? -1 : EllipseHalfSpan(ew_, eh_, dy);
        if (d < 0)
            return;
        // For l = 0, r = 4 and ew = 0: lo2 = 0 and hi2 = 8, first column ceil(-1 / 2) = 0, last
        // floor(7 / 2) = 3, giving span [0, 4).
        const int64_t lo2 = 2 * l_ + ew_ - d, hi2 = 2 * r_ - ew_ + d; // pixel centres 2x+1 in [lo2, hi2]
        PushSpan(out, CeilDiv(lo2 - 1, 2), FloorDiv(hi2 - 1, 2) + 1, width);
    }
    int64_t top() const { return t_; }
    int64_t bottom() const { return b_; }

private:
    int64_t l_, t_, r_, b_, ew_ = 0, eh_ = 0;
};

class PolygonRaster : public ShapeRaster {
public:
    // The last point is joined back to the first. dir is +1 for downward edges and -1 for upward
    // ones, which the winding count adds up; sorting by ymin lets spans() find candidate edges by
    // binary search.
    PolygonRaster(const std::vector<Point> &points, int fill) : winding_(fill == FILL_WINDING) {
        const size_t n = points.size();
        for (size_t i = 0; i < n; ++i) {
            const Point &a = points[i], &b = points[(i + 1) % n];
            if (a.y == b.y)
                continue; // horizontal edges cross no pixel centre
            edges_.push_back(
                {a.x, a.y, b.x, b.y, std::min(a.y, b.y), std::max(a.y, b.y), b.y > a.y ? 1 : -1});
        }
        std::sort(edges_.begin(), edges_.end(), [](const Edge &p, const Edge &q) { return p.ymin < q.ymin; });
    }
    void spans(int y, int width, std::vector<Span> &out) const override {
        // thread_local gives each parallel row worker its own reused buffer.
        thread_local std::vector<std::pair<int64_t, int>> crossings;
        crossings.clear();
        // Edges with ymin <= y < ymax hold the centre line y + 0.5.
        const auto last = std::upper_bound(edges_.begin(), edges_.end(), int64_t(y),
                                           [](int64_t v, const Edge &e) { return v < e.ymin; });
        for (auto e = edges_.begin(); e != last; ++e) {
            // Edges ending at or above y do not reach the centre line; with ymin <= y < ymax a
            // vertex shared by two edges counts only once.
            if (e->ymax <= y)
                continue;
            // First pixel whose centre lies on or right of the crossing:
            // ceil(x0 + (y + 0.5 - y0) * dx / dy - 0.5).
            const int64_t dx = e->x1 - e->x0, dy = e->y1 - e->y0;
            // The formula multiplied through by 2·dy. For a vertical edge at x0 = 3: num = 5·dy
            // and den = 2·dy, so ceil(2.5) = 3, and pixel 3, centre 3.5, is the first one right of
            // the edge.
            int64_t num = 2 * e->x0 * dy + (2 * int64_t(y) + 1 - 2 * e->y0) * dx - dy, den = 2 * dy;
            if (den < 0)
                num = -num, den = -den;
            crossings.push_back({CeilDiv(num, den), e->dir});
        }
        std::sort(crossings.begin(), crossings.end());
        int state = 0;
        int64_t from = 0;
        // Crossings are walked left to right; the stretch since the previous crossing is a span
        // when the count says inside: odd under even-odd, non-zero under winding.
        for (const auto &[c, dir] : crossings) {
            const bool inside = winding_ ? state != 0 : (state & 1) != 0;
            if (inside)
                PushSpan(out, from, c, width);
            state += winding_ ? dir : 1;
            from = c;
        }
        // Adjacent spans from coincident crossings are harmless; merge them for tidiness.
        if (out.size() > 1) {
            size_t k = 0;
            for (size_t i = 1; i < out.size(); ++i) {
                if (out[i].begin <= out[k].end)
                    out[k].end = std::max(out[k].end, out[i].end);
                else
                    out[++k] = out[i];
            }
            out.resize(k + 1);
        }
    }

private:
    struct Edge {
        int64_t x0, y0, x1, y1, ymin, ymax;
        int dir;
    };
    std::vector<Edge> edges_;
    bool winding_;
};

class MaskRaster : public ShapeRaster {
public:
    explicit MaskRaster(const Bitmap &mask) : reader_(mask) {}
    // Every non-zero mask value counts as inside; each run of them becomes one span.
    void spans(int y, int width, std::vector<Span> &out) const override {
        thread_local std::vector<uint8_t> values;
        values.resize(size_t(width));
        reader_.read(y, 0, width, values.data());
        int x = 0;
        while (x < width) {
            while (x < width && !values[size_t(x)])
                ++x;
            const int begin = x;
            while (x < width && values[size_t(x)])
                ++x;
            if (begin < x)
                out.push_back({begin, x});
        }
    }

private:
    detail::MaskReader reader_;
};

// ---------------------------------------------------------------- combining

void CombineRow(uint8_t *m, int width, const std::vector<Span> &spans, int mode) {
    // Mask bytes are kept at 0 or 255. RGN_SETNOT makes the inside exactly where the shape is not,
    // and RGN_ANDNOTBITMAP leaves inside only where the shape is and the old mask was not.
    auto invert = [m](int a, int b) {
        for (int x = a; x < b; ++x)
            m[x] = m[x] ? 0 : 255;
    };
    // Zeros everything between the spans, which relies on them being sorted and disjoint.
    auto clearGaps = [&] {
        int from = 0;
        for (const Span &s : spans) {
            std::memset(m + from, 0, size_t(s.begin - from));
            from = s.end;
        }
        std::memset(m + from, 0, size_t(width - from));
    };
    switch (mode) {
    case RGN_SET:
        std::memset(m, 0, size_t(width));
        for (const Span &s : spans)
            std::memset(m + s.begin, 255, size_t(s.end - s.begin));
        break;
    case RGN_SETNOT:
        std::memset(m, 255, size_t(width));
        for (const Span &s : spans)
            std::memset(m + s.begin, 0, size_t(s.end - s.begin));
        break;
    case RGN_OR:
        for (const Span &s : spans)
            std::memset(m + s.begin, 255, size_t(s.end - s.begin));
        break;
    case RGN_ANDNOTRGN:
        for (const Span &s : spans)
            std::memset(m + s.begin, 0, size_t(s.end - s.begin));
        break;
    case RGN_AND:
        // Pixels outside the shape are cleared, and those inside keep their state, normalised to
        // 255.
        clearGaps();
        for (const Span &s : spans)
            for (int x = s.begin; x < s.end; ++x)
                m[x] = m[x] ? 255 : 0;
        break;
    case RGN_XOR:
        for (const Span &s : spans)
            invert(s.begin, s.end);
        break;
    case RGN_ANDNOTBITMAP:
        clearGaps();
        for (const Span &s : spans)
            invert(s.begin, s.end);
        break;
    }
}

// A region whose size differs from the bitmap's is treated as stale.
bool HasValidRegion(const Bitmap &bitmap) {
    const Region &r = bitmap.region;
    return r.width == bitmap.width && r.height == bitmap.height &&
           r.mask.size() == size_t(bitmap.width) * size_t(bitmap.height);
}

int ApplyShape(Bitmap &bitmap, const ShapeRaster &raster, int combine, RegionShape shape) {
    // The accepted modes are the constants from RGN_AND to RGN_SETNOT inclusive.
    if (combine < RGN_AND || combine > RGN_SETNOT)
        return ERR_INV_PARAMETER;
    Region &region = bitmap.region;
    const int w = bitmap.width, h = bitmap.height;
    if (!HasValidRegion(bitmap)) {
        // No region yet (or a stale one of another size): start from an empty one.
        Region fresh;
        try {
            fresh.mask.assign(size_t(w) * size_t(h), 0);
        } catch (const std::bad_alloc &) {
            return ERR_NO_MEMORY;
        }
        fresh.width = w;
        fresh.height = h;
        region = std::move(fresh);
    }
    // Rows are independent: each reads the shape and writes only its own mask row.
    ParallelRows(0, h, [&](int y) {
        thread_local std::vector<Span> spans;
        spans.clear();
        raster.spans(y, w, spans);
        CombineRow(region.maskRow(y), w, spans, combine);
    });
    // SET and SETNOT replace the whole mask, so earlier shapes no longer describe it; each shape
    // is stored with its combine mode.
    if (combine == RGN_SET || combine == RGN_SETNOT)
        region.shapes.clear();
    shape.combine = combine;
    region.shapes.push_back(std::move(shape));
    return SUCCESS;
}

int SetRounded(Bitmap &bitmap, const RgnXForm *xform, const Rect &rect, RegionShape::Kind kind,
               int ellipseWidth, int ellipseHeight, int combine) {
    if (!bitmap.allocated())
        return ERR_NO_BITMAP;
    const Mapper map{xform, bitmap.height};
    if (!map.valid())
        return ERR_INV_PARAMETER;
    int64_t l = map.x(rect.left), r = map.x(rect.right), t = map.y(rect.top), b = map.y(rect.bottom);
    // The swaps are needed after mapping because BOTTOM_LEFT reverses the order of top and bottom.
    if (l > r)
        std::swap(l, r);
    if (t > b)
        std::swap(t, b);
    int64_t ew = 0, eh = 0;
    if (kind == RegionShape::RECT) {
        // Clipping a rectangle changes nothing inside the bitmap.
        l = std::clamp<int64_t>(l, -1, int64_t(bitmap.width) + 1);
        r = std::clamp<int64_t>(r, -1, int64_t(bitmap.width) + 1);
        t = std::clamp<int64_t>(t, -1, int64_t(bitmap.height) + 1);
        b = std::clamp<int64_t>(b, -1, int64_t(bitmap.height) + 1);
    } else {
        if (!InCoordinateRange(l) || !InCoordinateRange(r) || !InCoordinateRange(t) || !InCoordinateRange(b))
            return ERR_INV_PARAMETER;
        if (kind == RegionShape::ELLIPSE) {
            // An ellipse is a rounded rectangle whose corner ellipse is the whole box.
            ew = r - l;
            eh = b - t;
        } else {
            // Ellipse sizes are scaled without the offset; abs turns negative sizes positive.
            ew = std::abs(map.width(ellipseWidth));
            eh = std::abs(map.heightOf(ellipseHeight));
        }
    }
    const RoundedRaster raster(l, t, r, b, ew, eh);
    RegionShape shape;
    shape.kind = kind;
    shape.bounds = {Saturate(l), Saturate(t), Saturate(r), Saturate(b)};
    shape.ellipseWidth = int(std::min<int64_t>(ew, r - l));
    shape.ellipseHeight = int(std::min<int64_t>(eh, b - t));
    return ApplyShape(bitmap, raster, combine, std::move(shape));
}

// Index of the first / last non-zero byte of p[0, n), or -1.
int FirstNonZero(const uint8_t *p, int n) {
    // Eight bytes are tested at a time through memcpy, which has no alignment need; the byte loop
    // then finds the byte inside a non-zero word or checks the tail.
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        uint64_t word;
        std::memcpy(&word, p + i, 8);
        if (word)
            break;
    }
    for (; i < n; ++i)
        if (p[i])
            return i;
    return -1;
}
int LastNonZero(const uint8_t *p, int n) {
    // Works backwards in 8-byte words from the end; the byte loop starts at the last byte of the
    // non-zero word.
    int i = n;
    for (; i >= 8; i -= 8) {
        uint64_t word;
        std::memcpy(&word, p + i - 8, 8);
        if (word)
            break;
    }
    for (--i; i >= 0; --i)
        if (p[i])
            return i;
    return -1;
}

} // namespace

int SetBitmapRgnRect(Bitmap &bitmap, const RgnXForm *xform, const Rect &rect, int combine) {
    return SetRounded(bitmap, xform, rect, RegionShape::RECT, 0, 0, combine);
}

int SetBitmapRgnRoundRect(Bitmap &bitmap, const RgnXForm *xform, const Rect &rect, int ellipseWidth,
                          int ellipseHeight, int combine) {
    return SetRounded(bitmap, xform, rect, RegionShape::ROUND_RECT, ellipseWidth, ellipseHeight, combine);
}

int SetBitmapRgnEllipse(Bitmap &bitmap, const RgnXForm *xform, const Rect &rect, int combine) {
    return SetRounded(bitmap, xform, rect, RegionShape::ELLIPSE, 0, 0, combine);
}

int SetBitmapRgnPolygon(Bitmap &bitmap, const RgnXForm *xform, const Point *points, int count, int fillMode,
                        int combine) {
    if (!bitmap.allocated())
        return ERR_NO_BITMAP;
    const Mapper map{xform, bitmap.height};
    // Fewer than three points enclose nothing and are rejected.
    if (!map.valid() || !points || count < 3 || (fillMode != FILL_ALTERNATE && fillMode != FILL_WINDING))
        return ERR_INV_PARAMETER;
    std::vector<Point> mapped;
    mapped.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        const int64_t x = map.x(points[i].x), y = map.y(points[i].y);
        if (!InCoordinateRange(x) || !InCoordinateRange(y))
            return ERR_INV_PARAMETER;
        mapped.push_back({int32_t(x), int32_t(y)});
    }
    const PolygonRaster raster(mapped, fillMode);
    RegionShape shape;
    shape.kind = RegionShape::POLYGON;
    // The box's right and bottom are the largest vertex coordinates, not one past them.
    Rect box{mapped[0].x, mapped[0].y, mapped[0].x, mapped[0].y};
    for (const Point &p : mapped) {
        box.left = std::min(box.left, p.x);
        box.top = std::min(box.top, p.y);
        box.right = std::max(box.right, p.x);
        box.bottom = std::max(box.bottom, p.y);
    }
    shape.bounds = box;
    shape.points = std::move(mapped);
    return ApplyShape(bitmap, raster, combine, std::move(shape));
}

int SetBitmapRgnFromMask(Bitmap &bitmap, const Bitmap &mask, int combine) {
    if (!bitmap.allocated() || !mask.allocated())
        return ERR_NO_BITMAP;
    // The mask is read pixel for pixel, so its size must match exactly.
    if (mask.width != bitmap.width || mask.height != bitmap.height)
        return ERR_INV_PARAMETER;
    const MaskRaster raster(mask);
    RegionShape shape;
    shape.kind = RegionShape::MASK;
    shape.bounds = {0, 0, bitmap.width, bitmap.height};
    return ApplyShape(bitmap, raster, combine, std::move(shape));
}

int GetBitmapRgnBounds(const Bitmap &bitmap, const RgnXForm *xform, Rect &bounds) {
    if (!bitmap.allocated())
        return ERR_NO_BITMAP;
    const Mapper map{xform, bitmap.height};
    if (!map.valid())
        return ERR_INV_PARAMETER;
    // Without a region the whole bitmap is the bounds.
    int64_t l = 0, t = 0, r = bitmap.width, b = bitmap.height;
    if (bitmap.hasRegion()) {
        if (!HasValidRegion(bitmap))
            return ERR_NO_REGION;
        const Region &region = bitmap.region;
        const int w = region.width, h = region.height;
        std::vector<int> first(static_cast<size_t>(h)), last(static_cast<size_t>(h));
        ParallelRows(0, h, [&](int y) {
            const uint8_t *m = region.maskRow(y);
            first[size_t(y)] = FirstNonZero(m, w);
            // LastNonZero only runs on rows that have a non-zero byte.
            last[size_t(y)] = first[size_t(y)] < 0 ? -1 : LastNonZero(m, w);
        });
        // Start values that any non-empty row overrides; b stays -1 only when the mask is all
        // zero.
        l = w, t = h, r = -1, b = -1;
        for (int y = 0; y < h; ++y) {
            if (first[size_t(y)] < 0)
                continue;
            t = std::min<int64_t>(t, y);
            b = y;
            l = std::min<int64_t>(l, first[size_t(y)]);
            r = std::max<int64_t>(r, last[size_t(y)]);
        }
        if (b < 0) {
            bounds = Rect{};
            return SUCCESS;
        }
        // Turns the last inside row and column into end-exclusive bounds.
        ++r, ++b;
    }
    if (xform && xform->viewPerspective == BOTTOM_LEFT) {
        // Mapper::y flips after scaling, so the mask rows are flipped before backY: height 100
        // with rows 10 to 20 becomes 80 to 90.
        const int64_t top = bitmap.height - b, bottom = bitmap.height - t;
        t = top, b = bottom;
    }
    bounds = {Saturate(map.backX(l, false)), Saturate(map.backY(t, false)), Saturate(map.backX(r, true)),
              Saturate(map.backY(b, true))};
    return SUCCESS;
}

int OffsetBitmapRgn(Bitmap &bitmap, int dx, int dy) {
    if (!bitmap.allocated())
        return ERR_NO_BITMAP;
    if (!bitmap.hasRegion() || !HasValidRegion(bitmap))
        return ERR_NO_REGION;
    Region &region = bitmap.region;
    const int w = region.width, h = region.height;
    // Source columns [sx0, sx1) land at [sx0 + dx, sx1 + dx).
    const int64_t sx0 = std::max<int64_t>(0, -int64_t(dx)), sx1 = std::min<int64_t>(w, int64_t(w) - dx);
    auto shiftRow = [&](const uint8_t *src, uint8_t *dst) {
        if (sx1 <= sx0) {
            std::memset(dst, 0, size_t(w));
            return;
        }
        const int64_t d0 = sx0 + dx, d1 = sx1 + dx;
        std::memmove(dst + d0, src + sx0, size_t(sx1 - sx0));
        std::memset(dst, 0, size_t(d0));
        std::memset(dst + d1, 0, size_t(w - d1));
    };
    if (dy == 0) {
        // A horizontal shift works in place because memmove handles the overlapping source and
        // destination.
        if (dx != 0)
            ParallelRows(0, h, [&](int y) { shiftRow(region.maskRow(y), region.maskRow(y)); });
    } else {
        // Vertical shifts write into a zeroed buffer: row y takes source row y − dy, rows that
        // enter are empty and rows that leave are lost.
        std::vector<uint8_t> moved;
        try {
            moved.assign(region.mask.size(), 0);
        } catch (const std::bad_alloc &) {
            return ERR_NO_MEMORY;
        }
        const int64_t y0 = std::max<int64_t>(0, dy), y1 = std::min<int64_t>(h, int64_t(h) + dy);
        if (y0 < y1)
            ParallelRows(int(y0), int(y1), [&](int y) {
                shiftRow(region.maskRow(int(y - dy)), moved.data() + size_t(y) * size_t(w));
            });
        region.mask.swap(moved);
    }
    // Stored shapes move with the mask, saturating at the int32 limits.
    for (RegionShape &s : region.shapes) {
        s.bounds = {Saturate(int64_t(s.bounds.left) + dx), Saturate(int64_t(s.bounds.top) + dy),
                    Saturate(int64_t(s.bounds.right) + dx), Saturate(int64_t(s.bounds.bottom) + dy)};
        for (Point &p : s.points)
            p = {Saturate(int64_t(p.x) + dx), Saturate(int64_t(p.y) + dy)};
    }
    return SUCCESS;
}

int FreeBitmapRgn(Bitmap &bitmap) {
    // Always succeeds, also for a bitmap with no region.
    bitmap.region = Region{};
    return SUCCESS;
}

bool IsPtInBitmapRgn(const Bitmap &bitmap, int row, int column) {
    // Takes row then column, while contains() takes column then row.
    return bitmap.hasRegion() && HasValidRegion(bitmap) && bitmap.region.contains(column, row);
}

std::vector<std::vector<Point>> BitmapRgnOutline(const Bitmap &bitmap) {
    std::vector<std::vector<Point>> paths;
    if (!bitmap.hasRegion() || !HasValidRegion(bitmap))
        return paths;
    const Region &region = bitmap.region;
    const int w = region.width, h = region.height;
    auto in = [&](int x, int y) { return x >= 0 && y >= 0 && x < w && y < h && region.maskRow(y)[x] != 0; };
    // Directions: 0 east, 1 south, 2 west, 3 north (y down). An edge leaving
    // corner (x, y) is a border edge when the pixel on its right is inside and
    // the one on its left outside.
    static constexpr int kDx[4] = {1, 0, -1, 0}, kDy[4] = {0, 1, 0, -1};
    auto leaves = [&](int x, int y, int d) {
        switch (d) {
        case 0: return in(x, y) && !in(x, y - 1);
        case 1: return in(x - 1, y) && !in(x, y);
        case 2: return in(x - 1, y - 1) && !in(x - 1, y);
        default: return in(x, y - 1) && !in(x - 1, y - 1);
        }
    };
    // Horizontal border edges already traced: edge (x, y) joins corners (x, y) and (x + 1, y).
    std::vector<uint64_t> done((size_t(w) * size_t(h + 1) + 63) / 64, 0);
    // No path is longer than the number of corner-to-corner edges (a guard, never reached).
    const size_t maxSteps = 2 * (size_t(w) + 1) * (size_t(h) + 1);
    auto mark = [&](int x, int y) {
        const size_t i = size_t(y) * size_t(w) + size_t(x);
        done[i / 64] |= uint64_t(1) << (i % 64);
    };
    auto marked = [&](int x, int y) {
        const size_t i = size_t(y) * size_t(w) + size_t(x);
        return (done[i / 64] >> (i % 64)) & 1;
    };
    const std::vector<uint8_t> zeros(size_t(w), 0);
    // Compares each pair of neighbouring mask rows, with zero rows above the top and below the
    // bottom, to find horizontal border edges.
    for (int y = 0; y <= h; ++y) {
        const uint8_t *above = y > 0 ? region.maskRow(y - 1) : zeros.data();
        const uint8_t *below = y < h ? region.maskRow(y) : zeros.data();
        for (int x = 0; x < w; ++x) {
            if ((x & 7) == 0 && x + 8 <= w && std::memcmp(above + x, below + x, 8) == 0) {
                x += 7; // eight equal pairs: no border edge here
                continue;
            }
            const bool a = above[x] != 0, b = below[x] != 0;
            if (a == b || marked(x, y))
                continue;
            // Start on this edge: eastwards from its left end when the inside
            // is below, westwards from its right end when it is above.
            const int sx = b ? x : x + 1, sy = y, sd = b ? 0 : 2;
            std::vector<Point> path;
            int px = sx, py = sy, d = sd;
            size_t steps = 0;
            // Only horizontal edges are marked, since each loop is entered from one of them.
            // Points are recorded only where the direction changes, so a rectangle yields its
            // corners.
            do {
                if (d == 0)
                    mark(px, py);
                else if (d == 2)
                    mark(px - 1, py);
                px += kDx[d];
                py += kDy[d];
                // Prefer turning right, so that diagonal neighbours stay apart.
                int next = (d + 1) & 3;
                // Tries right, then straight, then left; with a border edge always leading on, the
                // walk returns to its start.
                if (!leaves(px, py, next)) {
                    next = d;
                    if (!leaves(px, py, next))
                        next = (d + 3) & 3;
                }
                if (next != d)
                    path.push_back({px, py});
                d = next;
            } while ((px != sx || py != sy || d != sd) && ++steps < maxSteps);
            paths.push_back(std::move(path));
        }
    }
    return paths;
}

} // namespace imaging
