/*
 * Hands the module registrar a function that builds the catalogue tree plug-in and then registers
 * the show view on top of it. The plug-in's constructor joins the shared environment value and the
 * settings and keeps pointers to them, which its accessors dereference for the view.
 */
#include "PartsTreePlugin.h"

#include "FrmPartsTreeUnit.h"

#include <DmPartsBaseUnit.h>
#include <DmPlexaUnit.h>
#include <EnvUnit.h>
#include <PartsBaseUnit.h>
#include <PartsEnvNames.h>
#include <PlexaModule.h>
#include <PlexaUnit.h>
#include <PlexaViewRegistration.h>
#include <RegStorageUnit.h>

TPartsTreePlugin *PartsTreePlugin = nullptr;

TPartsTreePlugin::TPartsTreePlugin(TPlexa &app, TStorage &storage)
    : TPartsTreeSharingPlugin(app),
      FDoc(app.Env().Require(PartsEnv::Doc, this)),
      FLeftPanelWidth(storage.Reg(QStringLiteral("LeftPanelWidth"), 225)),
      FTreeFavourites(storage.Reg(QStringLiteral("TreeFavourites"), QStringList()))
{
}

// Q_INIT_RESOURCE declares the resource function in the namespace it is
// used in: the registration stays at global scope.
static const TPlexaModuleRegistrar registrar(QStringLiteral("PartsTree"), Catalog, [](TPlexa &app) {
    Q_INIT_RESOURCE(PartsTree);
    const QString module = QStringLiteral("PartsTree");
    // The plug-in comes first because the view registration is given a reference to it.
    auto *plugin = app.Plugins().AddNew<TPartsTreePlugin>(app, Catalog->Storage());
    DmPartsBase()->Images().Add(QStringLiteral("FavLinkError"), module, 16);
    RegisterShowView<TFrmPartsTree>(app, QStringLiteral("PartsTree.Show"), module,
                                    ViewMenuPaths(QStringLiteral("Каталог(priority=0;image=PartsTree.Show)")),
                                    *plugin);
    // Set last, so the pointer stays null when a step above throws.
    PartsTreePlugin = plugin;
});
