// Debugging a program that loops for ever, in the program's window on a real X display, the
// keys coming from outside through xdotool: while the program runs the window stays live (its
// Break command is on, it paints, it takes keys and refuses a second start), Break stops the
// program where it loops and the call stack shows it, and Stop ends the session. Stop and
// closing the window while the program runs end gdb and the program. A breakpoint set with F9
// while the program runs stops it there.
#include "testpaths.h"

#include "../debugger/testprogram.h"
#include "../support/ambrelrun.h"
#include "../support/inprocessprogram.h"
#include "../support/processlookup.h"
#include "../support/testdeadlines.h"
#include "../support/xvfbdisplay.h"
#include "compat/q3listview.h"
#include "debugger/views/breakpointlistitem.h"
#include "debugger/views/breakpointwindow.h"
#include "debugger/views/callswindow.h"
#include "editors/codeedit.h"
#include "foundation/path.h"
#include "mainwindow/ambrelwindow.h"
#include "mainwindow/gdbdebugsession.h"
#include "mainwindow/windows/ambrelstatusbar.h"
#include "properties/ambrelaction.h"
#include "startup/environmentstartup.h"
#include "widgets/ambrellistview.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

#include <csignal>
#include <sys/types.h>

namespace {

XvfbDisplay *runDisplay = nullptr;

const char loopProject[] = "<!DOCTYPE Pelvane_Project_File>\n"
                           "<solution Name=\"Loop\" target=\"8\" version=\"2\">\n"
                           "  <configuration Name=\"Debug\" />\n"
                           "  <project Name=\"Loop\">\n"
                           "    <configuration\n"
                           "      Name=\"Common\"\n"
                           "      project_directory=\".\"\n"
                           "      project_type=\"Executable\"\n"
                           "      build_output_file_path=\"$(ProjectDir)/loop\" />\n"
                           "    <file file_name=\"loop.c\" />\n"
                           "  </project>\n"
                           "</solution>\n";

QStringList callStackRows()
{
    QStringList rows;
    CallsWindow *calls = CallsWindow::instance();
    if (!calls || !calls->listView())
        return rows;
    for (Q3ListViewItem *item = calls->listView()->firstChild(); item; item = item->nextSibling())
        rows << item->text(0);
    return rows;
}

bool actionEnabled(const char *name)
{
    auto *action = qobject_cast<AmbrelAction *>(actionDictionary().find(QString::fromLatin1(name)));
    return action && action->isEnabled();
}

} // namespace

class tst_AmbrelDebugRun : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void breakStopsTheRunningProgramThenStopEndsTheSession();
    void stopWhileTheProgramRuns_data();
    void stopWhileTheProgramRuns();
    void restartWhileTheProgramRunsStartsItAgain();
    void aBreakpointSetWhileTheProgramRunsStopsItThere();

private:
    QString windowId() const { return QString::number(m_window->winId()); }
    bool sendKeys(const QStringList &keys) const { return runDisplay->sendKeys(windowId(), keys); }
    // Presses F5 and, once the program loops, runs what from the events that go on while it
    // runs; false when the program never got there.
    bool startAndWhileRunning(std::function<void()> what);
    // After a stop in the loop: the editor on loop.c, once the call stack reads from spin()
    // down to main(); null, with the test failed, when the window shows anything else.
    CodeEdit *stoppedInTheLoop();

    QTemporaryDir m_home;
    QString m_work;
    QString m_program;
    std::unique_ptr<AmbrelWindow> m_window;
    std::unique_ptr<QTimer> m_poll;
    std::unique_ptr<QTimer> m_pollAgain;
};

void tst_AmbrelDebugRun::init()
{
    if (QStandardPaths::findExecutable("gcc").isEmpty()
        || QStandardPaths::findExecutable("gdb").isEmpty())
        QSKIP("gcc or gdb is not installed");
    QVERIFY(runDisplay && runDisplay->isReady());
    QVERIFY(m_home.isValid());
    m_work = m_home.path() + QStringLiteral("/loop");
    QVERIFY(QDir().mkpath(m_work));
    QFile project(m_work + QStringLiteral("/loop.qvProject"));
    QVERIFY(project.open(QIODevice::WriteOnly));
    project.write(loopProject);
    project.close();
    QString error;
    m_program = compileProgramIn(m_work, loopingProgramSource(), QStringLiteral("loop"), error);
    QVERIFY2(!m_program.isEmpty(), qPrintable(error));
    // A safety net: a run that the test fails to break ends after three minutes, and the test
    // fails then, rather than waiting for the program for ever.
    GdbDebugSession::settings().runDeadline = 180000;
    m_window = AmbrelRun::startProgramWindow(m_home.path() + QStringLiteral("/settings"));
    QVERIFY(m_window);
    m_window->openCommandLine({m_work + QStringLiteral("/loop.qvProject")});
    QVERIFY(m_window->activeProjectElement());
}

CodeEdit *tst_AmbrelDebugRun::stoppedInTheLoop()
{
    [this] {
        QTRY_VERIFY(!callStackRows().isEmpty());
        const QStringList rows = callStackRows();
        QVERIFY2(rows.first().contains(QStringLiteral("spin"))
                         && rows.last().contains(QStringLiteral("main")),
                 qPrintable(rows.join(" | ")));
        CodeEdit *editor = m_window->currentCodeEdit(1);
        QVERIFY(editor);
        QCOMPARE(editor->fileName().fileName(), QStringLiteral("loop.c"));
    }();
    return QTest::currentTestFailed() ? nullptr : m_window->currentCodeEdit(1);
}

void tst_AmbrelDebugRun::cleanup()
{
    if (QTest::currentTestFailed())
        AmbrelRun::keepScreenshot(*runDisplay,
                                  QStringLiteral("debugrun-") + QTest::currentTestFunction());
    m_poll.reset();
    m_pollAgain.reset();
    m_window.reset();
    EnvironmentStartup::stop();
    GdbDebugSession::settings().runDeadline = 0;
    // Nothing this test started runs on.
    for (qint64 pid : ProcessLookup::processesRunning(m_program))
        ::kill(pid_t(pid), SIGKILL);
}

bool tst_AmbrelDebugRun::startAndWhileRunning(std::function<void()> what)
{
    const QString marker = m_program + QStringLiteral(".spinning");
    QFile::remove(marker);
    m_poll = std::make_unique<QTimer>();
    m_poll->setInterval(20);
    QTimer *poll = m_poll.get();
    connect(poll, &QTimer::timeout, this, [poll, marker, what] {
        if (!QFile::exists(marker))
            return;
        poll->stop();
        what();
    });
    m_poll->start();
    return sendKeys({QStringLiteral("F5")});
}

void tst_AmbrelDebugRun::breakStopsTheRunningProgramThenStopEndsTheSession()
{
    QStringList whileRunning;
    QImage picture;
    QVERIFY(startAndWhileRunning([&] {
        // The window is live: in the running state, Break on, Go and the steps off; it paints,
        // and a second start is refused with a word why.
        whileRunning << QString::number(m_window->runState())
                     << QString::number(actionEnabled("Break"))
                     << QString::number(actionEnabled("Go"))
                     << QString::number(actionEnabled("Step Into"));
        picture = m_window->grab().toImage();
        m_window->debugStartActiveClicked();
        whileRunning << m_window->ambrelStatusBar()->lastMessage();
        // The solution stays while its program runs.
        m_window->ambrelStatusBar()->warning(QString());
        whileRunning << QString::number(
                m_window->openSolution(m_work + QStringLiteral("/loop.qvProject")));
        m_window->closeSolution();
        whileRunning << QString::number(m_window->activeProjectElement() != nullptr)
                     << m_window->ambrelStatusBar()->lastMessage()
                     << QString::number(m_window->runState());
        QVERIFY(sendKeys({QStringLiteral("ctrl+Pause")}));
    }));
    QTRY_COMPARE_WITH_TIMEOUT(m_window->runState(), 3, childDeadlineMs);
    QCOMPARE(whileRunning,
             (QStringList{"2",
                          "1",
                          "0",
                          "0",
                          "The program is running: break it first",
                          "0",
                          "1",
                          "The program is running: break it first",
                          "2"}));
    QVERIFY(!picture.isNull() && picture.width() > 100);
    // The program stopped where it loops, as after a breakpoint.
    QCOMPARE(m_window->currentPerspective(), QStringLiteral("Debug"));
    CodeEdit *editor = stoppedInTheLoop();
    if (!editor)
        return;
    QVERIFY2(editor->executionLine() == 6 || editor->executionLine() == 7,
             qPrintable(QString::number(editor->executionLine())));
    QVERIFY(actionEnabled("Go"));
    QVERIFY(!actionEnabled("Break"));
    QCOMPARE(ProcessLookup::processesRunning(m_program).size(), 1);
    // Stop ends the session, gdb and the program.
    QVERIFY(sendKeys({QStringLiteral("shift+F5")}));
    QTRY_COMPARE_WITH_TIMEOUT(m_window->runState(), 0, childDeadlineMs);
    QCOMPARE(m_window->currentPerspective(), QStringLiteral("Standard"));
    QVERIFY(!m_window->debugTarget());
    QTRY_VERIFY(ProcessLookup::processesRunning(m_program).isEmpty());
    QTRY_VERIFY(ProcessLookup::childProcessesNamed("gdb").isEmpty());
}

void tst_AmbrelDebugRun::stopWhileTheProgramRuns_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("stop") << "shift+F5";
    QTest::newRow("break twice, then stop") << "ctrl+Pause ctrl+Pause shift+F5";
    QTest::newRow("gdb dies") << "kill gdb";
    QTest::newRow("exit the program") << "ctrl+q";
}

// Stop, and closing the window, while the program runs: the program is interrupted, then the
// session ends, with gdb and the program; the window closes after that. A gdb that dies while
// the program runs ends the session with a report, and the program with it.
void tst_AmbrelDebugRun::stopWhileTheProgramRuns()
{
    QFETCH(QString, how);
    bool sent = false;
    QVERIFY(startAndWhileRunning([&] {
        if (how == QLatin1String("kill gdb")) {
            const QList<qint64> debuggers = ProcessLookup::childProcessesNamed("gdb");
            sent = debuggers.size() == 1 && ::kill(pid_t(debuggers.first()), SIGKILL) == 0;
        } else {
            sent = sendKeys(how.split(' '));
        }
    }));
    QTRY_VERIFY_WITH_TIMEOUT(sent, childDeadlineMs);
    QTRY_COMPARE_WITH_TIMEOUT(m_window->runState(), 0, childDeadlineMs);
    QVERIFY(!m_window->debugTarget());
    QTRY_VERIFY(ProcessLookup::processesRunning(m_program).isEmpty());
    QTRY_VERIFY(ProcessLookup::childProcessesNamed("gdb").isEmpty());
    if (how == QLatin1String("ctrl+q")) {
        QTRY_VERIFY(!m_window->isVisible());
    } else if (how == QLatin1String("kill gdb")) {
        QCOMPARE(m_window->ambrelStatusBar()->lastLevel(), 4);
        QVERIFY2(m_window->ambrelStatusBar()->lastMessage().contains(QStringLiteral("gdb ended")),
                 qPrintable(m_window->ambrelStatusBar()->lastMessage()));
        QCOMPARE(m_window->currentPerspective(), QStringLiteral("Standard"));
    } else {
        QVERIFY(m_window->isVisible());
        QCOMPARE(m_window->statusBar()->currentMessage(), QStringLiteral("Debugging stopped"));
        QCOMPARE(m_window->currentPerspective(), QStringLiteral("Standard"));
    }
}

// Restart while the program runs: it is interrupted, the session ends, and a new one runs the
// program again, which Stop then ends.
void tst_AmbrelDebugRun::restartWhileTheProgramRunsStartsItAgain()
{
    const QString marker = m_program + QStringLiteral(".spinning");
    QList<qint64> first;
    QList<qint64> second;
    QVERIFY(startAndWhileRunning([&] {
        first = ProcessLookup::processesRunning(m_program);
        QFile::remove(marker);
        m_pollAgain = std::make_unique<QTimer>();
        m_pollAgain->setInterval(20);
        QTimer *poll = m_pollAgain.get();
        connect(poll, &QTimer::timeout, this, [&, poll] {
            if (!QFile::exists(marker))
                return;
            poll->stop();
            second = ProcessLookup::processesRunning(m_program);
            QVERIFY(sendKeys({QStringLiteral("shift+F5")}));
        });
        m_pollAgain->start();
        QVERIFY(sendKeys({QStringLiteral("ctrl+shift+F5")}));
    }));
    QTRY_VERIFY_WITH_TIMEOUT(!second.isEmpty(), childDeadlineMs);
    QTRY_COMPARE_WITH_TIMEOUT(m_window->runState(), 0, childDeadlineMs);
    QCOMPARE(first.size(), 1);
    QCOMPARE(second.size(), 1);
    QVERIFY(first != second);
    QCOMPARE(m_window->statusBar()->currentMessage(), QStringLiteral("Debugging stopped"));
    QTRY_VERIFY(ProcessLookup::processesRunning(m_program).isEmpty());
    QTRY_VERIFY(ProcessLookup::childProcessesNamed("gdb").isEmpty());
}

// F9 in the editor while the program runs: the breakpoint reaches the running program, which
// stops on that line as at any breakpoint (nobody breaks it, and the session has no run
// deadline); the call stack and the editor show it, the breakpoints window has it set, and the
// program stops there again after Go.
void tst_AmbrelDebugRun::aBreakpointSetWhileTheProgramRunsStopsItThere()
{
    const Path source(m_work + QStringLiteral("/loop.c"));
    bool sent = false;
    int stateAfterF9 = -1;
    QVERIFY(startAndWhileRunning([&] {
        CodeEdit *editor = m_window->openTextFile(source);
        QVERIFY(editor);
        m_window->focusEdit(editor);
        editor->setFocus();
        editor->gotoLine(8, -1);
        // To the editor itself: the key must not depend on where the display puts the focus.
        QTest::keyClick(editor, Qt::Key_F9);
        sent = true;
        stateAfterF9 = m_window->runState();
    }));
    QTRY_VERIFY_WITH_TIMEOUT(sent, childDeadlineMs);
    QTRY_COMPARE_WITH_TIMEOUT(m_window->runState(), 3, childDeadlineMs);
    QCOMPARE(stateAfterF9, 2);
    BreakpointWindow *breakpoints = BreakpointWindow::instance();
    QVERIFY(breakpoints);
    BreakpointListItem *row = breakpoints->find(source, 8);
    QVERIFY(row);
    QVERIFY2(row->state == BreakpointEnabled, qPrintable(row->message));
    CodeEdit *editor = stoppedInTheLoop();
    if (!editor)
        return;
    QCOMPARE(editor->executionLine(), 7);
    // Go: it loops once more and stops there again.
    QVERIFY(sendKeys({QStringLiteral("F5")}));
    QTRY_COMPARE_WITH_TIMEOUT(m_window->runState(), 3, childDeadlineMs);
    QCOMPARE(editor->executionLine(), 7);
    QVERIFY(sendKeys({QStringLiteral("shift+F5")}));
    QTRY_COMPARE_WITH_TIMEOUT(m_window->runState(), 0, childDeadlineMs);
    QTRY_VERIFY(ProcessLookup::processesRunning(m_program).isEmpty());
}

AMBREL_IN_PROCESS_PROGRAM_TEST(tst_AmbrelDebugRun, runDisplay)
#include "tst_ambreldebugrun.moc"
