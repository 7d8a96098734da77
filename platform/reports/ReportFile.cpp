#include "ReportFile.h"

#include "ReportError.h"

#include <QSaveFile>

void WriteReportFile(const QString &fileName, const QByteArray &bytes)
{
    QSaveFile file(fileName);
    // Unbuffered, so that a short write (a full disk) shows in the result of
    // write rather than committing a truncated file.
    if (file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) && file.write(bytes) == bytes.size()
        && file.commit())
        return;
    const QString reason = file.error() != QFileDevice::NoError ? file.errorString()
                                                                : QStringLiteral("файл записан не полностью");
    throw EReportError(QStringLiteral("Не удалось сохранить файл \"%1\": %2").arg(fileName, reason));
}
