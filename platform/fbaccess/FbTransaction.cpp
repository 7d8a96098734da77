/*
 * Runs a Firebird transaction through the client interface, started either on request or by the
 * first use of its handle. The public methods pass to an Impl that adds itself to its database's
 * list for as long as it lives. Start builds the parameter block that suits the mode; End and
 * Abandon close the transaction's cursors before they end the handle. The database pointer may
 * become null, and each method that needs it checks for that first.
 */
#include "FbTransaction.h"

#include "FbCallThread.h"
#include "FbClient.h"
#include "FbDatabase.h"
#include "FbImpl.h"
#include "FbRef.h"

#include <algorithm>

using FbClient::TStatus;

namespace {

// Seconds a writing transaction waits for a row another one has locked.
constexpr int WriteLockTimeout = 10;

} // namespace

TFbTransaction::Impl::Impl(TFbDatabase &database, Mode mode) : database(&database), mode(mode)
{
    database.GetImpl().transactions.push_back(this);
}

TFbTransaction::Impl::~Impl()
{
    // Rolls back before leaving the list; without the removal the database would keep a dangling
    // pointer to this object.
    Abandon();
    if (database) {
        auto &list = database->GetImpl().transactions;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
    }
}

TFbDatabase::Impl *TFbTransaction::Impl::Owner() const
{
    // Null once the database is gone; End and Abandon then still run, with no cursors to close.
    return database ? &database->GetImpl() : nullptr;
}

Firebird::ITransaction *TFbTransaction::Impl::Handle()
{
    // The first use starts the transaction, so a caller needs no StartTransaction beforehand.
    if (!handle)
        Start();
    return handle.Get();
}

void TFbTransaction::Impl::Start()
{
    if (!database)
        FbClient::ThrowClientError(QStringLiteral("The transaction's database no longer exists."));
    if (handle)
        FbClient::ThrowClientError(QStringLiteral("The transaction is active already."));
    Firebird::IAttachment *attachment = database->GetImpl().Attachment();
    TStatus status;
    const TFbRef<Firebird::IXpbBuilder> tpb =
        FbChecked(status, FbClient::Util()->getXpbBuilder(&status, Firebird::IXpbBuilder::TPB, nullptr, 0));
    if (mode == Mode::Read) {
        // With rec_version a reader gets the last committed version of a row that another
        // transaction is changing, so it has no lock to wait for.
        tpb->insertTag(&status, isc_tpb_read);
        tpb->insertTag(&status, isc_tpb_read_committed);
        tpb->insertTag(&status, isc_tpb_rec_version);
        tpb->insertTag(&status, isc_tpb_nowait);
    } else {
        tpb->insertTag(&status, isc_tpb_write);
        tpb->insertTag(&status, isc_tpb_read_committed);
        tpb->insertTag(&status, isc_tpb_rec_version);
        tpb->insertTag(&status, isc_tpb_wait);
        tpb->insertInt(&status, isc_tpb_lock_timeout, WriteLockTimeout);
    }
    status.Check();
    handle = FbChecked(status, FbCall(&database->GetImpl(), [&] {
                           return attachment->startTransaction(&status, tpb->getBufferLength(&status),
                                                               tpb->getBuffer(&status));
                       }));
}

void TFbTransaction::Impl::End(bool commit)
{
    if (!handle)
        FbClient::ThrowClientError(QStringLiteral("The transaction is not active."));
    // Cursors live inside the transaction, so they are closed while it is still active.
    if (database)
        database->GetImpl().CloseCursorsOf(this);
    TStatus status;
    if (commit) {
        FbCall(Owner(), [&] { handle->commit(&status); });
        // A failed commit leaves the transaction active: the caller may retry
        // or roll back.
        status.Check();
        handle.EndedBy(status);
        return;
    }
    // Unlike in a commit, the handle is dropped before the status is checked, so a rollback that
    // raises still leaves Active() false.
    FbCall(Owner(), [&] { handle->rollback(&status); });
    handle.EndedBy(status);
    // A failed rollback ends the transaction for us all the same.
    handle.Reset();
    status.Check();
}

// Rolls back without checking the status, because the destructor calls this and must not throw;
// does nothing on an inactive transaction.
void TFbTransaction::Impl::Abandon()
{
    if (!handle)
        return;
    if (database)
        database->GetImpl().CloseCursorsOf(this);
    TStatus status;
    FbCall(Owner(), [&] { handle->rollback(&status); });
    handle.EndedBy(status);
    handle.Reset();
}

TFbTransaction::TFbTransaction(TFbDatabase &database, Mode mode)
    : m_impl(std::make_unique<Impl>(database, mode))
{
}

TFbTransaction::~TFbTransaction() = default;

TFbDatabase &TFbTransaction::Database() const
{
    if (!m_impl->database)
        FbClient::ThrowClientError(QStringLiteral("The transaction's database no longer exists."));
    return *m_impl->database;
}

TFbTransaction::Mode TFbTransaction::GetMode() const
{
    return m_impl->mode;
}
bool TFbTransaction::Active() const
{
    return bool(m_impl->handle);
}
void TFbTransaction::StartTransaction()
{
    m_impl->Start();
}
void TFbTransaction::Commit()
{
    m_impl->End(true);
}
void TFbTransaction::Rollback()
{
    m_impl->End(false);
}
