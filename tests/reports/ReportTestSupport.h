// Shared pieces of the report engine's tests: templates built in code and
// the outside tools that read the files the engine writes.
#pragma once

#include <ReportPages.h>

#include <QByteArray>
#include <QString>
#include <QStringList>

// A report template of every band over the table "detail": a page header
// "Шапка [TITLE]", a repeated master header "Номер", one data band per
// detail from :first on ("Строка [id_detail]: [name][code4]", 25 units
// high) and a page footer "Страница [PAGE#]". orientation: "portrait" or
// "landscape".
QByteArray DetailListTemplate(const QString &title, const QString &orientation = QStringLiteral("portrait"));

// The texts of a page, in order.
QStringList PageTexts(const TPreparedPage &page);

// Runs a tool; its standard output, or a failure of the test and empty.
QByteArray RunTool(const QString &program, const QStringList &arguments);
// pdfinfo's "Page N size" lines as "595x842" for each page.
QStringList PdfPageSizes(const QString &fileName);
