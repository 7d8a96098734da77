/*
 * Moves blocking calls of a remote attachment off the GUI thread. Run posts the call to one
 * long-lived thread, waits briefly, then waits in an event loop, and at intervals lets the
 * program's policy decide whether to go on. The call and its caller meet in a shared state under a
 * mutex, which holds the end, the error and the wait to be ended. Run returns or raises only after
 * the call has ended.
 */
#include "FbCallThread.h"

#include "FbClient.h"
#include "FbImpl.h"
#include "FbWaitLoop.h"

#include <QCoreApplication>
#include <QThread>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>

namespace {

using namespace std::chrono_literals;

// A call that ends this soon is waited for without the event loop.
constexpr auto kQuick = 50ms;
// An application that is ending waits this long before it aborts the call.
constexpr auto kEnding = 3s;

// Set on the call thread alone; Wanted reads it, so a nested FbCall runs in place instead of
// queueing behind the task that waits for it.
thread_local bool tOnCallThread = false;

// One thread for the calls of every remote attachment, made once and never
// ended: a call that hangs must not hold up the program's end.
class TCallThread {
public:
    TCallThread()
    {
        std::thread([this] {
            tOnCallThread = true;
            for (;;) {
                std::function<void()> task;
                {
                    std::unique_lock lock(m_mutex);
                    m_ready.wait(lock, [this] { return !m_tasks.empty(); });
                    task = std::move(m_tasks.front());
                    m_tasks.pop_front();
                }
                // Runs without the queue's lock, so Post does not block while a call hangs.
                task();
            }
        }).detach();
    }

    void Post(std::function<void()> task)
    {
        {
            std::lock_guard lock(m_mutex);
            m_tasks.push_back(std::move(task));
        }
        m_ready.notify_one();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_ready;
    std::deque<std::function<void()>> m_tasks;
};

TCallThread &CallThread()
{
    // Never deleted, so the detached thread cannot meet a destroyed mutex or queue while the
    // program ends.
    static TCallThread *const thread = new TCallThread;
    return *thread;
}

std::atomic<long> gCallsRun {0};

std::mutex gWaitMutex;
TFbServerWait gWait;

// Closes the attachment's connection under the outstanding call.
void Abort(TFbDatabase::Impl &database)
{
    FbClient::TStatus status;
    database.attachment->cancelOperation(&status, fb_cancel_abort);
}

} // namespace

TFbServerWait FbServerWait()
{
    std::lock_guard lock(gWaitMutex);
    return gWait;
}

void FbSetServerWait(TFbServerWait wait)
{
    std::lock_guard lock(gWaitMutex);
    gWait = std::move(wait);
}

namespace FbCallThread {

// Keeps its own copy of the function, so busy and not busy reach the same one even when
// FbSetServerWait changes the policy meanwhile.
TBusy::TBusy() : m_waiting(FbServerWait().waiting)
{
    Show(true);
}

TBusy::~TBusy()
{
    Show(false);
}

void TBusy::Show(bool busy) const
{
    if (m_waiting)
        m_waiting(busy);
}

bool Wanted(const TFbDatabase::Impl &database)
{
    const QCoreApplication *app = QCoreApplication::instance();
    return database.remote && database.attachment && !tOnCallThread && app
        && QThread::currentThread() == app->thread();
}

long CallsRun()
{
    return gCallsRun.load();
}

void Run(TFbDatabase::Impl &database, const std::function<void()> &call)
{
    gCallsRun.fetch_add(1);
    struct TState {
        std::mutex mutex;
        std::condition_variable finished;
        bool done = false;
        std::exception_ptr error;
        TFbWaitLoop *wait = nullptr;
    };
    const auto state = std::make_shared<TState>();
    // state is held by value because the task may still be unlocking it when Run returns; call can
    // be a reference since Run outlasts it.
    CallThread().Post([state, &call] {
        try {
            call();
        } catch (...) {
            state->error = std::current_exception();
        }
        // Under this lock Run cannot clear the wait and destroy it between the test and Quit.
        std::lock_guard lock(state->mutex);
        state->done = true;
        if (state->wait)
            state->wait->Quit();
        state->finished.notify_all();
    });
    const auto finishedWithin = [&state](auto time) {
        std::unique_lock lock(state->mutex);
        return state->finished.wait_for(lock, time, [&state] { return state->done; });
    };
    const auto finishAfterAbort = [&] {
        Abort(database);
        // The call refers to the caller's objects: it must end before we do.
        std::unique_lock lock(state->mutex);
        state->finished.wait(lock, [&state] { return state->done; });
    };

    if (!finishedWithin(kQuick)) {
        TBusy busy;
        TFbWaitLoop wait;
        {
            std::lock_guard lock(state->mutex);
            state->wait = &wait;
            // A call that ended just now found no wait to end.
            if (state->done)
                wait.Quit();
        }
        const TFbServerWait policy = FbServerWait();
        QDeadlineTimer ask(policy.askAfterMs);
        for (;;) {
            if (wait.Exec(ask) || finishedWithin(0ms))
                break;
            if (wait.Interrupted()) {
                if (!finishedWithin(kEnding))
                    finishAfterAbort();
                break;
            }
            const bool waitOn = !policy.serverNotAnswering || busy.Pausing([&] {
                return wait.Ask([&] { return policy.serverNotAnswering(database.serverName); });
            });
            // The call may have ended while the question was open; its result then counts and the
            // connection is not aborted.
            if (finishedWithin(0ms))
                break;
            if (!waitOn) {
                finishAfterAbort();
                break;
            }
            ask = QDeadlineTimer(policy.askAfterMs);
        }
        // Unregisters the wait before it goes out of scope.
        std::lock_guard lock(state->mutex);
        state->wait = nullptr;
    }
    // Raised in the caller's thread, after the call has ended, as if it had been made here.
    if (state->error)
        std::rethrow_exception(state->error);
}

} // namespace FbCallThread
