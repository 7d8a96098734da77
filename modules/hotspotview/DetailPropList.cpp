/*
 * Keeps one detail's properties in a single-column table where fixed label rows alternate with
 * changeable value rows. The constructor gives every row its item at once, so later reads and
 * writes only touch the text of an existing item. Copying takes whichever rows are selected or
 * current, labels included.
 */
#include "DetailPropList.h"

#include <QHeaderView>

namespace {

// In the order of ValueRow: label n stands in row 2n and its value in row 2n + 1, so
// "Изготовитель" with n = 8 is row 16 and MakerRow is 17.
const char *const Labels[] = {
    "Позиция",  "Полный номер детали", "Название детали", "Вкл. в запчасти", "Количество",
    "Описание", "Номер извещения",     "Дата извещения",  "Изготовитель",
};

// Blanks and control characters: everything up to the space.
QString TrimBlanks(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    // A text of blanks alone brings begin up to end; the second loop then stops at once and the
    // result is empty.
    while (begin < end && text.at(begin) <= u' ')
        ++begin;
    while (end > begin && text.at(end - 1) <= u' ')
        --end;
    return text.mid(begin, end - begin);
}

} // namespace

TDetailPropList::TDetailPropList(QWidget *parent) : QTableWidget(RowCount, 1, parent)
{
    setHorizontalHeaderLabels({QStringLiteral("Параметр")});
    horizontalHeader()->hide();
    horizontalHeader()->setStretchLastSection(true);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    setShowGrid(true);
    setWordWrap(false);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Tab leaves the list (the arrows move between its rows).
    setTabKeyNavigation(false);
    QFont bold = font();
    bold.setBold(true);
    for (int row = 0; row < RowCount; ++row) {
        auto *item = new QTableWidgetItem(row % 2 == 0 ? QString::fromUtf8(Labels[row / 2]) : QString());
        if (row % 2 == 1)
            item->setFont(bold);
        setItem(row, 0, item);
    }
}

QString TDetailPropList::Value(ValueRow row) const
{
    return item(row, 0)->text();
}

void TDetailPropList::SetValue(ValueRow row, const QString &text)
{
    item(row, 0)->setText(text);
}

void TDetailPropList::ClearValues()
{
    for (int row = PositionRow; row < RowCount; row += 2)
        item(row, 0)->setText(QString());
}

QString TDetailPropList::ChosenText() const
{
    QStringList lines;
    for (int row = 0; row < RowCount; ++row) {
        if (selectionModel()->isRowSelected(row) || currentRow() == row)
            lines << item(row, 0)->text();
    }
    // Trimming works on the joined text, so a value's four-space indent goes only at the very
    // start; on later lines it stays.
    const QString text = TrimBlanks(lines.join(QStringLiteral("\r\n")));
    return text.isEmpty() ? QStringLiteral("Не выбрана информация для копирования") : text;
}
