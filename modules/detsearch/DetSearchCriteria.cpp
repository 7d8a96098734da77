/*
 * Splits and joins detail codes and builds the SQL of a detail search. The Add methods collect
 * conditions, later joined by and, and keep text values apart as parameters v0, v1 and so on. Sql,
 * BlockParams and Bind go by that same numbering, so they belong after the last condition is
 * added.
 */
#include "DetSearchCriteria.h"

#include <FbQuery.h>
#include <SearchLikePattern.h>

namespace {

// coalesce keeps a null part from making the whole code null. The layout is that of
// ComposeFullCode, with no dash between the third and fourth parts.
const QString FullCodeExpression = QStringLiteral(
    "coalesce(code1, '') || '-' || coalesce(code2, '') || '-' || coalesce(code3, '') || coalesce(code4, '')");

QString CodeColumn(TDetCode code)
{
    return QStringLiteral("code%1").arg(int(code) + 1);
}

} // namespace

QString GetValCode(const QString &s)
{
    return s.isEmpty() ? QStringLiteral("*") : s;
}

QString ComposeFullCode(const TDetCodes &codes)
{
    return QString(GetValCode(codes[0]) + u'-' + GetValCode(codes[1]) + u'-' + GetValCode(codes[2])
                   + GetValCode(codes[3]));
}

// 12-345-6789 gives 12, 345, 67 and 89. Without a dash, left gets -1 and returns the whole text as
// the first code.
TDetCodes SplitFullCode(const QString &fullCode)
{
    TDetCodes codes;
    const qsizetype first = fullCode.indexOf(u'-');
    codes[0] = fullCode.left(first);
    if (first < 0)
        return codes;
    const QString rest = fullCode.mid(first + 1);
    const qsizetype second = rest.indexOf(u'-');
    codes[1] = rest.left(second);
    if (second < 0)
        return codes;
    const QString tail = rest.mid(second + 1);
    codes[2] = tail.left(2);
    codes[3] = tail.mid(2);
    return codes;
}

// With max 5, 12 becomes 12*, 1234567 is cut to 12345, and an empty text stays empty.
QString CheckValCode(const QString &s, int max)
{
    if (s.size() < max && !s.isEmpty() && !s.contains(u'*'))
        return QString(s + u'*');
    if (s.size() > max)
        return s.left(max);
    return s;
}

void TDetSearchQuery::Add(const QString &expression, const QString &value)
{
    if (HasWildcards(value))
        AddCondition(expression, QStringLiteral(" like "), WildcardLikePattern(value));
    else
        AddCondition(expression, QStringLiteral(" = "), value);
}

void TDetSearchQuery::AddCondition(const QString &expression, const QString &comparison, const QString &value)
{
    // The number is the value's future index in FValues. A value that gets no parameter is not
    // stored, so the numbering has no gaps, and 1 = 0 makes the search find nothing.
    const auto param = SearchTextParam(QStringLiteral("v%1").arg(FValues.size()), value);
    if (!param) {
        FConditions << QStringLiteral("1 = 0");
        return;
    }
    FConditions << QString(expression + comparison + *param);
    FValues << value;
}

void TDetSearchQuery::AddCode(TDetCode code, const QString &value)
{
    Add(CodeColumn(code), value);
}

void TDetSearchQuery::AddFullCode(const QString &value)
{
    Add(QString(u'(' + FullCodeExpression + u')'), value);
}

void TDetSearchQuery::AddName(const QString &value, const QString &foldedName)
{
    AddCondition(foldedName, QStringLiteral(" like "), SearchLikePattern(value));
}

void TDetSearchQuery::AddDetails(const QList<qint32> &ids)
{
    // No ids means no details, not an unrestricted search.
    if (ids.isEmpty()) {
        FConditions << QStringLiteral("1 = 0");
        return;
    }
    QStringList keys;
    for (const qint32 id : ids)
        keys << QString::number(id);
    FConditions << QString(QStringLiteral("id_detail in (") + keys.join(u',') + u')');
}

QString TDetSearchQuery::Where() const
{
    return FConditions.isEmpty()
        ? QString()
        : QString(QStringLiteral(" where ") + FConditions.join(QStringLiteral(" and ")));
}

QString TDetSearchQuery::Sql(qint64 rows) const
{
    // In parentheses the count may be a 64-bit value.
    return QStringLiteral("select first (%1) * from detail%2 order by name").arg(rows).arg(Where());
}

QStringList TDetSearchQuery::BlockParams() const
{
    QStringList params;
    // Both %1 marks take the index, so value 0 of length 5 gives v0 varchar(5) = :v0.
    for (int i = 0; i < FValues.size(); ++i)
        params << QStringLiteral("v%1 varchar(%2) = :v%1").arg(i).arg(SearchTextLength(FValues.at(i)));
    return params;
}

void TDetSearchQuery::Bind(TFbQuery &query) const
{
    for (int i = 0; i < FValues.size(); ++i)
        query.ParamByName(QStringLiteral("v%1").arg(i)).SetString(FValues.at(i));
}
