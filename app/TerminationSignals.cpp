#include "TerminationSignals.h"

#include <FbDatabase.h>
#include <fcntl.h>
#include <unistd.h>

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <stdexcept>

#include <sys/socket.h>

namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT};

// [0] is read by the GUI thread, [1] written by the handlers.
int gPipe[2] = {-1, -1};

void Notify()
{
    const char byte = 1;
    // A full pipe holds a request already.
    [[maybe_unused]] const ssize_t written = ::write(gPipe[1], &byte, 1);
}

void OnSignal(int)
{
    const int saved = errno;
    Notify();
    errno = saved;
}

} // namespace

TTerminationSignals::TTerminationSignals(QObject *parent) : QObject(parent)
{
    if (gPipe[0] >= 0)
        throw std::logic_error("the termination signals are taken already");
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, gPipe) != 0)
        throw std::runtime_error("no pipe for the termination signals");
    ::fcntl(gPipe[1], F_SETFL, O_NONBLOCK);
    FNotifier = new QSocketNotifier(gPipe[0], QSocketNotifier::Read, this);
    connect(FNotifier, &QSocketNotifier::activated, this, &TTerminationSignals::ReadPipe);

    struct sigaction action { };
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : kSignals)
        ::sigaction(signal, &action, nullptr);
    // The client library's own handler, where it chains in front of ours,
    // asks before it closes the connections: refuse, and pass the request on.
    FbKeepConnectionsOnSignals(Notify);
}

TTerminationSignals::~TTerminationSignals()
{
    for (const int signal : kSignals)
        std::signal(signal, SIG_DFL);
    FbKeepConnectionsOnSignals(nullptr);
    delete FNotifier;
    ::close(gPipe[0]);
    ::close(gPipe[1]);
    gPipe[0] = gPipe[1] = -1;
}

void TTerminationSignals::ReadPipe()
{
    char bytes[16];
    while (::recv(gPipe[0], bytes, sizeof bytes, MSG_DONTWAIT) > 0) { }
    FReceived = true;
    Q_EMIT Requested();
}
