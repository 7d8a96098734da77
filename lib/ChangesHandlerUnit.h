// Change tracking for what the user edits.
//
// A TChangesHandler notes the first change (Changed) and its undoing
// (Restored) and raises its events once for each. Handlers form a tree: a
// frame's handler registered with its window's handler (RegItem) passes its
// events up as the *Nested events, and the window learns whether anything
// below it changed with IsChanged(true). While a handler or one above it is
// updating, changes and restores are ignored.
#pragma once

#include "KContnrs.h"

#include <QObject>

#include <functional>

class TChangesHandler;

// The handlers registered with one handler; does not own them.
class TChangesHandlers : public TTypedList<TChangesHandler> {
public:
    // True when any handler is changed; asked one by one, stopping at the first.
    bool IsChanged(bool deep) const;
    void ResetChangedFlag(bool deep);
};

class TChangesHandler : public QObject {
    Q_OBJECT
public:
    using TChangedEvent = std::function<void(TChangesHandler *handler, QObject *object)>;
    using TChangedNestedEvent =
        std::function<void(TChangesHandler *handler, TChangesHandler *origin, QObject *object)>;
    using TRestoredEvent = std::function<void(TChangesHandler *handler)>;
    using TRestoredNestedEvent = std::function<void(TChangesHandler *handler, TChangesHandler *origin)>;

    explicit TChangesHandler(QObject *owner = nullptr);
    // Leaves the holder and sets every nested handler free.
    ~TChangesHandler() override;

    // Reports a change of object (e.g. the edited control).
    void Changed(QObject *object = nullptr);
    // Reports that the changes were undone.
    void Restored();

    // Changed, or (deep) any handler below changed.
    bool IsChanged(bool deep = false) const;
    // Updating, or (deep) any holder above updating.
    bool IsUpdating(bool deep = false) const;
    // Clears the flag without events; deep also below.
    void ResetChangedFlag(bool deep = false);
    // The calls do not nest: one UpdatingEnd ends any number of UpdatingBegin.
    void UpdatingBegin() { FUpdating = true; }
    void UpdatingEnd() { FUpdating = false; }

    TChangesHandler *Holder() const { return FHolder; }
    const TChangesHandlers &Nested() const { return FNested; }
    void SetHolder(TChangesHandler *holder);
    void RegItem(TChangesHandler *child);
    void UnregItem(TChangesHandler *child);

    void SetOnChanged(TChangedEvent event) { FOnChanged = std::move(event); }
    void SetOnChangedNested(TChangedNestedEvent event) { FOnChangedNested = std::move(event); }
    void SetOnRestored(TRestoredEvent event) { FOnRestored = std::move(event); }
    void SetOnRestoredNested(TRestoredNestedEvent event) { FOnRestoredNested = std::move(event); }

private:
    bool FChanged = false;
    TChangesHandler *FHolder = nullptr;
    TChangesHandlers FNested;
    bool FUpdating = false;
    TChangedEvent FOnChanged;
    TChangedNestedEvent FOnChangedNested;
    TRestoredEvent FOnRestored;
    TRestoredNestedEvent FOnRestoredNested;
};
