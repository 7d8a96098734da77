#include "QuickFindIndex.h"

#include "QuickFindBatchQueue.h"

#include <QByteArray>

#include <algorithm>
#include <array>
#include <cstdio>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>

namespace {

// Raised whenever the layout of the file changes.
constexpr quint32 FormatVersion = 3;

std::string_view View(const QByteArray &bytes)
{
    return {bytes.constData(), std::size_t(bytes.size())};
}

} // namespace

namespace {

// The file mapped; empty when it cannot be.
std::span<const std::byte> Map(QFile &file)
{
    if (!file.open(QIODevice::ReadOnly) || file.size() == 0)
        return {};
    const uchar *mapped = file.map(0, file.size());
    if (!mapped)
        return {};
    return std::as_bytes(std::span(mapped, std::size_t(file.size())));
}

// The first section: the catalogue's identity, its last-change date and
// the number of rows read.
constexpr std::size_t MetaCount = 3;

} // namespace

std::unique_ptr<TQuickFindIndex> TQuickFindIndex::Open(const QString &path, const TQuickFindCatalogKey &key)
{
    std::unique_ptr<TQuickFindIndex> index(new TQuickFindIndex(path));
    const std::span<const std::byte> bytes = Map(index->FFile);
    if (bytes.empty())
        return nullptr;
    try {
        TQuickFindFileReader reader(bytes, FormatVersion);
        const TQuickFindStrings meta = TQuickFindStrings::Read(reader);
        if (meta.Size() != MetaCount || meta.At(0) != View(key.Identity.toUtf8())
            || meta.At(1) != View(key.ChangeDate.toUtf8()))
            return nullptr;
        for (int kind = 0; kind < QuickFindKindCount; ++kind)
            index->FTables.emplace_back(reader);
        if (!reader.AtEnd())
            return nullptr;
    } catch (const EQuickFindFormat &) {
        return nullptr;
    }
    return index;
}

qint64 QuickFindIndexRows(const QString &path)
{
    QFile file(path);
    const std::span<const std::byte> bytes = Map(file);
    if (bytes.empty())
        return 0;
    try {
        TQuickFindFileReader reader(bytes, FormatVersion);
        const TQuickFindStrings meta = TQuickFindStrings::Read(reader);
        return meta.Size() == MetaCount
            ? QByteArray(meta.At(2).data(), qsizetype(meta.At(2).size())).toLongLong()
            : 0;
    } catch (const EQuickFindFormat &) {
        return 0;
    }
}

std::vector<TQuickFindHit> TQuickFindIndex::Candidates(TQuickFindKind kind, TQuickFindRank rank,
                                                       const TQuickFindQuery &query, int wanted)
{
    const TQuickFindTable &table = FTables[int(kind)];
    const QByteArray number = query.Number.toUtf8();
    std::vector<quint32> ordinals;
    switch (rank) {
    case TQuickFindRank::Exact:
        ordinals = table.Exact(View(number), wanted);
        break;
    case TQuickFindRank::Prefix:
        ordinals = table.Prefix(View(number), wanted);
        break;
    case TQuickFindRank::Other: {
        if (query.MatchesInside())
            ordinals = table.Inside(View(number), wanted);
        std::vector<std::string> words;
        for (const QString &word : query.Words)
            words.push_back(word.toStdString());
        const std::vector<quint32> named = table.Words(words, View(number), wanted);
        ordinals.insert(ordinals.end(), named.begin(), named.end());
        break;
    }
    }
    std::vector<TQuickFindHit> hits;
    hits.reserve(ordinals.size());
    for (const quint32 ordinal : ordinals)
        hits.push_back(table.Hit(ordinal));
    return hits;
}

namespace {

struct TBatch {
    TQuickFindKind Kind;
    TQuickFindRows Rows;
};

// The details last: by far the most rows, they are read while the others
// are sorted.
constexpr std::array ReadOrder = {TQuickFindKind::Ent, TQuickFindKind::Item, TQuickFindKind::Detail};

// Reading and indexing the rows, which go on together, are most of the
// work; sorting the details and writing the file the rest.
constexpr int RowsShare = 90;

} // namespace

bool BuildQuickFindIndex(TFbDatabase &database, TFbTransaction &transaction, const TQuickFindCatalogKey &key,
                         const QString &path, const TQuickFindProgress &progress,
                         const std::atomic_bool &cancel)
{
    const QString part = path + QStringLiteral(".part");
    QFile::remove(part);
    struct TRemovePart {
        const QString &file;
        ~TRemovePart() { QFile::remove(file); }
    } removePart {part};

    int reported = -1;
    const auto report = [&](int percent) {
        if (percent != reported && progress)
            progress(percent);
        reported = percent;
    };
    // The rows are not counted first (that takes a tenth of the reading):
    // the catalogue's last index tells about how many to expect. Without
    // one, how far the build is stays unknown until it ends.
    const qint64 expected = QuickFindIndexRows(path);
    report(expected > 0 ? 0 : -1);
    std::array<TQuickFindTableBuilder, QuickFindKindCount> tables;
    qint64 done = 0;
    std::array<bool, QuickFindKindCount> finished {};
    const auto finish = [&](TQuickFindKind kind) {
        if (!std::exchange(finished[int(kind)], true))
            tables[int(kind)].Finish();
    };
    {
        TQuickFindBatchQueue<TBatch> queue(8);
        std::thread reader([&] {
            try {
                for (const TQuickFindKind kind : ReadOrder) {
                    ReadQuickFindRows(database, transaction, kind, [&](TQuickFindRows &&rows) {
                        return !cancel && queue.Push({kind, std::move(rows)});
                    });
                }
                queue.Close();
            } catch (...) {
                queue.Close(std::current_exception());
            }
        });
        // However this ends, the reader stops and is waited for.
        struct TStopReader {
            TQuickFindBatchQueue<TBatch> &queue;
            std::thread &thread;
            ~TStopReader()
            {
                queue.Abandon();
                thread.join();
            }
        } stopReader {queue, reader};

        std::optional<TQuickFindKind> current;
        while (std::optional<TBatch> batch = queue.Pop()) {
            if (cancel)
                return false;
            // A kind's rows come together: the last one's are complete.
            if (current && *current != batch->Kind)
                finish(*current);
            current = batch->Kind;
            TQuickFindTableBuilder &table = tables[int(batch->Kind)];
            done += qint64(batch->Rows.Size());
            for (std::size_t row = 0; row < batch->Rows.Size(); ++row)
                table.Add(batch->Rows[row]);
            if (expected > 0)
                report(int(std::min<qint64>(done * RowsShare / expected, RowsShare)));
        }
        if (cancel)
            return false;
        for (const TQuickFindKind kind : ReadOrder)
            finish(kind);
    }

    TQuickFindFileWriter writer(part, FormatVersion);
    TQuickFindStringsBuilder meta;
    meta.Add(View(key.Identity.toUtf8()));
    meta.Add(View(key.ChangeDate.toUtf8()));
    meta.Add(std::to_string(done));
    meta.Write(writer);
    for (const TQuickFindTableBuilder &table : tables)
        table.Write(writer);
    writer.Finish();
    if (cancel)
        return false;
    if (std::rename(QFile::encodeName(part).constData(), QFile::encodeName(path).constData()) != 0)
        throw std::runtime_error("the search index file cannot be put in place");
    report(100);
    return true;
}
