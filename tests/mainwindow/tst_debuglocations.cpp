// The main window's locate commands on a program built by gcc: an address shown at its source
// line while debugging under gdb.
#include "testpaths.h"
#include "testregistry.h"
#include "windowtesting.h"

#include "debugger/gdbbackend.h"
#include "editors/codeedit.h"
#include "explorer/projectwindow.h"
#include "mainwindow/ambrelwindow.h"
#include "mainwindow/debugcommands.h"
#include "mainwindow/gdbdebugsession.h"
#include "startup/environmentstartup.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace DebugLocationsTesting {

// Only read from: the build runs in a copy in the temporary folder.
const QString calcSolution = QStringLiteral(PROJECT_SOURCE_DIR "/tests/ambrel/solutions/calc");

// Copies the calc solution with its compile error mended, so that it builds, and with debug
// information.
bool copyBuildableCalc(const QString &to)
{
    QDirIterator it(calcSolution, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        // The part cut from source keeps its leading slash, so the solution's subfolders are
        // rebuilt below the target folder.
        const QString target = to + source.mid(calcSolution.size());
        QDir().mkpath(QFileInfo(target).path());
        QFile in(source);
        QFile out(target);
        if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly))
            return false;
        // Both replacements run on every file and do nothing where the text does not occur. If the
        // wording in the solution changes, the error stays in and the build fails, or the program
        // lacks the -g that gdb needs to find lines.
        out.write(in.readAll()
                          .replace("    int stray = ;\n", "")
                          .replace("project_type=\"Executable\"",
                                   "project_type=\"Executable\" c_additional_options=\"-g\""));
    }
    return true;
}

} // namespace DebugLocationsTesting

using namespace DebugLocationsTesting;

// Runs a real window with real tools. Where gcc or gdb is not installed the test is skipped and
// does not fail.
class tst_DebugLocations : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void anAddressIsShownAtItsSourceLine();

private:
    QString programPath() const { return m_work + "/calc/Debug/calc"; }
    // Compares file names without their folders and returns the first match, or null when no such
    // editor is open.
    CodeEdit *editorOf(const QString &fileName) const;

    // Declared before m_window, so the folder outlives the window when the members are destroyed
    // in reverse order.
    QTemporaryDir m_folder;
    QString m_work;
    std::unique_ptr<AmbrelWindow> m_window;
};

void tst_DebugLocations::init()
{
    if (QStandardPaths::findExecutable("gcc").isEmpty())
        QSKIP("gcc is not installed");
    QVERIFY(m_folder.isValid());
    m_window = startAssembledWindow(m_folder.path());
    QVERIFY(m_window);
    // One folder serves the whole class, so each test function gets a subfolder of its own.
    m_work = m_folder.path() + "/" + QTest::currentTestFunction();
    QVERIFY(copyBuildableCalc(m_work));
    QVERIFY(m_window->openSolution(m_work + "/calc.qvProject"));
    QVERIFY(m_window->build(7));
    QVERIFY(QFileInfo(programPath()).isFile());
}

void tst_DebugLocations::cleanup()
{
    // The session is ended through the window, so this comes before the window is destroyed. The
    // environment is stopped last.
    if (m_window && m_window->debugTarget())
        m_window->debugStopClicked();
    m_window.reset();
    EnvironmentStartup::stop();
}

CodeEdit *tst_DebugLocations::editorOf(const QString &fileName) const
{
    for (CodeEdit *editor : m_window->codeEditList()) {
        if (QFileInfo(editor->fileName().toString()).fileName() == fileName)
            return editor;
    }
    return nullptr;
}

void tst_DebugLocations::anAddressIsShownAtItsSourceLine()
{
    if (QStandardPaths::findExecutable("gdb").isEmpty())
        QSKIP("gdb is not installed");
    m_window->debugStart(ProjectWindow::instance()->getActiveProject(),
                         m_window->buildConfiguration(),
                         DebugCommands::StartStepInto);
    // The program must already be stopped when debugStart() returns; nothing here waits for it.
    QCOMPARE(m_window->runState(), 3);
    auto *session = dynamic_cast<GdbDebugSession *>(m_window->debugTarget());
    QVERIFY(session);
    QString error;
    // NoAddress reports the failure, and error then carries the text shown by the check below.
    const quint32 line3
            = session->backEnd()->addressOfLine(error, Path(m_work + "/calc/twice.c"), 3);
    QVERIFY2(line3 != DebuggerService::NoAddress, qPrintable(error));

    // An address in twice(): its file at its line, the disassembly at the address.
    QVERIFY(!editorOf("twice.c"));
    // No editor shows twice.c yet, so the command has to open the file as well as mark the line.
    m_window->locateToPC(line3);
    CodeEdit *twice = editorOf("twice.c");
    QVERIFY(twice);
    QCOMPARE(twice->executionLine(), 3 - 1); // 0-based
    QVERIFY(twice->isVisible());
    QCOMPARE(Path(twice->debugFileName()), Path(m_work + "/calc/twice.c"));
    CodeEdit *main = editorOf("main.c");
    QVERIFY(main);
    // A negative line means no mark: only the editor of the located address may carry one.
    QVERIFY(main->executionLine() < 0);

    // An address of no line (the program's startup code): only the disassembly shows it.
    const GdbMiRecord start
            = session->backEnd()->exchange("-data-evaluate-expression \"(long)&_start\"");
    // The cast to long makes gdb print a plain decimal number. For a pointer it would add the
    // symbol's name, which toULongLong() cannot read.
    const quint32 startup = quint32(start.results["value"].text().toULongLong());
    // toULongLong() gives 0 for text that is no number, so this catches an evaluation that failed.
    QVERIFY(startup);
    m_window->locateToPC(startup);
    QVERIFY(twice->executionLine() < 0);
    QVERIFY(main->executionLine() < 0);
    // Locating an address must not run the program: it is still in the stopped state.
    QCOMPARE(m_window->runState(), 3);
}

QTEST_MAIN(tst_DebugLocations)
#include "tst_debuglocations.moc"
