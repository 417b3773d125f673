/*
 * Builds one dialog for two jobs and shows only the panel that its mode needs: a column of six
 * clickable operation labels, or the rain direction slider with a hidden strength slider. The
 * working image is shrunk once at opening into PreviewSource. Each label click or slider move
 * recomputes PreviewResult from that unchanged copy, so effects never pile up in the preview. "확인"
 * runs the full-size effect on the host's image, then records the undo snapshot.
 */
#include "filters/FrmPixel.h"

#include "app/uCommand.h"
#include "app/uDialogParts.h"
#include "app/uSkinWidgets.h"
#include "filters/core/uBlendEffects.h"
#include "filters/uPreviewBox.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

namespace {

QString S(const char *text) {
    return QString::fromUtf8(text);
}

constexpr int kPreviewWidth = 237, kPreviewHeight = 229;

} // namespace

QString TPixelForm::OperationCaption(int tag) {
    static const char *const kCaptions[] = {"더   하   기 ",  "A    N    D  ",   "평   균   치 ",
                                            "곱   하   기  ", "최         소  ", "최         대  "};
    // Tags outside 1 to 6 give an empty string; tag 3, for example, reads kCaptions[2].
    return tag >= 1 && tag <= 6 ? S(kCaptions[tag - 1]) : QString();
}

TPixelForm::TPixelForm(ovo::TCommandHost &host, Mode mode, QWidget *parent)
    : QDialog(parent), host_(host), mode_(mode) {
    setObjectName(QStringLiteral("PixelForm"));
    setWindowTitle(mode == Mode::Rain ? S("비내리는 효과") : S("이미지 픽셀 조정"));
    // The dialog keeps a fixed size and drops the context-help button from its title bar.
    setWindowFlags((windowFlags() | Qt::MSWindowsFixedSizeDialogHint) & ~Qt::WindowContextHelpButtonHint);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(10);
    auto *top = new QHBoxLayout;
    top->setSpacing(12);
    PixelPaintBox = new ovo::TPreviewBox(kPreviewWidth, kPreviewHeight, this);
    PixelPaintBox->setObjectName(QStringLiteral("PixelPaintBox"));
    top->addWidget(PixelPaintBox, 0, Qt::AlignTop);

    // The operations.
    auto *pixelPanel = new QGroupBox(S("조정"), this);
    PixelControlPanel = pixelPanel;
    PixelControlPanel->setObjectName(QStringLiteral("PixelControlPanel"));
    auto *operations = new QVBoxLayout(PixelControlPanel);
    operations->setContentsMargins(14, 12, 14, 12);
    operations->setSpacing(9);
    static const char *const kNames[] = {"lblPixelAdd", "lblPixelSub", "lblPixelModulate",
                                         "lblPixelMin", "lblPixelMax", "lblPixelPattern"};
    // Tag t uses index t - 1 in kNames and PixelLabels; the tag stored on the label is what
    // lblPixelControlClick compares to decide which label to underline.
    for (int tag = 1; tag <= 6; ++tag) {
        auto *label = new ovo::THoverLabel(OperationCaption(tag), PixelControlPanel);
        label->setObjectName(QString::fromLatin1(kNames[tag - 1]));
        label->tag = tag;
        label->setTextColor(Qt::black);
        connect(label, &ovo::THoverLabel::mouseEntered, label, [label] { label->setTextColor(Qt::red); });
        connect(label, &ovo::THoverLabel::mouseLeft, label, [label] { label->setTextColor(Qt::black); });
        // The tag is captured by value, so each label reports its own operation.
        connect(label, &ovo::THoverLabel::clicked, this, [this, tag] { lblPixelControlClick(tag); });
        operations->addWidget(label);
        PixelLabels[size_t(tag - 1)] = label;
    }
    operations->addStretch(1);
    operations->addWidget(new QLabel(S("연산 효과를 이용해\n사진에 다양한 효과\n를 주는 기능입니다"), this));
    top->addWidget(PixelControlPanel);

    // The rain.
    auto *motionPanel = new QGroupBox(S("조정"), this);
    MotionControlPanel = motionPanel;
    MotionControlPanel->setObjectName(QStringLiteral("MotionControlPanel"));
    auto *motion = new QVBoxLayout(MotionControlPanel);
    motion->setContentsMargins(14, 12, 14, 12);
    motion->setSpacing(8);
    // The helper's steps of 100 and 1500 suit the direction slider; the strength slider replaces
    // them with 1 and 10 below.
    const auto slider = [&](const char *name, int min, int max, int start) {
        auto *s = new QSlider(Qt::Horizontal, MotionControlPanel);
        s->setObjectName(QString::fromLatin1(name));
        s->setRange(min, max);
        s->setSingleStep(100);
        s->setPageStep(1500);
        s->setValue(start);
        return s;
    };
    auto *strengthLabel = new QLabel(S("비의 강도 "), MotionControlPanel);
    GaugeValue1 = slider("GaugeValue1", 1, 500, filters::kRainStrength);
    GaugeValue1->setSingleStep(1);
    GaugeValue1->setPageStep(10);
    // The strength stays fixed: its slider is never shown.
    strengthLabel->hide();
    GaugeValue1->hide();
    motion->addWidget(strengthLabel);
    motion->addWidget(GaugeValue1);
    motion->addWidget(new QLabel(S("비의 방향 "), MotionControlPanel));
    GaugeValue2 = slider("GaugeValue2", filters::kRainDirectionMin, filters::kRainDirectionMax,
                         filters::kRainDirectionStart);
    GaugeValue2->setMinimumWidth(150);
    motion->addWidget(GaugeValue2);
    edtValue2 = new QLineEdit(QString::number(GaugeValue2->value()), MotionControlPanel);
    edtValue2->setObjectName(QStringLiteral("edtValue2"));
    edtValue2->setReadOnly(true);
    edtValue2->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    edtValue2->setFixedWidth(70);
    motion->addWidget(edtValue2, 0, Qt::AlignRight);
    motion->addStretch(1);
    motion->addWidget(new QLabel(S("조정막대를 이용해\n비 내리는 효과와\n방향을 설정할 수\n있습니다."),
                                 MotionControlPanel));
    top->addWidget(MotionControlPanel);

    // Both panels exist in both modes; the size is fixed only after this, so the size hint counts
    // just the visible panel.
    PixelControlPanel->setVisible(mode == Mode::PixelCombine);
    MotionControlPanel->setVisible(mode == Mode::Rain);
    column->addLayout(top);

    column->addLayout(ovo::OkCancelRow(this, btnOK, btnCancel));
    setFixedSize(sizeHint());

    connect(GaugeValue2, &QSlider::valueChanged, this, &TPixelForm::GaugeValue2Change);
    connect(btnOK, &QPushButton::clicked, this, &TPixelForm::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    // Made once; every later preview starts from this copy and never from an earlier result.
    PreviewSource = ovo::TPreviewBox::ShrunkToFit(host_.CommandImage(), kPreviewWidth, kPreviewHeight);
    PreviewResult = PreviewSource;
    // Rain paints its first preview at the start direction; pixel mode shows the unchanged copy
    // until a label is clicked.
    if (mode == Mode::Rain)
        GaugeValue2Change(GaugeValue2->value());
    else
        PixelPaintBox->SetPicture(PreviewResult);
}

TPixelForm::~TPixelForm() = default;

int TPixelForm::RainDirection() const {
    return GaugeValue2->value();
}

int TPixelForm::RainStrength() const {
    return GaugeValue1->value();
}

void TPixelForm::lblPixelControlClick(int tag) {
    // A tag without an operation code leaves the selection, the underlines and the preview
    // unchanged.
    if (filters::PixelOperationCode(tag) < 0)
        return;
    selectedTag_ = tag;
    for (ovo::THoverLabel *label : PixelLabels) {
        QFont font = label->font();
        font.setUnderline(label->tag == tag);
        label->setFont(font);
    }
    // The result goes to a local first, so a failure or exception never leaves PreviewResult half
    // written; after a failure the box repaints the last good result.
    try {
        imaging::Bitmap result;
        if (filters::PixelCombinePreview(result, PreviewSource, tag) == imaging::SUCCESS)
            PreviewResult = std::move(result);
        PixelPaintBox->SetPicture(PreviewResult);
    } catch (...) {
    }
}

void TPixelForm::GaugeValue2Change(int direction) {
    // The number updates before the preview, so it follows the slider even when the preview fails.
    edtValue2->setText(QString::number(direction));
    try {
        imaging::Bitmap result;
        if (filters::RainPreview(result, PreviewSource, direction, RainStrength()) == imaging::SUCCESS)
            PreviewResult = std::move(result);
        PixelPaintBox->SetPicture(PreviewResult);
    } catch (...) {
    }
}

void TPixelForm::btnOKClick() {
    // The effect changes the host's image in place, and that same image is passed to the undo
    // snapshot.
    imaging::Bitmap &image = host_.CommandImage();
    try {
        // The busy cursor lasts only for this scope, that is, while the effect runs.
        const ovo::TBusyCursor busy;
        if (mode_ == Mode::Rain)
            filters::Rain(image, RainDirection(), RainStrength());
        else
            filters::PixelCombine(image, selectedTag_);
    } catch (...) {
    }
    // The snapshot is recorded whatever the effect did, also without an operation.
    host_.RecordUndoSnapshot(image);
    accept();
}
