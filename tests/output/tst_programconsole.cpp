// The console of a program run on this machine, over a real pseudo-terminal and real
// programs: output as it comes, typed input, the terminal's own keys, the end of the program,
// and a second run while one still goes.

#include "../support/boxanswerer.h"
#include "../support/testdeadlines.h"
#include "../support/textloglines.h"
#include "output/ansitext.h"
#include "output/programconsole.h"
#include "output/terminalemulatorwindow.h"
#include "testregistry.h"
#include "widgets/ambreldialog.h"

#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <csignal>
#include <memory>

namespace {

// The console's text without colour sequences, lines joined.
QString shown(const ProgramConsole &console)
{
    return AnsiText::stripped(viewLines(console).join(QLatin1Char('\n')));
}

// Writes an executable shell script into the directory and returns its path, or an empty string
// when the file cannot be written; callers check for that before they run it.
QString writeScript(const QTemporaryDir &dir, const QString &name, const QByteArray &body)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write("#!/bin/sh\n" + body) < 0)
        return QString();
    // Closed before it is run: the contents have to be on disk, and Linux refuses to execute a
    // file that is still open for writing.
    file.close();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

} // namespace

// Runs real scripts and programs in a ProgramConsole and watches them from two sides: the
// console's text and its programEnded signal, and, where children or closing matter, the process
// itself by its pid. Programs announce themselves with a word such as "ready" or "waiting", and a
// test sends keys or stops them only after that word is shown, so nothing depends on start-up
// time. The later tests do the same through TerminalEmulatorWindow, whose Program page holds a
// console.
class tst_ProgramConsole : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void outputComesAsItComesAndTypedLinesAreInput();
    void terminalKeysReachTheProgram_data();
    void terminalKeysReachTheProgram();
    void oneProgramAtATimeAndStopEndsItsChildrenToo();
    void stopEndsARawModeProgramThatIgnoresInterrupts_data();
    void stopEndsARawModeProgramThatIgnoresInterrupts();
    void programsThatCannotStartAreReported();
    void keyBytes_data();
    void keyBytes();
    void theWindowSwitchesBetweenProgramAndPort();
    void aWindowClosedWhileItsProgramRunsEndsIt();
    void theProgramPageStopsItsProgramAndAsksBeforeClosing();
    void aProgramThatPrintsWithoutEndLeavesTheWindowAnswering();

private:
    // Shared by all the tests of the class, so scripts of different tests need different names.
    // Rows of one data-driven test write the same name again, one after the other.
    QTemporaryDir m_dir;
};

void tst_ProgramConsole::initTestCase()
{
    QVERIFY(m_dir.isValid());
}

void tst_ProgramConsole::outputComesAsItComesAndTypedLinesAreInput()
{
    // It asks, reads a line, answers, and tells whether its input is a terminal.
    const QString program = writeScript(m_dir,
                                        QStringLiteral("ask"),
                                        "printf 'Your name? '\n"
                                        "read name\n"
                                        "echo \"hello $name\"\n"
                                        "[ -t 0 ] && [ -t 1 ] && echo 'a terminal'\n"
                                        "exit 3\n");
    QVERIFY(!program.isEmpty());
    ProgramConsole console;
    console.resize(600, 300);
    // Set up before the program starts, so that even an immediate end is counted.
    QSignalSpy ended(&console, &ProgramConsole::programEnded);
    QVERIFY2(console.execute(program, m_dir.path()), qPrintable(console.errorString()));
    QVERIFY(console.isRunning());
    // The question shows before the program got any answer: output comes as it comes.
    QTRY_VERIFY2(shown(console).contains(QStringLiteral("Your name? ")),
                 qPrintable(shown(console)));
    QVERIFY(shown(console).contains(QStringLiteral("Running ") + program));
    QTest::keyClicks(&console, QStringLiteral("Zo"));
    // Built by hand so that the event's text is the non-ASCII letter itself. It has to reach the
    // program as UTF-8, which takes two bytes for it.
    QKeyEvent letter(QEvent::KeyPress, Qt::Key_Ediaeresis, Qt::NoModifier, QStringLiteral("ë"));
    QCoreApplication::sendEvent(&console, &letter);
    QTest::keyClicks(&console, QStringLiteral(" T"));
    QTest::keyClick(&console, Qt::Key_Return);
    QTRY_COMPARE(ended.count(), 1);
    // The signal's first argument is the exit code, here the 3 from the script's last line.
    QCOMPARE(ended.first().first().toInt(), 3);
    QVERIFY(!console.isRunning());
    const QStringList lines = shown(console).split(QLatin1Char('\n'));
    // The terminal echoed the typed line; the program read it whole.
    QVERIFY2(lines.contains(QStringLiteral("Your name? Zoë T")), qPrintable(shown(console)));
    QVERIFY2(lines.contains(QStringLiteral("hello Zoë T")), qPrintable(shown(console)));
    QVERIFY2(lines.contains(QStringLiteral("a terminal")), qPrintable(shown(console)));
    QVERIFY2(lines.contains(QStringLiteral("The program exited with code 3")),
             qPrintable(shown(console)));
}

void tst_ProgramConsole::terminalKeysReachTheProgram_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("end");
    QTest::addColumn<bool>("windowIgnoresInterrupts");
    // Signal 2 is SIGINT, which the terminal sends to the program when it receives the Ctrl+C
    // byte.
    QTest::newRow("Ctrl+C interrupts")
            << int(Qt::Key_C) << "The program was ended by signal 2" << false;
    // As when a shell started the window in the background: the program must not inherit it.
    QTest::newRow("Ctrl+C interrupts though the window ignores it")
            << int(Qt::Key_C) << "The program was ended by signal 2" << true;
    // On an empty line the terminal turns Ctrl+D into the end of input. awk's getline then returns
    // 0, the loop ends and the program exits normally.
    QTest::newRow("Ctrl+D ends the input")
            << int(Qt::Key_D) << "The program exited with code 0" << false;
}

void tst_ProgramConsole::terminalKeysReachTheProgram()
{
    QFETCH(int, key);
    QFETCH(QString, end);
    QFETCH(bool, windowIgnoresInterrupts);
    struct sigaction ignore = {};
    // An ignored signal stays ignored across fork and exec, so the console has to reset it for its
    // program. The other rows set the default explicitly, so they do not depend on how the test
    // itself was started.
    ignore.sa_handler = windowIgnoresInterrupts ? SIG_IGN : SIG_DFL;
    struct sigaction previous = {};
    sigaction(SIGINT, &ignore, &previous);
    // Puts the old handling back on every way out, including the early return of a failed check,
    // so later tests are not affected.
    const auto restore = qScopeGuard([&previous] { sigaction(SIGINT, &previous, nullptr); });
    // Reads to the end of its input, or is interrupted on the way. The reader itself says it is
    // ready: a shell that printed it and then started a reader could take the interrupt in
    // between, hold it until the reader ends, and leave the reader to wait for input.
    const QString program = writeScript(
            m_dir,
            QStringLiteral("reader"),
            "exec awk 'BEGIN { print \"ready\"; fflush(); while ((getline line) > 0) {} }'\n");
    QVERIFY(!program.isEmpty());
    ProgramConsole console;
    QSignalSpy ended(&console, &ProgramConsole::programEnded);
    QVERIFY2(console.execute(program, m_dir.path()), qPrintable(console.errorString()));
    QTRY_VERIFY(shown(console).contains(QStringLiteral("ready")));
    // The terminal only acts on the key because the program left it in its normal mode; the raw
    // mode test shows the opposite case.
    QTest::keyClick(&console, Qt::Key(key), Qt::ControlModifier);
    QTRY_VERIFY2(ended.count() == 1, qPrintable(shown(console)));
    QVERIFY2(shown(console).endsWith(end + QLatin1Char('\n')) || shown(console).contains(end),
             qPrintable(shown(console)));
}

void tst_ProgramConsole::oneProgramAtATimeAndStopEndsItsChildrenToo()
{
    const QString pidFile = m_dir.filePath(QStringLiteral("child.pid"));
    // The script starts a sleep in the background, writes its pid to the file and only then prints
    // "started". Once that word is shown, the pid can be read. The final wait keeps the script
    // itself running.
    const QString program = writeScript(m_dir,
                                        QStringLiteral("spawner"),
                                        "sleep 600 &\n"
                                        "echo $! > '"
                                                + QFile::encodeName(pidFile)
                                                + "'\n"
                                                  "echo started\n"
                                                  "wait\n");
    QVERIFY(!program.isEmpty());
    ProgramConsole console;
    QSignalSpy ended(&console, &ProgramConsole::programEnded);
    QVERIFY2(console.execute(program, m_dir.path()), qPrintable(console.errorString()));
    QTRY_VERIFY(shown(console).contains(QStringLiteral("started")));
    // A second run while the first goes is refused; the first runs on.
    QVERIFY(!console.execute(program, m_dir.path()));
    // The refusal has to say why, and prepare has to refuse as well, by returning an empty string,
    // while the first program goes on.
    QVERIFY(console.errorString().contains(QStringLiteral("still runs")));
    QVERIFY(console.prepare(program).isEmpty());
    QVERIFY(console.isRunning());
    QFile file(pidFile);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const int child = file.readAll().trimmed().toInt();
    // toInt gives 0 for unreadable text, and kill with pid 0 addresses the caller's own process
    // group. It would succeed, and the check after the stop could never pass.
    QVERIFY(child > 0);
    // Ending the script alone would leave its sleep running for ten minutes, so stop has to reach
    // the children too. The pid is then probed with signal 0, which delivers nothing and only
    // tells whether the process exists.
    console.stop();
    QTRY_COMPARE_WITH_TIMEOUT(ended.count(), 1, childDeadlineMs);
    QVERIFY(!console.isRunning());
    // The sleep the program started went with it.
    QTRY_VERIFY(::kill(child, 0) != 0);
    // Then a new run may start.
    QVERIFY2(console.execute(program, m_dir.path()), qPrintable(console.errorString()));
    // The new run is stopped too, so its own sleep does not outlast the test.
    console.stop();
}

void tst_ProgramConsole::stopEndsARawModeProgramThatIgnoresInterrupts_data()
{
    QTest::addColumn<bool>("ignoresTerminate");
    QTest::addColumn<int>("endingSignal");
    // Each row names the signal that should end the program: SIGTERM when it lets that through,
    // SIGKILL when it ignores SIGTERM.
    QTest::newRow("asked to end, it ends") << false << int(SIGTERM);
    QTest::newRow("it refuses that too: ended after the grace") << true << int(SIGKILL);
}

// A program in raw mode reads Ctrl+C as a byte, and this one ignores the signal as well: Stop
// still ends it, asking first.
void tst_ProgramConsole::stopEndsARawModeProgramThatIgnoresInterrupts()
{
    QFETCH(bool, ignoresTerminate);
    QFETCH(int, endingSignal);
    if (QStandardPaths::findExecutable(QStringLiteral("python3")).isEmpty())
        QSKIP("python3 is not installed");
    const QString program = m_dir.filePath(QStringLiteral("rawreader"));
    QFile file(program);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Signals are set to ignored before the program prints its ready text, so a stop that follows
    // the text cannot arrive too early.
    file.write("#!/usr/bin/env python3\n"
               "import os, signal, tty\n"
               "signal.signal(signal.SIGINT, signal.SIG_IGN)\n");
    if (ignoresTerminate)
        file.write("signal.signal(signal.SIGTERM, signal.SIG_IGN)\n");
    // Raw mode turns off the terminal's signal keys and its newline translation, hence the
    // explicit "\r\n". Each byte read is printed in hex, so Ctrl+C shows up as "read 03".
    file.write("tty.setraw(0)\n"
               "os.write(1, b'raw and ready\\r\\n')\n"
               "while True:\n"
               "    byte = os.read(0, 1)\n"
               "    os.write(1, b'read %02x\\r\\n' % byte[0])\n");
    file.close();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    ProgramConsole console;
    QSignalSpy ended(&console, &ProgramConsole::programEnded);
    QVERIFY2(console.execute(program, m_dir.path()), qPrintable(console.errorString()));
    QTRY_VERIFY_WITH_TIMEOUT(shown(console).contains(QStringLiteral("raw and ready")),
                             childDeadlineMs);
    // The interrupt key is only a byte to it.
    QTest::keyClick(&console, Qt::Key_C, Qt::ControlModifier);
    QTRY_VERIFY_WITH_TIMEOUT(shown(console).contains(QStringLiteral("read 03")), childDeadlineMs);
    // Still running after the key: neither the byte nor SIGINT ends it, so the end below is the
    // work of stop.
    QVERIFY(console.isRunning());
    console.stop();
    QTRY_COMPARE_WITH_TIMEOUT(ended.count(), 1, childDeadlineMs);
    // An end by signal is reported as 128 plus its number, as shells do: 143 for SIGTERM (15) and
    // 137 for SIGKILL (9).
    QCOMPARE(ended.first().first().toInt(), 128 + endingSignal);
    QVERIFY(!console.isRunning());
    QVERIFY2(shown(console).contains(
                     QStringLiteral("The program was ended by signal %1").arg(endingSignal)),
             qPrintable(shown(console)));
}

void tst_ProgramConsole::programsThatCannotStartAreReported()
{
    ProgramConsole console;
    // A failed start shows at once in the return value and in errorString; there is no need to
    // wait for programEnded.
    QVERIFY(!console.execute(m_dir.filePath(QStringLiteral("missing")), m_dir.path()));
    QVERIFY(console.errorString().contains(QStringLiteral("cannot start")));
    QVERIFY(!console.isRunning());
    const QString plain = m_dir.filePath(QStringLiteral("plain.txt"));
    QFile file(plain);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("not a program\n");
    file.close();
    // This file exists but was never made executable, unlike those from writeScript, so the start
    // has to fail for another reason than a missing file.
    QVERIFY(!console.execute(plain, m_dir.path()));
    QVERIFY(!console.isRunning());
}

// Each row gives a key event and the bytes the program should receive. An empty array means that
// the key is not for the program and remains free for the window's shortcuts.
void tst_ProgramConsole::keyBytes_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("letter") << int(Qt::Key_A) << 0 << "a" << QByteArray("a");
    // The event's text goes out as UTF-8: é becomes the two bytes c3 a9.
    QTest::newRow("non-ASCII") << int(Qt::Key_Eacute) << 0 << QStringLiteral("é")
                               << QByteArray("\xc3\xa9");
    QTest::newRow("return") << int(Qt::Key_Return) << 0 << "\r" << QByteArray("\r");
    // The event's text is 08, but the terminal gets 7f, the usual erase character, so the text
    // cannot simply be passed on.
    QTest::newRow("backspace") << int(Qt::Key_Backspace) << 0 << "\b" << QByteArray("\x7f");
    // Arrow keys carry no text. The bytes come from the key code: escape, "[" and "D" for cursor
    // left.
    QTest::newRow("left") << int(Qt::Key_Left) << 0 << "" << QByteArray("\x1b[D");
    QTest::newRow("Ctrl+C") << int(Qt::Key_C) << int(Qt::ControlModifier) << "\x03"
                            << QByteArray("\x03");
    // The event has a control character as text, just as Ctrl+C does, yet nothing may be sent. The
    // choice therefore has to look at the key, not just at the text.
    QTest::newRow("Ctrl+S stays a shortcut")
            << int(Qt::Key_S) << int(Qt::ControlModifier) << "\x13" << QByteArray();
    // Here the text is a plain "f"; it is the Alt modifier that keeps it from the program.
    QTest::newRow("Alt+F stays a shortcut")
            << int(Qt::Key_F) << int(Qt::AltModifier) << "f" << QByteArray();
    QTest::newRow("F5 stays a shortcut") << int(Qt::Key_F5) << 0 << "" << QByteArray();
}

void tst_ProgramConsole::keyBytes()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    // The function is static and works from the event alone, so no console or running program is
    // needed.
    const QKeyEvent event(QEvent::KeyPress, key, Qt::KeyboardModifiers(modifiers), text);
    QCOMPARE(ProgramConsole::keyBytes(&event), bytes);
}

void tst_ProgramConsole::theWindowSwitchesBetweenProgramAndPort()
{
    TerminalEmulatorWindow window;
    QVERIFY(!window.programConsoleShown());
    window.showProgramConsole(true);
    QVERIFY(window.programConsoleShown());
    // Found by its object name, so that name has to stay as it is. The window starts on the port
    // page and the button leads back to it.
    auto *port = window.findChild<QToolButton *>(QStringLiteral("terminal-show-port"));
    QVERIFY(port);
    port->click();
    QVERIFY(!window.programConsoleShown());
}

void tst_ProgramConsole::aWindowClosedWhileItsProgramRunsEndsIt()
{
    const QString pidFile = m_dir.filePath(QStringLiteral("sleeper.pid"));
    // The shell writes its own pid and then lets sleep take its place by exec, so the pid in the
    // file is that of the sleep.
    const QString program
            = writeScript(m_dir,
                          QStringLiteral("sleeper"),
                          "echo $$ > '" + QFile::encodeName(pidFile) + "'\nexec sleep 600\n");
    QVERIFY(!program.isEmpty());
    auto window = std::make_unique<TerminalEmulatorWindow>();
    window->showProgramConsole(true);
    QVERIFY2(window->programConsole()->execute(program, m_dir.path()),
             qPrintable(window->programConsole()->errorString()));
    // The shell creates the file before echo writes to it, so its existence is not enough: an
    // empty file would read as pid 0.
    QTRY_VERIFY(QFile::exists(pidFile) && QFileInfo(pidFile).size() > 0);
    QFile file(pidFile);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const int pid = file.readAll().trimmed().toInt();
    QVERIFY(pid > 0);
    // The window is destroyed without a call to stop, so its destruction alone has to end the
    // program.
    window.reset();
    // On Linux an ended process still counts as existing until its parent has waited for it, so
    // this passes only when the sleep is both ended and collected.
    QTRY_VERIFY(::kill(pid, 0) != 0);
}

// The Program page's own Stop button ends the program; closing the window over a running
// program asks first, and keeps both when the user says no.
void tst_ProgramConsole::theProgramPageStopsItsProgramAndAsksBeforeClosing()
{
    const QString program
            = writeScript(m_dir, QStringLiteral("waiter"), "echo waiting\nexec sleep 600\n");
    QVERIFY(!program.isEmpty());
    TerminalEmulatorWindow window;
    window.resize(700, 300);
    window.show();
    QToolButton *stop = window.stopButton();
    QVERIFY(stop);
    // The button is hidden on the port page. On the Program page it is visible, but enabled only
    // while a program runs.
    QVERIFY(!stop->isVisible());
    window.showProgramConsole(true);
    QVERIFY(stop->isVisible());
    QVERIFY(!stop->isEnabled());
    // With no program running there is nothing to ask, and closing is allowed at once.
    QVERIFY(window.mayClose());

    ProgramConsole *console = window.programConsole();
    // One spy covers both runs of this test, so the second end is expected as count 2.
    QSignalSpy ended(console, &ProgramConsole::programEnded);
    QVERIFY2(console->execute(program, m_dir.path()), qPrintable(console->errorString()));
    QTRY_VERIFY_WITH_TIMEOUT(shown(*console).contains(QStringLiteral("waiting")), childDeadlineMs);
    QVERIFY(stop->isEnabled());
    stop->click();
    QTRY_COMPARE_WITH_TIMEOUT(ended.count(), 1, childDeadlineMs);
    QVERIFY(!stop->isEnabled());

    QVERIFY2(console->execute(program, m_dir.path()), qPrintable(console->errorString()));
    {
        // Has to exist before mayClose is called, since that call opens the box it answers. Its
        // scope ends before the second answerer is made, so each one deals with one box.
        BoxAnswerer answerer({AmbrelDialog::buttonText(AmbrelDialog::No)});
        QVERIFY(!window.mayClose());
        QCOMPARE(answerer.headings, QStringList{QStringLiteral("A program is running")});
    }
    // Answering No must leave the program untouched, not just the window open.
    QVERIFY(console->isRunning());
    {
        // Yes allows the close and also ends the program, which the second programEnded below
        // confirms.
        BoxAnswerer answerer({AmbrelDialog::buttonText(AmbrelDialog::Yes)});
        QVERIFY(window.mayClose());
    }
    QTRY_COMPARE_WITH_TIMEOUT(ended.count(), 2, childDeadlineMs);
    QVERIFY(!console->isRunning());
}

// "yes" writes as fast as the terminal takes it: the window still answers its timers, and the
// console keeps no more lines than its limit.
void tst_ProgramConsole::aProgramThatPrintsWithoutEndLeavesTheWindowAnswering()
{
    ProgramConsole console;
    console.resize(600, 300);
    // A low limit that the endless output passes almost at once, so the line count below really
    // tests the trimming.
    console.setMaximumLines(1000);
    QVERIFY2(console.execute(QStringLiteral("/usr/bin/yes"), m_dir.path()),
             qPrintable(console.errorString()));
    int ticks = 0;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&ticks] { ++ticks; });
    // Ten ticks at 50 ms take at least about half a second. If reading the output held the GUI
    // thread, the timer would not get its turns and the wait would run out.
    tick.start(50);
    QTRY_VERIFY_WITH_TIMEOUT(ticks >= 10, childDeadlineMs);
    QVERIFY2(console.lineCount() <= 1000, qPrintable(QString::number(console.lineCount())));
    // The program is still printing at this point, so the ticks were counted under load and not
    // after an early end.
    QVERIFY(console.isRunning());
    // stop has to work while output keeps pouring in.
    console.stop();
    QTRY_VERIFY_WITH_TIMEOUT(!console.isRunning(), childDeadlineMs);
}

QTEST_MAIN(tst_ProgramConsole)
#include "tst_programconsole.moc"
