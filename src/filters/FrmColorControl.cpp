/*
 * Builds the adjustment dialog, whose mode is clamped to 0..2 and picks either the compression
 * panel (CC_COMPRESS) or the colour panel with three rows from kBrightness or two from kHue. In
 * the colour modes, slider and up-down changes land in values_ through ColorGaugeValueChange or
 * SetValues, and RefreshPreview applies filters::ApplyColorControl to a fresh copy of the shrunk
 * preview; ApplyTo applies the same values to any bitmap. In the compression mode each quality
 * change queues a job on worker_ that writes the full picture as JPEG to a temporary file and
 * round-trips the preview through the encoder, and CompressDone shows the new size and preview. OK
 * waits for the last job, reloads the temporary file and offers to save it; the destructor deletes
 * the file.
 */
#include "filters/FrmColorControl.h"

#include "app/FrmSizeControl.h"
#include "app/uDialogParts.h"
#include "app/uDocument.h"
#include "app/uSkinWidgets.h"
#include "common/uFunctions.h"
#include "filters/core/uColorAdjust.h"
#include "imaging/codecs/Codecs.h"
#include "imaging/qt/QtBridge.h"
#include "imaging/transform/Transform.h"
#include "platform/UserPrompts.h"

#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

#include <algorithm>
#include <vector>

namespace {

QString S(const char *text) {
    return QString::fromUtf8(text);
}

// One slider row of a mode: caption, range and start.
struct SliderSetUp {
    const char *caption;
    int minimum, maximum, start;
};
constexpr SliderSetUp kBrightness[3] = {
    {"명도", -1000, 1000, 0}, {"대조", -1000, 1000, 0}, {"감마", 1, 500, 100}};
constexpr SliderSetUp kHue[3] = {{"색조", -1000, 1000, 0}, {"채도", -1000, 1000, 0}, {"", 0, 0, 0}};

// Sliders move by 50 per step and per page.
constexpr int kSliderStep = 50;
// The quality range of the slider and up-down; the minimum is also where the compression mode
// starts and resets to.
constexpr int kMinQuality = 2, kMaxQuality = 255;

} // namespace

// Without prompts the dialog creates and owns a QtUserPrompts, so prompts_ is never null
// afterwards. The worker's result goes to CompressDone and its bool is ignored.
TColorCForm::TColorCForm(const imaging::Bitmap &image, int mode, ovo::UserPrompts *prompts, QWidget *parent,
                         const QString &tempFolder)
    : QDialog(parent), mode_(std::clamp(mode, 0, 2)), prompts_(prompts),
      worker_([this](const CompressedPtr &result, bool) { CompressDone(result); }) {
    if (!prompts_) {
        ownPrompts_ = std::make_unique<ovo::QtUserPrompts>(this);
        prompts_ = ownPrompts_.get();
    }
    setObjectName(QStringLiteral("ColorCForm"));
    setWindowTitle(S("조정"));
    setWindowFlags((windowFlags() | Qt::MSWindowsFixedSizeDialogHint) & ~Qt::WindowContextHelpButtonHint);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(14, 14, 14, 12);
    column->setSpacing(12);
    auto *top = new QHBoxLayout;
    top->setSpacing(14);
    ColorCPaintBox = new ovo::TPaintBox(this);
    ColorCPaintBox->setObjectName(QStringLiteral("ColorCPaintBox"));
    ColorCPaintBox->setFixedSize(kPreviewWidth, kPreviewHeight);
    connect(ColorCPaintBox, &ovo::TPaintBox::paint, this, &TColorCForm::ColorCPaintBoxPaint);
    top->addWidget(ovo::Framed(ColorCPaintBox, this), 0, Qt::AlignTop);

    auto *right = new QVBoxLayout;
    right->setSpacing(10);
    ColorBPanel = BuildColourPanel();
    CompressBPanel = BuildCompressPanel();
    right->addWidget(ColorBPanel);
    right->addWidget(CompressBPanel);
    const auto help = [this](const char *name, const char *text) {
        auto *label = new QLabel(S(text), this);
        label->setObjectName(QString::fromLatin1(name));
        label->setWordWrap(false);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        label->setStyleSheet(QStringLiteral("color: #44516a;"));
        return label;
    };
    lblInfo1 =
        help("lblInfo1", "압축률을 높이면 이미지 크기가  줄어\n들지만, 반대로 해상도는 낮아 집니다. \n\n"
                         "\"확인\"을 누르면 다른 이름으로 저장 \n할 수 있습니다 [ 권장 기본값 : 20~30 ]");
    lblInfo2 = help("lblInfo2", "마우스로 조정막대를 움직여 사진의\n밝기, 색상, 대비 등을 조절합니다. \n\n"
                                "[미세조정은 Up, Down 버튼을  이용합니다.]");
    lblInfo3 = help("lblInfo3", "마우스로 조정막대를 움직여 사진의 색조와\n채도를 조절합니다. \n\n"
                                "[미세조정은 Up, Down 버튼을  이용합니다.]");
    for (QLabel *label : {lblInfo1, lblInfo2, lblInfo3})
        right->addWidget(label);
    right->addStretch(1);
    top->addLayout(right, 1);
    column->addLayout(top);

    btnInitValue = new QPushButton(S("초기값"), this);
    btnInitValue->setObjectName(QStringLiteral("btnInitValue"));
    column->addLayout(ovo::OkCancelRow(this, btnOK, btnCancel, btnInitValue));
    column->setSizeConstraint(QLayout::SetFixedSize);
    connect(btnInitValue, &QPushButton::clicked, this, &TColorCForm::btnInitValueClick);
    connect(btnOK, &QPushButton::clicked, this, &TColorCForm::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    // The preview: the picture fitted into the box, never enlarged.
    preview_ = image;
    preview_.region = {};
    const imaging::Rect fitted =
        ovo::FitRectInto({0, 0, image.width, image.height}, kPreviewWidth, kPreviewHeight);
    // The preview is only resized when the fit differs from the picture's size, so a picture
    // already inside the box keeps its size.
    if (preview_.allocated() && (fitted.width() != image.width || fitted.height() != image.height))
        imaging::SizeBitmap(preview_, std::max(1, fitted.width()), std::max(1, fitted.height()),
                            imaging::SIZE_NORMAL);
    if (mode_ == filters::CC_COMPRESS) {
        // The jobs capture these shared pointers by value, so a running job keeps both bitmaps
        // alive on its own; each is copied once here.
        full_ = std::make_shared<const imaging::Bitmap>(image);
        previewOriginal_ = std::make_shared<const imaging::Bitmap>(preview_);
        // Only the compression mode gets a temporary name, so the destructor removes a file only
        // in that mode.
        tempName_ = (tempFolder.isEmpty() ? ovo::SystemFolder() : tempFolder) + ovo::UniqueTimeName();
    }
    SetUpMode();
}

TColorCForm::~TColorCForm() {
    // The worker is abandoned before the temporary file is removed.
    worker_.Abandon();
    if (!tempName_.isEmpty())
        QFile::remove(tempName_);
}

// Ranges and captions are left unset here; SetUpMode fills them for the mode.
QWidget *TColorCForm::BuildColourPanel() {
    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("ColorBPanel"));
    auto *grid = new QGridLayout(panel);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(8);
    for (int i = 0; i < 3; ++i) {
        const size_t n = size_t(i);
        lblFuncName[n] = new QLabel(panel);
        lblFuncName[n]->setObjectName(QStringLiteral("lblFuncName%1").arg(i + 1));
        lblFuncName[n]->setMinimumWidth(34);
        GaugeValue[n] = new QSlider(Qt::Horizontal, panel);
        GaugeValue[n]->setObjectName(QStringLiteral("GaugeValue%1").arg(i + 1));
        GaugeValue[n]->setMinimumWidth(200);
        GaugeValue[n]->setSingleStep(kSliderStep);
        GaugeValue[n]->setPageStep(kSliderStep);
        edtValue[n] = new QLineEdit(panel);
        edtValue[n]->setObjectName(QStringLiteral("edtValue%1").arg(i + 1));
        edtValue[n]->setReadOnly(true);
        edtValue[n]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        edtValue[n]->setFixedWidth(56);
        UpDownValue[n] = new TUpDown(edtValue[n], panel);
        UpDownValue[n]->setObjectName(QStringLiteral("UpDownValue%1").arg(i + 1));
        UpDownValue[n]->setFixedHeight(edtValue[n]->sizeHint().height());
        grid->addWidget(lblFuncName[n], i, 0);
        grid->addWidget(GaugeValue[n], i, 1);
        grid->addWidget(edtValue[n], i, 2);
        grid->addWidget(UpDownValue[n], i, 3);
        const int tag = i + 1;
        // The tag is 1-based, matching the range check in ColorGaugeValueChange.
        connect(GaugeValue[n], &QSlider::valueChanged, this, [this, tag] { ColorGaugeValueChange(tag); });
        // All three up-downs share one handler, which reads every shown row.
        connect(UpDownValue[n], &TUpDown::clicked, this, &TColorCForm::UpDownValueChnageClick);
    }
    grid->setColumnStretch(1, 1);
    return panel;
}

QWidget *TColorCForm::BuildCompressPanel() {
    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("CompressBPanel"));
    auto *grid = new QGridLayout(panel);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(8);
    lblCompress = new QLabel(S("압축률 "), panel);
    lblCompress->setObjectName(QStringLiteral("lblCompress"));
    CompressGauge = new QSlider(Qt::Horizontal, panel);
    CompressGauge->setObjectName(QStringLiteral("CompressGauge"));
    CompressGauge->setRange(kMinQuality, kMaxQuality);
    CompressGauge->setMinimumWidth(200);
    edtCompress = new QLineEdit(panel);
    edtCompress->setObjectName(QStringLiteral("edtCompress"));
    edtCompress->setReadOnly(true);
    edtCompress->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    edtCompress->setFixedWidth(56);
    UpDownCompress = new TUpDown(edtCompress, panel);
    UpDownCompress->setObjectName(QStringLiteral("UpDownCompress"));
    UpDownCompress->Min = kMinQuality;
    UpDownCompress->Max = kMaxQuality;
    UpDownCompress->setFixedHeight(edtCompress->sizeHint().height());
    lblCompressOSize = new QLabel(panel);
    lblCompressOSize->setObjectName(QStringLiteral("lblCompressOSize"));
    lblCompressNSize = new QLabel(panel);
    lblCompressNSize->setObjectName(QStringLiteral("lblCompressNSize"));
    grid->addWidget(lblCompress, 0, 0);
    grid->addWidget(CompressGauge, 0, 1);
    grid->addWidget(edtCompress, 0, 2);
    grid->addWidget(UpDownCompress, 0, 3);
    grid->addWidget(lblCompressOSize, 1, 0, 1, 4);
    grid->addWidget(lblCompressNSize, 2, 0, 1, 4);
    grid->setColumnStretch(1, 1);
    connect(CompressGauge, &QSlider::valueChanged, this, &TColorCForm::CompressGaugeChange);
    connect(UpDownCompress, &TUpDown::clicked, this, &TColorCForm::UpDownCompressClick);
    return panel;
}

void TColorCForm::SetUpMode() {
    // Exactly one of the two panels and one of the three information labels is visible.
    ColorBPanel->setVisible(mode_ != filters::CC_COMPRESS);
    CompressBPanel->setVisible(mode_ == filters::CC_COMPRESS);
    lblInfo1->setVisible(mode_ == filters::CC_COMPRESS);
    lblInfo2->setVisible(mode_ == filters::CC_BRIGHTNESS);
    lblInfo3->setVisible(mode_ == filters::CC_HUE);
    if (mode_ == filters::CC_COMPRESS) {
        {
            // The blocker keeps setValue from queuing a job, and the explicit call below then
            // queues exactly one, even when the slider already stood at 2 and setValue would emit
            // nothing.
            const QSignalBlocker blocker(CompressGauge);
            CompressGauge->setValue(kMinQuality);
        }
        CompressGaugeChange();
        // Waits for that first job so its file is on disk before its size is read; tempQuality_ is
        // above 0 only after CompressDone saw a successful save.
        WaitForCompress();
        // Both labels measure quality 2 at the start.
        const int64_t size = ovo::GetFileSize(tempName_);
        if (tempQuality_ > 0 && size >= 0)
            lblCompressOSize->setText(S("원본크기는 : ") + QString::number(size) + S(" Byte"));
        return;
    }
    const SliderSetUp *setUp = mode_ == filters::CC_BRIGHTNESS ? kBrightness : kHue;
    const int rows = mode_ == filters::CC_BRIGHTNESS ? 3 : 2;
    std::array<int, 3> start{};
    for (int i = 0; i < 3; ++i) {
        const size_t n = size_t(i);
        const bool shown = i < rows;
        lblFuncName[n]->setVisible(shown);
        GaugeValue[n]->setVisible(shown);
        edtValue[n]->setVisible(shown);
        UpDownValue[n]->setVisible(shown);
        if (!shown)
            continue;
        lblFuncName[n]->setText(S(setUp[i].caption));
        // Signals are blocked while the range changes; SetValues below refreshes the preview once
        // for all rows.
        const QSignalBlocker blocker(GaugeValue[n]);
        GaugeValue[n]->setRange(setUp[i].minimum, setUp[i].maximum);
        UpDownValue[n]->Min = setUp[i].minimum;
        UpDownValue[n]->Max = setUp[i].maximum;
        start[n] = setUp[i].start;
    }
    SetValues(start);
}

// ---------------------------------------------------------------- modes 1 and 2

int TColorCForm::ApplyTo(imaging::Bitmap &image) const {
    return filters::ApplyColorControl(image, mode_, values_[0], values_[1], values_[2]);
}

// Each shown row is written with signals blocked and the bar's clamped value read back, so a
// request of 1200 on a -1000..1000 row is stored as 1000; the preview is then refreshed once.
void TColorCForm::SetValues(const std::array<int, 3> &values) {
    const int rows = mode_ == filters::CC_BRIGHTNESS ? 3 : 2;
    for (int i = 0; i < rows; ++i) {
        const size_t n = size_t(i);
        const QSignalBlocker blocker(GaugeValue[n]);
        GaugeValue[n]->setValue(values[n]);
        values_[n] = GaugeValue[n]->value();
        UpDownValue[n]->SetPosition(values_[n]);
    }
    RefreshPreview();
}

void TColorCForm::ColorGaugeValueChange(int tag) {
    if (tag < 1 || tag > 3 || mode_ == filters::CC_COMPRESS)
        return;
    const size_t n = size_t(tag - 1);
    values_[n] = GaugeValue[n]->value();
    UpDownValue[n]->SetPosition(values_[n]);
    RefreshPreview();
}

// Every shown row is taken from its up-down; a hidden third row keeps its value from values_.
void TColorCForm::UpDownValueChnageClick() {
    if (mode_ == filters::CC_COMPRESS)
        return;
    std::array<int, 3> values = values_;
    const int rows = mode_ == filters::CC_BRIGHTNESS ? 3 : 2;
    for (int i = 0; i < rows; ++i)
        values[size_t(i)] = UpDownValue[size_t(i)]->Position();
    SetValues(values);
}

// Starting from preview_ each time keeps adjustments from compounding.
void TColorCForm::RefreshPreview() {
    shown_ = preview_;
    if (shown_.allocated())
        ApplyTo(shown_);
    ColorCPaintBox->update();
}

// ---------------------------------------------------------------- mode 0

void TColorCForm::CompressGaugeChange() {
    if (mode_ != filters::CC_COMPRESS)
        return;
    const int quality = CompressGauge->value();
    UpDownCompress->SetPosition(quality);
    // The job works only on captured copies and the shared bitmaps, never on the dialog.
    worker_.Request([full = full_, previewOriginal = previewOriginal_, path = tempName_, quality] {
        auto result = std::make_shared<Compressed>();
        result->quality = quality;
        try {
            // The old file is removed first, so a failed save leaves no file from an earlier
            // quality.
            QFile::remove(path);
            // The full picture is saved at its own bit depth.
            if (imaging::SaveBitmap(ovo::NativePath(path), *full, imaging::FILE_JPEG, full->bitsPerPixel,
                                    quality) != imaging::SUCCESS)
                return CompressedPtr(result);
            result->saved = true;
            result->size = QFileInfo(path).size();
            // The preview goes through the same encoder at the same quality.
            std::vector<uint8_t> bytes;
            imaging::Bitmap decoded;
            if (imaging::SaveBitmapMemory(bytes, *previewOriginal, imaging::FILE_JPEG,
                                          previewOriginal->bitsPerPixel, quality) == imaging::SUCCESS &&
                imaging::LoadBitmapMemory(bytes.data(), bytes.size(), decoded) == imaging::SUCCESS)
                result->preview = std::move(decoded);
        } catch (...) {
        }
        return CompressedPtr(result);
    });
}

void TColorCForm::UpDownCompressClick() {
    CompressGauge->setValue(UpDownCompress->Position());
}

void TColorCForm::CompressDone(const CompressedPtr &result) {
    // A null result is ignored.
    if (!result)
        return;
    if (!result->saved) {
        // T was removed before the failed save; the labels and preview stay.
        tempQuality_ = 0;
        return;
    }
    // The quality of the file now on disk, which btnOKClick saves with.
    tempQuality_ = result->quality;
    lblCompressNSize->setText(S("현재크기는 : ") + QString::number(result->size) + S(" Byte"));
    if (result->preview.allocated()) {
        shown_ = result->preview;
        ColorCPaintBox->update();
    }
}

void TColorCForm::WaitForCompress() {
    worker_.Flush();
}

QString TColorCForm::CompressSaveName(const QString &chosen) {
    // The check ignores case: "a.Jpg" is kept as it is, while "a.jpeg" becomes "a.jpeg.jpg".
    if (ovo::ExtractFileExt(chosen).toUpper() == QStringLiteral(".JPG"))
        return chosen;
    return chosen + QStringLiteral(".jpg");
}

bool TColorCForm::SaveCompressed(const imaging::Bitmap &loaded, int quality) {
    const std::optional<QString> chosen =
        prompts_->SaveFileName(S("Compress 이미지 저장하기"), QString(), S("Jpeg files (*.jpg)"));
    // A cancelled or empty choice saves nothing.
    if (!chosen || chosen->isEmpty())
        return false;
    const QString name = CompressSaveName(*chosen);
    int bits = loaded.bitsPerPixel;
    // JPEG is written at no fewer than 24 bits, so a depth of 8 or lower is raised to 24 with a
    // notice.
    if (bits <= 8) {
        prompts_->ShowMessage(S("JPG 이미지는 8Bit 이하로 저장 할수가 없어서 24Bit로 조정 했습니다."));
        bits = 24;
    }
    // Any result below 1 counts as a failure.
    if (imaging::SaveBitmap(ovo::NativePath(name), loaded, imaging::FILE_JPEG, bits, quality) < 1) {
        prompts_->ShowMessage(S("이미지를 저장할 수 없습니다."));
        return false;
    }
    return true;
}

// ---------------------------------------------------------------- both

void TColorCForm::btnInitValueClick() {
    if (mode_ == filters::CC_COMPRESS) {
        CompressGauge->setValue(kMinQuality);
        return;
    }
    // Brightness resets to its start values 0, 0 and 100; the hue mode keeps the unused third
    // value.
    SetValues(mode_ == filters::CC_BRIGHTNESS ? std::array<int, 3>{0, 0, 100}
                                              : std::array<int, 3>{0, 0, values_[2]});
}

void TColorCForm::btnOKClick() {
    if (mode_ == filters::CC_COMPRESS) {
        // Waits for the last queued job so the temporary file holds the quality last shown.
        WaitForCompress();
        imaging::Bitmap loaded;
        if (tempQuality_ > 0 && imaging::LoadBitmap(ovo::NativePath(tempName_), loaded) == imaging::SUCCESS)
            SaveCompressed(loaded, tempQuality_);
    }
    // The dialog accepts even when nothing was saved.
    accept();
}

void TColorCForm::ColorCPaintBoxPaint(QPainter &painter) {
    const QRect box = ColorCPaintBox->rect();
    // White fills the box around a picture that does not cover it; the picture is fitted and
    // centred.
    painter.fillRect(box, Qt::white);
    if (shown_.allocated()) {
        const imaging::Rect fitted =
            ovo::FitRectInto({0, 0, shown_.width, shown_.height}, box.width(), box.height());
        const imaging::Rect centred = ovo::CentreRectIn(fitted, {0, 0, box.width(), box.height()});
        ovo::PaintBitmapRecord(painter, shown_, nullptr, centred);
    }
}
