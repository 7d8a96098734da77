#include "QuickFindDirectSearch.h"

#include "QuickFindDirect.h"

#include <FbDatabase.h>
#include <FbTransaction.h>
#include <GuiEdge.h>
#include <exception>
#include <memory>

// Lives on the search thread with the attachment.
class TQuickFindDirectSearch::TWorker : public QObject {
public:
    explicit TWorker(const TFbDatabase &connection) { FDatabase.CopyConnectionParams(connection); }
    ~TWorker() override
    {
        FRead.reset();
        try {
            if (FDatabase.Connected())
                FDatabase.Disconnect();
        } catch (...) {
            // The attachment closes with the object all the same.
        }
    }

    TQuickFindResults Find(const QString &text, int limit)
    {
        if (!FDatabase.Connected())
            FDatabase.Connect();
        if (!FRead)
            FRead = std::make_unique<TFbTransaction>(FDatabase, TFbTransaction::Mode::Read);
        TQuickFindDirect direct(FDatabase, *FRead);
        TQuickFindResults results = QuickFindAll(direct, TQuickFindQuery(text), limit);
        // The next search sees what was committed meanwhile.
        FRead->Commit();
        return results;
    }

private:
    TFbDatabase FDatabase;
    std::unique_ptr<TFbTransaction> FRead;
};

TQuickFindDirectSearch::TQuickFindDirectSearch(const TFbDatabase &connection, QObject *parent)
    : QObject(parent)
    , FWorker(new TWorker(connection))
{
    FThread.setObjectName(QStringLiteral("QuickFindDirectSearch"));
    FWorker->moveToThread(&FThread);
    FThread.start();
}

TQuickFindDirectSearch::~TQuickFindDirectSearch()
{
    ++FLatest;
    FThread.quit();
    FThread.wait();
    delete FWorker;
}

void TQuickFindDirectSearch::Find(const QString &text, int limit)
{
    const int serial = ++FLatest;
    QMetaObject::invokeMethod(FWorker, [this, serial, text, limit] {
        if (serial != FLatest)
            return;
        TQuickFindResults results;
        QString error;
        try {
            results = FWorker->Find(text, limit);
        } catch (...) {
            error = ErrorMessage(std::current_exception());
        }
        // Queued to this object: dropped when it is gone meanwhile.
        QMetaObject::invokeMethod(this, [this, serial, text, results, error] {
            if (serial != FLatest)
                return;
            if (error.isEmpty())
                Q_EMIT Found(text, results);
            else
                Q_EMIT Failed(text, error);
        });
    });
}
