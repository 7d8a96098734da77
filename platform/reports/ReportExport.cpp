/*
 * Paints prepared pages on a printer or into a PDF through one shared page loop, which differs
 * only in the device and its scale. Printing turns page numbers counted from 1 into a half-open
 * range of indexes. A PDF is built in memory and saved only after its last page, so a stopped
 * export leaves the file as it was.
 */
#include "ReportExport.h"

#include "ReportError.h"
#include "ReportFile.h"
#include "ReportPages.h"

#include <QBuffer>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>

namespace {

// The page's paper without margins: items are placed on the whole paper.
QPageLayout PaperLayout(const TPreparedPage &page)
{
    return QPageLayout(page.layout.pageSize(), page.layout.orientation(), QMarginsF(), QPageLayout::Point);
}

// Paints pages [first, last) on a device that has begun; the device gets
// each page's paper before its new page (a layout as a whole is refused
// while painting, size and orientation are taken). False when poll stopped
// the work.
bool PaintPages(QPainter &painter, QPagedPaintDevice &device, const TPreparedReport &report, int first,
                int last, qreal scale, bool firstPageStarted, const TReportPoll &poll)
{
    for (int i = first; i < last; ++i) {
        const TPreparedPage &page = report.pages[i];
        // Beginning the painter already opens the first page, so asking for another there would
        // leave a blank sheet. Later copies pass false, because their first page has to start a
        // new sheet.
        if (i > first || !firstPageStarted) {
            device.setPageSize(page.layout.pageSize());
            device.setPageOrientation(page.layout.orientation());
            device.newPage();
        }
        RenderPage(painter, page, scale);
        if (poll && !poll())
            return false;
    }
    return true;
}

} // namespace

void ThrowReportStopped()
{
    throw EReportError(QStringLiteral("Прервано"));
}

void PrintReport(const TPreparedReport &report, QPrinter &printer, int from, int to, const TReportPoll &poll)
{
    const int count = int(report.pages.size());
    // Pages 2 to 4 of 10 become first 1 and last 4, so indexes 1, 2 and 3 are printed.
    const int first = from > 0 ? std::min(from, count) - 1 : 0;
    const int last = to > 0 ? std::min(to, count) : count;
    if (first >= last)
        return;
    printer.setFullPage(true);
    printer.setPageLayout(PaperLayout(report.pages[first]));
    // A printer that makes copies itself gets the pages once. Otherwise the loop below repeats the
    // whole range, giving 1, 2, 1, 2 for two copies of two pages.
    const int copies = printer.supportsMultipleCopies() ? 1 : std::max(1, printer.copyCount());
    QPainter painter;
    if (!painter.begin(&printer))
        throw EReportError(
            QStringLiteral("Не удалось начать печать на принтере \"%1\"").arg(printer.printerName()));
    const qreal scale = printer.resolution() / 96.0;
    for (int copy = 0; copy < copies; ++copy)
        if (!PaintPages(painter, printer, report, first, last, scale, copy == 0, poll)) {
            // The abort comes while the job is still open; ending the painter first would finish
            // the job normally.
            printer.abort();
            painter.end();
            ThrowReportStopped();
        }
    if (!painter.end())
        throw EReportError(QStringLiteral("Ошибка печати на принтере \"%1\"").arg(printer.printerName()));
}

void ExportPdf(const TPreparedReport &report, const QString &fileName, const TReportPoll &poll)
{
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        // Set before painting begins; 600 dots per inch give a scale of 600 / 96 = 6.25 pixels per
        // page unit.
        writer.setResolution(600);
        writer.setTitle(report.document.isEmpty() ? report.title : report.document);
        writer.setCreator(QStringLiteral("Catalog"));
        if (!report.pages.empty())
            writer.setPageLayout(PaperLayout(report.pages.front()));
        QPainter painter;
        if (!painter.begin(&writer))
            throw EReportError(QStringLiteral("Не удалось создать документ PDF"));
        const bool done = PaintPages(painter, writer, report, 0, int(report.pages.size()),
                                     writer.resolution() / 96.0, true, poll);
        painter.end();
        if (!done)
            ThrowReportStopped();
    }
    WriteReportFile(fileName, bytes);
}
