/*
 * Shows a frameless, always-on-top window with a see-through hole. It paints a frame, a caption
 * strip, a black panel holding two buttons, and bars around a rectangle that is both masked out
 * and painted transparent. Every resize recomputes the hole through HoleRect and SetHole and lays
 * out the caption buttons. Presses on the edges or above the hole ask the window system to size or
 * move the window, falling back to dragging by hand. Capture grabs the screen area under the hole,
 * keeps the picture in Captured on success and accepts; closing rejects.
 */
#include "app/FrmCapture.h"

#include "imaging/qt/QtBridge.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QWindow>

namespace {

QString S(const char *text) {
    return QString::fromUtf8(text);
}

// The window's parts, in window coordinates.
constexpr int kBorder = 4; // the frame around everything
constexpr int kCaptionTop = kBorder;
constexpr int kCaptionHeight = 19; // caption strip
constexpr int kPanelTop = kCaptionTop + kCaptionHeight;
constexpr int kPanelHeight = 47; // the black top panel: up to the hole
constexpr int kLeftBar = 6, kRightBar = 7, kBottomBar = 15;
constexpr int kHoleLeft = 10, kHoleTop = 70, kHoleBottomMargin = 5;
// The hole's right margin is 15 until the user first resizes the window and 10 afterwards.
constexpr int kRightMarginCreated = 15, kRightMarginResized = 10;
constexpr int kGrip = 6; // how near an edge a press sizes the window
static_assert(kPanelTop + kPanelHeight == kHoleTop);
static_assert(kBorder + kLeftBar == kHoleLeft);

const QColor kBackground(0xE7, 0xE7, 0xE7);
const QColor kFrame(0x3A, 0x3A, 0x3A);
const QColor kCaption(0x22, 0x22, 0x22);

const char *const kPanelButtonStyle =
    "QPushButton { color: white; background: #3c3c3c; border: 1px solid #808080; padding: 2px 8px; }"
    "QPushButton:hover { background: #555555; }"
    "QPushButton:pressed { background: #1e1e1e; }";
const char *const kCaptionButtonStyle = "QToolButton { color: white; background: transparent; border: none; }"
                                        "QToolButton:hover { background: #555555; }";

} // namespace

TCaptureForm::TCaptureForm(QWidget *owner, ScreenGrabber grabber)
    : QDialog(owner), grabber_(std::move(grabber)) {
    FormCreate();
}

TCaptureForm::~TCaptureForm() = default;

// Works out to 500 x 500: 492 + 2 × 4 across and 473 + 4 + 19 + 4 down.
QSize TCaptureForm::InitialSize() {
    // 492 x 473 inside, with the border and the caption strip around it.
    return {492 + 2 * kBorder, 473 + kBorder + kCaptionHeight + kBorder};
}

// Returns an empty rectangle when the window is too small for a hole. For the initial 500 x 500
// before any resize: right = 485 and bottom = 495, giving a hole at (10, 70) of 475 x 425.
QRect TCaptureForm::HoleRect(const QSize &size, bool resized) {
    const int right = size.width() - (resized ? kRightMarginResized : kRightMarginCreated);
    const int bottom = size.height() - kHoleBottomMargin;
    if (right <= kHoleLeft || bottom <= kHoleTop)
        return {};
    return QRect(kHoleLeft, kHoleTop, right - kHoleLeft, bottom - kHoleTop);
}

// Maps the same layout onto a frame in screen coordinates, always with the right margin used
// before resizing; a frame at (100, 50) of 500 x 500 gives (110, 120) of 475 x 425.
QRect TCaptureForm::CaptureRect(const QRect &frame) {
    return QRect(frame.left() + kHoleLeft, frame.top() + kHoleTop,
                 frame.width() - kHoleLeft - kRightMarginCreated,
                 frame.height() - kHoleTop - kHoleBottomMargin);
}

void TCaptureForm::FormCreate() {
    setObjectName(QStringLiteral("CaptureForm"));
    setWindowTitle(S("오보! 캡처하기"));
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    // The hole is both cut out of the window (its mask) and painted
    // see-through, so compositors and plain X servers alike show the desktop.
    setAttribute(Qt::WA_TranslucentBackground);
    setMouseTracking(true);
    // At this minimum (145 x 115) the hole before any resize is 120 x 40.
    setMinimumSize(kHoleLeft + kRightMarginCreated + 120, kHoleTop + kHoleBottomMargin + 40);
    resize(InitialSize());

    btnCapture = new QPushButton(S("캡쳐하기"), this);
    btnCapture->setObjectName(QStringLiteral("btnCapture"));
    btnClose = new QPushButton(S("종    료"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    for (QPushButton *button : {btnCapture, btnClose}) {
        button->setStyleSheet(QString::fromLatin1(kPanelButtonStyle));
        button->setCursor(Qt::PointingHandCursor);
        button->setAutoDefault(false);
        button->setFocusPolicy(Qt::TabFocus);
    }
    const int buttonHeight = 27;
    // Centres the 27-pixel buttons in the panel: 23 + (47 − 27) / 2 = 33.
    const int buttonTop = kPanelTop + (kPanelHeight - buttonHeight) / 2;
    const int captureWidth = qMax(86, btnCapture->sizeHint().width());
    const int closeWidth = qMax(86, btnClose->sizeHint().width());
    btnCapture->setGeometry(kHoleLeft + 2, buttonTop, captureWidth, buttonHeight);
    // QRect::right() is the last pixel column, so with capture at x = 12 and 86 wide, right() is
    // 97 and close starts at 105, leaving a 7-pixel gap.
    btnClose->setGeometry(btnCapture->geometry().right() + 8, buttonTop, closeWidth, buttonHeight);
    connect(btnCapture, &QPushButton::clicked, this, &TCaptureForm::btnCaptureClick);
    connect(btnClose, &QPushButton::clicked, this, &TCaptureForm::btnCloseClick);

    btnMaximise_ = new QToolButton(this);
    btnMaximise_->setText(QStringLiteral("□"));
    btnCaptionClose_ = new QToolButton(this);
    btnCaptionClose_->setText(QStringLiteral("✕"));
    for (QToolButton *button : {btnMaximise_, btnCaptionClose_}) {
        button->setStyleSheet(QString::fromLatin1(kCaptionButtonStyle));
        // Caption buttons never take focus, so keyboard focus stays on the panel buttons.
        button->setFocusPolicy(Qt::NoFocus);
        button->setCursor(Qt::ArrowCursor);
    }
    connect(btnMaximise_, &QToolButton::clicked, this, &TCaptureForm::ToggleMaximised);
    connect(btnCaptionClose_, &QToolButton::clicked, this, &TCaptureForm::btnCloseClick);

    SetHole(HoleRect(size(), false));
}

void TCaptureForm::SetHole(const QRect &hole) {
    hole_ = hole;
    // The mask is the whole window minus the hole, so the hole neither shows the window nor takes
    // its mouse input; it is rebuilt from the current rect() on every call.
    setMask(QRegion(rect()).subtracted(QRegion(hole_)));
    update();
}

void TCaptureForm::FormResize() {
    const int w = width();
    // Places close and maximise from the right edge, 20 wide and 17 high inside the caption strip,
    // at w − 26 and w − 48; only this method gives them geometry.
    btnCaptionClose_->setGeometry(w - kBorder - 22, kCaptionTop + 1, 20, kCaptionHeight - 2);
    btnMaximise_->setGeometry(w - kBorder - 44, kCaptionTop + 1, 20, kCaptionHeight - 2);
}

void TCaptureForm::resizeEvent(QResizeEvent *event) {
    QDialog::resizeEvent(event);
    FormResize();
    // The first size the window gets when it is shown is not a resize.
    if (event->oldSize().isValid() && event->oldSize() != event->size())
        resized_ = true;
    // Once set, resized_ stays true, so the hole keeps the smaller right margin from the first
    // user resize on.
    SetHole(HoleRect(size(), resized_));
}

void TCaptureForm::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    const QRect all = rect();
    painter.fillRect(all, kFrame);
    painter.fillRect(all.adjusted(kBorder, kBorder, -kBorder, -kBorder), kBackground);
    // Caption strip.
    const QRect caption(kBorder, kCaptionTop, width() - 2 * kBorder, kCaptionHeight);
    painter.fillRect(caption, kCaption);
    painter.setPen(Qt::white);
    QFont font = this->font();
    font.setBold(true);
    painter.setFont(font);
    // Leaves 48 pixels at the right for the two caption buttons.
    painter.drawText(caption.adjusted(6, 0, -48, 0), Qt::AlignLeft | Qt::AlignVCenter, windowTitle());
    // The black panel and bars around the hole.
    painter.fillRect(QRect(kBorder, kPanelTop, width() - 2 * kBorder, kPanelHeight), Qt::black);
    painter.fillRect(QRect(kBorder, kHoleTop, kLeftBar, height() - kHoleTop - kBorder), Qt::black);
    painter.fillRect(QRect(width() - kBorder - kRightBar, kHoleTop, kRightBar, height() - kHoleTop - kBorder),
                     Qt::black);
    painter.fillRect(QRect(kBorder, height() - kBorder - kBottomBar, width() - 2 * kBorder, kBottomBar),
                     Qt::black);
    // The hole.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    // Source mode writes the transparent pixels in place; the default source-over mode would leave
    // the background showing.
    painter.fillRect(hole_, Qt::transparent);
}

// Reports which edges a point lies near, or none when maximised or outside the window. Left, right
// and bottom use a 6-pixel band but top only the 4-pixel border, so presses on the caption strip
// move the window rather than size it; a corner sets two edges.
Qt::Edges TCaptureForm::EdgesAt(const QPoint &point) const {
    Qt::Edges edges;
    if (isMaximized() || !rect().contains(point))
        return edges;
    if (point.x() < kGrip)
        edges |= Qt::LeftEdge;
    if (point.x() >= width() - kGrip)
        edges |= Qt::RightEdge;
    if (point.y() < kBorder)
        edges |= Qt::TopEdge;
    if (point.y() >= height() - kGrip)
        edges |= Qt::BottomEdge;
    return edges;
}

void TCaptureForm::mousePressEvent(QMouseEvent *event) {
    if (event->button() != Qt::LeftButton) {
        QDialog::mousePressEvent(event);
        return;
    }
    const QPoint point = event->position().toPoint();
    const Qt::Edges edges = EdgesAt(point);
    // Edge presses size and presses above the hole move; other presses return without action. When
    // there is no native window or the window system declines, the code below records a drag to do
    // by hand.
    if (edges) {
        if (windowHandle() && windowHandle()->startSystemResize(edges))
            return;
    } else if (point.y() < kHoleTop) {
        if (windowHandle() && windowHandle()->startSystemMove())
            return;
    } else {
        return;
    }
    // The window system leaves it to us.
    dragging_ = true;
    dragEdges_ = edges;
    dragStart_ = event->globalPosition().toPoint();
    dragGeometry_ = geometry();
}

void TCaptureForm::mouseMoveEvent(QMouseEvent *event) {
    if (!dragging_) {
        const Qt::Edges edges = EdgesAt(event->position().toPoint());
        if ((edges & Qt::LeftEdge && edges & Qt::TopEdge) ||
            (edges & Qt::RightEdge && edges & Qt::BottomEdge))
            setCursor(Qt::SizeFDiagCursor);
        else if ((edges & Qt::RightEdge && edges & Qt::TopEdge) ||
                 (edges & Qt::LeftEdge && edges & Qt::BottomEdge))
            setCursor(Qt::SizeBDiagCursor);
        else if (edges & (Qt::LeftEdge | Qt::RightEdge))
            setCursor(Qt::SizeHorCursor);
        else if (edges & (Qt::TopEdge | Qt::BottomEdge))
            setCursor(Qt::SizeVerCursor);
        else
            unsetCursor();
        return;
    }
    const QPoint delta = event->globalPosition().toPoint() - dragStart_;
    // With no edges the drag moves the window by the cursor's offset from the press.
    if (!dragEdges_) {
        move(dragGeometry_.topLeft() + delta);
        return;
    }
    QRect r = dragGeometry_;
    const QSize least = minimumSize();
    // Each edge is clamped so the size never falls below minimumSize: dragging the left edge stops
    // at right − minimum width + 1, where the width (right − left + 1) equals the minimum.
    if (dragEdges_ & Qt::LeftEdge)
        r.setLeft(qMin(r.left() + delta.x(), r.right() - least.width() + 1));
    if (dragEdges_ & Qt::RightEdge)
        r.setRight(qMax(r.right() + delta.x(), r.left() + least.width() - 1));
    if (dragEdges_ & Qt::TopEdge)
        r.setTop(qMin(r.top() + delta.y(), r.bottom() - least.height() + 1));
    if (dragEdges_ & Qt::BottomEdge)
        r.setBottom(qMax(r.bottom() + delta.y(), r.top() + least.height() - 1));
    setGeometry(r);
}

void TCaptureForm::mouseReleaseEvent(QMouseEvent *event) {
    dragging_ = false;
    QDialog::mouseReleaseEvent(event);
}

void TCaptureForm::mouseDoubleClickEvent(QMouseEvent *event) {
    // Only in the border and caption strip above the panel (y < 23).
    if (event->button() == Qt::LeftButton && event->position().y() < kPanelTop)
        ToggleMaximised();
}

void TCaptureForm::ToggleMaximised() {
    if (isMaximized())
        showNormal();
    else
        showMaximized();
}

void TCaptureForm::btnCaptureClick() {
    try {
        const QRect area = CaptureRect(frameGeometry());
        imaging::Bitmap shot;
        // Without a grabber the imaging library's screen capture is used; Captured is replaced
        // only by a successful, non-empty shot.
        const int result = grabber_ ? grabber_(shot, area) : imaging::ScreenCaptureBitmap(shot, area);
        if (result == imaging::SUCCESS && shot.allocated())
            Captured = std::move(shot);
    } catch (...) {
    }
    // Accepts even when the capture failed or threw, so callers must check Captured rather than
    // the dialog result.
    accept();
}

void TCaptureForm::btnCloseClick() {
    reject();
}
