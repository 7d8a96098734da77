// ВЕЛТ Каталог: Модуль отображения выбранных деталей.
#include "PartsDetailPlugin.h"

#include "BasketOrder.h"
#include "DlgDetEditUnit.h"
#include "FrmPartsDetailUnit.h"

#include <BasketLine.h>
#include <EnvUnit.h>
#include <PartsBaseUnit.h>
#include <PartsEnvNames.h>
#include <PartsReportsPlugin.h>
#include <PlexaAction.h>
#include <PlexaModule.h>
#include <PlexaViewRegistration.h>

// Null until the registration below has run to its end.
TPartsDetailPlugin *PartsDetailPlugin = nullptr;

TPartsDetailPlugin::TPartsDetailPlugin(TPlexa &app, TStorage &storage, TPartsReportsPlugin *reports)
    : FDetail(app.Env().Require(PartsEnv::Detail, this)),
      FLeftPanelWidth(storage.Reg(QStringLiteral("LeftPanelWidth"), qint32(225))),
      FDetails(RegBasket(storage))
{
    // FOrder stays null and no action is added; the basket view reads that null to disable its
    // order button.
    if (!reports)
        return;
    FOrder = std::make_unique<TBasketOrder>(*FDetails, *reports);
    TPlexaAction *order = app.Actions().AddNew(OrderActionName());
    // The handler uses FOrder unchecked, which holds because the action is added only after the
    // order exists.
    order->SetOnExec([this](TPlexa &, QObject *) { return FOrder->Show(); });
    order->Paths() << QStringLiteral("Отчёты\\Корзина\\Заказ");
}

// Defined here, where TBasketOrder is a complete type, as the unique_ptr needs to delete it.
TPartsDetailPlugin::~TPartsDetailPlugin() = default;

QString TPartsDetailPlugin::OrderActionName()
{
    return QStringLiteral("Report.Order.Show");
}

std::optional<int> TPartsDetailPlugin::EditDetail(const QString &name, const QString &fullNumber,
                                                  const QString &quantity) const
{
    // The leading :: picks the free function; without it the name would mean this method. No owner
    // is passed, so the dialog goes over the active window.
    return ::EditDetail(name, fullNumber, quantity);
}

// Q_INIT_RESOURCE declares the resource function in the namespace it is used
// in: the registration stays at global scope.
static const TPlexaModuleRegistrar registrar(QStringLiteral("PartsDetail"), Catalog, [](TPlexa &app) {
    // Resources linked from a static library can be missing at run time unless they are
    // initialised explicitly.
    Q_INIT_RESOURCE(PartsDetail);
    auto *plugin = app.Plugins().AddNew<TPartsDetailPlugin>(app, Catalog->Storage(), PartsReportsPlugin);
    RegisterShowView<TFrmPartsDetail>(
        app, QStringLiteral("PartsDetail.Show"), QStringLiteral("PartsDetail"),
        ViewMenuPaths(QStringLiteral("Корзина(priority=12000;image=PartsDetail.Show)")), *plugin);
    PartsDetailPlugin = plugin;
});
