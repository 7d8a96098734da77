// What a local search index is built for: one catalogue (its database name
// and the date its file was created) as it stood at its last-change date.
#pragma once

#include <QString>

class TFbDatabase;
class TFbTransaction;

struct TQuickFindCatalogKey {
    QString Identity;
    // The value of the last-change marker; empty when there is none.
    QString ChangeDate;

    bool operator==(const TQuickFindCatalogKey &other) const = default;
};

// The key of the connected catalogue. Raises EFbError.
TQuickFindCatalogKey ReadQuickFindCatalogKey(TFbDatabase &database, TFbTransaction &transaction);

// Where the index of the catalogue lives: a file per identity in the
// user's cache folder (the folder is made when missing).
QString QuickFindIndexPath(const TQuickFindCatalogKey &key);
