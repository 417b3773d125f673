// The red/green/blue window (TRGBForm), in two modes.
//
// Mode 0, "RGB 색상 조정": the whole picture beside its modified copy, three
// sliders that add -255 ... 255 to the red, green and blue bytes, "초기값".
// Every slider move reprocesses the full-size picture; that runs off the GUI
// thread (TLatestJob), so dragging stays fluid, and ModifiedImage() is the
// result for the final positions, the same as computing it at once.
// Mode 1, "Gray 조정": the grey balance, three sliders 10 ... 100 (the
// factor is slider / 100) over a shrunk preview.
//
// The dialog never touches the working image: the caller reads
// ModifiedImage() or the balance sliders after "확인".
#pragma once

#include "filters/uLatestJob.h"
#include "imaging/bitmap/Bitmap.h"

#include <QDialog>
#include <QImage>

#include <array>
#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;
class TUpDown;

namespace ovo {
class TPaintBox;
}

class TRGBForm : public QDialog {
    Q_OBJECT
public:
    enum Mode : int { ColourChange = 0, GreyBalance = 1 };

    // `image`: the working image (copied; it may change after the call).
    TRGBForm(const imaging::Bitmap &image, int mode, QWidget *parent = nullptr);
    ~TRGBForm() override;

    int Mode() const { return mode_; }

    // The size of the boxes of mode 0's two pictures.
    static constexpr int kPictureWidth = 205, kPictureHeight = 175;

    // ------------------------------------------------ mode 0
    std::array<QSlider *, 3> gauges{}; // RedGaugeBar, GreenGaugeBar, BlueGaugeBar
    std::array<QLineEdit *, 3> offsetEdits{};
    std::array<TUpDown *, 3> upDowns{}; // UpDown1 ... UpDown3
    QSlider *RedGaugeBar = nullptr, *GreenGaugeBar = nullptr, *BlueGaugeBar = nullptr;
    ovo::TPaintBox *ImgOriginal = nullptr, *ImgModify = nullptr;
    QPushButton *btnFirstValue = nullptr; // "초기값"

    // The modified picture for the sliders' present positions: full size,
    // 24 bits, top row first. Waits for the worker when it is still busy.
    const imaging::Bitmap &ModifiedImage();
    // The picture ImgModify shows now (scaled to its box).
    QImage ModifiedPreview() const;
    // Waits until the preview of the newest slider positions is shown.
    void WaitForPreview();
    bool PreviewBusy() const { return worker_.Busy(); }
    uint64_t PreviewsRequested() const { return worker_.Requested(); }
    uint64_t PreviewsComputed() const { return worker_.Started(); }

    // ------------------------------------------------ mode 1
    std::array<QSlider *, 3> balances{}; // RedBalance, GreenBalance, BlueBalance
    std::array<QLineEdit *, 3> balanceEdits{};
    QSlider *RedBalance = nullptr, *GreenBalance = nullptr, *BlueBalance = nullptr;
    ovo::TPaintBox *pbxPreview = nullptr;
    // The three balance sliders (red, green, blue), 10 ... 100.
    std::array<int, 3> BalanceSliders() const;
    // The preview as painted (the shrunk picture balanced).
    const imaging::Bitmap &BalancedPreview() const { return balanced_; }

    QPushButton *btnOK = nullptr, *btnCancel = nullptr;

    // slider / 100 as the edits show it ("0.55", "0.1", "1").
    static QString FactorText(int slider);

public slots:
    void RGBGaugeBarChange();
    void UpDownClick(int index);
    void btnFirstValueClick();
    void RedBalanceChange();
    void btnOKClick();

private:
    struct Preview {
        std::array<int, 3> offsets{};
        std::shared_ptr<const imaging::Bitmap> full;
        QImage display;
    };
    using PreviewPtr = std::shared_ptr<const Preview>;

    void BuildColourChange();
    void BuildGreyBalance();
    std::array<int, 3> Offsets() const;
    // The computation of one preview, as the worker runs it.
    // `buffer` (may be null) is a full-size picture no longer shown, written over.
    static PreviewPtr ComputePreview(const std::shared_ptr<const imaging::Bitmap> &original,
                                     std::array<int, 3> offsets, QSize displaySize,
                                     std::shared_ptr<imaging::Bitmap> buffer = nullptr);
    // The picture box-shrunk to `size` (filters::BoxShrink).
    static QImage Shrink(const imaging::Bitmap &picture, QSize size);
    // Paints `picture` into `target` of the box on a white ground.
    void PaintPicture(QPainter &painter, QWidget *box, const QImage &picture, const QRect &target);
    void PreviewDone(const PreviewPtr &preview, bool latest);

    int mode_;
    std::shared_ptr<const imaging::Bitmap> original_; // mode 0: the full-size picture
    QImage originalDisplay_;
    QRect displayRect_;                      // where mode 0's pictures lie in their boxes
    QSize displaySize_;                      // their size in device pixels
    PreviewPtr shown_;                       // what ImgModify shows
    std::shared_ptr<imaging::Bitmap> spare_; // the last picture shown, for the next job to reuse
    ovo::TLatestJob<PreviewPtr> worker_;
    imaging::Bitmap shrunk_, balanced_; // mode 1
};
