/*
 * Forwards TCP connections through a single background thread that polls the listener, a wake-up
 * descriptor and both sockets of each link. Bytes read from one side are stamped with a due time,
 * queued in that direction's TPipe and sent to the other side once due. Reading also updates the
 * counts, which callers fetch under a mutex. The delay and the stop flag are atomics, while the
 * links belong to the thread until it is joined. The public class just passes its calls on to this
 * loop.
 */
#include "FbTestRelay.h"

#include "FbDatabase.h"
#include "FbTestServer.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <deque>
#include <list>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/eventfd.h>
#include <sys/socket.h>

namespace {

using Clock = std::chrono::steady_clock;

[[noreturn]] void Fail(const char *what)
{
    throw std::runtime_error(std::string("test relay: ") + what);
}

// Port 0 asks the system for a free port when the address is bound.
sockaddr_in Loopback(int port)
{
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(quint16(port));
    return address;
}

// Without TCP_NODELAY small packets could be held back and add to the set delay; without
// O_NONBLOCK one slow peer would stall all links, as a single thread serves them.
void PrepareSocket(int fd)
{
    const int on = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
}

// Stops reading a side while this much waits to be written to the other.
constexpr size_t MaxPending = 4 << 20;

// What one side sent, held until it is due at the other side.
struct TChunk {
    Clock::time_point due;
    std::string bytes;
    // Bytes of this chunk already sent; a partial send resumes from here.
    size_t written = 0;
};

// One direction of a connection.
struct TPipe {
    int from = -1;
    int to = -1;
    std::deque<TChunk> chunks;
    // Unsent bytes over all chunks, kept in step by Serve() and Flush().
    size_t pending = 0;
    bool ended = false; // `from` sent its end
    bool shut = false; // the end was passed on to `to`

    // Checked before a read of up to 64 KiB, so pending can pass MaxPending by less than one such
    // read.
    bool Readable() const { return !ended && pending < MaxPending; }
    // Looking at the front alone keeps the byte order when the delay drops: a chunk due at 50 ms
    // still holds back a later one due at 10 ms.
    bool Due(Clock::time_point now) const { return !chunks.empty() && chunks.front().due <= now; }
};

// Owns both sockets; the pipes merely refer to them. It must not be copied, or the descriptors
// would be closed twice.
struct TLink {
    int client = -1;
    int server = -1;
    TPipe up; // client -> server
    TPipe down; // server -> client
    // Starts true so that the client's first packet counts as a round trip.
    bool serverSpokeLast = true;
    bool broken = false;

    ~TLink()
    {
        ::close(client);
        ::close(server);
    }
    // One finished direction is not enough: a client may end its sending and still wait for the
    // answer.
    bool Done() const { return broken || (up.shut && down.shut); }
};

} // namespace

// Holds the sockets and the thread. Run() and its helpers execute on that thread, the public
// methods on the caller's.
class TFbTestRelay::Loop {
public:
    Loop(int targetPort, std::chrono::milliseconds delay) : m_target(targetPort), m_delay(delay)
    {
        m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address = Loopback(0);
        socklen_t length = sizeof address;
        if (m_listener < 0 || ::bind(m_listener, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0
            || ::listen(m_listener, 16) != 0
            || ::getsockname(m_listener, reinterpret_cast<sockaddr *>(&address), &length) != 0) {
            if (m_listener >= 0)
                ::close(m_listener);
            Fail("cannot listen");
        }
        m_port = ntohs(address.sin_port);
        m_wake = ::eventfd(0, EFD_NONBLOCK);
        if (m_wake < 0) {
            ::close(m_listener);
            Fail("no event descriptor");
        }
        // A connection can vanish between poll() and accept(); a blocking listener would then hang
        // the loop.
        PrepareSocket(m_listener);
        // Started last, because Run() uses the descriptors set up above at once.
        m_thread = std::thread([this] { Run(); });
    }

    ~Loop()
    {
        // The flag is set before the wake-up write, so the woken loop finds it true. The write is
        // needed because poll() may be waiting without a timeout. Links and descriptors are
        // released after the join, when the thread no longer uses them.
        m_stop = true;
        const uint64_t one = 1;
        [[maybe_unused]] const ssize_t n = ::write(m_wake, &one, sizeof one);
        m_thread.join();
        m_links.clear();
        ::close(m_wake);
        ::close(m_listener);
    }

    int Port() const { return m_port; }
    void SetDelay(std::chrono::milliseconds delay) { m_delay = delay; }

    TCounts Counts() const
    {
        std::lock_guard lock(m_mutex);
        return m_counts;
    }
    TCounts Take()
    {
        std::lock_guard lock(m_mutex);
        // Reading and clearing under one lock loses no packet counted between the two.
        return std::exchange(m_counts, TCounts {});
    }

private:
    void Run()
    {
        std::vector<pollfd> fds;
        while (!m_stop) {
            const Clock::time_point now = Clock::now();
            fds.assign({{m_wake, POLLIN, 0}, {m_listener, POLLIN, 0}});
            // -1 waits without limit; Events() lowers it when a queued chunk has a later due time.
            int timeout = -1;
            for (const std::unique_ptr<TLink> &link : m_links) {
                fds.push_back({link->client, Events(link->up, link->down, now, timeout), 0});
                fds.push_back({link->server, Events(link->down, link->up, now, timeout), 0});
            }
            if (::poll(fds.data(), fds.size(), timeout) < 0 && errno != EINTR)
                return;
            if (fds[1].revents & POLLIN)
                Accept();
            size_t at = 2;
            // A link accepted in this round is at the list's end and has no poll entry yet. With
            // one old link fds has 4 entries, so at reaches 4 and the loop stops before the new
            // one.
            for (auto it = m_links.begin(); it != m_links.end() && at < fds.size(); at += 2) {
                TLink &link = **it;
                Serve(link, link.up, fds[at].revents, true);
                Serve(link, link.down, fds[at + 1].revents, false);
                // Flushing follows both reads, so with no delay the bytes just read can leave in
                // the same round.
                Flush(link, link.up);
                Flush(link, link.down);
                it = link.Done() ? m_links.erase(it) : std::next(it);
            }
        }
    }

    // Poll events for the socket that `in` reads from and `out` writes to;
    // shortens timeout to the next chunk of `out` that is not due yet.
    static short Events(const TPipe &in, const TPipe &out, Clock::time_point now, int &timeout)
    {
        short events = in.Readable() ? POLLIN : 0;
        if (out.Due(now)) {
            events |= POLLOUT;
        } else if (!out.chunks.empty()) {
            // Rounded up: 0.4 ms left becomes 1 ms, where truncation to 0 would make the loop spin
            // until the chunk is due.
            const auto wait = std::chrono::ceil<std::chrono::milliseconds>(out.chunks.front().due - now);
            const int ms = int(std::max<long long>(wait.count(), 0));
            timeout = timeout < 0 ? ms : std::min(timeout, ms);
        }
        return events;
    }

    void Accept()
    {
        const int client = ::accept(m_listener, nullptr, nullptr);
        if (client < 0)
            return;
        const int server = ::socket(AF_INET, SOCK_STREAM, 0);
        const sockaddr_in target = Loopback(m_target);
        // The socket still blocks here, so success means a finished connection; a non-blocking
        // connect() would usually return EINPROGRESS. When the target refuses, the client is
        // simply closed.
        if (server < 0
            || ::connect(server, reinterpret_cast<const sockaddr *>(&target), sizeof target) != 0) {
            if (server >= 0)
                ::close(server);
            ::close(client);
            return;
        }
        PrepareSocket(client);
        PrepareSocket(server);
        auto link = std::make_unique<TLink>();
        link->client = client;
        link->server = server;
        link->up.from = link->down.to = client;
        link->up.to = link->down.from = server;
        m_links.push_back(std::move(link));
    }

    // Reads what `pipe.from` sent (when revents says so) and queues it.
    void Serve(TLink &link, TPipe &pipe, short revents, bool fromClient)
    {
        if (revents & (POLLERR | POLLNVAL)) {
            link.broken = true;
            return;
        }
        // POLLHUP leads to a read as well, since data may remain ahead of the end and the end
        // itself shows as a read of 0 bytes.
        if (!(revents & (POLLIN | POLLHUP)) || !pipe.Readable())
            return;
        char buffer[65536];
        const ssize_t n = ::read(pipe.from, buffer, sizeof buffer);
        if (n < 0) {
            if (errno != EAGAIN && errno != EINTR)
                link.broken = true;
            return;
        }
        if (n == 0) {
            // Not passed on yet: Flush() does that after the queued chunks, so the end cannot
            // overtake delayed data.
            pipe.ended = true;
            return;
        }
        {
            std::lock_guard lock(m_mutex);
            if (fromClient) {
                // Reads in the order client, client, server, client count 2: the first and the
                // last.
                if (link.serverSpokeLast)
                    ++m_counts.roundTrips;
                m_counts.bytesToServer += n;
            } else {
                m_counts.bytesToClient += n;
            }
        }
        link.serverSpokeLast = !fromClient;
        // The due time is fixed on arrival, so a later SetDelay() does not move chunks already
        // queued.
        pipe.chunks.push_back({Clock::now() + m_delay.load(), std::string(buffer, size_t(n))});
        pipe.pending += size_t(n);
    }

    // Writes the chunks of pipe that are due; passes the end on once all is written.
    static void Flush(TLink &link, TPipe &pipe)
    {
        const Clock::time_point now = Clock::now();
        while (!link.broken && pipe.Due(now)) {
            TChunk &chunk = pipe.chunks.front();
            const ssize_t n = ::send(pipe.to, chunk.bytes.data() + chunk.written,
                                     chunk.bytes.size() - chunk.written, MSG_NOSIGNAL);
            // MSG_NOSIGNAL turns a closed peer into an error here instead of a SIGPIPE that would
            // end the test program. A full socket buffer is no error: the chunk stays in front for
            // the next round.
            if (n < 0) {
                if (errno != EAGAIN && errno != EINTR)
                    link.broken = true;
                return;
            }
            chunk.written += size_t(n);
            pipe.pending -= size_t(n);
            if (chunk.written < chunk.bytes.size())
                return;
            pipe.chunks.pop_front();
        }
        // Shuts the sending half alone, leaving the opposite direction open for an answer.
        if (pipe.ended && pipe.chunks.empty() && !pipe.shut) {
            ::shutdown(pipe.to, SHUT_WR);
            pipe.shut = true;
        }
    }

    const int m_target;
    std::atomic<std::chrono::milliseconds> m_delay;
    int m_listener = -1;
    int m_wake = -1;
    int m_port = 0;
    std::list<std::unique_ptr<TLink>> m_links;
    std::atomic<bool> m_stop {false};
    // Guards m_counts, which the thread updates while tests read it.
    mutable std::mutex m_mutex;
    TCounts m_counts;
    std::thread m_thread;
};

// Instance() is called for its port before the loop exists, so the test server is there before a
// client can connect.
TFbTestRelay::TFbTestRelay(std::chrono::milliseconds delayEachWay)
    : TFbTestRelay(TFbTestServer::Instance().Port(), delayEachWay)
{
}

TFbTestRelay::TFbTestRelay(int targetPort, std::chrono::milliseconds delayEachWay)
    : m_loop(std::make_unique<Loop>(targetPort, delayEachWay))
{
}

TFbTestRelay::~TFbTestRelay() = default;

int TFbTestRelay::Port() const
{
    return m_loop->Port();
}

QString TFbTestRelay::Server() const
{
    return QStringLiteral("127.0.0.1/%1").arg(Port());
}

QString TFbTestRelay::RemoteName(const QString &path) const
{
    return Server() + u':' + path;
}

// The path is resolved by the server, and the user and password are the server's own; the relay
// changes just the address.
void TFbTestRelay::Attach(TFbDatabase &db, const QString &path) const
{
    const TFbTestServer &server = TFbTestServer::Instance();
    db.SetDatabaseName(RemoteName(path));
    db.SetUserName(server.User());
    db.SetPassword(server.Password());
    db.Connect();
}

void TFbTestRelay::SetDelay(std::chrono::milliseconds delayEachWay)
{
    m_loop->SetDelay(delayEachWay);
}

TFbTestRelay::TCounts TFbTestRelay::Counts() const
{
    return m_loop->Counts();
}

void TFbTestRelay::ResetCounts()
{
    // The old counts are dropped; delay, links and queued chunks stay as they are.
    m_loop->Take();
}

TFbTestRelay::TCounts TFbTestRelay::TakeCounts()
{
    return m_loop->Take();
}
