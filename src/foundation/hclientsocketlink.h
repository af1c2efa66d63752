#pragma once

#include "foundation/hsocketlink.h"

// A socket link that connects to a server when made and closes the connection when
// destroyed.
class HClientSocketLink : public HSocketLink
{
public:
    // The time-out value that makes a single, plainly blocking connection attempt.
    static constexpr unsigned SingleAttempt = ~0u;

    // Connects to host:port. Each attempt waits at most one second; failed attempts are
    // repeated until more than timeoutSeconds whole seconds have passed. Throws HException
    // with the last attempt's text: "cannot create socket", "unknown host " + host or
    // "unable to connect to " + host + ":" + port.
    HClientSocketLink(int port, const char *host, unsigned timeoutSeconds);
    ~HClientSocketLink() override;
};
