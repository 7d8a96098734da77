// The direct queries off the user-interface thread: until the index is
// ready, each search runs on a thread of its own with an attachment of its
// own to the catalogue, so typing never waits for the database. Only the
// last search asked for answers; one that a newer one overtook is dropped.
#pragma once

#include "QuickFindSource.h"

#include <QObject>
#include <QString>
#include <QThread>
#include <atomic>

class TFbDatabase;

class TQuickFindDirectSearch : public QObject {
    Q_OBJECT

public:
    // The searches attach with the connection's name, user and password.
    explicit TQuickFindDirectSearch(const TFbDatabase &connection, QObject *parent = nullptr);
    // Drops what is asked, waits for the running search and detaches.
    ~TQuickFindDirectSearch() override;

    // Starts the search for text, at most limit rows a group.
    void Find(const QString &text, int limit);

Q_SIGNALS:
    // The answer to the last Find, on the user-interface thread.
    void Found(const QString &text, const TQuickFindResults &results);
    void Failed(const QString &text, const QString &message);

private:
    class TWorker;

    QThread FThread;
    TWorker *FWorker;
    std::atomic_int FLatest { 0 };
};
