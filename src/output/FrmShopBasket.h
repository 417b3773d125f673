// The basket (TShopBasketForm): the photos collected for the collection
// commands (print order, animated GIF, slide GIF, PDF, saving all at once).
//
// The basket keeps its own JPEG copy of each photo in the basket folder,
// named by UniqueTimeName, and lists their paths in BasketFiles in the order
// of adding. It owns those files: removing an entry deletes its file, and the
// window deletes every listed file when it is destroyed (at program exit).
// Files left in the folder by an earlier run are never read back.
//
// A borderless window docked into the main window's basket page: a 35-pixel
// white button bar above the thumbnail view, whose cells show their position
// in the list (red, counted from 0, so numbers close up after a removal) and
// the file name. Everything asked of the user goes through the UserPrompts
// given to the constructor.
#pragma once

#include "app/uThumbnailView.h"
#include "imaging/bitmap/Bitmap.h"

#include <QStringList>
#include <QWidget>

class QAction;
class QMenu;
class TExifObj;

namespace ovo {
class TImageButton;
class UserPrompts;
} // namespace ovo

class TShopBasketForm : public QWidget {
    Q_OBJECT
public:
    // `folder`: the basket folder (empty: the program's, created when missing).
    explicit TShopBasketForm(ovo::UserPrompts &prompts, QWidget *parent = nullptr,
                             const QString &folder = {});
    // Deletes every listed file that still exists.
    ~TShopBasketForm() override;

    // The photos of the basket, full paths in the order of adding. Read by
    // the GIF maker, the PDF maker and the print-order upload.
    QStringList BasketFiles;
    QString Folder() const { return folder_; }

    // A new file name in the basket folder (UniqueTimeName), used by no file
    // and no entry.
    QString NewBasketPath() const;

    // Saves `image` as a 24-bit JPEG (quality factor 2) into the basket with
    // the comments of `exif` (none: no comments) and lists it. False when
    // nothing was added.
    bool AddImage(const imaging::Bitmap &image, TExifObj *exif);
    // Adds photo files in the given order: a ".JPG" file is copied byte for
    // byte, any other picture is loaded and saved as a 24-bit JPEG. Files that
    // are missing or cannot be read are skipped. Returns how many were added.
    int AddFiles(const QStringList &paths);

    // Shows `paths` in the view, one cell each, in order.
    void RefreshBasketView(const QStringList &paths);

    // "선택삭제": the current selected photo leaves the basket (its file is deleted).
    void ImageSelectDel();
    // "전부삭제": every photo leaves the basket.
    void imgBasketDeleteAllClick();
    // "전부저장": copies every photo into a folder the user picks; a file of
    // the same name there is replaced only when the user agrees.
    void imgBasketDataSaveClick();

    // The main window's commands behind the GIF, slide-GIF and PDF buttons
    // (any may be null: its button stays disabled).
    void SetCommandActions(QAction *animationGif, QAction *slideGif, QAction *makePdf);

    ovo::TThumbnailModel *BasketModel = nullptr;
    ovo::TThumbnailView *BasketThumbView = nullptr;
    ovo::TImageButton *imgBasketDelete = nullptr, *imgBasketDeleteAll = nullptr, *imgBasketDataSave = nullptr,
                      *imgBasketDataSend = nullptr, *imgBasketAnimationGif = nullptr,
                      *btnMakeSlideGif = nullptr, *suiButton1 = nullptr;
    QMenu *popBasket = nullptr;
    QAction *N3 = nullptr, *N4 = nullptr, *N2 = nullptr, *N5 = nullptr, *popMakeGif = nullptr;

    static QString NothingToSaveMessage(); // "저장할 이미지가 존재하지 않습니다."
    static QString SaveFolderTitle();      // "저장 폴더 선택 "
    // Asked before a file of the same name in the chosen folder is replaced.
    static QString OverwriteQuestion(const QString &name);

private:
    void AddToList(const QString &path);
    ovo::UserPrompts &prompts_;
    QString folder_;
};
