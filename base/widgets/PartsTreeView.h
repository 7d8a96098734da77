// The tree widget of the catalogue trees: rows 18 pixels high with grid
// lines between rows and between columns, expand buttons on top-level nodes
// too and no connecting lines; a double click does not expand, and taking
// the focus does not make a node current by itself. A double click anywhere
// in the tree, on a row or below the last one, is told by DoubleClicked, and
// so is Enter on the current node.
#pragma once

#include <QTreeView>

class TPartsTreeView : public QTreeView {
    Q_OBJECT

public:
    static constexpr int RowHeight = 18;

    explicit TPartsTreeView(QWidget *parent = nullptr);

    // Draws the grid lines of one row of view: below the row and at the
    // right of each column. For drawRow of any tree view with grid lines.
    static void DrawGridLines(const QTreeView &view, QPainter &painter, const QRect &row);

Q_SIGNALS:
    void DoubleClicked();

protected:
    void focusInEvent(QFocusEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void drawRow(QPainter *painter, const QStyleOptionViewItem &option,
                 const QModelIndex &index) const override;
};
