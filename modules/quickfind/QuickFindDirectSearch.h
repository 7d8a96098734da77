// The direct queries off the user-interface thread: until the index is
// ready, each search runs on a thread of its own with an attachment of its
// own to the catalogue, so typing never waits for the database. Only the
// last search asked for answers; one that a newer one overtook, or one
// cancelled, is dropped, and the statement it runs is stopped.
#pragma once

#include "QuickFindSource.h"

#include <QObject>
#include <QString>
#include <QThread>

#include <atomic>
#include <exception>
#include <functional>

class TFbDatabase;

class TQuickFindDirectSearch : public QObject {
    Q_OBJECT

public:
    // The searches attach with the connection's name, user and password.
    explicit TQuickFindDirectSearch(const TFbDatabase &connection, QObject *parent = nullptr);
    // Drops what is asked, waits for the running search and detaches.
    ~TQuickFindDirectSearch() override;

    // The rows of one kind, or why they could not be read.
    using TGroupAnswer = std::function<void(const TQuickFindGroup &group, const std::exception_ptr &error)>;

    // Starts the search for text, at most limit rows a group.
    void Find(const QString &text, int limit);
    // Starts the search for the rows of kind only, at most limit of them;
    // answer runs on the user-interface thread.
    void FindGroup(TQuickFindKind kind, const QString &text, int limit, TGroupAnswer answer);
    // Drops the answer to the last search asked for and stops its
    // statement when it runs.
    void Cancel();

Q_SIGNALS:
    // The answer to the last Find, on the user-interface thread.
    void Found(const QString &text, const TQuickFindResults &results);
    void Failed(const QString &text, const QString &message);

private:
    class TWorker;

    // Runs job(worker) on the search thread and hands its result, or the
    // error it raised, to answer here, unless a newer search came meanwhile.
    template<class T, class Job, class Answer> void Run(Job job, Answer answer);

    QThread FThread;
    TWorker *FWorker;
    std::atomic_int FLatest {0};
};
