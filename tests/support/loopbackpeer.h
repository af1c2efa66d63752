#pragma once

// A scripted TCP peer on a free 127.0.0.1 port for tests of clients that block: it accepts
// one connection on its own thread and runs the script on it, then closes the connection.

#include <QByteArray>

#include <arpa/inet.h>
#include <cerrno>
#include <functional>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

class LoopbackPeer
{
public:
    using Script = std::function<void(LoopbackPeer &peer)>;

    explicit LoopbackPeer(Script script)
    {
        m_listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        const int one = 1;
        setsockopt(m_listener, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        if (bind(m_listener, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0
            && listen(m_listener, 4) == 0) {
            socklen_t size = sizeof a;
            getsockname(m_listener, reinterpret_cast<sockaddr *>(&a), &size);
            m_port = ntohs(a.sin_port);
        }
        m_thread = std::thread([this, script] {
            pollfd p{m_listener, POLLIN, 0};
            if (poll(&p, 1, 60000) != 1)
                return;
            m_connection = accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (m_connection < 0)
                return;
            script(*this);
            hangUp();
        });
    }

    ~LoopbackPeer()
    {
        finish();
        ::close(m_listener);
    }

    // Waits until the script has run and the connection is closed.
    void finish()
    {
        if (m_thread.joinable())
            m_thread.join();
    }

    int port() const { return m_port; }

    // Everything the client sent that the script read.
    QByteArray received() const { return m_received; }

    // False when the client has gone.
    bool send(const QByteArray &bytes)
    {
        int done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::send(m_connection,
                                     bytes.constData() + done,
                                     size_t(bytes.size() - done),
                                     MSG_NOSIGNAL);
            if (n <= 0)
                return false;
            done += int(n);
        }
        return true;
    }

    // Reads up to and including the next line feed; empty when the client closed or stayed
    // silent for timeoutMs.
    QByteArray readLine(int timeoutMs = 30000)
    {
        QByteArray line;
        for (;;) {
            pollfd p{m_connection, POLLIN, 0};
            if (poll(&p, 1, timeoutMs) != 1)
                return line;
            char c = 0;
            if (::recv(m_connection, &c, 1, 0) != 1)
                return line;
            line += c;
            m_received += c;
            if (c == '\n')
                return line;
        }
    }

    // Reads everything until the client closes or stays silent for timeoutMs.
    QByteArray readAll(int timeoutMs = 2000)
    {
        QByteArray all;
        for (;;) {
            const QByteArray line = readLine(timeoutMs);
            if (line.isEmpty())
                return all;
            all += line;
        }
    }

    void hangUp()
    {
        if (m_connection >= 0)
            ::close(m_connection);
        m_connection = -1;
    }

    static void pause(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

private:
    int m_listener = -1;
    int m_connection = -1;
    int m_port = 0;
    QByteArray m_received;
    std::thread m_thread;
};

// A loopback port on which nothing listens (bound for a moment, then released).
inline int closedLoopbackPort()
{
    const int s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(s, reinterpret_cast<sockaddr *>(&a), sizeof a);
    socklen_t size = sizeof a;
    getsockname(s, reinterpret_cast<sockaddr *>(&a), &size);
    ::close(s);
    return ntohs(a.sin_port);
}
