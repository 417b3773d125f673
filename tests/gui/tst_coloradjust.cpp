// The colour adjustment dialogs (TColorCForm modes 1 and 2, TRGBForm modes 0
// and 1), compress (TColorCForm mode 0) and the colour depth commands, alone
// and through the main window's commands.
//
// With OVO_SCREENSHOT_DIR set (run under Xvfb with QT_QPA_PLATFORM=xcb), the
// screenshots slot writes a picture of every dialog there.
#include "app/FrmMain.h"
#include "app/FrmSizeControl.h"
#include "common/uFunctions.h"
#include "filters/FrmColorControl.h"
#include "filters/FrmRGB.h"
#include "filters/core/uColorAdjust.h"
#include "imaging/codecs/Codecs.h"
#include "imaging/color/ColorRes.h"
#include "imaging/effects/Effects.h"
#include "imaging/qt/QtBridge.h"
#include "imaging/transform/Transform.h"
#include "platform/UserPrompts.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <set>

using imaging::Bitmap;
using imaging::Color;

namespace {

// Turns UTF-8 literals, such as the Korean captions, into QString for comparison.
QString S(const char *text) {
    return QString::fromUtf8(text);
}

// A picture whose pixels differ: red = x, green = y, blue = x + y.
Bitmap Gradient(int width, int height) {
    // Channels wrap at 256 through uint8_t: red is x*3, green is y*5 and blue is x+y. For example,
    // pixel (100, 60) is red 44, green 44, blue 160.
    Bitmap b;
    imaging::CreateBitmap(b, width, height, 24);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            imaging::PutPixelColor(b, x, y,
                                   imaging::MakeColor(uint8_t(x * 3), uint8_t(y * 5), uint8_t(x + y)));
    return b;
}

// A 24-bit picture in a single colour, so every pixel changes the same way and any one pixel can
// be checked.
Bitmap Filled(int width, int height, Color colour) {
    Bitmap b;
    imaging::CreateBitmap(b, width, height, 24);
    imaging::FillBitmap(b, colour);
    return b;
}

// Runs `work` on the next modal dialog of type D once the event loop shows it.
template <typename D> void OnDialog(QObject *context, std::function<void(D *)> work) {
    // The zero-delay timer fires once the modal dialog's exec() runs its event loop, so
    // activeModalWidget is that dialog. It must be armed before triggering the action that opens
    // the dialog.
    QTimer::singleShot(0, context, [work] {
        auto *dialog = qobject_cast<D *>(QApplication::activeModalWidget());
        // A failing QVERIFY here returns from the lambda only, so work is not called.
        QVERIFY(dialog);
        work(dialog);
    });
}

// The number in "원본크기는 : 1234 Byte".
qint64 SizeIn(const QLabel *label) {
    // Takes the next-to-last word. "원본크기는 : 1234 Byte" splits into four words, and word 2 is
    // "1234". Fewer than two words gives -1.
    const QStringList words = label->text().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    return words.size() >= 2 ? words.at(words.size() - 2).toLongLong() : -1;
}

QStringList TempJpegs(const QString &folder) {
    // Counts the temporary PIC*.JPG files that a compress dialog keeps in its folder.
    return QDir(folder).entryList({QStringLiteral("PIC*.JPG")}, QDir::Files);
}

} // namespace

class TestColourAdjust : public QObject {
    Q_OBJECT
    QTemporaryDir home_;
    // Shared by every slot. init clears its record of prompts, queued answers and errors before
    // each test.
    ovo::ScriptedUserPrompts prompts_;

private slots:
    void initTestCase() { qputenv("OVO_HOME", home_.path().toUtf8()); }
    void init() {
        prompts_.prompts.clear();
        prompts_.answers.clear();
        prompts_.errors.clear();
    }

    // ------------------------------------------------------------ TColorCForm modes 1 and 2

    void brightnessDialogSetUp() {
        // 300 x 120 fitted into 228 x 201 is bound by the width. The scale is 228/300 = 0.76, so
        // the height becomes 91.
        const Bitmap image = Gradient(300, 120);
        TColorCForm dialog(image, 1, &prompts_);
        QCOMPARE(dialog.windowTitle(), S("조정"));
        QCOMPARE(dialog.lblFuncName[0]->text(), S("명도"));
        QCOMPARE(dialog.lblFuncName[1]->text(), S("대조"));
        QCOMPARE(dialog.lblFuncName[2]->text(), S("감마"));
        QCOMPARE(dialog.GaugeValue[2]->minimum(), 1);
        QCOMPARE(dialog.GaugeValue[2]->maximum(), 500);
        QCOMPARE(dialog.GaugeValue[0]->pageStep(), 50);
        // The defaults are brightness 0, contrast 0 and gamma 100; btnInitValue restores exactly
        // these.
        QCOMPARE(dialog.Values(), (std::array<int, 3>{0, 0, 100}));
        // Mode 1 shows only the second info label; mode 2 shows the third, as the hue test checks.
        QVERIFY(!dialog.lblInfo2->isHidden() && dialog.lblInfo1->isHidden() && dialog.lblInfo3->isHidden());
        QVERIFY(dialog.CompressBPanel->isHidden());
        // The preview is the picture fitted into 228 x 201, never enlarged.
        QCOMPARE(dialog.PreviewImage().width, 228);
        QCOMPARE(dialog.PreviewImage().height, 91);
        // A 20 x 10 picture already fits and stays 20 wide, since the preview is never enlarged.
        TColorCForm small(Gradient(20, 10), 1, &prompts_);
        QCOMPARE(small.PreviewImage().width, 20);

        // A slider sets its up-down; an up-down click sets the values and sliders.
        dialog.GaugeValue[1]->setValue(-350);
        // Slider and up-down stay in step both ways. -350 on the slider shows on the up-down, and
        // ClickUp moves gamma from 100 to 101 in both the values and the slider.
        QCOMPARE(dialog.UpDownValue[1]->Position(), -350);
        dialog.UpDownValue[2]->ClickUp();
        QCOMPARE(dialog.Values(), (std::array<int, 3>{0, -350, 101}));
        QCOMPARE(dialog.GaugeValue[2]->value(), 101);
        dialog.btnInitValue->click();
        QCOMPARE(dialog.Values(), (std::array<int, 3>{0, 0, 100}));
        QCOMPARE(dialog.UpDownValue[1]->Position(), 0);
    }

    void brightnessAbove700ActsAs700() {
        const Bitmap image = Gradient(300, 120);
        TColorCForm at1000(image, 1, &prompts_), at700(image, 1, &prompts_);
        // 1000 lies above the 700 cap. The stored value stays 1000, while the preview and ApplyTo
        // behave as at 700, so both dialogs produce the same results.
        at1000.GaugeValue[0]->setValue(1000);
        at700.GaugeValue[0]->setValue(700);
        QCOMPARE(at1000.Values()[0], 1000);
        QVERIFY(at1000.PreviewImage() == at700.PreviewImage());
        Bitmap a = image, b = image;
        at1000.ApplyTo(a);
        at700.ApplyTo(b);
        QVERIFY(a == b);
        // This check makes sure 700 is a real change; otherwise equal results would prove nothing.
        QVERIFY(a != image);

        // Through the main window: "확인" applies the capped value, with a snapshot.
        TMainForm form({}, &prompts_);
        form.WorkImage = image;
        // Armed before the trigger: once exec() runs, the handler finds the dialog, sets 1000 and
        // accepts.
        OnDialog<TColorCForm>(&form, [](TColorCForm *dialog) {
            QCOMPARE(dialog->Mode(), 1);
            dialog->GaugeValue[0]->setValue(1000);
            dialog->btnOK->click();
        });
        form.ChangeBrightness->trigger();
        QVERIFY(form.WorkImage == b);
        // One accepted change takes one undo snapshot.
        QCOMPARE(form.UndoHistory.Files().size(), 1);
        QVERIFY(form.Modified);
        form.Modified = false;
    }

    void hueHidesTheThirdSliderAndResetsTwo() {
        TColorCForm dialog(Gradient(60, 40), 2, &prompts_);
        QCOMPARE(dialog.lblFuncName[0]->text(), S("색조"));
        QCOMPARE(dialog.lblFuncName[1]->text(), S("채도"));
        // In mode 2 the whole third row is hidden: label, slider, edit and up-down.
        for (QWidget *third : std::initializer_list<QWidget *>{dialog.lblFuncName[2], dialog.GaugeValue[2],
                                                               dialog.edtValue[2], dialog.UpDownValue[2]})
            QVERIFY(third->isHidden());
        QVERIFY(!dialog.lblInfo3->isHidden() && dialog.lblInfo2->isHidden());
        dialog.GaugeValue[0]->setValue(300);
        dialog.GaugeValue[1]->setValue(-200);
        // A fresh dialog at default values gives the unchanged preview, so inequality proves the
        // sliders took effect.
        QVERIFY(dialog.PreviewImage() != TColorCForm(Gradient(60, 40), 2, &prompts_).PreviewImage());
        dialog.btnInitValue->click();
        QCOMPARE(dialog.Values()[0], 0);
        QCOMPARE(dialog.Values()[1], 0);
        QCOMPARE(dialog.GaugeValue[0]->value(), 0);
        QCOMPARE(dialog.edtValue[1]->text(), S("0"));
    }

    void cancellingOnAn8BitImageOnlyConvertsIt() {
        TMainForm form({}, &prompts_);
        Bitmap grey;
        imaging::CreateBitmap(grey, 40, 30, 8);
        // The raw 8-bit data is filled with i*7 wrapped at 256, so the pixels vary. The expected
        // result is this picture converted to 24 bits with CRF_BYTEORDERBGR.
        for (size_t i = 0; i < grey.data.size(); ++i)
            grey.data[i] = uint8_t(i * 7);
        form.WorkImage = grey;
        Bitmap expected;
        imaging::ColorResBitmap(grey, expected, 24, imaging::CRF_BYTEORDERBGR);
        OnDialog<TColorCForm>(&form, [](TColorCForm *dialog) {
            dialog->GaugeValue[0]->setValue(500);
            dialog->btnCancel->click();
        });
        // Opening brightness on an 8-bit image converts it to 24 bits first. Cancelling keeps that
        // conversion but takes no snapshot and leaves Modified false.
        form.ChangeBrightness->trigger();
        QCOMPARE(form.WorkImage.bitsPerPixel, 24);
        QVERIFY(form.WorkImage == expected);
        QVERIFY(form.UndoHistory.Files().isEmpty());
        QVERIFY(!form.Modified);
        QVERIFY(!form.ProgressStopped);
    }

    // ------------------------------------------------------------ TRGBForm

    void redOffsetsClamp() {
        // Red starts at 250, so +40 clips at 255 and -40 gives 210; green and blue stay 10.
        const Bitmap image = Filled(8, 6, imaging::MakeColor(250, 10, 10));
        TRGBForm dialog(image, TRGBForm::ColourChange);
        QCOMPARE(dialog.windowTitle(), S("RGB 색상 조정"));
        QVERIFY(dialog.btnFirstValue && !dialog.btnFirstValue->isHidden());
        QCOMPARE(dialog.RedGaugeBar->minimum(), -255);
        QCOMPARE(dialog.BlueGaugeBar->maximum(), 255);
        const struct {
            int red;
            Color expected;
        } cases[] = {{40, imaging::MakeColor(255, 10, 10)}, {-40, imaging::MakeColor(210, 10, 10)}};
        for (const auto &c : cases) {
            dialog.RedGaugeBar->setValue(c.red);
            QCOMPARE(dialog.upDowns[0]->Position(), c.red);
            // ModifiedImage is the full-size result, checked at its corner (7, 5). ModifiedPreview
            // is the scaled QImage, checked at (0, 0).
            const Bitmap &modified = dialog.ModifiedImage();
            QCOMPARE(imaging::GetPixelColor(modified, 7, 5), c.expected);
            QCOMPARE(dialog.ModifiedPreview().pixelColor(0, 0),
                     QColor(imaging::ColorR(c.expected), imaging::ColorG(c.expected),
                            imaging::ColorB(c.expected)));
        }
        // An up-down moves its slider; "초기값" puts all three back to 0.
        dialog.upDowns[2]->ClickDown();
        // ClickDown on the blue up-down moves its slider from 0 to -1.
        QCOMPARE(dialog.BlueGaugeBar->value(), -1);
        dialog.btnFirstValue->click();
        QCOMPARE(dialog.RedGaugeBar->value(), 0);
        QCOMPARE(dialog.BlueGaugeBar->value(), 0);
        QVERIFY(dialog.ModifiedImage() == image);

        // Through the main window.
        TMainForm form({}, &prompts_);
        form.WorkImage = image;
        OnDialog<TRGBForm>(&form, [](TRGBForm *d) {
            d->RedGaugeBar->setValue(40);
            d->btnOK->click();
        });
        // actRGBChange opens the ColourChange dialog; the 24-bit image stays at 24 bits.
        form.actRGBChange->trigger();
        QCOMPARE(imaging::GetPixelColor(form.WorkImage, 3, 3), imaging::MakeColor(255, 10, 10));
        QCOMPARE(form.WorkImage.bitsPerPixel, 24);
        QCOMPARE(form.UndoHistory.Files().size(), 1);
        // Cancelled: nothing.
        OnDialog<TRGBForm>(&form, [](TRGBForm *d) {
            d->GreenGaugeBar->setValue(100);
            d->btnCancel->click();
        });
        // After cancel, the pixel keeps the applied 255 and no snapshot is added.
        form.actRGBChange->trigger();
        QCOMPARE(imaging::GetPixelColor(form.WorkImage, 3, 3), imaging::MakeColor(255, 10, 10));
        QCOMPARE(form.UndoHistory.Files().size(), 1);
        form.Modified = false;
    }

    void asyncPreviewEqualsTheSynchronousResult() {
        const Bitmap image = Gradient(1500, 1000);
        TRGBForm dialog(image, TRGBForm::ColourChange);
        // A drag: many positions before the event loop runs again.
        for (int v = 0; v <= 60; v += 3) {
            dialog.RedGaugeBar->setValue(v);
            dialog.GreenGaugeBar->setValue(-v);
            dialog.BlueGaugeBar->setValue(v / 2);
        }
        // All these moves happen with no event loop between them, so a preview is still running
        // right after.
        QVERIFY(dialog.PreviewBusy());
        dialog.WaitForPreview();
        // The first position and the last one were computed; the rest were dropped.
        QCOMPARE(dialog.PreviewsComputed(), uint64_t(2));
        Bitmap expected;
        // The final values are red 60, green -60 and blue 30 (v/2 at v = 60).
        filters::OffsetRGB(image, expected, 60, -60, 30);
        QVERIFY(dialog.ModifiedImage() == expected);
        // The 1500 x 1000 picture scales to a 205 x 137 preview, keeping its 3:2 shape.
        QCOMPARE(dialog.ModifiedPreview().size(), QSize(205, 137));

        // Moves answered one by one through the event loop reach the same end.
        TRGBForm stepped(image, TRGBForm::ColourChange);
        for (int v = 0; v <= 60; v += 20) {
            stepped.RedGaugeBar->setValue(v);
            // QTRY_VERIFY runs the event loop until each preview finishes, so every position here
            // is computed in turn.
            QTRY_VERIFY(!stepped.PreviewBusy());
        }
        stepped.GreenGaugeBar->setValue(-60);
        stepped.BlueGaugeBar->setValue(30);
        QVERIFY(stepped.ModifiedImage() == expected);
        // Both routes end in the same full image and the same scaled preview.
        QCOMPARE(stepped.ModifiedPreview(), dialog.ModifiedPreview());
    }

    void greyBalanceConfirmedUntouchedApplies055() {
        const Bitmap image = Gradient(50, 40);
        TMainForm form({}, &prompts_);
        form.WorkImage = image;
        // The grey-balance dialog has no reset button and starts each balance at 0.55; pressing OK
        // untouched applies 0.55 to all three.
        OnDialog<TRGBForm>(&form, [](TRGBForm *d) {
            QCOMPARE(d->windowTitle(), S("Gray 조정"));
            QVERIFY(!d->btnFirstValue);
            for (QLineEdit *edit : d->balanceEdits)
                QCOMPARE(edit->text(), QStringLiteral("0.55"));
            // The sliders run from 10 to 100 and show as 0.1 to 1 in the edits, as the checks on
            // 10 and 100 below confirm.
            QCOMPARE(d->RedBalance->minimum(), 10);
            QCOMPARE(d->RedBalance->maximum(), 100);
            d->btnOK->click();
        });
        form.actRGBBalance->trigger();
        Bitmap expected = image;
        const imaging::ColorBalance w{0.55, 0.55, 0.55};
        // Every channel gets the same weights, as the untouched dialog does.
        imaging::BalanceColors(expected, w, w, w);
        QVERIFY(form.WorkImage == expected);
        QCOMPARE(form.UndoHistory.Files().size(), 1);
        form.Modified = false;

        TRGBForm dialog(image, TRGBForm::GreyBalance);
        dialog.GreenBalance->setValue(10);
        dialog.BlueBalance->setValue(100);
        QCOMPARE(dialog.balanceEdits[1]->text(), QStringLiteral("0.1"));
        QCOMPARE(dialog.balanceEdits[2]->text(), QStringLiteral("1"));
        Bitmap preview = image;
        // Red keeps its default 55, while green is 10 and blue 100, matching the slider moves
        // above.
        filters::ApplyGrayBalance(preview, 55, 10, 100);
        QVERIFY(dialog.BalancedPreview() == preview); // 50 x 40 fits the box as it is
    }

    // ------------------------------------------------------------ colour depth

    void colourDepthCommands() {
        TMainForm form({}, &prompts_);
        // The eight depth actions run from 1 bit to 24 bits in this order.
        const QAction *actions[8] = {form.actColorBW,   form.actColorHalftone, form.actColorG16,
                                     form.actColorG256, form.actColorC16,      form.actColorC256,
                                     form.actColorCH,   form.actColorCT};
        const char *captions[8] = {"흑백 (1Bit)",       "Half Tone",        "16 그레이 (4Bit)",
                                   "256 그레이 (8Bit)", "16 컬러 (4Bit)",   "256 컬러 (8Bit)",
                                   "하이 컬러 (16Bit)", "트루 컬러 (24Bit)"};
        for (int i = 0; i < 8; ++i) {
            QCOMPARE(actions[i]->text(), S(captions[i]));
            // Qt::Key_1 + i runs from Key_1 to Key_8, so action i has shortcut Ctrl+(i+1).
            QCOMPARE(actions[i]->shortcut(), QKeySequence(Qt::CTRL | Qt::Key(Qt::Key_1 + i)));
            QVERIFY(actions[i]->isEnabled());
        }
        // The "컬러" menu and the view's "컬러조정" submenu hold them.
        QMenu *colour = nullptr;
        // The top-level menu is found by its caption "컬러".
        for (QAction *entry : form.menuBar()->actions())
            if (entry->text() == S("컬러"))
                colour = entry->menu();
        QVERIFY(colour && colour->actions().contains(form.actColorBW));
        QMenu *contextDepth = nullptr;
        // The submenu is matched by caption and must also have a menu of its own.
        for (QAction *entry : form.popMainSubMenu->actions())
            if (entry->menu() && entry->text() == S("컬러조정"))
                contextDepth = entry->menu();
        QVERIFY(contextDepth && contextDepth->actions().contains(form.actColorCT));

        form.WorkImage = Gradient(64, 48);
        // Going to 1 bit and back to 24 bits leaves only black and white, as the colour set below
        // shows; the depth change back does not restore colours.
        form.actColorBW->trigger();
        QCOMPARE(form.WorkImage.bitsPerPixel, 1);
        form.actColorCT->trigger();
        QCOMPARE(form.WorkImage.bitsPerPixel, 24);
        std::set<Color> colours;
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 64; ++x)
                colours.insert(imaging::GetPixelColor(form.WorkImage, x, y));
        QCOMPARE(colours, (std::set<Color>{0x000000, 0xFFFFFF}));
        // Each depth change takes one snapshot, two so far.
        QCOMPARE(form.UndoHistory.Files().size(), 2);
        form.actColorG16->trigger();
        // 16 grey gives 4 bits per pixel.
        QCOMPARE(form.WorkImage.bitsPerPixel, 4);
        form.Modified = false;
    }

    // ------------------------------------------------------------ compress

    void compressOpensWithEqualSizes() {
        const Bitmap image = Gradient(400, 300);
        QTemporaryDir folder;
        {
            // The fifth argument is the folder for the temporary JPEG, so the test can count the
            // PIC*.JPG files there.
            TColorCForm dialog(image, 0, &prompts_, nullptr, folder.path() + QLatin1Char('/'));
            QCOMPARE(dialog.lblCompress->text(), S("압축률 "));
            QVERIFY(dialog.ColorBPanel->isHidden() && !dialog.lblInfo1->isHidden());
            // Compress opens at factor 2. At that factor the temporary file's size is shown as
            // both the original and the current size.
            QCOMPARE(dialog.CompressGauge->value(), 2);
            QCOMPARE(dialog.UpDownCompress->Position(), 2);
            QVERIFY(dialog.lblCompressOSize->text().startsWith(S("원본크기는 : ")));
            QVERIFY(dialog.lblCompressNSize->text().startsWith(S("현재크기는 : ")));
            QVERIFY(dialog.lblCompressOSize->text().endsWith(S(" Byte")));
            const qint64 original = SizeIn(dialog.lblCompressOSize);
            QVERIFY(original > 0);
            QCOMPARE(SizeIn(dialog.lblCompressNSize), original);
            QCOMPARE(QFileInfo(dialog.TempFileName()).size(), original);
            QCOMPARE(TempJpegs(folder.path()).size(), 1);
            const Bitmap best = dialog.PreviewImage();

            // A higher factor: a smaller file, a preview really encoded at it.
            dialog.CompressGauge->setValue(200);
            // WaitForCompress returns once the re-encode at the new factor is done, so the labels
            // and preview are up to date.
            dialog.WaitForCompress();
            QCOMPARE(dialog.TempQuality(), 200);
            QCOMPARE(dialog.UpDownCompress->Position(), 200);
            // Factor 200 must more than halve the file, and the original-size label stays as it
            // was.
            QVERIFY(SizeIn(dialog.lblCompressNSize) < original / 2);
            QCOMPARE(SizeIn(dialog.lblCompressOSize), original);
            QVERIFY(dialog.PreviewImage() != best);
            Bitmap shrunk = image;
            // 400 x 300 fitted to 228 wide gives 228 x 171. Encoding that at 200 and decoding it
            // must equal the preview exactly.
            imaging::SizeBitmap(shrunk, 228, 171, imaging::SIZE_NORMAL);
            std::vector<uint8_t> bytes;
            imaging::SaveBitmapMemory(bytes, shrunk, imaging::FILE_JPEG, 24, 200);
            Bitmap decoded;
            imaging::LoadBitmapMemory(bytes.data(), bytes.size(), decoded);
            QVERIFY(dialog.PreviewImage() == decoded);

            // Reset returns to factor 2, so the current size again equals the original.
            dialog.btnInitValue->click();
            dialog.WaitForCompress();
            QCOMPARE(SizeIn(dialog.lblCompressNSize), original);
        }
        QVERIFY(TempJpegs(folder.path()).isEmpty()); // T goes with the dialog
    }

    void compressSaveNames_data() {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("saved");
        // A name already ending in .jpg in any letter case is kept. Any other name, including
        // .JPEG, gets ".jpg" appended.
        QTest::newRow("JPEG") << "photo.JPEG"
                              << "photo.JPEG.jpg";
        QTest::newRow("jpg") << "photo.jpg"
                             << "photo.jpg";
        QTest::newRow("JPG") << "photo.JPG"
                             << "photo.JPG";
        QTest::newRow("Jpg") << "photo.Jpg"
                             << "photo.Jpg";
        QTest::newRow("none") << "photo"
                              << "photo.jpg";
        // A dot in a folder name does not count as an extension.
        QTest::newRow("dotted folder") << "my.pics/photo"
                                       << "my.pics/photo.jpg";
    }
    void compressSaveNames() {
        QFETCH(QString, chosen);
        QFETCH(QString, saved);
        QCOMPARE(TColorCForm::CompressSaveName(chosen), saved);
    }

    void compressOkSavesUnderTheChosenName() {
        QTemporaryDir folder;
        const QString chosen = folder.filePath(QStringLiteral("photo.JPEG"));
        // This answer is queued for the save prompt that btnOK opens.
        prompts_.answer(chosen);
        {
            TColorCForm dialog(Gradient(120, 90), 0, &prompts_, nullptr, folder.path() + QLatin1Char('/'));
            dialog.CompressGauge->setValue(40);
            dialog.btnOK->click();
            QCOMPARE(dialog.result(), int(QDialog::Accepted));
        }
        QCOMPARE(prompts_.prompts.size(), size_t(1));
        QCOMPARE(prompts_.prompts.at(0).caption, S("Compress 이미지 저장하기"));
        // photo.JPEG itself is not written; the file is photo.JPEG.jpg. The temporary JPEG is gone
        // once the dialog is destroyed.
        QVERIFY(!QFile::exists(chosen));
        imaging::FileInfo info;
        QCOMPARE(imaging::GetFileInfo(QFile::encodeName(chosen + QStringLiteral(".jpg")).toStdString(), info),
                 int(imaging::SUCCESS));
        QCOMPARE(info.format, int(imaging::FILE_JPEG));
        QCOMPARE(TempJpegs(folder.path()).size(), 0);

        // A grey picture is saved as 24 bits after the notice; a cancelled
        // save dialog writes nothing.
        init();
        TColorCForm dialog(Gradient(16, 16), 0, &prompts_, nullptr, folder.path() + QLatin1Char('/'));
        Bitmap grey;
        imaging::CreateBitmap(grey, 16, 16, 8);
        const QString greyName = folder.filePath(QStringLiteral("grey.jpg"));
        prompts_.answer(greyName);
        // The grey picture is saved at 24 bits after a notice that JPEG cannot hold 8 bits or
        // fewer; that notice is the second prompt.
        QVERIFY(dialog.SaveCompressed(grey, 20));
        QCOMPARE(prompts_.prompts.size(), size_t(2));
        QCOMPARE(prompts_.prompts.at(1).text,
                 S("JPG 이미지는 8Bit 이하로 저장 할수가 없어서 24Bit로 조정 했습니다."));
        QCOMPARE(prompts_.prompts.at(1).caption, ovo::MessageCaption());
        QCOMPARE(imaging::GetFileInfo(QFile::encodeName(greyName).toStdString(), info),
                 int(imaging::SUCCESS));
        QCOMPARE(info.bitsPerPixel, 24);
        prompts_.answer(ovo::ScriptedUserPrompts::Cancel{});
        // A cancelled name prompt returns false, and the prompt count still grows by one.
        QVERIFY(!dialog.SaveCompressed(grey, 20));
        QCOMPARE(prompts_.prompts.size(), size_t(3));
        // An unwritable place reports the failure.
        prompts_.answer(folder.filePath(QStringLiteral("no/such/folder/x.jpg")));
        // A path inside a missing folder fails, and the error message is the last prompt.
        QVERIFY(!dialog.SaveCompressed(Gradient(8, 8), 20));
        QCOMPARE(prompts_.prompts.back().text, S("이미지를 저장할 수 없습니다."));
    }

    void compressCommandLeavesTheImage() {
        TMainForm form({}, &prompts_);
        form.WorkImage = Gradient(100, 80);
        const Bitmap before = form.WorkImage;
        OnDialog<TColorCForm>(&form, [](TColorCForm *d) {
            QCOMPARE(d->Mode(), 0);
            // While the dialog is open, its temporary JPEG sits in SystemFolder. After cancel it
            // is removed and the image is left untouched.
            QCOMPARE(TempJpegs(ovo::SystemFolder()).size(), 1);
            d->CompressGauge->setValue(120);
            d->btnCancel->click();
        });
        form.ControlColorCompress->trigger();
        QVERIFY(form.WorkImage == before);
        QVERIFY(form.UndoHistory.Files().isEmpty());
        QVERIFY(TempJpegs(ovo::SystemFolder()).isEmpty());
        QVERIFY(!form.Modified);
    }

    // ------------------------------------------------------------ screenshots

    void screenshots() {
        // Without this variable the slot is skipped, so ordinary runs write no pictures.
        const QString folder = qEnvironmentVariable("OVO_SCREENSHOT_DIR");
        if (folder.isEmpty())
            QSKIP("OVO_SCREENSHOT_DIR is not set");
        QDir().mkpath(folder);
        // A colourful picture: a hue sweep fading to grey, a bright disc.
        QImage picture(800, 600, QImage::Format_RGB32);
        {
            QPainter painter(&picture);
            QLinearGradient hues(0, 0, 800, 0);
            // Seven stops sit at 0, 60, ..., 360 degrees, and 360 % 360 = 0, so the sweep ends on
            // the hue it starts with.
            for (int i = 0; i <= 6; ++i)
                hues.setColorAt(i / 6.0, QColor::fromHsv((i * 60) % 360, 200, 230));
            painter.fillRect(picture.rect(), hues);
            QLinearGradient fade(0, 0, 0, 600);
            fade.setColorAt(0, QColor(128, 128, 128, 0));
            fade.setColorAt(1, QColor(40, 40, 40, 220));
            painter.fillRect(picture.rect(), fade);
            painter.setBrush(QColor(250, 235, 200));
            painter.setPen(Qt::NoPen);
            painter.drawEllipse(QPoint(400, 260), 120, 120);
        }
        Bitmap photo;
        imaging::FromQImage(photo, picture.convertToFormat(QImage::Format_BGR888));
        const auto shoot = [&](QDialog &dialog, const char *name) {
            dialog.show();
            QVERIFY(QTest::qWaitForWindowExposed(&dialog));
            // The short extra wait lets pending repaints finish before grab() copies the window.
            QTest::qWait(200);
            QVERIFY(dialog.grab().save(folder + QLatin1Char('/') + QString::fromLatin1(name)));
        };
        TColorCForm brightness(photo, 1, &prompts_);
        brightness.GaugeValue[0]->setValue(150);
        shoot(brightness, "coloradjust-brightness.png");
        TColorCForm hue(photo, 2, &prompts_);
        hue.GaugeValue[0]->setValue(200);
        shoot(hue, "coloradjust-hue.png");
        TColorCForm compress(photo, 0, &prompts_);
        compress.CompressGauge->setValue(180);
        // Compress and RGB previews are computed in the background, so each is waited for before
        // its shot.
        compress.WaitForCompress();
        shoot(compress, "coloradjust-compress.png");
        TRGBForm rgb(photo, TRGBForm::ColourChange);
        rgb.RedGaugeBar->setValue(60);
        rgb.WaitForPreview();
        shoot(rgb, "coloradjust-rgb.png");
        TRGBForm grey(photo, TRGBForm::GreyBalance);
        shoot(grey, "coloradjust-greybalance.png");
    }
};

// QTEST_MAIN creates the application object the dialogs need, then runs every private slot in
// order.
QTEST_MAIN(TestColourAdjust)
#include "tst_coloradjust.moc"
