// Every command of the main window as an action, the main menu, the popup
// menus and the keyboard shortcuts.
#include "app/FrmMain.h"

#include "filters/core/FilterCatalogue.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include <cstring>
#include <vector>

namespace {

// Every caption and hint in this file is a UTF-8 literal. Converting through fromUtf8 keeps the
// Korean text intact, where a Latin-1 conversion would garble it.
QString S(const char *text) {
    return QString::fromUtf8(text);
}

// One item of the filter menus: its tag, the caption in the "필터" menu, the
// caption in the side menu's popup and the hint.
struct FilterItem {
    // addFilters turns any negative tag into a menu separator, so only tags of 0 and up become
    // actions carrying data().
    int tag; // -1: a separator
    const char *menuCaption;
    const char *popupCaption;
    const char *hint;
};

// The items of a submenu of "필터" (and of its popup), read from the filter
// catalogue, with the separators between their groups.
std::vector<FilterItem> FilterItemsOf(const char *submenu, bool autoOnly = false) {
    // Walks the catalogue in its own order and keeps the entries whose submenu name matches by
    // strcmp. Optionally it keeps only autoPopup entries. For example, entries a, b of the
    // submenu, with FilterSeparatorBefore(b) true, give {a, separator, b}. An entry flagged for a
    // separator that comes first in its submenu gives a leading separator.
    std::vector<FilterItem> items;
    for (const filters::FilterEntry &e : filters::FilterCatalogue()) {
        // An entry with a null submenu belongs to no submenu. It is skipped before strcmp, which
        // must never receive a null pointer.
        if (!e.submenu || std::strcmp(e.submenu, submenu) != 0 || (autoOnly && !e.autoPopup))
            continue;
        // The auto-popup list is flat: separators are added only for the full submenu and popup
        // lists.
        if (!autoOnly && filters::FilterSeparatorBefore(e.tag))
            items.push_back({-1, "", "", ""});
        items.push_back({e.tag, e.menuCaption, e.popupCaption, e.hint});
    }
    return items;
}

} // namespace

// Each action is owned by the window and deleted with it. Its object name is what MenuEntry and
// the shortcut-free proxies build on. The hint lives in the status tip, which MenuEntry copies.
QAction *TMainForm::NewAction(const QString &name, const QString &caption, const QString &hint) {
    auto *action = new QAction(caption, this);
    action->setObjectName(name);
    action->setStatusTip(hint);
    // Every command starts disabled. The unit that connects its slot in ConnectCommands enables
    // it, so an unbuilt command stays greyed in every menu that holds it.
    action->setEnabled(false);
    addAction(action); // shortcuts work wherever the focus is in the window
    return action;
}

// Builds a proxy with its own caption for a menu that needs wording different from the action's.
// Triggering the proxy triggers the action, so the slots connected to the action run. The proxy
// follows the action's enabled state and status tip, but not its text or shortcut.
QAction *TMainForm::MenuEntry(QAction *action, const QString &caption) {
    auto *entry = new QAction(caption, this);
    // The suffix keeps the proxy's object name distinct from the action's. Callers may still
    // rename it, as the login entries do.
    entry->setObjectName(action->objectName() + QStringLiteral("MenuEntry"));
    const auto sync = [entry, action] {
        entry->setEnabled(action->isEnabled());
        entry->setStatusTip(action->statusTip());
    };
    // QAction::changed fires only on later changes. Without this first sync, a proxy made after
    // the action was enabled would stay disabled.
    sync();
    // Using entry as the context object ends the connection when the proxy is destroyed.
    connect(action, &QAction::changed, entry, sync);
    connect(entry, &QAction::triggered, action, &QAction::trigger);
    return entry;
}

// Menus default to the window as parent, so popups without a menu owner are still freed with it.
// Tooltips are off, so item hints appear only through the hint bar.
QMenu *TMainForm::NewMenu(const QString &title, QWidget *parent) {
    auto *menu = new QMenu(title, parent ? parent : this);
    menu->setToolTipsVisible(false);
    menu->installEventFilter(this); // hints of popup items reach the hint bar
    return menu;
}

// A filter tag can occur in several actions: once in its "필터" submenu, once in its side-menu
// popup, and for auto-popup entries once more in popAutoFilter. All of them are returned, in
// creation order. An unknown tag gives an empty list.
QList<QAction *> TMainForm::FilterActions(int tag) const {
    QList<QAction *> found;
    for (QAction *action : FilterItems)
        if (action->data().toInt() == tag)
            found << action;
    return found;
}

// Must run before CreateMenus and AssignShortcuts, which use these pointers; any pointer still
// null there would be dereferenced. Trailing and inner spaces in captions are kept as written.
void TMainForm::CreateActions() {
    // File
    actFileNew = NewAction(QStringLiteral("actFileNew"), S("새작업"),
                           S("새작업 - 작업중인 사진을 닫고 새로운 작업을 시작 합니다."));
    actFileOpen = NewAction(QStringLiteral("actFileOpen"), S("열기"),
                            S("열기 - 내 사진 폴더를 열어 새로운 사진을 불러 옵니다."));
    actFileSave = NewAction(QStringLiteral("actFileSave"), S("저장 "),
                            S("저장 - 편집한 사진을 원래의 파일에 저장 합니다."));
    actFileSaveAs = NewAction(QStringLiteral("actFileSaveAs"), S("다른 이름으로 저장"),
                              S("다른 이름으로 저장 - 편집한 사진을 새로운 이름과 형식으로 저장 합니다."));
    actFileQuit =
        NewAction(QStringLiteral("actFileQuit"), S("종료"), S("종료 - 오보 이미지 에디터를 마칩니다."));

    // Edit
    actEditUndo = NewAction(QStringLiteral("actEditUndo"), S("취소"),
                            S("취소 - 작업한 사진을 작업하기 전 단계로 되돌립니다."));
    actEditCopy = NewAction(QStringLiteral("actEditCopy"), S("복사"),
                            S("복사 - 작업중인 사진을 클립보드에 복사 합니다."));
    actEditPaste = NewAction(QStringLiteral("actEditPaste"), S("붙여넣기"),
                             S("붙여넣기 - 클립보드의 사진을 작업 화면에 붙여 넣습니다."));
    actEditCutToImage =
        NewAction(QStringLiteral("actEditCutToImage"), S("자르기"),
                  S("자르기 - 먼저 도형을 선택한 후 더블클릭을 하면 원하는 크기로 잘라집니다."));
    TBXItemOriginalImg = NewAction(QStringLiteral("TBXItemOriginalImg"), S("원 본 "),
                                   S("원본으로 - 작업 내용을 무시하고 원본 사진으로 되돌립니다."));

    // View
    actViewExifInfo = NewAction(QStringLiteral("actViewExifInfo"), S("사진 (EXIF) 정보 보기"),
                                S("사진 (EXIF) 정보 - 디지털 카메라로 찍은 사진의 촬영 정보를 봅니다."));
    actViewZoomActual = NewAction(QStringLiteral("actViewZoomActual"), S("실제크기"),
                                  S("실제크기 - 사진을 실제 크기(100%)로 봅니다."));
    actViewZoomToFit = NewAction(QStringLiteral("actViewZoomToFit"), S("Auto"),
                                 S("Auto - 사진을 작업 화면의 크기에 맞추어 봅니다."));
    actViewZoomIn =
        NewAction(QStringLiteral("actViewZoomIn"), S("확대 (+)"), S("확대 - 사진을 10% 씩 확대 합니다."));
    actViewZoomOut =
        NewAction(QStringLiteral("actViewZoomOut"), S("축소 (-)"), S("축소 - 사진을 10% 씩 축소 합니다."));
    ViewZoomInX2 = NewAction(QStringLiteral("ViewZoomInX2"), S("x2"), S("확대 x2 - 사진을 200% 로 봅니다."));
    ViewZoomInX3 = NewAction(QStringLiteral("ViewZoomInX3"), S("x3"), S("확대 x3 - 사진을 300% 로 봅니다."));
    ViewZoomOutX2 = NewAction(QStringLiteral("ViewZoomOutX2"), S("x2"), S("축소 x2 - 사진을 50% 로 봅니다."));
    ViewZoomOutX3 = NewAction(QStringLiteral("ViewZoomOutX3"), S("x3"), S("축소 x3 - 사진을 33% 로 봅니다."));

    // Image
    actImageRotateR90 = NewAction(QStringLiteral("actImageRotateR90"), S("오른쪽으로 90'"),
                                  S("오른쪽으로 90' - 사진을 오른쪽으로 90도 회전 합니다."));
    actImageRotateL90 = NewAction(QStringLiteral("actImageRotateL90"), S("왼쪽으로 90'"),
                                  S("왼쪽으로 90' - 사진을 왼쪽으로 90도 회전 합니다."));
    actImageRotate180 =
        NewAction(QStringLiteral("actImageRotate180"), S("180'"), S("180' - 사진을 180도 회전 합니다."));
    actImageRotateLeft5 = NewAction(QStringLiteral("actImageRotateLeft5"), S("왼쪽으로 5'"),
                                    S("왼쪽으로 5' - 사진을 왼쪽으로 5도 기울입니다."));
    actImageRotateRight5 = NewAction(QStringLiteral("actImageRotateRight5"), S("오른쪽으로 5'"),
                                     S("오른쪽으로 5' - 사진을 오른쪽으로 5도 기울입니다."));
    actImageFlipH = NewAction(QStringLiteral("actImageFlipH"), S("좌우 뒤집기"),
                              S("좌우 뒤집기 - 사진의 왼쪽과 오른쪽을 뒤집습니다."));
    actImageFlipV = NewAction(QStringLiteral("actImageFlipV"), S("상하 뒤집기"),
                              S("상하 뒤집기 - 사진의 위와 아래를 뒤집습니다."));
    actImageSizeControl = NewAction(QStringLiteral("actImageSizeControl"), S("이미지 크기변경 (Resize)"),
                                    S("크기변경 - 사진크기를 원하는대로 변경 합니다. "));
    // The wallpaper items carry their tag in data(), which the handler reads. The object name
    // embeds the tag, so the remove item becomes ImageSetWallpaperStyle_999.
    const struct {
        int tag;
        const char *caption, *hint;
    } wallpapers[] = {
        {0, "가운데", "바탕화면 만들기 - 사진을 바탕화면의 가운데에 놓습니다."},
        {1, "바둑판", "바탕화면 만들기 - 사진을 바탕화면에 바둑판 모양으로 채웁니다."},
        {2, "늘이기", "바탕화면 만들기 - 사진을 바탕화면 크기에 맞게 늘입니다."},
        {999, "지우기", "바탕화면 지우기 - 오보 이미지 에디터로 만든 바탕화면을 지웁니다."},
    };
    for (const auto &item : wallpapers) {
        QAction *action = NewAction(QStringLiteral("ImageSetWallpaperStyle_%1").arg(item.tag),
                                    S(item.caption), S(item.hint));
        action->setData(item.tag);
        WallpaperItems << action;
    }
    // Capture tags 0 and 1 are the values ImgScreenCapturesClick dispatches on.
    const struct {
        int tag;
        const char *caption, *hint;
    } captures[] = {
        {0, "캡처하기", "화면캡처 - 전용창 을 띄워 캡처한다."},
        {1, "바탕화면 캡처", "화면캡처 - 바탕화면(오보이미지 에디터의 뒷 배경)을 캡처 합니다."},
    };
    for (const auto &item : captures) {
        QAction *action =
            NewAction(QStringLiteral("ImgScreenCaptures_%1").arg(item.tag), S(item.caption), S(item.hint));
        action->setData(item.tag);
        CaptureItems << action;
    }
    // Tags 0 to 4 equal the ShapeStyle values of the shapes; -1 and -2 are the "none" and
    // background-colour commands. CreateMenus relies on this exact order and count of seven rows
    // (six items, then the colour picker at index 6).
    const struct {
        const char *name;
        int tag;
        const char *caption, *hint;
    } shapes[] = {
        {"N126", -1, "도형없음", "도형없음 - 선택한 도형을 지우고 사진 전체에 작업 합니다."},
        {"N128", 0, "사각형",
         "사각형 - 화면에 마우스로 사각형을 그려서 \"자르기\" 또는 필터의 \"부분\"적용을 한다."},
        {"N129", 1, "둥근 사각형",
         "둥근 사각형 - 화면에 마우스로 둥근 사각형을 그려서 \"자르기\" 또는 필터의 \"부분\"적용을 한다."},
        {"N135", 2, "원형", "원형 - 화면에 마우스로 원을 그려서 \"자르기\" 또는 필터의 \"부분\"적용을 한다."},
        {"N136", 3, "삼각형",
         "삼각형 - 화면에 마우스로 삼각형을 그려서 \"자르기\" 또는 필터의 \"부분\"적용을 한다."},
        {"N137", 4, "다이아몬드형",
         "다이아몬드형 - 화면에 마우스로 다이아몬드를 그려서 \"자르기\" 또는 필터의 \"부분\"적용을 한다."},
        {"N170", -2, "배경색 선택", "배경색 선택 - 자르기를 할 때 도형 바깥을 채울 배경색을 고릅니다."},
    };
    for (const auto &item : shapes) {
        QAction *action = NewAction(QString::fromLatin1(item.name), S(item.caption), S(item.hint));
        action->setData(item.tag);
        ShapeItems << action;
    }

    // Colour depth
    actColorBW = NewAction(QStringLiteral("actColorBW"), S("흑백 (1Bit)"),
                           S("B / W 컬러 - 사진의 컬러를 블랙 / 화이트로 바꿉니다. "));
    actColorHalftone = NewAction(QStringLiteral("actColorHalftone"), S("Half Tone"),
                                 S("HalfTone - 사진의 컬러를 HalfTone으로 바꿉니다."));
    actColorG16 = NewAction(QStringLiteral("actColorG16"), S("16 그레이 (4Bit)"),
                            S("4 비트 그레이 - 사진의 컬러를 4 비트 그레이로 바꿉니다."));
    actColorG256 = NewAction(QStringLiteral("actColorG256"), S("256 그레이 (8Bit)"),
                             S("8 비트 그레이 - 사진의 컬러를 8 비트 그레이로 바꿉니다."));
    actColorC16 = NewAction(QStringLiteral("actColorC16"), S("16 컬러 (4Bit)"),
                            S("4 비트 컬러 - 사진의 컬러를 4 비트로 바꿉니다."));
    actColorC256 = NewAction(QStringLiteral("actColorC256"), S("256 컬러 (8Bit)"),
                             S("8 비트 컬러 - 사진의 컬러를 8 비트로 바꿉니다."));
    actColorCH = NewAction(QStringLiteral("actColorCH"), S("하이 컬러 (16Bit)"),
                           S("하이 컬러 - 사진의 컬러를 16 비트로 바꿉니다."));
    actColorCT = NewAction(QStringLiteral("actColorCT"), S("트루 컬러 (24Bit)"),
                           S("하이 컬러 - 사진의 컬러를 24 비트로 바꿉니다."));

    // Adjustments
    ChangeBrightness = NewAction(QStringLiteral("ChangeBrightness"), S("명도/대조/감마"),
                                 S("명도/대조/감마 - 사진의 명도/ 대조/감마 값을 변경 합니다."));
    // Data 1 and 2 are the modes that OpenColourAdjust accepts: 1 for brightness, contrast and
    // gamma, 2 for hue and saturation.
    ChangeBrightness->setData(1);
    ChangeHue = NewAction(QStringLiteral("ChangeHue"), S("색조/채도"),
                          S("색조/채도 - 사진의 색조/채도 값을 변경 합니다."));
    // A mode of 0 or below makes OpenColourAdjust do nothing, so each adjustment action must carry
    // its mode here.
    ChangeHue->setData(2);
    actRGBChange = NewAction(
        QStringLiteral("actRGBChange"), S("빨강(R)/녹색(G)/파랑(B)"),
        S("빨강(R)/초록(G)/파랑(B) - 사진의 빨강(Red), 초록(Green), 파랑(Blue)의 색상을 변경한다."));
    actRGBBalance = NewAction(QStringLiteral("actRGBBalance"), S("RGB Balance (Gray)"),
                              S("RGB Balance (Gray) - Gray 값을 조정한다."));
    ControlColorCompress = NewAction(
        QStringLiteral("ControlColorCompress"), S("크기 줄이기 (Compress)"),
        S("크기 줄이기 (Compress) - 이미지 또는 디카 사진의 사이즈(Size)를 최대 10배까지 줄입니다."));

    // Filters: the dialogs of the artist group, the popup openers.
    actHighClassMotionBlur = NewAction(QStringLiteral("actHighClassMotionBlur"), S("비내리는 효과"),
                                       S("비내리는 효과 - 사진에 비내리는 효과를 입힙니다."));
    actViewShearImage = NewAction(QStringLiteral("actViewShearImage"), S("이미지 비틀기"),
                                  S("이미지 비틀기 - 이미지를 수평, 수직 방향으로 비틉니다."));
    actFilterNormal = NewAction(QStringLiteral("actFilterNormal"), S("일         반 "),
                                S("일반 필터 - 포스터, 반전, 세피아 등 자주 쓰는 필터를 고릅니다."));
    actFilterArtist = NewAction(QStringLiteral("actFilterArtist"), S("아 티 스 트 "),
                                S("아티스트 필터 - 모자이크, 수묵화, 유화 등 예술 효과를 고릅니다."));
    actFilterHighClass = NewAction(QStringLiteral("actFilterHighClass"), S("고 급 필 터  "),
                                   S("고급 필터 - Auto 레벨, 웨이브, 트위스트 등 고급 필터를 고릅니다."));
    ibtnMainMenu_8 = NewAction(QStringLiteral("ibtnMainMenu_8"), S("자르기 "),
                               S("자르기 - 먼저 도형을 선택한 후 더블클릭을 하면 원하는 크기로 잘라집니다."));
    ibtnMainMenu_17 = NewAction(QStringLiteral("ibtnMainMenu_17"), S("자동보정 "),
                                S("자동보정 - Auto 레벨, Auto 명도, Auto 대조 기능을 이용합니다."));

    // Decoration and composition
    actHighClassMix = NewAction(QStringLiteral("actHighClassMix"), S("이미지 합성"),
                                S("사진 합성 - 원본 사진에 다양한 효과를 주어 새로운 합성사진을 만듭니다."));
    actHighClassLayer =
        NewAction(QStringLiteral("actHighClassLayer"), S("레이어 삽입"),
                  S("레이어 - 새로운 캔버스를 만들수도 있고,  작업중인 이미지에 여러개의 사진을 겹치게 "
                    "하여 멋진 합성화면을 만듭니다."));
    actHighClassInputText = NewAction(QStringLiteral("actHighClassInputText"), S("텍스트"),
                                      S("텍스트 - 사진에 텍스트를 입력 합니다. "));
    actHighClassIcon = NewAction(QStringLiteral("actHighClassIcon"), S("워터마크"),
                                 S("워터마크 - 사진에 워터마크를  삽입 합니다."));
    actHighClassInputFrame = NewAction(QStringLiteral("actHighClassInputFrame"), S("사진 액자 삽입"),
                                       S("액자 - 사진에 여러 가지 모양의 액자를 입힙니다."));
    actHighClassAlphaBorder = NewAction(QStringLiteral("actHighClassAlphaBorder"), S("보더(테두리) 삽입"),
                                        S("테두리 삽입 - 이미지에 고급스런 테두리를 삽입 합니다."));
    actHighClassShadowBorder = NewAction(QStringLiteral("actHighClassShadowBorder"), S("그림자 생성"),
                                         S("그림자 생성 - 사진에 고급스러운 그림자 보더를 삽입 합니다."));
    actControlBBoshasy = NewAction(QStringLiteral("actControlBBoshasy"), S("뽀샤시"),
                                   S("뽀샤시 - 얼굴을 뽀얗게 해주는 뽀샤시 효과를 적용 합니다."));
    actControlPixelCombine = NewAction(QStringLiteral("actControlPixelCombine"), S("비트맵"),
                                       S("비트맵 합성 - 동일한 사진의 비트맵을 합성합니다."));
    actHighClassRedEye = NewAction(QStringLiteral("actHighClassRedEye"), S("적목제거"),
                                   S("적목제거 - 사진에 드래그 만으로 적목제거를 합니다."));
    actHighClassCam =
        NewAction(QStringLiteral("actHighClassCam"), S("PC 카메라"),
                  S("PC 카메라 - 작업 컴퓨터에 연결되어 있는 PC카메라를 이용해서 사진을 찍습니다."));
    actHighClassPaintImage = NewAction(QStringLiteral("actHighClassPaintImage"), S("그림판 "),
                                       S("그림판 - 기본적인 Brush 를 선택하여 사진에 그리기를 합니다."));

    // Collections and output
    actHighClassBatch = NewAction(QStringLiteral("actHighClassBatch"), S("일괄변경"),
                                  S("일괄변경 - 폴더 안의 사진들을 한꺼번에 변경 합니다."));
    // Batch tags 0 to 4. popBatch splits them after the fourth row, so the content-insertion row
    // must stay last.
    const struct {
        int tag;
        const char *caption, *hint;
    } batches[] = {
        {0, "크기변경", "크기변경 - 폴더 안의 사진들의 크기를 한꺼번에 바꿉니다."},
        {1, "용량변경", "용량변경 - 폴더 안의 사진들의 파일 크기를 한꺼번에 줄입니다."},
        {2, "이름변경", "이름변경 - 폴더 안의 사진들의 이름을 한꺼번에 바꿉니다."},
        {3, "형식변경", "형식변경 - 폴더 안의 사진들의 파일 형식을 한꺼번에 바꿉니다."},
        {4, "콘텐츠 삽입", "콘텐츠 삽입 - 폴더 안의 사진들에 액자나 테두리를 한꺼번에 넣습니다."},
    };
    for (const auto &item : batches) {
        QAction *action =
            NewAction(QStringLiteral("SelectBatchFunc_%1").arg(item.tag), S(item.caption), S(item.hint));
        action->setData(item.tag);
        BatchItems << action;
    }
    actHighClassAnimationGif =
        NewAction(QStringLiteral("actHighClassAnimationGif"), S("애니메이션 Gif"),
                  S("애니메이션 GIF 만들기 - 바구니에 담긴 사진을 애니메이션 GIF로 만듭니다."));
    actHighClassSlideGif = NewAction(QStringLiteral("actHighClassSlideGif"), S("애니메이션"),
                                     S("애니메이션 - 바구니에 담긴 사진을 슬라이드 GIF로 만듭니다."));
    actHighClassMakeMovie = NewAction(QStringLiteral("actHighClassMakeMovie"), S("동영상 사진"),
                                      S("동영상 사진 - 사진을 가지고 동영상 파일을 제작 합니다. "));
    actHighClassMakePDFfile = NewAction(QStringLiteral("actHighClassMakePDFfile"), S("PDF 만들기"),
                                        S("PDF 만들기 - 바구니에 담겨진 사진들을 PDF 파일로 제작 합니다."));
    actResultFuncSendBasket =
        NewAction(QStringLiteral("actResultFuncSendBasket"), S("바구니에 담기"),
                  S("바구니에 담기 - 작업중인 사진이나 선택한 사진을 바구니에 담습니다."));
    actResultFuncPrint = NewAction(QStringLiteral("actResultFuncPrint"), S("인 쇄   하 기"),
                                   S("인쇄하기 - 간단하게 인쇄를 하도록 합니다."));
    actResultFuncAddToZip =
        NewAction(QStringLiteral("actResultFuncAddToZip"), S("압 축  하 기"),
                  S("압축하기 - 폴더 압축하기와 파일을 추가하여 압축하기를 지원 합니다."));
    actResultFuncWebTrans =
        NewAction(QStringLiteral("actResultFuncWebTrans"), S("웹 올리기"),
                  S("웹 올리기 - FTP 정보를 입력 하시면, 화일을 업로드 하실 수 있습니다."));
    actResultFuncSendMail = NewAction(QStringLiteral("actResultFuncSendMail"), S("이메일 전 송"),
                                      S("이메일 전송- 사진을 자동 첨부하여 메일로 보낼 수 있도록 합니다."));
    actResultFuncHandPhone = NewAction(QStringLiteral("actResultFuncHandPhone"), S("핸드폰 전송"),
                                       S("핸드폰 전송 - 편집된 사진을 핸드폰으로 전송 할 수 있도록 합니다."));
    ResultWebPrint =
        NewAction(QStringLiteral("ResultWebPrint"), S("사진인화"),
                  S("사진인화 - 오보앨범에서 사진을 인화 합니다. (사진의 품질을 높게 수정/인화 하여 빠르게 "
                    "배송합니다.)"));
    btnQuentyAction = NewAction(QStringLiteral("btnQuenty"), S("팬시 상품"),
                                S("팬시 상품 - 내 사진으로 만드는 팬시 상품 쇼핑 페이지를 엽니다."));
    actResultFuncSlideShow = NewAction(QStringLiteral("actResultFuncSlideShow"), S("슬라이드쇼"),
                                       S("슬라이드쇼 - 2300여 가지의 슬라이드 효과를 지원합니다. "));
    popBatchOpen = NewAction(QStringLiteral("popBatchOpen"), S("일 괄 변 경 "),
                             S("일괄변경 - 폴더 안의 사진들을 한꺼번에 변경 합니다."));
    popMakeDeskTopOpen = NewAction(QStringLiteral("popMakeDeskTopOpen"), S("바 탕 화 면 "),
                                   S("바탕화면 - 작업중인 사진으로 바탕화면을 꾸밉니다."));
    popScreenCaptureOpen = NewAction(QStringLiteral("popScreenCaptureOpen"), S("화 면 캡 처 "),
                                     S("화면캡처 - 화면을 캡처하여 작업 화면으로 가져옵니다."));

    // Information
    AboutImageAbout = NewAction(QStringLiteral("AboutImageAbout"), S("About ..."),
                                S("About - 오보 이미지 에디터의 정보를 봅니다."));
    AboutImageHomePage = NewAction(QStringLiteral("AboutImageHomePage"), S("오보앨범 홈페이지"),
                                   S("오보앨범 홈페이지 - 오보앨범 홈페이지로 이동 합니다."));
    actEtcFuncLogin = NewAction(QStringLiteral("actEtcFuncLogin"), S("로그인 하기"),
                                S("로그인 - 오보앨범 회원으로 로그인 합니다."));
    actEtcFuncCancelAutoLogin =
        NewAction(QStringLiteral("actEtcFuncCancelAutoLogin"), S("자동 로그인 해제"),
                  S("자동 로그인 해제 - 다음 시작부터 자동으로 로그인하지 않습니다."));
    // In a caption a single & marks a mnemonic, so && shows one literal ampersand. The status tip
    // is not processed that way and keeps a single &.
    AboutImageQNA = NewAction(QStringLiteral("AboutImageQNA"), S("Ovo Image Editor Q&&A"),
                              S("Q&A - 궁금한 점을 묻고 답을 찾는 게시판으로 이동 합니다."));
    AboutImageDN = NewAction(QStringLiteral("AboutImageDN"), S("최신버전 다운받기"),
                             S("최신버전 다운받기 - 오보 이미지 에디터의 최신버전을 내려 받습니다."));
    AboutImageCooperation = NewAction(QStringLiteral("AboutImageCooperation"), S("제휴문의"),
                                      S("제휴문의 - 오보앨범과의 제휴에 대해 문의 합니다."));
}

// Needs CreateActions first. The window filters the menu bar's events, just as it filters every
// menu made by NewMenu.
void TMainForm::CreateMenus() {
    QMenuBar *bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu"));
    bar->installEventFilter(this);

    QMenu *file = NewMenu(S("파일"), bar);
    bar->addMenu(file);
    file->addActions({actFileNew, actFileOpen, actFileSave, actFileSaveAs});
    file->addSeparator();
    // RebuildHistoryMenu fills this submenu at run time. Connecting the menu's triggered signal
    // once, rather than each item, lets every rebuilt item reach HistoryItemClick with its own
    // QAction.
    TBXSubmenuItemHistory = NewMenu(S("히스토리 (History)"), file);
    TBXSubmenuItemHistory->setObjectName(QStringLiteral("TBXSubmenuItemHistory"));
    TBXSubmenuItemHistory->menuAction()->setStatusTip(
        S("히스토리 (History) - 전에 작업했던 이미지들의 목록 입니다."));
    connect(TBXSubmenuItemHistory, &QMenu::triggered, this, &TMainForm::HistoryItemClick);
    file->addMenu(TBXSubmenuItemHistory);
    file->addSeparator();
    file->addAction(actFileQuit);

    QMenu *edit = NewMenu(S("편집"), bar);
    bar->addMenu(edit);
    edit->addActions({actEditUndo, actEditCopy, actEditPaste});

    QMenu *view = NewMenu(S("보기"), bar);
    bar->addMenu(view);
    view->addAction(actViewExifInfo);
    view->addSeparator();
    view->addAction(actViewZoomActual);
    QMenu *zoomIn = NewMenu(S("확대"), view);
    zoomIn->addActions({ViewZoomInX2, ViewZoomInX3});
    view->addMenu(zoomIn);
    QMenu *zoomOut = NewMenu(S("축소"), view);
    zoomOut->addActions({ViewZoomOutX2, ViewZoomOutX3});
    view->addMenu(zoomOut);

    QMenu *image = NewMenu(S("이미지"), bar);
    bar->addMenu(image);
    QMenu *rotate = NewMenu(S("이미지 회전"), image);
    rotate->addActions({actImageRotateR90, actImageRotateL90, actImageRotate180});
    rotate->addSeparator();
    rotate->addActions({actImageRotateLeft5, actImageRotateRight5});
    image->addMenu(rotate);
    QMenu *flip = NewMenu(S("뒤집기"), image);
    flip->addActions({actImageFlipV, actImageFlipH});
    image->addMenu(flip);
    image->addSeparator();
    QMenu *wallpaper = NewMenu(S("바탕화면 만들기"), image);
    wallpaper->addActions(WallpaperItems);
    image->addMenu(wallpaper);
    QMenu *capture = NewMenu(S("화면캡처"), image);
    capture->addActions(CaptureItems);
    image->addMenu(capture);

    QMenu *colour = NewMenu(S("컬러"), bar);
    bar->addMenu(colour);
    colour->addActions({actColorBW, actColorHalftone});
    colour->addSeparator();
    colour->addActions({actColorG16, actColorG256});
    colour->addSeparator();
    colour->addActions({actColorC16, actColorC256, actColorCH, actColorCT});

    QMenu *adjust = NewMenu(S("조정"), bar);
    bar->addMenu(adjust);
    adjust->addActions({ChangeBrightness, ChangeHue});
    adjust->addSeparator();
    adjust->addActions({actRGBChange, actRGBBalance});
    adjust->addSeparator();
    adjust->addActions({actImageSizeControl, ControlColorCompress});

    // Filters: the menu and the popups carry separate items with the same tags.
    const std::vector<FilterItem> normalItems = FilterItemsOf("일반"),
                                  artistItems = FilterItemsOf("아티스트"),
                                  highClassItems = FilterItemsOf("고급 필터들");
    // Each call makes fresh actions, so the same tag gets one action per menu. The menu's object
    // name prefixes the new action's name: tag 5 gives mnuFilterNormal_5 in the submenu and
    // popFilterNormal_5 in the popup. The menu must therefore be named before this runs.
    // popupCaptions selects the shorter side-menu wording.
    const auto addFilters = [this](QMenu *menu, const auto &items, bool popupCaptions) {
        for (const FilterItem &item : items) {
            if (item.tag < 0) {
                menu->addSeparator();
                continue;
            }
            QAction *action =
                NewAction(QStringLiteral("%1_%2").arg(menu->objectName()).arg(item.tag),
                          S(popupCaptions ? item.popupCaption : item.menuCaption), S(item.hint));
            action->setData(item.tag);
            // Every filter action, from menus and popups alike, is gathered in FilterItems.
            // FilterActions searches this list when a command needs every copy of a tag.
            FilterItems << action;
            menu->addAction(action);
        }
    };
    QMenu *filter = NewMenu(S("필터"), bar);
    filter->setObjectName(QStringLiteral("mnuFilter"));
    bar->addMenu(filter);
    // Filter 0 belongs to no submenu list. It is looked up directly, placed first in "필터" under
    // the fixed name mnuFilter_0, and has no popup twin.
    const filters::FilterEntry *originalEntry = filters::FindFilter(0);
    QAction *original =
        NewAction(QStringLiteral("mnuFilter_0"), S(originalEntry->menuCaption), S(originalEntry->hint));
    original->setData(0);
    FilterItems << original;
    filter->addAction(original);
    filter->addSeparator();
    QMenu *normal = NewMenu(S("일반"), filter);
    // Set before addFilters, since the item names are derived from this name.
    normal->setObjectName(QStringLiteral("mnuFilterNormal"));
    addFilters(normal, normalItems, false);
    filter->addMenu(normal);
    QMenu *artist = NewMenu(S("아티스트"), filter);
    artist->setObjectName(QStringLiteral("mnuFilterArtist"));
    addFilters(artist, artistItems, false);
    // The two dialog actions are shared, not copied: the same QAction sits in this submenu and in
    // popFilterArtist. Enabling it once enables both places.
    artist->addSeparator();
    artist->addActions({actHighClassMotionBlur, actViewShearImage});
    filter->addMenu(artist);
    QMenu *high = NewMenu(S("고급 필터들"), filter);
    high->setObjectName(QStringLiteral("mnuFilterHighClass"));
    addFilters(high, highClassItems, false);
    filter->addMenu(high);

    // The side-menu popups have no title and belong to the window. They are shown by PopupBeside,
    // not from the menu bar.
    popFilterNormal = NewMenu(QString(), this);
    popFilterNormal->setObjectName(QStringLiteral("popFilterNormal"));
    addFilters(popFilterNormal, normalItems, true);
    popFilterArtist = NewMenu(QString(), this);
    popFilterArtist->setObjectName(QStringLiteral("popFilterArtist"));
    addFilters(popFilterArtist, artistItems, true);
    popFilterArtist->addSeparator();
    popFilterArtist->addActions({actHighClassMotionBlur, actViewShearImage});
    popFilterHighClass = NewMenu(QString(), this);
    popFilterHighClass->setObjectName(QStringLiteral("popFilterHighClass"));
    addFilters(popFilterHighClass, highClassItems, true);
    popAutoFilter = NewMenu(QString(), this);
    popAutoFilter->setObjectName(QStringLiteral("popAutoFilter"));
    // Only the auto-popup entries of the advanced group, with no separators; see FilterItemsOf
    // with autoOnly.
    addFilters(popAutoFilter, FilterItemsOf("고급 필터들", true), true);

    QMenu *high2 = NewMenu(S("고급기능"), bar);
    bar->addMenu(high2);
    // The watermark command shows a longer caption in this menu through a proxy, while the action
    // keeps its own caption elsewhere.
    high2->addActions({actHighClassMix, actHighClassLayer, actHighClassInputText,
                       MenuEntry(actHighClassIcon, S("아이콘 (워터마크 )")), actHighClassInputFrame,
                       actHighClassAlphaBorder, actHighClassShadowBorder});
    high2->addSeparator();
    high2->addActions({actControlBBoshasy, actControlPixelCombine, actHighClassRedEye});
    high2->addSeparator();
    high2->addAction(actHighClassCam);
    QMenu *batch = NewMenu(S("일괄변경"), high2);
    batch->addActions(BatchItems);
    high2->addMenu(batch);
    high2->addSeparator();
    high2->addActions(
        {actHighClassAnimationGif, actHighClassSlideGif, actHighClassMakeMovie, actHighClassMakePDFfile});
    high2->addSeparator();
    high2->addAction(actHighClassPaintImage);

    QMenu *result = NewMenu(S("결과활용"), bar);
    bar->addMenu(result);
    result->addActions({actResultFuncSendBasket, MenuEntry(actResultFuncPrint, S("인쇄 하기"))});
    result->addSeparator();
    result->addActions(
        {actResultFuncAddToZip, actResultFuncWebTrans, actResultFuncSendMail, actResultFuncHandPhone});
    result->addSeparator();
    result->addActions({ResultWebPrint, actResultFuncSlideShow});

    QMenu *info = NewMenu(S("정보"), bar);
    bar->addMenu(info);
    info->addActions({AboutImageAbout, AboutImageHomePage});
    info->addSeparator();
    // The proxy keeps the action's caption. The rename replaces the "...MenuEntry" name that
    // MenuEntry gave it.
    QAction *mnuLogin = MenuEntry(actEtcFuncLogin, actEtcFuncLogin->text());
    mnuLogin->setObjectName(QStringLiteral("mnuLogin"));
    QAction *mnuAutoLoginFalse = MenuEntry(actEtcFuncCancelAutoLogin, actEtcFuncCancelAutoLogin->text());
    mnuAutoLoginFalse->setObjectName(QStringLiteral("mnuAutoLoginFalse"));
    info->addActions({mnuLogin, mnuAutoLoginFalse});
    info->addSeparator();
    info->addActions({AboutImageQNA, AboutImageDN, AboutImageCooperation});

    // Popups of the side menu and of the top buttons.
    popShapeStyle = NewMenu(QString(), this);
    popShapeStyle->setObjectName(QStringLiteral("popShapeStyle"));
    // The first six shape items are "none" and the five shapes (tags -1 to 4). Index 6 is the
    // background-colour picker, set apart below a separator.
    popShapeStyle->addActions(ShapeItems.mid(0, 6));
    popShapeStyle->addSeparator();
    popShapeStyle->addAction(ShapeItems.at(6));
    popBatch = NewMenu(QString(), this);
    popBatch->setObjectName(QStringLiteral("popBatch"));
    // The four changing operations, then the content insertion after a separator, as in the
    // batches table.
    popBatch->addActions(BatchItems.mid(0, 4));
    popBatch->addSeparator();
    popBatch->addAction(BatchItems.at(4));
    popMakeDeskTop = NewMenu(QString(), this);
    popMakeDeskTop->setObjectName(QStringLiteral("popMakeDeskTop"));
    popMakeDeskTop->addActions(WallpaperItems);
    popScreenCapture = NewMenu(QString(), this);
    popScreenCapture->setObjectName(QStringLiteral("popScreenCapture"));
    popScreenCapture->addActions(CaptureItems);

    // The workspace view's context menu.
    popMainSubMenu = NewMenu(QString(), this);
    popMainSubMenu->setObjectName(QStringLiteral("popMainSubMenu"));
    popMainSubMenu->addActions({actFileOpen, actFileSave});
    popMainSubMenu->addSeparator();
    popMainSubMenu->addActions({actEditCopy, actEditPaste});
    popMainSubMenu->addSeparator();
    popMainSubMenu->addActions({actViewZoomActual, actViewZoomIn, actViewZoomOut});
    popMainSubMenu->addSeparator();
    QMenu *colourDepth = NewMenu(S("컬러조정"), popMainSubMenu);
    colourDepth->addActions({actColorBW, actColorHalftone});
    colourDepth->addSeparator();
    colourDepth->addActions({actColorG16, actColorG256});
    colourDepth->addSeparator();
    colourDepth->addActions({actColorC16, actColorC256, actColorCH, actColorCT});
    popMainSubMenu->addMenu(colourDepth);
    popMainSubMenu->addSeparator();
    popMainSubMenu->addAction(actResultFuncSendBasket);
}

// Runs after CreateActions. The actions were added to the window in NewAction, so these keys work
// wherever focus is. The MenuEntry proxies get no shortcuts, and a disabled action ignores its
// key.
void TMainForm::AssignShortcuts() {
    // KeypadModifier binds only the numeric keypad's + and -. The keys on the main keyboard row do
    // not zoom.
    actViewZoomIn->setShortcut(QKeySequence(Qt::KeypadModifier | Qt::Key_Plus));
    actViewZoomOut->setShortcut(QKeySequence(Qt::KeypadModifier | Qt::Key_Minus));
    const std::array<QAction *, 8> colours{actColorBW,  actColorHalftone, actColorG16, actColorG256,
                                           actColorC16, actColorC256,     actColorCH,  actColorCT};
    // Gives Ctrl+1 to Ctrl+8 to the colour-depth commands in menu order. This works because Qt's
    // digit key codes are consecutive. For example, i = 0 gives Ctrl+1 for black and white, and i
    // = 7 gives Ctrl+8 for true colour.
    for (size_t i = 0; i < colours.size(); ++i)
        colours[i]->setShortcut(QKeySequence(Qt::CTRL | Qt::Key(Qt::Key_1 + int(i))));
    actFileNew->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
    actFileOpen->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    actFileSave->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    actEditUndo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    actEditCopy->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
    actEditPaste->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_V));
}
