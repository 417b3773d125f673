// The adjustment window (TColorCForm, "조정") in its three modes:
//   1 brightness "명도", contrast "대조", gamma "감마";
//   2 hue "색조", saturation "채도" (the third slider hidden);
//   0 compress: a JPEG quality factor 2 ... 255, the file size at quality 2
//     and at the chosen one, a preview really encoded at that quality, and
//     "확인" saving the JPEG under a name the user picks.
//
// The preview is the picture shrunk to the preview box. Modes 1 and 2 never
// change the working image: the caller applies ApplyTo() after "확인", which
// computes exactly what the preview showed. Mode 0 leaves it alone too; each
// quality change encodes the full-size picture into the temporary file T off
// the GUI thread (the newest position only), and closing deletes T.
#pragma once

#include "filters/uLatestJob.h"
#include "imaging/bitmap/Bitmap.h"

#include <QDialog>
#include <QString>

#include <array>
#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;
class TUpDown;

namespace ovo {
class TPaintBox;
class UserPrompts;
} // namespace ovo

class TColorCForm : public QDialog {
    Q_OBJECT
public:
    // `image`: the working image (copied). `prompts`: the save dialog and the
    // messages of mode 0 (null: the real ones). `tempFolder`: where T lies
    // (empty: SystemFolder()).
    TColorCForm(const imaging::Bitmap &image, int mode, ovo::UserPrompts *prompts = nullptr,
                QWidget *parent = nullptr, const QString &tempFolder = {});
    ~TColorCForm() override;

    static constexpr int kPreviewWidth = 228, kPreviewHeight = 201;

    int Mode() const { return mode_; }
    // The first, second and third value (mode 2 has no third; it stays 0).
    std::array<int, 3> Values() const { return values_; }
    // What "확인" does to the working image in modes 1 and 2 (the capped
    // library calls; see filters::ApplyColorControl).
    int ApplyTo(imaging::Bitmap &image) const;
    // The picture the preview box shows: the shrunk picture adjusted (modes
    // 1, 2) or encoded at the chosen quality (mode 0).
    const imaging::Bitmap &PreviewImage() const { return shown_; }

    // ------------------------------------------------ modes 1 and 2
    QWidget *ColorBPanel = nullptr;
    std::array<QLabel *, 3> lblFuncName{};
    std::array<QSlider *, 3> GaugeValue{}; // Tag 1 ... 3
    std::array<QLineEdit *, 3> edtValue{};
    std::array<TUpDown *, 3> UpDownValue{};

    // ------------------------------------------------ mode 0
    QWidget *CompressBPanel = nullptr;
    QLabel *lblCompress = nullptr, *lblCompressOSize = nullptr, *lblCompressNSize = nullptr;
    QSlider *CompressGauge = nullptr;
    QLineEdit *edtCompress = nullptr;
    TUpDown *UpDownCompress = nullptr;
    // The temporary JPEG of the full picture at the chosen quality.
    const QString &TempFileName() const { return tempName_; }
    // The quality T was last written with (0: T is not there).
    int TempQuality() const { return tempQuality_; }
    // Waits for the encoding of the newest quality and shows it.
    void WaitForCompress();
    // The name the JPEG is saved under: the chosen one, with ".jpg" appended
    // unless its extension is ".jpg" in any letter case.
    static QString CompressSaveName(const QString &chosen);
    // "확인"'s saving of a loaded JPEG at `quality`: the save dialog, the name
    // rule, the notice for 8 bits or fewer (saved as 24), the save and its
    // failure message. True when the file was written.
    bool SaveCompressed(const imaging::Bitmap &loaded, int quality);

    // ------------------------------------------------ both
    ovo::TPaintBox *ColorCPaintBox = nullptr;
    QLabel *lblInfo1 = nullptr, *lblInfo2 = nullptr, *lblInfo3 = nullptr;
    QPushButton *btnInitValue = nullptr, *btnOK = nullptr, *btnCancel = nullptr;

public slots:
    void ColorGaugeValueChange(int tag);
    void UpDownValueChnageClick();
    void btnInitValueClick();
    void CompressGaugeChange();
    void UpDownCompressClick();
    void btnOKClick();

private:
    struct Compressed {
        int quality = 0;
        bool saved = false;
        qint64 size = 0;
        imaging::Bitmap preview; // empty when the preview could not be encoded
    };
    using CompressedPtr = std::shared_ptr<const Compressed>;

    QWidget *BuildColourPanel();
    QWidget *BuildCompressPanel();
    void SetUpMode();
    void SetValues(const std::array<int, 3> &values);
    void RefreshPreview();
    void CompressDone(const CompressedPtr &result);
    void ColorCPaintBoxPaint(QPainter &painter);

    int mode_;
    ovo::UserPrompts *prompts_;
    std::unique_ptr<ovo::UserPrompts> ownPrompts_;
    std::array<int, 3> values_{};
    imaging::Bitmap preview_;                     // the shrunk picture
    imaging::Bitmap shown_;                       // what the box shows
    std::shared_ptr<const imaging::Bitmap> full_; // mode 0: the full picture
    std::shared_ptr<const imaging::Bitmap> previewOriginal_;
    QString tempName_;
    int tempQuality_ = 0;
    ovo::TLatestJob<CompressedPtr> worker_;
};
