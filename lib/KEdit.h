// Edit chores shared by the forms: recent-value lists, tree expansion to a
// depth, list selections, scrolling to the end, read-only colours,
// indentation, and forms embedded in other widgets.
//
// Embedding follows the alignment model of docked panels: a child widget
// with an alignment (SetAlign) is stacked along its parent's edge, top and
// bottom first, then left and right, and a client-aligned one fills what is
// left; the parent re-arranges them whenever it is resized or a child is
// shown or hidden.
#pragma once

#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

class QAbstractItemView;
class QComboBox;
class QEvent;
class QTreeView;
class TChangesHandler;

// Puts text at the top of a most-recent-first list: an equal entry (letter
// case ignored) is moved rather than repeated, and entries beyond max drop
// off the end. Returns text.
QString AddRecent(const QString &text, QStringList &list, int max);
QString AddRecent(const QString &text, QComboBox *combo, int max);
// The same for the text of an editable search box the user may still be
// typing in: the box keeps its text and cursor, and no change signal fires.
// Nothing happens while the box is empty.
void AddRecentWhileTyping(QComboBox *combo, int max);

// Expands every node whose depth (0 for the roots) plus 1 is below level and
// collapses all others, each by itself, in one update bracket.
void TreeExpandToLevel(QTreeView *tree, int level);

// The selected rows of a list, ascending; and selecting them again (rows
// outside the list are skipped, other rows keep their state).
QList<int> SelectionGet(const QAbstractItemView *view);
void SelectionRestore(QAbstractItemView *view, const QList<int> &indexes);

// Scrolls a list, text or other scrollable widget to its last line.
void ScrollBottom(QWidget *control);

// Whether event is a press of Enter, on the main keys or the keypad, without
// Ctrl, Shift or Alt: what a list takes as a double click on its current row.
bool IsEnterKeyPress(const QEvent *event);
// Runs action at the GUI edge on each such press in widget, which goes no
// further: a list's Enter as a double click, a field's Enter as its button.
// The filter lives as long as widget.
void OnEnterKey(QWidget *widget, std::function<void()> action);

// Gives a read-only field (a line edit, a text box) the colours of a
// tooltip: information the user reads rather than types.
void SetTooltipColours(QWidget *field);

// The run of spaces that opens the line holding the 1-based position, as far
// as it reaches position; empty for a position outside the text.
QString GetTabSpaces(const QString &text, int position);

enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient, alCustom };

void SetAlign(QWidget *control, TAlign align);
TAlign Align(const QWidget *control);

// Makes form a borderless child of parent: at rect, or stacked after the
// children already aligned the same way and then aligned. The form shows
// inside parent unless it was hidden on purpose. A TDockForm is docked
// through DockIn.
void DockForm(QWidget *form, QWidget *parent, const QRect &rect);
void DockForm(QWidget *form, QWidget *parent, TAlign align);

// A form that can sit inside another widget or float as a window.
class TDockForm : public QWidget {
    Q_OBJECT
public:
    // Without a parent the form floats; with one it starts docked there.
    explicit TDockForm(QWidget *parent = nullptr);

    bool Docked() const { return FDocked; }
    // Docks the form into parent, or floats it again (none) with the bounds
    // and window frame it had before it was docked.
    void DockIn(QWidget *parent);

protected:
    virtual void DoDockIn() { }
    virtual void DoDockOut() { }

private:
    bool FDocked = false;
    QRect FSavedBounds;
    Qt::WindowFlags FSavedFlags;
};

// An editing form meant to be docked; it owns a change tracker, and closing
// it destroys it.
class TEditFrame : public TDockForm {
    Q_OBJECT
public:
    explicit TEditFrame(QWidget *parent = nullptr);

    TChangesHandler *ChangesHandler() const { return FChangesHandler; }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    TChangesHandler *FChangesHandler;
};
