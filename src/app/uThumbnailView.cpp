/*
 * A list model and a view with a custom delegate make up a thumbnail grid whose pictures load
 * lazily. TThumbnailModel keeps one Item per file, holding its path, name, pixmap, picture size
 * and a state. It requests a thumbnail from the loader only when the delegate asks for
 * DecorationRole, that is when a cell is painted. Each reset or row removal bumps generation_, so
 * late results are dropped in OnLoaded. TThumbnailView lays the cells out in a wrapping row flow
 * of equal size. On scroll, resize and reset it reports its visible range to KeepNear, which
 * prunes waiting jobs and frees thumbnails far off screen. The view also tracks the order in which
 * rows were selected.
 */
#include "app/uThumbnailView.h"

#include "app/uSkinWidgets.h"

#include <QFileInfo>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>
#include <QSet>

#include <algorithm>

namespace ovo {

// ---------------------------------------------------------------- TThumbnailModel

TThumbnailModel::TThumbnailModel(TThumbnailLoader *loader, QObject *parent)
    : QAbstractListModel(parent), loader_(loader) {
    // The model takes ownership of the loader, so the loader's destructor (which waits for running
    // jobs) runs when the model is destroyed.
    loader_->setParent(this);
    // The queued connection delivers results on the model's thread, so items_ is only changed
    // there.
    connect(loader_, &TThumbnailLoader::Loaded, this, &TThumbnailModel::OnLoaded, Qt::QueuedConnection);
}

int TThumbnailModel::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : int(items_.size());
}

QVariant TThumbnailModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || index.row() >= int(items_.size()))
        return {};
    // data() is const yet updates the item's state below, so items_ must be declared mutable.
    Item &item = items_[size_t(index.row())];
    switch (role) {
    case Qt::DisplayRole: return item.name;
    case Qt::ToolTipRole: return item.path;
    case PathRole: return item.path;
    case WidthRole: return item.width;
    case HeightRole: return item.height;
    case StateRole: return int(item.state);
    case Qt::DecorationRole:
        // Asked for when the cell is painted: what is on screen loads first.
        if (item.state == NotLoaded) {
            // Requested keeps repaints of the same cell from queueing the file again; the returned
            // pixmap stays null until OnLoaded fills it.
            item.state = Requested;
            loader_->Request(generation_, index.row(), item.path);
        }
        return item.thumbnail;
    default: return {};
    }
}

void TThumbnailModel::SetFiles(const QStringList &paths) {
    beginResetModel();
    // Results of the old file list that arrive later carry an older generation and are ignored;
    // CancelAll drops only waiting jobs, while running ones still deliver.
    ++generation_;
    loader_->CancelAll();
    items_.clear();
    items_.reserve(size_t(paths.size()));
    for (const QString &path : paths) {
        Item item;
        item.path = path;
        item.name = QFileInfo(path).fileName();
        items_.push_back(std::move(item));
    }
    loadedCount_ = 0;
    endResetModel();
}

void TThumbnailModel::Append(const QString &path) {
    const int row = int(items_.size());
    // An appended row keeps the current generation and starts as NotLoaded, so it loads when first
    // painted.
    beginInsertRows({}, row, row);
    Item item;
    item.path = path;
    item.name = QFileInfo(path).fileName();
    items_.push_back(std::move(item));
    endInsertRows();
}

void TThumbnailModel::RemoveRow(int row) {
    if (row < 0 || row >= int(items_.size()))
        return;
    beginRemoveRows({}, row, row);
    // loadedCount_ must keep matching the number of Loaded items, since KeepNear frees thumbnails
    // by it.
    if (items_[size_t(row)].state == Loaded)
        --loadedCount_;
    items_.erase(items_.begin() + row);
    // The rows behind moved: jobs under the old numbers are dropped and asked
    // for again when painted.
    ++generation_;
    loader_->CancelAll();
    // Loaded items keep their pixmaps, and only rows waiting on a dropped job go back to
    // NotLoaded.
    for (Item &item : items_)
        if (item.state == Requested)
            item.state = NotLoaded;
    endRemoveRows();
}

QString TThumbnailModel::Path(int row) const {
    // Out-of-range rows give an empty path here, and 0 sizes, NotLoaded and a null pixmap in the
    // accessors below.
    return row >= 0 && row < int(items_.size()) ? items_[size_t(row)].path : QString();
}

int TThumbnailModel::ImageWidth(int row) const {
    return row >= 0 && row < int(items_.size()) ? items_[size_t(row)].width : 0;
}

int TThumbnailModel::ImageHeight(int row) const {
    return row >= 0 && row < int(items_.size()) ? items_[size_t(row)].height : 0;
}

TThumbnailModel::State TThumbnailModel::RowState(int row) const {
    return row >= 0 && row < int(items_.size()) ? items_[size_t(row)].state : NotLoaded;
}

QPixmap TThumbnailModel::Thumbnail(int row) const {
    return row >= 0 && row < int(items_.size()) ? items_[size_t(row)].thumbnail : QPixmap();
}

void TThumbnailModel::KeepNear(int first, int last) {
    // Waiting jobs of other generations and of rows outside first..last are dropped in the loader
    // first, and their items are reset below to match.
    loader_->KeepOnly(generation_, first, last);
    const int n = int(items_.size());
    for (int row = 0; row < n; ++row) {
        Item &item = items_[size_t(row)];
        if (item.state == Requested && (row < first || row > last))
            item.state = NotLoaded; // its waiting job was dropped (a running one still delivers)
    }
    if (loadedCount_ <= MaxHeld)
        return;
    // Once more than MaxHeld thumbnails are held, pixmaps further than MaxHeld / 2 rows from the
    // visible range are freed and reloaded when painted again.
    const int keepFirst = first - MaxHeld / 2, keepLast = last + MaxHeld / 2;
    for (int row = 0; row < n; ++row) {
        Item &item = items_[size_t(row)];
        if (item.state == Loaded && (row < keepFirst || row > keepLast)) {
            item.thumbnail = QPixmap();
            item.state = NotLoaded;
            --loadedCount_;
        }
    }
}

void TThumbnailModel::OnLoaded(quint64 generation, int row, const QString &path, const QImage &image,
                               int width, int height) {
    // A result from an earlier generation, or for a row no longer present, is dropped.
    if (generation != generation_ || row < 0 || row >= int(items_.size()))
        return;
    Item &item = items_[size_t(row)];
    // The path check catches a row that now holds another file, and the Loaded check ignores a
    // second delivery, as from a job still running after KeepNear reset its row and a later
    // repaint asked again.
    if (item.path != path || item.state == Loaded)
        return;
    item.width = width;
    item.height = height;
    if (image.isNull()) {
        // Failed is never NotLoaded, so the file is not asked for again until the model is reset;
        // the delegate draws a sign for it.
        item.state = Failed;
    } else {
        item.thumbnail = QPixmap::fromImage(image);
        item.state = Loaded;
        ++loadedCount_;
    }
    const QModelIndex at = index(row);
    // dataChanged repaints the cell, and ThumbnailArrived tells listeners that the row's size is
    // now known.
    emit dataChanged(at, at);
    emit ThumbnailArrived(row);
}

// ---------------------------------------------------------------- the delegate

namespace {

class TThumbnailDelegate : public QStyledItemDelegate {
public:
    explicit TThumbnailDelegate(TThumbnailView *view) : QStyledItemDelegate(view), view_(view) {}

    // Every cell has the view's CellSize, matching setUniformItemSizes in the view.
    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const override {
        return view_->CellSize();
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override {
        const TThumbnailStyle &style = view_->Style();
        const QRect cell = option.rect;
        painter->save();
        const bool selected = option.state & QStyle::State_Selected;
        painter->fillRect(cell, selected ? style.selectionFill : style.background);
        if (selected && style.selectionWidth > 0) {
            const int w = style.selectionWidth;
            QPen pen(style.selectionColor, w);
            pen.setJoinStyle(Qt::MiterJoin);
            painter->setPen(pen);
            painter->setBrush(Qt::NoBrush);
            // The pen is centred on a rect inset by half its width, so the whole stroke stays
            // inside the cell; a width of 2 insets it by 1.
            painter->drawRect(QRectF(cell).adjusted(w / 2.0, w / 2.0, -w / 2.0, -w / 2.0));
        }

        TThumbnailCaptions captions;
        // The callback fills in the caption texts and colours; any exception it throws is
        // swallowed so that the cell is still painted.
        try {
            if (view_->BeforeImageDraw)
                view_->BeforeImageDraw(index.row(), captions);
        } catch (...) {
        }
        const QFontMetrics metrics(option.font);
        const int lineHeight = metrics.height();
        const int pad = Padding();
        int y = cell.top() + pad;
        painter->setFont(option.font);
        if (style.topCaption) {
            painter->setPen(captions.topColor);
            painter->drawText(QRect(cell.left() + pad, y, cell.width() - 2 * pad, lineHeight),
                              Qt::AlignHCenter | Qt::AlignVCenter, captions.top);
            y += lineHeight;
        }
        // The picture box with its border, the thumbnail centred in it.
        const int b = style.borderWidth;
        // The box is centred horizontally, and its size is the thumbnail area plus the border on
        // each side.
        const QRect box(cell.left() + (cell.width() - style.thumbWidth - 2 * b) / 2, y,
                        style.thumbWidth + 2 * b, style.thumbHeight + 2 * b);
        painter->fillRect(box, style.borderColor);
        const QRect inner = box.adjusted(b, b, -b, -b);
        painter->fillRect(inner, style.background);
        // Asking for DecorationRole here is what queues the load of a cell not yet loaded.
        const QPixmap thumbnail = index.data(Qt::DecorationRole).value<QPixmap>();
        if (!thumbnail.isNull()) {
            // Thumbnails are only ever scaled down to fit, keeping their proportion; smaller ones
            // are drawn at their own logical size, centred.
            QSize size = thumbnail.deviceIndependentSize().toSize();
            if (size.width() > inner.width() || size.height() > inner.height())
                size.scale(inner.size(), Qt::KeepAspectRatio);
            const QRect target(inner.left() + (inner.width() - size.width()) / 2,
                               inner.top() + (inner.height() - size.height()) / 2, size.width(),
                               size.height());
            painter->setRenderHint(QPainter::SmoothPixmapTransform);
            painter->drawPixmap(target, thumbnail);
        } else if (index.data(TThumbnailModel::StateRole).toInt() == TThumbnailModel::Failed) {
            // A file that could not be read: a faint picture sign.
            const int side = std::min(32, std::min(inner.width(), inner.height()));
            const QPixmap sign = OvoIcon(QStringLiteral("image-original"), side, QColor(0xC0, 0xC4, 0xCA),
                                         painter->device()->devicePixelRatioF());
            painter->drawPixmap(inner.left() + (inner.width() - side) / 2,
                                inner.top() + (inner.height() - side) / 2, sign);
        }
        // The 2-pixel gap below the box is the + 2 counted in CellSize.
        y = box.bottom() + 1 + 2;
        for (int i = 0; i < style.captionLines && i < int(captions.lines.size()); ++i) {
            const auto &line = captions.lines[size_t(i)];
            const QRect area(cell.left() + pad, y, cell.width() - 2 * pad, lineHeight);
            painter->setPen(line.color);
            // Only the first captionLines lines are drawn, each elided in the middle to the cell's
            // inner width.
            painter->drawText(area, Qt::AlignHCenter | Qt::AlignVCenter,
                              metrics.elidedText(line.text, Qt::ElideMiddle, area.width()));
            y += lineHeight;
        }
        painter->restore();
    }

    static int Padding() { return 4; }

private:
    TThumbnailView *view_;
};

} // namespace

// ---------------------------------------------------------------- TThumbnailView

TThumbnailView::TThumbnailView(TThumbnailModel *model, const TThumbnailStyle &style, QWidget *parent)
    : QListView(parent), model_(model), style_(style) {
    setModel(model_);
    setItemDelegate(new TThumbnailDelegate(this));
    // ListMode with left-to-right flow and wrapping gives a grid, and Adjust lays it out again
    // when the width changes.
    setViewMode(QListView::ListMode); // uniform cells in a wrapping row flow
    setFlow(QListView::LeftToRight);
    setWrapping(true);
    setResizeMode(QListView::Adjust);
    setMovement(QListView::Static);
    setUniformItemSizes(true);
    // VisibleRange counts this spacing on both sides of every cell.
    setSpacing(style_.spacing / 2);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionRectVisible(true);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    verticalScrollBar()->setSingleStep(24);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    QPalette pal = palette();
    pal.setColor(QPalette::Base, style_.background);
    setPalette(pal);
    // After a reset the selection order is emptied and the new visible range is passed to
    // KeepNear.
    connect(model_, &QAbstractItemModel::modelReset, this, [this] {
        selectionOrder_.clear();
        ReportVisible();
    });
}

QSize TThumbnailView::CellSize() const {
    const int lineHeight = fontMetrics().height();
    const int pad = TThumbnailDelegate::Padding();
    // With thumbWidth 100, borderWidth 1 and padding 4, the width is 100 + 2 + 8 + 8 = 118, unless
    // minCellWidth is larger.
    const int width = std::max(style_.thumbWidth + 2 * style_.borderWidth + 2 * pad + 8, style_.minCellWidth);
    // With lineHeight 16, thumbHeight 100, borderWidth 1, a top caption and 2 caption lines: 4 +
    // 16 + 100 + 2 + 2 + 32 + 4 = 160.
    const int height = pad + (style_.topCaption ? lineHeight : 0) + style_.thumbHeight +
                       2 * style_.borderWidth + 2 + style_.captionLines * lineHeight + pad;
    return {width, height};
}

void TThumbnailView::VisibleRange(int &first, int &last) const {
    const int count = model_->rowCount();
    const QSize cell = CellSize() + QSize(2 * spacing(), 2 * spacing());
    const int columns = std::max(1, viewport()->width() / std::max(1, cell.width()));
    const int top = verticalScrollBar()->value();
    // One line above and two below the visible ones are included as margin. With cell height 160,
    // scroll position 800, viewport height 480 and 5 columns: firstLine 4, lastLine 9, first 20
    // and last 49, capped at count - 1.
    const int firstLine = std::max(0, top / cell.height() - 1);
    const int lastLine = (top + viewport()->height()) / cell.height() + 1;
    first = std::min(count, firstLine * columns);
    // An empty model gives first 0 and last -1, so KeepNear keeps no rows.
    last = std::min(count - 1, (lastLine + 1) * columns - 1);
}

void TThumbnailView::ReportVisible() {
    int first = 0, last = -1;
    VisibleRange(first, last);
    model_->KeepNear(first, last);
}

void TThumbnailView::scrollContentsBy(int dx, int dy) {
    QListView::scrollContentsBy(dx, dy);
    ReportVisible();
}

void TThumbnailView::resizeEvent(QResizeEvent *event) {
    QListView::resizeEvent(event);
    ReportVisible();
}

void TThumbnailView::selectionChanged(const QItemSelection &selected, const QItemSelection &deselected) {
    QListView::selectionChanged(selected, deselected);
    // Any change that leaves nothing selected empties the order list.
    if (!selectionModel() || !selectionModel()->hasSelection()) {
        selectionOrder_.clear();
        return;
    }
    // Newly selected rows are appended in the order the selection model reports them, so a range
    // selection adds its rows top to bottom.
    for (const QItemSelectionRange &range : selected)
        for (int row = range.top(); row <= range.bottom(); ++row)
            selectionOrder_.append(row);
    // Rows deselected stay in the list until it is read; keep it bounded.
    if (selectionOrder_.size() > 4 * std::max(1, model_->rowCount()))
        selectionOrder_ = SelectedRows();
}

QList<int> TThumbnailView::SelectedRows() const {
    QList<int> rows;
    if (!selectionModel())
        return rows;
    QSet<int> seen;
    // The first entry of each row that is still selected sets its place, so a row deselected and
    // selected again keeps its earlier place.
    for (int row : selectionOrder_)
        if (!seen.contains(row) && selectionModel()->isRowSelected(row, rootIndex())) {
            seen.insert(row);
            rows.append(row);
        }
    // Anything selected by other means (a model change) goes last, in row order.
    const QModelIndexList indexes = selectionModel()->selectedIndexes();
    // Only when some selected rows are missing from the order list are they added, sorted by row.
    if (indexes.size() != rows.size()) {
        QList<int> rest;
        for (const QModelIndex &index : indexes)
            if (!seen.contains(index.row()))
                rest.append(index.row());
        std::sort(rest.begin(), rest.end());
        rows += rest;
    }
    return rows;
}

int TThumbnailView::SelectedCount() const {
    // This counts the selection model's indexes, and for a single-column list model that is one
    // per row.
    return selectionModel() ? int(selectionModel()->selectedIndexes().size()) : 0;
}

int TThumbnailView::CurrentRow() const {
    const QModelIndex current = currentIndex();
    // The result is -1 when there is no current index.
    return current.isValid() ? current.row() : -1;
}

} // namespace ovo
