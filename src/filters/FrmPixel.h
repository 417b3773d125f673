// The pixel-arithmetic dialog (TPixelForm, "이미지 픽셀 조정") and, in its second
// mode, the rain dialog ("비내리는 효과").
//
// Pixel arithmetic combines the photo with a darkened, blurred copy of itself
// by the operation of the label clicked last (add, AND, average, multiply,
// minimum, maximum); "확인" without a label clicked changes nothing but still
// records the undo snapshot. Rain lays streaks of blurred noise, in the
// direction of the slider (hundredths of a degree, 1 ... 36000, start 4500),
// over the photo; the strength stays at 50. The preview always starts from
// the shrunk copy made at opening.
#pragma once

#include "imaging/bitmap/Bitmap.h"

#include <QDialog>

#include <array>

class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;
class QWidget;

namespace ovo {
class TCommandHost;
class THoverLabel;
class TPreviewBox;
} // namespace ovo

class TPixelForm : public QDialog {
    Q_OBJECT
public:
    enum class Mode { PixelCombine, Rain };

    // Works on host.CommandImage().
    TPixelForm(ovo::TCommandHost &host, Mode mode, QWidget *parent = nullptr);
    ~TPixelForm() override;

    Mode DialogMode() const { return mode_; }
    // The tag (1 ... 6) of the operation label clicked last; 0 before any.
    int SelectedTag() const { return selectedTag_; }
    // The rain's direction and strength.
    int RainDirection() const;
    int RainStrength() const;

    // The working image shrunk to the preview box, and what the box shows.
    imaging::Bitmap PreviewSource;
    imaging::Bitmap PreviewResult;

    ovo::TPreviewBox *PixelPaintBox = nullptr;
    QWidget *PixelControlPanel = nullptr;
    // In display order: lblPixelAdd, lblPixelSub, lblPixelModulate, lblPixelMin,
    // lblPixelMax, lblPixelPattern (tags 1 ... 6).
    std::array<ovo::THoverLabel *, 6> PixelLabels{};
    QWidget *MotionControlPanel = nullptr;
    QSlider *GaugeValue1 = nullptr; // strength, hidden
    QSlider *GaugeValue2 = nullptr; // direction
    QLineEdit *edtValue2 = nullptr;
    QPushButton *btnOK = nullptr;
    QPushButton *btnCancel = nullptr;

    // The captions of the operation labels, by tag 1 ... 6.
    static QString OperationCaption(int tag);

    void lblPixelControlClick(int tag);
    void GaugeValue2Change(int direction);
    void btnOKClick();

private:
    ovo::TCommandHost &host_;
    Mode mode_;
    int selectedTag_ = 0;
};
