// Attaching local files and remote databases, the mapped error codes, the
// before-disconnect hook and the database's mode.
#include "FbAccess.h"
#include "FbTestDatabase.h"
#include "FbTestServer.h"
#include "FbTestSockets.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

namespace {

// Tests one connection's life on real files: opening, refusal, the hook, closing and opening
// again. Open fills in the name, user and password before it connects, since Connect takes no
// arguments. RemoteProtocol then asks the engine how the attachment was really made.
// TFbTestDatabase supplies the file and a second view of it, so a test can check from outside what
// the connection under test did. The failing connects share one test body and differ only in their
// ErrorCase.
void Open(TFbDatabase &db, const QString &name, const QString &password = {})
{
    db.SetDatabaseName(name);
    db.SetUserName(QStringLiteral("SYSDBA"));
    db.SetPassword(password);
    db.Connect();
}

// The engine leaves mon$remote_protocol NULL for an attachment made without a network, so the
// result is an invalid QVariant locally and "TCPv4" through the server. The filter on
// current_connection matters because other attachments to the same file have rows here too.
QVariant RemoteProtocol(TFbDatabase &db)
{
    TFbTransaction read(db, TFbTransaction::Mode::Read);
    TFbQuery q(
        db, read,
        QStringLiteral(
            "select mon$remote_protocol from mon$attachments where mon$attachment_id = current_connection"));
    q.Exec();
    return q.Fields(0).AsVariant();
}

TEST(FbDatabase, LocalFileOpensThroughTheEmbeddedEngine)
{
    TFbTestDatabase file;
    TFbDatabase db;
    Open(db, file.Path());
    EXPECT_TRUE(db.Connected());
    EXPECT_FALSE(db.IsRemoteName());
    EXPECT_FALSE(RemoteProtocol(db).isValid());
    EXPECT_FALSE(db.IsReadOnly());
    EXPECT_TRUE(db.Ping());

    // Lock files go to a private folder, not the shared /tmp/firebird.
    const QString lock = qEnvironmentVariable("FIREBIRD_LOCK");
    // Stops the test here, because QDir takes an empty path for the current folder and the last
    // comparison would then pass without proving anything.
    ASSERT_FALSE(lock.isEmpty());
    EXPECT_TRUE(QFileInfo(lock).isDir());
    EXPECT_NE(QDir(lock).absolutePath(), QStringLiteral("/tmp/firebird"));
    db.Disconnect();
    EXPECT_FALSE(db.Connected());
    EXPECT_FALSE(db.Ping());
}

TEST(FbDatabase, RemoteNameGoesThroughTheServerAndKeepsCyrillic)
{
    TFbTestServer &server = TFbTestServer::Instance();
    // Created in the server's data folder, as it is the server process that has to open the path.
    TFbTestDatabase file(server.DataDir());
    // The letters ё and Ё lie apart from the rest of the Russian alphabet in Windows-1251, so they
    // catch a conversion that only shifts one range.
    const QString text = QStringLiteral("Сцепление в сборе ёЁ");
    int id = 0;
    // A system may resolve localhost to an IPv6 address too; both spellings are expected to end up
    // on IPv4.
    for (const QString &host : {QStringLiteral("127.0.0.1"), QStringLiteral("localhost")}) {
        TFbDatabase db;
        Open(db, server.Server(host) + u':' + file.Path(), server.Password());
        EXPECT_TRUE(db.IsRemoteName());
        EXPECT_EQ(RemoteProtocol(db).toString(), QStringLiteral("TCPv4"));
        TFbTransaction write(db, TFbTransaction::Mode::Write);
        TFbQuery insert(db, write,
                        QStringLiteral("insert into dicgroup (id_dicgroup, name) values (:id, :name)"));
        // The file outlives the loop, so the first host writes row 1 and the second row 2, and
        // each select finds the row sent over its own connection.
        insert.SetParam(QStringLiteral("id"), ++id);
        insert.SetParam(QStringLiteral("name"), text);
        insert.Exec();
        write.Commit();
        TFbTransaction read(db, TFbTransaction::Mode::Read);
        TFbQuery select(db, read, QStringLiteral("select name from dicgroup where id_dicgroup = :id"));
        select.SetParam(QStringLiteral("id"), id);
        select.Exec();
        EXPECT_EQ(select.FieldByName(QStringLiteral("NAME")).AsString(), text);
        db.Disconnect();
    }
}

// The database name is a function so that starting the server or picking a port waits until the
// case runs, not while the cases are registered. The code is the one that EFbError must carry.
struct ErrorCase {
    const char *name;
    std::function<QString()> database;
    bool rightPassword;
    long code;
};

class FbConnectError : public ::testing::TestWithParam<ErrorCase> { };

TEST_P(FbConnectError, CarriesTheFirebirdCodeAndLeavesTheDatabaseClosed)
{
    const ErrorCase &c = GetParam();
    TFbDatabase db;
    db.SetConnectTimeout(5);
    try {
        Open(db, c.database(),
             c.rightPassword ? TFbTestServer::Instance().Password() : QStringLiteral("wrong"));
        // FAIL returns from the test, so the check after the catch block is reached only when the
        // connect was refused.
        FAIL() << "connected";
    } catch (const EFbError &e) {
        EXPECT_TRUE(e.IsDatabaseError());
        EXPECT_EQ(e.Code(), c.code) << e.Message().toStdString();
        EXPECT_FALSE(e.Message().isEmpty());
    }
    EXPECT_FALSE(db.Connected());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FbConnectError,
    ::testing::Values(
        ErrorCase {"NothingListening",
                   [] { return QStringLiteral("127.0.0.1/%1:/tmp/catalog.fdb").arg(FbTestUnusedPort()); },
                   false, FbCodes::NetworkError},
        ErrorCase {"UnknownHost", [] { return QStringLiteral("no-such-host.invalid:/tmp/catalog.fdb"); },
                   false, FbCodes::NetworkError},
        ErrorCase {"MissingLocalFile", [] { return QStringLiteral("/nonexistent-folder/catalog.fdb"); },
                   false, FbCodes::IoError},
        ErrorCase {"MissingRemoteFile",
                   [] {
                       // The folder exists and the password is right, which leaves the missing
                       // file as the only reason to fail.
                       TFbTestServer &server = TFbTestServer::Instance();
                       return server.RemoteName(server.DataDir() + QStringLiteral("/missing.fdb"));
                   },
                   true, FbCodes::IoError},
        ErrorCase {"WrongPassword",
                   [] {
                       // Static, because the connect happens after this lambda has returned and
                       // the helper must still exist then.
                       static TFbTestDatabase file(TFbTestServer::Instance().DataDir());
                       file.Close();
                       return TFbTestServer::Instance().RemoteName(file.Path());
                   },
                   false, FbCodes::LoginRefused}),
    [](const ::testing::TestParamInfo<ErrorCase> &info) { return std::string(info.param.name); });

TEST(FbDatabase, HookRunsOnceBeforeDisconnectingWhileStillConnected)
{
    TFbTestDatabase file;
    TFbDatabase db;
    int runs = 0;
    bool connectedInHook = false;
    db.SetBeforeDisconnect([&](TFbDatabase &hooked) {
        ++runs;
        connectedInHook = hooked.Connected();
        // Writing from the hook proves more than the Connected flag: the attachment still has to
        // carry out a statement.
        hooked.ExecuteImmediate(QStringLiteral("insert into dicgroup (id_dicgroup) values (1)"));
    });
    Open(db, file.Path());
    db.Disconnect();
    db.Disconnect(); // not connected: no second run
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(connectedInHook);
    // Read through the helper, not through db: the one row shows that the hook's insert was
    // committed before the connection closed.
    EXPECT_EQ(file.Value(QStringLiteral("select count(*) from dicgroup")).toInt(), 1);
}

TEST(FbDatabase, FailingHookKeepsTheConnectionAndDestructorSkipsTheHook)
{
    TFbTestDatabase file;
    int runs = 0;
    {
        TFbDatabase db;
        db.SetBeforeDisconnect([&](TFbDatabase &) {
            // Counted before the throw, so the failed Disconnect leaves 1 and a second run from
            // the destructor would make it 2.
            ++runs;
            throw EFbError(EFbError::Kind::Client, QStringLiteral("hook failed"));
        });
        Open(db, file.Path());
        EXPECT_THROW(db.Disconnect(), EFbError);
        EXPECT_TRUE(db.Connected());
    } // destroyed connected: closes without the hook and without raising
    EXPECT_EQ(runs, 1);
}

// The query and the transaction outlive the attachment they were used on. Disconnecting makes both
// inactive, Exec raises while there is no connection, and after Connect the same two objects work
// again without being rebuilt.
TEST(FbDatabase, DisconnectReleasesStatementsThatPrepareAgainAfterReconnecting)
{
    TFbTestDatabase file;
    file.LoadSample();
    TFbDatabase db;
    Open(db, file.Path());
    TFbTransaction read(db, TFbTransaction::Mode::Read);
    TFbQuery q(db, read, QStringLiteral("select count(*) from dictree"));
    q.Exec();
    EXPECT_TRUE(q.Prepared());
    db.Disconnect();
    EXPECT_FALSE(q.Prepared());
    EXPECT_FALSE(read.Active());
    EXPECT_THROW(q.Exec(), EFbError);
    db.Connect();
    q.Exec();
    EXPECT_EQ(q.Fields(0).AsInteger(), 8);
}

TEST(FbDatabase, ReadOnlyFileIsReported)
{
    TFbTestDatabase file;
    // Set before db attaches, so that the mode is already in the file when IsReadOnly asks for it.
    file.SetReadOnly(true);
    TFbDatabase db;
    Open(db, file.Path());
    EXPECT_TRUE(db.IsReadOnly());
    EXPECT_THROW(db.ExecuteImmediate(QStringLiteral("insert into dicgroup (id_dicgroup) values (1)")),
                 EFbError);
}

TEST(FbDatabase, CreateDatabaseRefusesAnExistingFile)
{
    TFbTestDatabase file;
    // Closed first so that the helper's own attachment does not write to the file between the two
    // size readings.
    file.Close();
    const qint64 size = QFileInfo(file.Path()).size();
    TFbDatabase db;
    db.SetDatabaseName(file.Path());
    db.SetUserName(QStringLiteral("SYSDBA"));
    EXPECT_THROW(db.CreateDatabase(), EFbError);
    EXPECT_FALSE(db.Connected());
    // An unchanged size shows that the refusal came before the existing file was overwritten.
    EXPECT_EQ(QFileInfo(file.Path()).size(), size);
}

} // namespace
