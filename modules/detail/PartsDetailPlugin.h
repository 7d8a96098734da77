// PartsDetail: the basket of selected details. The plug-in registers the
// basket view, its show action and the settings it shares with the modules
// that fill the basket.
#pragma once

#include <PlexaPlugin.h>

#include <QString>

#include <memory>
#include <optional>

class TBasketOrder;
class TEnvInteger;
class TPartsReportsPlugin;
class TPlexa;
class TStorage;
class TStorageItem_Integer;
class TStorageItem_Strings;

class TPartsDetailPlugin : public TPlexaPlugin {
public:
    // Adds the value "Detail", the action "PartsDetail.Show" with its menu
    // paths, and the settings "LeftPanelWidth" and "Details" to storage;
    // with the reports manager's plug-in, the order report and its action
    // "Report.Order.Show" under "Отчёты\Корзина\Заказ".
    TPartsDetailPlugin(TPlexa &app, TStorage &storage, TPartsReportsPlugin *reports);
    ~TPartsDetailPlugin() override;

    // The basket (see BasketLine.h).
    TStorageItem_Strings *Details() const { return FDetails; }
    TStorageItem_Integer *LeftPanelWidth() const { return FLeftPanelWidth; }
    TEnvInteger *Detail() const { return FDetail; }
    static QString OrderActionName();
    // None without the reports manager.
    TBasketOrder *Order() const { return FOrder.get(); }

    // The quantity editor (see EditDetail in DlgDetEditUnit.h).
    std::optional<int> EditDetail(const QString &name, const QString &fullNumber,
                                  const QString &quantity) const;

private:
    TEnvInteger *FDetail;
    TStorageItem_Integer *FLeftPanelWidth;
    TStorageItem_Strings *FDetails;
    std::unique_ptr<TBasketOrder> FOrder;
};

// The module's plug-in, once the module is registered.
extern TPartsDetailPlugin *PartsDetailPlugin;
