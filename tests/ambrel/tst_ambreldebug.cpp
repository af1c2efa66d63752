// Debugging a small C solution in the environment's own window, driven by its keys: a
// breakpoint in a recursive function, the call stack, a watch that changes after a step, the
// program's exit code, and the perspectives on the way. Then the faults: no gdb, no program, no
// ELF program, a program killed while stopped and a gdb that hangs each end the session with a
// report, and the window is idle again.
#include "testpaths.h"
#include "testregistry.h"

#include "../support/processlookup.h"
#include "../support/testchildprocess.h"
#include "../support/testdeadlines.h"
#include "../support/testfiles.h"
#include "../support/xvfbdisplay.h"

#include "debugger/gdbbackend.h"
#include "debugger/views/bitfieldlistviewitem.h"
#include "debugger/views/breakpointlistitem.h"
#include "debugger/views/breakpointwindow.h"
#include "debugger/views/callswindow.h"
#include "debugger/views/disassemblywindow.h"
#include "debugger/views/registerswindow.h"
#include "debugger/views/threadswindow.h"
#include "debugger/views/watchwindow.h"
#include "editors/codeedit.h"
#include "foundation/productinfo.h"
#include "foundation/service.h"
#include "mainwindow/ambrelwindow.h"
#include "mainwindow/gdbdebugsession.h"
#include "mainwindow/windows/ambrelstatusbar.h"
#include "output/bookmark.h"
#include "output/buildlog.h"
#include "properties/environmentoptions.h"
#include "properties/environmentsettings.h"
#include "startup/environmentstartup.h"
#include "widgets/ambrellistview.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/types.h>

namespace {

const QString fixture = QStringLiteral(PROJECT_SOURCE_DIR "/tests/ambrel/debugsolution");
// The line of "depth = 10;" in the innermost call.
const int innermostLine = 8;

QStringList rowTexts(Q3ListView *list, int column)
{
    QStringList texts;
    if (!list)
        return texts;
    for (Q3ListViewItem *item = list->firstChild(); item; item = item->nextSibling())
        texts << item->text(column);
    return texts;
}

} // namespace

class tst_AmbrelDebug : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void debugsARecursiveFunctionToTheEnd();
    void faultsEndTheSession_data();
    void faultsEndTheSession();
    void aProgramKilledWhileStoppedEndsTheSession();
    void aGdbThatHangsInASessionEndsIt();
    void closingTheWindowWhileStoppedEndsGdb();
    void crashTestInAThreadOnlyWithTheSwitch_data();
    void crashTestInAThreadOnlyWithTheSwitch();

private:
    bool compile();
    bool openSolution();
    // Presses the key in the window, as the user does.
    void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    void stopAtTheInnermostCall();
    QString lastMessage() const { return m_window->ambrelStatusBar()->lastMessage(); }
    void keepPicture(const QString &name);
    void focusEditorAtLine(CodeEdit *editor, int line);

    std::unique_ptr<QTemporaryDir> m_folder;
    QString m_work;
    std::unique_ptr<AmbrelWindow> m_window;
    GdbDebugSession::Settings m_settings;
};

void tst_AmbrelDebug::init()
{
    m_settings = GdbDebugSession::settings();
    m_folder = std::make_unique<QTemporaryDir>();
    QVERIFY(m_folder->isValid());
    m_work = m_folder->path() + QStringLiteral("/factorial");
    QVERIFY(QDir().mkpath(m_work));
    for (const char *name : {"factorial.c", "factorial.qvProject"})
        QVERIFY(QFile::copy(fixture + '/' + name, m_work + '/' + name));
    EnvironmentStartup::Options options;
    options.settingsDirectory = m_folder->path() + QStringLiteral("/settings");
    options.savingEnabled = false;
    EnvironmentStartup::start(options);
    AmbrelWindow::Options windowOptions;
    windowOptions.guiDescriptionFile
            = QStringLiteral(PROJECT_SOURCE_DIR "/src/mainwindow/mainwindow.xml");
    windowOptions.crashTests = false;
    m_window = std::make_unique<AmbrelWindow>(windowOptions);
    m_window->resize(1400, 900);
    m_window->show();
    QApplication::setActiveWindow(m_window.get());
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    m_window->setPerspective(QStringLiteral("Standard"));
}

void tst_AmbrelDebug::cleanup()
{
    if (QTest::currentTestFailed())
        keepPicture(QString::fromLatin1(QTest::currentTestFunction()));
    m_window.reset();
    EnvironmentStartup::stop();
    GdbDebugSession::settings() = m_settings;
    m_folder.reset();
}

void tst_AmbrelDebug::keepPicture(const QString &name)
{
    if (!m_window)
        return;
    QDir().mkpath(QStringLiteral(TESTS_BINARY_DIR "/screenshots"));
    m_window->grab().save(QStringLiteral(TESTS_BINARY_DIR "/screenshots/debug-") + name + ".png");
}

void tst_AmbrelDebug::focusEditorAtLine(CodeEdit *editor, int line)
{
    m_window->focusEdit(editor);
    editor->setFocus();
    editor->gotoLine(line, -1);
}

bool tst_AmbrelDebug::compile()
{
    QProcess gcc;
    gcc.setWorkingDirectory(m_work);
    gcc.start(QStringLiteral("gcc"),
              {QStringLiteral("-g"),
               QStringLiteral("-O0"),
               QStringLiteral("-o"),
               m_work + QStringLiteral("/factorial"),
               m_work + QStringLiteral("/factorial.c")});
    if (!gcc.waitForFinished(120000) || gcc.exitCode() != 0) {
        qWarning("%s", gcc.readAllStandardError().constData());
        return false;
    }
    return true;
}

bool tst_AmbrelDebug::openSolution()
{
    m_window->openCommandLine({m_work + QStringLiteral("/factorial.qvProject")});
    return m_window->activeProjectElement() != nullptr;
}

void tst_AmbrelDebug::press(int key, Qt::KeyboardModifiers modifiers)
{
    QWidget *target = QApplication::focusWidget();
    QTest::keyClick(target ? target : m_window.get(), Qt::Key(key), modifiers);
}

void tst_AmbrelDebug::stopAtTheInnermostCall()
{
    // Built as the user builds it: F7 in the window, in the solution's Debug configuration.
    QVERIFY(openSolution());
    QCOMPARE(m_window->lastBuildResult(), 0);
    press(Qt::Key_F7);
    QTRY_VERIFY_WITH_TIMEOUT(!m_window->isBuilding() && m_window->lastBuildResult() != 0, 120000);
    QCOMPARE(m_window->lastBuildResult(), 1);
    BreakpointWindow *breakpoints = BreakpointWindow::instance();
    QVERIFY(breakpoints);
    breakpoints->toggleBreakpoint(Path(m_work + QStringLiteral("/factorial.c")), innermostLine);
    QCOMPARE(m_window->runState(), 0);
    press(Qt::Key_F5);
    QTRY_COMPARE_WITH_TIMEOUT(m_window->runState(), 3, 60000);
}

void tst_AmbrelDebug::debugsARecursiveFunctionToTheEnd()
{
    stopAtTheInnermostCall();
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(m_window->currentPerspective(), QStringLiteral("Debug"));
    // The editor shows where the program stands.
    CodeEdit *editor = m_window->currentCodeEdit(1);
    QVERIFY(editor);
    QCOMPARE(editor->fileName().fileName(), QStringLiteral("factorial.c"));
    QCOMPARE(editor->executionLine(), innermostLine - 1);
    // Three frames: the two calls of factorial and main.
    CallsWindow *calls = CallsWindow::instance();
    QVERIFY(calls);
    // The Debug perspective brings the call stack forward.
    QVERIFY(calls->isVisible());
    calls->update();
    const QStringList frames = rowTexts(calls->listView(), 0);
    QCOMPARE(frames.size(), 3);
    QVERIFY2(frames.at(0).contains(QStringLiteral("factorial"))
                     && frames.at(1).contains(QStringLiteral("factorial"))
                     && frames.at(2).contains(QStringLiteral("main")),
             qPrintable(frames.join(" | ")));
    // The stopped program's registers: the processor's, read at once.
    auto *registers = m_window->findChild<RegistersWindow *>();
    QVERIFY(registers);
    m_window->showWindow(registers);
    QTRY_VERIFY(registers->groupRow(QStringLiteral("CPU")));
    BitFieldListViewItem *pc = registers->registerRow(QStringLiteral("CPU"), QStringLiteral("rip"));
    QVERIFY(pc);
    QVERIFY(pc->value != 0);
    QCOMPARE(pc->text(1), QStringLiteral("0x%1").arg(pc->value, 16, 16, QLatin1Char('0')));
    // And its one thread, with the columns that describe it.
    auto *threads = m_window->findChild<ThreadsWindow *>();
    QVERIFY(threads);
    m_window->showWindow(threads);
    Q3ListView *threadList = threads->mainList();
    QTRY_COMPARE(threadList->childCount(), 1);
    QStringList titles;
    for (int i = 0; i < threadList->columns(); ++i)
        titles << threadList->columnText(i);
    QCOMPARE(titles, QStringList({"Id", "Thread", "State", "Location"}));
    Q3ListViewItem *thread = threadList->firstChild();
    QCOMPARE(thread->text(0), QStringLiteral("1"));
    QCOMPARE(thread->text(2), QStringLiteral("stopped"));
    QCOMPARE(thread->text(3), QStringLiteral("factorial (factorial.c:%1)").arg(innermostLine));
    // An address located elsewhere (a return address, inside its line) is shown; Show Next
    // Statement comes back to where the program stands.
    QVector<FrameRecord> stack;
    Service<DebuggerBackEnd>::registered()->frames(stack);
    QCOMPARE(stack.size(), 3);
    m_window->locateToPC(stack.at(2).address);
    QCOMPARE(editor->executionLine(), stack.at(2).line - 1);
    QVERIFY(editor->executionLine() != innermostLine - 1);
    m_window->debugShowNextClicked();
    QCOMPARE(editor->executionLine(), innermostLine - 1);
    QCOMPARE(m_window->selectedFrameIndex(), 0);
    // A look at both on a small screen, when asked for.
    const QString shots = qEnvironmentVariable("AMBREL_SCREENSHOTS");
    if (!shots.isEmpty()) {
        m_window->resize(1024, 700);
        for (QWidget *window :
             {static_cast<QWidget *>(registers), static_cast<QWidget *>(threads)}) {
            m_window->showWindow(window);
            QTest::qWait(200);
            m_window->grab().save(shots + QStringLiteral("/debug-") + window->objectName()
                                  + QStringLiteral(".png"));
        }
        m_window->resize(1400, 900);
    }
    // Tips over the stopped program: values in the selected frame, one after the other; a bad
    // expression adds none; the margin names the breakpoint, else the build's message.
    editor->setTipText(QString());
    m_window->dataTipRequested(editor, innermostLine - 1, QStringLiteral("depth"));
    m_window->dataTipRequested(editor, innermostLine - 1, QStringLiteral("n +"));
    m_window->dataTipRequested(editor, innermostLine - 1, QStringLiteral("n"));
    // Numbers come with their table of formats.
    const QStringList tips = editor->tipText().split(QLatin1Char('\n'));
    QCOMPARE(tips.size(), 2);
    QVERIFY2(tips.at(0).contains(QStringLiteral("<u>depth</u>"))
                     && tips.at(0).contains(QStringLiteral("<td>1</td>")),
             qPrintable(tips.at(0)));
    QVERIFY2(tips.at(1).contains(QStringLiteral("<u>n</u>")), qPrintable(tips.at(1)));
    // With data tips switched off the same request shows nothing.
    EnvironmentPropertyValue *tipsOn = environmentSettings->option(EnvironmentOption::DataTipsOn);
    QVERIFY(tipsOn);
    tipsOn->setValue(QStringLiteral("No"));
    editor->setTipText(QString());
    m_window->dataTipRequested(editor, innermostLine - 1, QStringLiteral("depth"));
    QCOMPARE(editor->tipText(), QString());
    tipsOn->setValue(QStringLiteral("Yes"));
    editor->setTipText(QString());
    m_window->marginTipRequested(editor, innermostLine - 1);
    QVERIFY2(editor->tipText().contains(QStringLiteral("factorial")),
             qPrintable(editor->tipText()));
    const QString source = m_work + QStringLiteral("/factorial.c");
    Bookmark warning;
    warning.location = source;
    warning.line = 12;
    warning.severity = 3;
    warning.title = QStringLiteral("deep recursion");
    m_window->mainBuildLog()->addProcessedOutput(0, nullptr, warning);
    editor->setTipText(QString());
    m_window->marginTipRequested(editor, 11);
    QVERIFY2(editor->tipText().contains(QStringLiteral("deep recursion")),
             qPrintable(editor->tipText()));
    // A load address that does not evaluate loads nothing and says why.
    m_window->loadSymbolsAt(Path(m_work + QStringLiteral("/factorial")), QStringLiteral("1 +"));
    QCOMPARE(m_window->ambrelStatusBar()->lastLevel(), 4);
    QVERIFY(!lastMessage().isEmpty());
    QCOMPARE(m_window->runState(), 3);
    // A watched value changes after a step.
    WatchWindow *watches = WatchWindow::instance();
    QVERIFY(watches);
    watches->addWatch(Path(m_work + QStringLiteral("/factorial.c")),
                      innermostLine,
                      QStringLiteral("depth"),
                      QStringLiteral("depth"));
    watches->update();
    QCOMPARE(rowTexts(watches->watchView(), 1).value(0), QStringLiteral("1"));
    press(Qt::Key_F10);
    QTRY_COMPARE_WITH_TIMEOUT(m_window->runState(), 3, 60000);
    QCOMPARE(editor->executionLine(), innermostLine);
    watches->update();
    QCOMPARE(rowTexts(watches->watchView(), 1).value(0), QStringLiteral("10"));
    // Each stop finds the editor it opened for the file.
    QCOMPARE(m_window->codeEditList().size(), 1);
    QCOMPARE(m_window->findDebugEditor(editor->debugFileName()), editor);
    // A frame in an editor with unsaved changes is shown in the disassembly: the debug lines
    // no longer fit the text.
    m_window->debugFrameUpClicked();
    QCOMPARE(m_window->selectedFrameIndex(), 1);
    QCOMPARE(editor->executionLine(), 11);
    editor->insertLineAbove();
    QVERIFY(editor->isModified());
    m_window->debugFrameDownClicked();
    QCOMPARE(m_window->selectedFrameIndex(), 0);
    QCOMPARE(editor->executionLine(), -1);
    auto *disassembly = m_window->findChild<DisassemblyWindow *>();
    QVERIFY(disassembly);
    QTRY_VERIFY(disassembly->isAncestorOf(QApplication::focusWidget()));
    editor->undo();
    QVERIFY(!editor->isModified());
    // Run to the caret's line, then go back one statement.
    focusEditorAtLine(editor, 19);
    press(Qt::Key_F10, Qt::ControlModifier);
    QTRY_COMPARE_WITH_TIMEOUT(m_window->runState(), 3, 60000);
    QCOMPARE(editor->executionLine(), 18);
    focusEditorAtLine(editor, 18);
    press(Qt::Key_F10, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(editor->executionLine(), 17);
    // On to the end: factorial(2) is the exit code.
    press(Qt::Key_F5);
    QTRY_COMPARE_WITH_TIMEOUT(m_window->runState(), 0, 60000);
    QVERIFY2(lastMessage().contains(QStringLiteral("exited with code 2")),
             qPrintable(lastMessage()));
    QCOMPARE(m_window->currentPerspective(), QStringLiteral("Standard"));
    QVERIFY(!m_window->debugTarget());
    QCOMPARE(editor->executionLine(), -1);
    QVERIFY(rowTexts(calls->listView(), 0).isEmpty());
    // The next run stops at the breakpoint again: the last run's end is no longer news.
    press(Qt::Key_F5);
    QTRY_COMPARE_WITH_TIMEOUT(m_window->runState(), 3, 60000);
    QVERIFY2(!lastMessage().contains(QStringLiteral("exited")), qPrintable(lastMessage()));
    press(Qt::Key_F5, Qt::ShiftModifier);
    QTRY_COMPARE_WITH_TIMEOUT(m_window->runState(), 0, 60000);
}

void tst_AmbrelDebug::faultsEndTheSession_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("report");
    QTest::newRow("no gdb") << "no gdb"
                            << "Cannot start";
    // Start Debugging builds the program first: a missing one is made, and a file in its
    // place that is no program is linked over, so both runs reach the program's end.
    QTest::newRow("no program") << "no program"
                                << "exited with code 2";
    QTest::newRow("no ELF program") << "no ELF program"
                                    << "exited with code 2";
    QTest::newRow("gdb hangs") << "gdb hangs"
                               << "gdb did not answer in time";
    QTest::newRow("gdb dies") << "gdb dies"
                              << "gdb ended";
}

void tst_AmbrelDebug::faultsEndTheSession()
{
    QFETCH(QString, fault);
    QFETCH(QString, report);
    if (fault == QLatin1String("no gdb"))
        GdbDebugSession::settings().gdbProgram = m_folder->path() + QStringLiteral("/no-gdb");
    else if (fault == QLatin1String("gdb hangs")) {
        // A gdb that never answers is given up after a second; the real one, which the other
        // rows run on a loaded machine, keeps the session's own deadline.
        GdbDebugSession::settings().exchangeDeadline = 1000;
        GdbDebugSession::settings().gdbProgram = writeShellScript(
                m_folder->path() + QStringLiteral("/gdb"), "echo '(gdb)'\nexec sleep 600\n");
    } else if (fault == QLatin1String("gdb dies"))
        GdbDebugSession::settings().gdbProgram = writeShellScript(
                m_folder->path() + QStringLiteral("/gdb"), "echo '(gdb)'\nexit 3\n");
    if (fault == QLatin1String("no ELF program")) {
        QFile text(m_work + QStringLiteral("/factorial"));
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write("#!/bin/sh\necho not a program\n");
    } else if (fault != QLatin1String("no program")) {
        QVERIFY(compile());
    }
    QVERIFY(openSolution());
    QElapsedTimer timer;
    timer.start();
    press(Qt::Key_F5);
    QVERIFY(timer.elapsed() < 60000);
    QCOMPARE(m_window->runState(), 0);
    QVERIFY(!m_window->debugTarget());
    QVERIFY2(lastMessage().contains(report), qPrintable(lastMessage()));
    QCOMPARE(m_window->currentPerspective(), QStringLiteral("Standard"));
    // The window takes the next session as if nothing happened.
    GdbDebugSession::settings() = m_settings;
    if (fault == QLatin1String("no gdb") || fault.startsWith(QLatin1String("gdb"))) {
        press(Qt::Key_F5);
        QTRY_COMPARE_WITH_TIMEOUT(m_window->runState(), 0, 60000);
        QVERIFY2(lastMessage().contains(QStringLiteral("exited with code 2")),
                 qPrintable(lastMessage()));
    }
}

void tst_AmbrelDebug::aProgramKilledWhileStoppedEndsTheSession()
{
    stopAtTheInnermostCall();
    if (QTest::currentTestFailed())
        return;
    auto *session = static_cast<GdbDebugSession *>(m_window->debugTarget());
    QVERIFY(session && session->backEnd());
    const GdbMiRecord groups = session->backEnd()->exchange(QStringLiteral("-list-thread-groups"));
    bool ok = false;
    const qint64 pid = groups.results["groups"].children().value(0)["pid"].text().toLongLong(&ok);
    QVERIFY2(ok && pid > 0, qPrintable(groups.results["groups"].children().value(0)["pid"].text()));
    QCOMPARE(::kill(pid_t(pid), SIGKILL), 0);
    press(Qt::Key_F5);
    QTRY_COMPARE_WITH_TIMEOUT(m_window->runState(), 0, 60000);
    QVERIFY(!m_window->debugTarget());
    // Either gdb notices the kill on the way (the signal), or it still believes the program
    // stopped and the session finds it gone.
    QVERIFY2(lastMessage().contains(QStringLiteral("ended while it was stopped"))
                     || lastMessage().contains(QStringLiteral("SIGKILL")),
             qPrintable(lastMessage()));
    QCOMPARE(m_window->currentPerspective(), QStringLiteral("Standard"));
}

namespace {

// The gdb this test process started, found among its children.
qint64 childGdb()
{
    const QList<qint64> found = ProcessLookup::childProcessesNamed("gdb");
    return found.isEmpty() ? 0 : found.first();
}

} // namespace

void tst_AmbrelDebug::aGdbThatHangsInASessionEndsIt()
{
    GdbDebugSession::settings().exchangeDeadline = 2000;
    stopAtTheInnermostCall();
    if (QTest::currentTestFailed())
        return;
    const qint64 gdb = childGdb();
    QVERIFY(gdb > 0);
    QCOMPARE(::kill(pid_t(gdb), SIGSTOP), 0);
    QElapsedTimer timer;
    timer.start();
    press(Qt::Key_F10);
    QVERIFY(timer.elapsed() < 60000);
    QCOMPARE(m_window->runState(), 0);
    QVERIFY(!m_window->debugTarget());
    QCOMPARE(m_window->ambrelStatusBar()->lastLevel(), 4);
    QVERIFY2(lastMessage().contains(QStringLiteral("did not answer")), qPrintable(lastMessage()));
    QCOMPARE(m_window->currentPerspective(), QStringLiteral("Standard"));
    // The stopped gdb was ended, not left behind.
    QTRY_VERIFY_WITH_TIMEOUT(!QFileInfo::exists(QStringLiteral("/proc/%1").arg(gdb)), 30000);
}

void tst_AmbrelDebug::closingTheWindowWhileStoppedEndsGdb()
{
    stopAtTheInnermostCall();
    if (QTest::currentTestFailed())
        return;
    const qint64 gdb = childGdb();
    QVERIFY(gdb > 0);
    m_window.reset();
    QTRY_VERIFY_WITH_TIMEOUT(!QFileInfo::exists(QStringLiteral("/proc/%1").arg(gdb)), 30000);
    // The breakpoints outlive the window and the session: none keeps the session's back end.
    BreakpointWindow *breakpoints = BreakpointWindow::instance();
    QVERIFY(breakpoints);
    QCOMPARE(breakpoints->rows().size(), 1);
    QVERIFY(breakpoints->rows().first()->placements.isEmpty());
}

void tst_AmbrelDebug::crashTestInAThreadOnlyWithTheSwitch_data()
{
    QTest::addColumn<bool>("crashTests");
    QTest::newRow("switch on") << true;
    QTest::newRow("switch off") << false;
}

// The program itself, on its own display: the crash-test command in a thread ends it a second
// later with a fault that the crash handling catches, and does nothing without the switch.
void tst_AmbrelDebug::crashTestInAThreadOnlyWithTheSwitch()
{
    QFETCH(bool, crashTests);
    XvfbDisplay display;
    QVERIFY(display.isReady());
    const QString home = m_folder->path() + QStringLiteral("/home");
    QVERIFY(QDir().mkpath(home + QStringLiteral("/runtime")));
    QFile::setPermissions(home + QStringLiteral("/runtime"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.insert(QStringLiteral("DISPLAY"), display.name());
    environment.insert(QStringLiteral("HOME"), home);
    environment.insert(QStringLiteral("DREVON_ROOT_USER_DIR"), home + QStringLiteral("/user"));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home + QStringLiteral("/runtime"));
    environment.insert(QStringLiteral("ASAN_OPTIONS"),
                       QStringLiteral("handle_segv=0:detect_leaks=0"));
    TestChildProcess program;
    program.setProcessEnvironment(environment);
    program.setProcessChannelMode(QProcess::MergedChannels);
    program.start(QStringLiteral(PROJECT_BINARY_DIR "/bin/ambrel"),
                  crashTests ? QStringList{QStringLiteral("--enable-crash-tests")} : QStringList());
    QVERIFY(program.waitForStarted(childDeadlineMs));
    const QString window = display.waitForWindow(QString::fromLatin1(productFullName()), &program);
    QVERIFY2(!window.isEmpty(), program.readAll().constData());
    QVERIFY(display.sendKeys(window, {QStringLiteral("ctrl+alt+shift+F11")}));
    const QString crashes = home + QStringLiteral("/user/KORVEL Quillbay/v3/crashes");
    if (crashTests) {
        QVERIFY(program.waitForFinished(childDeadlineMs));
        QCOMPARE(program.exitStatus(), QProcess::CrashExit);
        QTRY_COMPARE_WITH_TIMEOUT(
                QDir(crashes).entryList({"*.dmp"}, QDir::Files).size(), 1, childDeadlineMs);
    } else {
        // Exit after the key: events arrive in order, so a crash would come first.
        QVERIFY(display.sendKeys(window, {QStringLiteral("ctrl+q")}));
        QVERIFY(program.waitForFinished(childDeadlineMs));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
        QVERIFY(QDir(crashes).entryList({"*.dmp"}, QDir::Files).isEmpty());
    }
}

QTEST_MAIN(tst_AmbrelDebug)
#include "tst_ambreldebug.moc"
