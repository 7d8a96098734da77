/*
 * Keeps a worker's own database connection, opened on first use, with a mutex that makes Cancel
 * wait while it opens or closes.
 */
#include "FbWorkerAttachment.h"

TFbWorkerAttachment::TFbWorkerAttachment(const TFbDatabase &connection)
{
    FDatabase.CopyConnectionParams(connection);
}

TFbWorkerAttachment::~TFbWorkerAttachment()
{
    Detach();
}

TFbDatabase &TFbWorkerAttachment::Attached()
{
    if (!FDatabase.Connected()) {
        // Held for connecting only: statements run outside the lock, so Cancel can reach them.
        const std::lock_guard lock(FAttaching);
        FDatabase.Connect();
    }
    return FDatabase;
}

void TFbWorkerAttachment::Detach()
{
    try {
        const std::lock_guard lock(FAttaching);
        if (FDatabase.Connected())
            FDatabase.Disconnect();
    } catch (...) {
        // The attachment closes with the object all the same.
    }
}

void TFbWorkerAttachment::Cancel()
{
    const std::lock_guard lock(FAttaching);
    FDatabase.CancelOperation();
}
