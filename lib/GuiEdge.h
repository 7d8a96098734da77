// The GUI's edge: running what the user asked for, where an error may come.
//
// No exception may leave a Qt slot, a timer or an event handler: it would
// unwind through Qt's own frames. Every handler that can fail runs its work
// through this edge instead. An error (a database error, an error of the
// library, any other exception) is shown with ShowErrMessage, and the window
// stays as it is, ready for the next action.
//
// Slots and timers are wrapped where they are connected, so their bodies stay
// as they are:
//
//     connect(FBtnSearch, &QPushButton::clicked, this, GuiEdge(this, &TFrmX::BtnSearchClick));
//     connect(FTimer, &QTimer::timeout, this, GuiEdge([this] { Refresh(); }));
//
// The wrapper takes the signal's arguments the wrapped function accepts,
// as connect does (clicked(bool) reaches a slot without parameters).
// Event handlers run their work in one call:
//
//     void TFrmX::contextMenuEvent(QContextMenuEvent *event)
//     {
//         RunAtGuiEdge([&] { ShowPopupMenu(event->globalPos()); });
//     }
//
// In a catch block of its own, ShowCurrentError() shows the error at hand.
#pragma once

#include <QString>

#include <exception>
#include <functional>
#include <type_traits>
#include <utility>

// The text of an error for the user: the message of an exception of the
// system (the database layer's EFbError among them), else a general one.
QString ErrorMessage(const std::exception_ptr &error);

// Shows the exception being handled with ShowErrMessage; call it inside a
// catch block. Nothing escapes, not even a failure to show the message.
void ShowCurrentError() noexcept;

// Writes the exception being handled to the log, after what: for errors on
// a path where nobody can be shown them (a worker thread, a handler among
// others). Call it inside a catch block; nothing escapes.
void LogCurrentError(const char *what) noexcept;

// Runs action; an exception it throws is shown and false returned.
template<class F> bool RunAtGuiEdge(F &&action) noexcept
{
    try {
        std::invoke(std::forward<F>(action));
        return true;
    } catch (...) {
        ShowCurrentError();
        return false;
    }
}

// A callable for connect that runs action through RunAtGuiEdge with the
// signal's arguments.
template<class F> auto GuiEdge(F action)
{
    return [action = std::move(action)](
               auto &&...args) mutable -> decltype(std::invoke(action, std::forward<decltype(args)>(args)...),
                                                   void()) {
        RunAtGuiEdge([&] { std::invoke(action, std::forward<decltype(args)>(args)...); });
    };
}

// The same for a member function of receiver.
template<class Receiver, class Method>
requires std::is_member_function_pointer_v<Method>
auto GuiEdge(Receiver *receiver, Method method)
{
    return GuiEdge(std::bind_front(method, receiver));
}
