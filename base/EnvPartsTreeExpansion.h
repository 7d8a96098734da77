// An expansion of the catalogue tree model to a level (the level buttons)
// whose readings run on the tree's worker (TEnvPartsTree::Worker): the
// user-interface thread only feeds the rows of each level into the model,
// so it never waits on the database. One statement per level reads the
// children of all its items.
//
//     auto expansion = std::make_unique<TEnvPartsTreeExpansion>(tree, 4, [](std::exception_ptr error) { ...
//     }); expansion->Start();
//     ...
//     expansion->Stop();    // Esc: the levels read so far stay
#pragma once

#include "EnvPartsTreeQueries.h"
#include "EnvPartsTreeUnit.h"

#include <QObject>

#include <exception>
#include <functional>

class TEnvPartsTreeExpansion : public QObject {
public:
    // done runs once, on this object's thread, when the model is at the
    // level, when the expansion was stopped (no error) or when a reading
    // failed (its error). A change of the model meanwhile by someone else
    // (items destroyed) ends it where it is.
    using TDone = std::function<void(std::exception_ptr error)>;

    TEnvPartsTreeExpansion(TEnvPartsTree &tree, int level, TDone done);
    // Drops a reading that is still on its way.
    ~TEnvPartsTreeExpansion() override;

    // The first reading goes to the worker (or the whole expansion ends at
    // once when it needs none).
    void Start();
    // Ends the expansion now: the reading that runs is stopped, done runs.
    void Stop();
    bool Running() const { return FRunning; }

private:
    void Step();
    void Fed(TEnvPartsTreeRows rows, std::exception_ptr error);
    void Finish(std::exception_ptr error);

    TEnvPartsTree &FTree;
    TEnvPartsTreeLevels FLevels;
    TDone FDone;
    quint64 FDestroyed = 0;
    bool FRunning = false;
};
