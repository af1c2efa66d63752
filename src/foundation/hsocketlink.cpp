/*
 * Moves whole buffers and text lines over a blocking socket. The line functions are built on read
 * and write, which loop until the full length is transferred and throw when the connection closes
 * or fails. Time-outs and waits are passed straight to the platform layer with the link's
 * descriptor.
 */
#include "foundation/hsocketlink.h"

#include "foundation/hexception.h"
#include "platform/sockets.h"

#include <QString>

// A length of 0 or less returns without touching the socket. When it throws, bytes already
// received stay in the buffer, but their number is not reported.
int HSocketLink::read(void *buffer, int length)
{
    auto *at = static_cast<char *>(buffer);
    int done = 0;
    while (done < length) {
        // TCP keeps no message boundaries, so one call may return less than asked: 10 bytes may
        // come as 4 and then 6.
        const long n = Platform::receiveSome(m_socket, at + done, length - done);
        if (n == 0)
            throw HException("HSocketLink read connection closed");
        // Our sockets block, so a would-block result can only be the receive time-out; it
        // counts as an error like every other failure.
        if (n < 0)
            throw HException("HSocketLink read error");
        done += int(n);
    }
    return length;
}

int HSocketLink::write(const void *data, int length)
{
    const auto *at = static_cast<const char *>(data);
    int done = 0;
    while (done < length) {
        const long n = Platform::sendSome(m_socket, at + done, length - done);
        if (n == 0)
            throw HException("HSocketLink write connection closed");
        if (n < 0)
            throw HException("HSocketLink write error");
        done += int(n);
    }
    return length;
}

int HSocketLink::readLine(char *buffer, int size)
{
    if (size <= 0)
        return 0;
    int stored = 0;
    // Reading byte by byte leaves everything after the line feed in the socket for the next read.
    // One place is kept for the terminating zero, so a size of 1 reads nothing and gives an empty
    // string.
    while (stored < size - 1) {
        char c = 0;
        if (read(&c, 1) != 1)
            return -1;
        if (c == '\n') {
            if (stored > 0 && buffer[stored - 1] == '\r')
                --stored;
            break;
        }
        buffer[stored++] = c;
    }
    buffer[stored] = '\0';
    return stored;
}

void HSocketLink::writeLine(const QByteArray &line)
{
    const QByteArray bytes = line + "\r\n";
    write(bytes.constData(), bytes.size());
}

void HSocketLink::writeLine(const QString &line)
{
    writeLine(line.toLatin1());
}

bool HSocketLink::setReadTimeout(int seconds)
{
    return Platform::setSocketTimeout(m_socket, Platform::SocketDirection::Receive, seconds);
}

bool HSocketLink::setWriteTimeout(int seconds)
{
    return Platform::setSocketTimeout(m_socket, Platform::SocketDirection::Send, seconds);
}

bool HSocketLink::waitReadable(int seconds)
{
    return Platform::waitSocket(m_socket, Platform::SocketDirection::Receive, seconds);
}

bool HSocketLink::waitWritable(int seconds)
{
    return Platform::waitSocket(m_socket, Platform::SocketDirection::Send, seconds);
}
