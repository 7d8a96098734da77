/*
 * Builds report templates as JSON bytes and turns finished reports into plain strings that tests
 * can compare. Prepared pages are read directly in memory, while exported files are read through
 * command-line programs, which must be installed where the tests run. A program that fails marks
 * the current test as failed and yields empty output, so the caller carries on and its own checks
 * fail too.
 */
#include "ReportTestSupport.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QRegularExpression>

// The bands are listed out of page order, footer first and master header last, so the engine has
// to place them by kind. Both values are filled in by one arg call, so a "%2" inside the title
// stays as it is. The title enters the JSON unescaped and must contain no quotes or backslashes.
QByteArray DetailListTemplate(const QString &title, const QString &orientation)
{
    return QStringLiteral(R"({
  "title": "%1", "zoom": "pageWidth",
  "page": { "size": "A4", "orientation": "%2", "margins": [20, 20, 20, 20] },
  "queries": [ { "name": "Details",
                 "sql": "select id_detail, code4, name from detail where id_detail >= :first order by id_detail",
                 "params": { "first": "FIRST" } } ],
  "bands": [
    { "kind": "pageFooter", "height": 30, "objects": [
        { "type": "text", "rect": [0, 4, 300, 20], "text": "Страница [PAGE#]" } ] },
    { "kind": "masterData", "query": "Details", "height": 25, "objects": [
        { "type": "text", "rect": [0, 0, 500, 25], "text": "Строка [id_detail]: [name][Details.code4]",
          "frame": "all", "align": "left vcenter" } ] },
    { "kind": "pageHeader", "height": 60, "objects": [
        { "type": "text", "rect": [0, 0, 400, 30], "text": "Шапка [TITLE]",
          "font": { "family": "Arial", "size": 14, "bold": true } },
        { "type": "line", "from": [0, 40], "to": [700, 40] } ] },
    { "kind": "masterHeader", "height": 20, "repeat": true, "objects": [
        { "type": "text", "rect": [0, 0, 500, 20], "text": "Номер", "frame": "all" } ] }
  ] })")
        .arg(title, orientation)
        .toUtf8();
}

QStringList PageTexts(const TPreparedPage &page)
{
    QStringList texts;
    for (const TPreparedItem &item : page.items)
        if (item.kind == TPreparedItem::Kind::Text)
            texts << item.text;
    return texts;
}

// A program that cannot start, runs over 60 seconds, crashes or returns a non-zero code counts as
// failed.
QByteArray RunTool(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit
        || process.exitCode() != 0) {
        ADD_FAILURE() << program.toStdString() << " failed: " << process.readAllStandardError().toStdString();
        return {};
    }
    return process.readAllStandardOutput();
}

QStringList PdfPageSizes(const QString &fileName)
{
    const QString info = QString::fromUtf8(RunTool(
        QStringLiteral("pdfinfo"),
        {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1000"), fileName}));
    QStringList sizes;
    // Sizes are in points and get rounded: A4 at 595.276 x 841.89 becomes "595x842".
    static const QRegularExpression line(QStringLiteral(R"(Page\s+\d+ size:\s+([\d.]+) x ([\d.]+))"));
    for (auto it = line.globalMatch(info); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        sizes << QStringLiteral("%1x%2")
                     .arg(qRound(match.captured(1).toDouble()))
                     .arg(qRound(match.captured(2).toDouble()));
    }
    return sizes;
}
