// The main window and the program gcc built of the active project: an address shown at its
// source line while debugging under gdb, the static disassembly without a debug session, the
// one read of the program that the debugger's windows share, and the commands that build and
// then debug or run it.
#include "testdeadlines.h"
#include "testpaths.h"
#include "testregistry.h"
#include "windowtesting.h"

#include "../build/buildtesttools.h"
#include "compat/q3action.h"
#include "debugger/elfexecutablefile.h"
#include "debugger/executablefile.h"
#include "debugger/gdbbackend.h"
#include "debugger/views/debuggermainwindow.h"
#include "debugger/views/disassemblycodeedit.h"
#include "debugger/views/disassemblycodeedit2.h"
#include "debugger/views/disassemblywindow.h"
#include "debugger/views/loadedexecutables.h"
#include "editors/codeedit.h"
#include "explorer/projectwindow.h"
#include "mainwindow/ambrelwindow.h"
#include "mainwindow/debugcommands.h"
#include "mainwindow/gdbdebugsession.h"
#include "output/buildlog.h"
#include "properties/ambrelaction.h"
#include "properties/environmentoptions.h"
#include "startup/environmentstartup.h"
#include "startup/projectexecutables.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <utility>

namespace BuiltProgramTesting {

const QString calcSolution = QStringLiteral(PROJECT_SOURCE_DIR "/tests/ambrel/solutions/calc");

// Copies the calc solution with its compile error mended, so that it builds, and with debug
// information.
bool copyBuildableCalc(const QString &to)
{
    QDirIterator it(calcSolution, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        const QString target = to + source.mid(calcSolution.size());
        QDir().mkpath(QFileInfo(target).path());
        QFile in(source);
        QFile out(target);
        if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly))
            return false;
        out.write(in.readAll()
                          .replace("    int stray = ;\n", "")
                          .replace("project_type=\"Executable\"",
                                   "project_type=\"Executable\" c_additional_options=\"-g\""));
    }
    return true;
}

// The static address of a function of the built program; 0 when it has none.
quint32 functionAddress(const QString &program, const QString &function)
{
    QString error;
    const auto elf = ElfExecutableFile::open(program, error);
    if (!elf)
        return 0;
    elf->restartFunctions();
    while (auto symbol = elf->nextFunction()) {
        QString name;
        symbol->name(name);
        if (name == function)
            return quint32(symbol->value());
    }
    return 0;
}

QWidget *focusedEditorOf(const QWidget *window)
{
    for (QWidget *widget = QApplication::focusWidget(); widget; widget = widget->parentWidget()) {
        if (widget->parentWidget() && widget->window() == window
            && qobject_cast<CodeEdit *>(widget))
            return widget;
    }
    return nullptr;
}

// The start-up's reader of built programs, telling what the window asks of it.
class CountingExecutables : public ProjectExecutables
{
public:
    CountingExecutables()
        : ProjectExecutables([]() -> ProjectElement * { return nullptr; })
    {}
    ExecutableFile *load(const QString &path, bool reduced) override
    {
        calls << QStringLiteral("load %1").arg(reduced ? "reduced" : "full");
        return ProjectExecutables::load(path, reduced);
    }
    void release(ExecutableFile *file) override
    {
        calls << QStringLiteral("release");
        ProjectExecutables::release(file);
    }
    QStringList takeCalls() { return std::exchange(calls, QStringList()); }
    QStringList calls;
};

} // namespace BuiltProgramTesting

using namespace BuiltProgramTesting;

class tst_BuiltProgram : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void anAddressIsShownAtItsSourceLine();
    void whileDebuggingEditorsKnowTheDebuggersNames();
    void showNextStatementAsksTheDebugger();
    void theStopOnlyCommandsFollowTheProgram();
    void theInnermostFrameIsShownAgain_data();
    void theInnermostFrameIsShownAgain();
    void switchingBetweenSourceAndDisassembly_data();
    void switchingBetweenSourceAndDisassembly();
    void withoutASessionTheBuiltProgramIsDisassembled();
    void theBuiltProgramIsReadOnceUntilTheNextBuild();
    void buildThenDebugOrRun_data();
    void buildThenDebugOrRun();
    void startDebuggingBuildsAnOutOfDateProgram_data();
    void startDebuggingBuildsAnOutOfDateProgram();
    void theEchoOptionShowsTheCompilerCommands();

private:
    QString programPath() const { return m_work + "/calc/Debug/calc"; }
    CodeEdit *editorOf(const QString &fileName) const;
    // Starts debugging the built program, stopped at main's first line; false when it did not.
    bool stopInMain();
    // The address of twice.c's line 3 in the debugged program; NoAddress (with a warning) when
    // gdb gives none.
    quint32 twiceLine3() const;

    QTemporaryDir m_folder;
    QString m_work;
    std::unique_ptr<AmbrelWindow> m_window;
};

void tst_BuiltProgram::init()
{
    if (QStandardPaths::findExecutable("gcc").isEmpty())
        QSKIP("gcc is not installed");
    QVERIFY(m_folder.isValid());
    m_window = startAssembledWindow(m_folder.path());
    QVERIFY(m_window);
    m_work = m_folder.path() + "/" + QTest::currentTestFunction();
    QVERIFY(copyBuildableCalc(m_work));
    QVERIFY(m_window->openSolution(m_work + "/calc.qvProject"));
    QVERIFY(m_window->build(7));
    QVERIFY(QFileInfo(programPath()).isFile());
}

void tst_BuiltProgram::cleanup()
{
    if (m_window && m_window->debugTarget())
        m_window->debugStopClicked();
    m_window.reset();
    EnvironmentStartup::stop();
}

CodeEdit *tst_BuiltProgram::editorOf(const QString &fileName) const
{
    for (CodeEdit *editor : m_window->codeEditList()) {
        if (QFileInfo(editor->fileName().toString()).fileName() == fileName)
            return editor;
    }
    return nullptr;
}

void tst_BuiltProgram::anAddressIsShownAtItsSourceLine()
{
    if (QStandardPaths::findExecutable("gdb").isEmpty())
        QSKIP("gdb is not installed");
    m_window->debugStart(ProjectWindow::instance()->getActiveProject(),
                         m_window->buildConfiguration(),
                         DebugCommands::StartStepInto);
    QCOMPARE(m_window->runState(), 3);
    auto *session = dynamic_cast<GdbDebugSession *>(m_window->debugTarget());
    QVERIFY(session);
    const quint32 line3 = twiceLine3();
    QVERIFY(line3 != DebuggerService::NoAddress);

    // An address in twice(): its file at its line, the disassembly at the address.
    QVERIFY(!editorOf("twice.c"));
    m_window->locateToPC(line3);
    CodeEdit *twice = editorOf("twice.c");
    QVERIFY(twice);
    QCOMPARE(twice->executionLine(), 3 - 1); // 0-based
    QVERIFY(twice->isVisible());
    QCOMPARE(Path(twice->debugFileName()), Path(m_work + "/calc/twice.c"));
    CodeEdit *main = editorOf("main.c");
    QVERIFY(main);
    QVERIFY(main->executionLine() < 0);

    // An address of no line (the program's startup code): only the disassembly shows it.
    const GdbMiRecord start
            = session->backEnd()->exchange("-data-evaluate-expression \"(long)&_start\"");
    const quint32 startup = quint32(start.results["value"].text().toULongLong());
    QVERIFY(startup);
    m_window->locateToPC(startup);
    QVERIFY(twice->executionLine() < 0);
    QVERIFY(main->executionLine() < 0);
    QCOMPARE(m_window->runState(), 3);
}

bool tst_BuiltProgram::stopInMain()
{
    m_window->debugStart(ProjectWindow::instance()->getActiveProject(),
                         m_window->buildConfiguration(),
                         DebugCommands::StartStepInto);
    return m_window->runState() == 3 && editorOf("main.c")
           && editorOf("main.c")->executionLine() == 7 - 1;
}

quint32 tst_BuiltProgram::twiceLine3() const
{
    auto *session = dynamic_cast<GdbDebugSession *>(m_window->debugTarget());
    if (!session)
        return DebuggerService::NoAddress;
    QString error;
    const quint32 address
            = session->backEnd()->addressOfLine(error, Path(m_work + "/calc/twice.c"), 3);
    if (address == DebuggerService::NoAddress)
        qWarning("%s", qPrintable(error));
    return address;
}

// The debugger's name of a file: an editor opened while debugging gets it at once, one opened
// before gets it when the breakpoints change, and one opened afterwards has none.
void tst_BuiltProgram::whileDebuggingEditorsKnowTheDebuggersNames()
{
    if (QStandardPaths::findExecutable("gdb").isEmpty())
        QSKIP("gdb is not installed");
    const Path twice(m_work + "/calc/twice.c");
    CodeEdit *before = m_window->openTextFile(twice);
    QVERIFY(before);
    QVERIFY(before->debugFileName().isEmpty());
    QVERIFY(stopInMain());
    // The breakpoints set at the start told the editors; a repaint alone tells none.
    QCOMPARE(Path(before->debugFileName()), twice);
    before->setDebugFileName(QString());
    m_window->updateEditor(false);
    QVERIFY(before->debugFileName().isEmpty());
    m_window->updateEditor(true);
    QCOMPARE(Path(before->debugFileName()), twice);

    const QPointer<CodeEdit> closed(before);
    QVERIFY(m_window->closeWindows({before}));
    QTRY_VERIFY(!closed);
    CodeEdit *during = m_window->openTextFile(twice);
    QVERIFY(during);
    QCOMPARE(Path(during->debugFileName()), twice);
    // The debugger's name finds that editor when the program stops in the file.
    QCOMPARE(m_window->findOpenEditor(twice.toString(), 0), during);

    m_window->debugStopClicked();
    QTRY_COMPARE(m_window->runState(), 0);
    const QPointer<CodeEdit> gone(during);
    QVERIFY(m_window->closeWindows({during}));
    QTRY_VERIFY(!gone);
    CodeEdit *after = m_window->openTextFile(twice);
    QVERIFY(after);
    QVERIFY(after->debugFileName().isEmpty());
}

// The program moved behind the window's back (a command straight to gdb): Show Next Statement
// shows where it stands now, not where it stood when the window last looked.
void tst_BuiltProgram::showNextStatementAsksTheDebugger()
{
    if (QStandardPaths::findExecutable("gdb").isEmpty())
        QSKIP("gdb is not installed");
    QVERIFY(stopInMain());
    CodeEdit *main = editorOf("main.c");
    auto *session = dynamic_cast<GdbDebugSession *>(m_window->debugTarget());
    QVERIFY(session);
    // "info line" leaves the line's address in $_.
    GdbBackEnd *gdb = session->backEnd();
    QCOMPARE(
            gdb->exchange(QStringLiteral("-interpreter-exec console \"info line main.c:8\"")).klass,
            QStringLiteral("done"));
    QCOMPARE(gdb->exchange(QStringLiteral("-data-evaluate-expression \"$pc = $_\"")).klass,
             QStringLiteral("done"));
    QCOMPARE(main->executionLine(), 7 - 1);
    m_window->debugShowNextClicked();
    QCOMPARE(main->executionLine(), 8 - 1);
    QCOMPARE(m_window->selectedFrameIndex(), 0);
    QCOMPARE(m_window->runState(), 3);
}

void tst_BuiltProgram::theInnermostFrameIsShownAgain_data()
{
    QTest::addColumn<bool>("deferred");
    QTest::newRow("at once") << false;
    QTest::newRow("once the queued events are handled") << true;
}

// While the program stands still, the target frame's update selects the innermost frame again
// and shows where it stands; asked for later, it waits for the queued events, however often it
// is asked. Once the session is over it selects nothing.
void tst_BuiltProgram::theInnermostFrameIsShownAgain()
{
    QFETCH(bool, deferred);
    if (QStandardPaths::findExecutable("gdb").isEmpty())
        QSKIP("gdb is not installed");
    QVERIFY(stopInMain());
    m_window->debugStepIntoClicked();
    QTRY_VERIFY(m_window->runState() == 3 && editorOf("twice.c"));
    QCOMPARE(editorOf("twice.c")->executionLine(), 3 - 1);
    m_window->selectFrame(1);
    QCOMPARE(m_window->selectedFrameIndex(), 1);
    if (deferred) {
        m_window->updateTargetFrameFromTimer();
        m_window->updateTargetFrameFromTimer();
        QCOMPARE(m_window->selectedFrameIndex(), 1);
        QTRY_COMPARE(m_window->selectedFrameIndex(), 0);
    } else {
        m_window->updateTargetFrame();
        QCOMPARE(m_window->selectedFrameIndex(), 0);
    }
    QCOMPARE(m_window->currentWindow(true), static_cast<QWidget *>(editorOf("twice.c")));
    QCOMPARE(m_window->runState(), 3);

    m_window->debugStopClicked();
    QTRY_COMPARE(m_window->runState(), 0);
    m_window->updateTargetFrame();
    QCOMPARE(m_window->selectedFrameIndex(), -1);
}

// The commands that act on a stopped program are off while it runs, when Break is the one
// that acts, and on again once it is stopped.
void tst_BuiltProgram::theStopOnlyCommandsFollowTheProgram()
{
    if (QStandardPaths::findExecutable("gdb").isEmpty())
        QSKIP("gdb is not installed");
    // A program that runs until it is stopped, in its own code (a stop in the C library would
    // ask for its sources).
    QFile main(m_work + "/calc/main.c");
    QVERIFY(main.open(QIODevice::WriteOnly));
    QVERIFY(main.write("int twice(int n);\n"
                       "int main(void)\n"
                       "{\n"
                       "    volatile int n = 0;\n"
                       "    for (;;) {\n"
                       "        n += twice(1);\n"
                       "    }\n"
                       "}\n")
            > 0);
    main.close();
    QVERIFY(m_window->build(7));
    const QStringList stopOnly{"Continue",
                               "Step Out",
                               "Frame Up",
                               "Frame Down",
                               "Run To Cursor",
                               "Set Next Statement",
                               "Show Next Statement"};
    QList<Q3Action *> actions;
    for (const QString &name : stopOnly) {
        actions << qobject_cast<Q3Action *>(actionDictionary().find(name));
        QVERIFY2(actions.last(), qPrintable(name));
    }
    auto *breakAction = qobject_cast<Q3Action *>(actionDictionary().find(QStringLiteral("Break")));
    QVERIFY(breakAction);
    auto expect = [&](bool stopped) {
        for (int i = 0; i < actions.size(); ++i) {
            if (actions.at(i)->isEnabled() != stopped)
                return QStringLiteral("%1 is %2")
                        .arg(stopOnly.at(i),
                             stopped ? QStringLiteral("off") : QStringLiteral("on"));
        }
        if (breakAction->isEnabled() == stopped)
            return QStringLiteral("Break is %1")
                    .arg(stopped ? QStringLiteral("on") : QStringLiteral("off"));
        return QString();
    };

    m_window->debugStart(ProjectWindow::instance()->getActiveProject(),
                         m_window->buildConfiguration(),
                         DebugCommands::StartStepInto);
    QCOMPARE(m_window->runState(), 3);
    QCOMPARE(expect(true), QString());
    // Continue waits in an event loop of its own until the program stops: the commands are
    // looked at, and Break given, from there.
    QString whileRunning = QStringLiteral("the program was never seen running");
    QTimer poll;
    connect(&poll, &QTimer::timeout, this, [&] {
        if (m_window->runState() != 2)
            return;
        poll.stop();
        whileRunning = expect(false);
        m_window->debugBreakClicked();
    });
    poll.start(50);
    m_window->debugContinueClicked();
    poll.stop();
    QCOMPARE(whileRunning, QString());
    QTRY_COMPARE_WITH_TIMEOUT(m_window->runState(), 3, eventDeadlineMs);
    QCOMPARE(expect(true), QString());
}

void tst_BuiltProgram::switchingBetweenSourceAndDisassembly_data()
{
    QTest::addColumn<bool>("hide");
    QTest::newRow("the disassembly stays") << false;
    QTest::newRow("the disassembly is hidden") << true;
}

// Switch Source and Disassembly goes to the disassembly, and back to the source of the
// selected frame, hiding the disassembly when the option says so.
void tst_BuiltProgram::switchingBetweenSourceAndDisassembly()
{
    QFETCH(bool, hide);
    if (QStandardPaths::findExecutable("gdb").isEmpty())
        QSKIP("gdb is not installed");
    setOption(EnvironmentOption::HideDisassemblyOnSource, hide ? "Yes" : "No");
    QVERIFY(stopInMain());
    CodeEdit *main = editorOf("main.c");
    auto *disassembly = m_window->findChild<DisassemblyWindow *>();
    QVERIFY(disassembly);
    const auto has = [](QWidget *widget) {
        QWidget *focus = QApplication::focusWidget();
        return focus && (focus == widget || widget->isAncestorOf(focus));
    };
    m_window->focusEdit(main);
    QTRY_VERIFY(has(main));

    m_window->debugSwitchDebugModeClicked();
    QTRY_VERIFY(has(disassembly->view()));
    QVERIFY(disassembly->isVisible());

    m_window->debugSwitchDebugModeClicked();
    QTRY_VERIFY(has(main));
    QCOMPARE(main->executionLine(), 7 - 1);
    QCOMPARE(disassembly->isVisible(), !hide);

    // An address located from the disassembly: back at the source, that address's line.
    m_window->debugSwitchDebugModeClicked();
    QTRY_VERIFY(has(disassembly->view()));
    const quint32 line3 = twiceLine3();
    QVERIFY(line3 != DebuggerService::NoAddress);
    m_window->locateToPC(line3);
    m_window->focusWindow(disassembly);
    QTRY_VERIFY(has(disassembly->view()));
    m_window->debugSwitchDebugModeClicked();
    CodeEdit *twice = editorOf("twice.c");
    QVERIFY(twice);
    QTRY_VERIFY(has(twice));
    QCOMPARE(twice->executionLine(), 3 - 1);
    QCOMPARE(disassembly->isVisible(), !hide);

    // From the source it is the disassembly again, shown when it was hidden.
    m_window->debugSwitchDebugModeClicked();
    QTRY_VERIFY(has(disassembly->view()));
    QVERIFY(disassembly->isVisible());
    setOption(EnvironmentOption::HideDisassemblyOnSource, "No");
}

void tst_BuiltProgram::withoutASessionTheBuiltProgramIsDisassembled()
{
    if (QStandardPaths::findExecutable("objdump").isEmpty())
        QSKIP("objdump is not installed");
    const quint32 twice = functionAddress(programPath(), "twice");
    const quint32 main = functionAddress(programPath(), "main");
    QVERIFY(twice && main && twice != main);
    QCOMPARE(m_window->runState(), 0);

    m_window->locateDisassembly(twice);
    auto *view = qobject_cast<DisassemblyCodeEdit2 *>(focusedEditorOf(m_window.get()));
    QVERIFY(view);
    const auto lineOf = [view](quint32 address) {
        for (const DisassemblyCodeEdit2::Entry &entry : view->entries()) {
            if (entry.start == address)
                return entry.line;
        }
        return -2;
    };
    QVERIFY(lineOf(twice) >= 0);
    QCOMPARE(view->executionLine(), lineOf(twice));

    // The same view serves the next address: no second one is opened.
    m_window->locateDisassembly(main);
    QCOMPARE(QApplication::focusWidget()
                     ? qobject_cast<DisassemblyCodeEdit2 *>(focusedEditorOf(m_window.get()))
                     : nullptr,
             view);
    QCOMPARE(view->executionLine(), lineOf(main));
    int views = 0;
    for (CodeEdit *editor : m_window->codeEditList())
        views += qobject_cast<DisassemblyCodeEdit2 *>(editor) ? 1 : 0;
    QCOMPARE(views, 1);

    // Without a built program there is nothing to show, and nothing breaks.
    QVERIFY(m_window->build(9));
    QVERIFY(!QFileInfo::exists(programPath()));
    const QPointer<DisassemblyCodeEdit2> closed(view);
    QVERIFY(m_window->closeWindows({view}));
    QTRY_VERIFY(!closed);
    m_window->locateDisassembly(twice);
    for (CodeEdit *editor : m_window->codeEditList())
        QVERIFY(!qobject_cast<DisassemblyCodeEdit2 *>(editor));

    // A program file that is no program: the reason in the status bar, no view.
    QDir().mkpath(QFileInfo(programPath()).path());
    QFile damaged(programPath());
    QVERIFY(damaged.open(QIODevice::WriteOnly));
    damaged.write(QByteArray("\x7f"
                             "ELF\0\0",
                             6));
    damaged.close();
    m_window->statusBar()->clearMessage();
    m_window->locateDisassembly(twice);
    for (CodeEdit *editor : m_window->codeEditList())
        QVERIFY(!qobject_cast<DisassemblyCodeEdit2 *>(editor));
    QVERIFY(!m_window->statusBar()->currentMessage().isEmpty());
}

void tst_BuiltProgram::theBuiltProgramIsReadOnceUntilTheNextBuild()
{
    CountingExecutables executables;
    const Service<LoadedExecutables>::Registration registration(&executables);
    // The debugger's windows reach the window's read through its port.
    DebuggerMainWindow &main = Service<DebuggerMainWindow>::get();

    // A reduced read serves reduced requests only; a full one serves both.
    ExecutableFile *reduced = main.getExecutableFile(true);
    QVERIFY(reduced);
    QVERIFY(executables.isReduced());
    QCOMPARE(main.getExecutableFile(true), reduced);
    QCOMPARE(executables.takeCalls(), QStringList("load reduced"));
    ExecutableFile *full = main.getExecutableFile(false);
    QVERIFY(full);
    QVERIFY(!executables.isReduced());
    QCOMPARE(executables.takeCalls(), QStringList({"release", "load full"}));
    QCOMPARE(main.getExecutableFile(true), full);
    QCOMPARE(main.getExecutableFile(false), full);
    QCOMPARE(executables.takeCalls(), QStringList());
    SegmentInformationList sections;
    full->sections(sections);
    QVERIFY(!sections.empty());

    // A build with nothing to do keeps it; a complete build lets it go.
    QVERIFY(m_window->build(7));
    QCOMPARE(m_window->lastBuildResult(), 0);
    QCOMPARE(executables.takeCalls(), QStringList());
    QVERIFY(m_window->build(8));
    QCOMPARE(m_window->lastBuildResult(), 1);
    QCOMPARE(executables.takeCalls(), QStringList("release"));
    QVERIFY(main.getExecutableFile(false));
    QCOMPARE(executables.takeCalls(), QStringList("load full"));

    // A program that is no ELF file is read as none, and asked for again next time.
    QVERIFY(m_window->build(8));
    executables.takeCalls();
    QFile program(programPath());
    QVERIFY(program.open(QIODevice::WriteOnly | QIODevice::Truncate));
    program.write("#!/bin/sh\n");
    program.close();
    QVERIFY(!main.getExecutableFile(true));
    QVERIFY(!main.getExecutableFile(true));
    QCOMPARE(executables.takeCalls(), QStringList({"load reduced", "load reduced"}));
}

void tst_BuiltProgram::buildThenDebugOrRun_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("broken");
    QTest::newRow("debug") << "Build and Debug" << false;
    QTest::newRow("debug a broken program") << "Build and Debug" << true;
    QTest::newRow("run") << "Build and Run" << false;
    QTest::newRow("run a broken program") << "Build and Run" << true;
}

void tst_BuiltProgram::buildThenDebugOrRun()
{
    QFETCH(QString, command);
    QFETCH(bool, broken);
    const bool debug = command.endsWith("Debug");
    if (debug && QStandardPaths::findExecutable("gdb").isEmpty())
        QSKIP("gdb is not installed");
    auto *action = m_window->findChild<Q3Action *>(command);
    QVERIFY(action);
    auto *menu = m_window->menuBar()->findChild<QMenu *>(QStringLiteral("BuildMenu"));
    QVERIFY(menu);
    QStringList entries;
    for (QAction *entry : menu->actions())
        entries << entry->text().remove('&');
    QVERIFY2(entries.contains(command), qPrintable(entries.join(',')));

    // The source changes after the last build: the command builds it first.
    QFile main(m_work + "/calc/main.c");
    QVERIFY(main.open(QIODevice::ReadOnly));
    QByteArray text = main.readAll();
    main.close();
    text.replace("return 0;", broken ? "return 0 +;" : "return 0 * 1;");
    QVERIFY(main.open(QIODevice::WriteOnly | QIODevice::Truncate));
    main.write(text);
    main.close();

    QSignalSpy debugging(m_window.get(), &AmbrelWindow::startingDebugger);
    QSignalSpy running(m_window.get(), &AmbrelWindow::startingExecution);
    action->activate();
    QCOMPARE(m_window->lastBuildResult(), broken ? 2 : 1);
    QCOMPARE(debugging.count(), !broken && debug ? 1 : 0);
    QCOMPARE(running.count(), !broken && !debug ? 1 : 0);
    // The debugged program ran to its end: the window is back at rest.
    QTRY_COMPARE(m_window->runState(), 0);
}

void tst_BuiltProgram::startDebuggingBuildsAnOutOfDateProgram_data()
{
    QTest::addColumn<QString>("edit");
    QTest::addColumn<int>("buildResult");
    QTest::newRow("unchanged") << "" << 0;
    QTest::newRow("saved edit") << "saved" << 1;
    QTest::newRow("unsaved edit") << "unsaved" << 1;
    QTest::newRow("broken edit") << "broken" << 2;
}

void tst_BuiltProgram::startDebuggingBuildsAnOutOfDateProgram()
{
    QFETCH(QString, edit);
    QFETCH(int, buildResult);
    if (QStandardPaths::findExecutable("gdb").isEmpty())
        QSKIP("gdb is not installed");
    const QString mainPath = m_work + "/calc/main.c";
    QFile main(mainPath);
    QVERIFY(main.open(QIODevice::ReadOnly));
    QByteArray text = main.readAll();
    main.close();
    text.replace("return 0;", edit == "broken" ? "return 0 +;" : "return 0 * 1;");
    if (edit == "saved" || edit == "broken") {
        QVERIFY(main.open(QIODevice::WriteOnly | QIODevice::Truncate));
        main.write(text);
        main.close();
    } else if (edit == "unsaved") {
        auto *editor = dynamic_cast<CodeEdit *>(m_window->openFile(Path(mainPath)));
        QVERIFY(editor);
        // Typed over, as a user would: the editor holds the change, the file does not.
        QApplication::clipboard()->setText(QString::fromUtf8(text));
        editor->selectAll();
        editor->paste();
        QVERIFY(editor->isModified());
    }

    // The session starts on the program as the build left it, never before the build.
    QList<int> resultsAtStart;
    connect(m_window.get(), &AmbrelWindow::startingDebugger, this, [&]() {
        resultsAtStart << m_window->lastBuildResult();
    });
    m_window->debugStartActiveClicked();
    QCOMPARE(m_window->lastBuildResult(), buildResult);
    QCOMPARE(resultsAtStart, buildResult == 2 ? QList<int>() : QList<int>{buildResult});
    if (edit == "unsaved") {
        QFile saved(mainPath);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QCOMPARE(saved.readAll(), text);
    }
    if (buildResult == 2)
        QVERIFY(!m_window->debugTarget());
    QTRY_COMPARE(m_window->runState(), 0);
}

void tst_BuiltProgram::theEchoOptionShowsTheCompilerCommands()
{
    const auto commandRows = [this]() {
        QStringList rows;
        for (const QString &row : BuildTestTools::rowTexts(*m_window->mainBuildLog())) {
            if (row.contains("gcc") && row.contains("twice.c"))
                rows << row;
        }
        return rows;
    };
    QVERIFY(m_window->build(8));
    QCOMPARE(commandRows(), QStringList());
    setOption(EnvironmentOption::BuildEchoCommands, "Yes");
    QVERIFY(m_window->build(8));
    QCOMPARE(m_window->lastBuildResult(), 1);
    QVERIFY2(!commandRows().isEmpty(),
             qPrintable(BuildTestTools::rowTexts(*m_window->mainBuildLog()).join('\n')));
    setOption(EnvironmentOption::BuildEchoCommands, "No");
    QVERIFY(m_window->build(8));
    QCOMPARE(commandRows(), QStringList());
}

QTEST_MAIN(tst_BuiltProgram)
#include "tst_builtprogram.moc"
