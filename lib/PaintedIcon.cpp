/*
 * Renders a caller's painting function into pixmaps whose physical pixels grow with the device
 * ratio, and bundles two of them into one icon.
 */
#include "PaintedIcon.h"

#include <QPainter>

QPixmap PaintedPixmap(const TIconPainting &paint, int size, qreal ratio, qreal grid)
{
    // Size 16 at ratio 2 gives 32 physical pixels.
    QPixmap pixmap(qRound(size * ratio), qRound(size * ratio));
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    if (grid > 0 && grid != size)
        painter.scale(size / grid, size / grid);
    paint(painter);
    return pixmap;
}

QIcon PaintedIcon(const TIconPainting &paint, int size, qreal grid)
{
    QIcon icon;
    for (const qreal ratio : {1.0, 2.0})
        icon.addPixmap(PaintedPixmap(paint, size, ratio, grid));
    return icon;
}
