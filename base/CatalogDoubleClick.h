// What a double click (or Enter) on a catalogue item does in the views that
// list items: the action some module binds to "Двойной клик\Дерево каталога"
// (the drawing view opens the item's drawing), when it is enabled for the
// current item. A view does its own default when no action ran.
//
//     open->Paths() << CatalogDoubleClickPath();
//     ...
//     if (!RunCatalogDoubleClick(app, tree))
//         tree->setExpanded(index, !tree->isExpanded(index));
#pragma once

#include <QString>

class QObject;
class TPlexa;

QString CatalogDoubleClickPath();

// Runs the bound action for sender; true when it ran.
bool RunCatalogDoubleClick(TPlexa &app, QObject *sender);
