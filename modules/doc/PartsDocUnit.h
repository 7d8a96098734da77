// PartsDoc: the navigator over the reference documents of the application
// folder. The plug-in registers the view's show action and the panel widths
// it shares with the other views, and joins the chosen document "Doc".
#pragma once

#include <PlexaPlugin.h>
#include <TreeFramePanelWidths.h>

class TEnvInteger;
class TPlexa;
class TStorage;

class TPartsDocPlugin : public TPlexaPlugin {
public:
    TPartsDocPlugin(TPlexa &app, TStorage &storage);

    TEnvInteger &Doc() const { return *FDoc; }
    const TTreeFramePanelWidths &PanelWidths() const { return FPanelWidths; }

private:
    TEnvInteger *FDoc;
    TTreeFramePanelWidths FPanelWidths;
};

// The module's plug-in, once the module is registered.
extern TPartsDocPlugin *PartsDocPlugin;
