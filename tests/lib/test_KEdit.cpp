/*
 * Checks a set of widget helpers: recent-text lists, indentation lookup, tree expansion, list
 * selection, Enter handling, scrolling and docking. Real Qt widgets are built, a helper is called,
 * and the visible state is compared: item order, geometry, selection or scroll position. Tables of
 * cases cover the limits where a helper takes plain values. Events are sent or flushed by hand,
 * since the tests run no event loop of their own. The docking tests share one idea: a form becomes
 * a child of its host, which decides its place and may also destroy it.
 */
#include "ChangesHandlerUnit.h"
#include "KDialogs.h"
#include "KEdit.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTreeView>

#include <stdexcept>

namespace {

// Gives "0" up to n - 1, so Numbered(3) is "0", "1", "2" and Numbered(0) is empty.
QStringList Numbered(int n)
{
    QStringList list;
    for (int i = 0; i < n; ++i)
        list << QString::number(i);
    return list;
}

TEST(KEdit, AddRecentMovesTrimsAndReturnsText)
{
    // The match ignores case: "ABC" gives way to "abc" at the front. A full list of ten loses its
    // last entry "9", which leaves "abc" and "0" to "8". Of two matches, "abc" and "ABC", just one
    // is taken out. A maximum of 0 empties the list.
    const struct {
        QStringList list;
        int max;
        QStringList expected;
    } cases[] = {
        {{"x", "ABC", "y"}, 10, {"abc", "x", "y"}},
        {Numbered(10), 10, QStringList {"abc"} + Numbered(9)},
        {{"abc", "ABC"}, 10, {"abc", "ABC"}},
        {{"x"}, 0, {}},
        {{}, 1, {"abc"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.list.join(u',').toStdString());
        QStringList list = c.list;
        // The text comes back even when a maximum of 0 keeps it out of the list.
        EXPECT_EQ(AddRecent(QStringLiteral("abc"), list, c.max), QStringLiteral("abc"));
        EXPECT_EQ(list, c.expected);

        // The combo box overload runs through the same cases, so both forms must agree on order
        // and trimming.
        QComboBox combo;
        combo.addItems(c.list);
        AddRecent(QStringLiteral("abc"), &combo, c.max);
        QStringList items;
        for (int i = 0; i < combo.count(); ++i)
            items << combo.itemText(i);
        EXPECT_EQ(items, c.expected);
    }
}

TEST(KEdit, AddRecentWhileTypingKeepsTheTypedTextAndCursor)
{
    QComboBox combo;
    combo.setEditable(true);
    combo.addItems({QStringLiteral("гайка"), QStringLiteral("болт")});
    combo.setEditText(QStringLiteral("шайба"));
    combo.lineEdit()->setCursorPosition(2);
    // Connected after the setup, so it counts only signals raised by the helper itself.
    int changes = 0;
    QObject::connect(&combo, &QComboBox::editTextChanged, [&changes] { ++changes; });

    // With a limit of two, "шайба" enters at the front and "болт" drops off the end. Changing the
    // items of an editable combo box can alter its edit text, so the text, the cursor at 2 and the
    // absence of signals are all checked.
    AddRecentWhileTyping(&combo, 2);
    EXPECT_EQ(combo.count(), 2);
    EXPECT_EQ(combo.itemText(0), QStringLiteral("шайба"));
    EXPECT_EQ(combo.itemText(1), QStringLiteral("гайка"));
    EXPECT_EQ(combo.currentText(), QStringLiteral("шайба"));
    EXPECT_EQ(combo.lineEdit()->cursorPosition(), 2);
    EXPECT_EQ(changes, 0);

    combo.setEditText(QString());
    // Empty text is not recorded, so the former first item stays.
    AddRecentWhileTyping(&combo, 2);
    EXPECT_EQ(combo.itemText(0), QStringLiteral("шайба"));
}

TEST(KEdit, GetTabSpaces)
{
    // The result is the run of spaces at the start of the line, cut at the position. In "a\n   b"
    // the spaces are at 2 to 4: position 6 gives three, position 4 gives two. A leading tab ends
    // the run at once, a space inside a line does not count, and a position past the end (7 in a
    // text of 6) gives nothing.
    const struct {
        const char *text;
        int position;
        const char *expected;
    } cases[] = {
        {"a\n   b", 6, "   "}, {"a\n   b", 4, "  "}, {"a\n\t  b", 6, ""}, {"  x", 3, "  "},
        {"a\n   b", 0, ""},    {"a\n   b", 7, ""},   {"a b", 2, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        SCOPED_TRACE(c.position);
        EXPECT_EQ(GetTabSpaces(QString::fromUtf8(c.text), c.position), QString::fromUtf8(c.expected));
    }
}

TEST(KEdit, TreeExpandToLevel)
{
    // Two roots, each with two children with one grandchild each.
    QStandardItemModel model;
    for (int r = 0; r < 2; ++r) {
        auto *root = new QStandardItem(QStringLiteral("root"));
        for (int c = 0; c < 2; ++c) {
            auto *child = new QStandardItem(QStringLiteral("child"));
            child->appendRow(new QStandardItem(QStringLiteral("leaf")));
            root->appendRow(child);
        }
        model.appendRow(root);
    }
    QTreeView tree;
    tree.setModel(&model);
    tree.expandAll();
    const QModelIndex root = model.index(0, 0);
    const QModelIndex child = model.index(1, 0, root);

    for (const int level : {0, 1}) {
        // Everything is opened again for each level, so a collapse left by level 0 cannot make
        // level 1 pass.
        tree.expandAll();
        TreeExpandToLevel(&tree, level);
        EXPECT_FALSE(tree.isExpanded(root));
        EXPECT_FALSE(tree.isExpanded(child));
    }
    // The level counts the visible layers: 2 opens the roots to show the children, 3 opens the
    // children as well.
    TreeExpandToLevel(&tree, 2);
    EXPECT_TRUE(tree.isExpanded(root));
    EXPECT_TRUE(tree.isExpanded(model.index(1, 0)));
    EXPECT_FALSE(tree.isExpanded(child));
    TreeExpandToLevel(&tree, 3);
    EXPECT_TRUE(tree.isExpanded(child));
    EXPECT_TRUE(tree.updatesEnabled());
}

TEST(KEdit, SelectionGetAndRestore)
{
    QListWidget list;
    list.addItems(Numbered(6));
    list.setSelectionMode(QAbstractItemView::MultiSelection);
    list.item(4)->setSelected(true);
    list.item(1)->setSelected(true);
    // Rows come back in ascending order, although 4 was selected before 1.
    EXPECT_EQ(SelectionGet(&list), (QList<int> {1, 4}));

    list.clearSelection();
    list.item(0)->setSelected(true);
    // Only rows 0 to 5 exist, so -1, 6 and 99 are skipped. Row 0 stays selected: restoring adds to
    // the selection and does not replace it.
    SelectionRestore(&list, {5, -1, 2, 6, 99});
    EXPECT_EQ(SelectionGet(&list), (QList<int> {0, 2, 5}));
}

TEST(KEdit, OnEnterKeyTakesPlainEnterOnlyAndShowsWhatTheActionThrows)
{
    QListWidget list;
    QStringList shown;
    TDialogAnswererScope answer([&shown](const DialogRequest &request) {
        shown << request.text;
        return int(mrOk);
    });
    int runs = 0;
    OnEnterKey(&list, [&runs] {
        if (++runs == 2)
            throw std::runtime_error("fails");
    });

    // The last column is the running total after the key, not the count for that key. Keypad Enter
    // carries KeypadModifier and still counts as plain; Shift+Return and Space leave the total at
    // 2.
    const struct {
        int key;
        Qt::KeyboardModifiers modifiers;
        int runs;
    } cases[] = {
        {Qt::Key_Return, Qt::NoModifier, 1},
        {Qt::Key_Enter, Qt::KeypadModifier, 2},
        {Qt::Key_Return, Qt::ShiftModifier, 2},
        {Qt::Key_Space, Qt::NoModifier, 2},
    };
    for (const auto &c : cases) {
        QKeyEvent press(QEvent::KeyPress, c.key, c.modifiers);
        QCoreApplication::sendEvent(&list, &press);
        EXPECT_EQ(runs, c.runs) << c.key << " " << c.modifiers.toInt();
    }
    // Only the second run throws. The error ends in one dialog and does not escape through
    // sendEvent.
    EXPECT_EQ(shown.size(), 1);
}

TEST(KEdit, ScrollBottomShowsTheLastLine)
{
    QPlainTextEdit text;
    text.resize(200, 100);
    text.setPlainText(Numbered(200).join(u'\n'));
    text.show();
    text.verticalScrollBar()->setValue(0);
    ScrollBottom(&text);
    // Rules out a text that fits the view, where value and maximum would both be 0 and the next
    // check would prove nothing.
    EXPECT_GT(text.verticalScrollBar()->maximum(), 0);
    EXPECT_EQ(text.verticalScrollBar()->value(), text.verticalScrollBar()->maximum());

    QListWidget list;
    list.resize(200, 100);
    list.addItems(Numbered(200));
    list.show();
    ScrollBottom(&list);
    // Lets pending layout work finish, so the range compared below is the final one.
    QApplication::processEvents();
    EXPECT_EQ(list.verticalScrollBar()->value(), list.verticalScrollBar()->maximum());
}

TEST(KEdit, DockFormStacksAlignedForms)
{
    QWidget parent;
    parent.resize(400, 300);
    parent.show();
    auto *panel = new QWidget(&parent);
    panel->resize(400, 40);
    DockForm(panel, &parent, alBottom);
    EXPECT_EQ(panel->geometry(), QRect(0, 260, 400, 40));

    // Created without a parent; docking makes it a child, so the parent on the stack deletes it.
    auto *form = new QWidget;
    form->resize(100, 50);
    DockForm(form, &parent, alBottom);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->parentWidget(), &parent);
    EXPECT_FALSE(form->isWindow());
    // The later bottom form goes above the earlier one: 260 - 50 = 210. Its width of 100 is
    // stretched to the parent's 400.
    EXPECT_EQ(form->geometry(), QRect(0, 210, 400, 50));
    EXPECT_EQ(panel->geometry(), QRect(0, 260, 400, 40));

    auto *client = new QWidget;
    DockForm(client, &parent, alClient);
    auto *top = new QWidget;
    top->resize(10, 30);
    DockForm(top, &parent, alTop);
    EXPECT_EQ(top->geometry(), QRect(0, 0, 400, 30));
    // The client form fills what is left between the top edge at 30 and the bottom stack at 210, a
    // height of 180.
    EXPECT_EQ(client->geometry(), QRect(0, 30, 400, 180));

    // Docked forms follow the parent: the panel moves to 400 - 40 = 360, the form to 310, and the
    // client grows to 310 - 30 = 280.
    parent.resize(500, 400);
    EXPECT_EQ(panel->geometry(), QRect(0, 360, 500, 40));
    EXPECT_EQ(form->geometry(), QRect(0, 310, 500, 50));
    EXPECT_EQ(client->geometry(), QRect(0, 30, 500, 280));

    auto *placed = new QWidget;
    DockForm(placed, &parent, QRect(5, 6, 70, 80));
    EXPECT_EQ(placed->geometry(), QRect(5, 6, 70, 80));

    // A form hidden on purpose stays hidden and takes no room.
    auto *hidden = new QWidget;
    hidden->resize(10, 20);
    hidden->hide();
    DockForm(hidden, &parent, alTop);
    EXPECT_FALSE(hidden->isVisible());
    // Had the hidden form taken its 20 pixels, the client would begin at 50.
    EXPECT_EQ(client->geometry(), QRect(0, 30, 500, 280));
}

class TProbeDockForm : public TDockForm {
public:
    QStringList calls;

protected:
    void DoDockIn() override { calls << QStringLiteral("in"); }
    void DoDockOut() override { calls << QStringLiteral("out"); }
};

TEST(KEdit, DockFormDocksAndFloatsAgain)
{
    // Both hosts are declared before the form, so the form is destroyed first. In the reverse
    // order its parent would try to delete an object on the stack.
    QWidget host;
    QWidget other;
    TProbeDockForm form;
    form.setWindowFlags(Qt::Window | Qt::WindowStaysOnTopHint);
    // Set before docking, this is the geometry that floating again has to bring back; the move
    // made while docked must not replace it.
    form.setGeometry(30, 40, 200, 100);
    EXPECT_FALSE(form.Docked());

    form.DockIn(&host);
    EXPECT_TRUE(form.Docked());
    EXPECT_FALSE(form.isWindow());
    // Docking to the same host again is no new docking, so "in" is recorded once.
    form.DockIn(&host);
    form.move(0, 0);
    EXPECT_EQ(form.calls, QStringList {"in"});

    form.DockIn(nullptr);
    EXPECT_FALSE(form.Docked());
    EXPECT_TRUE(form.isWindow());
    EXPECT_TRUE(form.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(form.geometry(), QRect(30, 40, 200, 100));
    EXPECT_EQ(form.calls, (QStringList {"in", "out"}));

    DockForm(&form, &other, alClient);
    EXPECT_TRUE(form.Docked());
    EXPECT_EQ(form.parentWidget(), &other);
}

TEST(KEdit, ClosedEditFrameIsDestroyed)
{
    QWidget host;
    // QPointer turns null when its object is destroyed, which lets the test watch the frame
    // without owning it.
    QPointer<TEditFrame> frame = new TEditFrame;
    DockForm(frame, &host, alClient);
    QPointer<TChangesHandler> handler = frame->ChangesHandler();
    ASSERT_TRUE(handler);
    EXPECT_EQ(handler->parent(), frame.data());
    host.show();
    frame->close();
    // Deferred deletion waits for an event loop, so the pending delete events are delivered here.
    // The handler goes with the frame as its child.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(frame.isNull());
    EXPECT_TRUE(handler.isNull());
}

} // namespace
