// PartsSearch: the catalogue search. The plug-in registers the search view,
// the action that shows it, and the values and settings the view keeps.
#pragma once

#include <PlexaPlugin.h>
#include <TreeFramePanelWidths.h>

class TEnvInteger;
class TEnvStrings;
class TPlexa;
class TStorage;

class TPartsSearchPlugin : public TPlexaPlugin {
public:
    // Registers (or joins) "CatItem" and "ItemList", the action "PartsSearch.Show" and the
    // settings "LeftPanelWidth" and "TreePanelWidth".
    TPartsSearchPlugin(TPlexa &app, TStorage &storage);

    TPlexa &App() const { return FApp; }
    TEnvInteger &CatItem() const { return *FCatItem; }
    // A pending list of chosen catalogue items, id_dictree per line (the
    // quick find writes it).
    TEnvStrings &ItemList() const { return *FItemList; }
    const TTreeFramePanelWidths &PanelWidths() const { return FPanelWidths; }

private:
    TPlexa &FApp;
    TEnvInteger *FCatItem;
    TEnvStrings *FItemList;
    TTreeFramePanelWidths FPanelWidths;
};

// The module's plug-in, created when the module is registered; none before
// and when the registration failed.
extern TPartsSearchPlugin *PartsSearchPlugin;

// The module's registration (its registrar's work): registers the named
// image of the view, the view class and the plug-in with app, the plug-in's
// settings with storage. Needs the GUI application.
void RegisterPartsSearch(TPlexa &app, TStorage &storage);
