/*
 * Runs a Firebird server as a child process and ends it when the process destroys its static
 * objects. The constructor makes the private root and a password, then Start() fills the root,
 * writes firebird.conf, has isql-fb create the security database and only then forks the server.
 * Start() returns once a TCP connection to the chosen port succeeds; failures it detects are
 * raised as std::runtime_error through Fail(). Start() and Stop() share m_pid, which is above zero
 * only while a child is left to be ended and reaped.
 */
#include "FbTestServer.h"

#include "FbTestSockets.h"
#include "TestRun.h"

#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>

#include <csignal>
#include <stdexcept>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>

namespace {

const QString FirebirdLib = QStringLiteral("/usr/lib/x86_64-linux-gnu/firebird/3.0");
const QString ServerBinary = QStringLiteral("/usr/sbin/firebird");
const QString SecuritySql = QStringLiteral("/usr/share/firebird/3.0/security.sql");
const QString Isql = QStringLiteral("/usr/bin/isql-fb");

[[noreturn]] void Fail(const QString &what)
{
    throw std::runtime_error(QString(QStringLiteral("test server: ") + what).toStdString());
}

// Probes the port by opening a connection and closing it at once, without sending a byte. A
// refused connection is the normal answer while the server is still starting.
bool Accepts(int port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(quint16(port));
    const bool ok = fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
    if (fd >= 0)
        ::close(fd);
    return ok;
}

// A short write counts as a failure too. QFile's destructor closes the file, so other processes
// can read the content once this returns.
void WriteFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        Fail(QStringLiteral("cannot write ") + path);
}

void CopyFile(const QString &from, const QString &to)
{
    if (!QFile::copy(from, to))
        Fail(QStringLiteral("cannot copy ") + from);
}

} // namespace

// The server's private root: configuration, plug-ins, character sets
// (a real copy: a linked one is not found), messages, security database,
// lock folder and the data folder it may open.
class TFbTestServer::Root {
public:
    Root() : dir(QDir::tempPath() + QStringLiteral("/catalog-fbserver-XXXXXX"))
    {
        if (!dir.isValid())
            Fail(QStringLiteral("cannot make its root folder"));
    }

    QString Path(const QString &name) const { return dir.filePath(name); }

    QTemporaryDir dir;
};

TFbTestServer &TFbTestServer::Instance()
{
    // A local static is built by the first caller, and C++ makes other threads wait for it. If the
    // constructor throws, the next call tries again.
    static TFbTestServer server;
    return server;
}

TFbTestServer::TFbTestServer() : m_root(std::make_unique<Root>())
{
    // The number is written in base 16, so 255 would give "tff". Only letters and digits occur,
    // which lets init.sql put the password between quotes without escaping.
    m_password = QStringLiteral("t%1").arg(QRandomGenerator::system()->generate64(), 0, 16);
    Start();
}

TFbTestServer::~TFbTestServer()
{
    // The body runs before m_root is destroyed, so the server has ended by the time QTemporaryDir
    // removes its folder.
    Stop();
}

QString TFbTestServer::Server() const
{
    return Server(QStringLiteral("127.0.0.1"));
}
QString TFbTestServer::Server(const QString &host) const
{
    return host + QStringLiteral("/%1").arg(m_port);
}
QString TFbTestServer::RemoteName(const QString &path) const
{
    return Server() + u':' + path;
}
QString TFbTestServer::DataDir() const
{
    return m_root->Path(QStringLiteral("data"));
}

void TFbTestServer::Start()
{
    const Root &root = *m_root;
    QDir dir(root.dir.path());
    for (const char *sub : {"intl", "plugins", "data", "lock"})
        if (!dir.mkpath(QString::fromLatin1(sub)))
            Fail(QStringLiteral("cannot make its folders"));
    CopyFile(FirebirdLib + QStringLiteral("/intl/libfbintl.so"),
             root.Path(QStringLiteral("intl/libfbintl.so")));
    CopyFile(FirebirdLib + QStringLiteral("/intl/fbintl.conf"),
             root.Path(QStringLiteral("intl/fbintl.conf")));
    CopyFile(FirebirdLib + QStringLiteral("/plugins.conf"), root.Path(QStringLiteral("plugins.conf")));
    QFile::link(FirebirdLib + QStringLiteral("/firebird.msg"), root.Path(QStringLiteral("firebird.msg")));
    const QDir plugins(FirebirdLib + QStringLiteral("/plugins"));
    for (const QString &name : plugins.entryList(QDir::Files))
        QFile::link(plugins.filePath(name), root.Path(QStringLiteral("plugins/") + name));

    // The port is chosen before the configuration is written, because firebird.conf, Accepts() and
    // Server() must all use the same number.
    m_port = FbTestUnusedPort();
    const QString security = root.Path(QStringLiteral("security3.fdb"));
    // The first arg() fills %1 with the port. The call with two strings then fills %2 and %3 in
    // one pass, so a percent sign in a path is not taken for a placeholder.
    WriteFile(root.Path(QStringLiteral("firebird.conf")),
              QStringLiteral("RemoteServicePort = %1\n"
                             "RemoteBindAddress = 127.0.0.1\n"
                             "SecurityDatabase = %2\n"
                             "AuthServer = Srp\n"
                             "AuthClient = Srp\n"
                             "UserManager = Srp\n"
                             "ServerMode = Super\n"
                             "DatabaseAccess = Restrict %3\n")
                  .arg(m_port)
                  .arg(security, DataDir())
                  .toUtf8());

    QFile sql(SecuritySql);
    if (!sql.open(QIODevice::ReadOnly))
        Fail(QStringLiteral("cannot read ") + SecuritySql);
    const QString init = root.Path(QStringLiteral("init.sql"));
    // The create statement comes first so that the stock script runs inside the new database.
    // SYSDBA is made last, with the Srp plug-in that firebird.conf names for logins and user
    // management.
    WriteFile(init,
              QByteArray("create database '") + QFile::encodeName(security) + "';\n" + sql.readAll()
                  + "\ncreate or alter user SYSDBA password '" + m_password.toLatin1()
                  + "' using plugin Srp;\ncommit;\n");

    // isql gets the same FIREBIRD and FIREBIRD_LOCK values as the server below, so both work with
    // this root and its lock folder.
    const TTestRun isql = TestRunProgram(
        Isql,
        {QStringLiteral("-q"), QStringLiteral("-user"), QStringLiteral("SYSDBA"), QStringLiteral("-i"), init},
        60000,
        {QStringLiteral("FIREBIRD=") + root.dir.path(),
         QStringLiteral("FIREBIRD_LOCK=") + root.Path(QStringLiteral("lock"))});
    // The file must exist as well: an exit code of 0 without a database is still a failure.
    if (isql.exitCode != 0 || !QFile::exists(security))
        Fail(QStringLiteral("making the security database failed: ") + QString::fromLocal8Bit(isql.output));

    // The strings are built before the fork, so the child only hands over finished pointers.
    // putenv() keeps the pointer instead of copying the text, so the arrays must live until
    // execv().
    const QByteArray binary = QFile::encodeName(ServerBinary);
    const QByteArray rootEnv = "FIREBIRD=" + QFile::encodeName(root.dir.path());
    const QByteArray lockEnv = "FIREBIRD_LOCK=" + QFile::encodeName(root.Path(QStringLiteral("lock")));
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid < 0)
        Fail(QStringLiteral("fork failed"));
    if (pid == 0) {
        // The server dies with the test process, however that ends.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        // The death signal covers only a parent that dies after prctl(). If the parent went
        // earlier, the child has already been given another parent, and it leaves here.
        if (::getppid() != parent)
            ::_exit(1);
        ::putenv(const_cast<char *>(rootEnv.constData()));
        ::putenv(const_cast<char *>(lockEnv.constData()));
        char *const argv[] = {const_cast<char *>(binary.constData()), nullptr};
        ::execv(binary.constData(), argv);
        ::_exit(127);
    }
    m_pid = pid;
    // Up to 200 probes with pauses of 50 ms give the server about 10 seconds to listen.
    for (int i = 0; i < 200; ++i) {
        if (Accepts(m_port))
            return;
        int status = 0;
        // A child that has already ended is reaped here, which spares the rest of the wait. m_pid
        // goes back to 0 because the PID no longer belongs to this object.
        if (::waitpid(pid, &status, WNOHANG) == pid) {
            m_pid = 0;
            Fail(QStringLiteral("the server ended at start-up"));
        }
        QThread::msleep(50);
    }
    // The destructor does not run when the constructor throws, so the child has to be stopped
    // before Fail().
    Stop();
    Fail(QStringLiteral("the server does not listen"));
}

void TFbTestServer::Stop()
{
    if (m_pid <= 0)
        return;
    const pid_t pid = pid_t(m_pid);
    // Clearing m_pid first makes a second call do nothing.
    m_pid = 0;
    ::kill(pid, SIGTERM);
    // SIGTERM gets about 5 seconds (100 rounds of 50 ms) to work. SIGKILL then also ends a server
    // that a test left suspended, and the last waitpid() blocks until it is reaped.
    for (int i = 0; i < 100; ++i) {
        int status = 0;
        if (::waitpid(pid, &status, WNOHANG) == pid)
            return;
        QThread::msleep(50);
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
}
