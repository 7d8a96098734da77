/*
 * Finds or builds the local index on a worker thread and puts it to use on the thread this object
 * lives in. Of the object's state the worker reads just the cancel flag; progress and result come
 * back as queued calls that carry the generation of their run. Stop() raises the generation, so
 * calls still queued from a stopped run are dropped. Until Finished() sets FIndex, Source()
 * answers with the direct queries.
 */
#include "QuickFindIndexer.h"

#include <FbDatabase.h>
#include <FbError.h>
#include <FbTransaction.h>
#include <FbWorkerAttachment.h>

#include <QThread>

#include <exception>

TQuickFindIndexer::TQuickFindIndexer(TFbDatabase &database, TFbTransaction &transaction, QObject *parent)
    : QObject(parent), FDatabase(database), FDirect(database, transaction)
{
}

TQuickFindIndexer::~TQuickFindIndexer()
{
    Stop();
}

// The reference holds until the next Start() at most, which drops the index behind it.
TQuickFindSource &TQuickFindIndexer::Source()
{
    if (FIndex)
        return *FIndex;
    return FDirect;
}

void TQuickFindIndexer::Stop()
{
    if (!FThread)
        return;
    // The flag ends the steps that test it, Cancel() reaches the attachment the worker is using.
    // The wait must come before the delete, as a running QThread must not be destroyed.
    FCancel = true;
    ++FGeneration;
    FAttachment->Cancel();
    FThread->wait();
    delete FThread;
    FThread = nullptr;
    FAttachment.reset();
    FProgress = 100;
}

void TQuickFindIndexer::Start()
{
    Stop();
    FIndex.reset();
    FError.clear();
    FPath.clear();
    FProgress = 100;
    FCancel = false;
    FAttachment = std::make_shared<TFbWorkerAttachment>(FDatabase);
    const int generation = ++FGeneration;
    const auto progress = [this, generation](int percent) {
        QMetaObject::invokeMethod(this, [this, generation, percent] {
            if (generation != FGeneration)
                return;
            FProgress = percent;
            Q_EMIT ProgressChanged(percent);
        });
    };
    FThread = QThread::create([this, generation, progress, attachment = FAttachment] {
        std::shared_ptr<TQuickFindIndex> index;
        QString path;
        bool built = false;
        QString error;
        try {
            TFbDatabase &database = attachment->Attached();
            const TQuickFindCatalogKey key = ReadQuickFindCatalogKey(database);
            path = QuickFindIndexPath(key);
            index = TQuickFindIndex::Open(path, key);
            if (!index && !FCancel) {
                // Begun after the key was read.
                TFbTransaction read(database, TFbTransaction::Mode::Read);
                built = BuildQuickFindIndex(database, read, key, path, progress, FCancel);
                if (read.Active())
                    read.Commit();
                if (built) {
                    // Opened from the file just written, so a built index passes the same checks
                    // as a found one.
                    index = TQuickFindIndex::Open(path, key);
                    if (!index)
                        error = QStringLiteral("Построенный индекс поиска не читается");
                }
            }
            attachment->Detach();
        } catch (const EFbError &failure) {
            error = failure.Message();
        } catch (const std::exception &failure) {
            error = QString::fromLocal8Bit(failure.what());
        }
        QMetaObject::invokeMethod(this, [this, generation, index, path, built, error] {
            if (generation == FGeneration)
                Finished(index, path, built, error);
        });
    });
    FThread->start(QThread::LowPriority);
}

void TQuickFindIndexer::Finished(std::shared_ptr<TQuickFindIndex> index, const QString &path, bool built,
                                 const QString &error)
{
    // The result is posted from inside the thread, which may still be ending when it arrives here.
    if (FThread) {
        FThread->wait();
        delete FThread;
        FThread = nullptr;
    }
    FAttachment.reset();
    FProgress = 100;
    FError = error;
    if (!index) {
        Q_EMIT ProgressChanged(FProgress);
        return;
    }
    FIndex = std::move(index);
    FPath = path;
    if (built)
        Q_EMIT Built();
    Q_EMIT ProgressChanged(FProgress);
    Q_EMIT ReadyChanged();
}
