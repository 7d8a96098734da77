// The statements of a user path on one connection and transaction, each
// prepared on first use and kept for re-execution: across a network a
// prepared statement costs a round trip an execution, a new one two.
//
//     TPreparedQueries queries(dm->Database(), dm->TrRead());   // lives with the view
//     TFbQuery &query = queries.Query(QStringLiteral("select ... where id = :id"));
//     query.ParamByName(QStringLiteral("id")).SetInteger(id);
//     query.Exec();
#pragma once

#include <QString>

#include <map>
#include <memory>

class TFbDatabase;
class TFbQuery;
class TFbTransaction;

class TPreparedQueries {
public:
    // Both outlive the statements.
    TPreparedQueries(TFbDatabase &database, TFbTransaction &transaction);
    ~TPreparedQueries();
    TPreparedQueries(const TPreparedQueries &) = delete;
    TPreparedQueries &operator=(const TPreparedQueries &) = delete;

    // The statement of that text.
    TFbQuery &Query(const QString &sql);
    // Releases every statement.
    void Clear();

private:
    TFbDatabase &FDatabase;
    TFbTransaction &FTransaction;
    std::map<QString, std::unique_ptr<TFbQuery>> FQueries;
};
