#pragma once

#include <QImage>
#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>

#include <cstdint>

namespace CatalogDemo {

// What one assembly drawing shows: the title block texts, the position
// numbers of its callouts and the numbers of the sub-assemblies it links to.
struct DrawingRequest {
    QString title;
    QString number;
    QStringList callouts;
    QStringList links;
    std::uint64_t seed = 0;
    QSize size {1600, 1130};
};

// The rendered drawing: a grey-scale line-art image (16 grey levels in an
// 8-bit palette) and, in picture pixels, the rectangle around each callout
// balloon and each link tag, in the order of the request.
struct RenderedDrawing {
    QImage image;
    QList<QRect> callouts;
    QList<QRect> links;
};

// Draws an exploded assembly view: parts along centre lines (shafts, gears,
// bearings, bolts, springs, sectioned housings with hatching), a drawing
// frame with a title block, and numbered balloons on leader lines.
class DrawingPainter {
public:
    // Throws std::invalid_argument when the balloons do not fit round the
    // sheet (a full-size sheet takes about 38).
    static RenderedDrawing Render(const DrawingRequest &request);
};

// Reduces an image to 16 grey levels held in an 8-bit palette, the form in
// which the drawings are stored.
QImage ToGreyPalette(const QImage &image);

} // namespace CatalogDemo
