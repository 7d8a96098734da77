// A catalogue held in memory for the drawing widget's tests and benchmarks,
// with the picture fixtures they draw.
#pragma once

#include "HotSpotViewSource.h"
#include "TestPictures.h"

#include <QImage>

#include <map>

// Drawings, hot spots and details the way the catalogue would give them.
class TMemoryHotSpotSource : public THotSpotSource {
public:
    std::map<int, THotSpotDrawing> drawings;
    std::map<int, std::vector<THotSpotRow>> hotSpots; // by id_pic, in position order
    std::map<int, std::vector<THotSpotDetailRow>> details; // by id_spot
    std::map<int, int> detailQueries; // by id_spot
    std::vector<std::vector<THotSpotRow>> saved;
    bool detailsFail = false; // Details throws, as a lost connection would

    std::optional<THotSpotDrawing> Drawing(int picId) override;
    std::vector<THotSpotRow> HotSpots(int picId, const QString &filter) override;
    std::vector<THotSpotDetailRow> Details(int spotId) override;
    void SaveRects(const std::vector<THotSpotRow> &rows) override;
};
