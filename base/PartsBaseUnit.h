// The catalogue application object: the module host's application with the
// catalogue's settings storage.
#pragma once

#include <PlexaUnit.h>
#include <RegStorageUnit.h>

#include <memory>

class TCatalog : public TPlexa {
public:
    // Named "ВЕЛТ Каталог"; settings under "\Software\VELT_Catalog_3" of the
    // current user.
    TCatalog();
    // Destroys the storage (which saves once more), then the host's lists.
    ~TCatalog() override;

    TRegStorage &Storage() { return *FStorage; }

private:
    std::unique_ptr<TRegStorage> FStorage;
};

// The one catalogue application object, created when this library is
// loaded (none if that failed) and destroyed by the executable at shutdown
// with DestroyCatalog().
extern TCatalog *Catalog;
void DestroyCatalog();
