/*
 * Shows the shared catalogue tree in a widget whose nodes are copies of its items, matched by id
 * through the node's Tag. Opening a node re-reads its item and adds child nodes, and closing one
 * deletes them. The tool buttons change the shared items first and then rebuild the nodes through
 * RefreshView, which also restores the focus. FRebuilding keeps the handlers from taking a
 * rebuild's own changes for the user's. Focus changes end in TreeItemFocused, which passes the id
 * on to FCatItem.
 */
#include "PartsTreePanel.h"

#include "CatalogDoubleClick.h"
#include "DmPartsBaseUnit.h"
#include "EnvPartsTreeExpansion.h"
#include "EnvPartsTreeUnit.h"
#include "PartsTreeIcons.h"
#include "PartsTreeNodes.h"
#include "PartsTreeView.h"

#include <EnvUnit.h>
#include <FittedColumns.h>
#include <GuiEdge.h>
#include <KBusy.h>
#include <KDialogs.h>
#include <PlexaUnit.h>

#include <QItemSelectionModel>
#include <QLabel>
#include <QSignalBlocker>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <unordered_set>

namespace {

// Set while the nodes are rebuilt; the widget's own signals (expansions
// made by the rebuild) are blocked meanwhile.
class TRebuildScope {
public:
    // Blocking the tree does not silence its selection model, which is a separate object, so the
    // currentChanged handler has to test the flag.
    TRebuildScope(bool &flag, QObject *tree) : FFlag(flag), FBlocker(tree) { FFlag = true; }
    ~TRebuildScope() { FFlag = false; }
    TRebuildScope(const TRebuildScope &) = delete;
    TRebuildScope &operator=(const TRebuildScope &) = delete;

private:
    bool &FFlag;
    QSignalBlocker FBlocker;
};

// Looks at strict ancestors only: an index is not inside itself. The ancestor must be a
// first-column index, because the parents it is compared with are.
bool IsInside(const QModelIndex &index, const QModelIndex &ancestor)
{
    for (QModelIndex up = index.parent(); up.isValid(); up = up.parent()) {
        if (up == ancestor)
            return true;
    }
    return false;
}

} // namespace

TPartsTreePanel::TPartsTreePanel(TPlexa &app, TEnvPartsTree &partsTree, TEnvInteger &catItem, QWidget *parent)
    : QWidget(parent),
      FApp(app),
      FPartsTree(partsTree),
      FCatItem(catItem),
      FToolBar(new QToolBar(this)),
      FLabel1(new QLabel(this)),
      FTree(new TPartsTreeView(this)),
      FNodes(new TPartsTreeNodes(DmPartsBase()->TreeIcons(), this))
{
    FToolBar->setObjectName(QStringLiteral("ToolBar"));
    FToolBar->setIconSize(QSize(24, 24));
    FLabel1->setObjectName(QStringLiteral("Label1"));
    FTree->setObjectName(QStringLiteral("Tree"));
    FTree->setModel(FNodes);
    FColumns = new TFittedColumns(FTree, {}, this);

    FBtnRefresh = AddToolButton(QStringLiteral("BtnRefresh"), PartsTreeToolIcon(TPartsTreeTool::Refresh),
                                QStringLiteral("Обновить (перечитать) дерево каталога"));
    FToolBar->addSeparator();
    const QString levelHints[4] = {
        QStringLiteral("Свернуть всё"), QStringLiteral("Развернуть до групп деталей"),
        QStringLiteral("Развернуть до подгрупп деталей"), QStringLiteral("Развернуть до деталей и узлов")};
    for (int level = 1; level <= 4; ++level) {
        // Level 1 maps to Level1 and to FBtnLevel[0], so the four level tools must stay
        // consecutive in the enumeration.
        const auto tool = TPartsTreeTool(int(TPartsTreeTool::Level1) + level - 1);
        FBtnLevel[level - 1] = AddToolButton(QStringLiteral("BtnLevel") + QString::number(level),
                                             PartsTreeToolIcon(tool), levelHints[level - 1]);
        connect(FBtnLevel[level - 1], &QToolButton::clicked, this,
                GuiEdge([this, level] { BtnLevelClick(level); }));
    }
    FToolBar->addSeparator();
    FBtnCollapse = AddToolButton(QStringLiteral("BtnCollapse"), PartsTreeToolIcon(TPartsTreeTool::Collapse),
                                 QStringLiteral("Свернуть всё кроме текущего элемента"));
    connect(FBtnRefresh, &QToolButton::clicked, this, GuiEdge(this, &TPartsTreePanel::BtnRefreshClick));
    connect(FBtnCollapse, &QToolButton::clicked, this, GuiEdge(this, &TPartsTreePanel::BtnCollapseClick));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(FToolBar);
    layout->addWidget(FLabel1);
    layout->addWidget(FTree, 1);

    connect(FTree, &QTreeView::expanded, this, GuiEdge(this, &TPartsTreePanel::TreeItemExpand));
    connect(FTree, &QTreeView::collapsed, this, GuiEdge(this, &TPartsTreePanel::TreeItemCollapse));
    connect(FTree, &TPartsTreeView::DoubleClicked, this, GuiEdge(this, &TPartsTreePanel::TreeDblClick));
    // Connected after setModel, which gives the view a new selection model; a connection to an
    // earlier one would never fire.
    connect(FTree->selectionModel(), &QItemSelectionModel::currentChanged, this, GuiEdge([this] {
                if (!FRebuilding)
                    TreeItemFocused();
            }));
}

TPartsTreePanel::~TPartsTreePanel() = default;

QToolButton *TPartsTreePanel::AddToolButton(const QString &name, const QIcon &icon, const QString &hint)
{
    auto *button = new QToolButton(FToolBar);
    button->setObjectName(name);
    button->setIcon(icon);
    button->setIconSize(QSize(24, 24));
    button->setToolTip(hint);
    button->setAutoRaise(true);
    FToolBar->addWidget(button);
    return button;
}

// Puts the button at the far left with a separator after it: [Refresh] becomes [separator,
// Refresh] and then [button, separator, Refresh]. A later call goes in front of earlier ones.
void TPartsTreePanel::InsertToolButton(QToolButton *button)
{
    button->setParent(FToolBar);
    button->setIconSize(QSize(24, 24));
    button->setAutoRaise(true);
    QAction *first = FToolBar->actions().value(0);
    FToolBar->insertSeparator(first);
    FToolBar->insertWidget(FToolBar->actions().value(0), button);
}

TPartsTreeNode *TPartsTreePanel::FocusedNode() const
{
    const QModelIndex current = FTree->currentIndex();
    // The check is needed because Node answers an invalid index with Top, which is not a node the
    // user can focus.
    return current.isValid() ? FNodes->Node(current) : nullptr;
}

// Copies the values only. For a node the views already show, the caller must follow with
// NodeChanged.
void TPartsTreePanel::UpdateItem(const TEnvPartsTreeItem &item, TPartsTreeNode &node) const
{
    node.Tag = item.ID_DICTREE();
    node.Text = item.Value_();
    node.Text2 = item.Value2();
    node.ImageIndex = DmPartsBase()->GetImageIndex(item.ID_DICGROUP());
    node.SelectedIndex =
        node.ImageIndex == TDmPartsBase::ClosedGroupImage ? int(TDmPartsBase::OpenGroupImage) : -1;
    // Lets a collapsed item show its expand button although its subitems have no nodes yet.
    node.ShowButton = item.SubitemsCount() > 0;
}

TPartsTreeNode *TPartsTreePanel::CreateItem(TEnvPartsTreeItem &item, TPartsTreeNode &parent,
                                            TExpandList &expand) const
{
    TPartsTreeNode *node = parent.AddChild();
    UpdateItem(item, *node);
    // Subitems get nodes only below an expanded item. The node is noted in expand rather than
    // expanded here, as the view does not know it yet; children are noted before their parent.
    if (item.Expanded()) {
        CreateItems(item.Subitems(), *node, expand);
        expand.push_back(node);
    }
    return node;
}

void TPartsTreePanel::CreateItems(TEnvPartsTreeList &list, TPartsTreeNode &parent, TExpandList &expand) const
{
    for (TEnvPartsTreeItem *item : list)
        CreateItem(*item, parent, expand);
}

// Call it once the nodes are in the model, since it needs their indexes. Signals are blocked
// because each expansion would otherwise reach TreeItemExpand, which reads the item again and adds
// its children a second time.
void TPartsTreePanel::ExpandNodes(const TExpandList &nodes)
{
    const QSignalBlocker blocker(FTree);
    for (const TPartsTreeNode *node : nodes)
        FTree->expand(FNodes->IndexOf(node));
}

void TPartsTreePanel::FocusNode(TPartsTreeNode &node)
{
    const QModelIndex index = FNodes->IndexOf(&node);
    FTree->setCurrentIndex(index);
    FTree->scrollTo(index);
}

void TPartsTreePanel::ExpandToLevel(TEnvPartsTreeList &list, int depth, int level)
{
    list.ExpandToLevel(depth, level);
}

void TPartsTreePanel::RefreshView()
{
    // 0 means no target. The current catalogue item comes first, then the focused node, whose tag
    // must be read before the rebuild destroys it.
    qint32 target = 0;
    if (FCatItem.Assigned()) {
        if (const TEnvPartsTreeItem *item = FPartsTree.Locate(FCatItem.Value()))
            target = item->ID_DICTREE();
    }
    if (target == 0) {
        if (const TPartsTreeNode *focused = FocusedNode())
            target = focused->Tag;
    }
    {
        const TRebuildScope rebuilding(FRebuilding, FTree);
        TExpandList expand;
        FNodes->Rebuild([&](TPartsTreeNode &top) { CreateItems(FPartsTree.Root(), top, expand); });
        ExpandNodes(expand);
        // If the target has no node, nothing gets the focus and FCatItem keeps its state.
        if (TPartsTreeNode *node = FNodes->FindTag(target)) {
            FocusNode(*node);
            // Called directly because the currentChanged handler is muted during the rebuild.
            TreeItemFocused();
        }
    }
    RefreshColumns();
}

void TPartsTreePanel::TreeItemExpand(const QModelIndex &index)
{
    if (FRebuilding)
        return;
    // The item is looked up by id, as nodes hold no pointer to it; it may have left the tree since
    // the node was made.
    TEnvPartsTreeItem *item = FPartsTree.Root().Find(index.data(TPartsTreeNodes::TagRole).toInt());
    if (!item)
        return;
    TPartsTreeNode &node = *FNodes->Node(index);
    try {
        item->RefreshAndExpand();
        UpdateItem(*item, node);
        FNodes->NodeChanged(node);
        // Subitems that are still marked expanded get their own nodes too, and are opened once the
        // insertion is done.
        TExpandList expand;
        FNodes->AddChildren(node,
                            [&](TPartsTreeNode &staging) { CreateItems(item->Subitems(), staging, expand); });
        ExpandNodes(expand);
    } catch (...) {
        // After a failed read the node closes again, so the user can retry. Signals are blocked to
        // keep TreeItemCollapse from running, and the error goes on to the caller.
        const QSignalBlocker blocker(FTree);
        FTree->collapse(index);
        throw;
    }
}

void TPartsTreePanel::TreeItemCollapse(const QModelIndex &index)
{
    if (FRebuilding)
        return;
    TEnvPartsTreeItem *item = FPartsTree.Root().Find(index.data(TPartsTreeNodes::TagRole).toInt());
    if (!item)
        return;
    const QModelIndex node = index.siblingAtColumn(0);
    // Moves the focus up while the child nodes still exist; the change also reaches
    // TreeItemFocused, so FCatItem follows.
    if (IsInside(FTree->currentIndex(), node))
        FTree->setCurrentIndex(node);
    // The children go first, so a failing re-read leaves node and item alike.
    item->SetExpanded(false);
    TPartsTreeNode &collapsed = *FNodes->Node(node);
    FNodes->DeleteChildren(collapsed);
    item->Refresh();
    UpdateItem(*item, collapsed);
    FNodes->NodeChanged(collapsed);
}

void TPartsTreePanel::TreeItemFocused()
{
    const TPartsTreeNode *focused = FocusedNode();
    // Without a focused node the id is 0. FCatItem counts as assigned only if the shared tree
    // still has an item with that id.
    const qint32 id = focused ? focused->Tag : 0;
    FCatItem.SetAssigned(FPartsTree.Root().Find(id) != nullptr);
    FCatItem.SetValue(id);
    if (FOnItemFocused)
        FOnItemFocused();
}

void TPartsTreePanel::BtnRefreshClick()
{
    FPartsTree.Root().Reload();
    RefreshView();
}

void TPartsTreePanel::BtnLevelClick(int level)
{
    if (level == 4
        && !ShowYesNoDialog(QStringLiteral("Данная операция может занять много времени. Продолжить?")))
        return;
    // FExpansion is set for as long as an expansion runs. It is tested after the question, so the
    // answer is judged by the state at that moment.
    if (FExpansion)
        return;
    // With FCatItem unassigned, the RefreshView at the end goes by the focused node instead.
    FCatItem.SetAssigned(false);
    FBusy = std::make_unique<TBusyOperation>();
    FExpansion = std::make_unique<TEnvPartsTreeExpansion>(
        FPartsTree, level, [this](const std::exception_ptr &error) { LevelsExpanded(error); });
    // The busy operation can outlive the expansion until its deferred deletion, hence the test
    // inside.
    connect(FBusy.get(), &TBusyOperation::StopAsked, this, [this] {
        if (FExpansion)
            FExpansion->Stop();
    });
    // Comes last: LevelsExpanded empties both pointers, so they must be set before it can be
    // called and are not used here afterwards.
    FExpansion->Start();
}

void TPartsTreePanel::LevelsExpanded(const std::exception_ptr &error)
{
    // Called from inside the expansion (and perhaps from the busy
    // operation's own event filter): both end once back in the event loop.
    FExpansion.release()->deleteLater();
    FBusy.release()->deleteLater();
    RunAtGuiEdge([&] {
        // Refreshes the view even after an error, so the nodes match what the shared tree holds by
        // then; the error is raised only after that.
        RefreshView();
        if (error)
            std::rethrow_exception(error);
    });
}

void TPartsTreePanel::BtnCollapseClick()
{
    // Holds the focused item and its ancestors. With focus on C below B below A, these three keep
    // their state and the items beside them, as well as C's own subitems, are collapsed. Without a
    // focus the chain is empty and every top-level item is collapsed.
    std::unordered_set<const TEnvPartsTreeItem *> chain;
    if (const TPartsTreeNode *focused = FocusedNode()) {
        for (const TEnvPartsTreeItem *item = FPartsTree.Root().Find(focused->Tag); item;
             item = item->Parent())
            chain.insert(item);
    }
    // A lambda cannot name itself, so it receives itself as walk in order to recurse.
    const auto collapseOffChain = [&chain](TEnvPartsTreeList &list, const auto &walk) -> void {
        for (TEnvPartsTreeItem *item : list) {
            if (chain.count(item))
                walk(item->Subitems(), walk);
            else
                item->SetExpanded(false);
        }
    };
    collapseOffChain(FPartsTree.Root(), collapseOffChain);
    RefreshView();
}

void TPartsTreePanel::TreeDblClick()
{
    const QModelIndex current = FTree->currentIndex();
    if (!current.isValid())
        return;
    // A true result means the double click has been dealt with, and the node stays as it is.
    if (RunCatalogDoubleClick(FApp, FTree))
        return;
    // Expansion belongs to the first column, while the click may have landed in the second. The
    // expand and collapse calls emit the tree's signals, which bring in or remove the child nodes.
    const QModelIndex first = current.siblingAtColumn(0);
    if (FTree->isExpanded(first))
        FTree->collapse(first);
    else
        FTree->expand(first);
}
