// The main window's layout and behaviour around the document: buttons,
// menus, hints, hover colours, pages, side menu, progress gauge, About box.
#include "app/FrmAbout.h"
#include "app/FrmMain.h"
#include "app/uSkinWidgets.h"
#include "app/uWorkspaceView.h"
#include "imaging/bitmap/Status.h"

#include <QAction>
#include <QApplication>
#include <QEnterEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QtTest>

namespace {

// Reads the active-group WindowText colour from the label's palette, which is where the hover
// tests expect the highlight to land.
QColor TextColor(const QLabel *label) {
    return label->palette().color(QPalette::Active, QPalette::WindowText);
}

// Sends synthetic enter and leave events straight to the widget without moving the real cursor, so
// only the widget's own enter and leave handlers react.
void Hover(QWidget *widget, bool enter) {
    if (enter) {
        // (2,2) lies inside any widget of at least 3×3 pixels, and the global position is mapped
        // from the same point so local and screen coordinates agree.
        QEnterEvent event(QPointF(2, 2), QPointF(2, 2), widget->mapToGlobal(QPointF(2, 2)));
        QCoreApplication::sendEvent(widget, &event);
    } else {
        QEvent event(QEvent::Leave);
        QCoreApplication::sendEvent(widget, &event);
    }
}

} // namespace

// All slots except statusBarTexts share one form, and QtTest runs them in declaration order, so a
// slot that changes the page or the progress callback puts it back before it returns.
class TestMainWindow : public QObject {
    Q_OBJECT
    QTemporaryDir home_;
    // Declared before form_, so members are destroyed in reverse order and the prompts and the
    // temporary home outlive the form.
    ovo::ScriptedUserPrompts prompts_;
    std::unique_ptr<TMainForm> form_;

private slots:
    void initTestCase() {
        // Set before the form is built, so anything that reads OVO_HOME during construction sees
        // the temporary directory.
        qputenv("OVO_HOME", home_.path().toUtf8());
        form_ = std::make_unique<TMainForm>(QStringList{}, &prompts_);
        form_->show();
    }
    void cleanupTestCase() { form_.reset(); }

    // For each of the 18 top buttons, index n must match its caption (trailing space included),
    // the label's object name suffix, the action in the same slot of the array below and a
    // non-empty status tip.
    void topButtons() {
        const QStringList captions{"새작업 ",   "열 기 ", "저 장 ",  "새이름 ",   "취 소 ",  "복 사 ",
                                   "붙여넣기 ", "원 본 ", "자르기 ", "크기변경 ", "텍스트 ", "뽀샤시 ",
                                   "적목제거 ", "RGB ",   "명 도 ",  "채 도 ",    "인 쇄 ",  "자동보정 "};
        // Same order as captions; slots 8 and 17 are plain actions named after their buttons
        // rather than menu commands.
        const std::array<QAction *, 18> actions{
            form_->actFileNew,          form_->actFileOpen,           form_->actFileSave,
            form_->actFileSaveAs,       form_->actEditUndo,           form_->actEditCopy,
            form_->actEditPaste,        form_->TBXItemOriginalImg,    form_->ibtnMainMenu_8,
            form_->actImageSizeControl, form_->actHighClassInputText, form_->actControlBBoshasy,
            form_->actHighClassRedEye,  form_->actRGBChange,          form_->ChangeBrightness,
            form_->ChangeHue,           form_->actResultFuncPrint,    form_->ibtnMainMenu_17};
        for (int n = 0; n < 18; ++n) {
            QCOMPARE(form_->lblMainMenuText[size_t(n)]->text(), captions.at(n));
            QCOMPARE(form_->lblMainMenuText[size_t(n)]->objectName(),
                     QStringLiteral("lblMainMenuText_%1").arg(n));
            QCOMPARE(form_->ibtnMainMenu[size_t(n)]->boundAction(), actions[size_t(n)]);
            QVERIFY(!form_->ibtnMainMenu[size_t(n)]->statusTip().isEmpty());
        }
        // Commands of this window run; those of later units wait disabled.
        for (QAction *enabled :
             {form_->actFileNew, form_->actFileOpen, form_->actFileSave, form_->actFileSaveAs,
              form_->actFileQuit, form_->AboutImageAbout, form_->ibtnMainMenu_8, form_->ibtnMainMenu_17,
              form_->actHighClassPaintImage, form_->actResultFuncPrint})
            QVERIFY2(enabled->isEnabled(), qPrintable(enabled->objectName()));
        QVERIFY(!form_->actHighClassMix->isEnabled());
        // Button 10 is bound to actHighClassInputText in the table above and is expected disabled
        // here.
        QVERIFY(!form_->ibtnMainMenu[10]->isEnabled());
    }

    // The menu bar must hold exactly these ten top-level titles, in this order.
    void menus() {
        QStringList titles;
        for (QAction *entry : form_->menuBar()->actions())
            titles << entry->text();
        QCOMPARE(titles, (QStringList{"파일", "편집", "보기", "이미지", "컬러", "조정", "필터", "고급기능",
                                      "결과활용", "정보"}));
        // Every command carries a hint for the hint bar.
        for (QAction *action : form_->findChildren<QAction *>()) {
            // Separators, unnamed actions and submenu holders carry no hint of their own, so they
            // are skipped.
            if (action->isSeparator() || action->objectName().isEmpty() || action->menu())
                continue;
            QVERIFY2(!action->statusTip().trimmed().isEmpty(), qPrintable(action->objectName()));
        }
        // The filter items: each tag in the menu and in its popup.
        QCOMPARE(form_->FilterActions(0).size(), 1);
        QCOMPARE(form_->FilterActions(5).size(), 2);
        QCOMPARE(form_->FilterActions(5).at(0)->text(), QStringLiteral("포스터 (Posterize)"));
        QCOMPARE(form_->FilterActions(5).at(1)->text(), QStringLiteral("포스터"));
        QCOMPARE(form_->FilterActions(19).size(), 3); // also in the auto-correction popup
        QCOMPARE(form_->FilterActions(123).size(), 2);
        QVERIFY(form_->FilterActions(13).isEmpty());
        // Four of the popup's actions are separators, so subtracting them leaves the 24 filter
        // items.
        QCOMPARE(form_->popFilterHighClass->actions().size() - 4, 24); // 24 items and 4 separators
        // Zoom-in is bound to the keypad plus only, so the modifier is part of the sequence.
        QCOMPARE(form_->actViewZoomIn->shortcut(), QKeySequence(Qt::KeypadModifier | Qt::Key_Plus));
        QCOMPARE(form_->actColorCT->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_8));
        QCOMPARE(form_->actFileSave->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_S));
    }

    // No leave event is sent between hovers, so entering a new button must also clear the previous
    // highlight; exactly one label is coloured at any time.
    void hoveringTopButtonsHighlightsOneLabel() {
        const QColor highlight(0xFF, 0xE1, 0xF0);
        for (int n : {3, 5, 17, 0}) {
            Hover(form_->ibtnMainMenu[size_t(n)], true);
            for (int i = 0; i < 18; ++i)
                QCOMPARE(TextColor(form_->lblMainMenuText[size_t(i)]),
                         i == n ? highlight : QColor(Qt::white));
        }
        // Button 0 was hovered last, so leaving it must return every label to white.
        Hover(form_->ibtnMainMenu[0], false);
        for (QLabel *label : form_->lblMainMenuText)
            QCOMPARE(TextColor(label), QColor(Qt::white));
    }

    // The hint bar shows the hovered button's status tip and falls back to DefaultHint() on leave.
    void hintBar() {
        Hover(form_->ibtnMainMenu[1], true);
        QCOMPARE(form_->lblInfoItemHint->text(),
                 QStringLiteral("열기 - 내 사진 폴더를 열어 새로운 사진을 불러 옵니다."));
        Hover(form_->ibtnMainMenu[1], false);
        QCOMPARE(form_->lblInfoItemHint->text(), TMainForm::DefaultHint());
        // Leading and trailing spaces are trimmed from a hint before it is shown.
        form_->ApplicationEventsHint(QStringLiteral("  크기변경 - 사진크기를 원하는대로 변경 합니다. "));
        QCOMPARE(form_->lblInfoItemHint->text(),
                 QStringLiteral("크기변경 - 사진크기를 원하는대로 변경 합니다."));
        // A hint that is blank after trimming is replaced by the fixed text below, not shown
        // empty.
        form_->ApplicationEventsHint(QStringLiteral("   "));
        QCOMPARE(form_->lblInfoItemHint->text(),
                 QStringLiteral("각 기능 버튼에 마우스를 올려 놓으면 도움말이 나타납니다. "));
    }

    // The hovered side link turns grey (0xC0C0C0) and the others stay white; entering link 7
    // clears link 2 without a leave event.
    void sideMenuLinksHover() {
        auto &links = form_->lblLeftMainMenuHigh;
        Hover(links[2], true);
        QCOMPARE(links[2]->textColor(), QColor(0xC0, 0xC0, 0xC0));
        Hover(links[7], true);
        QCOMPARE(links[2]->textColor(), QColor(Qt::white));
        QCOMPARE(links[7]->textColor(), QColor(0xC0, 0xC0, 0xC0));
        Hover(links[7], false);
        QCOMPARE(links[7]->textColor(), QColor(Qt::white));
        QCOMPARE(links[9]->text(), QStringLiteral("그   림   판 "));
        QCOMPARE(form_->lblLeftMainMenuFilter[2]->text(), QStringLiteral("고 급 필 터  "));
    }

    // Each enabled link must open its popup with the left edge at the right edge of the side
    // channel, compared in global coordinates.
    void sideMenuPopupsOpenBesideTheirLink() {
        const std::array<std::pair<ovo::THoverLabel *, QMenu *>, 6> pairs{{
            {form_->lblLeftMainMenuHigh[3], form_->popBatch},
            {form_->lblLeftMainMenuHigh[5], form_->popMakeDeskTop},
            {form_->lblLeftMainMenuHigh[6], form_->popScreenCapture},
            {form_->lblLeftMainMenuFilter[0], form_->popFilterNormal},
            {form_->lblLeftMainMenuFilter[1], form_->popFilterArtist},
            {form_->lblLeftMainMenuFilter[2], form_->popFilterHighClass},
        }};
        for (auto [link, popup] : pairs) {
            QVERIFY(link->isEnabled());
            emit link->clicked();
            // Polled because the popup may only become visible after the click signal returns.
            QTRY_VERIFY(popup->isVisible());
            const QWidget *side = form_->suiSideChannel;
            QCOMPARE(popup->pos().x(), side->mapToGlobal(QPoint(side->width(), 0)).x());
            // Hidden so that each iteration starts with no popup open.
            popup->hide();
        }
        // Links whose command comes later are shown disabled.
        QVERIFY(!form_->lblLeftMainMenuHigh[0]->isEnabled());
        QVERIFY(form_->lblLeftMainMenuHigh[9]->isEnabled()); // the paint board
    }

    // Three pages: only the selected page's down image is visible, the workspace toolbar shows
    // only on page 0, and the basket toolbar on pages 0 and 1.
    void pageSwitch() {
        const auto check = [&](int tag, bool workspaceBar, bool basketBar) {
            form_->imgPageControl_SelectClick(tag);
            QCOMPARE(form_->ActivePage(), tag);
            for (int i = 0; i < 3; ++i)
                QCOMPARE(form_->imgPageControlDN[size_t(i)]->isVisibleTo(form_.get()), i == tag);
            QCOMPARE(form_->pnlEditViewToolBar->isVisibleTo(form_.get()), workspaceBar);
            QCOMPARE(form_->pnlBasketToolBar->isVisibleTo(form_.get()), basketBar);
        };
        check(2, false, false);
        check(1, false, true);
        check(0, true, true);
        // Clicking a page button must select the same page as imgPageControl_SelectClick.
        emit form_->imgPageControl[2]->clicked();
        QCOMPARE(form_->ActivePage(), 2);
        // Returns to page 0 so that later slots find the workspace page active.
        form_->SelectPage(0);
    }

    void sideChannelSlides() {
        // The view follows the side menu: right of its handle when slid in,
        // right of the whole menu when slid out.
        QSignalSpy pushed(form_->suiSideChannel, &ovo::TSideChannel::pushed);
        // slideIn(false) emits pushed once before it returns, so the count is checked without
        // waiting.
        form_->suiSideChannel->slideIn(false);
        QCOMPARE(pushed.size(), 1);
        const auto viewLeft = [this] {
            return form_->ScrollPaintBox->mapTo(form_->tshtWorkSpace, QPoint()).x();
        };
        // 22 for the handle plus 20 for the ruler; polled because the layout settles after the
        // slide.
        QTRY_COMPARE(viewLeft(), 22 + 20); // the handle, then the vertical ruler
        QSignalSpy popped(form_->suiSideChannel, &ovo::TSideChannel::popped);
        form_->suiSideChannel->slideOut();
        QTRY_COMPARE(popped.size(), 1);
        // Slid out, the menu adds 142 pixels between the handle and the ruler.
        QTRY_COMPARE(viewLeft(), 22 + 142 + 20);
    }

    // ReportStatus returns true to let an operation continue; 40 shows the gauge at 40, and 99
    // hides it.
    void progressGauge() {
        form_->ProgressCallbackOn();
        QVERIFY(imaging::ReportStatus(40));
        QCOMPARE(form_->Gauge->Progress(), 40);
        QVERIFY(form_->Gauge->isVisibleTo(form_.get()));
        QVERIFY(imaging::ReportStatus(99));
        QVERIFY(!form_->Gauge->isVisibleTo(form_.get()));
        // Operations on worker threads go on without touching the window.
        bool goOn = false;
        // The worker's report must return true without changing the gauge, which still reads 99
        // afterwards; the wait is bounded at 5000 ms.
        std::unique_ptr<QThread> worker(QThread::create([&] { goOn = imaging::ReportStatus(30); }));
        worker->start();
        QVERIFY(worker->wait(5000));
        QVERIFY(goOn);
        QCOMPARE(form_->Gauge->Progress(), 99);
        // Switching the callback off sets ProgressStopped, and after that a report moves nothing.
        form_->ProgressCallbackOff();
        QVERIFY(form_->ProgressStopped);
        QVERIFY(imaging::ReportStatus(10)); // no callback: nothing reports, nothing stops
        QCOMPARE(form_->Gauge->Progress(), 99);
        // Restores the callback because aboutBox expects the gauge to be on.
        form_->ProgressCallbackOn();
    }

    void statusBarTexts() {
        // A second form built after OVO_HOME was set, so it starts from the untouched default
        // texts.
        TMainForm fresh({}, &prompts_);
        QCOMPARE(fresh.lblInfoItemHint->text(),
                 QStringLiteral("각 기능 버튼에 마우스를 올려 놓으면 도움말이 나타납니다.   "));
        QCOMPARE(fresh.pnlColorInfo->text(), QStringLiteral("$00FFFFFF"));
        QCOMPARE(fresh.pnlMousePos->text(), QStringLiteral("X : 0, Y : 0 "));
        QCOMPARE(fresh.pnlLoadingTime->text(), QStringLiteral("0 ms "));
        QCOMPARE(fresh.pnlZoomInfomation->text(), QStringLiteral("100 % "));
        QCOMPARE(fresh.pnlPixelWHInfomation->text(), QStringLiteral("0x0x0b  "));
        // With no pixels, UpdateStatusBar leaves every panel as it was.
        fresh.UpdateStatusBar(); // no pixels: nothing changes
        QCOMPARE(fresh.pnlZoomInfomation->text(), QStringLiteral("100 % "));
        imaging::CreateBitmap(fresh.WorkImage, 640, 480, 24);
        fresh.CurrentFileName = QStringLiteral("/photos/a.jpg");
        fresh.ZoomPercent = 250;
        // A 640×480, 24-bit image, a file name and a 250 % zoom must appear in the file, zoom and
        // size panels.
        fresh.UpdateStatusBar();
        QCOMPARE(fresh.pnlFileLocation->text(), QStringLiteral("/photos/a.jpg "));
        QCOMPARE(fresh.pnlZoomInfomation->text(), QStringLiteral("250 %"));
        QCOMPARE(fresh.pnlPixelWHInfomation->text(), QStringLiteral("640×480×24b"));
        QCOMPARE(fresh.windowTitle(), QStringLiteral("오보 이미지 에디터 ver 2.x"));
        QVERIFY(fresh.windowState() & Qt::WindowMaximized);
    }

    void aboutBox() {
        QString caption;
        int lines = 0;
        // The zero-delay timer only runs once an event loop spins; here that is the About box's
        // modal loop, started by trigger. The box is read and accepted there, so trigger can
        // return.
        QTimer::singleShot(0, this, [&] {
            auto *about = qobject_cast<TAboutForm *>(QApplication::activeModalWidget());
            QVERIFY(about);
            caption = about->windowTitle();
            lines = about->lstVersionHistory->count();
            about->accept();
        });
        form_->AboutImageAbout->trigger();
        QCOMPARE(caption, TMainForm::MainCaption());
        // The list must hold every line of TAboutForm::VersionHistory, which has 30.
        QCOMPARE(lines, 30);
        QVERIFY(!form_->ProgressStopped); // the gauge is back on after the box
    }
};

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
