// A statement with named parameters and a forward-only cursor.
#pragma once

#include "FbField.h"

#include <QString>
#include <QVariant>

#include <memory>

class TFbDatabase;
class TFbTransaction;
class TFbQuery;

// A parameter of a query, by name or by position. Every occurrence of a
// name in the SQL takes the same value. Values stay set across executions
// until changed; a value the column type cannot take raises at Exec().
class TFbParam {
public:
    void SetNull();
    void SetInteger(int value);
    void SetInt64(qint64 value);
    void SetDouble(double value);
    void SetString(const QString &value);
    void SetDate(const QDate &value);
    void SetDateTime(const QDateTime &value);
    // For a BLOB parameter the bytes become a new BLOB; for a text one they
    // are passed as Windows-1251 bytes.
    void SetBytes(const QByteArray &value);
    // Dispatches on the variant's type; an invalid variant sets NULL.
    void SetValue(const QVariant &value);

private:
    friend class TFbQuery;
    TFbParam(TFbQuery *query, int index) : m_query(query), m_index(index) { }

    TFbQuery *m_query;
    int m_index;
};

// One SQL statement on a database and a transaction. ":name" outside
// literals, quoted names and comments is a parameter. The statement is
// prepared once (on first use) and re-executed until the SQL changes.
//
// Exec() runs the statement. A SELECT (or a selectable procedure) then has
// its first row current: read it with FieldByName() while !Eof(), Next()
// moves on. Ending the transaction closes the cursor.
class TFbQuery : public TFbRowSource {
public:
    TFbQuery(TFbDatabase &database, TFbTransaction &transaction, const QString &sql = {});
    ~TFbQuery() override;
    TFbQuery(const TFbQuery &) = delete;
    TFbQuery &operator=(const TFbQuery &) = delete;

    TFbDatabase &Database() const;
    TFbTransaction &Transaction() const;

    QString SQL() const;
    // Closes and unprepares; parameter values are cleared.
    void SetSQL(const QString &sql);

    // Prepares now (Exec() does it when needed); raises on a syntax error.
    void Prepare();
    bool Prepared() const;

    int ParamCount() const;
    QString ParamName(int index) const;
    // Raises EFbError (client kind) for an unknown name (case-insensitive).
    TFbParam ParamByName(const QString &name);
    TFbParam Params(int index);
    void SetParam(const QString &name, const QVariant &value);

    // Runs the statement, starting the transaction when it is not active.
    void Exec();
    // Fetches the next row; returns false at the end (Eof() then holds).
    bool Next();
    bool Eof() const;
    // Whether a cursor is open.
    bool Open() const;
    void Close();
    // Rows changed by the last INSERT, UPDATE or DELETE.
    int RowsAffected() const;

    // TFbRowSource: the current row.
    int FieldCount() const override;
    QString FieldName(int index) const override;
    TFbFieldKind FieldKind(int index) const override;
    int FieldIndex(const QString &name) const override;
    QVariant RawValue(int index) const override;
    QString TextValue(int index) const override;

    class Impl;

private:
    friend class TFbParam;
    std::unique_ptr<Impl> m_impl;
};
