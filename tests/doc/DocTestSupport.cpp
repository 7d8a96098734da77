#include "DocTestSupport.h"

#include <QFile>

#include <unistd.h>

QString ReferenceFolder()
{
    return QString(qEnvironmentVariable("CATALOG_SOURCE_DIR") + QStringLiteral("/docs/reference"));
}

void AllowWebEngineAsRoot()
{
    if (geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
}

bool WriteFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush();
}
