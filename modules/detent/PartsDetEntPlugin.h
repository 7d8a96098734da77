// PartsDetEnt: the manufacturers of details. The plug-in registers the
// manufacturer view, its show action, the current detail it reads, the
// current manufacturer it writes and the search panel's width.
#pragma once

#include <PlexaPlugin.h>

class TEnvInteger;
class TEnvStrings;
class TPlexa;
class TStorage;
class TStorageItem_Integer;

class TPartsDetEntPlugin : public TPlexaPlugin {
public:
    // Adds the values "Detail", "Ent" and "EntList", the action "PartsDetEnt.Show" with
    // its menu paths and the setting "LeftPanelWidth" to storage.
    TPartsDetEntPlugin(TPlexa &app, TStorage &storage);

    TEnvInteger *Detail() const { return FDetail; }
    TEnvInteger *Ent() const { return FEnt; }
    // A pending list of chosen manufacturers, id_ent per line (the quick
    // find writes it).
    TEnvStrings *EntList() const { return FEntList; }
    TStorageItem_Integer *LeftPanelWidth() const { return FLeftPanelWidth; }

private:
    TEnvInteger *FDetail;
    TEnvInteger *FEnt;
    TEnvStrings *FEntList;
    TStorageItem_Integer *FLeftPanelWidth;
};

// The module's plug-in, once the module is registered.
extern TPartsDetEntPlugin *PartsDetEntPlugin;
