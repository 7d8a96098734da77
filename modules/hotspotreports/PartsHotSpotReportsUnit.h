// The drawing reports module: six actions, three under "Отчёты\Иллюстрации"
// that ask for a drawing with the find-drawing dialog and three quick ones
// under "Быстрые отчёты\Иллюстрации" for the current item, enabled only when
// it has a drawing (the drawing view's print menu offers these).
#pragma once

#include <PlexaPlugin.h>

class TDmHotSpotReports;
class TPartsHotSpotPlugin;
class TPlexa;

class TPartsHotSpotReportsPlugin : public TPlexaPlugin {
public:
    TPartsHotSpotReportsPlugin(TPlexa &app, TDmHotSpotReports &reports, TPartsHotSpotPlugin &drawings);
};

// The module's plug-in, once the module is registered.
extern TPartsHotSpotReportsPlugin *PartsHotSpotReportsPlugin;
