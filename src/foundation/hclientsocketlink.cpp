/*
 * Opens a TCP connection in the constructor, either with one blocking attempt or by retrying until
 * a time-out, and closes it in the destructor. The reading and writing come from the base class,
 * which works on the same descriptor. A constructed link therefore starts out connected, and
 * failure is reported only by exception.
 */
#include "foundation/hclientsocketlink.h"

#include "foundation/hexception.h"
#include "platform/sockets.h"

#include <QByteArray>
#include <QStringBuilder>

#include <chrono>
#include <thread>

namespace {

QByteArray failureText(Platform::ConnectFailure failure, const char *host, int port)
{
    switch (failure) {
    case Platform::ConnectFailure::CannotCreateSocket:
        return "cannot create socket";
    case Platform::ConnectFailure::UnknownHost:
        return QByteArray("unknown host ") + host;
    default:
        break;
    }
    char text[256];
    // The text is cut to 255 characters, so a very long host name can push out the port.
    qsnprintf(text, sizeof text, "%s:%d", host, port);
    return QByteArray("unable to connect to ") + text;
}

} // namespace

HClientSocketLink::HClientSocketLink(int port, const char *host, unsigned timeoutSeconds)
{
    using Clock = std::chrono::steady_clock;
    const QByteArray hostName(host ? host : "");
    const auto start = Clock::now();
    for (;;) {
        const bool single = timeoutSeconds == SingleAttempt;
        const auto attemptStart = Clock::now();
        Platform::ConnectFailure failure = Platform::ConnectFailure::None;
        m_socket = Platform::connectTcp(hostName, port, single ? -1 : 1, &failure);
        if (m_socket >= 0)
            return;
        const auto elapsed = std::chrono::duration_cast<std::chrono::seconds>(Clock::now() - start);
        // Elapsed time is truncated to whole seconds and must exceed the limit: with 5, retries go
        // on until 6 seconds have passed, and with 0 through the first second.
        if (single || quint64(elapsed.count()) > timeoutSeconds)
            throw HException(failureText(failure, hostName.constData(), port).constData());
        // An attempt that failed at once (a refused port, a name that does not resolve)
        // would otherwise be repeated as fast as the machine allows until the time-out.
        if (Clock::now() - attemptStart < std::chrono::milliseconds(100))
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
}

HClientSocketLink::~HClientSocketLink()
{
    // A constructor that throws runs no destructor, so this runs only after a successful connect.
    Platform::closeSocket(m_socket);
    m_socket = -1;
}
