/*
 * These tests run tasks directly, on task threads, through queues and through the synchronizer,
 * and check who may use or free a task at each moment. Each shared object has a mutex that
 * outlives it and then reads as dead, which is how a thread holding a stale pointer learns to
 * leave it alone. Work and events meant for the GUI thread run only when that thread serves calls,
 * so tests on it must serve while they wait. Atomics, promises and short sleeps force the
 * interleavings of interest.
 */
#include "KThreads2.h"

#include <gtest/gtest.h>

#include <QThread>

#include <atomic>
#include <chrono>
#include <future>
#include <stdexcept>
#include <thread>

using namespace std::chrono_literals;

namespace {

// A task whose work is a function; it notes when its destructor ran.
class FnTask : public TTask {
public:
    // An empty function is allowed and counts as work that succeeds. The flag is not owned and
    // must outlive the task; it is atomic because the destructor may run on another thread.
    explicit FnTask(std::function<bool()> work, TTask *parent = nullptr,
                    std::atomic<bool> *destroyed = nullptr)
        : TTask(parent), FWork(std::move(work)), FDestroyed(destroyed)
    {
    }
    ~FnTask() override
    {
        if (FDestroyed)
            *FDestroyed = true;
    }

protected:
    bool ExecProc() override { return FWork ? FWork() : true; }

private:
    std::function<bool()> FWork;
    std::atomic<bool> *FDestroyed;
};

// Serves GUI-thread calls until pred holds (or 10 s pass).
template<class Pred> bool ServeUntil(Pred pred)
{
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (!pred()) {
        // Giving up after the deadline turns a deadlock into a failed check instead of a test run
        // that hangs.
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        // Without this call, a worker waiting in CallOnGuiThread would never get its answer, and
        // pred might never become true.
        ServeGuiCalls();
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

TEST(KThreads2Mutex, RecursiveTimedAndDead)
{
    TMutexRef mutex(new TMutex);
    EXPECT_EQ(mutex->RefCount(), 1);
    ASSERT_TRUE(mutex->BeginUse());
    // A timeout of 0 does not wait. It succeeds because the same thread already holds the mutex,
    // and each success needs its own EndUse.
    ASSERT_TRUE(mutex->BeginUse(0));
    EXPECT_EQ(mutex->UseCount(), 2);

    // Another thread times out while this one holds it, and gets it after.
    EXPECT_FALSE(std::async(std::launch::async, [&] { return mutex->BeginUse(50); }).get());
    mutex->EndUse();
    EXPECT_EQ(mutex->UseCount(), 1);
    mutex->EndUse();
    EXPECT_EQ(mutex->UseCount(), 0);
    auto other = std::async(std::launch::async, [&] {
        const bool got = mutex->BeginUse(TMutex::Infinite);
        mutex->EndUse();
        return got;
    });
    EXPECT_TRUE(other.get());

    // Die waits for the holder; a dead mutex refuses the dead check only.
    std::atomic<bool> released {false};
    // Signals that the holder really has the mutex. Without it, Die could come first and the test
    // would prove nothing about waiting.
    std::promise<void> holding;
    auto holder = std::async(std::launch::async, [&] {
        mutex->BeginUse();
        holding.set_value();
        std::this_thread::sleep_for(50ms);
        // Set before EndUse, so seeing true right after Die returns shows that Die waited for the
        // release.
        released = true;
        mutex->EndUse();
    });
    holding.get_future().wait();
    mutex->Die();
    EXPECT_TRUE(released);
    holder.wait();
    EXPECT_TRUE(mutex->IsDead());
    // The second argument asks for the dead check. The refused call takes nothing, so the use
    // count stays 0 and no EndUse may follow; without the check, the dead mutex still locks
    // normally.
    EXPECT_FALSE(mutex->BeginUse(TMutex::Infinite, true));
    EXPECT_EQ(mutex->UseCount(), 0);
    ASSERT_TRUE(mutex->BeginUse(TMutex::Infinite, false));
    mutex->EndUse();
}

TEST(KThreads2Mutex, ReferencesAndList)
{
    TMutexRef first(new TMutex);
    TMutexRef second(new TMutex);
    {
        TMutexList list;
        EXPECT_EQ(list.Add(first.Get()), first.Get());
        // Adding the same mutex again returns it but takes no second reference: the count of 2 is
        // one for first and one for the list.
        EXPECT_EQ(list.Add(first.Get()), first.Get());
        EXPECT_EQ(first->RefCount(), 2);
        list.Add(second.Get());
        EXPECT_EQ(list.Count(), 2);
        // Returns the index at which the mutex stood, or -1 when it is not in the list. Removal
        // gives up the list's reference; the end of the block does the same for second.
        EXPECT_EQ(list.Remove(first.Get()), 0);
        EXPECT_EQ(list.Remove(first.Get()), -1);
        EXPECT_EQ(first->RefCount(), 1);
        EXPECT_EQ(second->RefCount(), 2);
    }
    EXPECT_EQ(second->RefCount(), 1);

    // A shared object's mutex outlives it and reads dead.
    TMutexRef ref;
    {
        TSharedPtr<FnTask> task = MakeShared<FnTask>(nullptr);
        SetMutexRef(ref, task.get());
        // One reference belongs to the task and one to ref. When the task goes, only the latter
        // remains and keeps the mutex readable.
        EXPECT_EQ(ref->RefCount(), 2);
    }
    EXPECT_TRUE(ref->IsDead());
    EXPECT_EQ(ref->RefCount(), 1);
    // The cast picks the overload for shared objects, as a bare nullptr has no such type. A null
    // object clears the reference.
    SetMutexRef(ref, static_cast<const TSharedObject *>(nullptr));
    EXPECT_FALSE(ref);
}

TEST(KThreads2Task, StopSpreadsFromTheRoot)
{
    // The first argument is the work, here none, and the second the parent. Declared from the root
    // down, the tasks are destroyed in reverse order, so no child outlives its parent.
    TSharedPtr<FnTask> root = MakeShared<FnTask>(nullptr);
    TSharedPtr<FnTask> child = MakeShared<FnTask>(nullptr, root.get());
    TSharedPtr<FnTask> grandchild = MakeShared<FnTask>(nullptr, child.get());
    EXPECT_EQ(grandchild->Root(), root.get());
    EXPECT_EQ(grandchild->Parent(), child.get());

    EXPECT_FALSE(grandchild->TestStop());
    child->Stop();
    EXPECT_FALSE(grandchild->TestStop()); // only the root's flag counts
    root->Stop();
    EXPECT_TRUE(grandchild->TestStop());

    // A root that has finished reads as stopped too.
    TSharedPtr<FnTask> root2 = MakeShared<FnTask>([] { return true; });
    TSharedPtr<FnTask> child2 = MakeShared<FnTask>(nullptr, root2.get());
    // Runs on this thread and returns when the work is over, so the child can be asked right away.
    EXPECT_TRUE(root2->Execute());
    EXPECT_TRUE(child2->TestStop());
}

TEST(KThreads2Task, ExecuteRunsDoneEventAndFreesItself)
{
    std::atomic<bool> destroyed {false};
    // Held by a plain pointer, because the task deletes itself at the end of Execute; a shared
    // pointer would be a second owner.
    auto *task = new FnTask([] { return true; }, nullptr, &destroyed);
    int done = 0;
    // Adds 1 only if the task already reads as terminated with a true result, so the event must
    // come after both are set.
    task->SetOnDone([&done](TTask *t) { done += t->Terminated() && t->Result(); });
    task->SetFreeWhenDone(true);
    EXPECT_TRUE(task->Execute());
    EXPECT_EQ(done, 1);
    // The task is gone by now and its pointer must not be used; only variables outside it are
    // read.
    EXPECT_TRUE(destroyed);
}

TEST(KThreads2Thread, CheckStopCountsOnlyRequests)
{
    TNThread thread;
    // Asking whether to stop must not itself count as a request, however often it is done.
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(thread.CheckStop());
    EXPECT_EQ(thread.StopCount(), 0);
    thread.Stop(true); // never started: nothing to wait for
    // Asked twice, because reading the request must not clear it.
    EXPECT_TRUE(thread.CheckStop());
    EXPECT_TRUE(thread.CheckStop());
}

TEST(KThreads2TaskThread, DoneEventOnTheGuiThreadAndFreeWhenDone)
{
    std::atomic<bool> destroyed {false};
    // Plain variables are enough here: they are read only after the thread has been joined.
    std::thread::id ranOn;
    std::thread::id doneOn;
    auto *task = new FnTask(
        [&] {
            ranOn = std::this_thread::get_id();
            return true;
        },
        nullptr, &destroyed);
    task->SetFreeWhenDone(true);
    task->SetOnDone([&](TTask *) { doneOn = std::this_thread::get_id(); });
    TTaskThread thread(task);
    EXPECT_EQ(task->Thread(), &thread);
    ASSERT_TRUE(thread.Run());
    // This thread does nothing else between Run and the checks, so the done event can reach it
    // only because JoinThread serves calls while it waits.
    JoinThread(&thread);
    EXPECT_NE(ranOn, std::this_thread::get_id());
    EXPECT_EQ(doneOn, std::this_thread::get_id());
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(thread.Task(), nullptr);
    // The thread has let go of its task, so there is nothing left to run.
    EXPECT_FALSE(thread.Run());
}

TEST(KThreads2TaskThread, TaskDestroyedBeforeOrWhileTheThreadHoldsIt)
{
    // Destroyed before the run: the thread's lock fails, it forgets the task.
    {
        TSharedPtr<FnTask> task = MakeShared<FnTask>([] { return true; });
        TTaskThread thread(task.get());
        task.reset();
        // Run still succeeds, because the thread finds out that the task is gone only when it
        // tries to lock it. After that it holds no task.
        ASSERT_TRUE(thread.Run());
        JoinThread(&thread);
        EXPECT_EQ(thread.Task(), nullptr);
    }
    // Destroyed on the GUI thread during the run: the destruction waits until
    // the work is over, and the done event is never raised.
    {
        std::atomic<bool> inWork {false};
        std::atomic<bool> workOver {false};
        std::atomic<bool> destroyed {false};
        std::atomic<int> done {0};
        auto *task = new FnTask(
            [&] {
                inWork = true;
                std::this_thread::sleep_for(100ms);
                workOver = true;
                return true;
            },
            nullptr, &destroyed);
        task->SetOnDone([&done](TTask *) { ++done; });
        TTaskThread thread(task);
        thread.Run();
        // Makes sure the work has begun, so that the destruction below really meets a running
        // task.
        ASSERT_TRUE(ServeUntil([&] { return inWork.load(); }));
        TSharedObject::Destroy(task);
        // Set at the end of the work, before the lambda returns. True here means that Destroy did
        // not return while the work was still using the task.
        EXPECT_TRUE(workOver);
        EXPECT_TRUE(destroyed);
        JoinThread(&thread);
        EXPECT_EQ(done, 0);
        EXPECT_EQ(thread.Task(), nullptr);
    }
}

TEST(KThreads2TaskThread, WorkThatThrowsEndsWithFalse)
{
    // The return type is spelled out because a lambda without a return statement would be deduced
    // as void.
    TSharedPtr<FnTask> task = MakeShared<FnTask>([]() -> bool { throw std::runtime_error("boom"); });
    TTaskThread thread(task.get());
    thread.Run();
    JoinThread(&thread);
    // The exception stops at the task, which still counts as terminated. One that escaped from the
    // thread would end the whole program.
    EXPECT_FALSE(task->Result());
    EXPECT_TRUE(task->Terminated());
}

TEST(KThreads2Queue, WorkerSkipsTasksDestroyedWhileQueued)
{
    TTaskQueueThread worker;
    worker.CreateOwnQueue();
    ASSERT_TRUE(worker.OwnsQueue());
    TTaskQueue *queue = worker.Queue();

    std::atomic<int> runs {0};
    std::atomic<bool> gateOpen {false};
    // The first task holds the worker until the others are queued.
    queue
        ->Add(MakeShared<FnTask>([&] {
            while (!gateOpen)
                std::this_thread::sleep_for(1ms);
            return true;
        }))
        ->SetFreeWhenDone(true);
    std::atomic<bool> destroyed {false};
    // Counts the run and returns true. The flag shows that the task is destroyed at once, not when
    // the worker reaches it.
    TTask *doomed = queue->Add(MakeShared<FnTask>([&] { return ++runs > 0; }, nullptr, &destroyed));
    std::atomic<bool> lastDestroyed {false};
    TTask *last = queue->Add(MakeShared<FnTask>([&] { return ++runs > 0; }, nullptr, &lastDestroyed));
    // Its destruction tells the test that the worker has passed the destroyed task before it. It
    // is set before the worker starts, so the task cannot finish first.
    last->SetFreeWhenDone(true);
    worker.start();

    TSharedObject::Destroy(doomed); // its creator destroys it while queued
    EXPECT_TRUE(destroyed);
    gateOpen = true;
    ASSERT_TRUE(ServeUntil([&] { return lastDestroyed.load(); }));
    // Two counting tasks were queued and one was destroyed, so only the last may have run.
    EXPECT_EQ(runs, 1);
    worker.Stop(true);
    EXPECT_FALSE(worker.isRunning());
}

TEST(KThreads2Queue, ClearAndDestroyFreeOnlyLiveTasks)
{
    std::atomic<bool> destroyed[3] = {false, false, false};
    TSharedPtr<TTaskQueue> queue = MakeShared<TTaskQueue>();
    TTask *tasks[3];
    for (int i = 0; i < 3; ++i)
        tasks[i] = queue->Add(MakeShared<FnTask>(nullptr, nullptr, &destroyed[i]));
    EXPECT_EQ(queue->Count(), 3);
    TSharedObject::Destroy(tasks[1]);
    // The entry of the destroyed task must be passed over, not freed again. One flag was set by
    // Destroy, the other two are set here.
    queue->Clear();
    EXPECT_EQ(queue->Count(), 0);
    for (auto &flag : destroyed)
        EXPECT_TRUE(flag);

    tasks[0] = queue->Add(MakeShared<FnTask>(nullptr, nullptr, &destroyed[0]));
    // Still true from the first round, so it is reset to show that destroying the queue frees the
    // new task.
    destroyed[0] = false;
    // Keeps the mutex alive past the queue, so that it can be asked afterwards whether it is dead.
    TMutexRef mutex(queue->Mutex());
    queue.reset();
    EXPECT_TRUE(destroyed[0]);
    EXPECT_TRUE(mutex->IsDead());
}

TEST(KThreads2Queue, StopFromTheGuiThreadWhileTheWorkerWaitsForIt)
{
    // The worker's task calls the GUI thread; the GUI thread meanwhile waits
    // for the worker to stop. The wait serves the call, so both finish.
    TTaskQueueThread worker;
    worker.CreateOwnQueue();
    std::atomic<bool> inTask {false};
    std::atomic<bool> called {false};
    worker.Queue()
        ->Add(MakeShared<FnTask>([&] {
            inTask = true;
            // Gives the GUI thread time to enter Stop, so that the call arrives while it is
            // already waiting.
            std::this_thread::sleep_for(20ms);
            CallOnGuiThread([&] { called = IsGuiThread(); });
            return true;
        }))
        ->SetFreeWhenDone(true);
    worker.start();
    // Waits without serving, which is harmless here because the task calls the GUI thread only
    // after setting the flag and sleeping.
    while (!inTask)
        std::this_thread::sleep_for(1ms);
    worker.Stop(true);
    EXPECT_TRUE(called);
    EXPECT_FALSE(worker.isRunning());
}

TEST(KThreads2Queue, AWorkerThatStopsItselfDoesNotWaitForItself)
{
    TTaskQueueThread worker;
    worker.CreateOwnQueue();
    std::atomic<bool> returned {false};
    worker.Queue()
        ->Add(MakeShared<FnTask>([&] {
            // Runs on the worker's own thread. Waiting for its end here would never finish, so the
            // request is recorded and the call returns.
            worker.Stop(true);
            returned = true;
            return true;
        }))
        ->SetFreeWhenDone(true);
    worker.start();
    // The worker must have finished before the test ends, because both it and the variables its
    // task uses live on this stack.
    ASSERT_TRUE(ServeUntil([&] { return worker.isFinished(); }));
    EXPECT_TRUE(returned);
}

TEST(KThreads2Synchronizer, RunsTasksOnTheGuiThread)
{
    TSynchronizer *synchronizer = DefSynchronizer();
    // Repeated calls give the same object, so its queue and worker are shared by the whole
    // program.
    EXPECT_EQ(DefSynchronizer(), synchronizer);
    std::atomic<bool> onGui {false};
    std::atomic<bool> destroyed {false};
    TTask *task = synchronizer->Queue()->Add(MakeShared<FnTask>(
        [&] {
            onGui = IsGuiThread();
            return true;
        },
        nullptr, &destroyed));
    task->SetFreeWhenDone(true);
    ASSERT_TRUE(ServeUntil([&] { return destroyed.load(); }));
    EXPECT_TRUE(onGui);

    // A task its creator destroys after the worker took it is skipped: the
    // lock is taken on the GUI side.
    std::atomic<bool> ran {false};
    TTask *taken = synchronizer->Queue()->Add(MakeShared<FnTask>([&] { return ran = true; }));
    // Once the worker has taken the task it needs the GUI thread to go on. As this loop does not
    // serve, the task stays taken but not started.
    while (synchronizer->CurrentTask() != taken)
        std::this_thread::sleep_for(1ms); // not serving: the worker waits for the GUI thread
    TSharedObject::Destroy(taken);
    // Serving lets the worker go on; it finds the task gone and clears its current task. The old
    // pointer was only compared, never followed.
    ASSERT_TRUE(ServeUntil([&] { return synchronizer->CurrentTask() == nullptr; }));
    EXPECT_FALSE(ran);
}

TEST(KThreads2GuiCalls, ExceptionsReachTheCaller)
{
    auto call = std::async(std::launch::async, [] {
        try {
            CallOnGuiThread([] { throw std::runtime_error("from the GUI thread"); });
        } catch (const std::runtime_error &error) {
            return std::string(error.what());
        }
        // Reached only if nothing was thrown; the empty text then fails the comparison below.
        return std::string();
    });
    // Polls with a zero wait and serves in between. Calling get at once would block this thread,
    // and the call it waits for would never be served.
    ASSERT_TRUE(ServeUntil([&] { return call.wait_for(0s) == std::future_status::ready; }));
    EXPECT_EQ(call.get(), "from the GUI thread");
    EXPECT_EQ(ServeGuiCalls(), 0);
    // On any thread but the GUI thread, serving does nothing and reports 0 calls.
    EXPECT_EQ(std::async(std::launch::async, [] { return ServeGuiCalls(); }).get(), 0);
}

} // namespace
