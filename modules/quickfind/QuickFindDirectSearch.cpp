#include "QuickFindDirectSearch.h"

#include "QuickFindDirect.h"

#include <FbError.h>
#include <FbTransaction.h>
#include <FbWorkerAttachment.h>
#include <GuiEdge.h>

#include <exception>
#include <memory>

// Lives on the search thread with the attachment.
class TQuickFindDirectSearch::TWorker : public QObject {
public:
    explicit TWorker(const TFbDatabase &connection) : FAttachment(connection) { }

    // search(direct) through the attachment, in a read of its own.
    template<class Search> auto Read(Search search)
    {
        TFbDatabase &database = FAttachment.Attached();
        if (!FRead) {
            FRead = std::make_unique<TFbTransaction>(database, TFbTransaction::Mode::Read);
            FColumns = std::make_unique<TSearchColumns>(database, *FRead);
        }
        TQuickFindDirect direct(database, *FRead, *FColumns);
        auto found = search(direct);
        // The next search sees what was committed meanwhile.
        FRead->Commit();
        return found;
    }

    // Stops the statement the search thread runs, if any; called from
    // the user-interface thread.
    void Stop() { FAttachment.Cancel(); }

private:
    TFbWorkerAttachment FAttachment;
    // Gone before the attachment.
    std::unique_ptr<TFbTransaction> FRead;
    // The declarations of the columns, read by the first search.
    std::unique_ptr<TSearchColumns> FColumns;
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
    // The search that runs now is outdated.
    FWorker->Stop();
    QMetaObject::invokeMethod(FWorker, [this, serial, job = std::move(job), answer = std::move(answer)] {
        if (serial != FLatest)
            return;
        T found;
        std::exception_ptr error;
        for (int attempt = 0; attempt < 2; ++attempt) {
            error = nullptr;
            try {
                found = FWorker->Read(job);
                break;
            } catch (const EFbError &failure) {
                error = std::current_exception();
                // Stopped for the search before, which was just ending: once more.
                if (!failure.HasCode(FbCodes::Cancelled) || serial != FLatest)
                    break;
            } catch (...) {
                error = std::current_exception();
                break;
            }
        }
        // Queued to this object: dropped when it is gone meanwhile.
        QMetaObject::invokeMethod(this, [this, serial, answer, found = std::move(found), error] {
            if (serial == FLatest)
                answer(found, error);
        });
    });
}

void TQuickFindDirectSearch::Cancel()
{
    ++FLatest;
    FWorker->Stop();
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
