// Threads and task queues.
//
// TMutex is a recursive mutex with a reference count and a dead flag: an
// object that owns one (a TSharedObject) marks it dead when it goes, so that
// whoever still holds a reference can lock it later and learn that the object
// is gone instead of touching freed memory. Shared objects are destroyed
// through TSharedObject::Destroy (or a TSharedPtr): the mutex is marked dead
// first, which waits for any run in progress under it, and only then is the
// object freed.
//
// TTask is a unit of work with a done event, a result and a stop request that
// spreads from a root task to its children. TTaskThread runs one task on a
// thread of its own; TTaskQueueThread drains a TTaskQueue; TSynchronizer runs
// the tasks of its queue on the GUI thread.
//
// The GUI thread is the thread of the QCoreApplication, or the process's main
// thread when there is none. CallOnGuiThread runs a function there: directly
// when called on it, otherwise queued, the caller waiting until it has run.
// Queued calls are served by the Qt event loop, by ServeGuiCalls (the pump of
// a program without an event loop), and by every wait of this unit done on
// the GUI thread (locking a TMutex, TNThread::Stop with wait), so a worker
// that waits for the GUI thread never deadlocks against a GUI thread that
// waits for the worker.
#pragma once

#include "KContnrs.h"

#include <QThread>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

// True on the GUI thread.
bool IsGuiThread();
// Runs fn on the GUI thread and returns when it has run; an exception of fn
// is raised again in the caller.
void CallOnGuiThread(const std::function<void()> &fn);
// Runs the calls other threads have queued for the GUI thread; on any other
// thread it does nothing. Returns how many calls ran.
int ServeGuiCalls();
// Waits for thread to end; on the GUI thread the wait serves queued calls.
// Never waits for the calling thread itself.
void JoinThread(QThread *thread);

// A recursive mutex with a use count, a reference count and a dead flag. Made
// with new and destroyed by its last RemoveRef.
class TMutex {
public:
    static constexpr std::uint32_t Infinite = 0xFFFFFFFFu;

    TMutex() = default;
    TMutex(const TMutex &) = delete;
    TMutex &operator=(const TMutex &) = delete;

    // Waits at most timeout ms (Infinite: for ever) for the mutex; false on
    // timeout. With checkDead a dead mutex is released again and the result
    // is false. On the GUI thread the wait serves queued GUI-thread calls.
    bool BeginUse(std::uint32_t timeout = Infinite, bool checkDead = true);
    void EndUse();

    void AddRef();
    // Drops a reference; the mutex is destroyed when none is left.
    void RemoveRef();
    int RefCount() const { return FRefCount.load(); }

    // Marks the mutex dead after waiting for whoever holds it. A dead mutex
    // never comes back to life.
    void Die();
    bool IsDead() const { return FDead.load(); }

    // Open BeginUse calls of the thread that holds the mutex; 0 when free.
    int UseCount() const;

private:
    ~TMutex() = default;
    bool Acquire(std::uint32_t timeout);

    mutable std::mutex FState;
    std::condition_variable FReleased;
    std::thread::id FOwner;
    int FUseCount = 0;
    std::atomic<int> FRefCount {0};
    std::atomic<bool> FDead {false};
};

// Holds one reference to a mutex, or none.
class TMutexRef {
public:
    TMutexRef() = default;
    explicit TMutexRef(TMutex *mutex) { Reset(mutex); }
    TMutexRef(const TMutexRef &other) { Reset(other.FMutex); }
    TMutexRef(TMutexRef &&other) noexcept : FMutex(std::exchange(other.FMutex, nullptr)) { }
    TMutexRef &operator=(const TMutexRef &other)
    {
        Reset(other.FMutex);
        return *this;
    }
    TMutexRef &operator=(TMutexRef &&other) noexcept;
    ~TMutexRef() { Reset(nullptr); }

    // Nothing when the reference already is mutex; otherwise takes a
    // reference to mutex (if any), drops the old one (if any).
    void Reset(TMutex *mutex);
    TMutex *Get() const { return FMutex; }
    TMutex *operator->() const { return FMutex; }
    explicit operator bool() const { return FMutex != nullptr; }

private:
    TMutex *FMutex = nullptr;
};

// Holds a mutex from BeginUse to EndUse.
class TMutexUse {
public:
    explicit TMutexUse(TMutex *mutex, std::uint32_t timeout = TMutex::Infinite, bool checkDead = true)
        : FMutex(mutex && mutex->BeginUse(timeout, checkDead) ? mutex : nullptr)
    {
    }
    ~TMutexUse()
    {
        if (FMutex)
            FMutex->EndUse();
    }
    TMutexUse(const TMutexUse &) = delete;
    TMutexUse &operator=(const TMutexUse &) = delete;

    bool Owns() const { return FMutex != nullptr; }
    explicit operator bool() const { return Owns(); }

private:
    TMutex *FMutex;
};

// An object whose lifetime others may outlive: its mutex dies with it.
class TSharedObject {
public:
    TSharedObject();
    TSharedObject(const TSharedObject &) = delete;
    TSharedObject &operator=(const TSharedObject &) = delete;

    TMutex *Mutex() const { return FMutex.Get(); }

    // The one way to destroy a shared object: marks its mutex dead, which
    // waits until a run holding it is over, then frees the object.
    static void Destroy(TSharedObject *object);

protected:
    // Marks the mutex dead too, for an object destroyed by a plain delete;
    // only Destroy waits before the derived parts are gone.
    virtual ~TSharedObject();

private:
    friend struct TSharedObjectDeleter;
    TMutexRef FMutex;
};

struct TSharedObjectDeleter {
    void operator()(TSharedObject *object) const { TSharedObject::Destroy(object); }
};

// A shared object with one owner.
template<class T> using TSharedPtr = std::unique_ptr<T, TSharedObjectDeleter>;

template<class T, class... Args> TSharedPtr<T> MakeShared(Args &&...args)
{
    return TSharedPtr<T>(new T(std::forward<Args>(args)...));
}

// The reference variable ref is made to refer to mutex.
void SetMutexRef(TMutexRef &ref, TMutex *mutex);
// The same with the mutex of object (none for no object).
void SetMutexRef(TMutexRef &ref, const TSharedObject *object);

// An ordered set of mutex references, one reference per entry.
class TMutexList : public TListWrapper {
public:
    ~TMutexList() override;

    TMutex *Items(int index) const { return static_cast<TMutex *>(FList.At(index)); }
    // Appends mutex with a reference of its own, unless it is listed already.
    TMutex *Add(TMutex *mutex);
    void Delete(int index);
    // Deletes the entry of mutex; its former index, or -1.
    int Remove(TMutex *mutex);
    void Clear();
};

class TTask;
class TTaskThread;
using TTaskNotify = std::function<void(TTask *)>;

// One unit of work. Derived classes that change what SetParentTask does call
// it from their own constructor, where C++ dispatches to it.
class TTask : public TSharedObject {
public:
    bool Terminated() const { return FTerminated.load(); }
    bool Result() const { return FResult.load(); }
    bool FreeWhenDone() const { return FFreeWhenDone; }
    void SetFreeWhenDone(bool on) { FFreeWhenDone = on; }
    const TTaskNotify &OnDone() const { return FOnDone; }
    void SetOnDone(TTaskNotify onDone) { FOnDone = std::move(onDone); }
    TTaskThread *Thread() const { return FThread.load(); }
    // The parent and the root; none once they are destroyed.
    TTask *Parent() const { return FParentMutex && !FParentMutex->IsDead() ? FParent : nullptr; }
    TTask *Root() const { return FRootMutex && !FRootMutex->IsDead() ? FRoot : nullptr; }

    void Stop() { FTerminated = true; }
    // The root's terminated flag (true once the root is destroyed), or the
    // task's own when it has no root.
    virtual bool TestStop();
    virtual void SetParentTask(TTask *parent);

    // Runs the work on this thread, then the done event, then destroys the
    // task when free when done is set. Returns the result of the run.
    bool Execute();
    // The work alone: result and terminated as the run leaves them.
    void DoExecProc();
    // The done event and free when done, after a run; true when the task
    // has destroyed itself.
    bool Finish();

protected:
    explicit TTask(TTask *parent = nullptr);
    virtual bool ExecProc() = 0;

private:
    friend class TTaskThread;

    std::atomic<bool> FTerminated {false};
    bool FFreeWhenDone = false;
    std::atomic<bool> FResult {false};
    TTaskNotify FOnDone;
    std::atomic<TTaskThread *> FThread {nullptr};
    TTask *FParent = nullptr;
    TMutexRef FParentMutex;
    TTask *FRoot = nullptr;
    TMutexRef FRootMutex;
};

// An owning list of tasks.
class TTasks : public TTypedObjectList<TTask, TSharedObjectDeleter> { };

// A thread with a stop counter.
class TNThread : public QThread {
    Q_OBJECT
public:
    explicit TNThread(QObject *parent = nullptr);
    // Asks the thread to stop; with wait, waits until it has ended (never
    // when called on this thread itself). On the GUI thread the wait serves
    // queued GUI-thread calls.
    void Stop(bool wait);
    // True when a stop was asked for (or the work loop has ended).
    bool CheckStop();
    int StopCount() const { return FStopCount.load(); }

protected:
    void run() final { Execute(); }
    // The work of the thread; the base only marks the loop as ended.
    virtual void Execute();
    // Wakes a thread that sleeps in its work loop.
    virtual void WakeUp() { }

private:
    std::atomic<int> FStopCount {0};
};

// Runs one task on a thread of its own. The task runs under its mutex; the
// done event (and free when done) run on the GUI thread with that mutex taken
// there, so a task destroyed meanwhile is never touched.
class TTaskThread : public QThread {
    Q_OBJECT
public:
    explicit TTaskThread(TTask *task = nullptr, QObject *parent = nullptr);
    // Waits for the run to end, then forgets the task.
    ~TTaskThread() override;

    TTask *Task() const;
    // Hands the thread a task; only while it does not run.
    void SetTask(TTask *task);
    // Starts the thread when it has a task and does not run; true when it
    // has a task.
    bool Run();

protected:
    void run() override;

private:
    void Forget(TTask *task);

    mutable std::mutex FLock;
    TTask *FTask = nullptr;
    TMutexRef FTaskMutex;
};

// Signals a sleeping queue worker that there is work or a stop.
class TWakeEvent {
public:
    void Signal();
    // Waits at most ms for a signal; consumes it.
    void Wait(int ms);

private:
    std::mutex FLock;
    std::condition_variable FCond;
    bool FSignalled = false;
};

// Tasks waiting to be run. The queue owns the tasks it holds; a task's creator
// may still destroy a queued task (through Destroy): the queue then sees its
// dead mutex and drops the entry without touching it.
class TTaskQueue : public TSharedObject {
public:
    TTaskQueue();
    ~TTaskQueue() override;

    // Appends task and returns it; none (and the task destroyed) when the
    // queue has died.
    TTask *Add(TSharedPtr<TTask> task);
    // Takes the first task out: the task, no longer the queue's, and a
    // reference to its mutex. False for an empty or dead queue.
    bool Extract(TTask *&task, TMutexRef &mutex);
    // Destroys the queued tasks that are still alive.
    void Clear();
    int Count() const;
    const std::shared_ptr<TWakeEvent> &WakeEvent() const { return FWake; }

private:
    void ClearUnlocked();

    TTasks FTasks;
    TMutexList FMutexes;
    std::shared_ptr<TWakeEvent> FWake = std::make_shared<TWakeEvent>();
};

// A worker that runs the tasks of one queue in order, each locked under its
// mutex with the dead check, so a task destroyed after it was taken out of
// the queue is skipped.
class TTaskQueueThread : public TNThread {
    Q_OBJECT
public:
    explicit TTaskQueueThread(QObject *parent = nullptr);
    // Stops the thread and waits for it, then lets the queue go.
    ~TTaskQueueThread() override;

    TTaskQueue *Queue() const { return FQueue; }
    // Sets the queue to drain (not owned); only while the thread does not run.
    void SetQueue(TTaskQueue *queue);
    void CreateOwnQueue();
    bool OwnsQueue() const { return FOwnQueue != nullptr; }
    // The task being executed, or none.
    TTask *CurrentTask() const { return FCurrent.load(); }
    // Time an idle worker sleeps before it looks at the queue again.
    static constexpr int IdleMs = 500;

protected:
    void Execute() override;
    void WakeUp() override;
    // Runs task under its mutex (the worker's loop passes both).
    virtual void ExecuteTask(TTask *task, TMutex *mutex);
    // Locks mutex with the dead check and runs the task; false for a dead task.
    static bool ExecuteLocked(TTask *task, TMutex *mutex);

private:
    void SetQueue(TTaskQueue *queue, bool owns);

    TMutexRef FQueueMutex;
    TTaskQueue *FQueue = nullptr;
    TSharedPtr<TTaskQueue> FOwnQueue;
    std::shared_ptr<TWakeEvent> FWake;
    std::atomic<TTask *> FCurrent {nullptr};
};

// A worker whose tasks run on the GUI thread; it waits for each.
class TSynchronizer : public TTaskQueueThread {
    Q_OBJECT
public:
    using TTaskQueueThread::TTaskQueueThread;

protected:
    void ExecuteTask(TTask *task, TMutex *mutex) override;
};

// The process's synchronizer, started with its own queue on first use. The
// library owns it: it is stopped and joined when the application object goes
// (or the library unloads), queued GUI-thread calls served meanwhile.
TSynchronizer *DefSynchronizer();
