// The tree frame module: the catalogue tree as a frame that other views put
// into a panel of their own; views take the whole panel, with its narrow
// stand-in when the frame cannot be shown, from TTreeFramePanel.
//
//     if (!ShowTreeFrame(treePanel))
//         noTreeLabel->show();                // "Отображение" / "невозможно"
//
// The frame fills the panel and lives as long as the panel. It follows the
// shared current item "CatItem" whenever it is resized: a view that has
// changed "CatItem" nudges the panel's height by a pixel when it is shown.
#pragma once

#include <PartsTreeSharingPlugin.h>

class QWidget;
class TPlexa;
class TStorage;
class TStorageItem_Integer;

class TPartsTreeFramePlugin : public TPartsTreeSharingPlugin {
public:
    // Registers (or joins) "PartsTree" and "CatItem" with app (see
    // TPartsTreeSharingPlugin), and the setting "SectTreeWidth" with storage.
    TPartsTreeFramePlugin(TPlexa &app, TStorage &storage);

    // The width of the frames' first tree column.
    TStorageItem_Integer &SectTreeWidth() const { return *FSectTreeWidth; }

    // A new frame of this plug-in in parent (see the free ShowTreeFrame).
    bool ShowTreeFrame(QWidget *parent);

private:
    TStorageItem_Integer *FSectTreeWidth;
};

// The module's plug-in, created when the module is loaded; none when its
// registration failed.
extern TPartsTreeFramePlugin *PartsTreeFramePlugin;

// A new frame of the catalogue's tree frame plug-in in parent, filling it,
// shown and refreshed. False, with no frame left behind and no message
// shown, when any of that failed or there is no plug-in.
bool ShowTreeFrame(QWidget *parent);
