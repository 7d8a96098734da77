/*
 * Lists details from the parts database in a modal dialog, either for one hot spot or for a whole
 * drawing. FillDetList picks the query, shows or hides the position column and the caption panel
 * to suit it, and hands each fetched row to AddRow, which turns it into cells. The Column enum
 * ties the header table, the copy labels and the cells together, so a new column has to be added
 * to all of them at the same place. The "Все детали" button refills the same dialog for the whole
 * drawing.
 */
#include "DlgCatHSDetUnit.h"

#include "HotSpotDetailText.h"

#include <DmPartsBaseUnit.h>
#include <EnvUnit.h>
#include <FbQuery.h>
#include <FittedColumns.h>
#include <GuiEdge.h>
#include <KBusy.h>
#include <KDialogs.h>
#include <KEdit.h>
#include <PartsHotSpotPlugin.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The columns of both lists; the list of a whole drawing adds the position.
const QString DetailColumns =
    QStringLiteral("select d.code1, d.code2, d.code3, d.code4, d.id_detail, d.name, d.spare_part,"
                   " ds.quan, ds.descr, ds.num_notice, ds.date1, ds.date2, ds.comment,"
                   " (select first 1 ent.name from det4ent d4e join enterprise ent on ent.id_ent = d4e.id_ent"
                   "  where d4e.id_detail = d.id_detail order by d4e.id_ent) as ent_name");

// Sorts by name first and then by the ids, so that details of the same name come in the same order
// on every reading.
QString SpotDetailsSQL()
{
    return QString(
        DetailColumns
        + QStringLiteral(" from det4spot ds join detail d on ds.id_detail = d.id_detail"
                         " where ds.id_spot = :id_spot order by d.name, ds.id_detail, ds.id_option"));
}

// The join to hot_spot serves twice: it filters by drawing and supplies the caption that AddRow
// puts into the position column. The caption is added after the shared columns and is absent from
// the query for one hot spot.
QString DrawingDetailsSQL()
{
    return QString(
        DetailColumns
        + QStringLiteral(
            ", h.caption from det4spot ds join detail d on ds.id_detail = d.id_detail"
            " join hot_spot h on ds.id_spot = h.id_spot"
            " where h.id_pic = :id_pic order by h.pos_num, d.name, ds.id_spot, ds.id_detail, ds.id_option"));
}

// How one column looks; centred applies to the header and to the cells alike.
struct ColumnSpec {
    const char *caption;
    int width; // the least; 0: the caption's width
    bool centred;
};

// Indexed by TDlgCatHSDet::Column, so the entries must stay in the order of that enum.
const ColumnSpec Columns[TDlgCatHSDet::ColumnCount] = {
    {"Поз.", TDlgCatHSDet::PosColumnWidth, false},
    {"Номер детали", 110, false},
    {"Название детали", 270, false},
    {"Вкл. в зп/ч", 0, true},
    {"Кол-во", 47, true},
    {"Описание", 90, false},
    {"№ изв.", 55, false},
    {"Дата извещения", 150, false},
    {"Изготовитель", 0, false},
};

// The labels of the copied text, by column (the position is not copied).
const char *const CopyLabels[TDlgCatHSDet::ColumnCount] = {
    nullptr,      "Номер детали: ",    "Название детали: ", "Вкл. в зп/ч: ",  "Количество: ",
    "Описание: ", "Номер извещения: ", "Дата извещения: ",  "Изготовитель: ",
};

QString NothingToCopy()
{
    return QStringLiteral("Не выбрана информация для копирования");
}

} // namespace

// Builds and connects the widgets but reads nothing: the table stays empty until FillDetList is
// called.
TDlgCatHSDet::TDlgCatHSDet(const TPartsHotSpotPlugin *drawings, QWidget *parent)
    : QDialog(parent,
              Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      FDrawings(drawings)
{
    setObjectName(QStringLiteral("DlgCatHSDet"));
    setWindowTitle(QStringLiteral("Подробная информация о деталях"));
    setMinimumSize(1031, 581);
    resize(1031, 581);

    FTopPanel = new QWidget(this);
    FTopPanel->setObjectName(QStringLiteral("TopPanel"));
    auto *top = new QHBoxLayout(FTopPanel);
    auto *label1 = new QLabel(QStringLiteral("Список деталей для горячего пятна №"), FTopPanel);
    label1->setObjectName(QStringLiteral("Label1"));
    QFont bold = label1->font();
    bold.setBold(true);
    label1->setFont(bold);
    top->addWidget(label1);
    FEdSpot = new QLineEdit(FTopPanel);
    FEdSpot->setObjectName(QStringLiteral("EdSpot"));
    FEdSpot->setReadOnly(true);
    SetTooltipColours(FEdSpot);
    top->addWidget(FEdSpot, 1);

    FDetList = new QTableWidget(0, ColumnCount, this);
    FDetList->setObjectName(QStringLiteral("DetList"));
    FDetList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FDetList->setSelectionBehavior(QAbstractItemView::SelectRows);
    FDetList->setSelectionMode(QAbstractItemView::SingleSelection);
    FDetList->setTabKeyNavigation(false);
    FDetList->setShowGrid(true);
    FDetList->setWordWrap(false);
    FDetList->verticalHeader()->hide();
    // Row height follows the font: a font 16 pixels high gives rows of 22.
    FDetList->verticalHeader()->setDefaultSectionSize(FDetList->fontMetrics().height() + 6);
    FDetList->horizontalHeader()->setHighlightSections(false);
    QList<int> widths;
    for (int column = 0; column < ColumnCount; ++column) {
        auto *header = new QTableWidgetItem(QString::fromUtf8(Columns[column].caption));
        if (Columns[column].centred)
            header->setTextAlignment(Qt::AlignCenter);
        FDetList->setHorizontalHeaderItem(column, header);
        widths << Columns[column].width;
    }
    new TFittedColumns(FDetList, widths, this);

    FMToClipboard = new QAction(QStringLiteral("Копировать"), FDetList);
    FMToClipboard->setObjectName(QStringLiteral("MToClipboard"));
    // With ActionsContextMenu the table shows its own actions as the context menu, so adding the
    // action is enough and no QMenu is needed.
    FDetList->addAction(FMToClipboard);
    FDetList->setContextMenuPolicy(Qt::ActionsContextMenu);

    FBtnAllDet = new QPushButton(QStringLiteral("Все детали"), this);
    FBtnAllDet->setObjectName(QStringLiteral("BtnAllDet"));
    // Push buttons in a dialog are auto-default unless told otherwise; without this, and the same
    // call for the other button, Enter in the list would press one of them.
    FBtnAllDet->setAutoDefault(false);
    FBtnClose = new QPushButton(QStringLiteral("Отмена"), this);
    FBtnClose->setObjectName(QStringLiteral("BtnClose"));
    FBtnClose->setAutoDefault(false);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(FBtnAllDet);
    bottom->addStretch();
    bottom->addWidget(FBtnClose);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(FTopPanel);
    layout->addWidget(FDetList, 1);
    layout->addLayout(bottom);

    connect(FBtnAllDet, &QPushButton::clicked, this, GuiEdge(this, &TDlgCatHSDet::BtnAllDetClick));
    connect(FBtnClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(FMToClipboard, &QAction::triggered, this, GuiEdge(this, &TDlgCatHSDet::MToClipboardClick));
}

void TDlgCatHSDet::FillDetList(int hotSpotId)
{
    // AddRow appends, so a second call, as from the "Все детали" button, would otherwise add its
    // rows below the old ones.
    FDetList->setRowCount(0);
    TDmPartsBase *dm = DmPartsBase();
    const bool wholeDrawing = hotSpotId <= 0;
    TFbQuery query(dm->Database(), dm->TrRead(), wholeDrawing ? DrawingDetailsSQL() : SpotDetailsSQL());
    if (wholeDrawing) {
        // Without the drawing module there is no drawing, and so no row.
        query.ParamByName(QStringLiteral("id_pic"))
            .SetInteger(FDrawings ? FDrawings->GetPicByItem(FDrawings->CatItem().Value()) : 0);
        FDetList->setColumnHidden(PosColumn, false);
        FDetList->setColumnWidth(PosColumn, PosColumnWidth);
        FTopPanel->hide();
    } else {
        query.ParamByName(QStringLiteral("id_spot")).SetInteger(hotSpotId);
        FDetList->setColumnHidden(PosColumn, true);
        FillProp(hotSpotId);
    }
    TBusyOperation busy;
    // Poll is asked before each row is added; once it returns false the reading ends, and the rows
    // added so far stay in the list.
    for (query.Exec(); !query.Eof() && busy.Poll(); query.Next())
        AddRow(query, wholeDrawing);
}

void TDlgCatHSDet::FillProp(int hotSpotId)
{
    FTopPanel->show();
    // Cleared before the query runs, so an id without a hot spot leaves the field empty and not
    // with the previous caption.
    FEdSpot->clear();
    TDmPartsBase *dm = DmPartsBase();
    TFbQuery qProp(dm->Database(), dm->TrRead(),
                   QStringLiteral("select caption from hot_spot where id_spot = :id_spot"));
    qProp.ParamByName(QStringLiteral("id_spot")).SetInteger(hotSpotId);
    qProp.Exec();
    if (!qProp.Eof())
        FEdSpot->setText(qProp.FieldByName(QStringLiteral("CAPTION")).AsString());
}

// withPosition must agree with the query that was run: CAPTION is read only when it is set, and
// only the whole-drawing query returns that column.
void TDlgCatHSDet::AddRow(const TFbRowSource &row, bool withPosition)
{
    const auto text = [&row](const char *name) { return row.FieldByName(QLatin1String(name)).AsString(); };
    // Cells that are not filled stay empty strings. Even the hidden position cell gets an item
    // below, so every cell of a row can be read without a null check, as ClipboardText does.
    QString cells[ColumnCount];
    if (withPosition)
        cells[PosColumn] = text("CAPTION");
    cells[CodeColumn] = FullPartNumber(row);
    cells[NameColumn] = DetailCaption(row);
    cells[SparePartColumn] = row.FieldByName(QStringLiteral("SPARE_PART")).AsInteger() != 0
        ? QStringLiteral("Да")
        : QStringLiteral("Нет");
    cells[QuanColumn] = text("QUAN");
    cells[DescrColumn] = text("DESCR");
    cells[NoticeColumn] = text("NUM_NOTICE");
    cells[DatesColumn] = NoticeDates(row, QStringLiteral("c "), QStringLiteral("  до "));
    cells[EntColumn] = text("ENT_NAME");

    // The row count before the insertion is the index of the new last row, which keeps the order
    // of the query.
    const int index = FDetList->rowCount();
    FDetList->insertRow(index);
    for (int column = 0; column < ColumnCount; ++column) {
        auto *item = new QTableWidgetItem(cells[column]);
        if (Columns[column].centred)
            item->setTextAlignment(Qt::AlignCenter);
        FDetList->setItem(index, column, item);
    }
}

// Starts from the "nothing chosen" message, which is what remains when no row qualifies.
QString TDlgCatHSDet::ClipboardText() const
{
    QString text = NothingToCopy();
    const QItemSelectionModel *selection = FDetList->selectionModel();
    for (int row = 0; row < FDetList->rowCount(); ++row) {
        if (!selection->isRowSelected(row) && FDetList->currentRow() != row)
            continue;
        QStringList lines;
        for (int column = CodeColumn; column < ColumnCount; ++column)
            lines << QString(QString::fromUtf8(CopyLabels[column]) + FDetList->item(row, column)->text());
        // Assigned and not appended, so a later row replaces an earlier one: with row 2 selected
        // and row 5 current, the text of row 5 is returned.
        text = lines.join(QStringLiteral("\r\n"));
    }
    return text;
}

void TDlgCatHSDet::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FDetList->setFocus();
}

// Any id of 0 or below means the whole drawing. The button is then disabled, since the list
// already shows everything it could add.
void TDlgCatHSDet::BtnAllDetClick()
{
    FillDetList(-1);
    FBtnAllDet->setEnabled(false);
}

void TDlgCatHSDet::MToClipboardClick()
{
    QApplication::clipboard()->setText(ClipboardText());
}

// The list is filled before the dialog runs, so the user sees the window with its rows already in
// place.
bool ShowDetList(int hotSpotId, const TPartsHotSpotPlugin *drawings)
{
    TDlgCatHSDet dialog(drawings, QApplication::activeWindow());
    dialog.FillDetList(hotSpotId);
    return ExecDialog(&dialog) == QDialog::Accepted;
}
