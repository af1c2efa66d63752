// The main window's build commands on a real solution built by gcc, offscreen: the counts in
// the status field, the summary rows, the memory summary of the built program against binutils'
// size, and the faults: a build while debugging, a file that cannot be saved, a cancelled or
// hanging compiler (no process left, checked by process id), a damaged program file.
#include "editors/editormainwindow.h"
#include "testpaths.h"
#include "testregistry.h"
#include "windowtesting.h"

#include "../support/ambrelrun.h"
#include "../support/sizetool.h"
#include "../support/testfiles.h"

#include "../build/buildtesttools.h"
#include "compat/q3action.h"
#include "compat/qcolorgroup.h"
#include "editors/codeedit.h"
#include "explorer/projectitem.h"
#include "explorer/projectlistview.h"
#include "explorer/projectwindow.h"
#include "mainwindow/ambrelwindow.h"
#include "mainwindow/memorysummarylistviewitem.h"
#include "mainwindow/windows/ambrelstatusbar.h"
#include "output/buildlog.h"
#include "output/buildlogitem.h"
#include "projects/projectelement.h"
#include "projects/projectsystem.h"
#include "properties/environmentoptions.h"
#include "startup/environmentstartup.h"
#include "widgets/ambrelmessagebox.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

namespace WindowBuildTesting {

// Answers every modal box that opens while it lives with Escape, keeping what they said.
class BuildBoxCloser : public QObject
{
public:
    BuildBoxCloser()
    {
        connect(&m_timer, &QTimer::timeout, this, [this] {
            QWidget *box = QApplication::activeModalWidget();
            if (!box)
                return;
            QStringList texts;
            for (QLabel *label : box->findChildren<QLabel *>())
                texts << label->text();
            seen << texts.join(QLatin1Char('|'));
            box->close();
        });
        m_timer.start(50);
    }

    QStringList seen;

private:
    QTimer m_timer;
};

// Whether the process is gone: no such process, or one that has ended and waits to be reaped.
bool processGone(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    const QByteArray line = stat.readAll();
    const int close = line.lastIndexOf(')');
    return close > 0 && line.size() > close + 2
           && (line.at(close + 2) == 'Z' || line.at(close + 2) == 'X');
}

int loadSegmentCount(const QString &file)
{
    QProcess readelf;
    readelf.start(QStringLiteral("readelf"), {QStringLiteral("-lW"), file});
    if (!readelf.waitForFinished(childDeadlineMs))
        return -1;
    return QString::fromLocal8Bit(readelf.readAllStandardOutput())
            .count(QRegularExpression(QStringLiteral("^\\s+LOAD\\s"),
                                      QRegularExpression::MultilineOption));
}

MemorySummaryListViewItem *memorySummaryRow(BuildLog *log)
{
    for (Q3ListViewItem *item = log->listView()->firstChild(); item; item = item->nextSibling()) {
        if (auto *row = dynamic_cast<MemorySummaryListViewItem *>(item))
            return row;
    }
    return nullptr;
}

QStringList slotTexts(const AmbrelWindow &window)
{
    QStringList texts;
    for (const BuildCommands::StatusSlot &slot : window.buildStatusSlots())
        texts << slot.text + "|" + slot.picture;
    return texts;
}

} // namespace WindowBuildTesting

using namespace WindowBuildTesting;

class tst_WindowBuild : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void aFailedBuildCountsItsErrorAndWarningAndAFixedOneSumsUpTheProgram();
    void aBuildWhileDebuggingIsRefused();
    void aShownErrorGoesWithTheNextBuild();
    void eachErrorAndEachStepCountsOnce();
    void aFileThatCannotBeSavedStopsTheBuild();
    void cancelEndsEveryCompilerProcess_data();
    void cancelEndsEveryCompilerProcess();
    void aDamagedProgramGivesNoSummary_data();
    void aDamagedProgramGivesNoSummary();
    void compileFileBuildsTheCurrentDocumentsFileAlone();
    void editorsSeeFilesChangedDuringABuild();
    void theEditorsCompileFileBuildsTheFileAlone();
    void theCommandsCanBeExported();
    void aSolutionFileBuildsAsItsDocumentType_data();
    void aSolutionFileBuildsAsItsDocumentType();

private:
    ProjectElement *project() const;
    QString programPath() const { return m_work + "/calc/Debug/calc"; }
    QString logText() const
    {
        return BuildTestTools::rowTexts(*m_window->mainBuildLog()).join('\n');
    }
    void fixMain();

    QTemporaryDir m_folder;
    QString m_work;
    QByteArray m_path;
    std::unique_ptr<AmbrelWindow> m_window;
};

void tst_WindowBuild::init()
{
    if (QStandardPaths::findExecutable("gcc").isEmpty())
        QSKIP("gcc is not installed");
    QVERIFY(m_folder.isValid());
    m_path = qgetenv("PATH");
    m_window = startAssembledWindow(m_folder.path());
    QVERIFY(m_window);
    m_work = m_folder.path() + "/" + QTest::currentTestFunction();
    if (QTest::currentDataTag())
        m_work += QString("-") + QTest::currentDataTag();
    m_work.replace(' ', '-');
    QVERIFY(AmbrelRun::copyTree(AmbrelRun::calcSolution, m_work));
    QVERIFY(m_window->openSolution(m_work + "/calc.qvProject"));
    QVERIFY(project());
}

void tst_WindowBuild::cleanup()
{
    qputenv("PATH", m_path);
    if (m_window && m_window->isBuilding())
        m_window->cancelBuild();
    m_window.reset();
    EnvironmentStartup::stop();
}

ProjectElement *tst_WindowBuild::project() const
{
    ProjectWindow *explorer = ProjectWindow::instance();
    return explorer ? explorer->getActiveProject() : nullptr;
}

void tst_WindowBuild::fixMain()
{
    QFile main(m_work + "/calc/main.c");
    QVERIFY(main.open(QIODevice::ReadOnly));
    QByteArray text = main.readAll();
    main.close();
    text.replace("    int stray = ;\n", "");
    QVERIFY(main.open(QIODevice::WriteOnly | QIODevice::Truncate));
    main.write(text);
}

void tst_WindowBuild::aFailedBuildCountsItsErrorAndWarningAndAFixedOneSumsUpTheProgram()
{
    QCOMPARE(m_window->buildConfiguration(), QStringLiteral("Debug"));
    // The Build menu's first command builds the active project.
    auto *menu = m_window->menuBar()->findChild<QMenu *>(QStringLiteral("BuildMenu"));
    QVERIFY(menu);
    auto *buildAction = m_window->findChild<Q3Action *>(QStringLiteral("Build Active Project"));
    QVERIFY(buildAction);
    QCOMPARE(buildAction->accel(), QKeySequence(Qt::Key_F7));
    buildAction->activate();
    QCOMPARE(m_window->lastBuildResult(), 2);
    QVERIFY2(logText().contains("Build failed"), qPrintable(logText()));
    // The summary row reads as a failure under its text, not as a completion.
    BuildLogItem *summary = nullptr;
    for (Q3ListViewItem *item = m_window->mainBuildLog()->listView()->firstChild(); item;
         item = item->nextSibling())
        summary = dynamic_cast<BuildLogItem *>(item);
    QVERIFY(summary);
    QCOMPARE(summary->text(0), QStringLiteral("Build failed"));
    QCOMPARE(summary->statusText(), QStringLiteral("Failed"));
    QVERIFY2(slotTexts(*m_window) == QStringList({" 1 |error", " 1 |warning", "|"}),
             qPrintable(slotTexts(*m_window).join(',') + "\n" + logText()));
    auto *statusField = m_window->findChild<QWidget *>(QStringLiteral("build-status"));
    QVERIFY(statusField);
    QVERIFY2(statusField->toolTip().startsWith(
                     QStringLiteral("The build log holds 1 error(s), 1 warning(s)")),
             qPrintable(statusField->toolTip()));
    QCOMPARE(m_window->runState(), 0);
    // The error row names the file and line.
    BuildLog *log = m_window->mainBuildLog();
    int error = -1;
    for (int i = 0; i < log->locatedCount(); ++i) {
        if (error < 0 && log->locatedBookmark(i).severity == 4)
            error = i;
    }
    QVERIFY2(error >= 0, qPrintable(logText()));
    QVERIFY2(log->locatedBookmark(error).location.endsWith("calc/main.c"),
             qPrintable(log->locatedBookmark(error).location));
    QCOMPARE(log->locatedBookmark(error).line, 7);
    QVERIFY(!memorySummaryRow(log));

    fixMain();
    QVERIFY2(m_window->build(7), qPrintable(logText()));
    QCOMPARE(m_window->lastBuildResult(), 1);
    QCOMPARE(slotTexts(*m_window), QStringList({" 0 |error", " 1 |warning", "|"}));
    QVERIFY2(logText().contains("Build complete"), qPrintable(logText()));

    // The summary row sums up the sections binutils lists, in the program's loadable parts.
    MemorySummaryListViewItem *row = memorySummaryRow(log);
    QVERIFY2(row, qPrintable(logText()));
    QString listing;
    const qint64 expected = allocatedSectionBytes(programPath(), &listing);
    QVERIFY(expected > 0);
    qint64 used = 0;
    for (const MemorySummaryEntry &entry : row->entries()) {
        QVERIFY2(entry.name.startsWith("LOAD"), qPrintable(entry.name));
        QVERIFY(entry.used <= entry.size);
        used += entry.used;
    }
    QVERIFY2(used == expected,
             qPrintable(QStringLiteral("%1 != %2\n").arg(used).arg(expected) + listing));
    QCOMPARE(row->entries().size(), loadSegmentCount(programPath()));
    // It paints without trouble, narrow or wide.
    for (int width : {20, 252, 1200}) {
        log->listView()->resize(width, 300);
        QPixmap picture(width, 200);
        QPainter painter(&picture);
        row->paintCell(&painter, QColorGroup(log->listView()->palette()), 0, width, 0);
    }

    // Nothing is due the second time.
    QVERIFY(m_window->build(7));
    QCOMPARE(m_window->lastBuildResult(), 0);
    QVERIFY2(logText().contains("Build up to date"), qPrintable(logText()));

    // Clean takes the program away, and the next build makes it again.
    QVERIFY(m_window->build(9));
    QVERIFY(!QFileInfo::exists(programPath()));
    QVERIFY2(logText().endsWith("Cleaned"), qPrintable(logText()));
    QCOMPARE(m_window->runState(), 0);
    QVERIFY(m_window->build(7));
    QCOMPARE(m_window->lastBuildResult(), 1);
    QVERIFY(QFileInfo::exists(programPath()));
}

// F4 shows the error over its editor; fixed and built again, the error is gone and so is its
// popup, also once its editor is closed.
void tst_WindowBuild::aShownErrorGoesWithTheNextBuild()
{
    m_window->build(7);
    QCOMPARE(m_window->lastBuildResult(), 2);
    BuildLog *log = m_window->mainBuildLog();
    int error = -1;
    for (int i = 0; i < log->locatedCount(); ++i) {
        if (error < 0 && log->locatedBookmark(i).severity == 4)
            error = i;
    }
    QVERIFY2(error >= 0, qPrintable(logText()));
    m_window->locateBookmark(log->locatedBookmark(error));
    QPointer<QWidget> popup = CodeEdit::diagnosticPopup();
    QVERIFY(popup);
    fixMain();
    QVERIFY2(m_window->build(7), qPrintable(logText()));
    QCOMPARE(m_window->lastBuildResult(), 1);
    QVERIFY(!CodeEdit::diagnosticPopup());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!popup);
}

// A fatal error (a missing header) is one error in the status bar, as any other; a rebuild
// compiles and lists each file once.
void tst_WindowBuild::eachErrorAndEachStepCountsOnce()
{
    const QString twice = m_work + "/calc/twice.c";
    const QByteArray original = readBytes(twice);
    QVERIFY(writeBytes(twice, "#include \"missing.h\"\n" + original));
    for (int command : {7, 8}) {
        m_window->build(command);
        QCOMPARE(m_window->lastBuildResult(), 2);
        QVERIFY2(slotTexts(*m_window) == QStringList({" 2 |error", " 1 |warning", "|"}),
                 qPrintable(slotTexts(*m_window).join(',') + "\n" + logText()));
    }
    QVERIFY(writeBytes(twice, original));
    fixMain();
    QVERIFY(m_window->build(8));
    QCOMPARE(m_window->lastBuildResult(), 1);
    const QString log = logText();
    QVERIFY2(log.count("Compiling main.c") == 1 && log.count("Compiling twice.c") == 1,
             qPrintable(log));
    QVERIFY2(log.count("Linking calc") == 1, qPrintable(log));
}

void tst_WindowBuild::aBuildWhileDebuggingIsRefused()
{
    m_window->setState(3);
    {
        BuildBoxCloser answerer;
        QVERIFY(!m_window->build(7));
        QCOMPARE(answerer.seen.size(), 1);
        QVERIFY2(answerer.seen.first().contains("Build cancelled")
                         && answerer.seen.first().contains("You cannot build while debugging."),
                 qPrintable(answerer.seen.first()));
    }
    QVERIFY(!QFileInfo::exists(m_work + "/calc/Debug"));
    QCOMPARE(m_window->runState(), 3);
    m_window->setState(0);
}

void tst_WindowBuild::aFileThatCannotBeSavedStopsTheBuild()
{
    fixMain();
    CodeEdit *editor = m_window->openTextFile(Path(m_work + "/calc/twice.c"));
    QVERIFY(editor);
    editor->insertLineBelow();
    QVERIFY(editor->isModified());
    // The folder goes away under the editor: its file cannot be written any more.
    QVERIFY(QFile::rename(m_work + "/calc", m_work + "/moved"));
    {
        BuildBoxCloser answerer;
        QVERIFY(!m_window->build(7));
    }
    QVERIFY(QFile::rename(m_work + "/moved", m_work + "/calc"));
    QVERIFY(!QFileInfo::exists(m_work + "/calc/Debug"));
    const QString said = m_window->ambrelStatusBar()->lastMessage();
    QVERIFY2(said.contains("calc/twice.c") && said.contains("stopped"), qPrintable(said));
    QVERIFY(BuildTestTools::rowTexts(*m_window->mainBuildLog()).isEmpty()
            || !logText().contains("Compiling"));
    QCOMPARE(m_window->runState(), 0);
}

void tst_WindowBuild::cancelEndsEveryCompilerProcess_data()
{
    QTest::addColumn<int>("jobs");
    QTest::addColumn<bool>("closing");
    QTest::newRow("one builder") << 1 << false;
    QTest::newRow("two builders") << 2 << false;
    QTest::newRow("window closed") << 2 << true;
}

// A compiler that never ends, and starts a process of its own: cancel ends both.
void tst_WindowBuild::cancelEndsEveryCompilerProcess()
{
    QFETCH(int, jobs);
    const QString bin = m_work + "/fakebin";
    const QString pids = m_work + "/pids";
    QVERIFY(QDir().mkpath(bin));
    {
        QFile gcc(bin + "/gcc");
        QVERIFY(gcc.open(QIODevice::WriteOnly));
        gcc.write("#!/bin/sh\nsleep 600 &\necho \"$$ $!\" >> '" + pids.toUtf8() + "'\nwait\n");
    }
    QVERIFY(QFile::setPermissions(bin + "/gcc",
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    qputenv("PATH", bin.toUtf8() + ":" + m_path);
    setOption(EnvironmentOption::BuildJobs, QString::number(jobs));

    QList<qint64> started;
    QTimer watch;
    QElapsedTimer clock;
    clock.start();
    bool deadlinePassed = false;
    bool openedDuringBuild = false;
    connect(&watch, &QTimer::timeout, this, [&] {
        QFile file(pids);
        if (file.open(QIODevice::ReadOnly)) {
            const QList<QByteArray> lines = file.readAll().split('\n');
            int compilers = 0;
            for (const QByteArray &line : lines)
                compilers += line.trimmed().isEmpty() ? 0 : 1;
            if (compilers >= jobs) {
                started.clear();
                for (const QByteArray &line : lines) {
                    for (const QByteArray &pid : line.split(' ')) {
                        if (!pid.trimmed().isEmpty())
                            started << pid.trimmed().toLongLong();
                    }
                }
                watch.stop();
                // The solution stays while its build runs.
                openedDuringBuild = m_window->openSolution(m_work + "/calc.qvProject");
                m_window->cancelBuild();
                return;
            }
        }
        // A generous deadline: the build must not hang the test when no compiler starts.
        if (clock.elapsed() > childDeadlineMs) {
            watch.stop();
            deadlinePassed = true;
            m_window->cancelBuild();
        }
    });
    watch.start(20);
    // The user's cancel, or the window closed while the build runs.
    QFETCH(bool, closing);
    if (closing) {
        disconnect(&watch, &QTimer::timeout, this, nullptr);
        connect(&watch, &QTimer::timeout, this, [&] {
            QFile file(pids);
            if (started.isEmpty() && file.open(QIODevice::ReadOnly)
                && file.readAll().count('\n') >= jobs) {
                file.seek(0);
                for (const QByteArray &pid : file.readAll().simplified().split(' '))
                    started << pid.toLongLong();
                m_window->close();
            } else if (clock.elapsed() > childDeadlineMs) {
                // Still running: the close did not end it.
                watch.stop();
                deadlinePassed = true;
                m_window->cancelBuild();
            }
        });
    }
    QVERIFY(!m_window->build(7));
    QVERIFY(!deadlinePassed);
    QVERIFY(!openedDuringBuild);
    QCOMPARE(started.size(), 2 * jobs);
    QCOMPARE(m_window->lastBuildResult(), 3);
    QVERIFY2(logText().contains("Build terminated"), qPrintable(logText()));
    QCOMPARE(m_window->runState(), 0);
    for (qint64 pid : started)
        QTRY_VERIFY2(processGone(pid), qPrintable(QString::number(pid)));
}

void tst_WindowBuild::aDamagedProgramGivesNoSummary_data()
{
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<int>("keep");
    QTest::newRow("text") << QByteArray("#!/bin/sh\necho no program\n") << -1;
    QTest::newRow("empty") << QByteArray() << -1;
    QTest::newRow("NULs") << QByteArray(4096, '\0') << -1;
    QTest::newRow("header only") << QByteArray() << 64;
    QTest::newRow("cut in the middle") << QByteArray() << 3000;
    QTest::newRow("last byte cut") << QByteArray() << -2;
}

void tst_WindowBuild::aDamagedProgramGivesNoSummary()
{
    QFETCH(QByteArray, contents);
    QFETCH(int, keep);
    fixMain();
    QVERIFY2(m_window->build(7), qPrintable(logText()));
    QVERIFY(memorySummaryRow(m_window->mainBuildLog()));
    QFile program(programPath());
    QVERIFY(program.open(QIODevice::ReadWrite));
    if (keep == -1) {
        QVERIFY(program.resize(0));
        program.write(contents);
    } else {
        QVERIFY(program.resize(keep == -2 ? program.size() - 1 : keep));
    }
    program.close();
    m_window->mainBuildLog()->clear();
    const bool read = m_window->addMemorySummary(project(), m_window->buildConfiguration());
    // A build whose program cannot be read fails for that reason, before its summary row.
    QCOMPARE(m_window->memorySummaryFailure(project(), m_window->buildConfiguration()).isEmpty(),
             read);
    if (keep == -2) {
        // Only the section headers at the end are cut: still no summary from a damaged file.
        QVERIFY(!memorySummaryRow(m_window->mainBuildLog()) || logText().isEmpty());
    } else {
        QVERIFY(!memorySummaryRow(m_window->mainBuildLog()));
    }
    if (!memorySummaryRow(m_window->mainBuildLog()) && !logText().isEmpty()) {
        QVERIFY2(logText().startsWith("No memory usage summary: "), qPrintable(logText()));
        QVERIFY(!read);
        // The build that finds its program so does not read as complete.
        QVERIFY2(!m_window->build(7), qPrintable(logText()));
        QVERIFY2(logText().contains("No memory usage summary: "), qPrintable(logText()));
        QVERIFY2(!logText().contains("Build complete"), qPrintable(logText()));
        QVERIFY2(!logText().contains("Build up to date"), qPrintable(logText()));
    }
}

void tst_WindowBuild::compileFileBuildsTheCurrentDocumentsFileAlone()
{
    fixMain();
    QVERIFY(!m_window->compileFileClicked());
    QVERIFY(m_window->openTextFile(Path(m_work + "/calc/main.c")));
    QVERIFY2(m_window->compileFileClicked(), qPrintable(logText()));
    QVERIFY(QFileInfo::exists(m_work + "/calc/Debug/obj/main.c.o"));
    QVERIFY(!QFileInfo::exists(m_work + "/calc/Debug/obj/twice.c.o"));
    QVERIFY(!QFileInfo::exists(programPath()));
    // A file outside the solution is said to be one.
    QFile outside(m_work + "/outside.c");
    QVERIFY(outside.open(QIODevice::WriteOnly));
    outside.close();
    QVERIFY(m_window->openTextFile(Path(m_work + "/outside.c")));
    QVERIFY(!m_window->compileFileClicked());
    QVERIFY(m_window->ambrelStatusBar()->lastMessage().contains("outside.c"));
}

// A file changed on disk behind its unmodified editor (by a generator, another program)
// shows its new text once a build ends.
void tst_WindowBuild::editorsSeeFilesChangedDuringABuild()
{
    fixMain();
    const QString header = m_work + "/calc/generated.h";
    QVERIFY(writeBytes(header, "#define VERSION 1\n"));
    CodeEdit *editor = m_window->openTextFile(Path(header));
    QVERIFY(editor);
    QVERIFY(!editor->isModified());
    // Written behind the editor's back, as the program's generator would; nothing else makes
    // the editor look at its file before the build ends.
    {
        QFile file(header);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Append));
        QVERIFY(file.write("#define BUILT 2\n") > 0);
    }
    QVERIFY(m_window->build(7));
    QVERIFY2(editor->text().contains(QStringLiteral("BUILT 2")), qPrintable(editor->text()));
}

// The code editor's syntax check compiles a file through the window role, open or not.
void tst_WindowBuild::theEditorsCompileFileBuildsTheFileAlone()
{
    fixMain();
    Service<EditorMainWindow>::get().compileFile(Path(m_work + "/calc/main.c"));
    QVERIFY2(QFileInfo::exists(m_work + "/calc/Debug/obj/main.c.o"), qPrintable(logText()));
    QVERIFY(!QFileInfo::exists(m_work + "/calc/Debug/obj/twice.c.o"));
    QVERIFY(!QFileInfo::exists(programPath()));
    Service<EditorMainWindow>::get().compileFile(Path(m_work + "/elsewhere.c"));
    QVERIFY(m_window->ambrelStatusBar()->lastMessage().contains("elsewhere.c"));
}

void tst_WindowBuild::aSolutionFileBuildsAsItsDocumentType_data()
{
    QTest::addColumn<bool>("another");
    QTest::addColumn<bool>("fixed");
    QTest::addColumn<int>("result");
    QTest::newRow("the loaded solution") << false << true << 1;
    QTest::newRow("the loaded solution, broken") << false << false << 2;
    QTest::newRow("another solution's file") << true << true << 1;
}

// A solution file builds as the whole solution: the loaded one at once, another one's file once
// it is loaded. The answer says whether the build succeeded.
void tst_WindowBuild::aSolutionFileBuildsAsItsDocumentType()
{
    QFETCH(bool, another);
    QFETCH(bool, fixed);
    QFETCH(int, result);
    QString solution = m_work + "/calc.qvProject";
    if (another) {
        const QString work = m_folder.path() + "/another";
        QVERIFY(AmbrelRun::copyTree(AmbrelRun::calcSolution, work));
        m_work = work;
        solution = work + "/calc.qvProject";
    }
    if (fixed)
        fixMain();
    QCOMPARE(m_window->buildFile(Path(solution)), result == 1);
    QCOMPARE(m_window->solutionPath(), solution);
    QCOMPARE(m_window->lastBuildResult(), result);
    QVERIFY2(logText().contains(result == 1 ? "Build complete" : "Build failed"),
             qPrintable(logText()));
}

void tst_WindowBuild::theCommandsCanBeExported()
{
    fixMain();
    ProjectWindow *explorer = ProjectWindow::instance();
    explorer->listView->setCurrentItem(explorer->getActiveProjectItem());
    QCOMPARE(explorer->selectedElement(), project());
    const int editors = m_window->codeEditList().size();
    QVERIFY(m_window->build(20));
    QCOMPARE(m_window->codeEditList().size(), editors + 1);
    const QString script = m_window->codeEditList().last()->text();
    QVERIFY2(script.contains("gcc") && script.contains("main.c"), qPrintable(script + logText()));
    // The script builds the program as the environment does.
    QVERIFY(!QFileInfo::exists(programPath()));
    QFile file(m_work + "/build.sh");
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(script.toUtf8());
    file.close();
    QProcess shell;
    shell.setWorkingDirectory(m_work);
    shell.start("sh", {"-e", m_work + "/build.sh"});
    QVERIFY(shell.waitForFinished(childDeadlineMs));
    QVERIFY2(shell.exitCode() == 0, shell.readAllStandardError().constData());
    QVERIFY(QFileInfo::exists(programPath()));

    // The makefile of the selected project: make reads it and knows what to do.
    QVERIFY(m_window->build(29));
    const QString makefile = m_work + "/calc/calc.mak";
    QVERIFY(QFileInfo::exists(makefile));
    QProcess make;
    make.setWorkingDirectory(m_work);
    make.start("make", {"-n", "-f", makefile});
    QVERIFY(make.waitForFinished(childDeadlineMs));
    QVERIFY2(make.exitCode() == 0, make.readAllStandardError().constData());

    // A makefile that is there and not open is replaced only when the user says so.
    for (Edit *editor : m_window->editorList()) {
        if (editor->fileName() == Path(makefile))
            editor->close(true);
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!m_window->findEditor(Path(makefile)));
    QVERIFY(QFile::remove(makefile));
    {
        QFile mine(makefile);
        QVERIFY(mine.open(QIODevice::WriteOnly));
        mine.write("mine\n");
    }
    {
        BuildBoxCloser answerer;
        QVERIFY(m_window->build(29));
        QCOMPARE(answerer.seen.size(), 1);
    }
    QFile mine(makefile);
    QVERIFY(mine.open(QIODevice::ReadOnly));
    QCOMPARE(mine.readAll(), QByteArray("mine\n"));
}

QTEST_MAIN(tst_WindowBuild)
#include "tst_windowbuild.moc"
