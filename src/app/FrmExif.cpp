/*
 * Builds the EXIF viewer, a fixed-size dialog with a read-only two-column table and a close
 * button, and fills it from one photo. ExifLines reads an EXIF summary for the path and turns each
 * field into a "name=value" line. Small helpers here format the texts, the numbers, the exposure
 * time and the two mode codes. ShowExif splits each line at its first '=' into the name and value
 * cells, and Name, Value and RowCount read those cells back. If ExifLines throws, the list shows
 * only the file name row.
 */
#include "app/FrmExif.h"

#include "app/uDocument.h"
#include "imaging/codecs/Codecs.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QStringDecoder>
#include <QTableWidget>
#include <QVBoxLayout>

#include <cmath>
#include <cstdint>

namespace {

QString S(const char *text) {
    return QString::fromUtf8(text);
}

// EXIF texts are ASCII by the standard; cameras and tools sold here also
// write UTF-8 or CP949.
QString ExifText(const std::string &text) {
    const QByteArray bytes = QByteArray::fromStdString(text);
    // The strict UTF-8 decode comes first. hasError reports any invalid sequence, so CP949 bytes
    // that are not valid UTF-8 fall through to the next step.
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString decoded = utf8.decode(bytes);
    if (!utf8.hasError())
        return decoded;
    QStringDecoder korean("CP949");
    // isValid is false when this Qt build has no CP949 codec, and then that step is skipped.
    if (korean.isValid()) {
        decoded = korean.decode(bytes);
        if (!korean.hasError())
            return decoded;
    }
    // Latin-1 maps every byte to one character, so this last step cannot fail.
    return QString::fromLatin1(bytes);
}

// A number as the list shows it: shortest form, up to 15 significant digits.
QString Decimal(double value) {
    // The 'g' format drops trailing zeros: 5.6 gives "5.6" and 50.0 gives "50".
    return QString::number(value, 'g', 15);
}

} // namespace

TEXIFForm::TEXIFForm(QWidget *owner) : QDialog(owner) {
    setObjectName(QStringLiteral("EXIFForm"));
    setWindowTitle(S("디지털 사진 EXIF 정보"));
    // The dialog cannot be resized, so the 150 + 239 column widths fit the 407-pixel width minus
    // the 8-pixel margins.
    setFixedSize(407, 436);

    ListView = new QTableWidget(0, 2, this);
    ListView->setObjectName(QStringLiteral("ListView"));
    ListView->setHorizontalHeaderLabels({S("항 목"), S("정 보")});
    ListView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListView->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListView->setSelectionMode(QAbstractItemView::SingleSelection);
    ListView->setShowGrid(true);
    ListView->setWordWrap(false);
    ListView->verticalHeader()->hide();
    // Rows are 6 pixels taller than the font's line height.
    ListView->verticalHeader()->setDefaultSectionSize(ListView->fontMetrics().height() + 6);
    ListView->horizontalHeader()->setHighlightSections(false);
    ListView->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    ListView->setColumnWidth(0, 150);
    ListView->setColumnWidth(1, 239);
    // The value column takes what the vertical scroll bar leaves; long
    // values are elided and shown whole in their tool tips.
    ListView->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    ListView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ListView->setTextElideMode(Qt::ElideRight);

    btnClose = new QPushButton(S("닫기"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    btnClose->setDefault(true);
    // Closing through the button accepts the dialog.
    connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnClose);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(ListView, 1);
    layout->addLayout(buttons);
}

QString TEXIFForm::ExposureFraction(double seconds) {
    if (!std::isfinite(seconds))
        return {};
    double x = seconds;
    if (x != 0) {
        // Two decimals at most; what rounds to nothing has no fraction.
        const double rounded = std::round(x * 100.0) / 100.0;
        // The 9.0e12 bound keeps rounded × 1 000 000 below 9.0e18, inside the int64 range that
        // llround returns.
        if (rounded == 0 || std::fabs(rounded) > 9.0e12)
            return {};
        x = rounded;
    }
    int64_t d = 1000000;
    // x has two decimals: the product is a whole number up to rounding noise.
    int64_t n = std::llround(x * double(d));
    // Every k from 10 down to 2 that divides both numbers is divided out, and the pass repeats
    // until none does. d has only the prime factors 2 and 5, so the loop ends fully reduced. Trace
    // 1/60 s: it rounds to 0.02, giving 20000/1000000, which becomes 1/50. For 0, n stays 0 and d
    // falls to 1, giving "0/1".
    bool divided;
    do {
        divided = false;
        for (int k = 10; k >= 2; --k)
            if (n % k == 0 && d % k == 0) {
                n /= k;
                d /= k;
                divided = true;
            }
    } while (divided);
    return QStringLiteral("%1/%2").arg(n).arg(d);
}

QString TEXIFForm::ExposureModeLine(int program) {
    static const char *const texts[] = {
        "manual control",
        "program normal",
        "aperture priority",
        "shutter priority",
        "program creative (slow program)",
        "program action (high-speed program)",
        "portrait mode",
        "landscape mode",
    };
    // Codes 1 to 8 index the table. Code 0 and any code outside 1 to 8 give "Auto Exposure".
    const QString text = program >= 1 && program <= 8 ? QString::fromLatin1(texts[program - 1])
                                                      : QStringLiteral("Auto Exposure");
    return QStringLiteral("ExposureMode=") + text;
}

QString TEXIFForm::MeteringModeLine(int mode) {
    static const char *const texts[] = {
        "Average", "CenterWeightedAverage", "Spot", "MultiSpot", "Pattern", "Partial",
    };
    // Only codes 1 to 6 have names. 0, 255 and any other code give "UnKnown".
    const QString text =
        mode >= 1 && mode <= 6 ? QString::fromLatin1(texts[mode - 1]) : QStringLiteral("UnKnown");
    return QStringLiteral("MeteringMode=") + text;
}

QStringList TEXIFForm::ExifLines(const QString &path) {
    QStringList lines;
    // The row shows only the file name, without its folder. An empty path gives "FileName=" with
    // nothing after it.
    lines << QStringLiteral("FileName=") + (path.isEmpty() ? QString() : QFileInfo(path).fileName());
    imaging::ExifSummary exif;
    // With an empty path nothing is read, and every later row shows the initial values of
    // ExifSummary.
    if (!path.isEmpty())
        imaging::ReadExifSummary(ovo::NativePath(path), exif);
    const auto line = [&](const char *name, const QString &value) {
        // Row names are ASCII literals, so Latin-1 is enough for them.
        lines << QLatin1String(name) + QLatin1Char('=') + value;
    };
    line("Width", QString::number(exif.width));
    line("Height", QString::number(exif.height));
    line("DateTime", ExifText(exif.dateTime));
    line("Model", ExifText(exif.model));
    line("FocalLength", Decimal(exif.focalLength) + QStringLiteral("mm"));
    line("ApertureValue", QStringLiteral("f") + Decimal(exif.apertureValue));
    // When ExposureFraction returns empty, the value is just "sec".
    line("ExposureTime", ExposureFraction(exif.exposureTime) + QStringLiteral("sec"));
    line("ISO", QString::number(exif.isoSpeed));
    lines << ExposureModeLine(exif.exposureProgram);
    lines << MeteringModeLine(exif.meteringMode);
    line("Make", ExifText(exif.make));
    line("Software", ExifText(exif.software));
    line("Copyright", ExifText(exif.copyright));
    line("ExifVersion", ExifText(exif.exifVersion));
    line("ShutterSpeed", Decimal(exif.shutterSpeedValue));
    line("Brightness", Decimal(exif.brightnessValue));
    line("LightSource", QString::number(exif.lightSource));
    line("Flash", QString::number(exif.flash));
    line("FlashPixVersion", ExifText(exif.flashPixVersion));
    line("SensingMethod", QString::number(exif.sensingMethod));
    line("FileSource", QString::number(exif.fileSource));
    line("SceneType", QString::number(exif.sceneType));
    line("Description", ExifText(exif.description));
    return lines;
}

void TEXIFForm::ShowExif(const QString &path) {
    ListView->clearContents();
    // clearContents only empties the cells, so the row count is also set to zero to drop the old
    // rows.
    ListView->setRowCount(0);
    QStringList lines;
    try {
        lines = ExifLines(path);
    } catch (...) {
        lines = QStringList{QStringLiteral("FileName=") + QFileInfo(path).fileName()};
    }
    ListView->setRowCount(int(lines.size()));
    for (int row = 0; row < lines.size(); ++row) {
        const QString &text = lines.at(row);
        // Only the first '=' splits the line, so a value that contains '=' stays whole. A line
        // with no '=' becomes a name with an empty value.
        const qsizetype equals = text.indexOf(QLatin1Char('='));
        const QString name = equals < 0 ? text : text.left(equals);
        const QString value = equals < 0 ? QString() : text.mid(equals + 1);
        auto *nameItem = new QTableWidgetItem(name);
        auto *valueItem = new QTableWidgetItem(value);
        // The value column elides long text, so the tooltip carries the full value.
        valueItem->setToolTip(value);
        // The table takes ownership of both items.
        ListView->setItem(row, 0, nameItem);
        ListView->setItem(row, 1, valueItem);
    }
}

int TEXIFForm::RowCount() const {
    return ListView->rowCount();
}

QString TEXIFForm::Name(int row) const {
    // A row outside the table has no item, and that gives an empty string.
    const QTableWidgetItem *item = ListView->item(row, 0);
    return item ? item->text() : QString();
}

QString TEXIFForm::Value(int row) const {
    const QTableWidgetItem *item = ListView->item(row, 1);
    return item ? item->text() : QString();
}
