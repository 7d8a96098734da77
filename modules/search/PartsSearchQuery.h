// The catalogue search: the places of the catalogue tree whose dictionary
// line matches a name or number, read from the database.
#pragma once

#include <QList>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

class TDmPartsBase;
class TFbQuery;

// One place of the tree where a matching line stands.
struct TPartsSearchPlace {
    QString Name; // the line's value_
    QString Extra; // the line's value2
    QString Group; // the line of the place's master item
    QString Model; // the line of the place's model (ItemModelSql.h)
    QString Category; // the name of the line's dictionary group
    qint32 IdDicGroup = 0;
    qint32 IdDicTree = 0;
};

// Every place of every tree line (dicgroup.for_tree = 1) whose upper-cased
// value_ or value2 matches the search text, lines by value_, the places of a
// line (from the catalogue's get_items_by_dicline) by their master's name,
// each with its model (ItemModelSql.h).
// groups, when given, keeps only lines of those dictionary groups (an empty
// list: none). The text reaches the database only as a parameter.
//
// One statement serves the whole search: the engine runs the line query
// and the place query of each line itself, and the places come back as
// they are found, a row at a time. Each row costs at most the places of one
// line, so a caller can show them as they come and stop at any row.
class TCatalogPlaceReader {
public:
    // Runs the search up to its first row. Raises EFbError.
    TCatalogPlaceReader(TDmPartsBase &dm, const QString &text, const std::optional<QList<qint32>> &groups);
    ~TCatalogPlaceReader();
    TCatalogPlaceReader(const TCatalogPlaceReader &) = delete;
    TCatalogPlaceReader &operator=(const TCatalogPlaceReader &) = delete;

    bool AtEnd() const;
    // Takes the current row, appending it to places when it is a place (a
    // line that stands nowhere in the tree gives a row that is none), and
    // fetches the next one. Returns false at the end. Raises EFbError.
    bool Read(std::vector<TPartsSearchPlace> &places);

private:
    std::unique_ptr<TFbQuery> FQuery;
    // The columns' places in a row, found once.
    int FName, FExtra, FCategory, FIdDicGroup, FGroup, FIdDicTree, FModel;
};

// The whole search at once. Raises EFbError.
std::vector<TPartsSearchPlace> FindCatalogPlaces(TDmPartsBase &dm, const QString &text,
                                                 const std::optional<QList<qint32>> &groups);

// The places of these catalogue items (id_dictree), in the same order and
// the same form; items that do not exist are left out. The keys are
// integers. Raises EFbError.
std::vector<TPartsSearchPlace> FindCatalogPlacesOf(TDmPartsBase &dm, const QList<qint32> &items);
