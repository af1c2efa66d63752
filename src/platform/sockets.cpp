/*
 * Opens an IPv4 TCP connection and moves bytes over it with plain blocking calls. A timed connect
 * runs on a descriptor that is non-blocking just for the connect call itself; it is set back to
 * blocking before poll() waits for the outcome, so callers get a blocking descriptor either way.
 * Failed attempts leave through one helper that closes the socket and stores the reason. Nothing
 * is shared between calls: the caller owns the returned descriptor and ends it with closeSocket.
 */
#include "platform/sockets.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

namespace Platform {

namespace {

bool setBlocking(int socket, bool blocking)
{
    const int flags = fcntl(socket, F_GETFL, 0);
    if (flags < 0)
        return false;
    // Changes O_NONBLOCK alone and keeps the other status flags; when the mode is already right,
    // the second fcntl is skipped.
    const int wanted = blocking ? (flags & ~O_NONBLOCK) : (flags | O_NONBLOCK);
    return wanted == flags || fcntl(socket, F_SETFL, wanted) == 0;
}

// poll() for one event, retrying after signals with the time that is left; a negative
// time waits without limit.
bool pollFor(int socket, short events, int milliseconds)
{
    if (milliseconds < 0) {
        for (;;) {
            pollfd p{socket, events, 0};
            const int rc = poll(&p, 1, -1);
            if (rc >= 0)
                return rc == 1;
            if (errno != EINTR)
                return false;
        }
    }
    using Clock = std::chrono::steady_clock;
    // The end is fixed once on the steady clock, so repeated signals cannot stretch the wait and a
    // change of the system time does not affect it.
    const auto deadline = Clock::now() + std::chrono::milliseconds(milliseconds);
    for (;;) {
        pollfd p{socket, events, 0};
        const auto left
                = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now())
                          .count();
        // A used-up time must become 0, which still checks once; a negative value would make
        // poll() wait without limit.
        const int rc = poll(&p, 1, left > 0 ? int(left) : 0);
        if (rc >= 0)
            return rc == 1;
        if (errno != EINTR)
            return false;
    }
}

// Waits for a connect in progress and tells whether it succeeded.
bool finishedConnecting(int socket, int milliseconds)
{
    if (!pollFor(socket, POLLOUT, milliseconds))
        return false;
    // A socket turns writable when its connect fails as well as when it succeeds, so SO_ERROR
    // decides: 0 means connected, another value is the error.
    int pending = 0;
    socklen_t size = sizeof pending;
    return getsockopt(socket, SOL_SOCKET, SO_ERROR, &pending, &size) == 0 && pending == 0;
}

int fail(ConnectFailure *failure, ConnectFailure reason, int socket = -1)
{
    if (socket >= 0)
        closeSocket(socket);
    if (failure)
        *failure = reason;
    return -1;
}

} // namespace

int connectTcp(const QByteArray &host, int port, int waitSeconds, ConnectFailure *failure)
{
    if (failure)
        *failure = ConnectFailure::None;
    const int s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (s < 0)
        return fail(failure, ConnectFailure::CannotCreateSocket);

    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo *found = nullptr;
    if (host.isEmpty() || getaddrinfo(host.constData(), nullptr, &hints, &found) != 0 || !found)
        return fail(failure, ConnectFailure::UnknownHost, s);
    sockaddr_in address{};
    // The hints ask for AF_INET, so the first result is a sockaddr_in and fits. It is copied
    // before the list is freed; further addresses of the host are not tried.
    std::memcpy(&address, found->ai_addr, sizeof address);
    freeaddrinfo(found);
    // A port outside the TCP range would silently wrap onto another service.
    if (port < 0 || port > 65535)
        return fail(failure, ConnectFailure::CannotConnect, s);
    address.sin_port = htons(quint16(port));
    const auto *target = reinterpret_cast<const sockaddr *>(&address);

    if (waitSeconds < 0) {
        if (::connect(s, target, sizeof address) == 0)
            return s;
        // An interrupted blocking connect goes on in the background; wait for its outcome.
        if (errno == EINTR && finishedConnecting(s, -1))
            return s;
        return fail(failure, ConnectFailure::CannotConnect, s);
    }

    if (!setBlocking(s, false))
        return fail(failure, ConnectFailure::CannotConnect, s);
    const int rc = ::connect(s, target, sizeof address);
    // errno is kept here because the fcntl calls in setBlocking may overwrite it.
    const int connectError = rc == 0 ? 0 : errno;
    if (!setBlocking(s, true))
        return fail(failure, ConnectFailure::CannotConnect, s);
    if (rc == 0)
        return s;
    if (connectError != EINPROGRESS && connectError != EINTR)
        return fail(failure, ConnectFailure::CannotConnect, s);
    // The product is formed in 64 bits and capped: 3,000,000 seconds would be 3,000,000,000 ms,
    // above INT_MAX (2,147,483,647). With 0 seconds the outcome is checked once without waiting.
    const long long ms = qMin<long long>(static_cast<long long>(waitSeconds) * 1000, INT_MAX);
    if (!finishedConnecting(s, int(ms)))
        return fail(failure, ConnectFailure::CannotConnect, s);
    return s;
}

long receiveSome(int socket, void *buffer, long length)
{
    for (;;) {
        const ssize_t n = recv(socket, buffer, size_t(length), 0);
        if (n >= 0)
            return long(n);
        if (errno != EINTR)
            return -1;
    }
}

long sendSome(int socket, const void *data, long length)
{
    for (;;) {
        // The kernel may take fewer bytes than asked, so a caller with a whole message must send
        // the rest itself.
        const ssize_t n = send(socket, data, size_t(length), MSG_NOSIGNAL);
        if (n >= 0)
            return long(n);
        if (errno != EINTR)
            return -1;
    }
}

bool setSocketTimeout(int socket, SocketDirection direction, int seconds)
{
    timeval t{};
    // The kernel reads a zero timeval as "no time-out", so a negative number of seconds also means
    // unlimited.
    t.tv_sec = seconds > 0 ? seconds : 0;
    const int option = direction == SocketDirection::Receive ? SO_RCVTIMEO : SO_SNDTIMEO;
    return setsockopt(socket, SOL_SOCKET, option, &t, sizeof t) == 0;
}

bool waitSocket(int socket, SocketDirection direction, int seconds)
{
    if (socket < 0)
        return false;
    const short events = direction == SocketDirection::Receive ? POLLIN : POLLOUT;
    // Negative seconds become 0, a single check, and never reach pollFor, where they would mean an
    // endless wait.
    const long long ms = qMin<long long>(static_cast<long long>(qMax(seconds, 0)) * 1000, INT_MAX);
    return pollFor(socket, events, int(ms));
}

void closeSocket(int socket)
{
    // close() is not retried after EINTR on Linux: the descriptor is gone either way.
    if (socket >= 0)
        ::close(socket);
}

} // namespace Platform
