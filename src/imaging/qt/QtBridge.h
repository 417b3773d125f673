// The bridge between imaging bitmaps and Qt images, painters and the screen.
#pragma once

#include "imaging/bitmap/Bitmap.h"

#include <QImage>

namespace imaging {

// A QImage showing the bitmap (deep copy): 24 bits -> RGB888 ... any depth.
QImage ToQImage(const Bitmap &bitmap);

} // namespace imaging
