#include "imaging/bitmap/Bitmap.h"
#include <QtGlobal>

extern "C" Q_DECL_EXPORT int CreateDrawForm(const imaging::Bitmap *bitmap, const char *path) {
    (void)bitmap;
    (void)path;
    return 0;
}
