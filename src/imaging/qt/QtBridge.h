// The bridge between imaging bitmaps and Qt: images, painters, the screen and
// the clipboard.
//
// Pixel layouts that Qt shares with us are copied a whole row at a time:
//   1 bit  <-> QImage::Format_Mono (palette as colour table)
//   4 bits  -> Format_Indexed8 with 16 colours (Indexed8 with at most 16
//              colours and indices comes back as 4 bits)
//   8 bits <-> Format_Indexed8 (Format_Grayscale8 reads as 8 bits, grey ramp)
//   16     <-> Format_RGB555 (x1555, blue in the low bits, as ours)
//   24     <-> Format_BGR888 (B, G, R bytes, as ours)
//   32     <-> Format_ARGB32 (B, G, R, A bytes). A 32-bit bitmap whose fourth
//              bytes are all 0 carries no alpha: it shows as Format_RGB32
//              (opaque) and an RGB32 image reads back with fourth bytes 0.
// Any other QImage format is converted by Qt first (to ARGB32 when it has an
// alpha channel, else to BGR888).
#pragma once

#include "imaging/bitmap/Bitmap.h"
#include "imaging/region/Region.h"

#include <QImage>
#include <QRect>

class QPainter;

namespace imaging {

// A deep copy of the bitmap as a QImage (null for an empty bitmap). The dots
// per inch are carried over.
QImage ToQImage(const Bitmap &bitmap);

// Replaces `bitmap` with the image's pixels (top-left view perspective).
// ERR_NO_BITMAP for a null image, ERR_NO_MEMORY when it cannot be allocated;
// `bitmap` is unchanged on failure.
int FromQImage(Bitmap &bitmap, const QImage &image);

// Paints `source` (picture pixels, null = the whole picture) of the bitmap
// scaled into `destination` (painter coordinates). `sourceClip` (picture
// pixels) limits what of the source is painted, `clip` (painter coordinates)
// what of the destination; null = no limit. Shrinking is smooth (area
// averaging), enlarging repeats pixels. The bitmap's region is ignored.
int PaintDC(QPainter &painter, const Bitmap &bitmap, const Rect *source, const Rect *sourceClip,
            const Rect &destination, const Rect *clip);

// As PaintDC, painting only the pixels inside the bitmap's region (the whole
// picture when it has none); what lies outside leaves the target unchanged.
int PaintRgnDC(QPainter &painter, const Bitmap &bitmap, const Rect *source, const Rect *sourceClip,
               const Rect &destination, const Rect *clip);

// Draws the outline of the bitmap's region as "marching ants": black and white
// dashes, 4 pixels each, whose offset moves with frameIndex (0 ... 7, taken
// modulo 8). `xform` maps the painter's coordinates onto the bitmap's
// (bitmap = painter * num / den + offset, Region.h); null = identity.
// ERR_NO_REGION when the bitmap has none.
int FrameBitmapRgn(QPainter &painter, const Bitmap &bitmap, const RgnXForm *xform, int frameIndex);

// Replaces `bitmap` with the screen pixels of `area` (desktop coordinates) as
// 24 bits, top-left. FAILURE when the screen cannot be read (no screen, an
// empty area, a platform that does not allow it).
int ScreenCaptureBitmap(Bitmap &bitmap, const QRect &area);

// Puts a copy of the picture on the system clipboard as an image.
int CopyToClipboard(const Bitmap &bitmap);
// Replaces `bitmap` with the clipboard's image. ERR_NO_BITMAP when the
// clipboard holds no image (`bitmap` is then unchanged).
int CopyFromClipboard(Bitmap &bitmap);

} // namespace imaging
