/*
 * Builds a fixed-size dialog that asks for a new picture width and height in pixels and a
 * resampling filter, plus a small two-arrow widget that steps the number in an edit. Each edit is
 * paired with a TUpDown, which clamps its position and writes it back into the edit with thousands
 * separators. Typing in either edit or clicking its arrows goes through KeepRatio, which, while
 * the ratio box is checked, scales the other side from the size given to SetImageSize. An event
 * filter limits what may be typed into both edits. SetImageSize sets the range and the originals
 * the ratio uses, so it belongs before the dialog is shown.
 */
#include "app/FrmSizeControl.h"

#include "app/uDialogParts.h"
#include "platform/UserPrompts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

QString S(const char *text) {
    return QString::fromUtf8(text);
}

// 1024 -> "1,024".
QString WithSeparators(int value) {
    // Commas go in from the right so earlier indices stay valid: 1234567 has 7 digits, so a comma
    // goes in at index 4 and then at index 1, giving "1,234,567".
    QString digits = QString::number(std::abs(value));
    for (int i = int(digits.size()) - 3; i > 0; i -= 3)
        digits.insert(i, QLatin1Char(','));
    return value < 0 ? QLatin1Char('-') + digits : digits;
}

} // namespace

// ---------------------------------------------------------------- the up-down

TUpDown::TUpDown(QLineEdit *associate, QWidget *parent) : QWidget(parent), associate_(associate) {
    setFixedWidth(17);
    setCursor(Qt::ArrowCursor);
}

void TUpDown::SetPosition(int position) {
    // std::max keeps the range valid for std::clamp, which needs lo <= hi, even if Max were set
    // below Min.
    position_ = std::clamp(position, Min, std::max(Min, Max));
    if (associate_)
        associate_->setText(WithSeparators(position_));
}

void TUpDown::Step(int direction) {
    // The arrows start from what the edit shows.
    if (associate_) {
        // The step starts from the edit's number, commas allowed, so "1,020" stepped up gives
        // "1,021". An edit that does not parse leaves the last stored position as the base.
        if (const std::optional<int> typed = TSizeCForm::EditNumber(associate_->text()))
            position_ = std::clamp(*typed, Min, std::max(Min, Max));
    }
    SetPosition(position_ + direction * Increment);
    // Emitted after the edit is rewritten, so the dialog's KeepRatio reads the new number.
    emit clicked();
}

void TUpDown::mousePressEvent(QMouseEvent *event) {
    if (event->button() != Qt::LeftButton)
        return;
    // A click in the upper half steps up and one in the lower half steps down.
    Step(event->position().y() < height() / 2.0 ? +1 : -1);
}

void TUpDown::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The 0.5 offsets put the 1-pixel outlines on pixel centres, so antialiasing keeps them sharp.
    const QRectF upper(0.5, 0.5, width() - 1.0, height() / 2.0 - 1.0);
    const QRectF lower(0.5, height() / 2.0 + 0.5, width() - 1.0, height() / 2.0 - 1.0);
    const QColor face = palette().color(QPalette::Button), line = palette().color(QPalette::Mid);
    const QColor ink = isEnabled() ? palette().color(QPalette::ButtonText) : line;
    for (const QRectF &box : {upper, lower}) {
        painter.setPen(line);
        painter.setBrush(face);
        painter.drawRoundedRect(box, 2, 2);
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(ink);
    const auto arrow = [&](const QRectF &box, bool up) {
        const QPointF c = box.center();
        const qreal w = 3.5, h = 2.5;
        // Each arrow is a triangle 7 wide centred in its half, pointing up or down.
        const QPolygonF triangle = up ? QPolygonF{{c.x() - w, c.y() + h / 2},
                                                  {c.x() + w, c.y() + h / 2},
                                                  {c.x(), c.y() - h / 2 - 0.5}}
                                      : QPolygonF{{c.x() - w, c.y() - h / 2},
                                                  {c.x() + w, c.y() - h / 2},
                                                  {c.x(), c.y() + h / 2 + 0.5}};
        painter.drawPolygon(triangle);
    };
    arrow(upper, true);
    arrow(lower, false);
}

// ---------------------------------------------------------------- the dialog

TSizeCForm::TSizeCForm(ovo::UserPrompts *prompts, QWidget *parent) : QDialog(parent), prompts_(prompts) {
    // Without a caller's prompts the dialog owns a Qt-based one, so prompts_ is never null
    // afterwards.
    if (!prompts_) {
        ownPrompts_ = std::make_unique<ovo::QtUserPrompts>(this);
        prompts_ = ownPrompts_.get();
    }
    setObjectName(QStringLiteral("SizeCForm"));
    setWindowTitle(S("크기변경"));
    setWindowFlags((windowFlags() | Qt::MSWindowsFixedSizeDialogHint) & ~Qt::WindowContextHelpButtonHint);
    setFixedSize(362, 423);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(14, 14, 14, 12);
    column->setSpacing(12);

    auto *sizeBox = new QGroupBox(S("새 크기"), this);
    auto *grid = new QGridLayout(sizeBox);
    grid->setContentsMargins(14, 16, 14, 12);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(10);
    // Checked by default, so the ratio rules apply from the first keystroke.
    btnRatio = new QCheckBox(S("가로 세로 비율 유지 "), sizeBox);
    btnRatio->setObjectName(QStringLiteral("btnRatio"));
    btnRatio->setChecked(true);
    grid->addWidget(btnRatio, 0, 0, 1, 4);
    const auto sizeRow = [&](int row, const char *caption, const char *name, const char *upDownName,
                             QLineEdit *&edit, TUpDown *&upDown) {
        auto *label = new QLabel(S(caption), sizeBox);
        edit = new QLineEdit(QStringLiteral("0"), sizeBox);
        edit->setObjectName(QString::fromLatin1(name));
        edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        edit->setFixedWidth(90);
        // Routes the edit's keys, input-method text and clicks through eventFilter below.
        edit->installEventFilter(this);
        label->setBuddy(edit);
        upDown = new TUpDown(edit, sizeBox);
        upDown->setObjectName(QString::fromLatin1(upDownName));
        // The arrows take the edit's height so the two line up in the row.
        upDown->setFixedHeight(edit->sizeHint().height());
        grid->addWidget(label, row, 0);
        grid->addWidget(edit, row, 1);
        grid->addWidget(upDown, row, 2);
        grid->addWidget(new QLabel(S("픽셀"), sizeBox), row, 3);
    };
    sizeRow(1, "픽셀 너비 : ", "edtSizeWidth", "UpDownWidth", edtSizeWidth, UpDownWidth);
    sizeRow(2, "픽셀 높이 : ", "edtSizeHeight", "UpDownHeight", edtSizeHeight, UpDownHeight);
    grid->setColumnStretch(4, 1);
    auto *ratioNote = new QLabel(
        S("크기를 임의 변경하려면, 체크(v)를 해제하고\n원하는 너비와 높이를 입력 하십시오."), sizeBox);
    ratioNote->setWordWrap(true);
    grid->addWidget(ratioNote, 3, 0, 1, 5);
    column->addWidget(sizeBox);

    auto *settingsBox = new QGroupBox(S("설    정"), this);
    auto *settings = new QGridLayout(settingsBox);
    settings->setContentsMargins(14, 16, 14, 12);
    settings->setVerticalSpacing(10);
    cbxReSampleFilter = new QComboBox(settingsBox);
    cbxReSampleFilter->setObjectName(QStringLiteral("cbxReSampleFilter"));
    cbxReSampleFilter->addItems({QStringLiteral("Normal"), QStringLiteral("FAVORBLACK"),
                                 QStringLiteral("RESAMPLE"), S("BICUBIC (권장)")});
    // Item 3 is the default; ResampleFlagOf maps it to flag 4.
    cbxReSampleFilter->setCurrentIndex(3);
    auto *filterLabel = new QLabel(S("리샘플링 필터 :  "), settingsBox);
    filterLabel->setBuddy(cbxReSampleFilter);
    settings->addWidget(filterLabel, 0, 0);
    settings->addWidget(cbxReSampleFilter, 0, 1);
    auto *filterNote = new QLabel(
        S("사진을 확대/축소할 때 해상도를 조절하는 방법\n입니다. 전문가가 아니면 사용할 필요 없습니다."),
        settingsBox);
    filterNote->setWordWrap(true);
    settings->addWidget(filterNote, 1, 0, 1, 2);
    settings->setColumnStretch(1, 1);
    column->addWidget(settingsBox);
    column->addStretch(1);

    // OkCancelRow creates btnOK and btnCANCEL through its reference parameters, so it must run
    // before the connects below.
    column->addLayout(ovo::OkCancelRow(this, btnOK, btnCANCEL, nullptr, QStringLiteral("btnCANCEL")));

    // textEdited fires only for user edits, not for setText, so SetPosition rewriting an edit does
    // not start KeepRatio again.
    connect(edtSizeWidth, &QLineEdit::textEdited, this, &TSizeCForm::edtSizeWidthKeyUp);
    connect(edtSizeHeight, &QLineEdit::textEdited, this, &TSizeCForm::edtSizeHeightKeyUp);
    connect(UpDownWidth, &TUpDown::clicked, this, &TSizeCForm::UpDownWidthClick);
    connect(UpDownHeight, &TUpDown::clicked, this, &TSizeCForm::UpDownHeightClick);
    connect(btnOK, &QPushButton::clicked, this, &TSizeCForm::btnOKClick);
    connect(btnCANCEL, &QPushButton::clicked, this, &TSizeCForm::btnCANCELClick);
}

TSizeCForm::~TSizeCForm() = default;

QString TSizeCForm::StripCommas(const QString &text) {
    QString stripped = text;
    stripped.remove(QLatin1Char(','));
    return stripped;
}

std::optional<int> TSizeCForm::EditNumber(const QString &text) {
    bool ok = false;
    // toInt with ok fails on an empty string, a fraction or a value beyond int, so all of these
    // become nullopt.
    const int value = StripCommas(text).trimmed().toInt(&ok, 10);
    return ok ? std::optional<int>(value) : std::nullopt;
}

int TSizeCForm::ResampleFlagOf(int item) {
    static constexpr int kFlags[] = {0, 1, 2, 4};
    // Any index outside 0 to 3, including -1 for no selection, gives 4, the same flag as the
    // default item.
    return item >= 0 && item < 4 ? kFlags[item] : 4;
}

QString TSizeCForm::InvalidSizeMessage(int maximum) {
    return S("픽셀 너비와 높이를 1 ~ %1 사이의 숫자로 입력해 주세요.").arg(maximum);
}

int TSizeCForm::ResampleFlag() const {
    return ResampleFlagOf(cbxReSampleFilter->currentIndex());
}

void TSizeCForm::SetImageSize(int width, int height) {
    // The up-downs hold the largest side (9999 at least) and the edits take
    // as many digits as it has.
    const int largest = std::max({9999, width, height});
    maxLength_ = int(QString::number(largest).size());
    // Both up-downs share one Max, which btnOKClick reads from UpDownWidth as the bound for both
    // sides.
    for (TUpDown *upDown : {UpDownWidth, UpDownHeight})
        upDown->Max = largest;
    // SetPosition writes with setText, so filling the edits here does not trigger the ratio
    // handlers.
    UpDownWidth->SetPosition(width);
    UpDownHeight->SetPosition(height);
    OriginalWidth = width;
    OriginalHeight = height;
}

void TSizeCForm::KeepRatio(QLineEdit *from, TUpDown *fromUpDown, TUpDown *other, int originalFrom,
                           int originalOther, bool fromKey) {
    // Any exception from the ratio arithmetic or the widgets is dropped, and the sides stay as
    // they are.
    try {
        if (!btnRatio->isChecked() || from->text().isEmpty())
            return;
        const std::optional<int> typed = EditNumber(from->text());
        if (fromKey) {
            // The up-down takes what was typed (its largest value for
            // something that is not a number) and the edit shows it again.
            const int cursor = from->cursorPosition(), length = int(from->text().size());
            // A text that is not a number, such as pasted letters, sets the up-down to its Max.
            fromUpDown->SetPosition(typed.value_or(fromUpDown->Max));
            // The cursor keeps its distance from the end, because separators shift the text. With
            // "1024" and the cursor 2 from the end, the result "1,024" puts it at 3.
            from->setCursorPosition(std::max(0, int(from->text().size()) - (length - cursor)));
        } else {
            // After an arrow click the edit already shows the new position, so it only takes
            // focus.
            from->setFocus();
        }
        const double a = typed.value_or(originalFrom);
        // A side of 0 leaves the other as it is.
        if (a == 0 || originalFrom == 0)
            return;
        // The other side is originalOther * a / originalFrom, truncated. For 800x600 with width
        // 400 it gives 600 / (800 / 400) = 300. For 1000x333 with width 500 it gives 166.5, which
        // becomes 166.
        const double result = std::trunc(double(originalOther) / (double(originalFrom) / a));
        if (!std::isfinite(result))
            return;
        // The clamp keeps the double within int range before conversion. SetPosition then clamps
        // it again to Min and Max.
        other->SetPosition(int(std::clamp(result, -1e9, 1e9)));
    } catch (...) {
    }
}

void TSizeCForm::edtSizeWidthKeyUp() {
    // Typed changes pass fromKey true, and arrow clicks below pass false. The width handlers make
    // the height follow, and the height handlers the reverse.
    KeepRatio(edtSizeWidth, UpDownWidth, UpDownHeight, OriginalWidth, OriginalHeight, true);
}

void TSizeCForm::edtSizeHeightKeyUp() {
    KeepRatio(edtSizeHeight, UpDownHeight, UpDownWidth, OriginalHeight, OriginalWidth, true);
}

void TSizeCForm::UpDownWidthClick() {
    KeepRatio(edtSizeWidth, UpDownWidth, UpDownHeight, OriginalWidth, OriginalHeight, false);
}

void TSizeCForm::UpDownHeightClick() {
    KeepRatio(edtSizeHeight, UpDownHeight, UpDownWidth, OriginalHeight, OriginalWidth, false);
}

void TSizeCForm::btnOKClick() {
    const int largest = UpDownWidth->Max;
    const std::optional<int> width = EditNumber(edtSizeWidth->text());
    const std::optional<int> height = EditNumber(edtSizeHeight->text());
    // A side is accepted only when it parses and lies within 1 and the shared Max, so 0, an empty
    // edit and pasted text are refused.
    const auto valid = [&](const std::optional<int> &v) { return v && *v >= 1 && *v <= largest; };
    if (!valid(width) || !valid(height)) {
        // The dialog stays open so the entry can be corrected.
        prompts_->ShowMessage(InvalidSizeMessage(largest));
        // When both sides are wrong, the width edit gets the focus first.
        QLineEdit *wrong = valid(width) ? edtSizeHeight : edtSizeWidth;
        wrong->setFocus();
        wrong->selectAll();
        return;
    }
    // The results are stored only after both checks pass, so SizeWidth and SizeHeight stay 0 after
    // a cancel.
    sizeWidth_ = *width;
    sizeHeight_ = *height;
    accept();
}

void TSizeCForm::btnCANCELClick() {
    reject();
}

bool TSizeCForm::eventFilter(QObject *watched, QEvent *event) {
    auto *edit = qobject_cast<QLineEdit *>(watched);
    if (!edit || (edit != edtSizeWidth && edit != edtSizeHeight))
        return QDialog::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::KeyPress: {
        // Digits, blanks and control keys only, and no more than the digits
        // the up-down holds.
        const auto *key = static_cast<QKeyEvent *>(event);
        const QString text = key->text();
        // Keys with no text, such as arrows, and Ctrl or Alt shortcuts pass untouched, so pasting
        // is not filtered here.
        if (text.isEmpty() || key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
            return false;
        const char16_t code = text.at(0).unicode();
        if (code < 32 || code == 127)
            return false; // backspace, tab, return ...
        // This refuses ASCII 33 to 47, which includes the comma, and everything from 58 up. Only
        // the space and the digits 48 to 57 get through.
        if ((code >= 33 && code <= 47) || code >= 58)
            return true;
        const int kept = int(edit->text().size() - edit->selectedText().size());
        // The count includes the shown commas. With "1,024", nothing selected and a maxLength_ of
        // 4, 5 + 1 > 4, so the key is refused.
        return kept + 1 > maxLength_;
    }
    case QEvent::InputMethod: {
        // Composed text (an input method) passes only as digits and blanks.
        const auto *input = static_cast<QInputMethodEvent *>(event);
        // One character other than a digit or space refuses the whole commit string.
        for (const QChar c : input->commitString())
            if ((c < QLatin1Char('0') || c > QLatin1Char('9')) && c != QLatin1Char(' '))
                return true;
        return false;
    }
    case QEvent::MouseButtonRelease:
        // A click selects the whole number.
        QTimer::singleShot(0, edit, [edit] { edit->selectAll(); });
        return false;
    default: return QDialog::eventFilter(watched, event);
    }
}
