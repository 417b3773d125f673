/*
 * Runs the editor's main window. FormCreate builds the actions, menus and layout, wires the
 * commands and sets the start page, progress callback and service addresses, then opens an image
 * named on the command line. The window registers its own ProgressCallback with the imaging
 * library. While that callback pumps events it raises busy_, and closeEvent refuses to close while
 * busy_ is above zero. ProgressStopped, set by ProgressCallbackOff and FormDestroy, makes the
 * callback return 0. Status tips from child widgets are routed to the hint label, and the info
 * commands open pages on the service host when one is configured.
 */
#include "app/FrmMain.h"

#include "app/FrmAbout.h"
#include "app/uDownload.h"
#include "app/uSkinWidgets.h"
#include "app/uWorkspaceView.h"
#include "common/uFunctions.h"
#include "imaging/bitmap/Status.h"
#include "platform/Folders.h"
#include "platform/Settings.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QRandomGenerator>
#include <QStackedWidget>
#include <QStatusTipEvent>
#include <QThread>

namespace {

QString S(const char *text) {
    return QString::fromUtf8(text);
}

} // namespace

TMainForm::TMainForm(QStringList arguments, ovo::UserPrompts *prompts, QWidget *parent)
    : QMainWindow(parent), arguments_(std::move(arguments)) {
    Q_INIT_RESOURCE(OvoEditor); // the drawings live in the editor's static library
    // A caller-supplied prompts object is used but not owned. Otherwise the window creates its own
    // and keeps it in ownPrompts_.
    if (prompts) {
        prompts_ = prompts;
    } else {
        ownPrompts_ = std::make_unique<ovo::QtUserPrompts>(this);
        prompts_ = ownPrompts_.get();
    }
    FormCreate();
}

TMainForm::~TMainForm() {
    FormDestroy();
}

QString TMainForm::MainCaption() {
    return QStringLiteral("오보 이미지 에디터 ver 2.x");
}

QString TMainForm::ChangedImageQuestion() {
    return QStringLiteral("변경된 이미지가 존재 합니다.\n\n변경된 이미지를 저장 하시겠습니까?.");
}

QString TMainForm::DefaultHint() {
    return QStringLiteral("각 기능 버튼에 마우스를 올려 놓으면 도움말이 나타납니다. ");
}

QString TMainForm::MakeOrderCode(const std::function<int(int)> &random) {
    // random(n) gives 0 to n-1, so r is a number below 9999999 shifted right by 0 to 8 bits. It
    // always fits seven digits once zero-padded. For example, 1234567 >> 3 is 154320, which pads
    // to "0154320" and becomes "7154320".
    const int r = random(9999999) >> random(9);
    QString code = QStringLiteral("%1").arg(r, 7, 10, QLatin1Char('0'));
    if (code.startsWith(QLatin1Char('0')))
        code[0] = QLatin1Char('7');
    return code;
}

// ---------------------------------------------------------------- start-up

void TMainForm::FormCreate() {
    // 1. The caption (the taskbar shows the window's own caption).
    setWindowTitle(MainCaption());
    // The window icon is the ovo-logo drawing at 64 × 64.
    setWindowIcon(QIcon(ovo::OvoPicture(QStringLiteral("ovo-logo"), QSize(64, 64))));
    // 2, 3. The defaults of the state are the members' initial values; the
    // records start empty.
    ResetImages();
    UndoHistory.Clear();
    CreateActions();
    CreateMenus();
    CreateLayout();
    // ConnectCommands dereferences the action pointers at once, so it has to run after
    // CreateActions.
    ConnectCommands();
    // 5. The workspace page.
    imgPageControl_SelectClick(0);
    // 6.
    AssignShortcuts();
    RebuildHistoryMenu();
    // The callback is registered with this window as its user data.
    ProgressCallbackOn();
    // 7. The banner of the dialogs; a failure does not stop start-up.
    DownloadBanner();
    // 8. Opened maximised; the service pages.
    resize(1014, 746 + menuBar()->sizeHint().height());
    setWindowState(windowState() | Qt::WindowMaximized);
    const QString host = ovo::ServiceHost();
    // With no service host, the five address members keep their initial values.
    if (!host.isEmpty()) {
        SendResultAddress = host + QStringLiteral("/sendresult1.asp");
        PrintListAddress = host + QStringLiteral("/printlist.asp");
        WatermarkContentAddress = host + S("/App_contents.asp?mode=워터마크&id=");
        FrameContentAddress = host + S("/App_contents.asp?mode=액자&id=");
        BorderContentAddress = host + S("/App_contents.asp?mode=팬시보더&id=");
    }
    // 9. The program's path in the settings; a failure does not stop start-up.
    ovo::RegisterProgramPath(QCoreApplication::applicationFilePath());
    // 10. The image of the calling program: "<window id> <image path>". A
    // single argument naming an existing file is opened too (file managers
    // and the desktop entry pass just the file).
    if (arguments_.size() >= 2 && !arguments_.at(0).isEmpty() && !arguments_.at(1).isEmpty() &&
        QFileInfo(arguments_.at(1)).isFile())
        OpenFromCommandLine(arguments_.at(1));
    else if (arguments_.size() == 1 && QFileInfo(arguments_.at(0)).isFile())
        OpenFromCommandLine(arguments_.at(0));
    // 11. Once the event loop runs: the service notices and the update check.
    QMetaObject::invokeMethod(this, &TMainForm::ShowServiceNotices, Qt::QueuedConnection);
    // 12.
    DockBasketWindow();
    // 13.
    QRandomGenerator random(quint32(QDateTime::currentMSecsSinceEpoch()));
    OrderCode = MakeOrderCode([&random](int n) { return int(random.bounded(n)); });
}

void TMainForm::DownloadBanner() {
    const QString host = ovo::ServiceHost();
    if (host.isEmpty())
        return;
    // Any exception from the download is swallowed.
    try {
        ovo::DownloadFile(QUrl(host + QStringLiteral("/ovoeditor/ovomagic.gif")),
                          ovo::ProgramFilesFolder() + QStringLiteral("OVO Image Editor/ovomagic.gif"));
    } catch (...) {
    }
}

void TMainForm::ConnectCommands() {
    // Each command action is connected to its slot and enabled in the same step.
    const auto connectTo = [this](QAction *action, void (TMainForm::*slot)()) {
        connect(action, &QAction::triggered, this, slot);
        action->setEnabled(true);
    };
    // Document and window.
    connectTo(actFileNew, &TMainForm::actFileNewExecute);
    connectTo(actFileOpen, &TMainForm::actFileOpenExecute);
    connectTo(actFileSave, &TMainForm::actFileSaveExecute);
    connectTo(actFileSaveAs, &TMainForm::actFileSaveAsExecute);
    // Quit goes through close(), so closeEvent's busy and save checks apply to it as well.
    connect(actFileQuit, &QAction::triggered, this, &QWidget::close);
    actFileQuit->setEnabled(true);
    // Plug-ins.
    connectTo(actHighClassPaintImage, &TMainForm::actHighClassPaintImageExecute);
    connectTo(actResultFuncPrint, &TMainForm::actResultFuncPrintExecute);
    // Information.
    connectTo(AboutImageAbout, &TMainForm::AboutImageAboutClick);
    connectTo(AboutImageHomePage, &TMainForm::AboutImageHomePageClick);
    connectTo(AboutImageQNA, &TMainForm::AboutImageQNAClick);
    connectTo(AboutImageDN, &TMainForm::AboutImageDNClick);
    connectTo(AboutImageCooperation, &TMainForm::AboutImageCooperationClick);
    // The popups always open; their items follow their own commands.
    connectTo(ibtnMainMenu_8, &TMainForm::ibtnMainMenu_8Click);
    connectTo(ibtnMainMenu_17, &TMainForm::ibtnMainMenu_17Click);
    connectTo(actFilterNormal, &TMainForm::actFilterNormalExecute);
    connectTo(actFilterArtist, &TMainForm::actFilterArtistExecute);
    connectTo(actFilterHighClass, &TMainForm::actFilterHighClassExecute);
    // These three popups open beside their left-menu labels, not under a button.
    connect(popBatchOpen, &QAction::triggered, this,
            [this] { PopupBeside(popBatch, lblLeftMainMenuHigh[3]); });
    popBatchOpen->setEnabled(true);
    connect(popMakeDeskTopOpen, &QAction::triggered, this,
            [this] { PopupBeside(popMakeDeskTop, lblLeftMainMenuHigh[5]); });
    popMakeDeskTopOpen->setEnabled(true);
    connect(popScreenCaptureOpen, &QAction::triggered, this,
            [this] { PopupBeside(popScreenCapture, lblLeftMainMenuHigh[6]); });
    popScreenCaptureOpen->setEnabled(true);
    // The workspace: view, undo, geometry, selection.
    ConnectWorkspaceCommands();
    ConnectFilterCommands();
    ConnectAdjustCommands();
    ConnectEffectDialogCommands();
    ConnectDesktopCommands();
    ConnectBrowserCommands();
}

// ---------------------------------------------------------------- close

void TMainForm::closeEvent(QCloseEvent *event) {
    // busy_ is above zero only while ProgressCallback is pumping events. A close that arrives then
    // is ignored, as is one the save question declines.
    if (busy_ > 0 || !FormCloseQuery()) { // not in the middle of an operation
        event->ignore();
        return;
    }
    FormClose();
    event->accept();
}

bool TMainForm::FormCloseQuery() {
    // An exception while asking about unsaved changes counts as permission to close.
    try {
        return QuerySaveChangedImage();
    } catch (...) {
        return true;
    }
}

void TMainForm::FormClose() {
    hide();
    // The callback is cleared before the window's state is dropped.
    ProgressCallbackOff();
    ExifData.ClearItems();
}

void TMainForm::FormDestroy() {
    // Leaves another window's progress callback in place.
    imaging::StatusCallback old = nullptr;
    void *oldData = nullptr;
    // Passing nulls clears the library's callback and hands back the one that was set. It is put
    // back only when its user data is not this window.
    imaging::SetStatusCallBack(nullptr, nullptr, &old, &oldData);
    if (oldData != this)
        imaging::SetStatusCallBack(old, oldData);
    ProgressStopped = true;
    ResetImages();
    DeleteUndoFiles();
    UndoHistory.Clear();
}

void TMainForm::showEvent(QShowEvent *event) {
    QMainWindow::showEvent(event);
    // firstShown is emitted on the first show only, not on later ones.
    if (!shownOnce_) {
        shownOnce_ = true;
        emit firstShown();
    }
}

void TMainForm::ShowServiceNotices() {
    // The notices page and the update check come with the web services.
}

// ---------------------------------------------------------------- hints and hover

bool TMainForm::eventFilter(QObject *watched, QEvent *event) {
    // Status tips from watched objects feed the hint label and still pass on to the base filter.
    if (event->type() == QEvent::StatusTip)
        ApplicationEventsHint(static_cast<QStatusTipEvent *>(event)->tip());
    return QMainWindow::eventFilter(watched, event);
}

bool TMainForm::event(QEvent *event) {
    // The status tip is consumed here, so QMainWindow does not show it in its own status bar.
    if (event->type() == QEvent::StatusTip) {
        ApplicationEventsHint(static_cast<QStatusTipEvent *>(event)->tip());
        return true;
    }
    return QMainWindow::event(event);
}

void TMainForm::ApplicationEventsHint(const QString &hint) {
    if (!lblInfoItemHint)
        return;
    const QString text = hint.trimmed();
    // A blank tip, such as the empty one sent when the mouse leaves, restores the default hint.
    lblInfoItemHint->setText(text.isEmpty() ? DefaultHint() : text);
}

void TMainForm::ibtnMainMenu_MouseEnter(int tag) {
    // All labels are reset to white first, so a tag out of range leaves every label white.
    ibtnMainMenu_MouseLeave();
    if (tag < 0 || tag >= int(lblMainMenuText.size()))
        return;
    // The label is found by its object name with the tag appended, not by its position in
    // lblMainMenuText.
    if (auto *label = findChild<QLabel *>(QStringLiteral("lblMainMenuText_%1").arg(tag))) {
        QPalette pal = label->palette();
        pal.setColor(QPalette::WindowText, QColor(0xFF, 0xE1, 0xF0));
        label->setPalette(pal);
    }
}

void TMainForm::ibtnMainMenu_MouseLeave() {
    for (QLabel *label : lblMainMenuText) {
        QPalette pal = label->palette();
        pal.setColor(QPalette::WindowText, Qt::white);
        label->setPalette(pal);
    }
}

// ---------------------------------------------------------------- pages and popups

int TMainForm::ActivePage() const {
    // Before the page control exists, page 0 is reported.
    return pgctlMainWorkSpace ? pgctlMainWorkSpace->currentIndex() : 0;
}

void TMainForm::SelectPage(int tag) {
    imgPageControl_SelectClick(tag);
}

void TMainForm::imgPageControl_SelectClick(int tag) {
    // Every pressed-tab picture is hidden. A tag outside 0 to 2 keeps the current page and shows
    // no tab picture.
    for (ovo::TPictureTab *pressed : imgPageControlDN)
        pressed->hide();
    if (tag >= 0 && tag <= 2) {
        pgctlMainWorkSpace->setCurrentIndex(tag);
        imgPageControlDN[size_t(tag)]->show();
        imgPageControlDN[size_t(tag)]->raise();
    }
    // The basket toolbar is hidden on page 2, and the edit-view toolbar is shown only on page 0.
    pnlBasketToolBar->setVisible(ActivePage() != 2);
    pnlEditViewToolBar->setVisible(ActivePage() == 0);
}

void TMainForm::ibtnMainMenu_8Click() {
    QWidget *button = ibtnMainMenu[8];
    // The popup opens just below the button's bottom-left corner.
    popShapeStyle->popup(button->mapToGlobal(QPoint(0, button->height())));
}

void TMainForm::ibtnMainMenu_17Click() {
    QWidget *button = ibtnMainMenu[17];
    popAutoFilter->popup(button->mapToGlobal(QPoint(0, button->height())));
}

void TMainForm::actFilterNormalExecute() {
    PopupBeside(popFilterNormal, lblLeftMainMenuFilter[0]);
}

void TMainForm::actFilterArtistExecute() {
    PopupBeside(popFilterArtist, lblLeftMainMenuFilter[1]);
}

void TMainForm::actFilterHighClassExecute() {
    PopupBeside(popFilterHighClass, lblLeftMainMenuFilter[2]);
}

void TMainForm::suiSideChannelPush() {
    ScrollPaintBox->update();
    UpdateViewGeometry();
}

void TMainForm::suiSideChannelPop() {
    ScrollPaintBox->update();
    UpdateViewGeometry();
}

// ---------------------------------------------------------------- status bar and progress

void TMainForm::UpdateStatusBar() {
    try {
        // Nothing changes while no image is allocated, and any exception is swallowed.
        if (!WorkImage.allocated())
            return;
        pnlFileLocation->setText(CurrentFileName + QLatin1Char(' '));
        pnlZoomInfomation->setText(QString::number(ZoomPercent) + QStringLiteral(" %"));
        // This shows width, height and bits per pixel, for example "640×480×24b".
        pnlPixelWHInfomation->setText(
            S("%1×%2×%3b").arg(WorkImage.width).arg(WorkImage.height).arg(WorkImage.bitsPerPixel));
    } catch (...) {
    }
}

void TMainForm::ResetStatusBar() {
    pnlMousePos->clear();
    pnlLoadingTime->setText(QStringLiteral("ms "));
    pnlFileLocation->clear();
    pnlZoomInfomation->setText(QStringLiteral("Zoom %"));
    pnlPixelWHInfomation->clear();
}

// With showTime false, the time and location panels keep their text. The zoom panel always returns
// to 100 %.
void TMainForm::ShowLoadedImageStatus(const QString &location, qint64 elapsedMs, bool showTime) {
    if (showTime) {
        pnlLoadingTime->setText(QString::number(elapsedMs) + QStringLiteral("ms "));
        pnlFileLocation->setText(location + QLatin1Char(' '));
    }
    pnlZoomInfomation->setText(QStringLiteral("100 %"));
    pnlPixelWHInfomation->setText(
        S("%1×%2×%3b").arg(WorkImage.width).arg(WorkImage.height).arg(WorkImage.bitsPerPixel));
}

void TMainForm::ProgressCallbackOn() {
    try {
        ProgressStopped = false;
        imaging::SetStatusCallBack(&TMainForm::ProgressCallback, this);
    } catch (...) {
    }
}

void TMainForm::ProgressCallbackOff() {
    try {
        imaging::StatusCallback old = nullptr;
        void *oldData = nullptr;
        imaging::SetStatusCallBack(nullptr, nullptr, &old, &oldData);
        ProgressStopped = true;
    } catch (...) {
    }
}

int TMainForm::ProgressCallback(int percent, void *userData) {
    // Without a form, or when the call comes from another thread, the callback returns 1 and
    // leaves the window alone.
    auto *form = static_cast<TMainForm *>(userData);
    // Operations on worker threads report too: they go on, and the window
    // is only touched from its own thread.
    if (!form || QThread::currentThread() != form->thread())
        return 1;
    try {
        // Repaints and the gauge go on; user input waits until the operation
        // ends, so no command starts inside another.
        ++form->busy_;
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        --form->busy_;
        form->Gauge->setProgress(percent);
        // The gauge hides itself at 99 percent and above.
        form->Gauge->setVisible(percent < 99);
        // It returns 0 once ProgressStopped is set, and 1 in every other case.
        if (form->ProgressStopped) {
            form->Gauge->hide();
            return 0;
        }
    } catch (...) {
    }
    return 1;
}

void TMainForm::FinishCommand() {
    UpdateStatusBar();
    UpdateViewGeometry();
    if (ScrollPaintBox)
        ScrollPaintBox->update();
}

// ---------------------------------------------------------------- information

void TMainForm::AboutImageAboutClick() {
    // The callback is cleared while the About dialog runs. The braces destroy the dialog before
    // the callback is registered again.
    ProgressCallbackOff();
    {
        TAboutForm about(this);
        about.exec();
    }
    ProgressCallbackOn();
}

void TMainForm::OpenHomePage() {
    const QString host = ovo::ServiceHost();
    // With no service host configured, nothing opens.
    if (!host.isEmpty())
        ovo::OpenInBrowser(host + QLatin1Char('/'));
}

void TMainForm::AboutImageHomePageClick() {
    OpenHomePage();
}

void TMainForm::AboutImageQNAClick() {
    const QString host = ovo::ServiceHost();
    if (!host.isEmpty())
        ovo::OpenInBrowser(host + QStringLiteral("/Userboard.asp?tbname=ovoboard"));
}

void TMainForm::AboutImageDNClick() {
    const QString host = ovo::ServiceHost();
    if (!host.isEmpty())
        ovo::OpenInBrowser(host + QStringLiteral("/download.asp"));
}

void TMainForm::AboutImageCooperationClick() {
    const QString host = ovo::ServiceHost();
    if (!host.isEmpty())
        ovo::OpenInBrowser(host + QStringLiteral("/cooperation.asp"));
}
