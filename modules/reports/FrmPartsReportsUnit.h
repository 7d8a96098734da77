// The reports manager: the catalogue tree frame, the list of the reports the
// modules offer under the action-tree root "Отчёты" (groups kept, reports
// hidden or disabled at the moment left out), and the preview of the
// current report with its tool bar: refresh, close, zoom, page set-up,
// print and the spreadsheet and PDF exports.
#pragma once

#include <PlexaView.h>
#include <ReportDocument.h>

#include <QMetaObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

class QAction;
class QToolBar;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class TPartsReportsPlugin;
class TPlexaActionTree;
class TReportPreview;
class TTreeFramePanel;

class TFrmPartsReports : public TPlexaView_KeepAlive {
    Q_OBJECT

public:
    explicit TFrmPartsReports(TPartsReportsPlugin &plugin);
    ~TFrmPartsReports() override;

    static QString GetViewName() { return QStringLiteral("Менеджер отчётов"); }

    // Makes report current (none: the default report), prepares it and
    // shows it at its first zoom, ticking that zoom in the menu. When it
    // cannot be prepared the error is shown, the report shown before stays
    // current, and the result is false.
    bool SetReport(TReportDocument *report);
    TReportDocument *CurrentReport() const { return FReport; }
    TReportDocument *DefaultReport() const;

    // Refills the report list from the action tree.
    void UpdateReportsTree();

    TTreeFramePanel *TreeFrame() const { return FTreeFrame; }
    QWidget *LeftPanel() const { return FLeftPanel; }
    QTreeWidget *Reports() const { return FReports; }
    TReportPreview *Preview() const { return FPreview; }
    QToolButton *BtnRefresh() const { return FBtnRefresh; }
    QToolButton *BtnClose() const { return FBtnClose; }
    QToolButton *BtnScale() const { return FBtnScale; }
    QAction *MScaleWidth() const { return FMScaleWidth; }
    QAction *MScale1Page() const { return FMScale1Page; }
    QAction *MScale2Pages() const { return FMScale2Pages; }
    QToolButton *BtnPageSetup() const { return FBtnPageSetup; }
    QToolButton *BtnPrint() const { return FBtnPrint; }
    QToolButton *BtnExportExcel() const { return FBtnExportExcel; }
    QToolButton *BtnExportPdf() const { return FBtnExportPdf; }

protected:
    // FormCreate: the list and the default report.
    void CreateOpt() override;

private:
    QWidget *CreateLeftPanel();
    QWidget *CreateReportArea();
    QToolButton *AddToolButton(QToolBar *bar, const QString &name, const QString &icon, const QString &hint);
    void AddReportItems(const TPlexaActionTree &level, QTreeWidgetItem *parent, const QString &path);

    void FormShow() override;
    void ReportsDblClick(QTreeWidgetItem *item);
    void BtnRefreshClick();
    void BtnScaleClick();
    void SetZoom(TReportZoom zoom);
    void TickZoom(TReportZoom zoom);
    void BtnPageSetupClick();
    void BtnPrintClick();
    // The save dialog, the export, then the file opened by the desktop's
    // program for its type.
    void Export(const QString &filter, const std::function<void(const QString &fileName)> &exporter);

    TPartsReportsPlugin &FPlugin;
    TTreeFramePanel *FTreeFrame = nullptr;
    QWidget *FLeftPanel = nullptr;
    QTreeWidget *FReports = nullptr;
    TReportPreview *FPreview = nullptr;
    QToolButton *FBtnRefresh = nullptr;
    QToolButton *FBtnClose = nullptr;
    QToolButton *FBtnScale = nullptr;
    QAction *FMScaleWidth = nullptr;
    QAction *FMScale1Page = nullptr;
    QAction *FMScale2Pages = nullptr;
    QToolButton *FBtnPageSetup = nullptr;
    QToolButton *FBtnPrint = nullptr;
    QToolButton *FBtnExportExcel = nullptr;
    QToolButton *FBtnExportPdf = nullptr;

    std::unique_ptr<TReport> FDefaultReport;
    // The current report belongs to its module: it may go away any time.
    QPointer<TReportDocument> FReport;
    QMetaObject::Connection FReportGone;
};
