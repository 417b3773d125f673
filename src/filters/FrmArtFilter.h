// The parametric filter dialog (TArtFilterForm, "필터 적용").
//
// Up to three sliders set a raster filter's parameters (filters::FindParametric
// gives each tag's sliders and information text); the preview shows the
// filter on a copy of the picture shrunk to fit 250 x 200, and "확인" applies
// it with the same slider positions to the picture at full size.
//
// The dialog knows nothing of the window that opens it: it gets the picture
// and a function that takes the full-size result (the caller puts it in place
// and records the undo snapshot).
//
// Slider moves are coalesced: a move only marks the preview stale, and the
// preview is computed once the pending events are handled, for the latest
// positions. Each filter starts from the unfiltered preview, so that equals
// computing every position in turn; the two shifts (117, 118), which move the
// preview further with every change, add up the moves they missed (a circular
// shift by a then by b is a shift by a + b).
#pragma once

#include "filters/core/uFastBMP.h"
#include "imaging/bitmap/Bitmap.h"

#include <QDialog>

#include <array>
#include <cstdint>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QScrollBar;
class QGroupBox;
class TUpDown;

namespace ovo {
class TPaintBox;
}

class TArtFilterForm : public QDialog {
    Q_OBJECT
public:
    // Receives the filtered picture at full size (24 bits, top row first).
    using ApplyFunction = std::function<void(imaging::Bitmap &&result)>;

    // `source` is the picture (it must outlive the dialog); `tag` 111 ... 123;
    // `seed` drives the random filters (spray, noise).
    TArtFilterForm(const imaging::Bitmap &source, int tag, ApplyFunction apply, uint32_t seed = 0,
                   QWidget *parent = nullptr);
    ~TArtFilterForm() override;

    int FilterTag() const { return tag_; }
    bool Ready() const { return ready_; }
    // The preview as shown (the working raster) and the unfiltered one.
    const filters::TFastBMP &WorkingRaster() const { return working_; }
    const filters::TFastBMP &ReferenceRaster() const { return reference_; }
    // Computes a pending preview now (the dialog does it by itself once the
    // events before it are handled).
    void FlushPreview();
    // How many previews were computed (each pass for the latest positions).
    int PreviewPasses() const { return previewPasses_; }

    // Controls, named as in the design.
    QGroupBox *grpPreview = nullptr, *grpControl = nullptr;
    QWidget *pnlBack = nullptr;
    ovo::TPaintBox *PaintBox = nullptr;
    std::array<QScrollBar *, 3> GaugeBar{};
    std::array<TUpDown *, 3> UpDown{};
    std::array<QLineEdit *, 3> edtValue{};
    std::array<QLabel *, 3> lblMin{}, lblMax{};
    QPushButton *btnInitValue = nullptr, *btnOK = nullptr, *btnCancel = nullptr;
    QLabel *lblInfo = nullptr;

    // The event handlers.
    void GaugeBarChange();
    void UpDownClick(int index);
    void btnInitValueClick();
    // "확인": applies at full size, hands the result over and closes.
    void btnOKClick();
    // Cancel and closing the window; ignored while "확인" is applying.
    void reject() override;

private:
    void SetPreviewBitmap(const imaging::Bitmap &preview);
    void ComputePreview();
    void PaintBoxPaint(QPainter &painter);

    const imaging::Bitmap &source_;
    int tag_;
    ApplyFunction apply_;
    uint32_t seed_;
    bool ready_ = false;
    bool applying_ = false;
    filters::TFastBMP working_, reference_;
    bool previewPending_ = false;
    int64_t pendingShift_ = 0; // 117 and 118: the moves since the last preview
    int previewPasses_ = 0;
};
