/*
 * A fixed-size widget that shows one picture. ShrunkToFit prepares a small 24-bit, top-left copy
 * of a bitmap. SetPicture converts a bitmap to an RGB32 QImage and schedules a repaint, and
 * paintEvent scales that image smoothly into PictureRect over a darkened window colour, then draws
 * a one-pixel border.
 */
#include "filters/uPreviewBox.h"

#include "common/uFunctions.h"
#include "imaging/color/ColorRes.h"
#include "imaging/qt/QtBridge.h"
#include "imaging/transform/Transform.h"

#include <QPaintEvent>
#include <QPainter>

namespace ovo {

TPreviewBox::TPreviewBox(int width, int height, QWidget *parent) : QWidget(parent) {
    setFixedSize(width, height);
    // paintEvent fills the whole exposed area, so Qt does not need to clear it first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

imaging::Bitmap TPreviewBox::ShrunkToFit(const imaging::Bitmap &picture, int width, int height) {
    imaging::Bitmap shrunk;
    if (!picture.allocated())
        return shrunk;
    const Rect fitted = FitRectInto(Rect{0, 0, picture.width, picture.height}, width, height);
    // A failed copy returns an empty bitmap, the same result as a picture without pixels.
    if (imaging::CopyBitmap(shrunk, picture) != imaging::SUCCESS)
        return {};
    imaging::FreeBitmapRgn(shrunk);
    if (shrunk.bitsPerPixel < 24)
        imaging::ColorResBitmap(shrunk, shrunk, 24, imaging::CRF_BYTEORDERBGR);
    imaging::ChangeBitmapViewPerspective(shrunk, shrunk, imaging::TOP_LEFT);
    if (fitted.width() != picture.width || fitted.height() != picture.height)
        imaging::SizeBitmap(shrunk, std::max(1, fitted.width()), std::max(1, fitted.height()),
                            imaging::SIZE_RESAMPLE);
    return shrunk;
}

void TPreviewBox::SetPicture(const imaging::Bitmap &picture) {
    image_ =
        picture.allocated() ? imaging::ToQImage(picture).convertToFormat(QImage::Format_RGB32) : QImage();
    update();
}

QRect TPreviewBox::PictureRect() const {
    if (image_.isNull())
        return {};
    const Rect box{0, 0, width(), height()};
    const Rect r =
        CentreRectIn(FitRectInto(Rect{0, 0, image_.width(), image_.height()}, width(), height()), box);
    return QRect(r.left, r.top, r.width(), r.height());
}

void TPreviewBox::paintEvent(QPaintEvent *event) {
    QPainter painter(this);
    painter.fillRect(event->rect(), palette().color(QPalette::Window).darker(108));
    if (!image_.isNull()) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(PictureRect(), image_);
    }
    painter.setPen(palette().color(QPalette::Mid));
    // The -1 adjustment keeps the outline's right and bottom edges inside the widget.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

} // namespace ovo
