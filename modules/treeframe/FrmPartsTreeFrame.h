// The catalogue tree frame: the tree panel with the frame's caption and
// columns. Its first column keeps the width of the setting "SectTreeWidth";
// every resize (the first layout in its parent too) reads the root items
// again and rebuilds, once a burst of resizes has settled. Shown again with
// its view, it focuses the current item that was chosen meanwhile elsewhere.
#pragma once

#include <PartsTreePanel.h>

class QTimer;
class TPartsTreeFramePlugin;

class TFrmPartsTreeFrame : public TPartsTreePanel {
    Q_OBJECT

public:
    // How long resizing must pause before the frame rebuilds, in ms.
    static constexpr int ResizeSettleMs = 100;

    TFrmPartsTreeFrame(TPartsTreeFramePlugin &plugin, QWidget *parent = nullptr);
    ~TFrmPartsTreeFrame() override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void RefreshColumns() override;

private:
    void FrameResize();
    // Whether "CatItem" names an item other than the focused node's.
    bool CatItemMoved() const;
    // The user set a column's width: the first one's is stored.
    void TreeHeaderColumnResize(int column, int width);

    TPartsTreeFramePlugin &FPlugin;
    // "ResizeSettle": runs from the last resize until the rebuild.
    QTimer *FResizeSettle;
    bool FShownBefore = false;
};
