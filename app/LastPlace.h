// Where the user left off: the catalogue item chosen last ("CatItem"),
// kept in the settings and chosen again at the next start when the
// catalogue still has it, so that the tree opens on it and the drawing view
// on its drawing.
//
//     TLastPlace last(Catalog->Storage());   // before the settings load
//     last.Restore(*Catalog);                // connected, before Catalog->Start()
//     last.Remember(*Catalog);               // whenever the view changes, and at the end
#pragma once

class TPlexa;
class TStorage;
class TStorageItem_Integer;

class TLastPlace {
public:
    explicit TLastPlace(TStorage &storage);

    // Sets "CatItem" to the stored item when the connected catalogue has it.
    void Restore(TPlexa &app) const;
    // Stores the current "CatItem", when one is chosen.
    void Remember(TPlexa &app);

private:
    TStorageItem_Integer *FCatItem;
};
