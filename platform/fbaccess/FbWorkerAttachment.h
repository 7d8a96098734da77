// A second attachment to a catalogue for a worker thread, which another
// thread may stop midway: the worker attaches and runs its statements, the
// user-interface thread cancels the one that runs. Opening and closing are
// guarded against a cancel arriving meanwhile.
//
//     TFbWorkerAttachment attachment(dm->Database());
//     // the worker thread:
//     TFbTransaction read(attachment.Attached(), TFbTransaction::Mode::Read);
//     // the user-interface thread:
//     attachment.Cancel();
#pragma once

#include "FbDatabase.h"

#include <mutex>

class TFbWorkerAttachment {
public:
    // Attaches with the connection's name, user and password when first used.
    explicit TFbWorkerAttachment(const TFbDatabase &connection);
    // Detaches; the worker's transactions are gone by then.
    ~TFbWorkerAttachment();
    TFbWorkerAttachment(const TFbWorkerAttachment &) = delete;
    TFbWorkerAttachment &operator=(const TFbWorkerAttachment &) = delete;

    // The attachment, opened first if need be; raises EFbError.
    TFbDatabase &Attached();
    // Closes the attachment when open; a failure to close is ignored, the
    // attachment closes with the object all the same.
    void Detach();
    // Stops the statement the worker runs, if any; from any thread.
    void Cancel();

private:
    TFbDatabase FDatabase;
    // Held while the attachment opens or closes, so that a cancel never
    // meets it half made.
    std::mutex FAttaching;
};
