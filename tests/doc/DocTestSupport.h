// Helpers of the document viewer's tests.
#pragma once

#include <TestPrinters.h>

#include <QByteArray>
#include <QString>

#include <ostream>

// The demo reference documents of the source tree.
QString ReferenceFolder();

// Writes bytes to path; false when that failed.
bool WriteFile(const QString &path, const QByteArray &bytes);
