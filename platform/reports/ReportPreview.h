// The preview of a report: its pages (ReportPageView.h) with a find bar
// (Ctrl+F shows it, F3 goes to the next hit, Escape hides it), and the
// commands on the report shown: page set-up, print and the exports.
//
//     auto *preview = new TReportPreview(parent);
//     preview->SetReport(&report);          // prepares; raises on failure
//     preview->SetZoomMode(TReportZoom::TwoPages);
//     preview->ExportPdf(fileName);
#pragma once

#include "ReportPages.h"

#include <QPointer>
#include <QWidget>

#include <optional>

class QLineEdit;
class QToolButton;
class TReportDocument;
class TReportPageView;

class TReportPreview : public QWidget {
    Q_OBJECT

public:
    explicit TReportPreview(QWidget *parent = nullptr);

    // Prepares the report and shows it at its initial zoom (Default keeps
    // the zoom). The report is not owned; when it is destroyed its pages
    // stay shown. On failure the error is raised and the pages shown before
    // stay.
    void SetReport(TReportDocument *report);
    TReportDocument *Report() const { return FReport; }
    // Prepares the report again (its data are read anew); raises as SetReport.
    void Refresh();
    const TPreparedReport &Prepared() const { return FPrepared; }

    TReportPageView *PageView() const { return FPageView; }
    TReportZoom ZoomMode() const;
    void SetZoomMode(TReportZoom mode);

    QWidget *FindBar() const { return FFindBar; }
    QLineEdit *FindEdit() const { return FFindEdit; }
    void ShowFindBar();
    // The first text from the start that contains text: marked and scrolled
    // to. False when there is none.
    bool Find(const QString &text);
    // The next hit of the find bar's text after the current one.
    bool FindNext();
    std::optional<TReportHit> CurrentHit() const;

    // The page set-up dialog, then the report prepared again; false when
    // cancelled. Raises as SetReport.
    bool PageSetup();
    // The print dialog (page range, copies), then printing; false when
    // cancelled. Raises EReportError. Printing and the exports show they are
    // busy, repaint between pages and stop on Esc.
    bool Print();
    // Raise EReportError; the file is replaced only when written whole.
    void ExportPdf(const QString &fileName) const;
    void ExportXlsx(const QString &fileName) const;

private:
    void Show(TPreparedReport prepared);
    void MarkNotFound(bool notFound);

    QPointer<TReportDocument> FReport;
    TPreparedReport FPrepared;
    TReportPageView *FPageView;
    QWidget *FFindBar;
    QLineEdit *FFindEdit;
};
