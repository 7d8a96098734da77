// One connection as a line of text: server, database, user and password,
// separated by commas. The password field holds what is stored: a protected
// form or, in lists written by hand, the plain password.
#pragma once

#include <QString>

#include <optional>

class TConnectionLine {
public:
    QString Server;
    QString Database;
    QString User;
    QString Password;

    // The line split at every comma. Fields after the fourth are ignored; a
    // trailing comma yields no last field, so a line with an empty password,
    // or any line of fewer than four fields, is no connection.
    static std::optional<TConnectionLine> Parse(const QString &line);

    // True when no field holds a comma or a line break, so that the line
    // reads back as the same four fields.
    bool IsWritable() const;
    QString ToString() const;

    // Whether both lines name the same connection: server and user compared
    // without regard to letter case, the database path exactly. Passwords do
    // not count: their protected forms differ each time they are written.
    bool SameConnection(const TConnectionLine &other) const;

    // Whether text may stand as one field of a line.
    static bool IsValidField(const QString &text);
};
