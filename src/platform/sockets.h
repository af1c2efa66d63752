#pragma once

#include <QByteArray>

// Blocking TCP client sockets on POSIX, in the shape the framework's socket link expects:
// one connection attempt at a time, whole-second time-outs, and no call that can raise
// SIGPIPE. Descriptors are plain ints; -1 means "no socket".
namespace Platform {

enum class ConnectFailure { None, CannotCreateSocket, UnknownHost, CannotConnect };

enum class SocketDirection { Receive, Send };

// Makes one IPv4 connection attempt to host:port. A negative waitSeconds means a plain
// blocking connect; otherwise the attempt gives up after that many seconds. Returns the
// connected descriptor, or -1 with the reason in *failure; nothing stays open on failure.
int connectTcp(const QByteArray &host, int port, int waitSeconds, ConnectFailure *failure);

// Receives at most length bytes. Returns the byte count, 0 when the peer has closed the
// connection, or -1 on any error, including the expiry of the receive time-out.
long receiveSome(int socket, void *buffer, long length);

// Sends at most length bytes without ever raising SIGPIPE. Returns the byte count, 0 when
// nothing could be sent, or -1 on any error (a peer that hung up, a send time-out).
long sendSome(int socket, const void *data, long length);

// Sets the receive or send time-out of the socket in whole seconds (0 means none).
bool setSocketTimeout(int socket, SocketDirection direction, int seconds);

// Waits at most seconds for the socket to become readable (Receive) or writable (Send).
bool waitSocket(int socket, SocketDirection direction, int seconds);

void closeSocket(int socket);

} // namespace Platform
