// The base of the plug-ins that show the catalogue tree the modules share
// ("PartsTree") and follow its current item ("CatItem"). The first of them
// to register the tree owns it: it reads the root items when the program
// starts and drops the whole tree when it stops; the others join it.
#pragma once

#include <PlexaPlugin.h>

class TEnvInteger;
class TEnvPartsTree;
class TPlexa;

class TPartsTreeSharingPlugin : public TPlexaPlugin {
public:
    // Registers (or joins) "PartsTree" and "CatItem" with app.
    explicit TPartsTreeSharingPlugin(TPlexa &app);
    ~TPartsTreeSharingPlugin() override;

    TPlexa &App() const { return FApp; }
    TEnvPartsTree &PartsTree() const { return *FPartsTree; }
    TEnvInteger &CatItem() const { return *FCatItem; }

    void Start() override;
    void Stop() override;

private:
    TPlexa &FApp;
    TEnvPartsTree *FPartsTree;
    TEnvInteger *FCatItem;
};
