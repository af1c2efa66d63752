#pragma once

#include "foundation/hdatalink.h"

#include <QByteArray>

class QString;

// A blocking TCP connection to a peer, read and written in whole buffers and lines. Every
// failure is an HException with a fixed text; nothing here raises SIGPIPE.
class HSocketLink : public HDataLink
{
public:
    HSocketLink() = default;
    HSocketLink(const HSocketLink &) = delete;
    HSocketLink &operator=(const HSocketLink &) = delete;

    // Reads exactly length bytes: "HSocketLink read connection closed" when the peer hangs
    // up, "HSocketLink read error" on any other failure, a receive time-out included.
    int read(void *buffer, int length) override;
    // Writes exactly length bytes: "HSocketLink write connection closed" or
    // "HSocketLink write error".
    int write(const void *data, int length) override;

    // Reads one line into buffer (at most size - 1 bytes, zero-terminated) without its line
    // feed and a carriage return before it. A longer line is cut; its rest is the next line.
    // Returns the line length, 0 for a size of 0 or less.
    int readLine(char *buffer, int size);
    // Writes the bytes followed by CR LF in one write.
    void writeLine(const QByteArray &line);
    // Writes the text as Latin-1, one byte per character, followed by CR LF.
    void writeLine(const QString &line);

    // Receive and send time-outs of the socket in whole seconds; false when not set.
    bool setReadTimeout(int seconds);
    bool setWriteTimeout(int seconds);

    bool waitReadable(int seconds) override;
    bool waitWritable(int seconds) override;

    // The socket descriptor, -1 while there is none. Layers over the connection (such as an
    // encrypted session) use it; the link keeps owning it.
    int socketHandle() const { return m_socket; }

protected:
    int m_socket = -1;
};
