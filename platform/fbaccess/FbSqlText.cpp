#include "FbSqlText.h"

#include <QRegularExpression>

namespace {

bool IsNameStart(QChar c)
{
    return c.isLetter() || c == u'_';
}

bool IsNamePart(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c == u'$';
}

// Where the body of an "execute block" begins: after its parameter list
// "(name type = :param, ...)", or right after "execute block" when it has
// none. Inside the body ":name" is a PSQL variable, not a parameter. -1 for
// any other statement.
qsizetype BlockBodyStart(const QString &sql)
{
    static const QRegularExpression head(QStringLiteral("^\\s*execute\\s+block\\s*"),
                                         QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = head.match(sql);
    if (!match.hasMatch())
        return -1;
    qsizetype i = match.capturedEnd();
    if (i >= sql.size() || sql.at(i) != u'(')
        return i;
    int depth = 0;
    for (; i < sql.size(); ++i) {
        const QChar c = sql.at(i);
        if (c == u'\'' || c == u'"') {
            const qsizetype close = sql.indexOf(c, i + 1);
            if (close < 0)
                break;
            i = close;
        } else if (c == u'(') {
            ++depth;
        } else if (c == u')' && --depth == 0) {
            return i + 1;
        }
    }
    return sql.size();
}

} // namespace

TFbParsedSql FbParseNamedParams(const QString &sql)
{
    TFbParsedSql result;
    result.sql.reserve(sql.size());
    const qsizetype n = sql.size();
    qsizetype i = 0;
    // Copies text up to and including the first 'close' found from 'from'
    // (or to the end), returning the position after it.
    const auto copyThrough = [&](qsizetype from, QStringView close) {
        const qsizetype end = sql.indexOf(close, from);
        const qsizetype stop = end < 0 ? n : end + close.size();
        result.sql.append(QStringView(sql).mid(i, stop - i));
        return stop;
    };
    const qsizetype body = BlockBodyStart(sql);
    while (i < n) {
        if (body >= 0 && i >= body) {
            result.sql.append(QStringView(sql).mid(i));
            break;
        }
        const QChar c = sql.at(i);
        const QChar next = i + 1 < n ? sql.at(i + 1) : QChar();
        if (c == u'\'' || c == u'"') {
            // A doubled quote inside a literal continues it: the scan simply
            // closes and reopens.
            i = copyThrough(i + 1, QString(c));
        } else if (c == u'-' && next == u'-') {
            i = copyThrough(i + 2, u"\n");
        } else if (c == u'/' && next == u'*') {
            i = copyThrough(i + 2, u"*/");
        } else if (c == u':' && IsNameStart(next)) {
            qsizetype end = i + 1;
            while (end < n && IsNamePart(sql.at(end)))
                ++end;
            result.names.append(sql.mid(i + 1, end - i - 1));
            result.sql.append(u'?');
            i = end;
        } else {
            if (c == u'?')
                result.names.append(QString());
            result.sql.append(c);
            ++i;
        }
    }
    return result;
}
