#pragma once

#include "foundation/hsocketlink.h"

#include <QByteArray>

#include <memory>

// An encrypted session over the connection of another socket link, which keeps owning the
// socket. The server's certificate must chain to the system's trusted certificates and
// name the host the link was asked to reach; otherwise the link is never made.
class TlsSocketLink : public HSocketLink
{
public:
    // Runs the TLS handshake on the socket of plain; throws HException when the handshake or
    // the certificate check fails.
    TlsSocketLink(const HSocketLink &plain, const QByteArray &host);
    ~TlsSocketLink() override;

    int read(void *buffer, int length) override;
    int write(const void *data, int length) override;

private:
    struct Session;
    std::unique_ptr<Session> d;
};
