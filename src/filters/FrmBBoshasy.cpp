/*
 * Builds the soft-glow dialog around the host's command image: a preview box, a note, a gamma
 * slider paired with an up-down, a banner and OK and Cancel. The slider drives everything:
 * GaugeValueChange stores the gamma, syncs the up-down and recomputes the preview, and the up-down
 * reaches it by moving the slider. Previews filter a copy of Preview, the command image shrunk
 * once in the constructor. btnOKClick applies filters::SoftGlow to the command image itself,
 * records an undo snapshot and accepts.
 */
#include "filters/FrmBBoshasy.h"

#include "app/FrmSizeControl.h"
#include "app/uCommand.h"
#include "app/uDialogParts.h"
#include "filters/core/uBlendEffects.h"
#include "filters/uBannerPanel.h"
#include "filters/uPreviewBox.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

QString S(const char *text) {
    return QString::fromUtf8(text);
}

constexpr int kPreviewWidth = 265, kPreviewHeight = 217;

} // namespace

// The gamma starts at kSoftGlowGammaStart before any control exists, so the slider and the up-down
// are both set from it.
TBBoshasyForm::TBBoshasyForm(ovo::TCommandHost &host, std::function<void()> openHomePage, QWidget *parent)
    : QDialog(parent), host_(host), gamma_(filters::kSoftGlowGammaStart) {
    setObjectName(QStringLiteral("BBoshasyForm"));
    setWindowTitle(S("뽀샤시 효과"));
    // A fixed-size frame with no context-help button.
    setWindowFlags((windowFlags() | Qt::MSWindowsFixedSizeDialogHint) & ~Qt::WindowContextHelpButtonHint);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(10);

    auto *top = new QHBoxLayout;
    top->setSpacing(14);
    PaintBox = new ovo::TPreviewBox(kPreviewWidth, kPreviewHeight, this);
    PaintBox->setObjectName(QStringLiteral("PaintBox"));
    top->addWidget(PaintBox, 0, Qt::AlignTop);

    auto *controls = new QVBoxLayout;
    controls->setSpacing(10);
    auto *note =
        new QLabel(S("☞ 사진속의 얼굴 또는 사물에 밝은 화장(cosmetic) \n\n     효과를 적용시켜 예쁘게 "
                     "하는 기능입니다. 조정\n\n     기능을 이용하여 원하는 만큼 효과를 내십시오."),
                   this);
    note->setObjectName(QStringLiteral("lblNote"));
    controls->addWidget(note);
    controls->addStretch(1);

    auto *gauge = new QGridLayout;
    gauge->setHorizontalSpacing(6);
    gauge->setVerticalSpacing(6);
    GaugeValue = new QScrollBar(Qt::Horizontal, this);
    GaugeValue->setObjectName(QStringLiteral("GaugeValue"));
    GaugeValue->setRange(filters::kSoftGlowGammaMin, filters::kSoftGlowGammaMax);
    // Single and page steps are both 10, the same increment the up-down uses below.
    GaugeValue->setSingleStep(10);
    GaugeValue->setPageStep(10);
    // Set before the valueChanged connection below, so no preview is computed until the explicit
    // call at the end of the constructor.
    GaugeValue->setValue(gamma_);
    GaugeValue->setMinimumWidth(180);
    gauge->addWidget(new QLabel(S("선명하게 "), this), 0, 0);
    gauge->addWidget(GaugeValue, 0, 1);
    gauge->addWidget(new QLabel(S("환하게 "), this), 0, 2);
    auto *valueRow = new QHBoxLayout;
    valueRow->setSpacing(2);
    edtValue = new QLineEdit(this);
    edtValue->setObjectName(QStringLiteral("edtValue"));
    edtValue->setReadOnly(true);
    edtValue->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    edtValue->setFixedWidth(52);
    UpDownValue = new TUpDown(edtValue, this);
    UpDownValue->setObjectName(QStringLiteral("UpDownValue"));
    UpDownValue->Min = filters::kSoftGlowGammaMin;
    UpDownValue->Max = filters::kSoftGlowGammaMax;
    UpDownValue->Increment = 10;
    UpDownValue->SetPosition(gamma_);
    UpDownValue->setFixedHeight(edtValue->sizeHint().height());
    valueRow->addStretch(1);
    valueRow->addWidget(edtValue);
    valueRow->addWidget(UpDownValue);
    valueRow->addStretch(1);
    gauge->addLayout(valueRow, 1, 1);
    controls->addLayout(gauge);

    lblApply = new QLabel(this);
    lblApply->setObjectName(QStringLiteral("lblApply"));
    lblApply->setStyleSheet(QStringLiteral("color: #c00000;"));
    lblApply->setMinimumHeight(lblApply->fontMetrics().height());
    controls->addWidget(lblApply);
    top->addLayout(controls, 1);
    column->addLayout(top);

    pnlBanner = new ovo::TBannerPanel(std::move(openHomePage), this);
    pnlBanner->setFixedHeight(64);
    column->addWidget(pnlBanner);

    column->addLayout(ovo::OkCancelRow(this, btnOK, btnCancel));
    // Freezes the dialog at the size its layout asks for.
    setFixedSize(sizeHint());

    connect(GaugeValue, &QScrollBar::valueChanged, this, &TBBoshasyForm::GaugeValueChange);
    connect(UpDownValue, &TUpDown::clicked, this, &TBBoshasyForm::UpDownValueClick);
    connect(btnOK, &QPushButton::clicked, this, &TBBoshasyForm::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    // The command image is shrunk once; each later preview filters a copy of this, never the
    // command image.
    Preview = ovo::TPreviewBox::ShrunkToFit(host_.CommandImage(), kPreviewWidth, kPreviewHeight);
    PaintBoxPaint();
}

TBBoshasyForm::~TBBoshasyForm() = default;

void TBBoshasyForm::GaugeValueChange(int position) {
    gamma_ = position;
    UpDownValue->SetPosition(position);
    PaintBoxPaint();
}

void TBBoshasyForm::UpDownValueClick() {
    gamma_ = UpDownValue->Position();
    // Moving the slider repaints the preview; an unchanged position does not.
    if (GaugeValue->value() != gamma_)
        GaugeValue->setValue(gamma_);
}

void TBBoshasyForm::PaintBoxPaint() {
    try {
        // A copy, so Preview itself stays unfiltered.
        imaging::Bitmap glow = Preview;
        // An empty preview or a failed filter shows the unfiltered picture; an exception leaves
        // the box as it was.
        if (!glow.allocated() || filters::SoftGlowPreview(glow, gamma_) != imaging::SUCCESS) {
            PaintBox->SetPicture(Preview);
            return;
        }
        PaintBox->SetPicture(glow);
    } catch (...) {
    }
}

void TBBoshasyForm::btnOKClick() {
    lblApply->setText(S("☞ 적용중 입니다. "));
    lblApply->repaint();
    // A reference: SoftGlow changes the host's image in place.
    imaging::Bitmap &image = host_.CommandImage();
    {
        const ovo::TBusyCursor busy;
        try {
            host_.ProgressCallbackOn();
            filters::SoftGlow(image, gamma_);
        } catch (...) {
        }
        // Outside the try, so progress reporting is turned off even when SoftGlow throws.
        host_.ProgressCallbackOff();
    }
    // The snapshot is recorded whatever the effect did.
    host_.RecordUndoSnapshot(image);
    accept();
}
