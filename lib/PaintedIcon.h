// Pictures drawn in code, crisp on ordinary and on double-density screens.
//
//     const QIcon folder = PaintedIcon([](QPainter &p) { p.drawRect(QRectF(1.5, 3.5, 13, 10)); }, 16);
//
// The painting draws on a grid × grid square (antialiased, on a transparent
// ground), scaled to the picture's size.
#pragma once

#include <QIcon>
#include <QPixmap>

#include <functional>

class QPainter;

using TIconPainting = std::function<void(QPainter &painter)>;

// The picture of size × size pixels at the device pixel ratio; a grid of 0
// is the size itself.
QPixmap PaintedPixmap(const TIconPainting &paint, int size, qreal ratio, qreal grid = 0);
// The icon of size × size pixels, drawn for the ratios 1 and 2.
QIcon PaintedIcon(const TIconPainting &paint, int size, qreal grid = 0);
