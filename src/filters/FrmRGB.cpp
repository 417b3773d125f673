/*
 * Drives two dialogs in one form. Colour change keeps a 24-bit copy of the photo and shows it
 * beside a modified version. Each slider move queues a job on worker_, which builds the full-size
 * offset result and its thumbnail together; PreviewDone swaps it into shown_ and keeps the
 * displaced buffer for reuse. ModifiedImage hands back the full result only when it matches the
 * current sliders. Grey balance shrinks the photo to its preview box once, then re-applies the
 * three balance factors to that copy on every slider change.
 */
#include "filters/FrmRGB.h"

#include "app/FrmSizeControl.h"
#include "app/uDialogParts.h"
#include "app/uSkinWidgets.h"
#include "common/uFunctions.h"
#include "filters/core/uColorAdjust.h"
#include "imaging/qt/QtBridge.h"
#include "imaging/transform/Transform.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace {

QString S(const char *text) {
    return QString::fromUtf8(text);
}

// Both modes use these captions for their three slider rows.
const char *const kChannelCaptions[3] = {"빨강 (R)", "녹색 (G)", "파랑 (B)"};

QSlider *NewSlider(const QString &name, int minimum, int maximum, int start, QWidget *parent) {
    auto *slider = new QSlider(Qt::Horizontal, parent);
    slider->setObjectName(name);
    slider->setRange(minimum, maximum);
    slider->setValue(start);
    slider->setMinimumWidth(220);
    return slider;
}

// Read-only: the value changes only through the slider or up-down beside it.
QLineEdit *NewValueEdit(const QString &text, QWidget *parent) {
    auto *edit = new QLineEdit(text, parent);
    edit->setReadOnly(true);
    edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    edit->setFixedWidth(52);
    return edit;
}

// A box that shows a picture fitted and centred on a white ground.
ovo::TPaintBox *NewPictureBox(const QString &name, int width, int height, QWidget *parent) {
    auto *box = new ovo::TPaintBox(parent);
    box->setObjectName(name);
    box->setFixedSize(width, height);
    return box;
}

// The rectangle of a picture of `size` fitted (never enlarged) and centred in `box`.
QRect FittedIn(QSize size, QSize box) {
    const imaging::Rect fitted =
        ovo::FitRectInto({0, 0, size.width(), size.height()}, box.width(), box.height());
    const imaging::Rect centred = ovo::CentreRectIn(fitted, {0, 0, box.width(), box.height()});
    return QRect(centred.left, centred.top, centred.width(), centred.height());
}

} // namespace

TRGBForm::TRGBForm(const imaging::Bitmap &image, int mode, QWidget *parent)
    : QDialog(parent), mode_(mode == GreyBalance ? GreyBalance : ColourChange),
      worker_([this](const PreviewPtr &preview, bool latest) { PreviewDone(preview, latest); }) {
    setObjectName(QStringLiteral("RGBForm"));
    setWindowFlags((windowFlags() | Qt::MSWindowsFixedSizeDialogHint) & ~Qt::WindowContextHelpButtonHint);
    if (mode_ == ColourChange) {
        setWindowTitle(S("RGB 색상 조정"));
        auto picture = std::make_shared<imaging::Bitmap>();
        filters::OffsetRGB(image, *picture, 0, 0, 0); // a copy in 24 bits, top row first
        original_ = std::move(picture);
        BuildColourChange();
    } else {
        setWindowTitle(S("Gray 조정"));
        BuildGreyBalance();
        // BuildGreyBalance must come first, because the fitting reads pbxPreview's size. The copy
        // is resampled only when fitting changes its size, and never below 1 by 1.
        shrunk_ = image;
        const imaging::Rect fitted =
            ovo::FitRectInto({0, 0, image.width, image.height}, pbxPreview->width(), pbxPreview->height());
        if (shrunk_.allocated() && (fitted.width() != image.width || fitted.height() != image.height))
            imaging::SizeBitmap(shrunk_, std::max(1, fitted.width()), std::max(1, fitted.height()),
                                imaging::SIZE_RESAMPLE);
        // One handler serves all three sliders, fills the value edits and makes the first balanced
        // picture.
        RedBalanceChange(); // the first preview paint
    }
    // The window takes the layout's size and cannot be resized.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

TRGBForm::~TRGBForm() = default;

// ---------------------------------------------------------------- mode 0

void TRGBForm::BuildColourChange() {
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(14, 14, 14, 12);
    column->setSpacing(10);

    auto *pictures = new QHBoxLayout;
    pictures->setSpacing(12);
    const auto pictureColumn = [&](const char *caption, const char *name, ovo::TPaintBox *&box) {
        auto *stack = new QVBoxLayout;
        stack->setSpacing(4);
        auto *label = new QLabel(S(caption), this);
        label->setAlignment(Qt::AlignHCenter);
        box = NewPictureBox(QString::fromLatin1(name), kPictureWidth, kPictureHeight, this);
        stack->addWidget(label);
        stack->addWidget(ovo::Framed(box, this));
        pictures->addLayout(stack);
    };
    pictureColumn("원본", "ImgOriginal", ImgOriginal);
    pictureColumn("수정본", "ImgModify", ImgModify);
    column->addLayout(pictures);

    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(6);
    const char *const sliderNames[3] = {"RedGaugeBar", "GreenGaugeBar", "BlueGaugeBar"};
    for (int i = 0; i < 3; ++i) {
        auto *label = new QLabel(S(kChannelCaptions[i]), this);
        gauges[size_t(i)] = NewSlider(QString::fromLatin1(sliderNames[i]), -255, 255, 0, this);
        gauges[size_t(i)]->setSingleStep(1);
        gauges[size_t(i)]->setPageStep(16);
        offsetEdits[size_t(i)] = NewValueEdit(QStringLiteral("0"), this);
        auto *upDown = new TUpDown(offsetEdits[size_t(i)], this);
        upDown->setObjectName(QStringLiteral("UpDown%1").arg(i + 1));
        upDown->Min = -255;
        upDown->Max = 255;
        upDown->SetPosition(0);
        upDown->setFixedHeight(offsetEdits[size_t(i)]->sizeHint().height());
        upDowns[size_t(i)] = upDown;
        grid->addWidget(label, i, 0);
        grid->addWidget(gauges[size_t(i)], i, 1);
        grid->addWidget(offsetEdits[size_t(i)], i, 2);
        grid->addWidget(upDown, i, 3);
        connect(gauges[size_t(i)], &QSlider::valueChanged, this, &TRGBForm::RGBGaugeBarChange);
        connect(upDown, &TUpDown::clicked, this, [this, i] { UpDownClick(i); });
    }
    grid->setColumnStretch(1, 1);
    column->addLayout(grid);
    RedGaugeBar = gauges[0];
    GreenGaugeBar = gauges[1];
    BlueGaugeBar = gauges[2];

    auto *help =
        new QLabel(S("사진 원본에 빨강, 녹색, 파랑색을 강조하거나 색감을 감소 시킬 수 있습니다."), this);
    help->setObjectName(QStringLiteral("lblHelp"));
    help->setWordWrap(true);
    column->addWidget(help);

    btnFirstValue = new QPushButton(S("초기값"), this);
    btnFirstValue->setObjectName(QStringLiteral("btnFirstValue"));
    column->addLayout(ovo::OkCancelRow(this, btnOK, btnCancel, btnFirstValue));

    connect(btnFirstValue, &QPushButton::clicked, this, &TRGBForm::btnFirstValueClick);
    connect(btnOK, &QPushButton::clicked, this, &TRGBForm::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    // Both pictures start as the original; the modified one shares its pixels.
    // They are shrunk to the box's device pixels (never beyond the picture's own).
    displayRect_ = FittedIn(QSize(original_->width, original_->height), ImgModify->size());
    // The ratio never drops below 1. Example: a 200x100 display rectangle at ratio 2 gives
    // 400x200; for a 300x400 picture, boundedTo makes it 300x200.
    const qreal ratio = std::max<qreal>(1.0, devicePixelRatioF());
    displaySize_ =
        (QSizeF(displayRect_.size()) * ratio).toSize().boundedTo(QSize(original_->width, original_->height));
    originalDisplay_ = Shrink(*original_, displaySize_);
    // The first preview shares the original's pixels, so nothing is computed until a slider moves.
    auto start = std::make_shared<Preview>();
    start->full = original_;
    start->display = originalDisplay_;
    shown_ = std::move(start);
    connect(ImgOriginal, &ovo::TPaintBox::paint, this, [this](QPainter &painter) {
        PaintPicture(painter, ImgOriginal, originalDisplay_, displayRect_);
    });
    connect(ImgModify, &ovo::TPaintBox::paint, this,
            [this](QPainter &painter) { PaintPicture(painter, ImgModify, shown_->display, displayRect_); });
}

std::array<int, 3> TRGBForm::Offsets() const {
    // In grey-balance mode the gauges were never built, so this gives zeros.
    if (mode_ != ColourChange)
        return {};
    return {gauges[0]->value(), gauges[1]->value(), gauges[2]->value()};
}

QImage TRGBForm::Shrink(const imaging::Bitmap &picture, QSize size) {
    imaging::Bitmap thumb;
    // An empty size or a failed shrink gives a null image, and PaintPicture then leaves only the
    // white ground.
    if (size.isEmpty() || filters::BoxShrink(picture, thumb, size.width(), size.height()) != imaging::SUCCESS)
        return {};
    return imaging::ToQImage(thumb);
}

TRGBForm::PreviewPtr TRGBForm::ComputePreview(const std::shared_ptr<const imaging::Bitmap> &original,
                                              std::array<int, 3> offsets, QSize displaySize,
                                              std::shared_ptr<imaging::Bitmap> buffer) {
    auto preview = std::make_shared<Preview>();
    preview->offsets = offsets;
    try {
        // A spare buffer from an earlier result saves a full-size allocation.
        std::shared_ptr<imaging::Bitmap> full =
            buffer ? std::move(buffer) : std::make_shared<imaging::Bitmap>();
        // The full-size result and the picture shown, shrunk from it, in one pass.
        imaging::Bitmap thumb;
        // A null result means failure, and PreviewDone drops it, so the box keeps showing what it
        // showed.
        if (displaySize.isEmpty() ||
            filters::OffsetRGBWithThumb(*original, *full, offsets[0], offsets[1], offsets[2], thumb,
                                        displaySize.width(), displaySize.height()) != imaging::SUCCESS)
            return nullptr;
        preview->display = imaging::ToQImage(thumb);
        preview->full = std::move(full);
    } catch (...) {
        return nullptr; // out of memory: the picture shown stays
    }
    return preview;
}

void TRGBForm::RGBGaugeBarChange() {
    const std::array<int, 3> offsets = Offsets();
    // Keeps the up-downs in step with the sliders. When an up-down set the slider, it gets back
    // the same value.
    for (size_t i = 0; i < 3; ++i)
        upDowns[i]->SetPosition(offsets[i]);
    // The job gets its own copy of the shared original pointer. spare_ is moved in, so only one
    // job can write into that buffer and spare_ is left empty.
    worker_.Request([original = original_, offsets, size = displaySize_, buffer = std::move(spare_)] {
        return ComputePreview(original, offsets, size, buffer);
    });
}

void TRGBForm::UpDownClick(int index) {
    // When the value changes, the slider's valueChanged signal runs RGBGaugeBarChange, which
    // updates the preview.
    gauges[size_t(index)]->setValue(upDowns[size_t(index)]->Position());
}

void TRGBForm::btnFirstValueClick() {
    // Each slider whose value actually changes sends its own request.
    for (QSlider *gauge : gauges)
        gauge->setValue(0);
}

void TRGBForm::PreviewDone(const PreviewPtr &preview, bool latest) {
    // Failed jobs give null and leave shown_ and the picture as they were.
    if (!preview)
        return;
    // A result for older positions is still newer than the one shown; the
    // one that answers the newest request always comes last.
    (void)latest;
    PreviewPtr old = std::exchange(shown_, preview);
    // The picture no longer shown becomes the next job's buffer when nobody
    // else holds it.
    if (old && old.use_count() == 1 && old->full && old->full != original_ && old->full.use_count() == 1)
        spare_ = std::const_pointer_cast<imaging::Bitmap>(old->full);
    ImgModify->update();
}

void TRGBForm::WaitForPreview() {
    worker_.Flush();
}

const imaging::Bitmap &TRGBForm::ModifiedImage() {
    static const imaging::Bitmap empty;
    if (mode_ != ColourChange)
        return empty;
    // After the flush, shown_ is checked against the current sliders and not trusted by itself.
    worker_.Flush();
    if (!shown_ || shown_->offsets != Offsets()) {
        // The worker failed (no memory) for the last positions: once more here.
        if (PreviewPtr preview = ComputePreview(original_, Offsets(), displaySize_))
            PreviewDone(preview, true);
    }
    // The static empty bitmap is returned when nothing matches the sliders, and also in grey mode;
    // the reference stays valid either way.
    return shown_ && shown_->offsets == Offsets() && shown_->full ? *shown_->full : empty;
}

QImage TRGBForm::ModifiedPreview() const {
    // In grey-balance mode shown_ stays null, so this returns a null image.
    return shown_ ? shown_->display : QImage();
}

void TRGBForm::PaintPicture(QPainter &painter, QWidget *box, const QImage &picture, const QRect &target) {
    // The white ground covers the whole box, including the margins the centred picture leaves.
    painter.fillRect(box->rect(), Qt::white);
    if (!picture.isNull()) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(target, picture);
    }
}

// ---------------------------------------------------------------- mode 1

void TRGBForm::BuildGreyBalance() {
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(14, 14, 14, 12);
    column->setSpacing(10);

    pbxPreview = NewPictureBox(QStringLiteral("pbxPreview"), 300, 225, this);
    column->addWidget(ovo::Framed(pbxPreview, this), 0, Qt::AlignHCenter);

    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(6);
    const char *const names[3] = {"RedBalance", "GreenBalance", "BlueBalance"};
    for (int i = 0; i < 3; ++i) {
        auto *label = new QLabel(S(kChannelCaptions[i]), this);
        // The range is 10 to 100 and the start is 55; the edit shows this as a factor, for example
        // "0.55".
        balances[size_t(i)] = NewSlider(QString::fromLatin1(names[i]), 10, 100, 55, this);
        balanceEdits[size_t(i)] = NewValueEdit(FactorText(55), this);
        grid->addWidget(label, i, 0);
        grid->addWidget(balances[size_t(i)], i, 1);
        grid->addWidget(balanceEdits[size_t(i)], i, 2);
        connect(balances[size_t(i)], &QSlider::valueChanged, this, &TRGBForm::RedBalanceChange);
    }
    grid->setColumnStretch(1, 1);
    column->addLayout(grid);
    RedBalance = balances[0];
    GreenBalance = balances[1];
    BlueBalance = balances[2];

    auto *help = new QLabel(S("빨강, 녹색, 파랑색의 Gray Balance를 조절할 수 있습니다."), this);
    help->setObjectName(QStringLiteral("lblHelp"));
    help->setWordWrap(true);
    column->addWidget(help);

    column->addLayout(ovo::OkCancelRow(this, btnOK, btnCancel));
    connect(btnOK, &QPushButton::clicked, this, &TRGBForm::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    connect(pbxPreview, &ovo::TPaintBox::paint, this, [this](QPainter &painter) {
        // balanced_ is converted again on every paint, and is fitted and centred like the
        // colour-change pictures.
        PaintPicture(painter, pbxPreview, balanced_.allocated() ? imaging::ToQImage(balanced_) : QImage(),
                     FittedIn(QSize(balanced_.width, balanced_.height), pbxPreview->size()));
    });
}

std::array<int, 3> TRGBForm::BalanceSliders() const {
    if (mode_ != GreyBalance)
        return {};
    return {balances[0]->value(), balances[1]->value(), balances[2]->value()};
}

QString TRGBForm::FactorText(int slider) {
    // Example: 55 gives "0.55" and 100 gives "1".
    return QString::number(slider / 100.0);
}

void TRGBForm::RedBalanceChange() {
    for (size_t i = 0; i < 3; ++i)
        balanceEdits[i]->setText(FactorText(balances[i]->value()));
    // Always restarting from shrunk_ keeps the factors from compounding; this runs at once on the
    // GUI thread, with no worker.
    balanced_ = shrunk_;
    if (balanced_.allocated())
        filters::ApplyGrayBalance(balanced_, balances[0]->value(), balances[1]->value(),
                                  balances[2]->value());
    pbxPreview->update();
}

// ---------------------------------------------------------------- both

void TRGBForm::btnOKClick() {
    // Only colour change queues jobs; it flushes them before the dialog closes so the caller's
    // next ModifiedImage finds them done.
    if (mode_ == ColourChange)
        worker_.Flush();
    accept();
}
