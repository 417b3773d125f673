// The resize dialog (TSizeCForm, "크기변경"): the new width and height in
// pixels, kept in the picture's aspect ratio while the user types or clicks
// the up-downs, and the resampling filter.
//
// The dialog knows nothing of the window that opens it: the caller hands it
// the picture's size (SetImageSize) and where its messages go, and reads
// SizeWidth, SizeHeight and ResampleFlag after "확인". The editor and the print
// plug-in both use it.
#pragma once

#include <QDialog>
#include <QWidget>

#include <memory>
#include <optional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace ovo {
class UserPrompts;
}

// An up-down: two arrows beside an edit whose number they step. A click
// starts from the number in the edit, moves by Increment within Min ... Max
// and writes the position back with thousands separators ("1,024").
class TUpDown : public QWidget {
    Q_OBJECT
public:
    explicit TUpDown(QLineEdit *associate, QWidget *parent = nullptr);

    int Min = 0;
    int Max = 9999;
    int Increment = 1;
    int Position() const { return position_; }
    // Clamped to Min ... Max; the edit shows it.
    void SetPosition(int position);
    // The arrows as a user clicks them.
    void ClickUp() { Step(+1); }
    void ClickDown() { Step(-1); }

    QSize sizeHint() const override { return {17, 24}; }

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent *) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void Step(int direction);

    QLineEdit *associate_;
    int position_ = 0;
};

class TSizeCForm : public QDialog {
    Q_OBJECT
public:
    // `prompts` shows the dialog's messages (null: the real message boxes).
    explicit TSizeCForm(ovo::UserPrompts *prompts = nullptr, QWidget *parent = nullptr);
    ~TSizeCForm() override;

    // The text without any ",".
    static QString StripCommas(const QString &text);
    // The number in an edit: commas removed, blanks trimmed; nullopt when it
    // is not an integer.
    static std::optional<int> EditNumber(const QString &text);
    // Resampling item -> size flag: 0 -> 0, 1 -> 1, 2 -> 2, 3 -> 4.
    static int ResampleFlagOf(int item);
    // "픽셀 너비와 높이를 1 ~ <max> 사이의 숫자로 입력해 주세요."
    static QString InvalidSizeMessage(int maximum);

    // The picture the dialog is opened for: the up-downs show its size and
    // the ratio rules keep its proportions. Sizes above 9999 widen the
    // up-downs' range (and the digits that may be typed) to fit them.
    void SetImageSize(int width, int height);

    // After "확인": the size typed and the library flag of the filter chosen.
    int SizeWidth() const { return sizeWidth_; }
    int SizeHeight() const { return sizeHeight_; }
    int ResampleFlag() const;

    int OriginalWidth = 0;
    int OriginalHeight = 0;

    QCheckBox *btnRatio = nullptr;
    QLineEdit *edtSizeWidth = nullptr;
    QLineEdit *edtSizeHeight = nullptr;
    TUpDown *UpDownWidth = nullptr;
    TUpDown *UpDownHeight = nullptr;
    QComboBox *cbxReSampleFilter = nullptr;
    QPushButton *btnOK = nullptr;
    QPushButton *btnCANCEL = nullptr;

public slots:
    void edtSizeWidthKeyUp();
    void edtSizeHeightKeyUp();
    void UpDownWidthClick();
    void UpDownHeightClick();
    void btnOKClick();
    void btnCANCELClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The ratio rules: the other side follows `from`'s number.
    void KeepRatio(QLineEdit *from, TUpDown *fromUpDown, TUpDown *other, int originalFrom, int originalOther,
                   bool fromKey);

    ovo::UserPrompts *prompts_;
    std::unique_ptr<ovo::UserPrompts> ownPrompts_;
    int maxLength_ = 4;
    int sizeWidth_ = 0;
    int sizeHeight_ = 0;
};
