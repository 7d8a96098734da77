#include "PartsDetSearchPlugin.h"

#include "FrmPartsDetSearchUnit.h"

#include <BasketLine.h>
#include <DmPlexaUnit.h>
#include <EnvUnit.h>
#include <PlexaUnit.h>
#include <RegStorageUnit.h>

TPartsDetSearchPlugin *PartsDetSearchPlugin = nullptr;

namespace {

constexpr std::array<qint32, TPartsDetSearchPlugin::ColumnSettings> DefaultColumnWidths {160, 75, 45, 45, 65};

} // namespace

TPartsDetSearchPlugin::TPartsDetSearchPlugin(TPlexa &app, TStorage &storage)
    : FApp(app),
      FCatItem(app.Env().AddNew<TEnvInteger>(QStringLiteral("CatItem"), this)),
      FDetail(app.Env().AddNew<TEnvInteger>(QStringLiteral("Detail"), this)),
      FHotSpot(app.Env().AddNew<TEnvInteger>(QStringLiteral("HotSpot"), this)),
      FGroup(app.Env().AddNew<TEnvStrings>(QStringLiteral("Group"), this)),
      FLeftPanelWidth(storage.Reg(QStringLiteral("LeftPanelWidth"), qint32(235))),
      FTreePanelWidth(storage.Reg(QStringLiteral("TreePanelWidth"), qint32(225))),
      FDetails(RegBasket(storage))
{
    for (int i = 0; i < ColumnSettings; ++i)
        FColumnWidths[i] = storage.Reg(QStringLiteral("Column%1Width").arg(i + 1), DefaultColumnWidths[i]);

    TPlexaAction *show = app.Actions().AddNew(QStringLiteral("PartsDetSearch.Show"));
    show->SetViewClassName(PlexaClassName<TFrmPartsDetSearch>());
    show->Paths() << QStringLiteral("Главное меню\\Вид(priority=100)\\Поиск деталей(priority=1000;image=PartsDetSearch.Show)")
                  << QStringLiteral("Вид\\Поиск деталей(priority=1000;image=PartsDetSearch.Show)");
}

void RegisterPartsDetSearch(TPlexa &app, TStorage &storage)
{
    Q_INIT_RESOURCE(PartsDetSearch);
    TNamedImages &images = DmPlexa()->Images();
    for (const int size : {16, 24})
        images.Add(QStringLiteral("PartsDetSearch.Show"), QStringLiteral("PartsDetSearch"), size);
    app.ViewClasses().Add(PlexaViewClass<TFrmPartsDetSearch>());
    PartsDetSearchPlugin = app.Plugins().AddNew<TPartsDetSearchPlugin>(app, storage);
}
