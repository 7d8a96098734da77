/*
 * Shows the stored basket in a table that serves as its working copy. CreateOpt goes from storage
 * to screen: it loads the lines, sorts them by name and colours the matches. Deleting and editing
 * go the other way: they change the table first, and SaveDetails then rewrites the whole basket
 * from it. Undoing a clearing writes to storage directly and rebuilds the table afterwards. Typing
 * in the search field only restarts a timer, whose timeout recolours the rows without touching the
 * basket.
 */
#include "FrmPartsDetailUnit.h"

#include "DetailsExport.h"
#include "PartsDetailPlugin.h"

#include <BatchUpdate.h>
#include <BoldCaption.h>
#include <ExportFileDialog.h>
#include <FittedColumns.h>
#include <GuiEdge.h>
#include <HelpContext.h>
#include <KDialogs.h>
#include <KEdit.h>
#include <PartsBaseUnit.h>
#include <PlexaAction.h>
#include <PlexaUnit.h>
#include <QuickSearchMask.h>
#include <RegStorageUnit.h>
#include <SearchLikePattern.h>
#include <StatusNote.h>
#include <StoredSplitter.h>

#include <QComboBox>
#include <QDate>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QSplitter>
#include <QTableWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <utility>

namespace {

enum Column { NameColumn = 0, NumberColumn = 1, QuantityColumn = 2 };

const int ViewHelpContext = 120;
const int FastSearchHelpContext = 60;
const int RecentSearches = 10;

// The order of the two filters matters: BtnPrintClick takes type 1, counted from 0, for the
// spreadsheet.
QString SaveFilter()
{
    return QStringLiteral("Текстовый документ (*.txt)|*.txt|Документ MS Excel (*.xlsx)|*.xlsx");
}

QFrame *Box(QWidget *parent)
{
    auto *box = new QFrame(parent);
    box->setFrameShape(QFrame::StyledPanel);
    box->setFrameShadow(QFrame::Sunken);
    return box;
}

QPushButton *Button(const QString &text, const QString &objectName, QWidget *parent, QLayout *layout)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(objectName);
    layout->addWidget(button);
    return button;
}

} // namespace

// The plug-in is held by reference and must outlive the view. Only the widgets are built here; the
// table stays empty until CreateOpt runs.
TFrmPartsDetail::TFrmPartsDetail(TPartsDetailPlugin &plugin) : FPlugin(plugin)
{
    setObjectName(QStringLiteral("FrmPartsDetail"));
    SetHelpContext(this, ViewHelpContext);
    QWidget *leftPanel = CreateLeftPanel();
    // Must come before CreateListArea, which puts FDetails into its layout and would otherwise
    // find a null pointer.
    CreateDetails();
    FSplitter1 = new TStoredSplitter(leftPanel, CreateListArea(), *FPlugin.LeftPanelWidth(), this);
    // Lines another instance saved meanwhile were merged into the basket.
    connect(&Catalog->Storage(), &TStorage::ItemMerged, this, GuiEdge([this](TStorageItem *item) {
        // The storage holds other settings as well, such as the panel width; only a merge of the
        // basket itself calls for a rebuild.
        if (item == FPlugin.Details())
            CreateOpt();
    }));
    FSplitter1->setObjectName(QStringLiteral("Splitter1"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(FSplitter1);

    FTimer2 = new QTimer(this);
    FTimer2->setObjectName(QStringLiteral("Timer2"));
    // One second of quiet after the last change of the search text; the timer is not started here.
    FTimer2->setInterval(1000);

    connect(FBtnDel, &QPushButton::clicked, this, GuiEdge(this, &TFrmPartsDetail::BtnDelClick));
    connect(FBtnChange, &QPushButton::clicked, this, GuiEdge(this, &TFrmPartsDetail::BtnChangeClick));
    connect(FBtnPrint, &QPushButton::clicked, this, GuiEdge(this, &TFrmPartsDetail::BtnPrintClick));
    connect(FBitBtn1, &QPushButton::clicked, this, GuiEdge(this, &TFrmPartsDetail::BitBtn1Click));
    connect(FDetails, &QTableWidget::cellDoubleClicked, this,
            GuiEdge(this, &TFrmPartsDetail::DetailsDblClick));
    connect(FEdFastSearch, &QComboBox::editTextChanged, this,
            GuiEdge(this, &TFrmPartsDetail::EdFastSearchChange));
    connect(FTimer2, &QTimer::timeout, this, GuiEdge(this, &TFrmPartsDetail::Timer2Timer));
    auto *undo = new QShortcut(QKeySequence::Undo, this);
    undo->setObjectName(QStringLiteral("UndoClear"));
    // The shortcut works only while the focus is in this view or a widget inside it, so Ctrl+Z
    // elsewhere in the window does not bring the basket back.
    undo->setContext(Qt::WidgetWithChildrenShortcut);
    connect(undo, &QShortcut::activated, this, GuiEdge(this, &TFrmPartsDetail::UndoClear));
}

QWidget *TFrmPartsDetail::CreateLeftPanel()
{
    FLeftPanel = new QWidget(this);
    FLeftPanel->setObjectName(QStringLiteral("LeftPanel"));
    auto *panel = new QVBoxLayout(FLeftPanel);

    panel->addWidget(BoldCaption(QStringLiteral("Быстрый поиск деталей"), FLeftPanel));
    QFrame *searchBox = Box(FLeftPanel);
    auto *search = new QVBoxLayout(searchBox);
    search->addWidget(new QLabel(QStringLiteral("Наименование или полный номер:"), searchBox));
    FEdFastSearch = new QComboBox(searchBox);
    FEdFastSearch->setObjectName(QStringLiteral("EdFastSearch"));
    FEdFastSearch->setEditable(true);
    // Enter does not add the typed text to the drop-down list; the recent searches are added by
    // Timer2Timer instead.
    FEdFastSearch->setInsertPolicy(QComboBox::NoInsert);
    FEdFastSearch->setToolTip(QString(QStringLiteral("Включает подсветку деталей\n") + WildcardHint()));
    SetHelpContext(FEdFastSearch, FastSearchHelpContext);
    search->addWidget(FEdFastSearch);
    panel->addWidget(searchBox);

    panel->addWidget(BoldCaption(QStringLiteral("Действия"), FLeftPanel));
    QFrame *actionsBox = Box(FLeftPanel);
    auto *actions = new QVBoxLayout(actionsBox);
    FBtnDel = Button(QStringLiteral("Удалить"), QStringLiteral("BtnDel"), actionsBox, actions);
    FBtnChange = Button(QStringLiteral("Изменить"), QStringLiteral("BtnChange"), actionsBox, actions);
    FBtnPrint = Button(QStringLiteral("Сохранить"), QStringLiteral("BtnPrint"), actionsBox, actions);
    FBitBtn1 = Button(QStringLiteral("Очистить список"), QStringLiteral("BitBtn1"), actionsBox, actions);
    panel->addWidget(actionsBox);
    panel->addStretch();
    return FLeftPanel;
}

QWidget *TFrmPartsDetail::CreateListArea()
{
    auto *area = new QWidget(this);
    auto *layout = new QVBoxLayout(area);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *bar = new QToolBar(area);
    bar->setObjectName(QStringLiteral("ToolBar"));
    bar->setIconSize(QSize(24, 24));
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    FBtnOrder = new QToolButton(bar);
    FBtnOrder->setObjectName(QStringLiteral("BtnOrder"));
    FBtnOrder->setText(QStringLiteral("Заказ"));
    FBtnOrder->setIcon(QIcon(QStringLiteral(":/PartsReports/tools/print24.png")));
    FBtnOrder->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    FBtnOrder->setAutoRaise(true);
    FBtnOrder->setToolTip(QStringLiteral("Заказ по списку: просмотр, печать, сохранение в PDF и Excel"));
    // Decided once, when the view is built: the plug-in creates its order in its own constructor
    // or not at all.
    FBtnOrder->setEnabled(FPlugin.Order() != nullptr);
    bar->addWidget(FBtnOrder);
    connect(FBtnOrder, &QToolButton::clicked, this, GuiEdge([this] { PrintPreview(); }));
    layout->addWidget(bar);
    // Adding the table to this layout moves it from the view to the area, and the stretch gives it
    // the height the tool bar leaves.
    layout->addWidget(FDetails, 1);
    return area;
}

bool TFrmPartsDetail::PrintPreview()
{
    // The button's state doubles as the test for the order. Without the reports manager the
    // plug-in adds no such action, so Execute is not reached and the result is false.
    return FBtnOrder->isEnabled() && App()->Actions().Execute(TPartsDetailPlugin::OrderActionName(), this);
}

void TFrmPartsDetail::CreateDetails()
{
    FDetails = new QTableWidget(0, 3, this);
    FDetails->setObjectName(QStringLiteral("Details"));
    FDetails->setHorizontalHeaderLabels({QStringLiteral("Наименование детали"),
                                         QStringLiteral("Полный номер детали"),
                                         QStringLiteral("Количество")});
    FDetails->setSelectionBehavior(QAbstractItemView::SelectRows);
    FDetails->setSelectionMode(QAbstractItemView::SingleSelection);
    // Cells cannot be typed into, so a quantity changes only through the dialog and its check.
    FDetails->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab leaves the list (the arrows move between its rows).
    FDetails->setTabKeyNavigation(false);
    FDetails->setShowGrid(true);
    FDetails->setWordWrap(false);
    FDetails->verticalHeader()->hide();
    FDetails->verticalHeader()->setDefaultSectionSize(FDetails->fontMetrics().height() + 6);
    QHeaderView *header = FDetails->horizontalHeader();
    header->setHighlightSections(false);
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    new TFittedColumns(FDetails, {350, 150}, this);
    FDetails->installEventFilter(this);
    OnEnterKey(FDetails, [this] { ChangeDetail(); });
}

void TFrmPartsDetail::CreateOpt()
{
    // LoadDetails only appends, so without this a second call would show every detail twice.
    FDetails->setRowCount(0);
    LoadDetails();
    SortByName();
    // Has to follow the sorting, which creates new items and so drops the colours of the old ones.
    RepaintDetails();
}

void TFrmPartsDetail::RefreshView()
{
    CreateOpt();
}

bool TFrmPartsDetail::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == FDetails && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<const QKeyEvent *>(event);
        // Delete with a modifier, such as Shift, is left to the table.
        if (key->key() == Qt::Key_Delete && key->modifiers() == Qt::NoModifier) {
            RunAtGuiEdge([this] { BtnDelClick(); });
            // The key counts as handled even when no row is selected or the user answers no.
            return true;
        }
    }
    return TPlexaView_KeepAlive::eventFilter(watched, event);
}

void TFrmPartsDetail::LoadDetails()
{
    // Filled anew by each load; leftovers from an earlier one would be written to the basket twice
    // by the next save.
    FForeignLines.clear();
    const TBatchUpdate batch(FDetails);
    for (const QString &text : FPlugin.Details()->Value()) {
        if (const std::optional<TBasketLine> line = ParseBasketLine(text))
            AddRow(*line);
        else
            FForeignLines << text;
    }
}

void TFrmPartsDetail::SaveDetails()
{
    QStringList lines;
    for (const TBasketLine &line : Rows())
        lines << line.Text();
    // Foreign lines move to the end. With B, x, A stored and x unreadable, the sorted table holds
    // A and B, and the basket becomes A, B, x.
    FPlugin.Details()->SetValue(lines + FForeignLines);
}

void TFrmPartsDetail::AddRow(const TBasketLine &line)
{
    const int row = FDetails->rowCount();
    FDetails->insertRow(row);
    auto *name = new QTableWidgetItem(line.Name);
    // The table has no column for the id, so it travels with the name cell; Row reads it back, and
    // losing it would break the line SaveDetails writes.
    name->setData(Qt::UserRole, line.IdDetail);
    FDetails->setItem(row, NameColumn, name);
    FDetails->setItem(row, NumberColumn, new QTableWidgetItem(line.FullNumber));
    FDetails->setItem(row, QuantityColumn, new QTableWidgetItem(line.Quantity));
}

// The row must exist and have an item in all three columns, as AddRow leaves it; the pointers are
// not checked.
TBasketLine TFrmPartsDetail::Row(int row) const
{
    TBasketLine line;
    line.Name = FDetails->item(row, NameColumn)->text();
    line.FullNumber = FDetails->item(row, NumberColumn)->text();
    line.Quantity = FDetails->item(row, QuantityColumn)->text();
    line.IdDetail = FDetails->item(row, NameColumn)->data(Qt::UserRole).toInt();
    return line;
}

QList<TBasketLine> TFrmPartsDetail::Rows() const
{
    QList<TBasketLine> rows;
    for (int row = 0; row < FDetails->rowCount(); ++row)
        rows << Row(row);
    return rows;
}

void TFrmPartsDetail::SortByName()
{
    // The rows are copied out as values first, because emptying the table deletes its items. The
    // selection is lost with them.
    QList<TBasketLine> rows = Rows();
    SortBasketLinesByName(rows);
    FDetails->setRowCount(0);
    for (const TBasketLine &line : rows)
        AddRow(line);
}

int TFrmPartsDetail::SelectedRow() const
{
    // The table selects single whole rows, so the top of the first range is the selected row; -1
    // stands for none.
    const QList<QTableWidgetSelectionRange> ranges = FDetails->selectedRanges();
    return ranges.isEmpty() ? -1 : ranges.first().topRow();
}

void TFrmPartsDetail::ChangeDetail()
{
    const int row = SelectedRow();
    if (row < 0)
        return;
    const TBasketLine line = Row(row);
    // A cancel gives no value and leaves the cell alone. Setting the text keeps the item, and with
    // it the colour, so no repaint is needed.
    if (const std::optional<int> quantity = FPlugin.EditDetail(line.Name, line.FullNumber, line.Quantity))
        FDetails->item(row, QuantityColumn)->setText(QString::number(*quantity));
    SaveDetails();
}

void TFrmPartsDetail::FormShow()
{
    FSplitter1->RestoreWidth();
}

void TFrmPartsDetail::BtnDelClick()
{
    const int row = SelectedRow();
    // The selection is tested first, so the question is not asked when there is nothing to delete.
    if (row < 0 || !ShowYesNoDialog(QStringLiteral("Вы действительно хотите удалить деталь из списка?")))
        return;
    FDetails->removeRow(row);
    SaveDetails();
}

void TFrmPartsDetail::BtnChangeClick()
{
    ChangeDetail();
}

void TFrmPartsDetail::DetailsDblClick()
{
    ChangeDetail();
}

void TFrmPartsDetail::BtnPrintClick()
{
    const std::optional<TExportFile> file = ChooseExportFile(
        this, SaveFilter(),
        QStringLiteral("Корзина ") + QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")));
    // Nothing was chosen, so nothing is written and no message appears.
    if (!file)
        return;
    const QString &fileName = file->fileName;
    const bool spreadsheet = file->type == 1;
    try {
        // Rows are taken from the table, so the file follows the display order and leaves out
        // lines that could not be parsed.
        if (spreadsheet)
            SaveDetailsExcel(fileName, Rows());
        else
            SaveDetailsText(fileName, Rows());
    } catch (const EDetailsExportError &error) {
        ShowErrMessage(spreadsheet ? QStringLiteral("Ошибка сохранения лог-файла в формате excel!")
                                   : error.Message());
    }
}

void TFrmPartsDetail::BitBtn1Click()
{
    // Taken from storage before SaveDetails empties it, and not from the table, so that undoing
    // also returns the foreign lines.
    const QStringList cleared = FPlugin.Details()->Value();
    FDetails->setRowCount(0);
    // SaveDetails appends these lines, so they must go first or the basket would not end up empty.
    FForeignLines.clear();
    SaveDetails();
    // Clearing an already empty basket leaves FClearedLines alone, so a second click does not
    // destroy what the first one can still bring back.
    if (cleared.isEmpty())
        return;
    FClearedLines = cleared;
    ShowStatusNote(this, QStringLiteral("Список очищен."), QStringLiteral("Отменить"),
                   [this] { UndoClear(); });
}

void TFrmPartsDetail::UndoClear()
{
    // Both the note's button and Ctrl+Z lead here; this makes a call without a pending clearing do
    // nothing.
    if (FClearedLines.isEmpty())
        return;
    // Details added since the clearing stay, with what they have now.
    const QStringList added = FPlugin.Details()->Value();
    QStringList lines;
    for (const QString &line : std::as_const(FClearedLines)) {
        const std::optional<TBasketLine> parsed = ParseBasketLine(line);
        // Foreign lines have no id to compare and always return. If A with quantity 2 and B were
        // cleared and A was added again with quantity 1, only B is put back, giving B and then A
        // with quantity 1.
        if (!parsed || FindBasketLine(added, parsed->IdDetail) < 0)
            lines << line;
    }
    // Forgetting the copy makes the undo work once; a repeat would add the foreign lines again.
    FClearedLines.clear();
    // SaveDetails would not do here: the table does not hold the restored lines until CreateOpt
    // reads them from storage.
    FPlugin.Details()->SetValue(lines + added);
    CreateOpt();
    HideStatusNote(this);
}

void TFrmPartsDetail::EdFastSearchChange()
{
    // Starting a running timer begins its interval again, so a burst of typing leads to one
    // repaint, a second after the last change.
    FTimer2->start();
}

void TFrmPartsDetail::Timer2Timer()
{
    RepaintDetails();
    // The timer repeats by default; without the stop it would recolour the list every second.
    FTimer2->stop();
    AddRecentWhileTyping(FEdFastSearch, RecentSearches);
}

void TFrmPartsDetail::DetailsCustomDrawItem(int row, const TQuickSearchMask &highlight)
{
    const TBasketLine line = Row(row);
    const bool marked = highlight.Matches(line.Name) || highlight.Matches(line.FullNumber);
    // The empty brush is needed as much as the red one: it returns a row that no longer matches to
    // the normal text colour.
    const QBrush brush = marked ? QBrush(Qt::red) : QBrush();
    for (int column = 0; column < FDetails->columnCount(); ++column)
        FDetails->item(row, column)->setForeground(brush);
}

void TFrmPartsDetail::RepaintDetails()
{
    // The mask is built once from the current text and shared by all the rows.
    const TQuickSearchMask highlight(FEdFastSearch->currentText());
    for (int row = 0; row < FDetails->rowCount(); ++row)
        DetailsCustomDrawItem(row, highlight);
}
