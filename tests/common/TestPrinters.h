// Qt strings in GoogleTest messages as text.
#pragma once

#include <QString>
#include <QStringList>

#include <ostream>

// GoogleTest finds this by argument-dependent lookup, so it must stay in QString's own namespace,
// the global one.
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

inline void PrintTo(const QStringList &lines, std::ostream *out)
{
    *out << '{';
    // The separator precedes each item but the first: {"a", "b"}, and {} for an empty list.
    for (qsizetype i = 0; i < lines.size(); ++i)
        *out << (i ? ", \"" : "\"") << lines.at(i).toStdString() << '"';
    *out << '}';
}
