// The workspace page: the view with its rulers and scroll bars, zoom, the
// status readouts and the magnifier; undo and revert to the original; the
// rotate, flip and resize commands; the selection shapes and the crop.
#include "app/FrmMain.h"

#include "app/FrmSizeControl.h"
#include "app/uSkinWidgets.h"
#include "app/uWorkspaceView.h"
#include "common/uFunctions.h"
#include "imaging/transform/Transform.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QContextMenuEvent>
#include <QGridLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QRandomGenerator>
#include <QWheelEvent>

#include <cmath>

using imaging::Point;
using imaging::Rect;

namespace {

// Wraps a UTF-8 literal in a QString, so the Korean message and hint strings in this file reach
// the screen unchanged.
QString S(const char *text) {
    return QString::fromUtf8(text);
}

// A rectangle of the design (right and bottom exclusive) as a QRect.
QRect ToQRect(const Rect &r) {
    // Example: Rect{10, 20, 30, 25} becomes QRect(10, 20, 20, 5). The exclusive right and bottom
    // edges turn straight into a width and height.
    return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
}

// Each channel is drawn on its own. A new colour is picked whenever a selection is finished or a
// shape is chosen, so the hint text changes colour each time.
QColor RandomTextColor() {
    QRandomGenerator *random = QRandomGenerator::global();
    return QColor(int(random->bounded(255)), int(random->bounded(255)), int(random->bounded(255)));
}

// Both the painting and OverlayArea take their font from here, so the size measured for the
// repaint area matches the text that is drawn.
QFont OverlayFont(const QWidget *view) {
    QFont font = view->font();
    font.setPointSize(10);
    font.setBold(true);
    return font;
}

// The hint drawn in the middle of a finished selection. OverlayArea measures this same string, so
// the two must stay the same.
QString OverlayText() {
    return S("자르기는 더블클릭");
}

Point PointOf(const QMouseEvent *event) {
    // The event position is floating point. toPoint rounds it to the view's whole pixels, which is
    // what the geometry and selection code work in.
    const QPoint p = event->position().toPoint();
    return {p.x(), p.y()};
}

} // namespace

// ---------------------------------------------------------------- building the view

QWidget *TMainForm::CreateWorkspaceView() {
    // A 2×2 grid: a blank corner where the rulers meet, the horizontal ruler across the top, the
    // vertical ruler down the left and the scrolling view filling the rest.
    auto *frame = new QWidget(this);
    frame->setObjectName(QStringLiteral("pnlWorkView"));
    auto *grid = new QGridLayout(frame);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    auto *corner = new QWidget(frame);
    // Twenty pixels square, so it fills the gap between the two rulers.
    corner->setFixedSize(20, 20);
    corner->setAutoFillBackground(true);
    QPalette pal = corner->palette();
    pal.setColor(QPalette::Window, QColor(0xE9, 0xEB, 0xEE));
    corner->setPalette(pal);
    HorzRuler = new ovo::TRuler(Qt::Horizontal, frame);
    HorzRuler->setObjectName(QStringLiteral("HorzRuler"));
    VertRuler = new ovo::TRuler(Qt::Vertical, frame);
    VertRuler->setObjectName(QStringLiteral("VertRuler"));
    ScrollPaintBox = new ovo::TScrollView(frame);
    ScrollPaintBox->setObjectName(QStringLiteral("ScrollPaintBox"));
    ScrollPaintBox->setMinimumSize(100, 100);
    grid->addWidget(corner, 0, 0);
    grid->addWidget(HorzRuler, 0, 1);
    grid->addWidget(VertRuler, 1, 0);
    grid->addWidget(ScrollPaintBox, 1, 1);
    // Only the view's row and column stretch, so the rulers keep their own thickness while the
    // view takes any extra room.
    grid->setRowStretch(1, 1);
    grid->setColumnStretch(1, 1);
    OverlayTextColor = RandomTextColor();

    using ovo::TScrollView;
    // After each paint the area the overlay now covers is stored. UpdateSelectionArea can then
    // erase exactly that area the next time the selection changes.
    connect(ScrollPaintBox, &TScrollView::paint, this, [this](QPainter &canvas, const QRegion &region) {
        ScrollPaintBoxPaint(canvas, region);
        overlayArea_ = OverlayArea();
    });
    // While idle, the tiles around what is shown are made ahead of scrolling.
    ScrollPaintBox->SetIdleWork([this] {
        // With no picture, false is returned so the view has no idle work to do. Otherwise the
        // cache's Prefetch result is passed back.
        if (!WorkImage.allocated())
            return false;
        return ScrollPaintBox->ImageCache().Prefetch(WorkImage, ToQRect(ViewGeometry().ImageRect()),
                                                     ScrollPaintBox->ClientRect(),
                                                     ScrollPaintBox->devicePixelRatioF(), 2);
    });
    connect(ScrollPaintBox, &TScrollView::hScroll, this, &TMainForm::ScrollPaintBoxHScroll);
    connect(ScrollPaintBox, &TScrollView::vScroll, this, &TMainForm::ScrollPaintBoxVScroll);
    connect(ScrollPaintBox, &TScrollView::clientResized, this, [this] {
        UpdateRulerOrigins();
        overlayArea_ = OverlayArea();
    });
    connect(ScrollPaintBox, &TScrollView::mouseDown, this, &TMainForm::ScrollPaintBoxMouseDown);
    connect(ScrollPaintBox, &TScrollView::mouseMove, this, &TMainForm::ScrollPaintBoxMouseMove);
    connect(ScrollPaintBox, &TScrollView::mouseUp, this, &TMainForm::ScrollPaintBoxMouseUp);
    connect(ScrollPaintBox, &TScrollView::dblClick, this, &TMainForm::ScrollPaintBoxDblClick);
    connect(ScrollPaintBox, &TScrollView::wheel, this, [this](QWheelEvent *event) {
        // The event is accepted only when the zoom handler took it. Otherwise it is left for the
        // scroll view's default handling.
        if (FormMouseWheel(event->angleDelta().y()))
            event->accept();
    });
    connect(ScrollPaintBox, &TScrollView::contextMenu, this, [this](QContextMenuEvent *event) {
        // The menu takes the mouse: the press it came with ends here.
        FinishSelectionDrag();
        if (popMainSubMenu)
            popMainSubMenu->popup(event->globalPos());
    });
    return frame;
}

void TMainForm::ConnectWorkspaceCommands() {
    // Connects the action to its handler and enables it, because the actions may be built
    // disabled.
    const auto connectTo = [this](QAction *action, void (TMainForm::*slot)()) {
        connect(action, &QAction::triggered, this, slot);
        action->setEnabled(true);
    };
    connectTo(actEditUndo, &TMainForm::actEditUndoExecute);
    connectTo(TBXItemOriginalImg, &TMainForm::TBXItemOriginalImgClick);
    connectTo(actEditCutToImage, &TMainForm::actEditCutToImageExecute);
    connectTo(actViewZoomIn, &TMainForm::actViewZoomInExecute);
    connectTo(actViewZoomOut, &TMainForm::actViewZoomOutExecute);
    connectTo(actViewZoomActual, &TMainForm::actViewZoomActualExecute);
    connectTo(actViewZoomToFit, &TMainForm::actViewZoomToFitExecute);
    connectTo(ViewZoomInX2, &TMainForm::ViewZoomInX2Click);
    connectTo(ViewZoomInX3, &TMainForm::ViewZoomInX3Click);
    connectTo(ViewZoomOutX2, &TMainForm::ViewZoomOutX2Click);
    connectTo(ViewZoomOutX3, &TMainForm::ViewZoomOutX3Click);
    connectTo(actImageRotateR90, &TMainForm::actImageRotateR90Execute);
    connectTo(actImageRotateL90, &TMainForm::actImageRotateL90Execute);
    connectTo(actImageRotate180, &TMainForm::actImageRotate180Execute);
    connectTo(actImageRotateLeft5, &TMainForm::actImageRotateLeft5Execute);
    connectTo(actImageRotateRight5, &TMainForm::actImageRotateRight5Execute);
    connectTo(actImageFlipH, &TMainForm::actImageFlipHExecute);
    connectTo(actImageFlipV, &TMainForm::actImageFlipVExecute);
    connectTo(actImageSizeControl, &TMainForm::actImageSizeControlExecute);
    // The shape items show which shape is chosen.
    auto *shapes = new QActionGroup(this);
    shapes->setExclusive(true);
    for (QAction *item : ShapeItems) {
        const int tag = item->data().toInt();
        // The item tagged -2 opens a colour chooser rather than picking a shape. It stays out of
        // the exclusive group and is never shown as checked.
        if (tag != -2) {
            item->setCheckable(true);
            // The item tagged -1 starts out checked.
            item->setChecked(tag == -1);
            shapes->addAction(item);
        }
        // Every item, the colour item included, passes its tag to SelectShapeStyleClick.
        connect(item, &QAction::triggered, this, [this, tag] { SelectShapeStyleClick(tag); });
        item->setEnabled(true);
    }
}

// ---------------------------------------------------------------- geometry

ovo::TViewGeometry TMainForm::ViewGeometry() const {
    // A fresh snapshot of the current state is built on each call. Callers that change the zoom,
    // the picture or the scroll position must call again to see the new values.
    ovo::TViewGeometry g;
    // Without a picture, the image width and height keep their defaults, and callers check
    // hasImage before using them.
    g.hasImage = WorkImage.allocated();
    if (g.hasImage) {
        g.imageWidth = WorkImage.width;
        g.imageHeight = WorkImage.height;
    }
    g.zoom = std::max(1, ZoomPercent); // a fit below 1 % would lose the mapping
    // Before the view exists, the client size and scroll positions keep their defaults.
    if (ScrollPaintBox) {
        g.clientWidth = ScrollPaintBox->ClientWidth();
        g.clientHeight = ScrollPaintBox->ClientHeight();
        g.scrollX = ScrollPaintBox->HorzPosition();
        g.scrollY = ScrollPaintBox->VertPosition();
    }
    return g;
}

// This and the next two helpers only forward to a fresh ViewGeometry, so they always use the
// current zoom and scroll positions.
Rect TMainForm::ImageToViewRect(const Rect &r) const {
    return ViewGeometry().ImageToViewRect(r);
}

Rect TMainForm::ViewToImageRect(const Rect &r) const {
    return ViewGeometry().ViewToImageRect(r);
}

Point TMainForm::GetCentringOffset() const {
    return ViewGeometry().GetCentringOffset();
}

void TMainForm::UpdateViewGeometry() {
    if (!ScrollPaintBox)
        return;
    // Exceptions are swallowed, so a failing refresh leaves the view as it was instead of ending
    // the caller's command.
    try {
        // The pixels may have changed in place.
        ScrollPaintBox->ImageCache().Invalidate();
        ovo::TViewGeometry g = ViewGeometry();
        // The scroll ranges are set to the picture's scaled size. Showing or hiding a bar can
        // shrink the client area, which is why the geometry is read a second time.
        ScrollPaintBox->SetRanges(g.ScaledWidth(), g.ScaledHeight());
        g = ViewGeometry(); // the bars may have taken room
        ScrollPaintBox->SetEraseBackground(
            !(g.ScaledWidth() >= g.clientWidth && g.ScaledHeight() >= g.clientHeight));
        for (ovo::TRuler *ruler : {HorzRuler, VertRuler}) {
            // Both rulers get tick spacing and pixel extent from the same zoom, so they stay in
            // step with the picture.
            ruler->SetScaleDivision(ovo::RulerDivision(g.zoom));
            ruler->SetScalePixelExtent(g.zoom);
        }
        UpdateRulerOrigins();
        overlayArea_ = QRect(); // the next paint is a whole one
        ScrollPaintBox->update();
    } catch (...) {
    }
}

void TMainForm::UpdateRulerOrigins() {
    if (!HorzRuler || !VertRuler)
        return;
    const ovo::TViewGeometry g = ViewGeometry();
    // The ruler zero sits at the picture's top-left corner in view coordinates. With no picture,
    // an empty rect gives origin 0.
    const Rect image = g.hasImage ? g.ImageRect() : Rect{};
    HorzRuler->SetScaleOrigin(image.left);
    VertRuler->SetScaleOrigin(image.top);
}

// Fired by the scroll view. The rulers must follow the picture, or their marks drift away from the
// pixels under them.
void TMainForm::ScrollPaintBoxHScroll(int) {
    UpdateRulerOrigins();
    overlayArea_ = OverlayArea(); // the painted overlay moved with the picture
}

void TMainForm::ScrollPaintBoxVScroll(int) {
    UpdateRulerOrigins();
    overlayArea_ = OverlayArea();
}

// ---------------------------------------------------------------- painting

void TMainForm::ScrollPaintBoxPaint(QPainter &canvas, const QRegion &region) {
    try {
        // Every step runs in view coordinates from a single geometry snapshot, so the margins,
        // picture, frame and selection all line up.
        const QColor margin = ovo::TScrollView::BackgroundColor();
        const ovo::TViewGeometry g = ViewGeometry();
        const int cw = g.clientWidth, ch = g.clientHeight;
        const auto fill = [&](const Rect &r) {
            if (!Rect(r).isEmpty())
                canvas.fillRect(ToQRect(r), margin);
        };
        // With no picture, the whole client is painted in the margin colour.
        if (!g.hasImage) {
            fill(Rect{0, 0, cw, ch});
            return;
        }
        // 1. The margins, leaving the one-pixel gaps of the frame.
        const Point d = g.GetCentringOffset();
        const int w = g.ScaledWidth(), h = g.ScaledHeight();
        // Margins exist only when the picture is smaller than the client on that axis. Example:
        // d.x = 50 and w = 300 fill columns 0–48 and from 351 onward, leaving columns 49 and 350
        // for the frame.
        if (d.x > 0) {
            fill(Rect{0, 0, d.x - 1, ch});
            fill(Rect{w + d.x + 1, 0, cw, ch});
        }
        if (d.y > 0) {
            fill(Rect{0, 0, cw, d.y - 1});
            fill(Rect{0, h + d.y + 1, cw, ch});
        }
        // 2. The picture, from the scaled tiles of the cache.
        const Rect r = g.ImageRect();
        // Only the tiles that touch the paint region are drawn. The device pixel ratio lets the
        // cache scale tiles for high-DPI screens.
        ScrollPaintBox->ImageCache().Paint(canvas, WorkImage, ToQRect(r), region,
                                           ScrollPaintBox->devicePixelRatioF());
        // 3. The black frame one pixel outside it.
        const QColor black(Qt::black);
        // Four one-pixel strips: the top and bottom strips are w+2 wide so they also cover the
        // corners, and the sides are only h tall.
        canvas.fillRect(QRect(r.left - 1, r.top - 1, w + 2, 1), black);
        canvas.fillRect(QRect(r.left - 1, r.bottom, w + 2, 1), black);
        canvas.fillRect(QRect(r.left - 1, r.top, 1, h), black);
        canvas.fillRect(QRect(r.right, r.top, 1, h), black);
        // 4. The selection.
        DrawSelectionOverlay(canvas);
    } catch (...) {
    }
}

QImage TMainForm::ViewPixels(const QRect &area) {
    // Pixels outside the view's client area keep the margin colour set here.
    QImage pixels(area.size(), QImage::Format_RGB32);
    pixels.fill(ovo::TScrollView::BackgroundColor());
    if (!ScrollPaintBox || pixels.isNull())
        return pixels;
    const QRect inside = area.intersected(ScrollPaintBox->ClientRect());
    if (inside.isEmpty())
        return pixels;
    QPainter painter(&pixels);
    // Shifting the painter moves the area's top-left onto pixel (0,0) of the image. The normal
    // paint routine then fills it as if it were the screen, overlay included.
    painter.translate(-area.topLeft());
    painter.setClipRect(inside);
    ScrollPaintBoxPaint(painter, QRegion(inside));
    return pixels;
}

QColor TMainForm::ViewPixelColor(const QPoint &point) {
    // The colour as shown on screen at that point, with zoom, margins and overlay. It is not the
    // stored picture pixel.
    return QColor(ViewPixels(QRect(point, QSize(1, 1))).pixel(0, 0));
}

void TMainForm::pbxPixelInfoPaint(QPainter &painter) {
    try {
        const QPoint centre(PixelInfoPoint.x, PixelInfoPoint.y);
        // A 3×3 block of on-screen pixels centred on the last mouse position seen by the move
        // handler.
        const QImage pixels = ViewPixels(QRect(centre - QPoint(1, 1), QSize(3, 3)));
        const QColor face(0xF0, 0xF0, 0xF0);
        for (int j = -1; j <= 1; ++j)
            for (int i = -1; i <= 1; ++i) {
                // Cells step 10 across from x 2 and 6 down from y 0. Example: i = 1, j = 0 gives
                // the cell from (22, 6) to (30, 12).
                const Rect cell{10 * (i + 1) + 2, 6 * (j + 1), 10 * (i + 1) + 10, 6 * (j + 1) + 6};
                // Only the centre cell, the pixel under the mouse, gets a black outline. The
                // others get an outline in the face colour.
                painter.setPen(i == 0 && j == 0 ? QColor(Qt::black) : face);
                painter.setBrush(QColor(pixels.pixel(i + 1, j + 1)));
                // One is taken off each size because a pen-drawn QRect covers one more pixel than
                // its width and height, so each outline stays inside its cell.
                painter.drawRect(
                    QRect(cell.left, cell.top, cell.right - cell.left - 1, cell.bottom - cell.top - 1));
            }
    } catch (...) {
    }
}

// ---------------------------------------------------------------- the selection overlay

void TMainForm::DrawSelectionShape(QPainter &canvas, int shape, const Rect &r) {
    const int w = ovo::RectWidth(r), h = ovo::RectHeight(r);
    // Shrunk by one for the same reason: a pen-drawn box then covers exactly w×h pixels. Clamping
    // keeps an empty rect from getting a negative size.
    const QRect box(r.left, r.top, std::max(0, w - 1), std::max(0, h - 1));
    switch (shape) {
    case ovo::SHAPE_ROUNDRECT: {
        // The integer division comes first. Example: w = 100 gives 16 / 2 = 8.0 as the corner
        // radius.
        const qreal radius = (w / 6) / 2.0;
        canvas.drawRoundedRect(box, radius, radius);
        break;
    }
    case ovo::SHAPE_ELLIPSE: canvas.drawEllipse(box); break;
    case ovo::SHAPE_TRIANGLE:
    case ovo::SHAPE_DIAMOND: {
        QPolygon polygon;
        // Triangles and diamonds get their corner points from ovo::ShapePolygon, in view
        // coordinates.
        for (const Point &p : ovo::ShapePolygon(shape, r))
            polygon << QPoint(p.x, p.y);
        canvas.drawPolygon(polygon);
        break;
    }
    default: canvas.drawRect(box); break;
    }
}

void TMainForm::DrawSelectionOverlay(QPainter &canvas) {
    try {
        if (!Selection.HasShape() || !WorkImage.allocated())
            return;
        // The selection is stored in image coordinates and mapped to the view each time, so it
        // follows zoom and scrolling.
        const Rect r = Selection.ViewRect(ViewGeometry());
        canvas.save();
        canvas.setRenderHint(QPainter::Antialiasing, false);
        canvas.setBrush(Qt::NoBrush);
        canvas.setCompositionMode(QPainter::RasterOp_NotDestination); // inverts what lies under it
        // While the mouse is dragging, only the band is drawn. The hint and handles appear once
        // the drag has finished.
        if (Selection.Dragging) {
            // The rubber band: a dotted rectangle and the shape in it.
            canvas.setPen(QPen(Qt::black, 0, Qt::DotLine));
            canvas.drawRect(
                QRect(r.left, r.top, std::max(0, r.right - r.left - 1), std::max(0, r.bottom - r.top - 1)));
            // A plain rectangle is already shown by the dotted band, so only other shapes are
            // drawn a second time inside it.
            if (ShapeStyle != ovo::SHAPE_RECTANGLE) {
                canvas.setPen(QPen(Qt::black, 0));
                DrawSelectionShape(canvas, ShapeStyle, r);
            }
            canvas.restore();
            return;
        }
        const int w = ovo::RectWidth(r), h = ovo::RectHeight(r);
        // A finished selection of 10 view pixels or less on either side draws nothing. OverlayArea
        // returns an empty rect for the same case, and the two tests must stay the same.
        if (w <= 10 || h <= 10) {
            canvas.restore();
            return;
        }
        canvas.setPen(QPen(Qt::black, 0));
        DrawSelectionShape(canvas, ShapeStyle, r);
        // The hint in the middle.
        canvas.setCompositionMode(QPainter::CompositionMode_SourceOver);
        const QFont font = OverlayFont(ScrollPaintBox);
        const QFontMetrics metrics(font);
        const QString text = OverlayText();
        canvas.setFont(font);
        canvas.setPen(OverlayTextColor);
        const int left = r.left + (w - metrics.horizontalAdvance(text)) / 2;
        const int top = r.top + (h - metrics.height()) / 2;
        // drawText takes a baseline point, so the ascent is added to place the text box's top at
        // the centred position.
        canvas.drawText(QPoint(left, top + metrics.ascent()), text);
        // The eight handles: the margin's colour in an inverted outline.
        for (int i = 1; i <= 8; ++i) {
            const QRect handle = ToQRect(ovo::HandleRect(r, i));
            // The mode is switched back for each handle because the outline below leaves it in
            // inverting mode.
            canvas.setCompositionMode(QPainter::CompositionMode_SourceOver);
            canvas.fillRect(handle.adjusted(1, 1, -1, -1), ovo::TScrollView::BackgroundColor());
            canvas.setCompositionMode(QPainter::RasterOp_NotDestination);
            canvas.setPen(QPen(Qt::black, 0));
            canvas.setBrush(Qt::NoBrush);
            canvas.drawRect(handle.adjusted(0, 0, -1, -1));
        }
        canvas.restore();
    } catch (...) {
    }
}

// The area must cover every pixel DrawSelectionOverlay can touch. Otherwise parts of an old
// overlay would stay on screen after the selection moves.
QRect TMainForm::OverlayArea() const {
    if (!ScrollPaintBox || !Selection.HasShape() || !WorkImage.allocated())
        return {};
    const Rect r = Selection.ViewRect(ViewGeometry());
    const QRect box = ToQRect(r);
    if (Selection.Dragging)
        return box.adjusted(-2, -2, 2, 2);
    if (ovo::RectWidth(r) <= 10 || ovo::RectHeight(r) <= 10)
        return {};
    const QFontMetrics metrics(OverlayFont(ScrollPaintBox));
    const int textWidth = metrics.horizontalAdvance(OverlayText());
    const QRect text(r.left + (box.width() - textWidth) / 2 - 2,
                     r.top + (box.height() - metrics.height()) / 2 - 2, textWidth + 4, metrics.height() + 4);
    // Six pixels of slack cover the handles, which stick out past the selection's edge. The text
    // box, padded by 2, is added in case it is wider than the selection.
    return box.adjusted(-6, -6, 6, 6).united(text);
}

void TMainForm::UpdateSelectionArea() {
    if (!ScrollPaintBox)
        return;
    const QRect now = OverlayArea();
    // The old and new overlay areas are repainted together: the old one to erase it, the new one
    // to draw it. overlayArea_ is brought up to date by the paint handler afterwards.
    const QRect area = overlayArea_.united(now);
    if (!area.isEmpty())
        ScrollPaintBox->update(area);
}

void TMainForm::ShowSelectionCursor(int handle) {
    // Any handle the cursor mapping does not name, including no handle, puts back the view's
    // normal cursor.
    switch (ovo::CursorForHandle(handle)) {
    case ovo::HandleCursor::SizeNWSE: ScrollPaintBox->setCursor(Qt::SizeFDiagCursor); break;
    case ovo::HandleCursor::SizeNS: ScrollPaintBox->setCursor(Qt::SizeVerCursor); break;
    case ovo::HandleCursor::SizeNESW: ScrollPaintBox->setCursor(Qt::SizeBDiagCursor); break;
    case ovo::HandleCursor::SizeWE: ScrollPaintBox->setCursor(Qt::SizeHorCursor); break;
    default: ScrollPaintBox->unsetCursor(); break;
    }
}

// ---------------------------------------------------------------- the mouse over the view

void TMainForm::ScrollPaintBoxMouseDown(QMouseEvent *event) {
    try {
        if (!WorkImage.allocated())
            return;
        const Point p = PointOf(event);
        // The colour under the mouse.
        const QColor c = ViewPixelColor(QPoint(p.x, p.y));
        // The colour is written as "$00" followed by red, green and blue in two-digit upper-case
        // hex. Example: (255, 0, 16) gives "$00FF0010 ".
        pnlColorInfo->setText(QStringLiteral("$00%1%2%3 ")
                                  .arg(c.red(), 2, 16, QLatin1Char('0'))
                                  .arg(c.green(), 2, 16, QLatin1Char('0'))
                                  .arg(c.blue(), 2, 16, QLatin1Char('0'))
                                  .toUpper());
        // What a double click made of this press and the one before it goes back to.
        selectionBeforeClick_ = selectionBeforePress_;
        firstClickPoint_ = pressPoint_;
        // The selection is saved only when no drag is going on, so a press that ends a drag does
        // not save the half-dragged rect.
        if (!Selection.Dragging)
            selectionBeforePress_ = SelectionRect;
        pressPoint_ = p;
        lastEventWasPress_ = true;
        // After a double click, presses update the bookkeeping above but do not reach the
        // selection until a release clears the flag.
        if (ignoreUntilRelease_)
            return;
        Selection.MouseDown(p, ViewGeometry());
        UpdateSelectionArea();
    } catch (...) {
    }
}

void TMainForm::ScrollPaintBoxMouseMove(QMouseEvent *event) {
    try {
        const Point p = PointOf(event);
        HorzRuler->SetMousePosition(p.x);
        VertRuler->SetMousePosition(p.y);
        PixelInfoPoint = p;
        pbxPixelInfo->update();
        // With no shape chosen, the mouse position is shown. Otherwise the readout shows the
        // selection's size.
        if (!Selection.HasShape()) {
            pnlMousePos->setText(QStringLiteral("X : %1, Y : %2 ").arg(p.x).arg(p.y));
            return;
        }
        if (ignoreUntilRelease_)
            return;
        if (Selection.Dragging) {
            // Only a plain left-button drag moves the selection. Any other button or a held
            // modifier leaves it where it is.
            if (event->buttons() == Qt::LeftButton && event->modifiers() == Qt::NoModifier) {
                Selection.MouseDrag(p);
                UpdateSelectionArea();
            }
        } else if (WorkImage.allocated()) {
            ShowSelectionCursor(Selection.Hover(p, ViewGeometry()));
        }
        pnlMousePos->setText(QStringLiteral("W : %1, H : %2 ")
                                 .arg(ovo::RectWidth(SelectionRect))
                                 .arg(ovo::RectHeight(SelectionRect)));
    } catch (...) {
    }
}

void TMainForm::FinishSelectionDrag() {
    if (!Selection.Dragging)
        return;
    // Ends the drag, gives the hint a new colour and repaints the whole view, since the handles
    // and hint now appear.
    Selection.MouseUp(ViewGeometry());
    OverlayTextColor = RandomTextColor();
    ScrollPaintBox->update();
}

void TMainForm::ScrollPaintBoxMouseUp(QMouseEvent *) {
    try {
        lastEventWasPress_ = false;
        // The release that follows a double click only clears the flag. It must not finish a drag
        // the double click has already ended.
        if (ignoreUntilRelease_) {
            ignoreUntilRelease_ = false;
            return;
        }
        FinishSelectionDrag();
    } catch (...) {
    }
}

void TMainForm::ScrollPaintBoxDblClick(QMouseEvent *) {
    try {
        if (!WorkImage.allocated())
            return;
        // The double click is judged against the selection as it stood before
        // its first press, at the point of that press; what its presses began
        // ends here.
        const bool secondPressSeen = lastEventWasPress_;
        Selection.Dragging = false;
        SelectionRect = secondPressSeen ? selectionBeforeClick_ : selectionBeforePress_;
        LastMousePoint = secondPressSeen ? firstClickPoint_ : pressPoint_;
        // Mouse input is ignored until the next release, so the rest of the double click cannot
        // start a new selection.
        ignoreUntilRelease_ = true;
        ScrollPaintBox->update();
        // The crop runs with LastMousePoint set to the double click's point, which must lie inside
        // the selection.
        actEditCutToImageExecute();
    } catch (...) {
    }
}

bool TMainForm::FormMouseWheel(int delta) {
    try {
        // Only page 0 takes the wheel. Returning false lets the caller pass the event on.
        if (ActivePage() != 0 || delta == 0)
            return false;
        // One zoom step per notch (120); finer wheels add up to a notch.
        if ((wheelRemainder_ < 0) != (delta < 0))
            wheelRemainder_ = 0;
        wheelRemainder_ += delta;
        // A negative remainder zooms in and a positive one zooms out. Example: two +60 events make
        // one zoom-out step with nothing left over.
        while (std::abs(wheelRemainder_) >= 120) {
            if (wheelRemainder_ < 0) {
                wheelRemainder_ += 120;
                actViewZoomInExecute();
            } else {
                wheelRemainder_ -= 120;
                actViewZoomOutExecute();
            }
        }
        return true;
    } catch (...) {
        return false;
    }
}

// The same handler serves wheel events that reach the main window outside the view.
void TMainForm::wheelEvent(QWheelEvent *event) {
    if (FormMouseWheel(event->angleDelta().y()))
        event->accept();
    else
        QMainWindow::wheelEvent(event);
}

// ---------------------------------------------------------------- zoom

void TMainForm::SetZoom(int zoom) {
    ovo::TCommandScope command(*this);
    if (!command)
        return;
    command.Run([&] {
        // The picture point at the view's centre stays there.
        const ovo::TViewGeometry before = ViewGeometry();
        // The view centre is changed into a coordinate that does not depend on the zoom. Example:
        // client 800, d.x 0, scrollX 100, zoom 100 gives cx = 5.
        const Point d = before.GetCentringOffset();
        const double cx = (before.clientWidth / 2.0 - d.x + before.scrollX) / before.zoom;
        const double cy = (before.clientHeight / 2.0 - d.y + before.scrollY) / before.zoom;
        // Zoom is kept at 1 or more. UpdateViewGeometry must run before the new positions are set,
        // so the scroll ranges already fit the new size.
        ZoomPercent = std::max(1, zoom);
        UpdateViewGeometry();
        const ovo::TViewGeometry after = ViewGeometry();
        // The view is scrolled so the same point is back at the centre. Continuing the example at
        // zoom 200: 5 × 200 − 400 = 600, and (400 + 600) / 200 = 5.
        ScrollPaintBox->SetPositions(int(std::lround(cx * after.zoom - after.clientWidth / 2.0)),
                                     int(std::lround(cy * after.zoom - after.clientHeight / 2.0)));
    });
}

void TMainForm::actViewZoomInExecute() {
    SetZoom(ovo::ZoomInStep(ZoomPercent));
}

void TMainForm::actViewZoomOutExecute() {
    SetZoom(ovo::ZoomOutStep(ZoomPercent));
}

void TMainForm::actViewZoomActualExecute() {
    SetZoom(100);
}

void TMainForm::actViewZoomToFitExecute() {
    if (!WorkImage.allocated())
        return;
    // The fit uses the whole widget size, not the client area left by the scroll bars.
    SetZoom(
        ovo::FitZoom(WorkImage.width, WorkImage.height, ScrollPaintBox->width(), ScrollPaintBox->height()));
}

void TMainForm::ViewZoomInX2Click() {
    SetZoom(200);
}

void TMainForm::ViewZoomInX3Click() {
    SetZoom(300);
}

void TMainForm::ViewZoomOutX2Click() {
    SetZoom(50);
}

void TMainForm::ViewZoomOutX3Click() {
    SetZoom(33);
}

// ---------------------------------------------------------------- undo and revert

void TMainForm::RecordUndoSnapshot(const imaging::Bitmap &image) {
    try {
        // An empty bitmap is not recorded and leaves Modified unchanged. Any exception from the
        // history is swallowed.
        if (!image.allocated())
            return;
        UndoHistory.Record(image);
        Modified = true;
    } catch (...) {
    }
}

void TMainForm::DeleteUndoFiles() {
    try {
        UndoHistory.DeleteFiles();
    } catch (...) {
    }
}

void TMainForm::actEditUndoExecute() {
    ovo::TCommandScope command(*this);
    if (!command)
        return;
    // The history writes the previous image back into WorkImage.
    command.Run([&] { UndoHistory.Undo(WorkImage); });
}

void TMainForm::TBXItemOriginalImgClick() {
    // This scope is built with Needs::Nothing, unlike the other commands, and its result is not
    // checked before Run.
    ovo::TCommandScope command(*this, ovo::TCommandScope::Needs::Nothing);
    command.Run([&] {
        Modified = false;
        // The working image is freed first. With no original loaded, it stays empty.
        imaging::FreeBitmap(WorkImage);
        if (OriginalImage.allocated())
            imaging::CopyBitmap(WorkImage, OriginalImage);
    });
}

// ---------------------------------------------------------------- rotate, flip, resize

void TMainForm::RunGeometryCommand(const std::function<int(imaging::Bitmap &)> &work) {
    // Each geometry command returns a status code, and only imaging::SUCCESS counts as success to
    // RunImageCommand.
    ovo::RunImageCommand(*this, [&] { return work(WorkImage) == imaging::SUCCESS; });
}

void TMainForm::actImageRotateR90Execute() {
    RunGeometryCommand([](imaging::Bitmap &b) { return imaging::RotateBitmap(b, 9000, 1, 0x000000); });
}

void TMainForm::actImageRotateL90Execute() {
    // Same call as the right turn, with the angle negated.
    RunGeometryCommand([](imaging::Bitmap &b) { return imaging::RotateBitmap(b, -9000, 1, 0x000000); });
}

void TMainForm::actImageRotate180Execute() {
    RunGeometryCommand([](imaging::Bitmap &b) { return imaging::RotateBitmap(b, 18000, 1, 0x000000); });
}

void TMainForm::actImageRotateLeft5Execute() {
    RunGeometryCommand([](imaging::Bitmap &b) { return imaging::RotateBitmap(b, -500, 1, 0xFFFFFF); });
}

void TMainForm::actImageRotateRight5Execute() {
    RunGeometryCommand([](imaging::Bitmap &b) { return imaging::RotateBitmap(b, 500, 1, 0xFFFFFF); });
}

void TMainForm::actImageFlipHExecute() {
    RunGeometryCommand([](imaging::Bitmap &b) { return imaging::ReverseBitmap(b); });
}

void TMainForm::actImageFlipVExecute() {
    RunGeometryCommand([](imaging::Bitmap &b) { return imaging::FlipBitmap(b); });
}

void TMainForm::actImageSizeControlExecute() {
    ovo::TCommandScope command(*this);
    if (!command)
        return;
    int width = 0, height = 0, flag = imaging::SIZE_BICUBIC;
    // The dialog's values are copied out before it is destroyed. Cancelling returns before any
    // resize.
    const bool accepted = command.ShowDialog([&] {
        TSizeCForm dialog(&Prompts(), this);
        // The dialog is centred over the main form, in screen coordinates.
        dialog.move(mapToGlobal(
            QPoint((this->width() - dialog.width()) / 2, (this->height() - dialog.height()) / 2)));
        dialog.SetImageSize(WorkImage.width, WorkImage.height);
        if (dialog.exec() != QDialog::Accepted)
            return false;
        width = dialog.SizeWidth();
        height = dialog.SizeHeight();
        flag = dialog.ResampleFlag();
        return true;
    });
    if (!accepted)
        return;
    const bool resized =
        command.Run([&] { return imaging::SizeBitmap(WorkImage, width, height, flag) == imaging::SUCCESS; });
    // Once the dialog is accepted the zoom goes back to 100 whether or not the resize worked. The
    // undo snapshot is taken only when it did.
    ZoomPercent = 100;
    if (resized)
        command.RecordUndo();
}

// ---------------------------------------------------------------- shapes and crop

void TMainForm::SelectShapeStyleClick(int tag) {
    try {
        if (tag == -2) {
            // Cancelling the colour chooser keeps the current crop background colour.
            if (const std::optional<imaging::Color> colour = Prompts().ChooseColor(CropBackColor))
                CropBackColor = *colour;
        } else {
            Selection.SelectShape(tag);
            OverlayTextColor = RandomTextColor();
            if (!Selection.HasShape())
                ScrollPaintBox->unsetCursor();
            // Checks the item whose tag was chosen, so the menu matches when a shape is picked by
            // a path other than the item itself.
            for (QAction *item : ShapeItems)
                if (item->isCheckable() && item->data().toInt() == tag)
                    item->setChecked(true);
        }
    } catch (...) {
    }
    // Outside the try, so the view repaints even when choosing a shape failed.
    ScrollPaintBox->update();
}

void TMainForm::actEditCutToImageExecute() {
    if (!WorkImage.allocated() || ShapeStyle == ovo::SHAPE_NONE)
        return;
    ovo::TCommandScope command(*this); // the view is repainted in every case
    // The selection rect is turned into view coordinates and normalised so left ≤ right and top ≤
    // bottom, ready for the point test below.
    const Rect r = ovo::NormaliseRect(ImageToViewRect(SelectionRect));
    // The minimum size is checked in image pixels, on the stored rect.
    if (ovo::RectWidth(SelectionRect) < 10 || ovo::RectHeight(SelectionRect) < 10) {
        Prompts().ShowMessage(S("자르기 할 영역을 지정해 주세요."));
        return;
    }
    const Point p = LastMousePoint;
    // Right and bottom are exclusive, so a click exactly on the right or bottom edge counts as
    // outside.
    if (p.x < r.left || p.x >= r.right || p.y < r.top || p.y >= r.bottom)
        return; // the double click was outside the selection
    command.Run([&] {
        // Clamping may shrink a selection that runs off the picture below 10 pixels. Then nothing
        // is cropped and no message is shown.
        const Rect clamped = ovo::ClampRectToImage(SelectionRect, WorkImage.width, WorkImage.height);
        if (clamped.right - clamped.left < 10 || clamped.bottom - clamped.top < 10)
            return;
        imaging::Bitmap cropped;
        // On failure WorkImage is left as it was.
        if (ovo::CropToShape(WorkImage, clamped, ShapeStyle, CropBackColor, cropped) != imaging::SUCCESS)
            return;
        WorkImage = std::move(cropped);
        imaging::ChangeBitmapViewPerspective(WorkImage, WorkImage, imaging::TOP_LEFT);
        // The crop result becomes the working image and the selection is cleared. The snapshot
        // records the cropped picture.
        SelectionRect = Rect{};
        RecordUndoSnapshot(WorkImage);
    });
}
