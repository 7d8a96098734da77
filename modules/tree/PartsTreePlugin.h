// The catalogue tree view module: the start view of the program, the
// catalogue tree beside the user's favourites and the documents of the
// current item.
#pragma once

#include <PlexaPlugin.h>

class TEnvInteger;
class TEnvPartsTree;
class TPlexa;
class TStorage;
class TStorageItem_Integer;
class TStorageItem_Strings;

class TPartsTreePlugin : public TPlexaPlugin {
public:
    // Registers (or joins) "PartsTree", "CatItem" and "Doc", the action
    // "PartsTree.Show" with its menu paths, and the settings
    // "LeftPanelWidth" and "TreeFavourites".
    TPartsTreePlugin(TPlexa &app, TStorage &storage);
    ~TPartsTreePlugin() override;

    TPlexa &App() const { return FApp; }
    TEnvPartsTree &PartsTree() const { return *FPartsTree; }
    TEnvInteger &CatItem() const { return *FCatItem; }
    // The chosen document (id_doc_mht).
    TEnvInteger &Doc() const { return *FDoc; }
    // The width of the view's left panel, shared with other views.
    TStorageItem_Integer &LeftPanelWidth() const { return *FLeftPanelWidth; }
    TStorageItem_Strings &TreeFavourites() const { return *FTreeFavourites; }

    // The owner of "PartsTree" reads the root items at the start and drops
    // the whole tree at the end.
    void Start() override;
    void Stop() override;

private:
    TPlexa &FApp;
    TEnvPartsTree *FPartsTree;
    TEnvInteger *FCatItem;
    TEnvInteger *FDoc;
    TStorageItem_Integer *FLeftPanelWidth;
    TStorageItem_Strings *FTreeFavourites;
};

// The module's plug-in; none when its registration failed.
extern TPartsTreePlugin *PartsTreePlugin;
