// Reads catalogue tree items away from the user-interface thread, through
// an attachment of its own to the catalogue, kept between readings together
// with its read transaction and prepared statement, so that a reading
// across a network costs one round trip per statement.
//
//     worker.ReadChildrenOf(ids, receiver, [](TEnvPartsTreeRows rows, std::exception_ptr error) { ... });
//     worker.Cancel();   // Esc: stops the statement that runs
#pragma once

#include "EnvPartsTreeQueries.h"

#include <QObject>
#include <QString>

#include <exception>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

class TFbDatabase;

class TEnvPartsTreeWorker {
public:
    using TDone = std::function<void(TEnvPartsTreeRows rows, std::exception_ptr error)>;

    // For the catalogue that connection is attached to (its name, user and
    // password); attaches on the first reading.
    explicit TEnvPartsTreeWorker(const TFbDatabase &connection);
    // Stops the reading that runs and waits for the thread (for a few
    // seconds at most: one stuck on a server that no longer answers ends by
    // itself).
    ~TEnvPartsTreeWorker();
    TEnvPartsTreeWorker(const TEnvPartsTreeWorker &) = delete;
    TEnvPartsTreeWorker &operator=(const TEnvPartsTreeWorker &) = delete;

    // Whether this worker reads the catalogue connection names now.
    bool MadeFor(const TFbDatabase &connection) const;

    // Reads the children of parents (TEnvPartsTreeQueries::ReadChildrenOf)
    // after the readings asked for before; done then runs on receiver's
    // thread, unless Forget(receiver) came first.
    void ReadChildrenOf(std::vector<qint32> parents, QObject *receiver, TDone done);
    // Drops the readings of receiver not yet answered; from its thread.
    void Forget(const QObject *receiver);
    // Stops the statement that runs, if any; its reading ends with the error.
    void Cancel();

private:
    struct TState;
    std::shared_ptr<TState> FState;
    std::thread FThread;
};
