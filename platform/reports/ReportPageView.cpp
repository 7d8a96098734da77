/*
 * Lays prepared pages out in one scrolled content area and paints those in sight from cached
 * images. A change of pages, mode, zoom or window size goes through Relayout, which sets the page
 * rectangles and scroll ranges that painting and highlighting then use. Rectangles are in content
 * pixels, while items stay in page units and are multiplied by FZoom. Cached images are keyed by
 * page number alone, so the cache must be emptied when the zoom or the report changes.
 */
#include "ReportPageView.h"

#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>

namespace {

const int Gap = 12;
const qreal MinZoom = 0.05;
const qreal MaxZoom = 8;
const qreal ZoomStep = 1.25;
// Pages kept drawn beyond those in sight.
const int SpareImages = 4;

} // namespace

TReportPageView::TReportPageView(QWidget *parent) : QAbstractScrollArea(parent)
{
    // With a bar that came and went, the viewport width would change with the content height, and
    // a zoom fitted to that width could make the bar flip back and forth.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setBackgroundRole(QPalette::Dark);
    viewport()->setAutoFillBackground(true);
}

void TReportPageView::SetPages(const TPreparedReport *report)
{
    FReport = report;
    // Both the images and the highlight refer to pages by index, so they would show or mark the
    // wrong content in another report, even at the same zoom.
    FCache.clear();
    FHighlight.reset();
    Relayout();
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
}

void TReportPageView::SetZoomMode(TReportZoom mode)
{
    FMode = mode;
    Relayout();
}

void TReportPageView::SetZoom(qreal zoom)
{
    // In Default mode FittingZoom returns FZoom itself, so Relayout sees no change and stays
    // silent. The signal is therefore sent from here, against the zoom shown before, and goes out
    // once.
    const qreal shown = FZoom;
    FMode = TReportZoom::Default;
    FZoom = std::clamp(zoom, MinZoom, MaxZoom);
    Relayout();
    if (!qFuzzyCompare(shown, FZoom))
        Q_EMIT ZoomChanged();
}

void TReportPageView::ZoomIn()
{
    // Steps from the zoom on screen, even when that came from a fitting mode, and leaves the view
    // at a fixed zoom.
    SetZoom(FZoom * ZoomStep);
}

void TReportPageView::ZoomOut()
{
    SetZoom(FZoom / ZoomStep);
}

// Measures the largest page sizes, so that one zoom fits the whole report. In a viewport of 1000
// by 800, pages of 794 by 1123 units give (1000 - 24) / 794 = 1.23 for page width, and 776 / 1123
// = 0.69 for a whole page, where the height decides. The result is not limited here; Relayout
// clamps it.
qreal TReportPageView::FittingZoom() const
{
    if (!FReport || FReport->pages.empty())
        return FZoom;
    const QSize area = viewport()->size();
    qreal widest = 0;
    qreal tallest = 0;
    qreal widestPair = 0;
    const auto &pages = FReport->pages;
    for (std::size_t i = 0; i < pages.size(); ++i) {
        const QSizeF size = pages[i].Size();
        widest = std::max(widest, size.width());
        tallest = std::max(tallest, size.height());
        // Pairs start at even indexes, exactly as Relayout forms its rows; an unpaired last page
        // counts with its own width only.
        if (i % 2 == 0)
            widestPair =
                std::max(widestPair, size.width() + (i + 1 < pages.size() ? pages[i + 1].Size().width() : 0));
    }
    const qreal height = (area.height() - 2 * Gap) / tallest;
    switch (FMode) {
    case TReportZoom::PageWidth:
        return (area.width() - 2 * Gap) / widest;
    case TReportZoom::WholePage:
        return std::min((area.width() - 2 * Gap) / widest, height);
    case TReportZoom::TwoPages:
        return std::min((area.width() - 3 * Gap) / widestPair, height);
    case TReportZoom::Default:
        break;
    }
    return FZoom;
}

void TReportPageView::Relayout()
{
    const qreal zoom = std::clamp(FittingZoom(), MinZoom, MaxZoom);
    const bool zoomChanged = !qFuzzyCompare(zoom, FZoom);
    FZoom = zoom;
    FRects.clear();
    const int perRow = FMode == TReportZoom::TwoPages ? 2 : 1;
    const int count = FReport ? int(FReport->pages.size()) : 0;
    // Rows of pages, each centred; the content as wide as the widest row.
    std::vector<QSize> sizes;
    for (int i = 0; i < count; ++i)
        sizes.push_back((FReport->pages[i].Size() * FZoom).toSize());
    int contentWidth = 0;
    for (int i = 0; i < count; i += perRow) {
        // Counts the outer gaps too: two pages 400 wide need 12 + 412 + 412 = 836 pixels.
        int width = Gap;
        for (int j = i; j < std::min(count, i + perRow); ++j)
            width += sizes[j].width() + Gap;
        contentWidth = std::max(contentWidth, width);
    }
    // Content narrower than the window is widened to it, which is what centres the pages in the
    // window.
    contentWidth = std::max(contentWidth, viewport()->width());
    int y = Gap;
    for (int i = 0; i < count; i += perRow) {
        const int last = std::min(count, i + perRow);
        // Starting at -Gap leaves only the gaps between pages: two pages 400 wide take 812 pixels,
        // so in a content width of 1000 the row starts at x = 94.
        int width = -Gap;
        int height = 0;
        for (int j = i; j < last; ++j) {
            width += sizes[j].width() + Gap;
            height = std::max(height, sizes[j].height());
        }
        int x = (contentWidth - width) / 2;
        for (int j = i; j < last; ++j) {
            FRects.emplace_back(QPoint(x, y), sizes[j]);
            x += sizes[j].width() + Gap;
        }
        y += height + Gap;
    }
    FContent = QSize(contentWidth, y);
    horizontalScrollBar()->setRange(0, std::max(0, FContent.width() - viewport()->width()));
    horizontalScrollBar()->setPageStep(viewport()->width());
    verticalScrollBar()->setRange(0, std::max(0, FContent.height() - viewport()->height()));
    verticalScrollBar()->setPageStep(viewport()->height());
    verticalScrollBar()->setSingleStep(20);
    horizontalScrollBar()->setSingleStep(20);
    viewport()->update();
    // Sent last, so that a receiver finds the new rectangles and scroll ranges in place.
    if (zoomChanged)
        Q_EMIT ZoomChanged();
}

QImage TReportPageView::PageImage(int page)
{
    // The cache holds images of one zoom only. FCacheZoom starts at 0, which no clamped zoom
    // equals, so the first call always records the current one.
    if (!qFuzzyCompare(FCacheZoom, FZoom)) {
        FCache.clear();
        FCacheZoom = FZoom;
    }
    const auto cached = FCache.find(page);
    if (cached != FCache.end())
        return cached->second;
    const qreal ratio = devicePixelRatioF();
    // The image has real screen pixels: a page of 400 by 566 at ratio 2 becomes 800 by 1132.
    // Setting the ratio on it keeps the painter in logical pixels, so RenderPage needs no other
    // scale than FZoom.
    QImage image(FRects.at(page).size() * ratio, QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::white);
    QPainter painter(&image);
    RenderPage(painter, FReport->pages.at(page), FZoom);
    painter.end();
    return FCache.emplace(page, image).first->second;
}

QRect TReportPageView::VisibleRect() const
{
    return QRect(QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value()), viewport()->size());
}

void TReportPageView::paintEvent(QPaintEvent *)
{
    QPainter painter(viewport());
    const QRect visible = VisibleRect();
    painter.translate(-visible.topLeft());
    std::vector<int> shown;
    for (int i = 0; i < int(FRects.size()); ++i) {
        const QRect &rect = FRects[i];
        if (!rect.intersects(visible))
            continue;
        shown.push_back(i);
        painter.fillRect(rect.translated(3, 3), QColor(0, 0, 0, 80));
        painter.drawImage(rect.topLeft(), PageImage(i));
        // The mark is painted over the page image and not into it, so moving the highlight leaves
        // the cache valid.
        if (FHighlight && FHighlight->page == i) {
            const QRectF item = FReport->pages[i].items[FHighlight->item].rect;
            const QRectF mark(rect.topLeft() + item.topLeft() * FZoom, item.size() * FZoom);
            painter.fillRect(mark, QColor(255, 200, 0, 110));
            painter.setPen(QPen(QColor(230, 120, 0), 2));
            painter.drawRect(mark);
        }
    }
    // Forget pages far out of sight.
    for (auto it = FCache.begin();
         it != FCache.end() && int(FCache.size()) > int(shown.size()) + SpareImages;) {
        // Pages in sight are kept whatever the count; the others go from the lowest number up
        // until the limit is met. With 2 pages shown and 9 cached, 3 are dropped and 6 remain.
        if (std::find(shown.begin(), shown.end(), it->first) == shown.end())
            it = FCache.erase(it);
        else
            ++it;
    }
}

void TReportPageView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    Relayout();
}

void TReportPageView::wheelEvent(QWheelEvent *event)
{
    if (event->modifiers() & Qt::ControlModifier) {
        if (event->angleDelta().y() > 0)
            ZoomIn();
        else if (event->angleDelta().y() < 0)
            ZoomOut();
        event->accept();
        return;
    }
    QAbstractScrollArea::wheelEvent(event);
}

void TReportPageView::scrollContentsBy(int, int)
{
    // Painting reads the scroll bars itself, so a scroll only has to ask for a repaint.
    viewport()->update();
}

void TReportPageView::SetHighlight(std::optional<TReportHit> hit)
{
    FHighlight = hit;
    if (hit && hit->page < int(FRects.size())) {
        const QRectF item = FReport->pages[hit->page].items[hit->item].rect;
        const QPoint centre = FRects[hit->page].topLeft() + (item.center() * FZoom).toPoint();
        // Aims to put the item in the middle of the viewport. The scroll bars limit the value to
        // their range, so an item near an edge of the content ends up off centre.
        verticalScrollBar()->setValue(centre.y() - viewport()->height() / 2);
        horizontalScrollBar()->setValue(centre.x() - viewport()->width() / 2);
    }
    viewport()->update();
}
