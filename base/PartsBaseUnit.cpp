/*
 * Builds the one catalogue object during static initialisation, where a thrown exception becomes a
 * message on stderr and a null pointer, and destroys it on request.
 */
#include "PartsBaseUnit.h"

#include <cstdio>
#include <exception>

TCatalog::TCatalog() : FStorage(std::make_unique<TRegStorage>())
{
    SetName(QStringLiteral("ВЕЛТ Каталог"));
    FStorage->SetKey(QStringLiteral("\\Software\\VELT_Catalog_3"));
}

TCatalog::~TCatalog()
{
    FStorage.reset();
}

namespace {

// Runs while the library loads: nothing may escape it.
TCatalog *CreateCatalog() noexcept
{
    try {
        return new TCatalog;
    } catch (const std::exception &error) {
        std::fprintf(stderr, "PartsBase: the catalogue object cannot be created: %s\n", error.what());
    } catch (...) {
        std::fprintf(stderr, "PartsBase: the catalogue object cannot be created\n");
    }
    return nullptr;
}

} // namespace

TCatalog *Catalog = CreateCatalog();

void DestroyCatalog()
{
    // Deleting null does nothing, so with the pointer cleared a repeated call is harmless.
    delete Catalog;
    Catalog = nullptr;
}
