/*
 * Binds the detail search to the application. The constructor looks up the shared values and opens
 * the stored settings, and registration creates the plug-in before the view that takes a reference
 * to it. The global pointer is assigned last, so an exception on the way leaves it null.
 */
#include "PartsDetSearchPlugin.h"

#include "FrmPartsDetSearchUnit.h"

#include <BasketLine.h>
#include <EnvUnit.h>
#include <PartsEnvNames.h>
#include <PlexaUnit.h>
#include <PlexaViewRegistration.h>
#include <RegStorageUnit.h>

TPartsDetSearchPlugin *PartsDetSearchPlugin = nullptr;

namespace {

constexpr std::array<qint32, TPartsDetSearchPlugin::ColumnSettings> DefaultColumnWidths {160, 75, 45, 45, 65};

} // namespace

TPartsDetSearchPlugin::TPartsDetSearchPlugin(TPlexa &app, TStorage &storage)
    : FApp(app),
      FCatItem(app.Env().Require(PartsEnv::CatItem, this)),
      FDetail(app.Env().Require(PartsEnv::Detail, this)),
      FHotSpot(app.Env().Require(PartsEnv::HotSpot, this)),
      FDetOption(app.Env().Require(PartsEnv::DetOption, this)),
      FGroup(app.Env().Require(PartsEnv::Group, this)),
      FDetailList(app.Env().Require(PartsEnv::DetailList, this)),
      FPanelWidths(storage),
      FDetails(RegBasket(storage))
{
    // Setting names count from 1 and the array from 0: i = 0 gives "Column1Width" with default
    // 160, i = 4 "Column5Width" with 65.
    for (int i = 0; i < ColumnSettings; ++i)
        FColumnWidths[i] = storage.Reg(QStringLiteral("Column%1Width").arg(i + 1), DefaultColumnWidths[i]);
}

void RegisterPartsDetSearch(TPlexa &app, TStorage &storage)
{
    Q_INIT_RESOURCE(PartsDetSearch);
    auto *plugin = app.Plugins().AddNew<TPartsDetSearchPlugin>(app, storage);
    RegisterShowView<TFrmPartsDetSearch>(
        app, QStringLiteral("PartsDetSearch.Show"), QStringLiteral("PartsDetSearch"),
        ViewMenuPaths(QStringLiteral("Поиск деталей(priority=1000;image=PartsDetSearch.Show)")), *plugin);
    PartsDetSearchPlugin = plugin;
}
