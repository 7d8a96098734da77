// Keeps the quick find's source: the catalogue database straight away, and
// the local index once it is there. Start() looks for an index of the
// connected catalogue that is current (same identity, same last-change
// date); when there is none it builds one on a worker thread with an
// attachment of its own, reporting progress, and switches to it when done.
// A failed build leaves the direct queries in place.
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

class TQuickFindIndexer : public QObject {
    Q_OBJECT

public:
    TQuickFindIndexer(TFbDatabase &database, TFbTransaction &transaction, QObject *parent = nullptr);
    // Stops a build that is running and waits for its thread.
    ~TQuickFindIndexer() override;

    // Drops the index in use and finds or builds the one of the connected
    // catalogue. Raises EFbError when the catalogue's key cannot be read.
    void Start();
    // Cancels a running build and waits for it; the direct queries stay.
    void Stop();

    // The index once ready, the direct queries before.
    TQuickFindSource &Source();
    bool Ready() const { return FIndex != nullptr; }
    bool Building() const { return FThread != nullptr; }
    // Of the running build, 0 to 100, or -1 while that is not known.
    int Progress() const { return FProgress; }
    // Why the last build failed; empty when it did not.
    const QString &Error() const { return FError; }
    const QString &IndexPath() const { return FPath; }

Q_SIGNALS:
    void ProgressChanged(int percent);
    // A new index was written.
    void Built();
    // The index is in use (found current, or built).
    void ReadyChanged();

private:
    void Finished(bool built, const QString &error);

    TFbDatabase &FDatabase;
    TQuickFindDirect FDirect;
    std::unique_ptr<TQuickFindIndex> FIndex;
    TQuickFindCatalogKey FKey;
    QString FPath;
    QThread *FThread = nullptr;
    std::atomic_bool FCancel {false};
    int FProgress = 0;
    QString FError;
    // Tells the end of the running build from that of one stopped before.
    int FGeneration = 0;
};
