// The widgets of the workspace view: the scroll view (ScrollPaintBox) with
// its flat scroll bars, the two rulers, and the cache of the scaled picture
// that keeps painting cheap at any zoom.
#pragma once

#include "imaging/bitmap/Bitmap.h"

#include <QHash>
#include <QImage>
#include <QRegion>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <vector>

class QScrollBar;
class QTimer;

namespace ovo {

// The picture scaled to the view, kept as tiles of 256 x 256 device pixels
// made on demand and reused until the picture, its scaled size or the
// screen's pixel ratio changes (or Invalidate is called after the pixels
// changed in place). Shrinking averages the source pixels of each device
// pixel's box; enlarging repeats pixels, so picture pixels stay crisp on any
// screen. Tiles are made on all cores; at most kBudgetBytes of them are kept,
// the least recently drawn leaving first.
class TViewImageCache {
public:
    static constexpr int kTileSize = 256;
    static constexpr size_t kBudgetBytes = size_t(96) << 20;

    // Paints `bitmap` scaled into `target` (painter coordinates), only where
    // `region` lies. `devicePixelRatio`: device pixels per painter unit.
    void Paint(QPainter &painter, const imaging::Bitmap &bitmap, const QRect &target, const QRegion &region,
               qreal devicePixelRatio);
    // Makes up to `maxTiles` of the missing tiles within one tile of the
    // visible part of the picture, nearest first, for a paint to come (the
    // same arguments as Paint, `visible` in painter coordinates). True while
    // more are missing there.
    bool Prefetch(const imaging::Bitmap &bitmap, const QRect &target, const QRect &visible,
                  qreal devicePixelRatio, int maxTiles);
    // Forgets every tile (the picture's pixels changed).
    void Invalidate();

    // For tests and benchmarks.
    int TileCount() const { return int(tiles_.size()); }
    size_t Bytes() const { return bytes_; }

private:
    struct Key {
        const void *data = nullptr;
        int width = 0, height = 0, bits = 0, stride = 0, perspective = 0;
        int scaledWidth = 0, scaledHeight = 0; // device pixels
        bool operator==(const Key &) const = default;
    };
    struct Tile {
        QImage image;
        uint64_t used = 0;
    };
    // Where the source pixels are read: row 0 and the step between rows
    // (negative for bottom-up storage), 3 or 4 bytes per pixel (B, G, R).
    struct Source {
        const uchar *first = nullptr;
        qsizetype stride = 0;
        int step = 3;
        int width = 0, height = 0;
    };
    void Prepare(const imaging::Bitmap &bitmap, int scaledWidth, int scaledHeight);
    QImage RenderTile(int column, int row) const;
    // Makes the tiles of `keys` (on all cores) and keeps them.
    void MakeTiles(const std::vector<quint64> &keys);

    Key key_;
    Source source_;
    QImage converted_; // pictures of other depths, as RGB32
    QHash<quint64, Tile> tiles_;
    size_t bytes_ = 0;
    uint64_t clock_ = 0;
};

// A scroll view: a canvas in client coordinates with a horizontal and a
// vertical scroll bar that appear when the content is larger than the
// client area. Scrolling moves what is already painted and repaints only
// what comes into view. The owner paints through `paint` and hears the mouse.
class TScrollView : public QWidget {
    Q_OBJECT
public:
    explicit TScrollView(QWidget *parent = nullptr);

    // The content's size; the bars' positions run from 0 to size - client.
    void SetRanges(int width, int height);
    int HorzPosition() const;
    int VertPosition() const;
    void SetPositions(int x, int y);
    int ClientWidth() const { return client_.width(); }
    int ClientHeight() const { return client_.height(); }
    QRect ClientRect() const { return client_; }
    QScrollBar *HorzScrollBar() const { return hbar_; }
    QScrollBar *VertScrollBar() const { return vbar_; }
    // Whether the canvas is filled with the background colour before each
    // paint (only needed while the content does not cover the client area).
    void SetEraseBackground(bool erase);
    bool EraseBackground() const { return erase_; }
    TViewImageCache &ImageCache() { return cache_; }
    // Work done in small steps while nothing else waits, after each paint
    // (making the picture tiles around the visible part); it returns true
    // while there is more.
    void SetIdleWork(std::function<bool()> work) { idleWork_ = std::move(work); }

    static QColor BackgroundColor() { return QColor(0x4C, 0x4C, 0x4C); }

signals:
    void paint(QPainter &painter, const QRegion &region);
    void hScroll(int position);
    void vScroll(int position);
    // The client area changed size (window resize, a bar shown or hidden).
    void clientResized();
    void mouseDown(QMouseEvent *event);
    void mouseMove(QMouseEvent *event);
    void mouseUp(QMouseEvent *event);
    void dblClick(QMouseEvent *event);
    // The wheel over the canvas; the receiver accepts what it handles.
    void wheel(QWheelEvent *event);
    void contextMenu(QContextMenuEvent *event);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void Relayout();
    void BarMoved(Qt::Orientation orientation, int value);

    QScrollBar *hbar_;
    QScrollBar *vbar_;
    QRect client_;
    int rangeWidth_ = 0, rangeHeight_ = 0;
    int shownX_ = 0, shownY_ = 0; // the positions the canvas shows
    bool erase_ = true;
    bool relayingOut_ = false;
    TViewImageCache cache_;
    std::function<bool()> idleWork_;
    QTimer *idle_;
};

// A ruler beside the view: one unit per image pixel, its zero mark at
// ScaleOrigin (in the ruler's own coordinates, which run along the view's),
// small ticks every ScaleDivision units, numbers every ScaleInterval units
// (or a multiple of it, so they never crowd), and a marker at the mouse.
class TRuler : public QWidget {
    Q_OBJECT
public:
    explicit TRuler(Qt::Orientation orientation, QWidget *parent = nullptr);

    Qt::Orientation Orientation() const { return orientation_; }
    int ScaleOrigin() const { return origin_; }
    void SetScaleOrigin(int origin);
    // Pixels per ScaleExtent units (the zoom: z pixels per 100 units).
    int ScalePixelExtent() const { return pixelExtent_; }
    void SetScalePixelExtent(int pixels);
    int ScaleExtent() const { return 100; }
    int ScaleInterval() const { return 100; }
    int ScaleDivision() const { return division_; }
    void SetScaleDivision(int units);
    // The mouse marker (ruler coordinates); -1 hides it.
    int MousePosition() const { return mouse_; }
    void SetMousePosition(int position);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QRect MarkerRect(int position) const;

    Qt::Orientation orientation_;
    int origin_ = 0;
    int pixelExtent_ = 100;
    int division_ = 5;
    int mouse_ = -1;
};

} // namespace ovo
