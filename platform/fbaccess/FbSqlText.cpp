#include "FbSqlText.h"

namespace {

bool IsNameStart(QChar c)
{
    return c.isLetter() || c == u'_';
}

bool IsNamePart(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c == u'$';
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
    while (i < n) {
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
