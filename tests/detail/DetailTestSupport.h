// Helpers of the basket tests: sample rows and reading a workbook back.
#pragma once

#include "TestPrinters.h"

#include <BasketLine.h>

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

inline TBasketLine Line(const char *name, const char *fullNumber, const char *quantity, qint32 id)
{
    return {QString::fromUtf8(name), QString::fromUtf8(fullNumber), QString::fromUtf8(quantity), id};
}

// One member of a zip archive, as unzip extracts it; empty when missing.
QByteArray ZipMember(const QString &archive, const QString &member);

// The cells of the first sheet of a workbook by reference ("A1"), shared
// strings resolved, numbers as written.
QMap<QString, QString> WorkbookCells(const QString &fileName);
// The sheet names of a workbook, in order.
QStringList WorkbookSheets(const QString &fileName);
