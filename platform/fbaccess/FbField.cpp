/*
 * Turns the raw value of a column into the C++ type a caller asks for. A TFbField holds just a row
 * source and a column index, and its value readers fetch the raw value anew on each call. NULL
 * reaches them as an invalid QVariant and gives a zero or empty result. Number and DateOrTimestamp
 * do the shared work of the numeric and the date readers, choosing the conversion by the column's
 * kind and raising a client error when there is none.
 */
#include "FbField.h"

#include "FbClient.h"
#include "FbText.h"

#include <limits>
#include <type_traits>

namespace {

bool IsTextKind(TFbFieldKind kind)
{
    return kind == TFbFieldKind::Text || kind == TFbFieldKind::TextBlob;
}

[[noreturn]] void ThrowConversion(const QString &field, const QString &target)
{
    FbClient::ThrowClientError(
        QStringLiteral("The value of field \"%1\" is not a valid %2.").arg(field, target));
}

// The field's value as a qint64 (a float rounded) or a double: from a number
// column, or from the number its text holds; null gives 0.
template<typename T> T Number(const TFbField &field, const QVariant &value, const QString &target)
{
    constexpr bool wantsInteger = std::is_same_v<T, qint64>;
    // Tested before the kind, so NULL reads as 0 even in a column whose kind would raise below,
    // such as a date.
    if (!value.isValid())
        return 0;
    switch (field.Kind()) {
    case TFbFieldKind::Integer:
    case TFbFieldKind::BigInt:
    case TFbFieldKind::Boolean:
        if constexpr (wantsInteger)
            return value.toLongLong();
        else
            return value.toDouble();
    // A NUMERIC column with decimals has this kind too: 12.50 read as an integer gives 13.
    case TFbFieldKind::Float:
        if constexpr (wantsInteger)
            return qRound64(value.toDouble());
        else
            return value.toDouble();
    case TFbFieldKind::Text:
    case TFbFieldKind::TextBlob: {
        bool ok = false;
        // The whole text must be a number: "12" passes as an integer, "12.5" or an empty text
        // raises.
        const QString text = FbDecodeText(value.toByteArray()).trimmed();
        T number;
        if constexpr (wantsInteger)
            number = text.toLongLong(&ok);
        else
            number = text.toDouble(&ok);
        if (!ok)
            ThrowConversion(field.Name(), target);
        return number;
    }
    default:
        ThrowConversion(field.Name(), target);
    }
}

// The field's value as a QDate or QDateTime: from a date or timestamp column
// (the one converted to the other), or from ISO 8601 text; null gives an
// invalid one.
template<typename T> T DateOrTimestamp(const TFbField &field, const QVariant &value, const QString &target)
{
    constexpr bool wantsDate = std::is_same_v<T, QDate>;
    if (!value.isValid())
        return T();
    switch (field.Kind()) {
    case TFbFieldKind::Date: {
        // A date becomes the start of its day in local time; in the other direction the time of
        // day is dropped.
        const QDate date = value.toDate();
        if constexpr (wantsDate)
            return date;
        else
            return date.startOfDay();
    }
    case TFbFieldKind::Timestamp: {
        const QDateTime when = value.toDateTime();
        if constexpr (wantsDate)
            return when.date();
        else
            return when;
    }
    case TFbFieldKind::Text: {
        // A text that is present but blank is no date and raises, unlike NULL.
        const T parsed = T::fromString(field.AsString().trimmed(), Qt::ISODate);
        if (!parsed.isValid())
            ThrowConversion(field.Name(), target);
        return parsed;
    }
    default:
        ThrowConversion(field.Name(), target);
    }
}

} // namespace

QString TFbField::Name() const
{
    return m_source->FieldName(m_index);
}
TFbFieldKind TFbField::Kind() const
{
    return m_source->FieldKind(m_index);
}
bool TFbField::IsNull() const
{
    // With a query behind it, a BLOB that is not NULL is read in full to answer this, then kept
    // for the row.
    return !m_source->RawValue(m_index).isValid();
}

qint64 TFbField::AsInt64() const
{
    return Number<qint64>(*this, m_source->RawValue(m_index), QStringLiteral("integer"));
}

int TFbField::AsInteger() const
{
    const qint64 value = AsInt64();
    // AsInt64 has already parsed or rounded the value; a result such as 3000000000 raises here
    // instead of wrapping in the cast.
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        ThrowConversion(Name(), QStringLiteral("32-bit integer"));
    return int(value);
}

double TFbField::AsDouble() const
{
    return Number<double>(*this, m_source->RawValue(m_index), QStringLiteral("number"));
}

QString TFbField::AsString() const
{
    // Goes through TextValue so that a source can decode its own buffer without building a
    // QVariant on the way.
    if (Kind() == TFbFieldKind::Text)
        return m_source->TextValue(m_index);
    const QVariant value = m_source->RawValue(m_index);
    if (!value.isValid())
        return QString();
    switch (Kind()) {
    case TFbFieldKind::Text:
    case TFbFieldKind::TextBlob:
    case TFbFieldKind::Blob:
        return FbDecodeText(value.toByteArray());
    case TFbFieldKind::Float:
        // Fifteen significant digits hide binary rounding: 0.1 + 0.2 reads as 0.3.
        return QString::number(value.toDouble(), 'g', 15);
    case TFbFieldKind::Date:
        return value.toDate().toString(Qt::ISODate);
    case TFbFieldKind::Time:
        return value.toTime().toString(Qt::ISODateWithMs);
    case TFbFieldKind::Timestamp:
        return value.toDateTime().toString(Qt::ISODateWithMs);
    default:
        return value.toString();
    }
}

QDate TFbField::AsDate() const
{
    return DateOrTimestamp<QDate>(*this, m_source->RawValue(m_index), QStringLiteral("date"));
}

QDateTime TFbField::AsDateTime() const
{
    return DateOrTimestamp<QDateTime>(*this, m_source->RawValue(m_index), QStringLiteral("date and time"));
}

QByteArray TFbField::AsBytes() const
{
    const QVariant value = m_source->RawValue(m_index);
    if (!value.isValid())
        return QByteArray();
    const TFbFieldKind kind = Kind();
    // Texts and BLOBs keep their raw bytes; the other kinds give the encoded form of what AsString
    // shows.
    if (IsTextKind(kind) || kind == TFbFieldKind::Blob)
        return value.toByteArray();
    return FbEncodeText(AsString());
}

QVariant TFbField::AsVariant() const
{
    const QVariant value = m_source->RawValue(m_index);
    // A BLOB that is not text stays bytes, and numbers and dates already have their final type.
    if (value.isValid() && IsTextKind(Kind()))
        return FbDecodeText(value.toByteArray());
    return value;
}

QString TFbRowSource::TextValue(int index) const
{
    const QVariant value = RawValue(index);
    return value.isValid() ? FbDecodeText(value.toByteArray()) : QString();
}

TFbField TFbRowSource::FieldByName(const QString &name) const
{
    const int index = FieldIndex(name);
    if (index < 0)
        FbClient::ThrowClientError(QStringLiteral("Field \"%1\" not found.").arg(name));
    // The field keeps a pointer to this source and copies nothing, so the source must outlive it.
    return TFbField(this, index);
}

TFbField TFbRowSource::Fields(int index) const
{
    if (index < 0 || index >= FieldCount())
        FbClient::ThrowClientError(QStringLiteral("Field index %1 is out of range.").arg(index));
    return TFbField(this, index);
}
