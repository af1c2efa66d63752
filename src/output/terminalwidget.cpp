/*
 * Moves bytes from a serial port into a text log on a timer: poll reads a limited number,
 * handleByte filters them into m_received, and flushReceived decodes and appends the batch. The
 * decoder and the pending return outlive a poll, so a UTF-8 character or a CR LF pair may be split
 * across two.
 */
#include "output/terminalwidget.h"

#include "platform/serialport.h"

#include <QTextCodec>
#include <QTextDecoder>

TerminalWidget::TerminalWidget(SerialPort *port, QWidget *parent, const char *name)
    : TextLogWidget(parent, name)
    , m_port(port)
    , m_decoder(QTextCodec::codecForName("UTF-8")->makeDecoder())
{
    m_pollTimer.setInterval(PollIntervalMs);
    connect(&m_pollTimer, &QTimer::timeout, this, &TerminalWidget::poll);
}

TerminalWidget::~TerminalWidget()
{
    close();
}

bool TerminalWidget::open(int mode)
{
    if (m_connected)
        return false;
    m_connected = m_port && m_port->open(mode);
    if (m_connected) {
        // A fresh decoder drops a half-received character left from the previous connection.
        m_decoder.reset(QTextCodec::codecForName("UTF-8")->makeDecoder());
        m_returnPending = false;
        m_pollTimer.start(PollIntervalMs);
    }
    return m_connected;
}

bool TerminalWidget::close()
{
    if (!m_connected)
        return false;
    m_pollTimer.stop();
    if (m_port)
        m_port->close();
    m_connected = false;
    return true;
}

void TerminalWidget::setBytesPerPoll(int n)
{
    // At least one, or poll would never read.
    m_bytesPerPoll = n > 0 ? n : 1;
}

void TerminalWidget::poll()
{
    if (!m_port)
        return;
    for (int i = 0; i < m_bytesPerPoll; ++i) {
        const int byte = m_port->read();
        if (byte < 0)
            break;
        handleByte(byte);
    }
    const bool lost = m_connected && m_port->isBroken();
    flushReceived(lost);
    if (!lost)
        return;
    // Taken before close() touches the port.
    const QString reason = m_port->errorString();
    close();
    if (lineCount() > 0 && !lineText(lineCount() - 1).isEmpty())
        append(QStringLiteral("\n"));
    append(QStringLiteral("\x1b[1;31m") + tr("Disconnected: %1").arg(reason)
           + QStringLiteral("\x1b[0m\n"));
    emit portLost(reason);
}

void TerminalWidget::handleByte(int byte)
{
    const auto c = char(byte);
    // A held return becomes a newline once the next byte is known: CR LF gives one newline, CR
    // followed by "b" a newline and "b".
    if (m_returnPending) {
        m_returnPending = false;
        if (c == '\n') {
            m_received.append('\n');
            return;
        }
        m_received.append('\n');
    }
    switch (c) {
    case '\r':
        if (m_newLineOnReturn)
            m_returnPending = true;
        else
            m_received.append(c);
        return;
    case '\n':
    case '\t':
    case '\b':
    case '\x1b':
        m_received.append(c);
        return;
    default:
        break;
    }
    const auto value = quint8(byte);
    if (value < 0x20 || value == 0x7f) {
        if (m_showControls) {
            m_received.append('^');
            // Caret notation: 0x03 plus 0x40 is 'C', shown as ^C.
            m_received.append(value == 0x7f ? '?' : char(value + 0x40));
        }
        return;
    }
    m_received.append(c);
}

void TerminalWidget::flushReceived(bool final)
{
    // With the connection lost no further byte can settle the return.
    if (final && m_returnPending) {
        m_returnPending = false;
        m_received.append('\n');
    }
    if (m_received.isEmpty())
        return;
    // The result is empty when the batch holds only part of a character; the decoder keeps those
    // bytes for the next batch.
    const QString text = m_decoder->toUnicode(m_received);
    m_received.clear();
    if (!text.isEmpty())
        append(text);
}
