// The tree frame module: the catalogue tree as a frame that other views put
// into a panel of their own; views take the whole panel, with its narrow
// stand-in when the frame cannot be shown, from TTreeFramePanel.
//
//     if (!PartsTreeFramePlugin || !PartsTreeFramePlugin->ShowTreeFrame(treePanel))
//         noTreeLabel->show();                // "Отображение" / "невозможно"
//
// The frame fills the panel and lives as long as the panel. It follows the
// shared current item "CatItem" whenever it is resized: a view that has
// changed "CatItem" nudges the panel's height by a pixel when it is shown.
#pragma once

#include <PlexaPlugin.h>

class QWidget;
class TEnvInteger;
class TEnvPartsTree;
class TPlexa;
class TStorage;
class TStorageItem_Integer;

class TPartsTreeFramePlugin : public TPlexaPlugin {
public:
    // Registers (or joins) "PartsTree" and "CatItem" with app, and the
    // setting "SectTreeWidth" with storage.
    TPartsTreeFramePlugin(TPlexa &app, TStorage &storage);
    ~TPartsTreeFramePlugin() override;

    TPlexa &App() const { return FApp; }
    TEnvPartsTree &PartsTree() const { return *FPartsTree; }
    TEnvInteger &CatItem() const { return *FCatItem; }
    // The width of the frames' first tree column.
    TStorageItem_Integer &SectTreeWidth() const { return *FSectTreeWidth; }

    // The free function ShowTreeFrame.
    bool ShowTreeFrame(QWidget *parent);

    // The owner of "PartsTree" reads the root items at the start and drops
    // the whole tree at the end.
    void Start() override;
    void Stop() override;

private:
    TPlexa &FApp;
    TEnvPartsTree *FPartsTree;
    TEnvInteger *FCatItem;
    TStorageItem_Integer *FSectTreeWidth;
};

// The module's plug-in, created when the module is loaded; none when its
// registration failed.
extern TPartsTreeFramePlugin *PartsTreeFramePlugin;

// A new frame of the module's plug-in in parent, filling it, shown and
// refreshed. False, with no frame left behind and no message shown, when
// any of that failed or there is no plug-in.
bool ShowTreeFrame(QWidget *parent);
