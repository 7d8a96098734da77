// A report template: the page, the queries and the bands with their objects,
// read from one JSON document.
//
//     {
//       "title": "Спецификация", "document": "Сборочный чертёж", "zoom": "pageWidth",
//       "page": { "size": "A4", "orientation": "landscape", "margins": [20, 20, 20, 20] },
//       "queries": [ { "name": "Query22", "sql": "select ... where id = :id",
//                      "params": { "id": "ID_DICTREE" } } ],
//       "bands": [
//         { "kind": "pageHeader", "height": 104, "objects": [ ... ] },
//         { "kind": "masterHeader", "height": 20, "repeat": true, "objects": [ ... ] },
//         { "kind": "masterData", "query": "Query22", "height": 20, "objects": [ ... ] },
//         { "kind": "masterFooter", "height": 24, "objects": [ ... ] },
//         { "kind": "pageFooter", "height": 24, "objects": [ ... ] } ]
//     }
//
// Lengths are in units of 1/96 inch, object places relative to their band's
// top-left corner inside the margins. Objects:
//
//     { "type": "text", "name": "Memo1", "rect": [4, 0, 244, 28], "text": "[Query1.name]",
//       "font": { "family": "Arial", "size": 10, "bold": true },
//       "align": "left vcenter", "wrap": true, "frame": "left top right bottom" }
//     { "type": "picture", "name": "Image", "rect": [8, 8, 740, 520] }
//     { "type": "line", "from": [0, 0], "to": [758, 0], "width": 1 }
//
// A text's "[...]" holes name "PAGE#" (the page number in the whole
// document), a column of a query ("Query1.name", also 'Query1."name"'), a
// column of the band's own query, or a report variable.
#pragma once

#include <QFont>
#include <QLineF>
#include <QList>
#include <QMarginsF>
#include <QPageLayout>
#include <QRectF>
#include <QString>

#include <map>
#include <vector>

// The first zoom of the preview.
enum class TReportZoom { Default, PageWidth, WholePage, TwoPages };

// Which sides of a text's rectangle are drawn.
enum TReportFrame : unsigned { FrameNone = 0, FrameLeft = 1, FrameTop = 2, FrameRight = 4, FrameBottom = 8 };

struct TReportObject {
    enum class Kind { Text, Picture, Line };

    Kind kind = Kind::Text;
    QString name;
    QRectF rect;
    QLineF line;
    QString text;
    QFont font;
    int flags = Qt::AlignLeft | Qt::AlignTop;
    unsigned frame = FrameNone;
    qreal penWidth = 1;
};

struct TReportBand {
    // The master footer follows the last data band, once.
    enum class Kind { PageHeader, MasterHeader, MasterData, MasterFooter, PageFooter };

    Kind kind = Kind::MasterData;
    qreal height = 0;
    // The data band's query: one band per row. Without one the band is
    // printed once.
    QString query;
    // A master header printed again at the top of every page the data go on to.
    bool repeat = false;
    std::vector<TReportObject> objects;
};

struct TReportQuery {
    QString name;
    QString sql;
    // Parameter name -> report variable name.
    std::map<QString, QString> params;
};

struct TReportTemplate {
    QString title;
    // The name print jobs and documents are given; the title when empty.
    QString document;
    TReportZoom zoom = TReportZoom::Default;
    // Margins in points, as QPageLayout keeps them.
    QPageLayout page;
    std::vector<TReportQuery> queries;
    std::vector<TReportBand> bands;

    // The band of that kind, or none.
    const TReportBand *Band(TReportBand::Kind kind) const;
    const TReportQuery *Query(const QString &name) const;

    // Raises EReportError naming what is wrong.
    static TReportTemplate FromJson(const QByteArray &json);
    // Reads a resource or a file.
    static TReportTemplate FromFile(const QString &fileName);
};

// Template units (1/96 inch) per point.
inline constexpr qreal UnitsPerPoint = 96.0 / 72.0;
