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

    // search(direct) through the attachment, in a read of its own.
    template<class Search> auto Read(Search search)
    {
        if (!FDatabase.Connected())
            FDatabase.Connect();
        if (!FRead)
            FRead = std::make_unique<TFbTransaction>(FDatabase, TFbTransaction::Mode::Read);
        TQuickFindDirect direct(FDatabase, *FRead);
        auto found = search(direct);
        // The next search sees what was committed meanwhile.
        FRead->Commit();
        return found;
    }

private:
    TFbDatabase FDatabase;
    std::unique_ptr<TFbTransaction> FRead;
};

TQuickFindDirectSearch::TQuickFindDirectSearch(const TFbDatabase &connection, QObject *parent)
    : QObject(parent), FWorker(new TWorker(connection))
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

template<class T, class Job, class Answer> void TQuickFindDirectSearch::Run(Job job, Answer answer)
{
    const int serial = ++FLatest;
    QMetaObject::invokeMethod(FWorker, [this, serial, job = std::move(job), answer = std::move(answer)] {
        if (serial != FLatest)
            return;
        T found;
        std::exception_ptr error;
        try {
            found = FWorker->Read(job);
        } catch (...) {
            error = std::current_exception();
        }
        // Queued to this object: dropped when it is gone meanwhile.
        QMetaObject::invokeMethod(this, [this, serial, answer, found = std::move(found), error] {
            if (serial == FLatest)
                answer(found, error);
        });
    });
}

void TQuickFindDirectSearch::Find(const QString &text, int limit)
{
    Run<TQuickFindResults>(
        [text, limit](TQuickFindDirect &direct) {
            return QuickFindAll(direct, TQuickFindQuery(text), limit);
        },
        [this, text](const TQuickFindResults &results, const std::exception_ptr &error) {
            if (!error)
                Q_EMIT Found(text, results);
            else
                Q_EMIT Failed(text, ErrorMessage(error));
        });
}

void TQuickFindDirectSearch::FindGroup(TQuickFindKind kind, const QString &text, int limit,
                                       TGroupAnswer answer)
{
    Run<TQuickFindGroup>(
        [kind, text, limit](TQuickFindDirect &direct) {
            return QuickFind(direct, kind, TQuickFindQuery(text), limit);
        },
        std::move(answer));
}
