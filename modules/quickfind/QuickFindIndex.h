// The local search index: a file of its own format in the user's cache
// folder (QuickFindTable.h describes a kind's part of it,
// QuickFindIndexFile.h the file), read in place through a mapping. Built
// from the catalogue by BuildQuickFindIndex, read by TQuickFindIndex; the
// catalogue itself is only read.
#pragma once

#include "QuickFindCatalogKey.h"
#include "QuickFindSource.h"
#include "QuickFindTable.h"

#include <QFile>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <span>
#include <vector>

class TFbDatabase;
class TFbTransaction;

// The version of the file's layout, raised whenever it changes: a file of
// another is refused and built again.
inline constexpr quint32 QuickFindIndexVersion = 6;

class TQuickFindIndex : public TQuickFindSource {
public:
    // The index at path when it was built for key by this version of the
    // program and is whole; none when it is missing, stale or damaged.
    static std::unique_ptr<TQuickFindIndex> Open(const QString &path, const TQuickFindCatalogKey &key);

    // The index in bytes (8-byte aligned, kept while the index lives), every
    // count, offset and order of it checked. Raises EQuickFindFormat.
    explicit TQuickFindIndex(std::span<const std::byte> bytes);

    // What it was built for (without the rows).
    const TQuickFindCatalogKey &Key() const { return FKey; }

    // Exact for every rank: the first wanted rows of the rank's order.
    std::vector<TQuickFindHit> Candidates(TQuickFindKind kind, TQuickFindRank rank,
                                          const TQuickFindQuery &query, int wanted) override;

private:
    // The mapped file, when read from one.
    std::unique_ptr<QFile> FFile;
    TQuickFindCatalogKey FKey;
    std::vector<TQuickFindTable> FTables;
};

// Reports how far the build is, 0 to 100 (rows read of key.Rows), or -1
// while that is not known.
using TQuickFindProgress = std::function<void(int percent)>;

// Reads every detail, catalogue item and manufacturer through the
// connection and writes the index for key to path. The rows are read on a
// thread of its own while this one indexes them. The file is written
// beside path first and then replaces it at once, so a reader never sees
// half an index. Returns false when cancel was set (nothing is replaced).
// Raises EFbError for the catalogue, std::runtime_error for the index file.
bool BuildQuickFindIndex(TFbDatabase &database, TFbTransaction &transaction, const TQuickFindCatalogKey &key,
                         const QString &path, const TQuickFindProgress &progress,
                         const std::atomic_bool &cancel);
