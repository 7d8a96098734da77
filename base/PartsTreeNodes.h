// The nodes a catalogue tree widget shows: a tree of its own, in two
// columns, that mirrors items of the catalogue tree model without referring
// to them (the model may drop its items while the nodes live on).
//
// Each node carries a tag (the item's id_dictree), the texts of both
// columns, an image and a selected-state image from the catalogue's tree
// icons, and a switch that shows its expand button before it has children.
#pragma once

#include <QAbstractItemModel>
#include <QHash>
#include <QIcon>
#include <QString>

#include <memory>
#include <vector>

class TImageList;

// A node's icon: imageIndex of icons in the normal state; selectedIndex
// (imageIndex when it is -1) in the selected state.
QIcon PartsTreeNodeIcon(const TImageList &icons, int imageIndex, int selectedIndex);

class TPartsTreeNode {
public:
    qint32 Tag = 0;
    QString Text;
    QString Text2;
    // Indexes in the tree icons; -1 for none. Without a selected-state image
    // the image is shown in every state.
    int ImageIndex = -1;
    int SelectedIndex = -1;
    bool ShowButton = false;

    TPartsTreeNode *Parent() const { return FParent; }
    int Row() const { return FRow; }
    int ChildCount() const { return int(FChildren.size()); }
    TPartsTreeNode *Child(int row) const { return FChildren[std::size_t(row)].get(); }
    // Appends a child; only for nodes that views do not show yet (see
    // TPartsTreeNodes::Rebuild and AddChildren).
    TPartsTreeNode *AddChild();

private:
    friend class TPartsTreeNodes;

    TPartsTreeNode *FParent = nullptr;
    int FRow = 0;
    std::vector<std::unique_ptr<TPartsTreeNode>> FChildren;
};

class TPartsTreeNodes : public QAbstractItemModel {
    Q_OBJECT

public:
    enum { TagRole = Qt::UserRole };

    // icons: the list the image indexes refer to; it must outlive the nodes.
    TPartsTreeNodes(const TImageList &icons, QObject *parent = nullptr);
    ~TPartsTreeNodes() override;

    void SetHeaders(const QString &first, const QString &second);

    // The invisible node above the top-level nodes.
    TPartsTreeNode &Top() { return FTop; }
    // The node of an index (of either column); Top for the invalid index.
    TPartsTreeNode *Node(const QModelIndex &index) const;
    // The first column's index of a node; invalid for Top.
    QModelIndex IndexOf(const TPartsTreeNode *node) const;

    // Replaces every node: build sets up the new top-level nodes (with
    // AddChild) between the model's reset signals.
    template<class Build> void Rebuild(Build build)
    {
        TResetScope scope(*this);
        ClearTop();
        build(FTop);
    }
    // Appends to node, in one insertion, the children that build sets up
    // (with AddChild) under a node of its own.
    template<class Build> void AddChildren(TPartsTreeNode &node, Build build)
    {
        TPartsTreeNode staging;
        build(staging);
        AdoptChildren(node, staging);
    }
    void DeleteChildren(TPartsTreeNode &node);
    // Tells the views that the node's own values changed.
    void NodeChanged(TPartsTreeNode &node);

    // The first node with that tag, walking the nodes top to bottom (each
    // node before its children); none when no node has it.
    TPartsTreeNode *FindTag(qint32 tag) const;

    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    bool hasChildren(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    class TResetScope {
    public:
        explicit TResetScope(TPartsTreeNodes &nodes) : FNodes(nodes) { FNodes.beginResetModel(); }
        ~TResetScope() { FNodes.endResetModel(); }
        TResetScope(const TResetScope &) = delete;
        TResetScope &operator=(const TResetScope &) = delete;

    private:
        TPartsTreeNodes &FNodes;
    };

    void ClearTop();
    void AdoptChildren(TPartsTreeNode &node, TPartsTreeNode &staging);
    const QIcon &Icon(int imageIndex, int selectedIndex) const;

    const TImageList &FIcons;
    TPartsTreeNode FTop;
    QString FHeaders[2];
    mutable QHash<quint64, QIcon> FIconCache;
};
