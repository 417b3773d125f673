// Marching ants around a bitmap's region.
#include "imaging/qt/QtBridge.h"

#include <QPainter>
#include <QPainterPath>

namespace imaging {

int FrameBitmapRgn(QPainter &painter, const Bitmap &bitmap, const RgnXForm *xform, int frameIndex) {
    if (!bitmap.hasRegion())
        return ERR_NO_REGION;
    if (!painter.isActive())
        return ERR_INV_PARAMETER;
    const RgnXForm identity;
    const RgnXForm &t = xform ? *xform : identity;
    // Zero or negative scalars are rejected because toPainter divides by the numerators.
    if (t.xScalarNum <= 0 || t.xScalarDen <= 0 || t.yScalarNum <= 0 || t.yScalarDen <= 0)
        return ERR_INV_PARAMETER;

    // Painter coordinates of a pixel corner: the inverse of the transform.
    auto toPainter = [&](const Point &p) {
        // The inverse of bitmap = painter × num / den + offset: with num 2, den 1 and offset 0,
        // bitmap corner 10 lands at painter 5. BOTTOM_LEFT flips y first.
        const double y = t.viewPerspective == BOTTOM_LEFT ? bitmap.height - p.y : p.y;
        return QPointF((p.x - t.xOffset) * double(t.xScalarDen) / t.xScalarNum,
                       (y - t.yOffset) * double(t.yScalarDen) / t.yScalarNum);
    };
    QPainterPath path;
    for (const std::vector<Point> &outline : BitmapRgnOutline(bitmap)) {
        if (outline.empty())
            continue;
        path.moveTo(toPainter(outline.front()));
        for (size_t i = 1; i < outline.size(); ++i)
            path.lineTo(toPainter(outline[i]));
        path.closeSubpath();
    }

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setBrush(Qt::NoBrush);
    // Width-0 cosmetic pens draw one device pixel whatever the transform; the solid white pass
    // shows through the gaps of the black dashes.
    QPen white(Qt::white, 0);
    painter.setPen(white);
    painter.drawPath(path);
    QPen dashes(Qt::black, 0);
    dashes.setDashPattern({4.0, 4.0});
    // The double modulo keeps the offset in 0 to 7 for negative frame indices: -1 gives 7.
    dashes.setDashOffset(((frameIndex % 8) + 8) % 8);
    painter.setPen(dashes);
    painter.drawPath(path);
    painter.restore();
    return SUCCESS;
}

} // namespace imaging
