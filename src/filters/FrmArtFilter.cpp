/*
 * Builds the parametric filter dialog: a preview box beside three slider rows whose ranges,
 * visibility and information text come from filters::FindParametric(tag), and whose preview
 * rasters come from the source picture shrunk into working_ and reference_. Slider moves go
 * through GaugeBarChange, which only schedules a zero-delay FlushPreview, so ComputePreview runs
 * once per burst of events. For the row and column shifts ComputePreview moves working_ further;
 * for every other tag it restores working_ from reference_ and reruns the filter. btnOKClick runs
 * the same filter on the full-size source on a worker thread, waits in a local event loop, hands
 * the result to apply_ and accepts, while reject is ignored during that wait.
 */
#include "filters/FrmArtFilter.h"

#include "app/FrmSizeControl.h"
#include "app/uDialogParts.h"
#include "app/uSkinWidgets.h"
#include "common/uFunctions.h"
#include "filters/core/FilterCatalogue.h"
#include "filters/core/uRasterEffects.h"
#include "imaging/transform/Transform.h"

#include <QEventLoop>
#include <QFutureWatcher>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <utility>

namespace {

// Reads a literal as UTF-8, which the Korean captions below need.
QString S(const char *text) {
    return QString::fromUtf8(text);
}

// The design's line breaks (\r\n) as Qt's.
QString InfoText(const char *text) {
    return S(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

// The preview area in pixels: pnlBack is fixed to it and the picture is fitted into it.
constexpr int kPreviewWidth = 250, kPreviewHeight = 200;

// The filters whose routine reads the unfiltered picture (the others change
// the working raster in place).
bool ReadsReference(int tag) {
    // The other tags get an empty reference raster in btnOKClick, so their full-size run holds
    // only one copy of the picture.
    return tag == 111 || tag == 112 || tag == 115 || tag == 122 || tag == 123;
}

} // namespace

// source_ keeps a reference, not a copy. A tag with no parametric setup gets three hidden sliders
// of range 0..0 and an empty information text.
TArtFilterForm::TArtFilterForm(const imaging::Bitmap &source, int tag, ApplyFunction apply, uint32_t seed,
                               QWidget *parent)
    : QDialog(parent), source_(source), tag_(tag), apply_(std::move(apply)), seed_(seed) {
    setObjectName(QStringLiteral("ArtFilterForm"));
    setWindowTitle(S("필터 적용"));
    // Null for a tag without a setup; every use below checks it.
    const filters::ParametricSetup *setup = filters::FindParametric(tag);

    // 미리보기: the paint box takes the raster's size, centred in pnlBack.
    grpPreview = new QGroupBox(S("미리보기"), this);
    pnlBack = new QWidget(grpPreview);
    pnlBack->setObjectName(QStringLiteral("pnlBack"));
    // Fixed at the preview size so the paint box, sized in SetPreviewBitmap, can be centred in it
    // by geometry rather than by a layout.
    pnlBack->setFixedSize(kPreviewWidth, kPreviewHeight);
    pnlBack->setAutoFillBackground(true);
    QPalette back = pnlBack->palette();
    back.setColor(QPalette::Window, QColor(0x80, 0x80, 0x80));
    pnlBack->setPalette(back);
    PaintBox = new ovo::TPaintBox(pnlBack);
    PaintBox->setObjectName(QStringLiteral("PaintBox"));
    connect(PaintBox, &ovo::TPaintBox::paint, this, [this](QPainter &p) { PaintBoxPaint(p); });
    auto *previewLayout = new QVBoxLayout(grpPreview);
    previewLayout->addWidget(pnlBack, 0, Qt::AlignCenter);

    // 조정: three sliders with their up-downs, "초기값" and the information text.
    grpControl = new QGroupBox(S("조정"), this);
    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(6);
    for (int i = 0; i < 3; ++i) {
        const filters::SliderSetup slider =
            setup ? setup->sliders[i] : filters::SliderSetup{false, 0, 0, 0, 0};
        lblMin[i] = new QLabel(S("최소 "), grpControl);
        lblMax[i] = new QLabel(S("최대 "), grpControl);
        GaugeBar[i] = new QScrollBar(Qt::Horizontal, grpControl);
        GaugeBar[i]->setObjectName(QStringLiteral("GaugeBar%1").arg(i + 1));
        GaugeBar[i]->setRange(slider.min, slider.max);
        GaugeBar[i]->setSingleStep(1);
        // A large step of 0 would give a zero page step, so it is raised to 1.
        GaugeBar[i]->setPageStep(std::max(1, slider.largeStep));
        // Set before the valueChanged connection below, so start values schedule no preview;
        // ready_ is still false in any case.
        GaugeBar[i]->setValue(slider.start);
        GaugeBar[i]->setMinimumWidth(200);
        edtValue[i] = new QLineEdit(grpControl);
        edtValue[i]->setObjectName(QStringLiteral("edtValue%1").arg(i + 1));
        edtValue[i]->setReadOnly(true);
        edtValue[i]->setAlignment(Qt::AlignRight);
        // Wide enough for a value such as "0,0000", plus 12 pixels of margin.
        edtValue[i]->setFixedWidth(edtValue[i]->fontMetrics().horizontalAdvance(QStringLiteral("0,0000")) +
                                   12);
        UpDown[i] = new TUpDown(edtValue[i], grpControl);
        UpDown[i]->setObjectName(QStringLiteral("UpDown%1").arg(i + 1));
        // The up-down mirrors the slider's range and start, so UpDownClick hands the bar only
        // values it can hold.
        UpDown[i]->Min = slider.min;
        UpDown[i]->Max = slider.max;
        UpDown[i]->SetPosition(slider.start);
        UpDown[i]->setFixedHeight(edtValue[i]->sizeHint().height());
        grid->addWidget(lblMin[i], i, 0);
        grid->addWidget(GaugeBar[i], i, 1);
        grid->addWidget(lblMax[i], i, 2);
        grid->addWidget(edtValue[i], i, 3);
        grid->addWidget(UpDown[i], i, 4);
        for (QWidget *w : {static_cast<QWidget *>(lblMin[i]), static_cast<QWidget *>(GaugeBar[i]),
                           static_cast<QWidget *>(lblMax[i]), static_cast<QWidget *>(edtValue[i]),
                           static_cast<QWidget *>(UpDown[i])})
            w->setVisible(slider.visible);
        // All three bars share one handler, which reads every bar, so no index is passed.
        connect(GaugeBar[i], &QScrollBar::valueChanged, this, [this] { GaugeBarChange(); });
        // i is captured by value, so each up-down reports its own row.
        connect(UpDown[i], &TUpDown::clicked, this, [this, i] { UpDownClick(i); });
    }
    btnInitValue = new QPushButton(S("초기값"), grpControl);
    btnInitValue->setObjectName(QStringLiteral("btnInitValue"));
    connect(btnInitValue, &QPushButton::clicked, this, &TArtFilterForm::btnInitValueClick);
    lblInfo = new QLabel(grpControl);
    lblInfo->setObjectName(QStringLiteral("lblInfo"));
    // Blue while idle; btnOKClick turns it red for the progress text.
    lblInfo->setStyleSheet(QStringLiteral("color: #0000FF;"));
    lblInfo->setText(setup ? InfoText(setup->info) : QString());
    lblInfo->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    auto *controlLayout = new QVBoxLayout(grpControl);
    controlLayout->addLayout(grid);
    auto *initRow = new QHBoxLayout;
    initRow->addStretch(1);
    initRow->addWidget(btnInitValue);
    controlLayout->addLayout(initRow);
    controlLayout->addWidget(lblInfo, 1);

    ovo::MakeOkCancel(this, btnOK, btnCancel);
    connect(btnOK, &QPushButton::clicked, this, &TArtFilterForm::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *panels = new QHBoxLayout;
    panels->addWidget(grpPreview);
    panels->addWidget(grpControl, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(panels);
    layout->addLayout(buttons);
    // The dialog takes the layout's size hint, so hidden slider rows take no room.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // The preview source: the picture shrunk to fit 250 x 200, at 24 bits.
    if (source_.allocated()) {
        const imaging::Rect fit = ovo::FitRectInto(imaging::Rect{0, 0, source_.width, source_.height},
                                                   kPreviewWidth, kPreviewHeight);
        imaging::Bitmap preview;
        // A picture already within 250 x 200 is used as it is; otherwise a copy is resized, with
        // each side kept at least 1 pixel, and if copying or resizing fails no preview is set.
        if (fit.width() == source_.width && fit.height() == source_.height) {
            SetPreviewBitmap(source_);
        } else if (imaging::CopyBitmap(preview, source_) == imaging::SUCCESS &&
                   imaging::SizeBitmap(preview, std::max(1, fit.width()), std::max(1, fit.height()), 0) ==
                       imaging::SUCCESS) {
            SetPreviewBitmap(preview);
        }
    }
}

TArtFilterForm::~TArtFilterForm() = default;

// The unfiltered reference is an identical copy of the working raster, and every non-shift preview
// restarts from it; the paint box gets the raster's size, centred in the 250 x 200 panel.
void TArtFilterForm::SetPreviewBitmap(const imaging::Bitmap &preview) {
    working_ = filters::TFastBMP(preview);
    reference_ = working_;
    const imaging::Rect box = ovo::CentreRectIn(imaging::Rect{0, 0, working_.Width(), working_.Height()},
                                                imaging::Rect{0, 0, kPreviewWidth, kPreviewHeight});
    PaintBox->setGeometry(box.left, box.top, box.width(), box.height());
    // An empty raster leaves the dialog not ready, so GaugeBarChange ignores slider moves.
    ready_ = !working_.Empty();
}

// Runs for a move of any slider: syncs all three up-downs, then schedules at most one preview.
// Later moves before the timer fires only change the positions, which ComputePreview reads when it
// runs.
void TArtFilterForm::GaugeBarChange() {
    if (!ready_)
        return;
    for (int i = 0; i < 3; ++i)
        UpDown[i]->SetPosition(GaugeBar[i]->value());
    if (tag_ == 117 || tag_ == 118)
        pendingShift_ += 2 * int64_t(GaugeBar[0]->value());
    if (!previewPending_) {
        previewPending_ = true;
        // A zero-delay timer fires after the events already queued, so a burst of valueChanged
        // signals costs one preview.
        QTimer::singleShot(0, this, [this] { FlushPreview(); });
    }
}

// The pending flag makes this a no-op when a caller has already flushed and the timer fires later.
void TArtFilterForm::FlushPreview() {
    if (!previewPending_)
        return;
    previewPending_ = false;
    ComputePreview();
}

void TArtFilterForm::ComputePreview() {
    try {
        if (tag_ == 117 || tag_ == 118) {
            // The preview keeps its shifts: one shift by the sum of the moves.
            const int64_t side = std::max(1, tag_ == 117 ? working_.Height() : working_.Width());
            const int shift = int(pendingShift_ % side);
            pendingShift_ = 0;
            if (tag_ == 117)
                filters::RowShift(working_, shift);
            else
                filters::ColumnShift(working_, shift);
        } else {
            // Restarting from the unfiltered copy makes the result depend only on the current
            // positions, not on the path the sliders took.
            working_ = reference_;
            filters::RunParametricFilter(tag_, reference_, working_, GaugeBar[0]->value(),
                                         GaugeBar[1]->value(), GaugeBar[2]->value(), seed_);
        }
    } catch (...) {
        // The preview shows what was computed.
    }
    // Counted even when the filter threw.
    ++previewPasses_;
    PaintBox->update();
}

// Wraps working_'s bytes in a QImage, in BGR order with the raster's own stride and without
// copying, and scales it smoothly into the paint box.
void TArtFilterForm::PaintBoxPaint(QPainter &painter) {
    if (working_.Empty())
        return;
    const QImage image(working_.Data(), working_.Width(), working_.Height(), working_.Stride(),
                       QImage::Format_BGR888);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(PaintBox->rect(), image);
}

// Setting the bar emits valueChanged only when the value changes, and that signal takes the usual
// GaugeBarChange path to the preview.
void TArtFilterForm::UpDownClick(int index) {
    if (index >= 0 && index < 3)
        GaugeBar[size_t(index)]->setValue(UpDown[size_t(index)]->Position());
}

void TArtFilterForm::btnInitValueClick() {
    // Each bar clamps the 0 to its own range, and each actual change schedules a preview through
    // GaugeBarChange.
    for (QScrollBar *bar : GaugeBar)
        bar->setValue(0); // a slider starting at 1 stays at 1
}

void TArtFilterForm::btnOKClick() {
    // The local event loop below still dispatches events, so a second entry is refused.
    if (applying_)
        return;
    applying_ = true;
    lblInfo->setStyleSheet(QStringLiteral("color: #FF0000;"));
    lblInfo->setText(S("적용중입니다. 잠시만 기다려 주세요... "));
    PaintBox->hide();
    // lblInfo and the widgets containing it are skipped, because a disabled parent would grey the
    // label too.
    for (QWidget *control : findChildren<QWidget *>())
        if (control != lblInfo && control != grpControl && control != grpPreview && control != pnlBack)
            control->setEnabled(false);
    // Paints the label immediately, before the long work starts.
    lblInfo->repaint();
    // Drops any queued preview, so a timer firing during the wait does nothing, and frees both
    // preview rasters before the full-size copy is made.
    previewPending_ = false;
    working_ = filters::TFastBMP();
    reference_ = filters::TFastBMP();

    // The routine once at full size with the sliders as they stand (the
    // shifts move once, by the final value), on a worker thread so the window
    // keeps painting; the dialog takes no input meanwhile.
    const int tag = tag_, s1 = GaugeBar[0]->value(), s2 = GaugeBar[1]->value(), s3 = GaugeBar[2]->value();
    const uint32_t seed = seed_;
    // Captured by reference in the worker; the wait below keeps this function running until the
    // worker is done.
    const imaging::Bitmap &source = source_;
    QFuture<imaging::Bitmap> future = QtConcurrent::run([&source, tag, s1, s2, s3, seed] {
        filters::TFastBMP working(source);
        filters::TFastBMP reference = ReadsReference(tag) ? working : filters::TFastBMP();
        filters::RunParametricFilter(tag, reference, working, s1, s2, s3, seed);
        // Freed before the conversion, so the reference copy and the result bitmap never coexist.
        reference = filters::TFastBMP();
        return working.ToBitmap();
    });
    QFutureWatcher<imaging::Bitmap> watcher;
    QEventLoop loop;
    // Connected before setFuture so a quick finish is not missed.
    connect(&watcher, &QFutureWatcherBase::finished, &loop, &QEventLoop::quit);
    watcher.setFuture(future);
    // Skipped when the worker has already finished; otherwise the loop keeps repainting but
    // ignores user input until the watcher reports completion.
    if (!future.isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    try {
        imaging::Bitmap result = future.result();
        // An unallocated result is not handed over.
        if (apply_ && result.allocated())
            apply_(std::move(result));
    } catch (...) {
        // A failure leaves the picture as it was.
    }
    applying_ = false;
    // The dialog accepts whether or not a result was applied.
    accept();
}

void TArtFilterForm::reject() {
    if (!applying_) // closing the window while the filter runs waits for it
        QDialog::reject();
}
