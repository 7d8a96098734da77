// The action tree: the menu paths of all actions merged into one tree of
// nodes, from which the main menu, tool bars and context menus are built.
//
// A path is a list of segments separated by "\"; each segment is
//
//     [group "|"] caption ["(" name=value {";" name=value} ")"]
//
// with the options "priority" (siblings in ascending priority, ties in order
// of insertion), "group" (a separator between siblings of different groups),
// "image" and "image_size" (the named image of the GUI action), "shortcut"
// (its key, "Ctrl+P"; give it on one path of an action only, or the key is
// ambiguous) and "align" (a tool-bar widget's place). Option names
// ignore letter case; captions are compared exactly.
#pragma once

#include <KContnrs.h>

#include <QAction>
#include <QString>
#include <QStringList>

#include <limits>
#include <memory>
#include <optional>

class QToolBar;
class QToolButton;
class QWidget;
class TPlexaAction;
class TPlexaActionTree;

// The GUI action of a node: caption, image, visible and enabled state, and
// the trigger that runs the node's action.
class TPlexaUiAction : public QAction {
    Q_OBJECT

public:
    using QAction::QAction;

    // The index of the image in the host's image lists (the same in the 16-
    // and 24-pixel lists); -1 for none.
    int ImageIndex() const { return FImageIndex; }
    void SetImageIndex(int index) { FImageIndex = index; }

private:
    int FImageIndex = -1;
};

// One menu entry or sub-menu.
class TPlexaActionNode {
public:
    static constexpr qint32 DefaultPriority = std::numeric_limits<qint32>::max();

    TPlexaActionNode();
    ~TPlexaActionNode();
    TPlexaActionNode(const TPlexaActionNode &) = delete;
    TPlexaActionNode &operator=(const TPlexaActionNode &) = delete;

    TPlexaActionTree &Children() { return *FChildren; }
    const TPlexaActionTree &Children() const { return *FChildren; }
    // The GUI action, once something asked for it; none before.
    TPlexaUiAction *UiAction() const { return FUiAction.get(); }
    // The action run by this node; set where a path ends.
    TPlexaAction *Action() const { return FAction; }
    void SetAction(TPlexaAction *action) { FAction = action; }

    // "Без группы" unless the segment names one.
    const QString &Group() const { return FGroup; }
    // The text shown and the node's key among its siblings.
    const QString &Caption() const { return FCaption; }
    // name=value lines.
    const QStringList &Options() const { return FOptions; }
    // The value of the option of that name (letter case ignored), if any.
    std::optional<QString> Option(const QString &name) const;
    qint32 Priority() const { return FPriority; }

    // Fills caption, group, options and priority from one path segment.
    void Parse(const QString &segment);

    // The GUI action (created on first use); none when the node has no action.
    TPlexaUiAction *GetAction();
    // Creates the GUI action of a node with an action, once: caption, the
    // image and the shortcut named by the options, the action's name as its
    // object name, and a trigger that runs the action's DoExec with the GUI
    // action as sender.
    void NeedAction();

    // Appends the node's entry to parent (a QMenu or QMenuBar): a sub-menu
    // holding the children's entries, or the node's GUI action. Returns the
    // entry's action.
    QAction *CreateMenu(QWidget *parent);
    // Appends a button for the node to the tool bar; for an action with a
    // tool-bar widget, that widget instead (none is returned), pushed to the
    // bar's far end by a stretch when the node's option "align" is "right".
    QToolButton *CreateToolButton(QToolBar *toolBar);
    // The GUI action's visible and enabled state from the action's tests,
    // then the children's.
    void RefreshState();
    // What using the node from a tree or list does (a double click): creates
    // the GUI action if need be, refreshes its state and, when it is enabled,
    // triggers it. True when the action ran.
    bool Execute();

private:
    std::unique_ptr<TPlexaActionTree> FChildren;
    std::unique_ptr<TPlexaUiAction> FUiAction;
    TPlexaAction *FAction = nullptr;
    QString FGroup;
    QString FCaption;
    QStringList FOptions;
    qint32 FPriority = DefaultPriority;
};

// One level of the tree: owned nodes in ascending priority, ties in order of
// insertion.
class TPlexaActionTree : public TTypedObjectList<TPlexaActionNode> {
public:
    // The group of a node whose segment names none.
    static QString DefaultGroup();

    // A node parsed from segment; when the level has a node of that caption
    // already, that one (the new node is dropped).
    TPlexaActionNode *AddNew(const QString &segment);
    // Inserts node before the first node of a strictly greater priority.
    TPlexaActionNode *AddNode(std::unique_ptr<TPlexaActionNode> node);
    // The node of this level with exactly that caption, or none.
    TPlexaActionNode *Find(const QString &caption) const;
    // The node at the end of a "\"-separated path of captions below this
    // level, or none.
    TPlexaActionNode *FindPath(const QString &path) const;

    // Adds one menu path of action; the node of the last segment runs it.
    void Parse(TPlexaAction *action, const QString &path);

    // Appends an entry per node to parent (a QMenu or QMenuBar), with a
    // separator wherever the group changes from one node to the next.
    void CreateMenu(QWidget *parent);
    // Appends a button per node to the tool bar, with a separator wherever
    // the group changes; children are not shown.
    void CreateToolButtons(QToolBar *toolBar);
    void RefreshState();
};
