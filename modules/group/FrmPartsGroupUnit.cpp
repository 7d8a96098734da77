/*
 * Shows the groups and sub-groups in a two-column table and starts a detail search from the
 * current row. The constructor builds both panels and wires their events; LoadGroup then reads the
 * rows into memory and refills the table from them. The number cell of a row carries its group id,
 * and the drawing code later reads that id to tell a group from a sub-group. Typing in the quick
 * search restarts a timer, and its tick repaints the rows already loaded without reading the
 * database again. New rows are painted with the same mask, so a reload keeps the highlighting.
 */
#include "FrmPartsGroupUnit.h"

#include "PartsGroupPlugin.h"

#include <BatchUpdate.h>
#include <BoldCaption.h>
#include <CatalogReader.h>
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

#include <QComboBox>
#include <QEvent>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <vector>

namespace {

// Every group (id_parent null), each followed by its sub-groups, both by
// number; group_row is the id_group of a group row, 0 on a sub-group row.
const QString GroupsSQL = QStringLiteral(
    "execute block returns (num_group type of column groups.num_group, name type of column groups.name,\n"
    "  group_row type of column groups.id_group)\n"
    "as\n"
    "declare id type of column groups.id_group;\n"
    "begin\n"
    "  for select id_group, num_group, name from groups where id_parent is null order by num_group, "
    "id_group\n"
    "      into :id, :num_group, :name do\n"
    "  begin\n"
    "    group_row = id;\n"
    "    suspend;\n"
    "    group_row = 0;\n"
    "    for select num_group, name from groups where id_parent = :id order by num_group, id_group\n"
    "        into :num_group, :name do\n"
    "      suspend;\n"
    "  end\n"
    "end");

QLabel *WrappedCaption(const QString &text, QWidget *parent)
{
    QLabel *caption = BoldCaption(text, parent);
    caption->setWordWrap(true);
    return caption;
}

enum Column { NumberColumn = 0, NameColumn = 1 };

const int RecentSearches = 10;
const int ViewHelpContext = 160;

// The positions count the hyphens, which are characters 6 and 14 of the example; that is why the
// ranges step from 5 to 7 and from 13 to 15. The text is not Latin-1, so it has to be read with
// QString::fromUtf8.
const char *const Reminder = "Полный номер детали, например 65115-1002010-1001, составлен так:\n"
                             "\n"
                             "символы 1–5 (65115) — модель автомобиля;\n"
                             "символы 7–10 (1002) — группа (10) и подгруппа (02);\n"
                             "символы 11–13 (010) — номер детали;\n"
                             "символы 15–16 (10) — исполнение;\n"
                             "символы 17–18 (01) — дополнительное обозначение KQ.";

} // namespace

TFrmPartsGroup::TFrmPartsGroup(TPartsGroupPlugin &plugin) : FPlugin(plugin)
{
    setObjectName(QStringLiteral("FrmPartsGroup"));
    SetHelpContext(this, ViewHelpContext);

    // Both widgets must exist before the tree panel is built, since it takes them as arguments,
    // and before the connections below, which use the search field and the table.
    QWidget *leftPanel = CreateLeftPanel();
    CreateGroups();
    // FormCreate: the catalogue tree beside the index.
    FTreeFrame = new TTreeFramePanel(leftPanel, FGroups, FPlugin.PanelWidths(), this);
    FTreeFrame->TreeSplitter()->setObjectName(QStringLiteral("Splitter2"));
    FTreeFrame->NoTreeLabel()->setObjectName(QStringLiteral("LabelNoTree"));

    FTimer1 = new QTimer(this);
    FTimer1->setObjectName(QStringLiteral("Timer1"));
    // The timer repeats by default; Timer1Timer stops it, so one pause in typing gives one
    // repaint.
    FTimer1->setInterval(1000);

    // Every double click counts, also one below the rows.
    FGroups->viewport()->installEventFilter(this);
    // Enter takes the same path as a double click, so both act on the table's current row.
    OnEnterKey(FGroups, [this] { GroupsDblClick(); });
    connect(FEdFastSearch, &QComboBox::editTextChanged, this,
            GuiEdge(this, &TFrmPartsGroup::EdFastSearchChange));
    connect(FTimer1, &QTimer::timeout, this, GuiEdge(this, &TFrmPartsGroup::Timer1Timer));
}

QWidget *TFrmPartsGroup::CreateLeftPanel()
{
    FLeftPanel = new QWidget(this);
    FLeftPanel->setObjectName(QStringLiteral("LeftPanel"));
    FLeftPanel->setMinimumWidth(150);
    auto *panel = new QVBoxLayout(FLeftPanel);

    panel->addWidget(WrappedCaption(QStringLiteral("Быстрый поиск по названию:"), FLeftPanel));
    FEdFastSearch = new QComboBox(FLeftPanel);
    FEdFastSearch->setObjectName(QStringLiteral("EdFastSearch"));
    FEdFastSearch->setEditable(true);
    // Enter in the field does not add its text to the list; searches are remembered from
    // Timer1Timer instead.
    FEdFastSearch->setInsertPolicy(QComboBox::NoInsert);
    // The width follows the ten characters set below and not the longest remembered search, so a
    // long entry cannot force the panel wider.
    FEdFastSearch->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    FEdFastSearch->setMinimumContentsLength(10);
    FEdFastSearch->setToolTip(
        QString(QStringLiteral("Включает подсветку групп и подгрупп\n") + WildcardHint()));
    panel->addWidget(FEdFastSearch);

    panel->addSpacing(8);
    panel->addWidget(WrappedCaption(QStringLiteral("Памятка:"), FLeftPanel));
    auto *reminder = new QPlainTextEdit(QString::fromUtf8(Reminder), FLeftPanel);
    reminder->setObjectName(QStringLiteral("Memo1"));
    reminder->setReadOnly(true);
    reminder->setFrameShape(QFrame::NoFrame);
    reminder->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    QPalette palette = reminder->palette();
    // Gives the read-only text the colour of the panel, so that it does not look like an input
    // field.
    palette.setColor(QPalette::Base, palette.color(QPalette::Button));
    reminder->setPalette(palette);
    panel->addWidget(reminder, 1);
    return FLeftPanel;
}

void TFrmPartsGroup::CreateGroups()
{
    FGroups = new QTableWidget(0, 2, this);
    FGroups->setObjectName(QStringLiteral("Groups"));
    FGroups->setHorizontalHeaderLabels({QStringLiteral("Группа / Подгруппа"), QStringLiteral("Название")});
    FGroups->setSelectionBehavior(QAbstractItemView::SelectRows);
    FGroups->setSelectionMode(QAbstractItemView::SingleSelection);
    FGroups->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FGroups->setShowGrid(true);
    FGroups->setWordWrap(false);
    FGroups->verticalHeader()->hide();
    FGroups->verticalHeader()->setDefaultSectionSize(FGroups->fontMetrics().height() + 6);
    QHeaderView *header = FGroups->horizontalHeader();
    header->setHighlightSections(false);
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    new TFittedColumns(FGroups, {120}, this);
}

bool TFrmPartsGroup::eventFilter(QObject *watched, QEvent *event)
{
    // The event is consumed here, so the table's own double-click handling does not run as well.
    // The pointer position is not examined: GroupsDblClick takes the current row.
    if (watched == FGroups->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        RunAtGuiEdge([this] { GroupsDblClick(); });
        return true;
    }
    return TPlexaView_KeepAlive::eventFilter(watched, event);
}

void TFrmPartsGroup::FormShow()
{
    FTreeFrame->RestoreWidths();
}

void TFrmPartsGroup::RefreshView()
{
    LoadGroup();
}

// Collects the rows first and touches the table only after the read has ended. An exception that
// leaves the read therefore also leaves this method before the table is cleared, and the old rows
// stay.
void TFrmPartsGroup::LoadGroup()
{
    struct TRow {
        QString number;
        QString name;
        qint32 groupId; // 0 for a sub-group
    };
    std::vector<TRow> rows;
    {
        // Read on the catalogue's reader while the window repaints; Esc
        // stops reading, and the groups read so far are listed.
        TBusyOperation busy;
        DmPartsBase()->Reader().Run(busy, [&rows](TCatalogReader::TSession &session) {
            TFbQuery &groups = session.Query(GroupsSQL);
            for (groups.Exec(); !groups.Eof(); groups.Next())
                rows.push_back({groups.FieldByName(QStringLiteral("num_group")).AsString(),
                                groups.FieldByName(QStringLiteral("name")).AsString(),
                                groups.FieldByName(QStringLiteral("group_row")).AsInteger()});
        });
    }
    // Stays in scope to the end of the method, so it spans the clearing, the inserts and the final
    // repaint.
    const TBatchUpdate batch(FGroups);
    FGroups->setRowCount(0);
    for (const TRow &row : rows)
        AddRow(row.number, row.name, row.groupId);
    RepaintGroups();
}

void TFrmPartsGroup::AddRow(const QString &number, const QString &name, qint32 groupId)
{
    const int row = FGroups->rowCount();
    FGroups->insertRow(row);
    auto *caption = new QTableWidgetItem(number);
    // A non-zero id marks a group and 0 a sub-group; GroupsCustomDrawItem relies on finding it in
    // this cell.
    caption->setData(Qt::UserRole, groupId);
    FGroups->setItem(row, NumberColumn, caption);
    FGroups->setItem(row, NameColumn, new QTableWidgetItem(name));
    // Must come after both setItem calls, because the drawing code uses both cells of the row
    // without a null check.
    GroupsCustomDrawItem(row, TQuickSearchMask(FEdFastSearch->currentText()));
}

void TFrmPartsGroup::GroupsDblClick()
{
    TEnvStrings &group = FPlugin.Group();
    // With no current row currentRow() is -1 and item() gives null. The pending group is then
    // marked unassigned and no search starts.
    const QTableWidgetItem *caption = FGroups->item(FGroups->currentRow(), NumberColumn);
    if (!caption) {
        group.SetAssigned(false);
        return;
    }
    // The number is stored before the action runs, so it is in place when the detail search opens.
    // Groups and sub-groups are treated alike: the text of the number cell is passed as it stands.
    group.Set({caption->text()});
    FPlugin.App().Actions().Execute(QStringLiteral("PartsDetSearch.Show"), FGroups);
}

void TFrmPartsGroup::EdFastSearchChange()
{
    // Starting a running timer begins its interval anew. Keys at 0, 0.4 and 0.8 seconds thus give
    // a single repaint, at about 1.8 seconds.
    FTimer1->start();
}

void TFrmPartsGroup::Timer1Timer()
{
    RepaintGroups();
    FTimer1->stop();
    AddRecentWhileTyping(FEdFastSearch, RecentSearches);
}

// Sets the whole look of the row from its id and the mask, keeping nothing from the last pass. The
// row must have both cells.
void TFrmPartsGroup::GroupsCustomDrawItem(int row, const TQuickSearchMask &highlight)
{
    const bool isGroup = FGroups->item(row, NumberColumn)->data(Qt::UserRole).toInt() != 0;
    // The empty brush matters as much as the red one: it returns a row that no longer matches to
    // the table's normal text colour.
    const QBrush brush =
        highlight.Matches(FGroups->item(row, NameColumn)->text()) ? QBrush(Qt::red) : QBrush();
    for (int column = 0; column < FGroups->columnCount(); ++column) {
        QTableWidgetItem *item = FGroups->item(row, column);
        QFont font = FGroups->font();
        font.setBold(isGroup);
        item->setFont(font);
        item->setForeground(brush);
    }
}

void TFrmPartsGroup::RepaintGroups()
{
    // One mask is built for the whole pass, so every row is judged against the same text.
    const TQuickSearchMask highlight(FEdFastSearch->currentText());
    for (int row = 0; row < FGroups->rowCount(); ++row)
        GroupsCustomDrawItem(row, highlight);
}
