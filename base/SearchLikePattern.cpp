#include "SearchLikePattern.h"

QString SearchLikePattern(const QString &text)
{
    QString pattern = text.toUpper();
    if (!pattern.contains(u'*'))
        pattern = QString(u'*' + pattern + u'*');
    pattern.replace(u'*', u'%');
    pattern.replace(u'?', u'_');
    return pattern;
}
