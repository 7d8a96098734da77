// A TCP relay in front of the test server, as a network between a
// workstation and the catalogue's server: it delays what passes and counts
// the round trips and bytes of every connection made through it.
#pragma once

#include <QString>

#include <chrono>
#include <memory>

class TFbDatabase;

// Listens on a free port of 127.0.0.1 and forwards every connection to the
// target port (by default the TFbTestServer's, started on first use). Each
// direction holds what it forwards for the delay given, so a call that
// waits for the server's answer takes at least twice the delay.
//
// A round trip is a client packet that follows a server packet on the same
// connection (the first packet of a connection counts as one): a client
// that sends several requests before it waits pays one. Counts add up over
// all connections; a test reads them after the calls it measures return.
class TFbTestRelay {
public:
    struct TCounts {
        int roundTrips = 0;
        long long bytesToServer = 0;
        long long bytesToClient = 0;
    };

    // Raises std::runtime_error when the relay cannot listen.
    explicit TFbTestRelay(std::chrono::milliseconds delayEachWay = {});
    TFbTestRelay(int targetPort, std::chrono::milliseconds delayEachWay);
    // Closes the listener and every connection through it.
    ~TFbTestRelay();
    TFbTestRelay(const TFbTestRelay &) = delete;
    TFbTestRelay &operator=(const TFbTestRelay &) = delete;

    int Port() const;
    // "127.0.0.1/<port>": the server part of a connection through the relay.
    QString Server() const;
    // Server() + ":" + path (a path inside TFbTestServer::DataDir()).
    QString RemoteName(const QString &path) const;
    // Connects db to the test server's database at path through the relay,
    // as the test server's SYSDBA.
    void Attach(TFbDatabase &db, const QString &path) const;

    // Applies to what arrives from now on.
    void SetDelay(std::chrono::milliseconds delayEachWay);

    TCounts Counts() const;
    void ResetCounts();
    // Counts() since the last reset, and resets.
    TCounts TakeCounts();

private:
    class Loop;
    std::unique_ptr<Loop> m_loop;
};
