// Report queries on the catalogue's reader (TCatalogReader): each runs away
// from the user-interface thread while the window repaints and Esc stops
// it, its statement prepared once. The same query with the same parameters
// twice in a row (the title blocks of both parts of the drawing and its
// specification) is read once, until Forget().
#pragma once

#include <ReportDataSource.h>

#include <optional>

class TReaderReportDataSource : public TReportDataSource {
public:
    // Raises EFbError, or EReportError when the user stopped the reading.
    TReportTable Open(const QString &sql, const QVariantMap &params) override;
    // The next query is read again.
    void Forget() { FLast.reset(); }

private:
    struct TLast {
        QString sql;
        QVariantMap params;
        TReportTable table;
    };
    std::optional<TLast> FLast;
};
