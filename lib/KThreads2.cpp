/*
 * Runs tasks on worker threads or on the GUI thread and keeps waits between them from blocking
 * each other for good. A TTaskQueue holds tasks next to their mutexes; a TTaskQueueThread extracts
 * a pair, locks it, runs the task and finishes it, while TTaskThread does this for a single task.
 * Each shared object has a counted TMutex that can outlive it and is marked dead first, so a
 * holder locks and checks the mutex before touching the object. A GUI thread waiting in JoinThread
 * or TMutex::Acquire keeps serving the calls that workers queue with CallOnGuiThread.
 */
#include "KThreads2.h"

#include "GuiEdge.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <algorithm>
#include <chrono>
#include <deque>
#include <exception>

namespace {

// How long a wait on the GUI thread blocks before it serves queued calls.
constexpr std::chrono::milliseconds GuiWaitSlice(5);

// Calls queued for the GUI thread by other threads.
struct GuiCall {
    // Points to the waiting caller's function, as the queue points to this record in the caller's
    // frame; both stay valid because CallOnGuiThread does not return before done is set.
    const std::function<void()> *fn;
    std::exception_ptr error;
    bool done = false;
};

struct GuiCalls {
    std::mutex lock;
    std::condition_variable done;
    std::deque<GuiCall *> pending;
};

// Never destroyed: threads may still queue calls while statics go.
GuiCalls &Calls()
{
    static GuiCalls *const calls = new GuiCalls;
    return *calls;
}

const std::thread::id MainThread = std::this_thread::get_id();

} // namespace

bool IsGuiThread()
{
    if (const QCoreApplication *app = QCoreApplication::instance())
        return app->thread() == QThread::currentThread();
    return std::this_thread::get_id() == MainThread;
}

void CallOnGuiThread(const std::function<void()> &fn)
{
    if (IsGuiThread()) {
        fn();
        return;
    }
    GuiCalls &calls = Calls();
    GuiCall call {&fn, nullptr};
    {
        const std::lock_guard lock(calls.lock);
        calls.pending.push_back(&call);
    }
    // Posted after the call is in the queue, so the event finds it. If the GUI thread serves the
    // call earlier from inside a wait, the event finds nothing to do.
    if (QCoreApplication *app = QCoreApplication::instance())
        QMetaObject::invokeMethod(
            app, [] { ServeGuiCalls(); }, Qt::QueuedConnection);
    {
        std::unique_lock lock(calls.lock);
        calls.done.wait(lock, [&call] { return call.done; });
    }
    if (call.error)
        std::rethrow_exception(call.error);
}

int ServeGuiCalls()
{
    if (!IsGuiThread())
        return 0;
    GuiCalls &calls = Calls();
    int served = 0;
    for (;;) {
        GuiCall *call = nullptr;
        {
            const std::lock_guard lock(calls.lock);
            if (calls.pending.empty())
                break;
            call = calls.pending.front();
            calls.pending.pop_front();
        }
        // An exception is carried to the waiting thread, which rethrows it; otherwise it would
        // leave that thread waiting and unwind the GUI thread.
        try {
            (*call->fn)();
        } catch (...) {
            call->error = std::current_exception();
        }
        {
            // Setting done ends the caller's wait, and its frame with the record may be gone once
            // the lock is released: nothing may use call after this block.
            const std::lock_guard lock(calls.lock);
            call->done = true;
        }
        calls.done.notify_all();
        ++served;
    }
    return served;
}

void JoinThread(QThread *thread)
{
    if (!thread || thread == QThread::currentThread())
        return;
    if (!IsGuiThread()) {
        thread->wait();
        return;
    }
    // The thread may itself be waiting in CallOnGuiThread, and a plain wait would then never end.
    // Hence slices of 5 ms with the queue served between them.
    while (!thread->wait(QDeadlineTimer(GuiWaitSlice.count())))
        ServeGuiCalls();
    ServeGuiCalls();
}

// TMutex ----------------------------------------------------------------------

bool TMutex::Acquire(std::uint32_t timeout)
{
    const std::thread::id me = std::this_thread::get_id();
    const bool gui = IsGuiThread();
    const bool forever = timeout == Infinite;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(forever ? 0 : timeout);
    std::unique_lock lock(FState);
    if (FOwner == me) {
        ++FUseCount;
        return true;
    }
    const auto isFree = [this] { return FOwner == std::thread::id(); };
    while (!isFree()) {
        if (gui) {
            // With a timeout of 12 ms the slices are about 5, 5 and 2 ms when there is nothing to
            // serve.
            auto until = std::chrono::steady_clock::now() + GuiWaitSlice;
            if (!forever)
                until = std::min(until, deadline);
            if (FReleased.wait_until(lock, until, isFree))
                break;
            if (!forever && std::chrono::steady_clock::now() >= deadline)
                return false;
            // A served call may use this very mutex, so FState is free meanwhile; the loop tests
            // again because another thread can take the mutex first.
            lock.unlock();
            ServeGuiCalls();
            lock.lock();
        } else if (forever) {
            FReleased.wait(lock, isFree);
        } else if (!FReleased.wait_until(lock, deadline, isFree)) {
            return false;
        }
    }
    FOwner = me;
    FUseCount = 1;
    return true;
}

bool TMutex::BeginUse(std::uint32_t timeout, bool checkDead)
{
    if (!Acquire(timeout))
        return false;
    // Die sets the mark while owning the mutex, so a test made after acquiring it holds for as
    // long as the use lasts.
    if (checkDead && IsDead()) {
        EndUse();
        return false;
    }
    return true;
}

void TMutex::EndUse()
{
    {
        const std::lock_guard lock(FState);
        // A call by a thread that is not the owner changes nothing. A count of 2 falls to 1 and
        // the mutex stays owned; 1 falls to 0 and frees it.
        if (FOwner != std::this_thread::get_id() || --FUseCount > 0)
            return;
        FOwner = std::thread::id();
    }
    FReleased.notify_one();
}

int TMutex::UseCount() const
{
    const std::lock_guard lock(FState);
    return FUseCount;
}

void TMutex::AddRef()
{
    FRefCount.fetch_add(1);
}

void TMutex::RemoveRef()
{
    if (FRefCount.fetch_sub(1) <= 1)
        delete this;
}

void TMutex::Die()
{
    // Waits for the current user to end. A second Die finds the mark and does nothing, which lets
    // Destroy call it ahead of the destructor.
    if (BeginUse(Infinite, true)) {
        FDead = true;
        EndUse();
    }
}

TMutexRef &TMutexRef::operator=(TMutexRef &&other) noexcept
{
    if (this != &other) {
        Reset(nullptr);
        FMutex = std::exchange(other.FMutex, nullptr);
    }
    return *this;
}

void TMutexRef::Reset(TMutex *mutex)
{
    if (mutex == FMutex)
        return;
    if (mutex)
        mutex->AddRef();
    TMutex *const old = std::exchange(FMutex, mutex);
    if (old)
        old->RemoveRef();
}

void SetMutexRef(TMutexRef &ref, TMutex *mutex)
{
    ref.Reset(mutex);
}

void SetMutexRef(TMutexRef &ref, const TSharedObject *object)
{
    ref.Reset(object ? object->Mutex() : nullptr);
}

// TSharedObject ---------------------------------------------------------------

TSharedObject::TSharedObject() : FMutex(new TMutex) { }

TSharedObject::~TSharedObject()
{
    FMutex->Die();
}

void TSharedObject::Destroy(TSharedObject *object)
{
    if (!object)
        return;
    // Comes before the delete so that other threads are out of the object while its derived parts
    // still exist; the base destructor runs too late for that.
    object->FMutex->Die();
    delete object;
}

// TMutexList ------------------------------------------------------------------

TMutexList::~TMutexList()
{
    Clear();
}

TMutex *TMutexList::Add(TMutex *mutex)
{
    if (!mutex)
        return nullptr;
    mutex->AddRef();
    if (FList.IndexOf(mutex) >= 0)
        mutex->RemoveRef();
    else
        FList.Add(mutex);
    return mutex;
}

void TMutexList::Delete(int index)
{
    TMutex *const mutex = Items(index);
    FList.Delete(index);
    mutex->RemoveRef();
}

int TMutexList::Remove(TMutex *mutex)
{
    const int index = FList.IndexOf(mutex);
    if (index >= 0)
        Delete(index);
    return index;
}

void TMutexList::Clear()
{
    while (Count() > 0)
        Delete(Count() - 1);
}

// TTask -----------------------------------------------------------------------

namespace {

// A run on a worker thread: an exception ends the run with result false.
void RunCaught(TTask *task)
{
    // An exception leaving a thread's run would end the whole process. The result stays false, as
    // DoExecProc cleared it before the run.
    try {
        task->DoExecProc();
    } catch (...) {
        LogCurrentError("task failed:");
    }
}

} // namespace

TTask::TTask(TTask *parent)
{
    TTask::SetParentTask(parent);
}

bool TTask::TestStop()
{
    // Under a root only the root's state counts, so terminating it stops the whole tree; a root
    // that can no longer be had counts as a stop.
    if (!FRoot)
        return Terminated();
    const TTask *root = Root();
    return !root || root->Terminated();
}

void TTask::SetParentTask(TTask *parent)
{
    if (!parent)
        return;
    FParent = parent;
    SetMutexRef(FParentMutex, parent);
    // If B has parent A and C has parent B, both get A as root, and TestStop in C asks A directly.
    FRoot = parent->Root() ? parent->Root() : parent;
    SetMutexRef(FRootMutex, FRoot);
}

void TTask::DoExecProc()
{
    FResult = false;
    FTerminated = false;
    struct Ended {
        std::atomic<bool> &terminated;
        ~Ended() { terminated = true; }
    } ended {FTerminated};
    FResult = ExecProc();
}

bool TTask::Finish()
{
    if (FOnDone)
        FOnDone(this);
    // A true result means the object is destroyed and the caller must not touch it again.
    if (!FFreeWhenDone)
        return false;
    Destroy(this);
    return true;
}

bool TTask::Execute()
{
    DoExecProc();
    // Copied first because Finish may destroy this task.
    const bool result = Result();
    Finish();
    return result;
}

// TNThread --------------------------------------------------------------------

TNThread::TNThread(QObject *parent) : QThread(parent) { }

void TNThread::Stop(bool wait)
{
    FStopCount.fetch_add(1);
    WakeUp();
    if (wait)
        JoinThread(this);
}

bool TNThread::CheckStop()
{
    // From 0 the count goes to 1 and back, giving false; from 1 it goes to 2 and stays, so a stop
    // once seen remains.
    if (FStopCount.fetch_add(1) + 1 > 1)
        return true;
    FStopCount.fetch_sub(1);
    return false;
}

void TNThread::Execute()
{
    FStopCount.fetch_add(1);
}

// TTaskThread -----------------------------------------------------------------

TTaskThread::TTaskThread(TTask *task, QObject *parent) : QThread(parent)
{
    SetTask(task);
}

TTaskThread::~TTaskThread()
{
    JoinThread(this);
    SetTask(nullptr);
}

TTask *TTaskThread::Task() const
{
    const std::lock_guard lock(FLock);
    return FTask;
}

void TTaskThread::SetTask(TTask *task)
{
    const std::lock_guard lock(FLock);
    if (FTask) {
        // The old task may have been destroyed elsewhere; its back pointer is touched only under
        // its lock, and cleared only if it still points here.
        const TMutexUse use(FTaskMutex.Get());
        if (use && FTask->FThread == this)
            FTask->FThread = nullptr;
    }
    FTask = task;
    SetMutexRef(FTaskMutex, task);
    if (task)
        task->FThread = this;
}

bool TTaskThread::Run()
{
    if (!Task())
        return false;
    if (!isRunning())
        start();
    return true;
}

void TTaskThread::Forget(TTask *task)
{
    const std::lock_guard lock(FLock);
    // The pointer is only compared, as the task may already be freed.
    if (FTask != task)
        return;
    FTask = nullptr;
    FTaskMutex.Reset(nullptr);
}

void TTaskThread::run()
{
    TTask *task = nullptr;
    TMutexRef mutex;
    {
        const std::lock_guard lock(FLock);
        task = FTask;
        mutex = FTaskMutex;
    }
    if (!task)
        return;
    bool alive = false;
    {
        const TMutexUse use(mutex.Get());
        alive = use.Owns();
        if (alive)
            RunCaught(task);
    }
    // The done event runs on the GUI thread, which takes the task's lock
    // there: this thread holds nothing while it waits for it.
    if (alive) {
        try {
            CallOnGuiThread([&] {
                // The task can be destroyed between the two locks, so it is checked again. alive
                // stays true here only if the task exists and Finish did not free it.
                const TMutexUse use(mutex.Get());
                alive = use.Owns() && !task->Finish();
            });
        } catch (...) {
            LogCurrentError("task not finished:");
        }
    }
    if (!alive)
        Forget(task);
}

// TWakeEvent ------------------------------------------------------------------

void TWakeEvent::Signal()
{
    {
        // The flag keeps a signal given while nobody waits; several before one Wait count as one.
        const std::lock_guard lock(FLock);
        FSignalled = true;
    }
    FCond.notify_all();
}

void TWakeEvent::Wait(int ms)
{
    std::unique_lock lock(FLock);
    FCond.wait_for(lock, std::chrono::milliseconds(ms), [this] { return FSignalled; });
    FSignalled = false;
}

// TTaskQueue ------------------------------------------------------------------

TTaskQueue::TTaskQueue() = default;

TTaskQueue::~TTaskQueue()
{
    // Die waits out the last user, and later ones that check for the mark are refused, so the
    // tasks can be cleared without the lock.
    Mutex()->Die();
    ClearUnlocked();
}

TTask *TTaskQueue::Add(TSharedPtr<TTask> task)
{
    if (!task)
        return nullptr;
    const TMutexUse use(Mutex());
    if (!use || FTasks.Contains(task.get()))
        return nullptr;
    // Goes in before task is moved from, and keeps entry i of FMutexes the lock of entry i of
    // FTasks.
    FMutexes.Add(task->Mutex());
    TTask *const added = FTasks.Add(std::move(task));
    FWake->Signal();
    return added;
}

bool TTaskQueue::Extract(TTask *&task, TMutexRef &mutex)
{
    task = nullptr;
    mutex.Reset(nullptr);
    const TMutexUse use(Mutex());
    if (!use)
        return false;
    while (FTasks.Count() > 0) {
        // Released, not deleted: the creator may have destroyed the task already, which only its
        // mutex can tell. With a dead A before a living B, one call drops A and returns B.
        TTask *const first = FTasks.Extract(0).release();
        TMutexRef firstMutex(FMutexes.Items(0));
        FMutexes.Delete(0);
        // A task its creator destroyed while queued is gone: skip it.
        if (firstMutex->IsDead())
            continue;
        task = first;
        mutex = std::move(firstMutex);
        return true;
    }
    return false;
}

void TTaskQueue::Clear()
{
    const TMutexUse use(Mutex());
    if (use)
        ClearUnlocked();
}

void TTaskQueue::ClearUnlocked()
{
    while (FTasks.Count() > 0) {
        TTask *const task = FTasks.Extract(0).release();
        const TMutexRef mutex(FMutexes.Items(0));
        FMutexes.Delete(0);
        const TMutexUse use(mutex.Get());
        if (use)
            Destroy(task);
    }
}

int TTaskQueue::Count() const
{
    const TMutexUse use(Mutex(), TMutex::Infinite, false);
    return FTasks.Count();
}

// TTaskQueueThread ------------------------------------------------------------

TTaskQueueThread::TTaskQueueThread(QObject *parent) : TNThread(parent) { }

TTaskQueueThread::~TTaskQueueThread()
{
    Stop(true);
    SetQueue(nullptr, false);
}

void TTaskQueueThread::SetQueue(TTaskQueue *queue)
{
    SetQueue(queue, false);
}

void TTaskQueueThread::CreateOwnQueue()
{
    SetQueue(new TTaskQueue, true);
}

void TTaskQueueThread::SetQueue(TTaskQueue *queue, bool owns)
{
    TSharedPtr<TTaskQueue> old = std::move(FOwnQueue);
    FQueue = queue;
    SetMutexRef(FQueueMutex, queue);
    FWake = queue ? queue->WakeEvent() : nullptr;
    if (owns)
        FOwnQueue.reset(queue);
}

void TTaskQueueThread::WakeUp()
{
    if (FWake)
        FWake->Signal();
}

bool TTaskQueueThread::ExecuteLocked(TTask *task, TMutex *mutex)
{
    const TMutexUse use(mutex);
    if (!use)
        return false;
    RunCaught(task);
    try {
        task->Finish();
    } catch (...) {
        LogCurrentError("task not finished:");
    }
    return true;
}

void TTaskQueueThread::ExecuteTask(TTask *task, TMutex *mutex)
{
    ExecuteLocked(task, mutex);
}

void TTaskQueueThread::Execute()
{
    // Tested between tasks: a stop lets the current task end and leaves the rest queued.
    while (!CheckStop() && FQueueMutex) {
        TTask *task = nullptr;
        TMutexRef mutex;
        {
            // Held only for the extraction, so tasks can be added while one runs.
            const TMutexUse use(FQueueMutex.Get());
            if (!use)
                break;
            FQueue->Extract(task, mutex);
        }
        if (task) {
            FCurrent = task;
            ExecuteTask(task, mutex.Get());
            FCurrent = nullptr;
            mutex.Reset(nullptr);
            QThread::yieldCurrentThread();
        } else if (FWake) {
            // An Add that came after the empty Extract has already set the flag, so this wait then
            // returns at once.
            FWake->Wait(IdleMs);
        }
    }
    TNThread::Execute();
}

void TSynchronizer::ExecuteTask(TTask *task, TMutex *mutex)
{
    // The task's lock is taken on the GUI thread, where the task runs.
    try {
        // This thread waits until the call is over, so Execute's reference keeps the mutex in
        // existence and the queue's tasks run one at a time.
        CallOnGuiThread([task, mutex] { ExecuteLocked(task, mutex); });
    } catch (...) {
        LogCurrentError("task not run on the GUI thread:");
    }
}

// DefSynchronizer -------------------------------------------------------------

namespace {

std::mutex DefSynchronizerLock;
std::unique_ptr<TSynchronizer> DefSynchronizerInstance;

void StopDefSynchronizer()
{
    std::unique_ptr<TSynchronizer> synchronizer;
    {
        const std::lock_guard lock(DefSynchronizerLock);
        // Moved out and stopped without the lock: tasks served during the stop may call
        // DefSynchronizer, which takes the same lock. A second call finds nothing to stop.
        synchronizer = std::move(DefSynchronizerInstance);
    }
    if (synchronizer)
        synchronizer->Stop(true);
}

// Stops the synchronizer when the library unloads, if the application did
// not do it before.
const struct DefSynchronizerGuard {
    ~DefSynchronizerGuard() { StopDefSynchronizer(); }
} DefSynchronizerGuardInstance;

} // namespace

TSynchronizer *DefSynchronizer()
{
    const std::lock_guard lock(DefSynchronizerLock);
    if (!DefSynchronizerInstance) {
        DefSynchronizerInstance = std::make_unique<TSynchronizer>();
        DefSynchronizerInstance->CreateOwnQueue();
        DefSynchronizerInstance->start();
        // Post routines run as the application object is destroyed, which stops the thread earlier
        // than the unload guard would.
        if (QCoreApplication::instance() && IsGuiThread())
            qAddPostRoutine(StopDefSynchronizer);
    }
    return DefSynchronizerInstance.get();
}
