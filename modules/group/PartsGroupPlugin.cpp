// ВЕЛТ Каталог: модуль просмотра указателей групп и подгрупп.
#include "PartsGroupPlugin.h"

#include "FrmPartsGroupUnit.h"

#include <DmPlexaUnit.h>
#include <EnvUnit.h>
#include <PartsBaseUnit.h>
#include <PlexaAction.h>
#include <PlexaModule.h>
#include <RegStorageUnit.h>

#include <stdexcept>

TPartsGroupPlugin *PartsGroupPlugin = nullptr;

namespace {

TEnvStrings *RegGroup(TPlexa &app, TPlexaPlugin *owner)
{
    TEnvStrings *group = app.Env().AddNew<TEnvStrings>(QStringLiteral("Group"), owner);
    if (!group)
        throw std::runtime_error("the environment value \"Group\" is not a list of lines");
    return group;
}

} // namespace

TPartsGroupPlugin::TPartsGroupPlugin(TPlexa &app, TStorage &storage)
    : FApp(app),
      FGroup(RegGroup(app, this)),
      FLeftPanelWidth(storage.Reg(QStringLiteral("LeftPanelWidth"), qint32(235))),
      FTreePanelWidth(storage.Reg(QStringLiteral("TreePanelWidth"), qint32(225)))
{
    TPlexaAction *show = app.Actions().AddNew(QStringLiteral("PartsGroup.Show"));
    show->SetViewClassName(PlexaClassName<TFrmPartsGroup>());
    show->Paths() << QStringLiteral(
        "Главное меню\\Справка(priority=10000)\\Группы и подгруппы(image=PartsGroup.Show)");
}

// Q_INIT_RESOURCE declares the resource function in the namespace it is used
// in: the registration stays at global scope.
static const TPlexaModuleRegistrar registrar(QStringLiteral("PartsGroup"), Catalog, [](TPlexa &app) {
    Q_INIT_RESOURCE(PartsGroup);
    TNamedImages &images = DmPlexa()->Images();
    for (const int size : {16, 24})
        images.Add(QStringLiteral("PartsGroup.Show"), QStringLiteral("PartsGroup"), size);
    app.ViewClasses().Add(PlexaViewClass<TFrmPartsGroup>());
    PartsGroupPlugin = app.Plugins().AddNew<TPartsGroupPlugin>(app, Catalog->Storage());
});
