/*
 * Opens the index file through a memory mapping, checks it while building the tables over it, and
 * answers candidate searches from those tables. Open maps the file, constructs the index from the
 * bytes, compares its key and only then hands the file over to it. Because the data is read in
 * place, the mapping has to last as long as the index.
 */
#include "QuickFindIndex.h"

#include <QByteArray>

#include <string>

namespace {

// Copies nothing: the byte array must outlive the view.
std::string_view View(const QByteArray &bytes)
{
    return {bytes.constData(), std::size_t(bytes.size())};
}

// The file mapped; empty when it cannot be.
std::span<const std::byte> Map(QFile &file)
{
    // An empty file is refused here, since there is nothing to map.
    if (!file.open(QIODevice::ReadOnly) || file.size() == 0)
        return {};
    // The mapping ends when the QFile is destroyed, not when this function returns.
    const uchar *mapped = file.map(0, file.size());
    if (!mapped)
        return {};
    return std::as_bytes(std::span(mapped, std::size_t(file.size())));
}

// The first section: the catalogue's identity and content (a key's);
// the kinds' tables follow in the order of TQuickFindKind.
constexpr std::size_t MetaCount = 2;

} // namespace

TQuickFindIndex::TQuickFindIndex(std::span<const std::byte> bytes)
{
    // The reader checks header and checksum first; after that the sections must be taken in the
    // order in which they were written.
    TQuickFindFileReader reader(bytes, QuickFindIndexVersion);
    const TQuickFindStrings meta = TQuickFindStrings::Read(reader);
    if (meta.Size() != MetaCount)
        throw EQuickFindFormat("the index names no catalogue");
    FKey.Identity = QString::fromUtf8(meta.At(0).data(), qsizetype(meta.At(0).size()));
    FKey.Content = QString::fromUtf8(meta.At(1).data(), qsizetype(meta.At(1).size()));
    for (int kind = 0; kind < QuickFindKindCount; ++kind)
        FTables.emplace_back(reader);
    if (!reader.AtEnd())
        throw EQuickFindFormat("the index goes on after its tables");
}

std::unique_ptr<TQuickFindIndex> TQuickFindIndex::Open(const QString &path, const TQuickFindCatalogKey &key)
{
    auto file = std::make_unique<QFile>(path);
    const std::span<const std::byte> bytes = Map(*file);
    if (bytes.empty())
        return nullptr;
    std::unique_ptr<TQuickFindIndex> index;
    try {
        index = std::make_unique<TQuickFindIndex>(bytes);
    } catch (const EQuickFindFormat &) {
        // Only a format error means "no index"; other exceptions pass on to the caller.
        return nullptr;
    }
    if (!(index->Key() == key))
        return nullptr;
    // Moving the pointer leaves the QFile where it is, so the bytes the index already refers to
    // stay mapped.
    index->FFile = std::move(file);
    return index;
}

std::vector<TQuickFindHit> TQuickFindIndex::Candidates(TQuickFindKind kind, TQuickFindRank rank,
                                                       const TQuickFindQuery &query, int wanted)
{
    const TQuickFindTable &table = FTables[int(kind)];
    // Kept in a local because the views passed below point into it.
    const QByteArray number = query.Number.toUtf8();
    std::vector<quint32> ordinals;
    switch (rank) {
    case TQuickFindRank::Exact:
        ordinals = table.Exact(View(number), wanted);
        break;
    case TQuickFindRank::Prefix:
        ordinals = table.Prefix(View(number), wanted);
        break;
    case TQuickFindRank::Field:
    case TQuickFindRank::Across:
        ordinals = table.Inside(View(number), rank == TQuickFindRank::Field, wanted);
        break;
    case TQuickFindRank::Other: {
        std::vector<TQuickFindTypedWord> words;
        // The second string is the word's number key, left empty for a word that is not in the
        // number.
        for (qsizetype i = 0; i < query.Words.size(); ++i)
            words.emplace_back(query.Words[i].toStdString(),
                               query.InNumber(i) ? QuickFindNumberKey(query.Words[i]).toStdString()
                                                 : std::string());
        ordinals = table.Words(words, View(number), wanted);
        break;
    }
    }
    // Hits keep the order in which the table gave the ordinals.
    std::vector<TQuickFindHit> hits;
    hits.reserve(ordinals.size());
    for (const quint32 ordinal : ordinals)
        hits.push_back(table.Hit(ordinal));
    return hits;
}
