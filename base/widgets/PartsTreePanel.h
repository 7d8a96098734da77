// The catalogue tree as a panel: a tool bar (refresh, expand to a level,
// collapse all but the current item), a caption and the tree widget over the
// shared catalogue tree model, keeping the shared current item equal to the
// focused node. The tree frame and the catalogue tree view are built on it.
//
// Every node mirrors one item of the model. Expanding a node expands the
// model item (reading its children), collapsing it drops them; a rebuild
// shows the model's expansion at that moment and focuses the current item.
// A double click runs the action bound to "Двойной клик\Дерево каталога"
// when it is enabled, and otherwise toggles the node.
//
//     auto *panel = new TPartsTreePanel(*Catalog, *partsTree, *catItem, parent);
//     panel->Label1()->setText(QStringLiteral("Дерево Каталога"));
//     panel->RefreshView();
#pragma once

#include <QWidget>

#include <exception>
#include <functional>
#include <memory>
#include <vector>

class QLabel;
class QModelIndex;
class QToolBar;
class QToolButton;
class TBusyOperation;
class TEnvInteger;
class TEnvPartsTree;
class TEnvPartsTreeExpansion;
class TEnvPartsTreeItem;
class TEnvPartsTreeList;
class TFittedColumns;
class TPartsTreeNode;
class TPartsTreeNodes;
class TPartsTreeView;
class TPlexa;

// The panel is plain C++ over its widgets (no Q_OBJECT): its one
// notification is a callback.
class TPartsTreePanel : public QWidget {
    Q_OBJECT

public:
    // partsTree and catItem: the application's "PartsTree" and "CatItem";
    // app's action tree gives the double-click action. All outlive the panel.
    TPartsTreePanel(TPlexa &app, TEnvPartsTree &partsTree, TEnvInteger &catItem, QWidget *parent = nullptr);
    ~TPartsTreePanel() override;

    QToolBar *ToolBar() const { return FToolBar; }
    QLabel *Label1() const { return FLabel1; }
    QToolButton *BtnRefresh() const { return FBtnRefresh; }
    // level 1 to 4.
    QToolButton *BtnLevel(int level) const { return FBtnLevel[level - 1]; }
    QToolButton *BtnCollapse() const { return FBtnCollapse; }
    TPartsTreeView *Tree() const { return FTree; }
    TPartsTreeNodes &Nodes() const { return *FNodes; }
    // The tree's columns fit their texts; the owner gives their first widths.
    TFittedColumns &Columns() const { return *FColumns; }

    TEnvPartsTree &PartsTree() const { return FPartsTree; }
    TEnvInteger &CatItem() const { return FCatItem; }

    // Puts a button in front of the tool bar's own.
    void InsertToolButton(QToolButton *button);
    // The node that has the focus, or none.
    TPartsTreeNode *FocusedNode() const;

    // Rebuilds every node from the model and focuses the current item (when
    // "CatItem" is set and can be located), else the node that had the focus.
    void RefreshView();
    // Sets the node from the item: tag, texts, images and expand button.
    void UpdateItem(const TEnvPartsTreeItem &item, TPartsTreeNode &node) const;
    // Sets every item of the list expanded when depth < level, recursing into
    // those; only the model changes (TEnvPartsTreeList::ExpandToLevel).
    static void ExpandToLevel(TEnvPartsTreeList &list, int depth, int level);
    // True only while RefreshView rebuilds the nodes.
    bool Rebuilding() const { return FRebuilding; }

    // What the tool buttons do.
    void BtnRefreshClick();
    // Forgets the current item, expands the model to the level (level 4
    // after a confirmation) and rebuilds. The levels are read on the tree's
    // worker while the window stays responsive and shows itself busy (the
    // user's input is held off); Esc stops reading, keeping what was read.
    void BtnLevelClick(int level);
    // Whether an expansion of BtnLevelClick is on its way.
    bool Expanding() const { return FExpansion != nullptr; }
    void BtnCollapseClick();
    void TreeDblClick();

    // Runs after the focus handler wrote "CatItem".
    void SetOnItemFocused(std::function<void()> handler) { FOnItemFocused = std::move(handler); }

protected:
    // The last step of RefreshView, after the nodes were rebuilt.
    virtual void RefreshColumns() { }

private:
    using TExpandList = std::vector<TPartsTreeNode *>;

    TPartsTreeNode *CreateItem(TEnvPartsTreeItem &item, TPartsTreeNode &parent, TExpandList &expand) const;
    void CreateItems(TEnvPartsTreeList &list, TPartsTreeNode &parent, TExpandList &expand) const;
    // Expands the nodes in the widget without running the expand handler.
    void ExpandNodes(const TExpandList &nodes);
    void FocusNode(TPartsTreeNode &node);

    void TreeItemExpand(const QModelIndex &index);
    void TreeItemCollapse(const QModelIndex &index);
    void TreeItemFocused();
    void LevelsExpanded(const std::exception_ptr &error);
    QToolButton *AddToolButton(const QString &name, const QIcon &icon, const QString &hint);

    TPlexa &FApp;
    TEnvPartsTree &FPartsTree;
    TEnvInteger &FCatItem;
    QToolBar *FToolBar;
    QLabel *FLabel1;
    QToolButton *FBtnRefresh;
    QToolButton *FBtnLevel[4];
    QToolButton *FBtnCollapse;
    TPartsTreeView *FTree;
    TPartsTreeNodes *FNodes;
    TFittedColumns *FColumns;
    bool FRebuilding = false;
    std::function<void()> FOnItemFocused;
    std::unique_ptr<TBusyOperation> FBusy;
    std::unique_ptr<TEnvPartsTreeExpansion> FExpansion;
};
