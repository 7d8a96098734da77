#include "EnvPartsTreeWorker.h"

#include <FbQuery.h>
#include <FbTransaction.h>
#include <FbWorkerAttachment.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <stdexcept>

namespace {

// How long ending waits for the thread to close its attachment.
constexpr std::chrono::milliseconds EndWait {3000};

struct TRequest {
    std::vector<qint32> Parents;
    const QObject *Receiver = nullptr;
    TEnvPartsTreeWorker::TDone Done;

    // Hands the answer to the receiver's thread; from any thread while the
    // receiver lives (a call queued for a receiver destroyed meanwhile is
    // dropped).
    void Answer(TEnvPartsTreeRows rows, std::exception_ptr error)
    {
        QMetaObject::invokeMethod(
            const_cast<QObject *>(Receiver),
            [done = std::move(Done), rows = std::move(rows), error]() mutable {
                done(std::move(rows), error);
            },
            Qt::QueuedConnection);
    }
};

} // namespace

struct TEnvPartsTreeWorker::TState {
    explicit TState(const TFbDatabase &connection)
        : Attachment(connection), Name(connection.DatabaseName()), User(connection.UserName())
    {
    }

    TFbWorkerAttachment Attachment;
    const QString Name;
    const QString User;
    std::mutex Mutex;
    std::condition_variable Wake;
    std::condition_variable End;
    std::deque<TRequest> Requests;
    // The reading that runs; its receiver is none when idle or forgotten.
    TRequest Current;
    bool Quit = false;
    bool Ended = false;

    // Worker thread only: kept between readings.
    std::unique_ptr<TFbTransaction> Read;
    std::unique_ptr<TFbQuery> Children;

    void Run()
    {
        for (;;) {
            std::vector<qint32> parents;
            {
                std::unique_lock lock(Mutex);
                Wake.wait(lock, [this] { return Quit || !Requests.empty(); });
                if (Quit)
                    break;
                Current = std::move(Requests.front());
                Requests.pop_front();
                parents = std::move(Current.Parents);
            }
            TEnvPartsTreeRows rows;
            std::exception_ptr error;
            try {
                ReadChildren(parents, rows);
            } catch (...) {
                error = std::current_exception();
                // A lost or stopped attachment starts anew at the next reading.
                Children.reset();
                Read.reset();
                Attachment.Detach();
            }
            const std::lock_guard lock(Mutex);
            if (Current.Receiver)
                Current.Answer(std::move(rows), error);
            Current = {};
        }
        Children.reset();
        Read.reset();
        Attachment.Detach();
        const std::lock_guard lock(Mutex);
        Ended = true;
        End.notify_all();
    }

    void ReadChildren(const std::vector<qint32> &parents, TEnvPartsTreeRows &rows)
    {
        TFbDatabase &database = Attachment.Attached();
        if (!Read)
            Read = std::make_unique<TFbTransaction>(database, TFbTransaction::Mode::Read);
        if (!Children)
            Children = std::make_unique<TFbQuery>(database, *Read, TEnvPartsTreeQueries::ChildrenOfSQL());
        TEnvPartsTreeQueries::ReadChildrenOf(*Children, parents, rows);
    }
};

TEnvPartsTreeWorker::TEnvPartsTreeWorker(const TFbDatabase &connection)
    : FState(std::make_shared<TState>(connection)), FThread([state = FState] { state->Run(); })
{
}

TEnvPartsTreeWorker::~TEnvPartsTreeWorker()
{
    std::unique_lock lock(FState->Mutex);
    FState->Quit = true;
    // The readings not answered end here, none by the thread any more.
    const auto stopped =
        std::make_exception_ptr(std::runtime_error("the catalogue tree's reader has stopped"));
    if (FState->Current.Receiver)
        FState->Current.Answer({}, stopped);
    FState->Current.Receiver = nullptr;
    for (TRequest &request : FState->Requests)
        request.Answer({}, stopped);
    FState->Requests.clear();
    FState->Wake.notify_all();
    lock.unlock();
    FState->Attachment.Cancel();
    lock.lock();
    // Ending closes the attachment, which waits for the server: one that no
    // longer answers must not hold the program up, so the thread is left to
    // end by itself then (it shares what it works on).
    if (FState->End.wait_for(lock, EndWait, [this] { return FState->Ended; })) {
        lock.unlock();
        FThread.join();
    } else {
        FThread.detach();
    }
}

bool TEnvPartsTreeWorker::MadeFor(const TFbDatabase &connection) const
{
    return connection.DatabaseName() == FState->Name && connection.UserName() == FState->User;
}

void TEnvPartsTreeWorker::ReadChildrenOf(std::vector<qint32> parents, QObject *receiver, TDone done)
{
    {
        const std::lock_guard lock(FState->Mutex);
        FState->Requests.push_back({std::move(parents), receiver, std::move(done)});
    }
    FState->Wake.notify_all();
}

void TEnvPartsTreeWorker::Forget(const QObject *receiver)
{
    const std::lock_guard lock(FState->Mutex);
    std::erase_if(FState->Requests,
                  [receiver](const TRequest &request) { return request.Receiver == receiver; });
    if (FState->Current.Receiver == receiver)
        FState->Current.Receiver = nullptr;
}

void TEnvPartsTreeWorker::Cancel()
{
    FState->Attachment.Cancel();
}
