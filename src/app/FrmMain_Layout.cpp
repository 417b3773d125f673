// The widgets of the main window, top to bottom: the top button bar, the page
// bar, the pages (workspace with the side menu, thumbnails, basket) beside the
// right strip, the hint bar and the status bar.
#include "app/FrmMain.h"

#include "app/uSkinWidgets.h"

#include <QAction>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QStackedWidget>
#include <QVBoxLayout>

using ovo::TImageButton;

namespace {

// Decodes a UTF-8 literal into a QString, which is how the Korean captions in this file are turned
// into strings.
QString S(const char *text) {
    return QString::fromUtf8(text);
}

// A panel painted with a flat colour or a vertical gradient.
class TSkinPanel : public QWidget {
public:
    // The same colour for top and bottom gives a flat fill. The object name set here is what the
    // widget can later be found by.
    TSkinPanel(const QString &name, QColor top, QColor bottom, QWidget *parent = nullptr)
        : QWidget(parent), top_(top), bottom_(bottom) {
        setObjectName(name);
    }
    // Draws a band of the given width along the bottom edge. The default width of 0 draws none.
    void setBottomLine(QColor color, int width) {
        line_ = color;
        lineWidth_ = width;
    }
    // Draws a one-pixel line along the top edge. A default, invalid QColor means no line.
    void setTopLine(QColor color) { topLine_ = color; }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        // The gradient runs from y 0 to the full height, so it always spans the panel whatever its
        // size.
        QLinearGradient gradient(0, 0, 0, height());
        gradient.setColorAt(0, top_);
        gradient.setColorAt(1, bottom_);
        painter.fillRect(rect(), gradient);
        // The band is painted after the gradient so it covers the bottom rows. With height 41 and
        // width 3 it fills rows 38 to 40.
        if (lineWidth_ > 0)
            painter.fillRect(0, height() - lineWidth_, width(), lineWidth_, line_);
        if (topLine_.isValid())
            painter.fillRect(0, 0, width(), 1, topLine_);
    }

private:
    QColor top_, bottom_, line_, topLine_;
    // Zero keeps the bottom band off until setBottomLine is called.
    int lineWidth_ = 0;
};

const QColor kWhite(Qt::white);
const QColor kBarTop(0x33, 0x4f, 0x75), kBarBottom(0x1f, 0x33, 0x50);
const QColor kDarkInk(0x33, 0x3d, 0x4d), kDisabledInk(0xa8, 0xae, 0xb8);

// Builds a 30x30 button with a 20-pixel icon that follows its action. Its name is "btn" plus the
// action's object name, e.g. "btnactViewZoomIn".
TImageButton *ToolButton(const QString &icon, QAction *action, QWidget *parent) {
    auto *button = new TImageButton(icon, 20, parent);
    button->setObjectName(QStringLiteral("btn") + action->objectName());
    button->bindAction(action);
    button->setFixedSize(30, 30);
    return button;
}

// A one-pixel-wide, 22-pixel-high vertical rule, filled through the palette's Window colour
// because autofill is on.
QWidget *Separator(QWidget *parent, QColor color) {
    auto *line = new QWidget(parent);
    line->setFixedSize(1, 22);
    line->setAutoFillBackground(true);
    QPalette pal = line->palette();
    pal.setColor(QPalette::Window, color);
    line->setPalette(pal);
    return line;
}

} // namespace

// Stacks the bars top to bottom. The middle row gets stretch 1 and so all the spare height; inside
// it, the work area takes all the width beside the fixed-width right strip.
void TMainForm::CreateLayout() {
    auto *client = new QWidget(this);
    client->setObjectName(QStringLiteral("ClientArea"));
    client->setAutoFillBackground(true);
    QPalette pal = client->palette();
    pal.setColor(QPalette::Window, QColor(0xD6, 0xD6, 0xD6));
    client->setPalette(pal);
    auto *column = new QVBoxLayout(client);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(CreateTopBar());
    column->addWidget(CreatePageBar());
    auto *middle = new QHBoxLayout;
    middle->setContentsMargins(0, 0, 0, 0);
    middle->setSpacing(0);
    middle->addWidget(CreateWorkArea(), 1);
    middle->addWidget(CreateRightStrip());
    column->addLayout(middle, 1);
    column->addWidget(CreateHintBar());
    column->addWidget(CreateStatusBar());
    setCentralWidget(client);
}

QWidget *TMainForm::CreateTopBar() {
    // The bar is kept in Panel18 for other code to reach.
    auto *bar = new TSkinPanel(QStringLiteral("Panel18"), kBarTop, kBarBottom, this);
    Panel18 = bar;
    bar->setFixedHeight(63);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(8, 3, 10, 3);
    row->setSpacing(0);

    // The array size, the loop bound, the ibtnMainMenu and lblMainMenuText slots and the
    // object-name numbers 0 to 17 all follow this order.
    const struct {
        const char *caption;
        const char *icon;
        QAction *action;
    } buttons[18] = {
        {"새작업 ", "file-new", actFileNew},         {"열 기 ", "file-open", actFileOpen},
        {"저 장 ", "file-save", actFileSave},        {"새이름 ", "file-saveas", actFileSaveAs},
        {"취 소 ", "edit-undo", actEditUndo},        {"복 사 ", "edit-copy", actEditCopy},
        {"붙여넣기 ", "edit-paste", actEditPaste},   {"원 본 ", "image-original", TBXItemOriginalImg},
        {"자르기 ", "image-crop", ibtnMainMenu_8},   {"크기변경 ", "image-resize", actImageSizeControl},
        {"텍스트 ", "text", actHighClassInputText},  {"뽀샤시 ", "softglow", actControlBBoshasy},
        {"적목제거 ", "redeye", actHighClassRedEye}, {"RGB ", "rgb", actRGBChange},
        {"명 도 ", "brightness", ChangeBrightness},  {"채 도 ", "saturation", ChangeHue},
        {"인 쇄 ", "print", actResultFuncPrint},     {"자동보정 ", "autofix", ibtnMainMenu_17},
    };
    QFont labelFont = font();
    // The caption font is one point below the window font but never under 7.5: 9 gives 8, and 8
    // gives 7.5.
    labelFont.setPointSizeF(qMax(7.5, labelFont.pointSizeF() - 1));
    for (int n = 0; n < 18; ++n) {
        auto *cell = new QWidget(bar);
        auto *stack = new QVBoxLayout(cell);
        stack->setContentsMargins(0, 0, 0, 0);
        stack->setSpacing(1);
        auto *button = new TImageButton(QString::fromLatin1(buttons[n].icon), 24, cell);
        button->setObjectName(QStringLiteral("ibtnMainMenu_%1").arg(n));
        button->setColors(kWhite, QColor(0x8a, 0x9a, 0xb2), QColor(255, 255, 255, 45),
                          QColor(255, 255, 255, 80));
        button->setFixedSize(38, 36);
        button->bindAction(buttons[n].action);
        // Each button passes its own index to the enter handler; leaving shares one handler.
        connect(button, &TImageButton::mouseEntered, this, [this, n] { ibtnMainMenu_MouseEnter(n); });
        connect(button, &TImageButton::mouseLeft, this, &TMainForm::ibtnMainMenu_MouseLeave);
        ibtnMainMenu[size_t(n)] = button;
        auto *label = new QLabel(S(buttons[n].caption), cell);
        label->setObjectName(QStringLiteral("lblMainMenuText_%1").arg(n));
        label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        label->setFont(labelFont);
        QPalette labelPalette = label->palette();
        labelPalette.setColor(QPalette::WindowText, kWhite);
        label->setPalette(labelPalette);
        lblMainMenuText[size_t(n)] = label;
        stack->addWidget(button, 0, Qt::AlignHCenter);
        stack->addWidget(label, 0, Qt::AlignHCenter);
        // Every cell has stretch 1 and a 50-pixel minimum, so the 18 cells share the bar's width
        // evenly.
        cell->setMinimumWidth(50);
        row->addWidget(cell, 1);
        // The gaps fall after buttons 3, 8, 12 and 15, splitting the row into groups of 0–3, 4–8,
        // 9–12, 13–15 and 16–17.
        if (n == 3 || n == 8 || n == 12 || n == 15)
            row->addSpacing(6);
    }
    row->addSpacing(12);
    auto *logo = new QLabel(bar);
    logo->setObjectName(QStringLiteral("imgLogo"));
    // The logo is rendered at the screen's device pixel ratio so it stays sharp on high-density
    // displays.
    logo->setPixmap(ovo::OvoPicture(QStringLiteral("ovo-logo"), QSize(44, 44), devicePixelRatioF()));
    logo->setToolTip(S("Ovo Image Editor"));
    row->addWidget(logo);
    return bar;
}

QWidget *TMainForm::CreatePageBar() {
    auto *bar = new TSkinPanel(QStringLiteral("Panel13"), kWhite, QColor(0xf4, 0xf6, 0xf9), this);
    bar->setBottomLine(QColor(0x2c, 0x44, 0x68), 3);
    Panel13 = bar;
    bar->setFixedHeight(41);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(8, 4, 8, 3);
    row->setSpacing(2);

    // Thumbnails, workspace, basket; each pressed twin lies over its tab.
    const struct {
        int tag;
        const char *caption;
        const char *icon;
    } tabs[] = {
        {1, "썸네일 보기", "tab-thumbnails"},
        {0, "이미지 편집", "tab-workspace"},
        {2, "바구니", "tab-basket"},
    };
    // Each slot puts the normal and the pressed tab in the same grid cell, with the pressed one
    // hidden. The arrays are indexed by tag, not by position, so imgPageControl[1] is the leftmost
    // tab.
    for (const auto &tab : tabs) {
        auto *slot = new QWidget(bar);
        auto *grid = new QGridLayout(slot);
        grid->setContentsMargins(0, 0, 0, 0);
        auto *normal = new ovo::TPictureTab(QString::fromLatin1(tab.icon), S(tab.caption), false, slot);
        normal->setObjectName(QStringLiteral("imgPageControl_%1").arg(tab.tag));
        normal->tag = tab.tag;
        auto *pressed = new ovo::TPictureTab(QString::fromLatin1(tab.icon), S(tab.caption), true, slot);
        pressed->setObjectName(QStringLiteral("imgPageControlDN_%1").arg(tab.tag));
        pressed->tag = tab.tag;
        // Only the normal tab is connected to a click, so the pressed twin, with its arrow cursor,
        // does nothing when clicked.
        pressed->setCursor(Qt::ArrowCursor);
        pressed->hide();
        grid->addWidget(normal, 0, 0);
        grid->addWidget(pressed, 0, 0);
        const int tag = tab.tag;
        connect(normal, &QAbstractButton::clicked, this, [this, tag] { imgPageControl_SelectClick(tag); });
        imgPageControl[size_t(tag)] = normal;
        imgPageControlDN[size_t(tag)] = pressed;
        row->addWidget(slot, 0, Qt::AlignBottom);
    }
    row->addSpacing(14);

    pnlEditViewToolBar = new QWidget(bar);
    pnlEditViewToolBar->setObjectName(QStringLiteral("pnlEditViewToolBar"));
    auto *tools = new QHBoxLayout(pnlEditViewToolBar);
    tools->setContentsMargins(0, 0, 0, 0);
    tools->setSpacing(1);
    const struct {
        const char *icon;
        QAction *action;
    } viewTools[] = {
        {"zoom-actual", actViewZoomActual},
        {"zoom-fit", actViewZoomToFit},
        {"zoom-in", actViewZoomIn},
        {"zoom-out", actViewZoomOut},
        {"flip-h", actImageFlipH},
        {"flip-v", actImageFlipV},
        {"rotate-left5", actImageRotateLeft5},
        {"rotate-right5", actImageRotateRight5},
        {"rotate-left90", actImageRotateL90},
        {"rotate-right90", actImageRotateR90},
    };
    int index = 0;
    for (const auto &tool : viewTools) {
        // Separators go before tools 4 and 6, splitting zoom, flip and rotate.
        if (index == 4 || index == 6)
            tools->addWidget(Separator(pnlEditViewToolBar, QColor(0xd0, 0xd5, 0xdd)));
        tools->addWidget(ToolButton(QString::fromLatin1(tool.icon), tool.action, pnlEditViewToolBar));
        ++index;
    }
    row->addWidget(pnlEditViewToolBar, 0, Qt::AlignVCenter);

    pnlBasketToolBar = new QWidget(bar);
    pnlBasketToolBar->setObjectName(QStringLiteral("pnlBasketToolBar"));
    auto *basket = new QHBoxLayout(pnlBasketToolBar);
    basket->setContentsMargins(6, 0, 0, 0);
    basket->addWidget(Separator(pnlBasketToolBar, QColor(0xd0, 0xd5, 0xdd)));
    auto *send = new TImageButton(QStringLiteral("basket-add"), 20, pnlBasketToolBar);
    send->setObjectName(QStringLiteral("imgSendToBasket"));
    // The button's caption is taken from the action's text.
    send->setCaption(actResultFuncSendBasket->text());
    send->bindAction(actResultFuncSendBasket);
    send->setFixedHeight(30);
    basket->addWidget(send);
    row->addWidget(pnlBasketToolBar, 0, Qt::AlignVCenter);
    // The stretch pushes the two shop buttons to the right end of the bar.
    row->addStretch(1);

    btnPhotoOrder = new TImageButton(QStringLiteral("photo-order"), 20, bar);
    btnPhotoOrder->setObjectName(QStringLiteral("btnPhotoOrder"));
    btnPhotoOrder->setCaption(S("사진인화"));
    btnPhotoOrder->bindAction(ResultWebPrint);
    btnPhotoOrder->setFixedHeight(30);
    row->addWidget(btnPhotoOrder, 0, Qt::AlignVCenter);
    btnQuenty = new TImageButton(QStringLiteral("shop"), 20, bar);
    btnQuenty->setObjectName(QStringLiteral("btnQuenty"));
    btnQuenty->setCaption(S("팬시 상품"));
    btnQuenty->bindAction(btnQuentyAction);
    btnQuenty->setFixedHeight(30);
    row->addWidget(btnQuenty, 0, Qt::AlignVCenter);
    return bar;
}

QWidget *TMainForm::CreateWorkArea() {
    // Pages are added in the order workspace, thumbnails, basket, so their stack indices 0, 1 and
    // 2 match the tab tags.
    pgctlMainWorkSpace = new QStackedWidget(this);
    pgctlMainWorkSpace->setObjectName(QStringLiteral("pgctlMainWorkSpace"));

    tshtWorkSpace = new QWidget(pgctlMainWorkSpace);
    tshtWorkSpace->setObjectName(QStringLiteral("tshtWorkSpace"));
    auto *workspace = new QHBoxLayout(tshtWorkSpace);
    workspace->setContentsMargins(0, 0, 0, 0);
    workspace->setSpacing(0);
    workspace->addWidget(CreateSideMenu());
    workspace->addWidget(CreateWorkspaceView(), 1);
    pgctlMainWorkSpace->addWidget(tshtWorkSpace);

    tshtThumbNail = new QWidget(pgctlMainWorkSpace);
    tshtThumbNail->setObjectName(QStringLiteral("tshtThumbNail"));
    tshtThumbNail->setAutoFillBackground(true);
    // The white palette is reused for the basket dock below.
    QPalette white = tshtThumbNail->palette();
    white.setColor(QPalette::Window, kWhite);
    tshtThumbNail->setPalette(white);
    pgctlMainWorkSpace->addWidget(tshtThumbNail);

    tshtShopBasket = new QWidget(pgctlMainWorkSpace);
    tshtShopBasket->setObjectName(QStringLiteral("tshtShopBasket"));
    auto *basket = new QVBoxLayout(tshtShopBasket);
    basket->setContentsMargins(0, 0, 0, 0);
    pnlDockShopBasket = new QWidget(tshtShopBasket);
    pnlDockShopBasket->setObjectName(QStringLiteral("pnlDockShopBasket"));
    pnlDockShopBasket->setAutoFillBackground(true);
    pnlDockShopBasket->setPalette(white);
    // The dock gets a bare vertical layout with no pointer kept; it is reached later through
    // layout().
    new QVBoxLayout(pnlDockShopBasket);
    pnlDockShopBasket->layout()->setContentsMargins(0, 0, 0, 0);
    basket->addWidget(pnlDockShopBasket);
    pgctlMainWorkSpace->addWidget(tshtShopBasket);
    return pgctlMainWorkSpace;
}

QWidget *TMainForm::CreateSideMenu() {
    auto *content =
        new TSkinPanel(QStringLiteral("pnlSideMenu"), QColor(0x2f, 0x48, 0x6a), QColor(0x22, 0x36, 0x52));
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(14, 14, 8, 14);
    column->setSpacing(3);

    // Each group header is an icon and a bold caption. Every header but the first is preceded by
    // 12 pixels, because the column is empty only before the first one.
    const auto addGroup = [&](const QString &name, const char *title, const char *icon) {
        auto *header = new QWidget(content);
        header->setObjectName(name);
        auto *row = new QHBoxLayout(header);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(6);
        auto *picture = new QLabel(header);
        picture->setPixmap(
            ovo::OvoIcon(QString::fromLatin1(icon), 16, QColor(0xff, 0xc4, 0x6b), devicePixelRatioF()));
        row->addWidget(picture);
        auto *caption = new QLabel(S(title), header);
        QFont bold = caption->font();
        bold.setBold(true);
        caption->setFont(bold);
        QPalette pal = caption->palette();
        pal.setColor(QPalette::WindowText, QColor(0xff, 0xd9, 0x9a));
        caption->setPalette(pal);
        row->addWidget(caption, 1);
        if (column->count() > 0)
            column->addSpacing(12);
        column->addWidget(header);
        column->addSpacing(2);
    };
    // One link: hovering turns it silver and the rest of its group white.
    const auto addLink = [&](auto &group, int index, const QString &name, const char *caption,
                             QAction *action, QMenu *popup) {
        auto *link = new ovo::THoverLabel(S(caption), content);
        link->setObjectName(name);
        link->tag = index;
        link->setContentsMargins(14, 1, 0, 1);
        link->setStatusTip(action->statusTip());
        group[size_t(index)] = link;
        const auto *groupPtr = &group;
        connect(link, &ovo::THoverLabel::mouseEntered, this, [groupPtr, link] {
            for (ovo::THoverLabel *other : *groupPtr)
                if (other)
                    other->setTextColor(Qt::white);
            link->setTextColor(QColor(0xC0, 0xC0, 0xC0));
        });
        connect(link, &ovo::THoverLabel::mouseLeft, this, [link] { link->setTextColor(Qt::white); });
        // A link with a popup always shows it beside itself; otherwise the action fires only while
        // it is enabled.
        connect(link, &ovo::THoverLabel::clicked, this, [this, link, action, popup] {
            if (popup)
                PopupBeside(popup, link);
            else if (action->isEnabled())
                action->trigger();
        });
        // A link with a popup is always enabled; any other link follows its action's enabled
        // state, and the status tip follows the action too.
        const auto sync = [link, action, popup] {
            link->setEnabled(popup || action->isEnabled());
            link->setStatusTip(action->statusTip());
        };
        sync();
        // The link is the context object, so the connection ends when the link is destroyed.
        connect(action, &QAction::changed, link, sync);
        column->addWidget(link);
    };

    addGroup(QStringLiteral("imgHighClass"), "고 급 기 능 ", "group-highclass");
    const struct {
        const char *caption;
        QAction *action;
        QMenu *popup;
    } high[10] = {
        {"이미지합성 ", actHighClassMix, nullptr},
        {"레이어삽입 ", actHighClassLayer, nullptr},
        {"P C 카메라 ", actHighClassCam, nullptr},
        {"일 괄 변 경 ", popBatchOpen, popBatch},
        {"그림자생성 ", actHighClassShadowBorder, nullptr},
        {"바 탕 화 면 ", popMakeDeskTopOpen, popMakeDeskTop},
        {"화 면 캡 처 ", popScreenCaptureOpen, popScreenCapture},
        {"애니메이션 ", actHighClassSlideGif, nullptr},
        {"동영상사진 ", actHighClassMakeMovie, nullptr},
        {"그   림   판 ", actHighClassPaintImage, nullptr},
    };
    // The loop bound must match the array size of 10 and the slots in lblLeftMainMenuHigh.
    for (int i = 0; i < 10; ++i)
        addLink(lblLeftMainMenuHigh, i, QStringLiteral("lblLeftMainMenuHigh_%1").arg(i), high[i].caption,
                high[i].action, high[i].popup);

    addGroup(QStringLiteral("imgResult"), "결 과 활 용 ", "group-result");
    const struct {
        const char *caption;
        QAction *action;
    } result[4] = {
        {"압 축 하 기 ", actResultFuncAddToZip},
        {"웹 올 리 기 ", actResultFuncWebTrans},
        {"이메일전송 ", actResultFuncSendMail},
        {"핸드폰전송 ", actResultFuncHandPhone},
    };
    for (int i = 0; i < 4; ++i)
        addLink(lblLeftMainMenuResult, i, QStringLiteral("lblLeftMainMenuResult_%1").arg(i),
                result[i].caption, result[i].action, nullptr);

    addGroup(QStringLiteral("imgFilter"), "필 터 효 과 ", "group-filter");
    const struct {
        const char *caption;
        QAction *action;
        QMenu *popup;
    } filters[3] = {
        {"일         반 ", actFilterNormal, popFilterNormal},
        {"아 티 스 트 ", actFilterArtist, popFilterArtist},
        {"고 급 필 터  ", actFilterHighClass, popFilterHighClass},
    };
    for (int i = 0; i < 3; ++i)
        addLink(lblLeftMainMenuFilter, i, QStringLiteral("lblLeftMainMenuFilter_%1").arg(i),
                filters[i].caption, filters[i].action, filters[i].popup);
    // The stretch keeps the groups packed at the top of the side menu.
    column->addStretch(1);

    // The side channel wraps the content and is returned in its place, so the workspace shows the
    // channel.
    suiSideChannel = new ovo::TSideChannel(S("바로가기 메뉴"), content, 142, this);
    suiSideChannel->setObjectName(QStringLiteral("suiSideChannel"));
    connect(suiSideChannel, &ovo::TSideChannel::pushed, this, &TMainForm::suiSideChannelPush);
    connect(suiSideChannel, &ovo::TSideChannel::popped, this, &TMainForm::suiSideChannelPop);
    return suiSideChannel;
}

QWidget *TMainForm::CreateRightStrip() {
    auto *strip =
        new TSkinPanel(QStringLiteral("pnlRightMenu"), QColor(0xf4, 0xf6, 0xf9), QColor(0xdf, 0xe3, 0xea));
    pnlRightMenu = strip;
    // The fixed 38-pixel width leaves room for the 30-pixel buttons inside 3-pixel margins.
    strip->setFixedWidth(38);
    auto *column = new QVBoxLayout(strip);
    column->setContentsMargins(3, 10, 3, 10);
    column->setSpacing(6);
    column->addWidget(ToolButton(QStringLiteral("border"), actHighClassAlphaBorder, strip), 0,
                      Qt::AlignHCenter);
    column->addWidget(ToolButton(QStringLiteral("frame"), actHighClassInputFrame, strip), 0,
                      Qt::AlignHCenter);
    column->addWidget(ToolButton(QStringLiteral("watermark"), actHighClassIcon, strip), 0, Qt::AlignHCenter);
    column->addStretch(1);
    return strip;
}

QWidget *TMainForm::CreateHintBar() {
    auto *bar = new TSkinPanel(QStringLiteral("pnlBottomHintBack"), kWhite, QColor(0xf6, 0xf3, 0xee));
    bar->setTopLine(QColor(0xc4, 0xc9, 0xd1));
    pnlBottomHintBack = bar;
    bar->setFixedHeight(40);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(12, 0, 12, 0);
    row->setSpacing(8);
    auto *bulb = new QLabel(bar);
    bulb->setPixmap(ovo::OvoIcon(QStringLiteral("hint"), 18, QColor(0x80, 0x00, 0x00), devicePixelRatioF()));
    row->addWidget(bulb);
    // The label starts with the default hint followed by two spaces, drawn in dark red.
    lblInfoItemHint = new QLabel(DefaultHint() + QStringLiteral("  "), bar);
    lblInfoItemHint->setObjectName(QStringLiteral("lblInfoItemHint"));
    QPalette pal = lblInfoItemHint->palette();
    pal.setColor(QPalette::WindowText, QColor(0x80, 0x00, 0x00));
    lblInfoItemHint->setPalette(pal);
    row->addWidget(lblInfoItemHint, 1);
    return bar;
}

QWidget *TMainForm::CreateStatusBar() {
    auto *bar = new TSkinPanel(QStringLiteral("Panel22"), QColor(0x4a, 0x52, 0x60), QColor(0x3a, 0x41, 0x4d));
    Panel22 = bar;
    bar->setFixedHeight(26);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(6, 0, 8, 0);
    row->setSpacing(0);

    pbxPixelInfo = new ovo::TPaintBox(bar);
    pbxPixelInfo->setObjectName(QStringLiteral("pbxPixelInfo"));
    pbxPixelInfo->setFixedSize(37, 20);
    pbxPixelInfo->setStatusTip(S("색상 - 마우스 위치의 Pixel Color"));
    // The swatch draws itself through pbxPixelInfoPaint whenever it repaints.
    connect(pbxPixelInfo, &ovo::TPaintBox::paint, this, &TMainForm::pbxPixelInfoPaint);
    row->addWidget(pbxPixelInfo);

    const QColor ink(0xF0, 0xF0, 0xF0);
    // Each panel is a separator followed by a label. A positive width gives a minimum width and no
    // stretch; a width of 0 gives stretch 1, so the file-location panel takes the rest of the bar.
    const auto panel = [&](QLabel *&label, const char *name, const char *text, int width) {
        row->addWidget(Separator(bar, QColor(0x6a, 0x73, 0x82)));
        label = new QLabel(S(text), bar);
        label->setObjectName(QString::fromLatin1(name));
        label->setContentsMargins(8, 0, 8, 0);
        QPalette pal = label->palette();
        pal.setColor(QPalette::WindowText, ink);
        label->setPalette(pal);
        if (width > 0)
            label->setMinimumWidth(width);
        row->addWidget(label, width > 0 ? 0 : 1);
    };
    panel(pnlColorInfo, "pnlColorInfo", "$00FFFFFF", 90);
    panel(pnlMousePos, "pnlMousePos", "X : 0, Y : 0 ", 120);
    panel(pnlLoadingTime, "pnlLoadingTime", "0 ms ", 70);
    panel(pnlZoomInfomation, "pnlZoomInfomation", "100 % ", 64);
    panel(pnlPixelWHInfomation, "pnlPixelWHInfomation", "0x0x0b  ", 110);
    row->addWidget(Separator(bar, QColor(0x6a, 0x73, 0x82)));
    row->addSpacing(8);
    Gauge = new ovo::TGauge(bar);
    Gauge->setObjectName(QStringLiteral("Gauge"));
    Gauge->setFixedSize(130, 14);
    // The gauge starts hidden, in its place between the size panel and the file location.
    Gauge->hide();
    row->addWidget(Gauge);
    panel(pnlFileLocation, "pnlFileLocation", "c:\\ ", 0);
    return bar;
}

void TMainForm::PopupBeside(QMenu *menu, QWidget *anchor) {
    if (!menu || !anchor)
        return;
    // Right of the side menu, level with the link.
    QWidget *side = suiSideChannel && suiSideChannel->isAncestorOf(anchor) ? suiSideChannel : anchor;
    // Uses the anchor's height within that widget: a link 200 pixels down in a 142-pixel-wide
    // channel opens the menu at the channel's (142, 200), mapped to the screen.
    const int top = anchor->mapTo(side, QPoint(0, 0)).y();
    menu->popup(side->mapToGlobal(QPoint(side->width(), top)));
}
