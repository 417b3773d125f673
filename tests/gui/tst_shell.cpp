// The editor shell: the main window and the plug-in loader.
#include "app/FrmMain.h"
#include "app/uPlugins.h"
#include "imaging/qt/QtBridge.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QTemporaryDir>
#include <QtTest>

// QtTest runs each private slot below as its own test case, in the order declared; the clipboard
// slot is the only one that touches state outside the process, the system clipboard.
class TestShell : public QObject {
    Q_OBJECT
private slots:
    void mainWindowCaption() {
        // Building the form is enough: the caption, the maximized state and both actions must
        // exist before the form is ever shown.
        TMainForm form;
        QCOMPARE(form.windowTitle(), QStringLiteral("오보 이미지 에디터 ver 2.x"));
        // windowState() is a set of flags, so the test masks for Maximized instead of comparing
        // for equality, which lets other state bits be set too.
        QVERIFY(form.windowState() & Qt::WindowMaximized);
        QVERIFY(form.actHighClassPaintImage);
        QVERIFY(form.actResultFuncPrint);
    }

    void missingLibraryDoesNothing() {
        QTemporaryDir empty;
        // The loader is given only an empty temporary folder, so no plug-in library can be found.
        const ovo::PluginLoader loader({empty.path()}, false);
        imaging::Bitmap bitmap;
        // With no library, both entry calls return 0 instead of failing, and the final check
        // proves the draw-form call did not create the target file.
        QCOMPARE(loader.CreateDrawForm(&bitmap, empty.path() + QStringLiteral("/x.JPG")), 0);
        QCOMPARE(loader.ExecPrintImage(0, &bitmap), 0);
        QVERIFY(loader.locate(QLatin1String(ovo::kDrawLibrary)).isEmpty());
        QVERIFY(!QFile::exists(empty.path() + QStringLiteral("/x.JPG")));
    }

    void missingExportDoesNothing() {
        // The print library does not export the paint board's entry.
        const ovo::PluginLoader loader({QStringLiteral(OVO_PLUGIN_DIR)}, false);
        // hasExport asks about one symbol in one library, so a library that is found but lacks the
        // symbol is told apart from one that is missing.
        QVERIFY(!loader.hasExport(QLatin1String(ovo::kPrintLibrary), "CreateDrawForm"));
    }

    void builtPluginsExportTheirEntries() {
        const ovo::PluginLoader loader({QStringLiteral(OVO_PLUGIN_DIR)}, false);
        // Proves the library is really found; without this, the missing-export test would also
        // pass when no plug-ins were built at all.
        QVERIFY(!loader.locate(QLatin1String(ovo::kDrawLibrary)).isEmpty());
        QVERIFY(loader.hasExport(QLatin1String(ovo::kDrawLibrary), "CreateDrawForm"));
        QVERIFY(loader.hasExport(QLatin1String(ovo::kPrintLibrary), "ExecPrintImage"));
    }

    void screenCapture() {
        imaging::Bitmap bitmap;
        // An empty QRect has no width or height, so the capture must report FAILURE.
        QCOMPARE(imaging::ScreenCaptureBitmap(bitmap, QRect()), int(imaging::FAILURE));
        const int result = imaging::ScreenCaptureBitmap(bitmap, QRect(10, 20, 50, 40));
        // Some platforms refuse to let the screen be read; the test skips there instead of
        // failing.
        if (result != imaging::SUCCESS)
            QSKIP("this platform does not let the screen be read");
        // The bitmap takes the rectangle's size (50 x 40), not its offset (10, 20), and comes back
        // as 24-bit rows with the top-left origin.
        QCOMPARE(bitmap.width, 50);
        QCOMPARE(bitmap.height, 40);
        QCOMPARE(bitmap.bitsPerPixel, 24);
        QCOMPARE(bitmap.viewPerspective, int(imaging::TOP_LEFT));
    }

    void clipboardRoundTrip() {
        QClipboard *clipboard = QGuiApplication::clipboard();
        // The clipboard is emptied first; if it still reports an image afterwards, the platform
        // ignored the clear and the empty-clipboard check cannot run.
        clipboard->clear();
        imaging::Bitmap bitmap;
        if (clipboard->mimeData() && clipboard->mimeData()->hasImage())
            QSKIP("this platform keeps no clipboard");
        QCOMPARE(imaging::CopyFromClipboard(bitmap), int(imaging::ERR_NO_BITMAP));
        QVERIFY(!bitmap.allocated());

        imaging::Bitmap picture;
        QCOMPARE(imaging::CreateBitmap(picture, 5, 3, 24), int(imaging::SUCCESS));
        // Colouring the far corner (4, 2) of the 5 x 3 picture checks that the size and the
        // channel order both survive the round trip.
        imaging::PutPixelColor(picture, 4, 2, imaging::MakeColor(10, 200, 30));
        QCOMPARE(imaging::CopyToClipboard(picture), int(imaging::SUCCESS));
        // A platform without a real clipboard accepts the copy but holds no image afterwards, so
        // the test skips.
        if (!clipboard->mimeData() || !clipboard->mimeData()->hasImage())
            QSKIP("this platform keeps no clipboard");
        QCOMPARE(imaging::CopyFromClipboard(bitmap), int(imaging::SUCCESS));
        QCOMPARE(bitmap.width, 5);
        QCOMPARE(imaging::GetPixelColor(bitmap, 4, 2), imaging::MakeColor(10, 200, 30));
    }
};

// QTEST_MAIN supplies main() with an application object; the moc include is needed because the
// Q_OBJECT class is declared inside this .cpp.
QTEST_MAIN(TestShell)
#include "tst_shell.moc"
