// The recent connections: a list of connection lines, most recent first,
// and the installation's list file that supplies its default.
#pragma once

#include "ConnectionLine.h"
#include "PasswordProtection.h"

#include <QString>
#include <QStringList>

#include <stdexcept>

// A list file that cannot be read or written, or an argument that cannot
// stand as a field of a connection line.
class EConnectionList : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

namespace ConnectionList {

// The most lines the list keeps.
inline constexpr int MaxRecent = 10;

// The lines of a list file, Windows-1251 text with one line per line. A
// missing file has no lines.
QStringList ReadFile(const QString &path);

// Replaces the file's contents with the lines, atomically: a failing write
// leaves the old file as it was.
void WriteFile(const QString &path, const QStringList &lines);

// Puts line at the top of lines, removing the lines of the same connection
// (TConnectionLine::SameConnection) and every line beyond the limit.
void AddRecent(const TConnectionLine &line, QStringList &lines, int max = MaxRecent);

// Every connection of lines with its password protected for scope, so that a
// plain password or one of the other scope is never written back as it was.
// Lines that are no connection, or whose password cannot be opened, stay
// as they are.
QStringList Protected(const QStringList &lines, const TPasswordProtection &protection,
                      TProtectionScope scope);

// Adds a local database to the installation's list file: a new first line
// with an empty server, the database, the user "SYSDBA" and the password
// protected for the computer. Lines already in the file are kept, their
// passwords protected likewise. Raises EConnectionList when the database
// cannot stand as a field (it holds a comma or a line break) or the file
// cannot be written; nothing is written then.
void RegisterDatabase(const QString &listFile, const QString &database, const QString &password,
                      const TPasswordProtection &protection);

} // namespace ConnectionList
