/*
 * Reads workbooks back by extracting single XML members with the unzip program and scanning them
 * with QXmlStreamReader. ZipMember() feeds all the readers; when it returns nothing, the parser
 * stops with an error at once and the result is empty, so a missing member looks like one without
 * content.
 */
#include "DetailTestSupport.h"

#include <QProcess>
#include <QXmlStreamReader>

QByteArray ZipMember(const QString &archive, const QString &member)
{
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), archive, member});
    // Waits at most 30 seconds; a timeout or a nonzero exit code gives an empty array.
    if (!unzip.waitForFinished(30000) || unzip.exitCode() != 0)
        return QByteArray();
    return unzip.readAllStandardOutput();
}

namespace {

QStringList SharedStrings(const QString &fileName)
{
    QStringList strings;
    QXmlStreamReader xml(ZipMember(fileName, QStringLiteral("xl/sharedStrings.xml")));
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == u"t")
            strings << xml.readElementText();
    }
    return strings;
}

} // namespace

QMap<QString, QString> WorkbookCells(const QString &fileName)
{
    const QStringList strings = SharedStrings(fileName);
    QMap<QString, QString> cells;
    QXmlStreamReader xml(ZipMember(fileName, QStringLiteral("xl/worksheets/sheet1.xml")));
    QString reference;
    bool shared = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        if (xml.name() == u"c") {
            // The reference and the type are kept until the value element inside the cell arrives.
            // A cell without a value gets no entry in the map.
            reference = xml.attributes().value(QLatin1String("r")).toString();
            shared = xml.attributes().value(QLatin1String("t")) == u"s";
        } else if (xml.name() == u"v") {
            const QString value = xml.readElementText();
            // A cell B2 of type "s" with value 3 gets strings[3]; without that type it gets the
            // text "3". An index outside the list gives an empty string.
            cells.insert(reference, shared ? strings.value(value.toInt()) : value);
        }
    }
    return cells;
}

QStringList WorkbookSheets(const QString &fileName)
{
    QStringList sheets;
    QXmlStreamReader xml(ZipMember(fileName, QStringLiteral("xl/workbook.xml")));
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == u"sheet")
            sheets << xml.attributes().value(QLatin1String("name")).toString();
    }
    return sheets;
}
