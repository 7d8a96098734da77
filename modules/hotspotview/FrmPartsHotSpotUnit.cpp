/*
 * Shows a catalogue drawing beside a tree of its positions and details, and keeps the drawing, the
 * tree and the property panel on the same detail. ShowDrawing reads the data into the source,
 * loads the view from it and then rebuilds the tree, whose detail rows hold indexes into FDetails.
 * A choice in the tree moves the view's current hot spot and a choice in the view moves the tree,
 * with FSelectGuard stopping the first from setting off the second. The detail shown in the panel
 * is published through the plug-in, and ShowDrawing reads it back from there to restore the
 * selection.
 */
#include "FrmPartsHotSpotUnit.h"

#include "DetailPropList.h"
#include "HotSpotDetailText.h"
#include "PartsHotSpotViewUnit.h"

#include <BasketLine.h>
#include <BasketNote.h>
#include <BatchUpdate.h>
#include <BoldCaption.h>
#include <DmPartsBaseUnit.h>
#include <EnvUnit.h>
#include <GuiEdge.h>
#include <HelpContext.h>
#include <HotSpotDrawingReader.h>
#include <HotSpotViewUnit.h>
#include <KBusy.h>
#include <KEdit.h>
#include <PartsHotSpotPlugin.h>
#include <PartsHotSpotSource.h>
#include <PlexaAction.h>
#include <PlexaUnit.h>
#include <QuickSearchMask.h>
#include <RegStorageUnit.h>
#include <SearchLikePattern.h>
#include <TreeFramePanel.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QCursor>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QSplitter>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

namespace {

const int ViewHelpContext = 40;
const int DetListHelpContext = 50;
const int PropListHelpContext = 55;
const int FastSearchHelpContext = 60;

// Shared by the newly built label and ClearAll, so both show the same text.
QString NoDrawingCaption()
{
    return QStringLiteral("Иллюстрация не выбрана");
}

// Position rows bold; detail rows that the quick search marks red, also
// when selected.
class TDetListDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    // Keeps a reference to the combo box and not a copy of its text, so a repaint alone is enough
    // to take up a changed search. The combo box has to exist for as long as rows are painted.
    TDetListDelegate(const QComboBox &search, QObject *parent) : QStyledItemDelegate(parent), FSearch(search)
    {
    }

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        // Positions are the top-level items of the tree, so an index without a parent is a
        // position and is never marked by the search.
        const bool position = !index.parent().isValid();
        option->font.setBold(position);
        // Worked out anew for each painted row; no mark is stored in the items, and so nothing has
        // to be reset when the search changes.
        if (!position && TQuickSearchMask(FSearch.currentText()).Matches(option->text)) {
            option->palette.setColor(QPalette::Text, Qt::red);
            option->palette.setColor(QPalette::HighlightedText, Qt::red);
        }
    }

private:
    const QComboBox &FSearch;
};

} // namespace

// The order of the steps matters: the two Create methods make the widgets, FHotSpotView among
// them, before the source and the callbacks are attached to it, and ClearAll comes last because it
// touches widgets of both halves.
TFrmPartsHotSpot::TFrmPartsHotSpot(TPartsHotSpotViewPlugin &plugin)
    : FPlugin(plugin),
      FSource(
          std::make_unique<TPrefetchedHotSpotSource>(std::make_unique<TPartsHotSpotSource>(*DmPartsBase())))
{
    setObjectName(QStringLiteral("FrmPartsHotSpot"));
    setWindowTitle(QStringLiteral("Иллюстрация"));
    resize(801, 496);
    SetHelpContext(this, ViewHelpContext);

    FTimer1 = new QTimer(this);
    FTimer1->setObjectName(QStringLiteral("Timer1"));
    FTimer2 = new QTimer(this);
    FTimer2->setObjectName(QStringLiteral("Timer2"));
    FTimer2->setInterval(1000);

    QWidget *leftPanel = CreateLeftPanel();
    QWidget *drawingArea = CreateDrawingArea();

    // The view gets a bare pointer while FSource keeps the ownership, which is why the destructor
    // has to delete the view first.
    FHotSpotView->SetSource(FSource.get());
    FHotSpotView->SetOnSelect(
        GuiEdge([this](THotSpotView *, THotSpot *hotSpot) { DoHotSpotSelect(hotSpot); }));
    FHotSpotView->SetOnLink(GuiEdge([this](THotSpotView *, THotSpot *hotSpot) { DoHotSpotLink(hotSpot); }));

    FTreeFrame = new TTreeFramePanel(leftPanel, drawingArea, FPlugin.PanelWidths(), this);
    FTreeFrame->TreeSplitter()->setObjectName(QStringLiteral("Splitter3"));
    FTreeFrame->NoTreeLabel()->setObjectName(QStringLiteral("Label4"));

    connect(FTimer1, &QTimer::timeout, this, GuiEdge(this, &TFrmPartsHotSpot::Timer1Timer));
    connect(FTimer2, &QTimer::timeout, this, GuiEdge(this, &TFrmPartsHotSpot::Timer2Timer));

    ClearAll();
}

TFrmPartsHotSpot::~TFrmPartsHotSpot()
{
    // The widget goes before the source it reads from.
    delete FHotSpotView;
}

// Builds the search field, the tree and the property list. The search field has to come before the
// tree, whose delegate takes a reference to it.
QWidget *TFrmPartsHotSpot::CreateLeftPanel()
{
    FLeftPanel = new QWidget(this);
    FLeftPanel->setObjectName(QStringLiteral("LeftPanel"));
    FLeftPanel->setMinimumWidth(150);
    auto *panel = new QVBoxLayout(FLeftPanel);
    panel->setContentsMargins(0, 0, 0, 0);

    auto *label1 = new QLabel(QStringLiteral("Быстрый поиск по названию детали:"), FLeftPanel);
    label1->setObjectName(QStringLiteral("Label1"));
    label1->setWordWrap(true);
    panel->addWidget(label1);
    FEdFastSearch = new QComboBox(FLeftPanel);
    FEdFastSearch->setObjectName(QStringLiteral("EdFastSearch"));
    FEdFastSearch->setEditable(true);
    // Recent searches are added by Timer2Timer after a pause in typing, so Enter does not insert
    // the text by itself.
    FEdFastSearch->setInsertPolicy(QComboBox::NoInsert);
    FEdFastSearch->setToolTip(QString(QStringLiteral("Включает подсветку деталей\n") + WildcardHint()));
    SetHelpContext(FEdFastSearch, FastSearchHelpContext);
    panel->addWidget(FEdFastSearch);

    auto *parts = new QSplitter(Qt::Vertical, FLeftPanel);
    parts->setObjectName(QStringLiteral("Splitter2"));
    parts->setChildrenCollapsible(false);
    auto *top = new QWidget(parts);
    auto *topLayout = new QVBoxLayout(top);
    topLayout->setContentsMargins(0, 0, 0, 0);
    auto *label3 = new QLabel(QStringLiteral(" Детали по позициям:"), top);
    label3->setObjectName(QStringLiteral("Label3"));
    topLayout->addWidget(label3);
    FDetList = new QTreeWidget(top);
    FDetList->setObjectName(QStringLiteral("DetList"));
    FDetList->setHeaderHidden(true);
    // BuildDetails expands every position, and these three settings leave the user no way to
    // collapse one again.
    FDetList->setRootIsDecorated(false);
    FDetList->setItemsExpandable(false);
    FDetList->setExpandsOnDoubleClick(false);
    FDetList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FDetList->setSelectionMode(QAbstractItemView::SingleSelection);
    FDetList->setMouseTracking(true);
    FDetList->setAttribute(Qt::WA_Hover);
    FDetList->setItemDelegate(new TDetListDelegate(*FEdFastSearch, FDetList));
    // Copies the active selection colours to the inactive group, so the selected row looks the
    // same when the window is not the active one.
    QPalette keepSelection = FDetList->palette();
    for (const QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText})
        keepSelection.setColor(QPalette::Inactive, role, keepSelection.color(QPalette::Active, role));
    FDetList->setPalette(keepSelection);
    FDetList->setContextMenuPolicy(Qt::CustomContextMenu);
    SetHelpContext(FDetList, DetListHelpContext);
    // Key events arrive at the tree itself but mouse events at its viewport, so eventFilter has to
    // watch both.
    FDetList->installEventFilter(this);
    FDetList->viewport()->installEventFilter(this);
    topLayout->addWidget(FDetList);

    auto *bottom = new QWidget(parts);
    bottom->setMinimumHeight(75);
    auto *bottomLayout = new QVBoxLayout(bottom);
    bottomLayout->setContentsMargins(0, 0, 0, 0);
    auto *label2 = new QLabel(QStringLiteral(" Подробно:"), bottom);
    label2->setObjectName(QStringLiteral("Label2"));
    bottomLayout->addWidget(label2);
    FPropList = new TDetailPropList(bottom);
    FPropList->setObjectName(QStringLiteral("PropList"));
    SetHelpContext(FPropList, PropListHelpContext);
    bottomLayout->addWidget(FPropList);
    parts->addWidget(top);
    parts->addWidget(bottom);
    parts->setStretchFactor(0, 1);
    parts->setStretchFactor(1, 1);
    panel->addWidget(parts, 1);

    FPopupMenu2 = new QMenu(FDetList);
    FPopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    FAddDetail = FPopupMenu2->addAction(QStringLiteral("Добавить деталь в Корзину"));
    FAddDetail->setObjectName(QStringLiteral("AddDetail"));
    FMToClipboard = new QAction(QStringLiteral("Копировать"), FPropList);
    FMToClipboard->setObjectName(QStringLiteral("MToClipboard"));
    FPropList->addAction(FMToClipboard);
    FPropList->setContextMenuPolicy(Qt::ActionsContextMenu);

    // Starting a running timer restarts it, so the marking is refreshed one second after the last
    // change and not at every letter.
    connect(FEdFastSearch, &QComboBox::editTextChanged, this, GuiEdge([this] { FTimer2->start(); }));
    connect(FDetList, &QWidget::customContextMenuRequested, this,
            GuiEdge(this, &TFrmPartsHotSpot::DetListContextMenu));
    connect(FAddDetail, &QAction::triggered, this, GuiEdge(this, &TFrmPartsHotSpot::AddDetailClick));
    connect(FMToClipboard, &QAction::triggered, this, GuiEdge(this, &TFrmPartsHotSpot::MToClipboardClick));
    connect(FPropList, &QTableWidget::cellDoubleClicked, this,
            GuiEdge(this, &TFrmPartsHotSpot::PropListDblClick));
    return FLeftPanel;
}

// Builds the tool bar, the captions and the drawing view. FToolBar1 must exist before the first
// AddToolButton, which places each button on it in the order of the calls.
QWidget *TFrmPartsHotSpot::CreateDrawingArea()
{
    auto *area = new QWidget(this);
    area->setObjectName(QStringLiteral("DrawingArea"));
    auto *layout = new QVBoxLayout(area);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    FToolBar1 = new QToolBar(area);
    FToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    FToolBar1->setIconSize(QSize(24, 24));
    FToolBar1->setMovable(false);
    // The form's layout: a hidden button and a hidden separator come first.
    FToolBar1->addWidget(new QToolButton(FToolBar1))->setVisible(false);
    FToolBar1->addSeparator()->setVisible(false);
    FBtnZoomIn =
        AddToolButton(QStringLiteral("BtnZoomIn"), QStringLiteral("zoomin"),
                      QStringLiteral("Увеличить иллюстрацию\nНажмите и удерживайте для плавного изменения"));
    FBtnZoomOut =
        AddToolButton(QStringLiteral("BtnZoomOut"), QStringLiteral("zoomout"),
                      QStringLiteral("Уменьшить иллюстрацию\nНажмите и удерживайте для плавного изменения"));
    FBtnZoomReal = AddToolButton(QStringLiteral("BtnZoomReal"), QStringLiteral("zoomreal"),
                                 QStringLiteral("Выставить масштаб изображения 1:1"));
    FBtnFit = AddToolButton(QStringLiteral("BtnFit"), QStringLiteral("fit"),
                            QStringLiteral("Автоматическое масштабирование под размер окна"));
    FBtnPrint = AddToolButton(QStringLiteral("BtnPrint"), QStringLiteral("print"),
                              QStringLiteral("Вывести иллюстрацию на печать"));
    FBtnPrint->setText(QStringLiteral("Печать"));
    FBtnPrint->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // Stays empty here; ReportsPopup fills it anew each time it is about to open.
    FReports = new QMenu(FBtnPrint);
    FReports->setObjectName(QStringLiteral("Reports"));
    FBtnPrint->setMenu(FReports);
    FBtnPrint->setPopupMode(QToolButton::MenuButtonPopup);
    FBtnFind =
        AddToolButton(QStringLiteral("BtnFind"), QStringLiteral("find"), QStringLiteral("Найти иллюстрацию"));
    FBtnFind->setText(QStringLiteral("Найти чертёж"));
    FBtnFind->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    FToolButton5 = AddToolButton(QStringLiteral("ToolButton5"), QStringLiteral("details"),
                                 QStringLiteral("Список всех деталей иллюстрации"));
    layout->addWidget(FToolBar1);

    auto *sheet = new QWidget(area);
    sheet->setObjectName(QStringLiteral("DrawingSheet"));
    sheet->setAutoFillBackground(true);
    QPalette white = sheet->palette();
    white.setColor(QPalette::Window, Qt::white);
    white.setColor(QPalette::WindowText, Qt::black);
    sheet->setPalette(white);
    auto *sheetLayout = new QVBoxLayout(sheet);
    sheetLayout->setContentsMargins(0, 0, 0, 0);
    FLblCaption = BoldCaption(NoDrawingCaption(), sheet);
    FLblCaption->setObjectName(QStringLiteral("LblCaption"));
    FLblCaption->setAlignment(Qt::AlignCenter);
    sheetLayout->addWidget(FLblCaption);
    auto *scrollBox4 = new QWidget(sheet);
    scrollBox4->setObjectName(QStringLiteral("ScrollBox4"));
    auto *box = new QVBoxLayout(scrollBox4);
    box->setContentsMargins(0, 0, 0, 0);
    FHotSpotView = new THotSpotView(scrollBox4);
    FHotSpotView->setObjectName(QStringLiteral("HotSpotView"));
    box->addWidget(FHotSpotView);
    sheetLayout->addWidget(scrollBox4, 1);
    FLblDescr = BoldCaption(QString(), sheet);
    FLblDescr->setObjectName(QStringLiteral("LblDescr"));
    FLblDescr->setAlignment(Qt::AlignCenter);
    FLblDescr->setWordWrap(true);
    sheetLayout->addWidget(FLblDescr);
    layout->addWidget(sheet, 1);

    // Qt sends pressed, released and clicked in this order. Together they tell a short click,
    // which zooms one full step, from a hold, which zooms in small steps by FTimer1.
    for (const auto &[button, direction] : {std::pair {FBtnZoomIn, 1}, std::pair {FBtnZoomOut, -1}}) {
        // A plain copy for the lambdas, since C++17 does not allow a structured binding to be
        // captured.
        const int step = direction;
        connect(button, &QToolButton::pressed, this, GuiEdge([this, step] { ZoomButtonPressed(step); }));
        connect(button, &QToolButton::released, this, GuiEdge(this, &TFrmPartsHotSpot::ZoomButtonReleased));
        connect(button, &QToolButton::clicked, this, GuiEdge([this, step] { ZoomButtonClicked(step); }));
    }
    connect(FBtnZoomReal, &QToolButton::clicked, this, GuiEdge([this] { FHotSpotView->SetScale(100); }));
    connect(FBtnFit, &QToolButton::clicked, this, GuiEdge([this] { FHotSpotView->ZoomFit(); }));
    // The same from the keyboard while the drawing or its tool bar has the
    // focus (in the search field the keys are text).
    THotSpotView *view = FHotSpotView;
    const struct {
        QToolButton *button;
        QList<QKeySequence> keys;
        std::function<void()> zoom;
    } keys[] = {
        {FBtnZoomIn, {QKeySequence(Qt::Key_Plus), QKeySequence(Qt::Key_Equal)}, [view] { view->ZoomIn(); }},
        {FBtnZoomOut, {QKeySequence(Qt::Key_Minus)}, [view] { view->ZoomOut(); }},
        {FBtnZoomReal, {QKeySequence(Qt::Key_0)}, [view] { view->SetScale(100); }},
        {FBtnFit, {QKeySequence(Qt::Key_Asterisk)}, [view] { view->ZoomFit(); }},
    };
    for (const auto &[button, sequences, zoom] : keys) {
        auto *action = new QAction(button->toolTip(), area);
        action->setObjectName(button->objectName() + QStringLiteral("Key"));
        action->setShortcuts(sequences);
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        area->addAction(action);
        connect(action, &QAction::triggered, this, GuiEdge(zoom));
        // Appended only after the action took the bare hint as its text. Only the first key is
        // named: zooming in also answers to "=", but its hint shows "+".
        button->setToolTip(button->toolTip() + QStringLiteral("\nКлавиша: ")
                           + sequences.first().toString(QKeySequence::NativeText));
    }
    connect(FBtnPrint, &QToolButton::clicked, this, GuiEdge([this] { FReports->popup(QCursor::pos()); }));
    connect(FReports, &QMenu::aboutToShow, this, GuiEdge(this, &TFrmPartsHotSpot::ReportsPopup));
    connect(FBtnFind, &QToolButton::clicked, this, GuiEdge(this, &TFrmPartsHotSpot::BtnFindClick));
    connect(FToolButton5, &QToolButton::clicked, this, GuiEdge(this, &TFrmPartsHotSpot::ToolButton5Click));
    return area;
}

QToolButton *TFrmPartsHotSpot::AddToolButton(const QString &name, const QString &icon, const QString &hint)
{
    auto *button = new QToolButton(FToolBar1);
    button->setObjectName(name);
    QIcon images;
    // Both sizes go into one icon: "zoomin" loads ":/PartsHotSpotView/tools/zoomin16.png" and
    // "zoomin24.png" beside it, and Qt picks the one that suits the icon size.
    for (const int size : {16, 24})
        images.addFile(QStringLiteral(":/PartsHotSpotView/tools/%1%2.png").arg(icon).arg(size));
    button->setIcon(images);
    button->setToolTip(hint);
    button->setAutoRaise(true);
    FToolBar1->addWidget(button);
    return button;
}

void TFrmPartsHotSpot::FormShow()
{
    FTreeFrame->RestoreWidths();
}

// Reacts to the release and not to the press, because by then the tree has already moved its
// selection. Selections made by code, as in SelectDetail, do not come through here. The event is
// passed on to the base class in every case.
bool TFrmPartsHotSpot::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == FDetList->viewport() && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
        RunAtGuiEdge([this] { DoDetListSelect(); });
    else if (watched == FDetList && event->type() == QEvent::KeyRelease)
        RunAtGuiEdge([this] { DoDetListSelect(); });
    return TPlexaView_KeepAlive::eventFilter(watched, event);
}

// Shows the drawing of the plug-in's current catalogue item. Without an item the view is emptied
// and the remembered hot spot is dropped, so the next drawing does not try to select it.
void TFrmPartsHotSpot::RefreshView()
{
    const TEnvInteger &catItem = FPlugin.CatItem();
    if (catItem.Assigned()) {
        ShowDrawing(catItem.Value(), 0);
    } else {
        ShowPic(0);
        FPlugin.HotSpot().SetAssigned(false);
    }
}

// Shows a drawing by its own id, with no catalogue item involved; 0 empties the view.
void TFrmPartsHotSpot::ShowPic(int picId)
{
    if (picId == 0)
        ClearAll();
    else
        ShowDrawing(0, picId);
}

// Called with an item's id and picId 0, or with a drawing's id and itemId 0. Reads the drawing,
// fills the whole window from it and then brings back the hot spot and the detail remembered by
// the plug-in.
void TFrmPartsHotSpot::ShowDrawing(int itemId, int picId)
{
    THotSpotDrawingData data;
    {
        // The window repaints while the drawing is read; Esc leaves none.
        TBusyOperation busy;
        if (!ReadHotSpotDrawing(busy, itemId, picId, data)) {
            ClearAll();
            return;
        }
    }
    // Nothing was read for the drawing. Asked for by item, this empties the window; asked for by
    // its own id, that id is still handed on, so the view is loaded with it below.
    if (!data.drawing) {
        if (picId == 0) {
            ClearAll();
            return;
        }
        data.picId = picId;
    }
    // Each step feeds the next: the view loads from the source, and BuildDetails takes the
    // positions from the loaded view and their details from the source. data is moved from here
    // on, so later code goes through FSource->Data().
    FSource->SetDrawing(std::move(data));
    FHotSpotView->Load(FSource->Data().picId);
    // The label shows the description as running text: "A\r\nB" becomes "A, B".
    FLblDescr->setText(
        QString(FHotSpotView->Description()).replace(QStringLiteral("\r\n"), QStringLiteral(", ")));
    FLblCaption->setText(FHotSpotView->Caption());
    BuildDetails();

    // Selecting the remembered hot spot selects its first detail row, which
    // publishes that detail: the remembered one is read first.
    const TEnvInteger &hotSpot = FPlugin.HotSpot();
    if (!hotSpot.Assigned())
        return;
    const bool detailAssigned = FPlugin.Detail().Assigned();
    const qint32 detail = FPlugin.Detail().Value();
    const bool optionAssigned = FPlugin.DetOption().Assigned();
    const qint32 option = FPlugin.DetOption().Value();
    FHotSpotView->SetCurHotSpotID(hotSpot.Value());
    if (FHotSpotView->CurHotSpotID() >= 0 && detailAssigned) {
        // The row of the place's option when it is known.
        int index = optionAssigned ? FDetails.Find(FHotSpotView->CurHotSpotID(), detail, option) : -1;
        // When the option is unknown or has no row here, the hot spot and the detail alone decide.
        if (index < 0)
            index = FDetails.Find(FHotSpotView->CurHotSpotID(), detail);
        if (index >= 0)
            SelectDetail(index);
        else
            ClearPropDetail(); // the position's first row stays selected
    }
}

// The tree and FDetails are cleared together, because the rows hold indexes into that list. The
// detail and hot spot remembered by the plug-in are not reset here.
void TFrmPartsHotSpot::ClearAll()
{
    FLblCaption->setText(NoDrawingCaption());
    FLblDescr->clear();
    FDetList->clear();
    FDetails.Clear();
    FHotSpotView->Clear();
    ClearPropDetail();
}

// Rebuilds the tree with one top-level row for each callout and its details below. Both kinds of
// row use Qt::UserRole, but for different numbers: a position holds the id of its hot spot, a
// detail row its index in FDetails. Code that reads the role therefore has to ask IsDetailRow
// first.
void TFrmPartsHotSpot::BuildDetails()
{
    ClearPropDetail();
    const TBatchUpdate batch(FDetList);
    FDetList->clear();
    FDetails.Clear();

    const THotSpotDrawingData &drawing = FSource->Data();
    // The order of the positions is the one in which the view returns its callouts.
    for (const THotSpot *spot : FHotSpotView->Callouts()) {
        auto *position = new QTreeWidgetItem(FDetList, {QString(QStringLiteral("Позиция ") + spot->caption)});
        position->setData(0, Qt::UserRole, spot->id);
        // A hot spot without details still gets its position row, just with nothing below it.
        if (const auto found = drawing.details.find(spot->id); found != drawing.details.end())
            for (const THotSpotDetail &detail : found->second) {
                THotSpotDetailEntry entry;
                entry.spot = spot->id;
                entry.detail = detail.detail;
                entry.option = detail.option;
                entry.name = detail.Caption();
                entry.fullNumber = detail.FullNumber();
                // The row takes its name and tooltip while entry still holds them; the last step
                // moves entry into FDetails.
                auto *row = new QTreeWidgetItem(position, {entry.name});
                row->setToolTip(0, entry.name);
                row->setData(0, Qt::UserRole, FDetails.Add(std::move(entry)));
            }
        position->setExpanded(true);
    }
}

// The tree has two levels, so any item with a parent is a detail. Null counts as no detail row,
// which lets callers pass SelectedNode() unchecked.
bool TFrmPartsHotSpot::IsDetailRow(const QTreeWidgetItem *item) const
{
    return item && item->parent();
}

// The tree allows a single selection, so the first item is the only one; null when nothing is
// selected.
QTreeWidgetItem *TFrmPartsHotSpot::SelectedNode() const
{
    const QList<QTreeWidgetItem *> selected = FDetList->selectedItems();
    return selected.isEmpty() ? nullptr : selected.first();
}

// Carries the user's choice in the tree over to the drawing and the property panel. A position row
// selects its hot spot and leaves the panel empty; a detail row also fills the panel.
void TFrmPartsHotSpot::DoDetListSelect()
{
    // Selecting a hot spot in the view can call back into DoHotSpotSelect, which would move the
    // tree to the first detail of that hot spot, away from the row just chosen.
    FSelectGuard = true;
    // Drops the guard on every way out, an exception included; left on, it would keep choices in
    // the drawing from reaching the tree.
    const struct GuardOff {
        bool &guard;
        ~GuardOff() { guard = false; }
    } guardOff {FSelectGuard};
    ClearPropDetail();
    const QTreeWidgetItem *node = SelectedNode();
    if (!node) {
        FHotSpotView->SetCurHotSpotID(-1);
    } else if (IsDetailRow(node)) {
        const THotSpotDetailEntry &entry = FDetails.At(node->data(0, Qt::UserRole).toInt());
        FHotSpotView->SetCurHotSpotID(entry.spot);
        FillPropDetail(entry.spot, entry.detail, entry.option);
    } else {
        FHotSpotView->SetCurHotSpotID(node->data(0, Qt::UserRole).toInt());
    }
}

// Carries a choice in the drawing over to the tree, to the detail found by the hot spot's id
// alone. Does nothing while DoDetListSelect is the one changing the hot spot.
void TFrmPartsHotSpot::DoHotSpotSelect(THotSpot *hotSpot)
{
    if (FSelectGuard)
        return;
    SelectDetail(hotSpot ? FDetails.Find(hotSpot->id) : -1);
}

// Finds the row that holds this index in FDetails, makes it current and fills the panel. The panel
// has to be filled here because setCurrentItem does not pass through eventFilter.
void TFrmPartsHotSpot::SelectDetail(int index)
{
    for (QTreeWidgetItemIterator it(FDetList); *it; ++it) {
        QTreeWidgetItem *node = *it;
        // The check for a detail row comes first because a position's hot spot id may happen to
        // equal the index looked for.
        if (IsDetailRow(node) && node->data(0, Qt::UserRole).toInt() == index) {
            FDetList->setCurrentItem(node);
            FDetList->scrollToItem(node);
            FillPropDetail(index);
            return;
        }
    }
}

void TFrmPartsHotSpot::FillPropDetail(int index)
{
    // An index outside the list clears the selection as well as the panel.
    if (!FDetails.IsIndex(index)) {
        FDetList->clearSelection();
        ClearPropDetail();
        return;
    }
    const THotSpotDetailEntry &entry = FDetails.At(index);
    FillPropDetail(entry.spot, entry.detail, entry.option);
}

// Looks the detail up in the loaded drawing, publishes it through the plug-in and writes its
// properties into the panel. When the hot spot or the row is not found, the panel stays empty and
// the published values stay as they were.
void TFrmPartsHotSpot::FillPropDetail(qint32 spot, qint32 detail, qint32 option)
{
    ClearPropDetail();
    const THotSpotDrawingData &drawing = FSource->Data();
    const THotSpotRow *hotSpot = drawing.HotSpot(spot);
    if (!hotSpot)
        return;
    // at() throws when the hot spot has no entry in details. Both callers pass the ids of an
    // FDetails entry, and BuildDetails makes those only from hot spots that have one.
    const std::vector<THotSpotDetail> &details = drawing.details.at(spot);
    // All three ids must agree, and a row without optionFound is passed over even then.
    const auto found = std::find_if(details.begin(), details.end(), [&](const THotSpotDetail &row) {
        return row.detail == detail && row.option == option && row.optionFound;
    });
    if (found == details.end())
        return;

    // Published only after both lookups succeeded. These are the values ShowDrawing restores when
    // a drawing is loaded again.
    FPlugin.Detail().Set(detail);
    FPlugin.HotSpot().Set(spot);
    FPlugin.DetOption().Set(option);

    const QString indent = TDetailPropList::Indent();
    FPropList->SetValue(TDetailPropList::PositionRow, QString(indent + hotSpot->caption));
    FPropList->SetValue(TDetailPropList::FullNumberRow, QString(indent + found->FullNumber()));
    FPropList->SetValue(TDetailPropList::NameRow, QString(indent + found->Caption()));
    FPropList->SetValue(TDetailPropList::SparePartRow,
                        QString(indent + (found->sparePart ? QStringLiteral("Да") : QStringLiteral("Нет"))));
    // A quantity that is not set is shown as 0.
    FPropList->SetValue(TDetailPropList::QuantityRow,
                        QString(indent + QString::number(found->quantity.value_or(0))));
    FPropList->SetValue(TDetailPropList::DescrRow, QString(indent + found->descr));
    FPropList->SetValue(TDetailPropList::NoticeRow, QString(indent + found->notice));
    // The indent goes into both prefixes handed to NoticeDates and is not put before its result,
    // as it is in the other rows.
    FPropList->SetValue(
        TDetailPropList::DatesRow,
        NoticeDates(found->date1, found->date2, QString(indent + u"c "), QString(indent + u"до ")));
    FPropList->SetValue(TDetailPropList::MakerRow, QString(indent + found->maker));
}

void TFrmPartsHotSpot::ClearPropDetail()
{
    FPropList->ClearValues();
}

// Follows a link hot spot: its line gives both the new catalogue item and the drawing to show.
// Without a hot spot or the drawing module the view is emptied.
void TFrmPartsHotSpot::DoHotSpotLink(THotSpot *hotSpot)
{
    const TPartsHotSpotPlugin *drawings = FPlugin.Drawings();
    if (!hotSpot || !drawings) {
        ShowPic(0);
        return;
    }
    // Copied first, so that nothing below reads hotSpot, which belongs to the drawing about to be
    // replaced.
    const int line = hotSpot->line;
    FPlugin.CatItem().SetValue(drawings->GetItemByDicline(line, FPlugin.CatItem().Value()));
    ShowPic(drawings->GetPicByDicline(line));
    FTreeFrame->Nudge();
}

void TFrmPartsHotSpot::BtnFindClick()
{
    const TPartsHotSpotPlugin *drawings = FPlugin.Drawings();
    if (!drawings)
        return;
    const int item = drawings->FindHotSpot(this);
    // 0 means that no item was found or chosen; the present drawing stays.
    if (item == 0)
        return;
    // Set before RefreshView, which takes the item to show from the plug-in.
    FPlugin.CatItem().Set(item);
    RefreshView();
    FTreeFrame->Nudge();
}

void TFrmPartsHotSpot::ToolButton5Click()
{
    FPlugin.ShowDetList(FHotSpotView->CurHotSpotID());
}

// Stopping the timer makes it fire once for each pause in typing. The repaint makes the delegate
// read the search text again and mark the rows.
void TFrmPartsHotSpot::Timer2Timer()
{
    FTimer2->stop();
    FDetList->viewport()->update();
    AddRecentWhileTyping(FEdFastSearch, RecentSearches);
}

// Starts the wait before smooth zooming. A press that comes while the timer is running is ignored,
// so the first button keeps its direction.
void TFrmPartsHotSpot::ZoomButtonPressed(int direction)
{
    if (FTimer1->isActive())
        return;
    FTimer1->setInterval(FirstZoomStepMs);
    FTimer1Direction = direction;
    FTimer1->start();
}

// Tells a hold from a click by the interval: Timer1Timer changes it at its first tick, so any
// value other than FirstZoomStepMs means that small steps were made. This works only while
// FirstZoomStepMs and ZoomStepMs differ. The state has to be read before stop(), after which
// isActive() is false.
void TFrmPartsHotSpot::ZoomButtonReleased()
{
    FHoldZoomed = FTimer1->isActive() && FTimer1->interval() != FirstZoomStepMs;
    FTimer1->stop();
}

// Comes after ZoomButtonReleased, whose flag it uses up: after a hold that zoomed, the full step
// is left out, and the next click counts again.
void TFrmPartsHotSpot::ZoomButtonClicked(int direction)
{
    const bool held = FHoldZoomed;
    FHoldZoomed = false;
    if (held)
        return;
    if (direction > 0)
        FHotSpotView->ZoomIn();
    else
        FHotSpotView->ZoomOut();
}

void TFrmPartsHotSpot::Timer1Timer()
{
    // The first tick comes after FirstZoomStepMs, the following ones after ZoomStepMs.
    FTimer1->setInterval(ZoomStepMs);
    const int scale = FHotSpotView->Scale();
    if (FTimer1Direction > 0)
        FHotSpotView->ZoomIn_small();
    else
        FHotSpotView->ZoomOut_small();
    // A step that leaves the scale as it was means there is nothing further to zoom in this
    // direction, so the timer stops although the button is still held.
    if (FHotSpotView->Scale() == scale)
        FTimer1->stop();
}

// Runs the report found under this path in the action tree. Returns false when there is no such
// node or when its Execute does.
bool TFrmPartsHotSpot::PrintPreview()
{
    TPlexaActionNode *report = App()->Actions().Tree().FindPath(
        QStringLiteral("Быстрые отчёты\\Иллюстрации\\Иллюстрация и спецификация"));
    return report && report->Execute();
}

void TFrmPartsHotSpot::ReportsPopup()
{
    FReports->clear();
    // clear() removes the actions but not submenus that are children of this menu; without this
    // they would pile up with every opening.
    qDeleteAll(FReports->findChildren<QMenu *>(Qt::FindDirectChildrenOnly));
    if (TPlexaActionNode *node =
            App()->Actions().Tree().FindPath(QStringLiteral("Быстрые отчёты\\Иллюстрации"))) {
        // Refreshed before the menu is built from it, so the entries follow the present state of
        // the node.
        node->RefreshState();
        node->Children().CreateMenu(FReports);
    }
    // Reached both when the path is missing and when the node gave no entries; the user then sees
    // one disabled line in place of an empty menu.
    if (FReports->isEmpty())
        FReports->addAction(QStringLiteral("Нет доступных отчётов"))->setEnabled(false);
}

// eventFilter reacts to the left button only, so the row under a right click is taken over here
// before the menu opens. Positions get no menu. pos counts from the viewport, hence the mapping
// through it.
void TFrmPartsHotSpot::DetListContextMenu(const QPoint &pos)
{
    DoDetListSelect();
    if (IsDetailRow(SelectedNode()))
        FPopupMenu2->popup(FDetList->viewport()->mapToGlobal(pos));
}

// The row is looked up again when the command runs; with a position or nothing selected, no detail
// is added.
void TFrmPartsHotSpot::AddDetailClick()
{
    const QTreeWidgetItem *node = SelectedNode();
    if (!IsDetailRow(node))
        return;
    const THotSpotDetailEntry &entry = FDetails.At(node->data(0, Qt::UserRole).toInt());
    const int quantity =
        AddDetailToBasket(FPlugin.Details().EditValue(), entry.detail, entry.name, entry.fullNumber);
    ShowAddedToBasket(this, entry.name, quantity);
}

void TFrmPartsHotSpot::MToClipboardClick()
{
    QApplication::clipboard()->setText(FPropList->ChosenText());
}

// Reacts only to the maker row, and only when it shows a maker and a tree row is selected.
void TFrmPartsHotSpot::PropListDblClick()
{
    if (FPropList->currentRow() != TDetailPropList::MakerRow)
        return;
    // Every filled value starts with four spaces, so a maker without a name reads "    " and not
    // as empty; the blanks are removed before the test.
    if (FPropList->Value(TDetailPropList::MakerRow).remove(u' ').isEmpty() || !SelectedNode())
        return;
    App()->Actions().Execute(QStringLiteral("PartsDetEnt.Show"), this);
}

#include "FrmPartsHotSpotUnit.moc"
