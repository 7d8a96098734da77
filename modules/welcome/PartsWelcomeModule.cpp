// ВЕЛТ Каталог: модуль с информацией о Каталоге запчастей.
//
// The module has no plug-in object: loading it registers the "about" view
// with its action and the tree icons of four dictionary groups.
#include "FrmPartsWelcomeUnit.h"

#include <DmPartsBaseUnit.h>
#include <DmPlexaUnit.h>
#include <PartsBaseUnit.h>
#include <PlexaAction.h>
#include <PlexaModule.h>

// Q_INIT_RESOURCE declares the resource function in the namespace it is used
// in: the registration stays at global scope.
static const TPlexaModuleRegistrar registrar(QStringLiteral("PartsWelcome"), Catalog, [](TPlexa &app) {
    Q_INIT_RESOURCE(PartsWelcome);
    const QString module = QStringLiteral("PartsWelcome");
    TNamedImages &images = DmPlexa()->Images();
    for (const int size : {16, 24})
        images.Add(QStringLiteral("PartsWelcome.Show"), module, size);

    // A vehicle, an assembly (two gears), a part (one gear), a stand.
    TNamedImages &treeImages = DmPartsBase()->Images();
    for (const int group : {12, 13, 14, 15})
        treeImages.Add(QStringLiteral("DicGroup_") + QString::number(group), module, 16);

    TPlexaAction *show = app.Actions().AddNew(QStringLiteral("PartsWelcome.Show"));
    show->SetViewClassName(PlexaClassName<TFrmPartsWelcome>());
    show->Paths() << QStringLiteral(
        "Главное меню\\Справка(priority=10000)\\О программе...(group=2;image=PartsWelcome.Show)");
    app.ViewClasses().Add(PlexaViewClass<TFrmPartsWelcome>());
});
