// The details of a detail search with their places, read on the catalogue's
// reader (TCatalogReader), away from the user-interface thread: one block
// gives every found detail followed by its places, so a search costs a few
// round trips to a server however many details it shows, and on a large
// catalogue the window repaints and Esc stops the query meanwhile.
//
//     TBusyOperation busy;
//     std::vector<TFoundDetail> details;
//     const bool complete = ReadFoundDetails(busy, query, limit + 1, details);
#pragma once

#include "DetSearchCriteria.h"

#include <QDate>
#include <QString>

#include <optional>
#include <vector>

class TBusyOperation;

// One place of a detail: an item that shows a drawing with a hot spot of
// the detail, once per hot spot and option.
struct TFoundPlace {
    qint32 Item = 0; // id_dictree
    QString Value; // the item line's value_
    QString Value2;
    qint32 Group = 0; // the item line's id_dicgroup
    QString Master; // the master item line's value_
    QString Caption; // the hot spot's
    std::optional<int> Quantity;
    QString Descr;
    QDate Date1; // null when not set
    QDate Date2;
    qint32 Spot = 0;
    qint32 Option = 0;
};

struct TFoundDetail {
    qint32 Id = 0;
    QString Name;
    QString FullNumber;
    bool SparePart = false;
    // By the item line's value_, then the master's; ties by item, hot spot
    // and option.
    std::vector<TFoundPlace> Places;
};

// Reads at most rows details of query, in its order, each with its places,
// into details. False when busy was stopped meanwhile: details holds the
// details read with all their places until then. Raises the database's
// error.
bool ReadFoundDetails(TBusyOperation &busy, const TDetSearchQuery &query, qint64 rows,
                      std::vector<TFoundDetail> &details);
