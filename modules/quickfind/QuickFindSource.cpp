/*
 * Searches one kind rank by rank, best first, and turns to the other keyboard layout when no kind
 * has a row. The source only proposes candidates; QuickFind() works out the rank of each again,
 * drops repeats, sorts within the rank and stops once it has one row more than the limit.
 */
#include "QuickFindSource.h"

#include <algorithm>
#include <tuple>
#include <unordered_set>

bool TQuickFindResults::IsEmpty() const
{
    return std::all_of(Groups.begin(), Groups.end(),
                       [](const TQuickFindGroup &group) { return group.Hits.empty(); });
}

// The id comes last in both orders, so rows equal in number and name still have a fixed place.
bool QuickFindLess(const TQuickFindHit &a, const TQuickFindHit &b)
{
    if (a.Rank != b.Rank)
        return a.Rank < b.Rank;
    if (a.Rank == TQuickFindRank::Exact || a.Rank == TQuickFindRank::Prefix)
        return std::tie(a.NumberKey, a.Folded, a.Id) < std::tie(b.NumberKey, b.Folded, b.Id);
    return std::tie(a.Folded, a.NumberKey, a.Id) < std::tie(b.Folded, b.NumberKey, b.Id);
}

TQuickFindGroup QuickFind(TQuickFindSource &source, TQuickFindKind kind, const TQuickFindQuery &query,
                          int limit)
{
    TQuickFindGroup group;
    if (query.IsEmpty() || limit <= 0)
        return group;
    std::unordered_set<qint32> seen;
    // One row more than shown tells whether there are more.
    const int wanted = limit + 1;
    for (const TQuickFindRank rank : {TQuickFindRank::Exact, TQuickFindRank::Prefix, TQuickFindRank::Field,
                                      TQuickFindRank::Across, TQuickFindRank::Other}) {
        if ((rank == TQuickFindRank::Exact || rank == TQuickFindRank::Prefix) && query.Number.isEmpty())
            continue;
        if ((rank == TQuickFindRank::Field || rank == TQuickFindRank::Across) && !query.MatchesInside())
            continue;
        // With limit 10, wanted is 11; after 4 exact hits the prefix rank is asked for 7.
        const int missing = wanted - int(group.Hits.size());
        if (missing <= 0)
            break;
        std::vector<TQuickFindHit> found;
        for (TQuickFindHit &hit : source.Candidates(kind, rank, query, missing)) {
            // The rank is tested first, so a candidate turned down for it is not marked as seen
            // and can still come in under its own rank.
            if (QuickFindRankOf(query, hit.NumberKey, hit.Number, hit.Folded) != rank
                || !seen.insert(hit.Id).second)
                continue;
            hit.Rank = rank;
            found.push_back(std::move(hit));
        }
        std::sort(found.begin(), found.end(), QuickFindLess);
        // Cut only after sorting, since the source may give more than missing, in any order.
        if (int(found.size()) > missing)
            found.resize(missing);
        std::move(found.begin(), found.end(), std::back_inserter(group.Hits));
    }
    if (int(group.Hits.size()) > limit) {
        group.Hits.resize(limit);
        group.More = true;
    }
    return group;
}

namespace {

TQuickFindResults FindEveryKind(TQuickFindSource &source, const TQuickFindQuery &query, int limit)
{
    TQuickFindResults results;
    for (int kind = 0; kind < QuickFindKindCount; ++kind)
        results.Groups[kind] = QuickFind(source, TQuickFindKind(kind), query, limit);
    return results;
}

} // namespace

TQuickFindResults QuickFindAll(TQuickFindSource &source, const TQuickFindQuery &query, int limit)
{
    TQuickFindResults results = FindEveryKind(source, query, limit);
    const QString other = QuickFindOtherLayout(query.Text);
    // A text that reads the same in both layouts is not searched twice.
    if (!results.IsEmpty() || other == query.Text)
        return results;
    TQuickFindResults otherResults = FindEveryKind(source, TQuickFindQuery(other), limit);
    // Reading stays empty when neither layout finds anything.
    if (otherResults.IsEmpty())
        return results;
    otherResults.Reading = other;
    return otherResults;
}
