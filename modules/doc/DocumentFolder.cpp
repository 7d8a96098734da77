/*
 * Turns the .mht files of a folder into document names by cutting the last four characters, and a
 * name back into a path by adding the extension or by searching for one in other letter cases.
 */
#include "DocumentFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

QString DocumentFolder()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/docs");
}

QStringList DocumentNames(const QString &folder)
{
    QStringList names;
    QDirIterator entries(folder, {QStringLiteral("*.mht")},
                         QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    while (entries.hasNext()) {
        entries.next();
        names << entries.fileName().chopped(4);
    }
    return names;
}

std::optional<QString> DocumentFile(const QString &folder, const QString &name)
{
    if (name.isEmpty() || name == u"." || name == u".." || name.contains(u'/') || name.contains(u'\\')
        || name.contains(QChar(0)))
        return std::nullopt;
    const QString file = QString(folder + u'/' + name + QStringLiteral(".mht"));
    if (QFileInfo::exists(file))
        return file;
    // Listed from a file whose extension has other letter cases ("NAME.MHT").
    for (const QString &entry :
         QDir(folder).entryList({QStringLiteral("*.mht")}, QDir::Files | QDir::Hidden | QDir::System)) {
        if (entry.chopped(4) == name)
            return QString(folder + u'/' + entry);
    }
    // Nothing matched: the path with the lower-case extension is still returned, so a result does
    // not prove that the file exists.
    return file;
}
