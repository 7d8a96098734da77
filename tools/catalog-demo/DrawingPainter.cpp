/*
 * Paints an invented assembly drawing and returns it as a grey image with the clickable rectangles
 * of its balloons and link tags. Render reserves places round the sheet, has DrawParts draw random
 * parts that each yield an anchor, and lets MatchAnchors decide which place gets which anchor.
 * Leader lines, frame and balloons follow in that order, since the white fills of the later ones
 * cover what should not show. All variation comes from a generator seeded by the request, so an
 * equal request repeats the same choices.
 */
#include "DrawingPainter.h"

#include "DemoRandom.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <stdexcept>
#include <vector>

namespace CatalogDemo {

namespace {

constexpr int kBalloonRadius = 24;
constexpr int kHotSpotMargin = 6;
// MakeSlots also reserves this much room at every place, balloons included, so that any place can
// take a tag.
constexpr QSize kTagSize {140, 44};

const QColor kInk(Qt::black);

struct Geometry {
    QRect frame; // the inner frame of the sheet
    QRect titleBlock; // bottom right
    QRect ring; // balloon centres lie on this rectangle
    QRect parts; // the parts are drawn inside
};

// Nests the areas: parts inside the ring, ring inside the frame. For a 1600 by 1200 sheet the
// frame spans x 60 to 1579 and y 20 to 1179, the title block is 520 by 150, and the ring spans x
// 145 to 1494 and y 80 to 1119.
Geometry MakeGeometry(const QSize &size)
{
    Geometry g;
    g.frame = QRect(QPoint(60, 20), QPoint(size.width() - 21, size.height() - 21));
    const int blockWidth = std::min(520, size.width() / 3);
    const int blockHeight = std::min(150, size.height() / 7);
    g.titleBlock =
        QRect(g.frame.right() - blockWidth, g.frame.bottom() - blockHeight, blockWidth, blockHeight);
    g.ring = g.frame.adjusted(85, 60, -85, -60);
    g.parts = g.ring.adjusted(120, 90, -120, -90);
    // Keeps the parts 80 pixels above the title block. On the 1600 by 1200 sheet this moves their
    // bottom edge from 1029 up to 949.
    g.parts.setBottom(std::min(g.parts.bottom(), g.titleBlock.top() - 80));
    return g;
}

QPen Contour()
{
    return QPen(kInk, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}
QPen Thin()
{
    return QPen(kInk, 1.2);
}
QPen Hidden()
{
    return QPen(kInk, 1.2, Qt::DashLine);
}
QPen Centre()
{
    return QPen(kInk, 1, Qt::DashDotLine);
}

QFont DrawingFont(int pixelSize, bool bold)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    // Sizes are in pixels and so do not depend on the resolution set in the image.
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}

// Diagonal section lines inside a closed outline.
void Hatch(QPainter &p, const QPainterPath &area, double spacing = 10.0, bool rising = true)
{
    // The clip keeps the lines inside the area. It is dropped again before the outline is drawn,
    // as it would cut off the outer half of that stroke.
    p.save();
    p.setClipPath(area, Qt::IntersectClip);
    p.setPen(Thin());
    const QRectF box = area.boundingRect();
    // Each line climbs the full height of the box while moving sideways by the same amount, so the
    // offsets must cover width plus height to reach both far corners. A box of 100 by 40 with
    // spacing 10 takes 14 lines, at offsets 0 to 130.
    const double span = box.width() + box.height();
    for (double d = 0; d < span; d += spacing) {
        if (rising)
            p.drawLine(QPointF(box.left() + d - box.height(), box.bottom()),
                       QPointF(box.left() + d, box.top()));
        else
            p.drawLine(QPointF(box.left() + d - box.height(), box.top()),
                       QPointF(box.left() + d, box.bottom()));
    }
    p.restore();
    p.setPen(Contour());
    p.drawPath(area);
}

// The y axis points down, so positive angles turn clockwise on the sheet and -55 degrees lies at
// the upper right.
QPointF Polar(const QPointF &centre, double radius, double degrees)
{
    const double a = qDegreesToRadians(degrees);
    return centre + QPointF(radius * std::cos(a), radius * std::sin(a));
}

// Each part draws itself into its box on the axis and returns the point its
// leader line starts from.
using PartDrawer = std::function<QPointF(QPainter &, const QRectF &, DemoRandom &)>;

// A bar with bevelled ends, 16 to 24 percent of the box height. The leader starts on the top edge
// at three quarters of the length, clear of the key slot that ends at 65 percent.
QPointF DrawShaft(QPainter &p, const QRectF &box, DemoRandom &rnd)
{
    const double h = box.height() * (0.16 + rnd.Between(0, 8) / 100.0);
    const QRectF body(box.left() + box.width() * 0.03, box.center().y() - h / 2, box.width() * 0.94, h);
    const double c = h * 0.15;
    QPainterPath outline;
    outline.moveTo(body.left() + c, body.top());
    outline.lineTo(body.right() - c, body.top());
    outline.lineTo(body.right(), body.top() + c);
    outline.lineTo(body.right(), body.bottom() - c);
    outline.lineTo(body.right() - c, body.bottom());
    outline.lineTo(body.left() + c, body.bottom());
    outline.lineTo(body.left(), body.bottom() - c);
    outline.lineTo(body.left(), body.top() + c);
    outline.closeSubpath();
    p.setPen(Contour());
    p.drawPath(outline);
    p.setPen(Thin());
    p.drawLine(QPointF(body.left() + c, body.top()), QPointF(body.left() + c, body.bottom()));
    p.drawLine(QPointF(body.right() - c, body.top()), QPointF(body.right() - c, body.bottom()));
    const QRectF key(body.left() + body.width() * 0.3, body.top() + h * 0.12, body.width() * 0.35, h * 0.22);
    p.drawRoundedRect(key, key.height() / 2, key.height() / 2);
    return QPointF(body.left() + body.width() * 0.75, body.top());
}

QPointF DrawGear(QPainter &p, const QRectF &box, DemoRandom &rnd)
{
    const QPointF c = box.center();
    const double outer = std::min(box.width(), box.height()) * 0.46;
    const double root = outer * 0.86;
    const int teeth = rnd.Between(14, 30);
    QPolygonF rim;
    for (int i = 0; i < teeth; ++i) {
        const double a = 360.0 * i / teeth;
        const double step = 360.0 / teeth;
        rim << Polar(c, root, a) << Polar(c, outer, a + step * 0.2) << Polar(c, outer, a + step * 0.45)
            << Polar(c, root, a + step * 0.65);
    }
    p.setPen(Contour());
    p.drawPolygon(rim);
    p.setPen(Centre());
    p.drawEllipse(c, outer * 0.93, outer * 0.93);
    p.setPen(Contour());
    // The hub takes 32 to 42 percent of the outer radius, which leaves room for the four holes
    // midway between it and the tooth feet.
    const double hub = outer * (0.32 + rnd.Between(0, 10) / 100.0);
    p.drawEllipse(c, hub, hub);
    const double bore = hub * 0.55;
    p.drawEllipse(c, bore, bore);
    p.setPen(Thin());
    p.drawRect(QRectF(c.x() - bore * 0.2, c.y() - bore - bore * 0.25, bore * 0.4, bore * 0.3));
    for (int i = 0; i < 4; ++i)
        p.drawEllipse(Polar(c, (hub + root) / 2, 45 + 90 * i), outer * 0.07, outer * 0.07);
    // Just inside the foot circle, so the leader ends on the body whether a tooth or a gap lies at
    // this angle.
    return Polar(c, root * 0.98, -55);
}

// Two rings with balls between them. At most 14 balls fit without touching: their centres are then
// about 0.33 of the outer radius apart, and each ball is 0.28 across.
QPointF DrawBearing(QPainter &p, const QRectF &box, DemoRandom &rnd)
{
    const QPointF c = box.center();
    const double outer = std::min(box.width(), box.height()) * 0.42;
    const double inner = outer * 0.5;
    const double pitch = (outer + inner) / 2;
    const double ball = (outer - inner) * 0.28;
    p.setPen(Contour());
    p.drawEllipse(c, outer, outer);
    p.drawEllipse(c, inner, inner);
    p.setPen(Thin());
    p.drawEllipse(c, pitch + ball * 1.1, pitch + ball * 1.1);
    p.drawEllipse(c, pitch - ball * 1.1, pitch - ball * 1.1);
    p.drawEllipse(c, inner * 0.8, inner * 0.8);
    const int balls = rnd.Between(9, 14);
    p.setPen(Contour());
    p.setBrush(Qt::white);
    for (int i = 0; i < balls; ++i)
        p.drawEllipse(Polar(c, pitch, 360.0 * i / balls), ball, ball);
    // The painter is shared with the next parts, which expect no brush and would otherwise be
    // filled white.
    p.setBrush(Qt::NoBrush);
    return Polar(c, outer, 35);
}

// A head and a shank side by side, filling the box from 8 to 91 percent of its width. The thread
// lines begin at 45 percent of the shank, and the leader starts at the middle of the head's top
// edge.
QPointF DrawBolt(QPainter &p, const QRectF &box, DemoRandom &rnd)
{
    const double headW = box.width() * 0.18;
    const double headH = box.height() * (0.4 + rnd.Between(0, 12) / 100.0);
    const double shankH = headH * 0.45;
    const double left = box.left() + box.width() * 0.08;
    const QRectF head(left, box.center().y() - headH / 2, headW, headH);
    const QRectF shank(head.right(), box.center().y() - shankH / 2, box.width() * 0.65, shankH);
    p.setPen(Contour());
    p.drawRect(head);
    p.drawRect(shank);
    p.setPen(Thin());
    p.drawLine(QPointF(head.left(), head.top() + headH / 4), QPointF(head.right(), head.top() + headH / 4));
    p.drawLine(QPointF(head.left(), head.bottom() - headH / 4),
               QPointF(head.right(), head.bottom() - headH / 4));
    const double threadStart = shank.left() + shank.width() * 0.45;
    p.drawLine(QPointF(threadStart, shank.top() + shankH * 0.12),
               QPointF(shank.right(), shank.top() + shankH * 0.12));
    p.drawLine(QPointF(threadStart, shank.bottom() - shankH * 0.12),
               QPointF(shank.right(), shank.bottom() - shankH * 0.12));
    p.drawLine(QPointF(threadStart, shank.top()), QPointF(threadStart, shank.bottom()));
    return QPointF(head.center().x(), head.top());
}

// A hexagon standing on a corner. Its sides are about 0.866 of the radius from the centre, so the
// circle at 0.86 just fits inside. The leader starts at the last corner, at 330 degrees, which is
// the upper right.
QPointF DrawNut(QPainter &p, const QRectF &box, DemoRandom &rnd)
{
    const QPointF c = box.center();
    const double r = std::min(box.width(), box.height()) * (0.3 + rnd.Between(0, 8) / 100.0);
    QPolygonF hexagon;
    for (int i = 0; i < 6; ++i)
        hexagon << Polar(c, r, 30 + 60 * i);
    p.setPen(Contour());
    p.drawPolygon(hexagon);
    p.drawEllipse(c, r * 0.86, r * 0.86);
    p.drawEllipse(c, r * 0.45, r * 0.45);
    p.setPen(Thin());
    // Qt measures arc angles in sixteenths of a degree, so this is three quarters of a circle.
    p.drawArc(QRectF(c.x() - r * 0.55, c.y() - r * 0.55, r * 1.1, r * 1.1), 0, 270 * 16);
    return hexagon.at(5);
}

// Two circles, and in about half the cases a slanted cut across the ring. The leader starts at
// 0.75 of the radius, midway between the hole and the rim.
QPointF DrawWasher(QPainter &p, const QRectF &box, DemoRandom &rnd)
{
    const QPointF c = box.center();
    const double r = std::min(box.width(), box.height()) * (0.22 + rnd.Between(0, 8) / 100.0);
    p.setPen(Contour());
    p.drawEllipse(c, r, r);
    p.drawEllipse(c, r * 0.5, r * 0.5);
    if (rnd.Chance(50)) {
        p.setPen(Thin());
        p.drawLine(Polar(c, r * 0.5, 80), Polar(c, r, 70));
    }
    return Polar(c, r * 0.75, -120);
}

// A zigzag with two points per coil, alternating between top and bottom, plus one point at each
// end. Five coils make 12 points, so the point at index 3, a top one, always exists for the
// leader.
QPointF DrawSpring(QPainter &p, const QRectF &box, DemoRandom &rnd)
{
    const double h = box.height() * 0.42;
    const double top = box.center().y() - h / 2;
    const double left = box.left() + box.width() * 0.08;
    const double width = box.width() * 0.84;
    const int coils = rnd.Between(5, 9);
    QPolygonF zigzag;
    zigzag << QPointF(left, top + h);
    for (int i = 0; i < coils * 2; ++i)
        zigzag << QPointF(left + width * (i + 0.5) / (coils * 2), (i % 2) ? top + h : top);
    zigzag << QPointF(left + width, top);
    p.setPen(Contour());
    p.drawPolyline(zigzag);
    p.drawLine(QPointF(left, top), QPointF(left, top + h));
    p.drawLine(QPointF(left + width, top), QPointF(left + width, top + h));
    return zigzag.at(3);
}

// A hatched section with the bore cut out of it. The dashed bolt holes run only from the outer
// edge to the bore, and the leader starts in the middle of the upper wall.
QPointF DrawHousing(QPainter &p, const QRectF &box, DemoRandom &rnd)
{
    const QRectF outer(box.left() + box.width() * 0.05, box.center().y() - box.height() * 0.4,
                       box.width() * 0.9, box.height() * 0.8);
    const double boreH = outer.height() * (0.28 + rnd.Between(0, 12) / 100.0);
    const QRectF bore(outer.left(), box.center().y() - boreH / 2, outer.width(), boreH);
    QPainterPath section;
    section.addRoundedRect(outer, 8, 8);
    QPainterPath hole;
    hole.addRect(bore);
    Hatch(p, section.subtracted(hole), 9, rnd.Chance(50));
    // Hatch leaves the contour pen set, so the dashed one has to be chosen after it.
    p.setPen(Hidden());
    const double holeX = outer.left() + outer.width() * 0.25;
    for (double x : {holeX, outer.right() - outer.width() * 0.25}) {
        p.drawLine(QPointF(x - 5, outer.top()), QPointF(x - 5, bore.top()));
        p.drawLine(QPointF(x + 5, outer.top()), QPointF(x + 5, bore.top()));
    }
    return QPointF(outer.center().x(), (outer.top() + bore.top()) / 2);
}

// A flange with a boss on its right, drawn in section. The bore passes through the flange but ends
// after 70 percent of the boss. The leader starts in the flange between the bore and the top edge,
// on hatched material.
QPointF DrawCover(QPainter &p, const QRectF &box, DemoRandom &rnd)
{
    const double flangeW = box.width() * 0.18;
    const double flangeH = box.height() * 0.72;
    const double bossW = box.width() * (0.4 + rnd.Between(0, 15) / 100.0);
    const double bossH = flangeH * 0.5;
    const double x = box.left() + box.width() * 0.12;
    const double cy = box.center().y();
    QPainterPath profile;
    profile.moveTo(x, cy - flangeH / 2);
    profile.lineTo(x + flangeW, cy - flangeH / 2);
    profile.lineTo(x + flangeW, cy - bossH / 2);
    profile.lineTo(x + flangeW + bossW, cy - bossH / 2);
    profile.lineTo(x + flangeW + bossW, cy + bossH / 2);
    profile.lineTo(x + flangeW, cy + bossH / 2);
    profile.lineTo(x + flangeW, cy + flangeH / 2);
    profile.lineTo(x, cy + flangeH / 2);
    profile.closeSubpath();
    QPainterPath bore;
    bore.addRect(QRectF(x, cy - bossH * 0.25, flangeW + bossW * 0.7, bossH * 0.5));
    Hatch(p, profile.subtracted(bore), 9, rnd.Chance(50));
    return QPointF(x + flangeW / 2, cy - flangeH * 0.35);
}

// The kinds are drawn by index into this list, so adding or moving an entry changes the drawings
// of existing seeds.
const std::vector<PartDrawer> &PartDrawers()
{
    static const std::vector<PartDrawer> drawers {DrawShaft,  DrawGear,   DrawBearing, DrawBolt, DrawNut,
                                                  DrawWasher, DrawSpring, DrawHousing, DrawCover};
    return drawers;
}

// The parts along one to three horizontal centre lines; returns one leader
// anchor per part.
QList<QPointF> DrawParts(QPainter &p, const QRect &area, int count, DemoRandom &rnd)
{
    // Up to 7 parts share one axis, 8 to 15 use two, and more use three.
    const int axes = count <= 7 ? 1 : count <= 15 ? 2 : 3;
    QList<QPointF> anchors;
    int previous = -1;
    for (int axis = 0; axis < axes; ++axis) {
        // The first axes take the remainder: 17 parts on three axes are split 6, 6 and 5.
        const int onAxis = count / axes + (axis < count % axes ? 1 : 0);
        const double laneH = double(area.height()) / axes;
        const double y = area.top() + laneH * (axis + 0.5);
        p.setPen(Centre());
        p.drawLine(QPointF(area.left() - 30, y), QPointF(area.right() + 30, y));
        // Without parts the divisor would be zero, hence the lower limit of one.
        const double boxW = double(area.width()) / std::max(onAxis, 1);
        for (int i = 0; i < onAxis; ++i) {
            int kind = rnd.Between(0, int(PartDrawers().size()) - 1);
            // Moves on to the next kind when the draw repeats the last one, so neighbours differ.
            // This also holds from the end of one axis to the start of the next, because previous
            // is not reset there.
            if (kind == previous)
                kind = (kind + 1) % int(PartDrawers().size());
            previous = kind;
            const QRectF box(area.left() + boxW * i, y - laneH * 0.45, boxW, laneH * 0.9);
            // The box is narrowed by 6 pixels on each side to keep neighbours apart.
            anchors << PartDrawers()[kind](p, box.adjusted(6, 0, -6, 0), rnd);
        }
        if (axis == 0 && rnd.Chance(70)) {
            // An overall dimension under the first centre line.
            const double dy = y + laneH * 0.42;
            p.setPen(Thin());
            const QPointF a(area.left(), dy), b(area.right(), dy);
            p.drawLine(a, b);
            // The direction points inwards from each end, so both arrowheads open towards the
            // middle of the line.
            for (const auto &[tip, dir] : {std::pair {a, 1.0}, std::pair {b, -1.0}}) {
                p.drawLine(tip, tip + QPointF(14 * dir, -4));
                p.drawLine(tip, tip + QPointF(14 * dir, 4));
                p.drawLine(tip + QPointF(0, -10), tip + QPointF(0, 6));
            }
            p.setFont(DrawingFont(18, false));
            // The number is a random draw and has no relation to the size of the parts.
            p.drawText(QRectF(a.x(), dy - 26, b.x() - a.x(), 22), Qt::AlignCenter,
                       QString::number(rnd.Between(120, 980)));
        }
    }
    return anchors;
}

// Candidate places for balloons and tags, clockwise from the top left:
// wide spacing along the top and bottom (tags are wide), dense along the
// sides, none in the corners or over the title block.
QList<QPoint> MakeSlots(const Geometry &g)
{
    QList<QPoint> slots;
    const QRect r = g.ring;
    const int corner = 90;
    const auto allowed = [&](const QPoint &c) {
        // Every place is tested with the full size of a tag. It must lie inside the frame and keep
        // 12 pixels from the title block.
        const QRect extent(c - QPoint(kTagSize.width() / 2, kTagSize.height() / 2), kTagSize);
        return !extent.adjusted(-12, -12, 12, 12).intersects(g.titleBlock) && g.frame.contains(extent);
    };
    const auto add = [&](const QPoint &c) {
        if (allowed(c))
            slots << c;
    };
    // A step of 150 leaves 10 pixels between tags 140 wide, and the 64 used on the sides leaves 20
    // between tags 44 high. The ends stay 90 pixels away from the corners, so tags on adjoining
    // sides do not meet.
    for (int x = r.left() + corner; x <= r.right() - corner; x += 150)
        add(QPoint(x, r.top()));
    for (int y = r.top() + corner; y <= r.bottom() - corner; y += 64)
        add(QPoint(r.right(), y));
    for (int x = r.right() - corner; x >= r.left() + corner; x -= 150)
        add(QPoint(x, r.bottom()));
    for (int y = r.bottom() - corner; y >= r.top() + corner; y -= 64)
        add(QPoint(r.left(), y));
    return slots;
}

// Pairs anchors with places so that the leaders are shortest in total
// (Hungarian method); a shortest pairing of straight segments never has two
// of them crossing.
QList<int> MatchAnchors(const QList<QPointF> &anchors, const QList<QPoint> &places)
{
    // Needs as many anchors as places. The result is indexed by place. With places at x 0 and 10
    // and anchors at x 9 and 1 on one line, it is {1, 0}: the leaders total 2 instead of 18. No
    // places give an empty list.
    const int n = int(places.size());
    const auto cost = [&](int place, int anchor) {
        const QPointF d = anchors[anchor] - QPointF(places[place]);
        return std::hypot(d.x(), d.y());
    };
    constexpr double kInf = std::numeric_limits<double>::infinity();
    // 1-based rows (places) and columns (anchors); column 0 is the free start.
    std::vector<double> u(n + 1), v(n + 1);
    // rowOfColumn holds the place matched to each anchor, 0 while it is free. way remembers from
    // which column an anchor was reached, so the search can be traced back.
    std::vector<int> rowOfColumn(n + 1), way(n + 1);
    // Each pass adds one place to the matching. Places matched earlier stay matched but may be
    // moved to another anchor if that makes the total shorter.
    for (int row = 1; row <= n; ++row) {
        rowOfColumn[0] = row;
        int column = 0;
        // The smallest reduced cost found so far for reaching each column from the rows already in
        // the search.
        std::vector<double> minimum(n + 1, kInf);
        std::vector<bool> used(n + 1, false);
        do {
            used[column] = true;
            const int r = rowOfColumn[column];
            double delta = kInf;
            int next = 0;
            for (int j = 1; j <= n; ++j) {
                if (used[j])
                    continue;
                // The cost less the potentials of its row and column. It never drops below zero,
                // apart from rounding, and is zero for matched pairs.
                const double reduced = cost(r - 1, j - 1) - u[r] - v[j];
                if (reduced < minimum[j]) {
                    minimum[j] = reduced;
                    way[j] = column;
                }
                if (minimum[j] < delta) {
                    delta = minimum[j];
                    next = j;
                }
            }
            // Shifting the potentials by the smallest remaining cost brings the chosen column to
            // zero and leaves the matched pairs at zero. The stored minimums of the other columns
            // must drop by the same amount to stay comparable in the next round.
            for (int j = 0; j <= n; ++j) {
                if (used[j]) {
                    u[rowOfColumn[j]] += delta;
                    v[j] -= delta;
                } else {
                    minimum[j] -= delta;
                }
            }
            // The search goes on from the place that holds this anchor and ends at the first
            // anchor nobody holds.
            column = next;
        } while (rowOfColumn[column] != 0);
        // Walks back to column 0, giving each anchor on the path the place of the one before it.
        // The new place, parked in column 0, thus gets its anchor and no other place loses one.
        do {
            const int previous = way[column];
            rowOfColumn[column] = rowOfColumn[previous];
            column = previous;
        } while (column != 0);
    }
    // Turns the result round and back to counting from zero: if column 3 holds row 1, then place 0
    // gets anchor 2.
    QList<int> anchorOfPlace(n);
    for (int j = 1; j <= n; ++j)
        anchorOfPlace[rowOfColumn[j] - 1] = j - 1;
    return anchorOfPlace;
}

// Draws the sheet borders, the title block and the number box. In the title block the left 35
// percent holds five rows for signatures; the right part is divided by height into 45 percent for
// the number, 30 for the title and 25 for the scale line.
void DrawFrame(QPainter &p, const Geometry &g, const DrawingRequest &request)
{
    p.setPen(Thin());
    p.drawRect(QRect(QPoint(8, 8), QPoint(request.size.width() - 9, request.size.height() - 9)));
    p.setPen(QPen(kInk, 3));
    p.drawRect(g.frame);

    const QRect &t = g.titleBlock;
    // The white fill hides any leader line that passes under the title block.
    p.setBrush(Qt::white);
    p.drawRect(t);
    p.setBrush(Qt::NoBrush);
    const int split = t.left() + t.width() * 35 / 100;
    const int row = t.height() / 5;
    p.setPen(Thin());
    p.drawLine(split, t.top(), split, t.bottom());
    for (int i = 1; i < 5; ++i)
        p.drawLine(t.left(), t.top() + row * i, split, t.top() + row * i);
    p.drawLine(split, t.top() + t.height() * 45 / 100, t.right(), t.top() + t.height() * 45 / 100);
    p.drawLine(split, t.top() + t.height() * 75 / 100, t.right(), t.top() + t.height() * 75 / 100);

    p.setPen(kInk);
    p.setFont(DrawingFont(12, false));
    const QStringList roles {QStringLiteral("Разраб."), QStringLiteral("Пров."), QStringLiteral("Т.контр."),
                             QStringLiteral("Н.контр."), QStringLiteral("Утв.")};
    for (int i = 0; i < roles.size(); ++i)
        p.drawText(QRect(t.left() + 6, t.top() + row * i, split - t.left() - 6, row), Qt::AlignVCenter,
                   roles[i]);
    p.setFont(DrawingFont(20, true));
    p.drawText(QRect(split + 8, t.top(), t.right() - split - 16, t.height() * 45 / 100),
               Qt::AlignCenter | Qt::TextWordWrap, request.number);
    p.setFont(DrawingFont(18, true));
    p.drawText(
        QRect(split + 8, t.top() + t.height() * 45 / 100, t.right() - split - 16, t.height() * 30 / 100),
        Qt::AlignCenter | Qt::TextWordWrap, request.title);
    p.setFont(DrawingFont(14, false));
    p.drawText(
        QRect(split + 8, t.top() + t.height() * 75 / 100, t.right() - split - 16, t.height() * 25 / 100),
        Qt::AlignCenter, QStringLiteral("Масштаб 1:2    Лист 1    Листов 1"));

    // The drawing number, upside down, in the box at the top left.
    const QRect box(g.frame.left(), g.frame.top(), 300, 36);
    p.setPen(QPen(kInk, 2));
    p.drawRect(box);
    // Turning about the centre of the box keeps the text inside it, so the text rectangle is given
    // relative to that centre. The rotation is undone afterwards for what is drawn next.
    p.save();
    p.translate(box.center());
    p.rotate(180);
    p.setFont(DrawingFont(16, false));
    p.drawText(QRect(-box.width() / 2, -box.height() / 2, box.width(), box.height()), Qt::AlignCenter,
               request.number);
    p.restore();
}

// Serves both as the text area and as the hot spot. Half the side is 24 + 6, which gives a square
// of 60 pixels, a little larger than the balloon itself.
QRect BalloonRect(const QPoint &centre)
{
    const int half = kBalloonRadius + kHotSpotMargin;
    return QRect(centre - QPoint(half, half), QSize(2 * half, 2 * half));
}

QRect TagRect(const QPoint &centre)
{
    return QRect(centre - QPoint(kTagSize.width() / 2, kTagSize.height() / 2), kTagSize);
}

} // namespace

// Reduces an image to 16 evenly spaced greys, from 0 to 255 in steps of 17. Pixels still take one
// byte each, but the values are indices from 0 to 15.
QImage ToGreyPalette(const QImage &image)
{
    const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
    QImage indexed(grey.size(), QImage::Format_Indexed8);
    QList<QRgb> table;
    for (int i = 0; i < 16; ++i)
        table << qRgb(i * 17, i * 17, i * 17);
    indexed.setColorTable(table);
    for (int y = 0; y < grey.height(); ++y) {
        const uchar *src = grey.constScanLine(y);
        uchar *dst = indexed.scanLine(y);
        // Adding 127 rounds to the nearest level: 8 becomes index 0, 9 becomes 1, 128 becomes 8
        // and is shown as 136, and 255 becomes 15. The loop stops at the width because rows may
        // end in padding bytes.
        for (int x = 0; x < grey.width(); ++x)
            dst[x] = uchar((src[x] * 15 + 127) / 255);
    }
    return indexed;
}

// Callouts and links are handled as one run of numbers, callouts first, for the places as well as
// for the anchors.
RenderedDrawing DrawingPainter::Render(const DrawingRequest &request)
{
    DemoRandom rnd(request.seed);
    const Geometry g = MakeGeometry(request.size);
    // QPainter cannot paint on an indexed image, so the drawing is made in colour format and
    // reduced at the end.
    QImage canvas(request.size, QImage::Format_RGB32);
    canvas.fill(Qt::white);
    QPainter p(&canvas);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);

    // Balloons and tags first take their places, spread evenly round the ring.
    const QList<QPoint> slots = MakeSlots(g);
    const int count = int(request.callouts.size() + request.links.size());
    // Checked before anything is placed: with more labels than places the step would fall below
    // one and two labels could share a place.
    if (count > slots.size())
        throw std::invalid_argument("more balloons than the drawing has room for");
    QList<QPoint> places;
    // Spreads the labels evenly from a random start. With 30 places and 12 labels the step is 2.5;
    // a phase of 1.25 then picks places 1, 3, 6, 8 and so on. The start stays below one step, so
    // the last index does not run past the end of the list.
    const double step = count > 0 ? double(slots.size()) / count : 0.0;
    const double phase = rnd.Between(0, 99) / 100.0 * step;
    for (int i = 0; i < count; ++i)
        places << slots[int(phase + i * step) % slots.size()];

    // One part is drawn per label, so a link tag points to a part just as a balloon does.
    const QList<QPointF> anchors = DrawParts(p, g.parts, count, rnd);
    const QList<int> anchorOfPlace = MatchAnchors(anchors, places);

    p.setPen(Thin());
    p.setBrush(kInk);
    // Leaders run to the centre of their place, and the white balloon or tag painted later covers
    // the inner end.
    for (int i = 0; i < count; ++i) {
        const QPointF anchor = anchors[anchorOfPlace[i]];
        p.drawLine(anchor, QPointF(places[i]));
        p.drawEllipse(anchor, 4, 4);
    }
    p.setBrush(Qt::NoBrush);

    DrawFrame(p, g, request);

    RenderedDrawing result;
    p.setBrush(Qt::white);
    for (int i = 0; i < count; ++i) {
        // Places run clockwise and labels are taken in order, so the numbers do too. Each
        // rectangle is appended in that order, which lets the caller match it to its request by
        // index.
        const bool link = i >= request.callouts.size();
        const QString &label = link ? request.links[i - request.callouts.size()] : request.callouts[i];
        p.setPen(QPen(kInk, 2.5));
        if (link) {
            const QRect tag = TagRect(places[i]);
            p.drawRect(tag);
            p.drawRect(tag.adjusted(4, 4, -4, -4));
            p.setFont(DrawingFont(20, true));
            p.drawText(tag, Qt::AlignCenter, label);
            // The clickable area exceeds the tag by 6 pixels on every side, making it 152 by 56.
            result.links << tag.adjusted(-kHotSpotMargin, -kHotSpotMargin, kHotSpotMargin, kHotSpotMargin);
        } else {
            p.drawEllipse(QPointF(places[i]), kBalloonRadius, kBalloonRadius);
            // Labels of three or more characters get smaller type to fit the balloon, which is 48
            // pixels across.
            p.setFont(DrawingFont(label.size() > 2 ? 17 : 22, true));
            p.drawText(BalloonRect(places[i]), Qt::AlignCenter, label);
            result.callouts << BalloonRect(places[i]);
        }
    }
    // Painting must be finished before the canvas is read for the conversion.
    p.end();
    result.image = ToGreyPalette(canvas);
    return result;
}

} // namespace CatalogDemo
