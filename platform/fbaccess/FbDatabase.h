// A connection to one Firebird database.
#pragma once

#include <QString>

#include <functional>
#include <memory>

class TFbTransaction;

// One attachment. A name without a server part ("/data/cat.fdb") opens the
// file through the embedded engine; "server:path" (also "server/port:path")
// goes to a Firebird server through the remote provider, after a short TCP
// probe of the server's port so an unreachable host fails in seconds rather
// than minutes. Every attachment uses lc_ctype WIN1251 and SQL dialect 3.
//
// Transactions and queries are created on a database and must not outlive
// it. Disconnect() ends every active transaction of the attachment (rolling
// back) and releases every prepared statement; they work again after the
// next Connect().
class TFbDatabase {
public:
    using Hook = std::function<void(TFbDatabase &)>;

    TFbDatabase();
    // Closes the attachment without running the before-disconnect hook and
    // without raising: call Disconnect() first for an orderly close.
    ~TFbDatabase();
    TFbDatabase(const TFbDatabase &) = delete;
    TFbDatabase &operator=(const TFbDatabase &) = delete;

    QString DatabaseName() const;
    void SetDatabaseName(const QString &name);
    QString UserName() const;
    void SetUserName(const QString &user);
    void SetPassword(const QString &password);
    // Seconds the client waits for a remote server (also the TCP probe's
    // limit, at most 5 s); 0 means the client's default.
    int ConnectTimeout() const;
    void SetConnectTimeout(int seconds);
    // Takes the name, user, password and time-out of another database, for
    // a second attachment to the same catalogue (the password is never read
    // out of a database object).
    void CopyConnectionParams(const TFbDatabase &other);

    // Opens the attachment; raises EFbError and stays disconnected on failure.
    void Connect();
    // Runs the before-disconnect hook while still connected, then closes the
    // attachment. When the hook raises, the error propagates and the
    // database stays connected. Does nothing when not connected.
    void Disconnect();
    bool Connected() const;

    // Called by Disconnect() before the attachment closes.
    void SetBeforeDisconnect(Hook hook);

    // A free integer for the owner (the catalogue keeps its remote mark here).
    int Tag() const;
    void SetTag(int tag);

    // True when the database name carries a server part.
    bool IsRemoteName() const;
    // True when the connected database is read-only (its mode, not the
    // user's rights). Raises when not connected.
    bool IsReadOnly() const;
    // Whether the connection still answers (false when not connected or lost).
    bool Ping() const;
    // Called from another thread while this attachment runs a statement:
    // asks the engine to stop it, and the call running it raises EFbError
    // with FbCodes::Cancelled. Returns at once; does nothing when the
    // attachment is idle or not connected. The caller keeps the attachment
    // from being opened or closed meanwhile.
    void CancelOperation();

    // Runs one statement that takes no parameters and returns no rows
    // (DDL, PSQL bodies: the text is passed unchanged). Without a
    // transaction it runs in its own write transaction, committed at once.
    void ExecuteImmediate(const QString &sql, TFbTransaction *transaction = nullptr);

    // Creates a new database file through the embedded engine (default
    // character set WIN1251, dialect 3) and leaves this object connected to it.
    // Raises when the file exists or cannot be made.
    void CreateDatabase(int pageSize = 8192);
    // Deletes the connected database (tests); the object is disconnected after.
    void DropDatabase();

    // The layer's own parts meet through this.
    class Impl;
    Impl &GetImpl() const { return *m_impl; }

private:
    std::unique_ptr<Impl> m_impl;
};

// The embedded engine keeps its lock files in FIREBIRD_LOCK (default
// /tmp/firebird, owned by whoever made it first). Points it at a private
// per-user folder unless it is set already; runs by itself before the first
// embedded attach, callable earlier.
void FbPrepareEmbeddedEnvironment();

// The client library closes every connection when the process gets SIGINT or
// SIGTERM (with the embedded engine too). A program that ends itself on
// them calls this: the library then leaves the connections open and calls
// onSignal (from a thread of its own; it must only hand the request on, as
// a signal handler would). None gives the library its way back.
void FbKeepConnectionsOnSignals(void (*onSignal)());

// How the GUI thread waits for a remote server. Its calls run on a thread
// of their own while the windows keep repainting; once one call has taken
// askAfterMs, serverNotAnswering(server) is asked (none: wait on): true
// waits on for as long again, false closes the connection, which ends the
// call with a network error. waiting(true) and waiting(false) bracket each
// such wait (and the question's absence), for a busy cursor.
struct TFbServerWait {
    int askAfterMs = 30000;
    std::function<bool(const QString &server)> serverNotAnswering;
    std::function<void(bool waiting)> waiting;
};
void FbSetServerWait(TFbServerWait wait);
TFbServerWait FbServerWait();
