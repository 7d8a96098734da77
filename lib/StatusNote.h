// A short note in the status bar of the window that holds a widget: it
// shows for some seconds, in place of the note before it; a note with an
// action has a button beside its text that runs the action once and takes
// the note away.
//
//     ShowStatusNote(this, QStringLiteral("В корзину: Болт, 2 шт."));
//     ShowStatusNote(this, QStringLiteral("Список очищен."), QStringLiteral("Отменить"), [this] { Undo(); });
//
// The status bar is the main window's, or the first one among the window's
// children; without one nothing is shown.
#pragma once

#include <QString>

#include <functional>

class QStatusBar;
class QWidget;

inline constexpr int StatusNoteMs = 5000;
inline constexpr int StatusNoteWithActionMs = 10000;

// The note shown; none when the widget's window has no status bar.
QWidget *ShowStatusNote(QWidget *from, const QString &text, int msecs = StatusNoteMs);
QWidget *ShowStatusNote(QWidget *from, const QString &text, const QString &actionCaption,
                        std::function<void()> action, int msecs = StatusNoteWithActionMs);
// The note shown in the status bar of from's window now; none when there is none.
QWidget *CurrentStatusNote(QWidget *from);
// Takes that note away before its time.
void HideStatusNote(QWidget *from);
