// The undo history: snapshot files, the cycling Undo, the limit, deleting the
// files, failures; and the main window's Undo and revert to the original.
#include "app/FrmMain.h"
#include "app/uUndoHistory.h"
#include "imaging/codecs/Codecs.h"
#include "platform/Folders.h"
#include "platform/UserPrompts.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using imaging::Bitmap;
using imaging::Color;

namespace {

Bitmap Solid(Color color, int width = 16, int height = 12) {
    Bitmap b;
    imaging::CreateBitmap(b, width, height, 24);
    imaging::FillBitmap(b, color);
    return b;
}

// The colour of a snapshot read back (JPEG: within a few levels).
bool Near(const Bitmap &b, Color expected) {
    if (!b.allocated())
        return false;
    const Color c = imaging::GetPixelColor(b, b.width / 2, b.height / 2);
    const auto close = [](int a, int e) { return std::abs(a - e) <= 4; };
    return close(imaging::ColorR(c), imaging::ColorR(expected)) &&
           close(imaging::ColorG(c), imaging::ColorG(expected)) &&
           close(imaging::ColorB(c), imaging::ColorB(expected));
}

constexpr Color kRed = 0x0000FF, kGreen = 0x00FF00, kBlue = 0xFF0000, kGrey = 0x808080;

} // namespace

class TestUndo : public QObject {
    Q_OBJECT
    QTemporaryDir home_;
    QString folder_;
    int counter_ = 0;

    // Snapshots into the test's own folder under distinct names.
    std::unique_ptr<ovo::TUndoHistory> NewHistory() {
        return std::make_unique<ovo::TUndoHistory>(
            [this] { return folder_; }, [this] { return QStringLiteral("PIC%1.JPG").arg(++counter_); });
    }

private slots:
    void initTestCase() { qputenv("OVO_HOME", home_.path().toUtf8()); }

    void init() {
        folder_ = home_.filePath(QString::fromLatin1(QTest::currentTestFunction())) + QLatin1Char('/');
        QDir().mkpath(folder_);
    }

    void undoCyclesThroughTheSnapshots() {
        auto history = NewHistory();
        Bitmap nothing;
        QVERIFY(!history->Undo(nothing)); // empty history: nothing
        for (Color c : {kRed, kGreen, kBlue})
            history->Record(Solid(c));
        QCOMPARE(history->Files().size(), 3);
        QCOMPARE(history->Index(), uint8_t(2));
        // A, B, C, then Undo shows b, a, c, b.
        Bitmap image = Solid(kGrey);
        const std::pair<Color, uint8_t> expected[] = {{kGreen, 1}, {kRed, 0}, {kBlue, 2}, {kGreen, 1}};
        for (const auto &[colour, index] : expected) {
            QVERIFY(history->Undo(image));
            QVERIFY(Near(image, colour));
            QCOMPARE(history->Index(), index);
            QCOMPARE(image.viewPerspective, int(imaging::TOP_LEFT));
        }
        // The files are JPEG snapshots in the folder.
        history->WaitForWrites();
        for (const QString &path : history->Files()) {
            QVERIFY(path.startsWith(folder_));
            imaging::FileInfo info;
            QCOMPARE(imaging::GetFileInfo(ovo::NativePath(path), info), int(imaging::SUCCESS));
            QCOMPARE(info.format, int(imaging::FILE_JPEG));
            QCOMPARE(info.bitsPerPixel, 24);
        }
    }

    void singleSnapshotUndoShowsItAgain() {
        auto history = NewHistory();
        history->Record(Solid(kBlue));
        Bitmap image = Solid(kRed);
        QVERIFY(history->Undo(image));
        QVERIFY(Near(image, kBlue));
        QCOMPARE(history->Index(), uint8_t(0));
    }

    void limitKeepsThirtyAndDeletesTheOldest() {
        auto history = NewHistory();
        for (int i = 0; i < 30; ++i)
            history->Record(Solid(imaging::MakeColor(uint8_t(i * 8), 0, 0), 8, 8));
        history->WaitForWrites();
        const QStringList before = history->Files();
        QCOMPARE(before.size(), 30);
        history->Record(Solid(kGreen, 8, 8));
        history->WaitForWrites();
        const QStringList after = history->Files();
        QCOMPARE(after.size(), 30);
        QCOMPARE(after.first(), before.at(1));
        QVERIFY(!QFile::exists(before.first()));
        QCOMPARE(history->Index(), uint8_t(29));
        QCOMPARE(QDir(folder_).entryList(QDir::Files).size(), 30);
    }

    void twoSnapshotsInOneMillisecondKeepTheirOwnFiles() {
        // The time name repeats within a millisecond; a basket file may hold it too.
        QFile basket(folder_ + QStringLiteral("PIC20051_1_2.JPG"));
        QVERIFY(basket.open(QIODevice::WriteOnly));
        basket.write("basket");
        basket.close();
        ovo::TUndoHistory history([this] { return folder_; },
                                  [] { return QStringLiteral("PIC20051_1.JPG"); });
        for (Color c : {kRed, kGreen, kBlue})
            history.Record(Solid(c));
        const QStringList files = history.Files();
        QCOMPARE(files, QStringList({folder_ + QStringLiteral("PIC20051_1.JPG"),
                                     folder_ + QStringLiteral("PIC20051_1_1.JPG"),
                                     folder_ + QStringLiteral("PIC20051_1_3.JPG")}));
        Bitmap image;
        QVERIFY(history.Undo(image)); // index 2 -> 1
        QVERIFY(Near(image, kGreen));
        QVERIFY(history.Undo(image)); // 1 -> 0
        QVERIFY(Near(image, kRed));
        history.WaitForWrites();
        QVERIFY(basket.open(QIODevice::ReadOnly));
        QCOMPARE(basket.readAll(), QByteArray("basket"));
    }

    void deletedFilesLeaveTheImageAlone() {
        auto history = NewHistory();
        history->Record(Solid(kRed));
        history->Record(Solid(kGreen));
        history->WaitForWrites();
        // Someone else deleted a snapshot: Undo onto it changes nothing, the index moves.
        QVERIFY(QFile::remove(history->Files().at(0)));
        Bitmap image = Solid(kGrey);
        QVERIFY(!history->Undo(image));
        QVERIFY(Near(image, kGrey));
        QCOMPARE(history->Index(), uint8_t(0));
        // A snapshot that cannot be read changes nothing either.
        QFile broken(history->Files().at(1));
        QVERIFY(broken.open(QIODevice::WriteOnly | QIODevice::Truncate));
        broken.write("not a picture");
        broken.close();
        QVERIFY(!history->Undo(image));
        QVERIFY(Near(image, kGrey));
        // DeleteFiles removes the files but keeps the entries.
        history->DeleteFiles();
        QCOMPARE(history->Files().size(), 2);
        QVERIFY(QDir(folder_).entryList(QDir::Files).isEmpty());
        QVERIFY(!history->Undo(image));
        QVERIFY(Near(image, kGrey));
    }

    void deleteFilesRemovesSnapshotsStillBeingWritten() {
        auto history = NewHistory();
        for (int i = 0; i < 3; ++i)
            history->Record(Solid(kRed, 1500, 1000));
        history->DeleteFiles(); // at once, while the writer is busy
        history->WaitForWrites();
        QVERIFY(QDir(folder_).entryList(QDir::Files).isEmpty());
        QCOMPARE(history->Files().size(), 3);
    }

    void undoWaitsForTheSnapshotItNeeds() {
        auto history = NewHistory();
        history->Record(Solid(kRed, 2000, 1500));
        history->Record(Solid(kBlue, 2000, 1500));
        Bitmap image;
        QVERIFY(history->Undo(image)); // the first snapshot may still be on its way
        QVERIFY(Near(image, kRed));
        QCOMPARE(image.width, 2000);
    }

    void failedSnapshotsLeaveTheList() {
        ovo::TUndoHistory history([this] { return folder_ + QStringLiteral("missing/"); },
                                  [this] { return QStringLiteral("PIC%1.JPG").arg(++counter_); });
        history.Record(Solid(kRed));
        history.WaitForWrites();
        QVERIFY(history.Files().isEmpty());
        QCOMPARE(history.Index(), uint8_t(255)); // number of entries - 1, as a byte
        Bitmap image = Solid(kGrey);
        QVERIFY(!history.Undo(image));
        QVERIFY(Near(image, kGrey));
        // Nothing without pixels.
        history.Record(Bitmap{});
        history.WaitForWrites();
        QVERIFY(history.Files().isEmpty());
    }

    // ---------------------------------------------------------------- the main window

    void windowUndoAndRevert() {
        ovo::ScriptedUserPrompts prompts;
        TMainForm form({}, &prompts);
        // Undo and revert without a document.
        form.actEditUndo->trigger();
        QVERIFY(!form.WorkImage.allocated());
        form.Modified = true;
        form.TBXItemOriginalImg->trigger();
        QVERIFY(!form.Modified);
        QVERIFY(!form.WorkImage.allocated());

        // An opened picture: Undo right after the open does nothing.
        const QString path = folder_ + QStringLiteral("photo.bmp");
        QCOMPARE(imaging::SaveBitmap(ovo::NativePath(path), Solid(kRed, 40, 30), imaging::FILE_BMP, 24, 2),
                 int(imaging::SUCCESS));
        form.OpenImageFile(path);
        QVERIFY(form.WorkImage.allocated());
        const Bitmap opened = form.WorkImage;
        form.actEditUndo->trigger();
        QCOMPARE(form.WorkImage, opened);

        // A command records a snapshot in the basket folder and marks the change.
        form.actImageRotateR90->trigger();
        QCOMPARE(form.WorkImage.width, 30);
        QVERIFY(form.Modified);
        const QStringList files = form.UndoHistory.Files();
        QCOMPARE(files.size(), 1);
        QVERIFY(files.first().startsWith(ovo::ShoppingBasketFolder()));
        QVERIFY(QFileInfo(files.first()).fileName().startsWith(QStringLiteral("PIC")));
        form.actEditUndo->trigger(); // the only entry: the same state again
        QCOMPARE(form.WorkImage.width, 30);
        QVERIFY(Near(form.WorkImage, kRed));

        // Revert: the picture as opened, the history untouched, not modified.
        form.TBXItemOriginalImg->trigger();
        QCOMPARE(form.WorkImage, opened);
        QVERIFY(!form.Modified);
        QCOMPARE(form.UndoHistory.Files(), files);
        form.actEditUndo->trigger();
        QCOMPARE(form.WorkImage.width, 30);

        // Opening again deletes the snapshot files (the entries stay).
        form.UndoHistory.WaitForWrites();
        QVERIFY(QFile::exists(files.first()));
        form.OpenImageFile(path);
        QVERIFY(!QFile::exists(files.first()));
        QCOMPARE(form.UndoHistory.Files(), files);
        form.actEditUndo->trigger();
        QCOMPARE(form.WorkImage, opened);
    }

    void windowDeletesSnapshotsWhenClosed() {
        QString snapshot;
        {
            ovo::ScriptedUserPrompts prompts;
            TMainForm form({}, &prompts);
            form.WorkImage = Solid(kGreen, 20, 20);
            form.actImageFlipH->trigger();
            snapshot = form.UndoHistory.Files().value(0);
            form.UndoHistory.WaitForWrites();
            QVERIFY(QFile::exists(snapshot));
            form.Modified = false;
        }
        QVERIFY(!snapshot.isEmpty());
        QVERIFY(!QFile::exists(snapshot));
    }
};

QTEST_MAIN(TestUndo)
#include "tst_undo.moc"
