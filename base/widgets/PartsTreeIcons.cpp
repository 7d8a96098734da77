/*
 * Paints the tool pictures with vector calls in grid units, so coordinates such as 4.5 refer to
 * the 24 x 24 grid. PartsTreeToolIcon picks the painting for a tool, and some pictures combine
 * several helpers. Each helper sets the pen and brush it needs and leaves them changed for the
 * next one. Later shapes cover earlier ones, so the order of drawing matters.
 */
#include "PartsTreeIcons.h"

#include <PaintedIcon.h>

#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

namespace {

const QColor Ink(0x33, 0x44, 0x55);
const QColor NodeFill(0xdd, 0xe8, 0xf4);
const QColor Green(0x2e, 0x8b, 0x3a);
const QColor Red(0xc6, 0x28, 0x28);
const QColor Blue(0x1e, 0x63, 0xb4);
const QColor Gold(0xf2, 0xb7, 0x1c);

// The picture on a 24 x 24 grid.
QIcon Draw(const TIconPainting &paint)
{
    return PaintedIcon(paint, 24);
}

void NodeBox(QPainter &p, const QRectF &box)
{
    p.setPen(QPen(Ink, 1.0));
    p.setBrush(NodeFill);
    p.drawRect(box);
}

// A green plus in the lower right corner.
void Plus(QPainter &p)
{
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    // The white disc clears the picture beneath, so the plus stands out; its centre, 13 + 5.5 =
    // 18.5, is where the two strokes cross.
    p.drawEllipse(QRectF(13.0, 13.0, 11.0, 11.0));
    p.setPen(QPen(Green, 2.5, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(QPointF(18.5, 14.5), QPointF(18.5, 22.5));
    p.drawLine(QPointF(14.5, 18.5), QPointF(22.5, 18.5));
}

void Refresh(QPainter &p)
{
    p.setPen(QPen(Green, 2.6, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    const QRectF circle(4.5, 4.5, 15.0, 15.0);
    // Qt counts arcs in sixteenths of a degree, counter-clockwise from three o'clock. This one
    // runs from 100 to 390 degrees, that is 30, and leaves a gap of 70 degrees at the upper right.
    p.drawArc(circle, 100 * 16, 290 * 16);
    // The arrow head at the end of the arc, pointing along it.
    const qreal end = qDegreesToRadians(100.0);
    // The circle's centre is 12 and its radius 7.5. The sine is subtracted because y grows
    // downwards, which puts the point near (10.7, 4.6), with the head pointing clockwise into the
    // gap.
    const QPointF tip(12.0 + 7.5 * qCos(end), 12.0 - 7.5 * qSin(end));
    QPainterPath head;
    head.moveTo(tip + QPointF(4.5, -0.5));
    head.lineTo(tip + QPointF(-1.0, -4.5));
    head.lineTo(tip + QPointF(-0.5, 4.0));
    head.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(Green);
    p.drawPath(head);
}

// An outline of a tree opened down to the level, with its number.
void Level(QPainter &p, int level)
{
    for (int depth = 0; depth < level; ++depth) {
        // Each level steps right by 2.8 and down by 5. The fourth box starts at (9.9, 16.5) and
        // ends at x = 13.4, just short of the number's area at 13.5.
        const qreal x = 1.5 + depth * 2.8;
        const qreal y = 1.5 + depth * 5.0;
        if (depth > 0) {
            p.setPen(QPen(Ink, 1.0));
            const qreal stem = x - 1.0;
            // The stem starts at the bottom edge of the box above (for depth 1, y = 6.5 - 1.5 =
            // 5.0) and turns at the middle of this box, 1.75 being half of 3.5.
            p.drawLine(QPointF(stem, y - 1.5), QPointF(stem, y + 1.75));
            p.drawLine(QPointF(stem, y + 1.75), QPointF(x, y + 1.75));
        }
        NodeBox(p, QRectF(x, y, 3.5, 3.5));
    }
    QFont font;
    font.setPixelSize(13);
    font.setBold(true);
    p.setFont(font);
    p.setPen(Blue);
    p.drawText(QRectF(13.5, 7.0, 10.5, 16.0), Qt::AlignRight | Qt::AlignVCenter, QString::number(level));
}

// A collapsed tree beside one open way to the current item (red).
void Collapse(QPainter &p)
{
    NodeBox(p, QRectF(2.5, 2.5, 9.0, 9.0));
    p.setPen(QPen(Ink, 1.6));
    // A minus sign across the middle of the box, which spans 2.5 to 11.5.
    p.drawLine(QPointF(4.5, 7.0), QPointF(9.5, 7.0));
    p.setPen(QPen(Ink, 1.0));
    // The way leaves the bottom edge of the box at 11.5 and meets the red dot at its left edge,
    // level with its centre at 18.5.
    p.drawLine(QPointF(7.0, 11.5), QPointF(7.0, 18.5));
    p.drawLine(QPointF(7.0, 18.5), QPointF(13.5, 18.5));
    p.setPen(QPen(Red.darker(130), 1.0));
    p.setBrush(Red);
    p.drawEllipse(QRectF(13.5, 14.5, 8.0, 8.0));
}

void Star(QPainter &p)
{
    QPainterPath star;
    for (int i = 0; i < 10; ++i) {
        // Ten corners 36 degrees apart alternate between the tips (9.5) and the notches (4.0).
        // Starting at -90 degrees puts the first tip straight up, at (11.0, 2.0).
        const qreal radius = i % 2 ? 4.0 : 9.5;
        const qreal angle = qDegreesToRadians(-90.0 + 36.0 * i);
        const QPointF point(11.0 + radius * qCos(angle), 11.5 + radius * qSin(angle));
        if (i == 0)
            star.moveTo(point);
        else
            star.lineTo(point);
    }
    star.closeSubpath();
    p.setPen(QPen(Gold.darker(150), 1.0));
    p.setBrush(Gold);
    p.drawPath(star);
}

void Folder(QPainter &p)
{
    p.setPen(QPen(QColor(0x9a, 0x6b, 0x12), 1.0));
    p.setBrush(QColor(0xe8, 0xb5, 0x3c));
    QPainterPath back;
    back.moveTo(1.5, 4.5);
    back.lineTo(8.0, 4.5);
    back.lineTo(10.0, 6.5);
    back.lineTo(19.5, 6.5);
    back.lineTo(19.5, 18.5);
    back.lineTo(1.5, 18.5);
    back.closeSubpath();
    p.drawPath(back);
    p.setBrush(QColor(0xf7, 0xd0, 0x62));
    // The front covers the back from 8.5 down, so the tab and a strip above it stay visible. Both
    // use the pen set at the start.
    p.drawRect(QRectF(1.5, 8.5, 18.0, 10.0));
}

void Delete(QPainter &p)
{
    p.setPen(QPen(Red, 3.2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(6.0, 6.0), QPointF(18.0, 18.0));
    p.drawLine(QPointF(18.0, 6.0), QPointF(6.0, 18.0));
}

// An arrow into a tree node.
void GoTo(QPainter &p)
{
    NodeBox(p, QRectF(14.5, 7.5, 8.0, 9.0));
    p.setPen(QPen(Blue, 2.6, Qt::SolidLine, Qt::RoundCap));
    // The shaft ends one unit inside the head, which hides the round cap when it is drawn
    // afterwards.
    p.drawLine(QPointF(2.5, 12.0), QPointF(9.0, 12.0));
    QPainterPath head;
    head.moveTo(13.5, 12.0);
    head.lineTo(8.0, 7.0);
    head.lineTo(8.0, 17.0);
    head.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(Blue);
    p.drawPath(head);
}

} // namespace

QIcon PartsTreeToolIcon(TPartsTreeTool tool)
{
    switch (tool) {
    case TPartsTreeTool::Refresh:
        return Draw(Refresh);
    case TPartsTreeTool::Level1:
    case TPartsTreeTool::Level2:
    case TPartsTreeTool::Level3:
    case TPartsTreeTool::Level4: {
        // Relies on Level1 to Level4 being consecutive in the enumeration: for Level3 it gives 3 -
        // 1 + 1 = 3.
        const int level = int(tool) - int(TPartsTreeTool::Level1) + 1;
        return Draw([level](QPainter &p) { Level(p, level); });
    }
    case TPartsTreeTool::Collapse:
        return Draw(Collapse);
    case TPartsTreeTool::AddFavourite:
        return Draw([](QPainter &p) {
            Star(p);
            // Plus comes after the star, as its disc has to cover part of it.
            Plus(p);
        });
    case TPartsTreeTool::AddFolder:
        return Draw([](QPainter &p) {
            Folder(p);
            Plus(p);
        });
    case TPartsTreeTool::Delete:
        return Draw(Delete);
    case TPartsTreeTool::GoTo:
        return Draw(GoTo);
    }
    // Reached only by a value that is none of the enumerators; the result is a null icon.
    return {};
}
