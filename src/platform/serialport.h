#pragma once

#include <QByteArray>
#include <QString>

// A serial port (a tty device) opened raw and non-blocking with its line settings, for the
// terminal window and its view, which share one object. GUI thread only: reads never wait,
// writes wait for room in the port's output queue up to a deadline.
//
// Names: a full device path ("/dev/ttyUSB0") or a bare device name ("ttyUSB0"), which is
// looked for in /dev. Only terminal devices open; a regular file or a FIFO of that name is
// refused, so a stored port name can never make the terminal write into a file.
//
// Stop bits: the Linux line discipline knows one and two. One and a half selects two (a
// 16550 UART sends one and a half of them by itself when a character has five bits).
//
// The port flag asks for exclusive use: while the port is open no other program may open it
// (TIOCEXCL; a program with administrator rights still can).
class SerialPort
{
public:
    enum Parity { NoParity = 0, EvenParity = 1, OddParity = 2 };
    enum StopBits { OneStop = 0, OneAndHalfStop = 1, TwoStop = 2 };
    enum FlowControl { NoFlowControl = 0, XonXoff = 1, Hardware = 2 };
    enum Mode { Read = 1, Write = 2, ReadWrite = 3 };

    SerialPort() = default;
    ~SerialPort();
    SerialPort(const SerialPort &) = delete;
    SerialPort &operator=(const SerialPort &) = delete;

    QString name;
    int baudRate = 9600;
    int dataBits = 8;
    int parity = NoParity;
    int stopBits = OneStop;
    int flowControl = NoFlowControl;
    bool exclusive = false; // the port flag

    // Opens the named port with the settings above; false (with errorString()) when it is
    // already open, the mode is not 1, 2 or 3, or the device cannot be opened or set up.
    bool open(int mode);
    // Closes the port and drops what was received but not read; false when it was closed.
    bool close();
    bool isOpen() const { return m_handle >= 0; }
    // The device's file descriptor, -1 while closed.
    int handle() const { return m_handle; }

    // The next received byte (0-255), or a negative value when none is waiting. When the
    // device went away (a hang-up, an unplugged adapter) the result is negative too and
    // isBroken() tells it, with errorString() saying why.
    int read();
    bool isBroken() const { return m_broken; }
    // Sends one byte.
    bool write(int byte);
    // Sends the bytes in order, waiting for room as the port drains them; false (with
    // errorString()) when the port is closed, failed, or took no byte for writeTimeoutMs.
    bool write(const QByteArray &bytes);
    int writeTimeoutMs() const { return m_writeTimeoutMs; }
    void setWriteTimeoutMs(int milliseconds) { m_writeTimeoutMs = milliseconds; }

    QString errorString() const { return m_error; }

    // The device path the name stands for.
    static QString devicePath(const QString &name);
    // The termios speed constant of a baud rate, or 0 when there is none.
    static unsigned speedCode(int baudRate);

private:
    bool configure();
    void fail(const QString &what, int error);

    int m_handle = -1;
    bool m_broken = false;
    int m_writeTimeoutMs = 10000;
    QByteArray m_received;
    int m_receivedPosition = 0;
    QString m_error;
};
