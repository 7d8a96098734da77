// Icons of the catalogue tree widgets: node icons from the tree icons, and
// the pictures of the tree tool buttons, drawn for 24 pixels (crisp at 2x).
#pragma once

#include <QIcon>

class TImageList;

// imageIndex in the normal state; selectedIndex (imageIndex when it is -1)
// in the selected state.
QIcon PartsTreeNodeIcon(const TImageList &icons, int imageIndex, int selectedIndex);

enum class TPartsTreeTool {
    Refresh,
    Level1,
    Level2,
    Level3,
    Level4,
    Collapse,
    AddFavourite,
    AddFolder,
    Delete,
    GoTo,
};

QIcon PartsTreeToolIcon(TPartsTreeTool tool);
