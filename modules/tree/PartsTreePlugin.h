// The catalogue tree view module: the start view of the program, the
// catalogue tree beside the user's favourites and the documents of the
// current item.
#pragma once

#include <PartsTreeSharingPlugin.h>

class TEnvInteger;
class TPlexa;
class TStorage;
class TStorageItem_Integer;
class TStorageItem_Strings;

class TPartsTreePlugin : public TPartsTreeSharingPlugin {
public:
    // Registers (or joins) "PartsTree" and "CatItem" (see
    // TPartsTreeSharingPlugin) and "Doc", the action "PartsTree.Show" with
    // its menu paths, and the settings "LeftPanelWidth" and "TreeFavourites".
    TPartsTreePlugin(TPlexa &app, TStorage &storage);

    // The chosen document (id_doc_mht).
    TEnvInteger &Doc() const { return *FDoc; }
    // The width of the view's left panel, shared with other views.
    TStorageItem_Integer &LeftPanelWidth() const { return *FLeftPanelWidth; }
    TStorageItem_Strings &TreeFavourites() const { return *FTreeFavourites; }

private:
    TEnvInteger *FDoc;
    TStorageItem_Integer *FLeftPanelWidth;
    TStorageItem_Strings *FTreeFavourites;
};

// The module's plug-in; none when its registration failed.
extern TPartsTreePlugin *PartsTreePlugin;
