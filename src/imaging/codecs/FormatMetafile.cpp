// Windows metafiles (WMF, with or without the placeable header) and enhanced
// metafiles (EMF). Written as the picture wrapped in a metafile: one
// stretch-DIB record (8 or 24 bits). Read: a metafile holding one raster that
// covers it loads as that raster at its own depth; anything else is drawn on a
// white 24-bit canvas: the raster records (stretched to their place) and the
// common shapes (rectangles, rounded rectangles, ellipses, polygons, lines)
// with their pens and brushes. Text, clipping and patterns are not drawn.
#include "imaging/codecs/CodecInternal.h"
#include "imaging/codecs/Dib.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

namespace imaging::codec {

namespace {

// This is the first 32-bit word of a placeable WMF. ReadWmfHeader tests for it and SaveWmf writes
// it.
constexpr uint32_t kPlaceableKey = 0x9AC6CDD7;
constexpr int kMaxCanvasSide = 8192; // drawn metafiles are scaled to fit
// This bounds every record loop, so a file whose records never reach an end record still stops.
constexpr int kMaxRecords = 1 << 22;
// Past this many objects, the WMF table drops new objects and the EMF object lookup returns null.
constexpr int kMaxObjects = 4096;

// ---------------------------------------------------------------- drawing

struct Pen {
    // visible is false for null-style pens. width is in canvas pixels, because the creating
    // record's width is already multiplied by the scale.
    bool visible = true;
    Color color = 0;
    double width = 1;
};

struct Brush {
    bool visible = true;
    // visible is false for hollow brushes. The default is a visible white brush.
    Color color = MakeColor(255, 255, 255);
};

struct PointD {
    double x, y;
};

// A white 24-bit canvas with the few primitives metafiles need.
class Canvas {
public:
    // Every byte is set to 0xFF so the canvas starts white. NewBitmap's error code is passed back
    // unchanged.
    int Create(int width, int height) {
        const int rc = NewBitmap(bitmap_, width, height, 24);
        if (rc == SUCCESS)
            std::fill(bitmap_.data.begin(), bitmap_.data.end(), 0xFF);
        return rc;
    }
    Bitmap &bitmap() { return bitmap_; }

    // Span paints the half-open range [x0, x1) of row y in BGR byte order. It clips x to the
    // canvas and ignores rows outside it.
    void Span(int y, int x0, int x1, Color c) {
        if (y < 0 || y >= bitmap_.height)
            return;
        x0 = std::max(x0, 0), x1 = std::min(x1, bitmap_.width);
        uint8_t *p = bitmap_.row(y);
        for (int x = x0; x < x1; ++x)
            p[3 * x] = ColorB(c), p[3 * x + 1] = ColorG(c), p[3 * x + 2] = ColorR(c);
    }

    // Even-odd fill of one or more closed outlines; pixel centres decide.
    void Fill(const std::vector<std::vector<PointD>> &polys, Color c) {
        // With no points at all, top stays above bottom and nothing is filled.
        double top = 1e18, bottom = -1e18;
        for (const auto &poly : polys)
            for (const PointD &pt : poly)
                top = std::min(top, pt.y), bottom = std::max(bottom, pt.y);
        if (top > bottom)
            return;
        const int y0 = std::max(0, int(std::floor(top))),
                  y1 = std::min(bitmap_.height, int(std::ceil(bottom)) + 1);
        std::vector<double> xs;
        for (int y = y0; y < y1; ++y) {
            // Each scanline is sampled at the pixel centre.
            const double cy = y + 0.5;
            xs.clear();
            for (const auto &poly : polys)
                for (size_t i = 0; i < poly.size(); ++i) {
                    const PointD a = poly[i], b = poly[(i + 1) % poly.size()];
                    // The half-open test counts a vertex lying on the scanline only once. It never
                    // accepts a horizontal edge, so the division below never divides by zero.
                    if ((a.y <= cy && b.y > cy) || (b.y <= cy && a.y > cy))
                        xs.push_back(a.x + (cy - a.y) * (b.x - a.x) / (b.y - a.y));
                }
            std::sort(xs.begin(), xs.end());
            // Sorted crossings are paired for the even-odd rule, and an odd last crossing is left
            // unused. For example, crossings 2.3 and 5.7 give ceil(1.8)=2 and ceil(5.2)=6, so
            // pixels 2 to 5 are painted, and their centres 2.5 to 5.5 lie inside.
            for (size_t i = 0; i + 1 < xs.size(); i += 2)
                Span(y, int(std::ceil(xs[i] - 0.5)), int(std::ceil(xs[i + 1] - 0.5)), c);
        }
    }

    void Line(PointD a, PointD b, const Pen &pen) {
        if (!pen.visible)
            return;
        // A thick line becomes a rectangle offset half the width to each side, with no caps or
        // joins. A zero-length thick line draws nothing.
        if (pen.width > 1.5) { // a thick line: its outline as a polygon
            const double dx = b.x - a.x, dy = b.y - a.y, len = std::hypot(dx, dy);
            if (len <= 0)
                return;
            // For example, (0,0) to (10,0) with width 4 gives nx=0 and ny=2, so the rectangle
            // spans y from -2 to 2.
            const double nx = -dy / len * pen.width / 2, ny = dx / len * pen.width / 2;
            Fill({{{a.x + nx, a.y + ny}, {b.x + nx, b.y + ny}, {b.x - nx, b.y - ny}, {a.x - nx, a.y - ny}}},
                 pen.color);
            return;
        }
        // A thin line steps once per pixel along its longer axis, up to 100000 steps. A
        // zero-length line plots the single pixel at a.
        const int steps = int(std::min(1e5, std::max(std::fabs(b.x - a.x), std::fabs(b.y - a.y))));
        for (int i = 0; i <= steps; ++i) {
            const double t = steps ? double(i) / steps : 0;
            const int x = int(std::floor(a.x + (b.x - a.x) * t)), y = int(std::floor(a.y + (b.y - a.y) * t));
            // x is checked here because Span only clips rows.
            if (x >= 0 && x < bitmap_.width)
                Span(y, x, x + 1, pen.color);
        }
    }

    // Consecutive points are joined. The closing segment is added only for closed outlines with
    // more than two points.
    void Outline(const std::vector<PointD> &poly, bool closed, const Pen &pen) {
        for (size_t i = 0; i + 1 < poly.size(); ++i)
            Line(poly[i], poly[i + 1], pen);
        if (closed && poly.size() > 2)
            Line(poly.back(), poly.front(), pen);
    }

    // Draws a decoded raster into the rectangle (nearest neighbour).
    void Blit(const Bitmap &src, int sx, int sy, int sw, int sh, double dx, double dy, double dw, double dh) {
        // The destination box is put in order with min and max for clipping. fy and fx still
        // divide by the signed dw and dh, so a negative height or width mirrors the source.
        if (sw <= 0 || sh <= 0 || !src.allocated())
            return;
        const double x0 = std::min(dx, dx + dw), x1 = std::max(dx, dx + dw);
        const double y0 = std::min(dy, dy + dh), y1 = std::max(dy, dy + dh);
        const int px0 = std::max(0, int(std::lround(x0))),
                  px1 = std::min(bitmap_.width, int(std::lround(x1)));
        const int py0 = std::max(0, int(std::lround(y0))),
                  py1 = std::min(bitmap_.height, int(std::lround(y1)));
        if (px1 <= px0 || py1 <= py0)
            return;
        // One source row at a time is converted to BGR by RowToBgr, whatever the source depth.
        std::vector<uint8_t> bgr(size_t(src.width) * 3);
        for (int y = py0; y < py1; ++y) {
            double fy = (y + 0.5 - dy) / dh;
            // The clamp keeps the index inside the source rectangle. Rows or columns outside the
            // source bitmap are skipped, and the canvas keeps its pixels there.
            const int srcY = sy + std::clamp(int(fy * sh), 0, sh - 1);
            if (srcY < 0 || srcY >= src.height)
                continue;
            RowToBgr(src, srcY, bgr.data());
            uint8_t *d = bitmap_.row(y);
            for (int x = px0; x < px1; ++x) {
                const double fx = (x + 0.5 - dx) / dw;
                const int srcX = sx + std::clamp(int(fx * sw), 0, sw - 1);
                if (srcX >= 0 && srcX < src.width)
                    std::memcpy(d + 3 * x, bgr.data() + 3 * size_t(srcX), 3);
            }
        }
    }

private:
    Bitmap bitmap_;
};

// The ellipse becomes a polygon whose vertex count is twice the sum of the radii, clamped to
// 16..720. For example, radii of 10 give 40 points. fabs accepts flipped bounds.
std::vector<PointD> EllipsePoints(double l, double t, double r, double b) {
    std::vector<PointD> pts;
    const double cx = (l + r) / 2, cy = (t + b) / 2, rx = std::fabs(r - l) / 2, ry = std::fabs(b - t) / 2;
    const int n = std::clamp(int((rx + ry) * 2), 16, 720);
    for (int i = 0; i < n; ++i) {
        const double a = 2 * M_PI * i / n;
        pts.push_back({cx + rx * std::cos(a), cy + ry * std::sin(a)});
    }
    return pts;
}

// Each corner radius is half the given ellipse size, capped at half the rectangle. Nine points per
// corner, taken top-right, top-left, bottom-left, bottom-right, make 36 vertices. The straight
// edges come from joining consecutive corners.
std::vector<PointD> RoundRectPoints(double l, double t, double r, double b, double ew, double eh) {
    if (l > r)
        std::swap(l, r);
    if (t > b)
        std::swap(t, b);
    const double rx = std::min(std::fabs(ew) / 2, (r - l) / 2), ry = std::min(std::fabs(eh) / 2, (b - t) / 2);
    std::vector<PointD> pts;
    const PointD centres[4] = {{r - rx, t + ry}, {l + rx, t + ry}, {l + rx, b - ry}, {r - rx, b - ry}};
    for (int corner = 0; corner < 4; ++corner)
        for (int i = 0; i <= 8; ++i) {
            const double a = -M_PI / 2 * (corner + double(i) / 8);
            pts.push_back({centres[corner].x + rx * std::cos(a), centres[corner].y + ry * std::sin(a)});
        }
    return pts;
}

// The drawing state shared by both metafile kinds.
struct Painter {
    Canvas canvas;
    Pen pen;
    Brush brush;
    PointD position{0, 0};
    // Logical to canvas: (v - origin) * scale.
    double originX = 0, originY = 0, scaleX = 1, scaleY = 1;
    bool vector = false; // something other than rasters was drawn
    int rasters = 0;

    // For example, origin (100,50) and scale 0.5 map (300,250) to (100,100).
    PointD Map(double x, double y) const { return {(x - originX) * scaleX, (y - originY) * scaleY}; }

    // The fill comes first and the outline is drawn over it. vector is set even when both pen and
    // brush are invisible.
    void Shape(const std::vector<std::vector<PointD>> &polys) {
        vector = true;
        if (brush.visible)
            canvas.Fill(polys, brush.color);
        for (const auto &poly : polys)
            canvas.Outline(poly, true, pen);
    }
    void Rect(double l, double t, double r, double b) {
        const PointD a = Map(l, t), c = Map(r, b);
        Shape({{{a.x, a.y}, {c.x, a.y}, {c.x, c.y}, {a.x, c.y}}});
    }
    void Ellipse(double l, double t, double r, double b) {
        const PointD a = Map(l, t), c = Map(r, b);
        Shape({EllipsePoints(a.x, a.y, c.x, c.y)});
    }
    void RoundRect(double l, double t, double r, double b, double ew, double eh) {
        const PointD a = Map(l, t), c = Map(r, b);
        // The corner sizes are lengths, so they are scaled but not shifted by the origin.
        Shape({RoundRectPoints(a.x, a.y, c.x, c.y, ew * scaleX, eh * scaleY)});
    }
    // position is kept in canvas coordinates, so each LineTo starts where the last mapped point
    // ended.
    void LineTo(double x, double y) {
        vector = true;
        const PointD to = Map(x, y);
        canvas.Line(position, to, pen);
        position = to;
    }
};

// ---------------------------------------------------------------- WMF

struct WmfInfo {
    // start is 0, or 22 after a placeable header.
    size_t start = 0; // the standard header
    bool placeable = false;
    // The box values are signed 16-bit. inch is the number of logical units per inch.
    int left = 0, top = 0, right = 0, bottom = 0, inch = 0;
};

bool ReadWmfHeader(const uint8_t *p, size_t n, WmfInfo &info) {
    size_t at = 0;
    if (PeekU32LE(p, n, 0) == kPlaceableKey) {
        if (n < 22)
            return false;
        info.placeable = true;
        info.left = int16_t(PeekU16LE(p, n, 6));
        info.top = int16_t(PeekU16LE(p, n, 8));
        info.right = int16_t(PeekU16LE(p, n, 10));
        info.bottom = int16_t(PeekU16LE(p, n, 12));
        info.inch = PeekU16LE(p, n, 14);
        at = 22;
    }
    const unsigned type = PeekU16LE(p, n, at), headerWords = PeekU16LE(p, n, at + 2),
                   version = PeekU16LE(p, n, at + 4);
    // The standard header needs 18 bytes, type 1 or 2, a header size of 9 words, and version 0x300
    // or 0x100.
    if (at + 18 > n || (type != 1 && type != 2) || headerWords != 9 || (version != 0x300 && version != 0x100))
        return false;
    info.start = at;
    return true;
}

bool SniffWmf(const uint8_t *p, size_t n) {
    WmfInfo info;
    return ReadWmfHeader(p, n, info);
}

// Raster records found while walking the file.
struct DibRef {
    const uint8_t *dib = nullptr;
    size_t size = 0;
    int sx = 0, sy = 0, sw = 0, sh = 0;
    double dx = 0, dy = 0, dw = 0, dh = 0;
};

int DrawDib(Painter &painter, const DibRef &ref, Bitmap *only) {
    Bitmap dib;
    // No separate pixel block is passed, unlike the EMF path, which gives the bits by their own
    // offset.
    const int rc = DecodeDib(ref.dib, ref.size, nullptr, 0, dib);
    if (rc != SUCCESS)
        return rc;
    // The raster is counted before the full-cover test, so only the first raster can become only.
    ++painter.rasters;
    const PointD a = painter.Map(ref.dx, ref.dy), c = painter.Map(ref.dx + ref.dw, ref.dy + ref.dh);
    // One raster covering the whole picture at its own size: kept as it is.
    if (only && painter.rasters == 1 && ref.sx == 0 && ref.sy == 0 && ref.sw == dib.width &&
        ref.sh == dib.height && std::lround(a.x) == 0 && std::lround(a.y) == 0 &&
        std::lround(c.x) == painter.canvas.bitmap().width &&
        std::lround(c.y) == painter.canvas.bitmap().height && dib.width == painter.canvas.bitmap().width &&
        dib.height == painter.canvas.bitmap().height)
        *only = dib;
    // The raster is drawn on the canvas even when it was copied to only, so the canvas is right if
    // vector drawing follows.
    painter.canvas.Blit(dib, ref.sx, ref.sy, ref.sw, ref.sh, a.x, a.y, c.x - a.x, c.y - a.y);
    return SUCCESS;
}

// Picture size in pixels for a logical extent, scaled down to the limit.
void FitCanvas(double width, double height, int &w, int &h, double &scale) {
    scale = 1;
    const double big = std::max(width, height);
    if (big > kMaxCanvasSide)
        scale = kMaxCanvasSide / big;
    w = std::max(1, int(std::lround(width * scale)));
    h = std::max(1, int(std::lround(height * scale)));
}

// NONE marks a free slot for the next created object. OTHER holds the place of objects that are
// not drawn, so later indexes still line up.
struct WmfObject {
    enum Kind { NONE, PEN, BRUSH, OTHER } kind = NONE;
    Pen pen;
    Brush brush;
};

// With fi set, only the size is computed and the function returns before any drawing. Otherwise
// the records are walked twice, first to find the extent and then to draw.
int PlayWmf(const uint8_t *p, size_t n, Bitmap &out, FileInfo *fi) {
    WmfInfo info;
    if (!ReadWmfHeader(p, n, info))
        return ERR_FILE_CORRUPT;
    Reader r(p, n);
    r.seek(info.start + 18);
    // First pass: the extent (placeable box, else the window extent, else the
    // first raster's destination).
    double extW = 0, extH = 0, orgX = 0, orgY = 0;
    // The placeable box counts only if it has nonzero width and height. Its smaller corner becomes
    // the origin.
    if (info.placeable && info.right != info.left && info.bottom != info.top) {
        orgX = std::min(info.left, info.right);
        orgY = std::min(info.top, info.bottom);
        extW = std::abs(info.right - info.left);
        extH = std::abs(info.bottom - info.top);
    }
    bool windowSet = false;
    double winOrgX = 0, winOrgY = 0, winExtW = 0, winExtH = 0;
    {
        // The copy lets the extent scan run without moving r, which the drawing pass starts from.
        Reader scan = r;
        for (int i = 0; i < kMaxRecords; ++i) {
            const size_t at = scan.pos();
            const uint32_t words = scan.u32le();
            const unsigned fn = scan.u16le();
            if (!scan.ok() || words < 3 || fn == 0)
                break;
            const uint8_t *q = p + at + 6;
            // The parameter length excludes the 6-byte record header and is clipped to the bytes
            // left, so an overlong record reads only what exists.
            const size_t params = std::min<size_t>(size_t(words) * 2 - 6, n - at - 6);
            // The last window origin seen is kept. For the extent, only the first SetWindowExt
            // with both values nonzero counts.
            if (fn == 0x020B && params >= 4) {
                winOrgY = int16_t(PeekU16LE(q, params, 0));
                winOrgX = int16_t(PeekU16LE(q, params, 2));
            } else if (fn == 0x020C && params >= 4 && !windowSet) {
                winExtH = int16_t(PeekU16LE(q, params, 0));
                winExtW = int16_t(PeekU16LE(q, params, 2));
                windowSet = winExtW != 0 && winExtH != 0;
            } else if (extW == 0 && (fn == 0x0F43 || fn == 0x0B41) && params >= 22) {
                const int base = fn == 0x0F43 ? 14 : 12;
                extH = std::abs(int16_t(PeekU16LE(q, params, size_t(base))));
                extW = std::abs(int16_t(PeekU16LE(q, params, size_t(base + 2))));
                orgY = int16_t(PeekU16LE(q, params, size_t(base + 4)));
                orgX = int16_t(PeekU16LE(q, params, size_t(base + 6)));
            }
            if (!scan.seek(at + size_t(words) * 2))
                break;
        }
    }
    // A placeable header converts logical units to pixels at 96 per inch. For example, a 1440-unit
    // box with inch 1440 becomes 96 pixels.
    double pixelsPerUnit = 1;
    if (info.placeable && info.inch > 0 && extW > 0)
        pixelsPerUnit = 96.0 / info.inch;
    else if (extW == 0 && windowSet)
        extW = std::fabs(winExtW), extH = std::fabs(winExtH), orgX = winOrgX, orgY = winOrgY;
    // Without a placeable box, raster destination or window extent, the file is treated as
    // corrupt.
    if (extW <= 0 || extH <= 0)
        return ERR_FILE_CORRUPT;
    int w, h;
    double fit;
    FitCanvas(extW * pixelsPerUnit, extH * pixelsPerUnit, w, h, fit);
    if (fi) {
        fi->width = w;
        fi->height = h;
        fi->bitsPerPixel = 24;
        return SUCCESS;
    }
    Painter painter;
    int rc = painter.canvas.Create(w, h);
    if (rc != SUCCESS)
        return rc;
    // The placeable mapping scales logical units by pixelsPerUnit and then by the fit to the size
    // limit.
    painter.scaleX = painter.scaleY = pixelsPerUnit * fit;
    painter.originX = orgX;
    painter.originY = orgY;
    // The window extent maps onto the picture when the placeable box is absent.
    auto applyWindow = [&] {
        if (windowSet && !info.placeable) {
            painter.originX = winOrgX;
            painter.originY = winOrgY;
            painter.scaleX = w / winExtW;
            painter.scaleY = h / winExtH;
        }
    };
    applyWindow();
    std::vector<WmfObject> objects;
    Bitmap only;
    for (int i = 0; i < kMaxRecords; ++i) {
        const size_t at = r.pos();
        const uint32_t words = r.u32le();
        const unsigned fn = r.u16le();
        if (!r.ok() || fn == 0)
            break;
        // The uint64_t product cannot overflow. A record claiming more bytes than remain ends the
        // walk, and what was drawn is kept.
        if (words < 3 || uint64_t(words) * 2 > n - at)
            break; // a damaged tail: keep what was drawn
        const uint8_t *q = p + at + 6;
        const size_t size = size_t(words) * 2 - 6;
        // s16(k) reads parameter word k as signed. WMF stores parameters last argument first, so y
        // comes before x, as in the window records.
        auto s16 = [&](size_t k) { return double(int16_t(PeekU16LE(q, size, 2 * k))); };
        // An object goes into the lowest free slot, so a SelectObject index finds it. Once
        // kMaxObjects slots are used and none is free, it is dropped.
        auto addObject = [&](const WmfObject &o) {
            for (auto &slot : objects)
                if (slot.kind == WmfObject::NONE) {
                    slot = o;
                    return;
                }
            if (objects.size() < kMaxObjects)
                objects.push_back(o);
        };
        switch (fn) {
        case 0x020B: // SetWindowOrg
            winOrgY = s16(0), winOrgX = s16(1);
            applyWindow();
            break;
        case 0x020C: // SetWindowExt
            if (s16(0) != 0 && s16(1) != 0) {
                winExtH = s16(0), winExtW = s16(1);
                windowSet = true;
                applyWindow();
            }
            break;
        case 0x02FA: { // CreatePenIndirect
            WmfObject o;
            o.kind = WmfObject::PEN;
            // The low four bits of the style equal to 5 mean a null pen. The width in word 1 is
            // scaled to canvas pixels, with at least one pixel. The colour is the low 24 bits at
            // byte 6.
            o.pen.visible = (PeekU16LE(q, size, 0) & 0xF) != 5;
            o.pen.width = std::max(1.0, s16(1) * painter.scaleX);
            o.pen.color = PeekU32LE(q, size, 6) & 0xFFFFFF;
            addObject(o);
            break;
        }
        case 0x02FC: { // CreateBrushIndirect
            WmfObject o;
            o.kind = WmfObject::BRUSH;
            // Brush style 1 is hollow. The colour is the low 24 bits at byte 2.
            o.brush.visible = PeekU16LE(q, size, 0) != 1;
            o.brush.color = PeekU32LE(q, size, 2) & 0xFFFFFF;
            addObject(o);
            break;
        }
        case 0x00F7:
        case 0x02FB:
        case 0x06FF:
        case 0x01F9:
        // Each of these records takes an OTHER slot, so selecting it changes neither pen nor brush
        // and the index count stays in step.
        case 0x0142: addObject(WmfObject{WmfObject::OTHER, {}, {}}); break;
        case 0x012D: { // SelectObject
            const size_t index = PeekU16LE(q, size, 0);
            // An index that is out of range or points to an OTHER or freed slot is ignored.
            if (index < objects.size()) {
                if (objects[index].kind == WmfObject::PEN)
                    painter.pen = objects[index].pen;
                else if (objects[index].kind == WmfObject::BRUSH)
                    painter.brush = objects[index].brush;
            }
            break;
        }
        case 0x01F0: { // DeleteObject
            const size_t index = PeekU16LE(q, size, 0);
            // Marking the slot NONE frees it for the next created object.
            if (index < objects.size())
                objects[index].kind = WmfObject::NONE;
            break;
        }
        // The current position is stored already mapped, taking y before x from the parameters.
        case 0x0214: painter.position = painter.Map(s16(1), s16(0)); break;
        case 0x0213: painter.LineTo(s16(1), s16(0)); break;
        // The parameters come as bottom, right, top, left and are passed back in left, top, right,
        // bottom order.
        case 0x041B: painter.Rect(s16(3), s16(2), s16(1), s16(0)); break;
        case 0x0418: painter.Ellipse(s16(3), s16(2), s16(1), s16(0)); break;
        // The corner height and width come first, then the rectangle in reverse order.
        case 0x061C: painter.RoundRect(s16(5), s16(4), s16(3), s16(2), s16(1), s16(0)); break;
        case 0x0324:   // Polygon
        case 0x0325: { // Polyline
            // The point count is capped by the record: 2 bytes of count, then 4 bytes per point.
            // For example, 18 parameter bytes allow at most 4 points.
            const size_t count = std::min<size_t>(PeekU16LE(q, size, 0), (size - 2) / 4);
            std::vector<PointD> pts;
            for (size_t k = 0; k < count; ++k)
                pts.push_back(painter.Map(s16(1 + 2 * k), s16(2 + 2 * k)));
            if (fn == 0x0324) {
                painter.Shape({pts});
            } else {
                // A polyline is stroked open and never filled.
                painter.vector = true;
                painter.canvas.Outline(pts, false, painter.pen);
            }
            break;
        }
        case 0x0538: { // PolyPolygon
            const size_t polys = PeekU16LE(q, size, 0);
            // Word 0 is the polygon count, then one count per polygon, then all points. k starts
            // just after the counts, and a polygon cut short by the record end keeps its points so
            // far.
            size_t k = 1 + polys;
            std::vector<std::vector<PointD>> all;
            for (size_t i2 = 0; i2 < polys && 2 * k < size; ++i2) {
                std::vector<PointD> pts;
                const size_t count = PeekU16LE(q, size, 2 * (1 + i2));
                for (size_t j = 0; j < count && 2 * (k + 1) < size; ++j, k += 2)
                    pts.push_back(painter.Map(s16(k), s16(k + 1)));
                all.push_back(std::move(pts));
            }
            painter.Shape(all);
            break;
        }
        // dibAt is the byte offset of the bitmap info in each layout. DIBBitBlt and
        // SetDIBitsToDevice have no separate source size, so the source size equals the
        // destination size.
        case 0x0F43:   // StretchDIB
        case 0x0B41:   // DIBStretchBlt
        case 0x0940:   // DIBBitBlt
        case 0x0D33: { // SetDIBitsToDevice
            DibRef ref;
            size_t dibAt;
            if (fn == 0x0F43) {
                dibAt = 22; // rop (2 words), usage, srcH, srcW, ySrc, xSrc, destH, destW, yDest, xDest
                ref.sh = int(s16(3)), ref.sw = int(s16(4)), ref.sy = int(s16(5)), ref.sx = int(s16(6));
                ref.dh = s16(7), ref.dw = s16(8), ref.dy = s16(9), ref.dx = s16(10);
            } else if (fn == 0x0B41) {
                dibAt = 20; // rop, srcH, srcW, ySrc, xSrc, destH, destW, yDest, xDest
                ref.sh = int(s16(2)), ref.sw = int(s16(3)), ref.sy = int(s16(4)), ref.sx = int(s16(5));
                ref.dh = s16(6), ref.dw = s16(7), ref.dy = s16(8), ref.dx = s16(9);
            } else if (fn == 0x0940) {
                dibAt = 16; // rop, ySrc, xSrc, height, width, yDest, xDest
                ref.sy = int(s16(2)), ref.sx = int(s16(3));
                ref.dh = s16(4), ref.dw = s16(5), ref.dy = s16(6), ref.dx = s16(7);
                ref.sh = int(ref.dh), ref.sw = int(ref.dw);
            } else {
                dibAt = 18; // usage, scans, start, yDib, xDib, height, width, yDest, xDest
                ref.sy = int(s16(3)), ref.sx = int(s16(4));
                ref.dh = s16(5), ref.dw = s16(6), ref.dy = s16(7), ref.dx = s16(8);
                ref.sh = int(ref.dh), ref.sw = int(ref.dw);
            }
            // 40 bytes is the smallest bitmap info header accepted before decoding.
            if (dibAt + 40 > size)
                break; // no bitmap in this record
            ref.dib = q + dibAt;
            ref.size = size - dibAt;
            rc = DrawDib(painter, ref, &only);
            // An unsupported DIB is skipped and the walk goes on. Any other decode error fails the
            // whole load.
            if (rc != SUCCESS && rc != ERR_FORMAT_UNSUPPORTED)
                return rc;
            break;
        }
        default: break;
        }
        // The walk moves by the declared record size however the record was parsed. That size was
        // already checked against the file.
        r.seek(at + size_t(words) * 2);
    }
    // A file with no raster and no shape gives nothing to return.
    if (!painter.rasters && !painter.vector)
        return ERR_FORMAT_UNSUPPORTED;
    // A lone full-cover raster with no shapes is returned at its own depth instead of as the
    // 24-bit canvas.
    if (painter.rasters == 1 && !painter.vector && only.allocated())
        out = std::move(only);
    else
        out = std::move(painter.canvas.bitmap());
    return SUCCESS;
}

// PlayWmf returns once the extent is known, so the unused bitmap is never filled.
int InfoWmf(const uint8_t *p, size_t n, FileInfo &fi) {
    Bitmap unused;
    return PlayWmf(p, n, unused, &fi);
}

int LoadWmf(const uint8_t *p, size_t n, Bitmap &bitmap, const LoadOptions &) {
    return PlayWmf(p, n, bitmap, nullptr);
}

// The file holds a placeable header, a standard header, SetWindowOrg, SetWindowExt, one StretchDIB
// and an end record. The two int parameters are not used.
int SaveWmf(std::vector<uint8_t> &out, const Bitmap &bitmap, int, int) {
    if (bitmap.width > 32767 || bitmap.height > 32767)
        return ERR_INV_PARAMETER; // metafile coordinates are 16-bit
    const size_t dibSize = DibSize(bitmap);
    // The record has a 6-byte header and 22 bytes of parameters before the DIB. stretchWords is
    // that size in 16-bit words.
    const size_t recordBytes = 6 + 22 + dibSize;
    if (recordBytes / 2 > 0x7FFFFFFF)
        return ERR_INV_PARAMETER;
    const uint32_t stretchWords = uint32_t(recordBytes / 2);
    Writer w(out);
    // Placeable header: the box in pixels at 96 units per inch.
    const size_t start = out.size();
    w.u32le(kPlaceableKey);
    w.u16le(0);
    w.u16le(0);
    w.u16le(0);
    w.u16le(unsigned(bitmap.width));
    w.u16le(unsigned(bitmap.height));
    w.u16le(96);
    w.u32le(0);
    unsigned checksum = 0;
    // The checksum is the XOR of the placeable header's first ten 16-bit words.
    for (size_t i = 0; i < 10; ++i)
        checksum ^= PeekU16LE(out.data() + start, 20, 2 * i);
    w.u16le(checksum);
    // Standard header.
    const uint32_t totalWords = 9 + 5 + 5 + stretchWords + 3;
    w.u16le(1);
    w.u16le(9);
    w.u16le(0x300);
    // The file size in words is followed by the object count, the largest record size and a
    // reserved word.
    w.u32le(totalWords);
    w.u16le(0);
    w.u32le(stretchWords);
    w.u16le(0);
    // SetWindowOrg (0, 0), SetWindowExt (height, width).
    w.u32le(5);
    w.u16le(0x020B);
    w.u16le(0);
    w.u16le(0);
    w.u32le(5);
    w.u16le(0x020C);
    w.u16le(unsigned(bitmap.height));
    w.u16le(unsigned(bitmap.width));
    // StretchDIB: the whole picture onto the whole window.
    w.u32le(stretchWords);
    w.u16le(0x0F43);
    w.u32le(0x00CC0020); // SRCCOPY
    w.u16le(0);          // DIB_RGB_COLORS
    // The order is srcH, srcW, ySrc, xSrc, destH, destW, yDest, xDest, the layout PlayWmf reads
    // back at dibAt 22.
    w.u16le(unsigned(bitmap.height));
    w.u16le(unsigned(bitmap.width));
    w.u16le(0);
    w.u16le(0);
    w.u16le(unsigned(bitmap.height));
    w.u16le(unsigned(bitmap.width));
    w.u16le(0);
    w.u16le(0);
    // The DIB keeps the bitmap's own depth, and saveDepths limits that to 8 or 24.
    EncodeDibHeader(w, bitmap, bitmap.bitsPerPixel);
    EncodeDibPixels(w, bitmap);
    // End of file.
    w.u32le(3);
    w.u16le(0);
    return SUCCESS;
}

// ---------------------------------------------------------------- EMF

bool SniffEmf(const uint8_t *p, size_t n) {
    // SniffEmf requires a full 88-byte header, record type 1 at the start, and the signature value
    // at byte 40.
    return n >= 88 && PeekU32LE(p, n, 0) == 1 && PeekU32LE(p, n, 40) == 0x464D4520;
}

// The EMF table is indexed directly by the handle number that each creating record carries.
struct EmfObject {
    enum Kind { NONE, PEN, BRUSH, OTHER } kind = NONE;
    Pen pen;
    Brush brush;
};

int PlayEmf(const uint8_t *p, size_t n, Bitmap &out, FileInfo *fi) {
    if (!SniffEmf(p, n))
        return ERR_FILE_CORRUPT;
    const int32_t left = int32_t(PeekU32LE(p, n, 8)), top = int32_t(PeekU32LE(p, n, 12));
    const int32_t right = int32_t(PeekU32LE(p, n, 16)), bottom = int32_t(PeekU32LE(p, n, 20));
    // The bounds are inclusive, so 0..99 gives an extent of 100. Extents above 1e7 are refused.
    const double extW = double(right) - left + 1, extH = double(bottom) - top + 1;
    if (extW <= 0 || extH <= 0 || extW > 1e7 || extH > 1e7)
        return ERR_FILE_CORRUPT;
    int w, h;
    double fit;
    FitCanvas(extW, extH, w, h, fit);
    if (fi) {
        fi->width = w;
        fi->height = h;
        fi->bitsPerPixel = 24;
        return SUCCESS;
    }
    Painter painter;
    int rc = painter.canvas.Create(w, h);
    if (rc != SUCCESS)
        return rc;
    // Device units (the header's bounds) to the canvas; logical units are
    // device units unless a window and viewport are set.
    double winOrgX = 0, winOrgY = 0, winExtW = 0, winExtH = 0, vpOrgX = 0, vpOrgY = 0, vpExtW = 0, vpExtH = 0;
    // update uses viewport/window scaling only when all four extents are nonzero, and 1 otherwise.
    // The origin is chosen so the window origin maps to the viewport origin, measured from the
    // bounds' corner, times the fit. For example, a window extent of 1000 with a viewport extent
    // of 100 gives scale 0.1.
    auto update = [&] {
        double sx = 1, sy = 1, ox = 0, oy = 0;
        if (winExtW != 0 && winExtH != 0 && vpExtW != 0 && vpExtH != 0)
            sx = vpExtW / winExtW, sy = vpExtH / winExtH;
        ox = winOrgX - (vpOrgX - left) / sx;
        oy = winOrgY - (vpOrgY - top) / sy;
        painter.originX = ox, painter.originY = oy;
        painter.scaleX = sx * fit, painter.scaleY = sy * fit;
    };
    update();
    std::vector<EmfObject> objects;
    Bitmap only;
    // The header's size field gives the first record after it.
    size_t at = PeekU32LE(p, n, 4); // after the header record
    for (int i = 0; i < kMaxRecords && at + 8 <= n; ++i) {
        const uint32_t type = PeekU32LE(p, n, at), size = PeekU32LE(p, n, at + 4);
        // The walk stops at a size below 8, a size that is not a multiple of 4, or a size past the
        // end of the file.
        if (size < 8 || size % 4 != 0 || size > n - at)
            break;
        const uint8_t *q = p + at + 8;
        const size_t len = size - 8;
        // i32(k) and u32(k) read the k-th 32-bit parameter after the 8-byte record header.
        auto i32 = [&](size_t k) { return double(int32_t(PeekU32LE(q, len, 4 * k))); };
        auto u32 = [&](size_t k) { return PeekU32LE(q, len, 4 * k); };
        // The table grows to reach the index. Indexes at or above kMaxObjects return null, and the
        // creating record is then ignored.
        auto object = [&](uint32_t index) -> EmfObject * {
            if (index >= kMaxObjects)
                return nullptr;
            if (index >= objects.size())
                objects.resize(index + 1);
            return &objects[index];
        };
        switch (type) {
        // Setting at to n ends the loop, and continue skips the size step.
        case 14: at = n; continue; // EOF
        case 9: winExtW = i32(0), winExtH = i32(1), update(); break;
        case 10: winOrgX = i32(0), winOrgY = i32(1), update(); break;
        case 11: vpExtW = i32(0), vpExtH = i32(1), update(); break;
        case 12: vpOrgX = i32(0), vpOrgY = i32(1), update(); break;
        case 38:   // CreatePen
        case 95: { // ExtCreatePen
            if (EmfObject *o = object(u32(0))) {
                o->kind = EmfObject::PEN;
                // CreatePen holds style, width and colour at words 1, 2 and 4. ExtCreatePen holds
                // them at words 5, 6 and 8, after four bitmap offset and size fields.
                const uint32_t style = type == 38 ? u32(1) : u32(5);
                o->pen.visible = (style & 0xF) != 5;
                o->pen.width = std::max(1.0, (type == 38 ? i32(2) : i32(6)) * painter.scaleX);
                o->pen.color = (type == 38 ? u32(4) : u32(8)) & 0xFFFFFF;
            }
            break;
        }
        case 39: // CreateBrushIndirect
            if (EmfObject *o = object(u32(0))) {
                o->kind = EmfObject::BRUSH;
                // The brush record holds the handle, the style (1 means hollow) and the colour.
                o->brush.visible = u32(1) != 1;
                o->brush.color = u32(2) & 0xFFFFFF;
            }
            break;
        case 37: { // SelectObject
            const uint32_t index = u32(0);
            // The high bit marks a stock object. Values 0 to 4 are brushes from white to black, 5
            // hides the brush, 6 and 7 are white and black pens, and 8 hides the pen. Other stock
            // values are ignored.
            if (index & 0x80000000u) { // stock objects
                const uint32_t stock = index & 0x7FFFFFFF;
                static const uint8_t greys[] = {255, 192, 128, 64, 0};
                if (stock <= 4)
                    painter.brush = Brush{true, MakeColor(greys[stock], greys[stock], greys[stock])};
                else if (stock == 5)
                    painter.brush.visible = false;
                else if (stock == 6 || stock == 7)
                    painter.pen = Pen{true, stock == 6 ? MakeColor(255, 255, 255) : 0, 1};
                else if (stock == 8)
                    painter.pen.visible = false;
            } else if (index < objects.size()) {
                if (objects[index].kind == EmfObject::PEN)
                    painter.pen = objects[index].pen;
                else if (objects[index].kind == EmfObject::BRUSH)
                    painter.brush = objects[index].brush;
            }
            break;
        }
        case 40:
            // Deleting frees the slot. A later create with the same handle overwrites it.
            if (u32(0) < objects.size())
                objects[u32(0)].kind = EmfObject::NONE;
            break;
        case 27: painter.position = painter.Map(i32(0), i32(1)); break;
        case 54: painter.LineTo(i32(0), i32(1)); break;
        // EMF rectangles come in left, top, right, bottom order, unlike the reversed WMF
        // parameters.
        case 43: painter.Rect(i32(0), i32(1), i32(2), i32(3)); break;
        case 42: painter.Ellipse(i32(0), i32(1), i32(2), i32(3)); break;
        case 44: painter.RoundRect(i32(0), i32(1), i32(2), i32(3), i32(4), i32(5)); break;
        case 3:    // Polygon
        case 4:    // Polyline
        case 86:   // Polygon16
        case 87: { // Polyline16
            const bool shorts = type >= 86;
            // A 16-byte bounds rectangle comes first, then the count at byte 16 and the points at
            // byte 20. The count is capped by the bytes present, 4 per 16-bit point and 8 per
            // 32-bit point. For example, 60 bytes of 16-bit points allow at most 10 points.
            const size_t count = std::min<size_t>(u32(4), (len - 20) / (shorts ? 4 : 8));
            std::vector<PointD> pts;
            for (size_t k = 0; k < count; ++k) {
                const double x = shorts ? int16_t(PeekU16LE(q, len, 20 + 4 * k)) : i32(5 + 2 * k);
                const double y = shorts ? int16_t(PeekU16LE(q, len, 22 + 4 * k)) : i32(6 + 2 * k);
                pts.push_back(painter.Map(x, y));
            }
            if (type == 3 || type == 86) {
                painter.Shape({pts});
            } else {
                painter.vector = true;
                painter.canvas.Outline(pts, false, painter.pen);
            }
            break;
        }
        case 8:    // PolyPolygon
        case 91: { // PolyPolygon16
            const bool shorts = type == 91;
            // After the bounds, the polygon count sits at byte 16 and the total point count at
            // byte 20. Per-polygon counts start at byte 24 and the points follow them. Each count
            // is capped by the total, and reading stops at the record end.
            const size_t polys = std::min<size_t>(u32(4), len / 4), total = u32(5);
            size_t k = 24 + 4 * polys; // byte offset of the points
            std::vector<std::vector<PointD>> all;
            for (size_t i2 = 0; i2 < polys; ++i2) {
                const size_t count = std::min<size_t>(PeekU32LE(q, len, 24 + 4 * i2), total);
                std::vector<PointD> pts;
                for (size_t j = 0; j < count && k + (shorts ? 4 : 8) <= len; ++j, k += shorts ? 4 : 8) {
                    const double x = shorts ? int16_t(PeekU16LE(q, len, k)) : int32_t(PeekU32LE(q, len, k));
                    const double y =
                        shorts ? int16_t(PeekU16LE(q, len, k + 2)) : int32_t(PeekU32LE(q, len, k + 4));
                    pts.push_back(painter.Map(x, y));
                }
                all.push_back(std::move(pts));
            }
            painter.Shape(all);
            break;
        }
        case 76:   // BitBlt
        case 77:   // StretchBlt
        case 80:   // SetDIBitsToDevice
        case 81: { // StretchDIBits
            DibRef ref;
            uint32_t offBmi, cbBmi, offBits, cbBits;
            // StretchDIBits gives its destination size after the usage and raster-op words.
            // SetDIBitsToDevice has none, so the destination size equals the source size. BitBlt
            // and StretchBlt give the destination rectangle first, and BitBlt's source size equals
            // its destination size.
            if (type == 81) {
                ref.dx = i32(4), ref.dy = i32(5), ref.sx = int(i32(6)), ref.sy = int(i32(7));
                ref.sw = int(i32(8)), ref.sh = int(i32(9));
                offBmi = u32(10), cbBmi = u32(11), offBits = u32(12), cbBits = u32(13);
                ref.dw = i32(16), ref.dh = i32(17);
            } else if (type == 80) {
                ref.dx = i32(4), ref.dy = i32(5), ref.sx = int(i32(6)), ref.sy = int(i32(7));
                ref.sw = int(i32(8)), ref.sh = int(i32(9));
                offBmi = u32(10), cbBmi = u32(11), offBits = u32(12), cbBits = u32(13);
                ref.dw = ref.sw, ref.dh = ref.sh;
            } else {
                ref.dx = i32(4), ref.dy = i32(5), ref.dw = i32(6), ref.dh = i32(7);
                ref.sx = int(i32(9)), ref.sy = int(i32(10));
                offBmi = u32(18), cbBmi = u32(19), offBits = u32(20), cbBits = u32(21);
                ref.sw = type == 77 ? int(i32(22)) : int(ref.dw);
                ref.sh = type == 77 ? int(i32(23)) : int(ref.dh);
            }
            if (cbBmi == 0)
                break; // a pattern or colour fill, no bitmap
            // The offsets count from the record start, including its 8-byte header. A block
            // outside the record fails the whole load.
            if (offBmi < 8 || offBits < 8 || uint64_t(offBmi) + cbBmi > size ||
                uint64_t(offBits) + cbBits > size)
                return ERR_FILE_CORRUPT;
            Bitmap dib;
            rc = DecodeDib(p + at + offBmi, cbBmi, p + at + offBits, cbBits, dib);
            // Here any DIB error, including an unsupported format, ends the load, while the WMF
            // path skips unsupported rasters.
            if (rc != SUCCESS)
                return rc;
            ++painter.rasters;
            const PointD a = painter.Map(ref.dx, ref.dy), c = painter.Map(ref.dx + ref.dw, ref.dy + ref.dh);
            // This is the same full-cover test as DrawDib: the first raster, drawn whole at its
            // own size, exactly over the w by h canvas.
            if (painter.rasters == 1 && ref.sx == 0 && ref.sy == 0 && ref.sw == dib.width &&
                ref.sh == dib.height && std::lround(a.x) == 0 && std::lround(a.y) == 0 && dib.width == w &&
                dib.height == h && std::lround(c.x) == w && std::lround(c.y) == h)
                only = dib;
            painter.canvas.Blit(dib, ref.sx, ref.sy, ref.sw, ref.sh, a.x, a.y, c.x - a.x, c.y - a.y);
            break;
        }
        default: break;
        }
        // The next record starts size bytes on, a value already checked to lie within the file.
        at += size;
    }
    if (!painter.rasters && !painter.vector)
        return ERR_FORMAT_UNSUPPORTED;
    if (painter.rasters == 1 && !painter.vector && only.allocated())
        out = std::move(only);
    else
        out = std::move(painter.canvas.bitmap());
    return SUCCESS;
}

int InfoEmf(const uint8_t *p, size_t n, FileInfo &fi) {
    Bitmap unused;
    return PlayEmf(p, n, unused, &fi);
}

int LoadEmf(const uint8_t *p, size_t n, Bitmap &bitmap, const LoadOptions &) {
    return PlayEmf(p, n, bitmap, nullptr);
}

// The file is an 88-byte header, one StretchDIBits record and a 20-byte end record. The info
// header adds 4 bytes per palette entry at 8 bits or fewer, so 8 bits gives 40+1024=1064. The two
// int parameters are not used.
int SaveEmf(std::vector<uint8_t> &out, const Bitmap &bitmap, int, int) {
    const size_t dibHeader = 40 + (bitmap.bitsPerPixel <= 8 ? size_t(4) << bitmap.bitsPerPixel : 0);
    const size_t bits = size_t(bitmap.bytesPerLine) * size_t(bitmap.height);
    // The 80 bytes are the fixed part of the record: the type and size, the bounds, six position
    // and size fields, four offset and size fields, usage, the raster op and the destination size.
    const size_t stretchSize = 80 + dibHeader + bits;
    const size_t headerSize = 88, eofSize = 20;
    const size_t total = headerSize + stretchSize + eofSize;
    if (total > 0xFFFFFFF0u)
        return ERR_INV_PARAMETER;
    // A resolution of zero or less is written as 96 dpi.
    const int dpiX = bitmap.xResolution > 0 ? bitmap.xResolution : 96;
    const int dpiY = bitmap.yResolution > 0 ? bitmap.yResolution : 96;
    Writer w(out);
    // Header: bounds in pixels (inclusive), frame in 0.01 mm.
    w.u32le(1);
    w.u32le(uint32_t(headerSize));
    w.u32le(0);
    w.u32le(0);
    w.u32le(uint32_t(bitmap.width - 1));
    w.u32le(uint32_t(bitmap.height - 1));
    w.u32le(0);
    w.u32le(0);
    // The frame is in hundredths of a millimetre, 2540 per inch, and inclusive. For example, 96
    // pixels at 96 dpi give 2539.
    w.u32le(uint32_t(int64_t(bitmap.width) * 2540 / dpiX - 1));
    w.u32le(uint32_t(int64_t(bitmap.height) * 2540 / dpiY - 1));
    w.u32le(0x464D4520);
    w.u32le(0x10000);
    w.u32le(uint32_t(total));
    w.u32le(3); // records
    w.u16le(1); // handles
    w.u16le(0);
    w.u32le(0); // description
    w.u32le(0);
    w.u32le(0); // palette entries
    // Reference device: the picture at its resolution, in pixels and millimetres.
    w.u32le(uint32_t(bitmap.width));
    w.u32le(uint32_t(bitmap.height));
    // This is the width in millimetres, at least 1. For example, 960 pixels at 96 dpi give 254.
    w.u32le(uint32_t(std::max<int64_t>(1, int64_t(bitmap.width) * 254 / (dpiX * 10))));
    w.u32le(uint32_t(std::max<int64_t>(1, int64_t(bitmap.height) * 254 / (dpiY * 10))));
    // StretchDIBits.
    w.u32le(81);
    w.u32le(uint32_t(stretchSize));
    w.u32le(0);
    w.u32le(0);
    w.u32le(uint32_t(bitmap.width - 1));
    w.u32le(uint32_t(bitmap.height - 1));
    w.u32le(0); // xDest
    w.u32le(0); // yDest
    w.u32le(0); // xSrc
    w.u32le(0); // ySrc
    w.u32le(uint32_t(bitmap.width));
    w.u32le(uint32_t(bitmap.height));
    // The bitmap info follows the 80 fixed bytes, and the pixel bits follow the info header.
    w.u32le(80); // offBmiSrc
    w.u32le(uint32_t(dibHeader));
    w.u32le(uint32_t(80 + dibHeader));
    w.u32le(uint32_t(bits));
    w.u32le(0);          // DIB_RGB_COLORS
    w.u32le(0x00CC0020); // SRCCOPY
    w.u32le(uint32_t(bitmap.width));
    w.u32le(uint32_t(bitmap.height));
    EncodeDibHeader(w, bitmap, bitmap.bitsPerPixel);
    EncodeDibPixels(w, bitmap);
    // EOF.
    w.u32le(14);
    w.u32le(uint32_t(eofSize));
    w.u32le(0);
    w.u32le(16);
    w.u32le(uint32_t(eofSize));
    return SUCCESS;
}

} // namespace

// Both metafile codecs register load and save, with saves limited to 8 or 24 bits.
extern const Codec kWmfCodec = {
    .format = FILE_WMF,
    .name = "WMF",
    .sniff = SniffWmf,
    .strong = true,
    .info = InfoWmf,
    .load = LoadWmf,
    .save = SaveWmf,
    .saveDepths = Depths({8, 24}),
};

extern const Codec kEmfCodec = {
    .format = FILE_EMF,
    .name = "EMF",
    .sniff = SniffEmf,
    .strong = true,
    .info = InfoEmf,
    .load = LoadEmf,
    .save = SaveEmf,
    .saveDepths = Depths({8, 24}),
};

} // namespace imaging::codec
