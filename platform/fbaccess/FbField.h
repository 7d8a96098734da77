// Read access to one column of the current row.
#pragma once

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <QVariant>

class TFbRowSource;

// What a column holds, as the layer reads it.
enum class TFbFieldKind { Integer, BigInt, Float, Text, Date, Time, Timestamp, Blob, TextBlob, Boolean };

// A light view of one field of the current row of a query or data set; it
// is valid while that row is current. NULL reads as 0, an empty text, an
// invalid date or empty bytes. Texts arrive as QString (Windows-1251 on the
// connection); CHAR padding is trimmed. A text that is no number raises
// EFbError (client kind) from the numeric readers.
class TFbField {
public:
    QString Name() const;
    TFbFieldKind Kind() const;

    bool IsNull() const;
    int AsInteger() const;
    qint64 AsInt64() const;
    double AsDouble() const;
    QString AsString() const;
    QDate AsDate() const;
    QDateTime AsDateTime() const;
    // BLOB contents, or a text's Windows-1251 bytes.
    QByteArray AsBytes() const;
    // Integers as qint64, texts as QString, BLOBs as QByteArray, NULL as an
    // invalid QVariant.
    QVariant AsVariant() const;

private:
    friend class TFbRowSource;
    TFbField(const TFbRowSource *source, int index) : m_source(source), m_index(index) { }

    const TFbRowSource *m_source;
    int m_index;
};

// The rows behind TFbField: a query's fetched row or a data set's record.
// Values come raw: texts as Windows-1251 QByteArray, BLOBs as QByteArray.
class TFbRowSource {
public:
    virtual ~TFbRowSource() = default;

    virtual int FieldCount() const = 0;
    virtual QString FieldName(int index) const = 0;
    virtual TFbFieldKind FieldKind(int index) const = 0;
    // The column's index by name without regard to letter case, or -1.
    virtual int FieldIndex(const QString &name) const = 0;
    virtual QVariant RawValue(int index) const = 0;
    // A text column's value decoded (empty for NULL); a source may read it
    // straight from its buffer.
    virtual QString TextValue(int index) const;

    // Raises EFbError (client kind) for an unknown name.
    TFbField FieldByName(const QString &name) const;
    // Raises EFbError (client kind) for an index out of range.
    TFbField Fields(int index) const;
    // Whether a column of that name exists.
    bool HasField(const QString &name) const { return FieldIndex(name) >= 0; }

protected:
    TFbField MakeField(int index) const { return TFbField(this, index); }
};
