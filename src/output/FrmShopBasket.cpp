/*
 * A frameless widget keeps a "basket" of photos as JPEG files in its own folder. Each added image
 * or file is written under a fresh time-stamp name, then appended both to BasketFiles and to the
 * thumbnail model the view draws. The two lists stay in the same order, so an index in one
 * addresses the other, and a deletion removes the file, the list entry and the model row together.
 * Bar buttons and popup entries share the same slots. Saving copies every basket file into a
 * folder the user picks and asks before overwriting. Listed files are deleted when the form is
 * destroyed.
 */
#include "output/FrmShopBasket.h"

#include "app/ExifObj.h"
#include "app/uDocument.h"
#include "app/uSkinWidgets.h"
#include "common/uFunctions.h"
#include "imaging/codecs/Codecs.h"
#include "platform/Folders.h"
#include "platform/UserPrompts.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QMenu>
#include <QThread>
#include <QVBoxLayout>

namespace {

// Builds strings from UTF-8 literals, which the captions and messages below need.
QString S(const char *text) {
    return QString::fromUtf8(text);
}

ovo::TImageButton *BarButton(const QString &name, const QString &icon, const QString &caption,
                             const QString &hint, QWidget *parent) {
    auto *button = new ovo::TImageButton(icon, 18, parent);
    button->setObjectName(name);
    button->setCaption(caption);
    button->setFixedHeight(29);
    // The minimum width is the caption's advance plus 36 pixels, so the icon and margins fit
    // beside the text.
    button->setMinimumWidth(button->fontMetrics().horizontalAdvance(caption) + 36);
    if (!hint.isEmpty()) {
        button->setToolTip(hint);
        button->setStatusTip(hint);
    }
    return button;
}

// Copies `source` over `target` without ever leaving a half-written target:
// the copy is made beside it and renamed into place.
bool ReplaceByCopy(const QString &source, const QString &target) {
    // A leftover part file is removed first because QFile::copy does not overwrite an existing
    // file.
    const QString part = target + QStringLiteral(".part");
    QFile::remove(part);
    if (!QFile::copy(source, part))
        return false;
    // QFile::rename does not replace an existing file, so the target is removed first; on any
    // failure the part file is deleted so nothing is left beside the target.
    if (QFileInfo::exists(target) && !QFile::remove(target)) {
        QFile::remove(part);
        return false;
    }
    if (!QFile::rename(part, target)) {
        QFile::remove(part);
        return false;
    }
    return true;
}

} // namespace

TShopBasketForm::TShopBasketForm(ovo::UserPrompts &prompts, QWidget *parent, const QString &folder)
    : QWidget(parent), prompts_(prompts) {
    setObjectName(QStringLiteral("ShopBasketForm"));
    setWindowTitle(QStringLiteral("Basket"));
    setWindowFlag(Qt::FramelessWindowHint);
    // The trailing slash lets NewBasketPath append names by plain concatenation; mkpath creates
    // the folder when it is missing.
    folder_ = folder.isEmpty() ? ovo::ShoppingBasketFolder() : ovo::WithTrailingSlash(folder);
    QDir().mkpath(folder_);
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    white.setColor(QPalette::Base, Qt::white);
    setPalette(white);

    // ---- the button bar
    auto *bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("pnlBasketButtons"));
    bar->setFixedHeight(35);
    bar->setAutoFillBackground(true);
    bar->setPalette(white);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(8, 3, 8, 3);
    row->setSpacing(4);
    imgBasketDelete = BarButton(QStringLiteral("imgBasketDelete"), QStringLiteral("delete"), S("선택삭제"),
                                S("선택 삭제 - 선택된 사진을 바구니에서 \"삭제\" 합니다."), bar);
    imgBasketDeleteAll =
        BarButton(QStringLiteral("imgBasketDeleteAll"), QStringLiteral("select-none"), S("전부삭제"),
                  S("전부 삭제 - 임시 보관된 사진 전체를 바구니에서 \"삭제\"합니다."), bar);
    imgBasketDataSave =
        BarButton(QStringLiteral("imgBasketDataSave"), QStringLiteral("file-save"), S("전부저장"),
                  S("전부 저장 - 임시 보관된 사진 전체를 한 꺼번에 \"저장\" 합니다."), bar);
    imgBasketDataSend =
        BarButton(QStringLiteral("imgBasketDataSend"), QStringLiteral("photo-order"), S("사진인화주문"),
                  S("사진인화 주문 - 임시 보관된 사진을  즉시 온라인으로 \"인화주문\" 합니다."), bar);
    // The upload of the print order is not part of the program yet.
    imgBasketDataSend->setEnabled(false);
    imgBasketAnimationGif = BarButton(QStringLiteral("imgBasketAnimationGif"), QStringLiteral("film"),
                                      S("애니메이션 Gif"), {}, bar);
    btnMakeSlideGif =
        BarButton(QStringLiteral("btnMakeSlideGif"), QStringLiteral("slideshow"), S("애니메이션"), {}, bar);
    suiButton1 =
        BarButton(QStringLiteral("suiButton1"), QStringLiteral("document"), S("PDF 만들기"), {}, bar);
    // The two GIF buttons get a green colour set; the PDF button keeps the default.
    const QColor green(0x1E, 0x8C, 0x3A);
    for (ovo::TImageButton *button : {imgBasketAnimationGif, btnMakeSlideGif})
        button->setColors(green, QColor(0x9C, 0xC8, 0xA6), QColor(0xE3, 0xF2, 0xE6),
                          QColor(0xC8, 0xE6, 0xCF));
    // These three start disabled and no slot of this form is connected to them; only
    // SetCommandActions binds outside actions to them.
    for (ovo::TImageButton *button : {imgBasketAnimationGif, btnMakeSlideGif, suiButton1})
        button->setEnabled(false);
    // The stretch keeps the first four buttons on the left and pushes the last three to the right
    // end.
    for (ovo::TImageButton *button :
         {imgBasketDelete, imgBasketDeleteAll, imgBasketDataSave, imgBasketDataSend})
        row->addWidget(button);
    row->addStretch(1);
    for (ovo::TImageButton *button : {imgBasketAnimationGif, btnMakeSlideGif, suiButton1})
        row->addWidget(button);

    // ---- the view
    ovo::TThumbnailStyle style;
    style.thumbHeight = 80;
    style.thumbWidth = 107;
    style.spacing = 10;
    style.selectionColor = QColor(0, 0, 255);
    style.selectionWidth = 3;
    style.selectionFill = Qt::white;
    style.borderWidth = 2;
    style.borderColor = QColor(0xDF, 0xDF, 0xDF);
    style.topCaption = true;
    style.captionLines = 1;
    // Room for a whole time-stamp name.
    style.minCellWidth = fontMetrics().horizontalAdvance(QStringLiteral("PIC20241231_23595999.JPG")) + 12;
    // Basket files are private and short-lived: not for the desktop's cache.
    BasketModel = new ovo::TThumbnailModel(new ovo::TThumbnailLoader(style.thumbWidth, std::nullopt), this);
    BasketThumbView = new ovo::TThumbnailView(BasketModel, style, this);
    BasketThumbView->setObjectName(QStringLiteral("BasketThumbView"));
    // The top caption is the model row itself, so the first thumbnail is numbered 0, and the file
    // name comes from the model at draw time.
    BasketThumbView->BeforeImageDraw = [this](int row, ovo::TThumbnailCaptions &captions) {
        // The position is written anew before each drawing: numbers close up.
        captions.top = QString::number(row);
        captions.topColor = Qt::red;
        captions.lines.push_back({QFileInfo(BasketModel->Path(row)).fileName(), Qt::black});
    };
    // The request signal is answered by the lambda connected at the end of the constructor.
    BasketThumbView->setContextMenuPolicy(Qt::CustomContextMenu);

    // The column holds the bar, then a one-pixel grey rule, then the view, which takes all
    // remaining height.
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(bar);
    auto *line = new QWidget(this);
    line->setFixedHeight(1);
    line->setAutoFillBackground(true);
    QPalette linePal = line->palette();
    linePal.setColor(QPalette::Window, QColor(0xDF, 0xDF, 0xDF));
    line->setPalette(linePal);
    column->addWidget(line);
    column->addWidget(BasketThumbView, 1);

    // ---- the popup
    popBasket = new QMenu(this);
    popBasket->setObjectName(QStringLiteral("popBasket"));
    // The popup entries repeat the bar's commands and are connected to the same slots below.
    N3 = popBasket->addAction(S("비우기 (선택한 사진)"));
    N4 = popBasket->addAction(S("모두 비우기"));
    popBasket->addSeparator();
    N2 = popBasket->addAction(S("전부저장"));
    popMakeGif = popBasket->addAction(S("GIF 만들기"));
    popMakeGif->setEnabled(false); // no command behind it
    N5 = popBasket->addAction(S("사진인화주문"));
    N5->setEnabled(false);

    connect(imgBasketDelete, &QAbstractButton::clicked, this, &TShopBasketForm::ImageSelectDel);
    connect(N3, &QAction::triggered, this, &TShopBasketForm::ImageSelectDel);
    connect(imgBasketDeleteAll, &QAbstractButton::clicked, this, &TShopBasketForm::imgBasketDeleteAllClick);
    connect(N4, &QAction::triggered, this, &TShopBasketForm::imgBasketDeleteAllClick);
    connect(imgBasketDataSave, &QAbstractButton::clicked, this, &TShopBasketForm::imgBasketDataSaveClick);
    connect(N2, &QAction::triggered, this, &TShopBasketForm::imgBasketDataSaveClick);
    // For a scroll view the point arrives in viewport coordinates, so it is mapped from the
    // viewport to global coordinates.
    connect(BasketThumbView, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { popBasket->popup(BasketThumbView->viewport()->mapToGlobal(at)); });
}

TShopBasketForm::~TShopBasketForm() {
    // Each file is removed in its own try, so a failure on one still lets the rest be removed.
    for (const QString &path : std::as_const(BasketFiles))
        try {
            if (QFileInfo::exists(path))
                QFile::remove(path);
        } catch (...) {
        }
}

QString TShopBasketForm::NothingToSaveMessage() {
    return S("저장할 이미지가 존재하지 않습니다.");
}

QString TShopBasketForm::SaveFolderTitle() {
    return S("저장 폴더 선택 ");
}

// %1 becomes the file name.
QString TShopBasketForm::OverwriteQuestion(const QString &name) {
    return S("\"%1\" 파일이 이미 있습니다.\n\n바꾸시겠습니까?").arg(name);
}

void TShopBasketForm::SetCommandActions(QAction *animationGif, QAction *slideGif, QAction *makePdf) {
    // A null action leaves its button unbound.
    if (animationGif)
        imgBasketAnimationGif->bindAction(animationGif);
    if (slideGif)
        btnMakeSlideGif->bindAction(slideGif);
    if (makePdf)
        suiButton1->bindAction(makePdf);
}

// ---------------------------------------------------------------- adding

QString TShopBasketForm::NewBasketPath() const {
    // Time-stamp names are unique once the clock has moved on; a name in use
    // (or taken by another run's file) waits for the next millisecond.
    for (int attempt = 0; attempt < 1000; ++attempt) {
        // A name qualifies only if neither the list nor the disk has it. With up to 1000 tries at
        // 1 ms each the wait stays around a second; an empty result means no name was found, and
        // callers treat that as failure.
        const QString path = folder_ + ovo::UniqueTimeName();
        if (!BasketFiles.contains(path) && !QFileInfo::exists(path))
            return path;
        QThread::msleep(1);
    }
    return {};
}

void TShopBasketForm::AddToList(const QString &path) {
    // Appending to both keeps BasketFiles and the model rows aligned, which ImageSelectDel relies
    // on.
    BasketFiles.append(path);
    BasketModel->Append(path);
}

bool TShopBasketForm::AddImage(const imaging::Bitmap &image, TExifObj *exif) {
    try {
        // An image without pixels is refused before any file name is taken.
        if (!image.allocated())
            return false;
        const QString path = NewBasketPath();
        if (path.isEmpty())
            return false;
        // The comment state is set just before the save: from exif when one is given, else
        // cleared.
        if (exif)
            exif->WriteComments();
        else
            imaging::ClearComments();
        // The file is listed only if the save reports success and the file is actually on disk.
        const int result = imaging::SaveBitmap(ovo::NativePath(path), image, imaging::FILE_JPEG, 24, 2, 0);
        if (result != imaging::SUCCESS || !QFileInfo::exists(path))
            return false;
        AddToList(path);
        return true;
    } catch (...) {
        return false;
    }
}

// Returns how many sources were added; a failing source is skipped, and its own try keeps it from
// stopping the rest.
int TShopBasketForm::AddFiles(const QStringList &paths) {
    int added = 0;
    for (const QString &source : paths) {
        try {
            if (!QFileInfo(source).isFile())
                continue;
            const QString path = NewBasketPath();
            if (path.isEmpty())
                continue;
            // Only a "jpg" suffix, in any case, is copied byte for byte; "jpeg" and other formats
            // are decoded and re-encoded as JPEG.
            if (QFileInfo(source).suffix().toUpper() == QStringLiteral("JPG")) {
                if (!QFile::copy(source, path))
                    continue;
            } else {
                imaging::Bitmap picture;
                // Decoded in BGR order, the layout SaveBitmap is then given.
                if (imaging::LoadBitmap(ovo::NativePath(source), picture, 0, imaging::ORDER_BGR) !=
                    imaging::SUCCESS)
                    continue;
                // The comments of the photo in the workspace belong to that
                // photo, not to this one.
                imaging::ClearComments();
                if (imaging::SaveBitmap(ovo::NativePath(path), picture, imaging::FILE_JPEG, 24, 2, 0) !=
                    imaging::SUCCESS)
                    continue;
            }
            AddToList(path);
            ++added;
        } catch (...) {
        }
    }
    return added;
}

void TShopBasketForm::RefreshBasketView(const QStringList &paths) {
    try {
        // The view already shows these (the adding appends as it goes): the
        // thumbnails it holds are kept.
        bool same = BasketModel->rowCount() == paths.size();
        // Any difference in count or order of paths falls through to a full reload.
        for (int i = 0; same && i < paths.size(); ++i)
            same = BasketModel->Path(i) == paths[i];
        if (same) {
            BasketThumbView->viewport()->update();
            return;
        }
        // Updates are off while the model is refilled, and the catch turns them back on if the
        // refill throws.
        BasketThumbView->setUpdatesEnabled(false);
        BasketModel->SetFiles(paths);
        BasketThumbView->setUpdatesEnabled(true);
    } catch (...) {
        BasketThumbView->setUpdatesEnabled(true);
    }
}

// ---------------------------------------------------------------- removing and saving

void TShopBasketForm::ImageSelectDel() {
    try {
        // The current thumbnail when it is selected, else the last one selected.
        int row = BasketThumbView->CurrentRow();
        // CurrentRow is negative when there is no current item; isRowSelected is asked under the
        // root index.
        if (row < 0 || !BasketThumbView->selectionModel()->isRowSelected(row, {})) {
            const QList<int> selected = BasketThumbView->SelectedRows();
            if (selected.isEmpty())
                return;
            // The last entry of SelectedRows is taken.
            row = selected.last();
        }
        const QString path = BasketModel->Path(row);
        // The index is looked up by path in BasketFiles, and the model row at that same index is
        // removed, which assumes both lists are aligned.
        const int index = int(BasketFiles.indexOf(path));
        // If the file is already gone from disk, the list and the model are left untouched.
        if (path.isEmpty() || index < 0 || !QFileInfo::exists(path))
            return;
        QFile::remove(path);
        BasketFiles.removeAt(index);
        BasketModel->RemoveRow(index);
    } catch (...) {
    }
}

void TShopBasketForm::imgBasketDeleteAllClick() {
    try {
        for (const QString &path : std::as_const(BasketFiles))
            if (QFileInfo::exists(path))
                QFile::remove(path);
    } catch (...) {
    }
    // The list is cleared even if a removal threw. Refreshing with the empty list reloads the
    // model as empty unless it already is.
    BasketFiles.clear();
    RefreshBasketView(BasketFiles);
}

void TShopBasketForm::imgBasketDataSaveClick() {
    try {
        if (BasketFiles.isEmpty()) {
            // An empty basket only shows a message, and no folder is asked for.
            prompts_.ShowMessage(NothingToSaveMessage());
            return;
        }
        const std::optional<QString> chosen = prompts_.FolderName(SaveFolderTitle(), QString());
        // No value or an empty name means the user cancelled.
        if (!chosen || chosen->isEmpty())
            return;
        const QString folder = ovo::WithTrailingSlash(*chosen);
        for (const QString &source : std::as_const(BasketFiles)) {
            if (!QFileInfo::exists(source))
                continue;
            const QString name = QFileInfo(source).fileName();
            const QString target = folder + name;
            // Comparing absolute paths skips a file whose target is itself, which happens when the
            // chosen folder is the basket folder.
            if (QFileInfo(target).absoluteFilePath() == QFileInfo(source).absoluteFilePath())
                continue; // saving into the basket folder itself
            if (QFileInfo::exists(target)) {
                // On "no" the existing file is kept; on "yes" it is replaced through the part-file
                // copy.
                if (prompts_.AskYesNo(OverwriteQuestion(name)))
                    ReplaceByCopy(source, target);
            } else {
                // A new target needs no question, and QFile::copy is enough because nothing exists
                // there to overwrite.
                QFile::copy(source, target);
            }
        }
    } catch (...) {
    }
}
