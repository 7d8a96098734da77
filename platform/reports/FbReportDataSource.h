// Report queries over a Firebird connection and its reading transaction.
#pragma once

#include "ReportDataSource.h"

class TFbDatabase;
class TFbQuery;
class TFbTransaction;

// Runs query with its ":name" parameters set from params and reads every
// row; raises EFbError.
TReportTable FbReportTable(TFbQuery &query, const QVariantMap &params);

class TFbReportDataSource : public TReportDataSource {
public:
    // Both outlive the source.
    TFbReportDataSource(TFbDatabase &database, TFbTransaction &transaction)
        : FDatabase(database), FTransaction(transaction)
    {
    }

    // Raises EFbError.
    TReportTable Open(const QString &sql, const QVariantMap &params) override;

private:
    TFbDatabase &FDatabase;
    TFbTransaction &FTransaction;
};
