/*
 * Looks up the action node at a fixed path, refreshes it and runs its action if enabled; a missing
 * node or action gives false.
 */
#include "CatalogDoubleClick.h"

#include <PlexaAction.h>
#include <PlexaActionTree.h>
#include <PlexaUnit.h>

QString CatalogDoubleClickPath()
{
    return QStringLiteral("Двойной клик\\Дерево каталога");
}

bool RunCatalogDoubleClick(TPlexa &app, QObject *sender)
{
    TPlexaActionNode *node = app.Actions().Tree().FindPath(CatalogDoubleClickPath());
    if (!node)
        return false;
    node->RefreshState();
    TPlexaAction *action = node->Action();
    return action && action->CheckEnabled() && action->Exec(sender);
}
