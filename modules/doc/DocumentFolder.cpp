#include "DocumentFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>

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
    return QString(folder + u'/' + name + QStringLiteral(".mht"));
}
