/*
 * Shows a report with a find bar, and offers page set-up, printing and export for it. The report
 * is prepared into FPrepared, and the page view, find, print and exports all read that one copy,
 * so what is printed or exported is what is on screen. Changes to the report itself show only
 * after Refresh prepares it again. The current find position is kept in the page view's highlight,
 * not here.
 */
#include "ReportPreview.h"

#include "ReportDocument.h"
#include "ReportExport.h"
#include "ReportPageView.h"

#include <KBusy.h>
#include <KDialogs.h>

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QShortcut>
#include <QToolButton>
#include <QVBoxLayout>

TReportPreview::TReportPreview(QWidget *parent) : QWidget(parent), FPageView(new TReportPageView(this))
{
    FPageView->setObjectName(QStringLiteral("PageView"));

    FFindBar = new QWidget(this);
    FFindBar->setObjectName(QStringLiteral("FindBar"));
    auto *bar = new QHBoxLayout(FFindBar);
    bar->setContentsMargins(4, 2, 4, 2);
    bar->addWidget(new QLabel(QStringLiteral("Найти:"), FFindBar));
    FFindEdit = new QLineEdit(FFindBar);
    FFindEdit->setObjectName(QStringLiteral("FindEdit"));
    FFindEdit->setClearButtonEnabled(true);
    bar->addWidget(FFindEdit, 1);
    auto *next = new QToolButton(FFindBar);
    next->setObjectName(QStringLiteral("BtnFindNext"));
    next->setText(QStringLiteral("Найти далее"));
    next->setToolTip(QStringLiteral("Найти далее (F3)"));
    next->setToolButtonStyle(Qt::ToolButtonTextOnly);
    bar->addWidget(next);
    auto *close = new QToolButton(FFindBar);
    close->setObjectName(QStringLiteral("BtnFindClose"));
    close->setText(QStringLiteral("×"));
    close->setToolTip(QStringLiteral("Закрыть панель поиска (Esc)"));
    close->setAutoRaise(true);
    bar->addWidget(close);
    FFindBar->hide();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(FPageView, 1);
    layout->addWidget(FFindBar);

    const auto shortcut = [this](const QKeySequence &keys, auto slot) {
        auto *s = new QShortcut(keys, this);
        // The keys work only while the focus is in the preview or one of its children, so they do
        // not take the same keys from the rest of the window.
        s->setContext(Qt::WidgetWithChildrenShortcut);
        connect(s, &QShortcut::activated, this, slot);
    };
    shortcut(QKeySequence::Find, [this] { ShowFindBar(); });
    shortcut(QKeySequence(Qt::Key_F3), [this] { FindNext(); });
    shortcut(QKeySequence(Qt::Key_Escape), [this] {
        FFindBar->hide();
        FPageView->setFocus();
    });
    shortcut(QKeySequence::ZoomIn, [this] { FPageView->ZoomIn(); });
    shortcut(QKeySequence::ZoomOut, [this] { FPageView->ZoomOut(); });
    connect(FFindEdit, &QLineEdit::returnPressed, this, &TReportPreview::FindNext);
    // textEdited reports typing only, so the setText call in Find does not start another search.
    connect(FFindEdit, &QLineEdit::textEdited, this, [this](const QString &text) { Find(text); });
    connect(next, &QToolButton::clicked, this, &TReportPreview::FindNext);
    connect(close, &QToolButton::clicked, FFindBar, &QWidget::hide);
    setFocusProxy(FPageView);
}

void TReportPreview::SetReport(TReportDocument *report)
{
    TBusyOperation busy;
    // Prepared before any member changes: if this raises, the former report and its pages stay on
    // display.
    TPreparedReport prepared = report ? report->Prepare() : TPreparedReport();
    FReport = report;
    Show(std::move(prepared));
    // A report with the Default zoom keeps the mode the view already has.
    if (report && report->InitialZoom() != TReportZoom::Default)
        FPageView->SetZoomMode(report->InitialZoom());
}

void TReportPreview::Refresh()
{
    TBusyOperation busy;
    // Shows the new pages from the top, since SetPages resets the scroll position; the zoom mode
    // is kept.
    if (FReport)
        Show(FReport->Prepare());
}

// The view holds a plain pointer to FPrepared, so it is detached before the pages are replaced and
// never reads them half changed. Attaching it again, though to the same address, drops the old
// images and highlight, whose indexes belonged to the former pages.
void TReportPreview::Show(TPreparedReport prepared)
{
    FPageView->SetPages(nullptr);
    FPrepared = std::move(prepared);
    FPageView->SetPages(&FPrepared);
    MarkNotFound(false);
}

TReportZoom TReportPreview::ZoomMode() const
{
    return FPageView->ZoomMode();
}

void TReportPreview::SetZoomMode(TReportZoom mode)
{
    FPageView->SetZoomMode(mode);
}

void TReportPreview::ShowFindBar()
{
    FFindBar->show();
    FFindEdit->setFocus();
    FFindEdit->selectAll();
}

std::optional<TReportHit> TReportPreview::CurrentHit() const
{
    return FPageView->Highlight();
}

bool TReportPreview::Find(const QString &text)
{
    // Setting the text moves the cursor to the end, which would disturb someone typing in the
    // middle, so equal text is left alone.
    if (FFindEdit->text() != text)
        FFindEdit->setText(text);
    // Searches from the start each time, so the first match in the report is marked as the text
    // grows. Empty text finds nothing and clears the mark, but does not count as a failed search.
    const std::optional<TReportHit> hit = FPrepared.Find(text);
    FPageView->SetHighlight(hit);
    MarkNotFound(!hit && !text.isEmpty());
    return hit.has_value();
}

bool TReportPreview::FindNext()
{
    // Goes on behind the highlighted item, or from the start when nothing is marked, and wraps
    // round at the end.
    const std::optional<TReportHit> hit = FPrepared.Find(FFindEdit->text(), FPageView->Highlight());
    FPageView->SetHighlight(hit);
    MarkNotFound(!hit && !FFindEdit->text().isEmpty());
    return hit.has_value();
}

void TReportPreview::MarkNotFound(bool notFound)
{
    FFindEdit->setStyleSheet(notFound ? QStringLiteral("QLineEdit { background: #ffd0d0; }") : QString());
}

bool TReportPreview::PageSetup()
{
    if (!FReport)
        return false;
    // This printer prints nothing; it only carries the layout into the dialog and back. The report
    // gets the new layout only on acceptance, and has to be prepared again because its pages were
    // laid out for the old one.
    QPrinter printer;
    printer.setPageLayout(FReport->PageLayout());
    QPageSetupDialog dialog(&printer, this);
    if (ExecDialog(&dialog) != QDialog::Accepted)
        return false;
    FReport->SetPageLayout(printer.pageLayout());
    Refresh();
    return true;
}

bool TReportPreview::Print()
{
    if (FPrepared.pages.empty())
        return false;
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(FPrepared.document.isEmpty() ? FPrepared.title : FPrepared.document);
    // Gives the dialog the first page's paper to start from; PrintReport later sets the size and
    // orientation of each page itself.
    printer.setPageLayout(FPrepared.pages.front().layout);
    QPrintDialog dialog(&printer, this);
    dialog.setMinMax(1, int(FPrepared.pages.size()));
    dialog.setOption(QAbstractPrintDialog::PrintPageRange);
    dialog.setOption(QAbstractPrintDialog::PrintCollateCopies);
    if (ExecDialog(&dialog) != QDialog::Accepted)
        return false;
    TBusyOperation busy;
    const bool range = printer.printRange() == QPrinter::PageRange;
    // Zeros stand for all pages, so the dialog's page numbers are passed on only when a range was
    // chosen. The poll runs after each page, and stopping it raises EReportError instead of
    // returning false.
    PrintReport(FPrepared, printer, range ? printer.fromPage() : 0, range ? printer.toPage() : 0,
                [&busy] { return busy.Poll(); });
    return true;
}

void TReportPreview::ExportPdf(const QString &fileName) const
{
    // The free function needs its leading colons below, because this method's name hides it.
    TBusyOperation busy;
    ::ExportPdf(FPrepared, fileName, [&busy] { return busy.Poll(); });
}

void TReportPreview::ExportXlsx(const QString &fileName) const
{
    TBusyOperation busy;
    ::ExportXlsx(FPrepared, fileName, [&busy] { return busy.Poll(); });
}
