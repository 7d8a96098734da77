// ВЕЛТ Каталог: Модуль отображения выбранных деталей.
#include "PartsDetailPlugin.h"

#include "DlgDetEditUnit.h"
#include "FrmPartsDetailUnit.h"

#include <BasketLine.h>
#include <DmPlexaUnit.h>
#include <EnvUnit.h>
#include <PartsBaseUnit.h>
#include <PlexaModule.h>

TPartsDetailPlugin *PartsDetailPlugin = nullptr;

TPartsDetailPlugin::TPartsDetailPlugin(TPlexa &app, TStorage &storage)
    : FDetail(app.Env().AddNew<TEnvInteger>(QStringLiteral("Detail"), this)),
      FLeftPanelWidth(storage.Reg(QStringLiteral("LeftPanelWidth"), qint32(225))),
      FDetails(RegBasket(storage))
{
    TPlexaAction *show = app.Actions().AddNew(QStringLiteral("PartsDetail.Show"));
    show->SetViewClassName(PlexaClassName<TFrmPartsDetail>());
    show->Paths() << QStringLiteral("Главное меню\\Вид(priority=100)\\Корзина(priority=12000;image=PartsDetail.Show)")
                  << QStringLiteral("Вид\\Корзина(priority=12000;image=PartsDetail.Show)");
}

std::optional<int> TPartsDetailPlugin::EditDetail(const QString &name, const QString &fullNumber,
                                                  const QString &quantity) const
{
    return ::EditDetail(name, fullNumber, quantity);
}

// Q_INIT_RESOURCE declares the resource function in the namespace it is used
// in: the registration stays at global scope.
static const TPlexaModuleRegistrar registrar(QStringLiteral("PartsDetail"), Catalog, [](TPlexa &app) {
    Q_INIT_RESOURCE(PartsDetail);
    TNamedImages &images = DmPlexa()->Images();
    for (const int size : {16, 24})
        images.Add(QStringLiteral("PartsDetail.Show"), QStringLiteral("PartsDetail"), size);
    app.ViewClasses().Add(PlexaViewClass<TFrmPartsDetail>());
    PartsDetailPlugin = app.Plugins().AddNew<TPartsDetailPlugin>(app, Catalog->Storage());
});
