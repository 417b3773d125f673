// The workspace page's view and the hooks that the view, the undo history and
// the basket build on. For now the view shows the working image shrunk to fit
// and centred on the dark margin; zoom, scrolling, rulers and the selection
// replace it with the workspace view.
#include "app/FrmMain.h"

#include "common/uFunctions.h"

#include <QContextMenuEvent>
#include <QFile>
#include <QMenu>
#include <QPainter>

namespace {

class TWorkView : public QWidget {
public:
    TWorkView(TMainForm &form, QWidget *parent) : QWidget(parent), form_(form) {
        setObjectName(QStringLiteral("ScrollPaintBox"));
        setAttribute(Qt::WA_OpaquePaintEvent);
        setMinimumSize(100, 100);
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(0x4C, 0x4C, 0x4C));
        const imaging::Bitmap &image = form_.WorkImage;
        if (!image.allocated())
            return;
        ovo::Rect r =
            ovo::FitRectInto(ovo::Rect{0, 0, image.width, image.height}, width() - 10, height() - 10);
        r = ovo::CentreRectIn(r, ovo::Rect{0, 0, width(), height()});
        ovo::PaintBitmapRecord(painter, image, nullptr, r);
        painter.setPen(Qt::black);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRect(r.left - 1, r.top - 1, r.right - r.left + 1, r.bottom - r.top + 1));
    }
    void contextMenuEvent(QContextMenuEvent *event) override {
        if (form_.popMainSubMenu)
            form_.popMainSubMenu->popup(event->globalPos());
    }

private:
    TMainForm &form_;
};

} // namespace

QWidget *TMainForm::CreateWorkspaceView() {
    ScrollPaintBox = new TWorkView(*this, this);
    return ScrollPaintBox;
}

void TMainForm::UpdateViewGeometry() {
    // Scroll ranges and rulers come with the workspace view; the fitted view
    // only needs repainting.
    if (ScrollPaintBox)
        ScrollPaintBox->update();
}

void TMainForm::RecordUndoSnapshot(const imaging::Bitmap &image) {
    // The snapshot files come with the undo history; the new state already
    // makes the document changed.
    if (!image.allocated())
        return;
    Modified = true;
}

void TMainForm::DeleteUndoFiles() {
    for (qsizetype i = UndoFiles.size() - 1; i >= 0; --i)
        QFile::remove(UndoFiles.at(i));
}

void TMainForm::DockBasketWindow() {
    // The basket window (TShopBasketForm) is docked into pnlDockShopBasket
    // here once it exists.
}
