// The EXIF viewer (TEXIFForm, "디지털 사진 EXIF 정보"): the camera data of one
// photo as a two-column list ("항 목", "정 보") and "닫기".
//
// ShowExif reads the file and fills the list with the rows, in this order:
// FileName, Width, Height, DateTime, Model, FocalLength, ApertureValue,
// ExposureTime, ISO, ExposureMode, MeteringMode, Make, Software, Copyright,
// ExifVersion, ShutterSpeed, Brightness, LightSource, Flash, FlashPixVersion,
// SensingMethod, FileSource, SceneType, Description. A file without EXIF data
// shows empty texts and zeros; an empty path shows an empty file name.
#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

class QPushButton;
class QTableWidget;

class TEXIFForm : public QDialog {
    Q_OBJECT
public:
    explicit TEXIFForm(QWidget *owner = nullptr);

    // Fills the list with the rows of the photo at `path`.
    void ShowExif(const QString &path);

    // The rows as "name=value" lines, in the list's order.
    static QStringList ExifLines(const QString &path);
    // An exposure time in seconds as a fraction: rounded to two decimals,
    // over 1 000 000, reduced by 10 ... 2 while both divide ("1/50" for 1/60 s,
    // "1/2", "2/1", "0/1" for 0). Empty when the rounding leaves nothing
    // (below 0.005 s) or the value is not a usable number.
    static QString ExposureFraction(double seconds);
    // "ExposureMode=..." and "MeteringMode=..." lines for the EXIF codes.
    static QString ExposureModeLine(int program);
    static QString MeteringModeLine(int mode);

    QTableWidget *ListView = nullptr;
    QPushButton *btnClose = nullptr;

    // The rows shown: column 0 ("항 목") and column 1 ("정 보").
    QString Name(int row) const;
    QString Value(int row) const;
    int RowCount() const;
};
