// A prepared report: its pages, each with its own layout and the items
// placed on it. The preview, find, printing and the exports all read it.
#pragma once

#include "ReportTemplate.h"

#include <QFont>
#include <QImage>
#include <QLineF>
#include <QPageLayout>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <optional>
#include <vector>

class QPainter;

struct TPreparedItem {
    enum class Kind { Text, Picture, Line };

    Kind kind = Kind::Text;
    // On the paper, in units of 1/96 inch from its top-left corner.
    QRectF rect;
    QLineF line;
    QString text;
    // Its point size is in points of the paper.
    QFont font;
    int flags = 0;
    unsigned frame = FrameNone;
    qreal penWidth = 1;
    QImage image;
};

struct TPreparedPage {
    QPageLayout layout;
    std::vector<TPreparedItem> items;

    // The paper's size in units, as oriented.
    QSizeF Size() const;
};

// A place in the prepared report: an item of a page.
struct TReportHit {
    int page = 0;
    int item = 0;
    friend bool operator==(const TReportHit &, const TReportHit &) = default;
};

struct TPreparedReport {
    QString title;
    // The name of print jobs and PDF documents.
    QString document;
    std::vector<TPreparedPage> pages;

    // The next text item after from (or from the start) that contains text,
    // letter case ignored, going round to the start; none when no item does.
    std::optional<TReportHit> Find(const QString &text, std::optional<TReportHit> from = {}) const;
};

// Paints the page with its top-left corner at the painter's origin, scale
// device pixels per unit; the background is left as it is.
void RenderPage(QPainter &painter, const TPreparedPage &page, qreal scale);
