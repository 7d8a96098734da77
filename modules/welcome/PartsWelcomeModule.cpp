// ВЕЛТ Каталог: модуль с информацией о Каталоге запчастей.
//
// The module has no plug-in object: loading it registers the "about" view
// with its action and the tree icons of four dictionary groups.
#include "FrmPartsWelcomeUnit.h"

#include <DmPartsBaseUnit.h>
#include <PartsBaseUnit.h>
#include <PlexaModule.h>
#include <PlexaViewRegistration.h>

// Q_INIT_RESOURCE declares the resource function in the namespace it is used
// in: the registration stays at global scope.
static const TPlexaModuleRegistrar registrar(QStringLiteral("PartsWelcome"), Catalog, [](TPlexa &app) {
    Q_INIT_RESOURCE(PartsWelcome);
    const QString module = QStringLiteral("PartsWelcome");
    RegisterShowView<TFrmPartsWelcome>(
        app, QStringLiteral("PartsWelcome.Show"), module,
        {HelpMenuPath(QStringLiteral("О программе...(group=2;image=PartsWelcome.Show)"))});

    // A vehicle, an assembly (two gears), a part (one gear), a stand.
    TNamedImages &treeImages = DmPartsBase()->Images();
    for (const int group : {12, 13, 14, 15})
        treeImages.Add(QStringLiteral("DicGroup_") + QString::number(group), module, 16);
});
