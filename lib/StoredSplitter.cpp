/*
 * Ties the first pane's width to a setting, written on each drag and read back by RestoreWidth.
 */
#include "StoredSplitter.h"

#include "GuiEdge.h"
#include "RegStorageUnit.h"
#include "SplitterSizes.h"

TStoredSplitter::TStoredSplitter(QWidget *first, QWidget *second, TStorageItem_Integer &width,
                                 QWidget *parent)
    : QSplitter(Qt::Horizontal, parent), FWidth(width)
{
    setChildrenCollapsible(false);
    addWidget(first);
    addWidget(second);
    setStretchFactor(0, 0);
    setStretchFactor(1, 1);
    // QSplitter emits splitterMoved for handle moves, not for setSizes, so RestoreWidth does not
    // write the setting.
    connect(this, &QSplitter::splitterMoved, this, GuiEdge([this] { FWidth.SetValue(widget(0)->width()); }));
}

void TStoredSplitter::RestoreWidth()
{
    SetFirstSize(this, FWidth.Value());
}
