// PartsDoc: the navigator over the reference documents of the application
// folder. The plug-in registers the view's show action and the panel widths
// it shares with the other views, and joins the chosen document "Doc".
#pragma once

#include <PlexaPlugin.h>

class TEnvInteger;
class TPlexa;
class TStorage;
class TStorageItem_Integer;

class TPartsDocPlugin : public TPlexaPlugin {
public:
    TPartsDocPlugin(TPlexa &app, TStorage &storage);

    TEnvInteger &Doc() const { return *FDoc; }
    TStorageItem_Integer &LeftPanelWidth() const { return *FLeftPanelWidth; }
    TStorageItem_Integer &TreePanelWidth() const { return *FTreePanelWidth; }

private:
    TEnvInteger *FDoc;
    TStorageItem_Integer *FLeftPanelWidth;
    TStorageItem_Integer *FTreePanelWidth;
};

// The module's plug-in, once the module is registered.
extern TPartsDocPlugin *PartsDocPlugin;
