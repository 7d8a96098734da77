// Where the quick find reads its rows: the catalogue database itself or the
// local search index. Both hand out candidate rows per kind and rank;
// QuickFind() keeps those that really match, orders them and cuts the list.
#pragma once

#include "QuickFindText.h"

#include <QString>

#include <array>
#include <vector>

// The groups of the results, in the order they are shown.
enum class TQuickFindKind { Detail = 0, Item = 1, Ent = 2 };
inline constexpr int QuickFindKindCount = 3;

// One row found.
struct TQuickFindHit {
    qint32 Id = 0; // id_detail, id_dictree or id_ent
    QString Number; // as shown: the full part number, value2 or ent_num
    QString Name;
    QString Extra; // an item's parent item; empty otherwise
    QString NumberKey;
    QString Folded; // the name's words joined by spaces
    TQuickFindRank Rank = TQuickFindRank::Other;
};

struct TQuickFindGroup {
    std::vector<TQuickFindHit> Hits;
    // More rows match than Hits holds.
    bool More = false;
};

struct TQuickFindResults {
    std::array<TQuickFindGroup, QuickFindKindCount> Groups;
    // The text the rows were found for when it is not the one typed (that
    // finds nothing) but the same keys in the other keyboard layout.
    QString Reading;

    const TQuickFindGroup &Of(TQuickFindKind kind) const { return Groups[int(kind)]; }
    bool IsEmpty() const;
};

class TQuickFindSource {
public:
    virtual ~TQuickFindSource() = default;

    // Rows of kind that may have the rank for the query: every row that has
    // it among the first wanted of its order, and perhaps rows that do not
    // match (QuickFind drops them). Number and Folded must be filled in.
    // Raises the source's errors (EFbError, std::runtime_error).
    virtual std::vector<TQuickFindHit> Candidates(TQuickFindKind kind, TQuickFindRank rank,
                                                  const TQuickFindQuery &query, int wanted) = 0;
};

// Rows whose whole number is the query, then those whose number begins with
// it (each by number, then name), then those that have it inside one field
// of the number, then inside across fields, then the rest (each by name):
// at most limit of them, More set when there are others.
TQuickFindGroup QuickFind(TQuickFindSource &source, TQuickFindKind kind, const TQuickFindQuery &query,
                          int limit);
// Every group, limit rows each; when nothing is found, those of the text
// in the other keyboard layout, with Reading set.
TQuickFindResults QuickFindAll(TQuickFindSource &source, const TQuickFindQuery &query, int limit);

// The order within one rank: by number key, name and id for exact and
// prefix matches, by name, number key and id for the rest.
bool QuickFindLess(const TQuickFindHit &a, const TQuickFindHit &b);
