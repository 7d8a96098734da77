// Saving the basket to a file: a tab-separated text or a spreadsheet.
//
// Both write the whole file next to the target and then put it in the
// target's place, so a failure leaves the target as it was.
#pragma once

#include <BasketLine.h>

#include <QByteArray>
#include <QList>
#include <QString>

#include <stdexcept>

// UTF-8 message, shown to the user as it stands.
class EDetailsExportError : public std::runtime_error {
public:
    explicit EDetailsExportError(const QString &message) : std::runtime_error(message.toStdString()) { }
    QString Message() const { return QString::fromUtf8(what()); }
};

// The text export's bytes in the Windows-1251 code page: the header line
// "Код детали", tab, "Название детали", tab, "Количество", then per row its
// full number, name and quantity, tab-separated; every line ends in CR LF.
QByteArray DetailsText(const QList<TBasketLine> &rows);

// Raise EDetailsExportError.
void SaveDetailsText(const QString &fileName, const QList<TBasketLine> &rows);
// A workbook with the one sheet "Details": row n (from 1, no header) holds
// the full number in A, the name in B and the quantity in C (a number when
// it is one).
void SaveDetailsExcel(const QString &fileName, const QList<TBasketLine> &rows);
