// The tree widget of the catalogue trees: rows 18 pixels high with grid
// lines between rows and between columns, expand buttons on top-level nodes
// too and no connecting lines; a double click does not expand.
#pragma once

#include <QTreeView>

class TPartsTreeView : public QTreeView {
    Q_OBJECT

public:
    static constexpr int RowHeight = 18;

    explicit TPartsTreeView(QWidget *parent = nullptr);

protected:
    void drawRow(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};
