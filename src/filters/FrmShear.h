// The shear dialog (TShearForm, "이미지 비틀기"): slants the photo horizontally
// or vertically by an angle in hundredths of a degree (-4500 ... 4500),
// filling the uncovered corners with the chosen background colour. The
// preview always shears the pristine shrunk copy made at opening; "확인"
// shears the working image (its depth kept) and records an undo snapshot.
#pragma once

#include "imaging/bitmap/Bitmap.h"

#include <QDialog>

class QFrame;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QScrollBar;
class TUpDown;

namespace ovo {
class TCommandHost;
class TPreviewBox;
class UserPrompts;
} // namespace ovo

class TShearForm : public QDialog {
    Q_OBJECT
public:
    // Works on host.CommandImage(); the colour dialog goes through `prompts`.
    TShearForm(ovo::TCommandHost &host, ovo::UserPrompts &prompts, QWidget *parent = nullptr);
    ~TShearForm() override;

    int Angle() const;
    // The fill of the uncovered corners, 0x00BBGGRR (white at start).
    imaging::Color BackColor() const { return backColor_; }

    // The working image shrunk to the box, as it was at opening, and what the box shows.
    imaging::Bitmap PristinePreview;
    imaging::Bitmap Preview;

    ovo::TPreviewBox *PaintBox = nullptr;
    QScrollBar *Gauge = nullptr;
    QLineEdit *edtAngle = nullptr;
    TUpDown *UpDown = nullptr;
    QRadioButton *HorzRadioButton = nullptr; // Tag 1
    QRadioButton *VertRadioButton = nullptr; // Tag 2
    QFrame *ShpSelectColor = nullptr;
    QPushButton *btnReset = nullptr;
    QPushButton *btnOK = nullptr;
    QPushButton *btnCancel = nullptr;

    void GaugeChange(int position);
    void UpDownClick();
    // A click on a direction: tag 1 horizontal, 2 vertical.
    void VertRadioButtonClick(int tag);
    void ShpSelectColorMouseDown();
    void btnResetClick();
    void btnOKClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The preview sheared from the pristine copy.
    void UpdatePreview(bool horizontal);
    void ShowBackColor();

    ovo::TCommandHost &host_;
    ovo::UserPrompts &prompts_;
    imaging::Color backColor_ = 0xFFFFFF;
};
