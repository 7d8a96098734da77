/*
 * Translates search texts into "like" patterns and builds the SQL for the two sides of the
 * comparison, the parameter and the column. The functions keep no state.
 */
#include "SearchLikePattern.h"

#include <algorithm>

QString WildcardHint()
{
    return QStringLiteral("Специальные символы:\n"
                          "  * - любое количество произвольных символов\n"
                          "  ? - один произвольный символ");
}

bool HasWildcards(const QString &value)
{
    return value.contains(u'*') || value.contains(u'?');
}

QString WildcardLikePattern(QString value)
{
    value.replace(u'*', u'%');
    value.replace(u'?', u'_');
    return value;
}

QString SearchLikePattern(const QString &text)
{
    QString pattern = text.toUpper();
    // A "?" alone does not stop the wrapping: "ab?" becomes "%AB_%", while "ab*" becomes "AB%". An
    // empty text becomes "%%".
    if (!pattern.contains(u'*'))
        pattern = QString(u'*' + pattern + u'*');
    return WildcardLikePattern(pattern);
}

std::optional<QString> SearchTextParam(const QString &name, const QString &value)
{
    if (value.size() > MaxSearchTextLength)
        return std::nullopt;
    return QStringLiteral("cast(:%1 as varchar(%2))").arg(name).arg(SearchTextLength(value));
}

qsizetype SearchTextLength(const QString &value)
{
    // 3 characters give 1000 and 1500 give 1500; SearchTextParam has already refused texts above
    // the maximum.
    return std::max<qsizetype>(1000, value.size());
}

QString SearchFoldedColumn(const QString &column, const TSearchTextColumn &declared)
{
    if (declared.Win1251)
        return QStringLiteral("upper(%1 collate win1251)").arg(column);
    return QStringLiteral("upper(cast(%1 as varchar(%2) character set win1251))")
        .arg(column)
        .arg(declared.Length);
}
