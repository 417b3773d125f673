/*
 * Builds and drives the red-eye dialog. The constructor lays out the widgets and loads a 24-bit,
 * top-left-first copy of the working image into ViewImage. Mouse events on the paint box reach the
 * mouse handlers through eventFilter. A drag reshapes or moves eyeRect_ through SetEyeRect, which
 * keeps only a small cropped region (outline_) for hit tests and the marching outline. The release
 * commits the ellipse as ViewImage's region, saves BaseImage and runs the removal. Strength,
 * colour and check-box changes act on ViewImage and repaint, and 확인 copies the result back to the
 * host with an undo snapshot.
 */
#include "filters/FrmRegion.h"

#include "app/FrmSizeControl.h"
#include "app/uCommand.h"
#include "app/uDialogParts.h"
#include "filters/core/uRedEyeDrag.h"
#include "filters/uBannerPanel.h"
#include "imaging/color/ColorRes.h"
#include "imaging/effects/Effects.h"
#include "imaging/qt/QtBridge.h"
#include "imaging/region/Region.h"
#include "platform/UserPrompts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QSlider>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

using imaging::Bitmap;
using imaging::Point;
using imaging::Rect;

namespace {

// Turns a UTF-8 literal, the form the dialog's Korean texts are written in, into a QString.
QString S(const char *text) {
    return QString::fromUtf8(text);
}

// Starting position of the strength slider and its up-down, inside their 0 ... 255 range.
constexpr int kStrengthStart = 145;
// Passed unchanged as the lightness argument of every removal; no control changes it.
constexpr int kLightness = 100;

// Builds a QColor from the colour's red, green and blue parts only.
QColor ToQColor(imaging::Color c) {
    return QColor(imaging::ColorR(c), imaging::ColorG(c), imaging::ColorB(c));
}

// Gives the overlap of two rectangles, or an empty default Rect when they do not meet: a = {-10,
// 5, 30, 40} and b = {0, 0, 20, 20} give {0, 5, 20, 20}.
Rect Intersect(const Rect &a, const Rect &b) {
    Rect r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
           std::min(a.bottom, b.bottom)};
    return r.isEmpty() ? Rect{} : r;
}

} // namespace

// Items 1 to 3 map to fixed colours; item 0 and any other item give 0xFFFFFF, though
// RedEyeComboBoxChange paints item 0's swatch grey instead.
imaging::Color TRegionForm::ListedEyeColor(int item) {
    switch (item) {
    case 1: return imaging::MakeColor(200, 100, 0);
    case 2: return imaging::MakeColor(0, 0, 255);
    case 3: return imaging::MakeColor(0, 255, 0);
    default: return 0xFFFFFF;
    }
}

TRegionForm::TRegionForm(ovo::TCommandHost &host, ovo::UserPrompts &prompts,
                         std::function<void()> openHomePage, QWidget *parent)
    : QDialog(parent), host_(host), prompts_(prompts) {
    setObjectName(QStringLiteral("RegionForm"));
    setWindowTitle(S("적목제거"));
    setWindowFlags((windowFlags() | Qt::MSWindowsFixedSizeDialogHint) & ~Qt::WindowContextHelpButtonHint);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(12, 10, 12, 12);
    column->setSpacing(8);

    column->addWidget(new QLabel(S("미리보기"), this));
    RedEyeScrollBox = new QScrollArea(this);
    RedEyeScrollBox->setObjectName(QStringLiteral("RedEyeScrollBox"));
    RedEyeScrollBox->setFixedSize(776, 402);
    RedEyeScrollBox->setAlignment(Qt::AlignCenter);
    // The paint box keeps the picture's own size, which LoadImage sets, so a larger photo scrolls
    // inside the fixed 776 × 402 box instead of being squeezed.
    RedEyeScrollBox->setWidgetResizable(false);
    RegionPaintBox = new QWidget;
    RegionPaintBox->setObjectName(QStringLiteral("RegionPaintBox"));
    RegionPaintBox->setCursor(Qt::CrossCursor);
    // The paint handler fills its whole dirty area white before drawing, so Qt need not clear the
    // background first.
    RegionPaintBox->setAttribute(Qt::WA_OpaquePaintEvent);
    // This plain widget's paint and mouse events are handled in eventFilter, which routes them to
    // the RegionPaintBox handlers.
    RegionPaintBox->installEventFilter(this);
    RedEyeScrollBox->setWidget(RegionPaintBox);
    column->addWidget(RedEyeScrollBox);

    // The "조정" panel.
    auto *panel = new QGroupBox(S("조정"), this);
    auto *grid = new QGridLayout(panel);
    grid->setContentsMargins(12, 8, 12, 8);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(6);
    grid->addWidget(new QLabel(S("강도 :  "), panel), 0, 0);
    RedEyeValue = new QSlider(Qt::Horizontal, panel);
    RedEyeValue->setObjectName(QStringLiteral("RedEyeValue"));
    RedEyeValue->setRange(0, 255);
    RedEyeValue->setValue(kStrengthStart);
    RedEyeValue->setPageStep(10);
    RedEyeValue->setMinimumWidth(200);
    // Watched for the mouse release, the only slider event that triggers a removal at the new
    // strength.
    RedEyeValue->installEventFilter(this);
    grid->addWidget(RedEyeValue, 0, 1);
    auto *valueRow = new QHBoxLayout;
    valueRow->setSpacing(2);
    edtRedEyeValue = new QLineEdit(panel);
    edtRedEyeValue->setObjectName(QStringLiteral("edtRedEyeValue"));
    edtRedEyeValue->setReadOnly(true);
    edtRedEyeValue->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    edtRedEyeValue->setFixedWidth(44);
    UpDownValue = new TUpDown(edtRedEyeValue, panel);
    UpDownValue->setObjectName(QStringLiteral("UpDownValue"));
    UpDownValue->Min = 0;
    UpDownValue->Max = 255;
    UpDownValue->SetPosition(kStrengthStart);
    UpDownValue->setFixedHeight(edtRedEyeValue->sizeHint().height());
    valueRow->addWidget(edtRedEyeValue);
    valueRow->addWidget(UpDownValue);
    grid->addLayout(valueRow, 0, 2);
    grid->setColumnMinimumWidth(3, 18);
    grid->addWidget(new QLabel(S("눈색상 :  "), panel), 0, 4);
    ColorShape = new QFrame(panel);
    ColorShape->setObjectName(QStringLiteral("ColorShape"));
    ColorShape->setFrameShape(QFrame::Box);
    ColorShape->setFixedSize(26, 20);
    ColorShape->setAutoFillBackground(true);
    grid->addWidget(ColorShape, 0, 5);
    RedEyeComboBox = new QComboBox(panel);
    RedEyeComboBox->setObjectName(QStringLiteral("RedEyeComboBox"));
    RedEyeComboBox->addItems({S("회색"), S("갈색"), S("파랑"), S("녹색"), S("사용자 정의...")});
    RedEyeComboBox->setCurrentIndex(0);
    grid->addWidget(RedEyeComboBox, 0, 6);
    grid->setColumnMinimumWidth(7, 18);
    RedEyeCheckBox = new QCheckBox(S("선 보이기"), panel);
    RedEyeCheckBox->setObjectName(QStringLiteral("RedEyeCheckBox"));
    RedEyeCheckBox->setChecked(true);
    grid->addWidget(RedEyeCheckBox, 0, 8);
    grid->setColumnStretch(9, 1);
    auto *help =
        new QLabel(S("☞ 어두운 곳에서 사진을 촬영할 경우 눈에 나타나는 빨간색(적목)을 쉽게 제거해 주는 "
                     "기능입니다.  \n   적목제거가 필요한 위치를 마우스로 선정하고 확인버튼을 "
                     "누릅니다.  적정 강도는 130~160 입니다. "),
                   panel);
    help->setObjectName(QStringLiteral("lblHelp"));
    grid->addWidget(help, 1, 0, 1, 10);
    column->addWidget(panel);

    auto *bottom = new QHBoxLayout;
    bottom->setSpacing(12);
    pnlBanner = new ovo::TBannerPanel(std::move(openHomePage), this);
    pnlBanner->setFixedSize(468, 60);
    bottom->addWidget(pnlBanner);
    bottom->addStretch(1);
    ovo::MakeOkCancel(this, btnOK, btnCancel);
    bottom->addWidget(btnOK, 0, Qt::AlignBottom);
    bottom->addWidget(btnCancel, 0, Qt::AlignBottom);
    column->addLayout(bottom);
    // Fixed to the laid-out size; the picture's size changes only the scroll box's content.
    setFixedSize(sizeHint());

    RegionTimer = new QTimer(this);
    // Each tick advances the outline by one of its 8 frames in RegionTimerTimer.
    RegionTimer->setInterval(50);
    connect(RegionTimer, &QTimer::timeout, this, &TRegionForm::RegionTimerTimer);
    connect(RedEyeValue, &QSlider::valueChanged, this, &TRegionForm::RedEyeValueChange);
    connect(UpDownValue, &TUpDown::clicked, this, &TRegionForm::UpDownValueClick);
    connect(RedEyeComboBox, &QComboBox::activated, this, &TRegionForm::RedEyeComboBoxChange);
    // Showing or hiding the outline only needs a repaint, because the paint handler reads the
    // check box.
    connect(RedEyeCheckBox, &QCheckBox::toggled, RegionPaintBox, qOverload<>(&QWidget::update));
    connect(btnOK, &QPushButton::clicked, this, &TRegionForm::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    // Grey matches item 0, the list's starting choice.
    ShowSwatch(Qt::gray);
    // Runs last because it resizes the paint box and starts the timer, and both are created above.
    LoadImage();
}

TRegionForm::~TRegionForm() = default;

int TRegionForm::Strength() const {
    return RedEyeValue->value();
}

void TRegionForm::LoadImage() {
    // Any exception ends the load early and is swallowed, leaving the steps that already ran in
    // place.
    try {
        // The copy loses the host's region, pictures under 24 bits are converted to 24-bit BGR,
        // and the rows are put top-left first.
        imaging::CopyBitmap(ViewImage, host_.CommandImage());
        imaging::FreeBitmapRgn(ViewImage);
        if (ViewImage.allocated() && ViewImage.bitsPerPixel < 24)
            imaging::ColorResBitmap(ViewImage, ViewImage, 24, imaging::CRF_BYTEORDERBGR);
        imaging::ChangeBitmapViewPerspective(ViewImage, ViewImage, imaging::TOP_LEFT);
        // Clears the ellipse and its outline; CommitRegion then sets the view's region from that
        // empty rectangle.
        SetEyeRect(Rect{});
        CommitRegion();
        // A first press restores from here.
        BaseImage = ViewImage;
        // Kept at least 1 × 1, so the box never gets a zero size, even for an empty image.
        RegionPaintBox->setFixedSize(std::max(1, ViewImage.width), std::max(1, ViewImage.height));
        RegionTimer->start();
        RegionPaintBox->update();
    } catch (...) {
    }
}

void TRegionForm::SetEyeRect(const Rect &rect) {
    // eyeRect_ keeps the whole rectangle even where it reaches past the picture; only the outline
    // is cut to the picture.
    eyeRect_ = rect;
    outline_ = Bitmap();
    outlineOrigin_ = {};
    // Only the part of the rectangle that lies on the picture gets a region bitmap; a rectangle
    // that is empty or fully outside leaves no outline.
    const Rect part = Intersect(rect, Rect{0, 0, ViewImage.width, ViewImage.height});
    if (part.isEmpty())
        return;
    Bitmap cut;
    // If the bitmap or its region cannot be made, the outline stays empty and InsideEye then
    // reports false.
    if (imaging::CreateBitmap(cut, part.width(), part.height(), 8) != imaging::SUCCESS)
        return;
    // Expresses the full rectangle in the cut's coordinates, so the ellipse keeps its size and
    // place instead of being fitted into the cropped part: rect {-10, 5, 30, 45} cut to part {0,
    // 5, 20, 45} gives {-10, 0, 30, 40}.
    const Rect local{rect.left - part.left, rect.top - part.top, rect.right - part.left,
                     rect.bottom - part.top};
    if (imaging::SetBitmapRgnEllipse(cut, nullptr, local, imaging::RGN_SET) != imaging::SUCCESS)
        return;
    // The picture itself is never needed, only its region.
    cut.data.clear();
    cut.data.shrink_to_fit();
    outline_ = std::move(cut);
    outlineOrigin_ = {part.left, part.top};
}

// Sets the view's own region to the full, uncut ellipse; a new press needs this region
// (ViewImage.hasRegion()) and the removal works inside it.
void TRegionForm::CommitRegion() {
    if (ViewImage.allocated())
        imaging::SetBitmapRgnEllipse(ViewImage, nullptr, eyeRect_, imaging::RGN_SET);
}

// Translates a picture point into the cut's coordinates: with the outline at (40, 30), the point
// (45, 33) is tested as (5, 3).
bool TRegionForm::InsideEye(Point p) const {
    return outline_.hasRegion() && outline_.region.contains(p.x - outlineOrigin_.x, p.y - outlineOrigin_.y);
}

// Returns the cut's rectangle widened by 2 pixels on every side: origin (40, 30) and a 20 × 10 cut
// give QRect(38, 28, 24, 14).
QRect TRegionForm::EyeArea() const {
    if (!outline_.hasRegion())
        return {};
    return QRect(outlineOrigin_.x, outlineOrigin_.y, outline_.width, outline_.height).adjusted(-2, -2, 2, 2);
}

void TRegionForm::RegionPaintBoxPaint(QPainter &painter, const QRect &area) {
    painter.fillRect(area, Qt::white);
    if (!ViewImage.allocated())
        return;
    // QRect's right and bottom edges are inclusive while the imaging Rect's are exclusive: the
    // area (0, 0)–(99, 49) becomes {0, 0, 100, 50}.
    const Rect clip{area.left(), area.top(), area.right() + 1, area.bottom() + 1};
    imaging::PaintDC(painter, ViewImage, nullptr, &clip, Rect{0, 0, ViewImage.width, ViewImage.height},
                     &clip);
    // The outline appears only once the timer has ticked, since frameIndex_ starts at -1. It is
    // drawn with the current frame, which makes it march.
    if (RedEyeCheckBox->isChecked() && outline_.hasRegion() && frameIndex_ >= 0) {
        imaging::RgnXForm xform;
        xform.xOffset = -outlineOrigin_.x;
        xform.yOffset = -outlineOrigin_.y;
        imaging::FrameBitmapRgn(painter, outline_, &xform, frameIndex_);
    }
}

void TRegionForm::RegionTimerTimer() {
    if (!RedEyeCheckBox->isChecked() || !outline_.hasRegion())
        return;
    // Cycles 0 ... 7, and the first tick after -1 gives 0. Ticks while the outline is hidden or
    // absent leave the frame as it is.
    frameIndex_ = (frameIndex_ + 1) % 8;
    // Repaints only the outline's area, not the whole picture.
    RegionPaintBox->update(EyeArea());
}

void TRegionForm::RegionPaintBoxMouseDown(Point p) {
    try {
        // The preview is dropped: the view starts again from before the last removal.
        if (BaseImage.allocated())
            ViewImage = BaseImage;
        // Repaints the old ellipse's area so that any removal drawn there disappears.
        RegionPaintBox->update(EyeArea());
        // Presses are ignored while the view carries no region.
        if (!ViewImage.hasRegion())
            return;
        anchor_ = p;
        dragging_ = true;
        // The nudge is worked out only for a press inside the ellipse, which starts a move; a
        // press outside starts a new ellipse with no nudge.
        nudge_ = InsideEye(p) ? filters::RedEyeStartNudge(eyeRect_, ViewImage.width, ViewImage.height)
                              : Point{0, 0};
    } catch (...) {
    }
}

void TRegionForm::RegionPaintBoxMouseMove(Point p) {
    if (!dragging_)
        return;
    try {
        const QRect before = EyeArea();
        // The branch is chosen on every move, so a drag that leaves the ellipse switches to
        // drawing a new one from the last anchor. When drawing, the anchor stays put and min/max
        // order the corners: anchor (50, 40) and pointer (20, 60) give {20, 40, 50, 60}.
        if (InsideEye(p)) {
            // Move the ellipse with the pointer (held at the edges).
            const Point delta{p.x - anchor_.x, p.y - anchor_.y};
            const Point move =
                filters::RedEyeDragMove(eyeRect_, ViewImage.width, ViewImage.height, delta, nudge_);
            SetEyeRect(Rect{eyeRect_.left + move.x, eyeRect_.top + move.y, eyeRect_.right + move.x,
                            eyeRect_.bottom + move.y});
            // Moving the anchor makes each move add only its own step: pointer steps of +3 and
            // then +2 ask RedEyeDragMove for 3 and then 2, not 3 and then 5.
            anchor_ = p;
        } else {
            // Draw a new ellipse from the press point to the pointer.
            SetEyeRect(Rect{std::min(anchor_.x, p.x), std::min(anchor_.y, p.y), std::max(anchor_.x, p.x),
                            std::max(anchor_.y, p.y)});
        }
        // The union covers both the old and the new ellipse, so neither leaves a stale outline on
        // screen.
        RegionPaintBox->update(before.united(EyeArea()));
    } catch (...) {
    }
}

void TRegionForm::RegionPaintBoxMouseUp() {
    if (!dragging_)
        return;
    dragging_ = false;
    nudge_ = {0, 0};
    try {
        // The order matters: the region is committed and BaseImage copied before the removal.
        // BaseImage therefore holds the uncorrected pixels with the new ellipse, and the next
        // press restores exactly those.
        CommitRegion();
        BaseImage = ViewImage;
        RemoveRedeye();
    } catch (...) {
    }
}

void TRegionForm::RemoveRedeye() {
    try {
        if (ViewImage.allocated())
            imaging::RemoveRedeyeBitmap(ViewImage, EyeColor, Strength(), kLightness);
        RegionPaintBox->update(EyeArea());
    } catch (...) {
    }
}

void TRegionForm::RedEyeValueChange(int position) {
    // Only mirrors the slider in the up-down; dragging the slider runs no removal until its
    // release, which eventFilter catches.
    UpDownValue->SetPosition(position);
}

void TRegionForm::RedEyeValueMouseUp() {
    RemoveRedeye();
}

void TRegionForm::UpDownValueClick() {
    // The slider's valueChanged then mirrors the value back into the up-down; this path runs no
    // removal.
    RedEyeValue->setValue(UpDownValue->Position());
}

void TRegionForm::RedEyeComboBoxChange(int item) {
    // Items 0 ... 3 take their listed colour at once; an index other than 0 ... 4 changes nothing
    // but still runs the removal.
    if (item >= 0 && item <= 3) {
        EyeColor = ListedEyeColor(item);
        ShowSwatch(item == 0 ? QColor(Qt::gray) : ToQColor(EyeColor));
    } else if (item == 4) {
        // A cancelled colour dialog keeps the colour; the removal runs all the same.
        if (const std::optional<imaging::Color> chosen = prompts_.ChooseColor(EyeColor)) {
            // Masks off the top byte, keeping the 0x00BBGGRR form.
            EyeColor = *chosen & 0xFFFFFF;
            ShowSwatch(ToQColor(EyeColor));
        }
    }
    RemoveRedeye();
}

void TRegionForm::ShowSwatch(const QColor &colour) {
    // The frame paints its background from the Window role, because the constructor turns on
    // autoFillBackground.
    QPalette pal = ColorShape->palette();
    pal.setColor(QPalette::Window, colour);
    ColorShape->setPalette(pal);
}

void TRegionForm::btnOKClick() {
    try {
        // BaseImage takes the corrected view and both lose their eye region. The host's image is
        // replaced only when there is a picture; otherwise it keeps its pixels, without a region.
        BaseImage = ViewImage;
        imaging::FreeBitmapRgn(ViewImage);
        imaging::FreeBitmapRgn(BaseImage);
        Bitmap &image = host_.CommandImage();
        imaging::FreeBitmapRgn(image);
        if (BaseImage.allocated()) {
            imaging::CopyBitmap(image, BaseImage);
            // Puts the rows top-left first, as LoadImage also does.
            imaging::ChangeBitmapViewPerspective(image, image, imaging::TOP_LEFT);
        }
        host_.RecordUndoSnapshot(image);
    } catch (...) {
    }
    // Runs whether or not a step above threw.
    accept();
}

void TRegionForm::done(int result) {
    // Every way of closing passes through here, so the outline stops marching and any drag in
    // progress ends, whether the dialog was accepted or cancelled.
    RegionTimer->stop();
    dragging_ = false;
    QDialog::done(result);
}

bool TRegionForm::eventFilter(QObject *watched, QEvent *event) {
    if (watched == RegionPaintBox) {
        switch (event->type()) {
        // RegionPaintBox is a plain QWidget, so its painting happens here and the event is
        // consumed.
        case QEvent::Paint: {
            QPainter painter(RegionPaintBox);
            RegionPaintBoxPaint(painter, static_cast<QPaintEvent *>(event)->rect());
            return true;
        }
        case QEvent::MouseButtonPress: {
            const auto *mouse = static_cast<QMouseEvent *>(event);
            // Only the left button starts a drag, but presses of every button are consumed.
            if (mouse->button() == Qt::LeftButton) {
                const QPoint p = mouse->position().toPoint();
                RegionPaintBoxMouseDown(Point{p.x(), p.y()});
            }
            return true;
        }
        case QEvent::MouseMove: {
            const QPoint p = static_cast<QMouseEvent *>(event)->position().toPoint();
            // Every move reaches the handler, which returns at once unless a drag is in progress.
            RegionPaintBoxMouseMove(Point{p.x(), p.y()});
            return true;
        }
        case QEvent::MouseButtonRelease:
            if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
                RegionPaintBoxMouseUp();
            return true;
        default: break;
        }
    } else if (watched == RedEyeValue && event->type() == QEvent::MouseButtonRelease) {
        // Let the slider take its new position first.
        const bool handled = QDialog::eventFilter(watched, event);
        // Queued with a zero delay, so the removal runs after the release has been fully processed
        // and reads the final strength.
        QTimer::singleShot(0, this, &TRegionForm::RedEyeValueMouseUp);
        return handled;
    }
    return QDialog::eventFilter(watched, event);
}
