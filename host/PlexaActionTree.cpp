/*
 * Turns menu paths into a tree of nodes and the tree into menus and tool bars. Parse splits a path
 * and finds or adds one node per segment, sorted by priority, and the last node gets the action.
 * The GUI action is made on first need and shared by the menus and tool bars built from the node,
 * so one RefreshState updates them all. Triggering it leads back to the action's DoExec.
 */
#include "PlexaActionTree.h"

#include "DmPlexaUnit.h"
#include "PlexaAction.h"

#include <GuiEdge.h>

#include <QKeySequence>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

namespace {

constexpr int DefaultImageSize = 16;

// Missing text and text that is not a number, such as "16px", both give none, so callers keep
// their default.
std::optional<int> ToInt(const std::optional<QString> &text)
{
    bool ok = false;
    const int value = text ? text->toInt(&ok) : 0;
    return ok ? std::optional<int>(value) : std::nullopt;
}

void AddMenuSeparator(QWidget *parent)
{
    // Built by hand because parent is a plain QWidget, which has no addSeparator of its own.
    auto *separator = new QAction(parent);
    separator->setSeparator(true);
    parent->addAction(separator);
}

// Walks the level in order and calls separator() wherever the group changes
// from one node to the next, entry(node) for every node.
template<class Separator, class Entry>
void WalkGroups(const TPlexaActionTree &level, Separator separator, Entry entry)
{
    if (level.Count() == 0)
        return;
    // Starting with the first node's group avoids a separator at the top. Nodes are ordered by
    // priority, not group, so groups A, B, A get two separators.
    QString group = level.First()->Group();
    for (TPlexaActionNode *node : level) {
        if (node->Group() != group) {
            separator();
            group = node->Group();
        }
        entry(node);
    }
}

} // namespace

// TPlexaActionNode --------------------------------------------------------------

TPlexaActionNode::TPlexaActionNode()
    : FChildren(std::make_unique<TPlexaActionTree>()), FGroup(TPlexaActionTree::DefaultGroup())
{
}

TPlexaActionNode::~TPlexaActionNode() = default;

// The first option of that name wins, and a line without "=" is skipped. Names and values are not
// trimmed, so a space after ";" becomes part of the next name and keeps it from matching.
std::optional<QString> TPlexaActionNode::Option(const QString &name) const
{
    for (const QString &line : FOptions) {
        const int equals = line.indexOf(QLatin1Char('='));
        if (equals >= 0 && QStringView(line).left(equals).compare(name, Qt::CaseInsensitive) == 0)
            return line.mid(equals + 1);
    }
    return std::nullopt;
}

// The options are cut off before "|" is looked for, so a bar inside an option's value is not taken
// for a group. "Каталог(priority=0;image=PartsTree.Show)" leaves the caption "Каталог" and two
// options.
void TPlexaActionNode::Parse(const QString &segment)
{
    QString text = segment;
    if (text.endsWith(QLatin1Char(')'))) {
        const int open = text.lastIndexOf(QLatin1Char('('));
        if (open >= 0) {
            // The length leaves out both brackets: "Каталог(a)" has 10 characters and its bracket
            // at 7, so 10 - 7 - 2 = 1 character is taken.
            FOptions = text.mid(open + 1, text.size() - open - 2).split(QLatin1Char(';'));
            // Like lines of text, a final ";" ends the last option rather than
            // starting an empty one.
            if (FOptions.last().isEmpty())
                FOptions.removeLast();
            text.truncate(open);
        }
    }
    const int bar = text.indexOf(QLatin1Char('|'));
    if (bar >= 0) {
        FGroup = text.left(bar);
        text.remove(0, bar + 1);
    }
    FCaption = text;
    // Read after the "group|" prefix, so the option wins when a segment has both.
    if (const std::optional<QString> group = Option(QStringLiteral("group")))
        FGroup = *group;
    if (const std::optional<int> priority = ToInt(Option(QStringLiteral("priority"))))
        FPriority = *priority;
}

TPlexaUiAction *TPlexaActionNode::GetAction()
{
    NeedAction();
    return FUiAction.get();
}

// Does nothing for a node without an action, which merely groups others, or when the GUI action
// exists already. Later calls thus return the same object.
void TPlexaActionNode::NeedAction()
{
    if (!FAction || FUiAction)
        return;
    FUiAction = std::make_unique<TPlexaUiAction>(FCaption);
    TPlexaUiAction *uiAction = FUiAction.get();
    uiAction->setObjectName(FAction->Name());
    if (const std::optional<QString> shortcut = Option(QStringLiteral("shortcut")))
        uiAction->setShortcut(QKeySequence(*shortcut, QKeySequence::PortableText));
    // Capturing this is sound because the node owns uiAction, the sender, and the connection ends
    // with it.
    QObject::connect(uiAction, &QAction::triggered, uiAction,
                     GuiEdge([this, uiAction] { FAction->DoExec(uiAction); }));
    if (const std::optional<QString> image = Option(QStringLiteral("image"))) {
        const int size = ToInt(Option(QStringLiteral("image_size"))).value_or(DefaultImageSize);
        TDmPlexa *icons = DmPlexa();
        // The index found for one size serves both lists, which Icon relies on. An unknown name
        // gives the null image's index, initially -1 and so no icon.
        const int index = icons->Images().Find(*image, size).ImageIndex();
        uiAction->SetImageIndex(index);
        uiAction->setIcon(icons->Icon(index));
    }
}

QAction *TPlexaActionNode::CreateMenu(QWidget *parent)
{
    // A node with children becomes a sub-menu even when it has an action, which then lends the
    // entry its look and state.
    if (FChildren->Count() > 0) {
        auto *menu = new QMenu(FCaption, parent);
        if (const TPlexaUiAction *uiAction = GetAction()) {
            // The sub-menu's entry is the action's: its image, visibility
            // and enabled state, now and after every RefreshState.
            menu->setIcon(uiAction->icon());
            QAction *entry = menu->menuAction();
            const auto follow = [entry, uiAction] {
                entry->setVisible(uiAction->isVisible());
                entry->setEnabled(uiAction->isEnabled());
            };
            // Applied once by hand, since the signal reports only later changes. With entry as the
            // context, the connection ends when the menu is destroyed.
            follow();
            QObject::connect(uiAction, &QAction::changed, entry, follow);
        }
        FChildren->CreateMenu(menu);
        parent->addAction(menu->menuAction());
        return menu->menuAction();
    }
    QAction *item = GetAction();
    if (!item)
        item = new QAction(FCaption, parent);
    parent->addAction(item);
    return item;
}

QToolButton *TPlexaActionNode::CreateToolButton(QToolBar *toolBar)
{
    if (FAction && FAction->ToolWidget()) {
        // The expanding empty widget takes up the free space and so pushes the tool widget to the
        // right end.
        if (Option(QStringLiteral("align")).value_or(QString()).compare(u"right", Qt::CaseInsensitive) == 0) {
            auto *stretch = new QWidget(toolBar);
            stretch->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
            toolBar->addWidget(stretch);
        }
        toolBar->addWidget(FAction->ToolWidget()(toolBar));
        // There is no QToolButton in this case, so callers must expect null.
        return nullptr;
    }
    QAction *item = GetAction();
    if (!item)
        item = new QAction(FCaption, toolBar);
    toolBar->addAction(item);
    return qobject_cast<QToolButton *>(toolBar->widgetForAction(item));
}

// Creates no GUI actions: nodes that have none yet are passed over, but their children are still
// refreshed.
void TPlexaActionNode::RefreshState()
{
    if (FUiAction) {
        FUiAction->setVisible(FAction->CheckVisible());
        FUiAction->setEnabled(FAction->CheckEnabled());
    }
    FChildren->RefreshState();
}

bool TPlexaActionNode::Execute()
{
    TPlexaUiAction *uiAction = GetAction();
    if (!uiAction)
        return false;
    // The enabled state may be out of date, since it changes just when refreshed, so the action's
    // tests run again before it is read.
    RefreshState();
    if (!uiAction->isEnabled())
        return false;
    uiAction->trigger();
    // Means that the action was triggered; the handler's own result does not come back through the
    // signal.
    return true;
}

// TPlexaActionTree --------------------------------------------------------------

QString TPlexaActionTree::DefaultGroup()
{
    // The group a node starts with, so nodes that name none count as one group and get no
    // separators between neighbours.
    return QStringLiteral("Без группы");
}

TPlexaActionNode *TPlexaActionTree::AddNew(const QString &segment)
{
    auto node = std::make_unique<TPlexaActionNode>();
    node->Parse(segment);
    // The caption is known only after parsing. If it exists already, the new node is dropped with
    // its options: after "Вид(priority=100)", a later "Вид(priority=5)" leaves the priority at
    // 100.
    if (TPlexaActionNode *existing = Find(node->Caption()))
        return existing;
    return AddNode(std::move(node));
}

TPlexaActionNode *TPlexaActionTree::AddNode(std::unique_ptr<TPlexaActionNode> node)
{
    const qint32 priority = node->Priority();
    int index = 0;
    // Passing equal priorities keeps nodes of the same priority in the order they were added.
    // Among 0, 100, 100 a new 50 goes to index 1 and a new 100 to index 3. The priority must be
    // set by now, as nothing sorts the level again.
    while (index < Count() && Items(index)->Priority() <= priority)
        ++index;
    return Insert(index, std::move(node));
}

TPlexaActionNode *TPlexaActionTree::Find(const QString &caption) const
{
    return FindIf([&caption](const TPlexaActionNode *node) { return node->Caption() == caption; });
}

// Takes bare captions, without groups or options. Unlike in Parse, a final "\" is not dropped but
// asks for a child with an empty caption.
TPlexaActionNode *TPlexaActionTree::FindPath(const QString &path) const
{
    const TPlexaActionTree *level = this;
    TPlexaActionNode *node = nullptr;
    for (const QString &caption : path.split(QLatin1Char('\\'))) {
        node = level->Find(caption);
        if (!node)
            return nullptr;
        level = &node->Children();
    }
    return node;
}

void TPlexaActionTree::Parse(TPlexaAction *action, const QString &path)
{
    QStringList segments = path.split(QLatin1Char('\\'));
    // A final "\" adds no level, and an empty path, which splits into one empty segment, ends up
    // with none and is ignored.
    if (segments.last().isEmpty())
        segments.removeLast();
    if (segments.isEmpty())
        return;
    TPlexaActionTree *level = this;
    TPlexaActionNode *node = nullptr;
    for (const QString &segment : segments) {
        node = level->AddNew(segment);
        level = &node->Children();
    }
    // Just the last node gets the action; those above it keep what they had. If two actions' paths
    // end at the same node, the later one replaces the earlier.
    node->SetAction(action);
}

void TPlexaActionTree::CreateMenu(QWidget *parent)
{
    WalkGroups(
        *this, [parent] { AddMenuSeparator(parent); },
        [parent](TPlexaActionNode *node) { node->CreateMenu(parent); });
}

// Handles this level alone: children of its nodes get no buttons.
void TPlexaActionTree::CreateToolButtons(QToolBar *toolBar)
{
    WalkGroups(
        *this, [toolBar] { toolBar->addSeparator(); },
        [toolBar](TPlexaActionNode *node) { node->CreateToolButton(toolBar); });
}

void TPlexaActionTree::RefreshState()
{
    for (TPlexaActionNode *node : *this)
        node->RefreshState();
}
