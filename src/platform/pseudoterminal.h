#pragma once

#include <QByteArray>

namespace Platform {

// A pseudo-terminal for a program's console: the master end stays here (non-blocking), the
// slave end is the terminal device the program gets as its standard input, output and error
// and as its controlling terminal. The slave stays open here as well, so that the master
// never reads as hung up between one program and the next. The line discipline keeps its
// defaults: lines are edited and echoed by the terminal, Ctrl+C interrupts, Ctrl+D ends input.
class PseudoTerminal
{
public:
    PseudoTerminal() = default;
    ~PseudoTerminal();
    PseudoTerminal(const PseudoTerminal &) = delete;
    PseudoTerminal &operator=(const PseudoTerminal &) = delete;

    // Opens a new pseudo-terminal, closing the one before; false (with errorString()) when
    // the system has none to give.
    bool open();
    void close();
    bool isOpen() const { return m_master >= 0; }
    int masterHandle() const { return m_master; }
    // The slave's device path ("/dev/pts/3"), empty while closed.
    QByteArray slavePath() const { return m_slavePath; }
    // Sets the size the program sees (TIOCSWINSZ).
    void setSize(int columns, int rows);

    // Appends what the master holds now, without waiting; false when nothing came.
    bool readAvailable(QByteArray &out);
    // Writes what the terminal takes now: the number of bytes written (0 when it takes none
    // at the moment), -1 on failure.
    int write(const QByteArray &bytes);

    QByteArray errorString() const { return m_error; }

private:
    int m_master = -1;
    int m_slave = -1;
    QByteArray m_slavePath;
    QByteArray m_error;
};

} // namespace Platform
