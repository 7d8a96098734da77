/*
 * Sets up the drawing view's plug-in. The constructor obtains the shared environment values and
 * stored settings and adds the double-click action; RegisterPartsHotSpotView creates the plug-in,
 * then registers the view and its show action against it.
 */
#include "PartsHotSpotViewUnit.h"

#include "DlgCatHSDetUnit.h"
#include "FrmPartsHotSpotUnit.h"

#include <BasketLine.h>
#include <CatalogDoubleClick.h>
#include <EnvUnit.h>
#include <PartsBaseUnit.h>
#include <PartsEnvNames.h>
#include <PartsHotSpotPlugin.h>
#include <PlexaViewRegistration.h>

TPartsHotSpotViewPlugin *PartsHotSpotViewPlugin = nullptr;

TPartsHotSpotViewPlugin::TPartsHotSpotViewPlugin(TPlexa &app, TStorage &storage,
                                                 TPartsHotSpotPlugin *drawings)
    : FApp(app),
      FCatItem(app.Env().Require(PartsEnv::CatItem, this)),
      FDetail(app.Env().Require(PartsEnv::Detail, this)),
      FHotSpot(app.Env().Require(PartsEnv::HotSpot, this)),
      FDetOption(app.Env().Require(PartsEnv::DetOption, this)),
      FPanelWidths(storage),
      FDetails(RegBasket(storage)),
      FDrawings(drawings)
{
    TPlexaAction *open = app.Actions().AddNew(QStringLiteral("PartsHotSpot.TreeDblClick"));
    open->SetViewClassName(PlexaClassName<TFrmPartsHotSpot>());
    // The pointer is captured by value and tested first, so without the drawing module the check
    // simply answers false.
    open->SetOnCheckEnabled(
        [drawings](TPlexa &plexa) { return drawings && drawings->CheckEnvPicture(plexa); });
    open->Paths() << CatalogDoubleClickPath();
}

bool TPartsHotSpotViewPlugin::ShowDetList(int hotSpotId) const
{
    // The :: is needed: inside the class the plain name finds this one-argument method, which
    // hides the free function.
    return ::ShowDetList(hotSpotId, FDrawings);
}

void RegisterPartsHotSpotView(TPlexa &app, TStorage &storage)
{
    Q_INIT_RESOURCE(PartsHotSpotView);
    auto *plugin = app.Plugins().AddNew<TPartsHotSpotViewPlugin>(app, storage, PartsHotSpotPlugin);
    RegisterShowView<TFrmPartsHotSpot>(
        app, QStringLiteral("PartsHotSpot.Show"), QStringLiteral("PartsHotSpotView"),
        ViewMenuPaths(QStringLiteral("Иллюстрация(priority=100;image=PartsHotSpot.Show)")), *plugin);
    // Assigned last, so the global stays null when a step above throws.
    PartsHotSpotViewPlugin = plugin;
}
