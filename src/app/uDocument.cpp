/*
 * Holds the document-level helpers: the fixed save-format table and its lookups, the dialog titles
 * and filters, and the loading and normalising of image records. Save As uses a row found by
 * filter index or file name, and passes it to SaveBitsPerPixel and SaveAsPath. The bar-form
 * filters become file-dialog filters through ToDialogFilter. A loaded record goes through
 * NormaliseWorkImage before it becomes the work image. CopyToOriginal then snapshots it into
 * OriginalImage.
 */
#include "app/uDocument.h"

#include "common/uFunctions.h"
#include "imaging/codecs/Codecs.h"
#include "imaging/color/ColorRes.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringList>

namespace ovo {

// ---------------------------------------------------------------- save table

const std::array<SaveFormatRow, 14> &SaveFormatTable() {
    // Row order and index numbers must match the entry order of SaveDialogFilter, because a
    // dialog's 1-based filter index is looked up here.
    static const std::array<SaveFormatRow, 14> table{{
        {1, ".jpg", imaging::FILE_JPEG},
        {2, ".bmp", imaging::FILE_BMP},
        {3, ".pcx", imaging::FILE_PCX},
        {4, ".tif", imaging::FILE_TIFF},
        {5, ".gif", imaging::FILE_GIF},
        {6, ".wmf", imaging::FILE_WMF},
        {7, ".emf", imaging::FILE_EMF},
        {8, ".xpm", imaging::FILE_XPM},
        {9, ".cat", imaging::FILE_IFF},
        {10, ".psd", imaging::FILE_PSD},
        {11, ".png", imaging::FILE_PNG},
        {12, ".tga", imaging::FILE_TGA},
        {13, ".ras", imaging::FILE_SUNRASTER},
        {14, ".pct", imaging::FILE_PICT},
    }};
    return table;
}

const SaveFormatRow *SaveRowByIndex(int index) {
    const auto &table = SaveFormatTable();
    // Index 0 or 15 gives null; 1 gives the JPEG row at table[0].
    if (index < 1 || index > int(table.size()))
        return nullptr;
    return &table[size_t(index - 1)];
}

const SaveFormatRow *SaveRowByFileName(const QString &fileName) {
    // Both sides are upper-cased, so "photo.Png" matches the ".png" row.
    const QString ext = ExtractFileExt(fileName).toUpper();
    for (const SaveFormatRow &row : SaveFormatTable())
        if (ext == QString::fromLatin1(row.extension).toUpper())
            return &row;
    return nullptr;
}

// Examples: depth 32 with JPEG gives 24 (outside 9 ... 31); depth 24 with GIF gives 8; depth 4
// with WMF gives 24; depth 16 with PNG gives 24 (not in its list). BMP, PCX and TIFF pass every
// depth through unchanged.
int SaveBitsPerPixel(const SaveFormatRow &row, int d) {
    const auto oneOf = [d](std::initializer_list<int> depths) {
        for (int depth : depths)
            if (d == depth)
                return true;
        return false;
    };
    switch (row.format) {
    case imaging::FILE_JPEG: return d >= 9 && d <= 31 ? d : 24;
    case imaging::FILE_BMP:
    case imaging::FILE_PCX:
    case imaging::FILE_TIFF: return d;
    case imaging::FILE_GIF: return d >= 1 && d <= 8 ? d : 8;
    case imaging::FILE_WMF:
    case imaging::FILE_EMF: return d == 8 ? 8 : 24;
    case imaging::FILE_XPM:
    case imaging::FILE_TGA: return oneOf({8, 16, 24, 32}) ? d : 24;
    case imaging::FILE_IFF:
    case imaging::FILE_PSD: return d >= 1 && d <= 8 ? d : 24;
    case imaging::FILE_PNG:
    case imaging::FILE_SUNRASTER: return oneOf({1, 4, 8, 24, 32}) ? d : 24;
    case imaging::FILE_PICT: return oneOf({1, 4, 8, 24}) ? d : 24;
    default: return 24;
    }
}

QString SaveAsPath(const QString &chosen, const SaveFormatRow &row) {
    const QString ext = QString::fromLatin1(row.extension);
    // The comparison ignores case, so "x.JPG" with the JPEG row is returned as is rather than
    // becoming "x.JPG.jpg".
    if (ExtractFileExt(chosen).toUpper() == ext.toUpper())
        return chosen;
    return chosen + ext;
}

// ---------------------------------------------------------------- dialogs

QString OpenDialogTitle() {
    return QStringLiteral("이미지 파일 열기");
}

QString SaveDialogTitle() {
    return QStringLiteral("다른이름으로 저장...");
}

QString OpenDialogFilter() {
    return QStringLiteral(
        "All image files "
        "|*.cal;*.img;*.png;*.gif;*.ica;*.jpg;*.jff;*.jtf;*.pct;*.mac;*.msp;*.pcd;*.pcx;*.dcx;*.psd;*.eps;*."
        "ras;"
        "*.tga;*.tif;*.wmf;*.bmp;*.fxs;*.wpg;*.raf;*.cr2"
        // Further formats the codecs read.
        ";*.jpeg;*.jpe;*.jfif;*.tiff;*.dib;*.emf;*.xpm;*.cat;*.iff;*.lbm;*.heic;*.heif;*.webp;*.avif"
        ";*.dng;*.nef;*.nrw;*.arw;*.cr3;*.crw;*.orf;*.rw2;*.pef;*.srw"
        "|Windows & OS2 (*.bmp)|*.bmp;|Meta files (*.wmf)|*.wmf;|Pcx files (*.pcx;*.dcx)|*.pcx;*.dcx|Tif "
        "files "
        "(*.tif)|*.tif;|Gif files (*.gif)|*.gif;|Targa files (*.tga)|*.tga;|Jpeg files "
        "(*.jpg;*.jff;*.jtf)|*.jpg;*.jff;*.jtf;|Photoshop 3.0 (*.psd)|*.psd;|PhotoCD (*.pcd)|*.pcd;|CALS "
        "files "
        "(*.cal)|*.cal;|GEM files (*.img)|*.img;|Compuserve PNG (*.png)|*.png;|IBM IOCA "
        "(*.ica)|*.ica;|Macintosh "
        "PICTURE (*.pct)|*.pct;|MacPaint (*.mac)|*.mac;|Microsoft Paint (*.msp)|*.msp;|Postscript Raster "
        "(*.eps)|*.eps;|SUN Raster (*.ras)|*.ras;|WinFax (*.fxs)|*.fxs;|WordPerfect (*.wpg)|*.wpg;|FujiFilm "
        "RAW "
        "file (*.raf)|*.raf;|Canon RAW file (*.cr2)|*.cr2;");
}

QString SaveDialogFilter() {
    return QStringLiteral(
        "(JPG) Jpeg Files |*.jpg;|(BMP) Windows & OS2 |*.bmp;|(PCX) Pcx Files |*.pcx;|(TIF) Tif Files "
        "|*.tif;|(GIF) CompuServe GIF Files |*.gif;|(WMF) Windows Meta Files |*.wmf;|(EMF) Windows Enhanced "
        "Meta "
        "Files |*.emf;|(XPM) XPicmap Files |*.xpm|(CAT) Interchange Files |*.cat|(PSD) Adobe Photoshop 3.0 "
        "Files "
        "|*.psd|(PNG) Portable Network Graphics Files |*.png|(TGA) TARGA Files |*.tga|(RAS) Sun Raster Files "
        "|*.ras|(PCT) MacPict Files |*.pct|");
}

QString ToDialogFilter(const QString &barFilter) {
    // Matches a final "(...)" group containing no nested parentheses, with surrounding spaces,
    // e.g. " (*.bmp)" at the end of "Windows & OS2 (*.bmp)".
    static const QRegularExpression trailingList(QStringLiteral("\\s*\\([^()]*\\)\\s*$"));
    const QStringList parts = barFilter.split(QLatin1Char('|'));
    QStringList entries;
    // Parts are taken in text/pattern pairs. A lone last part is skipped; this happens when a
    // filter ends in "|", as SaveDialogFilter's 28 parts plus one empty part do.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString text = parts.at(i);
        text.remove(trailingList);
        QStringList patterns = parts.at(i + 1).split(QLatin1Char(';'), Qt::SkipEmptyParts);
        for (QString &pattern : patterns)
            pattern = pattern.trimmed();
        // Example: "Windows & OS2 (*.bmp)" with "*.bmp;" becomes "Windows & OS2 (*.bmp)", the old
        // list removed and the single pattern put back.
        entries << text.trimmed() + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
    }
    return entries.join(QStringLiteral(";;"));
}

// ---------------------------------------------------------------- records

std::string NativePath(const QString &path) {
    // QFile::encodeName converts to the local file-name encoding, which the std::string codec API
    // takes.
    return QFile::encodeName(path).toStdString();
}

bool LoadImageFile(const QString &path, imaging::Bitmap &record) {
    // The record is initialised before the empty-path check, so a failed call never leaves an old
    // picture behind.
    imaging::InitBitmap(record);
    if (path.isEmpty())
        return false;
    // The codecs find the format from the content (camera RAW included) and
    // load at the file's own depth in BGR order.
    return imaging::LoadBitmap(NativePath(path), record, 0, imaging::ORDER_BGR) == imaging::SUCCESS &&
           record.allocated();
}

void NormaliseWorkImage(imaging::Bitmap &record) {
    if (!record.allocated())
        return;
    // Depths below 24 are converted in place to 24 bits in BGR order; 24 and 32 bits are left as
    // loaded.
    if (record.bitsPerPixel < 24)
        imaging::ColorResBitmap(record, record, 24, imaging::CRF_BYTEORDERBGR);
    // Rows are then stored top-down, which the commands and the selection code index by row.
    imaging::ChangeBitmapViewPerspective(record, record, imaging::TOP_LEFT);
}

void TImageDocument::ResetImages() {
    // Both records are freed and then initialised again, the same reset LoadImageFile applies
    // before loading.
    imaging::FreeBitmap(WorkImage);
    imaging::FreeBitmap(OriginalImage);
    imaging::InitBitmap(WorkImage);
    imaging::InitBitmap(OriginalImage);
}

void TImageDocument::CopyToOriginal() {
    imaging::FreeBitmap(OriginalImage);
    // On a failed copy OriginalImage is initialised again, not left as CopyBitmap left it.
    if (imaging::CopyBitmap(OriginalImage, WorkImage) != imaging::SUCCESS)
        imaging::InitBitmap(OriginalImage);
}

} // namespace ovo
