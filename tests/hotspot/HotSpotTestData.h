// Drawings for the drawing widget's tests and benchmarks: generated line art
// encoded in the catalogue's picture formats, and a catalogue held in memory.
#pragma once

#include "HotSpotViewSource.h"

#include <QImage>

#include <map>

// Black line art on white with some grey hatching, deterministic from seed.
QImage MakeDrawing(const QSize &size, unsigned seed = 1);

// The image as a picture file: "gif" (giflib), "jpeg", "bmp" (Qt) or "tiff"
// (libtiff: CCITT Group 4 for a Format_Mono image, else LZW RGB).
QByteArray EncodePicture(const QImage &image, const char *format);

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
