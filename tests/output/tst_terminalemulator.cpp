// The terminal emulator over a real pseudo-terminal: the test holds the master side and the
// terminal opens the slave side as its serial port.

#include "../support/boxanswerer.h"
#include "../support/textloglines.h"
#include "foundation/hexception.h"
#include "output/terminalemulatorwindow.h"
#include "output/terminalwidget.h"
#include "platform/serialport.h"
#include "properties/ambrelaction.h"
#include "properties/environmentoptions.h"
#include "properties/environmentsettings.h"
#include "testregistry.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegExp>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <poll.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

// A pseudo-terminal pair: the slave is the port the terminal opens, the master the device
// at the far end of the wire.
class PtyPair
{
public:
    // When a step fails, the path stays empty and the keeper stays at -1, which isValid() reports;
    // tests check it before use. The slave can be opened only after grantpt() and unlockpt().
    // O_NOCTTY keeps the pair from becoming the controlling terminal of the test process.
    PtyPair()
    {
        m_master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (m_master >= 0 && ::grantpt(m_master) == 0 && ::unlockpt(m_master) == 0)
            m_slavePath = QString::fromLocal8Bit(::ptsname(m_master));
        // Keep the slave open for the test's lifetime, so that the pair stays usable while
        // the terminal closes and reopens it.
        if (!m_slavePath.isEmpty())
            m_keeper = ::open(QFile::encodeName(m_slavePath).constData(), O_RDWR | O_NOCTTY);
    }
    ~PtyPair()
    {
        closeMaster();
        if (m_keeper >= 0)
            ::close(m_keeper);
    }

    bool isValid() const { return m_master >= 0 && m_keeper >= 0; }
    QString slavePath() const { return m_slavePath; }
    int master() const { return m_master; }

    // May be called more than once: the handle is set to -1, so the destructor does not close it
    // again after a test has hung up. A second close could hit an unrelated file that got the same
    // number.
    void closeMaster()
    {
        if (m_master >= 0)
            ::close(m_master);
        m_master = -1;
    }

    // One write without a retry: a short write counts as a failure, and so does -1. That suits the
    // short texts sent here.
    bool send(const QByteArray &bytes)
    {
        return ::write(m_master, bytes.constData(), size_t(bytes.size())) == bytes.size();
    }

    // What arrived from the terminal, waiting up to the deadline for count bytes.
    QByteArray receive(int count)
    {
        // The result can be shorter than count when the deadline passes, and longer when more was
        // waiting, since a read takes up to 65536 bytes. Callers therefore compare the result and
        // do not rely on its size.
        QByteArray bytes;
        QElapsedTimer clock;
        clock.start();
        while (bytes.size() < count && clock.elapsed() < eventDeadlineMs) {
            // Waiting in steps of 100 ms lets the loop look at the clock again, so a silent
            // terminal cannot hold the test in read() for ever.
            pollfd waiting{m_master, POLLIN, 0};
            if (::poll(&waiting, 1, 100) <= 0)
                continue;
            char buffer[65536];
            const ssize_t got = ::read(m_master, buffer, sizeof buffer);
            if (got > 0)
                bytes.append(buffer, int(got));
        }
        return bytes;
    }

private:
    int m_master = -1;
    int m_keeper = -1;
    QString m_slavePath;
};

// Waits until the open port has at least count bytes waiting to be read.
bool waitForInput(const SerialPort &port, int count)
{
    // FIONREAD counts the waiting bytes without taking them. The event loop runs between the
    // tries, so a terminal whose poll timer is active would take the bytes first; stop the timer
    // before calling this.
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < eventDeadlineMs) {
        int waiting = 0;
        if (::ioctl(port.handle(), FIONREAD, &waiting) == 0 && waiting >= count)
            return true;
        QTest::qWait(5);
    }
    return false;
}

// What stty reports of the device: "speed" alone, or "-a" for every setting.
QString stty(const QString &device, const QString &what)
{
    // An empty result stands for a child that did not finish in time, so the caller's comparison
    // fails. Asking a separate program shows what the device was really set to, independent of the
    // fields of SerialPort.
    QProcess stty;
    stty.start(QStringLiteral("stty"), {QStringLiteral("-F"), device, what});
    if (!stty.waitForFinished(childDeadlineMs))
        return QString();
    return QString::fromLatin1(stty.readAllStandardOutput()).trimmed();
}

} // namespace

// Every test and data row gets its own settings in a new temporary directory, with the global
// environmentSettings pointing at them. A test changes an option through option(), and the windows
// follow.
class TestTerminalEmulator : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void optionTextsMapToPortSettings_data();
    void optionTextsMapToPortSettings();
    void connectTextNamesThePortAndItsSettings();
    void openAndCloseAnswerOnlyOnce();
    void pollTakesAtMostBytesPerPollInOrder();
    void receivedBytesShowAsTheTextLogShowsThem();
    void terminalOptionsChangeTheByteHandling();
    void settingChangeWhileConnectedReopensThePort();
    void preConnectReleasesOnlyWhenTheOptionSaysSo();
    void failedConnectIsReported_data();
    void failedConnectIsReported();
    void sendFileKeepsByteOrder();
    void sendFileOfAMissingFileThrows();
    void sendControlsWriteTheirByte();
    void peerClosingThePortIsReported();
    void exclusiveFlagLocksThePort();

private:
    // Usable only after init() has made the option table.
    EnvironmentPropertyValue *option(int position) const { return m_settings->option(position); }
    // A window over the pty's slave at 115200,N,8,1.
    std::unique_ptr<TerminalEmulatorWindow> makeWindow(const PtyPair &pty);

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<EnvironmentSettings> m_settings;
    // Closes every message box, so that none stops a test; the tests that expect one look
    // at what it said, the others expect none.
    std::unique_ptr<BoxAnswerer> m_boxes;
    bool m_boxesExpected = false;
};

void TestTerminalEmulator::init()
{
    // The directory is new for each test, so neither XML file exists in it and no option value is
    // carried over from a test before.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_settings = std::make_unique<EnvironmentSettings>(Path(m_dir->filePath("environment.xml")),
                                                       Path(m_dir->filePath("windows.xml")));
    // The global must be set before a test makes a window, as the windows take their options from
    // these settings.
    environmentSettings = m_settings.get();
    m_settings->makeOptionTable();
    m_boxes = std::make_unique<BoxAnswerer>(QStringList());
    m_boxesExpected = false;
}

void TestTerminalEmulator::cleanup()
{
    // The messages are copied first, because the answerer that holds them is destroyed on the next
    // line.
    const QStringList messages = m_boxes->messages;
    m_boxes.reset();
    if (!m_boxesExpected)
        QVERIFY2(messages.isEmpty(), qPrintable(messages.join('|')));
    // The windows are local to their tests and are gone by now, so none is left to use the
    // settings when they are destroyed.
    environmentSettings = nullptr;
    m_settings.reset();
    m_dir.reset();
}

// The options are set before the window is made, so it starts with them. The port is still closed:
// the caller connects it.
std::unique_ptr<TerminalEmulatorWindow> TestTerminalEmulator::makeWindow(const PtyPair &pty)
{
    using namespace EnvironmentOption;
    option(TerminalPort)->setValue(pty.slavePath());
    option(TerminalBaudRate)->setValue(QStringLiteral("115200"));
    option(TerminalParity)->setValue(QStringLiteral("None"));
    option(TerminalDataBits)->setValue(QStringLiteral("8"));
    option(TerminalStopBits)->setValue(QStringLiteral("1"));
    return std::make_unique<TerminalEmulatorWindow>();
}

// A text that is not in the option's list falls back to a fixed value: "31250" gives 9600, and so
// does "115200 ", as the trailing blank is not trimmed. Stop bits are codes and not counts: "1.5"
// is 1, "2" is 2 and an unknown text 0. Bytes per poll are raised to at least 1, so 0 and -5 both
// give 1; with 0 a poll would never take anything.
void TestTerminalEmulator::optionTextsMapToPortSettings_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("expected");

    using namespace EnvironmentOption;
    QTest::newRow("listed rate") << int(TerminalBaudRate) << "57600" << 57600;
    QTest::newRow("unlisted rate") << int(TerminalBaudRate) << "31250" << 9600;
    QTest::newRow("rate with blank") << int(TerminalBaudRate) << "115200 " << 9600;
    QTest::newRow("7 data bits") << int(TerminalDataBits) << "7" << 7;
    QTest::newRow("9 data bits") << int(TerminalDataBits) << "9" << 8;
    QTest::newRow("even parity") << int(TerminalParity) << "Even" << 1;
    QTest::newRow("odd parity") << int(TerminalParity) << "Odd" << 2;
    QTest::newRow("unknown parity") << int(TerminalParity) << "Mark" << 0;
    QTest::newRow("one and a half stop bits") << int(TerminalStopBits) << "1.5" << 1;
    QTest::newRow("two stop bits") << int(TerminalStopBits) << "2" << 2;
    QTest::newRow("unknown stop bits") << int(TerminalStopBits) << "3" << 0;
    QTest::newRow("xon/xoff") << int(TerminalFlowControl) << "Xon/Xoff" << 1;
    QTest::newRow("hardware") << int(TerminalFlowControl) << "Hardware" << 2;
    QTest::newRow("unknown flow control") << int(TerminalFlowControl) << "RTS" << 0;
    QTest::newRow("bytes per poll 0") << int(TerminalBytesPerPoll) << "0" << 1;
    QTest::newRow("bytes per poll -5") << int(TerminalBytesPerPoll) << "-5" << 1;
    QTest::newRow("bytes per poll 64") << int(TerminalBytesPerPoll) << "64" << 64;
}

void TestTerminalEmulator::optionTextsMapToPortSettings()
{
    QFETCH(int, position);
    QFETCH(QString, text);
    QFETCH(int, expected);

    // The window is made before the option changes, so the value has to reach its port through the
    // change itself and not through the constructor. No port is opened.
    TerminalEmulatorWindow window;
    option(position)->setValue(text);
    const SerialPort *port = window.port();
    using namespace EnvironmentOption;
    // The last branch gives -1, which no row expects, so a row for an option that is not handled
    // here fails.
    const int actual = position == TerminalBaudRate       ? port->baudRate
                       : position == TerminalDataBits     ? port->dataBits
                       : position == TerminalParity       ? port->parity
                       : position == TerminalStopBits     ? port->stopBits
                       : position == TerminalFlowControl  ? port->flowControl
                       : position == TerminalBytesPerPoll ? window.terminal()->bytesPerPoll()
                                                          : -1;
    QCOMPARE(actual, expected);
}

void TestTerminalEmulator::connectTextNamesThePortAndItsSettings()
{
    PtyPair pty;
    QVERIFY(pty.isValid());
    auto window = makeWindow(pty);
    // The settings are the rate, the first letter of the parity, the data bits and the stop bits.
    // The menu text has the ampersand of its shortcut in front, the tool tip does not.
    const QString settings = pty.slavePath() + QStringLiteral(" (115200,N,8,1)");
    QCOMPARE(window->connectAction()->menuText(), QStringLiteral("&Connect ") + settings);
    QCOMPARE(window->connectAction()->toolTip(), QStringLiteral("Connect ") + settings);
    QCOMPARE(window->disconnectAction()->toolTip(),
             QStringLiteral("Disconnect ") + pty.slavePath());
    QVERIFY(window->connectAction()->isEnabled());
    QVERIFY(!window->disconnectAction()->isEnabled());
    QVERIFY(!window->sendControls()->isEnabled());

    // The two actions are enabled in turn, and the send controls follow the open port.
    window->connectPort();
    QVERIFY(window->terminal()->isConnected());
    QVERIFY(!window->connectAction()->isEnabled());
    QVERIFY(window->disconnectAction()->isEnabled());
    QVERIFY(window->sendControls()->isEnabled());

    window->disconnectPort();
    QVERIFY(!window->terminal()->isConnected());
    QVERIFY(window->connectAction()->isEnabled());
    QVERIFY(!window->sendControls()->isEnabled());

    // A pseudo-terminal has no parity bit, so the texts change while it is closed.
    option(EnvironmentOption::TerminalParity)->setValue(QStringLiteral("Even"));
    // Each change shows in the text at once, with no connect between: "Even" becomes E and the
    // stop bits 2.
    option(EnvironmentOption::TerminalStopBits)->setValue(QStringLiteral("2"));
    QCOMPARE(window->connectAction()->menuText(),
             QStringLiteral("&Connect ") + pty.slavePath() + QStringLiteral(" (115200,E,8,2)"));
}

// open() and close() return true only when they change the state, so a caller can tell whether it
// was the one to do it.
void TestTerminalEmulator::openAndCloseAnswerOnlyOnce()
{
    PtyPair pty;
    QVERIFY(pty.isValid());
    SerialPort port;
    port.name = pty.slavePath();
    TerminalWidget terminal(&port);
    QVERIFY(!terminal.close());
    QVERIFY(terminal.open(3));
    QVERIFY(terminal.pollTimer()->isActive());
    QCOMPARE(terminal.pollTimer()->interval(), 100);
    // The handle is kept to show that the refused second open() left the open port as it was.
    const int handle = port.handle();
    QVERIFY(!terminal.open(3));
    QCOMPARE(port.handle(), handle);
    QVERIFY(terminal.close());
    QVERIFY(!terminal.pollTimer()->isActive());
    QVERIFY(!port.isOpen());
    QVERIFY(!terminal.close());

    // A port the device refuses leaves the terminal closed and not polling.
    port.name = m_dir->filePath("no-such-port");
    QVERIFY(!terminal.open(3));
    QVERIFY(!terminal.isConnected());
    QVERIFY(!terminal.pollTimer()->isActive());
}

void TestTerminalEmulator::pollTakesAtMostBytesPerPollInOrder()
{
    PtyPair pty;
    QVERIFY(pty.isValid());
    SerialPort port;
    port.name = pty.slavePath();
    TerminalWidget terminal(&port);
    // With 4 bytes a poll, the ten letters arrive as 4, 4 and 2, and the fourth poll finds
    // nothing.
    terminal.setBytesPerPoll(4);
    QVERIFY(terminal.open(3));
    terminal.pollTimer()->stop(); // the test ticks by hand

    // A poll of an empty port must return at once and leave the view with its single empty line.
    terminal.poll();
    QCOMPARE(viewLines(terminal), QStringList{QString()});

    QVERIFY(pty.send("abcdefghij"));
    // What is written to the master need not be readable at the slave at once. Without the wait,
    // the first poll could find fewer than four bytes and the steps would not match.
    QVERIFY(waitForInput(port, 10));
    terminal.poll();
    QCOMPARE(viewLines(terminal), QStringList{"abcd"});
    terminal.poll();
    QCOMPARE(viewLines(terminal), QStringList{"abcdefgh"});
    terminal.poll();
    QCOMPARE(viewLines(terminal), QStringList{"abcdefghij"});
    terminal.poll();
    QCOMPARE(viewLines(terminal), QStringList{"abcdefghij"});

    // The timer drives the same polls.
    terminal.pollTimer()->start();
    // These 15 bytes need four ticks. The carriage return and line feed make one line break
    // together, and the last one leaves an empty line at the end.
    QVERIFY(pty.send("\r\nsecond line\r\n"));
    QTRY_COMPARE(viewLines(terminal), (QStringList{"abcdefghij", "second line", ""}));
}

void TestTerminalEmulator::receivedBytesShowAsTheTextLogShowsThem()
{
    PtyPair pty;
    QVERIFY(pty.isValid());
    SerialPort port;
    port.name = pty.slavePath();
    TerminalWidget terminal(&port);
    terminal.setBytesPerPoll(3); // splits sequences and characters between ticks
    QVERIFY(terminal.open(3));
    // The first colour sequence has 7 bytes, so at 3 bytes a tick it spans three ticks; the
    // terminal has to keep the unfinished part between them.
    const QByteArray output = "\x1b[1;31merror:\x1b[0m caf\xc3\xa9 \x1b[32mok\x1b[0m\r\n";
    QVERIFY(pty.send(output));
    // The second line appears with the final line feed, which is the last byte sent, so all the
    // output has been handled by then.
    QTRY_COMPARE(terminal.lineCount(), 2);

    // The text log gets the same output in one piece and serves as the model: texts and attributes
    // must not depend on how the bytes were split.
    TextLogWidget log;
    log.append(QString::fromUtf8(output));
    // This comes before the loop over the columns, as it ensures that both first lines have the
    // same length.
    QCOMPARE(viewLines(terminal), viewLines(log));
    for (int column = 0; column < log.lineText(0).size(); ++column)
        QCOMPARE(terminal.attributesAt({0, column}), log.attributesAt({0, column}));
    // "error:" is in the bright red of the text log, "ok" in green.
    const int error = log.lineText(0).indexOf(QLatin1String("error"));
    QCOMPARE(terminal.foregroundColor(terminal.attributesAt({0, error + 1})),
             log.foregroundColor(log.attributesAt({0, error + 1})));
    QVERIFY(terminal.lineText(0).contains(QStringLiteral("caf\u00e9")));
}

void TestTerminalEmulator::terminalOptionsChangeTheByteHandling()
{
    PtyPair pty;
    QVERIFY(pty.isValid());
    SerialPort port;
    port.name = pty.slavePath();
    TerminalWidget terminal(&port);
    terminal.setBytesPerPoll(1); // a carriage return and its line feed in different ticks
    QVERIFY(terminal.open(3));

    // Without the options a carriage return goes back to the start of the line and a bell
    // is dropped.
    QVERIFY(pty.send("50%\r100%\x07\n"));
    // The return puts the cursor back to column 0, and the four characters of "100%" cover the
    // three of "50%".
    QTRY_COMPARE(viewLines(terminal), (QStringList{"100%", ""}));

    // Both options are changed while the port is open and apply to the bytes that follow; the
    // lines already shown stay.
    terminal.setNewLineOnReturn(true);
    terminal.setShowControlCharacters(true);
    // A lone return now starts a new line, but the pair after "two" must give only one, although
    // its line feed comes a tick later, so the terminal has to remember the return. Control
    // characters show in caret form, the code with bit 0x40 flipped: 0x07 becomes ^G, 0x7f becomes
    // ^? and 0x01 becomes ^A.
    QVERIFY(pty.send("one\rtwo\r\nthree\x07\x7f\x01\n"));
    QTRY_COMPARE(viewLines(terminal), (QStringList{"100%", "one", "two", "three^G^?^A", ""}));
}

void TestTerminalEmulator::settingChangeWhileConnectedReopensThePort()
{
    PtyPair pty;
    QVERIFY(pty.isValid());
    auto window = makeWindow(pty);
    window->connectPort();
    QVERIFY(window->terminal()->isConnected());
    QCOMPARE(stty(pty.slavePath(), QStringLiteral("speed")), QStringLiteral("115200"));

    // The port is closed and opened again within this call, since the checks below follow without
    // any wait.
    option(EnvironmentOption::TerminalBaudRate)->setValue(QStringLiteral("9600"));
    QVERIFY(window->terminal()->isConnected());
    QCOMPARE(window->port()->baudRate, 9600);
    QCOMPARE(stty(pty.slavePath(), QStringLiteral("speed")), QStringLiteral("9600"));

    // The reopened port still receives.
    QVERIFY(pty.send("after\n"));
    QTRY_COMPARE(viewLines(window->terminal()), (QStringList{"after", ""}));

    // The line settings reach the device as termios flags (a pseudo-terminal keeps only
    // its speed and input flags).
    option(EnvironmentOption::TerminalFlowControl)->setValue(QStringLiteral("Xon/Xoff"));
    // The output is split at semicolons and blanks and compared by whole words. A search in the
    // plain text would find "ixon" in "-ixon" too, which means the opposite.
    const QStringList xon
            = stty(pty.slavePath(), QStringLiteral("-a")).split(QRegExp(QStringLiteral("[;\\s]+")));
    for (const char *flag : {"ixon", "ixoff", "-icanon", "-echo"})
        QVERIFY2(xon.contains(QLatin1String(flag)), flag);

    // Options of other windows leave the port alone.
    const int handle = window->port()->handle();
    // The call is made directly with the path of an option that is not the terminal's. An
    // unchanged handle shows that the port was left open.
    window->settingChanged(QStringLiteral("Environment/Output/View"));
    QCOMPARE(window->port()->handle(), handle);
}

void TestTerminalEmulator::preConnectReleasesOnlyWhenTheOptionSaysSo()
{
    PtyPair pty;
    QVERIFY(pty.isValid());
    auto window = makeWindow(pty);
    // With the option off, preConnect() keeps the port and notes nothing, so the later
    // onDisconnect() has nothing to restore.
    option(EnvironmentOption::TerminalReleaseOnConnect)->setBool(false);
    window->connectPort();
    window->preConnect();
    QVERIFY(window->terminal()->isConnected());
    QVERIFY(!window->reconnectPending());
    window->onDisconnect();
    QVERIFY(window->terminal()->isConnected());

    option(EnvironmentOption::TerminalReleaseOnConnect)->setBool(true);
    // With the option on, the port is given up and the pending reconnect is noted; onDisconnect()
    // uses that note to open the port again.
    window->preConnect();
    QVERIFY(!window->terminal()->isConnected());
    QVERIFY(window->reconnectPending());
    QVERIFY(window->connectAction()->isEnabled());
    window->onDisconnect();
    QVERIFY(window->terminal()->isConnected());
    QVERIFY(!window->connectAction()->isEnabled());
}

// The second row's name has angle brackets, so it also shows whether the path is escaped before it
// goes into the message.
void TestTerminalEmulator::failedConnectIsReported_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("create");
    QTest::newRow("missing device") << "no-such-port" << false;
    QTest::newRow("regular file") << "log <b>.txt" << true;
}

void TestTerminalEmulator::failedConnectIsReported()
{
    QFETCH(QString, file);
    QFETCH(bool, create);
    const QString path = m_dir->filePath(file);
    if (create) {
        QFile regular(path);
        QVERIFY(regular.open(QIODevice::WriteOnly));
        regular.write("kept\n");
    }
    // The port is set before the window is made. There is no pseudo-terminal here, as neither path
    // is meant to open as a terminal.
    option(EnvironmentOption::TerminalPort)->setValue(path);
    TerminalEmulatorWindow window;
    // Without this, cleanup() would fail the test for the very box it asks for.
    m_boxesExpected = true;
    BoxAnswerer &answerer = *m_boxes;
    window.connectPort();
    QCOMPARE(answerer.captions.size(), 1);
    QVERIFY(answerer.captions.value(0).endsWith(QLatin1String("Terminal Emulator")));
    QCOMPARE(answerer.headings, QStringList{"Connect failed"});
    // The angle brackets of the path must appear escaped, while the expected text keeps double
    // quotes plain. Only the start is compared, since the reason that follows depends on the
    // system.
    QVERIFY2(answerer.messages.value(0).startsWith(
                     QStringLiteral("Cannot connect to port '")
                     + path.toHtmlEscaped().replace(QLatin1String("&quot;"), QLatin1String("\""))
                     + QStringLiteral("'.")),
             qPrintable(answerer.messages.value(0)));
    QVERIFY(!window.terminal()->isConnected());
    QVERIFY(window.connectAction()->isEnabled());
    // The file must still hold its text: a failed connect may neither empty it nor write to it.
    if (create) {
        QFile regular(path);
        QVERIFY(regular.open(QIODevice::ReadOnly));
        QCOMPARE(regular.readAll(), QByteArray("kept\n"));
    }
}

void TestTerminalEmulator::sendFileKeepsByteOrder()
{
    PtyPair pty;
    QVERIFY(pty.isValid());
    auto window = makeWindow(pty);
    window->connectPort();
    QVERIFY(window->terminal()->isConnected());

    // One megabyte is far more than a pseudo-terminal buffers, so the file has to go out in many
    // pieces.
    QByteArray content(1024 * 1024, Qt::Uninitialized);
    // A fixed start value gives the same bytes in every run. The top byte of the state is used
    // because the low bits of such a generator repeat after a short period. Returns, line feeds
    // and flow control characters occur among the bytes, so any translation on the way would show.
    quint32 state = 12345;
    for (char &byte : content) {
        state = state * 1103515245u + 12345u;
        byte = char(state >> 24);
    }
    const QString file = m_dir->filePath("image.bin");
    QFile out(file);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(content);
    out.close();

    QByteArray received;
    // The far end has to be read while the file is being sent; with nobody reading, the buffer
    // would fill and the sending would stall.
    std::thread reader([&] { received = pty.receive(content.size()); });
    try {
        window->sendFile(file);
    } catch (const HException &exception) {
        // The thread must be joined before the test returns, as destroying one that is still
        // joinable ends the program. It stops by itself at the deadline at the latest.
        reader.join();
        QFAIL(exception.message.constData());
    }
    // Until the join, the other thread may still write to the received bytes, so they are compared
    // only after it.
    reader.join();
    // The sizes are compared first, so a loss of bytes is reported with both numbers; the contents
    // then give a plain yes or no.
    QCOMPARE(received.size(), content.size());
    QVERIFY(received == content);
}

void TestTerminalEmulator::sendFileOfAMissingFileThrows()
{
    PtyPair pty;
    QVERIFY(pty.isValid());
    auto window = makeWindow(pty);
    window->connectPort();
    const QString missing = m_dir->filePath("missing.bin");
    // The message stays empty when nothing is thrown, so the comparison below also catches a call
    // that returns normally.
    QByteArray message;
    try {
        window->sendFile(missing);
    } catch (const HException &exception) {
        message = exception.message;
    }
    QCOMPARE(message, QByteArray("cannot open ") + missing.toUtf8());

    // A FIFO is not read: it would stall the window until a writer came.
    const QString fifo = m_dir->filePath("fifo");
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // Cleared so that the message of the missing file cannot stand in for one that the FIFO did
    // not cause.
    message.clear();
    try {
        window->sendFile(fifo);
    } catch (const HException &exception) {
        message = exception.message;
    }
    QCOMPARE(message, QByteArray("cannot open ") + fifo.toUtf8());
}

void TestTerminalEmulator::sendControlsWriteTheirByte()
{
    PtyPair pty;
    QVERIFY(pty.isValid());
    auto window = makeWindow(pty);
    window->connectPort();
    QByteArray expected;
    // The expected bytes are collected in the order of the clicks, so the comparison covers the
    // order as well. Buttons without the property send no byte of their own and are skipped.
    for (QToolButton *button : window->sendControls()->findChildren<QToolButton *>()) {
        const QVariant byte = button->property("terminalByte");
        if (!byte.isValid())
            continue;
        button->click();
        expected.append(char(byte.toInt()));
    }
    // Shows that buttons were found at all, with Ctrl+C among them. With nothing expected,
    // receive() would return at once and the comparison would pass on two empty arrays.
    QVERIFY(expected.contains('\x03'));
    QCOMPARE(pty.receive(expected.size()), expected);
}

void TestTerminalEmulator::peerClosingThePortIsReported()
{
    PtyPair pty;
    QVERIFY(pty.isValid());
    auto window = makeWindow(pty);
    window->connectPort();
    QVERIFY(pty.send("last words\n"));
    // The text must be in the view before the far end closes, as a hang-up may discard what has
    // not been read yet.
    QTRY_COMPARE(window->terminal()->lineCount(), 2);
    // The spy has to be in place before the master is closed, or it could miss the signal.
    QSignalSpy lost(window->terminal(), &TerminalWidget::portLost);
    pty.closeMaster();
    // Nobody calls the terminal here: its own polling has to notice the hang-up. It then stops the
    // timer, so the loss is not reported again at each tick.
    QTRY_COMPARE(lost.count(), 1);
    QVERIFY(!window->terminal()->isConnected());
    QVERIFY(!window->terminal()->pollTimer()->isActive());
    QVERIFY(window->connectAction()->isEnabled());
    QVERIFY(!window->sendControls()->isEnabled());
    // The line feed after "last words" left the cursor on an empty line, and the notice goes there
    // without touching the received text.
    const QStringList lines = viewLines(window->terminal());
    QCOMPARE(lines.value(0), QStringLiteral("last words"));
    QVERIFY2(lines.value(1).contains(QStringLiteral("Disconnected: ")),
             qPrintable(lines.join('|')));
}

void TestTerminalEmulator::exclusiveFlagLocksThePort()
{
    PtyPair pty;
    QVERIFY(pty.isValid());
    option(EnvironmentOption::TerminalExclusive)->setBool(true);
    auto window = makeWindow(pty);
    QVERIFY(window->port()->exclusive);
    window->connectPort();
    // The value starts as 0, so the 1 below can only come from the device. TIOCGEXCL reads the
    // lock without changing it.
    int locked = 0;
    QCOMPARE(::ioctl(window->port()->handle(), TIOCGEXCL, &locked), 0);
    QCOMPARE(locked, 1);

    option(EnvironmentOption::TerminalExclusive)->setBool(false);
    // The handle is asked for again, since the option change may have reopened the port. The lock
    // belongs to the device and lasts until its last handle is closed. The pair keeps one open, so
    // closing the port alone would not clear it.
    QCOMPARE(::ioctl(window->port()->handle(), TIOCGEXCL, &locked), 0);
    QCOMPARE(locked, 0);
}

// As the class is declared in this source file, its moc output has to be included after it.
QTEST_MAIN(TestTerminalEmulator)
#include "tst_terminalemulator.moc"
