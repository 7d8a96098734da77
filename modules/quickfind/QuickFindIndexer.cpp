#include "QuickFindIndexer.h"

#include <FbDatabase.h>
#include <FbError.h>
#include <FbTransaction.h>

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
    FCancel = true;
    ++FGeneration;
    FThread->wait();
    delete FThread;
    FThread = nullptr;
}

void TQuickFindIndexer::Start()
{
    Stop();
    FIndex.reset();
    FError.clear();
    FProgress = 0;
    TFbTransaction keyRead(FDatabase, TFbTransaction::Mode::Read);
    FKey = ReadQuickFindCatalogKey(FDatabase, keyRead);
    keyRead.Commit();
    FPath = QuickFindIndexPath(FKey);
    FIndex = TQuickFindIndex::Open(FPath, FKey);
    if (FIndex) {
        Q_EMIT ReadyChanged();
        return;
    }

    FCancel = false;
    auto attachment = std::make_shared<TFbDatabase>();
    attachment->CopyConnectionParams(FDatabase);
    const int generation = ++FGeneration;
    FThread = QThread::create([this, generation, attachment, key = FKey, path = FPath] {
        bool built = false;
        QString error;
        try {
            attachment->Connect();
            TFbTransaction read(*attachment, TFbTransaction::Mode::Read);
            built = BuildQuickFindIndex(
                *attachment, read, key, path,
                [this](int percent) {
                    QMetaObject::invokeMethod(this, [this, percent] {
                        FProgress = percent;
                        Q_EMIT ProgressChanged(percent);
                    });
                },
                FCancel);
            if (read.Active())
                read.Commit();
            attachment->Disconnect();
        } catch (const EFbError &failure) {
            error = failure.Message();
        } catch (const std::exception &failure) {
            error = QString::fromLocal8Bit(failure.what());
        }
        QMetaObject::invokeMethod(this, [this, generation, built, error] {
            if (generation == FGeneration)
                Finished(built, error);
        });
    });
    FThread->start(QThread::LowPriority);
}

void TQuickFindIndexer::Finished(bool built, const QString &error)
{
    if (FThread) {
        FThread->wait();
        delete FThread;
        FThread = nullptr;
    }
    FError = error;
    if (!built)
        return;
    FIndex = TQuickFindIndex::Open(FPath, FKey);
    if (!FIndex) {
        FError = QStringLiteral("Построенный индекс поиска не читается");
        return;
    }
    FProgress = 100;
    Q_EMIT Built();
    Q_EMIT ReadyChanged();
}
