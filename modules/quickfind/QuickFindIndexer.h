// Keeps the quick find's source: the catalogue database straight away, and
// the local index once it is there. Start() looks, on a worker thread with
// an attachment of its own, for an index of the connected catalogue that is
// current (same identity, same content: QuickFindCatalogKey.h); when there
// is none it builds one there, reporting progress, and switches to it when
// done. A failed build leaves the direct queries in place.
#pragma once

#include "QuickFindDirect.h"
#include "QuickFindIndex.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <memory>

class QThread;
class TFbDatabase;
class TFbTransaction;
class TFbWorkerAttachment;

class TQuickFindIndexer : public QObject {
    Q_OBJECT

public:
    TQuickFindIndexer(TFbDatabase &database, TFbTransaction &transaction, QObject *parent = nullptr);
    // Stops a build that is running and waits for its thread.
    ~TQuickFindIndexer() override;

    // Drops the index in use and starts finding or building the one of the
    // connected catalogue.
    void Start();
    // Cancels a running check or build and waits for it; the direct
    // queries stay.
    void Stop();

    // The index once ready, the direct queries before.
    TQuickFindSource &Source();
    bool Ready() const { return FIndex != nullptr; }
    // The index is being looked for or built.
    bool Busy() const { return FThread != nullptr; }
    // A new index is being built: Progress tells how far.
    bool Building() const { return FThread != nullptr && FProgress < 100; }
    // Of the running build, 0 to 100, or -1 while that is not known; 100
    // when none runs.
    int Progress() const { return FProgress; }
    // Why the last build failed; empty when it did not.
    const QString &Error() const { return FError; }
    // The file of the index in use.
    const QString &IndexPath() const { return FPath; }

Q_SIGNALS:
    void ProgressChanged(int percent);
    // A new index was written.
    void Built();
    // The index is in use (found current, or built).
    void ReadyChanged();

private:
    void Finished(std::shared_ptr<TQuickFindIndex> index, const QString &path, bool built,
                  const QString &error);

    TFbDatabase &FDatabase;
    TQuickFindDirect FDirect;
    std::shared_ptr<TQuickFindIndex> FIndex;
    QString FPath;
    QThread *FThread = nullptr;
    std::shared_ptr<TFbWorkerAttachment> FAttachment;
    std::atomic_bool FCancel {false};
    int FProgress = 100;
    QString FError;
    // Tells the end of the running build from that of one stopped before.
    int FGeneration = 0;
};
