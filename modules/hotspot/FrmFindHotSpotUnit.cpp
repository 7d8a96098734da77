/*
 * Lets the user find a drawing by name and returns the id of the catalogue item that shows it.
 * Prepare reads the drawings into memory, and Search then filters that list on the GUI thread,
 * letting events through after each hit. Because of this, slots can run in the middle of a search:
 * FRun is the flag they clear to end it, while FSearching and FPreparing keep a second search from
 * starting inside the first. Edits do not search at once but restart a one-second timer. The
 * accepted choice is kept for the life of the process and offered again by the next dialog.
 */
#include "FrmFindHotSpotUnit.h"

#include <CatalogReader.h>
#include <DmPartsBaseUnit.h>
#include <FbQuery.h>
#include <FittedColumns.h>
#include <GuiEdge.h>
#include <HelpContext.h>
#include <ItemModelSql.h>
#include <KBusy.h>
#include <KDialogs.h>
#include <KStrings.h>
#include <PaintedIcon.h>
#include <SearchLikePattern.h>

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <vector>

namespace {

// One row per drawing and catalogue item that shows the drawing's line,
// with the lines of the item's master item and of its model (ItemModelSql.h).
const QString PicturesSQL =
    QStringLiteral("select p.id_pic, dt.id_dictree,\r\n"
                   "  coalesce(d.value2, '') || ' - ' || coalesce(d.value_, '') as name,\r\n"
                   "  dm.value_ as master,\r\n  ")
    + ItemModelNameSql(QStringLiteral("dt.id_dictree"))
    + QStringLiteral(" as model\r\n"
                     "from picture p\r\n"
                     "join dicline d on d.id_dicline=p.id_dicline\r\n"
                     "join dictree dt on dt.id_dicline=d.id_dicline\r\n"
                     "left join get_item(dt.id_dictree) t on t.id_dictree=dt.id_dictree\r\n"
                     "left join dictree tm on tm.id_dictree=t.id_master\r\n"
                     "left join dicline dm on dm.id_dicline=tm.id_dicline\r\n"
                     "order by d.value2, dt.id_dictree");

// Drawing nodes keep their item id under this role and group headings keep 0, which is how
// CheckSelected tells a node that can be chosen.
constexpr int ItemIdRole = Qt::UserRole;
constexpr int ModelColumn = 1;
constexpr int GroupImage = 0;
constexpr int DrawingImage = 1;

TFindHotSpotChoice &Remembered()
{
    // Created on first use and shared by every dialog, so the choice outlives the dialog that made
    // it.
    static TFindHotSpotChoice choice;
    return choice;
}

// A sheet with a framed drawing on it.
QIcon DrawingIcon()
{
    return PaintedIcon(
        [](QPainter &painter) {
            painter.setPen(QPen(QColor(96, 96, 96), 1));
            painter.setBrush(Qt::white);
            // The half coordinates put a one-pixel pen on pixel centres, which keeps the lines
            // sharp: an edge at 2.5 covers just pixel column 2.
            painter.drawRect(QRectF(2.5, 1.5, 11, 13));
            painter.setPen(QPen(QColor(0, 0, 160), 1));
            painter.drawLine(QPointF(4.5, 11.5), QPointF(8, 5));
            painter.drawLine(QPointF(8, 5), QPointF(11.5, 11.5));
            painter.drawEllipse(QPointF(8, 9.5), 1.5, 1.5);
            painter.setPen(QPen(QColor(220, 0, 0), 1));
            painter.setBrush(QColor(255, 200, 200));
            painter.drawRect(QRectF(9.5, 2.5, 3, 3));
        },
        16);
}

QIcon NodeIcon(int image)
{
    // Painted once, on the first call, and then shared by the nodes of every search.
    static const QIcon drawing = DrawingIcon();
    return image == DrawingImage ? drawing : DmPartsBase()->TreeIcons().Icon(TDmPartsBase::ClosedGroupImage);
}

// With a null parent the node belongs to no tree yet, and the caller must add it with
// addTopLevelItem; otherwise the parent owns it.
QTreeWidgetItem *NewNode(QTreeWidgetItem *parent, const QString &text, int image, int itemId,
                         const QString &model = QString())
{
    auto *node = new QTreeWidgetItem(parent, QStringList {text, model});
    node->setIcon(0, NodeIcon(image));
    node->setData(0, ItemIdRole, itemId);
    return node;
}

// A mask without "*" is looked for anywhere.
QString Wrapped(const QString &mask)
{
    // "каб" becomes "*каб*" and is found anywhere in a name, while "каб*" is left alone and must
    // match from the start. A "?" does not count as "*": "к?б" is wrapped as well.
    return mask.contains(u'*') ? mask : QString(u'*' + mask + u'*');
}

} // namespace

TFrmFindHotSpot::TFrmFindHotSpot(QWidget *parent)
    : QDialog(parent,
              Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                  | Qt::WindowCloseButtonHint),
      FEdText(new QComboBox(this)),
      FBtnAll(new QPushButton(QStringLiteral("все"), this)),
      FEdGroup(new QComboBox(this)),
      FTreeView1(new QTreeWidget(this)),
      FBtnStop(new QPushButton(QStringLiteral("Остановить поиск"), this)),
      FBtnOk(new QPushButton(QStringLiteral("Ок"), this)),
      FBtnCancel(new QPushButton(QStringLiteral("Отмена"), this)),
      FStatusPanel(new QLabel(this)),
      FSearchTimer(new QTimer(this)),
      FPrepareTime(new QTimer(this))
{
    setObjectName(QStringLiteral("FrmFindHotSpot"));
    setWindowTitle(QStringLiteral("Поиск иллюстрации"));
    SetHelpContext(this, HelpTopic);
    resize(491, 479);

    auto *label2 = new QLabel(QStringLiteral("Название иллюстрации:"), this);
    auto *label1 = new QLabel(QStringLiteral("Группа:"), this);
    auto *label3 = new QLabel(QStringLiteral("Найденные иллюстрации:"), this);
    auto *statusBar1 = new QStatusBar(this);
    const std::pair<QWidget *, const char *> names[] = {
        {label2, "Label2"},    {FEdText, "EdText"},       {FBtnAll, "BtnAll"},       {label1, "Label1"},
        {FEdGroup, "EdGroup"}, {label3, "Label3"},        {FTreeView1, "TreeView1"}, {FBtnStop, "BtnStop"},
        {FBtnOk, "BtnOk"},     {FBtnCancel, "BtnCancel"}, {statusBar1, "StatusBar1"}};
    for (const auto &[widget, name] : names)
        widget->setObjectName(QLatin1StringView(name));
    FSearchTimer->setObjectName(QStringLiteral("SearchTimer"));
    FPrepareTime->setObjectName(QStringLiteral("PrepareTime"));

    FEdText->setEditable(true);
    FEdText->setInsertPolicy(QComboBox::NoInsert);
    FEdText->setToolTip(QString(QStringLiteral("Строка поиска в названиях иллюстраций\n") + WildcardHint()));
    label2->setBuddy(FEdText);
    FBtnAll->setToolTip(QStringLiteral("Показать все иллюстрации"));
    // A button with autoDefault takes Enter while it has the focus. It is off for the buttons
    // other than OK, so that Enter in the dialog stays with the default button.
    FBtnAll->setAutoDefault(false);
    FEdGroup->setEditable(true);
    FEdGroup->setInsertPolicy(QComboBox::NoInsert);
    FEdGroup->setToolTip(QString(QStringLiteral("Ограничение по группам иллюстраций\n") + WildcardHint()));
    label1->setBuddy(FEdGroup);
    // The group field is hidden but still at work: Prepare fills it, Search filters by it, and a
    // double click on a group heading sets it.
    label1->hide();
    FEdGroup->hide();

    FTreeView1->setToolTip(QStringLiteral("Результаты поиска"));
    FTreeView1->setHeaderLabels({QStringLiteral("Иллюстрация"), QStringLiteral("Модель")});
    FTreeView1->setRootIsDecorated(false);
    FTreeView1->setItemsExpandable(false);
    // A double click on a heading narrows the search to that group (TreeView1DblClick), so it must
    // not fold the branch too.
    FTreeView1->setExpandsOnDoubleClick(false);
    FTreeView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FTreeView1->setSelectionMode(QAbstractItemView::SingleSelection);
    label3->setBuddy(FTreeView1);
    new TFittedColumns(FTreeView1, {}, this);

    FBtnStop->setToolTip(QStringLiteral("Остановить процесс фонового поиска"));
    FBtnStop->setAutoDefault(false);
    FBtnStop->hide();
    FBtnOk->setToolTip(QStringLiteral("Подтвердить выбор иллюстрации и закрыть окно"));
    FBtnOk->setDefault(true);
    // CheckSelected enables the button once a drawing is selected.
    FBtnOk->setEnabled(false);
    FBtnCancel->setToolTip(QStringLiteral("Отменить выбор иллюстрации и закрыть окно"));
    FBtnCancel->setAutoDefault(false);
    statusBar1->setToolTip(QStringLiteral("Строка состояния. Отображает текущие фоновые действия."));
    statusBar1->setSizeGripEnabled(false);
    statusBar1->addWidget(FStatusPanel, 1);

    FSearchTimer->setSingleShot(true);
    FSearchTimer->setInterval(1000);
    FPrepareTime->setSingleShot(true);
    // The short delay returns to the event loop first, so the window can appear before the reading
    // starts.
    FPrepareTime->setInterval(50);

    auto *find = new QGridLayout;
    find->addWidget(label2, 0, 0, 1, 2);
    find->addWidget(FEdText, 1, 0);
    find->addWidget(FBtnAll, 1, 1);
    find->addWidget(label1, 2, 0, 1, 2);
    find->addWidget(FEdGroup, 3, 0, 1, 2);
    find->setColumnStretch(0, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(FBtnStop);
    buttons->addStretch();
    buttons->addWidget(FBtnOk);
    buttons->addWidget(FBtnCancel);
    auto *body = new QVBoxLayout;
    body->addLayout(find);
    body->addWidget(label3);
    body->addWidget(FTreeView1, 1);
    body->addLayout(buttons);
    auto *layout = new QVBoxLayout(this);
    // The outer layout has no margins, so the status bar reaches the window's edges; the body gets
    // the style's usual margin instead.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    const int margin = style()->pixelMetric(QStyle::PM_LayoutLeftMargin);
    body->setContentsMargins(margin, margin, margin, margin);
    layout->addLayout(body, 1);
    layout->addWidget(statusBar1);

    connect(FEdText, &QComboBox::editTextChanged, this, GuiEdge(this, &TFrmFindHotSpot::EdTextChange));
    connect(FEdGroup, &QComboBox::editTextChanged, this, GuiEdge(this, &TFrmFindHotSpot::EdGroupChange));
    connect(FBtnAll, &QPushButton::clicked, this, GuiEdge(this, &TFrmFindHotSpot::BtnAllClick));
    connect(FSearchTimer, &QTimer::timeout, this, GuiEdge(this, &TFrmFindHotSpot::SearchTimerTimer));
    connect(FPrepareTime, &QTimer::timeout, this, GuiEdge(this, &TFrmFindHotSpot::PrepareTimeTimer));
    // Selections the user makes, by mouse or keys; a search selects its
    // nodes with the tree's signals blocked.
    connect(FTreeView1, &QTreeWidget::itemSelectionChanged, this,
            GuiEdge(this, &TFrmFindHotSpot::CheckSelected));
    connect(FTreeView1, &QTreeWidget::itemDoubleClicked, this,
            GuiEdge(this, &TFrmFindHotSpot::TreeView1DblClick));
    connect(FBtnOk, &QPushButton::clicked, this, GuiEdge(this, &TFrmFindHotSpot::BtnOkClick));
    connect(FBtnCancel, &QPushButton::clicked, this, GuiEdge(this, &TFrmFindHotSpot::BtnCancelClick));
    connect(FBtnStop, &QPushButton::clicked, this, GuiEdge(this, &TFrmFindHotSpot::BtnStopClick));

    // FormCreate: the choice of the last opening, selected.
    const TFindHotSpotChoice &choice = Remembered();
    if (choice.itemId != 0) {
        // Keeps setCurrentItem from calling CheckSelected through the signal; the call at the end
        // of the constructor does it once, with the node in place.
        const QSignalBlocker blocker(FTreeView1);
        auto *group = NewNode(nullptr, choice.master, GroupImage, 0);
        // The heading must be in the tree before setExpanded, which has no effect on an item
        // without a view.
        FTreeView1->addTopLevelItem(group);
        QTreeWidgetItem *node = NewNode(group, choice.name, DrawingImage, choice.itemId, choice.model);
        group->setExpanded(true);
        FTreeView1->setCurrentItem(node);
        FTreeView1->setFocus();
    }
    // Enables OK and takes over the remembered id when a node was restored; with an empty tree it
    // leaves OK disabled.
    CheckSelected();
}

TFrmFindHotSpot::~TFrmFindHotSpot() = default;

QString TFrmFindHotSpot::StatusText() const
{
    return FStatusPanel->text();
}

const TFindHotSpotChoice &TFrmFindHotSpot::RememberedChoice()
{
    return Remembered();
}

void TFrmFindHotSpot::SetRememberedChoice(const TFindHotSpotChoice &choice)
{
    // The constructor reads the choice once, so this affects dialogs created later and not one
    // already open.
    Remembered() = choice;
}

void TFrmFindHotSpot::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Runs at each showing until the drawings have been read, so an interrupted preparation is
    // tried again the next time the window is shown.
    if (!FPrepared)
        FPrepareTime->start();
}

// Loads the drawings once per dialog. FPrepared is set only at the very end, so a read that was
// stopped or failed leaves it false, and the next Search reads again.
void TFrmFindHotSpot::Prepare()
{
    if (FPrepared || FPreparing)
        return;
    FPreparing = true;
    // Resets FPreparing on every way out, the early return and exceptions included; a flag left
    // set would make each later search put itself off again.
    const struct Guard {
        bool &flag;
        ~Guard() { flag = false; }
    } guard {FPreparing};

    SetStatus(QStringLiteral("Подготовка..."));
    // Clearing and filling the field changes its text, and without the blocker each change would
    // reach NeedSearch and start a search the user did not ask for.
    const QSignalBlocker blocker(FEdGroup);
    FEdGroup->clear();
    FPics.Clear();
    // The drawings are read on the catalogue's reader while the window
    // repaints; Esc stops reading.
    std::vector<TPic> pics;
    {
        TBusyOperation busy;
        const bool read = DmPartsBase()->Reader().Run(busy, [&pics](TCatalogReader::TSession &session) {
            TFbQuery &query = session.Query(PicturesSQL);
            for (query.Exec(); !query.Eof(); query.Next())
                pics.push_back({query.FieldByName(QStringLiteral("ID_DICTREE")).AsInteger(),
                                query.FieldByName(QStringLiteral("ID_PIC")).AsInteger(),
                                query.FieldByName(QStringLiteral("NAME")).AsString(),
                                query.FieldByName(QStringLiteral("MASTER")).AsString(),
                                query.FieldByName(QStringLiteral("MODEL")).AsString()});
        });
        // A partial list is dropped: the rows are still in the local vector and FPics stays empty,
        // so no search runs over half the drawings.
        if (!read) {
            SetStatus(QStringLiteral("Подготовка прервана."));
            return;
        }
    }
    for (TPic &pic : pics) {
        // MatchFixedString ignores letter case, so "Кабина" and "КАБИНА" share one entry. Search
        // compares in upper case and finds the drawings of both under it.
        if (FEdGroup->findText(pic.master, Qt::MatchFixedString) < 0)
            FEdGroup->addItem(pic.master);
        FPics.Add(std::make_unique<TPic>(std::move(pic)));
    }
    // The first entry added to an empty combo box becomes current; without this reset the searches
    // would be limited to that group.
    FEdGroup->setCurrentIndex(-1);
    FPrepared = true;
    SetStatus(QStringLiteral("Готово"));
}

// Filters the prepared drawings into the tree, grouped by master item. It returns early when a
// search is running, when the reading was interrupted or when the name is empty.
void TFrmFindHotSpot::Search()
{
    if (FRun)
        return;
    // FRun may already be false while a stopped search is still on the call stack. Starting now
    // would clear the tree under that loop, so the timer asks again a second later.
    if (FSearching || FPreparing) {
        // Asked from inside a search or the reading that yields to events:
        // search once they are over.
        FSearchTimer->start();
        return;
    }
    Prepare();
    if (!FPrepared)
        return;

    // MatchesMask respects letter case, so the masks and the names are both put in upper case.
    QString mask = FEdText->currentText().toUpper();
    if (mask.isEmpty()) {
        SetStatus(QStringLiteral("Введите название иллюстрации!"));
        return;
    }
    mask = Wrapped(mask);
    QString group = FEdGroup->currentText().toUpper();
    // With a current list entry the group must be equal to the text, so "Кабина" does not bring in
    // "Кабина правая". Without one the text is used as a mask and would match both.
    const bool exactGroup = !group.isEmpty() && FEdGroup->currentIndex() >= 0;
    if (!group.isEmpty() && !exactGroup)
        group = Wrapped(group);

    SetStatus(QStringLiteral("Поиск..."));
    FSearching = true;
    int count = 0;
    // The map points to nodes that the tree's clear() deletes. The two are emptied together,
    // before events can run, so GroupNode never meets a stale pointer.
    FGroups.clear();
    SetRun(true);
    FTreeView1->clear();
    FTreeView1->setUpdatesEnabled(false);
    {
        const QSignalBlocker blocker(FTreeView1);
        // Declared after the blocker and therefore destroyed before it, so the tree is expanded
        // while its signals are still blocked. It also runs when the loop is left by an exception.
        const struct Finally {
            TFrmFindHotSpot &form;
            ~Finally()
            {
                // The groups open once, at the end: a node added under an
                // open group lays out the whole tree again at the next
                // yield, which made long lists take minutes.
                form.FTreeView1->expandAll();
                form.FTreeView1->setUpdatesEnabled(true);
                form.FSearching = false;
            }
        } finally {*this};

        for (const TPic *pic : FPics) {
            // Yield may have run a slot that cleared FRun: a new edit, the stop button or the
            // closing of the dialog.
            if (!FRun)
                break;
            const QString master = pic->master.toUpper();
            // The condition reads as two cases: an exact group skips every other name, and a mask
            // skips what it does not match. An empty group text skips nothing.
            if (exactGroup ? master != group : !group.isEmpty() && !MatchesMask(master, group))
                continue;
            if (!MatchesMask(pic->name.toUpper(), mask))
                continue;
            ++count;
            QTreeWidgetItem *groupNode = GroupNode(pic->master);
            QTreeWidgetItem *node = NewNode(groupNode, pic->name, DrawingImage, pic->itemId, pic->model);
            // The first hit is selected at once, and the selection moves on if the drawing chosen
            // earlier turns up later. If that one is the third hit, the first is selected and then
            // the third. The blocked signals keep CheckSelected from replacing FChosenItemId
            // meanwhile.
            if (count == 1 || pic->itemId == FChosenItemId)
                FTreeView1->setCurrentItem(node);
            Yield();
        }
    }
    // FRun is still set only if the loop reached its end. Otherwise whoever stopped it has already
    // set a status, which must stay.
    if (FRun)
        SetStatus(QStringLiteral("Готово. Найдено %1 иллюстраций.").arg(count));
    SetRun(false);
    if (QTreeWidgetItem *selected = FTreeView1->currentItem()) {
        QTreeWidgetItem *parent = selected->parent();
        const int position =
            parent ? parent->indexOfChild(selected) : FTreeView1->indexOfTopLevelItem(selected);
        // For one of the first three drawings of a group the heading goes to the top, so that both
        // are in view: position 2 scrolls to the heading, position 3 to the drawing itself.
        FTreeView1->scrollToItem(position > 2 || !parent ? selected : parent,
                                 QAbstractItemView::PositionAtTop);
    }
    // The selection was made with signals blocked, so the OK button and the chosen id are brought
    // up to date here.
    CheckSelected();
}

QTreeWidgetItem *TFrmFindHotSpot::GroupNode(const QString &master)
{
    // A reference into the map: a new name gets a null entry, and the assignment below fills it in
    // place. Headings thus appear in the order of their first hit.
    QTreeWidgetItem *&node = FGroups[master];
    if (!node) {
        node = NewNode(nullptr, master, GroupImage, 0);
        FTreeView1->addTopLevelItem(node);
    }
    return node;
}

// Puts the search off until a second after the last change. Clearing FRun also ends a search under
// way, whose results the change has made out of date.
void TFrmFindHotSpot::NeedSearch()
{
    FSearchTimer->start();
    SetRun(false);
    SetStatus(QStringLiteral("Ожидание перед поиском..."));
}

// Ends a running search at its next check of FRun and cancels one still waiting on the timer. The
// status changes only if a search was really running.
void TFrmFindHotSpot::Stop()
{
    if (FRun)
        SetStatus(QStringLiteral("Поиск прерван."));
    SetRun(false);
    FSearchTimer->stop();
}

void TFrmFindHotSpot::CheckSelected()
{
    const QList<QTreeWidgetItem *> selected = FTreeView1->selectedItems();
    const int itemId = selected.isEmpty() ? 0 : selected.first()->data(0, ItemIdRole).toInt();
    FBtnOk->setEnabled(itemId != 0);
    // The last drawing chosen is kept when a heading or nothing is selected, so the next search
    // can select it again.
    if (itemId != 0)
        FChosenItemId = itemId;
}

void TFrmFindHotSpot::SetRun(bool run)
{
    FRun = run;
    FBtnStop->setVisible(run);
}

void TFrmFindHotSpot::SetStatus(const QString &text)
{
    FStatusPanel->setText(text);
}

void TFrmFindHotSpot::Yield()
{
    // A slot run from processEvents may come back here; the flag keeps event processing from
    // nesting.
    if (FYielding)
        return;
    FYielding = true;
    // Clicks, keys and timers are handled here, inside the caller's loop, so the caller must check
    // FRun again afterwards.
    QCoreApplication::processEvents();
    FYielding = false;
}

// Esc and the window's close button also end here, so a search is stopped however the dialog is
// dismissed.
void TFrmFindHotSpot::reject()
{
    Stop();
    QDialog::reject();
}

void TFrmFindHotSpot::EdTextChange()
{
    NeedSearch();
}

void TFrmFindHotSpot::EdGroupChange()
{
    NeedSearch();
}

void TFrmFindHotSpot::BtnAllClick()
{
    FEdText->setEditText(QStringLiteral("*"));
    // setEditText gives no signal when the text is already "*", so the search is asked for
    // directly. The mask contains "*" and is not wrapped; it matches every name.
    NeedSearch();
}

void TFrmFindHotSpot::SearchTimerTimer()
{
    FSearchTimer->stop();
    // On a false result the status is cleared, so that "Поиск..." does not stay after a search
    // that did not finish.
    if (!RunAtGuiEdge([this] { Search(); }))
        SetStatus(QString());
}

void TFrmFindHotSpot::PrepareTimeTimer()
{
    FPrepareTime->stop();
    if (!RunAtGuiEdge([this] { Prepare(); }))
        SetStatus(QString());
}

// On a drawing this confirms the choice like OK; on a group heading it limits the search to that
// group.
void TFrmFindHotSpot::TreeView1DblClick()
{
    CheckSelected();
    if (FBtnOk->isEnabled()) {
        BtnOkClick();
        return;
    }
    const QList<QTreeWidgetItem *> selected = FTreeView1->selectedItems();
    // Only a top-level node goes on, as its text is a group name.
    if (selected.isEmpty() || selected.first()->parent())
        return;
    const int index =
        FEdGroup->findText(selected.first()->text(0), Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index < 0)
        return;
    // Makes the heading the current entry, which Search then compares exactly. If it was current
    // already no signal comes, hence the explicit NeedSearch.
    FEdGroup->setCurrentIndex(index);
    NeedSearch();
}

void TFrmFindHotSpot::BtnOkClick()
{
    Stop();
    const QList<QTreeWidgetItem *> selected = FTreeView1->selectedItems();
    if (selected.isEmpty() || !FBtnOk->isEnabled())
        return;
    const QTreeWidgetItem *node = selected.first();
    // Stored before the dialog closes. The heading's text is the master's name, from which the
    // next dialog rebuilds the same two nodes.
    Remembered() = {FChosenItemId, node->text(0), node->parent() ? node->parent()->text(0) : QString(),
                    node->text(ModelColumn)};
    accept();
}

void TFrmFindHotSpot::BtnCancelClick()
{
    reject();
}

void TFrmFindHotSpot::BtnStopClick()
{
    Stop();
}

// Runs the dialog modally and returns the chosen item id, or 0 when it was cancelled. Without an
// owner the active window becomes the parent.
int FindHotSpot(QWidget *owner)
{
    TFrmFindHotSpot dialog(owner ? owner : QApplication::activeWindow());
    const int result = ExecDialog(&dialog);
    dialog.Stop();
    return result == QDialog::Accepted ? dialog.ChosenItemId() : 0;
}
