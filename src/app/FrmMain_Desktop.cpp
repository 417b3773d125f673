// Clipboard, screen capture, wallpaper and the EXIF viewer.
#include "app/FrmCapture.h"
#include "app/FrmExif.h"
#include "app/FrmMain.h"
#include "app/uThumbnailBrowser.h"
#include "imaging/qt/QtBridge.h"
#include "platform/Wallpaper.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QScreen>
#include <QThread>

namespace {

// Turns a UTF-8 literal into a QString.
QString S(const char *text) {
    return QString::fromUtf8(text);
}

// The hourglass while it lives (none without a widget application).
class Hourglass {
public:
    Hourglass() {
        // The override cursor is set only under a QApplication. on_ makes sure the restore happens
        // exactly once, since Qt stacks override cursors.
        if (qobject_cast<QApplication *>(QCoreApplication::instance())) {
            QApplication::setOverrideCursor(Qt::WaitCursor);
            on_ = true;
        }
    }
    ~Hourglass() { Off(); }
    Hourglass(const Hourglass &) = delete;
    Hourglass &operator=(const Hourglass &) = delete;
    // Can be called early, for example before a message box. The destructor then restores nothing
    // a second time.
    void Off() {
        if (on_)
            QApplication::restoreOverrideCursor();
        on_ = false;
    }

private:
    bool on_ = false;
};

// Runs the final step of a command when it goes out of scope, also after an
// error.
template <typename F> struct Finally {
    F f;
    // The final step runs on every exit. Its exceptions are swallowed because a destructor must
    // not throw.
    ~Finally() {
        try {
            f();
        } catch (...) {
        }
    }
};
// The deduction guide lets Finally{lambda} work out F from the lambda.
template <typename F> Finally(F) -> Finally<F>;

// How long the window is given to leave the screen before a whole-screen
// capture (compositors animate minimising).
constexpr int kMinimiseWaitMs = 300;

void WaitProcessingEvents(int milliseconds) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < milliseconds) {
        // User input is excluded so that clicks during the wait cannot start another command. Each
        // pass handles events for up to 20 ms and then sleeps 10 ms.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 20);
        QThread::msleep(10);
    }
}

} // namespace

void TMainForm::ConnectDesktopCommands() {
    connect(actEditCopy, &QAction::triggered, this, &TMainForm::actEditCopyExecute);
    actEditCopy->setEnabled(true);
    connect(actEditPaste, &QAction::triggered, this, &TMainForm::actEditPasteExecute);
    actEditPaste->setEnabled(true);
    connect(actViewExifInfo, &QAction::triggered, this, &TMainForm::actViewExifInfoExecute);
    actViewExifInfo->setEnabled(true);
    for (QAction *item : CaptureItems) {
        // The tag is read once, at connect time, and copied into the lambda.
        const int tag = item->data().toInt();
        connect(item, &QAction::triggered, this, [this, tag] { ImgScreenCapturesClick(tag); });
        item->setEnabled(true);
    }
    for (QAction *item : WallpaperItems) {
        const int tag = item->data().toInt();
        connect(item, &QAction::triggered, this, [this, tag] { ImageSetWallpaperStyleAndDelClick(tag); });
        item->setEnabled(true);
    }
}

// ---------------------------------------------------------------- clipboard

void TMainForm::actEditCopyExecute() {
    try {
        if (!WorkImage.allocated())
            return;
        Hourglass hourglass;
        imaging::CopyToClipboard(WorkImage);
    } catch (...) {
    }
}

void TMainForm::actEditPasteExecute() {
    // FinishCommand runs whichever way the method is left, including after a swallowed exception.
    Finally finish{[this] { FinishCommand(); }};
    try {
        // The image stays as it was unless the clipboard gives a new one;
        // any failure to read it counts as an empty clipboard.
        Hourglass hourglass;
        imaging::Bitmap pasted;
        if (imaging::CopyFromClipboard(pasted) == imaging::SUCCESS && pasted.allocated()) {
            WorkImage = std::move(pasted);
            // A pasted picture has no file behind it, so the file name is cleared and the zoom
            // resets to 100%.
            CurrentFileName.clear();
            ZoomPercent = 100;
        } else {
            // The cursor is restored before the message box so the user is not shown an hourglass
            // while answering.
            hourglass.Off();
            Prompts().ShowMessage(S("\"붙여넣기\" 할 데이터가 없습니다."));
        }
        // Runs on an empty clipboard too, so the unchanged picture is normalised, copied to the
        // original and recorded as an undo snapshot.
        NormaliseWorkImage(WorkImage);
        Document.CopyToOriginal();
        RecordUndoSnapshot(WorkImage);
    } catch (...) {
    }
}

// ---------------------------------------------------------------- capture

void TMainForm::ImgScreenCapturesClick(int tag) {
    // Tag 0 captures through the capture window, tag 1 grabs the whole screen, and any other tag
    // is ignored.
    if (tag == 0)
        CaptureWithWindow();
    else if (tag == 1)
        CaptureWholeScreen();
}

void TMainForm::CaptureWholeScreen() {
    // The visibility and window state are remembered so the window can be brought back as it was
    // after minimising for the grab.
    const bool shown = isVisible();
    const Qt::WindowStates state = windowState();
    bool captured = false;
    try {
        if (shown) {
            showMinimized();
            WaitProcessingEvents(kMinimiseWaitMs);
        }
        // Falls back to the primary screen. With no screen at all, nothing is captured.
        QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
        imaging::Bitmap shot;
        if (screen) {
            Hourglass hourglass;
            const QRect area = screen->geometry();
            const int result =
                ScreenGrabber ? ScreenGrabber(shot, area) : imaging::ScreenCaptureBitmap(shot, area);
            // A screen that cannot be read leaves the document as it was.
            if (result == imaging::SUCCESS && shot.allocated()) {
                ResetImages();
                WorkImage = std::move(shot);
                NormaliseWorkImage(WorkImage);
                Document.CopyToOriginal();
                captured = true;
            }
        }
    } catch (...) {
    }
    try {
        FinishCommand();
        if (shown) {
            // Clears only the minimised flag, so a maximised window comes back maximised.
            setWindowState(state & ~Qt::WindowMinimized);
            show();
            raise();
            activateWindow();
        }
        // The undo snapshot is taken after the window is restored, and only for a successful
        // capture.
        if (captured)
            RecordUndoSnapshot(WorkImage);
    } catch (...) {
    }
}

void TMainForm::CaptureWithWindow() {
    const bool shown = isVisible();
    // The main window is hidden while the capture window is up: closing the
    // capture window must not end the program.
    const bool quitOnLastWindow = QGuiApplication::quitOnLastWindowClosed();
    // The previous setting is restored at the end of the method, after both try blocks.
    QGuiApplication::setQuitOnLastWindowClosed(false);
    try {
        TCaptureForm capture(this, ScreenGrabber);
        // The capture window is centred on the main window's screen, or on the primary screen.
        if (QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen()) {
            const QRect area = screen->geometry();
            capture.move(area.left() + (area.width() - capture.width()) / 2,
                         area.top() + (area.height() - capture.height()) / 2);
        }
        if (shown)
            hide();
        // The picture is replaced only when the capture window was accepted and holds an image.
        if (capture.exec() == QDialog::Accepted && capture.Captured.allocated()) {
            WorkImage = std::move(capture.Captured);
            RecordUndoSnapshot(WorkImage);
        }
    } catch (...) {
    }
    try {
        if (shown) {
            show();
            raise();
            activateWindow();
        }
        // Normalising and finishing run on every path, including a cancelled capture.
        NormaliseWorkImage(WorkImage);
        FinishCommand();
    } catch (...) {
    }
    QGuiApplication::setQuitOnLastWindowClosed(quitOnLastWindow);
}

// ---------------------------------------------------------------- wallpaper

void TMainForm::ImageSetWallpaperStyleAndDelClick(int tag) {
    try {
        if (!WorkImage.allocated())
            return;
        Hourglass hourglass;
        // The tag is passed unchanged to SetWallpaper as the wallpaper style.
        ovo::SetWallpaper(WorkImage, tag);
    } catch (...) {
    }
}

// ---------------------------------------------------------------- EXIF viewer

void TMainForm::actViewExifInfoExecute() {
    ProgressCallbackOff();
    try {
        TEXIFForm form(this);
        // On page 1 the browser's current file is shown. On any other page the document's own file
        // name is used, which may be empty.
        const QString path =
            ActivePage() == 1 && ThumbnailBrowser ? ThumbnailBrowser->CurrentFile() : CurrentFileName;
        form.ShowExif(path);
        // Centres the form on the main window as CentreDialog does, but without adjustSize, so the
        // form's current size is used.
        const QPoint corner((width() - form.width()) / 2, (height() - form.height()) / 2);
        form.move(mapToGlobal(corner));
        form.exec();
    } catch (...) {
    }
    // Runs after any swallowed exception, so progress reporting is always restored.
    ProgressCallbackOn();
}
