// What a local search index is built for: one catalogue (its database name
// and the date its file was created) with the content it had.
//
// The content is told by the rows of the indexed tables and, for each, the
// newest record version among them (the number of the transaction that last
// wrote a row): any insert, change or delete moves one of the two. The line
// of the last-change marker is left out: the program writes it whenever it
// closes, and the marker says nothing about what a catalogue tool changed
// without moving the rest. Reading it is one pass over each table on the
// server (the details and the rest at the same time, on two attachments),
// under a second on a million details.
#pragma once

#include <QString>

class TFbDatabase;

struct TQuickFindCatalogKey {
    QString Identity;
    // The rows and newest record version of each indexed table.
    QString Content;
    // The rows a build reads (details, tree items and manufacturers): how far
    // a build is. Not part of the key.
    qint64 Rows = 0;

    bool operator==(const TQuickFindCatalogKey &other) const
    {
        return Identity == other.Identity && Content == other.Content;
    }
};

// The key of the connected catalogue, read in transactions of its own (an
// index built from a read that begins afterwards holds at least what the
// key tells). Raises EFbError.
TQuickFindCatalogKey ReadQuickFindCatalogKey(TFbDatabase &database);

// Where the index of the catalogue lives: a file per identity in the
// user's cache folder (the folder is made when missing).
QString QuickFindIndexPath(const TQuickFindCatalogKey &key);
