// The thumbnail grid shared by the thumbnail browser and the basket: a model
// of files whose thumbnails load in the background, a delegate that paints a
// cell (framed thumbnail, optional top caption, caption lines below) and a
// list view laid out as a wrapping grid.
//
// The grid stays fluid with thousands of files: the model knows its rows at
// once (no file is opened to fill it), the view lays out uniform cells, a
// thumbnail is asked for only when its cell is painted, the waiting jobs of
// cells scrolled away are dropped, and thumbnails far from the screen are
// let go when many are held (the disk cache gives them back quickly).
#pragma once

#include "app/uThumbnailLoader.h"

#include <QAbstractListModel>
#include <QColor>
#include <QListView>
#include <QPixmap>
#include <QStringList>
#include <QStyledItemDelegate>

#include <functional>
#include <vector>

namespace ovo {

class TThumbnailModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Roles { PathRole = Qt::UserRole + 1, WidthRole, HeightRole, StateRole };
    enum State { NotLoaded, Requested, Loaded, Failed };

    // `loader` is owned by the model.
    explicit TThumbnailModel(TThumbnailLoader *loader, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

    // Replaces the contents (the waiting jobs of the former ones are dropped).
    void SetFiles(const QStringList &paths);
    void Append(const QString &path);
    void RemoveRow(int row);
    void Clear() { SetFiles({}); }

    QString Path(int row) const;
    // The picture's size as the thumbnail job found it (0 until then).
    int ImageWidth(int row) const;
    int ImageHeight(int row) const;
    State RowState(int row) const;
    QPixmap Thumbnail(int row) const;
    int LoadedCount() const { return loadedCount_; }
    TThumbnailLoader *Loader() const { return loader_; }

    // The view reports the rows near the screen: waiting jobs elsewhere are
    // dropped, and far thumbnails are let go beyond `MaxHeld`.
    void KeepNear(int first, int last);
    int MaxHeld = 1500;

signals:
    // A thumbnail (or its failure) arrived for `row`.
    void ThumbnailArrived(int row);

private:
    struct Item {
        QString path;
        QString name;
        int width = 0, height = 0;
        QPixmap thumbnail;
        State state = NotLoaded;
    };
    void OnLoaded(quint64 generation, int row, const QString &path, const QImage &image, int width,
                  int height);

    TThumbnailLoader *loader_;
    mutable std::vector<Item> items_;
    quint64 generation_ = 1;
    int loadedCount_ = 0;
};

// What a cell shows besides its picture: written by the owner's hook before
// each cell is painted.
struct TThumbnailCaptions {
    QString top; // above the picture (empty: no top line)
    QColor topColor = Qt::red;
    struct Line {
        QString text;
        QColor color = Qt::black;
    };
    std::vector<Line> lines; // below the picture
};

struct TThumbnailStyle {
    int thumbWidth = 128; // the picture box
    int thumbHeight = 128;
    int spacing = 10; // between cells
    int borderWidth = 2;
    QColor borderColor{0xDF, 0xDF, 0xDF};
    QColor selectionColor{0x0C, 0x60, 0xB0};
    int selectionWidth = 1;
    QColor selectionFill{0xE8, 0xF0, 0xFA};
    QColor background = Qt::white;
    bool topCaption = false;
    int captionLines = 2;
    int minCellWidth = 0; // wide enough for the usual captions
};

class TThumbnailView : public QListView {
    Q_OBJECT
public:
    TThumbnailView(TThumbnailModel *model, const TThumbnailStyle &style, QWidget *parent = nullptr);

    TThumbnailModel *Model() const { return model_; }
    const TThumbnailStyle &Style() const { return style_; }
    // Called before each cell is painted (ThumbViewBeforeImageDraw).
    std::function<void(int row, TThumbnailCaptions &captions)> BeforeImageDraw;

    // The selected rows in the order they were selected.
    QList<int> SelectedRows() const;
    int SelectedCount() const;
    // The row last clicked (-1: none).
    int CurrentRow() const;
    // The rows whose cells the viewport shows (with one row of cells either side).
    void VisibleRange(int &first, int &last) const;
    QSize CellSize() const;

protected:
    void scrollContentsBy(int dx, int dy) override;
    void resizeEvent(QResizeEvent *event) override;
    void selectionChanged(const QItemSelection &selected, const QItemSelection &deselected) override;

private:
    void ReportVisible();
    TThumbnailModel *model_;
    TThumbnailStyle style_;
    QList<int> selectionOrder_;
};

} // namespace ovo
