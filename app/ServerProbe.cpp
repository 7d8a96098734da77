/*
 * Tests whether a server accepts TCP connections before a time limit. Reachable takes host and
 * port from ParseServer, starts a socket and waits until it connects, fails or the deadline
 * passes. The socket's final state alone decides the answer.
 */
#include "ServerProbe.h"

#include <FbWaitLoop.h>
#include <netdb.h>

#include <QTcpSocket>

namespace ServerProbe {

// "db/3051" gives host "db" and port 3051; "[::1]/3051" gives host "::1", the brackets keeping an
// IPv6 address apart from the port. A port that is out of range, such as 70000, or an unknown
// service name leaves Port at its initial value.
TAddress ParseServer(const QString &server)
{
    TAddress address;
    QString host = server.trimmed();
    QString port;
    if (host.startsWith(u'[')) {
        const qsizetype close = host.indexOf(u']');
        if (close > 0) {
            const QString rest = host.mid(close + 1);
            if (rest.startsWith(u'/'))
                port = rest.mid(1);
            host = host.mid(1, close - 1);
        }
    } else if (const qsizetype slash = host.indexOf(u'/'); slash >= 0) {
        port = host.mid(slash + 1);
        host.truncate(slash);
    }
    address.Host = host;
    if (port.isEmpty())
        return address;
    bool isNumber = false;
    const uint number = port.toUInt(&isNumber);
    if (isNumber && number > 0 && number <= 65535) {
        address.Port = static_cast<quint16>(number);
    } else if (!isNumber) {
        const QByteArray name = port.toLatin1();
        // s_port is in network byte order, hence ntohs.
        if (const servent *entry = ::getservbyname(name.constData(), "tcp"))
            address.Port = ntohs(static_cast<uint16_t>(entry->s_port));
    }
    return address;
}

bool Reachable(const QString &server, int timeoutMs)
{
    const TAddress address = ParseServer(server);
    if (address.Host.isEmpty())
        return false;
    QTcpSocket socket;
    TFbWaitLoop wait;
    QObject::connect(&socket, &QTcpSocket::connected, &wait, [&wait] { wait.Quit(); });
    QObject::connect(&socket, &QTcpSocket::errorOccurred, &wait, [&wait] { wait.Quit(); });
    const QDeadlineTimer deadline(timeoutMs);
    socket.connectToHost(address.Host, address.Port);
    // An attempt that is already settled sends no further signal to end the wait, so it is
    // skipped.
    if (socket.state() != QAbstractSocket::ConnectedState
        && socket.state() != QAbstractSocket::UnconnectedState)
        wait.Exec(deadline);
    const bool reachable = socket.state() == QAbstractSocket::ConnectedState;
    socket.abort();
    return reachable;
}

} // namespace ServerProbe
