/*
 * Opens, uses and ends a Firebird connection, local through the embedded engine or remote through
 * a server. Connect splits the name, fills a parameter block and attaches; for a server it first
 * probes the port, so an unreachable host fails early. Later calls such as execute, ping and
 * detach go through FbCall, which keeps the windows alive. The implementation knows its queries
 * and transactions: closing releases them before the attachment, and its destruction cuts their
 * pointers back to it.
 */
#include "FbDatabase.h"

#include "FbCallThread.h"
#include "FbClient.h"
#include "FbImpl.h"
#include "FbRef.h"
#include "FbText.h"
#include "FbTransaction.h"
#include "FbWaitLoop.h"

#include <fcntl.h>
#include <ibase.h>
#include <netdb.h>
#include <poll.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include <sys/socket.h>

using FbClient::TStatus;

namespace {

// "host[/port]:path" or "[v6addr][/port]:path". A single letter before the
// colon is a drive letter, not a server.
struct TServerName {
    bool remote = false;
    QString host;
    QString port;
};

TServerName SplitServer(const QString &name)
{
    TServerName result;
    qsizetype colon;
    if (name.startsWith(u'[')) {
        const qsizetype close = name.indexOf(u']');
        // Searches after the bracket, since the address has colons of its own:
        // "[::1]/3051:/data/c.fdb" has its separator at 10 and gives host "::1" and port "3051".
        colon = close < 0 ? -1 : name.indexOf(u':', close);
    } else {
        colon = name.indexOf(u':');
    }
    // No colon (-1), a leading colon (0), a drive letter or an absolute path all mean a local
    // file; "C:/c.fdb" has its colon at 1.
    if (colon < 1 || (colon == 1 && name.at(0).isLetter()) || name.startsWith(u'/'))
        return result;
    result.remote = true;
    QString server = name.left(colon);
    const qsizetype slash = server.lastIndexOf(u'/');
    if (slash >= 0) {
        result.port = server.mid(slash + 1);
        server.truncate(slash);
    }
    if (server.startsWith(u'[') && server.endsWith(u']'))
        server = server.mid(1, server.size() - 2);
    result.host = server;
    if (result.port.isEmpty())
        result.port = QStringLiteral("3050");
    return result;
}

// Carries NetworkError as the main code and the detail as the second in the list, as a failure
// reported by the client would.
[[noreturn]] void ThrowNetworkError(const QString &host, const QString &reason, long detail)
{
    throw EFbError(EFbError::Kind::Database,
                   QStringLiteral("Unable to complete network request to host \"%1\".\n%2").arg(host, reason),
                   FbCodes::NetworkError, {FbCodes::NetworkError, detail});
}

// Whether something accepts TCP connections at host:port within the time
// limit; raises the client's network error when not.
void ProbeServer(const TServerName &server, int timeoutMs)
{
    constexpr long HostUnknown = 335544706; // isc_network_error detail: host unknown
    constexpr long ConnectFailed = 335544727; // isc_net_connect_err
    addrinfo hints {};
    // The family stays unspecified, so IPv4 and IPv6 addresses are both tried, in the order the
    // look-up gives them.
    hints.ai_socktype = SOCK_STREAM;
    addrinfo *addresses = nullptr;
    const QByteArray host = server.host.toUtf8();
    const QByteArray port = server.port.toUtf8();
    if (getaddrinfo(host.constData(), port.constData(), &hints, &addresses) != 0 || !addresses)
        ThrowNetworkError(server.host, QStringLiteral("Failed to locate host machine."), HostUnknown);
    int lastError = ETIMEDOUT;
    bool reached = false;
    for (const addrinfo *a = addresses; a && !reached; a = a->ai_next) {
        // Non-blocking, so connect returns at once with EINPROGRESS and poll, not the system's
        // longer timeout, bounds the wait for this address.
        const int fd = ::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
        if (fd < 0) {
            lastError = errno;
            continue;
        }
        if (::connect(fd, a->ai_addr, a->ai_addrlen) == 0) {
            reached = true;
        } else if (errno == EINPROGRESS) {
            pollfd p {fd, POLLOUT, 0};
            const int ready = ::poll(&p, 1, timeoutMs);
            int error = 0;
            socklen_t length = sizeof error;
            // A socket also becomes writable when its connect failed; SO_ERROR tells the two
            // apart.
            if (ready == 1 && ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0)
                reached = true;
            else
                lastError = ready == 0 ? ETIMEDOUT : (error ? error : errno);
        } else {
            lastError = errno;
        }
        ::close(fd);
    }
    freeaddrinfo(addresses);
    if (!reached)
        ThrowNetworkError(server.host,
                          QStringLiteral("Failed to establish a connection: %1.")
                              .arg(QString::fromLocal8Bit(std::strerror(lastError))),
                          ConnectFailed);
}

// Probes the server, then attaches. From the GUI thread this runs on a
// thread of its own while the windows keep repainting, and a server that
// accepts but does not answer fails within the probe's time: the attach
// then goes on alone and closes what it gets.
Firebird::IAttachment *AttachRemote(const TServerName &server, int limitMs,
                                    const std::function<Firebird::IAttachment *()> &attach)
{
    const QCoreApplication *app = QCoreApplication::instance();
    // Another thread, or a program without an application object, has no windows to keep alive and
    // simply blocks.
    if (!app || QThread::currentThread() != app->thread()) {
        ProbeServer(server, limitMs);
        return attach();
    }
    struct TState {
        std::mutex mutex;
        bool probed = false;
        bool done = false;
        bool abandoned = false;
        Firebird::IAttachment *attachment = nullptr;
        std::exception_ptr error;
        TFbWaitLoop *wait = nullptr;
    };
    // Owned by both sides, since the thread may end long after this function has raised.
    const auto state = std::make_shared<TState>();
    // Captures copies only: the caller's objects may be gone while the attach still runs.
    std::thread([state, server, limitMs, attach] {
        Firebird::IAttachment *attachment = nullptr;
        std::exception_ptr error;
        try {
            ProbeServer(server, limitMs);
            {
                std::lock_guard lock(state->mutex);
                state->probed = true;
                if (state->wait)
                    state->wait->Quit();
            }
            // Called without the lock, so the waiting side can read the state and give up
            // meanwhile.
            attachment = attach();
        } catch (...) {
            error = std::current_exception();
        }
        // One lock covers the choice: either the attachment is handed over or, once abandoned is
        // set, it is closed here.
        std::lock_guard lock(state->mutex);
        if (state->abandoned) {
            if (attachment) {
                TFbRef<Firebird::IAttachment> held(attachment);
                TStatus status;
                held->detach(&status);
                held.EndedBy(status);
            }
            return;
        }
        state->attachment = attachment;
        state->error = error;
        state->done = true;
        if (state->wait)
            state->wait->Quit();
    }).detach();

    // Waits until reached says so or the time is out; false when the
    // application is ending.
    const auto waitUntil = [&state](int ms, auto reached) {
        TFbWaitLoop wait;
        {
            std::lock_guard lock(state->mutex);
            if (reached())
                return true;
            // Registered under the lock of the test above, so the thread cannot finish unseen
            // between the two.
            state->wait = &wait;
        }
        wait.Exec(QDeadlineTimer(ms));
        std::lock_guard lock(state->mutex);
        state->wait = nullptr;
        // True also when the time ran out, so the code below looks at probed and done itself.
        return !wait.Interrupted();
    };
    // The probe within its limit (and a little for the name look-up), then
    // the attach within as much again.
    const FbCallThread::TBusy busy;
    const auto probed = [&state] {
        std::lock_guard lock(state->mutex);
        return state->probed;
    };
    // With a limit of 5000 ms the probe gets 6000 and the attach 5000 more. A probe that failed
    // sets done without probed, so the second wait is left out.
    if (waitUntil(limitMs + 1000, [&state] { return state->probed || state->done; }) && probed())
        waitUntil(limitMs, [&state] { return state->done; });
    std::lock_guard lock(state->mutex);
    // Also reached when the application is ending. Setting abandoned under the lock leaves a late
    // attachment to the thread for closing.
    if (!state->done) {
        state->abandoned = true;
        ThrowNetworkError(server.host, QStringLiteral("The server does not answer."), 335544727);
    }
    if (state->error)
        std::rethrow_exception(state->error);
    return state->attachment;
}

// Collects the parameters of an attach or a create. Each insertion checks the status at once and
// raises, so a finished block has no entry silently missing; the insertions return the object so
// that they can be chained.
class TDpb {
public:
    TDpb()
        : m_builder(FbChecked(
            m_status, FbClient::Util()->getXpbBuilder(&m_status, Firebird::IXpbBuilder::DPB, nullptr, 0)))
    {
    }

    TDpb &Text(unsigned char tag, const QString &value)
    {
        m_builder->insertString(&m_status, tag, value.toUtf8().constData());
        m_status.Check();
        return *this;
    }
    TDpb &Bytes(unsigned char tag, const char *value)
    {
        m_builder->insertString(&m_status, tag, value);
        m_status.Check();
        return *this;
    }
    TDpb &Int(unsigned char tag, int value)
    {
        m_builder->insertInt(&m_status, tag, value);
        m_status.Check();
        return *this;
    }
    TDpb &Tag(unsigned char tag)
    {
        m_builder->insertTag(&m_status, tag);
        m_status.Check();
        return *this;
    }
    unsigned Length() { return m_builder->getBufferLength(&m_status); }
    const unsigned char *Buffer() { return m_builder->getBuffer(&m_status); }

private:
    // Declared before m_builder, whose construction already writes into it.
    TStatus m_status;
    TFbRef<Firebird::IXpbBuilder> m_builder;
};

// The attachment parameters every connection shares.
void FillCommon(TDpb &dpb, const TFbDatabase::Impl &d, bool remote)
{
    // Declares the strings of the block as UTF-8, which is what Text and the database name supply.
    dpb.Tag(isc_dpb_utf8_filename)
        .Text(isc_dpb_user_name, d.user)
        .Text(isc_dpb_password, d.password)
        .Bytes(isc_dpb_lc_ctype, "WIN1251")
        .Int(isc_dpb_sql_dialect, int(FbClient::SqlDialect))
        .Bytes(isc_dpb_config, remote ? "Providers=Remote" : "Providers=Engine12");
    // With 0 the entry is left out and the client's own timeout applies.
    if (remote && d.connectTimeout > 0)
        dpb.Int(isc_dpb_connect_timeout, d.connectTimeout);
}

} // namespace

void FbPrepareEmbeddedEnvironment()
{
    static std::once_flag once;
    std::call_once(once, [] {
        if (!qEnvironmentVariableIsEmpty("FIREBIRD_LOCK"))
            return;
        QString base = qEnvironmentVariable("XDG_RUNTIME_DIR");
        // Without a usable runtime directory, user 1000 gets catalog-1000 in the temporary
        // directory, so users do not share lock files.
        if (base.isEmpty() || !QFileInfo(base).isDir())
            base = QDir::tempPath() + QStringLiteral("/catalog-%1").arg(::getuid());
        const QString dir = base + QStringLiteral("/firebird");
        QDir().mkpath(dir);
        QFile::setPermissions(base, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        // Must be in place before the embedded engine starts, so Connect and CreateDatabase call
        // this function before they attach.
        qputenv("FIREBIRD_LOCK", QFile::encodeName(dir));
    });
}

namespace {

std::atomic<void (*)()> gOnSignal {nullptr};

// A non-zero result refuses the shutdown. Only a signal with a handler set is refused, after the
// handler has run; other reasons return 0 and let the client shut down.
int RefuseSignalShutdown(const int reason, const int, void *)
{
    void (*const onSignal)() = gOnSignal.load();
    if (reason != fb_shutrsn_signal || !onSignal)
        return 0;
    onSignal();
    return 1;
}

} // namespace

void FbKeepConnectionsOnSignals(void (*onSignal)())
{
    // Stored on each call, while the callback below is registered once; a later null restores the
    // normal shutdown.
    gOnSignal.store(onSignal);
    static std::once_flag once;
    std::call_once(once, [] {
        ISC_STATUS_ARRAY status {};
        fb_shutdown_callback(status, RefuseSignalShutdown, fb_shut_confirmation, nullptr);
    });
}

// --- Impl ---

TFbDatabase::Impl::~Impl()
{
    // Closes first, while queries and transactions can still reach the database; then those that
    // outlive it lose their pointer and cannot follow it into freed memory.
    Close();
    for (TFbQuery::Impl *query : queries)
        query->database = nullptr;
    for (TFbTransaction::Impl *transaction : transactions)
        transaction->database = nullptr;
}

Firebird::IAttachment *TFbDatabase::Impl::Attachment() const
{
    if (!attachment)
        FbClient::ThrowClientError(QStringLiteral("The database is not connected."));
    return attachment.Get();
}

void TFbDatabase::Impl::ReleaseDependents()
{
    for (TFbQuery::Impl *query : queries)
        query->Unprepare();
    for (TFbTransaction::Impl *transaction : transactions)
        transaction->Abandon();
}

void TFbDatabase::Impl::CloseCursorsOf(const TFbTransaction::Impl *transaction)
{
    // The cursor is tested first, so the transaction is looked at only for queries that have one
    // open.
    for (TFbQuery::Impl *query : queries)
        if (query->cursor && &query->transaction->GetImpl() == transaction)
            query->CloseCursor();
}

void TFbDatabase::Impl::Close()
{
    if (!attachment)
        return;
    ReleaseDependents();
    TStatus status;
    FbCall(this, [this, &status] { attachment->detach(&status); });
    // A failed detach (a connection already lost) still ends it for us.
    attachment.EndedBy(status);
    attachment.Reset();
    // Cleared after the detach, because Wanted reads it to decide whether that call leaves the GUI
    // thread.
    remote = false;
}

// --- TFbDatabase ---

TFbDatabase::TFbDatabase() : m_impl(std::make_unique<Impl>()) { }

// Ends an open connection through Impl::Close, without the hook that Disconnect calls.
TFbDatabase::~TFbDatabase() = default;

QString TFbDatabase::DatabaseName() const
{
    return m_impl->name;
}
void TFbDatabase::SetDatabaseName(const QString &name)
{
    m_impl->name = name;
}
QString TFbDatabase::UserName() const
{
    return m_impl->user;
}
void TFbDatabase::SetUserName(const QString &user)
{
    m_impl->user = user;
}
void TFbDatabase::SetPassword(const QString &password)
{
    m_impl->password = password;
}
int TFbDatabase::ConnectTimeout() const
{
    return m_impl->connectTimeout;
}
void TFbDatabase::SetConnectTimeout(int seconds)
{
    m_impl->connectTimeout = std::max(0, seconds);
}
void TFbDatabase::CopyConnectionParams(const TFbDatabase &other)
{
    // Takes over what Connect needs; tag, hook and an open connection stay as they are.
    m_impl->name = other.m_impl->name;
    m_impl->user = other.m_impl->user;
    m_impl->password = other.m_impl->password;
    m_impl->connectTimeout = other.m_impl->connectTimeout;
}
void TFbDatabase::SetBeforeDisconnect(Hook hook)
{
    m_impl->beforeDisconnect = std::move(hook);
}
int TFbDatabase::Tag() const
{
    return m_impl->tag;
}
void TFbDatabase::SetTag(int tag)
{
    m_impl->tag = tag;
}
bool TFbDatabase::Connected() const
{
    return bool(m_impl->attachment);
}
bool TFbDatabase::IsRemoteName() const
{
    return SplitServer(m_impl->name).remote;
}

void TFbDatabase::Connect()
{
    if (m_impl->attachment)
        return;
    const TServerName server = SplitServer(m_impl->name);
    if (!server.remote)
        FbPrepareEmbeddedEnvironment();
    TDpb dpb;
    FillCommon(dpb, *m_impl, server.remote);
    const QByteArray name = m_impl->name.toUtf8();
    const auto attach = [name](const unsigned char *dpbBuffer, unsigned dpbLength) {
        TStatus status;
        Firebird::IAttachment *attachment =
            FbClient::Dispatcher()->attachDatabase(&status, name.constData(), dpbLength, dpbBuffer);
        status.Check();
        return attachment;
    };
    if (!server.remote) {
        m_impl->attachment.Reset(attach(dpb.Buffer(), dpb.Length()));
        return;
    }
    // The probe's limit in seconds never exceeds 5: a timeout of 3 gives 3, while 30 and 0 both
    // give 5.
    const int limit = m_impl->connectTimeout > 0 ? std::min(m_impl->connectTimeout, 5) : 5;
    // Copied because an abandoned attach can still read the block after Connect has raised and dpb
    // is gone.
    const QByteArray dpbBytes(reinterpret_cast<const char *>(dpb.Buffer()), int(dpb.Length()));
    m_impl->attachment.Reset(AttachRemote(server, limit * 1000, [attach, dpbBytes] {
        return attach(reinterpret_cast<const unsigned char *>(dpbBytes.constData()),
                      unsigned(dpbBytes.size()));
    }));
    // Set only after success, so a failed connect leaves no remote mark behind.
    m_impl->remote = true;
    m_impl->serverName = server.host;
}

void TFbDatabase::CreateDatabase(int pageSize)
{
    if (m_impl->attachment)
        FbClient::ThrowClientError(QStringLiteral("The database is connected already."));
    if (SplitServer(m_impl->name).remote)
        FbClient::ThrowClientError(QStringLiteral("Only local databases can be created."));
    FbPrepareEmbeddedEnvironment();
    TDpb dpb;
    FillCommon(dpb, *m_impl, false);
    dpb.Int(isc_dpb_page_size, pageSize).Bytes(isc_dpb_set_db_charset, "WIN1251");
    TStatus status;
    const QByteArray name = m_impl->name.toUtf8();
    m_impl->attachment = FbChecked(
        status,
        FbClient::Dispatcher()->createDatabase(&status, name.constData(), dpb.Length(), dpb.Buffer()));
}

void TFbDatabase::Disconnect()
{
    if (!m_impl->attachment)
        return;
    // Runs while still connected, so the hook can use the database.
    if (m_impl->beforeDisconnect)
        m_impl->beforeDisconnect(*this);
    m_impl->Close();
}

void TFbDatabase::DropDatabase()
{
    Firebird::IAttachment *attachment = m_impl->Attachment();
    m_impl->ReleaseDependents();
    TStatus status;
    attachment->dropDatabase(&status);
    m_impl->attachment.EndedBy(status);
    // A database that could not be dropped is left detached.
    if (status.Failed()) {
        // Taken before Close, so the caller gets the reason of the failed drop.
        const EFbError error = status.ToError();
        m_impl->Close();
        throw error;
    }
}

bool TFbDatabase::IsReadOnly() const
{
    Firebird::IAttachment *attachment = m_impl->Attachment();
    const unsigned char items[] = {isc_info_db_read_only, isc_info_end};
    unsigned char buffer[32] = {};
    TStatus status;
    FbCall(m_impl.get(), [&] { attachment->getInfo(&status, sizeof items, items, sizeof buffer, buffer); });
    status.Check();
    // A reply that does not start with the item counts as writable.
    if (buffer[0] != isc_info_db_read_only)
        return false;
    // The reply is the item, a two-byte length and the value, both low byte first: after the item,
    // 1 0 1 means length 1 and value 1, so read-only.
    const int length = buffer[1] | (buffer[2] << 8);
    int value = 0;
    for (int i = length - 1; i >= 0; --i)
        value = (value << 8) | buffer[3 + i];
    return value != 0;
}

bool TFbDatabase::Ping() const
{
    if (!m_impl->attachment)
        return false;
    TStatus status;
    FbCall(m_impl.get(), [&] { m_impl->attachment->ping(&status); });
    return !status.Failed();
}

void TFbDatabase::CancelOperation()
{
    if (!m_impl->attachment)
        return;
    // Straight, not through the call thread: the call to stop may be the
    // one that thread is waiting in. Nothing to stop is no failure.
    TStatus status;
    // fb_cancel_raise ends only the running call with an error; the connection stays usable,
    // unlike after fb_cancel_abort.
    m_impl->attachment->cancelOperation(&status, fb_cancel_raise);
}

void TFbDatabase::ExecuteImmediate(const QString &sql, TFbTransaction *transaction)
{
    Firebird::IAttachment *attachment = m_impl->Attachment();
    const QByteArray text = FbEncodeText(sql);
    const auto run = [&](Firebird::ITransaction *handle) {
        TStatus status;
        FbCall(m_impl.get(), [&] {
            attachment->execute(&status, handle, 0, text.constData(), FbClient::SqlDialect, nullptr, nullptr,
                                nullptr, nullptr);
        });
        status.Check();
    };
    if (transaction) {
        // The caller's transaction is neither committed nor rolled back here.
        run(transaction->GetImpl().Handle());
        return;
    }
    // Commit is reached only when the statement succeeded, because run raises otherwise.
    TFbTransaction own(*this, TFbTransaction::Mode::Write);
    run(own.GetImpl().Handle());
    own.Commit();
}
