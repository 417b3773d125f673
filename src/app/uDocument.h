// The editor's one document: the working image, its original, the file it
// came from and whether it has unsaved changes; the save-format table and the
// texts of the open and save dialogs. No widgets: the main window composes a
// TImageDocument and the tests use it alone.
#pragma once

#include "imaging/bitmap/Bitmap.h"

#include <QString>

#include <array>

namespace ovo {

// ---------------------------------------------------------------- save table

// One row of the Save As dialog's filter: its 1-based index, the extension it
// writes and the codec's format number.
struct SaveFormatRow {
    int index;
    const char *extension; // ".jpg"
    int format;            // imaging::FileFormat
};

// The fourteen rows, in filter order (JPEG, BMP, PCX, TIF, GIF, WMF, EMF, XPM,
// CAT, PSD, PNG, TGA, RAS, PCT).
const std::array<SaveFormatRow, 14> &SaveFormatTable();
// The row of a 1-based filter index; null when out of range.
const SaveFormatRow *SaveRowByIndex(int index);
// The row whose extension equals the file name's upper-cased extension
// (".JPG" ... ".PCT"); null for any other (".jff", ".jpeg", none).
const SaveFormatRow *SaveRowByFileName(const QString &fileName);
// The bits per pixel handed to the codec when a picture of depth `depth` is
// saved with `row` (JPEG: depth for 9 ... 31, else 24; GIF: depth for 1 ... 8,
// else 8; and so on).
int SaveBitsPerPixel(const SaveFormatRow &row, int depth);
// The path Save As writes: `chosen`, with the row's extension appended when
// its upper-cased extension differs from the row's ("x.png" with the JPEG row
// gives "x.png.jpg", "x.JPG" stays).
QString SaveAsPath(const QString &chosen, const SaveFormatRow &row);

// ---------------------------------------------------------------- dialogs

QString OpenDialogTitle(); // "이미지 파일 열기"
QString SaveDialogTitle(); // "다른이름으로 저장..."
// The filters in the program's own "text|patterns|text|patterns" form. The
// open filter's "All image files" also lists the further formats our codecs
// read (JPEG and TIFF spellings, HEIC, WebP, AVIF, camera RAW).
QString OpenDialogFilter();
QString SaveDialogFilter();
// "text|patterns|..." turned into a file dialog's "text (p1 p2);;..." form;
// a parenthesised pattern list already ending the text is replaced, so each
// entry shows its patterns once. Entries keep their order (index i stays i).
QString ToDialogFilter(const QString &barFilter);

// ---------------------------------------------------------------- records

// Loads the file into `record` (emptied first) at its own depth; true when
// it holds pixels afterwards. The format is found from the content.
bool LoadImageFile(const QString &path, imaging::Bitmap &record);
// Brings a picture below 24 bits to 24 and stores it top-left.
void NormaliseWorkImage(imaging::Bitmap &record);
// The path in the encoding the codecs take.
std::string NativePath(const QString &path);

class TImageDocument {
public:
    imaging::Bitmap WorkImage;     // every command reads and changes it in place
    imaging::Bitmap OriginalImage; // a copy of the image as last opened, pasted or captured
    QString CurrentFileName;       // the opened file; empty after New and after a paste
    bool Modified = false;         // changes not yet saved

    bool HasImage() const { return WorkImage.allocated(); }
    // Frees the pixels of both records.
    void ResetImages();
    // OriginalImage becomes an independent copy of WorkImage.
    void CopyToOriginal();
};

} // namespace ovo
