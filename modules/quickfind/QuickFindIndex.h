// The local search index: a SQLite file in the user's cache folder with a
// table per kind (every detail, catalogue item and manufacturer, with their
// number keys and folded names, stored in the order of names), an FTS5 word
// index of the names (prefix queries) and an FTS5 trigram index of the
// number keys (matches inside numbers) for each. Built from
// the catalogue by BuildQuickFindIndex, read by TQuickFindIndex; the
// catalogue itself is only read.
#pragma once

#include "QuickFindCatalogKey.h"
#include "QuickFindSource.h"

#include <QString>

#include <atomic>
#include <functional>
#include <memory>

class TFbDatabase;
class TFbTransaction;

// Whether Qt's SQLite driver is there and its SQLite has FTS5 with the
// trigram tokenizer.
bool QuickFindIndexAvailable();

class TQuickFindIndex : public TQuickFindSource {
public:
    // The index at path when it was built for key by this version of the
    // program; none when it is missing, stale or unreadable.
    static std::unique_ptr<TQuickFindIndex> Open(const QString &path, const TQuickFindCatalogKey &key);
    ~TQuickFindIndex() override;
    TQuickFindIndex(const TQuickFindIndex &) = delete;
    TQuickFindIndex &operator=(const TQuickFindIndex &) = delete;

    // Exact for every rank: the first wanted rows of the rank's order.
    std::vector<TQuickFindHit> Candidates(TQuickFindKind kind, TQuickFindRank rank,
                                          const TQuickFindQuery &query, int wanted) override;

private:
    explicit TQuickFindIndex(const QString &connection);

    QString FConnection;
};

// Reports how far the build is, 0 to 100.
using TQuickFindProgress = std::function<void(int percent)>;

// Reads every detail, catalogue item and manufacturer through the
// connection and writes the index for key to path: into a file beside it
// first, which then replaces path at once, so a reader never sees half an
// index. Returns false when cancel was set (nothing is replaced). Raises
// EFbError for the catalogue, std::runtime_error for the index file.
bool BuildQuickFindIndex(TFbDatabase &database, TFbTransaction &transaction, const TQuickFindCatalogKey &key,
                         const QString &path, const TQuickFindProgress &progress,
                         const std::atomic_bool &cancel);
