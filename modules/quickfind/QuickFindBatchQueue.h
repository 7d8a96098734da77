// Hands batches from one thread to another and holds at most a few: the
// producer waits while it is full, the consumer while it is empty. The
// producer ends it with Close() after its last batch or with the error that
// stopped it; the consumer gives it up with Abandon() when it stops early,
// which makes every further Push() fail.
#pragma once

#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <optional>

template<class T> class TQuickFindBatchQueue {
public:
    explicit TQuickFindBatchQueue(std::size_t capacity) : FCapacity(capacity) { }

    // False when the consumer has gone.
    bool Push(T &&batch)
    {
        std::unique_lock lock(FLock);
        FChanged.wait(lock, [this] { return FAbandoned || FBatches.size() < FCapacity; });
        if (FAbandoned)
            return false;
        FBatches.push_back(std::move(batch));
        FChanged.notify_all();
        return true;
    }

    void Close(std::exception_ptr error = nullptr)
    {
        const std::lock_guard lock(FLock);
        FClosed = true;
        FError = std::move(error);
        FChanged.notify_all();
    }

    // The next batch; none after the last, where the producer's error, if
    // any, is raised.
    std::optional<T> Pop()
    {
        std::unique_lock lock(FLock);
        FChanged.wait(lock, [this] { return FClosed || !FBatches.empty(); });
        if (FBatches.empty()) {
            if (FError)
                std::rethrow_exception(FError);
            return std::nullopt;
        }
        std::optional<T> batch(std::move(FBatches.front()));
        FBatches.pop_front();
        FChanged.notify_all();
        return batch;
    }

    void Abandon()
    {
        const std::lock_guard lock(FLock);
        FAbandoned = true;
        FBatches.clear();
        FChanged.notify_all();
    }

private:
    const std::size_t FCapacity;
    std::mutex FLock;
    std::condition_variable FChanged;
    std::deque<T> FBatches;
    bool FClosed = false;
    bool FAbandoned = false;
    std::exception_ptr FError;
};
