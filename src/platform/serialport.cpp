/*
 * Opens a tty, puts it into raw mode with the chosen line settings, and passes bytes through a
 * non-blocking descriptor. open() checks the device, then configure() applies the public fields,
 * which therefore take effect only at the next open. read() fetches a block into m_received and
 * hands it out byte by byte; write() loops until the kernel has taken everything, polling whenever
 * the queue is full. A hang-up or error found while reading sets m_broken, which stops further
 * device reads until the port is opened again.
 */
#include "platform/serialport.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace {

struct SpeedEntry
{
    int rate;
    speed_t code;
};

constexpr SpeedEntry portSpeeds[] = {
        {50, B50},       {75, B75},         {110, B110},       {134, B134},       {150, B150},
        {200, B200},     {300, B300},       {600, B600},       {1200, B1200},     {1800, B1800},
        {2400, B2400},   {4800, B4800},     {9600, B9600},     {19200, B19200},   {38400, B38400},
        {57600, B57600}, {115200, B115200}, {230400, B230400}, {460800, B460800}, {921600, B921600},
};

} // namespace

SerialPort::~SerialPort()
{
    close();
}

QString SerialPort::devicePath(const QString &name)
{
    // "ttyUSB0" becomes "/dev/ttyUSB0"; a name with a slash anywhere is taken as a path and left
    // alone.
    if (name.isEmpty() || name.contains(QLatin1Char('/')))
        return name;
    return QStringLiteral("/dev/") + name;
}

unsigned SerialPort::speedCode(int baudRate)
{
    for (const SpeedEntry &entry : portSpeeds) {
        if (entry.rate == baudRate)
            return entry.code;
    }
    // 0 is also the value of B0, which the table leaves out, so here it can only mean an unlisted
    // rate.
    return 0;
}

void SerialPort::fail(const QString &what, int error)
{
    m_error = what + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(error));
}

bool SerialPort::open(int mode)
{
    if (isOpen()) {
        m_error = QStringLiteral("The port is already open");
        return false;
    }
    int flags = 0;
    switch (mode) {
    case Read:
        flags = O_RDONLY;
        break;
    case Write:
        flags = O_WRONLY;
        break;
    case ReadWrite:
        flags = O_RDWR;
        break;
    default:
        m_error = QStringLiteral("Unknown open mode %1").arg(mode);
        return false;
    }
    const QString path = devicePath(name);
    if (path.isEmpty()) {
        m_error = QStringLiteral("No port is set");
        return false;
    }
    // No controlling terminal, and never wait for a carrier while opening.
    const int handle = ::open(QFile::encodeName(path).constData(),
                              flags | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (handle < 0) {
        fail(path, errno);
        return false;
    }
    struct stat info;
    // A character device need not be a terminal: /dev/null passes the first test and fails
    // isatty().
    if (::fstat(handle, &info) != 0 || !S_ISCHR(info.st_mode) || !::isatty(handle)) {
        ::close(handle);
        m_error = path + QStringLiteral(" is not a serial port");
        return false;
    }
    // configure() works through m_handle, so the handle is stored first and taken back if the
    // settings fail; m_error then keeps configure()'s reason.
    m_handle = handle;
    m_broken = false;
    m_received.clear();
    m_receivedPosition = 0;
    if (!configure()) {
        ::close(m_handle);
        m_handle = -1;
        return false;
    }
    m_error.clear();
    return true;
}

bool SerialPort::configure()
{
    const QString path = devicePath(name);
    termios settings;
    if (::tcgetattr(m_handle, &settings) != 0) {
        fail(path, errno);
        return false;
    }
    ::cfmakeraw(&settings);
    const speed_t speed = speedCode(baudRate);
    // Must come before the speed is set, because a speed of 0 is B0, which tells the line to hang
    // up.
    if (speed == 0) {
        m_error = QStringLiteral("%1: unsupported baud rate %2").arg(path).arg(baudRate);
        return false;
    }
    ::cfsetispeed(&settings, speed);
    ::cfsetospeed(&settings, speed);

    // The size is a field of several bits, and CS5 is 0 on Linux: without clearing it first,
    // asking for 5 bits would leave the 8 that cfmakeraw() set.
    settings.c_cflag &= ~(CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS);
    switch (dataBits) {
    case 5:
        settings.c_cflag |= CS5;
        break;
    case 6:
        settings.c_cflag |= CS6;
        break;
    case 7:
        settings.c_cflag |= CS7;
        break;
    // Values other than 5, 6 and 7 all end up as 8 bits, with no error.
    default:
        settings.c_cflag |= CS8;
        break;
    }
    if (parity == EvenParity)
        settings.c_cflag |= PARENB;
    else if (parity == OddParity)
        settings.c_cflag |= PARENB | PARODD;
    if (stopBits == OneAndHalfStop || stopBits == TwoStop)
        settings.c_cflag |= CSTOPB;
    settings.c_iflag &= ~(IXON | IXOFF | IXANY);
    if (flowControl == XonXoff)
        settings.c_iflag |= IXON | IXOFF;
    else if (flowControl == Hardware)
        settings.c_cflag |= CRTSCTS;
    // Receive, and ignore the modem lines: a board console has no carrier to wait for.
    settings.c_cflag |= CREAD | CLOCAL;
    // With both at 0 an empty queue makes a read return 0 at once, the case read() examines with
    // poll.
    settings.c_cc[VMIN] = 0;
    settings.c_cc[VTIME] = 0;
    if (::tcsetattr(m_handle, TCSANOW, &settings) != 0) {
        // The C library reports settings the device would not take as an invalid argument.
        if (errno == EINVAL)
            m_error = path + QStringLiteral(": the port does not support these line settings");
        else
            fail(path, errno);
        return false;
    }
    // The flag belongs to the terminal and not to this descriptor, so it is cleared explicitly
    // when not wanted.
    if (::ioctl(m_handle, exclusive ? TIOCEXCL : TIOCNXCL) != 0) {
        fail(path, errno);
        return false;
    }
    return true;
}

bool SerialPort::close()
{
    if (!isOpen())
        return false;
    ::ioctl(m_handle, TIOCNXCL);
    ::close(m_handle);
    // m_broken and m_error keep their values after closing; the next successful open() resets
    // them.
    m_handle = -1;
    m_received.clear();
    m_receivedPosition = 0;
    return true;
}

int SerialPort::read()
{
    // Going through quint8 keeps byte 0xFF as 255, where a signed char would give -1 and look like
    // "nothing waiting".
    if (m_receivedPosition < m_received.size())
        return quint8(m_received.at(m_receivedPosition++));
    if (!isOpen() || m_broken)
        return -1;
    // Take what is waiting in one call; the caller still gets it a byte at a time.
    m_received.resize(4096);
    m_receivedPosition = 0;
    ssize_t count;
    do {
        count = ::read(m_handle, m_received.data(), size_t(m_received.size()));
    } while (count < 0 && errno == EINTR);
    if (count > 0) {
        // Cut to what arrived, since the test at the top compares the position with the size:
        // after 10 bytes come in, the next nine calls need no system call.
        m_received.resize(int(count));
        return quint8(m_received.at(m_receivedPosition++));
    }
    m_received.clear();
    if (count == 0) {
        // A raw tty without waiting bytes reads nothing; whether it hung up only poll says.
        pollfd state{m_handle, POLLIN, 0};
        // The timeout of 0 keeps this from waiting, and poll reports these three conditions
        // without being asked for them.
        if (::poll(&state, 1, 0) > 0 && (state.revents & (POLLHUP | POLLERR | POLLNVAL))) {
            m_broken = true;
            m_error = devicePath(name) + QStringLiteral(": the port was hung up");
        }
    } else if (errno != EAGAIN && errno != EWOULDBLOCK) {
        m_broken = true;
        fail(devicePath(name), errno);
    }
    return -1;
}

bool SerialPort::write(int byte)
{
    // Only the low eight bits are sent: 0x141 goes out as 0x41.
    return write(QByteArray(1, char(byte)));
}

bool SerialPort::write(const QByteArray &bytes)
{
    if (!isOpen()) {
        m_error = QStringLiteral("The port is not open");
        return false;
    }
    qint64 written = 0;
    // The kernel may take part of the data: if 4096 of 5000 bytes go, the next pass offers the
    // remaining 904. An empty array succeeds at once.
    while (written < bytes.size()) {
        const ssize_t count
                = ::write(m_handle, bytes.constData() + written, size_t(bytes.size() - written));
        if (count > 0) {
            written += count;
            continue;
        }
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
            fail(devicePath(name), errno);
            return false;
        }
        // The output queue is full: wait until the line drains some of it.
        pollfd waiting{m_handle, POLLOUT, 0};
        int ready;
        do {
            // Each wait starts with the full timeout, so it limits a stall and not the whole
            // transfer; a long write on a slow line may take far longer.
            ready = ::poll(&waiting, 1, m_writeTimeoutMs);
        } while (ready < 0 && errno == EINTR);
        if (ready == 0) {
            m_error = devicePath(name) + QStringLiteral(": the port takes no more data");
            return false;
        }
        if (ready < 0 || (waiting.revents & (POLLERR | POLLHUP | POLLNVAL))) {
            // When poll itself succeeded, errno says nothing about the line, so EIO stands in as
            // the reason.
            fail(devicePath(name), ready < 0 ? errno : EIO);
            return false;
        }
    }
    return true;
}
