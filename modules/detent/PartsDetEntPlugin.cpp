// ВЕЛТ Каталог: модуль отображения информации о производителях.
#include "PartsDetEntPlugin.h"

#include "FrmPartsDetEntUnit.h"

#include <EnvUnit.h>
#include <PartsBaseUnit.h>
#include <PartsEnvNames.h>
#include <PlexaModule.h>
#include <PlexaViewRegistration.h>

TPartsDetEntPlugin *PartsDetEntPlugin = nullptr;

TPartsDetEntPlugin::TPartsDetEntPlugin(TPlexa &app, TStorage &storage)
    : FDetail(app.Env().Require(PartsEnv::Detail, this)),
      FEnt(app.Env().Require(PartsEnv::Ent, this)),
      FEntList(app.Env().Require(PartsEnv::EntList, this)),
      FLeftPanelWidth(storage.Reg(QStringLiteral("LeftPanelWidth"), qint32(225)))
{
}

// Q_INIT_RESOURCE declares the resource function in the namespace it is used
// in: the registration stays at global scope.
static const TPlexaModuleRegistrar registrar(QStringLiteral("PartsDetEnt"), Catalog, [](TPlexa &app) {
    Q_INIT_RESOURCE(PartsDetEnt);
    auto *plugin = app.Plugins().AddNew<TPartsDetEntPlugin>(app, Catalog->Storage());
    RegisterShowView<TFrmPartsDetEnt>(
        app, QStringLiteral("PartsDetEnt.Show"), QStringLiteral("PartsDetEnt"),
        ViewMenuPaths(QStringLiteral("Изготовители(priority=3000;image=PartsDetEnt.Show)")), *plugin);
    PartsDetEntPlugin = plugin;
});
