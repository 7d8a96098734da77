// The quick look whether a database server answers.
#include "ServerProbe.h"

#include <TestPrinters.h>

#include <gtest/gtest.h>

#include <QTcpServer>

// The port follows a slash and 3050 stands in when none is usable: an unknown service name and
// 99999, which is above the 16-bit limit of 65535, both fall back to it. Brackets around an IPv6
// address and blanks around the name are dropped.
TEST(ServerProbe, ParsesTheClientLibrarysServerForms)
{
    struct Case {
        const char *server;
        const char *host;
        quint16 port;
    };
    const Case cases[] = {
        {"catalog.example", "catalog.example", 3050},
        {"10.0.0.5/3051", "10.0.0.5", 3051},
        {"[::1]", "::1", 3050},
        {"[fe80::1]/4000", "fe80::1", 4000},
        {"host/no-such-service-name", "host", 3050},
        {"host/99999", "host", 3050},
        {" localhost ", "localhost", 3050},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.server);
        const ServerProbe::TAddress address = ServerProbe::ParseServer(QString::fromUtf8(c.server));
        EXPECT_EQ(address.Host, QString::fromUtf8(c.host));
        EXPECT_EQ(address.Port, c.port);
    }
}

TEST(ServerProbe, AListeningPortAnswersAndAClosedOneDoesNot)
{
    // No port is given to listen(), so the system picks a free one.
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    // Read while the server still listens, because serverPort() gives 0 after close().
    const quint16 port = server.serverPort();
    EXPECT_TRUE(ServerProbe::Reachable(QStringLiteral("127.0.0.1/%1").arg(port), 5000));
    server.close();
    EXPECT_FALSE(ServerProbe::Reachable(QStringLiteral("127.0.0.1/%1").arg(port), 5000));
    EXPECT_FALSE(ServerProbe::Reachable(QString(), 5000));
}
