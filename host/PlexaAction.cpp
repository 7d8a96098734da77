/*
 * Runs named actions and builds the menu tree from their paths. Modules get or create an action
 * with AddNew and add handlers and paths; MakeTree then parses the paths into nodes that point
 * back to the actions. Paths added later appear after the next MakeTree.
 */
#include "PlexaAction.h"

#include "PlexaUnit.h"

TPlexaAction::TPlexaAction(const QString &name, TPlexa *app) : FName(name), FApp(app) { }

TPlexaAction::~TPlexaAction() = default;

bool TPlexaAction::isExecutable() const
{
    return FOnExec || !FViewClassName.isEmpty();
}

bool TPlexaAction::CheckVisible() const
{
    return !FOnCheckVisible || FOnCheckVisible(*FApp);
}

bool TPlexaAction::CheckEnabled() const
{
    return isExecutable() && (!FOnCheckEnabled || FOnCheckEnabled(*FApp));
}

bool TPlexaAction::Exec(QObject *sender)
{
    // A handler that returns false also keeps the view from being shown. Without a handler the
    // view class alone decides. The enabled test is not made here, so Execute by name runs a
    // disabled action too.
    const bool done = FOnExec ? FOnExec(*FApp, sender) : !FViewClassName.isEmpty();
    if (done && !FViewClassName.isEmpty()) {
        // Without a view controller nothing is shown, yet the result stays true.
        if (TViewController *controller = FApp->ViewController())
            controller->ShowByClass(FViewClassName);
    }
    return done;
}

bool TPlexaAction::DoExec(QObject *sender)
{
    return Exec(sender);
}

TPlexaActions::TPlexaActions(TPlexa *app) : FApp(app), FTree(std::make_unique<TPlexaActionTree>()) { }

// The tree, a member, goes before the actions of the base list it refers to.
TPlexaActions::~TPlexaActions() = default;

TPlexaAction *TPlexaActions::AddNew(const QString &name)
{
    // Returning the existing action lets several modules add paths to the same one, whichever
    // comes first.
    if (TPlexaAction *existing = Find(name))
        return existing;
    return Add(std::make_unique<TPlexaAction>(name, FApp));
}

TPlexaAction *TPlexaActions::Find(const QString &name) const
{
    return FindIf([&name](const TPlexaAction *action) { return action->Name() == name; });
}

bool TPlexaActions::Execute(const QString &name, QObject *sender)
{
    TPlexaAction *action = Find(name);
    return action && action->Exec(sender);
}

void TPlexaActions::MakeTree()
{
    // Clearing first keeps old nodes from surviving: Parse reuses a node with the same caption,
    // along with its old options.
    FTree->Clear();
    for (TPlexaAction *action : *this) {
        for (const QString &path : action->Paths())
            FTree->Parse(action, path);
    }
}
