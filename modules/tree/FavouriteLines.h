// The lines of the setting "TreeFavourites": one favourite node per line,
// "depth,target=text", where depth is 0 for a top-level node, target the
// linked item's id_dictree (0 for a folder) and text everything after the
// first "=" (so it may hold "=" itself).
#pragma once

#include <QString>

#include <optional>

struct TFavouriteLine {
    int Depth = 0;
    qint32 Target = 0;
    QString Text;
};

QString FavouriteLineText(const TFavouriteLine &line);
// None for a line that is not of that form or has a negative number.
std::optional<TFavouriteLine> ParseFavouriteLine(const QString &text);
