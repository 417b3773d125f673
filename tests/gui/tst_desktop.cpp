// Clipboard, screen capture and wallpaper commands of the main window, driven
// through scripted prompts. The desktop is never touched: the wallpaper tests
// run with a PATH that holds only a recording stand-in for gsettings, and the
// captures read the screen through a stand-in grabber.
#include "app/FrmCapture.h"
#include "app/FrmMain.h"
#include "imaging/codecs/Codecs.h"
#include "platform/Settings.h"
#include "platform/UserPrompts.h"
#include "platform/Wallpaper.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using ovo::ScriptedUserPrompts;
using Kind = ScriptedUserPrompts::Kind;

namespace {

const QString kNoDataMessage = QStringLiteral("\"붙여넣기\" 할 데이터가 없습니다.");

// Builds a 24-bit test image whose pixels follow a fixed pattern, so two pictures compare equal
// only if they have the same size and seed. Red is x*9+seed cut to 8 bits: at x=30 with seed 1
// that is 271, stored as 15. Green is y*5, also cut to 8 bits, and blue is always 77. Seed 1 marks
// opened files and seed 3 marks grabbed screens, so a test can tell them apart.
imaging::Bitmap Picture(int width, int height, int seed) {
    imaging::Bitmap bitmap;
    imaging::CreateBitmap(bitmap, width, height, 24);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            imaging::PutPixelColor(bitmap, x, y,
                                   imaging::MakeColor(uint8_t(x * 9 + seed), uint8_t(y * 5), 77));
    return bitmap;
}

// Opens a fresh BMP of the given size through the Open command.
QString OpenPicture(TMainForm &form, ScriptedUserPrompts &prompts, const QString &path, int w, int h) {
    // The file is written before the answer is queued, so the Open command's file prompt gets this
    // path and loads a file that already exists. This leaves one entry in the prompt log, which
    // later prompt-count checks include.
    imaging::SaveBitmap(ovo::NativePath(path), Picture(w, h, 1), imaging::FILE_BMP, 0, 2);
    prompts.answer(path);
    form.actFileOpen->trigger();
    return path;
}

// Matches on the integer stored in each action's data. It returns nullptr when no item has that
// tag, and callers trigger the result directly, so every tag a test passes must exist.
QAction *ItemWithTag(const QList<QAction *> &items, int tag) {
    for (QAction *item : items)
        if (item->data().toInt() == tag)
            return item;
    return nullptr;
}

// Reads a key under the "Desktop/" settings group as text. A key that is absent reads as an empty
// string.
QString DesktopValue(const char *name) {
    return ovo::ReadSetting(QStringLiteral("Desktop/") + QLatin1String(name)).toString();
}

// A grabber that hands back a picture of the requested size, remembering
// the rectangle; `fail` makes it report an unreadable screen.
struct FakeScreen {
    // Every rectangle the grabber was asked for, in call order, including calls made while `fail`
    // is set.
    QList<QRect> areas;
    // While true, the grabber leaves the bitmap alone and returns imaging::FAILURE, so tests can
    // check that the document is left unchanged.
    bool fail = false;
    // The lambda captures `this`, so the FakeScreen must outlive every use of the grabber by the
    // form.
    TCaptureForm::ScreenGrabber Grabber() {
        return [this](imaging::Bitmap &bitmap, const QRect &area) {
            areas << area;
            if (fail)
                return int(imaging::FAILURE);
            // Seed 3 makes a grabbed picture differ from one opened through OpenPicture, which
            // uses seed 1.
            bitmap = Picture(area.width(), area.height(), 3);
            return int(imaging::SUCCESS);
        };
    }
};

// Clicks `button` of the capture window once it is shown modally.
void ClickInCaptureWindow(QObject *context, QPushButton *TCaptureForm::*button, QRect *frame = nullptr) {
    // The zero-delay timer is posted before the caller triggers the capture command. It fires
    // inside the capture window's modal loop, which is why the active modal widget is the capture
    // window.
    QTimer::singleShot(0, context, [=] {
        auto *capture = qobject_cast<TCaptureForm *>(QApplication::activeModalWidget());
        QVERIFY(capture);
        // The frame is copied before the click, because the click can close the window.
        if (frame)
            *frame = capture->frameGeometry();
        (capture->*button)->click();
    });
}

} // namespace

// Each test builds its own main window with scripted prompts. All settings go to a temporary home
// directory that is removed when the test object is destroyed.
class TestDesktop : public QObject {
    Q_OBJECT
    QTemporaryDir home_;
    QString dir_;

private slots:
    // OVO_HOME is set before any form is built, so the settings that forms read and write stay
    // inside the temporary directory.
    void initTestCase() { qputenv("OVO_HOME", home_.path().toUtf8()); }

    void init() {
        // Each test function gets its own subdirectory named after it, so files such as a.bmp or
        // the gsettings log never clash between tests.
        dir_ = home_.filePath(QString::fromLatin1(QTest::currentTestFunction()));
        QDir().mkpath(dir_);
        // The clipboard is cleared so that paste tests do not see an image left by an earlier
        // test, such as copyThenPasteDropsFileName.
        QGuiApplication::clipboard()->clear();
    }

    void pasteWithEmptyClipboardKeepsImage() {
        ScriptedUserPrompts prompts;
        TMainForm form({}, &prompts);
        const QString path = OpenPicture(form, prompts, dir_ + QStringLiteral("/a.bmp"), 20, 10);
        const imaging::Bitmap before = form.WorkImage;
        const qsizetype undoBefore = form.UndoHistory.Files().size();
        QVERIFY(!form.Modified);
        // If the clipboard still holds an image after the clear in init(), an empty clipboard
        // cannot be tested here.
        if (QGuiApplication::clipboard()->mimeData() && QGuiApplication::clipboard()->mimeData()->hasImage())
            QSKIP("this platform keeps no clipboard");

        form.actEditPaste->trigger();
        QVERIFY(prompts.errors.isEmpty());
        // Two prompts are expected: the file prompt from OpenPicture, then the message about
        // missing paste data.
        QCOMPARE(prompts.prompts.size(), size_t(2));
        QCOMPARE(prompts.prompts.back().kind, Kind::Message);
        QCOMPARE(prompts.prompts.back().text, kNoDataMessage);
        QCOMPARE(form.WorkImage, before);
        QCOMPARE(form.CurrentFileName, path);
        // The test requires that an empty paste still adds one undo entry and marks the document
        // modified, even though the image itself is unchanged.
        QCOMPARE(form.UndoHistory.Files().size(), undoBefore + 1);
        QVERIFY(form.Modified);

        // Without an image: the message, and still nothing.
        ScriptedUserPrompts prompts2;
        TMainForm empty({}, &prompts2);
        empty.actEditPaste->trigger();
        // This form opened nothing, so the paste message is its only prompt. Unlike the loaded
        // case, it gets no undo entry and does not become modified.
        QCOMPARE(prompts2.prompts.size(), size_t(1));
        QCOMPARE(prompts2.prompts.back().text, kNoDataMessage);
        QVERIFY(!empty.WorkImage.allocated());
        QVERIFY(empty.UndoHistory.Files().isEmpty());
        QVERIFY(!empty.Modified);
    }

    // Copy puts the picture on the clipboard; Paste takes a clipboard picture
    // as a new, nameless document, so that Save asks for a name.
    void copyThenPasteDropsFileName() {
        ScriptedUserPrompts source;
        TMainForm first({}, &source);
        OpenPicture(first, source, dir_ + QStringLiteral("/copied.bmp"), 33, 17);
        first.actEditCopy->trigger();
        const QImage onClipboard = QGuiApplication::clipboard()->image();
        if (onClipboard.isNull())
            QSKIP("this platform keeps no clipboard");
        QCOMPARE(onClipboard.size(), QSize(33, 17));

        ScriptedUserPrompts prompts;
        TMainForm form({}, &prompts);
        OpenPicture(form, prompts, dir_ + QStringLiteral("/b.bmp"), 8, 6);
        // Zoom is set away from 100 so the reset that paste performs can be seen.
        form.ZoomPercent = 300;
        const qsizetype undoBefore = form.UndoHistory.Files().size();
        form.actEditPaste->trigger();
        // Only the Open prompt is logged, so a successful paste shows no message.
        QCOMPARE(prompts.prompts.size(), size_t(1)); // no message
        QCOMPARE(form.WorkImage, first.WorkImage);
        QCOMPARE(form.WorkImage.bitsPerPixel, 24);
        QCOMPARE(form.OriginalImage, form.WorkImage);
        QVERIFY(form.CurrentFileName.isEmpty());
        QCOMPARE(form.ZoomPercent, 100);
        QCOMPARE(form.UndoHistory.Files().size(), undoBefore + 1);
        QVERIFY(form.Modified);

        // The Cancel answer is queued first, so the Save As dialog that the nameless document
        // triggers returns without writing a file.
        prompts.answer(ScriptedUserPrompts::Cancel{});
        form.actFileSave->trigger();
        QCOMPARE(prompts.prompts.back().kind, Kind::SaveFile);
        QCOMPARE(prompts.prompts.back().caption, QStringLiteral("다른이름으로 저장..."));
    }

    // "바둑판" stores the tile values and hands the file to the desktop's tool.
    void wallpaperTileTellsDesktop() {
        const QString bin = dir_ + QStringLiteral("/bin");
        const QString log = dir_ + QStringLiteral("/gsettings.log");
        QDir().mkpath(bin);
        QFile script(bin + QStringLiteral("/gsettings"));
        QVERIFY(script.open(QIODevice::WriteOnly));
        // The script writes each argument followed by '|' and then a newline, so each gsettings
        // call becomes one log line. QString::arg fills both %1 slots with the log path.
        script.write(
            QStringLiteral("#!/bin/sh\nfor a in \"$@\"; do printf '%s|' \"$a\"; done >> '%1'\necho >> '%1'\n")
                .arg(log)
                .toUtf8());
        script.close();
        script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        const QByteArray oldPath = qgetenv("PATH"), oldDesktop = qgetenv("XDG_CURRENT_DESKTOP");
        // PATH is replaced with the bin directory alone, so the recording script is the only
        // gsettings the form can run. XDG_CURRENT_DESKTOP is set to GNOME, which the expected
        // calls to the org.gnome.desktop.background keys depend on.
        qputenv("PATH", QFile::encodeName(bin));
        qputenv("XDG_CURRENT_DESKTOP", "GNOME");
        // A failed QCOMPARE returns early from the test, so the scope guard restores both
        // variables on every exit path.
        const auto restore = qScopeGuard([&] {
            qputenv("PATH", oldPath);
            qputenv("XDG_CURRENT_DESKTOP", oldDesktop);
        });
        // An empty list stands for "no calls yet", because the log file exists only after the
        // first call.
        const auto calls = [&] {
            QFile file(log);
            return file.open(QIODevice::ReadOnly)
                       ? QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts)
                       : QStringList();
        };

        ScriptedUserPrompts prompts;
        TMainForm form({}, &prompts);
        OpenPicture(form, prompts, dir_ + QStringLiteral("/w.bmp"), 12, 9);
        ItemWithTag(form.WallpaperItems, 1)->trigger();
        const QString file = ovo::WallpaperFileName();
        QCOMPARE(DesktopValue("TileWallpaper"), QStringLiteral("1"));
        QCOMPARE(DesktopValue("WallpaperStyle"), QStringLiteral("1"));
        QCOMPARE(DesktopValue("Wallpaper"), file);
        QCOMPARE(DesktopValue("WallpaperOriginX"), QStringLiteral("0"));
        imaging::FileInfo info;
        QCOMPARE(imaging::GetFileInfo(ovo::NativePath(file), info), int(imaging::SUCCESS));
        QCOMPARE(info.format, int(imaging::FILE_BMP));
        QCOMPARE(QSize(info.width, info.height), QSize(12, 9));
        // The expected URI is built the same fully encoded way, so paths with special characters
        // still compare equal.
        const QString uri = QUrl::fromLocalFile(file).toString(QUrl::FullyEncoded);
        QCOMPARE(calls(), (QStringList{
                              "set|org.gnome.desktop.background|picture-options|wallpaper|",
                              "set|org.gnome.desktop.background|picture-uri|" + uri + "|",
                              "set|org.gnome.desktop.background|picture-uri-dark|" + uri + "|",
                          }));
        // Only the Open prompt is logged, so setting the wallpaper shows no message.
        QVERIFY(prompts.prompts.size() == 1); // no message

        // "지우기" with an image loaded.
        ItemWithTag(form.WallpaperItems, 999)->trigger();
        QCOMPARE(DesktopValue("Wallpaper"), QString());
        QCOMPARE(DesktopValue("TileWallpaper"), QStringLiteral("0"));
        QCOMPARE(DesktopValue("WallpaperStyle"), QStringLiteral("0"));
        // Clearing adds one more call, and it sets picture-options to none rather than resetting
        // the URIs.
        QCOMPARE(calls().last(), QStringLiteral("set|org.gnome.desktop.background|picture-options|none|"));

        // "지우기" without an image does nothing at all.
        ScriptedUserPrompts prompts2;
        TMainForm empty({}, &prompts2);
        // A known value is written first, so any change made by the commands below would show up.
        ovo::WriteSetting(QStringLiteral("Desktop/Wallpaper"), QStringLiteral("kept"));
        const qsizetype callCount = calls().size();
        ItemWithTag(empty.WallpaperItems, 999)->trigger();
        // Tag 0 is triggered with no image as well, and must likewise write no setting, make no
        // call and show no prompt.
        ItemWithTag(empty.WallpaperItems, 0)->trigger();
        QCOMPARE(DesktopValue("Wallpaper"), QStringLiteral("kept"));
        QCOMPARE(calls().size(), callCount);
        QVERIFY(prompts2.prompts.empty());
    }

    // The hole: right margin 15 when created, 10 after a resize, while the
    // capture keeps taking the area up to 15 pixels from the right edge.
    void captureWindowHole() {
        TCaptureForm capture;
        QCOMPARE(capture.windowTitle(), QStringLiteral("오보! 캡처하기"));
        QCOMPARE(capture.btnCapture->text(), QStringLiteral("캡쳐하기"));
        QCOMPARE(capture.btnClose->text(), QStringLiteral("종    료"));
        QVERIFY(capture.windowFlags() & Qt::WindowStaysOnTopHint);
        capture.show();
        QVERIFY(QTest::qWaitForWindowExposed(&capture));
        const QSize size = capture.size();
        QCOMPARE(size, TCaptureForm::InitialSize());
        // For the initial size, the hole spans from (10,70) to (width-16, height-6) inclusive. The
        // mask excludes the hole but keeps the pixels just outside it.
        QCOMPARE(capture.Hole(), QRect(QPoint(10, 70), QPoint(size.width() - 16, size.height() - 6)));
        QVERIFY(!capture.mask().contains(QPoint(10, 70)));
        QVERIFY(!capture.mask().contains(QPoint(size.width() - 16, size.height() - 6)));
        QVERIFY(capture.mask().contains(QPoint(size.width() - 15, 100)));
        QVERIFY(capture.mask().contains(QPoint(9, 100)) && capture.mask().contains(QPoint(100, 69)));

        capture.resize(640, 400);
        // The resize can be applied asynchronously, so the size is polled until it reaches
        // 640x400.
        QTRY_COMPARE(capture.size(), QSize(640, 400));
        // For a 640x400 window, the hole's right edge is 640-11=629 and its bottom edge is
        // 400-6=394.
        QCOMPARE(capture.Hole(), QRect(QPoint(10, 70), QPoint(629, 394)));
        QVERIFY(!capture.mask().contains(QPoint(629, 100)));
        // For a frame at (100,50) of size 640x400, the capture area is offset by (10,70): its
        // top-left is (110,120). Its bottom-right is (100+640-16, 50+400-6) = (724,444), so the
        // area is 615x325, which is 640-25 by 400-75.
        QCOMPARE(TCaptureForm::CaptureRect(QRect(100, 50, 640, 400)),
                 QRect(QPoint(110, 120), QPoint(724, 444)));
        // The window image is saved only when OVO_SCREENSHOT_DIR is set.
        if (!qEnvironmentVariableIsEmpty("OVO_SCREENSHOT_DIR"))
            capture.grab().save(
                QDir(qEnvironmentVariable("OVO_SCREENSHOT_DIR")).filePath("capture-window.png"));
    }

    // On a real X server the hole shows the desktop: a capture over a plain
    // window reads that window's colour, not the capture window's own paint.
    // (Run under Xvfb with QT_QPA_PLATFORM=xcb; skipped offscreen.)
    void captureWindowSeesThroughHole() {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("needs an X server");
        QWidget backdrop;
        backdrop.setWindowFlags(Qt::FramelessWindowHint);
        backdrop.setStyleSheet(QStringLiteral("background: #20A040"));
        backdrop.setGeometry(0, 0, 900, 700);
        backdrop.show();
        QVERIFY(QTest::qWaitForWindowExposed(&backdrop));
        TCaptureForm capture;
        capture.move(120, 80);
        capture.show();
        QVERIFY(QTest::qWaitForWindowExposed(&capture));
        // The wait gives the backdrop and the capture window time to be drawn before the screen is
        // read.
        QTest::qWait(300);
        capture.btnCaptureClick();
        QVERIFY(capture.Captured.allocated());
        QCOMPARE(QSize(capture.Captured.width, capture.Captured.height),
                 TCaptureForm::CaptureRect(capture.frameGeometry()).size());
        // Three points are checked: the top-left corner, the centre and the bottom-right corner.
        // Each must show the backdrop's colour.
        for (const QPoint p : {QPoint(0, 0), QPoint(capture.Captured.width / 2, capture.Captured.height / 2),
                               QPoint(capture.Captured.width - 1, capture.Captured.height - 1)})
            QCOMPARE(imaging::GetPixelColor(capture.Captured, p.x(), p.y()),
                     imaging::MakeColor(0x20, 0xA0, 0x40));
        if (!qEnvironmentVariableIsEmpty("OVO_SCREENSHOT_DIR")) {
            capture.btnCapture->setFocus();
            QGuiApplication::primaryScreen()
                ->grabWindow(0, 0, 0, 900, 700)
                .save(QDir(qEnvironmentVariable("OVO_SCREENSHOT_DIR")).filePath("capture-window-x11.png"));
        }
    }

    void captureWindowTakesScreenUnderHole() {
        ScriptedUserPrompts prompts;
        TMainForm form({}, &prompts);
        const QString path = OpenPicture(form, prompts, dir_ + QStringLiteral("/c.bmp"), 10, 10);
        FakeScreen screen;
        // The form reads the screen only through this grabber, so each capture request is recorded
        // in screen.areas.
        form.ScreenGrabber = screen.Grabber();
        form.show();
        const imaging::Bitmap original = form.OriginalImage;
        const qsizetype undoBefore = form.UndoHistory.Files().size();

        // "종    료": nothing taken.
        ClickInCaptureWindow(this, &TCaptureForm::btnClose);
        // CaptureItems tag 0 opens the capture window modally. The timer queued just above decides
        // which button gets pressed.
        ItemWithTag(form.CaptureItems, 0)->trigger();
        QVERIFY(screen.areas.isEmpty());
        QCOMPARE(form.WorkImage, original);
        QVERIFY(form.isVisible());

        QRect frame;
        ClickInCaptureWindow(this, &TCaptureForm::btnCapture, &frame);
        ItemWithTag(form.CaptureItems, 0)->trigger();
        QCOMPARE(screen.areas.size(), 1);
        QCOMPARE(screen.areas.first(), TCaptureForm::CaptureRect(frame));
        // The grabbed size is the frame size minus 25 by 75, the same margins worked through in
        // captureWindowHole.
        QCOMPARE(QSize(form.WorkImage.width, form.WorkImage.height), frame.size() - QSize(25, 75));
        QCOMPARE(form.WorkImage, Picture(frame.width() - 25, frame.height() - 75, 3));
        // A capture through the window replaces only the work image. The whole-screen capture
        // below replaces the original image as well.
        QCOMPARE(form.OriginalImage, original); // the capture window keeps the original
        QCOMPARE(form.CurrentFileName, path);
        QCOMPARE(form.UndoHistory.Files().size(), undoBefore + 1);
        QVERIFY(form.Modified);
        QVERIFY(form.isVisible());
        QVERIFY(QGuiApplication::quitOnLastWindowClosed());

        // An unreadable screen leaves the picture as it was.
        screen.fail = true;
        const imaging::Bitmap before = form.WorkImage;
        ClickInCaptureWindow(this, &TCaptureForm::btnCapture);
        ItemWithTag(form.CaptureItems, 0)->trigger();
        QCOMPARE(form.WorkImage, before);
        // The failed capture adds no undo entry. The count stays one above the start because of
        // the earlier successful capture.
        QCOMPARE(form.UndoHistory.Files().size(), undoBefore + 1);
        QVERIFY(prompts.errors.isEmpty());
    }

    void wholeScreenCapture() {
        ScriptedUserPrompts prompts;
        TMainForm form({}, &prompts);
        const QString path = OpenPicture(form, prompts, dir_ + QStringLiteral("/d.bmp"), 10, 10);
        FakeScreen screen;
        screen.fail = true;
        form.ScreenGrabber = screen.Grabber();

        // A screen that cannot be read: the document stays.
        const imaging::Bitmap before = form.WorkImage;
        const qsizetype undoBefore = form.UndoHistory.Files().size();
        // Tag 1 grabs the whole screen at once, with no capture window, so the grabber runs
        // exactly once even though it fails.
        ItemWithTag(form.CaptureItems, 1)->trigger();
        QCOMPARE(screen.areas.size(), 1);
        QCOMPARE(form.WorkImage, before);
        // The failed grab adds no undo entry.
        QCOMPARE(form.UndoHistory.Files().size(), undoBefore);

        screen.fail = false;
        ItemWithTag(form.CaptureItems, 1)->trigger();
        // Only the area's size is checked, because the rectangle depends on the screen the test
        // runs on.
        const QRect area = screen.areas.last();
        QVERIFY(!area.isEmpty());
        QCOMPARE(QSize(form.WorkImage.width, form.WorkImage.height), area.size());
        QCOMPARE(form.OriginalImage, form.WorkImage);
        QCOMPARE(form.CurrentFileName, path); // a later Save writes over the opened file
        QCOMPARE(form.UndoHistory.Files().size(), undoBefore + 1);
        QVERIFY(form.Modified);
        QVERIFY(prompts.errors.isEmpty());
    }
};

QTEST_MAIN(TestDesktop)
#include "tst_desktop.moc"
