// The thumbnail page of the main window: a folder tree with its combo and the
// "up" button on the left, a splitter, the thumbnail grid with multi-selection
// and its context menu, and the bottom bar.
//
// The page knows nothing of the main window: the commands it shares
// ("바구니에 담기", the slide show, the print order) are actions handed to
// SetCommandActions, and editing is announced by EditRequested, which the
// owner answers (EditSelectedThumbnail lives with the document).
#pragma once

#include "app/uThumbnailView.h"

#include <QColor>
#include <QString>
#include <QWidget>

class QAction;
class QComboBox;
class QFileSystemModel;
class QLabel;
class QMenu;
class QSplitter;
class QToolButton;
class QTreeView;

namespace ovo {
class TImageButton;
}

class TThumbnailBrowser : public QWidget {
    Q_OBJECT
public:
    // `cacheRoot`: the thumbnails folder of the disk cache (empty: the
    // desktop's, $XDG_CACHE_HOME/thumbnails).
    explicit TThumbnailBrowser(QWidget *parent = nullptr, const QString &cacheRoot = {});

    // The print sizes a picture of width x height allows (its pixel count).
    static QString PrintSizeText(int width, int height);
    // The print-size caption of a cell: PrintSizeText, red when the picture is
    // too small to print ("인화부적절"), grey otherwise; files whose upper-cased
    // extension is not ".JPG" show "사진인화형식 아님" in the colour chosen.
    // Before the size is known (width or height 0) the text is empty.
    static void PrintSizeCaption(const QString &path, int width, int height, QString &text, QColor &color);
    // "선택한 사진이 없습니다."
    static QString NoSelectionMessage();

    // The folder shown (PTShellTreeChange): the tree moves there and the grid
    // is refilled. Errors leave the grid empty.
    void SetFolder(const QString &folder);
    QString CurrentFolder() const { return folder_; }
    // Refills the grid from `folder`: every file whose type we read, in name
    // order; the first thumbnail becomes the current one.
    void FillFromFolder(const QString &folder);
    // The parent of the current folder (UpFolderClick).
    void UpFolderClick();

    int Count() const;
    int SelectedCount() const;
    // The selected files in the order they were selected.
    QStringList SelectedFiles() const;
    // The file of the current thumbnail (the one last clicked); empty when none.
    QString CurrentFile() const;
    void imgThumbSelectAllClick();
    void imgThumbDeSelectClick();

    // The commands of the page's buttons and context menu that belong to
    // other parts of the program (any may be null).
    void SetCommandActions(QAction *sendBasket, QAction *slideShow, QAction *printOrder);

    // Widgets, under the names of the design.
    QComboBox *PTShellCombo = nullptr;
    QToolButton *UpFolder = nullptr;
    QTreeView *PTShellTree = nullptr;
    QFileSystemModel *ShellModel = nullptr;
    QWidget *ImageView = nullptr;
    QSplitter *Splitter = nullptr;
    ovo::TThumbnailModel *ThumbModel = nullptr;
    ovo::TThumbnailView *ThumbView = nullptr;
    QLabel *lblSelectInfo = nullptr, *lblSelectCount = nullptr;
    ovo::TImageButton *imgThumbSelectAll = nullptr, *imgThumbDeSelect = nullptr, *imgThumbSendEdit = nullptr,
                      *imgThumbSlideShow = nullptr, *imgThumbSendPrint = nullptr;
    QMenu *popThumbView = nullptr;
    QAction *popSelectAll = nullptr, *popDeselect = nullptr, *popEdit = nullptr;

signals:
    // "편집하기" or a double click on a thumbnail.
    void EditRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void ThumbViewBeforeImageDraw(int row, ovo::TThumbnailCaptions &captions);
    void UpdateCombo();
    QWidget *CreateBottomBar();

    QString folder_;
    QString reveal_;       // the folder the tree scrolls to once its parents are read
    bool syncing_ = false; // the tree and the combo follow each other
};
