/*
 * Runs the detail search window: search fields on the left, and a two-level tree of found details
 * and the places that use them. The four code fields and the full number field mirror each other;
 * the side being typed in stays enabled, the other is disabled and shows the derived text. A
 * search turns the enabled fields, or a list of ids handed over by the plugin, into criteria,
 * reads the details through ReadFoundDetails and fills the tree. Selecting a row publishes its ids
 * through the plugin's shared values, which also supply the requests that FormShow and RefreshView
 * pick up.
 */
#include "FrmPartsDetSearchUnit.h"

#include "DetailReader.h"
#include "PartsDetSearchPlugin.h"

#include <BasketLine.h>
#include <BasketNote.h>
#include <BatchUpdate.h>
#include <CatalogDoubleClick.h>
#include <DmPartsBaseUnit.h>
#include <EnvUnit.h>
#include <FbQuery.h>
#include <FittedColumns.h>
#include <GuiEdge.h>
#include <HelpContext.h>
#include <KBusy.h>
#include <KDialogs.h>
#include <KEdit.h>
#include <PartsTreeView.h>
#include <PlexaUnit.h>
#include <RegStorageUnit.h>
#include <SearchLikePattern.h>
#include <TreeFramePanel.h>

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QStandardItemModel>
#include <QVBoxLayout>

namespace {

// On a top-level row this role holds id_detail, on a child row id_dictree, so a reader must know
// the row's level first. The roles are set on the item of column 0 alone.
constexpr int TagRole = Qt::UserRole + 1;
// This role and the next are set on place rows only.
constexpr int SpotRole = Qt::UserRole + 2;
constexpr int OptionRole = Qt::UserRole + 3;
// Must agree with the header captions and with the number of texts given to NewRow for both kinds
// of row.
constexpr int ColumnCount = 6;

// Indexed by TDetCode, like the hints below and DetCodeMaxLength, so the order of all three must
// stay the same.
const std::array<QString, DetCodeCount> CodeCaptions {
    QStringLiteral("Модель"), QStringLiteral("Технологический номер"), QStringLiteral("Индекс"),
    QStringLiteral("Доп. обозначение KQ")};
const std::array<QString, DetCodeCount> CodeHints {
    QStringLiteral("Длина 5 символов"), QStringLiteral("Длина 8 символов"), QStringLiteral("Длина 2 символа"),
    QStringLiteral("Длина 2 символа")};

// Clears a field's text and its recent values.
void ClearField(QComboBox *field)
{
    // Typed text need not belong to a list item, so the list and the edit text are cleared
    // separately.
    field->clear();
    field->clearEditText();
}

// The window's normal colour, or the tooltip background for a field whose
// text follows another field.
void SetFieldColour(QComboBox *field, bool normal)
{
    // The colour comes from the application's palette, not from the field's own, which may still
    // hold the other colour from an earlier call.
    const QPalette &application = QApplication::palette();
    QPalette palette = field->palette();
    palette.setColor(QPalette::All, QPalette::Base,
                     application.color(normal ? QPalette::Base : QPalette::ToolTipBase));
    field->setPalette(palette);
}

// Keeps the enabled state and the colour in step. Search relies on the enabled state to tell typed
// fields from derived ones.
void SetFieldState(QComboBox *field, bool enabled)
{
    field->setEnabled(enabled);
    SetFieldColour(field, enabled);
}

QString Text(const QComboBox *field)
{
    return field->currentText();
}

// The date column of a place: "c <date1>" and "  до <date2>", each when set.
QString NoticeDates(const QDate &date1, const QDate &date2)
{
    const QLocale locale;
    QString dates;
    // With only the second date set, the text starts with the two spaces of "  до ".
    if (date1.isValid())
        dates = QString(QStringLiteral("c ") + locale.toString(date1, QLocale::ShortFormat));
    if (date2.isValid())
        dates += QString(QStringLiteral("  до ") + locale.toString(date2, QLocale::ShortFormat));
    return dates;
}

// The items have no owner yet; the caller must hand the row to appendRow, which passes them to the
// model.
QList<QStandardItem *> NewRow(const QStringList &texts)
{
    QList<QStandardItem *> row;
    for (const QString &text : texts) {
        auto *item = new QStandardItem(text);
        item->setEditable(false);
        row << item;
    }
    return row;
}

} // namespace

TFrmPartsDetSearch::TFrmPartsDetSearch(TPartsDetSearchPlugin &plugin) : FPlugin(plugin)
{
    setObjectName(QStringLiteral("FrmPartsDetSearch"));
    setWindowTitle(GetViewName());
    SetHelpContext(this, ViewHelpContext);

    // The tree and the left panel must both exist before the frame panel, which takes them as
    // arguments.
    CreateDetTree();
    QWidget *leftPanel = CreateLeftPanel();
    // FormCreate: the catalogue tree, or a note that it cannot be shown.
    FTreeFrame = new TTreeFramePanel(leftPanel, FDetTree, FPlugin.PanelWidths(), this);
    FTreeFrame->TreeSplitter()->setObjectName(QStringLiteral("Splitter2"));
    FTreeFrame->NoTreeLabel()->setObjectName(QStringLiteral("Label1"));
}

TFrmPartsDetSearch::~TFrmPartsDetSearch() = default;

// FLeftPanel and its vertical layout must exist already, and fields appear in the order of the
// calls. A maxLength of 0 sets no limit; a positive one also cuts text that the code puts into the
// field, not just typing.
QComboBox *TFrmPartsDetSearch::AddField(const QString &caption, const QString &name, int maxLength,
                                        const QString &hint)
{
    auto *layout = static_cast<QVBoxLayout *>(FLeftPanel->layout());
    auto *label = new QLabel(caption, FLeftPanel);
    layout->addWidget(label);
    auto *field = new QComboBox(FLeftPanel);
    field->setObjectName(name);
    field->setEditable(true);
    // Without this, Enter would add the typed text to the list by itself; here the recent values
    // are added by Search.
    field->setInsertPolicy(QComboBox::NoInsert);
    field->setToolTip(hint);
    if (maxLength > 0)
        field->lineEdit()->setMaxLength(maxLength);
    label->setBuddy(field);
    layout->addWidget(field);
    // The combo box has the focus and hands keys and focus changes to its
    // line edit.
    field->installEventFilter(this);
    connect(field->lineEdit(), &QLineEdit::returnPressed, this,
            GuiEdge(this, &TFrmPartsDetSearch::EdKeyEnter));
    return field;
}

QWidget *TFrmPartsDetSearch::CreateLeftPanel()
{
    FLeftPanel = new QWidget;
    FLeftPanel->setObjectName(QStringLiteral("LeftPanel"));
    FLeftPanel->setMinimumWidth(150);
    auto *layout = new QVBoxLayout(FLeftPanel);
    layout->setContentsMargins(4, 4, 4, 4);
    QFont bold = FLeftPanel->font();
    bold.setBold(true);

    auto *criteria = new QLabel(QStringLiteral("Критерии поиска"), FLeftPanel);
    criteria->setFont(bold);
    layout->addWidget(criteria);
    for (int i = 0; i < DetCodeCount; ++i) {
        QComboBox *field = AddField(CodeCaptions[i], QStringLiteral("EdCode%1").arg(i + 1),
                                    DetCodeMaxLength[i], QString(CodeHints[i] + u'\n' + WildcardHint()));
        FEdCode[i] = field;
        const auto change = [this] { EdCodeChange(); };
        // textEdited and textActivated report what the user does, not setEditText. The handlers
        // can therefore write to the mirrored fields without setting off each other's handlers in
        // an endless loop.
        connect(field->lineEdit(), &QLineEdit::textEdited, this, change);
        connect(field, &QComboBox::textActivated, this, change);
    }
    // The limit of 19 fits the longest composed number: 5 + 1 + 8 + 1 + 2 + 2 characters, dashes
    // included.
    FEdInteg =
        AddField(QStringLiteral("Полный номер детали"), QStringLiteral("EdInteg"), DetFullCodeMaxLength,
                 QString(QStringLiteral("Поиск по совмещённому коду\n"
                                        "Формат: КОД1-КОД2-КОД3-КОД4\n"
                                        "Максимальное количество символов 5-8-2-2\n")
                         + WildcardHint()));
    connect(FEdInteg->lineEdit(), &QLineEdit::textEdited, this,
            GuiEdge(this, &TFrmPartsDetSearch::EdIntegChange));
    connect(FEdInteg, &QComboBox::textActivated, this, GuiEdge(this, &TFrmPartsDetSearch::EdIntegChange));
    FEdName = AddField(QStringLiteral("Название детали"), QStringLiteral("EdName"), 0, WildcardHint());
    // The name takes no part in the mirroring of the number fields, so a change only affects the
    // search button.
    connect(FEdName->lineEdit(), &QLineEdit::textEdited, this,
            GuiEdge(this, &TFrmPartsDetSearch::CheckCondition));
    connect(FEdName, &QComboBox::textActivated, this, GuiEdge(this, &TFrmPartsDetSearch::CheckCondition));

    layout->addSpacing(8);
    auto *load = new QLabel(QStringLiteral("Загрузить записи"), FLeftPanel);
    load->setFont(bold);
    layout->addWidget(load);
    auto *limitRow = new QHBoxLayout;
    auto *limitLabel = new QLabel(QStringLiteral("Количество записей"), FLeftPanel);
    limitRow->addWidget(limitLabel);
    // Any text can be typed here; LimitValue checks it when a search starts.
    FLimit = new QLineEdit(QString::number(DefaultLimit), FLeftPanel);
    FLimit->setObjectName(QStringLiteral("Limit"));
    FLimit->setToolTip(QStringLiteral("Условиям поиска может удовлетворять много деталей.\n"
                                      "Это значение ограничивает выборку\n"
                                      "указанным количеством первых записей."));
    limitLabel->setBuddy(FLimit);
    limitRow->addWidget(FLimit);
    layout->addLayout(limitRow);

    auto *buttons = new QHBoxLayout;
    FBtnClear = new QPushButton(QStringLiteral("Очистить"), FLeftPanel);
    FBtnClear->setObjectName(QStringLiteral("BtnClear"));
    FBtnClear->setToolTip(QStringLiteral("Очистить все поля"));
    FBtnClear->setIcon(style()->standardIcon(QStyle::SP_DialogResetButton));
    FBtnDetSearch = new QPushButton(QStringLiteral("Поиск"), FLeftPanel);
    FBtnDetSearch->setObjectName(QStringLiteral("BtnDetSearch"));
    FBtnDetSearch->setToolTip(QStringLiteral("Выполнить поиск"));
    FBtnDetSearch->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    // All fields start empty, so the button waits for CheckCondition to find some text.
    FBtnDetSearch->setEnabled(false);
    buttons->addWidget(FBtnClear);
    buttons->addWidget(FBtnDetSearch);
    layout->addLayout(buttons);
    connect(FBtnClear, &QPushButton::clicked, this, GuiEdge(this, &TFrmPartsDetSearch::BtnClearClick));
    connect(FBtnDetSearch, &QPushButton::clicked, this,
            GuiEdge(this, &TFrmPartsDetSearch::BtnDetSearchClick));

    FLabel3 = new QLabel(QStringLiteral("Количество деталей, удовлетворяющих условиям поиска, больше чем "
                                        "количество отображаемых записей. Уточните условия поиска."),
                         FLeftPanel);
    FLabel3->setObjectName(QStringLiteral("Label3"));
    FLabel3->setWordWrap(true);
    FLabel3->hide();
    layout->addWidget(FLabel3);
    layout->addStretch(1);
    return FLeftPanel;
}

void TFrmPartsDetSearch::CreateDetTree()
{
    FDetTree = new TPartsTreeView;
    FDetTree->setObjectName(QStringLiteral("DetTree"));
    FDetModel = new QStandardItemModel(0, ColumnCount, FDetTree);
    // Each caption serves both levels of the tree: the part before the slash is for a detail, the
    // part after it for a place. The last three columns are filled for places only.
    FDetModel->setHorizontalHeaderLabels({QStringLiteral("Название детали / Применяемость"),
                                          QStringLiteral("Полный номер детали / Семейство"),
                                          QStringLiteral("Вкл. в запч. / Поз."), QStringLiteral("Кол-во"),
                                          QStringLiteral("Описание"), QStringLiteral("Дата извещения")});
    FDetTree->setModel(FDetModel);
    FDetTree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FDetTree->setSelectionBehavior(QAbstractItemView::SelectRows);
    FDetTree->setSelectionMode(QAbstractItemView::SingleSelection);
    FDetTree->setContextMenuPolicy(Qt::CustomContextMenu);
    SetHelpContext(FDetTree, DetTreeHelpContext);

    FPopupMenu1 = new QMenu(FDetTree);
    FPopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    QAction *addDetail = FPopupMenu1->addAction(QStringLiteral("Добавить деталь в Корзину"));
    addDetail->setObjectName(QStringLiteral("AddDetail"));
    connect(addDetail, &QAction::triggered, this, GuiEdge(this, &TFrmPartsDetSearch::AddDetailClick));

    // The selection model belongs to the model set above, so this connection has to come after
    // setModel.
    connect(FDetTree->selectionModel(), &QItemSelectionModel::currentChanged, this,
            GuiEdge(this, &TFrmPartsDetSearch::SelectDetTreeItem));
    // Clicking the row that is already current changes no index, so this second connection
    // publishes its ids again.
    connect(FDetTree, &QTreeView::clicked, this, GuiEdge(this, &TFrmPartsDetSearch::SelectDetTreeItem));
    connect(FDetTree, &QTreeView::doubleClicked, this, GuiEdge(this, &TFrmPartsDetSearch::DetTreeDblClick));
    OnEnterKey(FDetTree, [this] { DetTreeDblClick(); });
    connect(FDetTree, &QWidget::customContextMenuRequested, this,
            GuiEdge(this, &TFrmPartsDetSearch::DetTreeContextMenu));
    // Only the first ColumnSettings columns have a stored width; these are the defaults to start
    // from.
    QList<int> widths;
    for (int i = 0; i < TPartsDetSearchPlugin::ColumnSettings; ++i)
        widths << FPlugin.ColumnWidth(i).Def();
    FDetColumns = new TFittedColumns(FDetTree, widths, this);
    connect(FDetColumns, &TFittedColumns::UserResized, this,
            GuiEdge(this, &TFrmPartsDetSearch::DetTreeHeaderColumnResize));
}

// Completes a number field when the user leaves it. The event is observed, not consumed: it goes
// on to the base class in every case, so the combo box still handles its own loss of focus.
bool TFrmPartsDetSearch::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusOut) {
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        // Opening a field's drop-down or leaving the window does not leave
        // the field.
        if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason) {
            for (int i = 0; i < DetCodeCount; ++i)
                if (watched == FEdCode[i])
                    RunAtGuiEdge([this, i] { EdCodeExit(TDetCode(i)); });
            if (watched == FEdInteg)
                RunAtGuiEdge([this] { EdIntegExit(); });
        }
    }
    return TPlexaView_KeepAlive::eventFilter(watched, event);
}

void TFrmPartsDetSearch::FormShow()
{
    FTreeFrame->RestoreWidths();
    // A width of the user's is kept; the others fit the results.
    for (int i = 0; i < TPartsDetSearchPlugin::ColumnSettings; ++i)
        if (!FPlugin.ColumnWidth(i).IsDefault())
            FDetColumns->SetUserWidth(i, FPlugin.ColumnWidth(i).Value());

    // A group left by the plugin is a request for a new search. The flag is cleared before the
    // search starts, so one assignment gives one search and showing the window again does not
    // repeat it.
    TEnvStrings &group = FPlugin.Group();
    if (group.Assigned()) {
        group.SetAssigned(false);
        NewSearch();
    }
}

void TFrmPartsDetSearch::RefreshView()
{
    TEnvStrings &details = FPlugin.DetailList();
    if (details.Assigned()) {
        // Cleared first, as in FormShow, so that a later refresh does not run the same request
        // again.
        details.SetAssigned(false);
        QList<qint32> ids;
        // A line that is not a number becomes id 0, as toInt returns 0 on failure.
        for (const QString &line : details.Value())
            ids << line.toInt();
        SearchDetails(ids);
    }
}

// Field helpers ---------------------------------------------------------------

TDetCodes TFrmPartsDetSearch::Codes() const
{
    TDetCodes codes;
    for (int i = 0; i < DetCodeCount; ++i)
        codes[i] = Text(FEdCode[i]);
    return codes;
}

// Enables the button when at least one of the six search fields holds text. Disabled fields count
// too; the row limit does not.
void TFrmPartsDetSearch::CheckCondition()
{
    bool any = !Text(FEdInteg).isEmpty() || !Text(FEdName).isEmpty();
    for (const QComboBox *field : FEdCode)
        any = any || !Text(field).isEmpty();
    FBtnDetSearch->setEnabled(any);
}

// An empty piece shows as "*": "21*" in the first field alone gives "21*-*-**". The number is
// therefore never empty, even when all pieces are.
void TFrmPartsDetSearch::SetValFullCode()
{
    FEdInteg->setEditText(ComposeFullCode(Codes()));
}

// The full number can be typed only while all four pieces are empty. When called after
// SetValFullCode, it also removes the "*-*-**" composed from four empty pieces, which would
// otherwise count as a condition.
void TFrmPartsDetSearch::SetFullCode()
{
    const TDetCodes codes = Codes();
    const bool enabled =
        std::all_of(codes.begin(), codes.end(), [](const QString &code) { return code.isEmpty(); });
    SetFieldState(FEdInteg, enabled);
    if (enabled)
        ClearField(FEdInteg);
}

// The reverse of SetFullCode: text in the full number disables all pieces, and an empty full
// number enables them and clears what was split into them.
void TFrmPartsDetSearch::SetCodes()
{
    const bool enabled = Text(FEdInteg).isEmpty();
    for (QComboBox *field : FEdCode) {
        SetFieldState(field, enabled);
        if (enabled)
            ClearField(field);
    }
}

// For "2101-1000-01A" the fields receive "2101", "1000", "01" and "A". ClearField also drops the
// pieces' recent values, so their lists start again.
void TFrmPartsDetSearch::SubValFullCode()
{
    const TDetCodes codes = SplitFullCode(Text(FEdInteg));
    for (int i = 0; i < DetCodeCount; ++i) {
        ClearField(FEdCode[i]);
        FEdCode[i]->setEditText(codes[i]);
    }
}

// Completes the pieces first and then rebuilds the full number from them, so both sides show the
// same wildcards. A typed "2101-1000", already split, becomes "2101*" and "1000*" and then
// "2101*-1000*-**".
void TFrmPartsDetSearch::CheckSubVal()
{
    for (int i = 0; i < DetCodeCount; ++i)
        FEdCode[i]->setEditText(CheckValCode(Text(FEdCode[i]), DetCodeMaxLength[i]));
    SetValFullCode();
}

// Going through the button gives Enter and a requested search the same path as a click, and
// nothing happens while the button is disabled.
void TFrmPartsDetSearch::CheckBeginSearch()
{
    if (FBtnDetSearch->isEnabled())
        FBtnDetSearch->click();
}

void TFrmPartsDetSearch::NewSearch()
{
    // A full number typed before had disabled the code fields.
    for (QComboBox *field : FEdCode) {
        ClearField(field);
        SetFieldState(field, true);
    }
    ClearField(FEdInteg);
    // The group's lines are joined into one number, and stray line ends inside them are removed.
    QString number = FPlugin.Group().Value().join(QString());
    number.remove(u'\r');
    number.remove(u'\n');
    // The added "*" makes this a search by beginning. The field takes 8 characters, so a number of
    // 8 loses the "*" again and is compared for equality.
    FEdCode[int(TDetCode::Code2)]->setEditText(QString(number + u'*'));
    CheckCondition();
    // The full number is composed before SetFullCode disables its field, so it shows the requested
    // number as derived text.
    SetValFullCode();
    SetFullCode();
    // Must stay last: it reads the button's state and starts the search from the fields as they
    // are now.
    CheckBeginSearch();
}

// Field events ----------------------------------------------------------------

// The button's state is checked once the full number has followed the
// pieces, so that emptying the last piece disables it.
void TFrmPartsDetSearch::EdCodeChange()
{
    SetValFullCode();
    SetFullCode();
    CheckCondition();
}

void TFrmPartsDetSearch::EdIntegChange()
{
    CheckCondition();
    // The first typed character disables the pieces, and SubValFullCode then fills them from the
    // text. The order matters, because SetCodes decides by the full number and clears the pieces
    // when it is empty.
    SetCodes();
    SubValFullCode();
}

// "21" left in the five-character field becomes "21*", and the full number follows as "21*-*-**"
// if the other pieces are empty.
void TFrmPartsDetSearch::EdCodeExit(TDetCode code)
{
    QComboBox *field = FEdCode[int(code)];
    field->setEditText(CheckValCode(Text(field), DetCodeMaxLength[int(code)]));
    SetValFullCode();
}

void TFrmPartsDetSearch::EdIntegExit()
{
    // An empty full number has nothing to complete, so the pieces are left as they are.
    if (!Text(FEdInteg).isEmpty())
        CheckSubVal();
}

// Enter does not take the focus away from the field, so the completion done on leaving it is
// repeated here before the search reads the text.
void TFrmPartsDetSearch::EdKeyEnter()
{
    CheckSubVal();
    CheckBeginSearch();
}

// Clears the six search fields with their recent values and empties the tree; the row limit stays.
// SearchDetails calls it too, so a step added here also runs before a search by ids.
void TFrmPartsDetSearch::BtnClearClick()
{
    for (QComboBox *field : FEdCode) {
        ClearField(field);
        SetFieldState(field, true);
    }
    ClearField(FEdInteg);
    SetFieldState(FEdInteg, true);
    ClearField(FEdName);
    FDetModel->removeRows(0, FDetModel->rowCount());
    CheckCondition();
}

// Search ----------------------------------------------------------------------

void TFrmPartsDetSearch::BtnDetSearchClick()
{
    RunAtGuiEdge([this] { Search(); });
}

// " 50 " gives 50. Text that is not a number, a value beyond the range of int, zero or a negative
// number gives DefaultLimit, which is also written to the field so that the user sees the limit in
// force.
int TFrmPartsDetSearch::LimitValue()
{
    bool ok = false;
    const int limit = FLimit->text().trimmed().toInt(&ok);
    if (ok && limit > 0)
        return limit;
    FLimit->setText(QString::number(DefaultLimit));
    return DefaultLimit;
}

void TFrmPartsDetSearch::Search()
{
    std::vector<QComboBox *> fields(FEdCode.begin(), FEdCode.end());
    fields.push_back(FEdInteg);
    fields.push_back(FEdName);
    for (QComboBox *field : fields) {
        const QString text = Text(field);
        // What AddRecent returns becomes the field's text, so this loop has to run before the
        // criteria are built from the fields.
        if (!text.isEmpty())
            field->setEditText(AddRecent(text, field, RecentValues));
    }

    TDetSearchQuery criteria;
    if (const QString name = Text(FEdName); !name.isEmpty())
        criteria.AddName(
            name, DmPartsBase()->SearchColumns().Folded(QStringLiteral("detail"), QStringLiteral("name")));
    // Disabled fields are skipped because their text only mirrors the other side; adding it would
    // put the same number into the query twice.
    for (int i = 0; i < DetCodeCount; ++i)
        if (FEdCode[i]->isEnabled() && !Text(FEdCode[i]).isEmpty())
            criteria.AddCode(TDetCode(i), Text(FEdCode[i]));
    if (FEdInteg->isEnabled() && !Text(FEdInteg).isEmpty())
        criteria.AddFullCode(Text(FEdInteg));
    ShowFound(criteria, LimitValue());
}

void TFrmPartsDetSearch::SearchDetails(const QList<qint32> &ids)
{
    BtnClearClick();
    // Built from the ids alone, so the row limit is the only field that still plays a part.
    TDetSearchQuery criteria;
    criteria.AddDetails(ids);
    // The limit is raised to the length of the list when that is greater: 300 ids with a limit of
    // 100 are read with 300, so none is cut off.
    ShowFound(criteria, std::max(LimitValue(), int(ids.size())));
    // One detail: its places at once.
    if (FDetModel->rowCount() == 1)
        FDetTree->expand(FDetModel->index(0, 0));
}

// Replaces the contents of the tree with the details found, at most limit of them. The braces end
// the batch update and the busy state before the label, the focus and the message box are dealt
// with.
void TFrmPartsDetSearch::ShowFound(const TDetSearchQuery &criteria, int limit)
{
    FLabel3->hide();
    bool overflow = false;
    bool stopped = false;
    {
        // Esc stops reading; the details read so far stay.
        TBusyOperation busy;
        const TBatchUpdate batch(FDetTree);
        FDetModel->removeRows(0, FDetModel->rowCount());
        std::vector<TFoundDetail> details;
        // One detail more than the limit is requested to learn whether others exist: with 100, a
        // 101st detail sets overflow and is not shown. The sum is made in 64 bits because limit
        // may be the largest int.
        stopped = !ReadFoundDetails(busy, criteria, qint64(limit) + 1, details);
        int added = 0;
        for (const TFoundDetail &detail : details) {
            if (added == limit) {
                overflow = true;
                break;
            }
            QList<QStandardItem *> row =
                NewRow({detail.Name, detail.FullNumber,
                        detail.SparePart ? QStringLiteral("Да") : QStringLiteral("Нет"), QString(), QString(),
                        QString()});
            row.first()->setData(detail.Id, TagRole);
            FDetModel->appendRow(row);
            AddPlaces(*row.first(), detail.Places);
            ++added;
        }
    }
    FLabel3->setVisible(overflow);
    // An incomplete list keeps the focus where it is. After a stop, an empty list does not prove
    // that nothing matches, so the message below would be wrong.
    if (overflow || stopped)
        return;
    FDetTree->setFocus();
    if (FDetModel->rowCount() == 0)
        MessageDlg(QStringLiteral("Не найдено ни одной записи! Уточните критерии поиска!"), mtInformation,
                   {mbOK});
}

// The places become children of the detail's column 0 item, in the order in which they were read.
void TFrmPartsDetSearch::AddPlaces(QStandardItem &detailRow, const std::vector<TFoundPlace> &places)
{
    TDmPartsBase *dm = DmPartsBase();
    for (const TFoundPlace &place : places) {
        QList<QStandardItem *> row =
            NewRow({QString(place.Value + QStringLiteral(" [") + place.Value2 + u']'), place.Master,
                    place.Caption, place.Quantity ? QString::number(*place.Quantity) : QString(), place.Descr,
                    NoticeDates(place.Date1, place.Date2)});
        // The image for a closed group is replaced by the open one; other images stay as the group
        // gives them.
        const int image = dm->GetImageIndex(place.Group);
        row.first()->setIcon(dm->TreeIcons().Icon(
            image == TDmPartsBase::ClosedGroupImage ? TDmPartsBase::OpenGroupImage : image));
        row.first()->setData(place.Item, TagRole);
        row.first()->setData(place.Spot, SpotRole);
        row.first()->setData(place.Option, OptionRole);
        detailRow.appendRow(row);
    }
}

// Results ---------------------------------------------------------------------

QStandardItem *TFrmPartsDetSearch::FocusedRow() const
{
    // The user may have clicked in any column, but the ids and the children belong to column 0, so
    // the index is moved there first.
    const QModelIndex current = FDetTree->currentIndex();
    return current.isValid() ? FDetModel->itemFromIndex(current.siblingAtColumn(0)) : nullptr;
}

// The tree has two levels, so one step up from a place reaches its detail; a detail row is
// returned itself, and null when no row is current.
QStandardItem *TFrmPartsDetSearch::FocusedDetailRow() const
{
    QStandardItem *row = FocusedRow();
    return row && row->parent() ? row->parent() : row;
}

void TFrmPartsDetSearch::SelectDetTreeItem()
{
    // With no current row, as after the tree is emptied, the values published last stay as they
    // are.
    QStandardItem *row = FocusedRow();
    if (!row)
        return;
    const bool place = row->parent() != nullptr;
    // A detail row marks the catalogue item as not assigned, but leaves the hot spot and the
    // option at their last values.
    FPlugin.CatItem().SetAssigned(place);
    if (place) {
        FPlugin.CatItem().SetValue(row->data(TagRole).toInt());
        FPlugin.HotSpot().Set(row->data(SpotRole).toInt());
        FPlugin.DetOption().Set(row->data(OptionRole).toInt());
        // Comes after the item, hot spot and option are set, so the tree frame is not prompted
        // while they still belong to different places.
        FTreeFrame->Nudge();
    }
    // For a place this is the id of the parent detail, so the detail is published at both levels.
    FPlugin.Detail().Set(FocusedDetailRow()->data(TagRole).toInt());
}

void TFrmPartsDetSearch::DetTreeDblClick()
{
    const QModelIndex current = FDetTree->currentIndex();
    if (!current.isValid())
        return;
    // The catalogue's own action comes first; the row is expanded or collapsed only when that
    // returns false.
    if (RunCatalogDoubleClick(FPlugin.App(), FDetTree))
        return;
    const QModelIndex first = current.siblingAtColumn(0);
    FDetTree->setExpanded(first, !FDetTree->isExpanded(first));
}

// The current row decides whether the menu opens, and it does so for details only. The position,
// given relative to the viewport, just places the menu.
void TFrmPartsDetSearch::DetTreeContextMenu(const QPoint &position)
{
    const QStandardItem *row = FocusedRow();
    if (row && !row->parent())
        FPopupMenu1->popup(FDetTree->viewport()->mapToGlobal(position));
}

void TFrmPartsDetSearch::AddDetailClick()
{
    const QStandardItem *row = FocusedDetailRow();
    // Both a current row and a published detail are needed; without either, nothing is added to
    // the basket.
    if (!row || !FPlugin.Detail().Assigned())
        return;
    // FocusedDetailRow returns a top-level row, so its row number is valid for the model itself,
    // and column 1 there holds the full number.
    const int at = row->row();
    const int quantity = AddDetailToBasket(FPlugin.Details().EditValue(), row->data(TagRole).toInt(),
                                           row->text(), FDetModel->item(at, 1)->text());
    ShowAddedToBasket(this, row->text(), quantity);
}

void TFrmPartsDetSearch::DetTreeHeaderColumnResize(int column, int width)
{
    // Columns from ColumnSettings on have no stored width, so resizing them is not remembered. A
    // width stored here is what FormShow applies again.
    if (column < TPartsDetSearchPlugin::ColumnSettings)
        FPlugin.ColumnWidth(column).SetValue(width);
}
