// Object lists and bound items.
//
// TListWrapper and TObjectListWrapper are the bases of the library's typed
// lists: the first refers to its elements, the second owns them. The
// templates TTypedList<T> and TTypedObjectList<T> give a derived list the
// usual typed operations (Items, Add, AddNew, IndexOf, Insert, Remove,
// Delete, Clear, Move, FindIf, range-for), so a list of the system is usually
// just
//
//     class TPlugins : public TTypedObjectList<TPlugin> {
//     public:
//         TPlugin *FindByName(const QString &name) const;
//     };
//
// TBaseBoundItem/TBaseBoundList form a doubly linked list between two
// terminator items; every item may own a child list, so bound lists form
// trees. A linked item belongs to its list (Clear, Delete and the list's
// destructor destroy it); a free item belongs to whoever holds it.
#pragma once

#include <cstddef>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

// Raised for a misuse of a container: an index out of range, a sub-list asked
// of a terminator. The message is UTF-8.
class EContainerError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The ordered list of untyped pointers under the list wrappers. A list built
// with a deleter owns its elements while OwnsObjects() is on: deleting,
// removing and clearing entries and destroying the list destroy them.
class TPointerList {
public:
    using Deleter = void (*)(void *);

    TPointerList() = default;
    explicit TPointerList(Deleter deleter);
    ~TPointerList();
    TPointerList(const TPointerList &) = delete;
    TPointerList &operator=(const TPointerList &) = delete;

    bool OwnsObjects() const { return m_owns; }
    // Switching ownership on has no effect on a list without a deleter.
    void SetOwnsObjects(bool owns) { m_owns = owns && m_deleter; }

    int Count() const { return static_cast<int>(m_items.size()); }
    void *At(int index) const;
    const std::vector<void *> &Items() const { return m_items; }

    int Add(void *item);
    void Insert(int index, void *item);
    int IndexOf(const void *item) const;
    // Takes entry index out; destroys the element when the list owns it.
    void Delete(int index);
    // Deletes the first entry that holds item; its former index, or -1.
    int Remove(const void *item);
    void Clear();
    void Move(int from, int to);
    void Exchange(int index1, int index2);

private:
    void CheckIndex(int index, int count) const;
    void Dispose(void *item) const;

    std::vector<void *> m_items;
    Deleter m_deleter = nullptr;
    bool m_owns = false;
};

// Base of the lists that refer to their elements without owning them.
class TListWrapper {
public:
    TListWrapper() = default;
    virtual ~TListWrapper() = default;
    TListWrapper(const TListWrapper &) = delete;
    TListWrapper &operator=(const TListWrapper &) = delete;

    int GetCount() const { return FList.Count(); }
    int Count() const { return FList.Count(); }

protected:
    TPointerList FList;
};

// Base of the lists that own their elements.
class TObjectListWrapper {
public:
    virtual ~TObjectListWrapper() = default;
    TObjectListWrapper(const TObjectListWrapper &) = delete;
    TObjectListWrapper &operator=(const TObjectListWrapper &) = delete;

    int GetCount() const { return FList.Count(); }
    int Count() const { return FList.Count(); }

protected:
    explicit TObjectListWrapper(TPointerList::Deleter deleter) : FList(deleter) { }

    // Takes entry index out without destroying its element and hands the
    // element to the caller. Ownership is switched off for the removal and
    // back on afterwards, also when the removal throws.
    void *ExtractAt(int index);

    TPointerList FList;
};

namespace KContnrsDetail {

// Iterates a TPointerList as T*.
template<class T> class TypedIterator {
public:
    using Base = std::vector<void *>::const_iterator;
    using iterator_category = std::bidirectional_iterator_tag;
    using value_type = T *;
    using difference_type = std::ptrdiff_t;
    using pointer = T *const *;
    using reference = T *;

    TypedIterator() = default;
    explicit TypedIterator(Base it) : m_it(it) { }
    T *operator*() const { return static_cast<T *>(*m_it); }
    TypedIterator &operator++()
    {
        ++m_it;
        return *this;
    }
    TypedIterator operator++(int) { return TypedIterator(m_it++); }
    TypedIterator operator--(int) { return TypedIterator(m_it--); }
    TypedIterator &operator--()
    {
        --m_it;
        return *this;
    }
    bool operator==(const TypedIterator &other) const = default;

private:
    Base m_it;
};

// The typed operations both list kinds share.
template<class T, class Base> class TypedAccess : public Base {
public:
    using Base::Base;
    using const_iterator = TypedIterator<T>;

    T *Items(int index) const { return static_cast<T *>(this->FList.At(index)); }
    T *GetItems(int index) const { return Items(index); }
    T *First() const { return this->Count() ? Items(0) : nullptr; }
    T *Last() const { return this->Count() ? Items(this->Count() - 1) : nullptr; }
    int IndexOf(const T *item) const { return this->FList.IndexOf(item); }
    bool Contains(const T *item) const { return IndexOf(item) >= 0; }
    void Move(int from, int to) { this->FList.Move(from, to); }
    void Exchange(int index1, int index2) { this->FList.Exchange(index1, index2); }

    // The first element, from index 0 on, for which pred is true; or none.
    template<class Pred> T *FindIf(Pred pred) const
    {
        for (void *p : this->FList.Items()) {
            if (pred(static_cast<T *>(p)))
                return static_cast<T *>(p);
        }
        return nullptr;
    }

    const_iterator begin() const { return const_iterator(this->FList.Items().begin()); }
    const_iterator end() const { return const_iterator(this->FList.Items().end()); }
};

} // namespace KContnrsDetail

// A typed list that refers to its elements.
template<class T> class TTypedList : public KContnrsDetail::TypedAccess<T, TListWrapper> {
public:
    int Add(T *item) { return this->FList.Add(item); }
    void Insert(int index, T *item) { this->FList.Insert(index, item); }
    int Remove(const T *item) { return this->FList.Remove(item); }
    void Delete(int index) { this->FList.Delete(index); }
    void Clear() { this->FList.Clear(); }
};

// A typed list that owns its elements; Deleter destroys them (objects with a
// destruction path of their own name theirs here).
template<class T, class Deleter = std::default_delete<T>>
class TTypedObjectList : public KContnrsDetail::TypedAccess<T, TObjectListWrapper> {
    using Base = KContnrsDetail::TypedAccess<T, TObjectListWrapper>;

public:
    using Owner = std::unique_ptr<T, Deleter>;

    TTypedObjectList() : Base(&DeleteItem) { }

    // Appends item and keeps it; returns it.
    T *Add(Owner item)
    {
        this->FList.Add(item.get());
        return item.release();
    }
    // Creates an element from args, appends it and returns it.
    template<class... Args> T *AddNew(Args &&...args)
    {
        return Add(Owner(new T(std::forward<Args>(args)...)));
    }
    T *Insert(int index, Owner item)
    {
        this->FList.Insert(index, item.get());
        return item.release();
    }
    // Destroys the first entry that holds item; its former index, or -1.
    int Remove(const T *item) { return this->FList.Remove(item); }
    void Delete(int index) { this->FList.Delete(index); }
    void Clear() { this->FList.Clear(); }

    // Takes an element out of the list without destroying it.
    Owner Extract(int index) { return Owner(static_cast<T *>(this->ExtractAt(index))); }
    Owner Extract(const T *item)
    {
        const int index = this->IndexOf(item);
        return index < 0 ? nullptr : Extract(index);
    }

private:
    static void DeleteItem(void *item) { Deleter()(static_cast<T *>(item)); }
};

// Bound items and bound lists -------------------------------------------------

class TBaseBoundList;
class TBoundList;

enum TSetPositionMode { spmInsertBefore = 0, spmInsertAfter = 1 };

// One link of a bound list. A terminator is an item whose link towards its
// end points to itself; terminators are made and owned by their list.
class TBaseBoundItem {
public:
    TBaseBoundItem() = default;
    // Unlinks the item from its list, then destroys its sub-list.
    virtual ~TBaseBoundItem();
    TBaseBoundItem(const TBaseBoundItem &) = delete;
    TBaseBoundItem &operator=(const TBaseBoundItem &) = delete;

    bool IsBegin() const { return FPrev == this; }
    bool IsEnd() const { return FNext == this; }
    bool IsTerminator() const { return IsBegin() || IsEnd(); }
    bool IsFree() const { return FNext == nullptr; }

    // Takes the item out of its list; true when it is free afterwards.
    bool Extract();
    // Moves the item next to target, into target's list. False, with nothing
    // changed, for a terminator, for a target that is none, the item itself,
    // free, a begin terminator with spmInsertBefore or an end terminator with
    // spmInsertAfter.
    bool SetPosition(TBaseBoundItem *target, TSetPositionMode mode);
    // After target, or before it when target is an end terminator.
    bool AddTo(TBaseBoundItem *target);
    // Before target, or after it when target is a begin terminator.
    bool Insert(TBaseBoundItem *target);
    // Exchanges the places of the two items, across lists too.
    bool Swap(TBaseBoundItem *other);
    // Takes the item out and destroys it; returns its neighbour (the previous
    // one when backward). A terminator is not destroyed.
    TBaseBoundItem *Delete(bool backward = false);

    // The item n places after (n > 0) or before (n < 0) this one, stopping at
    // a terminator. On a free item only n = 0 gives an item.
    TBaseBoundItem *GetItem(int n);
    TBaseBoundItem *Items(int n) { return GetItem(n); }
    // Places from the begin (end) terminator; 0 for that terminator itself,
    // -1 for a free item.
    int IndexFromBegin() const;
    int IndexFromEnd() const;

    // Changes the owner and the counts of the old and new owner.
    void SetOwner(TBaseBoundList *list);

    void NeedSubList();
    TBaseBoundList *GetSubList();
    void FreeSubList();

    TBaseBoundItem *GetNext() const { return FNext; }
    TBaseBoundItem *GetPrev() const { return FPrev; }
    TBaseBoundList *GetOwner() const { return FOwner; }

protected:
    // Makes the child list; the base class is the terminators' class and
    // raises EContainerError.
    virtual std::unique_ptr<TBaseBoundList> CreateSubList();

private:
    friend class TBaseBoundList;

    std::unique_ptr<TBaseBoundList> FSubList;
    TBaseBoundList *FOwner = nullptr;
    TBaseBoundItem *FNext = nullptr;
    TBaseBoundItem *FPrev = nullptr;
};

class TBaseBoundList {
public:
    TBaseBoundList();
    // Destroys every item, with its sub-list.
    virtual ~TBaseBoundList();
    TBaseBoundList(const TBaseBoundList &) = delete;
    TBaseBoundList &operator=(const TBaseBoundList &) = delete;

    // Appends item (moving it out of any other list); the list then owns it.
    bool Add(TBaseBoundItem *item);
    void Clear();
    int CalcCount();
    int GetCount() const { return FCount; }
    int Count() const { return FCount; }

    TBaseBoundItem *GetFirst() const { return FBegin.FNext; }
    TBaseBoundItem *GetFirstItem() const { return GetFirst(); }
    TBaseBoundItem *GetLast() const { return FEnd.FPrev; }
    TBaseBoundItem *GetLastItem() const { return GetLast(); }
    bool IsEmpty() const { return FBegin.FNext == &FEnd; }

    // Position index from the begin terminator (index >= 0) or back from the
    // end terminator (index < 0); an index past an end gives that terminator.
    TBaseBoundItem *GetItem(int index);
    TBaseBoundItem *Items(int index) { return GetItem(index); }

    TBaseBoundItem *BeginTerminator() { return &FBegin; }
    TBaseBoundItem *EndTerminator() { return &FEnd; }

private:
    friend class TBaseBoundItem;

    int FCount = 0;
    TBaseBoundItem FBegin;
    TBaseBoundItem FEnd;
};

// The typed faces: every TBoundItem can own a TBoundList of children.
class TBoundItem : public TBaseBoundItem {
public:
    TBoundList *GetSubList();

protected:
    std::unique_ptr<TBaseBoundList> CreateSubList() override;
};

class TBoundList : public TBaseBoundList {
public:
    using TBaseBoundList::Add;
    // Appends a new item and returns it.
    TBoundItem *Add(std::unique_ptr<TBoundItem> item);
};
