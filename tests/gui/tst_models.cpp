// The models under the main window, without it: the document and its save
// table, the work history, the command pattern and the caller's window id.
#include "app/FrmAbout.h"
#include "app/FrmMain.h"
#include "app/uCommand.h"
#include "app/uDocument.h"
#include "app/uDownload.h"
#include "app/uNotifyCaller.h"
#include "app/uWorkHistory.h"
#include "imaging/codecs/Codecs.h"

#include <QFile>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>

#include <stdexcept>

using namespace ovo;

namespace {

// A 4-bit picture stored bottom-left whose pixels tell rows and columns apart.
imaging::Bitmap FourBitPicture() {
    // The picture is 6×4 at 4 bits per pixel, stored bottom-left.
    imaging::Bitmap bitmap;
    imaging::CreateBitmap(bitmap, 6, 4, 4, imaging::BOTTOM_LEFT);
    // Red rises 40 per column (0 to 200) and green 60 per row (0 to 180).
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x)
            imaging::PutPixelColor(bitmap, x, y, imaging::MakeColor(uint8_t(x * 40), uint8_t(y * 60), 0));
    return bitmap;
}

// Counts each hook the command machinery calls, so tests can check how often snapshots, finishes
// and progress toggles happen; CommandImage hands out the image member.
class FakeHost : public TCommandHost {
public:
    imaging::Bitmap image;
    int snapshots = 0, finished = 0, progressOn = 0, progressOff = 0;
    imaging::Bitmap &CommandImage() override { return image; }
    void RecordUndoSnapshot(const imaging::Bitmap &) override { ++snapshots; }
    void ProgressCallbackOn() override { ++progressOn; }
    void ProgressCallbackOff() override { ++progressOff; }
    void FinishCommand() override { ++finished; }
};

} // namespace

class TestModels : public QObject {
    Q_OBJECT
    QTemporaryDir home_;

private slots:
    // Points OVO_HOME at the temporary directory for every slot.
    void initTestCase() { qputenv("OVO_HOME", home_.path().toUtf8()); }

    // ------------------------------------------------------------ save table

    void saveBitsPerPixel_data() {
        // index picks a save-table row, depths are the requested bit depths, and passed are the
        // depths SaveBitsPerPixel must return for each.
        QTest::addColumn<int>("index");
        QTest::addColumn<QList<int>>("depths");
        QTest::addColumn<QList<int>>("passed");
        const QList<int> depths{1, 4, 8, 16, 24, 32};
        // JPEG keeps 16 and turns every other depth into 24.
        QTest::newRow("jpg") << 1 << depths << QList<int>{24, 24, 24, 16, 24, 24};
        QTest::newRow("bmp") << 2 << depths << depths;
        QTest::newRow("pcx") << 3 << depths << depths;
        QTest::newRow("tif") << 4 << depths << depths;
        // GIF keeps 1, 4 and 8 and caps anything deeper at 8.
        QTest::newRow("gif") << 5 << depths << QList<int>{1, 4, 8, 8, 8, 8};
        // WMF and EMF keep only 8; every other depth becomes 24.
        QTest::newRow("wmf") << 6 << depths << QList<int>{24, 24, 8, 24, 24, 24};
        QTest::newRow("emf") << 7 << depths << QList<int>{24, 24, 8, 24, 24, 24};
        QTest::newRow("xpm") << 8 << depths << QList<int>{24, 24, 8, 16, 24, 32};
        QTest::newRow("cat") << 9 << depths << QList<int>{1, 4, 8, 24, 24, 24};
        QTest::newRow("psd") << 10 << depths << QList<int>{1, 4, 8, 24, 24, 24};
        QTest::newRow("png") << 11 << depths << QList<int>{1, 4, 8, 24, 24, 32};
        QTest::newRow("tga") << 12 << depths << QList<int>{24, 24, 8, 16, 24, 32};
        QTest::newRow("ras") << 13 << depths << QList<int>{1, 4, 8, 24, 24, 32};
        QTest::newRow("pct") << 14 << depths << QList<int>{1, 4, 8, 24, 24, 24};
    }
    void saveBitsPerPixel() {
        QFETCH(int, index);
        QFETCH(QList<int>, depths);
        QFETCH(QList<int>, passed);
        // Looks up the row by index, then checks each requested depth against the expected one.
        const SaveFormatRow *row = SaveRowByIndex(index);
        QVERIFY(row);
        for (qsizetype i = 0; i < depths.size(); ++i)
            QCOMPARE(SaveBitsPerPixel(*row, depths[i]), passed[i]);
    }

    void saveRowsByNameAndIndex() {
        // Valid indexes run from 1 to 14; 0 and 15 give null.
        QVERIFY(!SaveRowByIndex(0) && !SaveRowByIndex(15));
        QCOMPARE(SaveRowByIndex(1)->format, int(imaging::FILE_JPEG));
        QCOMPARE(SaveRowByIndex(11)->format, int(imaging::FILE_PNG));
        QCOMPARE(SaveRowByIndex(14)->format, int(imaging::FILE_PICT));
        // Only the last extension of the file name counts, and it is matched regardless of letter
        // case. .jff and .jpeg have no save row, and a dot in a directory name is ignored.
        QCOMPARE(SaveRowByFileName(QStringLiteral("/a/b.JPG"))->index, 1);
        QCOMPARE(SaveRowByFileName(QStringLiteral("/a/b.tga"))->index, 12);
        QVERIFY(!SaveRowByFileName(QStringLiteral("/a/b.jff")));
        QVERIFY(!SaveRowByFileName(QStringLiteral("/a/b.jpeg")));
        QVERIFY(!SaveRowByFileName(QStringLiteral("/a.jpg/b")));
    }

    void saveAsPath() {
        const SaveFormatRow &jpeg = *SaveRowByIndex(1);
        // An extension that does not match the row is kept, and the row's extension is appended
        // after it.
        QCOMPARE(SaveAsPath(QStringLiteral("/d/x.png"), jpeg), QStringLiteral("/d/x.png.jpg"));
        // A matching extension, in any letter case, leaves the path unchanged.
        QCOMPARE(SaveAsPath(QStringLiteral("/d/x.JPG"), jpeg), QStringLiteral("/d/x.JPG"));
        QCOMPARE(SaveAsPath(QStringLiteral("/d/x"), jpeg), QStringLiteral("/d/x.jpg"));
        QCOMPARE(SaveAsPath(QStringLiteral("/d/x.bmp"), *SaveRowByIndex(2)), QStringLiteral("/d/x.bmp"));
    }

    void dialogTexts() {
        QCOMPARE(OpenDialogTitle(), QStringLiteral("이미지 파일 열기"));
        QCOMPARE(SaveDialogTitle(), QStringLiteral("다른이름으로 저장..."));
        // ToDialogFilter produces Qt's ";;"-separated filter string; the save filter has one entry
        // for each of the 14 rows.
        const QStringList save = ToDialogFilter(SaveDialogFilter()).split(QStringLiteral(";;"));
        QCOMPARE(save.size(), 14);
        QCOMPARE(save.first(), QStringLiteral("(JPG) Jpeg Files (*.jpg)"));
        QCOMPARE(save.at(10), QStringLiteral("(PNG) Portable Network Graphics Files (*.png)"));
        const QStringList open = ToDialogFilter(OpenDialogFilter()).split(QStringLiteral(";;"));
        // The open filter has 23 entries, and the first one lists every extension that opens.
        QCOMPARE(open.size(), 23);
        QCOMPARE(open.at(3), QStringLiteral("Pcx files (*.pcx *.dcx)"));
        QCOMPARE(open.at(7), QStringLiteral("Jpeg files (*.jpg *.jff *.jtf)"));
        for (const char *pattern : {"*.cr2", "*.heic", "*.webp", "*.jpeg", "*.tiff"})
            QVERIFY2(open.first().contains(QLatin1String(pattern)), pattern);
        // Every extension of the save table opens.
        for (const SaveFormatRow &row : SaveFormatTable())
            QVERIFY2(open.first().contains(QLatin1Char('*') + QLatin1String(row.extension)), row.extension);
    }

    // ------------------------------------------------------------ records

    void loadAndNormalise() {
        const QString path = home_.filePath(QStringLiteral("four.bmp"));
        const imaging::Bitmap source = FourBitPicture();
        // Writes the 4-bit picture as a BMP so the load path meets a 4-bit file.
        QCOMPARE(imaging::SaveBitmap(NativePath(path), source, imaging::FILE_BMP, 4, 2),
                 int(imaging::SUCCESS));
        imaging::Bitmap record;
        // Loading keeps the file's 4 bits per pixel; NormaliseWorkImage then makes it 24-bit and
        // top-left.
        QVERIFY(LoadImageFile(path, record));
        QCOMPARE(record.bitsPerPixel, 4);
        NormaliseWorkImage(record);
        QCOMPARE(record.bitsPerPixel, 24);
        QCOMPARE(record.viewPerspective, int(imaging::TOP_LEFT));
        // GetPixelColor addresses pixels by logical coordinates, so the flip from bottom-left is
        // invisible and every colour must survive the depth change.
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 6; ++x)
                QCOMPARE(imaging::GetPixelColor(record, x, y), imaging::GetPixelColor(source, x, y));

        // A bottom-left 24-bit picture is only reordered.
        imaging::Bitmap bottomUp = record;
        // Flipping a normalised copy back to bottom-left and normalising again must give
        // byte-identical pixel data.
        imaging::ChangeBitmapViewPerspective(bottomUp, bottomUp, imaging::BOTTOM_LEFT);
        NormaliseWorkImage(bottomUp);
        QCOMPARE(bottomUp.viewPerspective, int(imaging::TOP_LEFT));
        QCOMPARE(bottomUp.data, record.data);
    }

    void loadFailureLeavesEmptyRecord() {
        const QString junk = home_.filePath(QStringLiteral("junk.jpg"));
        QFile file(junk);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("not a picture at all");
        file.close();
        // The record starts out holding pixels, so the check below shows that a failed load clears
        // it.
        imaging::Bitmap record = FourBitPicture();
        QVERIFY(!LoadImageFile(junk, record));
        QVERIFY(!record.allocated());
        // A missing file and an empty path also return false.
        QVERIFY(!LoadImageFile(home_.filePath(QStringLiteral("missing.png")), record));
        QVERIFY(!LoadImageFile(QString(), record));
    }

    void documentRecords() {
        TImageDocument document;
        document.WorkImage = FourBitPicture();
        // CopyToOriginal must make a deep copy: changing the first byte of WorkImage leaves
        // OriginalImage untouched.
        document.CopyToOriginal();
        QCOMPARE(document.OriginalImage, document.WorkImage);
        document.WorkImage.data[0] ^= 0xFF;
        QVERIFY(document.OriginalImage != document.WorkImage); // an independent copy
        // ResetImages empties both the work image and the original.
        document.ResetImages();
        QVERIFY(!document.HasImage());
        QVERIFY(!document.OriginalImage.allocated());
    }

    // ------------------------------------------------------------ work history

    void historyKeepsSevenNewestFirst() {
        // The file does not exist until the first entry is added.
        TWorkHistory history(home_.filePath(QStringLiteral("h1.DAT")));
        QVERIFY(!history.Exists());
        QVERIFY(history.MenuEntries().isEmpty());
        QStringList paths;
        for (int i = 1; i <= 8; ++i) {
            paths << QStringLiteral("/photos/%1.jpg").arg(i);
            // Eight adds into a seven-entry history drop /photos/1.jpg; Lines keeps the oldest
            // first, and MenuEntries reverses that order.
            QVERIFY(history.AddToHistory(paths.last()));
        }
        QCOMPARE(history.Lines(), paths.mid(1));
        QStringList newest = paths.mid(1);
        std::reverse(newest.begin(), newest.end());
        QCOMPARE(history.MenuEntries(), newest);

        // A listed path keeps its place; letter case makes another path.
        QVERIFY(history.AddToHistory(QStringLiteral("/photos/5.jpg")));
        QCOMPARE(history.Lines(), paths.mid(1));
        // The different letter case makes a new entry, which evicts the oldest line,
        // /photos/2.jpg, and leaves 3 to 8 followed by 5.JPG.
        QVERIFY(history.AddToHistory(QStringLiteral("/photos/5.JPG")));
        QCOMPARE(history.Lines().size(), 7);
        QCOMPARE(history.Lines().last(), QStringLiteral("/photos/5.JPG"));
        QVERIFY(history.Lines().contains(QStringLiteral("/photos/5.jpg")));

        // Blank paths are not stored.
        QVERIFY(history.AddToHistory(QStringLiteral("   ")));
        QCOMPARE(history.Lines().size(), 7);
    }

    void historyFileFormat() {
        const QString name = home_.filePath(QStringLiteral("h2.DAT"));
        TWorkHistory history(name);
        history.AddToHistory(QStringLiteral("/a/사진 1.jpg"));
        history.AddToHistory(QStringLiteral("/b/two.png"));
        QFile file(name);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Each path is written in the order added and ends with CR LF.
        QCOMPARE(file.readAll(), QByteArray("/a/\xEC\x82\xAC\xEC\xA7\x84 1.jpg\r\n/b/two.png\r\n"));
        // An empty file exists before the first entry in a file written by
        // hand: it lists nothing.
        QFile empty(home_.filePath(QStringLiteral("h3.DAT")));
        QVERIFY(empty.open(QIODevice::WriteOnly));
        empty.close();
        // A zero-byte file counts as existing but yields no lines.
        QVERIFY(TWorkHistory(empty.fileName()).Exists());
        QVERIFY(TWorkHistory(empty.fileName()).Lines().isEmpty());
    }

    // ------------------------------------------------------------ command pattern

    void commandWithoutPixelsDoesNothing() {
        FakeHost host;
        bool ran = false;
        // With no pixels in the host image, RunImageCommand returns false without running the
        // work, taking a snapshot or finishing.
        QVERIFY(!RunImageCommand(host, [&] { ran = true; }));
        QVERIFY(!ran);
        QCOMPARE(host.finished, 0);
        QCOMPARE(host.snapshots, 0);
        {
            // Needs::Nothing makes the scope true even with no pixels, and leaving the block calls
            // FinishCommand exactly once.
            TCommandScope anyway(host, TCommandScope::Needs::Nothing);
            QVERIFY(bool(anyway));
        }
        QCOMPARE(host.finished, 1);
    }

    void commandRecordsAndFinishes() {
        FakeHost host;
        host.image = FourBitPicture();
        // Work that returns nothing counts as a change: one snapshot, one finish and a true
        // result.
        QVERIFY(RunImageCommand(host, [&] { imaging::FillBitmap(host.image, 0); }));
        QCOMPARE(host.snapshots, 1);
        QCOMPARE(host.finished, 1);
        // Work that reports no change records nothing but still finishes.
        QVERIFY(!RunImageCommand(host, [] { return false; }));
        QCOMPARE(host.snapshots, 1);
        QCOMPARE(host.finished, 2);
        // No override cursor is left set once the commands return.
        QVERIFY(!QGuiApplication::overrideCursor());
    }

    void commandErrorsAreSwallowed() {
        FakeHost host;
        host.image = FourBitPicture();
        // Both a std::exception and a thrown int are caught; neither is recorded, and
        // FinishCommand still runs once each.
        QVERIFY(!RunImageCommand(host, [] { throw std::runtime_error("broken"); }));
        QVERIFY(!RunImageCommand(host, [] { throw 42; }));
        QCOMPARE(host.snapshots, 0);
        QCOMPARE(host.finished, 2);
        QVERIFY(!QGuiApplication::overrideCursor());
    }

    void dialogCommandPausesProgress() {
        FakeHost host;
        host.image = FourBitPicture();
        {
            TCommandScope command(host);
            int depthInDialog = 0, offInDialog = 0, onInDialog = 0;
            // By the time the dialog runs, the 4-bit image has been converted to 24 bits, and
            // progress has been switched off once and not yet back on.
            QVERIFY(command.ShowDialog([&] {
                depthInDialog = host.image.bitsPerPixel;
                offInDialog = host.progressOff;
                onInDialog = host.progressOn;
                return true;
            }));
            QCOMPARE(depthInDialog, 24);
            QCOMPARE(offInDialog, 1);
            QCOMPARE(onInDialog, 0);
            // A throwing dialog is caught and reported as false.
            QVERIFY(!command.ShowDialog([]() -> bool { throw std::runtime_error("dialog failed"); }));
        }
        // After both dialogs and the end of the scope, off and on have each been called twice, and
        // the scope finishes once.
        QCOMPARE(host.progressOff, 2);
        QCOMPARE(host.progressOn, 2);
        QCOMPARE(host.finished, 1);
    }

    // ------------------------------------------------------------ banner download

    void downloadReplacesOnlyWithCompleteFiles() {
        // A local server answers any request with whatever reply holds at that moment and then
        // closes, so each case sets reply before calling DownloadFile.
        QByteArray reply;
        QTcpServer server;
        QVERIFY(server.listen(QHostAddress::LocalHost));
        connect(&server, &QTcpServer::newConnection, this, [&] {
            QTcpSocket *socket = server.nextPendingConnection();
            connect(socket, &QTcpSocket::readyRead, socket, [socket, &reply] {
                socket->readAll();
                socket->write(reply);
                socket->disconnectFromHost();
            });
        });
        const QUrl url(QStringLiteral("http://127.0.0.1:%1/ovoeditor/ovomagic.gif").arg(server.serverPort()));
        // The file sits in a subdirectory that the test never creates itself.
        const QString path = home_.filePath(QStringLiteral("OVO Image Editor/ovomagic.gif"));
        const auto content = [&path] {
            QFile file(path);
            // "(none)" marks a file that cannot be read, so its absence shows up in the
            // comparison.
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(none)");
        };

        reply = "HTTP/1.1 200 OK\r\nContent-Length: 6\r\nConnection: close\r\n\r\nGIF89a";
        QVERIFY(DownloadFile(url, path));
        QCOMPARE(content(), QByteArray("GIF89a"));

        reply = "HTTP/1.1 404 Not Found\r\nContent-Length: 9\r\nConnection: close\r\n\r\nnot found";
        // A 404, a 10-byte body over the 8-byte limit and a file: URL all fail. The earlier file
        // must then still hold the first download, so only a complete successful fetch replaces
        // it.
        QVERIFY(!DownloadFile(url, path));
        reply = "HTTP/1.1 200 OK\r\nContent-Length: 10\r\nConnection: close\r\n\r\nGIF89a0123";
        QVERIFY(!DownloadFile(url, path, 5000, 8)); // larger than allowed
        QVERIFY(!DownloadFile(QUrl::fromLocalFile(path), path));
        QCOMPARE(content(), QByteArray("GIF89a"));
    }

    // ------------------------------------------------------------ small routines

    void callerWindowArgument() {
        // Decimal and 0x-prefixed hex are both accepted; text that is not a number, and an empty
        // string, give 0.
        QCOMPARE(CallerWindowFromArgument(QStringLiteral("12345")), quint64(12345));
        QCOMPARE(CallerWindowFromArgument(QStringLiteral("0x1e00007")), quint64(0x1e00007));
        QCOMPARE(CallerWindowFromArgument(QStringLiteral("window")), quint64(0));
        QCOMPARE(CallerWindowFromArgument(QString()), quint64(0));
    }

    void orderCode() {
        const auto scripted = [](int value, int shift) {
            return [value, shift](int n) { return n == 9999999 ? value : shift; };
        };
        // Traced: value 0 gives 7000000 and 123 gives 7000123, while 9999998 passes through
        // unchanged unless shift is 8.
        QCOMPARE(TMainForm::MakeOrderCode(scripted(0, 0)), QStringLiteral("7000000"));
        QCOMPARE(TMainForm::MakeOrderCode(scripted(123, 0)), QStringLiteral("7000123"));
        QCOMPARE(TMainForm::MakeOrderCode(scripted(9999998, 0)), QStringLiteral("9999998"));
        QCOMPARE(TMainForm::MakeOrderCode(scripted(9999998, 8)), QStringLiteral("7039062"));
        const QRegularExpression sevenDigits(QStringLiteral("^[1-9][0-9]{6}$"));
        // A fixed seed makes the 2000 draws repeatable; every code must be seven digits with no
        // leading zero.
        QRandomGenerator random(7);
        for (int i = 0; i < 2000; ++i) {
            const QString code = TMainForm::MakeOrderCode([&](int n) { return int(random.bounded(n)); });
            QVERIFY2(sevenDigits.match(code).hasMatch(), qPrintable(code));
        }
    }

    void versionHistory() {
        const QStringList lines = TAboutForm::VersionHistory();
        QCOMPARE(lines.size(), 30);
        // Month and day are not zero-padded, and each date part ends in ". ", after two leading
        // spaces.
        QCOMPARE(TAboutForm::HistoryLine(QDate(2005, 3, 7), QStringLiteral("2.15")),
                 QStringLiteral("  2005. 3. 7. Ovo Image Editor ver 2.15"));
        const QRegularExpression line(
            QStringLiteral("^  (\\d{4})\\. (\\d{1,2})\\. (\\d{1,2})\\. Ovo Image Editor ver \\d\\.\\d\\d$"));
        // Starting from a far-future date lets the first line pass; the strict comparison rules
        // out two lines with the same date.
        QDate previous(9999, 1, 1);
        for (const QString &text : lines) {
            const QRegularExpressionMatch match = line.match(text);
            QVERIFY2(match.hasMatch(), qPrintable(text));
            const QDate date(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
            QVERIFY(date < previous); // newest first
            previous = date;
        }
    }
};

QTEST_MAIN(TestModels)
#include "tst_models.moc"
