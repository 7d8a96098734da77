// Views: the window-sized forms that plug-ins contribute, one shown at a time
// in the main window.
//
// A view class is asked its name, its priority and for an instance before any
// view of it exists, so each registered class has a class object,
// PlexaViewClass<T>(). The class-level operations are static members of the
// view class that hide those of its base:
//
//     class TFrmPartsTree : public TPlexaView_KeepAlive {
//         Q_OBJECT
//     public:
//         static QString GetViewName() { return QStringLiteral("Навигатор по дереву Каталога"); }
//         static qint32 GetPriority() { return 0; }
//     protected:
//         void CreateOpt() override;
//         void RefreshView() override;
//     };
//
//     app.ViewClasses().Add(PlexaViewClass<TFrmPartsTree>());
//
// A view has one owner, the Views of its application object; the widget that
// shows it only hosts it.
#pragma once

#include "PlexaClassName.h"

#include <KContnrs.h>

#include <QString>
#include <QWidget>

#include <functional>
#include <limits>
#include <memory>
#include <stdexcept>
#include <type_traits>
#include <utility>

class TPlexa;
class TPlexaView;

// The class object of a view class.
class TPlexaViewClass {
public:
    virtual ~TPlexaViewClass() = default;

    // The C++ class name, as FindByClass and the actions know it.
    virtual QString ClassName() const = 0;
    // The display name: the main window's title and ShowByName.
    virtual QString GetViewName() const = 0;
    // The place among the registered classes; the first class is the main view.
    virtual qint32 GetPriority() const = 0;
    // The view to show for this class.
    virtual TPlexaView *GetInstance(TPlexa &app) const = 0;
    // Whether view is of exactly this class (a derived class does not count).
    virtual bool IsClassOf(const TPlexaView &view) const = 0;

    // A new view: constructed, App set, appended to app's Views, CreateOpt run.
    TPlexaView *CreateInstance(TPlexa &app) const;

protected:
    virtual std::unique_ptr<TPlexaView> Construct() const = 0;
};

// A view. Closing its window destroys it.
class TPlexaView : public QWidget {
    Q_OBJECT

public:
    static constexpr qint32 DefaultPriority = std::numeric_limits<qint32>::max();

    TPlexaView();
    // Leaves the Views of its application object.
    ~TPlexaView() override;

    TPlexa *App() const { return FApp; }

    // Class level. Every view class supplies a static GetViewName().
    static qint32 GetPriority() { return DefaultPriority; }
    // A new view on every call.
    static TPlexaView *GetInstance(const TPlexaViewClass &viewClass, TPlexa &app);

    // The controller stops showing the view. Base: the view is destroyed (it
    // leaves Views at once and is deleted when control returns to the event
    // loop, so a view may release itself from its own handlers).
    virtual void ReleaseView();
    // Brings the content up to date with the environment; the controller
    // calls it each time the view is shown. Base: FastRefreshView.
    virtual void RefreshView();
    virtual void FastRefreshView() { }

    // The field the main window's "find" (Ctrl+F) puts the focus in; none
    // when the view has none.
    virtual QWidget *SearchField() const { return nullptr; }
    // Shows the print preview of the view's report (Ctrl+P); false when the
    // view has no report.
    virtual bool PrintPreview() { return false; }

protected:
    // Runs once, after the view was created and entered Views: App is set.
    virtual void CreateOpt() { }
    // Runs at the GUI edge each time the program shows the view (not when
    // the window system shows it again, as on coming back from minimized).
    virtual void FormShow() { }
    void showEvent(QShowEvent *event) override;

private:
    friend class TPlexaViewClass;

    TPlexa *FApp = nullptr;
};

// A view that lives on when it is hidden: one view per class, created on its
// first showing and destroyed when the application object clears its Views.
class TPlexaView_KeepAlive : public TPlexaView {
    Q_OBJECT

public:
    using TPlexaView::TPlexaView;

    // The existing view of exactly that class, else a new one.
    static TPlexaView *GetInstance(const TPlexaViewClass &viewClass, TPlexa &app);

    // Does nothing: the view stays in Views.
    void ReleaseView() override { }
};

// The class object of T. A view that needs what its module registered (its
// plug-in, say) is built by the creator the registration set; without one, a
// default-constructible view is constructed plainly.
template<class T> class TPlexaViewClassOf final : public TPlexaViewClass {
    static_assert(std::is_base_of_v<TPlexaView, T>, "a view class derives from TPlexaView");

public:
    using TCreator = std::function<std::unique_ptr<T>()>;

    void SetCreator(TCreator creator) { FCreator = std::move(creator); }

    QString ClassName() const override { return PlexaClassName<T>(); }
    QString GetViewName() const override { return T::GetViewName(); }
    qint32 GetPriority() const override { return T::GetPriority(); }
    TPlexaView *GetInstance(TPlexa &app) const override { return T::GetInstance(*this, app); }
    bool IsClassOf(const TPlexaView &view) const override
    {
        return view.metaObject() == &T::staticMetaObject;
    }

protected:
    std::unique_ptr<TPlexaView> Construct() const override
    {
        if (FCreator)
            return FCreator();
        if constexpr (std::is_default_constructible_v<T>)
            return std::make_unique<T>();
        else
            throw std::logic_error("the module of view " + ClassName().toStdString() + " is not registered");
    }

private:
    TCreator FCreator;
};

// The class object of the view class T.
template<class T> TPlexaViewClassOf<T> &PlexaViewClass()
{
    static TPlexaViewClassOf<T> viewClass;
    return viewClass;
}

// The registered view classes of an application object, not owned, in
// ascending priority, equal priorities in order of registration.
class TPlexaViewClasses : public TTypedList<TPlexaViewClass> {
public:
    // Inserts viewClass before the first class of a strictly greater priority.
    void Add(TPlexaViewClass &viewClass);

    // Exact comparisons, letter case included; none when nothing matches.
    TPlexaViewClass *FindByClass(const QString &className) const;
    TPlexaViewClass *FindByName(const QString &viewName) const;
    // The main view's class: the first one.
    TPlexaViewClass *GetMain() const { return First(); }
};

// The views that exist, owned, in order of creation.
class TPlexaViewList : public TTypedObjectList<TPlexaView> {
public:
    // The first view of exactly that class, or none.
    TPlexaView *Find(const TPlexaViewClass &viewClass) const;
};
