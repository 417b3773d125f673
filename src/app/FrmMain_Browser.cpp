// The thumbnail browser and the basket.
#include "app/FrmMain.h"

#include "app/uThumbnailBrowser.h"
#include "output/FrmShopBasket.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QStackedWidget>
#include <QStandardPaths>

// Puts the thumbnail browser into a margin-free layout on its page and hands it the shared basket,
// slideshow and web-print actions.
void TMainForm::ConnectBrowserCommands() {
    auto *page = new QHBoxLayout(tshtThumbNail);
    page->setContentsMargins(0, 0, 0, 0);
    ThumbnailBrowser = new TThumbnailBrowser(tshtThumbNail);
    page->addWidget(ThumbnailBrowser);
    ThumbnailBrowser->SetCommandActions(actResultFuncSendBasket, actResultFuncSlideShow, ResultWebPrint);
    connect(ThumbnailBrowser, &TThumbnailBrowser::EditRequested, this, [this] { imgThumbSendEditClick(); });
    // The first visit of the page shows the user's pictures.
    connect(pgctlMainWorkSpace, &QStackedWidget::currentChanged, this, [this](int index) {
        // Only the switch to page 1 matters, and only while the browser has no folder. Later
        // visits keep whatever folder the user reached.
        if (index != 1 || !ThumbnailBrowser->CurrentFolder().isEmpty())
            return;
        QString start = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
        // If the pictures location is empty or not a directory, the home directory is used
        // instead.
        if (start.isEmpty() || !QFileInfo(start).isDir())
            start = QDir::homePath();
        ThumbnailBrowser->SetFolder(start);
    });

    connect(actResultFuncSendBasket, &QAction::triggered, this, [this] { actResultFuncSendBasketExecute(); });
    actResultFuncSendBasket->setEnabled(true);
}

void TMainForm::DockBasketWindow() {
    // The basket form is created once. Later calls return early, so a second form is never added
    // to the dock.
    if (ShopBasketForm)
        return;
    ShopBasketForm = new TShopBasketForm(Prompts(), pnlDockShopBasket);
    pnlDockShopBasket->layout()->addWidget(ShopBasketForm);
    ShopBasketForm->SetCommandActions(actHighClassAnimationGif, actHighClassSlideGif,
                                      actHighClassMakePDFfile);
    ShopBasketForm->show();
}

const QStringList &TMainForm::BasketFiles() const {
    // Before the basket exists, callers get a static empty list, so the returned reference is
    // always valid.
    static const QStringList none;
    return ShopBasketForm ? ShopBasketForm->BasketFiles : none;
}

void TMainForm::actResultFuncSendBasketExecute() {
    ProgressCallbackOff();
    try {
        // Without a basket nothing is added, but the method still switches to page 2.
        if (ShopBasketForm) {
            // On page 0 the working image goes in with its EXIF data. On page 1 the browser's
            // selected files go in. Nothing is added from any other page.
            if (ActivePage() == 0 && WorkImage.allocated())
                ShopBasketForm->AddImage(WorkImage, &ExifData);
            else if (ActivePage() == 1 && ThumbnailBrowser && ThumbnailBrowser->SelectedCount() > 0)
                ShopBasketForm->AddFiles(ThumbnailBrowser->SelectedFiles());
            // The basket view is redrawn only when not already on page 2.
            if (ActivePage() != 2)
                ShopBasketForm->RefreshBasketView(ShopBasketForm->BasketFiles);
        }
    } catch (...) {
    }
    SelectPage(2);
    ProgressCallbackOn();
}

void TMainForm::imgThumbSendEditClick() {
    // With no browser or no selection, the user gets the browser's no-selection message and
    // nothing opens.
    if (!ThumbnailBrowser || ThumbnailBrowser->SelectedCount() == 0) {
        Prompts().ShowMessage(TThumbnailBrowser::NoSelectionMessage());
        return;
    }
    EditSelectedThumbnail();
}

void TMainForm::EditSelectedThumbnail() {
    try {
        const QString path = ThumbnailBrowser ? ThumbnailBrowser->CurrentFile() : QString();
        if (!path.isEmpty()) {
            bool open = true;
            if (Modified) {
                // Cleared before asking, and set again only if the user chose to save and the save
                // failed. If the user answers no, the changes are dropped when the new file opens.
                Modified = false;
                if (Prompts().AskYesNo(ChangedImageQuestion())) {
                    // The picture is saved to the same file when CurrentFileName names an existing
                    // file; otherwise the user is asked for a name.
                    const bool saved = !CurrentFileName.isEmpty() && QFileInfo(CurrentFileName).isFile()
                                           ? SaveToSameFile()
                                           : SaveImageAs();
                    // Changes the user wanted kept and that are not on disk
                    // stay in the workspace.
                    if (!saved) {
                        Modified = true;
                        open = false;
                    }
                }
            }
            if (open)
                OpenImageFile(path);
        }
    } catch (...) {
    }
    // The editor page is shown on every path, including when nothing opened or an exception
    // occurred.
    SelectPage(0);
}
