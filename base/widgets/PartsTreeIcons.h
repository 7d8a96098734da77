// The pictures of the catalogue tree's tool buttons, drawn for 24 pixels
// (crisp at 2x).
#pragma once

#include <QIcon>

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
