/*
 * Keeps one current note per status bar and finds it by its object name, so no pointer to it is
 * stored. Both ShowStatusNote overloads build the note in NewNote, which first removes the one
 * before it and starts the timer of the new one. Expiry, replacement, the button and
 * HideStatusNote all end in Remove.
 */
#include "StatusNote.h"

#include "GuiEdge.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMainWindow>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>

namespace {

const QString NoteName = QStringLiteral("StatusNote");

// Takes the note away at the next turn of the event loop: it may be the
// one whose button is being pressed.
void Remove(QWidget *note)
{
    // Deletion comes later, so without its name taken away the dying note would still be found as
    // the current one.
    note->setObjectName(QString());
    note->hide();
    note->deleteLater();
}

QStatusBar *WindowStatusBar(QWidget *from)
{
    if (!from)
        return nullptr;
    QWidget *window = from->window();
    // QMainWindow::statusBar() creates a bar when there is none, so only other windows can end up
    // without one.
    if (auto *main = qobject_cast<QMainWindow *>(window))
        return main->statusBar();
    return window->findChild<QStatusBar *>();
}

QWidget *NewNote(QWidget *from, const QString &text, int msecs)
{
    QStatusBar *bar = WindowStatusBar(from);
    if (!bar)
        return nullptr;
    if (QWidget *before = bar->findChild<QWidget *>(NoteName, Qt::FindDirectChildrenOnly))
        Remove(before);
    // A temporary message would hide widgets added with addWidget, the note among them.
    bar->clearMessage();
    auto *note = new QWidget(bar);
    note->setObjectName(NoteName);
    auto *layout = new QHBoxLayout(note);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *label = new QLabel(text, note);
    label->setObjectName(QStringLiteral("StatusNoteText"));
    layout->addWidget(label);
    bar->addWidget(note);
    // With the note as context, the timer is dropped when the note is deleted earlier.
    QTimer::singleShot(msecs, note, [note] { Remove(note); });
    return note;
}

} // namespace

QWidget *ShowStatusNote(QWidget *from, const QString &text, int msecs)
{
    return NewNote(from, text, msecs);
}

QWidget *ShowStatusNote(QWidget *from, const QString &text, const QString &actionCaption,
                        std::function<void()> action, int msecs)
{
    QWidget *note = NewNote(from, text, msecs);
    if (!note)
        return nullptr;
    auto *button = new QToolButton(note);
    button->setObjectName(QStringLiteral("StatusNoteAction"));
    button->setText(actionCaption);
    button->setAutoRaise(true);
    note->layout()->addWidget(button);
    // The note goes first, so that an action which shows a note of its own does not find this one
    // still current.
    QObject::connect(button, &QToolButton::clicked, note, [note, action = std::move(action)] {
        Remove(note);
        RunAtGuiEdge(action);
    });
    return note;
}

QWidget *CurrentStatusNote(QWidget *from)
{
    QStatusBar *bar = WindowStatusBar(from);
    return bar ? bar->findChild<QWidget *>(NoteName, Qt::FindDirectChildrenOnly) : nullptr;
}

void HideStatusNote(QWidget *from)
{
    if (QWidget *note = CurrentStatusNote(from))
        Remove(note);
}
