/*
 * Makes two picture inputs from parameters alone: line art drawn with a seeded generator, and a
 * bitmap that is almost all header. Neither function keeps state between calls, so results depend
 * only on the arguments. Sizes in the drawing derive from one unit, which keeps the art in
 * proportion to the image.
 */
#include "TestPictures.h"

#include <QPainter>

#include <algorithm>
#include <random>

QImage MakeDrawing(const QSize &size, unsigned seed)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    std::mt19937 random(seed);
    // A limit of zero, as w / 2 gives for a width of 1, returns 0 without a division and without
    // using up a random number.
    const auto pick = [&random](int limit) { return limit > 0 ? int(random() % unsigned(limit)) : 0; };
    const int w = size.width();
    const int h = size.height();
    const int unit = std::max(4, std::min(w, h) / 40);

    painter.setPen(QPen(Qt::black, std::max(1, unit / 6)));
    painter.drawRect(unit, unit, w - 2 * unit - 1, h - 2 * unit - 1);
    for (int i = 0; i < 60; ++i) {
        const int x = pick(w);
        const int y = pick(h);
        const int r = unit + pick(6 * unit);
        painter.setPen(QPen(Qt::black, 1 + pick(2)));
        switch (i % 3) {
        case 0:
            painter.drawEllipse(QPoint(x, y), r, r);
            break;
        case 1:
            painter.drawRect(x, y, r * 2, r);
            break;
        default:
            painter.drawLine(x, y, x + pick(w / 2) - w / 4, y + pick(h / 2) - h / 4);
            break;
        }
    }
    painter.setPen(QPen(Qt::gray, 1));
    // At 800 x 600 the unit is 15, so strokes start every 9 pixels from x = 400 and each runs 45
    // right and 45 down.
    for (int x = w / 2; x < w - unit; x += unit / 2 + 2)
        painter.drawLine(x, h - 6 * unit, x + 3 * unit, h - 3 * unit);
    return image;
}

QByteArray DeclaredBitmap(quint32 width, quint32 height)
{
    QByteArray bmp(54 + 16, '\0');
    const auto put = [&bmp](int at, quint32 value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            bmp[at + i] = char(value >> (8 * i));
    };
    bmp[0] = 'B';
    bmp[1] = 'M';
    // The size field holds the real length, 70 bytes, whatever width and height declare.
    put(2, quint32(bmp.size()), 4);
    put(10, 54, 4); // pixels start after the headers
    put(14, 40, 4); // BITMAPINFOHEADER
    put(18, width, 4);
    put(22, height, 4);
    put(26, 1, 2); // planes
    put(28, 24, 2); // bits per pixel
    return bmp;
}
