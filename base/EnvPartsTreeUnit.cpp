/*
 * Keeps the catalogue tree in memory: an item owns the list of its children, and FExpanded records
 * that this list has been loaded. List readings first collect their rows and give the statement
 * back, then build items from them. New items that start expanded are gathered and handed to
 * ExpandStarting(), which reads their children level by level. TEnvPartsTreeLevels opens the tree
 * to a given level and splits the work into Next() and Feed(), so that the reading between them
 * can also run on the worker.
 */
#include "EnvPartsTreeUnit.h"

#include "DmPartsBaseUnit.h"
#include "EnvPartsTreeQueries.h"
#include "EnvPartsTreeWorker.h"

#include <FbQuery.h>

#include <algorithm>
#include <stdexcept>
#include <unordered_map>
#include <utility>

namespace {

// One count for the items of all trees, so a destruction in another tree also ends a running
// TEnvPartsTreeExpansion. It is a plain integer, which requires items to be destroyed on one
// thread.
quint64 DestroyedItems = 0;

} // namespace

// TEnvPartsTreeList --------------------------------------------------------------

TEnvPartsTreeList::~TEnvPartsTreeList() = default;

// A child list takes its statements from its owner item, so the pool given to a top-level item is
// passed down to its descendants.
TEnvPartsTreeItem *TEnvPartsTreeList::Add(std::unique_ptr<TEnvPartsTreeItem> item)
{
    item->FParent = FOwnerItem;
    item->FQueries = &Queries();
    return TTypedObjectList<TEnvPartsTreeItem>::Add(std::move(item));
}

TEnvPartsTreeItem *TEnvPartsTreeList::AddItemFromDataset(const TFbRowSource &dataset)
{
    // Added before loading, because a row that starts expanded makes the item read its children at
    // once, and that needs the FQueries set by Add().
    TEnvPartsTreeItem *item = Add(std::make_unique<TEnvPartsTreeItem>());
    item->LoadFromDataset(dataset);
    return item;
}

void TEnvPartsTreeList::LoadItems()
{
    TEnvPartsTreeRows rows;
    {
        TEnvPartsTreeQuery dataset(Queries());
        SetupDataset(dataset);
        for (dataset->Exec(); !dataset->Eof(); dataset->Next())
            rows.push_back(TEnvPartsTreeRow::Read(*dataset));
    }
    // A row of an item whose children follow goes to that item.
    std::unordered_map<qint32, TEnvPartsTreeItem *> following;
    TEnvPartsTreeItems starting;
    for (const TEnvPartsTreeRow &row : rows) {
        TEnvPartsTreeList *list = this;
        // Rows arrive with a parent before its children. With rows 5 (parent 0, children follow),
        // 8 (parent 0) and 9 (parent 5), items 5 and 8 land in this list and 9 under item 5. For a
        // child list the map stays empty.
        if (!following.empty()) {
            const auto parent = following.find(row.IdParent);
            if (parent != following.end())
                list = &parent->second->Subitems();
        }
        TEnvPartsTreeItem *item = list->Add(std::make_unique<TEnvPartsTreeItem>());
        if (!item->LoadRow(row))
            continue;
        if (row.ChildrenFollow) {
            // The flag is set directly, as SetExpanded() would read the children that are about to
            // arrive in the same rows.
            item->FExpanded = true;
            following.emplace(item->ID_DICTREE(), item);
        } else {
            // Starts expanded, but its children are not among these rows, so ExpandStarting()
            // reads them below.
            starting.push_back(item);
        }
    }
    ExpandStarting(Queries(), std::move(starting));
}

// Walks both sequences with one cursor, so rows must be grouped by parent in the order of parents.
// For parents 5, 7, 9 and rows of parents 5, 5, 9, item 7 becomes expanded and empty. A row out of
// order would stop the cursor, and the rows after it would be ignored. Returns the new items that
// start expanded.
TEnvPartsTreeItems TEnvPartsTreeList::ExpandWithRows(std::span<TEnvPartsTreeItem *const> parents,
                                                     std::span<const TEnvPartsTreeRow> rows)
{
    TEnvPartsTreeItems starting;
    std::size_t next = 0;
    for (TEnvPartsTreeItem *parent : parents) {
        const bool loaded = std::exchange(parent->FExpanded, true);
        for (; next < rows.size() && rows[next].IdParent == parent->ID_DICTREE(); ++next) {
            // The rows of a parent that was already expanded are passed over; adding them would
            // duplicate its children.
            if (loaded)
                continue;
            TEnvPartsTreeItem *item = parent->Subitems().Add(std::make_unique<TEnvPartsTreeItem>());
            if (item->LoadRow(rows[next]))
                starting.push_back(item);
        }
    }
    return starting;
}

void TEnvPartsTreeList::ExpandStarting(TEnvPartsTreeQueries &queries, TEnvPartsTreeItems items)
{
    // Each round reads one level. The ids are in the order of items, which ExpandWithRows() needs,
    // and the loop ends when no newly loaded item starts expanded.
    while (!items.empty()) {
        std::vector<qint32> ids;
        ids.reserve(items.size());
        for (const TEnvPartsTreeItem *item : items)
            ids.push_back(item->ID_DICTREE());
        TEnvPartsTreeRows rows;
        {
            TEnvPartsTreeQuery children(queries);
            children.SetSQL(TEnvPartsTreeQueries::ChildrenOfSQL());
            TEnvPartsTreeQueries::ReadChildrenOf(*children, ids, rows);
        }
        items = ExpandWithRows(items, rows);
    }
}

void TEnvPartsTreeList::Reload()
{
    // LoadItems() appends, so the old items must go first; pointers to them become invalid.
    Clear();
    LoadItems();
}

// Searches depth first among the loaded items and reads nothing, so a node below a collapsed item
// is not found.
TEnvPartsTreeItem *TEnvPartsTreeList::Find(qint32 idDicTree) const
{
    for (TEnvPartsTreeItem *item : *this) {
        if (item->ID_DICTREE() == idDicTree)
            return item;
        if (TEnvPartsTreeItem *found = item->Subitems().Find(idDicTree))
            return found;
    }
    return nullptr;
}

// depth is the level of the items in this list, 1 for root items. The loop is the blocking
// counterpart of TEnvPartsTreeExpansion.
void TEnvPartsTreeList::ExpandToLevel(int depth, int level)
{
    TEnvPartsTreeLevels levels(*this, depth, level);
    for (std::vector<qint32> ids = levels.Next(); !ids.empty(); ids = levels.Next()) {
        TEnvPartsTreeRows rows;
        {
            TEnvPartsTreeQuery children(Queries());
            children.SetSQL(TEnvPartsTreeQueries::ChildrenOfSQL());
            TEnvPartsTreeQueries::ReadChildrenOf(*children, ids, rows);
        }
        levels.Feed(rows);
    }
}

// TEnvPartsTreeLevels ------------------------------------------------------------

TEnvPartsTreeLevels::TEnvPartsTreeLevels(TEnvPartsTreeList &list, int depth, int level)
    : FDepth(depth), FLevel(level)
{
    for (TEnvPartsTreeItem *item : list)
        FItems.push_back(item);
}

// Returns the ids to read next, or none when the work is done. From depth 1 to level 3 with
// everything collapsed, the first call returns the roots and the second their children; the third
// finds depth 3 and collapses that level's items. After a non-empty result, Feed() must come
// before the next call.
std::vector<qint32> TEnvPartsTreeLevels::Next()
{
    std::vector<qint32> ids;
    while (!FItems.empty()) {
        if (FDepth >= FLevel) {
            for (TEnvPartsTreeItem *item : FItems)
                item->SetExpanded(false);
            FItems.clear();
            break;
        }
        FReading.clear();
        for (TEnvPartsTreeItem *item : FItems) {
            if (!item->Expanded()) {
                FReading.push_back(item);
                ids.push_back(item->ID_DICTREE());
            }
        }
        if (!ids.empty())
            break;
        // Everything on this level is already expanded, so it goes down without a reading.
        Descend();
    }
    return ids;
}

void TEnvPartsTreeLevels::Feed(std::span<const TEnvPartsTreeRow> rows)
{
    // The returned items that start expanded are not needed: they belong to the next level, where
    // Next() either reads them or leaves them collapsed.
    TEnvPartsTreeList::ExpandWithRows(FReading, rows);
    FReading.clear();
    Descend();
}

void TEnvPartsTreeLevels::Descend()
{
    TEnvPartsTreeItems below;
    for (TEnvPartsTreeItem *item : FItems) {
        for (TEnvPartsTreeItem *child : item->Subitems())
            below.push_back(child);
    }
    FItems = std::move(below);
    ++FDepth;
}

// TEnvPartsTreeRoot --------------------------------------------------------------

TEnvPartsTreeRoot::TEnvPartsTreeRoot()
    : TEnvPartsTreeList(nullptr), FQueries(std::make_unique<TEnvPartsTreeQueries>())
{
}

// The items go before the statements they were read with.
TEnvPartsTreeRoot::~TEnvPartsTreeRoot()
{
    Clear();
}

void TEnvPartsTreeRoot::SetupDataset(TEnvPartsTreeQuery &dataset) const
{
    dataset.SetSQL(TEnvPartsTreeQueries::RootsAndStartingSQL());
}

// TEnvPartsTreeSubitems ----------------------------------------------------------

void TEnvPartsTreeSubitems::SetupDataset(TEnvPartsTreeQuery &dataset) const
{
    dataset.SetSQL(TEnvPartsTreeQueries::ChildrenSQL());
    dataset->ParamByName(QStringLiteral("id_parent")).SetInteger(OwnerItem()->ID_DICTREE());
}

TEnvPartsTreeQueries &TEnvPartsTreeSubitems::Queries() const
{
    // Add() sets FQueries, so an item created outside a list has no statements to read with.
    if (!OwnerItem()->FQueries)
        throw std::logic_error("a catalogue tree item that belongs to no list reads nothing");
    return *OwnerItem()->FQueries;
}

// TEnvPartsTreeItem --------------------------------------------------------------

TEnvPartsTreeItem::TEnvPartsTreeItem() : FSubitems(std::make_unique<TEnvPartsTreeSubitems>(this)) { }

TEnvPartsTreeItem::~TEnvPartsTreeItem()
{
    ++DestroyedItems;
}

quint64 TEnvPartsTreeItem::Destroyed()
{
    return DestroyedItems;
}

QString TEnvPartsTreeItem::DeletedText()
{
    return QStringLiteral("<Удалено>");
}

// FChanged is raised on a real difference only, here and in the setters below. As
// RefreshFromDataset() clears it first, it then tells whether the row differed from what the item
// held.
void TEnvPartsTreeItem::Set_ID_DICLINE(qint32 value)
{
    if (FID_DICLINE != value) {
        FID_DICLINE = value;
        FChanged = true;
    }
}

void TEnvPartsTreeItem::Set_ID_DICGROUP(qint32 value)
{
    if (FID_DICGROUP != value) {
        FID_DICGROUP = value;
        FChanged = true;
    }
}

void TEnvPartsTreeItem::Set_Value_(const QString &value)
{
    if (FValue_ != value) {
        FValue_ = value;
        FChanged = true;
    }
}

void TEnvPartsTreeItem::Set_Value2(const QString &value)
{
    if (FValue2 != value) {
        FValue2 = value;
        FChanged = true;
    }
}

bool TEnvPartsTreeItem::LoadRow(const TEnvPartsTreeRow &row)
{
    FID_DICTREE = row.IdDicTree;
    Set_ID_DICLINE(row.IdDicLine);
    Set_ID_DICGROUP(row.IdDicGroup);
    Set_Value_(row.Value_);
    Set_Value2(row.Value2);
    FSubitemsCount = row.SubitemsCount;
    // True on the first load alone, so a later refresh does not reopen an item that was collapsed
    // since. The exchange stands on the left so that the flag is cleared even when the row does
    // not start expanded.
    return std::exchange(FFirstLoad, false) && row.StartsExpanded;
}

void TEnvPartsTreeItem::LoadFromDataset(const TFbRowSource &dataset)
{
    if (LoadRow(TEnvPartsTreeRow::Read(dataset)))
        SetExpanded(true);
}

void TEnvPartsTreeItem::RefreshFromDataset(const TFbRowSource &dataset)
{
    FChanged = false;
    LoadFromDataset(dataset);
}

void TEnvPartsTreeItem::Refresh()
{
    if (!FQueries)
        throw std::logic_error("a catalogue tree item that belongs to no list reads nothing");
    TEnvPartsTreeQuery dataset(*FQueries);
    dataset.SetSQL(TEnvPartsTreeQueries::ItemSQL());
    dataset->ParamByName(QStringLiteral("id_dictree")).SetInteger(FID_DICTREE);
    dataset->Exec();
    // The node is gone from the database; the item stays in the tree, with its children, and shows
    // the deleted text.
    if (dataset->Eof()) {
        FValue2 = DeletedText();
        FChanged = true;
        return;
    }
    RefreshFromDataset(*dataset);
}

void TEnvPartsTreeItem::SetExpanded(bool expanded)
{
    if (FExpanded == expanded)
        return;
    FExpanded = expanded;
    if (!expanded) {
        FSubitems->Clear();
        return;
    }
    try {
        FSubitems->LoadItems();
    } catch (...) {
        // The flag was set before loading. Without this reset the next SetExpanded(true) would
        // return early and leave a partly filled list.
        DropChildren();
        throw;
    }
}

void TEnvPartsTreeItem::DropChildren()
{
    FSubitems->Clear();
    FExpanded = false;
}

void TEnvPartsTreeItem::RefreshAndExpand()
{
    // The children are already loaded, so just the item's own row is read again.
    if (FExpanded) {
        Refresh();
        return;
    }
    if (!FQueries)
        throw std::logic_error("a catalogue tree item that belongs to no list reads nothing");
    TEnvPartsTreeRows rows;
    {
        TEnvPartsTreeQuery dataset(*FQueries);
        dataset.SetSQL(TEnvPartsTreeQueries::ItemAndChildrenSQL());
        dataset->ParamByName(QStringLiteral("id_dictree")).SetInteger(FID_DICTREE);
        for (dataset->Exec(); !dataset->Eof(); dataset->Next())
            rows.push_back(TEnvPartsTreeRow::Read(*dataset));
    }
    std::span<const TEnvPartsTreeRow> children(rows);
    // If the node no longer exists, the first row is a child or there is none, so its id decides
    // whether the rows begin with the item itself.
    if (!rows.empty() && rows.front().IdDicTree == FID_DICTREE) {
        FChanged = false;
        LoadRow(rows.front());
        children = children.subspan(1);
    } else {
        FValue2 = DeletedText();
        FChanged = true;
    }
    TEnvPartsTreeItem *const self = this;
    try {
        // ExpandWithRows() sets FExpanded; it must still be false here, or the rows would be
        // skipped.
        TEnvPartsTreeList::ExpandStarting(*FQueries, TEnvPartsTreeList::ExpandWithRows({&self, 1}, children));
    } catch (...) {
        DropChildren();
        throw;
    }
}

// A root item is level 1 and its child level 2, the same counting as the depth in
// TEnvPartsTreeLevels.
int TEnvPartsTreeItem::GetLevel() const
{
    int level = 0;
    for (const TEnvPartsTreeItem *item = this; item; item = item->FParent)
        ++level;
    return level;
}

// TEnvPartsTree ------------------------------------------------------------------

TEnvPartsTree::TEnvPartsTree(const QString &name) : TEnv(name) { }

TEnvPartsTree::~TEnvPartsTree()
{
    // The connection's context is the database module, not this tree, so without this the lambda
    // would stay connected with a dangling this.
    QObject::disconnect(FDisconnecting);
}

TEnvPartsTreeWorker &TEnvPartsTree::Worker()
{
    TDmPartsBase *dm = DmPartsBase();
    if (FWorker && !FWorker->MadeFor(dm->Database()))
        FWorker.reset();
    if (!FWorker) {
        FWorker = std::make_unique<TEnvPartsTreeWorker>(dm->Database());
        // Connected once and kept while workers come and go; the lambda resets whichever worker
        // exists at that moment.
        if (!FDisconnecting)
            FDisconnecting =
                QObject::connect(dm, &TDmPartsBase::Disconnecting, dm, [this] { FWorker.reset(); });
    }
    return *FWorker;
}

void TEnvPartsTree::ForgetReadings(const QObject *receiver)
{
    // Uses FWorker directly, since Worker() would create one with nothing to forget.
    if (FWorker) {
        FWorker->Forget(receiver);
        FWorker->Cancel();
    }
}

void TEnvPartsTree::CreateOpt()
{
    FRoot = std::make_unique<TEnvPartsTreeRoot>();
}

TEnvPartsTreeItem *TEnvPartsTree::Locate(qint32 idDicTree)
{
    std::vector<qint32> path;
    {
        TEnvPartsTreeQuery query(FRoot->Queries());
        query.SetSQL(TEnvPartsTreeQueries::PathSQL());
        query->ParamByName(QStringLiteral("id_dictree")).SetInteger(idDicTree);
        for (query->Exec(); !query->Eof(); query->Next())
            path.push_back(query->FieldByName(QStringLiteral("ID_DICTREE")).AsInteger());
    }
    // The children of every node on the way from the first collapsed one
    // down, read at once when the walk meets that node.
    TEnvPartsTreeRows rows;
    // A separate flag, because a reading that returned no rows must not be repeated.
    bool read = false;
    TEnvPartsTreeList *list = FRoot.get();
    TEnvPartsTreeItem *item = nullptr;
    for (std::size_t at = 0; list && at < path.size(); ++at) {
        if (item && !item->Expanded()) {
            if (!read) {
                TEnvPartsTreeQuery children(FRoot->Queries());
                children.SetSQL(TEnvPartsTreeQueries::ChildrenOfSQL());
                // For the path 1, 5, 9 with item 1 collapsed, at is 1 and the span is {1, 5}: the
                // target 9 is looked up but not expanded.
                TEnvPartsTreeQueries::ReadChildrenOf(
                    *children, std::span<const qint32>(path).subspan(at - 1, path.size() - at), rows);
                read = true;
            }
            TEnvPartsTreeItem *const parent = item;
            // The rows of one parent are adjacent, so from and to enclose them. Without such rows
            // both are the end, and the parent becomes expanded and empty.
            const auto from = std::ranges::find(rows, parent->ID_DICTREE(), &TEnvPartsTreeRow::IdParent);
            const auto to = std::find_if(from, rows.end(), [parent](const TEnvPartsTreeRow &row) {
                return row.IdParent != parent->ID_DICTREE();
            });
            try {
                TEnvPartsTreeList::ExpandStarting(
                    FRoot->Queries(), TEnvPartsTreeList::ExpandWithRows({&parent, 1}, {from, to}));
            } catch (...) {
                parent->DropChildren();
                throw;
            }
        }
        // A node that is not found makes list null, which ends the walk with a null result; the
        // ancestors opened so far stay expanded.
        item = list->Find(path[at]);
        list = item ? &item->Subitems() : nullptr;
    }
    return item;
}
