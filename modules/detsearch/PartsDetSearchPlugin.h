// PartsDetSearch: the detail search. The plug-in registers the search view,
// its show action, the shared values the view writes and reads and the
// settings of its layout and of the basket.
#pragma once

#include <PlexaPlugin.h>
#include <TreeFramePanelWidths.h>

#include <array>

class TEnvInteger;
class TEnvStrings;
class TPlexa;
class TStorage;
class TStorageItem_Integer;
class TStorageItem_Strings;

class TPartsDetSearchPlugin : public TPlexaPlugin {
public:
    static constexpr int ColumnSettings = 5;

    // Registers (or joins) "CatItem", "Detail", "HotSpot", "Group" and
    // "DetailList", the action "PartsDetSearch.Show" and the settings
    // "LeftPanelWidth", "TreePanelWidth", "Column1Width" ... "Column5Width"
    // and the basket.
    TPartsDetSearchPlugin(TPlexa &app, TStorage &storage);

    TPlexa &App() const { return FApp; }
    TEnvInteger &CatItem() const { return *FCatItem; }
    TEnvInteger &Detail() const { return *FDetail; }
    TEnvInteger &HotSpot() const { return *FHotSpot; }
    TEnvInteger &DetOption() const { return *FDetOption; }
    // A pending search by group number from the group index.
    TEnvStrings &Group() const { return *FGroup; }
    // A pending list of chosen details, id_detail per line (the quick find
    // writes it).
    TEnvStrings &DetailList() const { return *FDetailList; }
    const TTreeFramePanelWidths &PanelWidths() const { return FPanelWidths; }
    // column 0 to 4.
    TStorageItem_Integer &ColumnWidth(int column) const { return *FColumnWidths.at(column); }
    // The basket (see BasketLine.h).
    TStorageItem_Strings &Details() const { return *FDetails; }

private:
    TPlexa &FApp;
    TEnvInteger *FCatItem;
    TEnvInteger *FDetail;
    TEnvInteger *FHotSpot;
    TEnvInteger *FDetOption;
    TEnvStrings *FGroup;
    TEnvStrings *FDetailList;
    TTreeFramePanelWidths FPanelWidths;
    std::array<TStorageItem_Integer *, ColumnSettings> FColumnWidths;
    TStorageItem_Strings *FDetails;
};

// The module's plug-in, created when the module is registered; none before
// and when the registration failed.
extern TPartsDetSearchPlugin *PartsDetSearchPlugin;

// The module's registration (its registrar's work): registers the named
// image of the view, the view class and the plug-in with app, the plug-in's
// settings with storage. Needs the GUI application.
void RegisterPartsDetSearch(TPlexa &app, TStorage &storage);
