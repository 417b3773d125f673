// The main window of the editor (TMainForm).
//
// It composes the document (TImageDocument: WorkImage, OriginalImage,
// CurrentFileName, Modified), the work history and the caller notification,
// and holds every command of the program as a QAction named as in the design
// (actFileOpen ...), each with its caption and hint. A command whose unit has
// not been built yet is present but disabled; its unit connects the slot in
// ConnectCommands() and enables it.
//
// The sources are split by concern:
//   FrmMain.cpp                start-up, close, hints, hover colours, pages, status bar, gauge
//   FrmMain_Layout.cpp         the widgets: top bar, page bar, pages, side menu, right strip, bars
//   FrmMain_Actions.cpp        every action and menu, AssignShortcuts
//   FrmMain_File.cpp           New, Open, Save, Save As, the history submenu, NotifyCaller
//   FrmMain_Workspace.cpp      the workspace view, undo, geometry and selection
//   FrmMain_Filters.cpp        the filter menu, its popups and the three filter dispatchers
//   FrmMain_Adjust.cpp         colour adjustment dialogs, colour depth, compress
//   FrmMain_EffectDialogs.cpp  soft-glow, pixel arithmetic, red-eye, shear, rain
//   FrmMain_Desktop.cpp        clipboard, screen capture, wallpaper, EXIF viewer
//   FrmMain_Browser.cpp        thumbnail browser and basket
//
// Every message box and file dialog goes through the UserPrompts given to the
// constructor (the real dialogs when none is given).
#pragma once

#include "app/ExifObj.h"
#include "app/uCommand.h"
#include "app/uDocument.h"
#include "app/uNotifyCaller.h"
#include "app/uPlugins.h"
#include "app/uSelection.h"
#include "app/uUndoHistory.h"
#include "app/uViewGeometry.h"
#include "app/uWorkHistory.h"
#include "imaging/bitmap/Bitmap.h"
#include "platform/UserPrompts.h"

#include <QImage>
#include <QMainWindow>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>

class QAction;
class QLabel;
class QMenu;
class QStackedWidget;
class TRGBForm;

namespace ovo {
class TImageButton;
class TPictureTab;
class THoverLabel;
class TSideChannel;
class TGauge;
class TPaintBox;
class TScrollView;
class TRuler;
} // namespace ovo

class TMainForm : public QMainWindow, public ovo::TCommandHost {
    Q_OBJECT
public:
    // `arguments`: the command line without the program ([window id]
    // [image path]). `prompts`: where questions go (null: the real dialogs).
    explicit TMainForm(QStringList arguments = {}, ovo::UserPrompts *prompts = nullptr,
                       QWidget *parent = nullptr);
    ~TMainForm() override;

    // The caption of the main window, also the application's title.
    static QString MainCaption(); // "오보 이미지 에디터 ver 2.x"
    // "변경된 이미지가 존재 합니다.\r\n\r\n변경된 이미지를 저장 하시겠습니까?."
    static QString ChangedImageQuestion();
    // Seven decimal digits, never starting with "0". `random(n)` gives a value
    // in [0, n).
    static QString MakeOrderCode(const std::function<int(int)> &random);

    // ------------------------------------------------------------ the document
    ovo::TImageDocument Document;
    imaging::Bitmap &WorkImage = Document.WorkImage;
    imaging::Bitmap &OriginalImage = Document.OriginalImage;
    QString &CurrentFileName = Document.CurrentFileName;
    bool &Modified = Document.Modified;

    // ------------------------------------------------------------ other state
    int ZoomPercent = 100;
    imaging::Point PixelInfoPoint{};
    // The selection (uSelection.h); its fields under their usual names.
    ovo::TSelection Selection;
    imaging::Rect &SelectionRect = Selection.SelectionRect;
    uint8_t &ShapeStyle =
        Selection.ShapeStyle; // 255 none, 0 rectangle, 1 rounded, 2 ellipse, 3 triangle, 4 diamond
    imaging::Color &CropBackColor = Selection.CropBackColor;
    int &DragMode = Selection.DragMode;
    imaging::Point &LastMousePoint = Selection.LastMousePoint;
    // The undo snapshots (UndoHistory.Files(), .Index(), .Limit).
    ovo::TUndoHistory UndoHistory;
    TExifObj ExifData;
    QString OrderCode;
    QString UserID; // of the last successful service login
    // Service pages, set at start from the service host (empty when offline).
    QString SendResultAddress, PrintListAddress, WatermarkContentAddress, FrameContentAddress,
        BorderContentAddress;

    ovo::UserPrompts &Prompts() { return *prompts_; }
    const QStringList &Arguments() const { return arguments_; }
    ovo::TWorkHistory &History() { return history_; }
    ovo::TCallerNotifier &CallerNotifier() { return notifier_; }

    // ------------------------------------------------------------ actions
    // File
    QAction *actFileNew = nullptr, *actFileOpen = nullptr, *actFileSave = nullptr, *actFileSaveAs = nullptr,
            *actFileQuit = nullptr;
    // Edit
    QAction *actEditUndo = nullptr, *actEditCopy = nullptr, *actEditPaste = nullptr,
            *actEditCutToImage = nullptr, *TBXItemOriginalImg = nullptr;
    // View
    QAction *actViewExifInfo = nullptr, *actViewZoomActual = nullptr, *actViewZoomToFit = nullptr,
            *actViewZoomIn = nullptr, *actViewZoomOut = nullptr, *ViewZoomInX2 = nullptr,
            *ViewZoomInX3 = nullptr, *ViewZoomOutX2 = nullptr, *ViewZoomOutX3 = nullptr;
    // Image
    QAction *actImageRotateR90 = nullptr, *actImageRotateL90 = nullptr, *actImageRotate180 = nullptr,
            *actImageRotateLeft5 = nullptr, *actImageRotateRight5 = nullptr, *actImageFlipH = nullptr,
            *actImageFlipV = nullptr, *actImageSizeControl = nullptr;
    QList<QAction *> WallpaperItems; // Tag in data(): 0 centre, 1 tile, 2 stretch, 999 remove
    QList<QAction *> CaptureItems;   // 0 capture window, 1 whole screen
    QList<QAction *> ShapeItems;     // -1 none, 0 ... 4 shapes, -2 background colour
    // Colour depth
    QAction *actColorBW = nullptr, *actColorHalftone = nullptr, *actColorG16 = nullptr,
            *actColorG256 = nullptr, *actColorC16 = nullptr, *actColorC256 = nullptr, *actColorCH = nullptr,
            *actColorCT = nullptr;
    // Adjustments
    QAction *ChangeBrightness = nullptr, *ChangeHue = nullptr, *actRGBChange = nullptr,
            *actRGBBalance = nullptr, *ControlColorCompress = nullptr;
    // Filters: every item of the "필터" menu and of the four filter popups;
    // the tag is data().toInt().
    QList<QAction *> FilterItems;
    QList<QAction *> FilterActions(int tag) const;
    QAction *actHighClassMotionBlur = nullptr, *actViewShearImage = nullptr;
    QAction *actFilterNormal = nullptr, *actFilterArtist = nullptr, *actFilterHighClass = nullptr,
            *ibtnMainMenu_8 = nullptr, *ibtnMainMenu_17 = nullptr;
    // Decoration and composition
    QAction *actHighClassMix = nullptr, *actHighClassLayer = nullptr, *actHighClassInputText = nullptr,
            *actHighClassIcon = nullptr, *actHighClassInputFrame = nullptr,
            *actHighClassAlphaBorder = nullptr, *actHighClassShadowBorder = nullptr,
            *actControlBBoshasy = nullptr, *actControlPixelCombine = nullptr, *actHighClassRedEye = nullptr,
            *actHighClassCam = nullptr, *actHighClassPaintImage = nullptr;
    // Collections and output
    QList<QAction *> BatchItems; // 0 size, 1 file size, 2 name, 3 format, 4 content
    QAction *actHighClassBatch = nullptr, *actHighClassAnimationGif = nullptr,
            *actHighClassSlideGif = nullptr, *actHighClassMakeMovie = nullptr,
            *actHighClassMakePDFfile = nullptr, *actResultFuncSendBasket = nullptr,
            *actResultFuncPrint = nullptr, *actResultFuncAddToZip = nullptr, *actResultFuncWebTrans = nullptr,
            *actResultFuncSendMail = nullptr, *actResultFuncHandPhone = nullptr, *ResultWebPrint = nullptr,
            *btnQuentyAction = nullptr, *actResultFuncSlideShow = nullptr, *popMakeDeskTopOpen = nullptr,
            *popScreenCaptureOpen = nullptr, *popBatchOpen = nullptr;
    // Information
    QAction *AboutImageAbout = nullptr, *AboutImageHomePage = nullptr, *actEtcFuncLogin = nullptr,
            *actEtcFuncCancelAutoLogin = nullptr, *AboutImageQNA = nullptr, *AboutImageDN = nullptr,
            *AboutImageCooperation = nullptr;

    // ------------------------------------------------------------ menus
    QMenu *TBXSubmenuItemHistory = nullptr;
    QMenu *popMainSubMenu = nullptr, *popShapeStyle = nullptr, *popBatch = nullptr, *popMakeDeskTop = nullptr,
          *popScreenCapture = nullptr, *popFilterNormal = nullptr, *popFilterArtist = nullptr,
          *popFilterHighClass = nullptr, *popAutoFilter = nullptr;

    // ------------------------------------------------------------ widgets
    QWidget *Panel18 = nullptr; // top button bar
    std::array<ovo::TImageButton *, 18> ibtnMainMenu{};
    std::array<QLabel *, 18> lblMainMenuText{};
    QWidget *Panel13 = nullptr;                           // page bar
    std::array<ovo::TPictureTab *, 3> imgPageControl{};   // by Tag: 0 workspace, 1 thumbnails, 2 basket
    std::array<ovo::TPictureTab *, 3> imgPageControlDN{}; // their pressed twins
    QWidget *pnlEditViewToolBar = nullptr, *pnlBasketToolBar = nullptr;
    ovo::TImageButton *btnPhotoOrder = nullptr, *btnQuenty = nullptr;
    QStackedWidget *pgctlMainWorkSpace = nullptr;
    QWidget *tshtWorkSpace = nullptr, *tshtThumbNail = nullptr, *tshtShopBasket = nullptr,
            *pnlDockShopBasket = nullptr;
    ovo::TSideChannel *suiSideChannel = nullptr;
    std::array<ovo::THoverLabel *, 10> lblLeftMainMenuHigh{};
    std::array<ovo::THoverLabel *, 4> lblLeftMainMenuResult{};
    std::array<ovo::THoverLabel *, 3> lblLeftMainMenuFilter{};
    ovo::TScrollView *ScrollPaintBox = nullptr; // the workspace view
    ovo::TRuler *HorzRuler = nullptr, *VertRuler = nullptr;
    QWidget *pnlRightMenu = nullptr;
    QWidget *pnlBottomHintBack = nullptr;
    QLabel *lblInfoItemHint = nullptr;
    QWidget *Panel22 = nullptr; // status bar
    ovo::TPaintBox *pbxPixelInfo = nullptr;
    QLabel *pnlColorInfo = nullptr, *pnlMousePos = nullptr, *pnlLoadingTime = nullptr,
           *pnlZoomInfomation = nullptr, *pnlPixelWHInfomation = nullptr, *pnlFileLocation = nullptr;
    ovo::TGauge *Gauge = nullptr;

    // ------------------------------------------------------------ routines other parts call
    void UpdateStatusBar();
    void ResetStatusBar();
    void ProgressCallbackOn() override;
    void ProgressCallbackOff() override;
    bool ProgressStopped = true;
    // The workspace view (FrmMain_Workspace.cpp). The geometry of the moment:
    // the working image, ZoomPercent, the view's client size and scroll positions.
    ovo::TViewGeometry ViewGeometry() const;
    imaging::Rect ImageToViewRect(const imaging::Rect &r) const;
    imaging::Rect ViewToImageRect(const imaging::Rect &r) const;
    imaging::Point GetCentringOffset() const;
    // Scroll ranges, background erasing, rulers; forgets the scaled picture,
    // so whoever changes WorkImage's pixels calls it (the command pattern's
    // final step does).
    void UpdateViewGeometry();
    // The colour of a view pixel as painted (margin, frame, picture, overlay).
    QColor ViewPixelColor(const QPoint &point);
    // The selection overlay, drawn last by the view's paint.
    void DrawSelectionOverlay(QPainter &canvas);
    void DrawSelectionShape(QPainter &canvas, int shape, const imaging::Rect &r);
    // The text colour of the overlay: random, chosen anew when the selection changes.
    QColor OverlayTextColor;
    // Undo (FrmMain_Workspace.cpp).
    void RecordUndoSnapshot(const imaging::Bitmap &image) override;
    void DeleteUndoFiles();
    void DockBasketWindow();
    void OpenHomePage();
    // The page shown: 0 workspace, 1 thumbnails, 2 basket.
    int ActivePage() const;
    void SelectPage(int tag);

    // Document routines.
    static bool LoadImageFile(const QString &path, imaging::Bitmap &record) {
        return ovo::LoadImageFile(path, record);
    }
    void NormaliseWorkImage(imaging::Bitmap &record) { ovo::NormaliseWorkImage(record); }
    void ResetImages() { Document.ResetImages(); }
    void OpenImageFile(const QString &path);
    void OpenFromCommandLine(const QString &path);
    // True when the image was written (a cancelled dialog or a failed save
    // gives false).
    bool SaveToSameFile();
    bool SaveImageAs();
    void AddToHistory(const QString &path);
    void RebuildHistoryMenu();

    // The hint bar's text for an application hint.
    void ApplicationEventsHint(const QString &hint);
    // The default text of the hint bar.
    static QString DefaultHint(); // "각 기능 버튼에 마우스를 올려 놓으면 도움말이 나타납니다. "

    // TCommandHost
    imaging::Bitmap &CommandImage() override { return WorkImage; }
    void FinishCommand() override;

    // Each concern below keeps its own routines and state in its block
    // (plain member functions: the commands connect with lambdas or member
    // pointers, so no slot is declared here).

    // ---- Filters (FrmMain_Filters.cpp)
    // The three handlers of the filter items (the item's tag).
    void FilterSelectApplyFilterClick(int tag);  // 0-15
    void FilterSelectApplyFilter1Click(int tag); // 16-24, 100-108
    void FilterSelectMoreFiltersClick(int tag);  // 111-123
    // The dispatchers: a quick or effect filter on the selection (or the whole
    // picture) with its undo snapshot; the parametric filter dialog.
    void ApplyQuickFilter(int tag);
    void ApplyEffectFilter(int tag);
    void OpenParametricFilter(int tag);
    // A fresh seed for the random filters of each command.
    uint32_t NextFilterSeed();
    // ---- end Filters

    // ---- Adjustments: colour dialogs, colour depth, compress (FrmMain_Adjust.cpp)
    // The adjustment window in mode 1 (brightness, contrast, gamma) or 2 (hue,
    // saturation); nothing for mode <= 0.
    void OpenColourAdjust(int mode);
    // A menu item of "조정" with its Tag.
    void ControlColorChangeClick(int tag);
    void actRGBChangeExecute();
    void actRGBBalanceExecute();
    // The RGB window in `mode` (TRGBForm::ColourChange or GreyBalance); on "확인" `apply` changes
    // WorkImage from the dialog, which then comes to 24 bits with a snapshot.
    void RunRGBDialog(int mode, const std::function<bool(TRGBForm &)> &apply);
    void ControlColorCompressClick();
    // One of the eight colour depth commands (index in menu order).
    void ChangeColourDepth(int index);
    // Places a dialog centred over the main window.
    void CentreDialog(QWidget *dialog);
    // ---- end Adjustments

    // ---- Effect dialogs: soft-glow, pixel arithmetic, red-eye, shear, rain (FrmMain_EffectDialogs.cpp)
    void actControlBBoshasyExecute();
    void actControlPixelCombineExecute();
    void actHighClassRedEyeExecute();
    void actViewShearImageExecute();
    void actHighClassMotionBlurExecute();
    // ---- end Effect dialogs

    // ---- Desktop: clipboard, screen capture, wallpaper, EXIF viewer (FrmMain_Desktop.cpp)
    void actEditCopyExecute();
    void actEditPasteExecute();
    // Capture items: 0 the capture window, 1 the whole screen.
    void ImgScreenCapturesClick(int tag);
    void CaptureWithWindow();
    void CaptureWholeScreen();
    // Wallpaper items: 0 centre, 1 tile, 2 stretch, 999 remove; nothing
    // without an image.
    void ImageSetWallpaperStyleAndDelClick(int tag);
    // The EXIF viewer on the current document's file, or on the current
    // thumbnail's while the thumbnail page is shown.
    void actViewExifInfoExecute();
    // Reads the screen pixels of a desktop rectangle for the captures (null:
    // imaging::ScreenCaptureBitmap).
    std::function<int(imaging::Bitmap &, const QRect &)> ScreenGrabber;
    // ---- end Desktop

    // ---- Browser: thumbnail browser and basket (FrmMain_Browser.cpp)
    // The thumbnail page's contents and the docked basket (owned by their pages).
    class TThumbnailBrowser *ThumbnailBrowser = nullptr;
    class TShopBasketForm *ShopBasketForm = nullptr;
    // The basket's photos (empty before the basket exists).
    const QStringList &BasketFiles() const;
    // "바구니에 담기": the working image or the selected thumbnails into the
    // basket, then the basket page.
    void actResultFuncSendBasketExecute();
    // "편집하기" and a double click: the message when nothing is selected,
    // else EditSelectedThumbnail.
    void imgThumbSendEditClick();
    // Opens the current thumbnail in the workspace (after the changed-image
    // question) and shows the workspace page.
    void EditSelectedThumbnail();
    // ---- end Browser

public slots:
    void actFileNewExecute();
    void actFileOpenExecute();
    void actFileSaveExecute();
    void actFileSaveAsExecute();
    void HistoryItemClick(QAction *item);
    void actHighClassPaintImageExecute();
    void actResultFuncPrintExecute();
    void AboutImageAboutClick();
    void AboutImageHomePageClick();
    void AboutImageQNAClick();
    void AboutImageDNClick();
    void AboutImageCooperationClick();
    void imgPageControl_SelectClick(int tag);
    void ibtnMainMenu_MouseEnter(int tag);
    void ibtnMainMenu_MouseLeave();
    void ibtnMainMenu_8Click();
    void ibtnMainMenu_17Click();
    void actFilterNormalExecute();
    void actFilterArtistExecute();
    void actFilterHighClassExecute();
    void suiSideChannelPush();
    void suiSideChannelPop();
    // Undo and revert (FrmMain_Workspace.cpp).
    void actEditUndoExecute();
    void TBXItemOriginalImgClick();
    // Zoom.
    void actViewZoomInExecute();
    void actViewZoomOutExecute();
    void actViewZoomActualExecute();
    void actViewZoomToFitExecute();
    void ViewZoomInX2Click();
    void ViewZoomInX3Click();
    void ViewZoomOutX2Click();
    void ViewZoomOutX3Click();
    // Rotate, flip, resize.
    void actImageRotateR90Execute();
    void actImageRotateL90Execute();
    void actImageRotate180Execute();
    void actImageRotateLeft5Execute();
    void actImageRotateRight5Execute();
    void actImageFlipHExecute();
    void actImageFlipVExecute();
    void actImageSizeControlExecute();
    // Selection and crop.
    void SelectShapeStyleClick(int tag);
    void actEditCutToImageExecute();
    // The view's events.
    void ScrollPaintBoxPaint(QPainter &canvas, const QRegion &region);
    void ScrollPaintBoxHScroll(int position);
    void ScrollPaintBoxVScroll(int position);
    void ScrollPaintBoxMouseDown(QMouseEvent *event);
    void ScrollPaintBoxMouseMove(QMouseEvent *event);
    void ScrollPaintBoxMouseUp(QMouseEvent *event);
    void ScrollPaintBoxDblClick(QMouseEvent *event);
    void pbxPixelInfoPaint(QPainter &painter);
    // The wheel over the window: zoom on the workspace page. True when handled.
    bool FormMouseWheel(int delta);
    // The deferred start-up message: the service notices and the update check.
    void ShowServiceNotices();

signals:
    // The window has been shown for the first time.
    void firstShown();

protected:
    void closeEvent(QCloseEvent *event) override;
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    // Start-up (FormCreate) and its steps.
    void FormCreate();
    void DownloadBanner();
    void CreateActions();     // FrmMain_Actions.cpp
    void CreateMenus();       // FrmMain_Actions.cpp
    void AssignShortcuts();   // FrmMain_Actions.cpp
    void CreateLayout();      // FrmMain_Layout.cpp
    QWidget *CreateTopBar();  // FrmMain_Layout.cpp
    QWidget *CreatePageBar(); // FrmMain_Layout.cpp
    QWidget *CreateWorkArea();
    QWidget *CreateSideMenu();
    QWidget *CreateRightStrip();
    QWidget *CreateHintBar();
    QWidget *CreateStatusBar();
    QWidget *CreateWorkspaceView(); // FrmMain_Workspace.cpp
    void ConnectCommands();
    void ConnectWorkspaceCommands();    // FrmMain_Workspace.cpp
    void ConnectFilterCommands();       // FrmMain_Filters.cpp: the filter menu, popups and dispatchers
    void ConnectAdjustCommands();       // FrmMain_Adjust.cpp: colour dialogs, colour depth, compress
    void ConnectEffectDialogCommands(); // FrmMain_EffectDialogs.cpp: soft-glow, pixel, red-eye, shear, rain
    void ConnectDesktopCommands();      // FrmMain_Desktop.cpp: clipboard, capture, wallpaper, EXIF viewer
    void ConnectBrowserCommands();      // FrmMain_Browser.cpp: thumbnail browser and basket
    // Sets the zoom, keeping the picture point at the view's centre in place.
    void SetZoom(int zoom);
    // The rulers' zero marks at the picture's top-left corner.
    void UpdateRulerOrigins();
    // Repaints the view where the selection overlay (or rubber band) lies.
    void UpdateSelectionArea();
    // Where the overlay (or the rubber band) lies now, in view pixels.
    QRect OverlayArea() const;
    // The view's pixels of `area` as painted (outside the view: the margin colour).
    QImage ViewPixels(const QRect &area);
    // The release half of a press: the selection back in image pixels.
    void FinishSelectionDrag();
    void ShowSelectionCursor(int handle);
    // A command of the geometry group: the library call, then the snapshot.
    void RunGeometryCommand(const std::function<int(imaging::Bitmap &)> &work);
    // A new action of this window, named `name`, disabled until its command
    // is connected.
    QAction *NewAction(const QString &name, const QString &caption, const QString &hint);
    // A menu entry with its own caption that runs `action` and follows its
    // enabled state and hint.
    QAction *MenuEntry(QAction *action, const QString &caption);
    QMenu *NewMenu(const QString &title, QWidget *parent);
    // A popup opened at the screen point right of `anchor`, at its top.
    void PopupBeside(QMenu *menu, QWidget *anchor);
    // Close query, close and destroy.
    bool FormCloseQuery();
    void FormClose();
    void FormDestroy();
    // Asks whether to save the changed image first (when Modified): Yes runs
    // Save As. False when the user asked to save and the image was not saved,
    // so that the calling command stops and nothing is lost.
    bool QuerySaveChangedImage();
    // Writes WorkImage to `path` with `row`, with the EXIF comments; the
    // codec's result. `bits` gets the bits per pixel passed.
    int WriteImage(const QString &path, const ovo::SaveFormatRow &row, int *bits);
    void ShowSaveError(int result, const QString &path, int bits);
    void NotifyCallerAfterSave(const QString &path);
    void ShowLoadedImageStatus(const QString &location, qint64 elapsedMs, bool showTime);

    static int ProgressCallback(int percent, void *userData);

    QStringList arguments_;
    std::unique_ptr<ovo::UserPrompts> ownPrompts_;
    ovo::UserPrompts *prompts_ = nullptr;
    ovo::TWorkHistory history_;
    ovo::TCallerNotifier notifier_;
    ovo::PluginLoader plugins_;
    int saveFilterIndex_ = 0; // remembered between Save As dialogs (0-based)
    QString lastOpenFolder_;
    int busy_ = 0; // inside a long operation's progress callback
    bool shownOnce_ = false;
    // The selection before the press that began a double click, and that press.
    imaging::Rect selectionBeforeClick_{}, selectionBeforePress_{};
    imaging::Point firstClickPoint_{}, pressPoint_{};
    bool ignoreUntilRelease_ = false; // a double click ended what the press began
    bool lastEventWasPress_ = false;  // the view's last mouse event was a press
    QRect overlayArea_;               // where the overlay was last drawn (view pixels)
    int wheelRemainder_ = 0;          // wheel turns short of a notch (fine-grained wheels)
};
