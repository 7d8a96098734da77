// ВЕЛТ Каталог: модуль быстрого поиска.
#include "PartsQuickFindPlugin.h"

#include <PartsBaseUnit.h>
#include <PlexaModule.h>

// Constructed during static initialisation, so loading the module is enough to hand over its
// callback.
static const TPlexaModuleRegistrar registrar(QStringLiteral("PartsQuickFind"), Catalog,
                                             [](TPlexa &app) { RegisterPartsQuickFind(app); });
