/*
 * Answers the drawing widget's source calls from public maps that a test fills, and records detail
 * queries and saved rows for the test to look at.
 */
#include "HotSpotTestData.h"

#include <stdexcept>

std::optional<THotSpotDrawing> TMemoryHotSpotSource::Drawing(int picId)
{
    const auto it = drawings.find(picId);
    if (it == drawings.end())
        return std::nullopt;
    return it->second;
}

std::vector<THotSpotRow> TMemoryHotSpotSource::HotSpots(int picId, const QString &filter)
{
    std::vector<THotSpotRow> rows;
    for (const THotSpotRow &row : hotSpots[picId]) {
        const bool link = row.line != 0;
        if (filter.isEmpty() || (filter == QLatin1String("id_dicline is not null")) == link)
            rows.push_back(row);
    }
    return rows;
}

std::vector<THotSpotDetailRow> TMemoryHotSpotSource::Details(int spotId)
{
    // Counted before the throw, so a failed query shows in detailQueries too.
    ++detailQueries[spotId];
    if (detailsFail)
        throw std::runtime_error("connection lost");
    return details[spotId];
}

void TMemoryHotSpotSource::SaveRects(const std::vector<THotSpotRow> &rows)
{
    saved.push_back(rows);
}
