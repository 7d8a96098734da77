/*
 * Runs a report's query and copies its whole result into memory, so the table stays usable after
 * the query is gone. Open builds a temporary query and hands it to FbReportTable.
 */
#include "FbReportDataSource.h"

#include <FbAccess.h>

TReportTable TFbReportDataSource::Open(const QString &sql, const QVariantMap &params)
{
    TFbQuery query(FDatabase, FTransaction, sql);
    return FbReportTable(query, params);
}

TReportTable FbReportTable(TFbQuery &query, const QVariantMap &params)
{
    for (auto param = params.begin(); param != params.end(); ++param)
        query.SetParam(param.key(), param.value());
    TReportTable table;
    // Parameters are set before this; columns are filled even when no row comes.
    query.Exec();
    for (int i = 0; i < query.FieldCount(); ++i)
        table.columns << query.FieldName(i);
    for (; !query.Eof(); query.Next()) {
        QVariantList row;
        row.reserve(query.FieldCount());
        for (int i = 0; i < query.FieldCount(); ++i)
            row << query.Fields(i).AsVariant();
        table.rows.push_back(std::move(row));
    }
    return table;
}
