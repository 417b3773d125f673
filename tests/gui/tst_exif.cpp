// The EXIF viewer: the exposure fraction, the mode texts, the rows of a photo
// tagged by an independent tool, photos without EXIF, and the command that
// opens the viewer over the main window.
#include "app/FrmExif.h"
#include "app/FrmMain.h"
#include "app/uThumbnailBrowser.h"
#include "imaging/codecs/Codecs.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <cmath>
#include <limits>

namespace {

// Joins the OVO_FIXTURES_DIR literal and the exif subfolder at compile time, so the macro has to
// expand to a string literal; the file name is appended as Latin-1.
QString Fixture(const char *name) {
    return QStringLiteral(OVO_FIXTURES_DIR "/exif/") + QLatin1String(name);
}

// Collects the row names in row order, so comparing the result with kRowNames checks both which
// rows exist and their order.
QStringList Names(const TEXIFForm &form) {
    QStringList names;
    for (int row = 0; row < form.RowCount(); ++row)
        names << form.Name(row);
    return names;
}

// Returns the first row with that name; an absent row yields a marker text instead of an empty
// string, so an expected empty value such as Model never passes for a row that is not there.
QString ValueOf(const TEXIFForm &form, const QString &name) {
    for (int row = 0; row < form.RowCount(); ++row)
        if (form.Name(row) == name)
            return form.Value(row);
    return QStringLiteral("<missing>");
}

// The 24 rows, in the order ShowExif must list them; both the tagged photo and the photos without
// EXIF are checked against this list, so a row added to or moved in the form must change here too.
const QStringList kRowNames = {
    "FileName",      "Width",           "Height",        "DateTime",     "Model",        "FocalLength",
    "ApertureValue", "ExposureTime",    "ISO",           "ExposureMode", "MeteringMode", "Make",
    "Software",      "Copyright",       "ExifVersion",   "ShutterSpeed", "Brightness",   "LightSource",
    "Flash",         "FlashPixVersion", "SensingMethod", "FileSource",   "SceneType",    "Description",
};

// Saves a screenshot of `widget` when OVO_SCREENSHOT_DIR names a folder.
void Screenshot(QWidget &widget, const QString &name) {
    // An unset or empty variable skips the grab, so normal runs write no image.
    const QString folder = qEnvironmentVariable("OVO_SCREENSHOT_DIR");
    if (!folder.isEmpty())
        widget.grab().save(QDir(folder).filePath(name));
}

} // namespace

// Each slot runs against the same temporary home; initTestCase must run before any form is built.
class TestExif : public QObject {
    Q_OBJECT
    QTemporaryDir home_;

private slots:
    // Every file the application places under OVO_HOME goes into a folder removed with the test
    // object; the PNG and junk files below are written there as well.
    void initTestCase() { qputenv("OVO_HOME", home_.path().toUtf8()); }

    // The expected texts follow rounding to hundredths and then reducing: 1/60 ≈ 0.0167 → 0.02 →
    // 2/100 → 1/50, and 0.125 → 0.13 → 13/100. An exact 0 gives "0/1", while a value that only
    // rounds to zero (1/250 = 0.004) gives an empty text, as do NaN, infinity and 1e15.
    void exposureFraction_data() {
        QTest::addColumn<double>("seconds");
        QTest::addColumn<QString>("text");
        QTest::newRow("1/60 rounds to 0.02") << 1.0 / 60 << "1/50";
        QTest::newRow("0.5") << 0.5 << "1/2";
        QTest::newRow("2") << 2.0 << "2/1";
        QTest::newRow("0") << 0.0 << "0/1";
        QTest::newRow("1/250 rounds to nothing") << 1.0 / 250 << "";
        QTest::newRow("just below 0.005") << 0.00499 << "";
        QTest::newRow("1/3: no common factor above 10") << 1.0 / 3 << "33/100";
        QTest::newRow("0.29 is not truncated to 0.289999") << 0.29 << "29/100";
        QTest::newRow("1/8") << 0.125 << "13/100";
        QTest::newRow("30 s") << 30.0 << "30/1";
        QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << "";
        QTest::newRow("infinite") << std::numeric_limits<double>::infinity() << "";
        QTest::newRow("too large for the numerator") << 1e15 << "";
    }
    void exposureFraction() {
        QFETCH(double, seconds);
        QFETCH(QString, text);
        // ExposureFraction is static, so it is checked without building a form.
        QCOMPARE(TEXIFForm::ExposureFraction(seconds), text);
    }

    void modeTexts() {
        const QStringList programs = {
            "ExposureMode=Auto Exposure",
            "ExposureMode=manual control",
            "ExposureMode=program normal",
            "ExposureMode=aperture priority",
            "ExposureMode=shutter priority",
            "ExposureMode=program creative (slow program)",
            "ExposureMode=program action (high-speed program)",
            "ExposureMode=portrait mode",
            "ExposureMode=landscape mode",
            "ExposureMode=Auto Exposure",
        };
        // The list index is the mode code, so codes 0 through 9 are checked; 0 and 9 share the
        // Auto Exposure text.
        for (int code = 0; code < programs.size(); ++code)
            QCOMPARE(TEXIFForm::ExposureModeLine(code), programs.at(code));
        // A negative code falls back to the same Auto Exposure text.
        QCOMPARE(TEXIFForm::ExposureModeLine(-1), QStringLiteral("ExposureMode=Auto Exposure"));
        // Codes 0 through 7; 0 and 7 both read UnKnown.
        const QStringList meterings = {
            "MeteringMode=UnKnown", "MeteringMode=Average",   "MeteringMode=CenterWeightedAverage",
            "MeteringMode=Spot",    "MeteringMode=MultiSpot", "MeteringMode=Pattern",
            "MeteringMode=Partial", "MeteringMode=UnKnown",
        };
        for (int code = 0; code < meterings.size(); ++code)
            QCOMPARE(TEXIFForm::MeteringModeLine(code), meterings.at(code));
        // A code far outside the table, here 255, also reads UnKnown.
        QCOMPARE(TEXIFForm::MeteringModeLine(255), QStringLiteral("MeteringMode=UnKnown"));
    }

    // camera.jpg is tagged by the exiv2 tool (tests/fixtures/exif/make-fixtures.sh).
    void photoShowsItsRowsInOrder() {
        TEXIFForm form;
        form.ShowExif(Fixture("camera.jpg"));
        // Order is checked once here; the lookups below go by name, so the order of the expected
        // list does not matter.
        QCOMPARE(Names(form), kRowNames);
        // The mode rows show only the text after the first "=" of the line from ExposureModeLine
        // and MeteringModeLine (code 3 gives aperture priority), as the Description row also
        // shows.
        const QList<std::pair<const char *, const char *>> expected = {
            {"FileName", "camera.jpg"},
            {"Width", "32"},
            {"Height", "24"},
            {"DateTime", "2005:03:07 09:58:45"},
            {"Model", "Camera X100"},
            {"FocalLength", "5.8mm"},
            {"ApertureValue", "f2.97"},
            {"ExposureTime", "1/50sec"},
            {"ISO", "200"},
            {"ExposureMode", "aperture priority"},
            {"MeteringMode", "Pattern"},
            {"Make", "OvoTest"},
            {"Software", "Firmware 1.0"},
            {"Copyright", "Ovo"},
            {"ExifVersion", "0220"},
            {"ShutterSpeed", "5.9"},
            {"Brightness", "-1.5"},
            {"LightSource", "1"},
            {"Flash", "16"},
            {"FlashPixVersion", "0100"},
            {"SensingMethod", "2"},
            {"FileSource", "3"},
            {"SceneType", "1"},
            {"Description", "A=B test"}, // split at the first "=" only
        };
        for (const auto &[name, value] : expected)
            QCOMPARE(ValueOf(form, QLatin1String(name)), QString::fromUtf8(value));
        // Rows are read-only.
        QCOMPARE(form.ListView->editTriggers(), QAbstractItemView::NoEditTriggers);
    }

    void photoWithoutExifShowsZeros_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("no document") << "none";
        QTest::newRow("PNG without EXIF") << "png";
        QTest::newRow("unreadable file") << "junk";
    }
    void photoWithoutExifShowsZeros() {
        QFETCH(QString, kind);
        // With kind "none" the path stays empty, so ShowExif gets an empty path and every default
        // holds: no file name, width and height 0.
        QString path, fileName, width = "0", height = "0";
        if (kind == QLatin1String("png")) {
            path = home_.filePath(QStringLiteral("plain.png"));
            imaging::Bitmap picture;
            // A 7×5 picture with no EXIF block, so Width and Height come from the picture itself
            // while every camera row keeps its zero form.
            imaging::CreateBitmap(picture, 7, 5, 24);
            QCOMPARE(imaging::SaveBitmap(path.toStdString(), picture, imaging::FILE_PNG, 0, 2),
                     int(imaging::SUCCESS));
            fileName = "plain.png";
            width = "7";
            height = "5";
        } else if (kind == QLatin1String("junk")) {
            path = home_.filePath(QStringLiteral("junk.jpg"));
            QFile junk(path);
            QVERIFY(junk.open(QIODevice::WriteOnly));
            // A few bytes that do not form a readable photo: the row list is still complete, the
            // file name is shown, and the size stays 0×0.
            junk.write("\xFF\xD8 not a photo");
            junk.close();
            fileName = "junk.jpg";
        }
        TEXIFForm form;
        form.ShowExif(path);
        QCOMPARE(Names(form), kRowNames);
        QCOMPARE(ValueOf(form, "FileName"), fileName);
        QCOMPARE(ValueOf(form, "Width"), width);
        QCOMPARE(ValueOf(form, "Height"), height);
        // An empty string, not the "<missing>" marker: the row exists and is blank.
        QCOMPARE(ValueOf(form, "Model"), QString());
        QCOMPARE(ValueOf(form, "FocalLength"), QStringLiteral("0mm"));
        QCOMPARE(ValueOf(form, "ApertureValue"), QStringLiteral("f0"));
        QCOMPARE(ValueOf(form, "ExposureTime"), QStringLiteral("0/1sec"));
        // These zero forms match ExposureModeLine(0), MeteringModeLine(0) and
        // ExposureFraction(0.0) with "sec" appended.
        QCOMPARE(ValueOf(form, "ExposureMode"), QStringLiteral("Auto Exposure"));
        QCOMPARE(ValueOf(form, "MeteringMode"), QStringLiteral("UnKnown"));
        QCOMPARE(ValueOf(form, "Flash"), QStringLiteral("0"));
    }

    // The command shows the current document's photo, centred over the main
    // window, modally.
    void commandShowsCurrentPhoto() {
        ovo::ScriptedUserPrompts prompts;
        TMainForm main({}, &prompts);
        main.resize(1000, 700);
        main.show();
        // The command is enabled before any file is set.
        QVERIFY(main.actViewExifInfo->isEnabled());
        // Only the file name is set and nothing is loaded, so the viewer reads the photo from this
        // path itself.
        main.CurrentFileName = Fixture("camera.jpg");
        QString model, fileName;
        QPoint offset;
        QSize mainSize;
        bool modal = false;
        // The timer is queued before trigger(). The viewer runs modally, so trigger() blocks in a
        // nested event loop that fires the timer; the lambda reads the form and clicks Close, and
        // that is what lets trigger() return. If no modal form is active, the lambda returns and
        // `modal` stays false.
        QTimer::singleShot(0, this, [&] {
            auto *form = qobject_cast<TEXIFForm *>(QApplication::activeModalWidget());
            if (!form)
                return;
            modal = true;
            model = ValueOf(*form, "Model");
            fileName = ValueOf(*form, "FileName");
            // The form's top-left corner measured from the main window's client origin, both in
            // global coordinates.
            offset = form->pos() - main.mapToGlobal(QPoint(0, 0));
            mainSize = main.size();
            Screenshot(*form, QStringLiteral("exif-window.png"));
            form->btnClose->click();
        });
        main.actViewExifInfo->trigger();
        QVERIFY(modal);
        QCOMPARE(fileName, QStringLiteral("camera.jpg"));
        QCOMPARE(model, QStringLiteral("Camera X100"));
        // Centred on the main window using the 407×436 form size that layoutFits pins; if the
        // window keeps the 1000×700 set above, the expected offset is (296, 132) after integer
        // division.
        QCOMPARE(offset, QPoint((mainSize.width() - 407) / 2, (mainSize.height() - 436) / 2));
        QVERIFY(prompts.prompts.empty());

        // On the thumbnail page the current thumbnail's photo is shown.
        const QString folder = home_.filePath(QStringLiteral("thumbs"));
        QDir().mkpath(folder);
        QVERIFY(QFile::copy(Fixture("camera.jpg"), folder + QStringLiteral("/shot.jpg")));
        QVERIFY(main.ThumbnailBrowser);
        // Page 1 is the thumbnail page; CurrentFileName still names camera.jpg, so the second
        // check shows that the page decides which photo is read.
        main.SelectPage(1);
        main.ThumbnailBrowser->FillFromFolder(folder);
        QCOMPARE(main.ThumbnailBrowser->CurrentFile(), folder + QStringLiteral("/shot.jpg"));
        // Reset so that the second check cannot pass on the first run's result.
        modal = false;
        QTimer::singleShot(0, this, [&] {
            auto *form = qobject_cast<TEXIFForm *>(QApplication::activeModalWidget());
            if (!form)
                return;
            modal = true;
            fileName = ValueOf(*form, "FileName");
            form->btnClose->click();
        });
        main.actViewExifInfo->trigger();
        QVERIFY(modal);
        QCOMPARE(fileName, QStringLiteral("shot.jpg"));
    }

    // The window's texts fit: the headers and the button are not clipped.
    void layoutFits() {
        TEXIFForm form;
        form.ShowExif(Fixture("camera.jpg"));
        form.show();
        // The same size that the centring check in commandShowsCurrentPhoto relies on.
        QCOMPARE(form.size(), QSize(407, 436));
        QCOMPARE(form.windowTitle(), QStringLiteral("디지털 사진 EXIF 정보"));
        QCOMPARE(form.ListView->horizontalHeaderItem(0)->text(), QStringLiteral("항 목"));
        QCOMPARE(form.ListView->horizontalHeaderItem(1)->text(), QStringLiteral("정 보"));
        QCOMPARE(form.ListView->columnWidth(0), 150);
        // A button narrower than its size hint would clip its text.
        QVERIFY(form.btnClose->width() >= form.btnClose->sizeHint().width());
        // The table ends above the button, so the two do not overlap.
        QVERIFY(form.ListView->geometry().bottom() < form.btnClose->geometry().top());
    }
};

QTEST_MAIN(TestExif)
#include "tst_exif.moc"
