#include "imaging/qt/QtBridge.h"

namespace imaging {

QImage ToQImage(const Bitmap &bitmap) {
    if (!bitmap.allocated())
        return {};
    QImage image(bitmap.width, bitmap.height, QImage::Format_RGB32);
    for (int y = 0; y < bitmap.height; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < bitmap.width; ++x) {
            const Color c = GetPixelColor(bitmap, x, y);
            line[x] = qRgb(ColorR(c), ColorG(c), ColorB(c));
        }
    }
    return image;
}

} // namespace imaging
