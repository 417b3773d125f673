#include <QtGlobal>

#include "imaging/bitmap/Bitmap.h"

extern "C" Q_DECL_EXPORT int ExecPrintImage(quintptr ownerWindow, const imaging::Bitmap *bitmap) {
    (void)ownerWindow;
    (void)bitmap;
    return 0;
}
