// The basket: adding photos (byte copies and re-encodings), the numbered
// captions, deleting, saving all, and the files it leaves at exit; the
// "바구니에 담기" command of the main window from the workspace and from the
// thumbnail page.
#include "app/FrmMain.h"
#include "app/uThumbnailBrowser.h"
#include "imaging/codecs/Codecs.h"
#include "output/FrmShopBasket.h"
#include "platform/Folders.h"
#include "platform/UserPrompts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QTemporaryDir>
#include <QtTest>

using ovo::ScriptedUserPrompts;
using Kind = ScriptedUserPrompts::Kind;

namespace {

// Makes a 24-bit picture whose row bytes follow (x*5 + y*11 + seed*37) mod 256 over the 3*width
// bytes of each row. Different seeds give different file contents.
imaging::Bitmap Picture(int width, int height, int seed) {
    imaging::Bitmap bitmap;
    imaging::CreateBitmap(bitmap, width, height, 24);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width * 3; ++x)
            bitmap.row(y)[x] = uint8_t((x * 5 + y * 11 + seed * 37) & 0xFF);
    return bitmap;
}

QString Write(const QString &path, int format, int seed = 0) {
    // Returns the path when saving succeeds and an empty string otherwise; the tests check for
    // this with isEmpty.
    const int rc = imaging::SaveBitmap(path.toStdString(), Picture(48, 36, seed), format, 24, 2);
    return rc == imaging::SUCCESS ? path : QString();
}

QByteArray Bytes(const QString &path) {
    QFile file(path);
    // A missing or unreadable file yields an empty array, so a comparison against it fails instead
    // of passing by accident.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

imaging::FileInfo Info(const QString &path) {
    imaging::FileInfo info;
    // The return code is ignored; a failed read leaves info default-constructed.
    imaging::GetFileInfo(path.toStdString(), info);
    return info;
}

// BeforeImageDraw fills the captions the basket view would draw for a row. The top caption is the
// entry's number.
QString TopCaption(TShopBasketForm &basket, int row) {
    ovo::TThumbnailCaptions captions;
    basket.BasketThumbView->BeforeImageDraw(row, captions);
    return captions.top;
}

} // namespace

class TestBasket : public QObject {
    Q_OBJECT
    QTemporaryDir home_;
    QString dir_;

private slots:
    // Both variables point into the temporary home before any form is built. Folders derived from
    // them, such as the basket folder, then stay inside it.
    void initTestCase() {
        qputenv("OVO_HOME", home_.path().toUtf8());
        qputenv("XDG_CACHE_HOME", home_.filePath(QStringLiteral("cache")).toUtf8());
    }

    void init() {
        // Each test function gets its own subfolder named after it, so one test's photos and
        // basket never mix with another's.
        dir_ = home_.filePath(QString::fromLatin1(QTest::currentTestFunction()));
        QDir().mkpath(dir_);
    }

    void addingCopiesJpgAndReencodesTheRest() {
        const QString a = Write(dir_ + QStringLiteral("/a.jpg"), imaging::FILE_JPEG, 1);
        const QString b = Write(dir_ + QStringLiteral("/b.png"), imaging::FILE_PNG, 2);
        const QString c = Write(dir_ + QStringLiteral("/c.jpeg"), imaging::FILE_JPEG, 3);
        QVERIFY(!a.isEmpty() && !b.isEmpty() && !c.isEmpty());
        ScriptedUserPrompts prompts;
        TShopBasketForm basket(prompts, nullptr, dir_ + QStringLiteral("/basket"));
        QVERIFY(QFileInfo(basket.Folder()).isDir());
        QStringList menu;
        for (const QAction *item : basket.popBasket->actions())
            menu << item->text();
        QCOMPARE(menu, (QStringList{QStringLiteral("비우기 (선택한 사진)"), QStringLiteral("모두 비우기"),
                                    QString(), QStringLiteral("전부저장"), QStringLiteral("GIF 만들기"),
                                    QStringLiteral("사진인화주문")}));

        // Four paths are given, and one does not exist. AddFiles returns 3, the number actually
        // added, and the missing file raises no prompt (checked at the end).
        QCOMPARE(basket.AddFiles({a, b, dir_ + QStringLiteral("/missing.jpg"), c}), 3);
        QCOMPARE(basket.BasketFiles.size(), 3);
        QCOMPARE(basket.BasketModel->rowCount(), 3);
        for (const QString &path : basket.BasketFiles) {
            // Every basket file is renamed to PIC*.JPG in the basket folder and holds a 24-bit
            // JPEG, whatever its source format.
            QVERIFY2(QFileInfo(path).fileName().startsWith(QStringLiteral("PIC")), qPrintable(path));
            QVERIFY(path.endsWith(QStringLiteral(".JPG")));
            QCOMPARE(QFileInfo(path).absolutePath() + QLatin1Char('/'), basket.Folder());
            QCOMPARE(Info(path).format, int(imaging::FILE_JPEG));
            QCOMPARE(Info(path).bitsPerPixel, 24);
        }
        // A ".jpg" source is copied byte for byte, while ".jpeg" is re-encoded even though it is
        // JPEG too. The choice follows the suffix, not the format.
        QCOMPARE(Bytes(basket.BasketFiles[0]), Bytes(a));  // byte copy
        QVERIFY(Bytes(basket.BasketFiles[2]) != Bytes(c)); // ".jpeg" is re-encoded
        // b.png is re-encoded at its own size, 48 pixels wide.
        QCOMPARE(Info(basket.BasketFiles[1]).width, 48);

        // The same photo twice: two entries, two files.
        QCOMPARE(basket.AddFiles({a}), 1);
        QCOMPARE(basket.BasketFiles.size(), 4);
        // Turning the list into a set checks that the four paths are distinct.
        QCOMPARE(QSet<QString>(basket.BasketFiles.begin(), basket.BasketFiles.end()).size(), 4);
        QVERIFY(prompts.prompts.empty());
    }

    void deletingClosesUpTheNumbers() {
        const QString a = Write(dir_ + QStringLiteral("/a.jpg"), imaging::FILE_JPEG, 1);
        ScriptedUserPrompts prompts;
        TShopBasketForm basket(prompts, nullptr, dir_ + QStringLiteral("/basket"));
        // Three copies of one photo give three entries. Row 1 shows "1", so captions count from 0.
        QCOMPARE(basket.AddFiles({a, a, a}), 3);
        const QStringList before = basket.BasketFiles;
        QCOMPARE(TopCaption(basket, 1), QStringLiteral("1"));

        // Nothing selected: nothing happens.
        basket.ImageSelectDel();
        QCOMPARE(basket.BasketFiles, before);

        // setCurrentIndex with ClearAndSelect selects row 0 alone. ImageSelectDel then removes
        // that entry and deletes its file.
        basket.BasketThumbView->selectionModel()->setCurrentIndex(basket.BasketModel->index(0),
                                                                  QItemSelectionModel::ClearAndSelect);
        basket.ImageSelectDel();
        QCOMPARE(basket.BasketFiles, before.mid(1));
        QVERIFY(!QFileInfo::exists(before[0]));
        QCOMPARE(basket.BasketModel->rowCount(), 2);
        // Rows shift up, so model row 0 now holds the former row 1.
        QCOMPARE(basket.BasketModel->Path(0), before[1]);
        QCOMPARE(TopCaption(basket, 0), QStringLiteral("0")); // the former 1 shows as 0

        // A file deleted behind the basket's back stays listed; "선택삭제" leaves it.
        QFile::remove(before[1]);
        basket.BasketThumbView->selectionModel()->setCurrentIndex(basket.BasketModel->index(0),
                                                                  QItemSelectionModel::ClearAndSelect);
        // The file is already gone here, and the list stays before.mid(1) unchanged.
        basket.ImageSelectDel();
        QCOMPARE(basket.BasketFiles, before.mid(1));

        // Emptying the basket also deletes the remaining files, as the check on before[2] shows.
        basket.imgBasketDeleteAllClick();
        QVERIFY(basket.BasketFiles.isEmpty());
        QCOMPARE(basket.BasketModel->rowCount(), 0);
        QVERIFY(!QFileInfo::exists(before[2]));
    }

    void savingAllAsksBeforeReplacing() {
        const QString a = Write(dir_ + QStringLiteral("/a.jpg"), imaging::FILE_JPEG, 1);
        const QString target = dir_ + QStringLiteral("/out");
        QDir().mkpath(target);
        ScriptedUserPrompts prompts;
        TShopBasketForm basket(prompts, nullptr, dir_ + QStringLiteral("/basket"));

        // Saving an empty basket shows a single message and asks for no folder.
        basket.imgBasketDataSaveClick(); // empty basket
        QCOMPARE(prompts.prompts.size(), size_t(1));
        QCOMPARE(prompts.prompts[0].text, QStringLiteral("저장할 이미지가 존재하지 않습니다."));

        QCOMPARE(basket.AddFiles({a, a}), 2);
        prompts.prompts.clear();
        // Cancel answers the folder prompt, and nothing is copied into target.
        prompts.answer(ScriptedUserPrompts::Cancel{});
        basket.imgBasketDataSaveClick();
        QCOMPARE(prompts.prompts[0].kind, Kind::Folder);
        QCOMPARE(prompts.prompts[0].caption, QStringLiteral("저장 폴더 선택 "));
        QVERIFY(QDir(target).isEmpty());

        // One name already there: No keeps it, the other is copied.
        const QString taken = target + QLatin1Char('/') + QFileInfo(basket.BasketFiles[0]).fileName();
        QFile keep(taken);
        QVERIFY(keep.open(QIODevice::WriteOnly));
        keep.write("mine");
        keep.close();
        prompts.prompts.clear();
        // Answers are consumed in order: target for the folder, then false for the single replace
        // question. The second file has no clash, so just two prompts appear.
        prompts.answer(target).answer(false);
        basket.imgBasketDataSaveClick();
        QVERIFY(prompts.errors.isEmpty());
        QCOMPARE(prompts.prompts.size(), size_t(2));
        QCOMPARE(prompts.prompts[1].kind, Kind::YesNo);
        QVERIFY(prompts.prompts[1].text.contains(QFileInfo(taken).fileName()));
        QCOMPARE(Bytes(taken), QByteArray("mine"));
        const QString other = target + QLatin1Char('/') + QFileInfo(basket.BasketFiles[1]).fileName();
        QCOMPARE(Bytes(other), Bytes(a));

        // Yes replaces it; the basket itself is unchanged.
        prompts.prompts.clear();
        // Both names now exist in target, so two replace questions come and each gets true. The
        // trailing '/' on the folder still resolves to the same file names.
        prompts.answer(target + QLatin1Char('/')).answer(true).answer(true);
        basket.imgBasketDataSaveClick();
        QCOMPARE(Bytes(taken), Bytes(a));
        // Saving only copies files out; the basket keeps both entries and its own files.
        QCOMPARE(basket.BasketFiles.size(), 2);
        QVERIFY(QFileInfo::exists(basket.BasketFiles[0]));
    }

    void sendToBasketFromWorkspaceAndThumbnails() {
        const QString photos = dir_ + QStringLiteral("/photos");
        QDir().mkpath(photos);
        const QString a = Write(photos + QStringLiteral("/a.jpg"), imaging::FILE_JPEG, 1);
        Write(photos + QStringLiteral("/b.png"), imaging::FILE_PNG, 2);
        Write(photos + QStringLiteral("/c.jpeg"), imaging::FILE_JPEG, 3);
        ScriptedUserPrompts prompts;
        QStringList files;
        // This is the real basket folder under the temporary OVO_HOME. Files already there are
        // recorded so the exit check can separate this run's files from older ones.
        const QString basketFolder = ovo::ShoppingBasketFolder();
        const QStringList earlier = QDir(basketFolder).entryList(QDir::Files);
        {
            // The form lives in this block, so its destruction at the closing brace is the exit
            // the final checks test.
            TMainForm form({}, &prompts);
            QVERIFY(form.ShopBasketForm && form.ThumbnailBrowser);
            QCOMPARE(form.ShopBasketForm->parentWidget(), form.pnlDockShopBasket);
            QVERIFY(form.actResultFuncSendBasket->isEnabled());

            // No image: only the page changes.
            form.actResultFuncSendBasket->trigger();
            // Page 2 shows the basket. With no image, the command still switches to it and adds
            // nothing.
            QCOMPARE(form.ActivePage(), 2);
            QVERIFY(form.BasketFiles().isEmpty());

            // The working image, saved with its comments.
            form.OpenImageFile(a);
            QVERIFY(form.WorkImage.allocated());
            // Page 0 is the workspace, so the command sends the working image.
            form.SelectPage(0);
            form.actResultFuncSendBasket->trigger();
            QCOMPARE(form.ActivePage(), 2);
            QCOMPARE(form.BasketFiles().size(), 1);
            // The working image loaded from a.jpg arrives as a JPEG file.
            QCOMPARE(Info(form.BasketFiles()[0]).format, int(imaging::FILE_JPEG));

            // The selected thumbnails, in the order they were selected.
            form.SelectPage(1);
            form.ThumbnailBrowser->SetFolder(photos);
            QCOMPARE(form.ThumbnailBrowser->Count(), 3);
            auto *selection = form.ThumbnailBrowser->ThumbView->selectionModel();
            // Row 2 (c.jpeg) is selected before row 0 (a.jpg), and SelectedFiles keeps that
            // selection order.
            selection->select(form.ThumbnailBrowser->ThumbModel->index(2), QItemSelectionModel::Select);
            selection->select(form.ThumbnailBrowser->ThumbModel->index(0), QItemSelectionModel::Select);
            QCOMPARE(form.ThumbnailBrowser->SelectedFiles(),
                     (QStringList{photos + QStringLiteral("/c.jpeg"), a}));
            form.actResultFuncSendBasket->trigger();
            QCOMPARE(form.ActivePage(), 2);
            QCOMPARE(form.BasketFiles().size(), 3);
            // The third entry comes from a.jpg and is copied byte for byte, as AddFiles does for
            // ".jpg".
            QCOMPARE(Bytes(form.BasketFiles()[2]), Bytes(a));
            QCOMPARE(form.ShopBasketForm->BasketModel->rowCount(), 3);
            files = form.BasketFiles();
            for (const QString &file : files)
                QVERIFY(QFileInfo::exists(file));
            QVERIFY(prompts.errors.isEmpty());
        }
        // Exit: this run's files are gone, the folder and older files stay.
        for (const QString &file : files)
            QVERIFY2(!QFileInfo::exists(file), qPrintable(file));
        QVERIFY(QFileInfo(basketFolder).isDir());
        // After exit, the folder's file list equals the one taken before the form was built.
        QCOMPARE(QDir(basketFolder).entryList(QDir::Files), earlier);
    }
};

// QTEST_MAIN creates the application object that the widget tests need, then runs every private
// slot.
QTEST_MAIN(TestBasket)
#include "tst_basket.moc"
