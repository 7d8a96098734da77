// ВЕЛТ Каталог: Модуль отображения mht-документов.
#include "PartsDocUnit.h"

#include "FrmPartsDocUnit.h"
#include "MhtBrowser.h"

#include <EnvUnit.h>
#include <PartsBaseUnit.h>
#include <PartsEnvNames.h>
#include <PlexaModule.h>
#include <PlexaViewRegistration.h>

#include <QAction>

TPartsDocPlugin *PartsDocPlugin = nullptr;

TPartsDocPlugin::TPartsDocPlugin(TPlexa &app, TStorage &storage)
    : FDoc(app.Env().Require(PartsEnv::Doc, this)), FPanelWidths(storage)
{
}

// Q_INIT_RESOURCE declares the resource function in the namespace it is used
// in: the registration stays at global scope.
static const TPlexaModuleRegistrar registrar(QStringLiteral("PartsDoc"), Catalog, [](TPlexa &app) {
    Q_INIT_RESOURCE(PartsDoc);
    RegisterMhtUrlSchemes();
    auto *plugin = app.Plugins().AddNew<TPartsDocPlugin>(app, Catalog->Storage());
    TPlexaAction *show = RegisterShowView<TFrmPartsDoc>(
        app, QStringLiteral("PartsDoc.Show"), QStringLiteral("PartsDoc"),
        {HelpMenuPath(QStringLiteral("Документы(priority=4000;image=PartsDoc.Show)"))}, *plugin);
    PartsDocPlugin = plugin;
    show->SetOnExec([plugin](TPlexa &, QObject *sender) {
        plugin->SetChosenAsked(sender && !qobject_cast<QAction *>(sender));
        return true;
    });
});
