// The drawing widget's source over the catalogue database: the database
// module's connection, reading through its read transaction and saving
// rectangles through its write transaction.
//
//     TPartsHotSpotSource source(*DmPartsBase());   // lives as long as the view
//     view->SetSource(&source);
//     view->Load(idPic);
//
// The statements are prepared on first use and re-executed; the source must
// not outlive the database module.
#pragma once

#include "HotSpotViewSource.h"

#include <PreparedQueries.h>

class TDmPartsBase;

class TPartsHotSpotSource : public THotSpotSource {
public:
    explicit TPartsHotSpotSource(TDmPartsBase &dm);
    ~TPartsHotSpotSource() override;
    TPartsHotSpotSource(const TPartsHotSpotSource &) = delete;
    TPartsHotSpotSource &operator=(const TPartsHotSpotSource &) = delete;

    std::optional<THotSpotDrawing> Drawing(int picId) override;
    std::vector<THotSpotRow> HotSpots(int picId, const QString &filter) override;
    std::vector<THotSpotDetailRow> Details(int spotId) override;
    void SaveRects(const std::vector<THotSpotRow> &rows) override;

private:
    TDmPartsBase &FDm;
    // The reading statements, prepared once.
    TPreparedQueries FReadings;
};
