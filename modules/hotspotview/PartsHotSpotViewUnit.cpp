#include "PartsHotSpotViewUnit.h"

#include "DlgCatHSDetUnit.h"
#include "FrmPartsHotSpotUnit.h"

#include <BasketLine.h>
#include <DmPlexaUnit.h>
#include <EnvUnit.h>
#include <PartsBaseUnit.h>
#include <PartsHotSpotPlugin.h>

#include <stdexcept>

TPartsHotSpotViewPlugin *PartsHotSpotViewPlugin = nullptr;

namespace {

TEnvInteger *RegisterInteger(TPlexa &app, const QString &name, TPlexaPlugin *plugin)
{
    TEnvInteger *value = app.Env().AddNew<TEnvInteger>(name, plugin);
    if (!value)
        throw std::runtime_error(QStringLiteral("the shared value \"%1\" has another class").arg(name).toStdString());
    return value;
}

} // namespace

TPartsHotSpotViewPlugin::TPartsHotSpotViewPlugin(TPlexa &app, TStorage &storage)
    : FApp(app)
    , FCatItem(RegisterInteger(app, QStringLiteral("CatItem"), this))
    , FDetail(RegisterInteger(app, QStringLiteral("Detail"), this))
    , FHotSpot(RegisterInteger(app, QStringLiteral("HotSpot"), this))
    , FLeftPanelWidth(storage.Reg(QStringLiteral("LeftPanelWidth"), qint32(235)))
    , FTreePanelWidth(storage.Reg(QStringLiteral("TreePanelWidth"), qint32(225)))
    , FDetails(RegBasket(storage))
{
    const QString viewClass = PlexaClassName<TFrmPartsHotSpot>();
    TPlexaAction *show = app.Actions().AddNew(QStringLiteral("PartsHotSpot.Show"));
    show->SetViewClassName(viewClass);
    show->Paths() << QStringLiteral("Главное меню\\Вид(priority=100)\\Иллюстрация(priority=100;image=PartsHotSpot.Show)")
                  << QStringLiteral("Вид\\Иллюстрация(priority=100;image=PartsHotSpot.Show)");

    TPlexaAction *open = app.Actions().AddNew(QStringLiteral("PartsHotSpot.TreeDblClick"));
    open->SetViewClassName(viewClass);
    open->SetOnCheckEnabled([](TPlexa &plexa) { return PartsHotSpotPlugin && PartsHotSpotPlugin->CheckEnvPicture(plexa); });
    open->Paths() << QStringLiteral("Двойной клик\\Дерево каталога");
}

bool TPartsHotSpotViewPlugin::ShowDetList(int hotSpotId) const
{
    return ::ShowDetList(hotSpotId);
}

void RegisterPartsHotSpotView(TPlexa &app, TStorage &storage)
{
    Q_INIT_RESOURCE(PartsHotSpotView);
    TNamedImages &images = DmPlexa()->Images();
    for (const int size : {16, 24})
        images.Add(QStringLiteral("PartsHotSpot.Show"), QStringLiteral("PartsHotSpotView"), size);
    app.ViewClasses().Add(PlexaViewClass<TFrmPartsHotSpot>());
    PartsHotSpotViewPlugin = app.Plugins().AddNew<TPartsHotSpotViewPlugin>(app, storage);
}
