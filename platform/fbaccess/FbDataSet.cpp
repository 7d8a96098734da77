/*
 * Copies a whole query result into memory and serves it without the server. Open runs the query,
 * keeps the names and kinds of its columns, stores the raw values row by row and closes the query;
 * afterwards the current record is just an index. Other records are read through a small row
 * adapter, so their values pass the same field conversion as the current one.
 */
#include "FbDataSet.h"

#include "FbClient.h"

namespace {

// One record of a data set seen as a row of its own, for reading a record
// other than the current one.
class TRecord final : public TFbRowSource {
public:
    // Holds references only: it must not outlive the set or a Close of it, which drops the rows.
    TRecord(const TFbRowSource &set, const std::vector<QVariant> &row) : m_set(set), m_row(row) { }

    int FieldCount() const override { return m_set.FieldCount(); }
    QString FieldName(int index) const override { return m_set.FieldName(index); }
    TFbFieldKind FieldKind(int index) const override { return m_set.FieldKind(index); }
    int FieldIndex(const QString &name) const override { return m_set.FieldIndex(name); }
    QVariant RawValue(int index) const override { return m_row.at(size_t(index)); }

private:
    const TFbRowSource &m_set;
    const std::vector<QVariant> &m_row;
};

} // namespace

TFbDataSet::TFbDataSet(TFbDatabase &database, TFbTransaction &transaction, const QString &sql)
    : m_query(database, transaction, sql)
{
}

TFbDataSet::~TFbDataSet() = default;

void TFbDataSet::SetSQL(const QString &sql)
{
    Close();
    m_query.SetSQL(sql);
}

void TFbDataSet::Open()
{
    Close();
    m_query.Exec();
    const int count = m_query.FieldCount();
    // Copied now because the query is closed below, while field access goes on.
    for (int i = 0; i < count; ++i)
        m_columns.push_back({m_query.FieldName(i), m_query.FieldKind(i)});
    for (; !m_query.Eof(); m_query.Next()) {
        std::vector<QVariant> row;
        row.reserve(size_t(count));
        for (int i = 0; i < count; ++i)
            row.push_back(m_query.RawValue(i));
        m_rows.push_back(std::move(row));
    }
    m_query.Close();
    // Set last, so the set stays inactive when running or fetching raises.
    m_active = true;
}

void TFbDataSet::Close()
{
    m_query.Close();
    m_columns.clear();
    m_rows.clear();
    m_current = 0;
    m_active = false;
}

void TFbDataSet::SetRecNo(int row)
{
    // RecordCount() itself is allowed and means past the end: with 3 records, 7 becomes 3 and -1
    // becomes 0.
    m_current = std::clamp(row, 0, RecordCount());
}

bool TFbDataSet::Locate(const QString &field, const QVariant &value)
{
    const int index = FieldIndex(field);
    if (index < 0)
        FbClient::ThrowClientError(QStringLiteral("Field \"%1\" not found.").arg(field));
    // Searches from the first record, not from the current one, so a repeated call finds the same
    // record again.
    for (int row = 0; row < RecordCount(); ++row) {
        if (TRecord(*this, m_rows[size_t(row)]).Fields(index).AsVariant() == value) {
            m_current = row;
            return true;
        }
    }
    return false;
}

QVariant TFbDataSet::Value(int row, const QString &field) const
{
    if (row < 0 || row >= RecordCount())
        FbClient::ThrowClientError(QStringLiteral("Record %1 is out of range.").arg(row));
    return TRecord(*this, m_rows[size_t(row)]).FieldByName(field).AsVariant();
}

int TFbDataSet::FieldCount() const
{
    return int(m_columns.size());
}
QString TFbDataSet::FieldName(int index) const
{
    return m_columns.at(size_t(index)).name;
}
TFbFieldKind TFbDataSet::FieldKind(int index) const
{
    return m_columns.at(size_t(index)).kind;
}

int TFbDataSet::FieldIndex(const QString &name) const
{
    for (size_t i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

QVariant TFbDataSet::RawValue(int index) const
{
    // Also catches an empty set, where index 0 is already past the end.
    if (Eof())
        FbClient::ThrowClientError(QStringLiteral("The data set has no current record."));
    return m_rows[size_t(m_current)].at(size_t(index));
}
