/*
 * Implements the scaled-picture cache, the scroll view and the rulers. The cache keys its tiles on
 * the bitmap's buffer, layout and scaled device size (Prepare), renders missing tiles in parallel
 * (MakeTiles), draws and stamps them with a use clock in Paint, then evicts the least recently
 * used over budget. Prefetch fills in tiles around the visible part a few at a time. The scroll
 * view lays out its bars in Relayout, moves painted pixels when a bar moves, and after each paint
 * restarts a zero-delay timer that drives the owner's idle work. The ruler maps units to pixels at
 * pixelExtent / 100.
 */
#include "app/uWorkspaceView.h"

#include "imaging/bitmap/Parallel.h"
#include "imaging/qt/QtBridge.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <vector>

namespace ovo {

// ---------------------------------------------------------------- the picture cache

namespace {

// Column in the high 32 bits, row in the low 32, so one 64-bit key names a tile and sorted keys
// run column by column; MakeTiles and Paint unpack with >> 32 and the low mask.
quint64 TileKey(int column, int row) {
    return (quint64(uint32_t(column)) << 32) | uint32_t(row);
}

// Device pixels [begin, end) of the scaled picture covered by the painter
// units [from, to) relative to its origin.
std::pair<int, int> DeviceSpan(int from, int to, qreal ratio, int limit) {
    // Floor of the start and ceil of the end include any device pixel only partly covered: units
    // [3, 5) at ratio 1.5 give device pixels [4, 8), then clamped to [0, limit].
    const int begin = std::clamp(int(std::floor(from * ratio)), 0, limit);
    const int end = std::clamp(int(std::ceil(to * ratio)), 0, limit);
    return {begin, end};
}

} // namespace

// Clears converted_ as well, so the next Prepare converts a non-24/32-bit bitmap afresh; bytes_
// returns to 0 with the tiles it counted.
void TViewImageCache::Invalidate() {
    tiles_.clear();
    bytes_ = 0;
    converted_ = QImage();
    key_ = Key{};
}

void TViewImageCache::Prepare(const imaging::Bitmap &bitmap, int scaledWidth, int scaledHeight) {
    const Key key{bitmap.data.data(),  bitmap.width,           bitmap.height, bitmap.bitsPerPixel,
                  bitmap.bytesPerLine, bitmap.viewPerspective, scaledWidth,   scaledHeight};
    // A new buffer address, size, depth, stride, perspective or scaled size drops every tile;
    // edits made in place keep the key, which is why Invalidate must be called for them.
    if (!(key == key_)) {
        Invalidate();
        key_ = key;
    }
    // Rebuilt on every call, even with an unchanged key, because the row pointer is taken from the
    // bitmap each time.
    source_ = Source{};
    source_.width = bitmap.width;
    source_.height = bitmap.height;
    if (bitmap.bitsPerPixel == 24 || bitmap.bitsPerPixel == 32) {
        // Read in place, whatever the row order.
        source_.first = bitmap.row(0);
        // The stride is the distance from row 0 to row 1 rather than bytesPerLine, so it is
        // negative for bottom-up rows and first + stride * y reaches row y either way; with a
        // single row no second row is read, so bytesPerLine serves.
        source_.stride = bitmap.height > 1 ? bitmap.row(1) - bitmap.row(0) : bitmap.bytesPerLine;
        source_.step = bitmap.bitsPerPixel / 8;
        return;
    }
    // Converted once per key; converted_ lives until Invalidate, which a key change triggers.
    if (converted_.isNull())
        converted_ = imaging::ToQImage(bitmap).convertToFormat(QImage::Format_RGB32);
    // On a failed conversion source_.first stays null and Paint and Prefetch return without
    // drawing.
    if (converted_.isNull())
        return;
    source_.first = converted_.constBits();
    source_.stride = converted_.bytesPerLine();
    source_.step = 4;
}

QImage TViewImageCache::RenderTile(int column, int row) const {
    const Source &s = source_;
    const int W = key_.scaledWidth, H = key_.scaledHeight;
    const int x0 = column * kTileSize, y0 = row * kTileSize;
    // Edge tiles hold only what remains: a scaled width of 600 gives columns 256, 256 and 88
    // pixels wide.
    const int tw = std::min(kTileSize, W - x0), th = std::min(kTileSize, H - y0);
    QImage tile(tw, th, QImage::Format_RGB32);
    if (tile.isNull())
        return tile;
    // The source columns of each device column: [sx[i], max(sx[i] + 1, sx[i + 1])).
    std::vector<int> sx(size_t(tw) + 1);
    // Device column i of the whole scaled picture starts at source column floor((x0 + i) * width /
    // W): source 1000 wide scaled to 400 gives 0, 2, 5, 7, 10, so device column 0 averages source
    // columns [0, 2) and column 1 [2, 5). Using x0 + i keeps every tile on the one global grid.
    for (int i = 0; i <= tw; ++i)
        sx[size_t(i)] = int(int64_t(x0 + i) * s.width / W);
    // Three running sums per device column, in the B, G, R order of the source bytes.
    std::vector<uint32_t> sums(size_t(tw) * 3); // boxes stay far below 2^24 pixels
    const int step = s.step;
    for (int oy = 0; oy < th; ++oy) {
        const int sy0 = int(int64_t(y0 + oy) * s.height / H);
        // At least one source row, so enlarging vertically still reads row sy0.
        const int sy1 = std::max(sy0 + 1, int(int64_t(y0 + oy + 1) * s.height / H));
        auto *out = reinterpret_cast<QRgb *>(tile.scanLine(oy));
        // Only when the picture is not narrower than the source and this output row takes one
        // source row does each device pixel copy a single pixel; shrinking on either axis goes
        // through the box average below.
        if (W >= s.width && sy1 == sy0 + 1) {
            // Enlarging (or 1:1): each device pixel shows one source pixel.
            const uchar *line = s.first + s.stride * sy0;
            for (int ox = 0; ox < tw; ++ox) {
                const uchar *p = line + size_t(sx[size_t(ox)]) * step;
                // Bytes are read as B, G, R at p[0], p[1], p[2] and packed as opaque 0xAARRGGBB;
                // the fourth byte of 32-bit sources is stepped over.
                out[ox] = 0xFF000000u | (uint32_t(p[2]) << 16) | (uint32_t(p[1]) << 8) | p[0];
            }
            continue;
        }
        std::fill(sums.begin(), sums.end(), 0);
        for (int y = sy0; y < sy1; ++y) {
            const uchar *line = s.first + s.stride * y;
            for (int ox = 0; ox < tw; ++ox) {
                // max(a + 1, ...) makes every box at least one column wide, so a row that shrinks
                // vertically while the width enlarges still reads one pixel per column.
                const int a = sx[size_t(ox)], b = std::max(a + 1, sx[size_t(ox) + 1]);
                uint32_t *sum = &sums[size_t(ox) * 3];
                for (const uchar *p = line + size_t(a) * step, *e = line + size_t(b) * step; p < e;
                     p += step) {
                    sum[0] += p[0];
                    sum[1] += p[1];
                    sum[2] += p[2];
                }
            }
        }
        for (int ox = 0; ox < tw; ++ox) {
            const int a = sx[size_t(ox)], b = std::max(a + 1, sx[size_t(ox) + 1]);
            // The box's pixel count; both spans are at least 1, so n is never 0.
            const uint64_t n = uint64_t(b - a) * uint64_t(sy1 - sy0);
            const uint32_t *sum = &sums[size_t(ox) * 3];
            // Adding n / 2 before dividing rounds to nearest: a sum of 10 over 4 pixels gives (10
            // + 2) / 4 = 3.
            const uint32_t blue = (sum[0] + n / 2) / n, green = (sum[1] + n / 2) / n,
                           red = (sum[2] + n / 2) / n;
            out[ox] = 0xFF000000u | (red << 16) | (green << 8) | blue;
        }
    }
    return tile;
}

void TViewImageCache::MakeTiles(const std::vector<quint64> &keys) {
    if (keys.empty())
        return;
    std::vector<QImage> made(keys.size());
    // Each index writes only its own slot of made and reads the shared source_ and key_ without
    // changing them; insertion into tiles_ and the byte count happen afterwards on this thread.
    imaging::ParallelRows(0, int(keys.size()), [&](int i) {
        const quint64 key = keys[size_t(i)];
        made[size_t(i)] = RenderTile(int(key >> 32), int(key & 0xFFFFFFFFu));
    });
    for (size_t i = 0; i < keys.size(); ++i) {
        // A null tile (its image could not be allocated) is not stored, so it counts as missing
        // and is tried again on the next paint.
        if (made[i].isNull())
            continue;
        bytes_ += size_t(made[i].sizeInBytes());
        // A fresh clock stamp ranks the new tile as just used when eviction sorts by age.
        tiles_.insert(keys[i], Tile{std::move(made[i]), ++clock_});
    }
}

bool TViewImageCache::Prefetch(const imaging::Bitmap &bitmap, const QRect &target, const QRect &visible,
                               qreal devicePixelRatio, int maxTiles) {
    if (!bitmap.allocated() || target.isEmpty() || maxTiles <= 0)
        return false;
    // A non-positive ratio is taken as 1.
    const qreal ratio = devicePixelRatio > 0 ? devicePixelRatio : 1.0;
    // Scaled size in device pixels, at least 1: a target 300 wide at ratio 1.25 gives 375.
    const int W = std::max(1, int(std::lround(target.width() * ratio)));
    const int H = std::max(1, int(std::lround(target.height() * ratio)));
    Prepare(bitmap, W, H);
    if (!source_.first)
        return false;
    // The visible tiles and one ring around them.
    const QRect seen = visible.intersected(target);
    if (seen.isEmpty())
        return false;
    const auto [dx0, dx1] =
        DeviceSpan(seen.left() - target.left(), seen.right() + 1 - target.left(), ratio, W);
    const auto [dy0, dy1] = DeviceSpan(seen.top() - target.top(), seen.bottom() + 1 - target.top(), ratio, H);
    if (dx0 >= dx1 || dy0 >= dy1)
        return false;
    // Tile indices of the visible device span: device columns [100, 600) give columns 0 to 2,
    // since 599 / 256 = 2.
    const int c0 = dx0 / kTileSize, c1 = (dx1 - 1) / kTileSize, r0 = dy0 / kTileSize,
              r1 = (dy1 - 1) / kTileSize;
    const int lastColumn = (W - 1) / kTileSize, lastRow = (H - 1) / kTileSize;
    std::vector<std::pair<int, quint64>> missing; // distance outside the visible tiles, key
    // One tile beyond the visible ones on each side, clipped to the tile grid.
    for (int row = std::max(0, r0 - 1); row <= std::min(lastRow, r1 + 1); ++row)
        for (int column = std::max(0, c0 - 1); column <= std::min(lastColumn, c1 + 1); ++column) {
            const quint64 key = TileKey(column, row);
            if (tiles_.contains(key))
                continue;
            // 0 for visible tiles, 1 for ring tiles beside them, 2 for ring corners; sorting pairs
            // makes visible gaps first, then sides, then corners, ties broken by key.
            const int outside = (row < r0 || row > r1) + (column < c0 || column > c1);
            missing.emplace_back(outside, key);
        }
    std::sort(missing.begin(), missing.end());
    std::vector<quint64> now;
    for (size_t i = 0; i < missing.size() && int(i) < maxTiles; ++i)
        now.push_back(missing[i].second);
    MakeTiles(now);
    // True while tiles in the ring are still missing after this batch, which keeps the idle timer
    // running.
    return missing.size() > now.size();
}

void TViewImageCache::Paint(QPainter &painter, const imaging::Bitmap &bitmap, const QRect &target,
                            const QRegion &region, qreal devicePixelRatio) {
    if (!bitmap.allocated() || target.isEmpty())
        return;
    const qreal ratio = devicePixelRatio > 0 ? devicePixelRatio : 1.0;
    const int W = std::max(1, int(std::lround(target.width() * ratio)));
    const int H = std::max(1, int(std::lround(target.height() * ratio)));
    Prepare(bitmap, W, H);
    if (!source_.first)
        return;
    const QRegion visible = region.intersected(target);
    if (visible.isEmpty())
        return;

    // The tiles under the visible parts, and the device rectangles drawn.
    std::vector<quint64> needed;
    std::vector<QRect> spans; // device pixels of the scaled picture
    // Each rectangle of the region becomes a device span; spans are kept so that only those parts
    // of each tile are drawn.
    for (const QRect &r : visible) {
        const auto [dx0, dx1] = DeviceSpan(r.left() - target.left(), r.right() + 1 - target.left(), ratio, W);
        const auto [dy0, dy1] = DeviceSpan(r.top() - target.top(), r.bottom() + 1 - target.top(), ratio, H);
        if (dx0 >= dx1 || dy0 >= dy1)
            continue;
        spans.emplace_back(QPoint(dx0, dy0), QPoint(dx1 - 1, dy1 - 1));
        for (int row = dy0 / kTileSize; row <= (dy1 - 1) / kTileSize; ++row)
            for (int column = dx0 / kTileSize; column <= (dx1 - 1) / kTileSize; ++column)
                needed.push_back(TileKey(column, row));
    }
    // Rectangles of one region can share tiles; sorting and unique leave each tile once.
    std::sort(needed.begin(), needed.end());
    needed.erase(std::unique(needed.begin(), needed.end()), needed.end());

    std::vector<quint64> missing;
    for (quint64 key : needed)
        if (!tiles_.contains(key))
            missing.push_back(key);
    // Missing tiles are made here, before drawing, so no visible part is left blank.
    MakeTiles(missing);

    // Every tile drawn below gets a stamp above paintStart, which the eviction uses to spare them.
    const uint64_t paintStart = clock_;
    for (quint64 key : needed) {
        auto it = tiles_.find(key);
        if (it == tiles_.end())
            continue;
        it->used = ++clock_;
        const int column = int(key >> 32), row = int(key & 0xFFFFFFFFu);
        // The tile's real image size keeps edge tiles exact.
        const QRect tileRect(column * kTileSize, row * kTileSize, it->image.width(), it->image.height());
        for (const QRect &span : spans) {
            const QRect part = span.intersected(tileRect);
            if (part.isEmpty())
                continue;
            const QRect source = part.translated(-tileRect.topLeft());
            // At ratio 1 device pixels are painter units and the tile is copied pixel for pixel;
            // otherwise positions are divided by the ratio: device part (512, 0, 100, 100) at
            // ratio 2 lands at target + (256, 0), 50 x 50 units.
            if (ratio == 1.0) {
                painter.drawImage(target.topLeft() + part.topLeft(), it->image, source);
            } else {
                const QRectF destination(target.left() + part.left() / ratio,
                                         target.top() + part.top() / ratio, part.width() / ratio,
                                         part.height() / ratio);
                painter.drawImage(destination, it->image, QRectF(source));
            }
        }
    }

    // Keep to the budget, never dropping what was just drawn.
    if (bytes_ > kBudgetBytes) {
        // Only tiles not drawn in this paint, oldest first; if removing all of them is not enough,
        // the cache stays over budget until a later paint.
        std::vector<std::pair<uint64_t, quint64>> byAge;
        for (auto it = tiles_.cbegin(); it != tiles_.cend(); ++it)
            if (it->used <= paintStart)
                byAge.emplace_back(it->used, it.key());
        std::sort(byAge.begin(), byAge.end());
        for (const auto &[used, key] : byAge) {
            if (bytes_ <= kBudgetBytes)
                break;
            bytes_ -= size_t(tiles_.value(key).image.sizeInBytes());
            tiles_.remove(key);
        }
    }
}

// ---------------------------------------------------------------- the scroll view

namespace {

// Matches the 14px in the style sheet; Relayout takes this much from the client area for each
// shown bar.
constexpr int kBarExtent = 14;

// Zero-sized add-line and sub-line hide the arrow buttons so the handle runs along the whole
// groove.
const char *kFlatBars = R"(
QScrollBar { background: #3a3a3a; border: none; margin: 0; }
QScrollBar:horizontal { height: 14px; }
QScrollBar:vertical { width: 14px; }
QScrollBar::handle { background: #7c7c7c; border: none; margin: 3px; }
QScrollBar::handle:horizontal { min-width: 28px; }
QScrollBar::handle:vertical { min-height: 28px; }
QScrollBar::handle:hover { background: #9c9c9c; }
QScrollBar::handle:pressed { background: #b4b4b4; }
QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; border: none; background: none; }
QScrollBar::add-page, QScrollBar::sub-page { background: none; }
)";

} // namespace

TScrollView::TScrollView(QWidget *parent)
    : QWidget(parent), hbar_(new QScrollBar(Qt::Horizontal, this)),
      vbar_(new QScrollBar(Qt::Vertical, this)) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    setFocusPolicy(Qt::ClickFocus);
    // Both bars start hidden; Relayout shows them when the content needs them.
    for (QScrollBar *bar : {hbar_, vbar_}) {
        bar->setStyleSheet(QString::fromLatin1(kFlatBars));
        bar->setTracking(true); // the picture follows the thumb while it is dragged
        bar->setSingleStep(20);
        bar->setCursor(Qt::ArrowCursor);
        bar->hide();
    }
    // A zero-interval single shot fires once pending events are handled; the timeout restarts it
    // while idleWork_ returns true, giving one step per pass of the event loop.
    idle_ = new QTimer(this);
    idle_->setSingleShot(true);
    idle_->setInterval(0);
    connect(idle_, &QTimer::timeout, this, [this] {
        if (idleWork_ && idleWork_())
            idle_->start();
    });
    // Bar moves from dragging, clicks or SetPositions all reach BarMoved.
    connect(hbar_, &QScrollBar::valueChanged, this, [this](int v) { BarMoved(Qt::Horizontal, v); });
    connect(vbar_, &QScrollBar::valueChanged, this, [this](int v) { BarMoved(Qt::Vertical, v); });
}

void TScrollView::SetRanges(int width, int height) {
    rangeWidth_ = std::max(0, width);
    rangeHeight_ = std::max(0, height);
    Relayout();
}

int TScrollView::HorzPosition() const {
    return shownX_;
}

int TScrollView::VertPosition() const {
    return shownY_;
}

void TScrollView::SetPositions(int x, int y) {
    // setValue clamps to the bar's range and emits valueChanged only on a change, so scrolling
    // goes through BarMoved.
    hbar_->setValue(x);
    vbar_->setValue(y);
}

void TScrollView::SetEraseBackground(bool erase) {
    erase_ = erase;
}

void TScrollView::Relayout() {
    const int W = width(), H = height();
    // Two passes, since one bar takes kBarExtent from the other axis: a 500 x 400 view with 490 x
    // 600 content needs a vertical bar, which leaves 486 columns, so 490 needs a horizontal bar
    // too.
    bool needH = rangeWidth_ > W, needV = rangeHeight_ > H;
    if (needH && !needV)
        needV = rangeHeight_ > H - kBarExtent;
    if (needV && !needH)
        needH = rangeWidth_ > W - kBarExtent;
    const QRect client(0, 0, std::max(0, W - (needV ? kBarExtent : 0)),
                       std::max(0, H - (needH ? kBarExtent : 0)));
    // setRange may clamp and change a bar's value; the flag makes BarMoved ignore that, and the
    // code below reconciles shownX_ and shownY_ with one full update instead of a scroll.
    relayingOut_ = true;
    hbar_->setGeometry(0, H - kBarExtent, client.width(), kBarExtent);
    hbar_->setRange(0, std::max(0, rangeWidth_ - client.width()));
    // A page click moves one client width; at least 1 for an empty client area.
    hbar_->setPageStep(std::max(1, client.width()));
    hbar_->setVisible(needH);
    vbar_->setGeometry(W - kBarExtent, 0, kBarExtent, client.height());
    vbar_->setRange(0, std::max(0, rangeHeight_ - client.height()));
    vbar_->setPageStep(std::max(1, client.height()));
    vbar_->setVisible(needV);
    relayingOut_ = false;

    const bool resized = client != client_;
    client_ = client;
    // Detects values clamped by the new ranges, as when the content or the client area shrinks.
    const bool movedX = hbar_->value() != shownX_, movedY = vbar_->value() != shownY_;
    shownX_ = hbar_->value();
    shownY_ = vbar_->value();
    if (resized || movedX || movedY)
        update();
    if (movedX)
        emit hScroll(shownX_);
    if (movedY)
        emit vScroll(shownY_);
    if (resized)
        emit clientResized();
}

void TScrollView::BarMoved(Qt::Orientation orientation, int value) {
    if (relayingOut_)
        return;
    if (orientation == Qt::Horizontal) {
        // dx is old minus new: moving the bar right by 20 gives dx = -20, the painted pixels move
        // 20 left, and only the uncovered strip is repainted; limiting to client_ leaves the bars
        // alone.
        const int dx = shownX_ - value;
        shownX_ = value;
        if (dx)
            scroll(dx, 0, client_);
        emit hScroll(value);
    } else {
        const int dy = shownY_ - value;
        shownY_ = value;
        if (dy)
            scroll(0, dy, client_);
        emit vScroll(value);
    }
}

void TScrollView::paintEvent(QPaintEvent *event) {
    QPainter painter(this);
    // Clipped to client_ so the owner never paints under the bars.
    const QRegion region = event->region().intersected(client_);
    // The corner square where both bars meet is filled here, since with WA_OpaquePaintEvent
    // nothing else paints it.
    if (hbar_->isVisible() && vbar_->isVisible())
        painter.fillRect(QRect(client_.width(), client_.height(), kBarExtent, kBarExtent),
                         QColor(0x3a, 0x3a, 0x3a));
    if (region.isEmpty())
        return;
    painter.setClipRegion(region);
    if (erase_)
        for (const QRect &r : region)
            painter.fillRect(r, BackgroundColor());
    emit paint(painter, region);
    // Each paint restarts the idle work, so prefetching resumes after scrolling or zooming.
    if (idleWork_)
        idle_->start();
}

void TScrollView::resizeEvent(QResizeEvent *) {
    Relayout();
}

void TScrollView::mousePressEvent(QMouseEvent *event) {
    emit mouseDown(event);
}

void TScrollView::mouseMoveEvent(QMouseEvent *event) {
    emit mouseMove(event);
}

void TScrollView::mouseReleaseEvent(QMouseEvent *event) {
    emit mouseUp(event);
}

void TScrollView::mouseDoubleClickEvent(QMouseEvent *event) {
    emit dblClick(event);
}

void TScrollView::wheelEvent(QWheelEvent *event) {
    // Ignored first, so the event goes on to the parent unless a receiver accepts it.
    event->ignore();
    emit wheel(event);
}

void TScrollView::contextMenuEvent(QContextMenuEvent *event) {
    emit contextMenu(event);
}

// ---------------------------------------------------------------- rulers

namespace {

const QColor kRulerBack(0xE9, 0xEB, 0xEE), kRulerInk(0x40, 0x46, 0x50), kRulerMarker(0xD0, 0x30, 0x30);

// Units between numbers: the interval, or the first of its multiples whose
// numbers stand at least 40 pixels apart.
int LabelStep(int interval, int pixelExtent) {
    // The first multiple m for which step * pixelExtent / 100 reaches 40 pixels: interval 100 at
    // zoom 20 gives 2000 < 4000 for m = 1 and 4000 for m = 2, so numbers every 200 units; at zoom
    // 100, m = 1 already gives 100.
    static constexpr int kMultiples[] = {1, 2, 5, 10, 20, 50, 100, 200, 500, 1000, 2000, 5000, 10000};
    for (int m : kMultiples) {
        const int64_t step = int64_t(interval) * m;
        if (step * std::max(1, pixelExtent) >= 40 * 100)
            return int(step);
    }
    // Past every multiple (an extremely small extent) the widest step is used.
    return interval * 10000;
}

} // namespace

// A fixed 20-pixel depth across the ruler; its length follows the layout.
TRuler::TRuler(Qt::Orientation orientation, QWidget *parent) : QWidget(parent), orientation_(orientation) {
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(8);
    setFont(font);
    if (orientation_ == Qt::Horizontal)
        setFixedHeight(20);
    else
        setFixedWidth(20);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

QSize TRuler::sizeHint() const {
    return orientation_ == Qt::Horizontal ? QSize(200, 20) : QSize(20, 200);
}

void TRuler::SetScaleOrigin(int origin) {
    if (origin_ != origin) {
        origin_ = origin;
        update();
    }
}

void TRuler::SetScalePixelExtent(int pixels) {
    pixels = std::max(1, pixels);
    if (pixelExtent_ != pixels) {
        pixelExtent_ = pixels;
        update();
    }
}

void TRuler::SetScaleDivision(int units) {
    units = std::max(1, units);
    if (division_ != units) {
        division_ = units;
        update();
    }
}

QRect TRuler::MarkerRect(int position) const {
    return orientation_ == Qt::Horizontal ? QRect(position - 3, 0, 7, height())
                                          : QRect(0, position - 3, width(), 7);
}

// Only the old and new 7-pixel strips around the marker are repainted.
void TRuler::SetMousePosition(int position) {
    if (mouse_ == position)
        return;
    if (mouse_ >= 0)
        update(MarkerRect(mouse_));
    mouse_ = position;
    if (mouse_ >= 0)
        update(MarkerRect(mouse_));
}

void TRuler::paintEvent(QPaintEvent *event) {
    QPainter painter(this);
    const bool horizontal = orientation_ == Qt::Horizontal;
    const int length = horizontal ? width() : height();
    const int depth = horizontal ? height() : width();
    painter.fillRect(event->rect(), kRulerBack);
    painter.setPen(QColor(0xB8, 0xBD, 0xC6));
    if (horizontal)
        painter.drawLine(0, depth - 1, length, depth - 1);
    else
        painter.drawLine(depth - 1, 0, depth - 1, length);

    // Units visible along the ruler; position of unit u = origin + u * extent / 100.
    const double perUnit = pixelExtent_ / 100.0;
    // Units one pixel beyond each end are included so ticks at the edges are drawn; at zoom 50,
    // perUnit is 0.5 and unit u sits at origin + round(u * 0.5).
    const int64_t first = int64_t(std::floor((-1 - origin_) / perUnit));
    const int64_t last = int64_t(std::ceil((length + 1 - origin_) / perUnit));
    const int labels = LabelStep(ScaleInterval(), pixelExtent_);
    const int64_t division = division_;
    painter.setPen(kRulerInk);
    const auto at = [&](int64_t unit) { return origin_ + int(std::lround(unit * perUnit)); };
    const auto tick = [&](int position, int size) {
        if (horizontal)
            painter.drawLine(position, depth - 1 - size, position, depth - 1);
        else
            painter.drawLine(depth - 1 - size, position, depth - 1, position);
    };
    // Small ticks every division, a longer one half way between numbers.
    for (int64_t u = (first / division) * division; u <= last; u += division) {
        if (u % labels == 0)
            continue;
        // A 7-pixel tick half way between numbers when the label step is even, 4 pixels elsewhere:
        // with labels every 100 and division 5, unit 50 gets 7 and unit 55 gets 4.
        tick(at(u), (labels % 2 == 0 && u % (labels / 2) == 0) ? 7 : 4);
    }
    const QFontMetrics metrics(font());
    // Numbered units get a tick the full depth of the ruler and their value beside it.
    for (int64_t u = (first / labels) * labels; u <= last; u += labels) {
        const int p = at(u);
        tick(p, depth - 1);
        const QString text = QString::number(u);
        if (horizontal) {
            painter.drawText(p + 2, metrics.ascent(), text);
        } else {
            painter.save();
            // Reading downwards; the letters' tops face the ticks.
            painter.translate(3, p + 2);
            painter.rotate(90);
            painter.drawText(0, 0, text);
            painter.restore();
        }
    }
    // Drawn last so the marker stays on top of the ticks.
    if (mouse_ >= 0) {
        painter.setPen(kRulerMarker);
        tick(mouse_, depth - 1);
    }
}

} // namespace ovo
