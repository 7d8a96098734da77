// Where a report's queries run: the module that owns a report supplies the
// source, so the engine knows no database of its own.
#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <vector>

// The whole result of one query. NULL is an invalid QVariant.
struct TReportTable {
    QStringList columns;
    std::vector<QVariantList> rows;

    // The column's index without regard to letter case, or -1.
    int Column(const QString &name) const
    {
        for (int i = 0; i < columns.size(); ++i)
            if (columns[i].compare(name, Qt::CaseInsensitive) == 0)
                return i;
        return -1;
    }
};

class TReportDataSource {
public:
    virtual ~TReportDataSource() = default;
    // Runs sql with its ":name" parameters set from params; raises on a
    // database error.
    virtual TReportTable Open(const QString &sql, const QVariantMap &params) = 0;
};
