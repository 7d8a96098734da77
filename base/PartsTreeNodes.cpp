/*
 * Serves a tree of owned nodes to Qt views as a two-column item model. An invisible top node
 * stands for the invalid index, so its children are the top-level rows. Each index carries a
 * pointer to its node, and each node knows its parent and row, which lets the model answer
 * parent() without searching. New children are built under a separate staging node and then moved
 * in as one announced insertion; icons are made on first use and cached by their pair of image
 * numbers.
 */
#include "PartsTreeNodes.h"

#include <ImageList.h>

TPartsTreeNode *TPartsTreeNode::AddChild()
{
    auto child = std::make_unique<TPartsTreeNode>();
    child->FParent = this;
    // The row is taken before the push, so the third child gets row 2. No view is told of the
    // addition.
    child->FRow = ChildCount();
    FChildren.push_back(std::move(child));
    return FChildren.back().get();
}

TPartsTreeNodes::TPartsTreeNodes(const TImageList &icons, QObject *parent)
    : QAbstractItemModel(parent), FIcons(icons)
{
}

TPartsTreeNodes::~TPartsTreeNodes() = default;

void TPartsTreeNodes::SetHeaders(const QString &first, const QString &second)
{
    FHeaders[0] = first;
    FHeaders[1] = second;
    Q_EMIT headerDataChanged(Qt::Horizontal, 0, 1);
}

TPartsTreeNode *TPartsTreeNodes::Node(const QModelIndex &index) const
{
    if (!index.isValid())
        return const_cast<TPartsTreeNode *>(&FTop);
    return static_cast<TPartsTreeNode *>(index.internalPointer());
}

QModelIndex TPartsTreeNodes::IndexOf(const TPartsTreeNode *node) const
{
    // The top node must map to the invalid index, or views would see it as a real row.
    if (!node || node == &FTop)
        return {};
    return createIndex(node->Row(), 0, const_cast<TPartsTreeNode *>(node));
}

void TPartsTreeNodes::ClearTop()
{
    // Frees every node without any model signal, so the caller has to tell the views; indexes
    // still held would point to destroyed nodes.
    FTop.FChildren.clear();
}

void TPartsTreeNodes::AdoptChildren(TPartsTreeNode &node, TPartsTreeNode &staging)
{
    if (staging.FChildren.empty())
        return;
    const int first = node.ChildCount();
    // The range is inclusive and must be announced before the list changes: with 3 children
    // present and 2 staged it is rows 3 to 4.
    beginInsertRows(IndexOf(&node), first, first + staging.ChildCount() - 1);
    for (std::unique_ptr<TPartsTreeNode> &child : staging.FChildren) {
        child->FParent = &node;
        child->FRow = node.ChildCount();
        node.FChildren.push_back(std::move(child));
    }
    staging.FChildren.clear();
    endInsertRows();
}

void TPartsTreeNodes::DeleteChildren(TPartsTreeNode &node)
{
    if (node.FChildren.empty())
        return;
    // All children go at once, so no remaining sibling needs its stored row renumbered.
    beginRemoveRows(IndexOf(&node), 0, node.ChildCount() - 1);
    node.FChildren.clear();
    endRemoveRows();
}

void TPartsTreeNodes::NodeChanged(TPartsTreeNode &node)
{
    const QModelIndex first = IndexOf(&node);
    Q_EMIT dataChanged(first, first.siblingAtColumn(1));
}

TPartsTreeNode *TPartsTreeNodes::FindTag(qint32 tag) const
{
    // Iterative pre-order walk: the tree may be deep and very wide.
    std::vector<const TPartsTreeNode *> pending;
    pending.push_back(&FTop);
    while (!pending.empty()) {
        const TPartsTreeNode *node = pending.back();
        pending.pop_back();
        if (node != &FTop && node->Tag == tag)
            return const_cast<TPartsTreeNode *>(node);
        // Pushed in reverse so that the first child is popped first, which makes the result the
        // first match in display order.
        for (auto child = node->FChildren.rbegin(); child != node->FChildren.rend(); ++child)
            pending.push_back(child->get());
    }
    return nullptr;
}

QModelIndex TPartsTreeNodes::index(int row, int column, const QModelIndex &parent) const
{
    const TPartsTreeNode *node = Node(parent);
    if (row < 0 || row >= node->ChildCount() || column < 0 || column > 1)
        return {};
    return createIndex(row, column, node->Child(row));
}

QModelIndex TPartsTreeNodes::parent(const QModelIndex &child) const
{
    if (!child.isValid())
        return {};
    // A top-level node has the top node as parent, which IndexOf turns into the invalid index Qt
    // expects.
    return IndexOf(Node(child)->Parent());
}

int TPartsTreeNodes::rowCount(const QModelIndex &parent) const
{
    // Only column 0 has children, as Qt's tree views expect.
    if (parent.column() > 0)
        return 0;
    return Node(parent)->ChildCount();
}

int TPartsTreeNodes::columnCount(const QModelIndex &) const
{
    return 2;
}

bool TPartsTreeNodes::hasChildren(const QModelIndex &parent) const
{
    if (parent.column() > 0)
        return false;
    const TPartsTreeNode *node = Node(parent);
    // A node may show an expand button before its children are loaded, so this can be true while
    // rowCount() is 0.
    return node->ShowButton || node->ChildCount() > 0;
}

QVariant TPartsTreeNodes::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    const TPartsTreeNode *node = Node(index);
    switch (role) {
    case Qt::DisplayRole:
        return index.column() == 0 ? node->Text : node->Text2;
    case Qt::DecorationRole:
        if (index.column() == 0 && node->ImageIndex >= 0)
            return Icon(node->ImageIndex, node->SelectedIndex);
        return {};
    case TagRole:
        return node->Tag;
    default:
        return {};
    }
}

QVariant TPartsTreeNodes::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < 2)
        return FHeaders[section];
    return {};
}

Qt::ItemFlags TPartsTreeNodes::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (index.column() > 0 || !hasChildren(index))
        flags |= Qt::ItemNeverHasChildren;
    return flags;
}

const QIcon &TPartsTreeNodes::Icon(int imageIndex, int selectedIndex) const
{
    // The cast to 32 bits keeps a selectedIndex of -1 in the low half: images 3 and -1 give
    // 0x00000003FFFFFFFF. Sign-extended, it would overwrite the upper half and mix up different
    // images.
    const quint64 key = (quint64(quint32(imageIndex)) << 32) | quint32(selectedIndex);
    auto found = FIconCache.find(key);
    if (found == FIconCache.end())
        found = FIconCache.insert(key, PartsTreeNodeIcon(FIcons, imageIndex, selectedIndex));
    return *found;
}

QIcon PartsTreeNodeIcon(const TImageList &icons, int imageIndex, int selectedIndex)
{
    const QIcon normal = icons.Icon(imageIndex);
    const QIcon selected = icons.Icon(selectedIndex >= 0 ? selectedIndex : imageIndex);
    QIcon icon;
    for (const qreal ratio : {1.0, 2.0}) {
        icon.addPixmap(normal.pixmap(icons.Size(), ratio), QIcon::Normal);
        // Added even when it equals the normal image, since Qt would otherwise derive a tinted one
        // for selected rows.
        icon.addPixmap(selected.pixmap(icons.Size(), ratio), QIcon::Selected);
    }
    return icon;
}
