// The details of a detail search, read away from the user-interface thread.
//
// On a large catalogue the detail query may look through every detail
// before the first one matches, seconds in one database call. The reader
// runs it on a thread of its own, through an attachment of its own to the
// same catalogue, while the window waits in a TBusyOperation: it repaints,
// and Esc stops the query.
//
//     TBusyOperation busy;
//     TDetailReader reader(dm->Database(), query, limit + 1);
//     for (const TFoundDetail &detail : reader.Wait(busy)) ...
#pragma once

#include "DetSearchCriteria.h"

#include <QString>

#include <memory>
#include <vector>

class TBusyOperation;
class TFbDatabase;

struct TFoundDetail {
    qint32 Id = 0;
    QString Name;
    QString FullNumber;
    bool SparePart = false;
};

class TDetailReader {
public:
    // Starts reading at most rows rows of query from the database that
    // connection is attached to.
    TDetailReader(const TFbDatabase &connection, const TDetSearchQuery &query, qint64 rows);
    // Stops the query when it still runs and waits for its thread.
    ~TDetailReader();
    TDetailReader(const TDetailReader &) = delete;
    TDetailReader &operator=(const TDetailReader &) = delete;

    // Waits for the details, in the query's order, while busy keeps the
    // window alive. When busy is stopped meanwhile, the query is stopped
    // and the details read until then are the result. Raises the query's
    // error otherwise.
    std::vector<TFoundDetail> Wait(TBusyOperation &busy);

private:
    struct TState;
    std::unique_ptr<TState> FState;
};
