/*
 * Fixes the look and input rules of the tree: the constructor switches off what the widget would
 * do by itself, a private delegate sets the row height, and the overrides take focus, double click
 * and Enter. A left double click and Enter both end in DoubleClicked, so a listener needs one
 * handler. Rows are painted by the base class first and then by a static grid routine that works
 * on whichever tree view it is given.
 */
#include "PartsTreeView.h"

#include <KEdit.h>

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>

namespace {

class TRowDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // Only the height is replaced; the width still comes from the text, so fitting a column to
        // its contents keeps working.
        return QSize(QStyledItemDelegate::sizeHint(option, index).width(), TPartsTreeView::RowHeight);
    }
};

} // namespace

TPartsTreeView::TPartsTreeView(QWidget *parent) : QTreeView(parent)
{
    setItemDelegate(new TRowDelegate(this));
    // Valid because the delegate gives each row the same height; the view then measures one row
    // and uses it for the rest.
    setUniformRowHeights(true);
    setRootIsDecorated(true);
    setExpandsOnDoubleClick(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setIconSize(QSize(16, 16));
    setAllColumnsShowFocus(true);
    setAnimated(false);
    header()->setSectionsMovable(false);
}

void TPartsTreeView::focusInEvent(QFocusEvent *event)
{
    // The item view would make the first node current, which writes the
    // shared current item behind the user's back.
    if (currentIndex().isValid()) {
        QTreeView::focusInEvent(event);
        return;
    }
    // Names the scroll area to step over the item view's handler, so the repaint that handler
    // would request is asked for here.
    QAbstractScrollArea::focusInEvent(event);
    viewport()->update();
}

void TPartsTreeView::mouseDoubleClickEvent(QMouseEvent *event)
{
    QTreeView::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton)
        Q_EMIT DoubleClicked();
}

void TPartsTreeView::keyPressEvent(QKeyEvent *event)
{
    // With no current node, Enter goes to the base class.
    if (IsEnterKeyPress(event) && currentIndex().isValid()) {
        event->accept();
        Q_EMIT DoubleClicked();
        return;
    }
    QTreeView::keyPressEvent(event);
}

void TPartsTreeView::drawRow(QPainter *painter, const QStyleOptionViewItem &option,
                             const QModelIndex &index) const
{
    QTreeView::drawRow(painter, option, index);
    DrawGridLines(*this, *painter, option.rect);
}

void TPartsTreeView::DrawGridLines(const QTreeView &view, QPainter &painter, const QRect &row)
{
    const QHeaderView *columns = view.header();
    // Stops at the last column or the row's end, whichever comes first: 300 pixels of columns
    // scrolled by 50 end at x = 249.
    const int end = qMin(row.right(), columns->length() - columns->offset() - 1);
    painter.save();
    painter.setPen(view.palette().color(QPalette::Midlight));
    painter.drawLine(row.left(), row.bottom(), end, row.bottom());
    for (int section = 0; section < columns->count(); ++section) {
        const int x = columns->sectionViewportPosition(section) + columns->sectionSize(section) - 1;
        painter.drawLine(x, row.top(), x, row.bottom());
    }
    painter.restore();
}

#include "PartsTreeView.moc"
