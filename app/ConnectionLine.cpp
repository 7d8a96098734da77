/*
 * Converts a connection to and from its comma-separated text, with no quoting, so a comma can
 * never be part of a field.
 */
#include "ConnectionLine.h"

#include <QStringList>

namespace {
constexpr QChar kSeparator = u',';
}

std::optional<TConnectionLine> TConnectionLine::Parse(const QString &line)
{
    QStringList fields = line.split(kSeparator);
    // One empty last field is dropped: "s,d,u,p," still gives four fields, while "s,d,u," is left
    // with three and is refused.
    if (!fields.isEmpty() && fields.constLast().isEmpty())
        fields.removeLast();
    if (fields.size() < 4)
        return std::nullopt;
    return TConnectionLine {fields.at(0), fields.at(1), fields.at(2), fields.at(3)};
}

bool TConnectionLine::IsValidField(const QString &text)
{
    return !text.contains(kSeparator) && !text.contains(u'\n') && !text.contains(u'\r');
}

bool TConnectionLine::IsWritable() const
{
    // The password must not be empty because Parse would drop it as a trailing field and refuse
    // the line.
    return IsValidField(Server) && IsValidField(Database) && IsValidField(User) && IsValidField(Password)
        && !Password.isEmpty();
}

QString TConnectionLine::ToString() const
{
    return QStringList {Server, Database, User, Password}.join(kSeparator);
}

bool TConnectionLine::SameConnection(const TConnectionLine &other) const
{
    return Server.compare(other.Server, Qt::CaseInsensitive) == 0
        && User.compare(other.User, Qt::CaseInsensitive) == 0 && Database == other.Database;
}
