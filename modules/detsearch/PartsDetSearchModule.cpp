// ВЕЛТ Каталог: модуль поиска деталей.
#include "PartsDetSearchPlugin.h"

#include <PartsBaseUnit.h>
#include <PlexaModule.h>

// Constructing this static object is what hands over the callback that registers the detail
// search.
static const TPlexaModuleRegistrar registrar(QStringLiteral("PartsDetSearch"), Catalog, [](TPlexa &app) {
    RegisterPartsDetSearch(app, Catalog->Storage());
});
