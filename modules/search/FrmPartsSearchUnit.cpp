/*
 * Searches the catalogue tree for places matching a typed name and lists them in a table that
 * fills while the search runs. A search covers the whole tree or only ticked categories; the same
 * table can instead be filled from item numbers handed over through the plug-in. The row made
 * current is written to the plug-in's current item, and that item in turn decides which row is
 * selected after a refill. A second mask goes to the table model for marking listed rows, without
 * a new search.
 */
#include "FrmPartsSearchUnit.h"

#include "PartsSearchModel.h"
#include "PartsSearchPlugin.h"

#include <CatalogDoubleClick.h>
#include <DmPartsBaseUnit.h>
#include <EnvUnit.h>
#include <FbAccess.h>
#include <FittedColumns.h>
#include <GuiEdge.h>
#include <HelpContext.h>
#include <KBusy.h>
#include <KEdit.h>
#include <PlexaAction.h>
#include <PlexaUnit.h>
#include <QuickSearchMask.h>
#include <RegStorageUnit.h>
#include <SearchLikePattern.h>
#include <TreeFramePanel.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSplitter>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

const int ViewHelpContext = 70;
const int MarkHelpContext = 80;
const int LeftPanelMinWidth = 150;
const int GroupColumnWidth = 200;
const int CategoryColumnWidth = 150;
// Where a category keeps its tick while the check boxes are hidden.
const int TickedRole = Qt::UserRole + 1;

QComboBox *NewSearchBox(const QString &name, const QString &hint, QWidget *parent)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(name);
    box->setEditable(true);
    // Enter must not add the typed text to the drop-down by itself; for the main box
    // BtnSearchClick passes it to AddRecent instead.
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setToolTip(hint);
    return box;
}

} // namespace

TFrmPartsSearch::TFrmPartsSearch(TPartsSearchPlugin &plugin) : FPlugin(plugin)
{
    setObjectName(QStringLiteral("FrmPartsSearch"));
    setWindowTitle(GetViewName());
    SetHelpContext(this, ViewHelpContext);
    FTimer1 = new QTimer(this);
    FTimer1->setObjectName(QStringLiteral("Timer1"));
    FTimer1->setSingleShot(true);
    FTimer1->setInterval(RepaintDelayMs);

    QWidget *leftPanel = CreateLeftPanel();
    FTreeFrame = new TTreeFramePanel(leftPanel, CreateResults(), FPlugin.PanelWidths(), this);
    FTreeFrame->TreeSplitter()->setObjectName(QStringLiteral("Splitter2"));
    FTreeFrame->NoTreeLabel()->setObjectName(QStringLiteral("Label1"));

    connect(FTimer1, &QTimer::timeout, this, GuiEdge(this, &TFrmPartsSearch::Timer1Timer));

    RunAtGuiEdge([this] { RefreshDicGroups(); });
}

TFrmPartsSearch::~TFrmPartsSearch() = default;

QWidget *TFrmPartsSearch::CreateLeftPanel()
{
    FLeftPanel = new QWidget;
    FLeftPanel->setObjectName(QStringLiteral("LeftPanel"));
    FLeftPanel->setMinimumWidth(LeftPanelMinWidth);

    auto *top = new QWidget;
    auto *criteria = new QVBoxLayout(top);
    criteria->setContentsMargins(4, 4, 4, 2);
    auto *label = new QLabel(QStringLiteral("Наименование узла дерева каталога:"), top);
    label->setWordWrap(true);
    criteria->addWidget(label);
    FEdSearch =
        NewSearchBox(QStringLiteral("EdSearch"),
                     QString(QStringLiteral("Строка поиска элементов каталога\n") + WildcardHint()), top);
    label->setBuddy(FEdSearch);
    criteria->addWidget(FEdSearch);
    FChAllGroups = new QCheckBox(QStringLiteral("Искать во всех категориях"), top);
    FChAllGroups->setObjectName(QStringLiteral("ChAllGroups"));
    FChAllGroups->setToolTip(QStringLiteral("Поиск во всём дереве каталога"));
    FChAllGroups->setChecked(true);
    criteria->addWidget(FChAllGroups);
    FEdGroups = new QListWidget(top);
    FEdGroups->setObjectName(QStringLiteral("EdGroups"));
    FEdGroups->setToolTip(QStringLiteral("Выберите категории, в которых необходимо произвести поиск"));
    FEdGroups->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FEdGroups->setSelectionMode(QAbstractItemView::SingleSelection);
    FEdGroups->setIconSize(QSize(16, 16));
    criteria->addWidget(FEdGroups, 1);

    auto *bottom = new QWidget;
    auto *mark = new QVBoxLayout(bottom);
    mark->setContentsMargins(4, 2, 4, 4);
    FBtnSearch = new QPushButton(QStringLiteral("Найти"), bottom);
    FBtnSearch->setObjectName(QStringLiteral("BtnSearch"));
    FBtnSearch->setToolTip(QStringLiteral("Выполнить поиск"));
    FBtnSearch->setIcon(QIcon(QStringLiteral(":/PartsSearch/PartsSearch.Show#16.png")));
    FBtnStop = new QPushButton(QStringLiteral("Стоп"), bottom);
    FBtnStop->setObjectName(QStringLiteral("BtnStop"));
    FBtnStop->setToolTip(QStringLiteral("Остановить поиск (Esc)"));
    FBtnStop->setEnabled(false);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(FBtnSearch, 1);
    buttons->addWidget(FBtnStop);
    mark->addLayout(buttons);
    FChAddSearch = new QCheckBox(QStringLiteral("Искать в найденном"), bottom);
    FChAddSearch->setObjectName(QStringLiteral("ChAddSearch"));
    FChAddSearch->setToolTip(QStringLiteral("Включить выделение цветом по дополнительному критерию"));
    SetHelpContext(FChAddSearch, MarkHelpContext);
    mark->addWidget(FChAddSearch);
    FEdAddSearch = NewSearchBox(QStringLiteral("EdAddSearch"), WildcardHint(), bottom);
    FEdAddSearch->setEnabled(false);
    SetHelpContext(FEdAddSearch, MarkHelpContext);
    mark->addWidget(FEdAddSearch);
    mark->addStretch(1);

    FSplitter3 = new QSplitter(Qt::Vertical, FLeftPanel);
    FSplitter3->setObjectName(QStringLiteral("Splitter3"));
    FSplitter3->setChildrenCollapsible(false);
    FSplitter3->addWidget(top);
    FSplitter3->addWidget(bottom);
    FSplitter3->setStretchFactor(0, 1);
    FSplitter3->setStretchFactor(1, 0);
    auto *layout = new QVBoxLayout(FLeftPanel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(FSplitter3);

    OnEnterKey(FEdSearch, [this] { EdSearchKeyPress(); });
    connect(FChAllGroups, &QCheckBox::toggled, this, GuiEdge(this, &TFrmPartsSearch::ChAllGroupsClick));
    connect(FEdGroups, &QListWidget::itemChanged, this, GuiEdge(this, &TFrmPartsSearch::EdGroupsChange));
    connect(FBtnSearch, &QPushButton::clicked, this, GuiEdge(this, &TFrmPartsSearch::BtnSearchClick));
    connect(FChAddSearch, &QCheckBox::toggled, this, GuiEdge(this, &TFrmPartsSearch::ChAddSearchClick));
    // Each edit restarts the single-shot timer, so the marking is redone only once typing has
    // paused for RepaintDelayMs. The timer must therefore exist before this panel is built.
    connect(FEdAddSearch, &QComboBox::editTextChanged, FTimer1, qOverload<>(&QTimer::start));
    // The box was ticked before its signal was connected, so the matching list colour and button
    // state are set by hand here; FBtnSearch must already exist.
    ChAllGroupsClick();
    return FLeftPanel;
}

QWidget *TFrmPartsSearch::CreateResults()
{
    FResults = new TPartsSearchModel(this);
    FRes = new QTreeView;
    FRes->setObjectName(QStringLiteral("Res"));
    FRes->setModel(FResults);
    FRes->setRootIsDecorated(false);
    FRes->setItemsExpandable(false);
    FRes->setUniformRowHeights(true);
    FRes->setAllColumnsShowFocus(true);
    FRes->setSelectionBehavior(QAbstractItemView::SelectRows);
    FRes->setSelectionMode(QAbstractItemView::SingleSelection);
    FRes->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FRes->setIconSize(QSize(16, 16));
    FResColumns = new TFittedColumns(FRes, {0, 0, GroupColumnWidth, CategoryColumnWidth}, this);

    // setModel gives the view a new selection model, so this connection has to follow it; made
    // earlier, it would miss the changes of the current row.
    connect(FRes->selectionModel(), &QItemSelectionModel::currentChanged, this,
            GuiEdge(this, &TFrmPartsSearch::ResSelectItem));
    connect(FRes, &QTreeView::doubleClicked, this, GuiEdge(this, &TFrmPartsSearch::ResDblClick));
    OnEnterKey(FRes, [this] { ResDblClick(); });

    FLabelStatus = new QLabel;
    FLabelStatus->setObjectName(QStringLiteral("LabelStatus"));
    FLabelStatus->setContentsMargins(4, 1, 4, 1);
    auto *results = new QWidget;
    auto *layout = new QVBoxLayout(results);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(FRes, 1);
    layout->addWidget(FLabelStatus);
    return results;
}

void TFrmPartsSearch::EdSearchKeyPress()
{
    // Enter obeys the button's state: it does nothing during a search or while the search is
    // limited to categories and none is ticked.
    if (FBtnSearch->isEnabled())
        BtnSearchClick();
}

void TFrmPartsSearch::FormShow()
{
    FTreeFrame->RestoreWidths();
    if (!isAncestorOf(QApplication::focusWidget()))
        FEdSearch->setFocus();
}

// Loads a waiting list of item numbers once: the assigned flag is cleared, so a later refresh
// keeps the rows on show. A line that is not a number turns into 0.
void TFrmPartsSearch::RefreshView()
{
    TEnvStrings &items = FPlugin.ItemList();
    if (items.Assigned()) {
        items.SetAssigned(false);
        QList<qint32> ids;
        for (const QString &line : items.Value())
            ids << line.toInt();
        ShowItems(ids);
    }
    FocusCurrent();
}

void TFrmPartsSearch::ShowItems(const QList<qint32> &items)
{
    FResults->Clear();
    FRes->setCurrentIndex({});
    std::vector<TPartsSearchPlace> found = FindCatalogPlacesOf(*DmPartsBase(), items);
    FResults->AppendPlaces(found);
    ShowStatus(0, QStringLiteral("Найдено мест: %1"));
    FResColumns->Fit();
}

void TFrmPartsSearch::RefreshDicGroups()
{
    // Keeps EdGroupsChange from running for every role set below. Only the list widget's own
    // signals are blocked; its model still tells the view to redraw.
    const QSignalBlocker blocker(FEdGroups);
    FEdGroups->clear();
    TDmPartsBase *dm = DmPartsBase();
    TFbQuery query(dm->Database(), dm->TrRead(), QStringLiteral("select * from dicgroup where for_tree = 1"));
    for (query.Exec(); !query.Eof(); query.Next()) {
        const qint32 id = query.FieldByName(QStringLiteral("id_dicgroup")).AsInteger();
        auto *item = new QListWidgetItem(dm->TreeIcons().Icon(dm->GetImageIndex(id)),
                                         query.FieldByName(QStringLiteral("name")).AsString(), FEdGroups);
        item->setData(Qt::UserRole, id);
        // Nothing is ticked at first, so clearing the all-categories box turns the search button
        // off until a category is chosen.
        item->setData(TickedRole, false);
    }
}

// No value means the whole tree, while an empty list means that categories apply but none is
// ticked. With categories 3, 5 and 8 and the last two ticked, the result is {5, 8}.
std::optional<QList<qint32>> TFrmPartsSearch::ChosenGroups() const
{
    if (FChAllGroups->isChecked())
        return std::nullopt;
    QList<qint32> groups;
    for (int row = 0; row < FEdGroups->count(); ++row) {
        const QListWidgetItem *item = FEdGroups->item(row);
        if (item->data(TickedRole).toBool())
            groups << item->data(Qt::UserRole).toInt();
    }
    return groups;
}

void TFrmPartsSearch::ChAllGroupsClick()
{
    const bool all = FChAllGroups->isChecked();
    {
        // Without the blocker the ticks would be lost: setFlags alone reports a changed item, and
        // EdGroupsChange, finding the all-categories box clear and no check state yet, would store
        // false in TickedRole before the next line reads it.
        const QSignalBlocker blocker(FEdGroups);
        for (int row = 0; row < FEdGroups->count(); ++row) {
            QListWidgetItem *item = FEdGroups->item(row);
            if (all) {
                item->setFlags(item->flags() & ~Qt::ItemIsUserCheckable);
                // An empty value removes the check box; Qt::Unchecked would still draw an empty
                // one. TickedRole is left alone, so the tick returns when the box shows again.
                item->setData(Qt::CheckStateRole, QVariant());
            } else {
                item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
                item->setCheckState(item->data(TickedRole).toBool() ? Qt::Checked : Qt::Unchecked);
            }
        }
    }
    QPalette palette = FEdGroups->palette();
    palette.setColor(QPalette::Base, QApplication::palette().color(all ? QPalette::Button : QPalette::Base));
    FEdGroups->setPalette(palette);
    UpdateEdGroupsState();
}

void TFrmPartsSearch::EdGroupsChange(QListWidgetItem *item)
{
    // While all categories are searched the items carry no check state, and storing it would wipe
    // the remembered ticks. The write reports another change, but the repeated call stores an
    // equal value, which Qt ignores.
    if (!FChAllGroups->isChecked())
        item->setData(TickedRole, item->checkState() == Qt::Checked);
    UpdateEdGroupsState();
}

void TFrmPartsSearch::UpdateEdGroupsState()
{
    const std::optional<QList<qint32>> groups = ChosenGroups();
    FBtnSearch->setEnabled(!FSearching && (!groups || !groups->isEmpty()));
}

void TFrmPartsSearch::BtnSearchClick()
{
    if (FSearching)
        return;
    const QString text = AddRecent(FEdSearch->currentText(), FEdSearch, RecentSearches);
    // Changing the index puts that entry's text into the edit line, so the text is written back
    // afterwards.
    FEdSearch->setCurrentIndex(0);
    FEdSearch->setEditText(text);
    FResults->Clear();
    // No row becomes current by itself when the list gets the focus: only
    // the user's choice or the current item's place selects one.
    FRes->setCurrentIndex({});
    FSearching = true;
    UpdateEdGroupsState();
    try {
        // The busy object lives only inside the try block, so it is gone before the button state
        // is restored on either path.
        TBusyOperation busy(FBtnStop);
        RunSearch(busy, text);
    } catch (...) {
        FSearching = false;
        UpdateEdGroupsState();
        FLabelStatus->setText(
            QStringLiteral("Поиск прерван ошибкой. Найдено мест: %1").arg(FResults->rowCount()));
        ShowCurrentError();
        return;
    }
    FSearching = false;
    UpdateEdGroupsState();
    FocusCurrent();
    FRes->setFocus();
}

// Gathers places in found and hands them to the list in batches until the reader runs out or the
// user stops. The categories are read once at the start. Errors pass to BtnSearchClick, which
// resets the state.
void TFrmPartsSearch::RunSearch(TBusyOperation &busy, const QString &text)
{
    const QString running = QStringLiteral("Идёт поиск... Найдено мест: %1");
    FLabelStatus->setText(QStringLiteral("Идёт поиск..."));
    busy.Refresh();
    TCatalogPlaceReader reader(*DmPartsBase(), text, ChosenGroups());
    std::vector<TPartsSearchPlace> found;
    QElapsedTimer sinceAppend;
    sinceAppend.start();
    while (!busy.Stopped() && reader.Read(found)) {
        const bool none = FResults->rowCount() == 0;
        // The first screenful goes out without waiting for Due. If FirstScreenRows were 50, an
        // empty list would get its rows once 50 places are gathered, even with Due still false.
        if (!(none && found.size() >= FirstScreenRows) && !busy.Due())
            continue;
        // A list view lays all its rows out again after rows join it, so
        // once the first are on show they join in larger steps than the
        // window repaints.
        if (none || sinceAppend.elapsed() >= AppendIntervalMs) {
            FResults->AppendPlaces(found);
            sinceAppend.start();
        }
        // The pending places are added to those in the list, so found has to be empty after an
        // append or they would count twice: 400 listed and 30 waiting give 430.
        ShowStatus(found.size(), running);
        busy.Refresh();
    }
    // Takes the places still waiting, whether the loop ended by itself or was stopped; without
    // this the last batch would be lost.
    FResults->AppendPlaces(found);
    ShowStatus(0,
               busy.Stopped() ? QStringLiteral("Поиск остановлен. Найдено мест: %1")
                              : QStringLiteral("Найдено мест: %1"));
    FResColumns->Fit();
}

void TFrmPartsSearch::ShowStatus(std::size_t pending, const QString &status)
{
    FLabelStatus->setText(status.arg(FResults->Places().size() + pending));
}

// Leaves the selection alone when the plug-in has no current item or its row is not listed. A
// newly selected row sets the same item again through ResSelectItem; a row that is already current
// sends no signal, which ends the round trip.
void TFrmPartsSearch::FocusCurrent()
{
    const TEnvInteger &catItem = FPlugin.CatItem();
    if (!catItem.Assigned())
        return;
    const int row = FResults->FindRow(catItem.Value());
    if (row < 0)
        return;
    const QModelIndex index = FResults->index(row, 0);
    FRes->selectionModel()->setCurrentIndex(index,
                                            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    FRes->scrollTo(index);
}

// The item number is read from the first column whichever cell is current; 0 stands for no row,
// and SelectCatItem relies on that.
qint32 TFrmPartsSearch::FocusedItem() const
{
    const QModelIndex current = FRes->currentIndex();
    return current.isValid() ? current.siblingAtColumn(0).data(Qt::UserRole).toInt() : 0;
}

void TFrmPartsSearch::ChAddSearchClick()
{
    FEdAddSearch->setEnabled(FChAddSearch->isChecked());
    if (FChAddSearch->isChecked())
        FEdAddSearch->setFocus();
    RepaintResults();
}

void TFrmPartsSearch::Timer1Timer()
{
    FTimer1->stop();
    RepaintResults();
}

// Marking switched off is passed on as an empty mask; the text typed in the box stays for the next
// time.
void TFrmPartsSearch::RepaintResults()
{
    FResults->SetMarkMask(
        TQuickSearchMask(FChAddSearch->isChecked() ? FEdAddSearch->currentText() : QString()));
}

void TFrmPartsSearch::ResSelectItem()
{
    // Clearing the current index before a refill also arrives here; it must not overwrite the
    // plug-in's current item.
    if (!FRes->currentIndex().isValid())
        return;
    SelectCatItem();
    FTreeFrame->Nudge();
}

void TFrmPartsSearch::SelectCatItem()
{
    const qint32 item = FocusedItem();
    if (!item)
        return;
    FPlugin.CatItem().Set(item);
}

void TFrmPartsSearch::ResDblClick()
{
    if (!FRes->currentIndex().isValid())
        return;
    // The action gets no argument: the row's item was already stored by ResSelectItem when the row
    // became current. Nothing happens when the action tree has no node at that path.
    if (TPlexaActionNode *node = FPlugin.App().Actions().Tree().FindPath(CatalogDoubleClickPath()))
        node->Execute();
}
