// The banner panel "광고판" at the bottom of several effect dialogs: the
// service's animated banner (downloaded at start-up to BannerFile()), played
// while the dialog is shown. A click calls the given callback (the main
// window opens the service's home page). Without the file the panel stays
// empty and the dialog works as usual.
#pragma once

#include <QFrame>
#include <QString>

#include <functional>

class QLabel;
class QMovie;

namespace ovo {

class TBannerPanel : public QFrame {
    Q_OBJECT
public:
    // `path` empty: BannerFile().
    explicit TBannerPanel(std::function<void()> onClick, QWidget *parent = nullptr, const QString &path = {});
    ~TBannerPanel() override;

    // "OVO Image Editor/ovomagic.gif" below the program-files folder.
    static QString BannerFile();

    // Whether a banner picture was loaded.
    bool HasBanner() const { return movie_ != nullptr; }
    // The animation (null without a banner).
    QMovie *Movie() const { return movie_; }

    QSize sizeHint() const override { return {468, 60}; }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // Scales the frames down (never up) to fit the panel.
    void FitMovie();

    std::function<void()> onClick_;
    QLabel *picture_ = nullptr;
    QMovie *movie_ = nullptr;
    QSize frameSize_;
};

} // namespace ovo
