/*
 * Saves bytes through SaveBytesToFile and raises a non-empty error text as EReportError.
 */
#include "ReportFile.h"

#include "ReportError.h"

#include <KStream.h>

void WriteReportFile(const QString &fileName, const QByteArray &bytes)
{
    const QString error = SaveBytesToFile(fileName, bytes);
    if (!error.isEmpty())
        throw EReportError(error);
}
