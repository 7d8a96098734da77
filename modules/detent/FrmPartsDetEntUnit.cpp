/*
 * Lists makers and shows the properties and logo of the chosen one. RefreshView fills the list
 * from the plug-in's values, BtnEntSearchClick from the search fields; both go through FillEntList
 * and then FocusFirstEnt, which chooses the top row. Keys and clicks in the list arrive through
 * eventFilter. Each choice ends in DoSelectItem, which fills the properties and then writes the id
 * to the plug-in's Ent value. FChosenEnt stops a repeated choice and FFirstEnt spares a query for
 * a detail's first maker, so the properties must be cleared before the list is refilled.
 */
#include "FrmPartsDetEntUnit.h"

#include "EntLogo.h"
#include "LogoPicture.h"
#include "PartsDetEntPlugin.h"

#include <BatchUpdate.h>
#include <BoldCaption.h>
#include <DmPartsBaseUnit.h>
#include <EnvUnit.h>
#include <FbAccess.h>
#include <FittedColumns.h>
#include <GuiEdge.h>
#include <HelpContext.h>
#include <KDialogs.h>
#include <KEdit.h>
#include <PreparedQueries.h>
#include <RegStorageUnit.h>
#include <SearchLikePattern.h>
#include <StoredSplitter.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSplitter>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// A maker's properties from a row of enterprise.
TEntProperties ReadEntProperties(const TFbQuery &row)
{
    // The row must carry all five columns read here. DetailMakersSQL and the statement in
    // FillPropEnt select them; the statements of the searches leave out ent_pic, so their rows
    // cannot be passed in.
    TEntProperties properties;
    properties.id = row.FieldByName(QStringLiteral("id_ent")).AsInteger();
    properties.entNum = row.FieldByName(QStringLiteral("ent_num")).AsString();
    properties.name = row.FieldByName(QStringLiteral("name")).AsString();
    properties.addr = row.FieldByName(QStringLiteral("addr1")).AsString();
    // A null ent_pic leaves logo without a value, which FillPropEnt takes as no logo and passes
    // over silently. A stored picture that cannot be decoded is a different case and is reported.
    if (const TFbField picture = row.FieldByName(QStringLiteral("ent_pic")); !picture.IsNull())
        properties.logo = picture.AsBytes();
    return properties;
}

// A detail and its makers by name: one row with null maker columns when it
// has none, no row when there is no such detail.
const QString DetailMakersSQL =
    QStringLiteral("select d.code1, d.code2, d.code3, d.code4, d.name as detail_name,"
                   " e.id_ent, e.name, e.ent_num, e.addr1, e.ent_pic from detail d"
                   " left join det4ent de on de.id_detail = d.id_detail"
                   " left join enterprise e on e.id_ent = de.id_ent"
                   " where d.id_detail = :id_detail order by e.name");

const int ViewHelpContext = 110;
const int SearchHelpContext = 130;
const int RecentSearches = 10;
// Limits what can be typed as a code and also decides, in EdEntNumExit, whether a code is short
// enough to be treated as a beginning.
const int EntNumLength = 5;

// Row numbers of FPropEntList. They must follow the order of the captions in CreatePropSide, and a
// new row also needs a larger row count there and its own line in FillPropEnt.
enum PropRow { EntNumRow = 0, NameRow = 1, AddrRow = 2 };

QComboBox *NewSearchField(const QString &objectName, const QString &hint, QWidget *parent)
{
    auto *field = new QComboBox(parent);
    field->setObjectName(objectName);
    field->setEditable(true);
    // Enter starts a search in these fields, and by default the combo box would also insert the
    // text itself. Entries are added by BtnEntSearchClick instead, through AddRecent.
    field->setInsertPolicy(QComboBox::NoInsert);
    field->setToolTip(QString(hint + u'\n' + WildcardHint()));
    return field;
}

QLineEdit *DetailField(const QString &objectName, QWidget *parent)
{
    auto *field = new QLineEdit(parent);
    field->setObjectName(objectName);
    field->setReadOnly(true);
    field->setToolTip(
        QStringLiteral("Приведённые ниже предприятия являются\nпроизводителями данной детали."));
    SetTooltipColours(field);
    return field;
}

} // namespace

// The panels are built first because they assign the widgets that the connections and event
// filters at the end use. FQueries works on the same database and read transaction as the one-off
// queries in FillEntList.
TFrmPartsDetEnt::TFrmPartsDetEnt(TPartsDetEntPlugin &plugin)
    : FPlugin(plugin),
      FQueries(std::make_unique<TPreparedQueries>(DmPartsBase()->Database(), DmPartsBase()->TrRead()))
{
    setObjectName(QStringLiteral("FrmPartsDetEnt"));
    SetHelpContext(this, ViewHelpContext);

    QWidget *leftPanel = CreateLeftPanel();
    auto *right = new QSplitter(Qt::Vertical);
    right->setObjectName(QStringLiteral("Splitter2"));
    right->setChildrenCollapsible(false);
    right->addWidget(CreateDetailSide());
    right->addWidget(CreatePropSide());
    // Extra height goes to the list, while the properties below keep theirs.
    right->setStretchFactor(0, 1);
    right->setStretchFactor(1, 0);
    // The splitter is handed the plug-in's stored width setting; FormShow later asks it to restore
    // the width.
    FSplitter1 = new TStoredSplitter(leftPanel, right, *FPlugin.LeftPanelWidth(), this);
    FSplitter1->setObjectName(QStringLiteral("Splitter1"));

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(FSplitter1);

    for (QComboBox *field : {FEdEntNum, FEdName}) {
        // Both fields share their handlers: text in either one enables the button, and Enter in
        // either one starts the search.
        connect(field, &QComboBox::editTextChanged, this, GuiEdge(this, &TFrmPartsDetEnt::EdEntNumChange));
        connect(field->lineEdit(), &QLineEdit::returnPressed, this,
                GuiEdge(this, &TFrmPartsDetEnt::EdEntNumKeyPress));
    }
    connect(FBtnEntSearch, &QPushButton::clicked, this, GuiEdge(this, &TFrmPartsDetEnt::BtnEntSearchClick));
    FEdEntNum->installEventFilter(this);
    // Two filters are needed for the list: key events go to the list itself, mouse events to its
    // viewport.
    FEntList->installEventFilter(this);
    FEntList->viewport()->installEventFilter(this);
}

QWidget *TFrmPartsDetEnt::CreateLeftPanel()
{
    FLeftPanel = new QWidget(this);
    FLeftPanel->setObjectName(QStringLiteral("LeftPanel"));
    FLeftPanel->setMinimumWidth(150);
    SetHelpContext(FLeftPanel, SearchHelpContext);
    auto *panel = new QVBoxLayout(FLeftPanel);

    panel->addWidget(BoldCaption(QStringLiteral(" Поиск изготовителей"), FLeftPanel));
    auto *box = new QFrame(FLeftPanel);
    box->setFrameShape(QFrame::StyledPanel);
    box->setFrameShadow(QFrame::Sunken);
    auto *fields = new QVBoxLayout(box);
    fields->addWidget(new QLabel(QStringLiteral("Код изготовителя по ТРЕЗу"), box));
    FEdEntNum = NewSearchField(QStringLiteral("EdEntNum"), QStringLiteral("Поиск по коду изготовителя"), box);
    FEdEntNum->lineEdit()->setMaxLength(EntNumLength);
    fields->addWidget(FEdEntNum);
    fields->addWidget(new QLabel(QStringLiteral("Название изготовителя"), box));
    FEdName = NewSearchField(QStringLiteral("EdName"), QStringLiteral("Поиск по названию изготовителя"), box);
    fields->addWidget(FEdName);
    FBtnEntSearch = new QPushButton(QStringLiteral("Поиск"), box);
    FBtnEntSearch->setObjectName(QStringLiteral("BtnEntSearch"));
    FBtnEntSearch->setToolTip(QStringLiteral("Выполнить поиск"));
    // Both fields start empty. CheckCondition enables the button as soon as one of them has text.
    FBtnEntSearch->setEnabled(false);
    fields->addWidget(FBtnEntSearch, 0, Qt::AlignRight);
    panel->addWidget(box);
    panel->addStretch();
    return FLeftPanel;
}

QWidget *TFrmPartsDetEnt::CreateDetailSide()
{
    auto *side = new QWidget(this);
    auto *layout = new QVBoxLayout(side);
    layout->setContentsMargins(0, 0, 0, 0);

    FDetInfoPanel = new QWidget(side);
    FDetInfoPanel->setObjectName(QStringLiteral("DetInfoPanel"));
    auto *info = new QGridLayout(FDetInfoPanel);
    FDetCode = DetailField(QStringLiteral("DetCode"), FDetInfoPanel);
    FDetName = DetailField(QStringLiteral("DetName"), FDetInfoPanel);
    info->addWidget(new QLabel(QStringLiteral("Полный номер детали"), FDetInfoPanel), 0, 0);
    info->addWidget(new QLabel(QStringLiteral("Название детали"), FDetInfoPanel), 0, 1);
    info->addWidget(FDetCode, 1, 0);
    info->addWidget(FDetName, 1, 1);
    info->setColumnStretch(0, 1);
    info->setColumnStretch(1, 3);
    // The hidden state carries meaning: FillEntList takes a hidden panel as the sign that the
    // detail has not been shown yet.
    FDetInfoPanel->hide();
    layout->addWidget(FDetInfoPanel);

    FEntList = new QTreeWidget(side);
    FEntList->setObjectName(QStringLiteral("EntList"));
    FEntList->setColumnCount(2);
    FEntList->setHeaderLabels({QStringLiteral("Код изготовителя"), QStringLiteral("Название изготовителя")});
    FEntList->setRootIsDecorated(false);
    FEntList->setItemsExpandable(false);
    FEntList->setUniformRowHeights(true);
    FEntList->setSelectionBehavior(QAbstractItemView::SelectRows);
    FEntList->setSelectionMode(QAbstractItemView::SingleSelection);
    FEntList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    new TFittedColumns(FEntList, {130}, this);
    layout->addWidget(FEntList, 1);
    return side;
}

QWidget *TFrmPartsDetEnt::CreatePropSide()
{
    auto *side = new QWidget(this);
    side->setMinimumHeight(134);
    auto *layout = new QVBoxLayout(side);
    layout->setContentsMargins(0, 4, 0, 0);
    layout->addWidget(BoldCaption(QStringLiteral("Детальная информация"), side));

    auto *splitter = new QSplitter(Qt::Horizontal, side);
    splitter->setObjectName(QStringLiteral("Splitter3"));
    splitter->setChildrenCollapsible(false);

    FPropEntList = new QTableWidget(3, 2, splitter);
    FPropEntList->setObjectName(QStringLiteral("PropEntList"));
    FPropEntList->horizontalHeader()->hide();
    FPropEntList->verticalHeader()->hide();
    FPropEntList->setShowGrid(true);
    FPropEntList->setWordWrap(false);
    FPropEntList->setSelectionBehavior(QAbstractItemView::SelectRows);
    FPropEntList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    FPropEntList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FPropEntList->horizontalHeader()->setStretchLastSection(true);
    QFont bold = FPropEntList->font();
    bold.setBold(true);
    const QStringList captions {QStringLiteral("Код изготовителя по ТРЕЗу"),
                                QStringLiteral("Название изготовителя"),
                                QStringLiteral("Дополнительная информация")};
    // A new QTableWidget has no items in its cells. Both columns get theirs here, since
    // FillPropEnt, ClearPropEnt and MToClipboardClick use the result of item directly.
    for (int row = 0; row < captions.size(); ++row) {
        FPropEntList->setItem(row, 0, new QTableWidgetItem(captions.at(row)));
        auto *value = new QTableWidgetItem;
        value->setFont(bold);
        FPropEntList->setItem(row, 1, value);
    }
    // 160 pixels, or the captions' width where the font is wider.
    FPropEntList->resizeColumnToContents(0);
    FPropEntList->setColumnWidth(0, std::max(160, FPropEntList->columnWidth(0)));

    FPropMenu = new QMenu(FPropEntList);
    QAction *copy = FPropMenu->addAction(QStringLiteral("Копировать"));
    copy->setObjectName(QStringLiteral("MToClipboard"));
    connect(copy, &QAction::triggered, this, GuiEdge(this, &TFrmPartsDetEnt::MToClipboardClick));
    FPropEntList->setContextMenuPolicy(Qt::CustomContextMenu);
    // For a scroll area Qt gives the requested point in the viewport's coordinates, so the
    // viewport has to map it to the screen.
    connect(FPropEntList, &QWidget::customContextMenuRequested, this, GuiEdge([this](const QPoint &at) {
                FPropMenu->popup(FPropEntList->viewport()->mapToGlobal(at));
            }));
    splitter->addWidget(FPropEntList);

    FEntPic = new TLogoPicture(splitter);
    FEntPic->setObjectName(QStringLiteral("EntPic"));
    FEntPic->setToolTip(QStringLiteral("Логотип (отображается если доступен)"));
    FEntPic->setMinimumWidth(50);
    splitter->addWidget(FEntPic);
    // Extra width goes to the properties; the logo keeps its own, shared out at first as 400 to
    // 125.
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 0);
    splitter->setSizes({400, 125});
    layout->addWidget(splitter, 1);
    return side;
}

// Defined here because the header only declares TPreparedQueries, and unique_ptr needs the
// complete type to delete it.
TFrmPartsDetEnt::~TFrmPartsDetEnt() = default;

// The list is watched for releases, not presses: by then the press has already moved the current
// row, so DoSelectItem finds the new one.
bool TFrmPartsDetEnt::eventFilter(QObject *watched, QEvent *event)
{
    // Its own pop-up list or another program taking the focus does not
    // leave the field.
    if (watched == FEdEntNum && event->type() == QEvent::FocusOut
        && static_cast<QFocusEvent *>(event)->reason() != Qt::PopupFocusReason
        && static_cast<QFocusEvent *>(event)->reason() != Qt::ActiveWindowFocusReason)
        RunAtGuiEdge([this] { EdEntNumExit(); });
    else if (watched == FEntList && event->type() == QEvent::KeyRelease)
        RunAtGuiEdge([this] { EntListKeyUp(); });
    else if (watched == FEntList->viewport() && event->type() == QEvent::MouseButtonRelease)
        RunAtGuiEdge([this] { EntListClick(); });
    return TPlexaView_KeepAlive::eventFilter(watched, event);
}

// Three cases in order of priority: a pending list of makers, then the current detail, then an
// empty view.
void TFrmPartsDetEnt::RefreshView()
{
    TEnvStrings *chosen = FPlugin.EntList();
    if (chosen->Assigned()) {
        // The pending list is used once. With the flag cleared, the next refresh goes on to the
        // current detail unless a new list has been assigned.
        chosen->SetAssigned(false);
        QStringList keys;
        for (const QString &line : chosen->Value())
            keys << QString::number(line.toInt());
        // Must come before FocusFirstEnt: ClearPropEnt sets FChosenEnt to 0, without which a first
        // row that was already the chosen maker would be skipped by DoSelectItem.
        ClearDetail();
        ClearPropEnt();
        FillEntList(
            QString(QStringLiteral("select id_ent, name, ent_num, addr1 from enterprise where id_ent in (")
                    + (keys.isEmpty() ? QStringLiteral("0") : keys.join(u','))
                    + QStringLiteral(") order by name")),
            {});
        FocusFirstEnt();
        return;
    }
    const TEnvInteger *detail = FPlugin.Detail();
    if (detail->Assigned()) {
        FillPropDet(detail->Value());
        return;
    }
    ClearDetail();
    ClearPropEnt();
    FEntList->clear();
}

// ClearDetail is needed for more than tidiness: it hides the detail panel, and only then does
// FillEntList show the new detail. With the panel left open, the former number and name would stay
// above the new makers. An unknown id gives no rows, so the panel stays hidden and the list empty.
void TFrmPartsDetEnt::FillPropDet(qint32 idDetail)
{
    ClearDetail();
    ClearPropEnt();
    // The detail and its makers in one statement.
    FillEntList(DetailMakersSQL, {}, idDetail);
    FocusFirstEnt();
}

// Serves details and searches alike. A value in detail selects the kept statement, binds
// id_detail, fills the detail panel and remembers the first maker; without it only the list is
// filled.
void TFrmPartsDetEnt::FillEntList(const QString &sql, const QList<std::pair<QString, QString>> &params,
                                  std::optional<qint32> detail)
{
    const TBatchUpdate batch(FEntList);
    FEntList->clear();
    // Dropped before the query runs, so properties read with an earlier list cannot be shown for a
    // row of this one.
    FFirstEnt.reset();
    RunAtGuiEdge([&] {
        // The detail's statement is kept; searches differ each time.
        std::optional<TFbQuery> once;
        // once is declared outside this choice so that a one-off query lives as long as the
        // reference to it.
        TFbQuery &query = detail ? FQueries->Query(sql)
                                 : once.emplace(DmPartsBase()->Database(), DmPartsBase()->TrRead(), sql);
        for (const auto &[name, value] : params)
            query.ParamByName(name).SetString(value);
        if (detail)
            query.ParamByName(QStringLiteral("id_detail")).SetInteger(*detail);
        QList<QTreeWidgetItem *> rows;
        for (query.Exec(); !query.Eof(); query.Next()) {
            // Each row repeats the detail's columns, but only the first is used, as ShowDetail
            // reveals the panel. isHidden looks at the panel's own state; isVisible would also be
            // false while the whole view is not on screen, and every row would then fill the panel
            // again.
            if (detail && FDetInfoPanel->isHidden())
                ShowDetail(query);
            // A detail without makers comes as one row with a null id_ent. It is skipped after
            // ShowDetail, not before, so the detail's number and name appear above an empty list.
            if (query.FieldByName(QStringLiteral("id_ent")).IsNull())
                continue;
            // The first maker is chosen at once: its properties come along.
            if (detail && rows.isEmpty())
                FFirstEnt = ReadEntProperties(query);
            auto *row = new QTreeWidgetItem({query.FieldByName(QStringLiteral("ent_num")).AsString(),
                                             query.FieldByName(QStringLiteral("name")).AsString()});
            // The id goes with the row as user data of column 0, where DoSelectItem reads it back.
            row->setData(0, Qt::UserRole, query.FieldByName(QStringLiteral("id_ent")).AsInteger());
            rows << row;
        }
        // The rows keep the query's order by name, so for a detail the top row is the maker held
        // in FFirstEnt. The tree takes ownership of the items.
        FEntList->addTopLevelItems(rows);
    });
}

// Reads the query's current row, so the query must stand on one. Codes 12, 34, 56 and 78 are shown
// as 12-34-56-78.
void TFrmPartsDetEnt::ShowDetail(const TFbQuery &detail)
{
    const auto code = [&detail](const char *name) {
        return detail.FieldByName(QString::fromLatin1(name)).AsString();
    };
    FDetCode->setText(
        QString(code("code1") + u'-' + code("code2") + u'-' + code("code3") + u'-' + code("code4")));
    FDetName->setText(code("detail_name"));
    // setText leaves the cursor at the end, which would scroll a long value to its tail; position
    // 0 shows its beginning.
    FDetCode->setCursorPosition(0);
    FDetName->setCursorPosition(0);
    FDetInfoPanel->show();
}

// setCurrentItem causes neither a key nor a mouse release, so eventFilter does not notice it and
// DoSelectItem is called directly. With an empty list nothing is chosen and Ent is not written.
void TFrmPartsDetEnt::FocusFirstEnt()
{
    if (FEntList->topLevelItemCount() == 0)
        return;
    FEntList->setFocus();
    FEntList->setCurrentItem(FEntList->topLevelItem(0));
    DoSelectItem();
}

void TFrmPartsDetEnt::DoSelectItem()
{
    const QTreeWidgetItem *row = FEntList->currentItem();
    if (!row)
        return;
    const qint32 idEnt = row->data(0, Qt::UserRole).toInt();
    // A key or click on the chosen row (the release of the key that closed
    // a message too) is no new choice.
    if (idEnt == FChosenEnt)
        return;
    FillPropEnt(idEnt);
    // Set after FillPropEnt, which begins with ClearPropEnt and so puts this field back to 0. In
    // the opposite order the next click on the same row would count as a new choice.
    FChosenEnt = idEnt;
    TEnvInteger *ent = FPlugin.Ent();
    ent->Set(idEnt);
}

// Takes the properties from FFirstEnt when the id matches and otherwise reads them by key with a
// kept statement; both ways meet in the same code below.
void TFrmPartsDetEnt::FillPropEnt(qint32 idEnt)
{
    ClearPropEnt();
    std::optional<TEntProperties> properties;
    // Also serves a later return to the detail's first maker, whose values are then those read
    // with the list.
    if (FFirstEnt && FFirstEnt->id == idEnt)
        properties = FFirstEnt;
    else
        RunAtGuiEdge([&] {
            TFbQuery &query = FQueries->Query(QStringLiteral(
                "select id_ent, ent_num, name, addr1, ent_pic from enterprise where id_ent = :id_ent"));
            query.ParamByName(QStringLiteral("id_ent")).SetInteger(idEnt);
            query.Exec();
            if (!query.Eof())
                properties = ReadEntProperties(query);
        });
    // Nothing was read for this id: the fields stay empty, as ClearPropEnt left them.
    if (!properties)
        return;
    FPropEntList->item(EntNumRow, 1)->setText(properties->entNum);
    FPropEntList->item(NameRow, 1)->setText(properties->name);
    FPropEntList->item(AddrRow, 1)->setText(properties->addr);
    // Long values are cut off in the column: the tip shows them whole.
    for (int row = 0; row < FPropEntList->rowCount(); ++row)
        FPropEntList->item(row, 1)->setToolTip(FPropEntList->item(row, 1)->text());
    if (!properties->logo)
        return;
    // The texts are already in place here, so a logo that cannot be decoded costs only the
    // picture.
    const QImage image = DecodeEntLogo(*properties->logo);
    if (image.isNull()) {
        ShowErrMessage(QStringLiteral("Изображение логотипа неподдерживаемого формата!"));
        return;
    }
    FEntPic->SetPicture(image);
}

void TFrmPartsDetEnt::ClearDetail()
{
    FDetCode->clear();
    FDetName->clear();
    FDetInfoPanel->hide();
}

void TFrmPartsDetEnt::ClearPropEnt()
{
    // Cleared together with the texts, so that the same maker can be chosen and shown again
    // afterwards.
    FChosenEnt = 0;
    for (int row = 0; row < FPropEntList->rowCount(); ++row) {
        FPropEntList->item(row, 1)->setText(QString());
        FPropEntList->item(row, 1)->setToolTip(QString());
    }
    FEntPic->SetPicture(QImage());
}

void TFrmPartsDetEnt::CheckCondition()
{
    // One filled field is enough, as BtnEntSearchClick leaves out the condition of an empty one.
    FBtnEntSearch->setEnabled(!FEdEntNum->currentText().isEmpty() || !FEdName->currentText().isEmpty());
}

void TFrmPartsDetEnt::FormShow()
{
    FSplitter1->RestoreWidth();
}

void TFrmPartsDetEnt::EdEntNumChange()
{
    CheckCondition();
}

// A short code is taken as the beginning of one: 12 becomes 12*, while 12345, 1*5 and an empty
// field stay as they are. The new text passes through EdEntNumChange like typed text.
void TFrmPartsDetEnt::EdEntNumExit()
{
    const QString text = FEdEntNum->currentText();
    if (!text.isEmpty() && text.size() < EntNumLength && !text.contains(u'*'))
        FEdEntNum->setEditText(QString(text + u'*'));
}

void TFrmPartsDetEnt::EdEntNumKeyPress()
{
    // The button's state stands for the search condition, so Enter with both fields empty does
    // nothing.
    if (FBtnEntSearch->isEnabled())
        BtnEntSearchClick();
}

// Files the texts as recent searches, builds a condition for each filled field and lists the
// makers that meet all of them.
void TFrmPartsDetEnt::BtnEntSearchClick()
{
    ClearPropEnt();
    // Both texts are taken before the loop, where setCurrentIndex replaces what the fields show.
    const QString entNum = FEdEntNum->currentText();
    const QString name = FEdName->currentText();
    for (QComboBox *field : {FEdEntNum, FEdName}) {
        const QString text = field->currentText();
        if (text.isEmpty())
            continue;
        // Keeps editTextChanged from reaching EdEntNumChange while the entries are rearranged.
        const QSignalBlocker blocker(field);
        AddRecent(text, field, RecentSearches);
        // Puts entry 0 back into the edit line, which relies on AddRecent having placed the
        // searched text on top.
        field->setCurrentIndex(0);
    }

    QStringList conditions;
    QList<std::pair<QString, QString>> params;
    if (!entNum.isEmpty()) {
        // A plain code is compared for equality, one with wildcards by like. Each condition names
        // a parameter, so conditions and params must be extended together.
        const bool pattern = HasWildcards(entNum);
        conditions << (pattern ? QStringLiteral("ent_num like :ent_num")
                               : QStringLiteral("ent_num = :ent_num"));
        params.append({QStringLiteral("ent_num"), pattern ? WildcardLikePattern(entNum) : entNum});
    }
    if (!name.isEmpty()) {
        // The name is put in upper case to be compared with the folded column. Without an asterisk
        // it is looked for anywhere in the name: pump becomes *PUMP*. With one the user's own
        // pattern stands: pump* becomes PUMP* and is tied to the beginning.
        QString value = name.toUpper();
        if (!value.contains(u'*'))
            value = QString(u'*' + value + u'*');
        const bool pattern = HasWildcards(value);
        conditions << QString(
            DmPartsBase()->SearchColumns().Folded(QStringLiteral("enterprise"), QStringLiteral("name"))
            + (pattern ? QStringLiteral(" like :name") : QStringLiteral(" = :name")));
        params.append({QStringLiteral("name"), pattern ? WildcardLikePattern(value) : value});
    }
    QString sql = QStringLiteral("select id_ent, name, ent_num, addr1 from enterprise");
    // Without conditions the statement would list the whole table; the disabled button and the
    // test in EdEntNumKeyPress keep that case out.
    if (!conditions.isEmpty())
        sql += QString(QStringLiteral(" where ") + conditions.join(QStringLiteral(" and ")));
    sql += QStringLiteral(" order by name");
    FillEntList(sql, params);

    // FocusFirstEnt returns early on an empty list, so the focus is moved here for a search that
    // finds nothing.
    FEntList->setFocus();
    FocusFirstEnt();
    // The makers found do not belong to one detail, so its number and name are removed.
    ClearDetail();
}

void TFrmPartsDetEnt::EntListClick()
{
    DoSelectItem();
}

void TFrmPartsDetEnt::EntListKeyUp()
{
    DoSelectItem();
}

void TFrmPartsDetEnt::MToClipboardClick()
{
    QStringList lines;
    const QItemSelectionModel *selection = FPropEntList->selectionModel();
    for (int row = 0; row < FPropEntList->rowCount(); ++row) {
        // The current row counts even when it is not selected, so one row can be copied without
        // selecting it first.
        if (!selection->isRowSelected(row, QModelIndex()) && FPropEntList->currentRow() != row)
            continue;
        lines << QString(FPropEntList->item(row, 0)->text() + QStringLiteral(":   ")
                         + FPropEntList->item(row, 1)->text());
    }
    // With no row to copy, the message itself goes to the clipboard. trimmed removes the spaces
    // that an empty last value leaves after its colon.
    const QString text = lines.isEmpty() ? QStringLiteral("Не выбрана информация для копирования")
                                         : lines.join(QStringLiteral("\r\n")).trimmed();
    QApplication::clipboard()->setText(text);
}
