// A splitter of two panes side by side whose first pane keeps the width of
// an integer setting: the width the user drags it to is stored at once, and
// RestoreWidth gives the pane the stored width again (by SetFirstSize, so
// the second pane keeps the rest and at least a pixel).
//
//     FSplitter1 = new TStoredSplitter(CreateLeftPanel(), FDetails, *plugin->LeftPanelWidth(), this);
//     ...
//     FSplitter1->RestoreWidth();        // when the view is shown
//
// Neither pane collapses, and the second one takes what the splitter gains.
#pragma once

#include <QSplitter>

class TStorageItem_Integer;

class TStoredSplitter : public QSplitter {
    Q_OBJECT

public:
    TStoredSplitter(QWidget *first, QWidget *second, TStorageItem_Integer &width, QWidget *parent = nullptr);

    void RestoreWidth();
    TStorageItem_Integer &Width() const { return FWidth; }

private:
    TStorageItem_Integer &FWidth;
};
