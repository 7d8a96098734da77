// Internal: calls of a remote attachment made from the GUI thread run on the
// client's call thread while the GUI thread waits in a TFbWaitLoop, so a
// server that stops answering never freezes the windows. After the time of
// the server-wait setting the program is asked whether to wait on; giving up
// aborts the connection (cancelOperation with fb_cancel_abort closes its
// socket), which ends the outstanding call with an error.
#pragma once

#include "FbDatabase.h"

#include <functional>
#include <optional>
#include <type_traits>

namespace FbCallThread {

// Whether calls of this database from this thread go through the call thread.
bool Wanted(const TFbDatabase::Impl &database);
// Runs call on the call thread and waits for it; its error comes back here.
void Run(TFbDatabase::Impl &database, const std::function<void()> &call);
// Calls run on the call thread so far, for every attachment (tests and
// benchmarks count them).
long CallsRun();

// Shows the program busy (TFbServerWait::waiting) for its lifetime.
class TBusy {
public:
    TBusy();
    ~TBusy();
    TBusy(const TBusy &) = delete;
    TBusy &operator=(const TBusy &) = delete;
    // Not busy while f runs (a question to the user).
    template<class F> auto Pausing(F &&f) -> decltype(f())
    {
        Show(false);
        struct TResume {
            TBusy &busy;
            ~TResume() { busy.Show(true); }
        } resume {*this};
        return f();
    }

private:
    void Show(bool busy) const;
    std::function<void(bool)> m_waiting;
};

} // namespace FbCallThread

// Runs a client call (or a sequence of them) of the database, on the call
// thread where that is wanted; nested uses run where they are.
template<class F> auto FbCall(TFbDatabase::Impl *database, F &&call) -> decltype(call())
{
    using R = decltype(call());
    if (!database || !FbCallThread::Wanted(*database))
        return call();
    if constexpr (std::is_void_v<R>) {
        FbCallThread::Run(*database, [&call] { call(); });
    } else {
        std::optional<R> result;
        FbCallThread::Run(*database, [&call, &result] { result.emplace(call()); });
        return std::move(*result);
    }
}
