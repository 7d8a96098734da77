/*
 * Paints a small logo in memory: Emblem builds the outline as a path, and Render fills and edges
 * it on white, then adds the texts. Later painting covers earlier, so the white initials must
 * follow the fill.
 */
#include "LogoPainter.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>

namespace CatalogDemo {

namespace {

constexpr QSize kLogoSize {240, 150};

QPainterPath Emblem(int kind, const QRectF &box)
{
    QPainterPath path;
    // The remainder lets any non-negative number pick a shape: 6 gives 2, the shield. The default
    // takes 3 and negative remainders such as -1.
    switch (kind % 4) {
    case 0:
        path.addEllipse(box);
        break;
    case 1: {
        const QPointF c = box.center();
        path.moveTo(c.x(), box.top());
        path.lineTo(box.right(), c.y());
        path.lineTo(c.x(), box.bottom());
        path.lineTo(box.left(), c.y());
        path.closeSubpath();
        break;
    }
    case 2:
        path.moveTo(box.topLeft());
        path.lineTo(box.topRight());
        path.lineTo(box.right(), box.center().y());
        path.quadTo(box.right(), box.bottom(), box.center().x(), box.bottom());
        path.quadTo(box.left(), box.bottom(), box.left(), box.center().y());
        path.closeSubpath();
        break;
    default:
        path.addRoundedRect(box, box.width() / 5, box.height() / 5);
        break;
    }
    return path;
}

} // namespace

QImage LogoPainter::Render(const LogoRequest &request)
{
    QImage image(kLogoSize, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // The box spans x 70 to 170 and y 8 to 104. Half of the 4-pixel outline falls outside it, down
    // to 106, which still clears the caption at 108.
    const QRectF emblemBox(kLogoSize.width() / 2.0 - 50, 8, 100, 96);
    const QPainterPath emblem = Emblem(request.emblem, emblemBox);
    p.fillPath(emblem, request.colour);
    p.setPen(QPen(request.colour.darker(160), 4));
    p.drawPath(emblem);

    QFont font(QStringLiteral("DejaVu Sans"));
    font.setBold(true);
    font.setPixelSize(request.initials.size() > 2 ? 30 : 40);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(emblemBox, Qt::AlignCenter, request.initials);

    font.setPixelSize(20);
    p.setFont(font);
    p.setPen(request.colour.darker(140));
    p.drawText(QRectF(0, 108, kLogoSize.width(), 38), Qt::AlignCenter, request.caption);
    return image;
}

} // namespace CatalogDemo
