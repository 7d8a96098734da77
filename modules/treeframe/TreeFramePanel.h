// The catalogue tree frame in a panel at the left of a view's content. A
// narrow "<" button folds the panel away and ">" brings it back; the
// splitter between the panel and the content keeps the width the user
// gives the panel in a setting. When the frame cannot be shown, the panel
// says so instead.
#pragma once

#include <QWidget>

class QLabel;
class QPushButton;
class QSplitter;
class TStorageItem_Integer;

class TTreeFramePanel : public QWidget {
    Q_OBJECT

public:
    // Puts content to the right of the panel and the frame into the panel.
    TTreeFramePanel(QWidget *content, TStorageItem_Integer &width, QWidget *parent);

    // Gives the panel the setting's width, or a narrow one when the frame
    // could not be shown; a folded panel stays folded.
    void RestoreWidth();
    // Folds the panel away, or brings it back with the setting's width.
    void ToggleFolded();
    // Makes the frame rebuild and focus the current item.
    void Nudge();

    QPushButton *FoldButton() const { return FFoldButton; }
    QWidget *TreePanel() const { return FTreePanel; }
    QLabel *NoTreeLabel() const { return FNoTreeLabel; }
    QSplitter *Splitter() const { return FSplitter; }

private:
    bool Folded() const;

    TStorageItem_Integer &FWidth;
    QPushButton *FFoldButton;
    QWidget *FTreePanel;
    QLabel *FNoTreeLabel;
    QSplitter *FSplitter;
};
