// A quick look whether a database server answers at all, made before the
// client library attaches: a host that drops packets would otherwise hold the
// attach for minutes. The probe waits in a local event loop, so windows keep
// repainting meanwhile; what the user types meanwhile is dropped.
#pragma once

#include <QString>

namespace ServerProbe {

inline constexpr int DefaultTimeoutMs = 8000;
inline constexpr quint16 DefaultPort = 3050;

struct TAddress {
    QString Host;
    quint16 Port = DefaultPort;
};

// The host and port of a server name in the client library's forms: "host",
// "host/port", "host/service", "[v6-address]" and "[v6-address]/port". A
// service the system does not know leaves the default port.
TAddress ParseServer(const QString &server);

// Whether a TCP connection to the server's port opens within the time-out.
bool Reachable(const QString &server, int timeoutMs = DefaultTimeoutMs);

} // namespace ServerProbe
