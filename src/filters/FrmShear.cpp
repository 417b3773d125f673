/*
 * Runs the shear dialog over the host's working image. The constructor builds a shrunk copy of the
 * image once (PristinePreview). Every change of the angle, direction or background colour shears a
 * fresh copy of it into Preview and hands that to the preview box. The scroll bar holds the angle,
 * and the up-down, the reset button and the radio group all act by setting or reading it. 확인
 * applies the same shear to the full-size image, records an undo snapshot and closes.
 */
#include "filters/FrmShear.h"

#include "app/FrmSizeControl.h"
#include "app/uCommand.h"
#include "app/uDialogParts.h"
#include "filters/uPreviewBox.h"
#include "imaging/transform/Transform.h"
#include "platform/UserPrompts.h"

#include <QButtonGroup>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

// Turns a UTF-8 literal into a QString for the Korean texts.
QString S(const char *text) {
    return QString::fromUtf8(text);
}

// The size of the preview box and the largest size the shrunk copy is fitted to.
constexpr int kPreviewWidth = 248, kPreviewHeight = 190;
// Both the scroll bar and the up-down run from -4500 to 4500, and the value is passed to
// ShearBitmap unchanged.
constexpr int kAngleLimit = 4500;

// Builds a QColor from the colour's red, green and blue parts.
QColor ToQColor(imaging::Color c) {
    return QColor(imaging::ColorR(c), imaging::ColorG(c), imaging::ColorB(c));
}

} // namespace

TShearForm::TShearForm(ovo::TCommandHost &host, ovo::UserPrompts &prompts, QWidget *parent)
    : QDialog(parent), host_(host), prompts_(prompts) {
    setObjectName(QStringLiteral("ShearForm"));
    setWindowTitle(S("이미지 비틀기"));
    setWindowFlags((windowFlags() | Qt::MSWindowsFixedSizeDialogHint) & ~Qt::WindowContextHelpButtonHint);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(10);
    auto *top = new QHBoxLayout;
    top->setSpacing(12);
    PaintBox = new ovo::TPreviewBox(kPreviewWidth, kPreviewHeight, this);
    PaintBox->setObjectName(QStringLiteral("PaintBox"));
    top->addWidget(PaintBox, 0, Qt::AlignTop);

    auto *side = new QVBoxLayout;
    side->setSpacing(10);
    auto *directionBox = new QGroupBox(S("비틀기 방향"), this);
    auto *directions = new QVBoxLayout(directionBox);
    directions->setContentsMargins(12, 10, 12, 10);
    HorzRadioButton = new QRadioButton(S("수평으로 비틀기"), directionBox);
    HorzRadioButton->setObjectName(QStringLiteral("HorzRadioButton"));
    HorzRadioButton->setChecked(true);
    VertRadioButton = new QRadioButton(S("수직으로 비틀기"), directionBox);
    VertRadioButton->setObjectName(QStringLiteral("VertRadioButton"));
    directions->addWidget(HorzRadioButton);
    directions->addWidget(VertRadioButton);
    auto *group = new QButtonGroup(this);
    // The ids 1 and 2 reach VertRadioButtonClick as its tag, and 1 means horizontal.
    group->addButton(HorzRadioButton, 1);
    group->addButton(VertRadioButton, 2);
    side->addWidget(directionBox);

    auto *colourBox = new QGroupBox(S("배경색상 선택 "), this);
    auto *colour = new QHBoxLayout(colourBox);
    colour->setContentsMargins(12, 10, 12, 10);
    ShpSelectColor = new QFrame(colourBox);
    ShpSelectColor->setObjectName(QStringLiteral("ShpSelectColor"));
    ShpSelectColor->setFrameShape(QFrame::Box);
    ShpSelectColor->setFixedSize(64, 26);
    ShpSelectColor->setAutoFillBackground(true);
    ShpSelectColor->setCursor(Qt::PointingHandCursor);
    // A QFrame has no click signal, so its presses are caught in eventFilter.
    ShpSelectColor->installEventFilter(this);
    colour->addWidget(ShpSelectColor);
    colour->addStretch(1);
    side->addWidget(colourBox);
    side->addStretch(1);
    top->addLayout(side, 1);
    column->addLayout(top);

    auto *angleRow = new QHBoxLayout;
    angleRow->setSpacing(4);
    Gauge = new QScrollBar(Qt::Horizontal, this);
    Gauge->setObjectName(QStringLiteral("Gauge"));
    Gauge->setRange(-kAngleLimit, kAngleLimit);
    Gauge->setSingleStep(10);
    Gauge->setPageStep(100);
    Gauge->setValue(0);
    angleRow->addWidget(Gauge, 1);
    angleRow->addSpacing(6);
    edtAngle = new QLineEdit(this);
    edtAngle->setObjectName(QStringLiteral("edtAngle"));
    edtAngle->setReadOnly(true);
    edtAngle->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    edtAngle->setFixedWidth(64);
    edtAngle->setStyleSheet(QStringLiteral("color: #e00000;"));
    UpDown = new TUpDown(edtAngle, this);
    UpDown->setObjectName(QStringLiteral("UpDown"));
    UpDown->Min = -kAngleLimit;
    UpDown->Max = kAngleLimit;
    UpDown->SetPosition(0);
    UpDown->setFixedHeight(edtAngle->sizeHint().height());
    angleRow->addWidget(edtAngle);
    angleRow->addWidget(UpDown);
    angleRow->addSpacing(6);
    btnReset = new QPushButton(S("초기값"), this);
    btnReset->setObjectName(QStringLiteral("btnReset"));
    angleRow->addWidget(btnReset);
    column->addLayout(angleRow);

    auto *help = new QLabel(S("사진을 비틀 방향을 선택하고, 마우스로 조정막대를 움직여 사진을 비틀기합니다.\n"
                              "배경색상 선택창에 마우스를 대고 클릭하면 사진의 배경색상을 정할 수 있습니다."),
                            this);
    help->setObjectName(QStringLiteral("lblHelp"));
    column->addWidget(help);

    column->addLayout(ovo::OkCancelRow(this, btnOK, btnCancel));
    setFixedSize(sizeHint());

    connect(Gauge, &QScrollBar::valueChanged, this, &TShearForm::GaugeChange);
    connect(UpDown, &TUpDown::clicked, this, &TShearForm::UpDownClick);
    // idClicked carries the clicked button's id, so the handler need not ask which radio button is
    // checked.
    connect(group, &QButtonGroup::idClicked, this, &TShearForm::VertRadioButtonClick);
    connect(btnReset, &QPushButton::clicked, this, &TShearForm::btnResetClick);
    connect(btnOK, &QPushButton::clicked, this, &TShearForm::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    ShowBackColor();
    // Shrunk once; every later preview starts from this copy, so shears never pile up on one
    // another.
    PristinePreview = ovo::TPreviewBox::ShrunkToFit(host_.CommandImage(), kPreviewWidth, kPreviewHeight);
    Preview = PristinePreview;
    PaintBox->SetPicture(Preview);
}

TShearForm::~TShearForm() = default;

int TShearForm::Angle() const {
    return Gauge->value();
}

void TShearForm::UpdatePreview(bool horizontal) {
    // Mirrors the angle into the up-down first, whichever control changed it.
    UpDown->SetPosition(Angle());
    try {
        // Each shear starts from the unsheared copy, so moving from 200 to 300 shows the copy
        // sheared by 300, not the previous preview sheared again.
        imaging::Bitmap sheared = PristinePreview;
        // On failure, the preview falls back to the unsheared picture instead of keeping a stale
        // shear.
        if (imaging::ShearBitmap(sheared, Angle(), horizontal ? -1 : 0, backColor_) == imaging::SUCCESS)
            Preview = std::move(sheared);
        else
            Preview = PristinePreview;
        PaintBox->SetPicture(Preview);
    } catch (...) {
    }
}

void TShearForm::GaugeChange(int) {
    // Takes the direction from the radio button and the angle from Angle(), so the passed value is
    // not needed.
    UpdatePreview(HorzRadioButton->isChecked());
}

void TShearForm::UpDownClick() {
    // Setting the scroll bar fires valueChanged, which reshears the preview; an unchanged value
    // fires nothing.
    Gauge->setValue(UpDown->Position());
}

void TShearForm::VertRadioButtonClick(int tag) {
    // Redraws the preview for the clicked direction at the current angle.
    UpdatePreview(tag == 1);
}

void TShearForm::ShpSelectColorMouseDown() {
    // A cancelled colour dialog leaves the colour and the preview untouched.
    const std::optional<imaging::Color> chosen = prompts_.ChooseColor(backColor_);
    if (!chosen)
        return;
    // Only the low 24 bits are kept.
    backColor_ = *chosen & 0xFFFFFF;
    ShowBackColor();
    UpdatePreview(HorzRadioButton->isChecked());
}

void TShearForm::btnResetClick() {
    // Routed through valueChanged like any other angle change; if the angle is already 0, nothing
    // is redrawn.
    Gauge->setValue(0);
}

void TShearForm::ShowBackColor() {
    QPalette pal = ShpSelectColor->palette();
    pal.setColor(QPalette::Window, ToQColor(backColor_));
    ShpSelectColor->setPalette(pal);
}

void TShearForm::btnOKClick() {
    imaging::Bitmap &image = host_.CommandImage();
    try {
        // The busy object lives until the end of the try block, so it covers the full-size shear.
        const ovo::TBusyCursor busy;
        if (HorzRadioButton->isChecked() || VertRadioButton->isChecked())
            imaging::ShearBitmap(image, Angle(), HorzRadioButton->isChecked() ? -1 : 0, backColor_);
        imaging::ChangeBitmapViewPerspective(image, image, imaging::TOP_LEFT);
    } catch (...) {
    }
    // Recorded, and the dialog accepted, even when the shear threw; the snapshot then holds the
    // image as it was left.
    host_.RecordUndoSnapshot(image);
    accept();
}

bool TShearForm::eventFilter(QObject *watched, QEvent *event) {
    // Only a left press on the swatch opens the colour dialog, and the press is consumed.
    if (watched == ShpSelectColor && event->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        ShpSelectColorMouseDown();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
