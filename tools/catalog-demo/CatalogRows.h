#pragma once

#include <QByteArray>
#include <QDate>
#include <QRect>
#include <QString>

#include <optional>

namespace CatalogDemo {

// One row of each catalogue table. A null QString, QByteArray or QDate and
// an empty optional are stored as NULL.

struct DicGroupRow {
    int id;
    QString name;
    bool forTree;
};

struct DicLineRow {
    int id;
    int group;
    QString value;
    QString value2;
};

struct TreeRow {
    int id;
    int line;
    std::optional<int> parent;
    bool expanded;
};

struct PictureRow {
    int id;
    std::optional<int> line;
    QByteArray file;
    QString descr;
};

struct HotSpotRow {
    int id;
    int picture;
    QRect rect; // picture pixels; stored as x1, y1 and the exclusive x2, y2
    QString caption;
    int position;
    std::optional<int> line; // set for a link to a sub-assembly
};

struct DetailRow {
    int id;
    QString code1, code2, code3, code4;
    QString name;
    bool sparePart;
};

struct DetailOfSpotRow {
    int spot;
    int detail;
    int option;
    int quantity;
    QString descr;
    QString notice;
    QDate date1, date2;
    QString comment;
};

struct EnterpriseRow {
    int id;
    QString name;
    QString number;
    QString address;
    QByteArray logo;
};

struct DetailMakerRow {
    int detail;
    int enterprise;
};

struct DocumentRow {
    int id;
    QString name;
};

struct DocumentOfNodeRow {
    int document;
    int node;
};

struct IndexGroupRow {
    int id;
    std::optional<int> parent;
    QString number;
    QString name;
};

} // namespace CatalogDemo
