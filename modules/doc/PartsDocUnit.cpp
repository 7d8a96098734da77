// ВЕЛТ Каталог: Модуль отображения mht-документов.
#include "PartsDocUnit.h"

#include "FrmPartsDocUnit.h"
#include "MhtBrowser.h"

#include <DmPlexaUnit.h>
#include <EnvUnit.h>
#include <PartsBaseUnit.h>
#include <PlexaModule.h>
#include <RegStorageUnit.h>

#include <stdexcept>

TPartsDocPlugin *PartsDocPlugin = nullptr;

TPartsDocPlugin::TPartsDocPlugin(TPlexa &app, TStorage &storage)
    : FDoc(app.Env().AddNew<TEnvInteger>(QStringLiteral("Doc"), this)),
      FLeftPanelWidth(storage.Reg(QStringLiteral("LeftPanelWidth"), qint32(235))),
      FTreePanelWidth(storage.Reg(QStringLiteral("TreePanelWidth"), qint32(225)))
{
    if (!FDoc)
        throw std::runtime_error("the value \"Doc\" is not a number");
    TPlexaAction *show = app.Actions().AddNew(QStringLiteral("PartsDoc.Show"));
    show->SetViewClassName(PlexaClassName<TFrmPartsDoc>());
    show->Paths() << QStringLiteral(
        "Главное меню\\Справка(priority=10000)\\Документы(priority=4000;image=PartsDoc.Show)");
}

// Q_INIT_RESOURCE declares the resource function in the namespace it is used
// in: the registration stays at global scope.
static const TPlexaModuleRegistrar registrar(QStringLiteral("PartsDoc"), Catalog, [](TPlexa &app) {
    Q_INIT_RESOURCE(PartsDoc);
    RegisterMhtUrlSchemes();
    TNamedImages &images = DmPlexa()->Images();
    for (const int size : {16, 24})
        images.Add(QStringLiteral("PartsDoc.Show"), QStringLiteral("PartsDoc"), size);
    app.ViewClasses().Add(PlexaViewClass<TFrmPartsDoc>());
    PartsDocPlugin = app.Plugins().AddNew<TPartsDocPlugin>(app, Catalog->Storage());
});
