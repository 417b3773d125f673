// The preview box of the effect dialogs: a fixed-size box that shows a
// picture shrunk to fit and centred, on the dialog's background.
#pragma once

#include "imaging/bitmap/Bitmap.h"

#include <QApplication>
#include <QImage>
#include <QWidget>

namespace ovo {

class TPreviewBox : public QWidget {
    Q_OBJECT
public:
    TPreviewBox(int width, int height, QWidget *parent = nullptr);

    // A copy of `picture` shrunk to fit a box of width x height (never
    // enlarged; the aspect ratio kept), 24 bits or more, top-left, without a
    // region. Empty when `picture` holds no pixels.
    static imaging::Bitmap ShrunkToFit(const imaging::Bitmap &picture, int width, int height);

    // Shows `picture` (fitted and centred) from now on; an empty one clears the box.
    void SetPicture(const imaging::Bitmap &picture);
    // What the box shows, as painted (null when empty).
    const QImage &Picture() const { return image_; }
    // Where the picture lies in the box.
    QRect PictureRect() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage image_;
};

// The hourglass while a dialog applies its effect to the whole picture.
class TBusyCursor {
public:
    TBusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TBusyCursor() { QApplication::restoreOverrideCursor(); }
    TBusyCursor(const TBusyCursor &) = delete;
    TBusyCursor &operator=(const TBusyCursor &) = delete;
};

} // namespace ovo
