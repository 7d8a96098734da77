// PartsHotSpotView: the assembly drawing beside its parts list. The plug-in
// registers the drawing view, the actions that show it (from the menu, and on
// a double click in a catalogue tree when the item has a drawing), and the
// settings and shared values the view keeps.
#pragma once

#include <PlexaPlugin.h>
#include <TreeFramePanelWidths.h>

class TEnvInteger;
class TPartsHotSpotPlugin;
class TPlexa;
class TStorage;
class TStorageItem_Strings;

class TPartsHotSpotViewPlugin : public TPlexaPlugin {
public:
    // Registers (or joins) the values "CatItem", "Detail" and "HotSpot", the
    // actions "PartsHotSpot.Show" and "PartsHotSpot.TreeDblClick", and the
    // settings "LeftPanelWidth", "TreePanelWidth" and the basket. drawings,
    // the drawing module's plug-in, is none when that module failed.
    TPartsHotSpotViewPlugin(TPlexa &app, TStorage &storage, TPartsHotSpotPlugin *drawings);

    TPlexa &App() const { return FApp; }
    TEnvInteger &CatItem() const { return *FCatItem; }
    TEnvInteger &Detail() const { return *FDetail; }
    TEnvInteger &HotSpot() const { return *FHotSpot; }
    TEnvInteger &DetOption() const { return *FDetOption; }
    const TTreeFramePanelWidths &PanelWidths() const { return FPanelWidths; }
    // The basket (see BasketLine.h).
    TStorageItem_Strings &Details() const { return *FDetails; }
    // The drawings: none without the drawing module.
    TPartsHotSpotPlugin *Drawings() const { return FDrawings; }

    // The detail list of a hot spot, or of the whole drawing for an id of 0
    // or below (see DlgCatHSDetUnit.h).
    bool ShowDetList(int hotSpotId) const;

private:
    TPlexa &FApp;
    TEnvInteger *FCatItem;
    TEnvInteger *FDetail;
    TEnvInteger *FHotSpot;
    TEnvInteger *FDetOption;
    TTreeFramePanelWidths FPanelWidths;
    TStorageItem_Strings *FDetails;
    TPartsHotSpotPlugin *FDrawings;
};

// The module's plug-in, created when the module is registered; none before
// and when the registration failed.
extern TPartsHotSpotViewPlugin *PartsHotSpotViewPlugin;

// The module's registration (its registrar's work): registers the named
// image of the view, the view class and the plug-in with app, the plug-in's
// settings with storage. Needs the GUI application.
void RegisterPartsHotSpotView(TPlexa &app, TStorage &storage);
