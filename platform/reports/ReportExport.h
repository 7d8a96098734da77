// Printing and exporting a prepared report. Every page keeps its own paper
// size and orientation.
#pragma once

#include <QString>

#include <functional>

class QPrinter;
struct TPreparedReport;

// Called after each page; false stops the work (EReportError "Прервано").
using TReportPoll = std::function<bool()>;

// Prints pages from to to (from 1; 0 and 0 for all) on a printer that has not
// begun; copies the printer cannot make itself are printed one after the
// other. Raises EReportError when the printer cannot start or the work is
// stopped (the job is then aborted).
void PrintReport(const TPreparedReport &report, QPrinter &printer, int from = 0, int to = 0,
                 const TReportPoll &poll = {});

// A PDF document of every page. The file is replaced only when the whole
// document was written. Raise EReportError.
void ExportPdf(const TPreparedReport &report, const QString &fileName, const TReportPoll &poll = {});
// A workbook with one sheet: the texts in cells whose columns and rows run
// along the texts' edges, merged where a text spans several, pages one below
// the other; pictures placed over their cells.
void ExportXlsx(const TPreparedReport &report, const QString &fileName, const TReportPoll &poll = {});

// What a stopped work raises.
[[noreturn]] void ThrowReportStopped();
