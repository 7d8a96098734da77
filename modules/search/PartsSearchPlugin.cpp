#include "PartsSearchPlugin.h"

#include "FrmPartsSearchUnit.h"

#include <DmPlexaUnit.h>
#include <EnvUnit.h>
#include <PlexaAction.h>
#include <PlexaUnit.h>
#include <RegStorageUnit.h>

#include <stdexcept>

TPartsSearchPlugin *PartsSearchPlugin = nullptr;

namespace {

TEnvInteger *RegisterCatItem(TPlexa &app, TPlexaPlugin *plugin)
{
    TEnvInteger *value = app.Env().AddNew<TEnvInteger>(QStringLiteral("CatItem"), plugin);
    if (!value)
        throw std::runtime_error("the shared value \"CatItem\" has another class");
    return value;
}

} // namespace

TPartsSearchPlugin::TPartsSearchPlugin(TPlexa &app, TStorage &storage)
    : FApp(app)
    , FCatItem(RegisterCatItem(app, this))
    , FLeftPanelWidth(storage.Reg(QStringLiteral("LeftPanelWidth"), qint32(235)))
    , FTreePanelWidth(storage.Reg(QStringLiteral("TreePanelWidth"), qint32(225)))
{
    TPlexaAction *show = app.Actions().AddNew(QStringLiteral("PartsSearch.Show"));
    show->SetViewClassName(PlexaClassName<TFrmPartsSearch>());
    show->Paths() << QStringLiteral("Главное меню\\Вид(priority=100)\\Поиск(priority=2000;image=PartsSearch.Show)")
                  << QStringLiteral("Вид\\Поиск(priority=2000;image=PartsSearch.Show)");
}

void RegisterPartsSearch(TPlexa &app, TStorage &storage)
{
    Q_INIT_RESOURCE(PartsSearch);
    TNamedImages &images = DmPlexa()->Images();
    for (const int size : {16, 24})
        images.Add(QStringLiteral("PartsSearch.Show"), QStringLiteral("PartsSearch"), size);
    app.ViewClasses().Add(PlexaViewClass<TFrmPartsSearch>());
    PartsSearchPlugin = app.Plugins().AddNew<TPartsSearchPlugin>(app, storage);
}
