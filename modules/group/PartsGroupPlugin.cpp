// ВЕЛТ Каталог: модуль просмотра указателей групп и подгрупп.
#include "PartsGroupPlugin.h"

#include "FrmPartsGroupUnit.h"

#include <EnvUnit.h>
#include <PartsBaseUnit.h>
#include <PartsEnvNames.h>
#include <PlexaModule.h>
#include <PlexaViewRegistration.h>

TPartsGroupPlugin *PartsGroupPlugin = nullptr;

TPartsGroupPlugin::TPartsGroupPlugin(TPlexa &app, TStorage &storage)
    : FApp(app), FGroup(app.Env().Require(PartsEnv::Group, this)), FPanelWidths(storage)
{
}

// Q_INIT_RESOURCE declares the resource function in the namespace it is used
// in: the registration stays at global scope.
static const TPlexaModuleRegistrar registrar(QStringLiteral("PartsGroup"), Catalog, [](TPlexa &app) {
    Q_INIT_RESOURCE(PartsGroup);
    auto *plugin = app.Plugins().AddNew<TPartsGroupPlugin>(app, Catalog->Storage());
    RegisterShowView<TFrmPartsGroup>(
        app, QStringLiteral("PartsGroup.Show"), QStringLiteral("PartsGroup"),
        {HelpMenuPath(QStringLiteral("Группы и подгруппы(image=PartsGroup.Show)"))}, *plugin);
    PartsGroupPlugin = plugin;
});
