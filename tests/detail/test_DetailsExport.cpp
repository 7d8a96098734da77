// The basket's exports: the text file byte for byte, the workbook read back
// from its sheet XML, and failures that leave the target as it was.
#include "DetailTestSupport.h"

#include <DetailsExport.h>
#include <TestFileSizeLimit.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// Checks both basket exports by writing into a temporary folder and reading the result back. The
// text export is compared as raw bytes, so encoding, tabs and line ends all count, and each
// expected text starts with this header line. The workbook is compared by cells, and for
// quantities also by the sheet's XML. The failure tests expect EDetailsExportError and then look
// at the folder, where earlier exports must be unchanged and nothing new may be left.
const QByteArray Header =
    QByteArray::fromHex("caeee420e4e5f2e0ebe809cde0e7e2e0ede8e520e4e5f2e0ebe809caeeebe8f7e5f1f2e2ee0d0a");

// Line takes name, number, quantity and id, while the exports put the number before the name. The
// samples hold a comma, an equals sign and quotation marks inside names.
QList<TBasketLine> SampleRows()
{
    return {Line("Болт М8, крепления", "5320-3101-012А", "2", 15), Line("Шайба «d=8»", "Г-1-2", "12", 16)};
}

// A file that cannot be opened reads as empty, so a missing export fails the comparison with an
// expected content that is not empty.
QByteArray ReadFile(const QString &fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(DetailsExport, AnEmptyBasketGivesTheHeaderLineOnly)
{
    const QTemporaryDir dir;
    const QString fileName = dir.filePath(QStringLiteral("пусто.txt"));
    SaveDetailsText(fileName, {});
    EXPECT_EQ(ReadFile(fileName), Header);
}

TEST(DetailsExport, TextIsWindows1251WithTabsAndCrLf)
{
    const QTemporaryDir dir;
    const QString fileName = dir.filePath(QStringLiteral("корзина"));
    SaveDetailsText(fileName, SampleRows());
    EXPECT_EQ(
        ReadFile(fileName),
        Header
            + QByteArray::fromHex("353332302d333130312d303132c009c1eeebf220cc382c20eaf0e5efebe5ede8ff09320d0a"
                                  "c32d312d3209d8e0e9e1e020ab643d38bb0931320d0a"));
    // The given name is used as it stands, with no extension added, and no second file stays
    // beside it.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList {QStringLiteral("корзина")});
}

TEST(DetailsExport, TheWorkbookHasOneSheetOfNumberNameAndQuantity)
{
    const QTemporaryDir dir;
    const QString fileName = dir.filePath(QStringLiteral("корзина.xlsx"));
    QList<TBasketLine> rows = SampleRows();
    // A quantity that is not a number must still be exported, as text.
    rows << Line("Кольцо", "1-2-3", "много", 17);
    SaveDetailsExcel(fileName, rows);

    EXPECT_EQ(WorkbookSheets(fileName), QStringList {QStringLiteral("Details")});
    // The sheet has no header row: the first detail is already in row 1.
    const QMap<QString, QString> expected {
        {QStringLiteral("A1"), QStringLiteral("5320-3101-012А")},
        {QStringLiteral("B1"), QStringLiteral("Болт М8, крепления")},
        {QStringLiteral("C1"), QStringLiteral("2")},
        {QStringLiteral("A2"), QStringLiteral("Г-1-2")},
        {QStringLiteral("B2"), QStringLiteral("Шайба «d=8»")},
        {QStringLiteral("C2"), QStringLiteral("12")},
        {QStringLiteral("A3"), QStringLiteral("1-2-3")},
        {QStringLiteral("B3"), QStringLiteral("Кольцо")},
        {QStringLiteral("C3"), QStringLiteral("много")},
    };
    EXPECT_EQ(WorkbookCells(fileName), expected);
    // Quantities that are numbers are written as numbers.
    const QByteArray sheet = ZipMember(fileName, QStringLiteral("xl/worksheets/sheet1.xml"));
    EXPECT_TRUE(sheet.contains("<c r=\"C1\"><v>2</v></c>")) << sheet.constData();
    // In the sheet XML t="s" marks a cell that refers to the shared strings, so "много" is stored
    // as text.
    EXPECT_TRUE(sheet.contains("<c r=\"C3\" t=\"s\">")) << sheet.constData();
}

TEST(DetailsExport, AnEmptyBasketGivesAnEmptySheet)
{
    const QTemporaryDir dir;
    const QString fileName = dir.filePath(QStringLiteral("пусто.xlsx"));
    SaveDetailsExcel(fileName, {});
    EXPECT_EQ(WorkbookSheets(fileName), QStringList {QStringLiteral("Details")});
    EXPECT_TRUE(WorkbookCells(fileName).isEmpty());
}

TEST(DetailsExport, AFailedWriteKeepsTheEarlierExport)
{
    const QTemporaryDir dir;
    const QString text = dir.filePath(QStringLiteral("корзина.txt"));
    const QString workbook = dir.filePath(QStringLiteral("корзина.xlsx"));
    SaveDetailsText(text, {});
    SaveDetailsExcel(workbook, {});
    // Both files are written and read before the limit applies, to have something to compare with
    // afterwards.
    const QByteArray earlierText = ReadFile(text);
    const QByteArray earlierWorkbook = ReadFile(workbook);

    QList<TBasketLine> rows;
    for (int i = 0; i < 200; ++i)
        rows << Line("Болт", "1-2-3", "1", i);
    {
        // The header is 39 bytes, so the limit is 49. A row such as "1-2-3", "Болт", "1" takes 14
        // bytes with its tabs and line end, so the text passes the limit at the first row, after
        // the header has fitted.
        const TFileSizeLimit limit(Header.size() + 10);
        EXPECT_THROW(SaveDetailsText(text, rows), EDetailsExportError);
        EXPECT_THROW(SaveDetailsExcel(workbook, rows), EDetailsExportError);
    }
    EXPECT_EQ(ReadFile(text), earlierText);
    EXPECT_EQ(ReadFile(workbook), earlierWorkbook);
    // Hidden files are counted as well, so a leftover temporary file with a leading dot would be
    // noticed.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

TEST(DetailsExport, AFolderThatIsNotThereLeavesNoFile)
{
    const QTemporaryDir dir;
    const QString missing = dir.filePath(QStringLiteral("нет/корзина.txt"));
    // Caught by hand instead of with EXPECT_THROW, because the message has to name the path that
    // failed.
    try {
        SaveDetailsText(missing, SampleRows());
        FAIL() << "no error";
    } catch (const EDetailsExportError &error) {
        EXPECT_TRUE(error.Message().contains(missing)) << error.what();
    }
    EXPECT_THROW(SaveDetailsExcel(dir.filePath(QStringLiteral("нет/корзина.xlsx")), SampleRows()),
                 EDetailsExportError);
    // Folders are listed too: the export must not create the folder "нет" on its own.
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
}

} // namespace
