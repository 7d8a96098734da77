#include "QuickFindBatchQueue.h"
#include "QuickFindIndex.h"

#include <QByteArray>
#include <QFile>

#include <algorithm>
#include <array>
#include <cstdio>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>

namespace {

std::string_view View(const QByteArray &bytes)
{
    return {bytes.constData(), std::size_t(bytes.size())};
}

} // namespace

namespace {

struct TBatch {
    TQuickFindKind Kind;
    TQuickFindRows Rows;
};

// The order of the tables in the file. The details, by far the most rows,
// come first: they are sorted and written while the rest is read.
constexpr std::array ReadOrder = {TQuickFindKind::Detail, TQuickFindKind::Item, TQuickFindKind::Ent};
static_assert(int(ReadOrder[0]) == 0 && int(ReadOrder[1]) == 1 && int(ReadOrder[2]) == 2,
              "Open reads the tables in the order of TQuickFindKind");

// Reading and indexing the rows, which go on together, are most of the
// work; sorting and writing what is read last the rest.
constexpr int RowsShare = 95;

// Batches read ahead while the details are sorted and written, so the
// reading never waits: all the catalogue items of a large catalogue (some
// 260,000 rows, a few tens of megabytes at most).
constexpr std::size_t QueuedBatches = 1024;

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
    // Counted with the catalogue's key.
    const qint64 expected = key.Rows;
    report(expected > 0 ? 0 : -1);

    TQuickFindFileWriter writer(part, QuickFindIndexVersion);
    TQuickFindStringsBuilder meta;
    meta.Add(View(key.Identity.toUtf8()));
    meta.Add(View(key.Content.toUtf8()));
    meta.Write(writer);
    std::array<TQuickFindTableBuilder, QuickFindKindCount> tables;
    // Writes the tables of the kinds read before kind (all for none), in
    // their order; a kind's rows come together, so those are complete.
    std::size_t written = 0;
    const auto writeBefore = [&](std::optional<TQuickFindKind> kind) {
        for (; written < ReadOrder.size() && ReadOrder[written] != kind; ++written) {
            TQuickFindTableBuilder &table = tables[int(ReadOrder[written])];
            table.Finish();
            table.Write(writer);
            table = {};
        }
    };

    {
        TQuickFindBatchQueue<TBatch> queue(QueuedBatches);
        std::thread reader([&] {
            try {
                bool reading = true;
                for (const TQuickFindKind kind : ReadOrder) {
                    if (!reading)
                        break;
                    ReadQuickFindRows(database, transaction, kind, [&](TQuickFindRows &&rows) {
                        return reading = !cancel && queue.Push({kind, std::move(rows)});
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

        qint64 done = 0;
        while (std::optional<TBatch> batch = queue.Pop()) {
            if (cancel)
                return false;
            writeBefore(batch->Kind);
            TQuickFindTableBuilder &table = tables[int(batch->Kind)];
            for (std::size_t row = 0; row < batch->Rows.Size(); ++row)
                table.Add(batch->Rows[row]);
            done += qint64(batch->Rows.Size());
            if (expected > 0)
                report(int(std::min<qint64>(done * RowsShare / expected, RowsShare)));
        }
    }
    if (cancel)
        return false;
    writeBefore(std::nullopt);
    writer.Finish();
    if (std::rename(QFile::encodeName(part).constData(), QFile::encodeName(path).constData()) != 0)
        throw std::runtime_error("the search index file cannot be put in place");
    report(100);
    return true;
}
