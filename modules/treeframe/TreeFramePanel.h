// The skeleton of a view beside the catalogue tree: the tree frame in a
// panel at the view's left edge, then the view's own left panel and its
// content, each pair parted by a splitter. A narrow "<" button folds the
// tree panel away and ">" brings it back. Both panels keep the widths the
// user gives them in the settings of TTreeFramePanelWidths. When the frame
// cannot be shown, the tree panel says so instead and stays narrow.
//
//     FTreeFrame = new TTreeFramePanel(CreateLeftPanel(), CreateResults(), FPlugin.PanelWidths(), this);
//     ...
//     FTreeFrame->RestoreWidths();       // when the view is shown
#pragma once

#include <QWidget>

class QLabel;
class QPushButton;
class QSplitter;
class TStoredSplitter;
struct TTreeFramePanelWidths;

class TTreeFramePanel : public QWidget {
    Q_OBJECT

public:
    // The width of the tree panel without the frame (or its text's, when
    // wider).
    static constexpr int NoTreeWidth = 75;
    // The width of the tree splitter's handle while the panel is unfolded.
    static constexpr int HandleWidth = 5;

    // Fills view, which has no layout yet: the tree panel with a new frame,
    // then leftPanel and content.
    TTreeFramePanel(QWidget *leftPanel, QWidget *content, const TTreeFramePanelWidths &widths, QWidget *view);

    // Gives the left panel its setting's width, and the tree panel its own
    // or the narrow one when the frame could not be shown; a folded panel
    // stays folded.
    void RestoreWidths();
    // Folds the tree panel away, or brings it back with the setting's width.
    void ToggleFolded();
    // Makes the frame rebuild and focus the current item.
    void Nudge();

    QPushButton *FoldButton() const { return FFoldButton; }
    QWidget *TreePanel() const { return FTreePanel; }
    // "Отображение невозможно", shown when the frame could not be shown.
    QLabel *NoTreeLabel() const { return FNoTreeLabel; }
    // Between the tree panel and the rest.
    QSplitter *TreeSplitter() const;
    // Between the left panel and the content ("Splitter1").
    QSplitter *LeftSplitter() const;

private:
    bool Folded() const;

    QPushButton *FFoldButton;
    QWidget *FTreePanel;
    QLabel *FNoTreeLabel;
    TStoredSplitter *FLeftSplitter;
    TStoredSplitter *FTreeSplitter;
};
