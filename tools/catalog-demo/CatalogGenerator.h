#pragma once

#include <CatalogSchema.h>

#include <QString>

#include <cstdint>
#include <functional>

namespace CatalogDemo {

struct GeneratorOptions {
    std::uint64_t seed = 1;
    // Extra models of bulk data for benchmarks, each with 2,000 tree items,
    // 200 drawings and about 10,000 details; 0 for the demo catalogue alone.
    int scale = 0;
    // The place procedures (get_items_by_dicline, get_items_by_detail) sort
    // their rows by key, as catalogues made elsewhere may have them: a
    // slower catalogue for benchmarks, with the same content.
    bool sortedPlaces = false;
    // The bulk details' names as long as in catalogues made elsewhere (40 to
    // 80 characters: the part, where it goes and what it fits) rather than
    // the demo's few words.
    bool longNames = false;
    // How the text columns are declared; the texts are the same either way.
    TCatalogTextColumns textColumns = TCatalogTextColumns::Win1251;
    // Told how far the work has come, a line at a time.
    std::function<void(const QString &)> progress;
};

// Writes a new catalogue database file: the schema, the demo catalogue and
// the bulk models. The file appears only when complete: it is built under a
// temporary name beside it and renamed at the end. Throws std::runtime_error
// (or the database layer's EFbError) when the file exists already or the
// work fails; nothing is left behind then.
void GenerateCatalogue(const QString &path, const GeneratorOptions &options);

} // namespace CatalogDemo
