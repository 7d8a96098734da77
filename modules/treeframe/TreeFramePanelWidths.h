// The two panel widths of the views built on the tree frame panel. They are
// registered by name, so every such view (and any other view that registers
// the same names) shares one stored value each; the default of the first
// registration applies.
#pragma once

class TStorage;
class TStorageItem_Integer;

struct TTreeFramePanelWidths {
    // Registers (or joins) "LeftPanelWidth" (235) and "TreePanelWidth"
    // (225) with storage.
    explicit TTreeFramePanelWidths(TStorage &storage);

    // The view's own left panel beside its content.
    TStorageItem_Integer &LeftPanel;
    // The tree panel at the view's left edge.
    TStorageItem_Integer &TreePanel;
};
