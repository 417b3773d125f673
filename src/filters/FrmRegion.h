// The red-eye dialog (TRegionForm, "적목제거"): the photo at full size in a
// scroll box; the user drags an ellipse around an eye (or drags an ellipse
// already drawn to move it) and, when the mouse is released, the red pixels
// inside it are recoloured with the eye colour at the chosen strength. The
// outline "marches" every 50 ms while "선 보이기" is checked. "확인" makes the
// corrected view the working image and records an undo snapshot.
//
// ViewImage is what the dialog shows (pixels and the eye region); BaseImage
// is the view as it was before the last removal: a new press starts again
// from it, so that every drag corrects the untouched pixels, while changing
// the strength or the colour corrects the displayed view once more.
#pragma once

#include "imaging/bitmap/Bitmap.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QComboBox;
class QFrame;
class QLineEdit;
class QPainter;
class QPushButton;
class QScrollArea;
class QSlider;
class QTimer;
class TUpDown;

namespace ovo {
class TBannerPanel;
class TCommandHost;
class UserPrompts;
} // namespace ovo

class TRegionForm : public QDialog {
    Q_OBJECT
public:
    // Works on host.CommandImage(); the custom eye colour is asked through
    // `prompts`; `openHomePage` runs when the banner is clicked.
    TRegionForm(ovo::TCommandHost &host, ovo::UserPrompts &prompts, std::function<void()> openHomePage = {},
                QWidget *parent = nullptr);
    ~TRegionForm() override;

    // The eye colours of the list, by item (0 ... 3; item 4 is the custom one).
    static imaging::Color ListedEyeColor(int item);

    imaging::Bitmap ViewImage;
    imaging::Bitmap BaseImage;
    // The colour passed to the removal, 0x00BBGGRR.
    imaging::Color EyeColor = 0xFFFFFF;
    int Strength() const;
    // The eye ellipse's rectangle in picture pixels (it may reach past the
    // edges; empty before the first drag).
    imaging::Rect EyeRect() const { return eyeRect_; }
    bool Dragging() const { return dragging_; }
    // The outline's animation frame, -1 before the first.
    int FrameIndex() const { return frameIndex_; }

    QScrollArea *RedEyeScrollBox = nullptr;
    QWidget *RegionPaintBox = nullptr;
    QSlider *RedEyeValue = nullptr;
    QLineEdit *edtRedEyeValue = nullptr;
    TUpDown *UpDownValue = nullptr;
    QFrame *ColorShape = nullptr;
    QComboBox *RedEyeComboBox = nullptr;
    QCheckBox *RedEyeCheckBox = nullptr;
    QTimer *RegionTimer = nullptr;
    ovo::TBannerPanel *pnlBanner = nullptr;
    QPushButton *btnOK = nullptr;
    QPushButton *btnCancel = nullptr;

    // A fresh copy of the working image with an empty eye region.
    void LoadImage();
    // The mouse on the picture, in picture pixels.
    void RegionPaintBoxMouseDown(imaging::Point p);
    void RegionPaintBoxMouseMove(imaging::Point p);
    void RegionPaintBoxMouseUp();
    void RegionTimerTimer();
    void RedEyeValueChange(int position);
    void RedEyeValueMouseUp();
    void UpDownValueClick();
    void RedEyeComboBoxChange(int item);
    void btnOKClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void done(int result) override;

private:
    void RegionPaintBoxPaint(QPainter &painter, const QRect &area);
    // The removal on the displayed view, inside the eye region.
    void RemoveRedeye();
    // The eye ellipse becomes the one inscribed in `rect` (the outline follows;
    // the view's region is set by CommitRegion).
    void SetEyeRect(const imaging::Rect &rect);
    void CommitRegion();
    bool InsideEye(imaging::Point p) const;
    // The part of the paint box the ellipse and its outline cover.
    QRect EyeArea() const;
    void ShowSwatch(const QColor &colour);

    ovo::TCommandHost &host_;
    ovo::UserPrompts &prompts_;
    imaging::Rect eyeRect_{};
    // The eye region cut to the ellipse's part of the picture, at `outlineOrigin_`:
    // hit tests and the outline use it, so that a drag costs only the ellipse's size.
    imaging::Bitmap outline_;
    imaging::Point outlineOrigin_{};
    bool dragging_ = false;
    imaging::Point anchor_{};
    imaging::Point nudge_{};
    int frameIndex_ = -1;
};
