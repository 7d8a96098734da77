// The module host: one application object that holds everything the loaded
// modules contribute, and the process-wide registry of application objects.
//
// A plug-in module registers, while it is loaded, its named images, view
// classes, plug-in, environment values and actions with the application
// object (see PlexaModule.h for the registrar that does it safely).
#pragma once

#include "PlexaAction.h"
#include "PlexaEnv.h"
#include "PlexaPlugin.h"
#include "PlexaView.h"
#include "ViewController.h"

#include <KContnrs.h>

#include <QString>

#include <memory>

class TPlexa {
public:
    // Enters Plexas, then creates its lists.
    TPlexa();
    // Unlinks the view controller; destroys the views, view class list,
    // values, actions and plug-ins, in this order; leaves Plexas.
    virtual ~TPlexa();
    TPlexa(const TPlexa &) = delete;
    TPlexa &operator=(const TPlexa &) = delete;

    TPlexaViewClasses &ViewClasses() { return *FViewClasses; }
    TEnvList &Env() { return *FEnv; }
    TPlexaActions &Actions() { return *FActions; }
    TPlexaPlugins &Plugins() { return *FPlugins; }
    TPlexaViewList &Views() { return *FViews; }

    // The display name of the application; empty in the base.
    const QString &Name() const { return FName; }
    void SetName(const QString &name) { FName = name; }

    // Not owned. The previous controller loses its application; the new one
    // (if any) gets this one.
    TViewController *ViewController() const { return FViewController; }
    void SetViewController(TViewController *controller);

    // Starts every plug-in, then shows the main view. An exception of a
    // plug-in leaves at once: later plug-ins do not start, no view is shown.
    virtual void Start();
    // Closes the shown view, destroys every view, stops every plug-in. Safe
    // without a view controller and when Start never ran.
    virtual void Stop();

private:
    std::unique_ptr<TPlexaPlugins> FPlugins;
    std::unique_ptr<TPlexaViewClasses> FViewClasses;
    std::unique_ptr<TPlexaViewList> FViews;
    std::unique_ptr<TEnvList> FEnv;
    std::unique_ptr<TPlexaActions> FActions;
    TViewController *FViewController = nullptr;
    QString FName;
};

// The application objects of the process, in order of creation; not owned
// (each one enters in its constructor and leaves in its destructor).
class TPlexas : public TTypedList<TPlexa> {
public:
    // The first application object named exactly name, or none.
    TPlexa *Find(const QString &name) const;
};

// The registry of application objects; it lives until the process ends.
TPlexas &Plexas();
