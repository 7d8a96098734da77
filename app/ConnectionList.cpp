/*
 * Reads, changes and writes lists of connection lines. Text that is no connection passes through
 * the changes untouched instead of being dropped. RegisterDatabase chains the steps: it reads the
 * file, protects the passwords, puts the new line first and writes the result.
 */
#include "ConnectionList.h"

#include <KStream.h>
#include <KStrings.h>

#include <QFile>
#include <QFileInfo>

namespace ConnectionList {

QStringList ReadFile(const QString &path)
{
    // A missing file is an empty list, and so is a link to a list not
    // written yet (as installed, the name beside the executable links to
    // the computer's settings folder).
    if (!QFileInfo::exists(path))
        return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw EConnectionList("the connection list cannot be read: " + QFile::encodeName(path).toStdString());
    const QString text = FromWin1251(file.readAll());
    QStringList lines = text.split(QChar(u'\n'));
    for (QString &line : lines) {
        if (line.endsWith(u'\r'))
            line.chop(1);
    }
    // A closing line break leaves one empty string after the split: "a\nb\n" gives "a", "b" and
    // "". Empty lines further up are kept.
    if (!lines.isEmpty() && lines.constLast().isEmpty())
        lines.removeLast();
    return lines;
}

void WriteFile(const QString &path, const QStringList &lines)
{
    // The whole content is encoded before the file is touched, so an unsuitable character in a
    // late line loses nothing.
    QByteArray bytes;
    for (const QString &line : lines) {
        if (!FitsWin1251(line))
            throw EConnectionList("the connection list holds characters outside code page 1251");
        bytes += ToWin1251(line) + '\n';
    }
    if (const QString error = SaveBytesToFile(path, bytes); !error.isEmpty())
        throw EConnectionList("the connection list cannot be written: " + error.toStdString());
}

void AddRecent(const TConnectionLine &line, QStringList &lines, int max)
{
    // Old entries go before the new one is added, so reconnecting moves a connection to the top.
    // With ten others in the list, the eleventh line falls off the end.
    lines.removeIf([&line](const QString &text) {
        const auto other = TConnectionLine::Parse(text);
        return other && other->SameConnection(line);
    });
    lines.prepend(line.ToString());
    while (lines.size() > max)
        lines.removeLast();
}

QStringList Protected(const QStringList &lines, const TPasswordProtection &protection, TProtectionScope scope)
{
    QStringList result;
    result.reserve(lines.size());
    for (const QString &text : lines) {
        auto line = TConnectionLine::Parse(text);
        // No value means either that the text is no connection or that its password could not be
        // opened; both keep the original text.
        const auto password = line ? protection.Reprotect(line->Password, scope) : std::nullopt;
        if (!password) {
            result.append(text);
            continue;
        }
        line->Password = *password;
        // Fields after the fourth carry nothing; they go with the rewrite.
        result.append(line->ToString());
    }
    return result;
}

void RegisterDatabase(const QString &listFile, const QString &database, const QString &password,
                      const TPasswordProtection &protection)
{
    if (database.isEmpty() || !TConnectionLine::IsValidField(database))
        throw EConnectionList("a database name must not hold a comma or a line break");
    QStringList lines = Protected(ReadFile(listFile), protection, TProtectionScope::Machine);
    const TConnectionLine line {QString(), database, QStringLiteral("SYSDBA"),
                                protection.Protect(password, TProtectionScope::Machine)};
    // Added directly and not through AddRecent, so the limit does not apply and an earlier line
    // for the same database stays.
    lines.prepend(line.ToString());
    WriteFile(listFile, lines);
}

} // namespace ConnectionList
