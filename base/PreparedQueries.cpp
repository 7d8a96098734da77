/*
 * Looks up a statement by its exact SQL text and builds it on a miss; the returned reference holds
 * until Clear or destruction.
 */
#include "PreparedQueries.h"

#include <FbQuery.h>

TPreparedQueries::TPreparedQueries(TFbDatabase &database, TFbTransaction &transaction)
    : FDatabase(database), FTransaction(transaction)
{
}

TPreparedQueries::~TPreparedQueries() = default;

TFbQuery &TPreparedQueries::Query(const QString &sql)
{
    // A new text gets an empty slot first; if building the query throws, the slot stays empty and
    // the next call tries again.
    std::unique_ptr<TFbQuery> &query = FQueries[sql];
    if (!query)
        query = std::make_unique<TFbQuery>(FDatabase, FTransaction, sql);
    return *query;
}

void TPreparedQueries::Clear()
{
    FQueries.clear();
}
