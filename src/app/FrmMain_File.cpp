// The document commands: New, Open (dialog, history, command line), Save and
// Save As, the work-history submenu, the caller notification, and the two
// plug-in commands that hand the working image over.
#include "app/FrmMain.h"

#include "app/uWorkspaceView.h"
#include "common/uFunctions.h"
#include "imaging/codecs/Codecs.h"
#include "platform/Folders.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QStandardPaths>

namespace {

// Decodes a UTF-8 literal into a QString, which is how the Korean message texts in this file are
// turned into strings.
QString S(const char *text) {
    return QString::fromUtf8(text);
}

// The hourglass while a file is written.
struct HourglassCursor {
    // The wait cursor stays up from construction until the destructor restores it, so it is lifted
    // on every way out of the enclosing scope, including an exception from the write.
    HourglassCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~HourglassCursor() { QApplication::restoreOverrideCursor(); }
};

} // namespace

// Returns true when the caller may go on and replace the current image, and false when it must
// stop. An unmodified image passes at once, and answering no to the question discards the changes.
bool TMainForm::QuerySaveChangedImage() {
    if (!Modified)
        return true;
    // The flag is cleared before the question, so a "no" answer leaves the image unmodified for
    // the caller that is about to replace it.
    Modified = false;
    if (!Prompts().AskYesNo(ChangedImageQuestion()))
        return true;
    if (SaveImageAs())
        return true;
    // The user asked to keep the changes and they were not saved (dialog
    // cancelled or the save failed): the command stops, the image stays.
    Modified = true;
    return false;
}

// ---------------------------------------------------------------- New and Open

void TMainForm::actFileNewExecute() {
    // Exceptions from the reset are swallowed so the view refresh below still runs.
    try {
        // The document is cleared only when there is an image. A refused save query returns from
        // the whole method, so the refresh below is skipped in that case.
        if (WorkImage.allocated()) {
            if (!QuerySaveChangedImage())
                return;
            // The name, the flag, the selection and the zoom go back to their starting values
            // before the images are reset.
            CurrentFileName.clear();
            Modified = false;
            SelectionRect = imaging::Rect{};
            ZoomPercent = 100;
            ResetStatusBar();
            ResetImages();
        }
    } catch (...) {
    }
    UpdateViewGeometry();
    ScrollPaintBox->update();
    // Undo snapshots of the discarded image must not survive into the new empty document.
    DeleteUndoFiles();
}

void TMainForm::actFileOpenExecute() {
    // The first open starts in the user's pictures folder; later opens start in the folder of the
    // last chosen file.
    try {
        const QString folder = lastOpenFolder_.isEmpty()
                                   ? QStandardPaths::writableLocation(QStandardPaths::PicturesLocation)
                                   : lastOpenFolder_;
        int filterIndex = 0;
        const std::optional<QString> chosen = Prompts().OpenFileName(
            ovo::OpenDialogTitle(), folder, ovo::ToDialogFilter(ovo::OpenDialogFilter()), &filterIndex);
        // A cancelled dialog can give either no value or an empty string, and both end the
        // command.
        if (!chosen || chosen->isEmpty())
            return;
        const QString path = *chosen;
        // The folder is remembered even if the user then refuses to discard the current image.
        lastOpenFolder_ = QFileInfo(path).absolutePath();
        if (!QuerySaveChangedImage())
            return;

        ResetImages();
        // The name is set before the load, so a failed load still leaves it pointing at the chosen
        // file.
        CurrentFileName = path;
        QElapsedTimer clock;
        clock.start();
        if (!LoadImageFile(path, WorkImage)) {
            // The document stays empty; the status panels keep their texts.
            ScrollPaintBox->update();
            return;
        }
        // Camera RAW files carry no comments we keep: nothing of an earlier
        // photo may go into this one's saves.
        if (ovo::IsCameraRaw(path))
            ExifData.ClearItems();
        else
            ExifData.ReadComments(ovo::NativePath(path));
        // The time shown covers only LoadImageFile, because it is read before the normalisation.
        ShowLoadedImageStatus(path, clock.elapsed(), true);
        NormaliseWorkImage(WorkImage);
        // This runs after NormaliseWorkImage, so what it copies is the normalised picture.
        Document.CopyToOriginal();
        ZoomPercent = 100;
        UpdateViewGeometry();
        // The history and its menu gain the path only after a successful load.
        AddToHistory(path);
        RebuildHistoryMenu();
        DeleteUndoFiles();
        SelectPage(0);
        ScrollPaintBox->update();
    } catch (...) {
    }
}

// Opens a file that is already known, as the history menu does. There is no file dialog, no
// history entry and no camera-RAW check, and the name is set whether or not the load succeeds.
void TMainForm::OpenImageFile(const QString &path) {
    try {
        if (!QuerySaveChangedImage())
            return;
        ResetImages();
        QElapsedTimer clock;
        clock.start();
        const bool loaded = LoadImageFile(path, WorkImage);
        CurrentFileName = path;
        if (!loaded) {
            ScrollPaintBox->update();
            return;
        }
        ExifData.ReadComments(ovo::NativePath(path));
        // Doubled backslashes are collapsed for display, so C:\\photos\\a.jpg shows as
        // C:\photos\a.jpg.
        ShowLoadedImageStatus(ovo::ReplaceAll(path, QStringLiteral("\\\\"), QStringLiteral("\\")),
                              clock.elapsed(), true);
        NormaliseWorkImage(WorkImage);
        Document.CopyToOriginal();
        ZoomPercent = 100;
        UpdateViewGeometry();
        ScrollPaintBox->update();
        DeleteUndoFiles();
    } catch (...) {
    }
}

// The start-up open asks nothing and measures nothing: the status shows 0 ms with the false flag,
// and neither the history nor the undo files are touched.
void TMainForm::OpenFromCommandLine(const QString &path) {
    try {
        ResetImages();
        CurrentFileName = path;
        if (!LoadImageFile(path, WorkImage))
            return;
        ExifData.ReadComments(ovo::NativePath(path));
        ShowLoadedImageStatus(path, 0, false);
        NormaliseWorkImage(WorkImage);
        Document.CopyToOriginal();
        ZoomPercent = 100;
        UpdateViewGeometry();
        ScrollPaintBox->update();
    } catch (...) {
    }
}

// ---------------------------------------------------------------- Save and Save As

void TMainForm::actFileSaveExecute() {
    try {
        if (!WorkImage.allocated()) {
            Prompts().ShowMessage(S("저장할 이미지가 없습니다."));
            return;
        }
        // Save writes in place only when the name refers to a file that still exists; a new
        // document or a file deleted since it was opened goes to Save As.
        if (!CurrentFileName.isEmpty() && QFileInfo(CurrentFileName).isFile())
            SaveToSameFile();
        else
            SaveImageAs();
    } catch (...) {
    }
}

void TMainForm::actFileSaveAsExecute() {
    try {
        if (!WorkImage.allocated()) {
            Prompts().ShowMessage(S("저장할 이미지가 없습니다."));
            return;
        }
        SaveImageAs();
    } catch (...) {
    }
}

// Returns SaveBitmap's result code. The chosen depth goes to bits before the write, so the error
// message can show it even when the write fails.
int TMainForm::WriteImage(const QString &path, const ovo::SaveFormatRow &row, int *bits) {
    // The depth depends on the format row and on the working image's current depth.
    const int bitsPerPixel = ovo::SaveBitsPerPixel(row, WorkImage.bitsPerPixel);
    if (bits)
        *bits = bitsPerPixel;
    HourglassCursor hourglass;
    ExifData.WriteComments();
    return imaging::SaveBitmap(ovo::NativePath(path), WorkImage, row.format, bitsPerPixel, 2, 0);
}

// The message shows the result code, only the file-name part of the path, and the colour depth.
void TMainForm::ShowSaveError(int result, const QString &path, int bits) {
    Prompts().ShowMessage(S("이미지를 저장할 수 없습니다. { Error Code -> ") + QString::number(result) +
                          QStringLiteral("}\n\n") + S("파일이름 : ") + QFileInfo(path).fileName() +
                          QStringLiteral("\n") + S("컬러비트 : ") + QString::number(bits));
}

bool TMainForm::SaveToSameFile() {
    // Declining leaves the file and the Modified flag untouched.
    if (!Prompts().AskYesNo(
            S("\"예(Y)\" 버튼을 클릭하시면 원본사진이 편집한 사진으로 바뀝니다. 그래도 저장하시겠습니까?")))
        return false;
    const ovo::SaveFormatRow *row = ovo::SaveRowByFileName(CurrentFileName);
    // A file name whose format has no save row falls back to Save As.
    if (!row)
        return SaveImageAs();
    int bits = 0;
    const int result = WriteImage(CurrentFileName, *row, &bits);
    // Any result of 1 or more counts as written; 0 and negative values are error codes.
    if (result >= 1) {
        Modified = false;
        NotifyCallerAfterSave(CurrentFileName);
        return true;
    }
    // The changes are not on disk: the document stays changed so that closing
    // still offers to save them.
    ShowSaveError(result, CurrentFileName, bits);
    return false;
}

bool TMainForm::SaveImageAs() {
    QString suggestion;
    if (!CurrentFileName.isEmpty()) {
        const QFileInfo current(CurrentFileName);
        // For /pics/cat.jpg the suggestion is /pics/cat, so the dialog adds the extension of the
        // chosen filter.
        suggestion = current.absolutePath() + QLatin1Char('/') + current.completeBaseName();
    } else {
        suggestion = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    }
    int filterIndex = saveFilterIndex_;
    const std::optional<QString> chosen = Prompts().SaveFileName(
        ovo::SaveDialogTitle(), suggestion, ovo::ToDialogFilter(ovo::SaveDialogFilter()), &filterIndex);
    if (!chosen || chosen->isEmpty())
        return false;
    // The dialog's filter index counts from 0 and the rows from 1. Dialog index 2 picks row 3 and
    // is stored back as 2, so the next dialog preselects the same format; an unknown index falls
    // back to row 1.
    const ovo::SaveFormatRow *row = ovo::SaveRowByIndex(filterIndex + 1);
    if (!row)
        row = ovo::SaveRowByIndex(1);
    saveFilterIndex_ = row->index - 1;
    const QString path = ovo::SaveAsPath(*chosen, *row);
    int bits = 0;
    const int result = WriteImage(path, *row, &bits);
    // The path enters the history whatever the write's result.
    AddToHistory(path);
    RebuildHistoryMenu();
    if (result >= 1) {
        Modified = false;
        NotifyCallerAfterSave(path);
        return true;
    }
    ShowSaveError(result, path, bits);
    return false;
}

void TMainForm::NotifyCallerAfterSave(const QString &path) {
    // Notification needs at least two arguments, both non-empty. Only the first is used, converted
    // to the caller's window; the second is checked for emptiness only.
    if (arguments_.size() < 2 || arguments_.at(0).isEmpty() || arguments_.at(1).isEmpty())
        return;
    // A failed notification is swallowed, so a save that was written still returns success.
    try {
        notifier_.NotifyCaller(ovo::CallerWindowFromArgument(arguments_.at(0)), path);
    } catch (...) {
    }
}

// ---------------------------------------------------------------- work history

void TMainForm::AddToHistory(const QString &path) {
    // History errors never stop the open or save that called this.
    try {
        history_.AddToHistory(path);
    } catch (...) {
    }
}

void TMainForm::RebuildHistoryMenu() {
    try {
        // Without a history the submenu keeps its current items.
        if (!history_.Exists())
            return;
        TBXSubmenuItemHistory->clear();
        for (const QString &path : history_.MenuEntries()) {
            // The caption is the path itself: "&" stays a character.
            QAction *item = TBXSubmenuItemHistory->addAction(
                ovo::ReplaceAll(path, QStringLiteral("&"), QStringLiteral("&&")));
            // The unescaped path stays in data(); HistoryItemClick reads it from there.
            item->setData(path);
            item->setStatusTip(TBXSubmenuItemHistory->menuAction()->statusTip());
        }
    } catch (...) {
    }
}

void TMainForm::HistoryItemClick(QAction *item) {
    if (!item)
        return;
    try {
        const QString path = item->data().toString();
        // An entry whose file has gone is reported, and the menu keeps it.
        if (!QFileInfo(path).isFile()) {
            Prompts().ShowMessage(S("파일을 찾을 수 없습니다."));
            return;
        }
        OpenImageFile(path);
        SelectPage(0);
    } catch (...) {
    }
}

// ---------------------------------------------------------------- plug-ins

void TMainForm::actHighClassPaintImageExecute() {
    ovo::TCommandScope command(*this);
    if (!command)
        return;
    // The painted result comes back through a file with a unique time-based name in the basket
    // folder.
    const QString path = ovo::ShoppingBasketFolder() + ovo::UniqueTimeName();
    const Qt::WindowStates states = windowState();
    // The main window is minimised while the paint window runs and put back to its exact earlier
    // state afterwards.
    if (isVisible())
        setWindowState(states | Qt::WindowMinimized);
    const int result = plugins_.CreateDrawForm(&WorkImage, path);
    // Only a non-zero result together with a file on disk leads to loading.
    if (result != 0 && QFileInfo(path).isFile()) {
        // The painted picture replaces the working image only once it loaded.
        imaging::Bitmap painted;
        // The result is loaded into a separate bitmap, so a failed load leaves the working image
        // as it was.
        if (command.Run([&] { return LoadImageFile(path, painted); })) {
            // The orientation is changed in place, with the same bitmap as source and target,
            // before the result is moved into the working image.
            imaging::ChangeBitmapViewPerspective(painted, painted, imaging::TOP_LEFT);
            WorkImage = std::move(painted);
            command.RecordUndo();
        }
    }
    if (isVisible())
        setWindowState(states);
    // The temporary file is removed on every path out of the command.
    QFile::remove(path);
}

void TMainForm::actResultFuncPrintExecute() {
    ovo::TCommandScope command(*this);
    if (!command)
        return;
    // The print window installs a progress callback of its own and leaves
    // none behind: ours goes back on afterwards.
    ProgressCallbackOff();
    try {
        // The native window id is handed to the print window together with a pointer to the
        // working image.
        plugins_.ExecPrintImage(quintptr(winId()), &WorkImage);
    } catch (...) {
    }
    ProgressCallbackOn();
}
