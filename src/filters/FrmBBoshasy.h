// The soft-glow dialog (TBBoshasyForm, "뽀샤시 효과"): the photo blended with a
// gamma-brightened, blurred copy of itself, which makes faces look fair. The
// slider and the up-down set the gamma (50 ... 300, start 100); the preview
// shows the effect on a shrunk copy (with a quick box blur), "확인" applies it
// to the working image (with the Gaussian blur) and records an undo snapshot.
#pragma once

#include "imaging/bitmap/Bitmap.h"

#include <QDialog>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QScrollBar;
class TUpDown;

namespace ovo {
class TBannerPanel;
class TCommandHost;
class TPreviewBox;
} // namespace ovo

class TBBoshasyForm : public QDialog {
    Q_OBJECT
public:
    // Works on host.CommandImage(); `openHomePage` runs when the banner is clicked.
    explicit TBBoshasyForm(ovo::TCommandHost &host, std::function<void()> openHomePage = {},
                           QWidget *parent = nullptr);
    ~TBBoshasyForm() override;

    // The gamma chosen (hundredths).
    int Gamma() const { return gamma_; }

    // The working image shrunk to the preview box.
    imaging::Bitmap Preview;

    ovo::TPreviewBox *PaintBox = nullptr;
    QScrollBar *GaugeValue = nullptr;
    TUpDown *UpDownValue = nullptr;
    QLineEdit *edtValue = nullptr;
    QLabel *lblApply = nullptr;
    ovo::TBannerPanel *pnlBanner = nullptr;
    QPushButton *btnOK = nullptr;
    QPushButton *btnCancel = nullptr;

    void GaugeValueChange(int position);
    void UpDownValueClick();
    // Recomputes the preview for the current gamma.
    void PaintBoxPaint();
    void btnOKClick();

private:
    ovo::TCommandHost &host_;
    int gamma_;
};
