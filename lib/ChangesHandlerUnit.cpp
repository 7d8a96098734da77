/*
 * Keeps one changed flag per handler and reports its flips up the chain of holders. Questions
 * about changes go down through FNested, questions about updating go up through FHolder, so an
 * updating holder silences the handlers below it. SetHolder keeps both links in step, and
 * registration, removal and destruction all go through it.
 */
#include "ChangesHandlerUnit.h"

bool TChangesHandlers::IsChanged(bool deep) const
{
    return FindIf([deep](const TChangesHandler *h) { return h->IsChanged(deep); }) != nullptr;
}

void TChangesHandlers::ResetChangedFlag(bool deep)
{
    for (TChangesHandler *h : *this)
        h->ResetChangedFlag(deep);
}

TChangesHandler::TChangesHandler(QObject *owner) : QObject(owner) { }

TChangesHandler::~TChangesHandler()
{
    SetHolder(nullptr);
    // SetHolder(nullptr) takes the handler out of FNested, which ends the loop; a handler left in
    // it would point to a destroyed holder.
    while (FNested.Count())
        FNested.Last()->SetHolder(nullptr);
}

void TChangesHandler::Changed(QObject *object)
{
    if (IsUpdating(true) || FChanged)
        return;
    // Set before the events, so a Changed call made from inside one returns at once.
    FChanged = true;
    if (FOnChanged)
        FOnChanged(this, object);
    // Starts at this handler, so its own nested event is raised too; the holders' FChanged stays
    // as it was.
    for (TChangesHandler *h = this; h; h = h->FHolder) {
        if (h->FOnChangedNested)
            h->FOnChangedNested(h, this, object);
    }
}

void TChangesHandler::Restored()
{
    if (IsUpdating(true) || !FChanged)
        return;
    FChanged = false;
    if (FOnRestored)
        FOnRestored(this);
    for (TChangesHandler *h = this; h; h = h->FHolder) {
        if (h->FOnRestoredNested)
            h->FOnRestoredNested(h, this);
    }
}

bool TChangesHandler::IsChanged(bool deep) const
{
    return FChanged || (deep && FNested.IsChanged(true));
}

bool TChangesHandler::IsUpdating(bool deep) const
{
    return FUpdating || (deep && FHolder && FHolder->IsUpdating(true));
}

void TChangesHandler::ResetChangedFlag(bool deep)
{
    FChanged = false;
    if (deep)
        FNested.ResetChangedFlag(true);
}

void TChangesHandler::SetHolder(TChangesHandler *holder)
{
    if (FHolder)
        FHolder->FNested.Remove(this);
    FHolder = holder;
    if (FHolder && !FHolder->FNested.Contains(this))
        FHolder->FNested.Add(this);
}

void TChangesHandler::RegItem(TChangesHandler *child)
{
    if (child)
        child->SetHolder(this);
}

void TChangesHandler::UnregItem(TChangesHandler *child)
{
    if (child && child->FHolder == this)
        child->SetHolder(nullptr);
}
