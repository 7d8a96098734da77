/*
 * Implements a pointer array with optional ownership and a doubly linked list whose items can own
 * child lists. In the linked list, items are relinked only by SetPosition and Extract, which also
 * call SetOwner, so FCount follows each change. Destruction runs down the tree: a list deletes its
 * items, each item unlinks itself and then frees its sub-list.
 */
#include "KContnrs.h"

#include <algorithm>
#include <string>

// TPointerList ------------------------------------------------------------------

TPointerList::TPointerList(Deleter deleter) : m_deleter(deleter), m_owns(deleter != nullptr) { }

TPointerList::~TPointerList()
{
    Clear();
}

void TPointerList::CheckIndex(int index, int count) const
{
    if (index < 0 || index >= count)
        throw EContainerError("List index out of bounds (" + std::to_string(index) + ")");
}

void TPointerList::Dispose(void *item) const
{
    // Null entries are allowed in the list and are not passed to the deleter.
    if (m_owns && item)
        m_deleter(item);
}

void *TPointerList::At(int index) const
{
    CheckIndex(index, Count());
    return m_items[index];
}

// Duplicates are accepted, but an owning list disposes of each entry separately, so it must hold a
// pointer only once.
int TPointerList::Add(void *item)
{
    m_items.push_back(item);
    return Count() - 1;
}

void TPointerList::Insert(int index, void *item)
{
    // An index equal to the count is valid and appends: a list of three accepts 0 to 3.
    CheckIndex(index, Count() + 1);
    m_items.insert(m_items.begin() + index, item);
}

int TPointerList::IndexOf(const void *item) const
{
    const auto it = std::find(m_items.begin(), m_items.end(), item);
    return it == m_items.end() ? -1 : static_cast<int>(it - m_items.begin());
}

void TPointerList::Delete(int index)
{
    CheckIndex(index, Count());
    void *item = m_items[index];
    m_items.erase(m_items.begin() + index);
    Dispose(item);
}

int TPointerList::Remove(const void *item)
{
    const int index = IndexOf(item);
    if (index >= 0)
        Delete(index);
    return index;
}

void TPointerList::Clear()
{
    // From the end, each entry out of the list before its element goes, so an
    // element's destructor always sees a consistent list.
    while (!m_items.empty()) {
        void *item = m_items.back();
        m_items.pop_back();
        Dispose(item);
    }
}

// The target is the index after removal: Move(0, 2) on A B C D first leaves B C D, then gives B C
// A D.
void TPointerList::Move(int from, int to)
{
    if (from == to)
        return;
    CheckIndex(from, Count());
    CheckIndex(to, Count());
    void *item = m_items[from];
    m_items.erase(m_items.begin() + from);
    m_items.insert(m_items.begin() + to, item);
}

void TPointerList::Exchange(int index1, int index2)
{
    CheckIndex(index1, Count());
    CheckIndex(index2, Count());
    std::swap(m_items[index1], m_items[index2]);
}

// TObjectListWrapper ------------------------------------------------------------

void *TObjectListWrapper::ExtractAt(int index)
{
    // Puts back the saved flag instead of plain true, so a list whose ownership was already off
    // stays that way.
    struct OwnershipRestorer {
        TPointerList &list;
        const bool owns;
        ~OwnershipRestorer() { list.SetOwnsObjects(owns); }
    } restorer {FList, FList.OwnsObjects()};

    void *item = FList.At(index);
    FList.SetOwnsObjects(false);
    FList.Delete(index);
    return item;
}

// TBaseBoundItem ----------------------------------------------------------------

TBaseBoundItem::~TBaseBoundItem()
{
    // A linked item leaves its list first, so no neighbour keeps pointing at
    // it. Terminators stay linked: their list is going too.
    if (!IsTerminator())
        Extract();
    FreeSubList();
}

// A linked item has a neighbour on both sides, if only a terminator, so the relinking needs no
// null checks.
bool TBaseBoundItem::Extract()
{
    if (IsFree())
        return true;
    if (IsTerminator())
        return false;
    FPrev->FNext = FNext;
    FNext->FPrev = FPrev;
    FNext = nullptr;
    FPrev = nullptr;
    SetOwner(nullptr);
    return true;
}

bool TBaseBoundItem::SetPosition(TBaseBoundItem *target, TSetPositionMode mode)
{
    if (!target || target == this || target->IsFree() || IsTerminator())
        return false;
    switch (mode) {
    case spmInsertBefore:
        if (target->IsBegin())
            return false;
        // Must come before the target's links are read. If this item already stands right before
        // target, target->FPrev is this item, and it would be linked to itself.
        Extract();
        FNext = target;
        FPrev = target->FPrev;
        break;
    case spmInsertAfter:
        if (target->IsEnd())
            return false;
        Extract();
        FPrev = target;
        FNext = target->FNext;
        break;
    }
    FNext->FPrev = this;
    FPrev->FNext = this;
    // For a move within one list, Extract has lowered the count and this raises it again.
    SetOwner(target->FOwner);
    return true;
}

bool TBaseBoundItem::AddTo(TBaseBoundItem *target)
{
    return SetPosition(target, target && target->IsEnd() ? spmInsertBefore : spmInsertAfter);
}

bool TBaseBoundItem::Insert(TBaseBoundItem *target)
{
    return SetPosition(target, target && target->IsBegin() ? spmInsertAfter : spmInsertBefore);
}

bool TBaseBoundItem::Swap(TBaseBoundItem *other)
{
    if (!other || IsTerminator() || other->IsTerminator())
        return false;
    if (other == this)
        return true;
    // Neighbours: moving one in front of the other exchanges them.
    if (FNext == other)
        return other->SetPosition(this, spmInsertBefore);
    if (other->FNext == this)
        return SetPosition(other, spmInsertBefore);

    // Noted before Extract clears them; as the two are not adjacent, neither noted item is one of
    // the pair. Swapping A and B in A X B Y leaves X Y, then X A Y, then B X A Y. A null means
    // that item was free, so its partner ends up free.
    TBaseBoundItem *const myNext = FNext;
    TBaseBoundItem *const otherNext = other->FNext;
    Extract();
    other->Extract();
    if (otherNext)
        SetPosition(otherNext, spmInsertBefore);
    if (myNext)
        other->SetPosition(myNext, spmInsertBefore);
    return true;
}

TBaseBoundItem *TBaseBoundItem::Delete(bool backward)
{
    // Read before the links are cleared. A free item has no neighbour: it is destroyed and null is
    // returned. The item must have been created with new, since it deletes itself.
    TBaseBoundItem *const neighbour = backward ? FPrev : FNext;
    if (neighbour != this && Extract())
        delete this;
    return neighbour;
}

TBaseBoundItem *TBaseBoundItem::GetItem(int n)
{
    TBaseBoundItem *item = this;
    if (IsFree())
        return n == 0 ? item : nullptr;
    for (; n > 0 && !item->IsEnd(); --n)
        item = item->FNext;
    for (; n < 0 && !item->IsBegin(); ++n)
        item = item->FPrev;
    return item;
}

int TBaseBoundItem::IndexFromBegin() const
{
    if (IsFree())
        return -1;
    int index = 0;
    // The first real item gives 1, the same position TBaseBoundList::GetItem takes.
    for (const TBaseBoundItem *item = this; !item->IsBegin(); item = item->FPrev)
        ++index;
    return index;
}

int TBaseBoundItem::IndexFromEnd() const
{
    if (IsFree())
        return -1;
    int index = 0;
    for (const TBaseBoundItem *item = this; !item->IsEnd(); item = item->FNext)
        ++index;
    return index;
}

// Adjusts only the owner and the counts, not the links; called without relinking, it leaves FCount
// out of step with the chain until CalcCount recounts.
void TBaseBoundItem::SetOwner(TBaseBoundList *list)
{
    if (list == FOwner)
        return;
    if (FOwner)
        --FOwner->FCount;
    FOwner = list;
    if (FOwner)
        ++FOwner->FCount;
}

void TBaseBoundItem::NeedSubList()
{
    if (!FSubList)
        FSubList = CreateSubList();
}

TBaseBoundList *TBaseBoundItem::GetSubList()
{
    NeedSubList();
    return FSubList.get();
}

void TBaseBoundItem::FreeSubList()
{
    FSubList.reset();
}

std::unique_ptr<TBaseBoundList> TBaseBoundItem::CreateSubList()
{
    throw EContainerError("Попытка создать список подэлементов для начального класса. "
                          "Начальные классы применяются в качестве терминаторов.");
}

// TBaseBoundList ----------------------------------------------------------------

TBaseBoundList::TBaseBoundList()
{
    // The links to themselves are what IsBegin and IsEnd test. FOwner is set directly because
    // SetOwner would count the terminators as items.
    FBegin.FPrev = &FBegin;
    FBegin.FNext = &FEnd;
    FEnd.FPrev = &FBegin;
    FEnd.FNext = &FEnd;
    FBegin.FOwner = this;
    FEnd.FOwner = this;
}

TBaseBoundList::~TBaseBoundList()
{
    // Has to happen in the destructor body, while FBegin and FEnd still exist, because the items
    // unlink themselves from them.
    Clear();
}

bool TBaseBoundList::Add(TBaseBoundItem *item)
{
    return item && item->SetPosition(&FEnd, spmInsertBefore);
}

void TBaseBoundList::Clear()
{
    // The item's destructor unlinks it, which moves FBegin.FNext on and lets the loop end.
    while (!IsEmpty())
        delete FBegin.FNext;
    FCount = 0;
}

int TBaseBoundList::CalcCount()
{
    int count = 0;
    for (const TBaseBoundItem *item = GetFirst(); !item->IsEnd(); item = item->FNext)
        ++count;
    FCount = count;
    return count;
}

TBaseBoundItem *TBaseBoundList::GetItem(int index)
{
    // Position 0 is the begin terminator, so three items stand at 1 to 3, or at -3 to -1 from the
    // end; 4 gives the end terminator.
    return index >= 0 ? FBegin.GetItem(index) : FEnd.GetItem(index);
}

// Typed faces -------------------------------------------------------------------

TBoundList *TBoundItem::GetSubList()
{
    // The cast relies on CreateSubList making a TBoundList; an override in a derived class must do
    // so too.
    return static_cast<TBoundList *>(TBaseBoundItem::GetSubList());
}

std::unique_ptr<TBaseBoundList> TBoundItem::CreateSubList()
{
    return std::make_unique<TBoundList>();
}

TBoundItem *TBoundList::Add(std::unique_ptr<TBoundItem> item)
{
    // Ownership is released only after the item is linked, so a refused item is still destroyed by
    // the unique_ptr.
    if (!TBaseBoundList::Add(item.get()))
        return nullptr;
    return item.release();
}
