// PartsDoc: the navigator over the reference documents of the application
// folder. The plug-in registers the view's show action and the panel widths
// it shares with the other views, and joins the chosen document "Doc".
#pragma once

#include <PlexaPlugin.h>
#include <TreeFramePanelWidths.h>

#include <utility>

class TEnvInteger;
class TPlexa;
class TStorage;

class TPartsDocPlugin : public TPlexaPlugin {
public:
    TPartsDocPlugin(TPlexa &app, TStorage &storage);

    TEnvInteger &Doc() const { return *FDoc; }
    // Whether the view was last asked for by a document list (the catalogue
    // view's, which chose "Doc") rather than a menu or a tool bar: the chosen
    // document opens only then. Asking again clears it.
    void SetChosenAsked(bool asked) { FChosenAsked = asked; }
    bool TakeChosenAsked() { return std::exchange(FChosenAsked, false); }
    const TTreeFramePanelWidths &PanelWidths() const { return FPanelWidths; }

private:
    TEnvInteger *FDoc;
    TTreeFramePanelWidths FPanelWidths;
    bool FChosenAsked = false;
};

// The module's plug-in, once the module is registered.
extern TPartsDocPlugin *PartsDocPlugin;
