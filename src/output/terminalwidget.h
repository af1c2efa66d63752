#pragma once

#include "output/textlogwidget.h"

#include <QByteArray>
#include <QString>
#include <QTimer>

#include <memory>

class QTextDecoder;
class SerialPort;

// The terminal emulator's view: polls a serial port every 100 ms while connected and shows
// what arrives, at most bytesPerPoll bytes a tick. Bytes are read as UTF-8 (a character split
// between two ticks is kept whole); escape sequences colour the text as in every text log
// view; carriage returns, backspaces and line feeds edit the text as a terminal does. The
// port belongs to the caller and is shared with the terminal window.
class TerminalWidget : public TextLogWidget
{
    Q_OBJECT

public:
    enum { PollIntervalMs = 100 };

    explicit TerminalWidget(SerialPort *port,
                            QWidget *parent = nullptr,
                            const char *name = nullptr);
    ~TerminalWidget() override;

    // False when already connected (the port is left as it is); otherwise opens the port in
    // the mode (1 read, 2 write, 3 both) and, when that worked, starts polling.
    bool open(int mode);
    // False when not connected; otherwise stops polling and closes the port.
    bool close();
    bool isConnected() const { return m_connected; }

    SerialPort *port() const { return m_port; }
    QTimer *pollTimer() { return &m_pollTimer; }
    int bytesPerPoll() const { return m_bytesPerPoll; }
    // n, or 1 when n is 0 or less.
    void setBytesPerPoll(int n);
    // Terminal option 1: a carriage return that no line feed follows ends the line, for
    // devices that end their lines with a carriage return alone. Off, it returns to the start
    // of the line, which progress displays rely on.
    bool newLineOnReturn() const { return m_newLineOnReturn; }
    void setNewLineOnReturn(bool on) { m_newLineOnReturn = on; }
    // Terminal option 2: control bytes other than tab, line feed, carriage return, backspace
    // and escape show as ^ and a letter (^G for the bell); off, they are dropped.
    bool showControlCharacters() const { return m_showControls; }
    void setShowControlCharacters(bool on) { m_showControls = on; }

public slots:
    // When there is a port, reads up to bytesPerPoll bytes, stopping at the first negative
    // read, and shows them in order. A port that went away is closed, noted in the view and
    // reported with portLost.
    void poll();

signals:
    // The connected port failed (the device hung up or went away); the terminal closed it.
    void portLost(const QString &reason);

protected:
    // Takes one received byte; the bytes of a poll are shown together at its end.
    void handleByte(int byte);
    // Shows the bytes taken so far; final ends a pending carriage return first.
    void flushReceived(bool final);

private:
    QTimer m_pollTimer;
    SerialPort *m_port = nullptr;
    bool m_newLineOnReturn = false;
    bool m_showControls = false;
    int m_bytesPerPoll = 1;
    bool m_connected = false;
    QByteArray m_received;
    bool m_returnPending = false;
    std::unique_ptr<QTextDecoder> m_decoder;
};
