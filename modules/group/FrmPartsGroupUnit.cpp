#include "FrmPartsGroupUnit.h"

#include "PartsGroupPlugin.h"

#include <BatchUpdate.h>
#include <BoldCaption.h>
#include <DmPartsBaseUnit.h>
#include <EnvUnit.h>
#include <FbAccess.h>
#include <FittedColumns.h>
#include <GuiEdge.h>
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

namespace {

QLabel *WrappedCaption(const QString &text, QWidget *parent)
{
    QLabel *caption = BoldCaption(text, parent);
    caption->setWordWrap(true);
    return caption;
}

enum Column { NumberColumn = 0, NameColumn = 1 };

const int RecentSearches = 10;

const char *const Reminder = "Полный номер детали, например 65115-1002010-1001, составлен так:\n"
                             "\n"
                             "символы 1–5 (65115) — модель автомобиля;\n"
                             "символы 7–10 (1002) — группа (10) и подгруппа (02);\n"
                             "символы 11–13 (010) — номер детали;\n"
                             "символы 15–16 (10) — исполнение;\n"
                             "символы 17–18 (01) — дополнительное обозначение KQ.";

} // namespace

TFrmPartsGroup::TFrmPartsGroup() : FPlugin(*PartsGroupPlugin)
{
    setObjectName(QStringLiteral("FrmPartsGroup"));

    QWidget *leftPanel = CreateLeftPanel();
    CreateGroups();
    // FormCreate: the catalogue tree beside the index.
    FTreeFrame = new TTreeFramePanel(leftPanel, FGroups, FPlugin.PanelWidths(), this);
    FTreeFrame->TreeSplitter()->setObjectName(QStringLiteral("Splitter2"));
    FTreeFrame->NoTreeLabel()->setObjectName(QStringLiteral("LabelNoTree"));

    FTimer1 = new QTimer(this);
    FTimer1->setObjectName(QStringLiteral("Timer1"));
    FTimer1->setInterval(1000);

    // Every double click counts, also one below the rows.
    FGroups->viewport()->installEventFilter(this);
    FGroups->installEventFilter(this);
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
    FEdFastSearch->setInsertPolicy(QComboBox::NoInsert);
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

void TFrmPartsGroup::showEvent(QShowEvent *event)
{
    TPlexaView_KeepAlive::showEvent(event);
    RunAtGuiEdge([this] { FormShow(); });
}

bool TFrmPartsGroup::eventFilter(QObject *watched, QEvent *event)
{
    if ((watched == FGroups->viewport() && event->type() == QEvent::MouseButtonDblClick)
        || (watched == FGroups && IsEnterKeyPress(event))) {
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

void TFrmPartsGroup::LoadGroup()
{
    // Esc stops reading; the groups read so far stay listed.
    TBusyOperation busy;
    const TBatchUpdate batch(FGroups);
    FGroups->setRowCount(0);
    TDmPartsBase *dm = DmPartsBase();
    TFbQuery qGroup(
        dm->Database(), dm->TrRead(),
        QStringLiteral("select * from groups where id_parent is null order by num_group, id_group"));
    TFbQuery qSubGroup(
        dm->Database(), dm->TrRead(),
        QStringLiteral("select * from groups where id_parent = :id_group order by num_group, id_group"));
    for (qGroup.Exec(); !qGroup.Eof() && busy.Poll(); qGroup.Next()) {
        const qint32 groupId = qGroup.FieldByName(QStringLiteral("id_group")).AsInteger();
        AddRow(qGroup.FieldByName(QStringLiteral("num_group")).AsString(),
               qGroup.FieldByName(QStringLiteral("name")).AsString(), groupId);
        qSubGroup.SetParam(QStringLiteral("id_group"), groupId);
        for (qSubGroup.Exec(); !qSubGroup.Eof(); qSubGroup.Next())
            AddRow(qSubGroup.FieldByName(QStringLiteral("num_group")).AsString(),
                   qSubGroup.FieldByName(QStringLiteral("name")).AsString(), 0);
    }
    RepaintGroups();
}

void TFrmPartsGroup::AddRow(const QString &number, const QString &name, qint32 groupId)
{
    const int row = FGroups->rowCount();
    FGroups->insertRow(row);
    auto *caption = new QTableWidgetItem(number);
    caption->setData(Qt::UserRole, groupId);
    FGroups->setItem(row, NumberColumn, caption);
    FGroups->setItem(row, NameColumn, new QTableWidgetItem(name));
    GroupsCustomDrawItem(row, TQuickSearchMask(FEdFastSearch->currentText()));
}

void TFrmPartsGroup::GroupsDblClick()
{
    TEnvStrings &group = FPlugin.Group();
    const QTableWidgetItem *caption = FGroups->item(FGroups->currentRow(), NumberColumn);
    if (!caption) {
        group.SetAssigned(false);
        return;
    }
    group.SetValue({caption->text()});
    group.SetAssigned(true);
    FPlugin.App().Actions().Execute(QStringLiteral("PartsDetSearch.Show"), FGroups);
}

void TFrmPartsGroup::EdFastSearchChange()
{
    FTimer1->start();
}

void TFrmPartsGroup::Timer1Timer()
{
    RepaintGroups();
    FTimer1->stop();
    AddRecentWhileTyping(FEdFastSearch, RecentSearches);
}

void TFrmPartsGroup::GroupsCustomDrawItem(int row, const TQuickSearchMask &highlight)
{
    const bool isGroup = FGroups->item(row, NumberColumn)->data(Qt::UserRole).toInt() != 0;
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
    const TQuickSearchMask highlight(FEdFastSearch->currentText());
    for (int row = 0; row < FGroups->rowCount(); ++row)
        GroupsCustomDrawItem(row, highlight);
}
