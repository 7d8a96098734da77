/*
 * Finds the demo documents through the CATALOG_SOURCE_DIR environment variable and writes test
 * files, counting a short write as a failure.
 */
#include "DocTestSupport.h"

#include <QFile>

QString ReferenceFolder()
{
    return QString(qEnvironmentVariable("CATALOG_SOURCE_DIR") + QStringLiteral("/docs/reference"));
}

bool WriteFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush();
}
