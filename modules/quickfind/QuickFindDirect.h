// The quick find straight from the catalogue database: what the box uses
// until the local index is ready. The number key and the folded name are
// computed by the server as far as SQL can (upper case, look-alike letters,
// separators, "Ё"); the rows it returns are a superset that QuickFind()
// checks, and at most CandidateLimit of them are read per rank. Text
// columns are compared through a cast to WIN1251, so catalogues that store
// cp1251 bytes in CHARACTER SET NONE columns are searched alike. Only
// reads; typed text reaches the database as parameters.
#pragma once

#include "QuickFindSource.h"

class TFbDatabase;
class TFbTransaction;

class TQuickFindDirect : public TQuickFindSource {
public:
    static constexpr int CandidateLimit = 500;

    TQuickFindDirect(TFbDatabase &database, TFbTransaction &transaction);

    std::vector<TQuickFindHit> Candidates(TQuickFindKind kind, TQuickFindRank rank,
                                          const TQuickFindQuery &query, int wanted) override;

private:
    TFbDatabase &FDatabase;
    TFbTransaction &FTransaction;
};
