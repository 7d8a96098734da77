#include "EnvPartsTreeWorker.h"

#include <FbQuery.h>
#include <FbTransaction.h>
#include <FbWorkerAttachment.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace {

struct TRequest {
    std::vector<qint32> Parents;
    const QObject *Receiver = nullptr;
    TEnvPartsTreeWorker::TDone Done;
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
    std::deque<TRequest> Requests;
    // The receiver of the reading that runs; none when idle or forgotten.
    const QObject *Running = nullptr;
    std::atomic<bool> Quit {false};
    std::thread Thread;

    // Worker thread only: kept between readings.
    std::unique_ptr<TFbTransaction> Read;
    std::unique_ptr<TFbQuery> Children;

    void Run()
    {
        for (;;) {
            TRequest request;
            {
                std::unique_lock lock(Mutex);
                Wake.wait(lock, [this] { return Quit || !Requests.empty(); });
                if (Requests.empty())
                    break;
                request = std::move(Requests.front());
                Requests.pop_front();
                Running = request.Receiver;
            }
            TEnvPartsTreeRows rows;
            std::exception_ptr error;
            try {
                // Readings left when the worker ends end unanswered by the database.
                if (Quit)
                    throw std::runtime_error("the catalogue tree's reader has stopped");
                ReadChildren(request.Parents, rows);
            } catch (...) {
                error = std::current_exception();
                // A lost or stopped attachment starts anew at the next reading.
                Children.reset();
                Read.reset();
                Attachment.Detach();
            }
            const std::lock_guard lock(Mutex);
            if (Running) {
                QMetaObject::invokeMethod(
                    const_cast<QObject *>(Running),
                    [done = std::move(request.Done), rows = std::move(rows), error]() mutable {
                        done(std::move(rows), error);
                    },
                    Qt::QueuedConnection);
            }
            Running = nullptr;
        }
        Children.reset();
        Read.reset();
        Attachment.Detach();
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
    : FState(std::make_unique<TState>(connection))
{
    FState->Thread = std::thread([state = FState.get()] { state->Run(); });
}

TEnvPartsTreeWorker::~TEnvPartsTreeWorker()
{
    {
        const std::lock_guard lock(FState->Mutex);
        FState->Quit = true;
    }
    FState->Wake.notify_all();
    FState->Attachment.Cancel();
    FState->Thread.join();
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
    if (FState->Running == receiver)
        FState->Running = nullptr;
}

void TEnvPartsTreeWorker::Cancel()
{
    FState->Attachment.Cancel();
}
