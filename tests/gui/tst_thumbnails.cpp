// The thumbnail browser: print-size captions, the JPEG head scanner and the
// camera's embedded thumbnails, the desktop thumbnail cache (hit, stale
// MTime), a large folder filling without blocking, the folder controls, and
// the edit command of the main window.
#include "app/FrmMain.h"
#include "app/uExifThumbnail.h"
#include "app/uSkinWidgets.h"
#include "app/uThumbnailBrowser.h"
#include "app/uThumbnailCache.h"
#include "imaging/codecs/Codecs.h"
#include "platform/UserPrompts.h"

#include <QComboBox>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileSystemModel>
#include <QMenu>
#include <QProcess>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeView>
#include <QtTest>

using ovo::ScriptedUserPrompts;
using Kind = ScriptedUserPrompts::Kind;

namespace {

QString S(const char *text) {
    return QString::fromUtf8(text);
}

// A 24-bit picture of one colour (0x00BBGGRR) with a faint pattern.
QString WritePhoto(const QString &path, int width, int height, int format = imaging::FILE_JPEG,
                   imaging::Color color = 0x00402010) {
    // The fill is written as 0x00BBGGRR, so 0x00402010 means red 0x10, green 0x20, blue 0x40.
    imaging::Bitmap bitmap;
    imaging::CreateBitmap(bitmap, width, height, 24);
    imaging::FillBitmap(bitmap, color);
    // Only the first byte of every seventh row (y = 0, 7, 14, ...) gets y, truncated to 8 bits;
    // the rest keeps the fill, so samples away from the left edge see the plain colour.
    for (int y = 0; y < height; y += 7)
        bitmap.row(y)[0] = uint8_t(y);
    // Returns the path on success and an empty string otherwise, so callers can test with
    // isEmpty().
    return imaging::SaveBitmap(path.toStdString(), bitmap, format, 24, 2) == imaging::SUCCESS ? path
                                                                                              : QString();
}

QByteArray Bytes(const QString &path) {
    QFile file(path);
    // A file that cannot be opened yields an empty array.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A JPEG of width x height with a green embedded thumbnail of thumbW x thumbH
// and the given orientation, made with exiv2's tool; empty when it is missing.
QString PhotoWithExifThumbnail(const QString &folder, const QString &name, int width, int height, int thumbW,
                               int thumbH, int orientation) {
    // The exiv2 tool is looked up on PATH; without it the helper returns empty and the callers
    // skip.
    const QString exiv2 = QStandardPaths::findExecutable(QStringLiteral("exiv2"));
    if (exiv2.isEmpty())
        return {};
    const QString photo = WritePhoto(folder + QLatin1Char('/') + name + QStringLiteral(".jpg"), width, height,
                                     imaging::FILE_JPEG, 0x00FF0000); // blue
    // exiv2's "-it insert" reads the thumbnail from <photo name>-thumb.jpg beside the photo, so
    // that name is required. A blue photo and a green thumbnail let a test tell from the centre
    // colour which one was shown.
    WritePhoto(folder + QLatin1Char('/') + name + QStringLiteral("-thumb.jpg"), thumbW, thumbH,
               imaging::FILE_JPEG,
               0x0000C000); // green
    if (QProcess::execute(exiv2, {QStringLiteral("-it"), QStringLiteral("insert"), photo}) != 0)
        return {};
    // -M sets the EXIF Orientation tag to the given value; a nonzero exit from either exiv2 run
    // gives an empty result.
    if (QProcess::execute(exiv2, {QStringLiteral("-M"),
                                  QStringLiteral("set Exif.Image.Orientation %1").arg(orientation), photo}) !=
        0)
        return {};
    return photo;
}

QColor Centre(const QImage &image) {
    // The centre pixel is far from the patterned left column.
    return image.pixelColor(image.width() / 2, image.height() / 2);
}

} // namespace

// home_ holds everything this run writes; dir_ is the current test's own folder; cacheRoot() is
// the thumbnails folder under the XDG_CACHE_HOME set in initTestCase.
class TestThumbnails : public QObject {
    Q_OBJECT
    QTemporaryDir home_;
    QString dir_;
    QString cacheRoot() const { return home_.filePath(QStringLiteral("cache/thumbnails")); }

private slots:
    void initTestCase() {
        qputenv("OVO_HOME", home_.path().toUtf8());
        // XDG_CACHE_HOME points into the temporary folder, so desktop thumbnail cache entries are
        // written there and not into the user's real cache.
        qputenv("XDG_CACHE_HOME", home_.filePath(QStringLiteral("cache")).toUtf8());
    }

    void init() {
        // Each test gets a folder named after itself, so one test's files never appear in another
        // test's folder listing.
        dir_ = home_.filePath(QString::fromLatin1(QTest::currentTestFunction()));
        QDir().mkpath(dir_);
    }

    // ---------------------------------------------------------------- captions

    void printSizeText_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<QString>("text");
        // The rows bracket pixel-count thresholds: 2048 x 1536 = 3,145,728 reaches the top caption
        // while 3,145,727 stays one step lower, as does 2,880,000; 800 x 600 = 480,000 is the
        // lowest count that is accepted, and 799 x 600 = 479,400 is not.
        QTest::newRow("2048x1536") << 2048 << 1536 << S("10 X 15 인화가능");
        QTest::newRow("2880000") << 2880000 << 1 << S("10 X 12 인화가능");
        QTest::newRow("3145727") << 3145727 << 1 << S("10 X 12 인화가능");
        QTest::newRow("1920000") << 1600 << 1200 << S("8 X 10 인화가능");
        QTest::newRow("1310720") << 1280 << 1024 << S("5 X 7 인화가능");
        QTest::newRow("1228800") << 1280 << 960 << S("D6 인화가능");
        QTest::newRow("786432") << 1024 << 768 << S("4 X 6/D5 인화가능");
        QTest::newRow("800x600") << 800 << 600 << S("3 X 5/D3 인화가능");
        QTest::newRow("799x600") << 799 << 600 << S("인화부적절");
        QTest::newRow("nothing") << 0 << 0 << S("인화부적절");
        // 65536 * 65536 is 2^32, which wraps to 0 in a 32-bit int; the top caption here shows the
        // product is taken without that wrap.
        QTest::newRow("no overflow") << 65536 << 65536 << S("10 X 15 인화가능");
    }
    void printSizeText() {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(QString, text);
        QCOMPARE(TThumbnailBrowser::PrintSizeText(width, height), text);
    }

    void printSizeCaption_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QColor>("color");
        const QColor grey(0x80, 0x80, 0x80), red(Qt::red);
        // Only names ending in ".jpg", in either case, get a print-size caption; PNG and ".jpeg"
        // get the not-a-print-format caption whatever their size. The colour is red below 480,000
        // pixels and grey otherwise.
        QTest::newRow("jpg") << "/p/a.jpg" << 800 << 600 << S("3 X 5/D3 인화가능") << grey;
        QTest::newRow("JPG small") << "/p/a.JPG" << 799 << 600 << S("인화부적절") << red;
        QTest::newRow("png large") << "/p/b.png" << 2048 << 1536 << S("사진인화형식 아님") << grey;
        QTest::newRow("png small") << "/p/b.png" << 799 << 600 << S("사진인화형식 아님") << red;
        QTest::newRow("jpeg") << "/p/c.jpeg" << 2048 << 1536 << S("사진인화형식 아님") << grey;
        // The folder name "p.jpg" does not count: the file name "JPG" has no extension.
        QTest::newRow("no extension") << "/p.jpg/JPG" << 2048 << 1536 << S("사진인화형식 아님") << grey;
    }
    void printSizeCaption() {
        QFETCH(QString, path);
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(QString, text);
        QFETCH(QColor, color);
        QString gotText;
        QColor gotColor;
        TThumbnailBrowser::PrintSizeCaption(path, width, height, gotText, gotColor);
        QCOMPARE(gotText, text);
        QCOMPARE(gotColor, color);
    }

    // ---------------------------------------------------------------- embedded thumbnails

    void jpegHeadScanSurvivesDamage() {
        // A 1600 x 1200 photo with a 160 x 120 embedded thumbnail and orientation 6.
        const QString photo = PhotoWithExifThumbnail(dir_, QStringLiteral("p"), 1600, 1200, 160, 120, 6);
        if (photo.isEmpty())
            QSKIP("exiv2 is not installed");
        const QByteArray bytes = Bytes(photo);
        const auto *data = reinterpret_cast<const uint8_t *>(bytes.constData());
        ovo::TJpegHead head;
        // ScanJpegHead reads the head only: the picture's size, its orientation, and where the
        // thumbnail's bytes lie in the buffer.
        QVERIFY(ovo::ScanJpegHead(data, size_t(bytes.size()), head));
        QCOMPARE(head.width, 1600);
        QCOMPARE(head.height, 1200);
        QCOMPARE(head.orientation, 6);
        QVERIFY(head.thumbnailLength > 100);
        // The offset points at the thumbnail's first byte, the 0xFF that opens a JPEG marker.
        QCOMPARE(uint8_t(bytes[qsizetype(head.thumbnailOffset)]), uint8_t(0xFF));

        // Cut short or damaged heads: never an offset outside the bytes given.
        const int headSize = int(std::min<qsizetype>(bytes.size(), 4096));
        // Every cut length from 0 to headSize is tried; the return value is ignored, and only the
        // bounds of a reported thumbnail are checked.
        for (int cut = 0; cut <= headSize; ++cut) {
            ovo::TJpegHead part;
            ovo::ScanJpegHead(data, size_t(cut), part);
            QVERIFY(part.thumbnailLength == 0 || part.thumbnailOffset + part.thumbnailLength <= size_t(cut));
        }
        // The fixed seed 7 makes the damage the same on every run; each round changes four bytes
        // but never bytes 0 and 1, so the start check still passes and the scanner reads further.
        QRandomGenerator random(7);
        for (int round = 0; round < 3000; ++round) {
            QByteArray damaged = bytes.left(headSize);
            for (int i = 0; i < 4; ++i)
                damaged[qsizetype(2 + random.bounded(headSize - 2))] = char(random.bounded(256));
            ovo::TJpegHead part;
            ovo::ScanJpegHead(reinterpret_cast<const uint8_t *>(damaged.constData()), size_t(damaged.size()),
                              part);
            QVERIFY(part.thumbnailLength == 0 ||
                    part.thumbnailOffset + part.thumbnailLength <= size_t(damaged.size()));
        }
        ovo::TJpegHead none;
        // A GIF signature is not taken for a JPEG head.
        QVERIFY(!ovo::ScanJpegHead(reinterpret_cast<const uint8_t *>("GIF89a"), 6, none));
    }

    void embeddedThumbnailStandsInWhenItFits() {
        const QString fits = PhotoWithExifThumbnail(dir_, QStringLiteral("fits"), 1600, 1200, 160, 120, 6);
        if (fits.isEmpty())
            QSKIP("exiv2 is not installed");
        // The size asked for is 128, with no cache. Orientation 6 turns the 160 x 120 thumbnail
        // upright, so it is scaled to 96 x 128; width and height still report the full photo, and
        // a green centre shows the thumbnail was used.
        ovo::TThumbnailResult result = ovo::LoadThumbnail(fits, 128, nullptr);
        QCOMPARE(result.source, ovo::TThumbnailResult::Embedded);
        QCOMPARE(result.image.size(), QSize(96, 128)); // turned upright
        QCOMPARE(result.width, 1600);
        QCOMPARE(result.height, 1200);
        QVERIFY(Centre(result.image).green() > 150 && Centre(result.image).blue() < 80);

        // A 3:2 picture with a 4:3 (letterboxed) thumbnail, and a thumbnail
        // too small: the picture itself is decoded.
        for (const QString &photo :
             {PhotoWithExifThumbnail(dir_, QStringLiteral("bars"), 1800, 1200, 160, 120, 1),
              PhotoWithExifThumbnail(dir_, QStringLiteral("small"), 1600, 1200, 80, 60, 1)}) {
            // In both cases, the 3:2 photo with a 4:3 thumbnail and the 80 x 60 thumbnail below
            // 128, the embedded image is refused and the blue photo is decoded, 128 wide.
            result = ovo::LoadThumbnail(photo, 128, nullptr);
            QCOMPARE(result.source, ovo::TThumbnailResult::Decoded);
            QCOMPARE(result.image.width(), 128);
            QVERIFY(Centre(result.image).blue() > 200);
        }
    }

    // ---------------------------------------------------------------- the cache

    void cacheHitsAndRegeneratesOnNewMTime() {
        // The name holds non-ASCII characters and a space, so the URI escaping is exercised.
        const QString photo = WritePhoto(dir_ + QStringLiteral("/사진 1.jpg"), 640, 480);
        const ovo::TThumbnailCache cache(128, cacheRoot());
        const QString uri = ovo::TThumbnailCache::FileUri(photo);
        QVERIFY(uri.startsWith(QStringLiteral("file:///")) && uri.contains(QStringLiteral("%20")));
        // The entry path is built by hand from the desktop thumbnail cache rule: the MD5 of the
        // URI, in hex, under normal/, with ".png".
        const QString entry =
            cacheRoot() + QStringLiteral("/normal/") +
            QString::fromLatin1(QCryptographicHash::hash(uri.toUtf8(), QCryptographicHash::Md5).toHex()) +
            QStringLiteral(".png");
        QCOMPARE(cache.CacheFileFor(photo), entry);

        // The first load decodes the photo, scales 640 x 480 to 128 x 96, and writes the entry.
        ovo::TThumbnailResult first = ovo::LoadThumbnail(photo, 128, &cache);
        QCOMPARE(first.source, ovo::TThumbnailResult::Decoded);
        QCOMPARE(first.image.size(), QSize(128, 96));
        QVERIFY(QFileInfo::exists(entry));
        const QImage stored(entry);
        // The URI and modification-time text keys stored in the PNG are what later loads compare
        // to detect a stale entry; MTime is in seconds since the epoch.
        QCOMPARE(stored.text(QStringLiteral("Thumb::URI")), uri);
        QCOMPARE(stored.text(QStringLiteral("Thumb::MTime")),
                 QString::number(QFileInfo(photo).lastModified().toSecsSinceEpoch()));
        // The entry must carry no read permission for group or others.
        QCOMPARE(QFileInfo(entry).permissions() & (QFile::ReadOther | QFile::ReadGroup),
                 QFile::Permissions());

        // The second load is served from the cache and still reports the photo's own 640 x 480.
        ovo::TThumbnailResult second = ovo::LoadThumbnail(photo, 128, &cache);
        QCOMPARE(second.source, ovo::TThumbnailResult::Cache);
        QCOMPARE(second.image.size(), first.image.size());
        QCOMPARE(second.width, 640);
        QCOMPARE(second.height, 480);

        // The photo changes (a new size, a new time): the entry is stale.
        WritePhoto(photo, 800, 600);
        QFile file(photo);
        QVERIFY(file.open(QIODevice::ReadWrite));
        // The time is moved 60 seconds ahead so the stored MTime differs even if the rewrite falls
        // within the same second.
        QVERIFY(
            file.setFileTime(QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime));
        file.close();
        ovo::TThumbnailResult third = ovo::LoadThumbnail(photo, 128, &cache);
        QCOMPARE(third.source, ovo::TThumbnailResult::Decoded);
        QCOMPARE(third.width, 800);
        // The regenerated entry is a hit again on the next load.
        QCOMPARE(ovo::LoadThumbnail(photo, 128, &cache).source, ovo::TThumbnailResult::Cache);

        // A damaged entry is a miss, never a failure.
        QFile broken(entry);
        QVERIFY(broken.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // A valid PNG signature followed by junk makes an entry that cannot be decoded.
        broken.write("\x89PNG\r\n\x1a\n garbage");
        broken.close();
        QCOMPARE(ovo::LoadThumbnail(photo, 128, &cache).source, ovo::TThumbnailResult::Decoded);
        // A file that is no picture gives no thumbnail.
        QFile junk(dir_ + QStringLiteral("/junk.jpg"));
        QVERIFY(junk.open(QIODevice::WriteOnly));
        junk.write("not a picture");
        junk.close();
        // A file that is not a picture yields a null image instead of an error.
        QVERIFY(ovo::LoadThumbnail(junk.fileName(), 128, &cache).image.isNull());
    }

    // ---------------------------------------------------------------- the browser

    void largeFolderFillsAtOnceAndLoadsWhatIsShown() {
        // 2000 copies of one 320 x 240 JPEG; names padded to five digits keep name order equal to
        // number order.
        const QString first = WritePhoto(dir_ + QStringLiteral("/img00000.jpg"), 320, 240);
        constexpr int kFiles = 2000;
        for (int i = 1; i < kFiles; ++i)
            QVERIFY(QFile::copy(first, dir_ + QStringLiteral("/img%1.jpg").arg(i, 5, 10, QLatin1Char('0'))));
        TThumbnailBrowser browser(nullptr, home_.filePath(QStringLiteral("large-cache")));
        browser.resize(900, 600);
        browser.show();
        // The browser must be on screen, so that the visible cells are known.
        QVERIFY(QTest::qWaitForWindowExposed(&browser));

        browser.SetFolder(dir_);
        QCOMPARE(browser.Count(), kFiles);
        // SetFolder lists all 2000 files without decoding any of them.
        QCOMPARE(browser.ThumbModel->LoadedCount(), 0); // nothing decoded on the way in
        QCOMPARE(browser.CurrentFile(), first);
        QCOMPARE(browser.SelectedCount(), 0);
        // Thumbnails load in the background; QTRY keeps running the event loop until the first row
        // is loaded.
        QTRY_VERIFY(browser.ThumbModel->RowState(0) == ovo::TThumbnailModel::Loaded);
        // Waiting for the loader and then processing events delivers every finished job to the
        // model before the count is taken.
        browser.ThumbModel->Loader()->WaitForDone();
        QCoreApplication::processEvents();
        const int shown = browser.ThumbModel->LoadedCount();
        // Under 200 loaded means only the visible cells were requested.
        QVERIFY2(shown > 0 && shown < 200, qPrintable(QString::number(shown))); // the screen, not the folder
        QCOMPARE(browser.ThumbModel->RowState(kFiles - 1), ovo::TThumbnailModel::NotLoaded);

        // Scrolled to the end: the last cells load, the top ones' jobs are
        // gone, and beyond MaxHeld the far thumbnails are let go...
        browser.ThumbModel->MaxHeld = shown;
        browser.ThumbView->verticalScrollBar()->setValue(browser.ThumbView->verticalScrollBar()->maximum());
        QTRY_COMPARE(browser.ThumbModel->RowState(kFiles - 1), ovo::TThumbnailModel::Loaded);
        // Under 400 loaded shows that the jobs for the rows scrolled past were dropped.
        QVERIFY(browser.ThumbModel->LoadedCount() < 400);
        browser.ThumbModel->Loader()->WaitForDone();
        QCoreApplication::processEvents();
        // A one-step scroll gives the model another visible-range update after the loads have
        // arrived; only then is the limit checked.
        browser.ThumbView->verticalScrollBar()->setValue(browser.ThumbView->verticalScrollBar()->value() - 1);
        QVERIFY(browser.ThumbModel->LoadedCount() <= 2 * shown);
        QCOMPARE(browser.ThumbModel->RowState(0), ovo::TThumbnailModel::NotLoaded);
        // A released row still knows its picture's size.
        QCOMPARE(browser.ThumbModel->ImageWidth(0), 320); // the size stays known
        // ... and come back when scrolled to again.
        browser.ThumbView->verticalScrollBar()->setValue(0);
        QTRY_COMPARE(browser.ThumbModel->RowState(0), ovo::TThumbnailModel::Loaded);

        // Select-all covers every row, not only the loaded ones.
        browser.imgThumbSelectAllClick();
        QCOMPARE(browser.SelectedCount(), kFiles);
        browser.imgThumbDeSelectClick();
        QCOMPARE(browser.SelectedCount(), 0);
    }

    void captionsAndFolderControls() {
        const QString sub = dir_ + QStringLiteral("/sub");
        QDir().mkpath(sub);
        // An 800 x 600 JPEG, a 799 x 600 PNG and an empty text file.
        const QString jpg = WritePhoto(sub + QStringLiteral("/a.jpg"), 800, 600);
        const QString png = WritePhoto(sub + QStringLiteral("/b.png"), 799, 600, imaging::FILE_PNG);
        QFile text(sub + QStringLiteral("/notes.txt"));
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.close();
        TThumbnailBrowser browser(nullptr, home_.filePath(QStringLiteral("captions-cache")));
        browser.resize(800, 500);
        browser.show();
        QVERIFY(QTest::qWaitForWindowExposed(&browser));
        browser.SetFolder(sub);
        // The text file is left out of the listing.
        QCOMPARE(browser.Count(), 2); // pictures only, in name order
        QCOMPARE(browser.ThumbModel->Path(1), png);
        // The captions are read only after both rows have loaded.
        QTRY_VERIFY(browser.ThumbModel->RowState(1) == ovo::TThumbnailModel::Loaded &&
                    browser.ThumbModel->RowState(0) == ovo::TThumbnailModel::Loaded);
        // BeforeImageDraw fills in the caption lines the view would draw for a row: the file name
        // first, then the print caption with its colour.
        const auto captions = [&](int row) {
            ovo::TThumbnailCaptions c;
            browser.ThumbView->BeforeImageDraw(row, c);
            return c;
        };
        QCOMPARE(captions(0).lines.at(0).text, QStringLiteral("a.jpg"));
        QCOMPARE(captions(0).lines.at(1).text, S("3 X 5/D3 인화가능"));
        QCOMPARE(captions(0).lines.at(1).color, QColor(0x80, 0x80, 0x80));
        QCOMPARE(captions(1).lines.at(1).text, S("사진인화형식 아님"));
        QCOMPARE(captions(1).lines.at(1).color, QColor(Qt::red));

        // The popup's entries are compared by text, in order.
        QStringList menu;
        for (const QAction *item : browser.popThumbView->actions())
            menu << item->text();
        QCOMPARE(menu, (QStringList{S("전체선택"), S("전체해제"), S("편집하기"), S("바구니에 담기"),
                                    S("사진인화주문"), S("슬라이드쇼")}));

        // Keys do nothing in the tree; the up button and the combo move.
        browser.PTShellTree->setFocus();
        QTest::keyClick(browser.PTShellTree, Qt::Key_Down);
        QTest::keyClick(browser.PTShellTree, Qt::Key_Left);
        QCOMPARE(browser.CurrentFolder(), sub);
        QCOMPARE(browser.UpFolder->toolTip(), S("상위 폴더로 이동"));
        // Going up leads to dir_, which holds only the subfolder and no pictures, so the count is
        // 0; the combo and the tree then follow the new folder.
        browser.UpFolder->click();
        QCOMPARE(browser.CurrentFolder(), dir_);
        QCOMPARE(browser.Count(), 0);
        const int back = browser.PTShellCombo->findData(dir_);
        QVERIFY(back >= 0);
        QCOMPARE(browser.PTShellCombo->currentIndex(), back);
        QCOMPARE(browser.PTShellTree->currentIndex(), browser.ShellModel->index(dir_));
    }

    void editOpensTheCurrentThumbnail() {
        // The two files differ in width, 64 against 32, so the width shows which one was opened.
        const QString a = WritePhoto(dir_ + QStringLiteral("/a.jpg"), 64, 48);
        const QString b = WritePhoto(dir_ + QStringLiteral("/b.bmp"), 32, 24, imaging::FILE_BMP);
        ScriptedUserPrompts prompts;
        TMainForm form({}, &prompts);
        form.SelectPage(1);
        TThumbnailBrowser &browser = *form.ThumbnailBrowser;
        browser.SetFolder(dir_);
        QCOMPARE(browser.Count(), 2);

        // Nothing selected: the message, the page stays.
        browser.imgThumbSendEdit->click();
        QCOMPARE(prompts.prompts.size(), size_t(1));
        QCOMPARE(prompts.prompts[0].text, S("선택한 사진이 없습니다."));
        QCOMPARE(form.ActivePage(), 1);

        // Two selected: only the current one (the last clicked) opens.
        auto *selection = browser.ThumbView->selectionModel();
        // Row 0 is selected and row 1 is made current; the double-click opens only b.bmp and
        // switches to page 0.
        selection->select(browser.ThumbModel->index(0), QItemSelectionModel::Select);
        selection->setCurrentIndex(browser.ThumbModel->index(1), QItemSelectionModel::Select);
        emit browser.ThumbView->doubleClicked(browser.ThumbModel->index(1));
        QCOMPARE(form.CurrentFileName, b);
        QCOMPARE(form.WorkImage.width, 32);
        QCOMPARE(form.ActivePage(), 0);

        // A changed image: asked once; No opens the other photo.
        form.Modified = true;
        prompts.prompts.clear();
        prompts.answer(false);
        form.SelectPage(1);
        selection->setCurrentIndex(browser.ThumbModel->index(0), QItemSelectionModel::ClearAndSelect);
        browser.imgThumbSendEdit->click();
        QCOMPARE(prompts.prompts.size(), size_t(1));
        QCOMPARE(prompts.prompts[0].kind, Kind::YesNo);
        QCOMPARE(prompts.prompts[0].text, TMainForm::ChangedImageQuestion());
        QCOMPARE(form.CurrentFileName, a);
        QVERIFY(!form.Modified);
        QCOMPARE(form.ActivePage(), 0);

        // Yes with the save dialog cancelled: the changes stay, nothing opens.
        form.OpenImageFile(b);
        form.CurrentFileName.clear();
        form.Modified = true;
        prompts.prompts.clear();
        prompts.answer(true).answer(ScriptedUserPrompts::Cancel{});
        form.SelectPage(1);
        browser.imgThumbSendEdit->click();
        QVERIFY(form.Modified);
        QCOMPARE(form.WorkImage.width, 32);
        QCOMPARE(form.ActivePage(), 0);
        form.Modified = false;
        QVERIFY(prompts.errors.isEmpty());
    }
};

QTEST_MAIN(TestThumbnails)
#include "tst_thumbnails.moc"
