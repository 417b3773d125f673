/*
 * Builds the modal About dialog: a header with logo and title, a scroll area whose wrapped
 * description a timer slides upward a pixel at a time, a list of release lines newest first, and
 * an OK button that accepts. The constructor creates the timer, but only showEvent starts it,
 * after centring the dialog over its owner, so the scrolling begins when the dialog appears.
 */
#include "app/FrmAbout.h"

#include "app/uSkinWidgets.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Release dates and versions, oldest first.
struct Release {
    int year, month, day;
    const char *version;
};
// Must stay oldest first: VersionHistory prepends each entry, so the list shows the reverse of
// this table's order.
constexpr Release kReleases[] = {
    {2003, 3, 10, "1.00"},  {2003, 4, 2, "1.01"},   {2003, 4, 28, "1.02"},  {2003, 5, 19, "1.10"},
    {2003, 6, 16, "1.11"},  {2003, 7, 21, "1.20"},  {2003, 8, 25, "1.21"},  {2003, 9, 22, "1.30"},
    {2003, 10, 20, "1.31"}, {2003, 11, 17, "1.40"}, {2003, 12, 15, "1.41"}, {2004, 1, 12, "1.50"},
    {2004, 2, 9, "1.51"},   {2004, 3, 8, "1.60"},   {2004, 4, 5, "1.61"},   {2004, 5, 3, "1.70"},
    {2004, 5, 31, "1.71"},  {2004, 6, 28, "1.80"},  {2004, 7, 26, "1.81"},  {2004, 8, 23, "1.90"},
    {2004, 9, 20, "1.91"},  {2004, 10, 18, "2.00"}, {2004, 11, 15, "2.01"}, {2004, 12, 13, "2.05"},
    {2005, 1, 10, "2.10"},  {2005, 2, 7, "2.11"},   {2005, 3, 7, "2.15"},   {2005, 4, 4, "2.20"},
    {2005, 5, 2, "2.21"},   {2005, 5, 30, "2.22"},
};

const char *const kDescription =
    "오보 이미지 에디터는 누구나 쉽게 쓰는 사진 편집 프로그램입니다.\n\n"
    "사진을 열어 확대·축소, 회전, 뒤집기, 크기변경, 원하는 모양으로 자르기를 하고 "
    "열네 가지 형식으로 저장할 수 있습니다.\n\n"
    "오십여 가지 필터와 명도·대조·감마, 색조·채도, RGB 조정, 뽀샤시 효과, 적목제거로 "
    "사진을 더 아름답게 다듬어 보세요.\n\n"
    "텍스트, 액자, 테두리, 그림자, 워터마크, 이미지 합성과 레이어로 나만의 작품을 만들고, "
    "바구니에 담은 사진으로 애니메이션 GIF, 동영상, PDF, 슬라이드쇼를 만들 수 있습니다.\n\n"
    "폴더 전체의 사진을 한 번에 바꾸는 일괄변경, 압축하기, 웹 올리기, 이메일 전송, "
    "사진인화 주문까지 한 곳에서 해결하세요.\n\n"
    "오보 앨범과 함께 즐거운 사진 생활 되세요!";

} // namespace

// The numbers are inserted without padding, so month 4 and day 2 come out as "4. 2." rather than
// zero-filled.
QString TAboutForm::HistoryLine(const QDate &date, const QString &version) {
    return QStringLiteral("  %1. %2. %3. Ovo Image Editor ver %4")
        .arg(date.year())
        .arg(date.month())
        .arg(date.day())
        .arg(version);
}

// Prepending turns the table's oldest-first order into newest-first: the table's first entry ends
// up last.
QStringList TAboutForm::VersionHistory() {
    QStringList lines;
    for (const Release &release : kReleases)
        lines.prepend(HistoryLine(QDate(release.year, release.month, release.day),
                                  QString::fromLatin1(release.version)));
    return lines;
}

TAboutForm::TAboutForm(QWidget *owner) : QDialog(owner) {
    setObjectName(QStringLiteral("AboutForm"));
    // Takes the owner's caption; with no owner the title stays empty.
    setWindowTitle(owner ? owner->windowTitle() : QString());
    setModal(true);
    setFixedSize(520, 400);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 12);
    layout->setSpacing(10);

    auto *header = new QHBoxLayout;
    auto *logo = new QLabel(this);
    logo->setPixmap(ovo::OvoPicture(QStringLiteral("ovo-logo"), QSize(56, 56), devicePixelRatioF()));
    header->addWidget(logo);
    auto *title = new QLabel(QStringLiteral("<b style='font-size:15pt'>Ovo Image Editor</b><br>"
                                            "<span style='color:#5a6270'>오보 이미지 에디터 ver 2.x</span>"),
                             this);
    header->addWidget(title, 1);
    layout->addLayout(header);

    pnlDescription = new QScrollArea(this);
    pnlDescription->setObjectName(QStringLiteral("pnlDescription"));
    pnlDescription->setWidgetResizable(true);
    // The fixed 120-pixel height matches the label's top and bottom margins, so at scroll position
    // 0 and at the maximum the view shows only blank margin.
    pnlDescription->setFixedHeight(120);
    // The bar is hidden; the timer below is the only thing that scrolls the text.
    pnlDescription->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *text = new QLabel(QString::fromUtf8(kDescription));
    text->setWordWrap(true);
    text->setContentsMargins(10, 120, 10, 120); // enters from below and leaves at the top
    text->setStyleSheet(QStringLiteral("background:#f7f9fc; color:#2c3440;"));
    pnlDescription->setWidget(text);
    layout->addWidget(pnlDescription);

    lstVersionHistory = new QListWidget(this);
    lstVersionHistory->setObjectName(QStringLiteral("lstVersionHistory"));
    lstVersionHistory->addItems(VersionHistory());
    layout->addWidget(lstVersionHistory, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    auto *btnOK = new QPushButton(QStringLiteral("확인"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    // As the default button it answers Enter, closing the dialog through accept.
    btnOK->setDefault(true);
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    buttons->addWidget(btnOK);
    layout->addLayout(buttons);

    scrollTimer_ = new QTimer(this);
    scrollTimer_->setInterval(40);
    connect(scrollTimer_, &QTimer::timeout, this, [this] {
        QScrollBar *bar = pnlDescription->verticalScrollBar();
        // Each 40 ms tick moves the text up one pixel (25 pixels a second); at the maximum it
        // jumps back to 0 and the text starts over from below.
        bar->setValue(bar->value() >= bar->maximum() ? 0 : bar->value() + 1);
    });
}

void TAboutForm::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    // Centres on the owner's frame geometry, which includes its window frame; without a parent the
    // dialog is not moved here.
    if (QWidget *owner = parentWidget()) {
        const QRect area = owner->frameGeometry();
        move(area.center() - QPoint(width() / 2, height() / 2));
    }
    // Started on every show; QTimer::start restarts a running timer rather than adding a second
    // one.
    scrollTimer_->start();
}
