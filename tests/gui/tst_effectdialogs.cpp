// The effect dialogs: soft glow, pixel arithmetic, rain, red-eye removal and
// shear, each on a small picture through its own class, the banner panel,
// and the main window's five commands that open them.
#include "app/FrmMain.h"
#include "app/FrmSizeControl.h"
#include "app/uCommand.h"
#include "app/uSkinWidgets.h"
#include "filters/FrmBBoshasy.h"
#include "filters/FrmPixel.h"
#include "filters/FrmRegion.h"
#include "filters/FrmShear.h"
#include "filters/core/uBlendEffects.h"
#include "filters/uBannerPanel.h"
#include "filters/uPreviewBox.h"
#include "imaging/region/Region.h"
#include "imaging/transform/Transform.h"
#include "platform/UserPrompts.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QMovie>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using imaging::Bitmap;
using imaging::Color;
using imaging::Point;
using imaging::Rect;

// Registers Rect with Qt's meta-type system, so it can be held in a QVariant.
Q_DECLARE_METATYPE(Rect)

namespace {

// Color keeps red in its lowest byte, so 0x1E1EDC reads as red 0xDC = 220, green 30, blue 30.
// kGrey has 0x78 = 120 in every channel.
constexpr Color kGrey = 0x787878, kEyeRed = 0x1E1EDC; // (220, 30, 30)

// What a dialog needs of the main window, with the snapshots it recorded.
class FakeHost : public ovo::TCommandHost {
public:
    // CommandImage returns this bitmap by reference, so a dialog reads its source from it and
    // writes its result into it.
    Bitmap image;
    // Each RecordUndoSnapshot call appends a copy here in call order, so the count shows how many
    // snapshots a dialog took.
    std::vector<Bitmap> snapshots;
    // Count the ProgressCallbackOn and ProgressCallbackOff calls, so a test can check that each is
    // made exactly once per applied effect.
    int progressOn = 0, progressOff = 0;
    Bitmap &CommandImage() override { return image; }
    void RecordUndoSnapshot(const Bitmap &b) override { snapshots.push_back(b); }
    void ProgressCallbackOn() override { ++progressOn; }
    void ProgressCallbackOff() override { ++progressOff; }
    void FinishCommand() override {}
};

// Every pixel distinct: red = 3x, green = 4y, blue = 90.
Bitmap Gradient(int width, int height) {
    Bitmap b;
    imaging::CreateBitmap(b, width, height, 24);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            imaging::PutPixelColor(b, x, y, imaging::MakeColor(uint8_t(3 * x), uint8_t(4 * y), 90));
    return b;
}

// 100 x 80 grey with a red eye (radius 5) at (25, 20) and a red patch at (80, 60).
Bitmap RedEyes() {
    Bitmap b;
    imaging::CreateBitmap(b, 100, 80, 24);
    imaging::FillBitmap(b, kGrey);
    // The eye is the disc of squared radius 25 around (25, 20). The patch is the 7 x 7 square from
    // 77..83 by 57..63, which is centred on (80, 60) and far from the disc.
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 100; ++x)
            if ((x - 25) * (x - 25) + (y - 20) * (y - 20) <= 25 || (x >= 77 && x < 84 && y >= 57 && y < 64))
                imaging::PutPixelColor(b, x, y, kEyeRed);
    return b;
}

// A photo-like picture: a sky gradient, a skin-coloured face with two red eyes.
Bitmap Portrait(int width, int height) {
    Bitmap b;
    imaging::CreateBitmap(b, width, height, 24);
    // The face is the ellipse centred on (cx, cy) with half-axes rx and ry. For 900 x 640 that
    // gives centre (450, 320), rx 225 and ry about 246.
    const double cx = width / 2.0, cy = height / 2.0, rx = width / 4.0, ry = height / 2.6;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // The background sky grows redder and greener downward (red 90..170, green 140..200)
            // and less blue to the right (220..180).
            Color c = imaging::MakeColor(uint8_t(90 + 80 * y / height), uint8_t(140 + 60 * y / height),
                                         uint8_t(220 - 40 * x / width));
            // fx and fy place the pixel in ellipse units, so fx² + fy² ≤ 1 is inside the face. The
            // face darkens downward, since fy runs from −1 at the top to 1 at the bottom.
            const double fx = (x - cx) / rx, fy = (y - cy) / ry;
            if (fx * fx + fy * fy <= 1.0)
                c = imaging::MakeColor(uint8_t(225 - 30 * fy), uint8_t(180 - 30 * fy),
                                       uint8_t(150 - 20 * fy));
            // Two eyes sit rx/2.5 left and right of centre, on the row ry/4 above it. Each is a
            // red disc of radius 14 inside a white ellipse with half-axes 30 by 16. For 900 x 640
            // the centres are at x = 360 and 540.
            for (const double ex : {cx - rx / 2.5, cx + rx / 2.5}) {
                const double dx = x - ex, dy = y - (cy - ry / 4);
                if (dx * dx + dy * dy <= 14 * 14)
                    c = imaging::MakeColor(200, 30, 40);
                else if (dx * dx / (30.0 * 30.0) + dy * dy / (16.0 * 16.0) <= 1.0)
                    c = 0xF0F0F0;
            }
            imaging::PutPixelColor(b, x, y, c);
        }
    return b;
}

// Qt reports no button on a move but the pressed or released button on a press or release.
// `buttons` is the held state, which stays LeftButton during a drag and is NoButton after release.
void Mouse(QWidget *widget, QEvent::Type type, QPoint p, Qt::MouseButtons buttons = Qt::LeftButton) {
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, QPointF(p), widget->mapToGlobal(QPointF(p)), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

// Presses at the first point, moves through every later point, then releases at the last. The list
// must not be empty. A single point gives a press and a release with no move.
void Drag(QWidget *widget, std::initializer_list<QPoint> points) {
    const QPoint *p = points.begin();
    Mouse(widget, QEvent::MouseButtonPress, *p);
    for (++p; p != points.end(); ++p)
        Mouse(widget, QEvent::MouseMove, *p);
    Mouse(widget, QEvent::MouseButtonRelease, *(points.end() - 1), Qt::NoButton);
}

} // namespace

class TestEffectDialogs : public QObject {
    Q_OBJECT
    QTemporaryDir home_;
    // Supplies scripted answers to colour prompts and records every prompt and error, so the tests
    // can check what a dialog asked.
    ovo::ScriptedUserPrompts prompts_;

private slots:
    // OVO_HOME must be set before any dialog is built, so every banner path lands in the temporary
    // folder (bannerPanel checks the prefix).
    void initTestCase() { qputenv("OVO_HOME", home_.path().toUtf8()); }
    // Runs before each test: it empties the scripted prompts and deletes the banner file, so every
    // test starts without a banner unless it copies one in.
    void init() {
        prompts_.prompts.clear();
        prompts_.answers.clear();
        prompts_.errors.clear();
        QFile::remove(ovo::TBannerPanel::BannerFile());
    }

    // Covers the panel with no file, with a three-frame GIF and with an unreadable file.
    void bannerPanel() {
        // Without the file: an empty panel.
        int clicks = 0;
        QVERIFY(ovo::TBannerPanel::BannerFile().endsWith(QStringLiteral("/OVO Image Editor/ovomagic.gif")));
        QVERIFY(ovo::TBannerPanel::BannerFile().startsWith(QDir::cleanPath(home_.path())));
        {
            // Scoped so this empty panel is destroyed before the file exists.
            ovo::TBannerPanel empty([&] { ++clicks; });
            QVERIFY(!empty.HasBanner());
            QCOMPARE(empty.accessibleName(), QStringLiteral("광고판"));
        }
        // The downloaded banner plays while shown, stops when hidden; a click calls back.
        const QString file = ovo::TBannerPanel::BannerFile();
        // QFile::copy creates no folders, so the banner's folder is made first.
        QDir().mkpath(QFileInfo(file).path());
        // QFile::copy does not overwrite an existing file; init deleting the banner is what lets
        // this copy succeed.
        QVERIFY(QFile::copy(QStringLiteral(OVO_FIXTURES_DIR "/banner_3frames.gif"), file));
        ovo::TBannerPanel banner([&] { ++clicks; });
        QVERIFY(banner.HasBanner());
        QCOMPARE(banner.Movie()->frameCount(), 3);
        banner.resize(468, 60);
        // Showing the panel starts its movie and hiding it stops it, as the two state checks
        // around these lines require.
        banner.show();
        QCOMPARE(banner.Movie()->state(), QMovie::Running);
        QTest::mouseClick(&banner, Qt::LeftButton, {}, QPoint(20, 20));
        QCOMPARE(clicks, 1);
        banner.hide();
        QCOMPARE(banner.Movie()->state(), QMovie::NotRunning);
        // A file that is no picture is ignored.
        QFile junk(file);
        QVERIFY(junk.open(QIODevice::WriteOnly | QIODevice::Truncate));
        junk.write("GIF89a not really");
        junk.close();
        ovo::TBannerPanel broken([] {});
        QVERIFY(!broken.HasBanner());
    }

    // Checks the defaults and that OK applies the effect at gamma 100 to the host picture, with
    // one snapshot and one progress on/off pair.
    void softGlowStartsAtGamma100() {
        FakeHost host;
        host.image = Gradient(64, 48);
        const Bitmap before = host.image;
        int homePages = 0;
        // The callback counts banner clicks; with no click it must stay at zero.
        TBBoshasyForm dialog(host, [&] { ++homePages; });
        QCOMPARE(dialog.windowTitle(), QStringLiteral("뽀샤시 효과"));
        QVERIFY(!dialog.pnlBanner->HasBanner()); // no banner file: the dialog works all the same
        QCOMPARE(dialog.Gamma(), 100);
        QCOMPARE(dialog.GaugeValue->minimum(), 50);
        QCOMPARE(dialog.GaugeValue->maximum(), 300);
        QCOMPARE(dialog.GaugeValue->singleStep(), 10);
        QCOMPARE(dialog.GaugeValue->pageStep(), 10);
        QCOMPARE(dialog.UpDownValue->Position(), 100);
        QVERIFY(dialog.lblApply->text().isEmpty());
        // A 64 x 48 picture already fits the 265 x 217 preview, so it keeps its width.
        QCOMPARE(dialog.Preview.width, 64); // small pictures are not enlarged
        dialog.btnOK->click();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.lblApply->text(), QStringLiteral("☞ 적용중 입니다. "));
        // Running the effect at 100 and at 110 shows that the dialog passed exactly its gamma and
        // not a neighbouring step.
        Bitmap expected = before, other = before;
        filters::SoftGlow(expected, 100);
        filters::SoftGlow(other, 110);
        QCOMPARE(host.image, expected);
        QVERIFY(host.image != other);
        QCOMPARE(host.snapshots.size(), size_t(1));
        // The one snapshot equals the finished picture, so it is recorded after the effect has
        // been applied.
        QCOMPARE(host.snapshots.front(), host.image);
        // The gauge shows the progress while the effect runs, and only then.
        QCOMPARE(host.progressOn, 1);
        QCOMPARE(host.progressOff, 1);
        QCOMPARE(homePages, 0);
    }

    // Checks that slider, up-down and edit box stay in sync, and that cancelling leaves the host
    // untouched.
    void softGlowSliderAndUpDownStayInStep() {
        FakeHost host;
        host.image = Gradient(600, 300);
        TBBoshasyForm dialog(host);
        // The preview is the picture shrunk to fit 265 x 217.
        QCOMPARE(dialog.Preview.width, 265);
        // 600 x 300 shrunk to width 265 gives height 300 · 265 / 600 = 132.5, which rounds to the
        // even 132.
        QCOMPARE(dialog.Preview.height, 132); // 132.5, halves to even
        const QImage at100 = dialog.PaintBox->Picture();
        dialog.GaugeValue->setValue(200);
        QCOMPARE(dialog.Gamma(), 200);
        QCOMPARE(dialog.UpDownValue->Position(), 200);
        QCOMPARE(dialog.edtValue->text(), QStringLiteral("200"));
        QVERIFY(dialog.PaintBox->Picture() != at100);
        // One up-down step adds the slider's single step of 10, so 200 becomes 210.
        dialog.UpDownValue->ClickUp();
        QCOMPARE(dialog.GaugeValue->value(), 210);
        QCOMPARE(dialog.Gamma(), 210);
        dialog.GaugeValue->setValue(100);
        // Returning to 100 reproduces the first preview exactly, so each preview is made afresh
        // from the source rather than on top of the last one.
        QCOMPARE(dialog.PaintBox->Picture(), at100);
        dialog.btnCancel->click();
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QVERIFY(host.snapshots.empty());
        QCOMPARE(host.image, Gradient(600, 300));
    }

    void pixelArithmetic() {
        FakeHost host;
        host.image = Gradient(80, 60);
        const Bitmap before = host.image;
        {
            TPixelForm dialog(host, TPixelForm::Mode::PixelCombine);
            QCOMPARE(dialog.windowTitle(), QStringLiteral("이미지 픽셀 조정"));
            // PixelCombine mode shows only the pixel panel; Rain mode shows only the motion panel.
            QVERIFY(dialog.PixelControlPanel->isVisibleTo(&dialog));
            QVERIFY(!dialog.MotionControlPanel->isVisibleTo(&dialog));
            const char *names[] = {"lblPixelAdd", "lblPixelSub", "lblPixelModulate",
                                   "lblPixelMin", "lblPixelMax", "lblPixelPattern"};
            const char *captions[] = {"더   하   기 ",  "A    N    D  ",   "평   균   치 ",
                                      "곱   하   기  ", "최         소  ", "최         대  "};
            for (int i = 0; i < 6; ++i) {
                QCOMPARE(dialog.PixelLabels[i]->objectName(), QString::fromLatin1(names[i]));
                QCOMPARE(dialog.PixelLabels[i]->text(), QString::fromUtf8(captions[i]));
                // Tags run from 1 to 6 in label order; tag 0 means that no label is chosen.
                QCOMPARE(dialog.PixelLabels[i]->tag, i + 1);
            }
            // Hovering turns a label red.
            QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
            QApplication::sendEvent(dialog.PixelLabels[2], &enter);
            QCOMPARE(dialog.PixelLabels[2]->textColor(), QColor(Qt::red));
            QEvent leave(QEvent::Leave);
            QApplication::sendEvent(dialog.PixelLabels[2], &leave);
            QCOMPARE(dialog.PixelLabels[2]->textColor(), QColor(Qt::black));
            // "AND" then "average": the last label decides, from the untouched source.
            QCOMPARE(dialog.SelectedTag(), 0);
            // The dialog is shown and exposed before the clicks, so QTest's mouse events reach
            // real, visible labels.
            dialog.show();
            QVERIFY(QTest::qWaitForWindowExposed(&dialog));
            QTest::mouseClick(dialog.PixelLabels[1], Qt::LeftButton);
            QCOMPARE(dialog.SelectedTag(), 2);
            QTest::mouseClick(dialog.PixelLabels[2], Qt::LeftButton);
            QCOMPARE(dialog.SelectedTag(), 3);
            Bitmap average;
            // The expected result is tag 3 applied to the untouched PreviewSource. Equality shows
            // that the earlier tag 2 was not stacked under it.
            filters::PixelCombinePreview(average, dialog.PreviewSource, 3);
            QCOMPARE(dialog.PreviewResult, average);
            dialog.btnCancel->click();
        }
        QVERIFY(host.snapshots.empty());
        QCOMPARE(host.image, before);

        // "확인" without a label: the picture as it was, and a snapshot.
        {
            TPixelForm dialog(host, TPixelForm::Mode::PixelCombine);
            // OK with no label chosen still records a snapshot, which equals the unchanged
            // picture.
            dialog.btnOK->click();
        }
        QCOMPARE(host.image, before);
        QCOMPARE(host.snapshots.size(), size_t(1));
        QCOMPARE(host.snapshots.back(), before);

        // With a label: that operation on the whole picture.
        {
            TPixelForm dialog(host, TPixelForm::Mode::PixelCombine);
            // The argument is the tag, so 4 picks the fourth label, whose caption is the multiply
            // one.
            dialog.lblPixelControlClick(4); // multiply
            dialog.btnOK->click();
        }
        Bitmap multiplied = before;
        filters::PixelCombine(multiplied, 4);
        QCOMPARE(host.image, multiplied);
        QVERIFY(host.image != before);
        // The second dialog's snapshot joins the first one, because the same host is reused.
        QCOMPARE(host.snapshots.size(), size_t(2));
    }

    void rainDirectionReachesTheBlur() {
        FakeHost host;
        host.image = Gradient(80, 60);
        const Bitmap before = host.image;
        TPixelForm dialog(host, TPixelForm::Mode::Rain);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("비내리는 효과"));
        QVERIFY(dialog.MotionControlPanel->isVisibleTo(&dialog));
        QVERIFY(!dialog.PixelControlPanel->isVisibleTo(&dialog));
        // The strength slider stays hidden, so the rain always runs at strength 50.
        QVERIFY(!dialog.GaugeValue1->isVisibleTo(&dialog)); // the strength is never shown
        QCOMPARE(dialog.RainStrength(), 50);
        QCOMPARE(dialog.GaugeValue2->minimum(), 1);
        QCOMPARE(dialog.GaugeValue2->maximum(), 36000);
        QCOMPARE(dialog.RainDirection(), 4500);
        QCOMPARE(dialog.edtValue2->text(), QStringLiteral("4500"));
        // The preview is made once at opening, with the slider's direction.
        Bitmap expected, across;
        // The preview at 4500 must match and the one at 0 must differ. This proves the slider's
        // direction, not a fixed one, reached the blur.
        filters::RainPreview(expected, dialog.PreviewSource, 4500, 50);
        filters::RainPreview(across, dialog.PreviewSource, 0, 50);
        QCOMPARE(dialog.PreviewResult, expected);
        QVERIFY(dialog.PreviewResult != across);
        // Every move starts again from the untouched preview source.
        dialog.GaugeValue2->setValue(12345);
        // Unlike the shear dialog's edit box, this one shows the number without a group separator.
        QCOMPARE(dialog.edtValue2->text(), QStringLiteral("12345"));
        filters::RainPreview(expected, dialog.PreviewSource, 12345, 50);
        QCOMPARE(dialog.PreviewResult, expected);
        dialog.btnOK->click();
        Bitmap rained = before;
        // OK runs the full-size rain with the last direction and the fixed strength 50.
        filters::Rain(rained, 12345, 50);
        QCOMPARE(host.image, rained);
        QCOMPARE(host.snapshots.size(), size_t(1));
    }

    void redEyeOkBeforeAnyEllipse() {
        FakeHost host;
        host.image = RedEyes();
        TRegionForm dialog(host, prompts_);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("적목제거"));
        // The scroll box has a fixed size, while the paint box takes the picture's own 100 x 80
        // without scaling.
        QCOMPARE(dialog.RedEyeScrollBox->size(), QSize(776, 402));
        QCOMPARE(dialog.RegionPaintBox->size(), QSize(100, 80)); // full size
        // The view carries a region from the start, but it is empty, so no point is inside it.
        QVERIFY(dialog.ViewImage.hasRegion());                   // an empty ellipse
        QVERIFY(!imaging::IsPtInBitmapRgn(dialog.ViewImage, 20, 25));
        QVERIFY(dialog.RegionTimer->isActive());
        QCOMPARE(dialog.RegionTimer->interval(), 50);
        QVERIFY(!dialog.pnlBanner->HasBanner());
        // OK with an empty ellipse leaves the pixels as they were and drops the region. It still
        // records a snapshot and stops the outline timer.
        dialog.btnOK->click();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(host.image, RedEyes());
        QVERIFY(!host.image.hasRegion());
        QCOMPARE(host.snapshots.size(), size_t(1));
        QVERIFY(!dialog.RegionTimer->isActive());
    }

    void redEyeDragDrawsOrMoves() {
        FakeHost host;
        host.image = RedEyes();
        TRegionForm dialog(host, prompts_);
        QWidget *box = dialog.RegionPaintBox;
        // Outside any ellipse: a new one from the press point; the removal on release.
        Drag(box, {{10, 10}, {30, 20}, {40, 30}});
        QVERIFY(!dialog.Dragging());
        QCOMPARE(dialog.EyeRect(), (Rect{10, 10, 40, 30}));
        QVERIFY(imaging::IsPtInBitmapRgn(dialog.ViewImage, 20, 25));
        QVERIFY(imaging::GetPixelColor(dialog.ViewImage, 25, 20) != kEyeRed);
        QCOMPARE(imaging::GetPixelColor(dialog.ViewImage, 80, 60), kEyeRed); // outside: untouched
        // (12, 12) lies inside the rectangle but outside its ellipse, and it is grey anyway, so it
        // stays unchanged.
        QCOMPARE(imaging::GetPixelColor(dialog.ViewImage, 12, 12), kGrey);
        QCOMPARE(imaging::GetPixelColor(dialog.BaseImage, 25, 20), kEyeRed); // before the removal
        // Inside: the ellipse moves with the pointer, and the new drag starts
        // again from the untouched pixels.
        Drag(box, {{25, 20}, {30, 22}, {35, 25}});
        QCOMPARE(dialog.EyeRect(), (Rect{20, 15, 50, 35}));
        QVERIFY(imaging::IsPtInBitmapRgn(dialog.ViewImage, 25, 35));
        QVERIFY(!imaging::IsPtInBitmapRgn(dialog.ViewImage, 20, 12));
        // (21, 20) belongs to the red disc but is now outside the ellipse centred on (35, 25).
        // Because the removal starts again from BaseImage, the pixel is red again.
        QCOMPARE(imaging::GetPixelColor(dialog.ViewImage, 21, 20), kEyeRed); // left outside: red again
        // A new ellipse grows from the press point until the pointer enters
        // it; from then on the drag moves it.
        Mouse(box, QEvent::MouseButtonPress, {60, 10});
        Mouse(box, QEvent::MouseMove, {90, 50});
        QCOMPARE(dialog.EyeRect(), (Rect{60, 10, 90, 50}));
        Mouse(box, QEvent::MouseMove, {75, 30});
        // (75, 30) is inside {60, 10, 90, 50}. The rectangle then shifts by the pointer's offset
        // from the press point, (15, 20), which gives {75, 30, 105, 70}.
        QCOMPARE(dialog.EyeRect(), (Rect{75, 30, 105, 70}));
        Mouse(box, QEvent::MouseButtonRelease, {75, 30}, Qt::NoButton);
        // Confirmed: the corrected view without its region.
        const Bitmap view = dialog.ViewImage;
        dialog.btnOK->click();
        QVERIFY(!host.image.hasRegion());
        // Only the pixel data is compared, because the host copy has lost the region that the view
        // still has.
        QCOMPARE(host.image.data, view.data);
        QCOMPARE(host.snapshots.size(), size_t(1));
    }

    void redEyeStrengthColourAndOutline() {
        FakeHost host;
        host.image = RedEyes();
        TRegionForm dialog(host, prompts_);
        // Stopping the timer leaves the outline frame to the explicit RegionTimerTimer calls, so
        // FrameIndex is predictable.
        dialog.RegionTimer->stop(); // the outline's frames are stepped by hand below
        QCOMPARE(dialog.Strength(), 145);
        QCOMPARE(dialog.edtRedEyeValue->text(), QStringLiteral("145"));
        QVERIFY(dialog.edtRedEyeValue->isReadOnly());
        QCOMPARE(dialog.RedEyeComboBox->count(), 5);
        QCOMPARE(dialog.RedEyeComboBox->itemText(4), QStringLiteral("사용자 정의..."));
        QCOMPARE(dialog.EyeColor, Color(0xFFFFFF));
        QVERIFY(dialog.RedEyeCheckBox->isChecked());
        // At strength 0 no red counts as an eye; the up-down and the slider agree.
        dialog.RedEyeValue->setValue(0);
        QCOMPARE(dialog.UpDownValue->Position(), 0);
        dialog.UpDownValue->ClickUp();
        QCOMPARE(dialog.RedEyeValue->value(), 1);
        QCOMPARE(dialog.edtRedEyeValue->text(), QStringLiteral("1"));
        dialog.RedEyeValue->setValue(0);
        // At strength 0 nothing counts as red-eye, so the eye centre keeps kEyeRed after the drag.
        Drag(dialog.RegionPaintBox, {{10, 10}, {40, 30}});
        QCOMPARE(imaging::GetPixelColor(dialog.ViewImage, 25, 20), kEyeRed);
        // A strength set without releasing the mouse on the slider waits; a
        // cancelled custom colour keeps the colour and removes once more.
        dialog.RedEyeValue->setValue(255);
        QCOMPARE(imaging::GetPixelColor(dialog.ViewImage, 25, 20), kEyeRed);
        prompts_.answer(ovo::ScriptedUserPrompts::Cancel{});
        // Index 4 asks for a colour. A cancelled answer keeps white, but the removal still runs
        // again, now at strength 255, so the eye centre loses its red.
        dialog.RedEyeComboBoxChange(4);
        QCOMPARE(prompts_.prompts.size(), size_t(1));
        QCOMPARE(prompts_.prompts.front().kind, ovo::ScriptedUserPrompts::Kind::Color);
        QCOMPARE(dialog.EyeColor, Color(0xFFFFFF));
        QVERIFY(imaging::GetPixelColor(dialog.ViewImage, 25, 20) != kEyeRed);
        // The list's colours and their swatches, and a colour of one's own.
        dialog.RedEyeComboBoxChange(2);
        QCOMPARE(dialog.EyeColor, imaging::MakeColor(0, 0, 255));
        QCOMPARE(dialog.ColorShape->palette().color(QPalette::Window), QColor(Qt::blue));
        dialog.RedEyeComboBoxChange(1);
        QCOMPARE(dialog.EyeColor, imaging::MakeColor(200, 100, 0));
        dialog.RedEyeComboBoxChange(0);
        QCOMPARE(dialog.EyeColor, Color(0xFFFFFF));
        // The swatch for the first entry is grey, not the white EyeColor.
        QCOMPARE(dialog.ColorShape->palette().color(QPalette::Window), QColor(Qt::gray));
        prompts_.answer(Color(0x123456));
        dialog.RedEyeComboBoxChange(4);
        QCOMPARE(dialog.EyeColor, Color(0x123456));
        // Color 0x123456 turns into the swatch QColor(0x56, 0x34, 0x12), since Color stores red in
        // its low byte.
        QCOMPARE(dialog.ColorShape->palette().color(QPalette::Window), QColor(0x56, 0x34, 0x12));
        QVERIFY(prompts_.errors.isEmpty());
        // Releasing the mouse on the slider removes again at its strength.
        dialog.RedEyeValue->setValue(0);
        Drag(dialog.RegionPaintBox, {{10, 10}, {40, 30}});
        QCOMPARE(imaging::GetPixelColor(dialog.ViewImage, 25, 20), kEyeRed);
        dialog.RedEyeValue->setValue(200);
        QTest::mouseRelease(dialog.RedEyeValue, Qt::LeftButton, {}, QPoint(5, 5));
        // QTRY_VERIFY keeps processing events until the pixel changes or it times out, so a
        // removal started from the event loop after the release is also seen.
        QTRY_VERIFY(imaging::GetPixelColor(dialog.ViewImage, 25, 20) != kEyeRed);

        // The outline marches while "선 보이기" is checked.
        QCOMPARE(dialog.FrameIndex(), -1);
        // FrameIndex starts at −1, and each tick advances it by one while the outline is shown, so
        // two ticks give 1.
        dialog.RegionTimerTimer();
        dialog.RegionTimerTimer();
        QCOMPARE(dialog.FrameIndex(), 1);
        const QImage withLine = dialog.RegionPaintBox->grab().toImage();
        dialog.RedEyeCheckBox->setChecked(false);
        // With the check box cleared, a tick leaves the frame where it was, and the grabbed
        // picture no longer shows the outline.
        dialog.RegionTimerTimer();
        QCOMPARE(dialog.FrameIndex(), 1);
        const QImage without = dialog.RegionPaintBox->grab().toImage();
        QVERIFY(withLine != without);
        // (12, 12) is inside the rectangle but outside the ellipse, and with the outline hidden it
        // shows the picture's grey.
        QCOMPARE(without.pixelColor(12, 12), QColor(0x78, 0x78, 0x78));
        dialog.btnCancel->click();
        QVERIFY(host.snapshots.empty());
        QCOMPARE(host.image, RedEyes());
    }

    void shear() {
        FakeHost host;
        host.image = Gradient(90, 60);
        const Bitmap before = host.image;
        {
            TShearForm dialog(host, prompts_);
            QCOMPARE(dialog.windowTitle(), QStringLiteral("이미지 비틀기"));
            QCOMPARE(dialog.Gauge->minimum(), -4500);
            QCOMPARE(dialog.Gauge->maximum(), 4500);
            QCOMPARE(dialog.Angle(), 0);
            QVERIFY(dialog.HorzRadioButton->isChecked());
            QCOMPARE(dialog.BackColor(), Color(0xFFFFFF));
            // Switching directions shears the pristine copy, never a sheared one.
            dialog.Gauge->setValue(2000);
            QCOMPARE(dialog.UpDown->Position(), 2000);
            QCOMPARE(dialog.edtAngle->text(), QStringLiteral("2,000"));
            QTest::mouseClick(dialog.VertRadioButton, Qt::LeftButton);
            // Each direction change shears PristinePreview again. The test expects a third
            // argument of 0 for vertical and −1 for horizontal.
            Bitmap expected = dialog.PristinePreview;
            imaging::ShearBitmap(expected, 2000, 0, 0xFFFFFF);
            QCOMPARE(dialog.Preview, expected);
            QTest::mouseClick(dialog.HorzRadioButton, Qt::LeftButton);
            expected = dialog.PristinePreview;
            imaging::ShearBitmap(expected, 2000, -1, 0xFFFFFF);
            QCOMPARE(dialog.Preview, expected);
            // The background colour, through the colour dialog.
            prompts_.answer(Color(0x0000FF));
            QTest::mousePress(dialog.ShpSelectColor, Qt::LeftButton);
            QCOMPARE(dialog.BackColor(), Color(0x0000FF));
            QCOMPARE(imaging::GetPixelColor(dialog.Preview, dialog.Preview.width - 1, 0), Color(0x0000FF));
            // A cancelled colour prompt keeps the previous background.
            prompts_.answer(ovo::ScriptedUserPrompts::Cancel{});
            QTest::mousePress(dialog.ShpSelectColor, Qt::LeftButton);
            QCOMPARE(dialog.BackColor(), Color(0x0000FF));
            dialog.UpDown->ClickDown();
            QCOMPARE(dialog.Angle(), 1999);
            // Reset returns the angle to 0 and the preview to the pristine copy.
            dialog.btnReset->click();
            QCOMPARE(dialog.Angle(), 0);
            QCOMPARE(dialog.Preview, dialog.PristinePreview);
            // Angle 0: the picture as it was, with a snapshot.
            dialog.btnOK->click();
        }
        QCOMPARE(host.image, before);
        QCOMPARE(host.snapshots.size(), size_t(1));
        {
            TShearForm dialog(host, prompts_);
            // A vertical shear of −1500 on the full picture makes it taller, as the height check
            // at the end confirms.
            dialog.Gauge->setValue(-1500);
            QTest::mouseClick(dialog.VertRadioButton, Qt::LeftButton);
            dialog.btnOK->click();
        }
        Bitmap sheared = before;
        imaging::ShearBitmap(sheared, -1500, 0, 0xFFFFFF);
        QCOMPARE(host.image, sheared);
        QVERIFY(host.image.height > before.height);
    }

    // The five commands of the main window: nothing without a picture; the
    // dialog, the picture and the snapshot as each "확인" or "취소" leaves them.
    void mainWindowCommands_data() {
        // `changes` is true where OK with the default settings alters the picture: soft glow at
        // gamma 100 and rain at direction 4500. The others leave it as it was (no label, no
        // ellipse, angle 0).
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("dialogClass");
        QTest::addColumn<bool>("changes");
        QTest::newRow("soft glow") << "actControlBBoshasy"
                                   << "TBBoshasyForm" << true;
        QTest::newRow("pixel arithmetic") << "actControlPixelCombine"
                                          << "TPixelForm" << false;
        QTest::newRow("red eye") << "actHighClassRedEye"
                                 << "TRegionForm" << false;
        QTest::newRow("shear") << "actViewShearImage"
                               << "TShearForm" << false;
        QTest::newRow("rain") << "actHighClassMotionBlur"
                              << "TPixelForm" << true;
    }
    void mainWindowCommands() {
        QFETCH(QString, action);
        QFETCH(QString, dialogClass);
        QFETCH(bool, changes);
        // The action is enabled even without a picture; the command itself then opens nothing.
        TMainForm form({}, &prompts_);
        QAction *command = form.findChild<QAction *>(action);
        QVERIFY(command);
        QVERIFY(command->isEnabled());
        QString opened;
        // A zero-delay timer fires once the modal dialog's own event loop runs. It records the
        // dialog's class and presses OK or Cancel. `ok` is copied because the parameter is gone by
        // then, while `opened` and `form` live on.
        const auto answer = [&](bool ok) {
            QTimer::singleShot(0, &form, [&, ok] {
                auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
                if (!dialog)
                    return;
                opened = QString::fromLatin1(dialog->metaObject()->className());
                QVERIFY(form.ProgressStopped); // no gauge while the dialog is open
                dialog->findChild<QPushButton *>(ok ? QStringLiteral("btnOK") : QStringLiteral("btnCancel"))
                    ->click();
            });
        };
        answer(true);
        // With no picture nothing opens, so the timer is still pending after trigger returns.
        command->trigger(); // no picture: no dialog
        QVERIFY(opened.isEmpty());
        // Processing events fires that pending timer. It finds no modal widget and returns, so it
        // cannot press a button in the next dialog.
        QCoreApplication::processEvents();
        QVERIFY(opened.isEmpty());

        form.WorkImage = Gradient(64, 48);
        const Bitmap before = form.WorkImage;
        // Cancel must leave the picture and the undo history as they were.
        answer(false);
        command->trigger();
        QCOMPARE(opened, dialogClass);
        QCOMPARE(form.WorkImage, before);
        QVERIFY(form.UndoHistory.Files().isEmpty());
        opened.clear();
        answer(true);
        command->trigger();
        QCOMPARE(opened, dialogClass);
        // After OK there is exactly one undo file, the form is marked modified, and the progress
        // gauge is running again.
        QCOMPARE(form.WorkImage != before, changes);
        QCOMPARE(form.UndoHistory.Files().size(), 1);
        QVERIFY(form.Modified);
        QVERIFY(!form.ProgressStopped);
        form.Modified = false;
    }

    // Shear keeps a palette picture's depth; the others bring it to 24 bits.
    void shearKeepsTheDepth() {
        TMainForm form({}, &prompts_);
        imaging::CreateBitmap(form.WorkImage, 40, 30, 8);
        form.WorkImage.data.assign(form.WorkImage.data.size(), 77);
        QTimer::singleShot(0, &form, [] {
            if (auto *dialog = qobject_cast<TShearForm *>(QApplication::activeModalWidget())) {
                dialog->Gauge->setValue(1000);
                dialog->btnOK->click();
            }
        });
        form.actViewShearImage->trigger();
        QCOMPARE(form.WorkImage.bitsPerPixel, 8);
        // The horizontal shear widens the picture while its depth stays at 8 bits.
        QVERIFY(form.WorkImage.width > 40);
        QCOMPARE(form.UndoHistory.Files().size(), 1);
        form.Modified = false;
    }

    // With OVO_SCREENSHOT_DIR set: every dialog on a photo-like picture,
    // saved there as PNG files for a look by eye.
    void screenshots() {
        const QString folder = qEnvironmentVariable("OVO_SCREENSHOT_DIR");
        if (folder.isEmpty())
            QSKIP("OVO_SCREENSHOT_DIR is not set");
        QDir().mkpath(folder);
        const QString banner = ovo::TBannerPanel::BannerFile();
        QDir().mkpath(QFileInfo(banner).path());
        // Copies the banner so the dialogs show it; a failed copy only leaves the panels empty.
        QFile::copy(QStringLiteral(OVO_FIXTURES_DIR "/banner_3frames.gif"), banner);
        FakeHost host;
        host.image = Portrait(900, 640);
        // Each dialog is shown and exposed, then given 200 ms for the banner and previews to
        // paint. It is grabbed to a file and rejected, so the host picture stays as it is.
        const auto save = [&](QDialog &dialog, const char *name) {
            dialog.show();
            QVERIFY(QTest::qWaitForWindowExposed(&dialog));
            QTest::qWait(200);
            QVERIFY(dialog.grab().save(folder + QLatin1Char('/') + QString::fromLatin1(name)));
            dialog.reject();
        };
        {
            TBBoshasyForm dialog(host);
            dialog.GaugeValue->setValue(160);
            save(dialog, "effects_softglow.png");
        }
        {
            TPixelForm dialog(host, TPixelForm::Mode::PixelCombine);
            dialog.lblPixelControlClick(1);
            save(dialog, "effects_pixel.png");
        }
        {
            TPixelForm dialog(host, TPixelForm::Mode::Rain);
            save(dialog, "effects_rain.png");
        }
        {
            TRegionForm dialog(host, prompts_);
            dialog.show();
            QVERIFY(QTest::qWaitForWindowExposed(&dialog));
            // The drag grows an ellipse from (300, 210) to (380, 260), over the left eye centred
            // near (360, 258).
            Drag(dialog.RegionPaintBox, {{300, 210}, {340, 240}, {380, 260}});
            // The 900 x 640 picture is larger than the 776 x 402 scroll box, so the box is
            // scrolled to show the ellipse.
            dialog.RedEyeScrollBox->ensureVisible(340, 240);
            save(dialog, "effects_redeye.png");
        }
        {
            TShearForm dialog(host, prompts_);
            dialog.Gauge->setValue(1500);
            save(dialog, "effects_shear.png");
        }
        // Deleting the banner makes the last soft-glow picture show the dialog without it.
        QFile::remove(banner);
        {
            TBBoshasyForm dialog(host);
            save(dialog, "effects_softglow_nobanner.png");
        }
    }
};

// Creates the application object widgets need and runs every private slot of TestEffectDialogs as
// a test.
QTEST_MAIN(TestEffectDialogs)
#include "tst_effectdialogs.moc"
