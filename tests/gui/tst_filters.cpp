// The filter commands of the main window: the selection they work through,
// the original entry, the input boxes, undo snapshots; and the parametric
// filter dialog (preview, coalesced slider moves, "확인").
#include "app/FrmMain.h"
#include "app/FrmSizeControl.h"
#include "filters/FrmArtFilter.h"
#include "filters/core/FilterCatalogue.h"
#include "filters/core/uPixelEffects.h"
#include "filters/core/uRasterEffects.h"
#include "platform/UserPrompts.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <cmath>

using imaging::Bitmap;
using imaging::Color;
using imaging::Rect;

namespace {

// A photo-like 24-bit picture: smooth gradients with some texture.
Bitmap Photo(int width = 90, int height = 60) {
    // Three bytes per pixel from gradients plus small modular texture, e.g. 40, 30, 200 at (0,0);
    // values are converted to uint8_t, which keeps them modulo 256 on larger pictures.
    Bitmap b;
    imaging::CreateBitmap(b, width, height, 24);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t *p = b.row(y) + x * 3;
            p[0] = uint8_t(40 + 2 * y + (x * 7 + y * 3) % 17);
            p[1] = uint8_t(30 + 2 * x);
            p[2] = uint8_t(200 - x - y + (x * y) % 11);
        }
    return b;
}

// The pixel bytes of two pictures, row by row (padding ignored).
bool SamePixels(const Bitmap &a, const Bitmap &b) {
    if (a.width != b.width || a.height != b.height || a.bitsPerPixel != b.bitsPerPixel)
        return false;
    const size_t bytes = size_t(a.width) * size_t(a.bitsPerPixel / 8);
    for (int y = 0; y < a.height; ++y)
        if (std::memcmp(a.row(y), b.row(y), bytes) != 0)
            return false;
    return true;
}

// Inverted means the bitwise complement of the source colour, limited to its low 24 bits.
bool IsInverted(const Bitmap &result, const Bitmap &source, int x, int y) {
    const Color a = imaging::GetPixelColor(result, x, y), b = imaging::GetPixelColor(source, x, y);
    return a == (~b & 0xFFFFFF);
}

// The colour of a snapshot read back (JPEG: within a few levels) at a point.
bool Near(const Bitmap &b, const Bitmap &expected, int x, int y) {
    const Color c = imaging::GetPixelColor(b, x, y), e = imaging::GetPixelColor(expected, x, y);
    const auto close = [](int p, int q) { return std::abs(p - q) <= 12; };
    return close(imaging::ColorR(c), imaging::ColorR(e)) && close(imaging::ColorG(c), imaging::ColorG(e)) &&
           close(imaging::ColorB(c), imaging::ColorB(e));
}

// Wraps a bitmap as a TFastBMP, so it can be compared with == to the dialog's rasters and to
// filter results computed directly.
filters::TFastBMP Raster(const Bitmap &b) {
    return filters::TFastBMP(b);
}

} // namespace

// One main window is shared by every slot; Load resets its picture and selection, and init clears
// the scripted prompts between slots.
class TestFilters : public QObject {
    Q_OBJECT
    QTemporaryDir home_;
    ovo::ScriptedUserPrompts prompts_;
    std::unique_ptr<TMainForm> form_;

    // Both copies get the picture, so the original entry (tag 0) brings back this picture. Shape
    // -1 is set first, and a filter clicked right after Load acts on the whole picture.
    void Load(const Bitmap &image) {
        form_->WorkImage = image;
        form_->OriginalImage = image;
        form_->SelectShapeStyleClick(-1);
        form_->UpdateViewGeometry();
    }
    // Shapes used here are 0 (rectangle), 2 (ellipse) and 4 (diamond); the rectangle is assigned
    // after the shape is chosen.
    void Select(int shape, const Rect &r) {
        form_->SelectShapeStyleClick(shape);
        form_->SelectionRect = r;
    }
    // A failed QVERIFY here only leaves Click; the calling test is still marked failed but goes on
    // running.
    void Click(int tag) {
        const QList<QAction *> items = form_->FilterActions(tag);
        QVERIFY(!items.isEmpty());
        QVERIFY(items.first()->isEnabled());
        items.first()->trigger();
    }
    // Every applied filter, and some cancelled input boxes, add one file to the undo history;
    // tests compare counts before and after.
    int Snapshots() { return int(form_->UndoHistory.Files().size()); }

    // The next parametric filter dialog shown is handed to `handle` (which
    // closes it) as soon as it runs modally.
    template <typename Handle> static void WithModal(Handle handle) {
        // The dialog is shown modally, so the check is scheduled before the click. If a visible
        // filter dialog is active, the handler gets it. Any other modal widget is closed, and when
        // none is shown yet the check reschedules itself every millisecond.
        QTimer::singleShot(1, [handle] {
            QWidget *modal = QApplication::activeModalWidget();
            if (auto *dialog = qobject_cast<TArtFilterForm *>(modal); dialog && dialog->isVisible())
                handle(*dialog);
            else if (modal)
                modal->close();
            else
                WithModal(handle); // not shown yet
        });
    }

private slots:
    void initTestCase() {
        qputenv("OVO_HOME", home_.path().toUtf8());
        // OVO_HOME is set before the window is built, so its snapshot and history files go to the
        // temporary folder.
        form_ = std::make_unique<TMainForm>(QStringList{}, &prompts_);
        form_->show();
        QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
    }
    void cleanupTestCase() {
        // Cleared before the window is destroyed, so it is gone in the unchanged state that
        // closing does not ask about.
        form_->Modified = false;
        form_.reset();
    }
    void init() {
        prompts_.prompts.clear();
        prompts_.answers.clear();
        prompts_.errors.clear();
    }

    // ---------------------------------------------------------------- dispatch

    void everyCatalogueItemIsConnected() {
        for (const filters::FilterEntry &e : filters::FilterCatalogue()) {
            const QList<QAction *> items = form_->FilterActions(e.tag);
            QVERIFY2(!items.isEmpty(), qPrintable(QString::number(e.tag)));
            for (QAction *item : items)
                QVERIFY2(item->isEnabled(), qPrintable(item->objectName()));
        }
        // Without a picture the handlers do nothing.
        form_->WorkImage = Bitmap{};
        Click(8);
        Click(104);
        QVERIFY(!form_->WorkImage.allocated());
        QVERIFY(prompts_.prompts.empty());
    }

    // Rect is left, top, right, bottom. A selection narrower or lower than 11 pixels counts as
    // none, so the whole picture is inverted; 11×11 is the smallest used. The last row is clipped
    // to 0..20 by 0..25.
    void selectionCountsFromElevenPixels_data() {
        QTest::addColumn<Rect>("selection");
        QTest::addColumn<bool>("whole");
        QTest::newRow("10 wide") << Rect{20, 10, 30, 50} << true;
        QTest::newRow("10 high") << Rect{20, 10, 60, 20} << true;
        QTest::newRow("11 x 11") << Rect{20, 10, 31, 21} << false;
        QTest::newRow("half outside, clipped") << Rect{-40, -30, 20, 25} << false;
    }
    void selectionCountsFromElevenPixels() {
        QFETCH(Rect, selection);
        QFETCH(bool, whole);
        const Bitmap source = Photo();
        Load(source);
        Select(0, selection);
        Click(8);
        // Only left and top need clipping, since right and bottom lie inside the 90×60 picture;
        // the ranges are half-open.
        const Rect inside{std::max(0, selection.left), std::max(0, selection.top), selection.right,
                          selection.bottom};
        for (int y = 0; y < source.height; ++y)
            for (int x = 0; x < source.width; ++x) {
                const bool in = x >= inside.left && x < inside.right && y >= inside.top && y < inside.bottom;
                QVERIFY2(IsInverted(form_->WorkImage, source, x, y) == (whole || in),
                         qPrintable(QStringLiteral("%1,%2").arg(x).arg(y)));
            }
    }

    void ellipseInvertsOnlyInside() {
        const Bitmap source = Photo();
        Load(source);
        const Rect r{10, 8, 70, 52};
        Select(2, r);
        const int before = Snapshots();
        Click(8);
        QCOMPARE(Snapshots(), before + 1);
        // For 10,8..70,52 the centre is (40, 30) and the semi-axes are 30 and 22. Pixels are
        // measured at their centres (+0.5), and the band from 0.95 to 1.05 is left unchecked for
        // edge rasterisation.
        const double cx = (r.left + r.right) / 2.0, cy = (r.top + r.bottom) / 2.0;
        const double a = r.width() / 2.0, b = r.height() / 2.0;
        for (int y = 0; y < source.height; ++y)
            for (int x = 0; x < source.width; ++x) {
                const double dx = (x + 0.5 - cx) / a, dy = (y + 0.5 - cy) / b,
                             d = std::sqrt(dx * dx + dy * dy);
                const bool inverted = IsInverted(form_->WorkImage, source, x, y);
                const bool same =
                    imaging::GetPixelColor(form_->WorkImage, x, y) == imaging::GetPixelColor(source, x, y);
                QVERIFY(inverted || same);
                if (d < 0.95)
                    QVERIFY2(inverted, qPrintable(QStringLiteral("inside %1,%2").arg(x).arg(y)));
                if (d > 1.05)
                    QVERIFY2(same, qPrintable(QStringLiteral("outside %1,%2").arg(x).arg(y)));
            }
    }

    void ownRoutineInsideADiamondKeepsTheCorners() {
        // Sepia drops the work copy's region; the paste-back sets it again.
        const Bitmap source = Photo();
        Load(source);
        Select(4, Rect{20, 10, 60, 50});
        Click(100);
        // (21,11) and (58,48) lie inside the bounding rectangle but outside the diamond, so they
        // keep their colour; (40,30) at the centre changes, and (5,5) is outside the rectangle.
        QCOMPARE(imaging::GetPixelColor(form_->WorkImage, 21, 11), imaging::GetPixelColor(source, 21, 11));
        QCOMPARE(imaging::GetPixelColor(form_->WorkImage, 58, 48), imaging::GetPixelColor(source, 58, 48));
        QVERIFY(imaging::GetPixelColor(form_->WorkImage, 40, 30) != imaging::GetPixelColor(source, 40, 30));
        QCOMPARE(imaging::GetPixelColor(form_->WorkImage, 5, 5), imaging::GetPixelColor(source, 5, 5));
    }

    void originalEntryRestoresTheWholePictureAndCanBeUndone() {
        const Bitmap source = Photo();
        Load(source);
        Click(8); // the whole picture inverted
        Bitmap inverted = form_->WorkImage;
        QTest::qWait(5); // snapshots of one millisecond share a file name
        Select(2, Rect{10, 10, 40, 40});
        const int before = Snapshots();
        // Even with an ellipse selected, the original entry puts back the whole original picture
        // and records one snapshot.
        Click(0);
        QVERIFY(SamePixels(form_->WorkImage, source));
        QCOMPARE(Snapshots(), before + 1);
        QVERIFY(form_->Modified);
        form_->actEditUndo->trigger(); // back to the inverted picture
        for (const QPoint p : {QPoint(5, 5), QPoint(45, 30), QPoint(80, 50)})
            QVERIFY(Near(form_->WorkImage, inverted, p.x(), p.y()));
    }

    void sharpenThreeTimesGivesThreeSnapshots() {
        Load(Photo());
        const int before = Snapshots();
        Bitmap previous = form_->WorkImage;
        for (int i = 1; i <= 3; ++i) {
            Click(10);
            QCOMPARE(Snapshots(), before + i);
            // Each click works on the result of the previous one, so the pixels keep changing.
            QVERIFY(!SamePixels(form_->WorkImage, previous)); // each click sharpens further
            previous = form_->WorkImage;
        }
    }

    void tileAsksAndRefusesCountsUpToOne() {
        const Bitmap source = Photo(300, 200);
        Load(source);
        const int before = Snapshots();
        // A non-number, 1 and 0 are each refused: no change and no snapshot, yet each shows the
        // input box, which is why four prompts are counted after the cancel.
        for (const char *answer : {"abc", "1", "0"}) {
            prompts_.answer(answer);
            Click(108);
            QVERIFY(SamePixels(form_->WorkImage, source));
            QCOMPARE(Snapshots(), before);
        }
        // Cancel leaves the picture as it was but still records it.
        prompts_.answer(ovo::ScriptedUserPrompts::Cancel{});
        Click(108);
        QVERIFY(SamePixels(form_->WorkImage, source));
        QCOMPARE(Snapshots(), before + 1);
        QCOMPARE(prompts_.prompts.size(), size_t(4));
        QCOMPARE(prompts_.prompts[0].caption, QString::fromUtf8("원하는 타일 수량을 입력해 주세요."));
        QCOMPARE(prompts_.prompts[0].text, QString::fromUtf8("권장은 2~10 사이"));

        // 3: 100 x 66 tiles from the top-left corner.
        prompts_.answer("3");
        Click(108);
        QCOMPARE(Snapshots(), before + 2);
        QCOMPARE(imaging::GetPixelColor(form_->WorkImage, 100, 66),
                 imaging::GetPixelColor(form_->WorkImage, 0, 0));
        QCOMPARE(imaging::GetPixelColor(form_->WorkImage, 200, 198),
                 imaging::GetPixelColor(form_->WorkImage, 0, 0));
        QVERIFY(prompts_.errors.isEmpty());
    }

    void lineFrameReadsFiveForNonNumbersAndRecordsACancel() {
        const Bitmap source = Photo(100, 100);
        Load(source);
        const int before = Snapshots();
        // A non-number is read as a width of 5, the same as LineFrame(expected, 5, 150) computed
        // directly.
        prompts_.answer("넓게");
        Click(104);
        QCOMPARE(prompts_.prompts.back().caption, QString::fromUtf8("테두리 폭의 값을 입력해 주세요."));
        QCOMPARE(prompts_.prompts.back().text, QString::fromUtf8("1~100 사이의 값"));
        Bitmap expected = source;
        filters::LineFrame(expected, 5, 150);
        QVERIFY(SamePixels(form_->WorkImage, expected));
        QCOMPARE(Snapshots(), before + 1);

        // Reloaded so the cancel is checked against the untouched source; a cancel still adds a
        // snapshot.
        Load(source);
        prompts_.answer(ovo::ScriptedUserPrompts::Cancel{});
        Click(104);
        QVERIFY(SamePixels(form_->WorkImage, source));
        QCOMPARE(Snapshots(), before + 2);
    }

    // ---------------------------------------------------------------- parametric dialog

    void gaussianUntouchedOkKeepsThePictureAndRecords() {
        const Bitmap source = Photo(400, 300);
        Load(source);
        const int before = Snapshots();
        bool seen = false;
        // Queued before the click, because the click blocks in the dialog.
        WithModal([&](TArtFilterForm &dialog) {
            seen = true;
            QCOMPARE(dialog.windowTitle(), QString::fromUtf8("필터 적용"));
            QCOMPARE(dialog.FilterTag(), 119);
            QVERIFY(dialog.Ready());
            // 400×300 fits into 250×200 at scale min(0.625, 0.667) = 0.625, giving 250 × 187.5,
            // rounded to 188.
            QCOMPARE(dialog.WorkingRaster().Width(), 250); // 400 x 300 fitted into 250 x 200
            QCOMPARE(dialog.WorkingRaster().Height(), 188);
            QVERIFY(dialog.GaugeBar[0]->isVisibleTo(&dialog));
            QVERIFY(!dialog.GaugeBar[1]->isVisibleTo(&dialog));
            dialog.btnOK->click();
        });
        Click(119);
        QVERIFY(seen);
        QVERIFY(SamePixels(form_->WorkImage, source));
        QCOMPARE(Snapshots(), before + 1);

        // Cancel: nothing recorded.
        WithModal([](TArtFilterForm &dialog) {
            dialog.GaugeBar[0]->setValue(7);
            dialog.btnCancel->click();
        });
        Click(119);
        QVERIFY(SamePixels(form_->WorkImage, source));
        // Cancel after moving a slider leaves the picture unchanged and adds no snapshot.
        QCOMPARE(Snapshots(), before + 1);
    }

    void dialogShowsTheTagsSetUp() {
        const Bitmap source = Photo(200, 150);
        // Built directly and never run, so its sliders, preview and buttons can be driven without
        // a modal loop.
        TArtFilterForm wave(source, 111, {});
        QCOMPARE(wave.GaugeBar[2]->minimum(), 1);
        QCOMPARE(wave.GaugeBar[2]->value(), 2);
        QCOMPARE(wave.GaugeBar[2]->pageStep(), 10);
        QCOMPARE(wave.edtValue[2]->text(), QStringLiteral("2"));
        QVERIFY(wave.edtValue[0]->isReadOnly());
        QVERIFY(wave.lblInfo->text().startsWith(
            QString::fromUtf8("사진을 물결무늬(Wave) 모양으로 만듭니다.\n\n")));
        // The preview first shows the unfiltered picture.
        QVERIFY(wave.WorkingRaster() == Raster(source));
        // "초기값": every slider to 0, those starting at 1 stay at 1.
        wave.GaugeBar[0]->setValue(40);
        wave.btnInitValueClick();
        QCOMPARE(wave.GaugeBar[0]->value(), 1);
        QCOMPARE(wave.GaugeBar[2]->value(), 1);
        // An up-down moves its slider.
        TArtFilterForm rotate(source, 112, {});
        rotate.UpDown[1]->ClickUp();
        QCOMPARE(rotate.GaugeBar[1]->value(), 1);
        // The up control of slider 1 moves it from 0 to 1; slider 0 of the same tag spans up to
        // 3600.
        QCOMPARE(rotate.GaugeBar[0]->maximum(), 3600);
    }

    void horzShiftPreviewAccumulatesButOkShiftsOnce() {
        const Bitmap source = Photo(200, 150);
        Bitmap applied;
        TArtFilterForm dialog(source, 117, [&](Bitmap &&result) { applied = std::move(result); });
        // Each flush shifts the current preview again, by twice the slider value: 2 + 4 + 6 = 12
        // rows in all after values 1, 2 and 3.
        for (int s = 1; s <= 3; ++s) {
            dialog.GaugeBar[0]->setValue(s);
            dialog.FlushPreview();
        }
        filters::TFastBMP expected = Raster(source);
        filters::RowShift(expected, 2 + 4 + 6);
        QVERIFY(dialog.WorkingRaster() == expected);

        // OK applies the filter once to the source, with the last value (shift 6), and passes the
        // result to the callback.
        dialog.btnOKClick();
        QCOMPARE(dialog.lblInfo->text(), QString::fromUtf8("적용중입니다. 잠시만 기다려 주세요... "));
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        filters::TFastBMP once = Raster(source);
        filters::RowShift(once, 6);
        QVERIFY(applied.allocated());
        QVERIFY(Raster(applied) == once);
    }

    void coalescedSliderMovesGiveTheStepByStepPreview_data() {
        QTest::addColumn<int>("tag");
        QTest::newRow("wave") << 111;
        QTest::newRow("rotate") << 112;
        QTest::newRow("spray") << 115;
        QTest::newRow("horz shift") << 117;
        QTest::newRow("vert shift") << 118;
        QTest::newRow("gaussian") << 119;
    }
    void coalescedSliderMovesGiveTheStepByStepPreview() {
        QFETCH(int, tag);
        const Bitmap source = Photo(320, 240);
        // Both dialogs get the same source, tag and extra argument. One flushes after every move,
        // and the other leaves its twelve moves to the queued preview pass.
        TArtFilterForm stepwise(source, tag, {}, 7), coalesced(source, tag, {}, 7);
        const int moves[][3] = {{3, 5, 9}, {8, 12, 20}, {15, 30, 41}, {22, 31, 60}};
        for (const auto &m : moves) {
            for (int i = 0; i < 3; ++i) {
                stepwise.GaugeBar[i]->setValue(m[i]);
                stepwise.FlushPreview();
                coalesced.GaugeBar[i]->setValue(m[i]);
            }
        }
        // The coalesced dialog computed nothing yet; the queued pass computes once.
        QCOMPARE(coalesced.PreviewPasses(), 0);
        QTRY_COMPARE(coalesced.PreviewPasses(), 1);
        // That single pass gives the same raster as the twelve step-by-step flushes, and it
        // differs from the reference, so the filter was applied.
        QVERIFY(coalesced.WorkingRaster() == stepwise.WorkingRaster());
        QVERIFY(!(coalesced.WorkingRaster() == coalesced.ReferenceRaster()));
    }
};

// Creates the QApplication the widgets need and runs every private slot; the moc include is needed
// because the Q_OBJECT class is defined in this .cpp.
QTEST_MAIN(TestFilters)
#include "tst_filters.moc"
