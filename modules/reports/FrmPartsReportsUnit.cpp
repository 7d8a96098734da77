/*
 * Runs a window with a tree of report actions on the left and a toolbar over a report preview on
 * the right. The constructor only builds the widgets; CreateOpt must follow to fill the tree and
 * load the default report. A double click or Enter in the tree finds the action by its stored path
 * and executes it, while documents reach the preview through SetReport, which puts the default one
 * in place of none. The ticks of the zoom menu are also the state from which the zoom button picks
 * its next step.
 */
#include "FrmPartsReportsUnit.h"

#include "PartsReportsPlugin.h"

#include <ExportFileDialog.h>
#include <GuiEdge.h>
#include <HelpContext.h>
#include <KDialogs.h>
#include <KEdit.h>
#include <PlexaAction.h>
#include <PlexaUnit.h>
#include <RegStorageUnit.h>
#include <ReportPageView.h>
#include <ReportPreview.h>
#include <TreeFramePanel.h>

#include <QActionGroup>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const int ViewHelpContext = 140;
// Names the node looked up in the action tree and also begins each path stored in the items, so
// FindPath can follow those paths from the top.
const QString ReportsRoot = QStringLiteral("Отчёты");
// The item's action-tree path, for a report item only.
const int PathRole = Qt::UserRole;

} // namespace

TFrmPartsReports::TFrmPartsReports(TPartsReportsPlugin &plugin) : FPlugin(plugin)
{
    setObjectName(QStringLiteral("FrmPartsReports"));
    SetHelpContext(this, ViewHelpContext);

    // Creates FReports, which the connections below need, so it has to come before them.
    QWidget *leftPanel = CreateLeftPanel();
    FTreeFrame = new TTreeFramePanel(leftPanel, CreateReportArea(), FPlugin.PanelWidths(), this);
    FTreeFrame->TreeSplitter()->setObjectName(QStringLiteral("Splitter2"));
    FTreeFrame->NoTreeLabel()->setObjectName(QStringLiteral("LabelNoTree"));

    connect(FReports, &QTreeWidget::itemDoubleClicked, this,
            GuiEdge(this, &TFrmPartsReports::ReportsDblClick));
    // The current item may be null when nothing is selected; ReportsDblClick accepts that.
    OnEnterKey(FReports, [this] { ReportsDblClick(FReports->currentItem()); });
}

TFrmPartsReports::~TFrmPartsReports()
{
    // Qt would drop this connection only in the QObject destructor, after the members of this
    // class are gone. A report destroyed in between would then run SetReport on them.
    disconnect(FReportGone);
}

QWidget *TFrmPartsReports::CreateLeftPanel()
{
    FLeftPanel = new QWidget(this);
    FLeftPanel->setObjectName(QStringLiteral("LeftPanel"));
    FLeftPanel->setMinimumWidth(150);
    auto *panel = new QVBoxLayout(FLeftPanel);
    panel->setContentsMargins(4, 4, 0, 4);
    panel->addWidget(new QLabel(QStringLiteral("Список доступных отчётов:"), FLeftPanel));

    FReports = new QTreeWidget(FLeftPanel);
    FReports->setObjectName(QStringLiteral("Reports"));
    FReports->setToolTip(QStringLiteral("Список доступных отчётов"));
    FReports->setHeaderHidden(true);
    FReports->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // No expand buttons and no collapsing by the user: groups stay open.
    FReports->setRootIsDecorated(false);
    FReports->setItemsExpandable(false);
    FReports->setExpandsOnDoubleClick(false);
    panel->addWidget(FReports, 1);
    return FLeftPanel;
}

// The icon is given by its bare name: "refresh" loads ":/PartsReports/tools/refresh24.png". The
// bar is the button's parent and owns it.
QToolButton *TFrmPartsReports::AddToolButton(QToolBar *bar, const QString &name, const QString &icon,
                                             const QString &hint)
{
    auto *button = new QToolButton(bar);
    button->setObjectName(name);
    button->setIcon(QIcon(QStringLiteral(":/PartsReports/tools/") + icon + QStringLiteral("24.png")));
    button->setToolTip(hint);
    button->setAutoRaise(true);
    bar->addWidget(button);
    return button;
}

// The handlers of the zoom menu use FPreview, which is created further down; that works because
// they run only on a later click.
QWidget *TFrmPartsReports::CreateReportArea()
{
    auto *area = new QWidget(this);
    auto *layout = new QVBoxLayout(area);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto *bar = new QToolBar(area);
    bar->setObjectName(QStringLiteral("ToolBar"));
    bar->setIconSize(QSize(24, 24));
    FBtnRefresh = AddToolButton(bar, QStringLiteral("BtnRefresh"), QStringLiteral("refresh"),
                                QStringLiteral("Обновить текущий отчёт"));
    bar->addSeparator();
    FBtnClose = AddToolButton(bar, QStringLiteral("BtnClose"), QStringLiteral("close"),
                              QStringLiteral("Закрыть текущий отчёт"));
    bar->addSeparator();
    FBtnScale = AddToolButton(bar, QStringLiteral("BtnScale"), QStringLiteral("zoom"),
                              QStringLiteral("Изменить масштаб"));
    auto *scales = new QMenu(FBtnScale);
    scales->setObjectName(QStringLiteral("ScaleMenu"));
    auto *group = new QActionGroup(scales);
    // Allows no entry to be ticked, which is how a zoom that is none of the three is shown. A
    // click on the ticked entry unticks it, and TickZoom, called through SetZoom, ticks it again.
    group->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    const auto scale = [&](const QString &name, const QString &caption, TReportZoom zoom) {
        QAction *action = scales->addAction(caption);
        action->setObjectName(name);
        action->setCheckable(true);
        group->addAction(action);
        // Bound to triggered, which setChecked does not emit, so the ticking in TickZoom cannot
        // come back here. The zoom is captured by value because the handler outlives this
        // function.
        connect(action, &QAction::triggered, this, [this, zoom] { SetZoom(zoom); });
        return action;
    };
    FMScaleWidth =
        scale(QStringLiteral("MScaleWidth"), QStringLiteral("По ширине страницы"), TReportZoom::PageWidth);
    FMScale1Page =
        scale(QStringLiteral("MScale1Page"), QStringLiteral("Страница целиком"), TReportZoom::WholePage);
    FMScale2Pages =
        scale(QStringLiteral("MScale2Pages"), QStringLiteral("Две страницы"), TReportZoom::TwoPages);
    FBtnScale->setMenu(scales);
    // The button itself steps through the zooms in BtnScaleClick; only its arrow opens the menu.
    FBtnScale->setPopupMode(QToolButton::MenuButtonPopup);
    bar->addSeparator();
    FBtnPageSetup = AddToolButton(bar, QStringLiteral("BtnPageSetup"), QStringLiteral("pagesetup"),
                                  QStringLiteral("Настроить формат страницы"));
    FBtnPrint =
        AddToolButton(bar, QStringLiteral("BtnPrint"), QStringLiteral("print"), QStringLiteral("Печать"));
    FBtnExportExcel = AddToolButton(bar, QStringLiteral("ToolButton1"), QStringLiteral("xlsx"),
                                    QStringLiteral("Сохранение отчета в формате Excel"));
    FBtnExportPdf = AddToolButton(bar, QStringLiteral("BtnExportPdf"), QStringLiteral("pdf"),
                                  QStringLiteral("Сохранение отчета в формате PDF"));
    layout->addWidget(bar);

    FPreview = new TReportPreview(area);
    FPreview->setObjectName(QStringLiteral("Preview"));
    layout->addWidget(FPreview, 1);
    // A zoom of the user's own (the keys, the wheel) is none of the menu's.
    connect(FPreview->PageView(), &TReportPageView::ZoomChanged, this, [this] {
        // Other modes need nothing here, since SetZoom and SetReport set the ticks themselves.
        if (FPreview->ZoomMode() == TReportZoom::Default)
            TickZoom(TReportZoom::Default);
    });

    connect(FBtnRefresh, &QToolButton::clicked, this, GuiEdge(this, &TFrmPartsReports::BtnRefreshClick));
    // Closing leaves no empty preview: a null report brings back the default one.
    connect(FBtnClose, &QToolButton::clicked, this, [this] { SetReport(nullptr); });
    connect(FBtnScale, &QToolButton::clicked, this, &TFrmPartsReports::BtnScaleClick);
    connect(FBtnPageSetup, &QToolButton::clicked, this, GuiEdge(this, &TFrmPartsReports::BtnPageSetupClick));
    connect(FBtnPrint, &QToolButton::clicked, this, GuiEdge(this, &TFrmPartsReports::BtnPrintClick));
    connect(FBtnExportExcel, &QToolButton::clicked, this, GuiEdge([this] {
                Export(QStringLiteral("Документ MS Excel (*.xlsx)|*.xlsx"),
                       [this](const QString &fileName) { FPreview->ExportXlsx(fileName); });
            }));
    connect(FBtnExportPdf, &QToolButton::clicked, this, GuiEdge([this] {
                Export(QStringLiteral("Документ PDF (*.pdf)|*.pdf"),
                       [this](const QString &fileName) { FPreview->ExportPdf(fileName); });
            }));
    return area;
}

// Null until CreateOpt has loaded the template. The form keeps ownership.
TReportDocument *TFrmPartsReports::DefaultReport() const
{
    return FDefaultReport.get();
}

void TFrmPartsReports::CreateOpt()
{
    UpdateReportsTree();
    // Must come before SetReport(nullptr), which shows this report. If it could not be made,
    // SetReport passes null to the preview and ticks no zoom.
    RunAtGuiEdge([this] {
        FDefaultReport = std::make_unique<TReport>(
            TReportTemplate::FromFile(QStringLiteral(":/PartsReports/DefaultReport.json")), nullptr);
    });
    SetReport(nullptr);
}

void TFrmPartsReports::FormShow()
{
    FTreeFrame->RestoreWidths();
    // The preview takes the keyboard rather than the tree, so Enter starts no report until the
    // user goes to the tree.
    FPreview->setFocus();
}

void TFrmPartsReports::UpdateReportsTree()
{
    // Painting is held back while the items are cleared and made again, and must be turned on
    // again at the end.
    FReports->setUpdatesEnabled(false);
    FReports->clear();
    // The root gets no item of its own; its children form the top level. Without a root the tree
    // stays empty.
    if (const TPlexaActionNode *root = App()->Actions().Tree().Find(ReportsRoot))
        AddReportItems(root->Children(), nullptr, ReportsRoot);
    FReports->setUpdatesEnabled(true);
}

// Calls itself for each level, lengthening the path by a backslash and the caption: a report "Б"
// in a group "А" gets "Отчёты\А\Б". A null parent means the top level of the tree.
void TFrmPartsReports::AddReportItems(const TPlexaActionTree &level, QTreeWidgetItem *parent,
                                      const QString &path)
{
    static const QIcon group(QStringLiteral(":/PartsReports/tree/group16.png"));
    static const QIcon report(QStringLiteral(":/PartsReports/tree/report16.png"));
    for (const TPlexaActionNode *node : level) {
        const TPlexaAction *action = node->Action();
        // Leaves out the action together with everything below it. The state is read only now, so
        // a later change shows after the next UpdateReportsTree. A node without an action is a
        // group and is added even if nothing in it remains.
        if (action && !(action->CheckVisible() && action->CheckEnabled()))
            continue;
        const QString nodePath = path + u'\\' + node->Caption();
        auto *item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(FReports);
        item->setText(0, node->Caption());
        item->setIcon(0, action ? report : group);
        // Groups get no path, and by this ReportsDblClick tells them from reports.
        if (action)
            item->setData(0, PathRole, nodePath);
        AddReportItems(node->Children(), item, nodePath);
        // The user cannot open groups, so each is opened here; the item must already belong to the
        // tree for this to work.
        item->setExpanded(true);
    }
}

void TFrmPartsReports::ReportsDblClick(QTreeWidgetItem *item)
{
    if (!item)
        return;
    const QString path = item->data(0, PathRole).toString();
    if (path.isEmpty())
        return;
    // Looked up afresh instead of keeping a node pointer in the item, so an entry that has since
    // left the action tree is simply ignored.
    TPlexaActionNode *node = App()->Actions().Tree().FindPath(path);
    if (node && node->Action())
        node->Execute();
}

// Shows the report, or the default one for null, and returns false if the preview failed to take
// it. The caller keeps ownership of the report.
bool TFrmPartsReports::SetReport(TReportDocument *report)
{
    TReportDocument *shown = report ? report : FDefaultReport.get();
    // Done first: on failure FReport, the connection and the buttons still describe the former
    // report.
    if (!RunAtGuiEdge([&] { FPreview->SetReport(shown); }))
        return false;
    // The former report must no longer count, or its later destruction would replace the new one
    // by the default. Nothing happens if there was no connection.
    disconnect(FReportGone);
    FReport = shown;
    if (report)
        // Its module may destroy it: the default report then takes its place.
        FReportGone = connect(report, &QObject::destroyed, this, [this] { SetReport(nullptr); });
    // Only the ticks are set here, from the zoom the document names; SetZoomMode is not called.
    TickZoom(shown ? shown->InitialZoom() : TReportZoom::Default);
    // The default page is no report to print or save.
    for (QToolButton *output : {FBtnPrint, FBtnExportExcel, FBtnExportPdf})
        output->setEnabled(report != nullptr);
    return true;
}

// Any other value, such as Default, clears all three ticks.
void TFrmPartsReports::TickZoom(TReportZoom zoom)
{
    FMScaleWidth->setChecked(zoom == TReportZoom::PageWidth);
    FMScale1Page->setChecked(zoom == TReportZoom::WholePage);
    FMScale2Pages->setChecked(zoom == TReportZoom::TwoPages);
}

void TFrmPartsReports::SetZoom(TReportZoom zoom)
{
    // The ticks follow the preview, so they end up right even if ZoomChanged cleared them in the
    // meantime.
    FPreview->SetZoomMode(zoom);
    TickZoom(zoom);
}

void TFrmPartsReports::BtnScaleClick()
{
    // Goes from page width to whole page, to two pages and back to page width. With nothing
    // ticked, as after zooming with the wheel, it starts at page width.
    if (FMScaleWidth->isChecked())
        SetZoom(TReportZoom::WholePage);
    else if (FMScale1Page->isChecked())
        SetZoom(TReportZoom::TwoPages);
    else
        SetZoom(TReportZoom::PageWidth);
}

void TFrmPartsReports::BtnRefreshClick()
{
    // SetReport leaves this button enabled, so it also works on the default report.
    FPreview->Refresh();
}

void TFrmPartsReports::BtnPageSetupClick()
{
    FPreview->PageSetup();
}

void TFrmPartsReports::BtnPrintClick()
{
    // Reached from the button only while a report was given to SetReport, as the button is
    // disabled for the default one.
    FPreview->Print();
}

// Shared by both export buttons, which differ in the file filter and in the preview method that
// writes the file. The title of the prepared report is handed to the file dialog.
void TFrmPartsReports::Export(const QString &filter,
                              const std::function<void(const QString &fileName)> &exporter)
{
    const std::optional<TExportFile> file = ChooseExportFile(this, filter, FPreview->Prepared().title);
    // Without a chosen file nothing is written and no message appears.
    if (!file)
        return;
    const QString &fileName = file->fileName;
    // Has to finish before the file is opened below; if it raises, the opening is skipped.
    exporter(fileName);
    // The file is already saved at this point, so a failure to open it is told as information,
    // with the path for the user to find it. Building the URL with fromLocalFile keeps characters
    // such as "#" part of the name.
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(fileName)))
        MessageDlg(QStringLiteral(
                       "Отчёт сохранён в файл \"%1\".\nПрограмма для открытия файлов этого типа не найдена.")
                       .arg(QDir::toNativeSeparators(fileName)),
                   mtInformation, TMsgDlgButtons {mbOK});
}
