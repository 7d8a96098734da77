#include "PlexaUnit.h"

TPlexa::TPlexa()
{
    Plexas().Add(this);
    FPlugins = std::make_unique<TPlexaPlugins>();
    FViewClasses = std::make_unique<TPlexaViewClasses>();
    FViews = std::make_unique<TPlexaViewList>();
    FEnv = std::make_unique<TEnvList>();
    FActions = std::make_unique<TPlexaActions>(this);
}

TPlexa::~TPlexa()
{
    SetViewController(nullptr);
    // A view leaves Views in its destructor, so the list must still be there
    // while the views go.
    FViews->Clear();
    FViews.reset();
    FViewClasses.reset();
    FEnv.reset();
    FActions.reset();
    FPlugins.reset();
    Plexas().Remove(this);
}

void TPlexa::SetViewController(TViewController *controller)
{
    if (FViewController)
        FViewController->FApp = nullptr;
    // A controller serves one application object at a time.
    if (controller && controller->FApp)
        controller->FApp->FViewController = nullptr;
    FViewController = controller;
    if (FViewController)
        FViewController->FApp = this;
}

void TPlexa::Start()
{
    FPlugins->Start();
    if (FViewController)
        FViewController->ShowMain();
}

void TPlexa::Stop()
{
    if (FViewController)
        FViewController->CloseView();
    FViews->Clear();
    FPlugins->Stop();
}

TPlexa *TPlexas::Find(const QString &name) const
{
    return FindIf([&name](const TPlexa *app) { return app->Name() == name; });
}

TPlexas &Plexas()
{
    // Never destroyed: an application object may still leave it while the
    // process ends.
    static TPlexas *const plexas = new TPlexas;
    return *plexas;
}
