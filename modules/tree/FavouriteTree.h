// The favourites tree: nodes with a text the user may edit in place, a
// target (the linked catalogue item's id_dictree, 0 for a folder) and an
// image and selected image from the catalogue's tree icons.
//
// The selected node moves with the mouse while the left button is held
// over the tree (the move flag is on, the cursor shows it): the node under
// the mouse decides at every movement.
//   - the selected node itself or a node beneath it: nothing;
//   - a node with children: the selected node goes in front of it;
//   - a node without children: the selected node becomes its last child;
//   - no node: a selected node below the top level goes to its end.
// In-place editing is refused while the move flag is on.
#pragma once

#include <QTreeWidget>

class TImageList;

class TFavouriteTree : public QTreeWidget {
    Q_OBJECT

public:
    enum { TargetRole = Qt::UserRole, ImageRole, SelectedImageRole };

    // icons must outlive the tree.
    explicit TFavouriteTree(const TImageList &icons, QWidget *parent = nullptr);

    // A new node, the last child of parent (the last top-level node for none).
    QTreeWidgetItem *AddNode(QTreeWidgetItem *parent, const QString &text, qint32 target, int imageIndex,
                             int selectedIndex);
    static qint32 Target(const QTreeWidgetItem *node);
    static int ImageIndex(const QTreeWidgetItem *node);
    static int SelectedIndex(const QTreeWidgetItem *node);

    bool MoveFlag() const { return FMove; }

protected:
    void mouseMoveEvent(QMouseEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    bool edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) override;

private:
    void SetMoveFlag(bool on);
    void MoveSelected(QTreeWidgetItem *under);
    // Moves node to parent (the top level for none) in front of before (at
    // the end for none), keeping its expansion and the focus on it.
    void MoveNode(QTreeWidgetItem *node, QTreeWidgetItem *parent, QTreeWidgetItem *before);

    const TImageList &FIcons;
    bool FMove = false;
};
