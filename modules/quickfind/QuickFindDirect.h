// The quick find straight from the catalogue database: what the box uses
// until the local index is ready. The number key and the folded name are
// computed by the server as far as SQL can (upper case, look-alike letters,
// separators, "Ё"); the rows it returns are a superset that QuickFind()
// checks, and at most CandidateLimit of them are read per rank. Names are
// folded as the catalogue's other searches fold them (TSearchColumns: as
// declared, or through a cast to WIN1251 where a column declares no
// character set), numbers through the cast, so catalogues that store cp1251
// bytes in CHARACTER SET NONE columns are searched alike. Only reads; typed
// text reaches the database as parameters.
#pragma once

#include "QuickFindSource.h"

#include <SearchColumns.h>

#include <optional>

class TFbDatabase;
class TFbTransaction;

class TQuickFindDirect : public TQuickFindSource {
public:
    static constexpr int CandidateLimit = 500;

    // With the declarations of columns read on first use and kept.
    TQuickFindDirect(TFbDatabase &database, TFbTransaction &transaction);
    // With those the caller keeps (the connection's, read once).
    TQuickFindDirect(TFbDatabase &database, TFbTransaction &transaction, TSearchColumns &columns);

    std::vector<TQuickFindHit> Candidates(TQuickFindKind kind, TQuickFindRank rank,
                                          const TQuickFindQuery &query, int wanted) override;

private:
    TFbDatabase &FDatabase;
    TFbTransaction &FTransaction;
    std::optional<TSearchColumns> FOwnColumns;
    TSearchColumns &FColumns;
};
