// The capture window (TCaptureForm, "오보! 캡처하기"): a frame the user moves
// and sizes over the screen; the screen shows through its hole, and
// "캡쳐하기" takes the pixels under it.
//
// The window draws its own caption strip and border (it has no window-system
// frame, so window and client coordinates are the same): a black top panel
// with "캡쳐하기" and "종    료", black side and bottom bars. The window is
// cut by a hole, in window coordinates (10, 70) to (width - 15, height - 5)
// when created and (10, 70) to (width - 10, height - 5) after every resize;
// what lies under the hole is the desktop, also where no compositor runs.
// The caption strip and the top panel move the window, its edges size it.
//
// "캡쳐하기" grabs the screen rectangle (left + 10, top + 70) to (left + width
// - 15, top + height - 5) into Captured (24 bits; left empty when the screen
// cannot be read) and closes the window with "accepted"; "종    료" closes it
// without capturing ("rejected").
#pragma once

#include "imaging/bitmap/Bitmap.h"

#include <QDialog>
#include <QRect>

#include <functional>

class QPushButton;
class QToolButton;

class TCaptureForm : public QDialog {
    Q_OBJECT
public:
    // Reads the screen pixels of a desktop rectangle into a bitmap; SUCCESS or
    // a failure code (imaging::ScreenCaptureBitmap by default).
    using ScreenGrabber = std::function<int(imaging::Bitmap &, const QRect &)>;

    explicit TCaptureForm(QWidget *owner = nullptr, ScreenGrabber grabber = {});
    ~TCaptureForm() override;

    // The window's size when it opens (492 x 473 client and the frame).
    static QSize InitialSize();
    // The hole in window coordinates for a window of `size`; `resized`: the
    // window has been resized since it was created.
    static QRect HoleRect(const QSize &size, bool resized);
    // The desktop rectangle a capture takes for a window at `frame`.
    static QRect CaptureRect(const QRect &frame);

    // The hole as it is now (window coordinates).
    QRect Hole() const { return hole_; }

    // The pixels of the last capture.
    imaging::Bitmap Captured;

    QPushButton *btnCapture = nullptr; // "캡쳐하기"
    QPushButton *btnClose = nullptr;   // "종    료"

    void btnCaptureClick();
    void btnCloseClick();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    void FormCreate();
    void FormResize();
    void SetHole(const QRect &hole);
    // The edges a press at `point` would size (none inside the caption or panel).
    Qt::Edges EdgesAt(const QPoint &point) const;
    void ToggleMaximised();

    ScreenGrabber grabber_;
    QToolButton *btnMaximise_ = nullptr;
    QToolButton *btnCaptionClose_ = nullptr;
    QRect hole_;
    bool resized_ = false; // sized since it was created
    // A move or size the window system does not do for us.
    Qt::Edges dragEdges_;
    bool dragging_ = false;
    QPoint dragStart_;
    QRect dragGeometry_;
};
