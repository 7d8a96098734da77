#include "DetailReader.h"

#include <FbQuery.h>
#include <FbTransaction.h>
#include <FbWorkerAttachment.h>
#include <KBusy.h>

#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>

namespace {

// How long the window waits for the query between two looks at its events.
constexpr std::chrono::milliseconds WaitStep {10};

TFoundDetail ReadDetail(const TFbQuery &query)
{
    TFoundDetail detail;
    detail.Id = query.FieldByName(QStringLiteral("id_detail")).AsInteger();
    detail.Name = query.FieldByName(QStringLiteral("name")).AsString();
    TDetCodes codes;
    for (int i = 0; i < DetCodeCount; ++i)
        codes[i] = query.FieldByName(QStringLiteral("code%1").arg(i + 1)).AsString();
    detail.FullNumber = QString(codes[0] + u'-' + codes[1] + u'-' + codes[2] + codes[3]);
    detail.SparePart = query.FieldByName(QStringLiteral("spare_part")).AsInteger() != 0;
    return detail;
}

} // namespace

struct TDetailReader::TState {
    explicit TState(const TFbDatabase &connection) : Attachment(connection) { }

    TFbWorkerAttachment Attachment;
    std::mutex Mutex;
    std::condition_variable Finished;
    bool Done = false;
    bool Stop = false;
    std::exception_ptr Error;
    std::vector<TFoundDetail> Details;
    std::thread Thread;

    void Read(const TDetSearchQuery &query, qint64 rows)
    {
        try {
            TFbDatabase &database = Attachment.Attached();
            TFbTransaction read(database, TFbTransaction::Mode::Read);
            TFbQuery details(database, read, query.Sql(rows));
            query.Bind(details);
            for (details.Exec(); !details.Eof(); details.Next()) {
                const std::lock_guard lock(Mutex);
                if (Stop)
                    break;
                Details.push_back(ReadDetail(details));
            }
        } catch (...) {
            const std::lock_guard lock(Mutex);
            Error = std::current_exception();
        }
        Attachment.Detach();
        const std::lock_guard lock(Mutex);
        Done = true;
        Finished.notify_all();
    }

    void Cancel()
    {
        {
            const std::lock_guard lock(Mutex);
            Stop = true;
        }
        Attachment.Cancel();
    }
};

TDetailReader::TDetailReader(const TFbDatabase &connection, const TDetSearchQuery &query, qint64 rows)
    : FState(std::make_unique<TState>(connection))
{
    FState->Thread = std::thread([state = FState.get(), query, rows] { state->Read(query, rows); });
}

TDetailReader::~TDetailReader()
{
    FState->Cancel();
    FState->Thread.join();
}

std::vector<TFoundDetail> TDetailReader::Wait(TBusyOperation &busy)
{
    bool cancelled = false;
    for (;;) {
        {
            std::unique_lock lock(FState->Mutex);
            if (FState->Finished.wait_for(lock, WaitStep, [this] { return FState->Done; }))
                break;
        }
        if (!busy.Poll() && !cancelled) {
            FState->Cancel();
            cancelled = true;
        }
    }
    const std::lock_guard lock(FState->Mutex);
    if (FState->Error && !FState->Stop)
        std::rethrow_exception(FState->Error);
    return std::move(FState->Details);
}
