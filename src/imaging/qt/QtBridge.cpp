/*
 * Converts between the library's Bitmap and Qt's QImage, paints bitmaps through a QPainter, and
 * moves pictures to and from the screen and the clipboard. ToQImage and FromQImage copy whole rows
 * where the byte layouts match, and otherwise unpack or pack 4-bit pixels or swap RGB888 bytes;
 * resolution travels as dots per metre. PaintDC and PaintRgnDC share Paint, which crops the
 * source, wraps the bitmap's memory through SourceImage where it can, blanks pixels outside the
 * region when asked, and box-averages before Qt's smooth scaling when shrinking. Screen capture
 * and clipboard paste end in FromQImage, clipboard copy in ToQImage, and all three need a
 * QGuiApplication.
 */
#include "imaging/qt/QtBridge.h"

#include "imaging/bitmap/Parallel.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QPainter>
#include <QPixmap>
#include <QScreen>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <vector>

namespace imaging {

namespace {

// Bitmaps keep dots per inch and QImage keeps dots per metre; 96 dpi becomes round(96 × 39.37) =
// 3780 dots per metre.
constexpr double kInchesPerMetre = 1.0 / 0.0254;

// Always returns exactly `entries` colours, so every index the image can hold has one; indices
// past the end of the palette stay black. qRgb makes every entry opaque.
QVector<QRgb> ColorTable(const std::vector<RgbQuad> &palette, size_t entries) {
    QVector<QRgb> table(qsizetype(entries), qRgb(0, 0, 0));
    for (size_t i = 0; i < entries && i < palette.size(); ++i)
        table[qsizetype(i)] = qRgb(palette[i].red, palette[i].green, palette[i].blue);
    return table;
}

// Reads at most `entries` colours; entries the image's table lacks stay value-initialised.
std::vector<RgbQuad> PaletteOf(const QImage &image, size_t entries) {
    std::vector<RgbQuad> palette(entries);
    const QVector<QRgb> table = image.colorTable();
    for (size_t i = 0; i < entries && i < size_t(table.size()); ++i) {
        const QRgb c = table[qsizetype(i)];
        palette[i] = MakeQuad(uint8_t(qRed(c)), uint8_t(qGreen(c)), uint8_t(qBlue(c)));
    }
    return palette;
}

// An empty bitmap counts as all zero. The scan stops at the first non-zero fourth byte.
bool AlphaAllZero(const Bitmap &bitmap) {
    for (int y = 0; y < bitmap.height; ++y) {
        const uint8_t *row = bitmap.storedRow(y);
        for (int x = 0; x < bitmap.width; ++x)
            if (row[x * 4 + 3] != 0)
                return false;
    }
    return true;
}

// Copies `bytes` of every picture row from the bitmap into the image.
void CopyRows(const Bitmap &bitmap, QImage &image, size_t bytes) {
    // Only `bytes` of each row are copied because QImage pads scanlines to 32-bit boundaries and
    // the bitmap's row padding may differ, so padding is never read or written.
    for (int y = 0; y < bitmap.height; ++y)
        std::memcpy(image.scanLine(y), bitmap.row(y), bytes);
}

// The bitmap must already exist with the image's size; rows are addressed by picture row through
// row().
void CopyRows(const QImage &image, Bitmap &bitmap, size_t bytes) {
    for (int y = 0; y < bitmap.height; ++y)
        std::memcpy(bitmap.row(y), image.constScanLine(y), bytes);
}

// Largest index used by an 8-bit image.
int MaxIndex(const QImage &image) {
    // The result only needs to be compared with 16, so starting from 0 is enough.
    int top = 0;
    for (int y = 0; y < image.height(); ++y) {
        const uchar *line = image.constScanLine(y);
        top = std::max<int>(top, *std::max_element(line, line + image.width()));
    }
    return top;
}

// lround rounds halves away from zero, so 2.5 becomes 3.
int RoundToInt(double v) {
    return int(std::lround(v));
}

// The result can have left >= right or top >= bottom when the inputs do not overlap; callers test
// it with isEmpty().
Rect Intersect(const Rect &a, const Rect &b) {
    return Rect{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                std::min(a.bottom, b.bottom)};
}

} // namespace

// ---------------------------------------------------------------- QImage

QImage ToQImage(const Bitmap &bitmap) {
    // A null QImage is how every failure in this function is reported.
    if (!bitmap.allocated())
        return {};
    QImage image;
    const int w = bitmap.width;
    switch (bitmap.bitsPerPixel) {
    case 1:
        image = QImage(w, bitmap.height, QImage::Format_Mono);
        if (image.isNull())
            return {};
        image.setColorTable(ColorTable(bitmap.palette, 2));
        // One bit per pixel, most significant bit first, so a 10-pixel row is (10 + 7) / 8 = 2
        // bytes.
        CopyRows(bitmap, image, size_t((w + 7) / 8));
        break;
    case 4:
        image = QImage(w, bitmap.height, QImage::Format_Indexed8);
        if (image.isNull())
            return {};
        image.setColorTable(ColorTable(bitmap.palette, 16));
        // Qt has no 4-bit format, so each nibble is spread into its own byte: even columns come
        // from the high nibble, odd ones from the low, e.g. x = 5 reads src[2] & 0x0F.
        for (int y = 0; y < bitmap.height; ++y) {
            const uint8_t *src = bitmap.row(y);
            uchar *dst = image.scanLine(y);
            for (int x = 0; x < w; ++x)
                dst[x] = (x & 1) ? (src[x >> 1] & 0x0F) : (src[x >> 1] >> 4);
        }
        break;
    case 8:
        image = QImage(w, bitmap.height, QImage::Format_Indexed8);
        if (image.isNull())
            return {};
        image.setColorTable(ColorTable(bitmap.palette, 256));
        CopyRows(bitmap, image, size_t(w));
        break;
    case 16:
        image = QImage(w, bitmap.height, QImage::Format_RGB555);
        if (image.isNull())
            return {};
        CopyRows(bitmap, image, size_t(w) * 2);
        break;
    case 24:
        image = QImage(w, bitmap.height, QImage::Format_BGR888);
        if (image.isNull())
            return {};
        CopyRows(bitmap, image, size_t(w) * 3);
        break;
    case 32: {
        // Qt's RGB32 expects the top byte to be 0xFF, so after the row copy every pixel gets 0xFF
        // ORed in; otherwise the fourth byte is used directly as straight, not premultiplied,
        // alpha.
        const bool opaque = AlphaAllZero(bitmap);
        image = QImage(w, bitmap.height, opaque ? QImage::Format_RGB32 : QImage::Format_ARGB32);
        if (image.isNull())
            return {};
        CopyRows(bitmap, image, size_t(w) * 4);
        if (opaque)
            for (int y = 0; y < bitmap.height; ++y) {
                auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
                for (int x = 0; x < w; ++x)
                    line[x] |= 0xFF000000u;
            }
        break;
    }
    default: return {};
    }
    // Dots per inch times inches per metre gives dots per metre.
    image.setDotsPerMeterX(RoundToInt(bitmap.xResolution * kInchesPerMetre));
    image.setDotsPerMeterY(RoundToInt(bitmap.yResolution * kInchesPerMetre));
    return image;
}

int FromQImage(Bitmap &bitmap, const QImage &input) {
    if (input.isNull())
        return ERR_NO_BITMAP;
    // Working on a copy lets the format be normalised without touching `input`; QImage is
    // implicitly shared, so this copy does not copy pixels.
    QImage image = input;
    switch (image.format()) {
    case QImage::Format_Mono:
    case QImage::Format_Indexed8:
    case QImage::Format_Grayscale8:
    case QImage::Format_RGB555:
    case QImage::Format_BGR888:
    case QImage::Format_RGB888:
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32: break;
    // MonoLSB stores the leftmost pixel in the low bit, the reverse of the bitmap's order, so Qt
    // repacks it as Mono.
    case QImage::Format_MonoLSB: image = image.convertToFormat(QImage::Format_Mono); break;
    default:
        image =
            image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_BGR888);
        break;
    }
    // A failed conversion is the only way the image can become null here, since null input
    // returned earlier.
    if (image.isNull())
        return ERR_NO_MEMORY;

    const int w = image.width(), h = image.height();
    // Everything is built in this local bitmap so that `bitmap` is only replaced after full
    // success.
    Bitmap result;
    int status = SUCCESS;
    try {
        switch (image.format()) {
        case QImage::Format_Mono: {
            // A mono image without a colour table is read as 0 = black and 1 = white.
            std::vector<RgbQuad> palette =
                image.colorCount() > 0 ? PaletteOf(image, 2)
                                       : std::vector<RgbQuad>{MakeQuad(0, 0, 0), MakeQuad(255, 255, 255)};
            status = CreateBitmap(result, w, h, 1, TOP_LEFT, &palette);
            if (status == SUCCESS)
                CopyRows(image, result, size_t((w + 7) / 8));
            break;
        }
        case QImage::Format_Indexed8:
            // Four bits are chosen only when the table has at most 16 colours and no pixel uses an
            // index of 16 or more. Pairs are packed high nibble first; for w = 5, dst[2] = src[4]
            // << 4 with a zero low nibble.
            if (image.colorCount() <= 16 && MaxIndex(image) < 16) {
                std::vector<RgbQuad> palette = PaletteOf(image, 16);
                status = CreateBitmap(result, w, h, 4, TOP_LEFT, &palette);
                if (status == SUCCESS)
                    for (int y = 0; y < h; ++y) {
                        const uchar *src = image.constScanLine(y);
                        uint8_t *dst = result.row(y);
                        for (int x = 0; x + 1 < w; x += 2)
                            dst[x >> 1] = uint8_t((src[x] << 4) | src[x + 1]);
                        if (w & 1)
                            dst[w >> 1] = uint8_t(src[w - 1] << 4);
                    }
            } else {
                std::vector<RgbQuad> palette = PaletteOf(image, 256);
                status = CreateBitmap(result, w, h, 8, TOP_LEFT, &palette);
                if (status == SUCCESS)
                    CopyRows(image, result, size_t(w));
            }
            break;
        case QImage::Format_Grayscale8:
            status = CreateBitmap(result, w, h, 8, TOP_LEFT); // grey ramp palette
            if (status == SUCCESS)
                CopyRows(image, result, size_t(w));
            break;
        case QImage::Format_RGB555:
            status = CreateBitmap(result, w, h, 16, TOP_LEFT);
            if (status == SUCCESS)
                CopyRows(image, result, size_t(w) * 2);
            break;
        case QImage::Format_BGR888:
            status = CreateBitmap(result, w, h, 24, TOP_LEFT);
            if (status == SUCCESS)
                CopyRows(image, result, size_t(w) * 3);
            break;
        // RGB888 stores R, G, B, so the outer bytes of every pixel are swapped into the bitmap's
        // B, G, R order.
        case QImage::Format_RGB888:
            status = CreateBitmap(result, w, h, 24, TOP_LEFT);
            if (status == SUCCESS)
                for (int y = 0; y < h; ++y) {
                    const uchar *src = image.constScanLine(y);
                    uint8_t *dst = result.row(y);
                    for (int x = 0; x < w; ++x) {
                        dst[3 * x] = src[3 * x + 2];
                        dst[3 * x + 1] = src[3 * x + 1];
                        dst[3 * x + 2] = src[3 * x];
                    }
                }
            break;
        case QImage::Format_RGB32:
        case QImage::Format_ARGB32:
            status = CreateBitmap(result, w, h, 32, TOP_LEFT);
            if (status == SUCCESS) {
                CopyRows(image, result, size_t(w) * 4);
                // An RGB32 image's top bytes are 0xFF; setting them to 0 marks the bitmap as
                // having no alpha, so ToQImage shows it as RGB32 again.
                if (image.format() == QImage::Format_RGB32)
                    for (int y = 0; y < h; ++y) {
                        uint8_t *row = result.row(y);
                        for (int x = 0; x < w; ++x)
                            row[4 * x + 3] = 0;
                    }
            }
            break;
        default: status = ERR_FORMAT_UNSUPPORTED; break;
        }
    } catch (const std::bad_alloc &) {
        status = ERR_NO_MEMORY;
    }
    if (status != SUCCESS)
        return status;
    // Resolution is only taken over when Qt reports a positive value; 3780 dots per metre gives 96
    // dpi, and max keeps a tiny non-zero value at least 1 dpi.
    if (image.dotsPerMeterX() > 0)
        result.xResolution = std::max(1, RoundToInt(image.dotsPerMeterX() / kInchesPerMetre));
    if (image.dotsPerMeterY() > 0)
        result.yResolution = std::max(1, RoundToInt(image.dotsPerMeterY() / kInchesPerMetre));
    bitmap = std::move(result);
    return SUCCESS;
}

// ---------------------------------------------------------------- painting

namespace {

// These are the formats BoxShrink can read: B, G, R in the first three bytes of 3- or 4-byte
// pixels.
bool BoxShrinks(const QImage &image) {
    const QImage::Format f = image.format();
    return f == QImage::Format_BGR888 || f == QImage::Format_RGB32 ||
           f == QImage::Format_ARGB32_Premultiplied;
}

// The average of every kx x ky box of a BGR888, RGB32 or premultiplied ARGB32
// image (boxes at the right and bottom edges may be smaller), as RGB32 or
// premultiplied ARGB32. Rows in parallel; at most 256 x 256 boxes.
QImage BoxShrink(const QImage &src, int kx, int ky) {
    // Output sizes round up so partial boxes still make a pixel: width 10 with kx = 4 gives 3
    // columns, the last from 2 source columns.
    const int w = (src.width() + kx - 1) / kx, h = (src.height() + ky - 1) / ky;
    const bool alpha = src.format() == QImage::Format_ARGB32_Premultiplied;
    const int step = src.format() == QImage::Format_BGR888 ? 3 : 4;
    QImage out(w, h, alpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    // On allocation failure the source is returned unshrunk and Qt's scaling does the whole
    // reduction.
    if (out.isNull())
        return src;
    // Row addresses up front: scanLine() of a non-const image is not for threads.
    uchar *const outBits = out.bits();
    const qsizetype outStride = out.bytesPerLine();
    ParallelRows(0, h, [&](int oy) {
        // Four sums per output column, B, G, R and alpha; with at most 256 x 256 boxes a sum is at
        // most 65536 × 255, well below 2^32.
        std::vector<uint32_t> sums(size_t(w) * 4, 0);
        const int y0 = oy * ky, y1 = std::min(src.height(), y0 + ky);
        for (int y = y0; y < y1; ++y) {
            const uchar *line = src.constScanLine(y);
            for (int ox = 0; ox < w; ++ox) {
                uint32_t *sum = &sums[size_t(ox) * 4];
                const int x1 = std::min(src.width(), (ox + 1) * kx);
                for (int x = ox * kx; x < x1; ++x) {
                    const uchar *p = line + size_t(x) * step;
                    sum[0] += p[0], sum[1] += p[1], sum[2] += p[2];
                    if (alpha)
                        sum[3] += p[3];
                }
            }
        }
        auto *dst = reinterpret_cast<QRgb *>(outBits + outStride * oy);
        for (int ox = 0; ox < w; ++ox) {
            // n is the box's real pixel count, smaller at the right and bottom edges. Adding n / 2
            // rounds to nearest: a sum of 10 over 4 pixels gives (10 + 2) / 4 = 3.
            const uint32_t n = uint32_t((std::min(src.width(), (ox + 1) * kx) - ox * kx) * (y1 - y0));
            const uint32_t *sum = &sums[size_t(ox) * 4];
            const uint32_t b = (sum[0] + n / 2) / n, g = (sum[1] + n / 2) / n, r = (sum[2] + n / 2) / n;
            // Averaging premultiplied channels keeps the result premultiplied; RGB32 output is
            // always opaque.
            const uint32_t a = alpha ? (sum[3] + n / 2) / n : 255;
            dst[ox] = (a << 24) | (r << 16) | (g << 8) | b;
        }
    });
    return out;
}

// The picture pixels of s as an image; shares the bitmap's memory where it can.
QImage SourceImage(const Bitmap &bitmap, const Rect &s) {
    // The wrapping QImages point into the bitmap's memory, so they stay valid only while the
    // bitmap is alive and unchanged; Paint draws with them before returning. 1- and 4-bit pictures
    // and 32-bit ones with all-zero fourth bytes (which would show as transparent) fall through to
    // a converted copy.
    if (bitmap.viewPerspective == TOP_LEFT) {
        // Layouts Qt shares with us are shown in place, without a copy.
        const uchar *first = bitmap.row(s.top);
        const qsizetype stride = bitmap.bytesPerLine;
        switch (bitmap.bitsPerPixel) {
        case 24:
            return QImage(first + size_t(s.left) * 3, s.width(), s.height(), stride, QImage::Format_BGR888);
        case 16:
            return QImage(first + size_t(s.left) * 2, s.width(), s.height(), stride, QImage::Format_RGB555);
        case 8: {
            QImage image(first + s.left, s.width(), s.height(), stride, QImage::Format_Indexed8);
            image.setColorTable(ColorTable(bitmap.palette, 256));
            return image;
        }
        case 32:
            if (!AlphaAllZero(bitmap))
                return QImage(first + size_t(s.left) * 4, s.width(), s.height(), stride,
                              QImage::Format_ARGB32);
            break;
        default: break;
        }
    }
    // For the whole picture ToQImage converts directly; otherwise the rectangle is copied into a
    // separate bitmap first.
    if (s.left == 0 && s.top == 0 && s.right == bitmap.width && s.bottom == bitmap.height)
        return ToQImage(bitmap);
    Bitmap part;
    if (CopyBitmapRect(part, bitmap, s.left, s.top, s.width(), s.height()) != SUCCESS)
        return {};
    part.region = Region{};
    return ToQImage(part);
}

int Paint(QPainter &painter, const Bitmap &bitmap, const Rect *source, const Rect *sourceClip,
          const Rect &destination, const Rect *clip, bool throughRegion) {
    if (!bitmap.allocated())
        return ERR_NO_BITMAP;
    if (!painter.isActive())
        return ERR_INV_PARAMETER;
    const Rect src = source ? *source : Rect{0, 0, bitmap.width, bitmap.height};
    if (src.isEmpty() || destination.isEmpty())
        return SUCCESS; // nothing to paint
    // Scale from the full requested source to the destination, e.g. 200 source pixels into 50
    // gives kx = 0.25.
    const double kx = double(destination.width()) / src.width();
    const double ky = double(destination.height()) / src.height();

    // The part of the source that is painted, and where it lands.
    Rect s = Intersect(src, Rect{0, 0, bitmap.width, bitmap.height});
    if (sourceClip)
        s = Intersect(s, *sourceClip);
    if (s.isEmpty())
        return SUCCESS;
    // The clipped part keeps its place within the destination: with src.left 0, s.left 40, kx 0.25
    // and destination left 10, the target starts at 10 + 40 × 0.25 = 20.
    const QRectF target(destination.left + (s.left - src.left) * kx, destination.top + (s.top - src.top) * ky,
                        s.width() * kx, s.height() * ky);

    QImage image = SourceImage(bitmap, s);
    if (image.isNull())
        return ERR_NO_MEMORY;
    if (throughRegion && bitmap.hasRegion()) {
        // Outside pixels are set to 0, fully transparent in premultiplied ARGB32, so drawImage
        // leaves the target unchanged there; rows or columns beyond the region's size are treated
        // as outside.
        image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        if (image.isNull())
            return ERR_NO_MEMORY;
        const Region &region = bitmap.region;
        for (int y = 0; y < image.height(); ++y) {
            auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
            const int py = s.top + y;
            if (py >= region.height) {
                std::fill(line, line + image.width(), 0u);
                continue;
            }
            const uint8_t *mask = region.maskRow(py);
            for (int x = 0; x < image.width(); ++x) {
                const int px = s.left + x;
                if (px >= region.width || mask[px] == 0)
                    line[x] = 0;
            }
        }
    }

    // The save / restore pair confines the clip and render hint changes to this call; the failure
    // return below restores as well.
    painter.save();
    if (clip)
        painter.setClipRect(QRect(QPoint(clip->left, clip->top), QPoint(clip->right - 1, clip->bottom - 1)),
                            Qt::IntersectClip);
    // Compare in device pixels so that painter transforms and high-density
    // screens count.
    const QRectF device = painter.deviceTransform().mapRect(target);
    // Shrinking is detected per axis in device pixels. A 1000-pixel source on 300 device pixels
    // gives kx = int(3.33) = 3, a box shrink to 334 columns, and Qt's smooth scaling does the last
    // factor of about 1.11.
    if (device.width() < s.width() || device.height() < s.height()) {
        const QSize size(std::max(1, RoundToInt(device.width())), std::max(1, RoundToInt(device.height())));
        // Whole boxes first, in one pass over the pixels; Qt's area averaging
        // does the remaining factor below 2.
        const int kx = std::clamp(int(s.width() / double(size.width())), 1, 256);
        const int ky = std::clamp(int(s.height() / double(size.height())), 1, 256);
        // Formats BoxShrink cannot read, such as Indexed8, RGB555 or straight ARGB32, go to Qt's
        // scaling alone.
        if (kx * ky > 1 && BoxShrinks(image))
            image = BoxShrink(image, kx, ky);
        const QImage scaled = image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        if (scaled.isNull()) {
            painter.restore();
            return ERR_NO_MEMORY;
        }
        // The scaled image already has the device size, so no further smoothing is wanted; in the
        // other branch this makes enlarged pixels repeat.
        painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
        painter.drawImage(target, scaled, QRectF(scaled.rect()));
    } else {
        painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
        painter.drawImage(target, image, QRectF(image.rect()));
    }
    painter.restore();
    return SUCCESS;
}

} // namespace

int PaintDC(QPainter &painter, const Bitmap &bitmap, const Rect *source, const Rect *sourceClip,
            const Rect &destination, const Rect *clip) {
    // PaintDC and PaintRgnDC differ only in whether Paint applies the region.
    return Paint(painter, bitmap, source, sourceClip, destination, clip, false);
}

int PaintRgnDC(QPainter &painter, const Bitmap &bitmap, const Rect *source, const Rect *sourceClip,
               const Rect &destination, const Rect *clip) {
    return Paint(painter, bitmap, source, sourceClip, destination, clip, true);
}

// ---------------------------------------------------------------- screen and clipboard

int ScreenCaptureBitmap(Bitmap &bitmap, const QRect &area) {
    // The screen and clipboard calls need a GUI application; qobject_cast fails both without an
    // application and with a plain QCoreApplication.
    if (area.isEmpty() || !qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return FAILURE;
    // The screen holding the area's top-left corner is used, falling back to the primary screen
    // when no screen contains that point.
    QScreen *screen = QGuiApplication::screenAt(area.topLeft());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return FAILURE;
    // grabWindow(0, ...) takes coordinates relative to the screen.
    const QPoint origin = area.topLeft() - screen->geometry().topLeft();
    const QPixmap pixmap = screen->grabWindow(0, origin.x(), origin.y(), area.width(), area.height());
    if (pixmap.isNull())
        return FAILURE;
    // Converting to BGR888 makes FromQImage copy rows straight into a 24-bit bitmap.
    QImage image = pixmap.toImage().convertToFormat(QImage::Format_BGR888);
    if (image.isNull())
        return ERR_NO_MEMORY;
    image.setDevicePixelRatio(1.0);
    return FromQImage(bitmap, image);
}

int CopyToClipboard(const Bitmap &bitmap) {
    if (!bitmap.allocated())
        return ERR_NO_BITMAP;
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return FAILURE;
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return FAILURE;
    const QImage image = ToQImage(bitmap);
    if (image.isNull())
        return ERR_NO_MEMORY;
    // The QImage is handed over by value, so the bitmap can change afterwards without affecting
    // the clipboard.
    clipboard->setImage(image);
    return SUCCESS;
}

int CopyFromClipboard(Bitmap &bitmap) {
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return FAILURE;
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return FAILURE;
    const QMimeData *data = clipboard->mimeData();
    // A clipboard without an image and an image that comes back null both report ERR_NO_BITMAP,
    // leaving `bitmap` unchanged.
    if (!data || !data->hasImage())
        return ERR_NO_BITMAP;
    const QImage image = clipboard->image();
    if (image.isNull())
        return ERR_NO_BITMAP;
    return FromQImage(bitmap, image);
}

} // namespace imaging
