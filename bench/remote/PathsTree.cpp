// The catalogue tree's paths: connecting to the first tree shown, one node
// expanded, the level-4 button; and their floor, one query over all items
// with their child counts.
#include "RemotePaths.h"

#include <DmPartsBaseUnit.h>
#include <EnvPartsTreeUnit.h>
#include <EnvUnit.h>
#include <FbAccess.h>
#include <PartsBaseUnit.h>
#include <PartsTreeNodes.h>
#include <PartsTreePanel.h>
#include <PartsTreeView.h>

#include <QCoreApplication>

#include <memory>
#include <stdexcept>

namespace {

// The tree widget as the views show it, on a model of its own.
class TTree {
public:
    // Create hands over an owning pointer to the base type. The cast restores the concrete type
    // and FModel takes the ownership.
    TTree()
        : FModel(static_cast<TEnvPartsTree *>(
            EnvClass<TEnvPartsTree>().Create(QStringLiteral("PartsTree")).release())),
          FCatItem(QStringLiteral("CatItem")),
          FPanel(*Catalog, *FModel, FCatItem)
    {
        FPanel.resize(600, 800);
        FPanel.show();
    }

    TEnvPartsTree &Model() { return *FModel; }
    TPartsTreePanel &Panel() { return FPanel; }

    // Waits until the panel has finished expanding. The first call delivers events already queued,
    // and the loop then sleeps until new ones arrive instead of spinning. It returns only when
    // Expanding() turns false, so an expansion under way has to come to its end.
    void Settle()
    {
        QCoreApplication::processEvents();
        while (FPanel.Expanding())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }

    // The root level read and the panel rebuilt, levels below collapsed.
    void Reset(int level)
    {
        // The order matters: the levels are expanded on the freshly read root, and the panel is
        // rebuilt last so that it shows the result.
        FModel->Root().Reload();
        FModel->Root().ExpandToLevel(1, level);
        FPanel.RefreshView();
    }

private:
    // The panel is constructed with references to the model and to FCatItem, so both must be
    // declared before it. Destruction runs in reverse, and the panel goes first.
    std::unique_ptr<TEnvPartsTree> FModel;
    TEnvInteger FCatItem;
    TPartsTreePanel FPanel;
};

// One tree for the whole run, built on the first call. The cleanup is registered at that moment
// and thus once. It destroys the widget while the QApplication still exists, which the static
// pointer alone would do only after main has returned.
TTree &Tree()
{
    static std::unique_ptr<TTree> tree;
    if (!tree) {
        tree = std::make_unique<TTree>();
        RemoteCleanups().push_back([] { tree.reset(); });
    }
    return *tree;
}

// Counts depth first, an item as 1 plus all that lies below it: one root with 3 children of 2
// children each gives 1 + 3 + 6 = 10.
qint64 CountItems(const TEnvPartsTreeList &list)
{
    qint64 count = list.Count();
    for (const TEnvPartsTreeItem *item : list)
        count += CountItems(item->Subitems());
    return count;
}

// The last item of level 2 with children (the first ones of the demo start
// expanded, and would read their children's children too).
const TEnvPartsTreeItem &Branch()
{
    // There is no early exit: each later match replaces the one before, so the last one remains.
    const TEnvPartsTreeItem *branch = nullptr;
    for (const TEnvPartsTreeItem *root : Tree().Model().Root()) {
        for (const TEnvPartsTreeItem *item : root->Subitems()) {
            if (item->SubitemsCount() > 0)
                branch = item;
        }
    }
    // Measure catches this and prints the path as a failed row, then goes on with the next path.
    if (!branch)
        throw std::runtime_error("no item of level 2 has children");
    return *branch;
}

// Disconnecting in the untimed step makes Run pay for the whole connection, unlike the other
// paths, which reuse an open one. The first run of the process also builds the tree widget here;
// later runs find it ready.
const TRemotePathRegistrar firstTree({"connect, first tree shown",
                                      [](TRemoteSession &) { DmPartsBase()->Disconnect(); },
                                      [](TRemoteSession &session) -> qint64 {
                                          session.Connect();
                                          // The model is read again after connecting, and the
                                          // panel is refreshed only then, so that it shows what
                                          // this connection returned.
                                          Tree().Model().Root().Reload();
                                          Tree().Panel().RefreshView();
                                          return CountItems(Tree().Model().Root());
                                      }});

const TRemotePathRegistrar oneNode({"expand one node",
                                    [](TRemoteSession &session) {
                                        session.EnsureConnected();
                                        // Branch() looks among the items of level 2, so the tree
                                        // is opened that far. Resetting before each run also
                                        // undoes the expansion made by the previous one.
                                        Tree().Reset(2);
                                    },
                                    [](TRemoteSession &) -> qint64 {
                                        const TEnvPartsTreeItem &item = Branch();
                                        TPartsTreeNodes &nodes = Tree().Panel().Nodes();
                                        // The view expands by index, so the item's id is first
                                        // turned into a node of the panel and the node into its
                                        // index.
                                        Tree().Panel().Tree()->expand(
                                            nodes.IndexOf(nodes.FindTag(item.ID_DICTREE())));
                                        return item.Subitems().Count();
                                    }});

const TRemotePathRegistrar levelFour({"expand to level 4 (button)",
                                      [](TRemoteSession &session) {
                                          session.EnsureConnected();
                                          // Back to level 1 before each run; otherwise the second
                                          // run would find the levels already open.
                                          Tree().Reset(1);
                                      },
                                      [](TRemoteSession &) -> qint64 {
                                          Tree().Panel().BtnLevelClick(4);
                                          // The click may return while the panel is still
                                          // expanding. Waiting inside the timed part makes the
                                          // time and the count cover the complete expansion.
                                          Tree().Settle();
                                          return CountItems(Tree().Model().Root());
                                      }});

const TRemotePathRegistrar
    floor({"floor: all items with child counts", [](TRemoteSession &session) { session.EnsureConnected(); },
           [](TRemoteSession &) -> qint64 {
               TDmPartsBase *dm = DmPartsBase();
               // One statement brings the whole tree with the child counts, so no further query
               // per node is needed. That is what makes it a floor for the paths above.
               TFbQuery all(dm->Database(), dm->TrRead(),
                            QStringLiteral("select dic.*, dt.*, (select count(*) from dictree c"
                                           " where c.id_parent = dt.id_dictree) as subitems_cnt"
                                           " from dicline dic join dictree dt"
                                           " on dic.id_dicline = dt.id_dicline"));
               qint64 rows = 0;
               for (all.Exec(); !all.Eof(); all.Next()) {
                   // One text column is converted per row and the value dropped; the row count is
                   // the result.
                   all.FieldByName(QStringLiteral("value_")).AsString();
                   ++rows;
               }
               return rows;
           }});

} // namespace
