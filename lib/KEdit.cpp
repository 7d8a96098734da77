/*
 * Helpers for edit fields, lists, trees and docked forms. Recent values go to the front of a list
 * or combo box without duplicates; selection, scrolling and expansion work on Qt's item views.
 * Alignment rests on a dynamic property of each control and one TAligner per parent, an event
 * filter that lays the aligned children out again when the parent is resized or loses a child.
 * DockForm reparents a form, moves it to the free place on its side and then calls SetAlign, which
 * runs the aligner. TDockForm remembers its window bounds and flags while it is docked.
 */
#include "KEdit.h"

#include "BatchUpdate.h"
#include "ChangesHandlerUnit.h"
#include "GuiEdge.h"

#include <QAbstractItemView>
#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTreeView>

#include <algorithm>
#include <utility>
#include <vector>

// Recent values ---------------------------------------------------------------

QString AddRecent(const QString &text, QStringList &list, int max)
{
    // Case is ignored and the newest spelling wins: adding "b" to {"a", "B", "c"} with a max of 2
    // gives {"b", "a", "B" removed, "c" cut}, that is {"b", "a"}.
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (list.at(i).compare(text, Qt::CaseInsensitive) == 0) {
            list.removeAt(i);
            break;
        }
    }
    list.prepend(text);
    // A negative max counts as 0, which empties the list.
    while (list.size() > std::max(max, 0))
        list.removeAt(std::max(max, 0));
    return text;
}

QString AddRecent(const QString &text, QComboBox *combo, int max)
{
    // MatchFixedString ignores case unless told otherwise, so the combo box treats duplicates as
    // the list version does.
    const int index = combo->findText(text, Qt::MatchFixedString);
    if (index >= 0)
        combo->removeItem(index);
    combo->insertItem(0, text);
    while (combo->count() > std::max(max, 0))
        combo->removeItem(std::max(max, 0));
    return text;
}

void AddRecentWhileTyping(QComboBox *combo, int max)
{
    const QString text = combo->currentText();
    if (text.isEmpty())
        return;
    // Reordering the drop-down moves its current entry; the field keeps what
    // the user typed, and where.
    QLineEdit *edit = combo->lineEdit();
    const int cursor = edit ? edit->cursorPosition() : 0;
    // Keeps the combo box's own signals quiet while items are removed and inserted, so its
    // listeners do not take the reordering for a choice of the user.
    const QSignalBlocker blocker(combo);
    AddRecent(text, combo, max);
    // Puts the typed text back in the field, since it is now item 0. This moves the cursor, which
    // is why the saved position is set afterwards.
    combo->setCurrentIndex(0);
    if (edit)
        edit->setCursorPosition(cursor);
}

// Trees and lists -------------------------------------------------------------

namespace {

void ExpandToLevel(QTreeView *tree, const QModelIndex &parent, int depth, int level)
{
    const QAbstractItemModel *model = tree->model();
    for (int row = 0; row < model->rowCount(parent); ++row) {
        const QModelIndex index = model->index(row, 0, parent);
        // Level 1 leaves only the top rows showing, all collapsed; level 2 opens the top rows (0 +
        // 1 < 2) and collapses their children. Rows deeper than the level are collapsed too, as
        // the recursion visits the whole model.
        tree->setExpanded(index, depth + 1 < level);
        ExpandToLevel(tree, index, depth + 1, level);
    }
}

} // namespace

void TreeExpandToLevel(QTreeView *tree, int level)
{
    if (!tree->model())
        return;
    // Lives to the end of the function and so spans the whole recursion.
    const TBatchUpdate bracket(tree);
    ExpandToLevel(tree, tree->rootIndex(), 0, level);
}

QList<int> SelectionGet(const QAbstractItemView *view)
{
    QList<int> rows;
    const QItemSelectionModel *selection = view->selectionModel();
    if (!selection)
        return rows;
    const int count = view->model()->rowCount(view->rootIndex());
    for (int row = 0; row < count; ++row) {
        // True only when the whole row is selected, not just some of its cells. Only rows directly
        // under the view's root are looked at, so children in a tree are not reported.
        if (selection->isRowSelected(row, view->rootIndex()))
            rows << row;
    }
    return rows;
}

void SelectionRestore(QAbstractItemView *view, const QList<int> &indexes)
{
    QItemSelectionModel *selection = view->selectionModel();
    if (!selection)
        return;
    const QAbstractItemModel *model = view->model();
    const int count = model->rowCount(view->rootIndex());
    for (const int row : indexes) {
        // Rows that no longer exist are skipped, so a list taken before the model shrank can still
        // be used. The rows are added to the current selection, which is not cleared first.
        if (row >= 0 && row < count)
            selection->select(model->index(row, 0, view->rootIndex()),
                              QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
}

void ScrollBottom(QWidget *control)
{
    // Must be tried first: an item view is also a QAbstractScrollArea, and its own scrollToBottom
    // first completes a pending layout of the items.
    if (auto *view = qobject_cast<QAbstractItemView *>(control))
        view->scrollToBottom();
    else if (auto *area = qobject_cast<QAbstractScrollArea *>(control))
        area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
}

bool IsEnterKeyPress(const QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto *key = static_cast<const QKeyEvent *>(event);
    // Enter on the numeric keypad carries KeypadModifier, so that one is masked out. Shift, Ctrl
    // or Alt with Enter does not count.
    return (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
        && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

namespace {

// Runs an action when Enter is pressed in one widget. The widget is its parent and frees it.
class TEnterKeyFilter : public QObject {
public:
    TEnterKeyFilter(QWidget *widget, std::function<void()> action)
        : QObject(widget), FWidget(widget), FAction(std::move(action))
    {
        widget->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != FWidget || !IsEnterKeyPress(event))
            return false;
        RunAtGuiEdge(FAction);
        // The key is consumed and does not reach the widget. Qt asks the filter installed last
        // first, so after a second OnEnterKey on the same widget only the newer action runs.
        return true;
    }

private:
    QWidget *FWidget;
    std::function<void()> FAction;
};

} // namespace

void OnEnterKey(QWidget *widget, std::function<void()> action)
{
    new TEnterKeyFilter(widget, std::move(action));
}

void SetTooltipColours(QWidget *field)
{
    QPalette palette = field->palette();
    palette.setColor(QPalette::Base, palette.color(QPalette::ToolTipBase));
    palette.setColor(QPalette::Text, palette.color(QPalette::ToolTipText));
    field->setPalette(palette);
}

// Gives the indent of the line that holds the first position characters of text. For "  ab c" and
// position 6 the backward scan counts one space, falls to 0 at "b" and "a", then counts the two
// leading ones: the result is two spaces.
QString GetTabSpaces(const QString &text, int position)
{
    if (position < 1 || position > text.size())
        return QString();
    int count = 0;
    for (int i = position - 1; i >= 0; --i) {
        const QChar c = text.at(i);
        if (c == u'\n')
            break;
        // Any other character, a tab included, resets the count, so only the run touching the
        // line's start survives.
        count = c == u' ' ? count + 1 : 0;
    }
    return QString(count, u' ');
}

// Alignment -------------------------------------------------------------------

namespace {

constexpr char kAlignProperty[] = "align";

// Arranges the aligned children of the widget it watches.
class TAligner : public QObject {
    Q_OBJECT

public:
    explicit TAligner(QWidget *parent) : QObject(parent), m_parent(parent)
    {
        parent->installEventFilter(this);
    }

    // Reuses the aligner found among the parent's children, so repeated SetAlign calls do not
    // stack up event filters.
    static TAligner *Of(QWidget *parent)
    {
        for (QObject *child : parent->children()) {
            if (auto *aligner = dynamic_cast<TAligner *>(child))
                return aligner;
        }
        return new TAligner(parent);
    }

    // Gives each side its strip and the rest to alClient. In a 100 by 100 area an alTop control 20
    // high takes the full width, an alLeft one 30 wide then gets 30 by 80 below it, and alClient
    // gets 70 by 80.
    void Arrange()
    {
        const QRect area = m_parent->contentsRect();
        int left = area.left();
        int top = area.top();
        // These edges are one past the last pixel; QRect::right() would be one less and leave a
        // gap.
        int right = area.left() + area.width();
        int bottom = area.top() + area.height();
        // The order decides the corners: top and bottom take the full width before left and right
        // share the height between them.
        for (const TAlign align : {alTop, alBottom, alLeft, alRight, alClient}) {
            std::vector<QWidget *> controls;
            for (QObject *child : m_parent->children()) {
                auto *w = qobject_cast<QWidget *>(child);
                // isHidden, unlike a test for visibility, does not rule out children of a parent
                // not yet shown, so they are arranged before it appears.
                if (w && !w->isWindow() && !w->isHidden() && Align(w) == align)
                    controls.push_back(w);
            }
            // Controls on one side keep their present order, counted from the outer edge inwards;
            // equal positions stay in child order.
            std::stable_sort(controls.begin(), controls.end(), [align](const QWidget *a, const QWidget *b) {
                switch (align) {
                case alTop:
                    return a->y() < b->y();
                case alBottom:
                    return a->y() + a->height() > b->y() + b->height();
                case alLeft:
                    return a->x() < b->x();
                case alRight:
                    return a->x() + a->width() > b->x() + b->width();
                default:
                    return false;
                }
            });
            for (QWidget *w : controls) {
                // Once the controls use up the area the difference turns negative, so the size is
                // held at 0.
                const int width = std::max(right - left, 0);
                const int height = std::max(bottom - top, 0);
                switch (align) {
                case alTop:
                    w->setGeometry(left, top, width, w->height());
                    top += w->height();
                    break;
                case alBottom:
                    w->setGeometry(left, bottom - w->height(), width, w->height());
                    bottom -= w->height();
                    break;
                case alLeft:
                    w->setGeometry(left, top, w->width(), height);
                    left += w->width();
                    break;
                case alRight:
                    w->setGeometry(right - w->width(), top, w->width(), height);
                    right -= w->width();
                    break;
                default:
                    // The edges do not move here, so several alClient controls share the same
                    // rectangle.
                    w->setGeometry(left, top, width, height);
                }
            }
        }
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_parent)
            return false;
        if (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest) {
            Arrange();
        } else if (event->type() == QEvent::ChildRemoved && !m_pending) {
            // Also sent while the parent is being destroyed: arrange later,
            // which does not happen if the parent (and so this) is gone.
            m_pending = true;
            QMetaObject::invokeMethod(
                this,
                [this] {
                    // Cleared before arranging, so a later removal can queue another run; removals
                    // in between share this one.
                    m_pending = false;
                    Arrange();
                },
                Qt::QueuedConnection);
        }
        return false;
    }

private:
    QWidget *m_parent;
    bool m_pending = false;
};

// A docked form shows inside its parent unless it was hidden on purpose.
void MakeChild(QWidget *form, QWidget *parent)
{
    // Read before setParent, which hides the widget itself. A form that was not shown yet is
    // hidden too, but without the explicit mark, and so gets shown.
    const bool hidden = form->isHidden() && form->testAttribute(Qt::WA_WState_ExplicitShowHide);
    form->setParent(parent, Qt::Widget);
    if (!hidden)
        form->show();
}

void Dock(QWidget *form, QWidget *parent)
{
    if (auto *dockForm = qobject_cast<TDockForm *>(form))
        dockForm->DockIn(parent);
    else
        MakeChild(form, parent);
}

} // namespace

void SetAlign(QWidget *control, TAlign align)
{
    control->setProperty(kAlignProperty, static_cast<int>(align));
    if (QWidget *parent = control->parentWidget())
        TAligner::Of(parent)->Arrange();
}

TAlign Align(const QWidget *control)
{
    // A control without the property reads as the enumerator with value 0.
    return static_cast<TAlign>(control->property(kAlignProperty).toInt());
}

void DockForm(QWidget *form, QWidget *parent, const QRect &rect)
{
    Dock(form, parent);
    // Set after docking, because reparenting moves the form.
    form->setGeometry(rect);
}

void DockForm(QWidget *form, QWidget *parent, TAlign align)
{
    Dock(form, parent);
    const QRect client = parent->contentsRect();
    int left = 0;
    int top = 0;
    if (align == alBottom)
        top = client.height() - form->height();
    if (align == alRight)
        left = client.width() - form->width();
    // Moves the form inwards past the controls already on that side. In a parent 300 high, a form
    // 30 high at alBottom starts at 270; a control already at 270 pushes it to min(270, 270 - 30)
    // = 240.
    if (align == alTop || align == alBottom || align == alLeft || align == alRight) {
        for (QObject *child : parent->children()) {
            const auto *w = qobject_cast<QWidget *>(child);
            if (!w || w == form || w->isWindow() || Align(w) != align)
                continue;
            switch (align) {
            case alTop:
                top = std::max(top, w->y() + w->height());
                break;
            case alBottom:
                top = std::min(top, w->y() - form->height());
                break;
            case alLeft:
                left = std::max(left, w->x() + w->width());
                break;
            default:
                left = std::min(left, w->x() - form->width());
            }
        }
    }
    // Has to precede SetAlign: the aligner sorts by current position, so this makes the new form
    // the innermost on its side.
    form->move(left, top);
    SetAlign(form, align);
}

// TDockForm -------------------------------------------------------------------

TDockForm::TDockForm(QWidget *parent) : QWidget(parent), FDocked(parent != nullptr) { }

void TDockForm::DockIn(QWidget *parent)
{
    if (parent == parentWidget())
        return;
    // Saved only when leaving the top level. Going from one parent straight to another keeps the
    // bounds of the free window.
    if (!parentWidget()) {
        FSavedBounds = geometry();
        FSavedFlags = windowFlags();
    }
    if (parent) {
        MakeChild(this, parent);
    } else {
        // Read first, since setParent hides the form and would lose the answer.
        const bool visible = !isHidden();
        setParent(nullptr, FSavedFlags);
        setGeometry(FSavedBounds);
        if (visible)
            show();
    }
    // Updated before the hooks, so they see the new state.
    FDocked = parentWidget() != nullptr;
    if (FDocked)
        DoDockIn();
    else
        DoDockOut();
}

// TEditFrame ------------------------------------------------------------------

TEditFrame::TEditFrame(QWidget *parent) : TDockForm(parent), FChangesHandler(new TChangesHandler(this)) { }

void TEditFrame::closeEvent(QCloseEvent *event)
{
    // Qt looks at this attribute after the close event, so an accepted close deletes the frame. A
    // frame that gets closed must therefore be created with new.
    setAttribute(Qt::WA_DeleteOnClose);
    TDockForm::closeEvent(event);
}

#include "KEdit.moc"
