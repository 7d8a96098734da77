/*
 * Drives the loop between the tree model and its worker: Step() sends the ids from FLevels to the
 * worker, and Fed() puts the returned rows into the model and steps again. No more ids, an error
 * or Stop() leads to Finish(). FDestroyed, noted before a request, shows whether the item pointers
 * in FLevels may have gone stale meanwhile.
 */
#include "EnvPartsTreeExpansion.h"

#include "EnvPartsTreeWorker.h"

TEnvPartsTreeExpansion::TEnvPartsTreeExpansion(TEnvPartsTree &tree, int level, TDone done)
    : FTree(tree), FLevels(tree.Root(), 1, level), FDone(std::move(done))
{
}

TEnvPartsTreeExpansion::~TEnvPartsTreeExpansion()
{
    if (FRunning)
        FTree.ForgetReadings(this);
}

void TEnvPartsTreeExpansion::Start()
{
    FRunning = true;
    Step();
}

void TEnvPartsTreeExpansion::Stop()
{
    if (!FRunning)
        return;
    FTree.ForgetReadings(this);
    Finish({});
}

void TEnvPartsTreeExpansion::Step()
{
    std::vector<qint32> ids = FLevels.Next();
    if (ids.empty()) {
        Finish({});
        return;
    }
    FDestroyed = TEnvPartsTreeItem::Destroyed();
    FTree.Worker().ReadChildrenOf(
        std::move(ids), this,
        [this](TEnvPartsTreeRows rows, std::exception_ptr error) { Fed(std::move(rows), error); });
}

void TEnvPartsTreeExpansion::Fed(TEnvPartsTreeRows rows, std::exception_ptr error)
{
    if (!FRunning)
        return;
    if (error || TEnvPartsTreeItem::Destroyed() != FDestroyed) {
        Finish(error);
        return;
    }
    try {
        FLevels.Feed(rows);
        Step();
    } catch (...) {
        Finish(std::current_exception());
    }
}

void TEnvPartsTreeExpansion::Finish(std::exception_ptr error)
{
    // Cleared before the callback, so Running() is already false inside FDone.
    FRunning = false;
    FDone(error);
}
