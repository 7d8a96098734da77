/*
 * Keeps the header sections of a tree or table view as wide as their texts. Model signals,
 * expanded nodes, view resizes and new starting widths all go to Schedule, which merges them into
 * one Fit on a later turn of the event loop. FFitting marks resizes made by this code and
 * FUserInput those made while the mouse works on the header, so SectionResized can tell them apart
 * and note the user's columns in FUserColumns. Fit leaves those columns alone. The model must be
 * set before construction, because its signals are connected there.
 */
#include "FittedColumns.h"

#include <QAbstractItemModel>
#include <QEvent>
#include <QHeaderView>
#include <QTableView>
#include <QTimer>
#include <QTreeView>

#include <algorithm>
#include <utility>

namespace {

QHeaderView *ColumnHeader(QAbstractItemView *view)
{
    if (auto *tree = qobject_cast<QTreeView *>(view))
        return tree->header();
    if (auto *table = qobject_cast<QTableView *>(view))
        return table->horizontalHeader();
    return nullptr;
}

} // namespace

TFittedColumns::TFittedColumns(QAbstractItemView *view, QList<int> starting, QObject *parent)
    : QObject(parent ? parent : view),
      FView(view),
      FHeader(ColumnHeader(view)),
      FStarting(std::move(starting))
{
    Q_ASSERT(FHeader && view->model());
    FHeader->setStretchLastSection(true);
    SetStartingWidths(FStarting);

    QAbstractItemModel *model = view->model();
    connect(model, &QAbstractItemModel::modelReset, this, &TFittedColumns::Schedule);
    connect(model, &QAbstractItemModel::rowsInserted, this, &TFittedColumns::Schedule);
    connect(model, &QAbstractItemModel::layoutChanged, this, &TFittedColumns::Schedule);
    connect(model, &QAbstractItemModel::headerDataChanged, this, &TFittedColumns::Schedule);
    if (auto *tree = qobject_cast<QTreeView *>(view))
        connect(tree, &QTreeView::expanded, this, &TFittedColumns::Schedule);
    connect(FHeader, &QHeaderView::sectionResized, this, &TFittedColumns::SectionResized);
    view->installEventFilter(this);
    // Mouse events on a header are delivered to its viewport, so the filter has to sit there and
    // not on the header itself.
    FHeader->viewport()->installEventFilter(this);
}

void TFittedColumns::SetStartingWidths(QList<int> starting)
{
    FStarting = std::move(starting);
    // resizeSection emits sectionResized at once; the flag keeps SectionResized from taking these
    // widths for the user's.
    FFitting = true;
    for (int column = 0; column < FStarting.size(); ++column)
        if (!IsUserWidth(column))
            FHeader->resizeSection(column, FStarting.at(column));
    FFitting = false;
    Schedule();
}

int TFittedColumns::StartingWidth(int column) const
{
    // A listed 0, or a column beyond the list, leaves the header's hint: with a hint of 57, 0
    // gives 57 and 200 stays 200.
    const int starting = column < FStarting.size() ? FStarting.at(column) : 0;
    return std::max(starting, FHeader->sectionSizeHint(column));
}

int TFittedColumns::MaximumWidth() const
{
    return FView->viewport()->width() / 2;
}

void TFittedColumns::Fit()
{
    // Cleared first, so that a direct call also cancels a fit still waiting in the timer.
    FPending = false;
    // The last section is left out because it stretches over the remaining width; an empty header
    // gives -1 and the loop does not run.
    const int last = FHeader->count() - 1;
    const int most = MaximumWidth();
    FFitting = true;
    for (int column = 0; column < last; ++column) {
        if (FHeader->isSectionHidden(column) || IsUserWidth(column))
            continue;
        const int starting = StartingWidth(column);
        const int texts = std::max(FView->sizeHintForColumn(column), starting);
        // The starting width wins over the limit. With a limit of 300 and texts of 450, a start of
        // 80 gives 300, but a start of 350 gives 350.
        const int width = std::max(starting, std::min(texts, most));
        if (FHeader->sectionSize(column) != width)
            FHeader->resizeSection(column, width);
    }
    FFitting = false;
}

void TFittedColumns::SetUserWidth(int column, int width)
{
    if (!FUserColumns.contains(column))
        FUserColumns << column;
    // Keeps the restored width from coming back to the caller as a UserResized signal.
    FFitting = true;
    FHeader->resizeSection(column, width);
    FFitting = false;
}

bool TFittedColumns::IsUserWidth(int column) const
{
    return FUserColumns.contains(column);
}

void TFittedColumns::Schedule()
{
    if (std::exchange(FPending, true))
        return;
    // With this as context, the call is dropped if the object is destroyed first.
    QTimer::singleShot(0, this, [this] {
        if (FPending)
            Fit();
    });
}

void TFittedColumns::SectionResized(int column, int, int newWidth)
{
    // The last column's width follows from the stretching, so it is not recorded as a choice of
    // the user.
    if (FFitting || !FUserInput || column == FHeader->count() - 1)
        return;
    if (!FUserColumns.contains(column))
        FUserColumns << column;
    Q_EMIT UserResized(column, newWidth);
}

bool TFittedColumns::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == FView) {
        if (event->type() == QEvent::Resize)
            Schedule();
    } else {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            FUserInput = true;
            break;
        case QEvent::MouseButtonRelease:
            // The double click's own resize follows its release.
            QTimer::singleShot(0, this, [this] { FUserInput = false; });
            break;
        default:
            break;
        }
    }
    // The filter only watches: the base returns false and the event goes on to its receiver.
    return QObject::eventFilter(watched, event);
}
