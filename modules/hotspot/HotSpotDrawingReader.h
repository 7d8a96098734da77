// A drawing with everything its view shows, read at once on the catalogue's
// reader (TCatalogReader), away from the user-interface thread: the picture
// row with its picture file in large pieces, and every hot spot with the
// details at it. Across a network that is two statements, a round trip or
// two each, in place of one statement per hot spot.
//
//     THotSpotDrawingData data;
//     TBusyOperation busy;
//     if (ReadHotSpotDrawing(busy, itemId, 0, data) && data.picId)
//         source.SetDrawing(std::move(data));   // the view loads from memory
#pragma once

#include "HotSpotViewSource.h"

#include <QDate>

#include <map>
#include <memory>

class TBusyOperation;

// One row of det4spot at a hot spot, with its detail and the detail's first
// manufacturer.
struct THotSpotDetail {
    qint32 detail = 0; // id_detail
    qint32 option = 0; // id_option
    bool optionFound = false; // the option is a dictionary line
    std::optional<int> quantity;
    QString descr;
    QString notice; // num_notice
    QDate date1; // null when not set
    QDate date2;
    QString comment;
    QString name; // the detail's
    QString code1, code2, code3, code4;
    bool sparePart = false; // spare_part = 1
    QString maker; // the name of the detail's first enterprise

    // code1 "-" code2 "-" code3 followed directly by code4.
    QString FullNumber() const;
    // name, a space, comment; name alone without a comment.
    QString Caption() const;
};

struct THotSpotDrawingData {
    int picId = 0; // 0: no drawing
    std::optional<THotSpotDrawing> drawing;
    // Callouts and links, by pos_num.
    std::vector<THotSpotRow> hotSpots;
    // The details at each hot spot (id_spot), in the database's order.
    std::map<int, std::vector<THotSpotDetail>> details;

    const THotSpotRow *HotSpot(int spotId) const;
};

// Reads drawing picId, or when picId is 0 the drawing of catalogue item
// itemId (as GetPicByItem finds it), into data. False when busy was
// stopped meanwhile: data is then incomplete. Raises the database's error.
bool ReadHotSpotDrawing(TBusyOperation &busy, int itemId, int picId, THotSpotDrawingData &data);
// The same without the hot spots: the drawing row of catalogue item itemId
// with its picture file.
bool ReadDrawingPicture(TBusyOperation &busy, int itemId, THotSpotDrawingData &data);

// A source that serves one drawing read beforehand, from memory; any other
// drawing, and the saving of rectangles, go to the source behind it.
class TPrefetchedHotSpotSource : public THotSpotSource {
public:
    explicit TPrefetchedHotSpotSource(std::unique_ptr<THotSpotSource> behind);
    ~TPrefetchedHotSpotSource() override;

    void SetDrawing(THotSpotDrawingData data) { FData = std::move(data); }
    const THotSpotDrawingData &Data() const { return FData; }

    std::optional<THotSpotDrawing> Drawing(int picId) override;
    std::vector<THotSpotRow> HotSpots(int picId, const QString &filter) override;
    std::vector<THotSpotDetailRow> Details(int spotId) override;
    void SaveRects(const std::vector<THotSpotRow> &rows) override;

private:
    bool Holds(int picId) const { return picId != 0 && picId == FData.picId; }

    std::unique_ptr<THotSpotSource> FBehind;
    THotSpotDrawingData FData;
};
