// A server that stops answering in the middle of a session (its process
// stopped with SIGSTOP) or that accepts the connection but never answers the
// attach: the GUI thread keeps repainting a window, the program is asked
// whether to wait on, and giving up ends the call with an error.
#include <FbAccess.h>
#include <FbTestDatabase.h>
#include <FbTestRepaints.h>
#include <FbTestServer.h>
#include <FbTestSockets.h>
#include <FbWaitLoop.h>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QWidget>

#include <atomic>
#include <chrono>
#include <csignal>
#include <thread>

namespace {

using namespace std::chrono_literals;

// Counts the key presses that reach it.
class TPaintedWindow : public TFbTestRepaints {
public:
    int keys = 0;

protected:
    void keyPressEvent(QKeyEvent *) override { ++keys; }
};

// Resumes the stopped server whatever the test does.
struct TStoppedServer {
    explicit TStoppedServer(long pid) : pid(pid) { ::kill(pid_t(pid), SIGSTOP); }
    ~TStoppedServer() { ::kill(pid_t(pid), SIGCONT); }
    long pid;
};

struct TWaitScope {
    explicit TWaitScope(TFbServerWait wait) { FbSetServerWait(std::move(wait)); }
    ~TWaitScope() { FbSetServerWait({}); }
};

TEST(FbServerWait, AStoppedServerKeepsTheWindowRepaintingUntilTheUserGivesUp)
{
    TFbTestServer &server = TFbTestServer::Instance();
    TFbTestDatabase file(server.DataDir());
    file.Close();
    TFbDatabase db;
    db.SetDatabaseName(server.RemoteName(file.Path()));
    db.SetUserName(server.User());
    db.SetPassword(server.Password());
    db.Connect();
    TFbTransaction read(db, TFbTransaction::Mode::Read);
    TFbQuery query(db, read, QStringLiteral("select count(*) from rdb$relations"));
    query.Exec();
    EXPECT_GT(query.FieldByName(QStringLiteral("COUNT")).AsInteger(), 0);
    query.Close();

    TPaintedWindow window;
    QStringList asked;
    int paintsWhenAsked = 0;
    int busy = 0;
    TFbServerWait policy;
    policy.askAfterMs = 1000;
    policy.serverNotAnswering = [&](const QString &name) {
        asked << name;
        paintsWhenAsked = window.Paints();
        EXPECT_EQ(busy, 0) << "busy while asking";
        return asked.size() < 2; // wait on once, then give up
    };
    policy.waiting = [&busy](bool waiting) { busy += waiting ? 1 : -1; };
    const TWaitScope wait(policy);
    QElapsedTimer elapsed;
    {
        const TStoppedServer stopped(server.Pid());
        // A key pressed while the call is outstanding is dropped.
        FbTestPressEscLater(&window);
        elapsed.start();
        EXPECT_THROW(query.Exec(), EFbError);
    }
    EXPECT_EQ(asked, (QStringList {QStringLiteral("127.0.0.1"), QStringLiteral("127.0.0.1")}));
    EXPECT_GE(elapsed.elapsed(), 2000);
    EXPECT_GT(paintsWhenAsked, 5) << "the window did not repaint while the call waited";
    QCoreApplication::processEvents();
    EXPECT_EQ(window.keys, 0);
    EXPECT_EQ(busy, 0);
    // The connection is closed under the program's feet; it is reported as
    // lost from now on.
    EXPECT_FALSE(db.Ping());
    EXPECT_NO_THROW(db.Disconnect());
}

TEST(FbServerWait, AnAttachThatIsNeverAnsweredFailsWithinTheProbeTime)
{
    const TFbTestSilentPort silent(TFbTestSilentPort::Kind::Accepts);
    TPaintedWindow window;
    TFbDatabase db;
    db.SetDatabaseName(QStringLiteral("127.0.0.1/%1:/data/catalog.fdb").arg(silent.Port()));
    db.SetUserName(QStringLiteral("SYSDBA"));
    db.SetPassword(QStringLiteral("p"));
    QElapsedTimer elapsed;
    elapsed.start();
    try {
        db.Connect();
        FAIL() << "connected to nothing";
    } catch (const EFbError &error) {
        EXPECT_EQ(error.Code(), FbCodes::NetworkError) << error.Message().toStdString();
    }
    EXPECT_LT(elapsed.elapsed(), 10000);
    EXPECT_GT(window.Paints(), 5);
    EXPECT_FALSE(db.Connected());
}

} // namespace
