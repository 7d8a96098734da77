#include "PartsTreePlugin.h"

#include "FrmPartsTreeUnit.h"

#include <DmPartsBaseUnit.h>
#include <DmPlexaUnit.h>
#include <EnvPartsTreeUnit.h>
#include <EnvUnit.h>
#include <PartsBaseUnit.h>
#include <PartsTreeValues.h>
#include <PlexaModule.h>
#include <PlexaUnit.h>
#include <RegStorageUnit.h>

TPartsTreePlugin *PartsTreePlugin = nullptr;

TPartsTreePlugin::TPartsTreePlugin(TPlexa &app, TStorage &storage)
    : FApp(app)
    , FPartsTree(RegisterPartsTreeValue<TEnvPartsTree>(app, QStringLiteral("PartsTree"), this))
    , FCatItem(RegisterPartsTreeValue<TEnvInteger>(app, QStringLiteral("CatItem"), this))
    , FDoc(RegisterPartsTreeValue<TEnvInteger>(app, QStringLiteral("Doc"), this))
    , FLeftPanelWidth(storage.Reg(QStringLiteral("LeftPanelWidth"), 225))
    , FTreeFavourites(storage.Reg(QStringLiteral("TreeFavourites"), QStringList()))
{
    TPlexaAction *show = app.Actions().AddNew(QStringLiteral("PartsTree.Show"));
    show->SetViewClassName(QStringLiteral("TFrmPartsTree"));
    show->Paths() << QStringLiteral("Главное меню\\Вид(priority=100)\\Каталог(priority=0;image=PartsTree.Show)")
                  << QStringLiteral("Вид\\Каталог(priority=0;image=PartsTree.Show)");
}

TPartsTreePlugin::~TPartsTreePlugin() = default;

void TPartsTreePlugin::Start()
{
    if (FPartsTree->Owner() == this)
        FPartsTree->Root().Reload();
}

void TPartsTreePlugin::Stop()
{
    if (FPartsTree->Owner() == this)
        FPartsTree->Root().Clear();
}

// Q_INIT_RESOURCE declares the resource function in the namespace it is
// used in: the registration stays at global scope.
static const TPlexaModuleRegistrar registrar(QStringLiteral("PartsTree"), Catalog, [](TPlexa &app) {
    Q_INIT_RESOURCE(PartsTree);
    const QString module = QStringLiteral("PartsTree");
    for (const int size : {16, 24})
        DmPlexa()->Images().Add(QStringLiteral("PartsTree.Show"), module, size);
    DmPartsBase()->Images().Add(QStringLiteral("FavLinkError"), module, 16);
    app.ViewClasses().Add(PlexaViewClass<TFrmPartsTree>());
    PartsTreePlugin = app.Plugins().AddNew<TPartsTreePlugin>(app, Catalog->Storage());
});
