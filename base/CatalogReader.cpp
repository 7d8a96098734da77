/*
 * Passes jobs from the calling thread to one worker thread and waits for each of them. Run queues
 * a pointer to a task on its own stack and polls the busy operation until the task is done. Loop
 * takes tasks in order, and RunJob attaches when needed, runs the job and hands back its error.
 * The attachment, transaction and statements are used on the worker thread, while the queue,
 * FRunning and FQuit are shared under FMutex.
 */
#include "CatalogReader.h"

#include "PreparedQueries.h"

#include <FbError.h>
#include <FbQuery.h>
#include <FbTransaction.h>
#include <FbWorkerAttachment.h>
#include <KBusy.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>

namespace {

// How long the window waits for the job between two looks at its events.
constexpr std::chrono::milliseconds WaitStep {10};

} // namespace

// One job asked for, and how it ended.
struct TReaderTask {
    const TCatalogReader::TJob *job = nullptr;
    bool done = false;
    bool cancelled = false;
    std::exception_ptr error;
};

class TCatalogReader::TWorker : public TCatalogReader::TSession {
public:
    explicit TWorker(const TFbDatabase &connection) : FAttachment(connection)
    {
        // Started in the constructor's body, when the members that Loop uses are already built.
        FThread = std::thread([this] { Loop(); });
    }

    ~TWorker() override
    {
        {
            const std::lock_guard lock(FMutex);
            FQuit = true;
            // Queued tasks are marked, not removed: Loop still takes each one and sets done before
            // it ends.
            for (TReaderTask *task : FQueue)
                task->cancelled = true;
            if (FRunning)
                FRunning->cancelled = true;
        }
        FAttachment.Cancel();
        FWake.notify_all();
        FThread.join();
    }

    TFbQuery &Query(const QString &sql) override { return FQueries->Query(sql); }

    TFbDatabase &Database() const override { return *FDatabase; }
    TFbTransaction &Read() const override { return *FRead; }

    bool Run(TBusyOperation &busy, const TJob &job)
    {
        TReaderTask task;
        task.job = &job;
        {
            const std::lock_guard lock(FMutex);
            FQueue.push_back(&task);
        }
        FWake.notify_all();
        bool stopped = false;
        for (;;) {
            {
                // The loop ends only on done, even after a stop, because the worker still holds
                // pointers to task and job, which belong to the caller.
                std::unique_lock lock(FMutex);
                if (FDone.wait_for(lock, WaitStep, [&task] { return task.done; }))
                    break;
            }
            // Poll stands first so that it is called on every turn, also after the stop; Cancel is
            // called once.
            if (!busy.Poll() && !stopped) {
                stopped = true;
                Cancel(task);
            }
        }
        // A stop decides the result: false is returned even if the job finished or failed
        // meanwhile, and its error is dropped.
        if (stopped)
            return false;
        if (task.error)
            std::rethrow_exception(task.error);
        return true;
    }

private:
    void Cancel(TReaderTask &task)
    {
        // Under the lock, so that the cancel cannot reach the next job.
        const std::lock_guard lock(FMutex);
        task.cancelled = true;
        if (FRunning == &task)
            FAttachment.Cancel();
    }

    void Loop()
    {
        for (;;) {
            TReaderTask *task = nullptr;
            {
                std::unique_lock lock(FMutex);
                FWake.wait(lock, [this] { return FQuit || !FQueue.empty(); });
                // Woken with an empty queue means that FQuit is set; with tasks left, they are
                // worked off first.
                if (FQueue.empty())
                    break;
                task = FQueue.front();
                FQueue.pop_front();
                FRunning = task;
            }
            std::exception_ptr error;
            if (!task->cancelled)
                error = RunJob(*task->job);
            // The result is written and announced under the lock. Once Run sees done it may return
            // and its task is gone, so nothing may touch task after the unlock.
            const std::lock_guard lock(FMutex);
            FRunning = nullptr;
            task->error = error;
            task->done = true;
            FDone.notify_all();
        }
        Close();
    }

    std::exception_ptr RunJob(const TJob &job)
    {
        try {
            // Null at the first job and after Close, so attaching happens here, on the worker's
            // thread.
            if (!FDatabase) {
                FDatabase = &FAttachment.Attached();
                FRead = std::make_unique<TFbTransaction>(*FDatabase, TFbTransaction::Mode::Read);
                FQueries = std::make_unique<TPreparedQueries>(*FDatabase, *FRead);
            }
            job(*this);
            return {};
        } catch (const EFbError &error) {
            // A stopped statement leaves the attachment as it was.
            if (error.Code() != FbCodes::Cancelled)
                Close();
            // The exception travels in the task to Run, which raises it again on the caller's
            // thread.
            return std::current_exception();
        } catch (...) {
            // The next job starts on a fresh attachment.
            Close();
            return std::current_exception();
        }
    }

    void Close()
    {
        // Statements go before their transaction, and the transaction before the attachment it
        // runs on.
        FQueries.reset();
        FRead.reset();
        FDatabase = nullptr;
        FAttachment.Detach();
    }

    TFbWorkerAttachment FAttachment;
    TFbDatabase *FDatabase = nullptr;
    std::unique_ptr<TFbTransaction> FRead;
    std::unique_ptr<TPreparedQueries> FQueries;

    std::mutex FMutex;
    std::condition_variable FWake;
    std::condition_variable FDone;
    std::deque<TReaderTask *> FQueue;
    TReaderTask *FRunning = nullptr;
    bool FQuit = false;
    std::thread FThread;
};

TCatalogReader::TCatalogReader(const TFbDatabase &connection) : FWorker(std::make_unique<TWorker>(connection))
{
}

TCatalogReader::~TCatalogReader() = default;

bool TCatalogReader::Run(TBusyOperation &busy, const TJob &job)
{
    return FWorker->Run(busy, job);
}
