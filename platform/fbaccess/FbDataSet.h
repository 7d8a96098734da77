// The whole result of a query, held in memory.
#pragma once

#include "FbQuery.h"

#include <QString>
#include <QVariant>

#include <memory>
#include <vector>

// Runs a query and fetches every row at Open() (BLOBs included), then
// offers random access: a current record (First, Next, Eof, SetRecNo),
// field access on it, and Locate. Parameters are set on Query() before
// Open(). The records stay readable after the transaction ends.
class TFbDataSet : public TFbRowSource {
public:
    TFbDataSet(TFbDatabase &database, TFbTransaction &transaction, const QString &sql = {});
    ~TFbDataSet() override;

    TFbQuery &Query() { return m_query; }
    TFbParam ParamByName(const QString &name) { return m_query.ParamByName(name); }
    void SetSQL(const QString &sql);

    // Fetches all rows; the first becomes current.
    void Open();
    void Close();
    bool Active() const { return m_active; }

    int RecordCount() const { return static_cast<int>(m_rows.size()); }
    // 0-based; RecordCount() when past the end.
    int RecNo() const { return m_current; }
    void SetRecNo(int row);
    void First() { SetRecNo(0); }
    void Next() { SetRecNo(m_current + 1); }
    bool Eof() const { return m_current >= RecordCount(); }
    bool IsEmpty() const { return m_rows.empty(); }

    // Makes current the first record whose field equals value (texts
    // compared exactly); false and no move when none does.
    bool Locate(const QString &field, const QVariant &value);
    // A field of any record, without moving.
    QVariant Value(int row, const QString &field) const;

    // TFbRowSource: the current record.
    int FieldCount() const override;
    QString FieldName(int index) const override;
    TFbFieldKind FieldKind(int index) const override;
    int FieldIndex(const QString &name) const override;
    QVariant RawValue(int index) const override;

private:
    struct Column {
        QString name;
        TFbFieldKind kind;
    };

    TFbQuery m_query;
    std::vector<Column> m_columns;
    std::vector<std::vector<QVariant>> m_rows;
    int m_current = 0;
    bool m_active = false;
};
