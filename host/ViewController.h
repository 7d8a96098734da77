// The part of the executable that shows views; the host leaves ShowView and
// CloseView to it.
#pragma once

#include <QString>

class TPlexa;
class TPlexaView;
class TPlexaViewClass;

class TViewController {
public:
    TViewController() = default;
    // Unlinks itself from its application object, if it still has one.
    virtual ~TViewController();
    TViewController(const TViewController &) = delete;
    TViewController &operator=(const TViewController &) = delete;

    // Set and cleared by TPlexa::SetViewController.
    TPlexa *App() const { return FApp; }

    // Makes a view of the class the shown one; returns it, or none.
    virtual TPlexaView *ShowView(const TPlexaViewClass &viewClass) = 0;
    // Hides and releases the shown view, if any.
    virtual void CloseView() = 0;

    // The view to show for the class: its GetInstance for App.
    TPlexaView *CreateView(const TPlexaViewClass &viewClass);
    // Look-ups by exact class name, by exact view name, and of the main view
    // class; each reports a class it does not find and returns none. Without
    // an application object they do nothing and return none.
    TPlexaView *ShowByClass(const QString &className);
    TPlexaView *ShowByName(const QString &viewName);
    TPlexaView *ShowMain();

    // An error box with message, directly followed by "(" + detail + ")"
    // when the detail is not empty.
    void Error(const QString &message, const QString &detail);

private:
    friend class TPlexa;

    TPlexa *FApp = nullptr;
};
