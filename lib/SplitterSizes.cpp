/*
 * Shares one total width or height between two panes.
 */
#include "SplitterSizes.h"

#include <QSplitter>

#include <algorithm>
#include <numeric>

void SetFirstSize(QSplitter *splitter, int size)
{
    const QList<int> sizes = splitter->sizes();
    const int extent = splitter->orientation() == Qt::Horizontal ? splitter->width() : splitter->height();
    const int handles = splitter->handleWidth() * std::max<int>(splitter->count() - 1, 0);
    // Panes still at 0 and 0 in a 405 pixel splitter with a 5 pixel handle give 400, so size 150
    // leaves 250.
    const int total = std::max(std::accumulate(sizes.begin(), sizes.end(), 0), extent - handles);
    splitter->setSizes({size, std::max(total - size, 1)});
}
