// The columns of a list or tree that fit their texts: each column but the
// last starts at its given width and grows to the longest text of the rows
// on show (and its header's text), up to half the view's width; the last
// column takes the rest of the view. A column whose width the user sets
// keeps it from then on.
//
//     FColumns = new TFittedColumns(FRes, {0, 0, 200}, this);   // 0: the header's text
//     ...
//     FColumns->Fit();                       // after a fill; also done by itself
//
// The columns fit again by themselves (after the event that caused it) when
// the model is reset, rows are inserted, a tree node is expanded or the view
// changes its width.
#pragma once

#include <QList>
#include <QObject>

class QAbstractItemView;
class QHeaderView;

class TFittedColumns : public QObject {
    Q_OBJECT

public:
    // view: a QTreeView or a QTableView with its model set. starting: the
    // first and least width of each column but the last, in column order;
    // columns beyond the list start at the width of their header's text.
    TFittedColumns(QAbstractItemView *view, QList<int> starting, QObject *parent = nullptr);

    // New first widths, as in the constructor; the columns fit again.
    void SetStartingWidths(QList<int> starting);
    void Fit();
    // A width of the user's (also one restored from a setting): the column
    // takes it and keeps it from then on.
    void SetUserWidth(int column, int width);
    bool IsUserWidth(int column) const;
    // The most a fitted column grows to: half the width of the view.
    int MaximumWidth() const;
    QHeaderView *Header() const { return FHeader; }

Q_SIGNALS:
    // The user dragged (or double-clicked) a column's edge.
    void UserResized(int column, int width);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Schedule();
    void SectionResized(int column, int oldWidth, int newWidth);
    int StartingWidth(int column) const;

    QAbstractItemView *FView;
    QHeaderView *FHeader;
    QList<int> FStarting;
    QList<int> FUserColumns;
    bool FPending = false;
    bool FFitting = false;
    bool FUserInput = false;
};
