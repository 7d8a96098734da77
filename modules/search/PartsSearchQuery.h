// The catalogue search: the places of the catalogue tree whose dictionary
// line matches a name or number, read from the database.
#pragma once

#include <QList>
#include <QString>

#include <optional>
#include <vector>

class TDmPartsBase;

// One place of the tree where a matching line stands.
struct TPartsSearchPlace {
    QString Name;      // the line's value_
    QString Extra;     // the line's value2
    QString Group;     // the line of the place's master item
    QString Category;  // the name of the line's dictionary group
    qint32 IdDicGroup = 0;
    qint32 IdDicTree = 0;
};

// Every place of every tree line (dicgroup.for_tree = 1) whose upper-cased
// value_ or value2 matches the search text, lines by value_, the places of a
// line by their master's name. groups, when given, keeps only lines of those
// dictionary groups (an empty list: none). The text reaches the database
// only as a parameter. Raises EFbError.
std::vector<TPartsSearchPlace> FindCatalogPlaces(TDmPartsBase &dm, const QString &text,
                                                 const std::optional<QList<qint32>> &groups);
