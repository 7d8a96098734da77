// The pages of a prepared report on screen: one below the other, or two side
// by side, at a zoom that follows the window (page width, whole page, two
// pages) or a fixed one. Pages are drawn into images once per zoom and only
// while they are in sight.
#pragma once

#include "ReportPages.h"

#include <QAbstractScrollArea>
#include <QImage>
#include <QRect>

#include <map>
#include <optional>
#include <vector>

class TReportPageView : public QAbstractScrollArea {
    Q_OBJECT

public:
    explicit TReportPageView(QWidget *parent = nullptr);

    // report is not owned and must stay unchanged while shown; none shows
    // nothing.
    void SetPages(const TPreparedReport *report);

    TReportZoom ZoomMode() const { return FMode; }
    // Default keeps the zoom last shown.
    void SetZoomMode(TReportZoom mode);
    // Screen pixels per unit of the page.
    qreal Zoom() const { return FZoom; }
    // A fixed zoom (the mode becomes Default).
    void SetZoom(qreal zoom);
    void ZoomIn();
    void ZoomOut();

    // Marks an item and scrolls it into sight; none clears the mark.
    void SetHighlight(std::optional<TReportHit> hit);
    std::optional<TReportHit> Highlight() const { return FHighlight; }

    // Where a page stands in the scrolled content, in pixels.
    QRect PageRect(int page) const { return FRects.at(page); }
    // The page drawn at the current zoom, from the cache when it is there.
    QImage PageImage(int page);
    int CachedPages() const { return int(FCache.size()); }

Q_SIGNALS:
    void ZoomChanged();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void Relayout();
    qreal FittingZoom() const;
    // The visible part of the content.
    QRect VisibleRect() const;

    const TPreparedReport *FReport = nullptr;
    TReportZoom FMode = TReportZoom::PageWidth;
    qreal FZoom = 1;
    std::vector<QRect> FRects;
    QSize FContent;
    std::map<int, QImage> FCache;
    qreal FCacheZoom = 0;
    std::optional<TReportHit> FHighlight;
};
