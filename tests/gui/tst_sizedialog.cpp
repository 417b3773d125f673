// The resize dialog: the ratio rules on typing and on the up-downs, the key
// filter, thousands separators, the resampling list, bad entries on OK; and
// the resize command of the main window around it.
#include "app/FrmMain.h"
#include "app/FrmSizeControl.h"
#include "platform/UserPrompts.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

namespace {

// Replaces the edit's text by typing it.
void Type(QLineEdit *edit, const QString &text) {
    // Focus comes first so the key events reach this edit; select-all and Backspace empty it
    // through the key path, so each typed character runs the dialog's key handlers as a user's
    // keystroke would.
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, text);
}

} // namespace

// home_ is a temporary folder used as OVO_HOME for the whole run; prompts_ records each prompt a
// dialog raises, so tests can count them and read their text.
class TestSizeDialog : public QObject {
    Q_OBJECT
    QTemporaryDir home_;
    ovo::ScriptedUserPrompts prompts_;

private slots:
    // Set once, before any dialog is built, so anything read or written under OVO_HOME goes to the
    // temporary folder.
    void initTestCase() { qputenv("OVO_HOME", home_.path().toUtf8()); }
    // Runs before every test, so each test's prompt count starts from zero.
    void init() { prompts_.prompts.clear(); }

    void startsWithThePicturesSize() {
        TSizeCForm dialog(&prompts_);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("크기변경"));
        QCOMPARE(dialog.size(), QSize(362, 423));
        QVERIFY(dialog.btnRatio->isChecked());
        // Before SetImageSize is called, both edits show 0.
        QCOMPARE(dialog.edtSizeWidth->text(), QStringLiteral("0"));
        QCOMPARE(dialog.cbxReSampleFilter->count(), 4);
        QCOMPARE(dialog.cbxReSampleFilter->currentIndex(), 3);
        QCOMPARE(dialog.cbxReSampleFilter->itemText(3), QStringLiteral("BICUBIC (권장)"));
        dialog.SetImageSize(1024, 768);
        // Values of four digits or more get a thousands separator: 1024 shows as "1,024", while
        // 768 stays as it is.
        QCOMPARE(dialog.edtSizeWidth->text(), QStringLiteral("1,024"));
        QCOMPARE(dialog.edtSizeHeight->text(), QStringLiteral("768"));
        QCOMPARE(dialog.UpDownWidth->Position(), 1024);
        QCOMPARE(dialog.OriginalHeight, 768);
        // ResampleFlagOf maps a combo index to a flag bit; index 0 gives no flag at all.
        constexpr int kFlags[] = {0, 1, 2, 4}; // Normal, FAVORBLACK, RESAMPLE, BICUBIC
        for (int item = 0; item < 4; ++item)
            QCOMPARE(TSizeCForm::ResampleFlagOf(item), kFlags[item]);
        // Every comma is removed, not only the first.
        QCOMPARE(TSizeCForm::StripCommas(QStringLiteral("1,024,000")), QStringLiteral("1024000"));
    }

    // Each row types a width for a 1024 x 768 picture; the height is width * 768 / 1024 with the
    // fraction dropped: 512 gives 384, 100 gives 75, 2048 gives 1536, shown as "1,536".
    void typingKeepsTheRatio_data() {
        QTest::addColumn<QString>("width");
        QTest::addColumn<QString>("height");
        QTest::newRow("512") << "512"
                             << "384";
        QTest::newRow("100") << "100"
                             << "75";
        QTest::newRow("10") << "10"
                            << "7"; // 768 / 102.4 = 7.5, fraction dropped
        QTest::newRow("2048") << "2048"
                              << "1,536";
    }
    void typingKeepsTheRatio() {
        QFETCH(QString, width);
        QFETCH(QString, height);
        TSizeCForm dialog(&prompts_);
        dialog.SetImageSize(1024, 768);
        // Type runs the handlers after each character, so partial values such as "5" and "51" are
        // computed on the way; only the final height is checked.
        Type(dialog.edtSizeWidth, width);
        QCOMPARE(dialog.edtSizeHeight->text(), height);
        // And the other way round.
        dialog.SetImageSize(1024, 768);
        Type(dialog.edtSizeHeight, QStringLiteral("384"));
        QCOMPARE(dialog.edtSizeWidth->text(), QStringLiteral("512"));
    }

    void upDownsKeepTheRatio() {
        TSizeCForm dialog(&prompts_);
        dialog.SetImageSize(1024, 768);
        // One step up gives 1025, and 1025 * 0.75 = 768.75, which is truncated to 768.
        dialog.UpDownWidth->ClickUp();
        QCOMPARE(dialog.edtSizeWidth->text(), QStringLiteral("1,025"));
        QCOMPARE(dialog.edtSizeHeight->text(), QStringLiteral("768")); // 768.75
        // The arrows start from what is typed.
        dialog.btnRatio->setChecked(false);
        Type(dialog.edtSizeWidth, QStringLiteral("400"));
        QCOMPARE(dialog.edtSizeHeight->text(), QStringLiteral("768")); // free while unchecked
        dialog.btnRatio->setChecked(true);
        // The step down starts from the typed 400, not from 1025: 399 * 0.75 = 299.25, so 299; one
        // step up on the height then gives 300 / 0.75 = 400.
        dialog.UpDownWidth->ClickDown();
        QCOMPARE(dialog.edtSizeWidth->text(), QStringLiteral("399"));
        QCOMPARE(dialog.edtSizeHeight->text(), QStringLiteral("299"));
        dialog.UpDownHeight->ClickUp();
        QCOMPARE(dialog.edtSizeHeight->text(), QStringLiteral("300"));
        QCOMPARE(dialog.edtSizeWidth->text(), QStringLiteral("400"));
        // The range ends at 0 and 9999.
        dialog.UpDownHeight->SetPosition(9999);
        dialog.UpDownHeight->ClickUp();
        QCOMPARE(dialog.edtSizeHeight->text(), QStringLiteral("9,999"));
    }

    void zeroAndNonsenseLeaveTheOtherSide() {
        TSizeCForm dialog(&prompts_);
        dialog.SetImageSize(1024, 768);
        // A width of 0 gives no height, so the height keeps 768.
        Type(dialog.edtSizeWidth, QStringLiteral("0"));
        QCOMPARE(dialog.edtSizeWidth->text(), QStringLiteral("0"));
        QCOMPARE(dialog.edtSizeHeight->text(), QStringLiteral("768"));
        // setText sends no key events, so the key-up handler is called directly to run the same
        // logic the keys would.
        dialog.edtSizeWidth->setText(QStringLiteral("1x")); // not a number: the up-down's largest value
        dialog.edtSizeWidthKeyUp();
        QCOMPARE(dialog.edtSizeWidth->text(), QStringLiteral("9,999"));
        QCOMPARE(dialog.edtSizeHeight->text(), QStringLiteral("768"));
        dialog.edtSizeWidth->clear(); // an empty edit does nothing
        dialog.edtSizeWidthKeyUp();
        QCOMPARE(dialog.edtSizeHeight->text(), QStringLiteral("768"));
    }

    // The ratio is switched off so the filter tests look only at the width edit.
    void keyFilter() {
        TSizeCForm dialog(&prompts_);
        dialog.SetImageSize(1024, 768);
        dialog.btnRatio->setChecked(false);
        // Only digits pass the filter: the letters, minus sign, dot and comma in "a1-2.x3," are
        // dropped, leaving "123".
        Type(dialog.edtSizeWidth, QStringLiteral("a1-2.x3,"));
        QCOMPARE(dialog.edtSizeWidth->text(), QStringLiteral("123"));
        // The edit holds at most four characters, so of "456" only the "4" lands; Backspace still
        // works at the limit.
        QTest::keyClicks(dialog.edtSizeWidth, QStringLiteral("456")); // four digits at most
        QCOMPARE(dialog.edtSizeWidth->text(), QStringLiteral("1234"));
        QTest::keyClick(dialog.edtSizeWidth, Qt::Key_Backspace);
        QCOMPARE(dialog.edtSizeWidth->text(), QStringLiteral("123"));
        // Pictures above 9999 pixels widen the up-downs to hold them.
        dialog.SetImageSize(12000, 3000);
        QCOMPARE(dialog.edtSizeWidth->text(), QStringLiteral("12,000"));
        QCOMPARE(dialog.UpDownWidth->Max, 12000);
    }

    // OK accepts only when both texts read as 1 to 9999 after separators and surrounding spaces
    // are removed; empty, letters, 0 and 10000 are each rejected with one message.
    void okReadsTheSizesOrExplains_data() {
        QTest::addColumn<QString>("width");
        QTest::addColumn<QString>("height");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("separators") << "1,024"
                                    << " 512 " << true;
        QTest::newRow("empty") << ""
                               << "512" << false;
        QTest::newRow("letters") << "12a"
                                 << "512" << false;
        QTest::newRow("zero") << "0"
                              << "512" << false;
        QTest::newRow("too large") << "10000"
                                   << "512" << false;
    }
    void okReadsTheSizesOrExplains() {
        QFETCH(QString, width);
        QFETCH(QString, height);
        QFETCH(bool, accepted);
        TSizeCForm dialog(&prompts_);
        dialog.SetImageSize(1024, 768);
        // setText is used instead of Type so the key filter and the ratio handler leave the bad
        // text untouched, and OK reads it raw.
        dialog.edtSizeWidth->setText(width);
        dialog.edtSizeHeight->setText(height);
        dialog.btnOK->click();
        QCOMPARE(dialog.result() == QDialog::Accepted, accepted);
        if (accepted) {
            QCOMPARE(dialog.SizeWidth(), 1024);
            QCOMPARE(dialog.SizeHeight(), 512);
            QVERIFY(prompts_.prompts.empty());
        } else {
            QCOMPARE(prompts_.prompts.size(), size_t(1));
            // The expected text is built with 9999, the up-down's top value for a 1024 x 768
            // picture.
            QCOMPARE(prompts_.prompts.at(0).text, TSizeCForm::InvalidSizeMessage(9999));
        }
    }

    void resizeCommand() {
        TMainForm form({}, &prompts_);
        imaging::CreateBitmap(form.WorkImage, 1024, 768, 24);
        imaging::FillBitmap(form.WorkImage, 0x336699);
        // Zoom is set to 50 so the test can see a resize put it back to 100.
        form.ZoomPercent = 50;
        // Each call queues a zero-delay timer before the action fires; the dialog's own event loop
        // runs it, the lambda finds the open dialog, types, chooses a filter and clicks, and that
        // closes the dialog so trigger() returns. The values are captured by copy because the
        // lambda runs after answer() has returned.
        const auto answer = [&](const QString &width, int filter, bool ok) {
            QTimer::singleShot(0, &form, [=] {
                auto *dialog = qobject_cast<TSizeCForm *>(QApplication::activeModalWidget());
                QVERIFY(dialog);
                // The dialog opens showing the current width of the work image.
                QCOMPARE(dialog->edtSizeWidth->text(), QStringLiteral("1,024"));
                Type(dialog->edtSizeWidth, width);
                dialog->cbxReSampleFilter->setCurrentIndex(filter);
                (ok ? dialog->btnOK : dialog->btnCANCEL)->click();
            });
        };
        // Cancelled: the image, the zoom and the undo history stay unchanged.
        answer(QStringLiteral("100"), 1, false); // cancelled: nothing
        form.actImageSizeControl->trigger();
        QCOMPARE(form.WorkImage.width, 1024);
        QCOMPARE(form.ZoomPercent, 50);
        QVERIFY(form.UndoHistory.Files().isEmpty());
        // A width of 512 with the ratio kept gives 384; a solid fill keeps its exact colour at an
        // inner pixel after resampling.
        answer(QStringLiteral("512"), 2, true);
        form.actImageSizeControl->trigger();
        QCOMPARE(form.WorkImage.width, 512);
        QCOMPARE(form.WorkImage.height, 384);
        QCOMPARE(imaging::GetPixelColor(form.WorkImage, 100, 100), imaging::Color(0x336699));
        QCOMPARE(form.ZoomPercent, 100);
        // One undo file is written for the resize, and the image is marked as changed.
        QCOMPARE(form.UndoHistory.Files().size(), 1);
        QVERIFY(form.Modified);
        QVERIFY(!form.ProgressStopped); // the gauge is back after the dialog
        form.Modified = false;
    }
};

QTEST_MAIN(TestSizeDialog)
#include "tst_sizedialog.moc"
