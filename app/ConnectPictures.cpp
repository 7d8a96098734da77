/*
 * Paints the dialog's pictures with QPainter from shapes and fixed colours, without image files.
 * StatusPictures runs DrawStatus once for each status, which draws a main motif and, for most
 * states, a badge over its lower right corner. ButtonGlyph does the same through DrawGlyph on a
 * smaller grid. Coordinates are in grid units, 48 for a status and 16 for a glyph, and
 * PaintedPixmap and PaintedIcon supply the painter.
 */
#include "ConnectPictures.h"

#include <PaintedIcon.h>

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace ConnectPictures {

namespace {

// Everything is drawn on a 48-unit square.
constexpr qreal kUnit = PictureSize;

const QColor kOutline(0x33, 0x3d, 0x4a);
const QColor kRed(0xd3, 0x2f, 0x2f);
const QColor kGreen(0x2e, 0x9d, 0x3a);
const QColor kAmber(0xf2, 0xa9, 0x00);

// A database: a stack of three discs.
void DrawDatabase(QPainter &p, const QRectF &r)
{
    // The height of a disc's ellipse. In the 28 × 38 rectangle used by DrawStatus it is 9.88, so
    // the straight sides begin and end 4.94 inside the rectangle.
    const qreal capH = r.height() * 0.26;
    QLinearGradient body(r.topLeft(), r.topRight());
    body.setColorAt(0, QColor(0x3f, 0x7f, 0xc8));
    body.setColorAt(0.45, QColor(0x8c, 0xbc, 0xf0));
    body.setColorAt(1, QColor(0x2a, 0x5d, 0x9e));
    QPainterPath path;
    path.moveTo(r.left(), r.top() + capH / 2);
    path.lineTo(r.left(), r.bottom() - capH / 2);
    // Qt measures angles counter-clockwise from three o'clock, so this arc runs from the left
    // through the bottom to the right. The one closing the path runs back along the lower half of
    // the top ellipse, and the lid drawn last covers that dip.
    path.arcTo(QRectF(r.left(), r.bottom() - capH, r.width(), capH), 180, 180);
    path.lineTo(r.right(), r.top() + capH / 2);
    path.arcTo(QRectF(r.left(), r.top(), r.width(), capH), 0, -180);
    p.setPen(QPen(kOutline, 1.2));
    p.setBrush(body);
    p.drawPath(path);
    // The seams between the discs: at a height of 38 their ellipses start about 10.1 and 18 below
    // the top. drawArc counts in sixteenths of a degree, hence the factor 16.
    for (const qreal k : {0.36, 0.64}) {
        const qreal y = r.top() + (r.height() - capH) * k;
        p.setBrush(Qt::NoBrush);
        p.drawArc(QRectF(r.left(), y, r.width(), capH), 180 * 16, 180 * 16);
    }
    p.setBrush(QColor(0xc9, 0xe2, 0xff));
    p.drawEllipse(QRectF(r.left(), r.top(), r.width(), capH));
}

// A computer: a monitor on a stand.
void DrawComputer(QPainter &p, const QRectF &r)
{
    const QRectF screen(r.left(), r.top(), r.width(), r.height() * 0.72);
    p.setPen(QPen(kOutline, 1.2));
    p.setBrush(QColor(0xd5, 0xdb, 0xe3));
    p.drawRoundedRect(screen, 2.5, 2.5);
    QLinearGradient glass(screen.topLeft(), screen.bottomRight());
    glass.setColorAt(0, QColor(0x7f, 0xc4, 0xf5));
    glass.setColorAt(1, QColor(0x25, 0x6e, 0xb8));
    p.setBrush(glass);
    p.drawRect(screen.adjusted(3, 3, -3, -3));
    const qreal cx = r.center().x();
    p.setBrush(QColor(0xa7, 0xb0, 0xbc));
    // The neck ends at 86% of the height and the foot starts at 88%. At 36 units that is a gap of
    // 0.72, which the two outlines close, each reaching 0.6 outwards.
    p.drawRect(QRectF(cx - 3, screen.bottom(), 6, r.height() * 0.14));
    p.drawRoundedRect(
        QRectF(cx - r.width() * 0.3, r.bottom() - r.height() * 0.12, r.width() * 0.6, r.height() * 0.12), 2,
        2);
}

// A key lying across the picture.
void DrawKey(QPainter &p, const QRectF &r)
{
    // The key is laid out round the origin and then moved and turned, a negative angle being
    // counter-clockwise. Without save and restore the badge drawn next would be turned as well.
    p.save();
    p.translate(r.center());
    p.rotate(-35);
    const qreal s = r.width();
    p.setPen(QPen(kOutline, 1.2));
    p.setBrush(QColor(0xe8, 0xb9, 0x3a));
    QPainterPath key;
    key.addEllipse(QPointF(-s * 0.28, 0), s * 0.2, s * 0.2);
    key.addRect(QRectF(-s * 0.1, -s * 0.06, s * 0.58, s * 0.12));
    key.addRect(QRectF(s * 0.3, s * 0.06, s * 0.07, s * 0.12));
    key.addRect(QRectF(s * 0.4, s * 0.06, s * 0.07, s * 0.16));
    // The bow, shaft and teeth touch or overlap. Winding fill keeps the overlap solid and
    // simplified merges the parts, so the outline runs round the whole key and not across it.
    key.setFillRule(Qt::WindingFill);
    p.drawPath(key.simplified());
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(-s * 0.32, 0), s * 0.07, s * 0.07);
    p.restore();
}

// A round badge in the lower right corner with a sign on it.
enum class TBadge { Cross, Check, Busy };

void DrawBadge(QPainter &p, TBadge badge)
{
    // The badge spans 24.96 to 47.04 on both axes, leaving about one unit for its white rim.
    const QRectF r(kUnit * 0.52, kUnit * 0.52, kUnit * 0.46, kUnit * 0.46);
    const QColor fill = badge == TBadge::Cross ? kRed : badge == TBadge::Check ? kGreen : kAmber;
    p.setPen(QPen(Qt::white, 2));
    p.setBrush(fill);
    p.drawEllipse(r);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    const QPointF c = r.center();
    // Half the size of the sign, about 4.4 units; the strokes below are multiples of it, so they
    // scale with the badge.
    const qreal d = r.width() * 0.2;
    switch (badge) {
    case TBadge::Cross:
        p.drawLine(c + QPointF(-d, -d), c + QPointF(d, d));
        p.drawLine(c + QPointF(-d, d), c + QPointF(d, -d));
        break;
    case TBadge::Check:
        p.drawPolyline(
            QList<QPointF> {c + QPointF(-d * 1.2, 0), c + QPointF(-d * 0.3, d), c + QPointF(d * 1.3, -d)});
        break;
    case TBadge::Busy:
        // Two arrows chasing each other round the centre.
        p.setPen(QPen(Qt::white, 2.5, Qt::SolidLine, Qt::RoundCap));
        // The arcs cover 30 to 150 and 210 to 330 degrees, leaving gaps at the left and right for
        // the arrowheads.
        for (const int start : {30, 210}) {
            p.drawArc(QRectF(c.x() - d * 1.3, c.y() - d * 1.3, d * 2.6, d * 2.6), start * 16, 120 * 16);
        }
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        for (const int sign : {1, -1}) {
            // This point is the middle of the arrowhead's base. Sign 1 puts it on the left
            // pointing down, sign -1 on the right pointing up, so both follow the same turn.
            const QPointF tip = c + QPointF(-sign * d * 1.3, -sign * d * 0.1);
            p.drawPolygon(QPolygonF {tip + QPointF(-d * 0.6, 0), tip + QPointF(d * 0.6, 0),
                                     tip + QPointF(0, sign * d * 0.8)});
        }
        break;
    }
}

void DrawWarning(QPainter &p)
{
    QPainterPath triangle;
    triangle.moveTo(kUnit / 2, 4);
    triangle.lineTo(kUnit - 3, kUnit - 6);
    triangle.lineTo(3, kUnit - 6);
    triangle.closeSubpath();
    p.setPen(QPen(kOutline, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(QColor(0xff, 0xcc, 0x33));
    p.drawPath(triangle);
    p.setPen(Qt::NoPen);
    p.setBrush(kOutline);
    // The bar of the exclamation mark ends at 32 and the dot begins at 33.5, which keeps them
    // apart.
    p.drawRoundedRect(QRectF(kUnit / 2 - 2.5, 16, 5, 16), 2, 2);
    p.drawEllipse(QPointF(kUnit / 2, 36.5), 3, 3);
}

void DrawStatus(QPainter &p, TStatus status)
{
    // The motif reaches 34 across and 41 down, so the badge overlaps its corner and has to be
    // drawn after it.
    const QRectF main(6, 3, 28, 38);
    switch (status) {
    case Ready:
        DrawDatabase(p, main);
        break;
    case Connecting:
        DrawDatabase(p, main);
        DrawBadge(p, TBadge::Busy);
        break;
    case ServerError:
        DrawComputer(p, QRectF(3, 5, 36, 36));
        DrawBadge(p, TBadge::Cross);
        break;
    case DatabaseError:
        DrawDatabase(p, main);
        DrawBadge(p, TBadge::Cross);
        break;
    case LoginError:
        DrawKey(p, QRectF(2, 2, 40, 40));
        DrawBadge(p, TBadge::Cross);
        break;
    case OtherError:
        DrawWarning(p);
        break;
    case Connected:
        DrawDatabase(p, main);
        DrawBadge(p, TBadge::Check);
        break;
    }
}

// The glyphs are drawn on a 16 × 16 grid.
void DrawGlyph(QPainter &p, TGlyph glyph)
{
    switch (glyph) {
    case TGlyph::Connect:
        p.setPen(QPen(kGreen, 2.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolyline(QList<QPointF> {{2.5, 8.5}, {6.5, 12.5}, {13.5, 3.5}});
        break;
    case TGlyph::Exit:
        p.setPen(QPen(kRed, 2.6, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(3.5, 3.5), QPointF(12.5, 12.5));
        p.drawLine(QPointF(3.5, 12.5), QPointF(12.5, 3.5));
        break;
    case TGlyph::Auto:
        p.setPen(QPen(kOutline, 0.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(kAmber);
        p.drawPolygon(QPolygonF {{9.5, 0.8}, {3, 9}, {7.5, 9}, {6, 15.2}, {13, 6.5}, {8.5, 6.5}});
        break;
    }
}

} // namespace

QList<QPixmap> StatusPictures(qreal devicePixelRatio)
{
    QList<QPixmap> pictures;
    // The list index is the status value, so TStatus must stay without gaps, with Ready first and
    // Connected last.
    for (int status = Ready; status <= Connected; ++status)
        pictures.append(PaintedPixmap([status](QPainter &p) { DrawStatus(p, static_cast<TStatus>(status)); },
                                      PictureSize, devicePixelRatio));
    return pictures;
}

QIcon ButtonGlyph(TGlyph glyph)
{
    return PaintedIcon([glyph](QPainter &p) { DrawGlyph(p, glyph); }, 16);
}

} // namespace ConnectPictures
