// The main window's document flows, driven through scripted prompts: open,
// change, close; Save and Save As with the format table; failures; the work
// history; start-up with a command line.
#include "app/FrmMain.h"
#include "imaging/codecs/Codecs.h"
#include "platform/UserPrompts.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QTemporaryDir>
#include <QtTest>

using ovo::ScriptedUserPrompts;
using Kind = ScriptedUserPrompts::Kind;

namespace {

// An 8-bit grey picture of the given size whose first pixel differs per seed.
imaging::Bitmap Picture(int width, int height, int seed = 0) {
    // Each pixel is (7x + 13y + 31·seed) masked to a byte, e.g. 31 at (0,0) for seed 1 and 62 for
    // seed 2. Different seeds therefore give different files for the history and open tests.
    imaging::Bitmap bitmap;
    imaging::CreateBitmap(bitmap, width, height, 8);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            bitmap.row(y)[x] = uint8_t((x * 7 + y * 13 + seed * 31) & 0xFF);
    return bitmap;
}

QString Write(const QString &path, int format, int seed = 0) {
    // Gives back the path on success and an empty string on failure, so a failed write shows up as
    // an empty path in later checks.
    const int result = imaging::SaveBitmap(ovo::NativePath(path), Picture(40, 30, seed), format, 0, 2);
    return result == imaging::SUCCESS ? path : QString();
}

int FormatOf(const QString &path) {
    imaging::FileInfo info;
    // Reads only the header information; any failure gives 0, which never equals one of the FILE_
    // format constants compared against it.
    return imaging::GetFileInfo(ovo::NativePath(path), info) == imaging::SUCCESS ? info.format : 0;
}

QStringList FilesIn(const QString &folder) {
    // Files only, sorted by name, so the lists compared below have a fixed order.
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}

} // namespace

class TestFileFlows : public QObject {
    Q_OBJECT
    QTemporaryDir home_;
    // The current test's own photo folder, set by init().
    QString dir_;

private slots:
    void initTestCase() { qputenv("OVO_HOME", home_.path().toUtf8()); }

    // Data-driven rows of one test share this folder, so a test that counts files has to remove
    // what each row writes.
    void init() {
        // A fresh photo folder and no history for every test.
        dir_ = home_.filePath(QString::fromLatin1(QTest::currentTestFunction()));
        QDir().mkpath(dir_);
        // Removing the history file gives every test an empty work history, which the counts of
        // history entries depend on.
        QFile::remove(ovo::TWorkHistory::DefaultFileName());
    }

    void openShowsPhotoAndStatus() {
        const QString path = Write(dir_ + QStringLiteral("/grey.bmp"), imaging::FILE_BMP);
        ScriptedUserPrompts prompts;
        // Queues the path as the reply to the open dialog; prompts.prompts records every dialog
        // shown, in order.
        prompts.answer(path);
        TMainForm form({}, &prompts);
        form.actFileOpen->trigger();
        QVERIFY(prompts.errors.isEmpty());
        QCOMPARE(prompts.prompts.at(0).kind, Kind::OpenFile);
        QCOMPARE(prompts.prompts.at(0).caption, QStringLiteral("이미지 파일 열기"));
        QVERIFY(form.WorkImage.allocated());
        QCOMPARE(form.WorkImage.bitsPerPixel, 24);
        QCOMPARE(form.WorkImage.viewPerspective, int(imaging::TOP_LEFT));
        QCOMPARE(form.OriginalImage, form.WorkImage);
        QCOMPARE(form.CurrentFileName, path);
        QVERIFY(!form.Modified);
        QCOMPARE(form.ZoomPercent, 100);
        QCOMPARE(form.pnlFileLocation->text(), path + QLatin1Char(' '));
        QCOMPARE(form.pnlZoomInfomation->text(), QStringLiteral("100 %"));
        QCOMPARE(form.pnlPixelWHInfomation->text(), QStringLiteral("40×30×8b")); // as read, before 24 bits
        QVERIFY(form.pnlLoadingTime->text().endsWith(QStringLiteral("ms ")));
        QCOMPARE(form.ActivePage(), 0);
        // Opening adds the file to the stored history and to the history submenu.
        QCOMPARE(form.History().Lines(), QStringList{path});
        QCOMPARE(form.TBXSubmenuItemHistory->actions().size(), 1);

        // New empties the document without a question (nothing changed).
        form.actFileNew->trigger();
        QVERIFY(!form.WorkImage.allocated() && !form.OriginalImage.allocated());
        QVERIFY(form.CurrentFileName.isEmpty());
        QCOMPARE(form.pnlZoomInfomation->text(), QStringLiteral("Zoom %"));
        QCOMPARE(form.pnlLoadingTime->text(), QStringLiteral("ms "));
        QVERIFY(form.pnlFileLocation->text().isEmpty());
        // Still only the open dialog: New on an unchanged document asks nothing.
        QCOMPARE(prompts.prompts.size(), size_t(1));
    }

    void unreadableFileLeavesEmptyDocument() {
        const QString junk = dir_ + QStringLiteral("/junk.png");
        QFile file(junk);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("\x89PNG but not really");
        file.close();
        ScriptedUserPrompts prompts;
        prompts.answer(junk);
        TMainForm form({}, &prompts);
        const QString before = form.pnlPixelWHInfomation->text();
        form.actFileOpen->trigger();
        QVERIFY(!form.WorkImage.allocated());
        // The name is kept even though loading failed, while the picture stays empty and the size
        // panel keeps its text.
        QCOMPARE(form.CurrentFileName, junk);
        QCOMPARE(form.pnlPixelWHInfomation->text(), before);
        // A failed load writes no history file and shows no message.
        QVERIFY(!form.History().Exists());
        QVERIFY(prompts.errors.isEmpty());
        QCOMPARE(prompts.prompts.size(), size_t(1)); // no message
    }

    void closeWithChangesYesRunsSaveAs() {
        const QString path = Write(dir_ + QStringLiteral("/a.bmp"), imaging::FILE_BMP);
        const QString target = dir_ + QStringLiteral("/saved.bmp");
        ScriptedUserPrompts prompts;
        // Replies are taken in order: the file to open, Yes to the changed-image question, then
        // the Save As target.
        prompts.answer(path).answer(true).answer(target);
        prompts.nextFilterIndex = 1; // "(BMP) Windows & OS2 "
        TMainForm form({}, &prompts);
        form.show();
        form.actFileOpen->trigger();
        // Recording an undo snapshot marks the document as modified, which makes closing ask
        // first.
        form.RecordUndoSnapshot(form.WorkImage);
        QVERIFY(form.Modified);
        // close() returns true only once the question is answered and any save chosen has
        // finished.
        QVERIFY(form.close());
        QVERIFY(prompts.errors.isEmpty());
        QCOMPARE(prompts.prompts.at(1).kind, Kind::YesNo);
        QCOMPARE(prompts.prompts.at(1).caption, QStringLiteral("☆ 오보 앨범 이미지 편집 ☆"));
        QCOMPARE(prompts.prompts.at(1).text, TMainForm::ChangedImageQuestion());
        QCOMPARE(prompts.prompts.at(2).kind, Kind::SaveFile);
        QCOMPARE(prompts.prompts.at(2).caption, QStringLiteral("다른이름으로 저장..."));
        QCOMPARE(FormatOf(target), int(imaging::FILE_BMP));
        QVERIFY(!form.Modified);
        QVERIFY(!form.isVisible());
    }

    void closeWithChangesNoClosesWithoutSaving() {
        const QString path = Write(dir_ + QStringLiteral("/a.bmp"), imaging::FILE_BMP);
        ScriptedUserPrompts prompts;
        prompts.answer(path).answer(false);
        TMainForm form({}, &prompts);
        form.show();
        form.actFileOpen->trigger();
        form.RecordUndoSnapshot(form.WorkImage);
        QVERIFY(form.close());
        // Only the open dialog and the question; No closes at once and writes nothing, as the
        // folder listing shows.
        QCOMPARE(prompts.prompts.size(), size_t(2)); // yes/no only, never a cancel
        QVERIFY(prompts.errors.isEmpty());
        QCOMPARE(FilesIn(dir_), QStringList{QStringLiteral("a.bmp")});
    }

    // Asked to save, the user cancels the dialog: closing stops and the
    // changes stay, so nothing is lost.
    void closeWithChangesYesThenCancelKeepsWindow() {
        const QString path = Write(dir_ + QStringLiteral("/a.bmp"), imaging::FILE_BMP);
        ScriptedUserPrompts prompts;
        // Cancel{} answers the Save As dialog as dismissed, which makes close() return false and
        // keeps the window and its changes.
        prompts.answer(path).answer(true).answer(ScriptedUserPrompts::Cancel{});
        TMainForm form({}, &prompts);
        form.show();
        form.actFileOpen->trigger();
        form.RecordUndoSnapshot(form.WorkImage);
        QVERIFY(!form.close());
        QVERIFY(form.isVisible());
        QVERIFY(form.Modified);
        // Asked again the next time; No closes.
        prompts.answer(false);
        QVERIFY(form.close());
        QVERIFY(prompts.errors.isEmpty());
    }

    void openOverChangesAsksFirst() {
        const QString first = Write(dir_ + QStringLiteral("/1.bmp"), imaging::FILE_BMP, 1);
        const QString second = Write(dir_ + QStringLiteral("/2.png"), imaging::FILE_PNG, 2);
        ScriptedUserPrompts prompts;
        prompts.answer(first).answer(second).answer(false);
        TMainForm form({}, &prompts);
        form.actFileOpen->trigger();
        form.RecordUndoSnapshot(form.WorkImage);
        form.actFileOpen->trigger();
        QVERIFY(prompts.errors.isEmpty());
        // The second open dialog is at index 1 and the question at index 2, so the question comes
        // after the new file has been chosen; the reply order above follows this.
        QCOMPARE(prompts.prompts.at(2).text, TMainForm::ChangedImageQuestion());
        QCOMPARE(form.CurrentFileName, second);
        QVERIFY(!form.Modified);
    }

    // The filter row picks the format: a name whose extension does not fit the row gets the row's
    // extension appended (x.png → x.png.jpg), a fitting one is kept even in capitals (x.JPG), and
    // a bare name gains it (plain → plain.png).
    void saveAsAppendsTheRowsExtension_data() {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<int>("filterIndex");
        QTest::addColumn<QString>("written");
        QTest::addColumn<int>("format");
        QTest::newRow("png name, JPEG row") << "x.png" << 0 << "x.png.jpg" << int(imaging::FILE_JPEG);
        QTest::newRow("JPG name, JPEG row") << "x.JPG" << 0 << "x.JPG" << int(imaging::FILE_JPEG);
        QTest::newRow("no extension, PNG row") << "plain" << 10 << "plain.png" << int(imaging::FILE_PNG);
        QTest::newRow("bmp name, BMP row") << "y.bmp" << 1 << "y.bmp" << int(imaging::FILE_BMP);
    }
    void saveAsAppendsTheRowsExtension() {
        QFETCH(QString, chosen);
        QFETCH(int, filterIndex);
        QFETCH(QString, written);
        QFETCH(int, format);
        const QString source = Write(dir_ + QStringLiteral("/source.bmp"), imaging::FILE_BMP);
        ScriptedUserPrompts prompts;
        prompts.answer(source).answer(dir_ + QLatin1Char('/') + chosen);
        TMainForm form({}, &prompts);
        form.actFileOpen->trigger();
        form.RecordUndoSnapshot(form.WorkImage);
        // Set just before Save As, so the dialog's reply carries this filter row.
        prompts.nextFilterIndex = filterIndex;
        form.actFileSaveAs->trigger();
        QVERIFY(prompts.errors.isEmpty());
        QCOMPARE(FormatOf(dir_ + QLatin1Char('/') + written), format);
        // The source plus the written file, and nothing else.
        QCOMPARE(FilesIn(dir_).size(), 2);
        QVERIFY(!form.Modified);
        QCOMPARE(form.CurrentFileName, source); // Save As keeps the document's file
        // The newest history entry is the file written, not the document's own file.
        QCOMPARE(form.History().MenuEntries().first(), dir_ + QLatin1Char('/') + written);
        // Rows share dir_, and the next row's count of two files depends on this file being gone.
        QFile::remove(dir_ + QLatin1Char('/') + written);
    }

    void saveOverwritesAfterTheQuestion() {
        const QString path = Write(dir_ + QStringLiteral("/keep.png"), imaging::FILE_PNG);
        ScriptedUserPrompts prompts;
        // The second reply, No, answers the overwrite question asked by Save.
        prompts.answer(path).answer(false);
        TMainForm form({}, &prompts);
        form.actFileOpen->trigger();
        imaging::FillBitmap(form.WorkImage, imaging::MakeColor(200, 10, 10));
        form.RecordUndoSnapshot(form.WorkImage);
        // The overwrite question is at index 1, right after the open dialog.
        form.actFileSave->trigger(); // answered No: nothing written
        QCOMPARE(
            prompts.prompts.at(1).text,
            QStringLiteral(
                "\"예(Y)\" 버튼을 클릭하시면 원본사진이 편집한 사진으로 바뀝니다. 그래도 저장하시겠습니까?"));
        QVERIFY(form.Modified);
        imaging::Bitmap onDisk;
        QVERIFY(ovo::LoadImageFile(path, onDisk));
        // The file on disk is still the 8-bit original.
        QCOMPARE(onDisk.bitsPerPixel, 8);

        prompts.answer(true);
        form.actFileSave->trigger();
        QVERIFY(prompts.errors.isEmpty());
        QVERIFY(!form.Modified);
        QVERIFY(ovo::LoadImageFile(path, onDisk));
        QCOMPARE(onDisk.bitsPerPixel, 24); // the PNG row keeps 24 bits
        // The pixel filled red before the save is read back red.
        QCOMPARE(imaging::GetPixelColor(onDisk, 3, 3), imaging::MakeColor(200, 10, 10));
        QCOMPARE(FilesIn(dir_), QStringList{QStringLiteral("keep.png")});
    }

    void saveOfUnlistedExtensionRunsSaveAs() {
        // A JPEG file named ".jff": the save table has no such row.
        const QString path = Write(dir_ + QStringLiteral("/photo.jff"), imaging::FILE_JPEG);
        QVERIFY(!path.isEmpty());
        QFile original(path);
        QVERIFY(original.open(QIODevice::ReadOnly));
        const QByteArray bytes = original.readAll();
        original.close();
        ScriptedUserPrompts prompts;
        // The replies are the file, Yes to the question, then the Save As name; since the format
        // table has no row for this extension, Save goes on to Save As, and the JPEG row (index 0)
        // turns "copy" into copy.jpg.
        prompts.answer(path).answer(true).answer(dir_ + QStringLiteral("/copy"));
        prompts.nextFilterIndex = 0;
        TMainForm form({}, &prompts);
        form.actFileOpen->trigger();
        form.RecordUndoSnapshot(form.WorkImage);
        form.actFileSave->trigger();
        QVERIFY(prompts.errors.isEmpty());
        QCOMPARE(prompts.prompts.at(2).kind, Kind::SaveFile);
        QCOMPARE(FilesIn(dir_), (QStringList{QStringLiteral("copy.jpg"), QStringLiteral("photo.jff")}));
        QVERIFY(original.open(QIODevice::ReadOnly));
        // The original file's bytes are unchanged.
        QCOMPARE(original.readAll(), bytes);
    }

    // The message names the code, the file and the bits; the document stays
    // changed, so that closing still offers to save.
    void failedSaveShowsMessageAndKeepsChanges() {
        const QString path = Write(dir_ + QStringLiteral("/a.bmp"), imaging::FILE_BMP);
        ScriptedUserPrompts prompts;
        const QString target = dir_ + QStringLiteral("/missing-folder/x.bmp");
        // The folder in the target path does not exist, so the write fails; the prompts are the
        // open dialog, the Save As dialog and the error message.
        prompts.answer(path).answer(target);
        prompts.nextFilterIndex = 1;
        TMainForm form({}, &prompts);
        form.actFileOpen->trigger();
        form.RecordUndoSnapshot(form.WorkImage);
        form.actFileSaveAs->trigger();
        QVERIFY(prompts.errors.isEmpty());
        QCOMPARE(prompts.prompts.size(), size_t(3));
        const ScriptedUserPrompts::Prompt &message = prompts.prompts.back();
        QCOMPARE(message.kind, Kind::Message);
        QCOMPARE(message.caption, QStringLiteral("☆ 오보 앨범 이미지 편집 ☆"));
        // The message gives a negative error code, only the file name without its folder, and 24
        // as the colour bits.
        QRegularExpression text(QStringLiteral("^이미지를 저장할 수 없습니다\\. \\{ Error Code -> "
                                               "-\\d+\\}\n\n파일이름 : x\\.bmp\n컬러비트 : 24$"));
        QVERIFY2(text.match(message.text).hasMatch(), qPrintable(message.text));
        QVERIFY(!QFile::exists(target));
        QVERIFY(form.Modified);
        QCOMPARE(form.History().MenuEntries().first(), target); // listed whatever the result
    }

    // Without a picture, Save and Save As each show one message and open no file dialog.
    void saveWithoutImage() {
        ScriptedUserPrompts prompts;
        TMainForm form({}, &prompts);
        form.actFileSave->trigger();
        form.actFileSaveAs->trigger();
        QCOMPARE(prompts.prompts.size(), size_t(2));
        for (const auto &prompt : prompts.prompts) {
            QCOMPARE(prompt.kind, Kind::Message);
            QCOMPARE(prompt.text, QStringLiteral("저장할 이미지가 없습니다."));
        }
    }

    void historyListsSevenNewestOpens() {
        ScriptedUserPrompts prompts;
        QStringList paths;
        // Eight files, each with its own seed, and one queued reply for each of the eight opens
        // below.
        for (int i = 0; i < 8; ++i) {
            paths << Write(dir_ + QStringLiteral("/p%1.bmp").arg(i), imaging::FILE_BMP, i);
            prompts.answer(paths.last());
        }
        TMainForm form({}, &prompts);
        QVERIFY(form.TBXSubmenuItemHistory->actions().isEmpty());
        for (int i = 0; i < 8; ++i)
            form.actFileOpen->trigger();
        QStringList captions;
        for (QAction *item : form.TBXSubmenuItemHistory->actions())
            captions << item->data().toString();
        // Seven entries, newest first: p7 down to p1; p0, opened first, has dropped off.
        QStringList expected = paths.mid(1);
        std::reverse(expected.begin(), expected.end());
        QCOMPARE(captions, expected);

        // A listed file opened again keeps its place.
        prompts.answer(paths.at(3));
        form.actFileOpen->trigger();
        QCOMPARE(form.History().MenuEntries(), expected);

        // Choosing an entry opens it; a vanished file is reported.
        form.HistoryItemClick(form.TBXSubmenuItemHistory->actions().at(2));
        QCOMPARE(form.CurrentFileName, expected.at(2));
        QFile::remove(expected.at(0));
        form.HistoryItemClick(form.TBXSubmenuItemHistory->actions().at(0));
        QCOMPARE(prompts.prompts.back().text, QStringLiteral("파일을 찾을 수 없습니다."));
        QCOMPARE(form.CurrentFileName, expected.at(2));
        QVERIFY(prompts.errors.isEmpty());

        // Another window finds the same history at start.
        TMainForm later({}, &prompts);
        QCOMPARE(later.TBXSubmenuItemHistory->actions().size(), 7);
    }

    void historyKeepsAmpersandsInCaptions() {
        const QString path = Write(dir_ + QStringLiteral("/R&D.bmp"), imaging::FILE_BMP);
        ScriptedUserPrompts prompts;
        prompts.answer(path);
        TMainForm form({}, &prompts);
        form.actFileOpen->trigger();
        QAction *item = form.TBXSubmenuItemHistory->actions().value(0);
        QVERIFY(item);
        // In Qt menu texts "&" marks a shortcut, so the visible text doubles it, while the
        // action's data keeps the plain path used to open the file.
        QCOMPARE(item->text(), QString(path).replace(QStringLiteral("&"), QStringLiteral("&&")));
        QCOMPARE(item->data().toString(), path);
    }

    // The rows are built from home_ before the test body runs, so the image is written in the
    // body, before the form is created.
    void startsWithTheCallersImage_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("opened");
        const QString image = home_.filePath(QStringLiteral("cmdline/start.png"));
        // "4242" sits in the first argument place and the image in the last. An empty first
        // argument, a missing file, or no image argument at all leaves the document empty, as the
        // rows show.
        QTest::newRow("window and image") << QStringList{QStringLiteral("4242"), image} << true;
        QTest::newRow("image only") << QStringList{image} << true;
        QTest::newRow("window only") << QStringList{QStringLiteral("4242")} << false;
        QTest::newRow("missing image")
            << QStringList{QStringLiteral("4242"), image + QStringLiteral(".gone")} << false;
        QTest::newRow("empty window") << QStringList{QString(), image} << false;
    }
    void startsWithTheCallersImage() {
        QFETCH(QStringList, arguments);
        QFETCH(bool, opened);
        QDir().mkpath(home_.filePath(QStringLiteral("cmdline")));
        Write(home_.filePath(QStringLiteral("cmdline/start.png")), imaging::FILE_PNG);
        ScriptedUserPrompts prompts;
        TMainForm form(arguments, &prompts);
        bool shownWithImage = false;
        // Records whether the picture was already loaded when the window was first shown.
        connect(&form, &TMainForm::firstShown, this, [&] { shownWithImage = form.WorkImage.allocated(); });
        form.show();
        QCOMPARE(shownWithImage, opened);
        QCOMPARE(form.OriginalImage.allocated(), opened);
        QCOMPARE(form.WorkImage.bitsPerPixel, opened ? 24 : 0);
        QVERIFY(!form.History().Exists()); // the command line does not touch the history
        // Even a missing image raises no prompt.
        QVERIFY(prompts.prompts.empty());
        // OrderCode is checked only for its length of 7 and a first character other than '0'.
        QVERIFY(form.OrderCode.size() == 7 && form.OrderCode.at(0) != QLatin1Char('0'));
    }
};

QTEST_MAIN(TestFileFlows)
#include "tst_fileflows.moc"
