// Internal: one holder for an interface of the Firebird client.
#pragma once

#include "FbClient.h"

#include <type_traits>
#include <utility>

#include <firebird/Interface.h>

// Holds one reference to a Firebird interface and gives it back when it
// goes: release() for the reference-counted ones (attachments, statements,
// cursors, blobs, metadata), dispose() for the disposable ones (parameter
// block builders). Moves, never copies.
//
// The calls that end an object on the server (free, close, cancel, commit,
// rollback, detach, dropDatabase) release the interface themselves when
// they succeed; after such a call EndedBy() lets the holder forget it, so
// that only a failed call leaves it to be released here.
template<class T> class TFbRef {
public:
    TFbRef() = default;
    explicit TFbRef(T *held) : FHeld(held) { }
    ~TFbRef() { Reset(); }
    TFbRef(TFbRef &&other) noexcept : FHeld(std::exchange(other.FHeld, nullptr)) { }
    TFbRef &operator=(TFbRef &&other) noexcept
    {
        if (this != &other)
            Reset(std::exchange(other.FHeld, nullptr));
        return *this;
    }
    TFbRef(const TFbRef &) = delete;
    TFbRef &operator=(const TFbRef &) = delete;

    T *Get() const { return FHeld; }
    T *operator->() const { return FHeld; }
    explicit operator bool() const { return FHeld != nullptr; }

    // Gives back the interface held (if any) and holds held instead.
    void Reset(T *held = nullptr)
    {
        if (T *const old = std::exchange(FHeld, held)) {
            if constexpr (std::is_base_of_v<Firebird::IReferenceCounted, T>)
                old->release();
            else
                old->dispose();
        }
    }

    // After a call that ends the interface: a successful one has released
    // it already, a failed one leaves it held.
    void EndedBy(const FbClient::TStatus &status)
    {
        if (!status.Failed())
            FHeld = nullptr;
    }

private:
    T *FHeld = nullptr;
};

// Holds what a call that makes an interface returned; raises the call's
// error when it failed (a failed call returns no interface).
template<class T> TFbRef<T> FbChecked(FbClient::TStatus &status, T *made)
{
    status.Check();
    return TFbRef<T>(made);
}
