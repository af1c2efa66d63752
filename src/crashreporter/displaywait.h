#pragma once

#include <memory>

// The X display the reporter's dialog will show on, held while the dialog's application comes
// up. The reporter starts as the failed environment ends; when that was the display's last
// client, a bare X server resets just then and hangs up on whoever connects meanwhile, and
// the dialog's application would end at once. Waiting until the server answers again, and
// keeping one connection of our own open until the application has its own, gets past the
// reset: a server with a client does not reset.
class DisplayHold
{
public:
    // Waits up to timeoutMs for the display named by DISPLAY to answer, when the platform is
    // X. Without a display, or past the time, holds nothing: the application then fails as
    // it would have.
    explicit DisplayHold(int timeoutMs);
    ~DisplayHold();
    DisplayHold(const DisplayHold &) = delete;
    DisplayHold &operator=(const DisplayHold &) = delete;

    // Whether a connection to the display is held.
    bool isHeld() const;
    // Closes the connection held.
    void release();

private:
    struct Connection;
    std::unique_ptr<Connection> m_connection;
};
