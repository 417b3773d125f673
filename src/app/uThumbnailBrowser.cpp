/*
 * Builds the photo browser page: a folder tree and combo on the left, and on the right a thumbnail
 * grid with a bar of commands, split by a QSplitter. Tree, combo item, typed path and up button
 * all end in SetFolder, which moves the tree (holding syncing_ so its currentChanged does not
 * re-enter), rebuilds the combo and lists the folder's image files into the thumbnail model. Each
 * cell gets its captions from ThumbViewBeforeImageDraw: the file name and, once the size is known,
 * a print-size caption. Edit, select-all and deselect come from buttons, the context menu, double
 * click and Enter; slide show and print order follow actions the owner passes to
 * SetCommandActions.
 */
#include "app/uThumbnailBrowser.h"

#include "app/uSkinWidgets.h"
#include "imaging/codecs/Codecs.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSplitter>
#include <QStandardPaths>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

// Turns the UTF-8 literals of the captions into QString.
QString S(const char *text) {
    return QString::fromUtf8(text);
}

const QColor kGrey(0x80, 0x80, 0x80);

// The cell's picture box, and the thumbnails made for it: the desktop
// cache's "normal" size, or its "large" one on high-density screens so that
// the pictures stay sharp there.
constexpr int kThumbBox = 128;
int ThumbnailSide(const QWidget *widget) {
    // Any ratio above 1, such as 1.25, takes 256; the cell's box stays 128 logical pixels either
    // way.
    return widget->devicePixelRatioF() > 1.0 ? 256 : 128;
}

// A menu entry with its own caption that runs `target` and follows its
// enabled state and hint.
QAction *Proxy(QObject *parent, const QString &caption, QAction *target) {
    // A null target gives a disabled entry with nothing connected.
    auto *action = new QAction(caption, parent);
    if (!target) {
        action->setEnabled(false);
        return action;
    }
    // Copies the enabled state and status tip now and on each change; triggering the entry
    // triggers the target.
    const auto sync = [action, target] {
        action->setEnabled(target->isEnabled());
        action->setStatusTip(target->statusTip());
    };
    sync();
    QObject::connect(target, &QAction::changed, action, sync);
    QObject::connect(action, &QAction::triggered, target, &QAction::trigger);
    return action;
}

// Whether the grid shows a file: the formats our codecs read, by extension
// (the folder is listed without opening its files).
bool IsBrowsableImage(const QFileInfo &file) {
    // By suffix alone, without opening the file; PDF is known to FormatFromExtension but kept out
    // of the grid.
    const int format = imaging::FormatFromExtension(file.suffix().toStdString());
    return format != imaging::FILE_UNKNOWN && format != imaging::FILE_PDF;
}

ovo::TImageButton *BarButton(const QString &icon, const QString &caption, QWidget *parent) {
    auto *button = new ovo::TImageButton(icon, 18, parent);
    button->setCaption(caption);
    button->setFixedHeight(28);
    // Matches TImageButton's sizeHint for an 18-pixel icon: 18 + 10 of padding + caption + 8 =
    // caption + 36.
    button->setMinimumWidth(button->fontMetrics().horizontalAdvance(caption) + 36);
    return button;
}

} // namespace

TThumbnailBrowser::TThumbnailBrowser(QWidget *parent, const QString &cacheRoot) : QWidget(parent) {
    setObjectName(QStringLiteral("ThumbnailBrowser"));
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    white.setColor(QPalette::Base, Qt::white);
    setPalette(white);

    // ---- left panel: combo, up button, tree, preview area
    auto *left = new QWidget(this);
    left->setObjectName(QStringLiteral("pnlThumbLeft"));
    left->setMinimumWidth(100);
    auto *leftColumn = new QVBoxLayout(left);
    leftColumn->setContentsMargins(6, 6, 0, 6);
    leftColumn->setSpacing(4);
    auto *comboRow = new QHBoxLayout;
    comboRow->setSpacing(2);
    PTShellCombo = new QComboBox(left);
    PTShellCombo->setObjectName(QStringLiteral("PTShellCombo"));
    PTShellCombo->setEditable(true);
    // Typed text never becomes an item; Enter is handled by the returnPressed connection below.
    PTShellCombo->setInsertPolicy(QComboBox::NoInsert);
    PTShellCombo->setMinimumContentsLength(8);
    PTShellCombo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    comboRow->addWidget(PTShellCombo, 1);
    UpFolder = new QToolButton(left);
    UpFolder->setObjectName(QStringLiteral("UpFolder"));
    UpFolder->setIcon(
        QIcon(ovo::OvoIcon(QStringLiteral("folder-up"), 20, QColor(0x33, 0x3D, 0x4D), devicePixelRatioF())));
    UpFolder->setToolTip(S("상위 폴더로 이동"));
    UpFolder->setStatusTip(S("상위 폴더로 이동"));
    UpFolder->setAutoRaise(true);
    comboRow->addWidget(UpFolder);
    leftColumn->addLayout(comboRow);

    ShellModel = new QFileSystemModel(this);
    // Folders and drives only; the grid lists the files.
    ShellModel->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    // An empty root path makes the whole file system reachable through index().
    ShellModel->setRootPath(QString());
    PTShellTree = new QTreeView(left);
    PTShellTree->setObjectName(QStringLiteral("PTShellTree"));
    PTShellTree->setModel(ShellModel);
    // Only the name column stays visible.
    for (int column = 1; column < ShellModel->columnCount(); ++column)
        PTShellTree->hideColumn(column);
    PTShellTree->setHeaderHidden(true);
    PTShellTree->setFrameShape(QFrame::NoFrame);
    PTShellTree->setAnimated(false);
    // The filter swallows the tree's keys (see eventFilter).
    PTShellTree->installEventFilter(this);
    leftColumn->addWidget(PTShellTree, 1);

    ImageView = new QWidget(left);
    ImageView->setObjectName(QStringLiteral("ImageView"));
    ImageView->setAutoFillBackground(true);
    ImageView->setPalette(white);
    ImageView->setFixedHeight(120);
    leftColumn->addWidget(ImageView);

    // ---- the grid
    ovo::TThumbnailStyle style;
    style.thumbWidth = style.thumbHeight = kThumbBox;
    style.spacing = 10;
    style.selectionWidth = 1;
    style.selectionColor = QColor(0x0C, 0x60, 0xB0); // 0xB0600C
    style.borderWidth = 2;
    style.borderColor = QColor(0xDF, 0xDF, 0xDF);
    style.captionLines = 2;
    // The side is taken once, from this widget's ratio at construction, and given to both loader
    // and cache.
    const int side = ThumbnailSide(this);
    auto *loader = new ovo::TThumbnailLoader(side, ovo::TThumbnailCache(side, cacheRoot));
    ThumbModel = new ovo::TThumbnailModel(loader, this);
    auto *right = new QWidget(this);
    auto *rightColumn = new QVBoxLayout(right);
    rightColumn->setContentsMargins(0, 0, 0, 0);
    rightColumn->setSpacing(0);
    ThumbView = new ovo::TThumbnailView(ThumbModel, style, right);
    ThumbView->setObjectName(QStringLiteral("ThumbView"));
    // Captions are built per row just before the cell is drawn.
    ThumbView->BeforeImageDraw = [this](int row, ovo::TThumbnailCaptions &captions) {
        ThumbViewBeforeImageDraw(row, captions);
    };
    ThumbView->setContextMenuPolicy(Qt::CustomContextMenu);
    ThumbView->installEventFilter(this);
    rightColumn->addWidget(ThumbView, 1);
    // CreateBottomBar creates the imgThumb buttons, so it has to run before the connections below
    // use them.
    rightColumn->addWidget(CreateBottomBar());

    Splitter = new QSplitter(Qt::Horizontal, this);
    Splitter->setObjectName(QStringLiteral("Splitter"));
    Splitter->setHandleWidth(5);
    Splitter->setChildrenCollapsible(false); // a side below 100 pixels is refused
    Splitter->setStyleSheet(QStringLiteral("QSplitter::handle { background: white; }"));
    Splitter->addWidget(left);
    Splitter->addWidget(right);
    Splitter->setStretchFactor(0, 0);
    Splitter->setStretchFactor(1, 1);
    Splitter->setSizes({240, 800});
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Splitter);

    popThumbView = new QMenu(this);
    popThumbView->setObjectName(QStringLiteral("popThumbView"));
    popSelectAll = new QAction(S("전체선택"), this);
    popDeselect = new QAction(S("전체해제"), this);
    popEdit = new QAction(S("편집하기"), this);
    // Needs the three pop actions just made; until the owner passes real actions the menu holds
    // three disabled proxies after them.
    SetCommandActions(nullptr, nullptr, nullptr);

    // ---- wiring
    connect(popSelectAll, &QAction::triggered, this, &TThumbnailBrowser::imgThumbSelectAllClick);
    connect(popDeselect, &QAction::triggered, this, &TThumbnailBrowser::imgThumbDeSelectClick);
    connect(popEdit, &QAction::triggered, this, &TThumbnailBrowser::EditRequested);
    connect(imgThumbSelectAll, &QAbstractButton::clicked, this, &TThumbnailBrowser::imgThumbSelectAllClick);
    connect(imgThumbDeSelect, &QAbstractButton::clicked, this, &TThumbnailBrowser::imgThumbDeSelectClick);
    connect(imgThumbSendEdit, &QAbstractButton::clicked, this, &TThumbnailBrowser::EditRequested);
    // Double click edits whatever is current; the signal's index is not used.
    connect(ThumbView, &QAbstractItemView::doubleClicked, this, [this] { emit EditRequested(); });
    connect(ThumbView, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { popThumbView->popup(ThumbView->viewport()->mapToGlobal(at)); });
    // The tree reads folders in the background: the current one is brought
    // into view once its parent has been read.
    connect(ShellModel, &QFileSystemModel::directoryLoaded, this, [this](const QString &path) {
        // Comparing with a trailing slash keeps "/a/bc" from counting as a parent of "/a/b".
        // Example: reveal_ "/a/b/c" matches loads of "/", "/a", "/a/b" and "/a/b/c" itself.
        const QString parent = path.endsWith(QLatin1Char('/')) ? path : path + QLatin1Char('/');
        if (reveal_.isEmpty() || !(reveal_ + QLatin1Char('/')).startsWith(parent))
            return;
        // After the model's own (deferred) sorting of what it read.
        QTimer::singleShot(100, this, [this] {
            // Scrolls to the tree's current index, not reveal_, so it follows whatever is current
            // when the timer fires.
            if (PTShellTree->currentIndex().isValid())
                PTShellTree->scrollTo(PTShellTree->currentIndex(), QAbstractItemView::PositionAtCenter);
        });
        // reveal_ clears once the folder itself or its parent has been read; later loads then
        // return early.
        if (QDir(reveal_).absolutePath() == path || QFileInfo(reveal_).absolutePath() == path)
            reveal_.clear();
    });
    connect(UpFolder, &QToolButton::clicked, this, &TThumbnailBrowser::UpFolderClick);
    connect(PTShellTree->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &current) {
                // syncing_ is true while SetFolder sets the index itself, which would otherwise
                // call SetFolder again.
                if (!syncing_ && current.isValid())
                    SetFolder(ShellModel->filePath(current));
            });
    connect(PTShellCombo, &QComboBox::activated, this, [this](int index) {
        // Items without a path in their data are ignored.
        const QString folder = PTShellCombo->itemData(index).toString();
        if (!folder.isEmpty())
            SetFolder(folder);
    });
    connect(PTShellCombo->lineEdit(), &QLineEdit::returnPressed, this, [this] {
        // A typed path that is no folder puts the combo back to the current folder.
        const QString typed = QDir::fromNativeSeparators(PTShellCombo->currentText().trimmed());
        if (QFileInfo(typed).isDir())
            SetFolder(typed);
        else
            UpdateCombo();
    });
}

QString TThumbnailBrowser::PrintSizeText(int width, int height) {
    // Pixel count in 64 bits, negatives taken as 0. Example: 1600 x 1200 = 1920000 reaches the
    // third step; 800 x 600 = 480000 is the smallest that still gets a size; fewer pixels get the
    // caption PrintSizeCaption colours red.
    const qint64 n = qint64(std::max(width, 0)) * std::max(height, 0);
    if (n >= 3145728)
        return S("10 X 15 인화가능");
    if (n >= 2880000)
        return S("10 X 12 인화가능");
    if (n >= 1920000)
        return S("8 X 10 인화가능");
    if (n >= 1310720)
        return S("5 X 7 인화가능");
    if (n >= 1228800)
        return S("D6 인화가능");
    if (n >= 786432)
        return S("4 X 6/D5 인화가능");
    if (n >= 480000)
        return S("3 X 5/D3 인화가능");
    return S("인화부적절");
}

void TThumbnailBrowser::PrintSizeCaption(const QString &path, int width, int height, QString &text,
                                         QColor &color) {
    text = PrintSizeText(width, height);
    // Red only for the lowest caption; compared by text, so it must match PrintSizeText's literal.
    color = text == S("인화부적절") ? QColor(Qt::red) : kGrey;
    // Anything but a .jpg suffix in any case, .jpeg and a name without a dot included, replaces
    // the text while keeping the colour chosen above.
    if (QFileInfo(path).suffix().toUpper() != QStringLiteral("JPG") || !path.contains(QLatin1Char('.')))
        text = S("사진인화형식 아님");
}

QString TThumbnailBrowser::NoSelectionMessage() {
    return S("선택한 사진이 없습니다.");
}

void TThumbnailBrowser::ThumbViewBeforeImageDraw(int row, ovo::TThumbnailCaptions &captions) {
    const QString path = ThumbModel->Path(row);
    captions.lines.push_back({QFileInfo(path).fileName(), Qt::black});
    const auto state = ThumbModel->RowState(row);
    // Rows not yet loaded get an empty second line; failed rows still get a caption from whatever
    // size the model reports.
    if (state != ovo::TThumbnailModel::Loaded && state != ovo::TThumbnailModel::Failed) {
        captions.lines.push_back({QString(), kGrey}); // the size is not known yet
        return;
    }
    ovo::TThumbnailCaptions::Line line;
    PrintSizeCaption(path, ThumbModel->ImageWidth(row), ThumbModel->ImageHeight(row), line.text, line.color);
    captions.lines.push_back(line);
}

QWidget *TThumbnailBrowser::CreateBottomBar() {
    auto *bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("pnlThumbBottom"));
    bar->setAutoFillBackground(true);
    QPalette pal = bar->palette();
    pal.setColor(QPalette::Window, QColor(0xF3, 0xF5, 0xF8));
    bar->setPalette(pal);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(8, 4, 8, 4);
    row->setSpacing(4);
    lblSelectInfo = new QLabel(bar);
    lblSelectInfo->setObjectName(QStringLiteral("lblSelectInfo"));
    lblSelectCount = new QLabel(bar);
    lblSelectCount->setObjectName(QStringLiteral("lblSelectCount"));
    row->addWidget(lblSelectInfo);
    row->addWidget(lblSelectCount);
    auto *note = new QLabel(S("개별선택 ( Ctrl + 마우스버튼 ) "), bar);
    note->setObjectName(QStringLiteral("lblSelectNote"));
    QPalette notePal = note->palette();
    notePal.setColor(QPalette::WindowText, QColor(0x55, 0x5E, 0x6B));
    note->setPalette(notePal);
    row->addWidget(note);
    row->addStretch(1);
    imgThumbSelectAll = BarButton(QStringLiteral("select-all"), S("전체선택"), bar);
    imgThumbSelectAll->setObjectName(QStringLiteral("imgThumbSelectAll"));
    imgThumbDeSelect = BarButton(QStringLiteral("select-none"), S("전체해제"), bar);
    imgThumbDeSelect->setObjectName(QStringLiteral("imgThumbDeSelect"));
    imgThumbSendEdit = BarButton(QStringLiteral("edit"), S("편집하기"), bar);
    imgThumbSendEdit->setObjectName(QStringLiteral("imgThumbSendEdit"));
    imgThumbSlideShow = BarButton(QStringLiteral("slideshow"), S("슬라이드쇼"), bar);
    imgThumbSlideShow->setObjectName(QStringLiteral("imgThumbSlideShow"));
    imgThumbSendPrint = BarButton(QStringLiteral("photo-order"), S("사진인화주문"), bar);
    imgThumbSendPrint->setObjectName(QStringLiteral("imgThumbSendPrint"));
    // Disabled until SetCommandActions binds an action, whose state they then follow.
    imgThumbSlideShow->setEnabled(false);
    imgThumbSendPrint->setEnabled(false);
    // Added after the stretch, so they sit at the right end in this order.
    for (QWidget *button :
         {static_cast<QWidget *>(imgThumbSelectAll), static_cast<QWidget *>(imgThumbDeSelect),
          static_cast<QWidget *>(imgThumbSendEdit), static_cast<QWidget *>(imgThumbSlideShow),
          static_cast<QWidget *>(imgThumbSendPrint)})
        row->addWidget(button);
    return bar;
}

void TThumbnailBrowser::SetCommandActions(QAction *sendBasket, QAction *slideShow, QAction *printOrder) {
    // A null action leaves that button's binding and state as they were.
    if (slideShow)
        imgThumbSlideShow->bindAction(slideShow);
    if (printOrder)
        imgThumbSendPrint->bindAction(printOrder);
    // Every action but the three fixed ones, the previous proxies, is dropped; the menu is then
    // rebuilt in a fixed order.
    for (QAction *old : popThumbView->actions())
        if (old != popSelectAll && old != popDeselect && old != popEdit)
            old->deleteLater();
    popThumbView->clear();
    popThumbView->addAction(popSelectAll);
    popThumbView->addAction(popDeselect);
    popThumbView->addAction(popEdit);
    // Proxies carry this menu's captions but run the owner's actions; a null action gives a
    // disabled entry.
    popThumbView->addAction(Proxy(popThumbView, S("바구니에 담기"), sendBasket));
    popThumbView->addAction(Proxy(popThumbView, S("사진인화주문"), printOrder));
    popThumbView->addAction(Proxy(popThumbView, S("슬라이드쇼"), slideShow));
}

bool TThumbnailBrowser::eventFilter(QObject *watched, QEvent *event) {
    // The tree changes only by the mouse and the combo: its keys do nothing.
    if (watched == PTShellTree && (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease))
        return true;
    // Enter on the grid edits, as a double click does.
    if (watched == ThumbView && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Return and keypad Enter both edit; other keys reach the view.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            emit EditRequested();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// ---------------------------------------------------------------- folders

void TThumbnailBrowser::SetFolder(const QString &folder) {
    // Files, missing paths and empty strings are ignored; the folder is stored absolute and
    // cleaned, so "/a/b/.." becomes "/a".
    try {
        const QFileInfo info(folder);
        if (!info.isDir())
            return;
        folder_ = QDir::cleanPath(info.absoluteFilePath());
        syncing_ = true;
        const QModelIndex index = ShellModel->index(folder_);
        if (index.isValid()) {
            PTShellTree->setCurrentIndex(index);
            PTShellTree->expand(index);
            PTShellTree->scrollTo(index, QAbstractItemView::PositionAtCenter);
        }
        // Marks the folder so directoryLoaded re-centres the tree once the folders on its path
        // have been read.
        reveal_ = folder_;
        // Cleared before the combo and grid update; the catch clears it too, so a throw cannot
        // leave the tree's signal muted.
        syncing_ = false;
        UpdateCombo();
        FillFromFolder(folder_);
    } catch (...) {
        syncing_ = false;
    }
}

void TThumbnailBrowser::UpdateCombo() {
    // Blocks activated while rebuilding, so filling the combo does not call SetFolder.
    const QSignalBlocker block(PTShellCombo);
    PTShellCombo->clear();
    // The current folder's chain from the root, then the usual places.
    QStringList chain;
    // Walks up with cdUp and prepends, so the chain runs root first: "/home/u/pics" gives "/",
    // "/home", "/home/u", "/home/u/pics". An empty folder_ skips the loop.
    for (QDir dir(folder_); !folder_.isEmpty();) {
        chain.prepend(dir.absolutePath());
        if (dir.isRoot() || !dir.cdUp())
            break;
    }
    int depth = 0, current = -1;
    for (const QString &path : chain) {
        const QString name = QDir(path).isRoot() ? QDir::toNativeSeparators(path) : QDir(path).dirName();
        PTShellCombo->addItem(style()->standardIcon(QStyle::SP_DirIcon),
                              QString(depth * 2, QLatin1Char(' ')) + name, path);
        // Ends as the last chain item, the folder itself; stays -1 when the chain is empty.
        current = PTShellCombo->count() - 1;
        ++depth;
    }
    const QString places[] = {QDir::homePath(),
                              QStandardPaths::writableLocation(QStandardPaths::PicturesLocation)};
    bool separated = false;
    for (const QString &place : places) {
        // Home and Pictures are added unless empty, already in the chain or not a folder; one
        // separator goes before the first one added.
        if (place.isEmpty() || chain.contains(place) || !QFileInfo(place).isDir())
            continue;
        if (!separated && PTShellCombo->count() > 0)
            PTShellCombo->insertSeparator(PTShellCombo->count());
        separated = true;
        PTShellCombo->addItem(style()->standardIcon(QStyle::SP_DirHomeIcon), QDir(place).dirName(), place);
    }
    PTShellCombo->setCurrentIndex(current);
    // The edit shows the full native path rather than the current item's indented name.
    PTShellCombo->setEditText(QDir::toNativeSeparators(folder_));
}

void TThumbnailBrowser::UpFolderClick() {
    QDir dir(folder_);
    // No folder, or already at the root: nothing happens.
    if (folder_.isEmpty() || dir.isRoot() || !dir.cdUp())
        return;
    SetFolder(dir.absolutePath());
}

void TThumbnailBrowser::FillFromFolder(const QString &folder) {
    QStringList paths;
    try {
        // Hidden and system files are included, folders are not; sorted by name ignoring case.
        const QFileInfoList entries = QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System,
                                                                 QDir::Name | QDir::IgnoreCase);
        paths.reserve(entries.size());
        for (const QFileInfo &entry : entries)
            if (IsBrowsableImage(entry))
                paths.append(entry.absoluteFilePath());
    } catch (...) {
        paths.clear();
    }
    // An empty list is passed too, which clears the grid.
    ThumbModel->SetFiles(paths);
    if (!paths.isEmpty())
        ThumbView->selectionModel()->setCurrentIndex(ThumbModel->index(0), QItemSelectionModel::NoUpdate);
}

// ---------------------------------------------------------------- selection

int TThumbnailBrowser::Count() const {
    return ThumbModel->rowCount();
}

int TThumbnailBrowser::SelectedCount() const {
    return ThumbView->SelectedCount();
}

QStringList TThumbnailBrowser::SelectedFiles() const {
    QStringList files;
    // Paths follow the order SelectedRows gives.
    for (int row : ThumbView->SelectedRows())
        files.append(ThumbModel->Path(row));
    return files;
}

QString TThumbnailBrowser::CurrentFile() const {
    return ThumbModel->Path(ThumbView->CurrentRow());
}

void TThumbnailBrowser::imgThumbSelectAllClick() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Handles pending paint events but no input, so the wait cursor appears before the selection
    // runs.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    ThumbView->selectAll();
    QApplication::restoreOverrideCursor();
}

void TThumbnailBrowser::imgThumbDeSelectClick() {
    ThumbView->clearSelection();
}
