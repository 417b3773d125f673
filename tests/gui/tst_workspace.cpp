// The workspace view: the image-to-view mapping, zoom commands and the fit,
// painting (margin, frame, picture), scrolling and the rulers, the wheel, the
// status readouts and the magnifier; the geometry commands; the selection
// and the crop, driven by mouse events.
#include "app/FrmMain.h"
#include "app/uSelection.h"
#include "app/uSkinWidgets.h"
#include "app/uViewGeometry.h"
#include "app/uWorkspaceView.h"
#include "imaging/region/Region.h"
#include "platform/UserPrompts.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QtTest>

using imaging::Bitmap;
using imaging::Color;
using imaging::Point;
using imaging::Rect;
using ovo::TViewGeometry;

// Registers Rect as a metatype so that drawingSelections_data can declare a Rect column and
// drawingSelections can QFETCH it.
Q_DECLARE_METATYPE(Rect)

namespace {

// kWhite is what CropBackColor is set back to after tests that change it, because the window is
// shared by every test.
constexpr Color kRed = 0x0000FF, kWhite = 0xFFFFFF;
// The colour the tests expect wherever the view paints outside the picture and its one-pixel
// frame.
const QColor kMargin(0x4C, 0x4C, 0x4C);

// A picture whose every pixel is distinct: red = x, green = y, blue = 7.
Bitmap Gradient(int width, int height) {
    Bitmap b;
    imaging::CreateBitmap(b, width, height, 24);
    // Channels are cast to uint8_t, so any coordinate of 256 or more wraps. Picture column 300 has
    // red 300 & 0xFF = 44, which is why the scrolling checks mask their expected values.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            imaging::PutPixelColor(b, x, y, imaging::MakeColor(uint8_t(x), uint8_t(y), 7));
    return b;
}

// Builds a TViewGeometry without the window, so the mapping arithmetic can be checked on its own;
// px and py are the scroll positions.
TViewGeometry Geometry(int w, int h, int zoom, int cw, int ch, int px = 0, int py = 0) {
    TViewGeometry g;
    g.hasImage = true;
    g.imageWidth = w;
    g.imageHeight = h;
    g.zoom = zoom;
    g.clientWidth = cw;
    g.clientHeight = ch;
    g.scrollX = px;
    g.scrollY = py;
    return g;
}

void Mouse(QWidget *widget, QEvent::Type type, QPoint p, Qt::MouseButton button = Qt::LeftButton,
           Qt::MouseButtons buttons = Qt::LeftButton) {
    // sendEvent delivers the event at once, so the form's state is already updated when Mouse
    // returns. `button` is the button that changed and `buttons` is the set still held; a release
    // therefore passes NoButton as the held set.
    QMouseEvent event(type, QPointF(p), widget->mapToGlobal(QPointF(p)), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

// A press, moves and a release with the left button.
void Drag(QWidget *widget, QPoint from, QPoint to) {
    Mouse(widget, QEvent::MouseButtonPress, from);
    // The midpoint move makes the handler see an intermediate position, not just a jump to the
    // end. The left button stays held through both moves.
    Mouse(widget, QEvent::MouseMove, (from + to) / 2, Qt::NoButton);
    Mouse(widget, QEvent::MouseMove, to, Qt::NoButton);
    Mouse(widget, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
}

// A double click as the window system delivers it.
void DoubleClick(QWidget *widget, QPoint p) {
    // Press, release, press, double-click, release: the second press arrives before the
    // double-click event, so the handlers must tolerate it.
    Mouse(widget, QEvent::MouseButtonPress, p);
    Mouse(widget, QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton);
    Mouse(widget, QEvent::MouseButtonPress, p);
    Mouse(widget, QEvent::MouseButtonDblClick, p);
    Mouse(widget, QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton);
}

void Wheel(QWidget *widget, int delta) {
    const QPointF p(10, 10);
    // The vertical angle delta carries the wheel; 120 is one notch in Qt's units, and
    // wheelZoomsOnTheWorkspacePageOnly relies on halves adding up.
    QWheelEvent event(p, widget->mapToGlobal(p), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget, &event);
}

QAction *ShapeItem(TMainForm &form, int tag) {
    // Matches on the integer stored in each action's data. It returns nullptr for an unknown tag,
    // and every caller dereferences the result directly.
    for (QAction *item : form.ShapeItems)
        if (item->data().toInt() == tag)
            return item;
    return nullptr;
}

} // namespace

// All tests share one main window, created once in initTestCase. Load resets the document, zoom,
// shape and scroll, but fields such as CropBackColor persist between tests unless a test restores
// them.
class TestWorkspace : public QObject {
    Q_OBJECT
    QTemporaryDir home_;
    // Records every message the form shows and supplies queued answers for dialogs; init empties
    // both lists before each test.
    ovo::ScriptedUserPrompts prompts_;
    // Held by unique_ptr so cleanupTestCase can clear Modified first and then destroy the window
    // explicitly.
    std::unique_ptr<TMainForm> form_;

    ovo::TScrollView *View() { return form_->ScrollPaintBox; }

    // The view's client area made exactly width x height.
    void SizeView(int width, int height) {
        // A maximised window would ignore resize, so the state is reset first. Each pass grows the
        // window by the view's shortfall (a 760x540 view wanted at 800x600 adds 40x60), and
        // processEvents lets the layout settle; four passes allow for rulers and bars reacting to
        // the new size.
        form_->setWindowState(Qt::WindowNoState);
        for (int i = 0; i < 4; ++i) {
            QApplication::processEvents();
            const QSize now(View()->width(), View()->height());
            if (now == QSize(width, height))
                break;
            form_->resize(form_->size() + QSize(width, height) - now);
        }
        // Fails the test here if the view never reached the requested size, since every expected
        // coordinate below assumes it.
        QCOMPARE(QSize(View()->width(), View()->height()), QSize(width, height));
    }

    // A fresh document holding `image` at 100 %, view scrolled home.
    void Load(const Bitmap &image) {
        form_->WorkImage = image;
        // OriginalImage is set too, so revert and the crop tests' check that the original keeps
        // its size start from this picture.
        form_->OriginalImage = image;
        form_->ZoomPercent = 100;
        // Tag -1 is the no-shape entry, which also clears SelectionRect (see shapeMenu), so no
        // selection leaks in from the previous test.
        form_->SelectShapeStyleClick(-1);
        // The geometry is recomputed before scrolling home, so the scroll bars already match the
        // new picture's size.
        form_->UpdateViewGeometry();
        View()->SetPositions(0, 0);
    }

    // Asks the form which colour it paints at a view point, without grabbing the screen.
    QColor Painted(int x, int y) { return form_->ViewPixelColor(QPoint(x, y)); }

    // The pixel the window shows at a view point, after pending paints.
    QColor OnScreen(int x, int y) {
        // Pending repaints are processed first, then the real window is grabbed. This checks what
        // scrolling actually left on screen rather than only the paint arithmetic.
        QApplication::processEvents();
        const QPoint p = View()->mapTo(form_.get(), QPoint(x, y));
        const QImage shot = form_->screen()->grabWindow(form_->winId()).toImage();
        return shot.pixelColor(p);
    }

private slots:
    void initTestCase() {
        // Set before the form is constructed, so anything the form reads from this variable at
        // start-up already sees the temporary directory.
        qputenv("OVO_HOME", home_.path().toUtf8());
        form_ = std::make_unique<TMainForm>(QStringList{}, &prompts_);
        form_->show();
        QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
        // The 800x600 view underlies most expected numbers below; for example, a 400x300 picture
        // is centred at (200, 150).
        SizeView(800, 600);
    }
    void cleanupTestCase() {
        // The window is destroyed in an unmodified state.
        form_->Modified = false;
        form_.reset();
    }
    void init() {
        // Without this, a message from an earlier test would break the prompts_.prompts.empty()
        // checks.
        prompts_.prompts.clear();
        prompts_.answers.clear();
    }

    // ---------------------------------------------------------------- arithmetic

    void mulDivRoundsToNearest() {
        // Rounds half away from zero: 5·1/2 = 2.5 gives 3 and -2.5 gives -3, while 7·100/33 = 21.2
        // gives 21. A zero divisor yields -1.
        QCOMPARE(ovo::MulDiv(5, 1, 2), 3);
        QCOMPARE(ovo::MulDiv(-5, 1, 2), -3);
        QCOMPARE(ovo::MulDiv(100, 33, 100), 33);
        QCOMPARE(ovo::MulDiv(7, 100, 33), 21);
        QCOMPARE(ovo::MulDiv(1, 2, 0), -1);
    }

    void zoomSteps_data() {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("in");
        QTest::addColumn<int>("out");
        // From the rows: zooming in adds 10 but stops at 300 (295 to 300, 300 stays). Zooming out
        // subtracts 10, yet 25 drops to 20 and 8 rises to 20.
        QTest::newRow("295") << 295 << 300 << 285;
        QTest::newRow("25") << 25 << 35 << 20;
        QTest::newRow("fit of 8") << 8 << 18 << 20;
        QTest::newRow("300") << 300 << 300 << 290;
    }
    void zoomSteps() {
        QFETCH(int, from);
        QFETCH(int, in);
        QFETCH(int, out);
        QCOMPARE(ovo::ZoomInStep(from), in);
        QCOMPARE(ovo::ZoomOutStep(from), out);
    }

    void fitNeverEnlarges_data() {
        QTest::addColumn<int>("w");
        QTest::addColumn<int>("h");
        QTest::addColumn<int>("zoom");
        // A client of 800x600 leaves 795x595 for the fit. The fit never exceeds 100 and is
        // truncated, not rounded: 795/4000 = 19.875 % gives 19. At 0.4 % it is clamped up to 1.
        QTest::newRow("fits") << 300 << 200 << 100;
        QTest::newRow("exactly") << 795 << 595 << 100;
        QTest::newRow("wide") << 4000 << 1000 << 19; // 795 / 4000
        QTest::newRow("tall") << 1000 << 5950 << 10; // 595 / 5950
        QTest::newRow("huge") << 200000 << 10 << 1;  // below 1 %: clamped
    }
    void fitNeverEnlarges() {
        QFETCH(int, w);
        QFETCH(int, h);
        QFETCH(int, zoom);
        QCOMPARE(ovo::FitZoom(w, h, 800, 600), zoom);
    }

    void rulerDivisionFollowsZoom() {
        // Pairs at each boundary: above 80 the division is 5, from 51 to 80 it is 10, from 31 to
        // 50 it is 20, and at 30 or below it is 30.
        const std::pair<int, int> table[] = {{300, 5}, {81, 5},  {80, 10}, {51, 10}, {50, 20},
                                             {31, 20}, {30, 30}, {20, 30}, {8, 30}};
        for (const auto &[zoom, division] : table)
            QCOMPARE(ovo::RulerDivision(zoom), division);
    }

    void centredImage() {
        // The offset is half the spare room: (800-400)/2 = 200 and (600-300)/2 = 150. ImageRect
        // spans from the offset to offset + size, exclusive.
        const TViewGeometry g = Geometry(400, 300, 100, 800, 600);
        QCOMPARE(g.GetCentringOffset(), (Point{200, 150}));
        QCOMPARE(g.ImageRect(), (Rect{200, 150, 600, 450}));
        QCOMPARE(g.ViewToImageRect(Rect{200, 150, 600, 450}), (Rect{0, 0, 400, 300}));
        // Larger than the view on one axis: centred on the other only.
        QCOMPARE(Geometry(1000, 300, 100, 800, 600).GetCentringOffset(), (Point{0, 150}));
        // Without an image the offset stays (0, 0), even with a client width set.
        TViewGeometry empty;
        empty.clientWidth = 800;
        QCOMPARE(empty.GetCentringOffset(), (Point{0, 0}));
    }

    void mappingRoundTrips_data() {
        QTest::addColumn<int>("zoom");
        QTest::addColumn<int>("px");
        QTest::addColumn<int>("py");
        // Zooms below, at and above 100, with and without scrolling, so both directions of the
        // round trip are covered.
        QTest::newRow("33") << 33 << 0 << 0;
        QTest::newRow("33 scrolled") << 33 << 57 << 13;
        QTest::newRow("100 scrolled") << 100 << 250 << 99;
        QTest::newRow("300 scrolled") << 300 << 1234 << 777;
    }
    void mappingRoundTrips() {
        QFETCH(int, zoom);
        QFETCH(int, px);
        QFETCH(int, py);
        // The rects include a negative left and a bottom outside the picture, so the mapping must
        // be linear arithmetic with no clamping.
        const TViewGeometry g = Geometry(6000, 4000, zoom, 800, 600, px, py);
        for (const Rect &r : {Rect{0, 0, 10, 10}, Rect{13, 29, 411, 97}, Rect{-5, 7, 3, 800}}) {
            // Image -> view -> image is exact when the view is at least as
            // fine as the picture; view -> image -> view when it is coarser.
            if (zoom >= 100)
                QCOMPARE(g.ViewToImageRect(g.ImageToViewRect(r)), r);
            // At 33 % the other direction loses information: image x 13 maps to MulDiv(13,33,100)
            // = 4, and 4 maps back to MulDiv(4,100,33) = 12, not 13.
            if (zoom <= 100)
                QCOMPARE(g.ImageToViewRect(g.ViewToImageRect(r)), r);
        }
        // The written formulas, once by hand: Left' = MulDiv(13, z, 100) - px.
        const Rect v = g.ImageToViewRect(Rect{13, 29, 411, 97});
        // For zoom 300 scrolled to 1234: 39 - 1234 = -1195, with a width of MulDiv(398,300,100) =
        // 1194.
        QCOMPARE(v.left, ovo::MulDiv(13, zoom, 100) - px);
        QCOMPARE(v.right - v.left, ovo::MulDiv(398, zoom, 100));
    }

    // ---------------------------------------------------------------- the view

    void smallImageSitsCentredWithMarginAndFrame() {
        Load(Gradient(400, 300));
        QCOMPARE(View()->ClientWidth(), 800);
        QCOMPARE(form_->GetCentringOffset(), (Point{200, 150}));
        QVERIFY(!View()->HorzScrollBar()->isVisible());
        // True here because the picture leaves margin visible; largeImageScrolls expects false
        // once the picture covers the view.
        QVERIFY(View()->EraseBackground());
        QCOMPARE(Painted(100, 100), kMargin);
        // ImageRect's right and bottom are exclusive, so (600, 450) is also just outside the
        // picture and carries the frame.
        QCOMPARE(Painted(199, 149), QColor(Qt::black)); // the frame, one pixel outside
        QCOMPARE(Painted(600, 450), QColor(Qt::black));
        QCOMPARE(Painted(601, 300), kMargin);
        // View (200, 150) is picture pixel (0, 0), and view (210, 160) is picture pixel (10, 10).
        QCOMPARE(Painted(200, 150), QColor(0, 0, 7));
        QCOMPARE(Painted(210, 160), QColor(10, 10, 7));
        // The same on the screen.
        const QImage screen = View()->grab().toImage();
        QCOMPARE(screen.pixelColor(199, 160), QColor(Qt::black));
        QCOMPARE(screen.pixelColor(250, 200), QColor(50, 50, 7));
        QCOMPARE(screen.pixelColor(50, 50), kMargin);
        // The rulers' zero marks at the picture's corner, one unit per pixel.
        QCOMPARE(form_->HorzRuler->ScaleOrigin(), 200);
        QCOMPARE(form_->VertRuler->ScaleOrigin(), 150);
        QCOMPARE(form_->HorzRuler->ScalePixelExtent(), 100);
        QCOMPARE(form_->HorzRuler->ScaleDivision(), 5);
    }

    void largeImageScrolls() {
        Load(Gradient(2000, 1500));
        QVERIFY(View()->HorzScrollBar()->isVisible());
        QVERIFY(View()->VertScrollBar()->isVisible());
        QVERIFY(!View()->EraseBackground());
        // At 100 % the scroll range is counted in picture pixels: the picture width minus the
        // visible width.
        QCOMPARE(View()->HorzScrollBar()->maximum(), 2000 - View()->ClientWidth());
        View()->SetPositions(300, 200);
        QCOMPARE(form_->ImageToViewRect(Rect{0, 0, 2000, 1500}).left, -300);
        QCOMPARE(form_->HorzRuler->ScaleOrigin(), -300);
        QCOMPARE(form_->VertRuler->ScaleOrigin(), -200);
        // Scrolled to (300, 200), view (0, 0) shows picture pixel (300, 200), whose red wraps to
        // 44.
        QCOMPARE(Painted(0, 0), QColor((300) & 0xFF, 200, 7));
        QCOMPARE(Painted(17, 5), QColor((317) & 0xFF, 205, 7));
        // What scrolling moved on the screen agrees with the picture.
        View()->SetPositions(340, 230);
        // After scrolling to (340, 230), view (700, 500) shows picture pixel (1040, 730), and both
        // coordinates wrap to a byte.
        QCOMPARE(OnScreen(20, 20), QColor((360) & 0xFF, 250, 7));
        QCOMPARE(OnScreen(700, 500), QColor((1040) & 0xFF, (730) & 0xFF, 7));
        View()->SetPositions(0, 0);
        QCOMPARE(OnScreen(5, 5), QColor(5, 5, 7));
    }

    void zoomCommands() {
        Load(Gradient(400, 300));
        const struct {
            QAction *action;
            int from, to;
        } table[] = {
            {form_->actViewZoomIn, 295, 300},    {form_->actViewZoomOut, 25, 20},
            {form_->actViewZoomOut, 8, 20},      {form_->actViewZoomActual, 33, 100},
            {form_->ViewZoomInX2, 100, 200},     {form_->ViewZoomInX3, 100, 300},
            {form_->ViewZoomOutX2, 100, 50},     {form_->ViewZoomOutX3, 100, 33},
            {form_->actViewZoomToFit, 250, 100}, // fits already: never enlarged
        };
        // Each row forces the starting zoom and then triggers the command. Besides the new zoom,
        // the status text and the ruler extent must follow it.
        for (const auto &row : table) {
            form_->ZoomPercent = row.from;
            row.action->trigger();
            QCOMPARE(form_->ZoomPercent, row.to);
            QCOMPARE(form_->pnlZoomInfomation->text(), QStringLiteral("%1 %").arg(row.to));
            QCOMPARE(form_->HorzRuler->ScalePixelExtent(), row.to);
        }
        // The fit of a large picture, then Zoom Out.
        Load(Gradient(16000, 400));
        // 795/16000 = 4.97 %, truncated to 4, which is at or below 30, so the division is 30.
        // Zooming out from 4 then goes to 20, as ZoomOutStep(8) does.
        form_->actViewZoomToFit->trigger();
        QCOMPARE(form_->ZoomPercent, 4); // 795 / 16000
        QCOMPARE(form_->HorzRuler->ScaleDivision(), 30);
        form_->actViewZoomOut->trigger();
        QCOMPARE(form_->ZoomPercent, 20);
        // Without pixels nothing changes.
        Load(Bitmap{});
        // With no picture loaded, the zoom commands leave ZoomPercent untouched.
        form_->ZoomPercent = 70;
        form_->actViewZoomIn->trigger();
        QCOMPARE(form_->ZoomPercent, 70);
    }

    void zoomPaintsScaledPixels() {
        Load(Gradient(200, 100));
        form_->ViewZoomInX3->trigger();
        const Rect r = form_->ImageToViewRect(Rect{0, 0, 200, 100});
        // At 300 % the 200-pixel picture spans 600 view pixels.
        QCOMPARE(r.right - r.left, 600);
        // Three view pixels per picture pixel.
        QCOMPARE(Painted(r.left + 30, r.top + 3), QColor(10, 1, 7));
        QCOMPARE(Painted(r.left + 32, r.top + 5), QColor(10, 1, 7));
        QCOMPARE(Painted(r.left + 33, r.top + 6), QColor(11, 2, 7));
        // Shrunk, each view pixel averages its picture pixels.
        form_->ViewZoomOutX2->trigger();
        const Rect half = form_->ImageToViewRect(Rect{0, 0, 200, 100});
        // A red of about 20 at view offset 10 means two picture pixels per view pixel; a tolerance
        // of 1 absorbs the averaging.
        const QColor c = Painted(half.left + 10, half.top + 10);
        QVERIFY(std::abs(c.red() - 20) <= 1 && std::abs(c.green() - 20) <= 1);
    }

    void keypadZooms() {
        Load(Gradient(400, 300));
        // The window must be active and the view focused, or the key clicks never reach the view.
        form_->activateWindow();
        View()->setFocus();
        // Keypad plus and minus step the zoom like the menu commands: 100 goes to 110, and two
        // minuses take 110 to 90.
        QTest::keyClick(View(), Qt::Key_Plus, Qt::KeypadModifier);
        QCOMPARE(form_->ZoomPercent, 110);
        QTest::keyClick(View(), Qt::Key_Minus, Qt::KeypadModifier);
        QTest::keyClick(View(), Qt::Key_Minus, Qt::KeypadModifier);
        QCOMPARE(form_->ZoomPercent, 90);
    }

    void wheelZoomsOnTheWorkspacePageOnly() {
        Load(Gradient(400, 300));
        Wheel(View(), -120); // towards the user: in
        QCOMPARE(form_->ZoomPercent, 110);
        // Each +120 is a notch away from the user and zooms out, so 110 goes to 100 and then 90.
        Wheel(View(), 120);
        Wheel(View(), 120);
        QCOMPARE(form_->ZoomPercent, 90);
        // Half notches accumulate: only the second +60 completes a notch, taking 90 to 80.
        Wheel(View(), 60); // half a notch waits for the other half
        QCOMPARE(form_->ZoomPercent, 90);
        Wheel(View(), 60);
        QCOMPARE(form_->ZoomPercent, 80);
        // On page 1 the wheel is not handled (false) and the zoom stays at 80. Back on page 0 with
        // no picture, the wheel is reported as handled even though nothing zooms.
        form_->SelectPage(1);
        QVERIFY(!form_->FormMouseWheel(-120));
        QCOMPARE(form_->ZoomPercent, 80);
        form_->SelectPage(0);
        Load(Bitmap{});
        QVERIFY(form_->FormMouseWheel(-120)); // handled, nothing to zoom
    }

    void statusReadoutsAndMagnifier() {
        Load(Gradient(400, 300));
        Mouse(View(), QEvent::MouseMove, QPoint(215, 170), Qt::NoButton, Qt::NoButton);
        // The position readout and the rulers use view coordinates (215, 170), which lie over
        // picture pixel (15, 20).
        QCOMPARE(form_->pnlMousePos->text(), QStringLiteral("X : 215, Y : 170 "));
        QCOMPARE(form_->PixelInfoPoint, (Point{215, 170}));
        QCOMPARE(form_->HorzRuler->MousePosition(), 215);
        QCOMPARE(form_->VertRuler->MousePosition(), 170);
        Mouse(View(), QEvent::MouseButtonPress, QPoint(215, 170));
        Mouse(View(), QEvent::MouseButtonRelease, QPoint(215, 170), Qt::LeftButton, Qt::NoButton);
        // The click reads the colour of the picture pixel under the mouse; the hex digits 0F, 14
        // and 07 are 15, 20 and 7.
        QCOMPARE(form_->pnlColorInfo->text(), QStringLiteral("$000F1407 ")); // red 15, green 20, blue 7
        // The magnifier: the view's pixels around the mouse, 8 x 6 cells.
        const auto cell = [](const QImage &box, int i, int j) {
            // Cells are 10x6 pixels. Cell (i, j) is counted from the centre cell, which spans x
            // 10..19 and y 6..11, and its middle pixel is sampled; (1, -1) is one cell right and
            // one up, giving picture (16, 19).
            return box.pixelColor(10 * (i + 1) + 5, 6 * (j + 1) + 3);
        };
        QImage box = form_->pbxPixelInfo->grab().toImage();
        QCOMPARE(cell(box, 0, 0), QColor(15, 20, 7));
        QCOMPARE(cell(box, 1, -1), QColor(16, 19, 7));
        // (12, 6) lies on the top edge of the centre cell and (2, 0) on the top edge of the corner
        // cell (-1, -1), so the two outline colours differ.
        QCOMPARE(box.pixelColor(12, 6), QColor(Qt::black));       // the centre cell's outline
        QCOMPARE(box.pixelColor(2, 0), QColor(0xF0, 0xF0, 0xF0)); // the others'
        // At 300 % neighbouring cells often show the same picture pixel.
        form_->ViewZoomInX3->trigger();
        const Rect r = form_->ImageToViewRect(Rect{0, 0, 400, 300});
        // View offset 331 maps to picture column 331/3 = 110, and its left neighbour, 330, maps to
        // 110 too, so the two cells match.
        const QPoint over(r.left + 3 * 110 + 1, r.top + 3 * 100 + 1); // picture pixel (110, 100)
        QVERIFY(View()->ClientRect().contains(over));
        Mouse(View(), QEvent::MouseMove, over, Qt::NoButton, Qt::NoButton);
        box = form_->pbxPixelInfo->grab().toImage();
        QCOMPARE(cell(box, -1, 0), cell(box, 0, 0));
        QCOMPARE(cell(box, 0, 0), QColor(110, 100, 7));
    }

    void sideMenuKeepsTheImageCentred() {
        Load(Gradient(400, 300));
        // The slide changes the view's width asynchronously, hence the QTRY waits. The horizontal
        // origin must stay at half the spare width, whatever the new client width.
        form_->suiSideChannel->slideIn(false);
        QTRY_VERIFY(View()->ClientWidth() > 800);
        QCOMPARE(form_->HorzRuler->ScaleOrigin(), (View()->ClientWidth() - 400) / 2);
        form_->suiSideChannel->slideOut(false);
        QTRY_COMPARE(View()->width(), 800);
        QCOMPARE(form_->HorzRuler->ScaleOrigin(), 200);
    }

    // ---------------------------------------------------------------- rotate and flip

    void rotateAndFlip() {
        Load(Gradient(40, 20));
        form_->ZoomPercent = 200;
        // Seven commands follow, and each must add exactly one snapshot, which the final count
        // checks.
        const int before = form_->UndoHistory.Files().size();
        form_->actImageRotateR90->trigger();
        QCOMPARE(form_->WorkImage.width, 20);
        QCOMPARE(form_->WorkImage.height, 40);
        // After a clockwise turn the 40x20 picture becomes 20x40, and the top-left pixel moves to
        // the top-right column (19, 0).
        QCOMPARE(imaging::GetPixelColor(form_->WorkImage, 19, 0),
                 imaging::MakeColor(0, 0, 7)); // top-left went right
        QCOMPARE(form_->ZoomPercent, 200);
        form_->actImageRotateL90->trigger();
        QCOMPARE(form_->WorkImage, Gradient(40, 20));
        form_->actImageFlipH->trigger();
        // The horizontal flip moves picture (0, 5) to (39, 5). The vertical flip then moves the
        // original corner from (39, 0) to (39, 19), so together they equal a half turn, which
        // Rotate180 undoes.
        QCOMPARE(imaging::GetPixelColor(form_->WorkImage, 39, 5), imaging::MakeColor(0, 5, 7));
        form_->actImageFlipV->trigger();
        QCOMPARE(imaging::GetPixelColor(form_->WorkImage, 39, 19), imaging::MakeColor(0, 0, 7));
        form_->actImageRotate180->trigger();
        QCOMPARE(form_->WorkImage, Gradient(40, 20));
        // Five degrees: larger, with white corners.
        form_->actImageRotateRight5->trigger();
        // A five-degree turn enlarges the bounding box, and the uncovered corners come out white.
        QVERIFY(form_->WorkImage.width > 40 && form_->WorkImage.height > 20);
        QCOMPARE(imaging::GetPixelColor(form_->WorkImage, 0, 0), kWhite);
        form_->actImageRotateLeft5->trigger();
        QCOMPARE(imaging::GetPixelColor(form_->WorkImage, 0, 0), kWhite);
        QCOMPARE(form_->UndoHistory.Files().size(), before + 7);
        QVERIFY(form_->Modified);
        QCOMPARE(form_->ZoomPercent, 200);
    }

    // ---------------------------------------------------------------- selection and crop

    void shapeMenu() {
        Load(Gradient(400, 300));
        // Tag 2 sets the shape and checks its menu item. Tag 4 changes the shape but keeps the
        // rectangle, and tag -1 sets the shape to 255 and empties the rectangle.
        ShapeItem(*form_, 2)->trigger();
        QCOMPARE(form_->ShapeStyle, uint8_t(2));
        QVERIFY(ShapeItem(*form_, 2)->isChecked());
        form_->SelectionRect = Rect{10, 10, 100, 100};
        ShapeItem(*form_, 4)->trigger(); // another shape keeps the rectangle
        QCOMPARE(form_->SelectionRect, (Rect{10, 10, 100, 100}));
        ShapeItem(*form_, -1)->trigger(); // "도형없음" clears it
        QCOMPARE(form_->ShapeStyle, uint8_t(255));
        QCOMPARE(form_->SelectionRect, Rect{});
        QCOMPARE(ShapeItem(*form_, -1)->text(), QStringLiteral("도형없음"));
        // The background colour: the dialog's colour, the shape unchanged.
        prompts_.answer(Color(kRed));
        // Tag -2 takes the colour from the scripted dialog. A cancelled dialog leaves the previous
        // colour, and in both cases the shape is unchanged.
        ShapeItem(*form_, -2)->trigger();
        QCOMPARE(form_->CropBackColor, kRed);
        QCOMPARE(form_->ShapeStyle, uint8_t(255));
        prompts_.answer(ovo::ScriptedUserPrompts::Cancel{});
        ShapeItem(*form_, -2)->trigger();
        QCOMPARE(form_->CropBackColor, kRed);
        // Restored for later tests, since the window is shared.
        form_->CropBackColor = kWhite;
    }

    void drawingSelections_data() {
        QTest::addColumn<QPoint>("from");
        QTest::addColumn<QPoint>("to");
        QTest::addColumn<Rect>("expected");
        // All three directions normalise to the same rectangle: view 250 minus the offset 200
        // gives 50, and view 170 minus 150 gives 20.
        QTest::newRow("left to right") << QPoint(250, 170) << QPoint(350, 270) << Rect{50, 20, 150, 120};
        QTest::newRow("right to left") << QPoint(350, 270) << QPoint(250, 170) << Rect{50, 20, 150, 120};
        QTest::newRow("upwards") << QPoint(250, 270) << QPoint(350, 170) << Rect{50, 20, 150, 120};
    }
    void drawingSelections() {
        QFETCH(QPoint, from);
        QFETCH(QPoint, to);
        QFETCH(Rect, expected);
        Load(Gradient(400, 300)); // at (200, 150)
        ShapeItem(*form_, 0)->trigger();
        Drag(View(), from, to);
        QCOMPARE(form_->SelectionRect, expected);
        // Release ends the drag. The size readout reports the last drag size in view pixels, here
        // 100x100 at 100 %.
        QVERIFY(!form_->Selection.Dragging);
        QCOMPARE(form_->pnlMousePos->text(),
                 QStringLiteral("W : 100, H : 100 ")); // view pixels while dragging
    }

    void movingAndSizing() {
        Load(Gradient(400, 300));
        ShapeItem(*form_, 2)->trigger();
        Drag(View(), QPoint(250, 170), QPoint(350, 270)); // image (50, 20, 150, 120)
        Drag(View(), QPoint(300, 220), QPoint(320, 210)); // inside: moves
        // Dragging from inside moves the rectangle by the mouse delta (+20, -10): from
        // (50,20,150,120) to (70,10,170,110).
        QCOMPARE(form_->SelectionRect, (Rect{70, 10, 170, 110}));
        // Handle 5 (bottom-right) at view (370, 260): hovering shows its cursor, dragging sizes.
        Mouse(View(), QEvent::MouseMove, QPoint(371, 261), Qt::NoButton, Qt::NoButton);
        // The bottom-right corner sits at view (200+170, 150+110) = (370, 260). Hovering one pixel
        // off it still selects handle 5.
        QCOMPARE(form_->DragMode, 5);
        QCOMPARE(View()->cursor().shape(), Qt::SizeFDiagCursor);
        // View (320, 160) is the top-middle point: x = 200 + (70+170)/2 and y = 150 + 10.
        Mouse(View(), QEvent::MouseMove, QPoint(320, 160), Qt::NoButton, Qt::NoButton); // handle 2
        QCOMPARE(View()->cursor().shape(), Qt::SizeVerCursor);
        Mouse(View(), QEvent::MouseMove, QPoint(300, 200), Qt::NoButton, Qt::NoButton);
        QCOMPARE(View()->cursor().shape(), Qt::ArrowCursor);
        Drag(View(), QPoint(371, 261), QPoint(391, 271));
        // Sizing by handle 5 moves only the right and bottom edges, by +20 and +10.
        QCOMPARE(form_->SelectionRect, (Rect{70, 10, 190, 120}));
        // A press of any button outside starts a new, empty selection there.
        Mouse(View(), QEvent::MouseButtonPress, QPoint(500, 400), Qt::RightButton, Qt::RightButton);
        Mouse(View(), QEvent::MouseButtonRelease, QPoint(500, 400), Qt::RightButton, Qt::NoButton);
        QCOMPARE(form_->SelectionRect, (Rect{300, 250, 300, 250}));
    }

    void overlayShowsAboveTenPixels() {
        Load(Gradient(400, 300));
        ShapeItem(*form_, 0)->trigger();
        Drag(View(), QPoint(250, 170), QPoint(350, 270));
        // The outline inverts the picture under it; the handles are dark
        // squares in an inverted outline.
        QCOMPARE(Painted(250, 200), QColor(255 - 50, 255 - 50, 255 - 7));
        QCOMPARE(Painted(250, 170), kMargin);
        // View (245, 170) is picture (45, 20), just left of the corner, which is drawn inverted.
        QCOMPARE(Painted(245, 170), QColor(255 - 45, 255 - 20, 255 - 7));
        // Picture (100, 40) lies inside the selection, away from the outline, so its colour is
        // unchanged.
        QCOMPARE(Painted(300, 190), QColor(100, 40, 7)); // inside, above the hint: untouched
        // Zoomed out to 10 view pixels or less, the overlay hides.
        form_->SelectionRect = Rect{50, 20, 80, 50};
        // Zooming out by three from 100 gives 33, so the 30-pixel selection spans about 10 view
        // pixels, and the overlay must not be drawn.
        form_->ViewZoomOutX3->trigger();
        const Rect r = form_->ImageToViewRect(Rect{50, 20, 80, 50});
        QVERIFY(r.right - r.left <= 10);
        const QColor under = Painted(r.left, r.top + 2); // picture red about 50, inverted about 205
        QVERIFY2(under.red() < 128, qPrintable(under.name()));
    }

    void cropRectangle() {
        Load(Gradient(400, 300));
        ShapeItem(*form_, 0)->trigger();
        Drag(View(), QPoint(250, 170), QPoint(350, 270));
        const int before = form_->UndoHistory.Files().size();
        // A double-click inside a shaped selection crops the picture to it.
        DoubleClick(View(), QPoint(300, 220));
        QCOMPARE(form_->WorkImage.width, 100);
        QCOMPARE(form_->WorkImage.height, 100);
        // The crop's origin is picture (50, 20). The shape, zoom and OriginalImage are kept, one
        // snapshot is recorded, and no message appears.
        QCOMPARE(imaging::GetPixelColor(form_->WorkImage, 0, 0), imaging::MakeColor(50, 20, 7));
        QCOMPARE(form_->SelectionRect, Rect{});
        QCOMPARE(form_->ShapeStyle, uint8_t(0)); // the shape stays chosen
        QCOMPARE(form_->UndoHistory.Files().size(), before + 1);
        QCOMPARE(form_->ZoomPercent, 100);
        QVERIFY(form_->OriginalImage.width == 400);
        QVERIFY(prompts_.prompts.empty());
    }

    void cropEllipseFillsOutsideTheShape() {
        Load(Gradient(400, 300));
        form_->CropBackColor = kRed;
        ShapeItem(*form_, 2)->trigger();
        // View (220, 160) to (340, 240) gives picture (20, 10, 140, 90), a crop of 120x80.
        Drag(View(), QPoint(220, 160), QPoint(340, 240)); // image (20, 10, 140, 90)
        DoubleClick(View(), QPoint(280, 200));
        // The crop has already read CropBackColor, so it can be restored at once for later tests.
        form_->CropBackColor = kWhite;
        const Bitmap &c = form_->WorkImage;
        QCOMPARE(c.width, 120);
        QCOMPARE(c.height, 80);
        QCOMPARE(c.bitsPerPixel, 24);
        // The four corners and (3, 3) fall outside the ellipse and take the background colour.
        for (const Point &corner : {Point{0, 0}, Point{119, 0}, Point{0, 79}, Point{119, 79}, Point{3, 3}})
            QCOMPARE(imaging::GetPixelColor(c, corner.x, corner.y), kRed);
        // Points just inside the left and top edges, and others further in, keep the picture's
        // pixels, offset by the crop origin (20, 10).
        for (const Point &inside : {Point{60, 40}, Point{1, 40}, Point{60, 1}, Point{100, 60}})
            QCOMPARE(imaging::GetPixelColor(c, inside.x, inside.y),
                     imaging::MakeColor(uint8_t(20 + inside.x), uint8_t(10 + inside.y), 7));
    }

    void cropShapesMatchTheirRegions() {
        // Every shape leaves exactly the pixels of its region; the rectangle keeps the depth.
        Bitmap grey;
        // An 8-bit grey picture whose value is x + y, so each output pixel can be traced back to
        // its source position.
        imaging::CreateBitmap(grey, 60, 40, 8);
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 60; ++x)
                grey.row(y)[x] = uint8_t(x + y);
        Bitmap out;
        QCOMPARE(ovo::CropToShape(grey, Rect{10, 5, 40, 35}, ovo::SHAPE_RECTANGLE, kRed, out),
                 int(imaging::SUCCESS));
        // The rectangle crop keeps the source's 8 bits; the other shapes produce 24-bit output.
        QCOMPARE(out.bitsPerPixel, 8);
        QCOMPARE(out.width, 30);
        for (int shape = 1; shape <= 4; ++shape) {
            QCOMPARE(ovo::CropToShape(grey, Rect{10, 5, 40, 35}, shape, kRed, out), int(imaging::SUCCESS));
            QCOMPARE(out.bitsPerPixel, 24);
            Bitmap region;
            imaging::CreateBitmap(region, 30, 30, 24);
            // SetShapeRegion on a blank 30x30 bitmap gives the expected mask. Inside it the source
            // grey at (x+10, y+5) appears; outside it the background colour appears.
            QCOMPARE(ovo::SetShapeRegion(region, shape), int(imaging::SUCCESS));
            for (int y = 0; y < 30; ++y)
                for (int x = 0; x < 30; ++x) {
                    const uint8_t g = uint8_t(x + 10 + y + 5);
                    const Color expected = region.region.contains(x, y) ? imaging::MakeColor(g, g, g) : kRed;
                    QCOMPARE(imaging::GetPixelColor(out, x, y), expected);
                }
        }
        // The apex is at the middle, 31/2 = 15, and the base uses bottom - 1 = 19 and right - 1 =
        // 30. The diamond's points lie at the midpoints (7, 9), with the far edges at 11 and 13.
        QCOMPARE(ovo::ShapePolygon(ovo::SHAPE_TRIANGLE, Rect{0, 0, 31, 20}),
                 (std::vector<Point>{{15, 0}, {0, 19}, {30, 19}}));
        QCOMPARE(ovo::ShapePolygon(ovo::SHAPE_DIAMOND, Rect{2, 4, 12, 14}),
                 (std::vector<Point>{{7, 4}, {11, 9}, {7, 13}, {2, 9}}));
    }

    void cropClampsToTheImage() {
        Load(Gradient(400, 300));
        ShapeItem(*form_, 0)->trigger();
        // View (150, 100) is picture (-50, -50), so the selection may extend outside the picture.
        // The crop clamps it to (0, 0, 60, 80).
        Drag(View(), QPoint(150, 100), QPoint(260, 230)); // starts in the margin
        QCOMPARE(form_->SelectionRect, (Rect{-50, -50, 60, 80}));
        DoubleClick(View(), QPoint(230, 200));
        QCOMPARE(form_->WorkImage.width, 60);
        QCOMPARE(form_->WorkImage.height, 80);
        QCOMPARE(imaging::GetPixelColor(form_->WorkImage, 0, 0), imaging::MakeColor(0, 0, 7));
        // Clamped below 10 pixels: nothing, and no message.
        Load(Gradient(400, 300));
        ShapeItem(*form_, 0)->trigger();
        // Reaching view 205 gives a right edge of 5, so the clamped width is 5. That is below 10,
        // so nothing is cropped and no message is shown.
        Drag(View(), QPoint(150, 100), QPoint(205, 230)); // 5 pixels inside
        DoubleClick(View(), QPoint(190, 200));
        QCOMPARE(form_->WorkImage.width, 400);
        QVERIFY(prompts_.prompts.empty());
    }

    void doubleClicksThatDoNotCrop() {
        Load(Gradient(400, 300));
        ShapeItem(*form_, 0)->trigger();
        Drag(View(), QPoint(250, 170), QPoint(350, 270));
        // Outside the selection: nothing, the selection stays.
        DoubleClick(View(), QPoint(500, 400));
        QCOMPARE(form_->WorkImage.width, 400);
        QCOMPARE(form_->SelectionRect, (Rect{50, 20, 150, 120}));
        QVERIFY(prompts_.prompts.empty());
        // Too small a selection: the message.
        ShapeItem(*form_, -1)->trigger();
        ShapeItem(*form_, 0)->trigger();
        // An 8-pixel-wide drag lies fully inside the picture. Unlike the clamped case, this
        // too-small selection shows exactly one message.
        Drag(View(), QPoint(250, 170), QPoint(258, 260));
        DoubleClick(View(), QPoint(254, 200));
        QCOMPARE(form_->WorkImage.width, 400);
        QCOMPARE(prompts_.prompts.size(), size_t(1));
        QCOMPARE(prompts_.prompts.at(0).text, QStringLiteral("자르기 할 영역을 지정해 주세요."));
        // No shape: a double click is only a click.
        ShapeItem(*form_, -1)->trigger();
        // With no shape chosen, the double-click neither crops nor adds a message.
        DoubleClick(View(), QPoint(300, 220));
        QCOMPARE(form_->WorkImage.width, 400);
        QCOMPARE(prompts_.prompts.size(), size_t(1));
    }
};

// QTEST_MAIN supplies the QApplication the widgets need. The moc include is required because the
// Q_OBJECT class is defined in this .cpp.
QTEST_MAIN(TestWorkspace)
#include "tst_workspace.moc"
