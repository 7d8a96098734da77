// A private Firebird server for tests of remote connections.
#pragma once

#include <QString>

#include <memory>

// One server per test process, on a free port of 127.0.0.1, with a private
// root (configuration, security database with its own SYSDBA password, lock
// folder) in a temporary folder. It opens databases only inside DataDir().
// Started by the first Instance() call, stopped by its PID when the process
// exits (and killed by the kernel if the test process dies first).
class TFbTestServer {
public:
    // Raises std::runtime_error when the server cannot be started.
    static TFbTestServer &Instance();

    ~TFbTestServer();
    TFbTestServer(const TFbTestServer &) = delete;
    TFbTestServer &operator=(const TFbTestServer &) = delete;

    int Port() const { return m_port; }
    // "127.0.0.1/<port>": the server part of a connection.
    QString Server() const;
    // The server part written with the given host name ("localhost/<port>").
    QString Server(const QString &host) const;
    // Server() + ":" + path.
    QString RemoteName(const QString &path) const;
    QString DataDir() const;
    QString User() const { return QStringLiteral("SYSDBA"); }
    // The server process (tests stop and resume it with signals).
    long Pid() const { return m_pid; }
    QString Password() const { return m_password; }

private:
    TFbTestServer();
    void Start();
    void Stop();

    class Root;
    std::unique_ptr<Root> m_root;
    QString m_password;
    int m_port = 0;
    long m_pid = 0;
};
