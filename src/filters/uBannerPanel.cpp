/*
 * A framed label that plays the banner file as a QMovie. The constructor keeps the file only if it
 * exists, its first frame decodes and QMovie accepts it; otherwise movie_ stays null and the
 * methods below skip the animation. Showing the panel fits the frames and starts playback; hiding
 * it or destroying it stops playback. Each resize fits the frames again.
 */
#include "filters/uBannerPanel.h"

#include "common/uFunctions.h"

#include <QFileInfo>
#include <QImageReader>
#include <QLabel>
#include <QMouseEvent>
#include <QMovie>
#include <QVBoxLayout>

namespace ovo {

TBannerPanel::TBannerPanel(std::function<void()> onClick, QWidget *parent, const QString &path)
    : QFrame(parent), onClick_(std::move(onClick)) {
    setObjectName(QStringLiteral("pnlBanner"));
    setAccessibleName(QString::fromUtf8("광고판"));
    setFrameShape(QFrame::StyledPanel);
    setFrameShadow(QFrame::Sunken);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    picture_ = new QLabel(this);
    picture_->setAlignment(Qt::AlignCenter);
    layout->addWidget(picture_);

    const QString file = path.isEmpty() ? BannerFile() : path;
    if (!QFileInfo(file).isFile())
        return;
    // Only a file whose first frame decodes counts as a banner.
    QImageReader reader(file);
    const QImage first = reader.read();
    if (first.isNull())
        return;
    // FitMovie compares against this first-frame size.
    frameSize_ = first.size();
    // The panel is the movie's parent and owns it, so the movie is deleted by hand only when it is
    // rejected.
    auto *movie = new QMovie(file, QByteArray(), this);
    if (!movie->isValid()) {
        delete movie;
        return;
    }
    movie_ = movie;
    // With CacheNone, frames are decoded as they are played rather than kept in memory.
    movie_->setCacheMode(QMovie::CacheNone);
    picture_->setMovie(movie_);
    setCursor(Qt::PointingHandCursor);
}

TBannerPanel::~TBannerPanel() {
    if (movie_)
        movie_->stop();
}

QString TBannerPanel::BannerFile() {
    return ProgramFilesFolder() + QStringLiteral("OVO Image Editor/ovomagic.gif");
}

void TBannerPanel::mouseReleaseEvent(QMouseEvent *event) {
    // A click counts only when the left button is released inside the panel, so a press that is
    // dragged out does nothing.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && onClick_)
        onClick_();
    QFrame::mouseReleaseEvent(event);
}

void TBannerPanel::showEvent(QShowEvent *event) {
    QFrame::showEvent(event);
    if (movie_) {
        FitMovie();
        movie_->start();
    }
}

void TBannerPanel::hideEvent(QHideEvent *event) {
    // Closing the dialog hides the panel: the animation stops with it.
    if (movie_)
        movie_->stop();
    QFrame::hideEvent(event);
}

void TBannerPanel::resizeEvent(QResizeEvent *event) {
    QFrame::resizeEvent(event);
    FitMovie();
}

void TBannerPanel::FitMovie() {
    if (!movie_)
        return;
    const QSize room = contentsRect().size();
    if (frameSize_.isEmpty() || room.isEmpty())
        return;
    const bool fits = frameSize_.width() <= room.width() && frameSize_.height() <= room.height();
    // An invalid QSize restores the frames' own size.
    movie_->setScaledSize(fits ? QSize() : frameSize_.scaled(room, Qt::KeepAspectRatio));
}

} // namespace ovo
