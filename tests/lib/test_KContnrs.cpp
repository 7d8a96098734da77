/*
 * Checks two families of containers: indexed pointer lists, owning and non-owning, and bound
 * lists, whose linked items know their list and can move to another. Probe logs its name when
 * destroyed, so the list tests read ownership off the log. The bound list tests build lists with
 * Fill and compare them through Walk, which also checks links, owners and counts after a change. A
 * bound list is closed by a begin and an end terminator, which take the place of null at its ends.
 */
#include "KContnrs.h"

#include <gtest/gtest.h>

#include <QString>

#include <string>
#include <vector>

namespace {

// An element that records its destruction.
struct Probe {
    Probe(std::vector<std::string> &log, std::string name) : log(log), name(std::move(name)) { }
    ~Probe() { log.push_back(name); }
    // Must outlive each element that refers to it, so the tests declare the log before the lists.
    std::vector<std::string> &log;
    std::string name;
};

class TProbes : public TTypedObjectList<Probe> {
public:
    // Passes a predicate to FindIf and gives null when no name matches. The element still belongs
    // to the list.
    Probe *FindByName(const std::string &name) const
    {
        return FindIf([&name](const Probe *p) { return p->name == name; });
    }
};

// Refers to elements without owning them; something else has to keep them alive and destroy them.
class TProbeRefs : public TTypedList<Probe> { };

TEST(ObjectLists, OwningListDestroysOnDeleteRemoveClearAndDestruction)
{
    std::vector<std::string> log;
    {
        TProbes list;
        list.AddNew(log, "a");
        Probe *b = list.AddNew(log, "b");
        list.Add(std::make_unique<Probe>(log, "c"));
        // Goes in front, so the order is d, a, b, c, e: c is at 3 and b at 2.
        list.Insert(0, std::make_unique<Probe>(log, "d"));
        list.AddNew(log, "e");
        ASSERT_EQ(list.Count(), 5);
        EXPECT_EQ(list.Items(0)->name, "d");
        EXPECT_EQ(list.FindByName("c"), list.Items(3));
        EXPECT_EQ(list.FindByName("x"), nullptr);

        // Remove returns the index the element had, or -1 when it isn't in the list.
        EXPECT_EQ(list.Remove(b), 2);
        EXPECT_EQ(list.Remove(b), -1);
        list.Delete(0);
        // The log follows the order of destruction: Remove took b, then Delete(0) took d.
        EXPECT_EQ(log, (std::vector<std::string> {"b", "d"}));
        list.Clear();
        EXPECT_EQ(list.Count(), 0);
        EXPECT_EQ(log.size(), 5u);
        // Left in the list on purpose, so that the list's destructor has an element to destroy.
        list.AddNew(log, "f");
    }
    EXPECT_EQ(log.back(), "f");
}

TEST(ObjectLists, ExtractHandsTheElementOverAndKeepsOwnershipOn)
{
    std::vector<std::string> log;
    TProbes list;
    Probe *a = list.AddNew(log, "a");
    list.AddNew(log, "b");
    // Ownership passes to the caller: the element leaves the list undestroyed, so the log stays
    // empty.
    std::unique_ptr<Probe> taken = list.Extract(a);
    EXPECT_EQ(taken.get(), a);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(list.Count(), 1);
    // An element that isn't in the list gives null, while an index out of range, as below, throws.
    EXPECT_EQ(list.Extract(a), nullptr);
    // A failing extraction leaves ownership on: the rest is still destroyed.
    EXPECT_THROW(list.Extract(5), EContainerError);
    list.Clear();
    // Only b: a is still alive, held by taken.
    EXPECT_EQ(log, (std::vector<std::string> {"b"}));
}

TEST(ObjectLists, NonOwningListLeavesElementsAlive)
{
    std::vector<std::string> log;
    // Declared outside the block, so the elements outlive the list that refers to them.
    TProbes owner;
    {
        TProbeRefs refs;
        for (const char *name : {"a", "b", "c"})
            refs.Add(owner.AddNew(log, name));
        // Takes a out and puts it back at index 2: a, b, c becomes b, c, a.
        refs.Move(0, 2);
        std::vector<std::string> names;
        for (Probe *p : refs)
            names.push_back(p->name);
        EXPECT_EQ(names, (std::vector<std::string> {"b", "c", "a"}));
        // Now c, b, a. Removing a and then index 0 leaves b alone.
        refs.Exchange(0, 1);
        EXPECT_EQ(refs.IndexOf(owner.Items(2)), 0);
        refs.Remove(owner.Items(0));
        refs.Delete(0);
        EXPECT_EQ(refs.Count(), 1);
        refs.Clear();
        // Gives the destructor of refs an element that it must leave alive.
        refs.Add(owner.Items(0));
    }
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(owner.Count(), 3);
}

TEST(ObjectLists, IndexOutOfRangeThrows)
{
    TProbeRefs refs;
    EXPECT_THROW(refs.Items(0), EContainerError);
    EXPECT_THROW(refs.Delete(-1), EContainerError);
    // An insertion index may run from 0 to Count(), so in an empty list 1 is out of range and 0
    // isn't. Null is accepted as an element.
    EXPECT_THROW(refs.Insert(1, nullptr), EContainerError);
    EXPECT_NO_THROW(refs.Insert(0, nullptr));
    EXPECT_EQ(refs.First(), nullptr);
}

// Bound lists ------------------------------------------------------------------

class BoundListTest : public ::testing::Test {
protected:
    // Appends n new items to list and returns them in order.
    static std::vector<TBoundItem *> Fill(TBoundList &list, int n)
    {
        // The list owns the items; these pointers hold only until it deletes them.
        std::vector<TBoundItem *> items;
        for (int i = 0; i < n; ++i)
            items.push_back(list.Add(std::make_unique<TBoundItem>()));
        return items;
    }
    // The items of list, walked from the first one; checks the back links.
    static std::vector<TBaseBoundItem *> Walk(TBaseBoundList &list)
    {
        std::vector<TBaseBoundItem *> items;
        // Starting at the begin terminator makes the checks hold for an empty list too: the loop
        // doesn't run and GetLast() must be that terminator.
        TBaseBoundItem *prev = list.BeginTerminator();
        for (TBaseBoundItem *item = list.GetFirst(); !item->IsEnd(); item = item->GetNext()) {
            EXPECT_EQ(item->GetPrev(), prev);
            EXPECT_EQ(item->GetOwner(), &list);
            items.push_back(item);
            prev = item;
        }
        EXPECT_EQ(list.GetLast(), prev);
        // Both counts are compared with the number of items walked, so a count that has drifted
        // from the links shows up.
        EXPECT_EQ(list.Count(), static_cast<int>(items.size()));
        EXPECT_EQ(list.CalcCount(), static_cast<int>(items.size()));
        return items;
    }
    // Gives a braced list the type that Walk returns, turning TBoundItem pointers into base
    // pointers.
    static std::vector<TBaseBoundItem *> Of(std::initializer_list<TBaseBoundItem *> items) { return items; }

    TBoundList list;
};

TEST_F(BoundListTest, EmptyListAndPositions)
{
    EXPECT_TRUE(list.IsEmpty());
    // With no items the terminators are each other's neighbours, so walking code needs no test for
    // null.
    EXPECT_EQ(list.GetFirst(), list.EndTerminator());
    EXPECT_EQ(list.GetLast(), list.BeginTerminator());
    EXPECT_EQ(list.Items(1), list.EndTerminator());
    EXPECT_EQ(list.Items(-1), list.BeginTerminator());
    EXPECT_EQ(list.CalcCount(), 0);
    EXPECT_TRUE(list.BeginTerminator()->IsBegin());
    EXPECT_TRUE(list.EndTerminator()->IsEnd());

    const auto items = Fill(list, 3);
    // Position 0 is the begin terminator; items count from 1 at the front and from -1 at the back.
    // A position beyond the items stops at the terminator on that side: with three items, 7 gives
    // the end and -7 the beginning.
    EXPECT_EQ(list.Items(0), list.BeginTerminator());
    EXPECT_EQ(list.Items(1), items[0]);
    EXPECT_EQ(list.Items(-1), items[2]);
    EXPECT_EQ(list.Items(7), list.EndTerminator());
    EXPECT_EQ(list.Items(-7), list.BeginTerminator());
    // On an item, positions are relative to that item, with 0 the item itself.
    EXPECT_EQ(items[1]->Items(0), items[1]);
    EXPECT_EQ(items[1]->Items(1), items[2]);
    EXPECT_EQ(items[1]->Items(-1), items[0]);
    EXPECT_EQ(items[1]->Items(5), list.EndTerminator());
    EXPECT_EQ(items[1]->Items(-5), list.BeginTerminator());
    for (TBoundItem *item : items) {
        EXPECT_EQ(list.Items(item->IndexFromBegin()), item);
        // IndexFromEnd() is positive, hence the minus: the first of three items has 3, and
        // Items(-3) finds it.
        EXPECT_EQ(list.Items(-item->IndexFromEnd()), item);
    }
    EXPECT_EQ(items[0]->IndexFromBegin(), 1);
    EXPECT_EQ(items[2]->IndexFromEnd(), 1);
    EXPECT_EQ(list.BeginTerminator()->IndexFromBegin(), 0);
    EXPECT_EQ(list.EndTerminator()->IndexFromEnd(), 0);

    TBoundItem free;
    // An item in no list has no index, and no terminator to stop at, so a step away from it gives
    // null.
    EXPECT_EQ(free.IndexFromBegin(), -1);
    EXPECT_EQ(free.Items(0), &free);
    EXPECT_EQ(free.Items(1), nullptr);
}

TEST_F(BoundListTest, AddMovesBetweenListsAndCountsFollow)
{
    TBoundList other;
    const auto items = Fill(list, 2);
    // Adding an item that is already in a list takes it out of that list first; both walks check
    // this.
    EXPECT_TRUE(other.Add(items[0]));
    EXPECT_EQ(Walk(list), Of({items[1]}));
    EXPECT_EQ(Walk(other), Of({items[0]}));

    TBoundItem *third = other.Add(std::make_unique<TBoundItem>());
    // The end terminator as target puts the item last, and the begin terminator given to Insert
    // below puts it first.
    EXPECT_TRUE(third->AddTo(list.EndTerminator()));
    EXPECT_EQ(Walk(list), Of({items[1], third}));
    TBoundItem *fourth = list.Add(std::make_unique<TBoundItem>());
    EXPECT_TRUE(fourth->Insert(list.BeginTerminator()));
    EXPECT_EQ(Walk(list), Of({fourth, items[1], third}));
    EXPECT_TRUE(third->AddTo(fourth));
    EXPECT_TRUE(fourth->Insert(items[1]));
    EXPECT_EQ(Walk(list), Of({third, fourth, items[1]}));
    // It held items[0] and third until AddTo took third away.
    EXPECT_EQ(other.Count(), 1);
}

TEST_F(BoundListTest, PositioningThatMustFailChangesNothing)
{
    const auto items = Fill(list, 3);
    TBoundItem free;
    auto *const begin = list.BeginTerminator();
    auto *const end = list.EndTerminator();
    // Each row breaks one rule: items stay between the terminators, terminators don't move, and
    // the target must exist, be in a list and differ from the item.
    const struct {
        const char *what;
        TBaseBoundItem *item;
        TBaseBoundItem *target;
        TSetPositionMode mode;
    } cases[] = {
        {"before the begin terminator", items[1], begin, spmInsertBefore},
        {"after the end terminator", items[1], end, spmInsertAfter},
        {"a terminator moved", begin, items[1], spmInsertAfter},
        {"an end terminator moved", end, items[0], spmInsertBefore},
        {"a target in no list", items[1], &free, spmInsertBefore},
        {"the item itself", items[1], items[1], spmInsertAfter},
        {"no target", items[1], nullptr, spmInsertAfter},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(c.item->SetPosition(c.target, c.mode));
        // Walked after each refusal, as an item unlinked before the check failed would be missing
        // here.
        EXPECT_EQ(Walk(list), Of({items[0], items[1], items[2]}));
    }
    EXPECT_TRUE(free.IsFree());
    EXPECT_FALSE(items[0]->Swap(end));
    EXPECT_FALSE(begin->Swap(items[0]));
    EXPECT_EQ(Walk(list), Of({items[0], items[1], items[2]}));
}

TEST_F(BoundListTest, SwapExchangesPlacesAcrossListsAndBetweenNeighbours)
{
    const auto items = Fill(list, 4);
    // Neighbours are the delicate case, since their links point at each other. They are swapped
    // here in one direction and just below in the other.
    EXPECT_TRUE(items[1]->Swap(items[2]));
    EXPECT_EQ(Walk(list), Of({items[0], items[2], items[1], items[3]}));
    EXPECT_TRUE(items[2]->Swap(items[0]));
    EXPECT_EQ(Walk(list), Of({items[2], items[0], items[1], items[3]}));
    EXPECT_TRUE(items[2]->Swap(items[3]));
    EXPECT_EQ(Walk(list), Of({items[3], items[0], items[1], items[2]}));

    TBoundList other;
    const auto others = Fill(other, 2);
    // Across lists the owners change too, which Walk checks for both.
    EXPECT_TRUE(items[0]->Swap(others[1]));
    EXPECT_EQ(Walk(list), Of({items[3], others[1], items[1], items[2]}));
    EXPECT_EQ(Walk(other), Of({others[0], items[0]}));

    auto free = std::make_unique<TBoundItem>();
    // Swapping with a free item replaces one by the other: the free one takes the place in the
    // list, and items[1] comes out with no owner.
    EXPECT_TRUE(free->Swap(items[1]));
    EXPECT_TRUE(items[1]->IsFree());
    EXPECT_EQ(items[1]->GetOwner(), nullptr);
    // The list now owns this item, so the unique_ptr has to let go of it.
    EXPECT_EQ(Walk(list), Of({items[3], others[1], free.release(), items[2]}));
    // It belongs to no list any more, so the test deletes it.
    delete items[1];
}

TEST_F(BoundListTest, ExtractAndDelete)
{
    const auto items = Fill(list, 3);
    EXPECT_FALSE(list.BeginTerminator()->Extract());
    EXPECT_FALSE(list.EndTerminator()->Extract());
    std::unique_ptr<TBaseBoundItem> taken(items[1]);
    EXPECT_TRUE(taken->Extract());
    EXPECT_TRUE(taken->IsFree());
    // An item that is already free reports success again; false is the answer of the terminators.
    EXPECT_TRUE(taken->Extract());
    EXPECT_EQ(Walk(list), Of({items[0], items[2]}));

    // Delete returns a neighbour of the deleted item: the next one for false, the previous one for
    // true.
    EXPECT_EQ(items[2]->Delete(false), list.EndTerminator());
    EXPECT_EQ(items[0]->Delete(true), list.BeginTerminator());
    EXPECT_TRUE(Walk(list).empty());
    // A terminator isn't deleted. The call only steps on, and at the end terminator it stays where
    // it is.
    EXPECT_EQ(list.BeginTerminator()->Delete(false), list.EndTerminator());
    EXPECT_EQ(list.EndTerminator()->Delete(false), list.EndTerminator());
    EXPECT_TRUE(list.IsEmpty());

    // Deleting while walking.
    Fill(list, 3);
    for (TBaseBoundItem *item = list.GetFirst(); !item->IsEnd();)
        item = item->Delete(false);
    EXPECT_TRUE(Walk(list).empty());
}

TEST_F(BoundListTest, DestroyingALinkedItemUnlinksItFirst)
{
    const auto items = Fill(list, 3);
    // The list owns the item, yet it may be deleted directly: the links close and the count drops.
    delete items[1];
    EXPECT_EQ(Walk(list), Of({items[0], items[2]}));
    delete items[0];
    delete items[2];
    EXPECT_TRUE(Walk(list).empty());
}

TEST_F(BoundListTest, SubListsAreMadeOnceAndGoWithTheirParent)
{
    struct TProbeItem : TBoundItem {
        explicit TProbeItem(int &alive) : alive(alive) { ++alive; }
        ~TProbeItem() override { --alive; }
        int &alive;
    };
    int alive = 0;
    TBoundItem *parent = list.Add(std::make_unique<TBoundItem>());
    TBoundList *children = parent->GetSubList();
    EXPECT_EQ(parent->GetSubList(), children);
    children->Add(std::make_unique<TProbeItem>(alive));
    TBoundItem *child = children->Add(std::make_unique<TProbeItem>(alive));
    // A grandchild, so clearing the outer list has to reach two levels down to bring alive from 3
    // to 0.
    child->GetSubList()->Add(std::make_unique<TProbeItem>(alive));
    EXPECT_EQ(alive, 3);
    list.Clear();
    EXPECT_EQ(alive, 0);
    EXPECT_EQ(list.Count(), 0);

    // Written out instead of EXPECT_THROW because the start of the message is checked too.
    try {
        list.BeginTerminator()->GetSubList();
        FAIL() << "a terminator made a sub-list";
    } catch (const EContainerError &e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith(
            QStringLiteral("Попытка создать список подэлементов для начального класса.")));
    }
}

} // namespace
