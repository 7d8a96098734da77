// Fuzzing the reader of the quick find's local index: a file whose checksum
// is right (the target puts a fresh header on whatever it is given, so the
// mutations reach the sections rather than stopping at the checksum) is
// read, and when it is taken, searched for numbers and words of every rank.
//
// Build (clang with libFuzzer, from the source root):
//
//   CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCATALOG_FUZZ=ON \
//       -DCATALOG_BUILD_TESTS=OFF -DCATALOG_BUILD_BENCH=OFF
//   cmake --build build-fuzz --target fuzz_quickfind_index
//
// Seed a corpus with small index files (written by the target through the
// index's own builder and writer, as a build writes them) and with real
// ones, for example those the quick-find tests leave in the cache folder,
// then run for two minutes:
//
//   mkdir -p build-fuzz/index-corpus
//   CATALOG_FUZZ_SEEDS=build-fuzz/index-corpus build-fuzz/fuzz/fuzz_quickfind_index
//   cp ~/.cache/VELT_Catalog_3/quickfind/*.index build-fuzz/index-corpus/
//   build-fuzz/fuzz/fuzz_quickfind_index build-fuzz/index-corpus -max_total_time=120 \
//       -max_len=262144
//
// A crash leaves crash-<hash> in the current folder; reproduce it with
// build-fuzz/fuzz/fuzz_quickfind_index crash-<hash>.
#include "QuickFindIndex.h"
#include "QuickFindIndexFile.h"
#include "QuickFindTable.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr std::size_t HeaderSize = 32;

// An index of the rows, written as a build writes one.
void WriteSeed(const QString &path, quint32 version, const std::vector<std::vector<TQuickFindRow>> &kinds)
{
    TQuickFindFileWriter writer(path, version);
    TQuickFindStringsBuilder meta;
    meta.Add("fuzz");
    meta.Add("1/1 1/1");
    meta.Write(writer);
    for (const std::vector<TQuickFindRow> &rows : kinds) {
        TQuickFindTableBuilder table;
        for (const TQuickFindRow &row : rows)
            table.Add(row);
        table.Finish();
        table.Write(writer);
    }
    writer.Finish();
}

void WriteSeeds(const QString &folder, quint32 version)
{
    QDir().mkpath(folder);
    const auto row = [](qint32 id, const char16_t *number, const char16_t *name,
                        std::optional<qint32> parent = std::nullopt, bool listed = true) {
        return TQuickFindRow {id, QStringView(number), QStringView(name), parent, listed};
    };
    WriteSeed(
        QDir(folder).filePath(QStringLiteral("small.index")), version,
        {{row(1, u"43101-1002000", u"Вал ведущий"), row(2, u"6520-КР1001-А0", u"Кронштейн ёлочный"),
          row(3, u"12345", u"Болт м10"), row(4, u"123456", u"Болт м12 болт"), row(5, u"99123-45", u"Шайба")},
         {row(10, u"1000", u"Двигатель", 30), row(20, u"", u"Без номера"),
          row(30, u"", u"Автомобиль", std::nullopt, false)},
         {row(1, u"КАМАЗ", u"ПАО «КАМАЗ»")}});
    WriteSeed(QDir(folder).filePath(QStringLiteral("empty.index")), version, {{}, {}, {}});
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    static QCoreApplication app(*argc, *argv);
    if (const char *seeds = getenv("CATALOG_FUZZ_SEEDS")) {
        WriteSeeds(QString::fromLocal8Bit(seeds), QuickFindIndexVersion);
        std::exit(0);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < HeaderSize)
        return 0;
    // Aligned as a mapping is, with the header made right for the payload
    // and the version the input names.
    std::vector<quint64> words((size + 7) / 8);
    std::memcpy(words.data(), data, size);
    const auto bytes = std::as_writable_bytes(std::span(words)).first(size);
    quint32 version;
    std::memcpy(&version, data + 8, sizeof version);
    QuickFindSealFile(bytes, version);
    std::unique_ptr<TQuickFindIndex> index;
    try {
        index = std::make_unique<TQuickFindIndex>(bytes);
    } catch (const EQuickFindFormat &) {
        return 0;
    }
    for (const char16_t *text : {u"1", u"12345", u"345", u"болт м1", u"кронштейн 1002", u"а"}) {
        const TQuickFindResults results = QuickFindAll(*index, TQuickFindQuery(QString::fromUtf16(text)), 5);
        for (const TQuickFindGroup &group : results.Groups) {
            if (group.Hits.size() > 5)
                std::abort();
        }
    }
    return 0;
}
