/*
 * Shows an editable tree whose nodes carry their link and image numbers as item data, and lets the
 * user drag the selected node by moving it at once instead of through Qt's drag and drop. Each
 * mouse movement sets the move flag from the left button; while it is on, MoveSelected() chooses
 * the destination from the node under the mouse and MoveNode() carries it out.
 */
#include "FavouriteTree.h"

#include <ImageList.h>
#include <PartsTreeNodes.h>

#include <QHeaderView>
#include <QMouseEvent>

#include <vector>

namespace {

bool IsInside(const QTreeWidgetItem *node, const QTreeWidgetItem *ancestor)
{
    // The walk starts at the node itself, so a node counts as inside itself.
    for (const QTreeWidgetItem *up = node; up; up = up->parent()) {
        if (up == ancestor)
            return true;
    }
    return false;
}

// The expansion of a node and its descendants, to put back after a move.
void SaveExpansion(QTreeWidgetItem *node, std::vector<std::pair<QTreeWidgetItem *, bool>> &saved)
{
    saved.emplace_back(node, node->isExpanded());
    for (int i = 0; i < node->childCount(); ++i)
        SaveExpansion(node->child(i), saved);
}

} // namespace

TFavouriteTree::TFavouriteTree(const TImageList &icons, QWidget *parent) : QTreeWidget(parent), FIcons(icons)
{
    setColumnCount(1);
    header()->hide();
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
    setIconSize(FIcons.Size());
    // Every movement over the tree counts, with or without a button.
    viewport()->setMouseTracking(true);
}

QTreeWidgetItem *TFavouriteTree::AddNode(QTreeWidgetItem *parent, const QString &text, qint32 target,
                                         int imageIndex, int selectedIndex)
{
    // The constructor already inserts the node, so listeners of the model hear of it while it is
    // still blank and then again as its text and data are set.
    auto *node = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(this);
    node->setText(0, text);
    node->setData(0, TargetRole, target);
    node->setData(0, ImageRole, imageIndex);
    node->setData(0, SelectedImageRole, selectedIndex);
    node->setIcon(0, PartsTreeNodeIcon(FIcons, imageIndex, selectedIndex));
    node->setFlags(node->flags() | Qt::ItemIsEditable);
    return node;
}

qint32 TFavouriteTree::Target(const QTreeWidgetItem *node)
{
    return node->data(0, TargetRole).toInt();
}

int TFavouriteTree::ImageIndex(const QTreeWidgetItem *node)
{
    return node->data(0, ImageRole).toInt();
}

int TFavouriteTree::SelectedIndex(const QTreeWidgetItem *node)
{
    return node->data(0, SelectedImageRole).toInt();
}

void TFavouriteTree::SetMoveFlag(bool on)
{
    if (on == FMove)
        return;
    FMove = on;
    if (on)
        viewport()->setCursor(Qt::DragMoveCursor);
    else
        viewport()->unsetCursor();
}

void TFavouriteTree::mouseMoveEvent(QMouseEvent *event)
{
    // The flag follows the button only when the mouse moves, so after a release it stays on until
    // the next movement or the loss of focus.
    SetMoveFlag(event->buttons() & Qt::LeftButton);
    // During a move the base class is left out, as its selecting by dragging would take the
    // selection from the moving node.
    if (!FMove) {
        QTreeWidget::mouseMoveEvent(event);
        return;
    }
    MoveSelected(itemAt(event->position().toPoint()));
}

void TFavouriteTree::focusOutEvent(QFocusEvent *event)
{
    SetMoveFlag(false);
    QTreeWidget::focusOutEvent(event);
}

bool TFavouriteTree::edit(const QModelIndex &index, EditTrigger trigger, QEvent *event)
{
    if (FMove)
        return false;
    return QTreeWidget::edit(index, trigger, event);
}

void TFavouriteTree::MoveSelected(QTreeWidgetItem *under)
{
    QTreeWidgetItem *node = currentItem();
    // A node can be current without being selected, and such a node is not moved.
    if (!node || !node->isSelected())
        return;
    if (!under) {
        if (node->parent())
            MoveNode(node, nullptr, nullptr);
        return;
    }
    if (IsInside(under, node))
        return;
    if (under->childCount() > 0)
        MoveNode(node, under->parent(), under);
    else
        MoveNode(node, under, nullptr);
}

void TFavouriteTree::MoveNode(QTreeWidgetItem *node, QTreeWidgetItem *parent, QTreeWidgetItem *before)
{
    // The invisible root stands in for a null parent, so top-level nodes are handled like other
    // children.
    const auto siblings = [this](QTreeWidgetItem *of) { return of ? of : invisibleRootItem(); };
    QTreeWidgetItem *from = siblings(node->parent());
    QTreeWidgetItem *to = siblings(parent);
    const int fromIndex = from->indexOfChild(node);
    if (from == to) {
        // A node at index 2 is already in front of the one at index 3, and the last child is
        // already at the end. Returning then spares the model signals of a move that changes
        // nothing.
        const int toIndex = before ? to->indexOfChild(before) : to->childCount();
        if (toIndex == fromIndex + 1 || (!before && fromIndex == to->childCount() - 1))
            return;
    }
    // The view forgets the expansion of nodes that are taken out.
    std::vector<std::pair<QTreeWidgetItem *, bool>> expansion;
    SaveExpansion(node, expansion);
    from->takeChild(fromIndex);
    // The position of before is asked for again, since the removal may have shifted it: with the
    // node taken from index 1, a sibling at 4 is now at 3.
    to->insertChild(before ? to->indexOfChild(before) : to->childCount(), node);
    for (const auto &[item, expanded] : expansion)
        item->setExpanded(expanded);
    // The next movement drags the current node, so the moved one must be current again.
    setCurrentItem(node);
}
