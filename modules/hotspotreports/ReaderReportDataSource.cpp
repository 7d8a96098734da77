/*
 * Runs report queries in a session of the catalogue reader and remembers the last table, so that
 * repeating the same statement with equal parameters does not read the database again.
 */
#include "ReaderReportDataSource.h"

#include <CatalogReader.h>
#include <DmPartsBaseUnit.h>
#include <FbReportDataSource.h>
#include <KBusy.h>
#include <ReportError.h>

TReportTable TReaderReportDataSource::Open(const QString &sql, const QVariantMap &params)
{
    if (FLast && FLast->sql == sql && FLast->params == params)
        return FLast->table;
    TReportTable table;
    TBusyOperation busy;
    if (!DmPartsBase()->Reader().Run(busy, [&](TCatalogReader::TSession &session) {
            table = FbReportTable(session.Query(sql), params);
        }))
        throw EReportError(QStringLiteral("Подготовка отчёта прервана."));
    // An interrupted run has thrown by now, so an incomplete table is not remembered.
    FLast = TLast {sql, params, table};
    return table;
}
