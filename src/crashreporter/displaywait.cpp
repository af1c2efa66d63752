/*
 * Holds an X connection through libxcb, loaded at run time. The constructor tries to connect until
 * the server answers a request or the time runs out, and stores the working connection together
 * with the loaded library. release closes the connection first and unloads the library after it.
 */
#include "crashreporter/displaywait.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QThread>

#include <cstdlib>

#include <dlfcn.h>

namespace {

// libxcb's functions, taken from the library the X platform plugin loads anyway, so that the
// reporter needs no X development files to build.
struct Xcb
{
    // Passed by value through the function pointers below, so its layout must match libxcb's own
    // cookie struct.
    struct Cookie
    {
        unsigned int sequence;
    };
    using Connect = void *(*)(const char *, int *);
    using HasError = int (*)(void *);
    using Disconnect = void (*)(void *);
    using GetInputFocus = Cookie (*)(void *);
    using GetInputFocusReply = void *(*)(void *, Cookie, void **);

    // If the library cannot be loaded, the pointers stay null and usable() is false.
    Xcb()
    {
        library = ::dlopen("libxcb.so.1", RTLD_NOW | RTLD_LOCAL);
        if (!library)
            return;
        connect = reinterpret_cast<Connect>(::dlsym(library, "xcb_connect"));
        hasError = reinterpret_cast<HasError>(::dlsym(library, "xcb_connection_has_error"));
        disconnect = reinterpret_cast<Disconnect>(::dlsym(library, "xcb_disconnect"));
        getInputFocus = reinterpret_cast<GetInputFocus>(::dlsym(library, "xcb_get_input_focus"));
        getInputFocusReply = reinterpret_cast<GetInputFocusReply>(
                ::dlsym(library, "xcb_get_input_focus_reply"));
    }
    ~Xcb()
    {
        if (library)
            ::dlclose(library);
    }
    bool usable() const
    {
        return connect && hasError && disconnect && getInputFocus && getInputFocusReply;
    }

    void *library = nullptr;
    Connect connect = nullptr;
    HasError hasError = nullptr;
    Disconnect disconnect = nullptr;
    GetInputFocus getInputFocus = nullptr;
    GetInputFocusReply getInputFocusReply = nullptr;
};

// Whether the dialog will go to an X display: the platform chosen is X's, or none is chosen.
bool onX()
{
    // With DISPLAY set, an unset platform or "xcb" gives true and "offscreen" gives false.
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    return !qgetenv("DISPLAY").isEmpty() && (platform.isEmpty() || platform.startsWith("xcb"));
}

} // namespace

// Keeps the library loaded as long as the connection, since disconnecting calls into it.
struct DisplayHold::Connection
{
    Xcb xcb;
    void *connection = nullptr;
};

DisplayHold::DisplayHold(int timeoutMs)
{
    if (!onX())
        return;
    auto held = std::make_unique<Connection>();
    if (!held->xcb.usable())
        return;
    const Xcb &xcb = held->xcb;
    QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        // The null arguments mean the display named by DISPLAY and no interest in the screen
        // number. A failed attempt still returns an object, so hasError has to be asked.
        void *connection = xcb.connect(nullptr, nullptr);
        if (connection && !xcb.hasError(connection)) {
            // A connection the server took and answers on: not one it is about to drop.
            void *reply
                    = xcb.getInputFocusReply(connection, xcb.getInputFocus(connection), nullptr);
            if (reply) {
                // libxcb allocates the reply with malloc and leaves freeing it to the caller.
                std::free(reply);
                held->connection = connection;
                m_connection = std::move(held);
                return;
            }
        }
        // Failed connections must be disconnected too, or each retry would leak one.
        if (connection)
            xcb.disconnect(connection);
        // Checked after the attempt, so a timeout of 0 still makes one try.
        if (deadline.hasExpired())
            return;
        QThread::msleep(100);
    }
}

DisplayHold::~DisplayHold()
{
    release();
}

bool DisplayHold::isHeld() const
{
    return m_connection && m_connection->connection;
}

void DisplayHold::release()
{
    if (isHeld())
        m_connection->xcb.disconnect(m_connection->connection);
    // Must follow the disconnect, as it unloads the library. It also makes isHeld() false, so the
    // destructor does nothing after an explicit release.
    m_connection.reset();
}
