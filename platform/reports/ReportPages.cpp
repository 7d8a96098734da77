/*
 * Measures, searches and paints prepared pages. Find returns indexes into the pages and their
 * items, which stay meaningful only while the report is unchanged. RenderPage works in page units
 * and leaves device resolution to the painter's scale, so the same items serve screen, printer and
 * PDF.
 */
#include "ReportPages.h"

#include <QPaintDevice>
#include <QPainter>

QSizeF TPreparedPage::Size() const
{
    return layout.fullRectPoints().size() * UnitsPerPoint;
}

std::optional<TReportHit> TPreparedReport::Find(const QString &text, std::optional<TReportHit> from) const
{
    if (text.isEmpty())
        return std::nullopt;
    std::vector<TReportHit> order;
    for (int page = 0; page < int(pages.size()); ++page)
        for (int item = 0; item < int(pages[page].items.size()); ++item)
            if (pages[page].items[item].kind == TPreparedItem::Kind::Text)
                order.push_back({page, item});
    if (order.empty())
        return std::nullopt;
    std::size_t start = 0;
    if (from) {
        const auto it = std::find(order.begin(), order.end(), *from);
        // Starts just behind the previous hit; a hit that is not a text item starts the search
        // over.
        start = it == order.end() ? 0 : std::size_t(it - order.begin()) + 1;
    }
    for (std::size_t step = 0; step < order.size(); ++step) {
        // With four text items and the last hit at index 1, the order is 2, 3, 0, 1. The old hit
        // comes last, so a single match is found again.
        const TReportHit hit = order[(start + step) % order.size()];
        if (pages[hit.page].items[hit.item].text.contains(text, Qt::CaseInsensitive))
            return hit;
    }
    return std::nullopt;
}

namespace {

void DrawFrame(QPainter &painter, const QRectF &r, unsigned frame)
{
    if (frame & FrameLeft)
        painter.drawLine(r.topLeft(), r.bottomLeft());
    if (frame & FrameTop)
        painter.drawLine(r.topLeft(), r.topRight());
    if (frame & FrameRight)
        painter.drawLine(r.topRight(), r.bottomRight());
    if (frame & FrameBottom)
        painter.drawLine(r.bottomLeft(), r.bottomRight());
}

// The picture as large as fits the rectangle, keeping its proportions,
// centred.
QRectF Fitted(const QSizeF &picture, const QRectF &box)
{
    // A picture of 200 by 100 in a box of 100 by 100 becomes 100 by 50, with 25 units free above
    // and below.
    const QSizeF size = picture.scaled(box.size(), Qt::KeepAspectRatio);
    return QRectF(box.center() - QPointF(size.width() / 2, size.height() / 2), size);
}

} // namespace

void RenderPage(QPainter &painter, const TPreparedPage &page, qreal scale)
{
    painter.save();
    painter.scale(scale, scale);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // A font's points resolve at the device's resolution before the scale
    // applies: sized so that its glyphs come out in points of the paper.
    const qreal fontScale = 96.0 / painter.device()->logicalDpiY();
    // On a 600 dpi device the factor is 96 / 600 = 0.16, and the painter's scale of 6.25 brings a
    // 10 point font back to 10 points.
    for (const TPreparedItem &item : page.items) {
        QPen pen(Qt::black, item.penWidth);
        // Flat caps end a line exactly at its end points, whatever the pen width.
        pen.setCapStyle(Qt::FlatCap);
        painter.setPen(pen);
        switch (item.kind) {
        case TPreparedItem::Kind::Text: {
            DrawFrame(painter, item.rect, item.frame);
            QFont font = item.font;
            font.setPointSizeF(item.font.pointSizeF() * fontScale);
            painter.setFont(font);
            // The inset keeps the text off the frame lines, which run along the rectangle's edges.
            painter.drawText(item.rect.adjusted(2, 1, -2, -1), item.flags, item.text);
            break;
        }
        case TPreparedItem::Kind::Picture:
            if (!item.image.isNull())
                painter.drawImage(Fitted(item.image.size(), item.rect), item.image);
            break;
        case TPreparedItem::Kind::Line:
            painter.drawLine(item.line);
            break;
        }
    }
    painter.restore();
}
