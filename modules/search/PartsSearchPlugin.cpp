/*
 * Creates the search plug-in, which joins two shared environment values, and then registers the
 * view, whose registration takes a reference to the plug-in and so must come second.
 */
#include "PartsSearchPlugin.h"

#include "FrmPartsSearchUnit.h"

#include <EnvUnit.h>
#include <PartsEnvNames.h>
#include <PlexaUnit.h>
#include <PlexaViewRegistration.h>

TPartsSearchPlugin *PartsSearchPlugin = nullptr;

TPartsSearchPlugin::TPartsSearchPlugin(TPlexa &app, TStorage &storage)
    : FApp(app),
      FCatItem(app.Env().Require(PartsEnv::CatItem, this)),
      FItemList(app.Env().Require(PartsEnv::ItemList, this)),
      FPanelWidths(storage)
{
}

void RegisterPartsSearch(TPlexa &app, TStorage &storage)
{
    Q_INIT_RESOURCE(PartsSearch);
    auto *plugin = app.Plugins().AddNew<TPartsSearchPlugin>(app, storage);
    RegisterShowView<TFrmPartsSearch>(
        app, QStringLiteral("PartsSearch.Show"), QStringLiteral("PartsSearch"),
        ViewMenuPaths(QStringLiteral("Поиск(priority=2000;image=PartsSearch.Show)")), *plugin);
    // Set last, so a step that throws before this leaves the pointer null.
    PartsSearchPlugin = plugin;
}
