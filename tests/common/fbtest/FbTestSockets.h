// Loopback ports for tests of connections that fail: one that nobody listens
// on, and listeners that never answer.
#pragma once

// A port of 127.0.0.1 that nobody listens on at the moment. Raises
// std::runtime_error when no socket can be had.
int FbTestUnusedPort();

// A listening socket on a free port of 127.0.0.1 that never reads.
class TFbTestSilentPort {
public:
    enum class Kind {
        // The connection is taken into the listener's queue, and nobody reads.
        Accepts,
        // The queue is full: a connection gets no answer at all, as from a
        // host that drops packets.
        DropsPackets,
    };

    // Raises std::runtime_error when the socket cannot be set up.
    explicit TFbTestSilentPort(Kind kind);
    ~TFbTestSilentPort();
    TFbTestSilentPort(const TFbTestSilentPort &) = delete;
    TFbTestSilentPort &operator=(const TFbTestSilentPort &) = delete;

    int Port() const { return m_port; }

private:
    int m_listener = -1;
    int m_filler = -1;
    int m_port = 0;
};
