// Writing an export file whole or not at all.
#pragma once

#include <QByteArray>
#include <QString>

// Writes bytes to a new file beside fileName and puts it in fileName's
// place; on any failure fileName stays as it was. Raises EReportError.
void WriteReportFile(const QString &fileName, const QByteArray &bytes);
