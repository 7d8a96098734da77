/*
 * Builds the complete bytes of a text or a spreadsheet from the basket rows and only then hands
 * them to one shared saving step. The workbook goes through a temporary folder, because its
 * library writes to a path, and is read back from there. Failures detected on either route leave
 * as EDetailsExportError.
 */
#include "DetailsExport.h"

#include <KStream.h>
#include <KStrings.h>
#include <xlsxwriter.h>

#include <QFile>
#include <QTemporaryDir>

#include <memory>

namespace {

const char LineEnd[] = "\r\n";

void WriteWholeFile(const QString &fileName, const QByteArray &bytes)
{
    // The save reports failure by a non-empty message, which becomes an exception here.
    const QString error = SaveBytesToFile(fileName, bytes);
    if (!error.isEmpty())
        throw EDetailsExportError(error);
}

struct WorkbookDeleter {
    void operator()(lxw_workbook *workbook) const
    {
        // An abandoned workbook is closed into the temporary folder, which
        // goes with it.
        if (workbook)
            workbook_close(workbook);
    }
};

QByteArray WorkbookBytes(const QList<TBasketLine> &rows)
{
    const auto fail = [](const QString &reason) {
        return EDetailsExportError(QString(QStringLiteral("Не удалось создать книгу: ") + reason));
    };
    // Declared before the workbook and so destroyed after it: when a throw below closes the
    // workbook, the folder is still there to write into.
    const QTemporaryDir dir;
    if (!dir.isValid())
        throw fail(dir.errorString());
    const QString path = dir.filePath(QStringLiteral("Details.xlsx"));

    std::unique_ptr<lxw_workbook, WorkbookDeleter> workbook(
        workbook_new(QFile::encodeName(path).constData()));
    if (!workbook)
        throw fail(QStringLiteral("нет памяти"));
    lxw_worksheet *sheet = workbook_add_worksheet(workbook.get(), "Details");
    if (!sheet)
        throw fail(QStringLiteral("лист не добавлен"));
    lxw_row_t row = 0;
    for (const TBasketLine &line : rows) {
        worksheet_write_string(sheet, row, 0, line.FullNumber.toUtf8().constData(), nullptr);
        worksheet_write_string(sheet, row, 1, line.Name.toUtf8().constData(), nullptr);
        // A quantity that parses becomes a numeric cell, which formulas can add up; another one
        // keeps its text instead of being lost.
        if (const std::optional<int> quantity = BasketQuantity(line.Quantity))
            worksheet_write_number(sheet, row, 2, *quantity, nullptr);
        else
            worksheet_write_string(sheet, row, 2, line.Quantity.toUtf8().constData(), nullptr);
        ++row;
    }
    // Closing writes the file and frees the workbook even when it fails, so ownership is released
    // first; otherwise the deleter would close it a second time. The file can be read only after
    // this call.
    const lxw_error error = workbook_close(workbook.release());
    if (error != LXW_NO_ERROR)
        throw fail(QString::fromUtf8(lxw_strerror(error)));

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw fail(file.errorString());
    return file.readAll();
}

} // namespace

QByteArray DetailsText(const QList<TBasketLine> &rows)
{
    QByteArray text = ToWin1251(QStringLiteral("Код детали\tНазвание детали\tКоличество")) + LineEnd;
    for (const TBasketLine &line : rows)
        text += ToWin1251(QString(line.FullNumber + u'\t' + line.Name + u'\t' + line.Quantity)) + LineEnd;
    return text;
}

void SaveDetailsText(const QString &fileName, const QList<TBasketLine> &rows)
{
    WriteWholeFile(fileName, DetailsText(rows));
}

void SaveDetailsExcel(const QString &fileName, const QList<TBasketLine> &rows)
{
    WriteWholeFile(fileName, WorkbookBytes(rows));
}
