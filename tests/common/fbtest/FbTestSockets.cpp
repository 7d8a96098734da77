/*
 * Gets loopback ports from the kernel by binding to port 0 and reading back the number.
 * FbTestUnusedPort() closes its socket before returning that number, while TFbTestSilentPort keeps
 * its listener open and never calls accept().
 */
#include "FbTestSockets.h"

#include <unistd.h>

#include <stdexcept>
#include <string>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

namespace {

[[noreturn]] void Fail(const char *what)
{
    throw std::runtime_error(std::string("test sockets: ") + what);
}

// The port stays 0, which makes bind() pick a free one.
sockaddr_in Loopback()
{
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

// Binds fd to a free loopback port; returns the address it got.
bool BindFree(int fd, sockaddr_in &address)
{
    address = Loopback();
    socklen_t length = sizeof address;
    return fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0
        && ::getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length) == 0;
}

} // namespace

int FbTestUnusedPort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address;
    const bool bound = BindFree(fd, address);
    if (fd >= 0)
        ::close(fd);
    if (!bound)
        Fail("no free port");
    return ntohs(address.sin_port);
}

TFbTestSilentPort::TFbTestSilentPort(Kind kind)
{
    // A queue of 0 holds one connection, which the filler takes.
    const int backlog = kind == Kind::DropsPackets ? 0 : 8;
    m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address;
    // A throwing constructor gets no destructor call, so each failure path closes the sockets
    // opened so far.
    if (!BindFree(m_listener, address) || ::listen(m_listener, backlog) != 0) {
        if (m_listener >= 0)
            ::close(m_listener);
        Fail("cannot listen");
    }
    m_port = ntohs(address.sin_port);
    if (kind == Kind::DropsPackets) {
        // The kernel completes this connection without an accept(). The filler stays open as long
        // as the object, so its place in the queue stays taken.
        m_filler = ::socket(AF_INET, SOCK_STREAM, 0);
        if (m_filler < 0
            || ::connect(m_filler, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0) {
            if (m_filler >= 0)
                ::close(m_filler);
            ::close(m_listener);
            Fail("cannot fill the queue");
        }
    }
}

TFbTestSilentPort::~TFbTestSilentPort()
{
    if (m_filler >= 0)
        ::close(m_filler);
    ::close(m_listener);
}
