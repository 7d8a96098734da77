// ВЕЛТ Каталог: модуль поиска.
#include "PartsSearchPlugin.h"

#include <PartsBaseUnit.h>
#include <PlexaModule.h>

// The lambda captures nothing, so Catalog->Storage() is evaluated only when the registration runs.
static const TPlexaModuleRegistrar registrar(QStringLiteral("PartsSearch"), Catalog, [](TPlexa &app) {
    RegisterPartsSearch(app, Catalog->Storage());
});
