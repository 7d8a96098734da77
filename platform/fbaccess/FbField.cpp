#include "FbField.h"

#include "FbClient.h"
#include "FbText.h"

#include <limits>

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
    return !m_source->RawValue(m_index).isValid();
}

qint64 TFbField::AsInt64() const
{
    const QVariant value = m_source->RawValue(m_index);
    if (!value.isValid())
        return 0;
    switch (Kind()) {
    case TFbFieldKind::Integer:
    case TFbFieldKind::BigInt:
    case TFbFieldKind::Boolean:
        return value.toLongLong();
    case TFbFieldKind::Float:
        return qRound64(value.toDouble());
    case TFbFieldKind::Text:
    case TFbFieldKind::TextBlob: {
        bool ok = false;
        const QString text = FbDecodeText(value.toByteArray()).trimmed();
        const qint64 number = text.toLongLong(&ok);
        if (!ok)
            ThrowConversion(Name(), QStringLiteral("integer"));
        return number;
    }
    default:
        ThrowConversion(Name(), QStringLiteral("integer"));
    }
}

int TFbField::AsInteger() const
{
    const qint64 value = AsInt64();
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        ThrowConversion(Name(), QStringLiteral("32-bit integer"));
    return int(value);
}

double TFbField::AsDouble() const
{
    const QVariant value = m_source->RawValue(m_index);
    if (!value.isValid())
        return 0;
    switch (Kind()) {
    case TFbFieldKind::Integer:
    case TFbFieldKind::BigInt:
    case TFbFieldKind::Boolean:
    case TFbFieldKind::Float:
        return value.toDouble();
    case TFbFieldKind::Text:
    case TFbFieldKind::TextBlob: {
        bool ok = false;
        const double number = FbDecodeText(value.toByteArray()).trimmed().toDouble(&ok);
        if (!ok)
            ThrowConversion(Name(), QStringLiteral("number"));
        return number;
    }
    default:
        ThrowConversion(Name(), QStringLiteral("number"));
    }
}

QString TFbField::AsString() const
{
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
    const QVariant value = m_source->RawValue(m_index);
    if (!value.isValid())
        return QDate();
    switch (Kind()) {
    case TFbFieldKind::Date:
        return value.toDate();
    case TFbFieldKind::Timestamp:
        return value.toDateTime().date();
    case TFbFieldKind::Text: {
        const QDate date = QDate::fromString(AsString().trimmed(), Qt::ISODate);
        if (!date.isValid())
            ThrowConversion(Name(), QStringLiteral("date"));
        return date;
    }
    default:
        ThrowConversion(Name(), QStringLiteral("date"));
    }
}

QDateTime TFbField::AsDateTime() const
{
    const QVariant value = m_source->RawValue(m_index);
    if (!value.isValid())
        return QDateTime();
    switch (Kind()) {
    case TFbFieldKind::Timestamp:
        return value.toDateTime();
    case TFbFieldKind::Date:
        return value.toDate().startOfDay();
    case TFbFieldKind::Text: {
        const QDateTime when = QDateTime::fromString(AsString().trimmed(), Qt::ISODate);
        if (!when.isValid())
            ThrowConversion(Name(), QStringLiteral("date and time"));
        return when;
    }
    default:
        ThrowConversion(Name(), QStringLiteral("date and time"));
    }
}

QByteArray TFbField::AsBytes() const
{
    const QVariant value = m_source->RawValue(m_index);
    if (!value.isValid())
        return QByteArray();
    const TFbFieldKind kind = Kind();
    if (IsTextKind(kind) || kind == TFbFieldKind::Blob)
        return value.toByteArray();
    return FbEncodeText(AsString());
}

QVariant TFbField::AsVariant() const
{
    const QVariant value = m_source->RawValue(m_index);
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
    return TFbField(this, index);
}

TFbField TFbRowSource::Fields(int index) const
{
    if (index < 0 || index >= FieldCount())
        FbClient::ThrowClientError(QStringLiteral("Field index %1 is out of range.").arg(index));
    return TFbField(this, index);
}
