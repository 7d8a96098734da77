// ВЕЛТ Каталог: модуль просмотра чертежа с "горячими" пятнами.
#include "PartsHotSpotViewUnit.h"

#include <PartsBaseUnit.h>
#include <PlexaModule.h>

static const TPlexaModuleRegistrar registrar(QStringLiteral("PartsHotSpotView"), Catalog, [](TPlexa &app) {
    RegisterPartsHotSpotView(app, Catalog->Storage());
});
