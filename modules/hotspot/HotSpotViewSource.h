// What the hot-spot view reads from the catalogue, and writes back.
//
// The view knows no database: its owner hands it a THotSpotSource, which the
// drawing plug-in implements over the catalogue's tables (picture, dicline,
// hot_spot, det4spot, detail). The source must outlive every view that uses
// it. Errors of the source are exceptions; they propagate out of the view's
// operations.
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

// The caption of a drawing that belongs to no dictionary line.
inline constexpr char UntitledDrawingCaption[] = "Иллюстрация без названия";

// The conditions on hot_spot of the widget's two lists.
inline constexpr char CalloutFilter[] = "id_dicline is null";
inline constexpr char LinkFilter[] = "id_dicline is not null";

// One row of picture with the caption of its line.
struct THotSpotDrawing {
    QByteArray picture; // the stored picture file (pic_crypt), unchanged
    QString caption; // the line's value_, or UntitledDrawingCaption
    QString description; // descr; empty when null
};

// One row of hot_spot. Null integers read as 0.
struct THotSpotRow {
    int id = 0; // id_spot
    int line = 0; // id_dicline
    int x1 = 0;
    int y1 = 0;
    int x2 = 0;
    int y2 = 0;
    QString caption;
};

// One detail at a hot spot.
struct THotSpotDetailRow {
    QString code; // the full part number
    QString name;
};

class THotSpotSource {
public:
    virtual ~THotSpotSource() = default;

    // The drawing with key picId (id_pic), or none when there is no such row.
    virtual std::optional<THotSpotDrawing> Drawing(int picId) = 0;
    // The hot spots of drawing picId that meet filter, ordered by pos_num.
    // filter is a fixed condition on hot_spot ("id_dicline is null"), or
    // empty for all of them.
    virtual std::vector<THotSpotRow> HotSpots(int picId, const QString &filter) = 0;
    // The details at hot spot spotId (det4spot joined with detail), in the
    // order the database returns them.
    virtual std::vector<THotSpotDetailRow> Details(int spotId) = 0;
    // Writes x1, y1, x2, y2 of each row to the hot spot with its id, and
    // commits; on an error nothing is committed.
    virtual void SaveRects(const std::vector<THotSpotRow> &rows) = 0;
};
