// The catalogue tree model: the lazily loaded copy of the catalogue's tree
// (dictree nodes with the texts of their dicline lines) that the tree views
// share as the environment value "PartsTree".
//
// Only the root level and the items that are expanded hold loaded children;
// every item knows the number of its children in the database without
// loading them. Items are read through the database module (DmPartsBase);
// database errors propagate to the caller.
//
//     auto *tree = app.Env().Require(PartsEnv::PartsTree, this);
//     tree->Root().Reload();                      // roots, and what starts expanded
//     item->SetExpanded(true);                    // reads the item's children
//     TEnvPartsTreeItem *item = tree->Locate(id); // expands the way to it
#pragma once

#include <KContnrs.h>
#include <PlexaEnv.h>

#include <QObject>
#include <QString>

#include <memory>
#include <span>
#include <vector>

class TEnvPartsTreeItem;
class TEnvPartsTreeQueries;
class TEnvPartsTreeQuery;
class TEnvPartsTreeWorker;
class TFbRowSource;
struct TEnvPartsTreeRow;
using TEnvPartsTreeItems = std::vector<TEnvPartsTreeItem *>;

// An owning list of items, in the order loaded.
class TEnvPartsTreeList : public TTypedObjectList<TEnvPartsTreeItem> {
public:
    ~TEnvPartsTreeList() override;

    // The item whose children the list holds; none for the root list.
    TEnvPartsTreeItem *OwnerItem() const { return FOwnerItem; }

    // Appends item; its Parent becomes the owner item.
    TEnvPartsTreeItem *Add(std::unique_ptr<TEnvPartsTreeItem> item);
    // A new item, added, loaded from the current row of dataset.
    TEnvPartsTreeItem *AddItemFromDataset(const TFbRowSource &dataset);
    // Appends an item per row of the list's query; items already in the list
    // stay. The new items that start expanded read their children too, one
    // statement for the children of all of them, level by level.
    void LoadItems();
    // Clear, then LoadItems.
    void Reload();
    // The first item with that key in a depth-first walk of the list and of
    // every loaded descendant, or none.
    TEnvPartsTreeItem *Find(qint32 idDicTree) const;
    // Sets every item of the list (at depth) expanded when depth < level,
    // and so on down, the items at the level collapsed: the level buttons.
    // One reading per level for the children of all its items.
    void ExpandToLevel(int depth, int level);

    // Expands each of parents that is collapsed with its children in rows,
    // which hold them parent by parent in the order of parents (as
    // TEnvPartsTreeQueries::ChildrenOfSQL() reads them), as if each had read
    // its own. Returns the new items that start expanded, in order; they
    // stay collapsed.
    static TEnvPartsTreeItems ExpandWithRows(std::span<TEnvPartsTreeItem *const> parents,
                                             std::span<const TEnvPartsTreeRow> rows);
    // Expands items (collapsed) and, level by level, the new items among
    // their children that start expanded: one reading per level.
    static void ExpandStarting(TEnvPartsTreeQueries &queries, TEnvPartsTreeItems items);

protected:
    explicit TEnvPartsTreeList(TEnvPartsTreeItem *ownerItem) : FOwnerItem(ownerItem) { }

    // Puts the list's query, with its parameters, into dataset.
    virtual void SetupDataset(TEnvPartsTreeQuery &dataset) const = 0;
    // The statements the list and its items read through.
    virtual TEnvPartsTreeQueries &Queries() const = 0;

private:
    TEnvPartsTreeItem *FOwnerItem;
};

// The root level. It keeps the statements of the whole tree.
class TEnvPartsTreeRoot : public TEnvPartsTreeList {
public:
    TEnvPartsTreeRoot();
    ~TEnvPartsTreeRoot() override;

    TEnvPartsTreeQueries &Queries() const override { return *FQueries; }

protected:
    void SetupDataset(TEnvPartsTreeQuery &dataset) const override;

private:
    std::unique_ptr<TEnvPartsTreeQueries> FQueries;
};

// The children of the owner item.
class TEnvPartsTreeSubitems : public TEnvPartsTreeList {
public:
    explicit TEnvPartsTreeSubitems(TEnvPartsTreeItem *ownerItem) : TEnvPartsTreeList(ownerItem) { }

protected:
    void SetupDataset(TEnvPartsTreeQuery &dataset) const override;
    TEnvPartsTreeQueries &Queries() const override;
};

// One catalogue item: a dictree node with the texts of its line.
class TEnvPartsTreeItem {
public:
    TEnvPartsTreeItem();
    virtual ~TEnvPartsTreeItem();
    TEnvPartsTreeItem(const TEnvPartsTreeItem &) = delete;
    TEnvPartsTreeItem &operator=(const TEnvPartsTreeItem &) = delete;

    // Not owned; none for a root item.
    TEnvPartsTreeItem *Parent() const { return FParent; }
    // The loaded children; empty while the item is collapsed.
    TEnvPartsTreeSubitems &Subitems() { return *FSubitems; }
    const TEnvPartsTreeSubitems &Subitems() const { return *FSubitems; }

    const QString &Value_() const { return FValue_; }
    qint32 ID_DICLINE() const { return FID_DICLINE; }
    // The second text; siblings are ordered by it.
    const QString &Value2() const { return FValue2; }
    // Set by a setter that changed a value, and for a node found deleted.
    bool Changed() const { return FChanged; }
    void SetChanged(bool changed) { FChanged = changed; }
    // Whether the children are loaded.
    bool Expanded() const { return FExpanded; }
    qint32 ID_DICGROUP() const { return FID_DICGROUP; }
    // The node's key: the identity of the item.
    qint32 ID_DICTREE() const { return FID_DICTREE; }
    // The number of children in the database.
    qint32 SubitemsCount() const { return FSubitemsCount; }

    // Each stores the value and sets Changed when it differs (texts exactly).
    void Set_ID_DICLINE(qint32 value);
    void Set_ID_DICGROUP(qint32 value);
    void Set_Value_(const QString &value);
    void Set_Value2(const QString &value);

    // Reads the current row by column name. On the item's first load the
    // column "expanded" decides whether it starts expanded (reading its
    // children at once).
    void LoadFromDataset(const TFbRowSource &dataset);
    // Changed cleared, then LoadFromDataset; the expanded state stays.
    void RefreshFromDataset(const TFbRowSource &dataset);
    // Re-reads the item. A node that no longer exists keeps its values but
    // gets the second text "<Удалено>" and Changed; the loaded children are
    // never touched.
    void Refresh();
    // Expanding reads the children, collapsing destroys them (with all their
    // descendants); nothing happens when the state is the same. When reading
    // fails the item stays collapsed and the error propagates.
    void SetExpanded(bool expanded);
    // Refresh, then SetExpanded(true), in one reading of the item and its
    // children; only Refresh when already expanded.
    void RefreshAndExpand();
    // 1 for a root item, 2 for its children, ...
    int GetLevel() const;
    int Level() const { return GetLevel(); }

    // The second text of a node found deleted.
    static QString DeletedText();
    // How many items were destroyed so far in the process: a pointer to an
    // item taken before is still good while this stays the same.
    static quint64 Destroyed();

private:
    friend class TEnvPartsTree;
    friend class TEnvPartsTreeList;
    friend class TEnvPartsTreeSubitems;

    // Takes the row's values through the setters; true when this is the
    // item's first load and it starts expanded.
    bool LoadRow(const TEnvPartsTreeRow &row);
    // Collapsed, after a failing reading of the children.
    void DropChildren();

    TEnvPartsTreeItem *FParent = nullptr;
    std::unique_ptr<TEnvPartsTreeSubitems> FSubitems;
    QString FValue_;
    qint32 FID_DICLINE = 0;
    QString FValue2;
    bool FChanged = false;
    bool FExpanded = false;
    qint32 FID_DICGROUP = 0;
    qint32 FID_DICTREE = 0;
    qint32 FSubitemsCount = 0;
    bool FFirstLoad = true;
    // The statements of the list the item was added to; none while free.
    TEnvPartsTreeQueries *FQueries = nullptr;
};

// The walk of an expansion to a level, level by level, apart from the
// reading: Next() names the parents whose children are wanted, Feed() takes
// them (in ChildrenOfSQL()'s order), until Next() has nothing to read. The
// items stay the caller's to keep alive (see TEnvPartsTreeItem::Destroyed).
class TEnvPartsTreeLevels {
public:
    TEnvPartsTreeLevels(TEnvPartsTreeList &list, int depth, int level);

    // The ids of the collapsed items of the next level to expand; empty when
    // every level is set (the items at the level are collapsed then).
    std::vector<qint32> Next();
    void Feed(std::span<const TEnvPartsTreeRow> rows);

private:
    void Descend();

    TEnvPartsTreeItems FItems;
    TEnvPartsTreeItems FReading;
    int FDepth;
    const int FLevel;
};

// The environment value "PartsTree".
class TEnvPartsTree : public TEnv {
public:
    explicit TEnvPartsTree(const QString &name);
    ~TEnvPartsTree() override;

    TEnvPartsTreeRoot &Root() { return *FRoot; }
    const TEnvPartsTreeRoot &Root() const { return *FRoot; }

    // Loads and expands the path from the root to the item and returns the
    // item (not itself expanded); none when the id does not exist or the
    // path cannot be followed through the loaded items. Two readings at
    // most: the path, and the children of every collapsed node on it.
    TEnvPartsTreeItem *Locate(qint32 idDicTree);

    // The worker that reads for level expansions, with its own attachment
    // to the database module's catalogue: made on first use, kept while the
    // module stays connected to the same catalogue.
    TEnvPartsTreeWorker &Worker();
    // Stops the worker's reading for receiver and drops its answer.
    void ForgetReadings(const QObject *receiver);

protected:
    void CreateOpt() override;

private:
    std::unique_ptr<TEnvPartsTreeRoot> FRoot;
    std::unique_ptr<TEnvPartsTreeWorker> FWorker;
    QMetaObject::Connection FDisconnecting;
};
