/*
 * Makes a master and slave pair, holds both descriptors and moves bytes through the master without
 * blocking. open() works on local descriptors and stores them only when both ends are ready, so a
 * failed open leaves the object closed. Sizing, reading and writing test m_master first and do
 * nothing without it.
 */
#include "platform/pseudoterminal.h"

#include <QtGlobal>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace Platform {

namespace {

// The text, then the system's reason for the last failure.
QByteArray withReason(QByteArray text)
{
    text.append(std::strerror(errno));
    return text;
}

} // namespace

PseudoTerminal::~PseudoTerminal()
{
    close();
}

bool PseudoTerminal::open()
{
    close();
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0) {
        m_error = withReason("no pseudo-terminal: ");
        return false;
    }
    char name[128] = {};
    if (grantpt(master) != 0 || unlockpt(master) != 0
        || ptsname_r(master, name, sizeof name) != 0) {
        // The reason is taken before the master is closed, since closing may change errno.
        m_error = withReason("cannot set up the pseudo-terminal: ");
        ::close(master);
        return false;
    }
    fcntl(master, F_SETFD, FD_CLOEXEC);
    // Adds non-blocking mode to the flags already set; without it readAvailable() would hang on
    // the read that finds nothing left.
    fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
    const int slave = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (slave < 0) {
        m_error = withReason(QByteArray("cannot open ").append(name).append(": "));
        ::close(master);
        return false;
    }
    m_master = master;
    m_slave = slave;
    m_slavePath = QByteArray(name);
    m_error.clear();
    // Has to follow the assignment above, because setSize() works through m_master.
    setSize(80, 24);
    return true;
}

void PseudoTerminal::close()
{
    if (m_slave >= 0)
        ::close(m_slave);
    if (m_master >= 0)
        ::close(m_master);
    m_slave = -1;
    m_master = -1;
    m_slavePath.clear();
}

void PseudoTerminal::setSize(int columns, int rows)
{
    if (m_master < 0 || columns <= 0 || rows <= 0)
        return;
    winsize size{};
    size.ws_col = static_cast<unsigned short>(qBound(1, columns, 0xffff));
    // The kernel's fields have 16 bits: 70000 is held at 65535 instead of wrapping to 4464.
    size.ws_row = static_cast<unsigned short>(qBound(1, rows, 0xffff));
    ioctl(m_master, TIOCSWINSZ, &size);
}

bool PseudoTerminal::readAvailable(QByteArray &out)
{
    if (m_master < 0)
        return false;
    bool any = false;
    char buffer[4096];
    // A program that writes without pause would keep this loop reading for ever: at most
    // 64 KiB a call, and the caller comes back for the rest.
    for (int reads = 0; reads < 16; ++reads) {
        const ssize_t count = ::read(m_master, buffer, sizeof buffer);
        if (count > 0) {
            out.append(buffer, int(count));
            any = true;
            continue;
        }
        if (count < 0 && errno == EINTR)
            continue;
        // An empty queue, an end and an error all stop here alike, and m_error is not set.
        return any;
    }
    return any;
}

int PseudoTerminal::write(const QByteArray &bytes)
{
    if (m_master < 0)
        return -1;
    for (;;) {
        const ssize_t count = ::write(m_master, bytes.constData(), size_t(bytes.size()));
        // The count may be smaller than the size given; the caller keeps the remainder and offers
        // it again.
        if (count >= 0)
            return int(count);
        if (errno == EINTR)
            continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK)
            return 0;
        m_error = withReason("cannot write to the terminal: ");
        return -1;
    }
}

} // namespace Platform
