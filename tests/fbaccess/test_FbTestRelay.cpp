// The relay of the test support: what it counts and how it delays, first
// against an echo listener (exact counts), then in front of the test server.
#include "FbDatabase.h"
#include "FbQuery.h"
#include "FbTestDatabase.h"
#include "FbTestRelay.h"
#include "FbTestServer.h"
#include "FbTransaction.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

using namespace std::chrono_literals;

namespace {

// Drives a relay from the client side and compares its counters with traffic of a known size. The
// echo thread returns the bytes it receives, so both directions must show equal totals and one
// exchange is one round trip. TakeCounts also starts the counters from zero again, which lets each
// step be judged on its own. For the database connection the sizes are not known in advance, so
// there the checks ask only for more than zero, except for a ping, which must cost exactly one
// round trip.
sockaddr_in Loopback(int port)
{
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(quint16(port));
    return address;
}

// Answers one connection by sending back what it reads.
class TEcho {
public:
    TEcho()
    {
        m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
        // Port 0 lets the system pick a free port; getsockname then writes the chosen one back
        // into address, so the port can be read only after that call.
        sockaddr_in address = Loopback(0);
        socklen_t length = sizeof address;
        ::bind(m_listener, reinterpret_cast<sockaddr *>(&address), sizeof address);
        ::listen(m_listener, 1);
        ::getsockname(m_listener, reinterpret_cast<sockaddr *>(&address), &length);
        m_port = ntohs(address.sin_port);
        // Started after listen, so a client that connects before accept runs waits in the backlog
        // instead of being refused.
        m_thread = std::thread([this] {
            const int fd = ::accept(m_listener, nullptr, nullptr);
            char buffer[256];
            for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;)
                ::write(fd, buffer, size_t(n));
            ::close(fd);
        });
    }
    ~TEcho()
    {
        // The thread ends only after a client has connected and its connection has ended, so a
        // test must do both before the echo goes out of scope.
        m_thread.join();
        ::close(m_listener);
    }
    int Port() const { return m_port; }

private:
    int m_listener = -1;
    int m_port = 0;
    std::thread m_thread;
};

// Sends text through fd and reads as many bytes back.
std::string Exchange(int fd, const std::string &text)
{
    ::write(fd, text.data(), text.size());
    std::string back;
    char buffer[256];
    // TCP may deliver the answer in pieces. A closed or failed connection ends the loop with a
    // short text, which the caller's comparison reports.
    while (back.size() < text.size()) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n <= 0)
            break;
        back.append(buffer, size_t(n));
    }
    return back;
}

} // namespace

TEST(FbTestRelay, CountsEachAnsweredRequestAndTheBytesAndDelaysBothWays)
{
    TEcho echo;
    TFbTestRelay relay(echo.Port(), 40ms);
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    const sockaddr_in address = Loopback(relay.Port());
    ASSERT_EQ(::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address), 0);

    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(Exchange(fd, "first"), "first");
    // 40 ms on the way out and 40 ms on the way back. There is no upper limit, since a loaded
    // machine may take longer.
    EXPECT_GE(std::chrono::steady_clock::now() - start, 80ms);
    EXPECT_EQ(Exchange(fd, "second request"), "second request");
    const TFbTestRelay::TCounts counts = relay.TakeCounts();
    EXPECT_EQ(counts.roundTrips, 2);
    // "first" has 5 bytes and "second request" has 14, which makes 19 each way.
    EXPECT_EQ(counts.bytesToServer, 19);
    EXPECT_EQ(counts.bytesToClient, 19);

    relay.SetDelay(0ms);
    EXPECT_EQ(Exchange(fd, "x"), "x");
    EXPECT_EQ(relay.Counts().roundTrips, 1);
    relay.ResetCounts();
    EXPECT_EQ(relay.Counts().bytesToServer, 0);
    ::close(fd);
}

TEST(FbTestRelay, CarriesAFirebirdConnectionAndCountsItsCalls)
{
    TFbTestServer &server = TFbTestServer::Instance();
    TFbTestDatabase file(server.DataDir());
    file.Exec(QStringLiteral("insert into dicgroup (id_dicgroup, name) values (1, 'Двигатель')"));
    file.Close();

    TFbTestRelay relay;
    TFbDatabase db;
    relay.Attach(db, file.Path());
    EXPECT_TRUE(db.IsRemoteName());
    const TFbTestRelay::TCounts attach = relay.TakeCounts();
    EXPECT_GT(attach.roundTrips, 0);
    EXPECT_GT(attach.bytesToServer, 0);
    EXPECT_GT(attach.bytesToClient, 0);

    {
        // The inner scope ends the query and the transaction before the counts are taken, so their
        // closing traffic cannot be added to the ping's.
        TFbTransaction read(db, TFbTransaction::Mode::Read);
        TFbQuery select(db, read, QStringLiteral("select name from dicgroup where id_dicgroup = 1"));
        select.Exec();
        EXPECT_EQ(select.FieldByName(QStringLiteral("NAME")).AsString(), QStringLiteral("Двигатель"));
    }
    EXPECT_GT(relay.TakeCounts().roundTrips, 0);
    EXPECT_TRUE(db.Ping());
    EXPECT_EQ(relay.TakeCounts().roundTrips, 1);
    db.Disconnect();
}
