/*
 * Drives AmbrelBuilder with real child processes and checks what a run leaves behind: rows and
 * plain text in the BuildLog, the project system's buildFailed flag, and files on disk. The log
 * and the project system are made anew around each test function, and the builders live inside the
 * test bodies. A builder gets the log by pointer but not the project system, so a project system
 * has to be alive before a command runs. Commands go either through runCommand, which has the
 * result when it returns, or through startCommand followed by repeated calls of commandFinished.
 * Groups form a stack under which rows nest, and several tests check which row of that stack a
 * message or a diagnostic lands on.
 */
#include "buildtesttools.h"
#include "testregistry.h"

#include "build/ambrelbuilder.h"
#include "build/ambrelidler.h"
#include "foundation/directories.h"
#include "output/bookmark.h"
#include "output/buildlog.h"
#include "output/buildlogitem.h"
#include "output/gccdiagnosticparser.h"
#include "projects/standardprojectsystem.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace BuildTestTools;

class tst_AmbrelBuilder : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void echoText_data();
    void echoText();
    void helperTools_data();
    void helperTools();
    void commandsRunWithTheirOutputInTheLog();
    void failingCommandLosesItsOutputFile();
    void solutionEnvironmentReachesOnlyTheChildren();
    void unstartableCommand();
    void outputDirectoryThatCannotBeMade();
    void unicodeArgumentsReachTheChild();
    void diagnosticsNestUnderTheElementGroup();
    void skippedLinesShowNowhere();
    void polledCommandAndStop();
    void synchronousRunBesideAPolledOne();
    void groupsAndTermination();
    void attachNestsUnderTheIdlersStep();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<StandardProjectSystem> m_system;
    std::unique_ptr<BuildLog> m_log;
};

void tst_AmbrelBuilder::init()
{
    // Replacing the pointer destroys the previous test's directory together with its files, which
    // is why cleanup() leaves m_dir alone.
    m_dir = std::make_unique<QTemporaryDir>();
    // When a check in init() fails, QtTest skips the test function, so the tests may rely on a
    // usable directory.
    QVERIFY(m_dir->isValid());
    m_system = std::make_unique<StandardProjectSystem>();
    m_log = std::make_unique<BuildLog>();
}

void tst_AmbrelBuilder::cleanup()
{
    // Torn down in the reverse of the order in init(): the log goes while the project system still
    // exists.
    m_log.reset();
    m_system.reset();
}

void tst_AmbrelBuilder::echoText_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("echo");
    // Only the argument that holds a blank is put in double quotes, the others are joined as they
    // are: {"a", "b c", "d"} gives a "b c" d.
    QTest::newRow("blank inside") << QStringList{"a", "b c", "d"} << "a \"b c\" d";
    QTest::newRow("plain") << QStringList{"gcc", "-c", "x.c"} << "gcc -c x.c";
    QTest::newRow("empty") << QStringList() << "";
}

void tst_AmbrelBuilder::echoText()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, echo);
    QCOMPARE(AmbrelBuilder::echoText(arguments), echo);
}

void tst_AmbrelBuilder::helperTools_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<bool>("installed");
    QTest::addColumn<QString>("program");
    // INSTALL is replaced by the install directory when the row is checked. The "installed" column
    // says whether a file of that name is put into its bin folder first.
    QTest::newRow("installed cp") << "cp" << true << "INSTALL/bin/cp";
    // With no cp in the bin folder the bare name stays, which leaves the search to the system's
    // path.
    QTest::newRow("system cp") << "cp" << false << "cp";
    // xmlcp and mkhdr get the bin path although the test creates no such file there; unlike cp
    // they have no fallback to the bare name.
    QTest::newRow("own tool") << "xmlcp" << false << "INSTALL/bin/xmlcp";
    QTest::newRow("mkhdr") << "mkhdr" << false << "INSTALL/bin/mkhdr";
    // A name with a folder part or an extension is left alone. For cp.exe and gcc a file does lie
    // in the bin folder and still is not taken, so presence there is not enough.
    QTest::newRow("folder part") << "/bin/cp" << true << "/bin/cp";
    QTest::newRow("extension") << "cp.exe" << true << "cp.exe";
    QTest::newRow("other") << "gcc" << true << "gcc";
}

void tst_AmbrelBuilder::helperTools()
{
    QFETCH(QString, first);
    QFETCH(bool, installed);
    QFETCH(QString, program);
    const QString root = m_dir->filePath("inst");
    QDir().mkpath(root + "/bin");
    // The install directory is derived from this program path, so the name has to lie in the bin
    // folder that the tools are put into.
    setApplicationPaths(root + "/bin/ambrel", 1);
    // "/bin/cp" already names its place, so no tool is laid out for it even though the row says
    // installed.
    if (installed && !first.contains('/')) {
        QFile tool(root + "/bin/" + first);
        QVERIFY(tool.open(QIODevice::WriteOnly));
        tool.close();
        // The tool stays empty because it is looked up here and not run; it only has to exist as
        // an executable file.
        tool.setPermissions(QFile::ReadOwner | QFile::ExeOwner);
    }
    const QList<QByteArray> vector = AmbrelBuilder::programArguments({first, "x"});
    // The vector holds encoded bytes as a child process takes them, hence the decoding. The
    // expectation is built from installDirectory() and not from root, so both sides have the path
    // in the same form.
    QCOMPARE(QFile::decodeName(vector.first()),
             QString(program).replace("INSTALL", installDirectory()));
    // Only the first argument is resolved as a program; the rest pass through unchanged.
    QCOMPARE(vector.at(1), QByteArray("x"));
}

void tst_AmbrelBuilder::commandsRunWithTheirOutputInTheLog()
{
    AmbrelBuilder builder(0, nullptr, m_log.get(), nullptr, 0x800);
    builder.beginGroup(nullptr, "Group", "Debug", 0);
    // One shell line writes to both output streams and prints its directory, so a single run shows
    // the echo, both streams and the working directory. The checks follow at once because
    // runCommand returns after the command has ended.
    builder.runCommand(
            m_dir->path(), {"sh", "-c", "echo out line; echo err line >&2; pwd"}, QString());
    builder.endGroup(nullptr, "Debug");
    QVERIFY(!m_system->buildFailed);
    const QStringList lines = plainLines(*m_log);
    // The command itself appears in the log in the form echoText() gives it, with the
    // blank-holding argument in quotes.
    QVERIFY2(lines.contains("sh -c \"echo out line; echo err line >&2; pwd\""),
             qPrintable(lines.join('\n')));
    QVERIFY(lines.contains("out line"));
    QVERIFY(lines.contains("err line"));
    // The shell may print its directory with symbolic links resolved, as when the temporary
    // directory lies behind one, so the canonical path is compared.
    QVERIFY(lines.contains(QDir(m_dir->path()).canonicalPath()));
    QVERIFY(findRow(*m_log, "Group")->isCompleted());
}

void tst_AmbrelBuilder::failingCommandLosesItsOutputFile()
{
    AmbrelBuilder builder(0, nullptr, m_log.get(), nullptr, 0);
    const QString output = m_dir->filePath("deep/er/out.o");
    // Nothing has created deep/er before this. The redirection can only succeed if the builder
    // makes the output file's directory first; the exit status 3 then makes it remove the file but
    // keep the directory.
    builder.runCommand(m_dir->path(), {"sh", "-c", "echo made > deep/er/out.o; exit 3"}, output);
    QVERIFY(m_system->buildFailed);
    QVERIFY(QFileInfo::exists(m_dir->filePath("deep/er")));
    QVERIFY(!QFileInfo::exists(output));

    // Without an output file nothing is removed.
    m_system->buildFailed = false;
    const QString kept = m_dir->filePath("kept.txt");
    builder.runCommand(m_dir->path(), {"sh", "-c", "echo x > kept.txt; exit 1"}, QString());
    QVERIFY(m_system->buildFailed);
    QVERIFY(QFileInfo::exists(kept));
}

void tst_AmbrelBuilder::solutionEnvironmentReachesOnlyTheChildren()
{
    // One entry adds a variable and the other replaces one that the child would otherwise inherit,
    // so both cases are covered by one run.
    m_system->solutionEnvironment = QStringList{
            QString::fromUtf8("AMBREL_SOLUTION_SETTING=ünï value"), "HOME=/solution/home"};
    const QByteArray ownHome = qgetenv("HOME");
    AmbrelBuilder builder(0, nullptr, m_log.get(), nullptr, 0);
    // The brackets mark where each value begins and ends, so a value cut at its blank would show.
    builder.runCommand(
            m_dir->path(), {"sh", "-c", "echo \"[$AMBREL_SOLUTION_SETTING] [$HOME]\""}, QString());
    QVERIFY(!m_system->buildFailed);
    const QStringList lines = plainLines(*m_log);
    QVERIFY2(lines.contains(QString::fromUtf8("[ünï value] [/solution/home]")),
             qPrintable(lines.join('\n')));
    // The settings must reach the child without passing through this process's own environment,
    // where they would change the program itself and each later child.
    QVERIFY(qgetenv("AMBREL_SOLUTION_SETTING").isNull());
    QCOMPARE(qgetenv("HOME"), ownHome);
}

void tst_AmbrelBuilder::unstartableCommand()
{
    AmbrelBuilder builder(0, nullptr, m_log.get(), nullptr, 0);
    builder.beginGroup(nullptr, "Group", "Debug", 0);
    // A program that cannot be started gives -1, which no exit status of a child can be mistaken
    // for, and leaves an error row in the log.
    QCOMPARE(builder.execute(m_dir->path(), {"no-such-program-here"}, QString(), true), -1);
    QVERIFY(m_system->buildFailed);
    QVERIFY(findRow(*m_log, "Error starting process no-such-program-here"));

    // Polled, the failure shows at the start and again when it is asked for.
    m_system->buildFailed = false;
    builder.startCommand(m_dir->path(), {"no-such-program-here"}, QString());
    QVERIFY(m_system->buildFailed);
    m_system->buildFailed = false;
    // The first question already answers true, so a loop that waits on commandFinished() ends for
    // a command that never ran. The failure is raised again here for a caller that cleared the
    // flag in between.
    QVERIFY(builder.commandFinished(nullptr, "Debug"));
    QVERIFY(m_system->buildFailed);
}

void tst_AmbrelBuilder::outputDirectoryThatCannotBeMade()
{
    // A plain file takes the place of a parent directory, so creating file/sub fails whatever
    // rights the user has.
    QFile blocker(m_dir->filePath("file"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    AmbrelBuilder builder(0, nullptr, m_log.get(), nullptr, 0);
    // The command "true" would succeed by itself, so the -1 comes from the directory step that
    // precedes it.
    QCOMPARE(builder.execute(m_dir->path(), {"true"}, m_dir->filePath("file/sub/out.o"), true), -1);
    QVERIFY(m_system->buildFailed);
    QVERIFY(findRow(*m_log, "Error creating directory " + m_dir->filePath("file/sub")));
}

void tst_AmbrelBuilder::unicodeArgumentsReachTheChild()
{
    // Names outside Latin-1 keep their letters on the way to the child.
    const QString folder = m_dir->filePath(QString::fromUtf8("Δοκιμή-проект-試験"));
    QVERIFY(QDir().mkpath(folder));
    const QString source = folder + QString::fromUtf8("/αρχείο.txt");
    QFile file(source);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("text\n");
    file.close();
    AmbrelBuilder builder(0, nullptr, m_log.get(), nullptr, 0);
    const QString target = folder + QString::fromUtf8("/копия.txt");
    // Non-ASCII letters travel three ways here: in the working directory, in a source name
    // relative to it, and in an absolute target. The copy exists only if all three arrive intact.
    builder.runCommand(folder, {"cp", QString::fromUtf8("αρχείο.txt"), target}, target);
    QVERIFY(!m_system->buildFailed);
    QVERIFY(QFileInfo::exists(target));
    // The way back is checked too: the child's output is read as UTF-8 on its way into the log.
    builder.runCommand(folder, {"sh", "-c", QString::fromUtf8("echo ünï ✓")}, QString());
    QVERIFY(plainLines(*m_log).contains(QString::fromUtf8("ünï ✓")));
}

// Diagnostics go under the innermost group that was opened with an element, not under the top of
// the stack. Of Outer, Compiling bad.c and Inner, only the middle one has an element, so the row
// must be its direct child.
void tst_AmbrelBuilder::diagnosticsNestUnderTheElementGroup()
{
    // The undeclared x stands on the third line of this text, which is the line the bookmark must
    // carry.
    ProjectTree::writeFile(m_dir->filePath("bad.c"), "int main(void)\n{\n    return x;\n}\n");
    // Declared before the builder, which is given its address in beginGroup(), so that it outlives
    // the builder.
    ProjectElement file("file");
    AmbrelBuilder builder(2, std::make_unique<GccDiagnosticParser>(), m_log.get(), nullptr, 0);
    builder.beginGroup(nullptr, "Outer", "Debug", 0);
    builder.beginGroup(&file, "Compiling bad.c", "Debug", 0);
    builder.beginGroup(nullptr, "Inner", "Debug", 0);
    builder.runCommand(m_dir->path(),
                       {"gcc", "-c", "bad.c", "-o", m_dir->filePath("bad.o")},
                       m_dir->filePath("bad.o"));
    QVERIFY(m_system->buildFailed);
    // The parser's working directory is empty again once the command is over, so a later command
    // cannot resolve its file names against an old one.
    QCOMPARE(builder.parser()->workingDirectory(), QString());
    BuildLogItem *group = findRow(*m_log, "Compiling bad.c");
    QVERIFY(group);
    BuildLogItem *diagnostic = nullptr;
    for (Q3ListViewItem *child = group->firstChild(); child; child = child->nextSibling()) {
        auto *row = dynamic_cast<BuildLogItem *>(child);
        // Severity 4 is an error, the same number that rows made by error() have as their kind in
        // groupsAndTermination().
        if (row && row->bookmark().severity == 4)
            diagnostic = row;
    }
    QVERIFY2(diagnostic, qPrintable(rowTexts(*m_log).join('\n')));
    QCOMPARE(QFileInfo(diagnostic->bookmark().location).fileName(), QString("bad.c"));
    QCOMPARE(diagnostic->bookmark().line, 3);
    QCOMPARE(diagnostic->bookmark().channel, QString("PROJECT_NAME"));
    QVERIFY(diagnostic->bookmark().title.contains("undeclared"));
    // The parallel builder's index marks its plain output.
    QVERIFY(plainLines(*m_log).filter(QRegularExpression("^2> .*bad.c:3:")).size() > 0);
}

void tst_AmbrelBuilder::skippedLinesShowNowhere()
{
    // gcc's source excerpt under a diagnostic is skipped by the parser.
    ProjectTree::writeFile(m_dir->filePath("warn.c"),
                           "int f(void) { int unused_thing; return 0; }\n");
    AmbrelBuilder builder(0, std::make_unique<GccDiagnosticParser>(), m_log.get(), nullptr, 0);
    // The caret option asks for the source excerpt explicitly, whatever gcc's default is. An
    // unused variable is only a warning, so gcc exits with 0 and the build has not failed.
    builder.runCommand(m_dir->path(),
                       {"gcc", "-Wall", "-fdiagnostics-show-caret", "-c", "warn.c", "-o", "w.o"},
                       QString());
    QVERIFY(!m_system->buildFailed);
    const QStringList lines = plainLines(*m_log);
    // The warning names the variable, while the excerpt repeats its whole declaration. Searching
    // for "int unused_thing;" therefore tells the skipped excerpt from the message that must stay.
    QVERIFY(lines.filter("unused_thing").size() >= 1);
    QVERIFY2(lines.filter("int unused_thing;").isEmpty(), qPrintable(lines.join('\n')));
    QVERIFY(rowTexts(*m_log).filter("int unused_thing;").isEmpty());
}

void tst_AmbrelBuilder::polledCommandAndStop()
{
    AmbrelBuilder builder(0, nullptr, m_log.get(), nullptr, 0);
    builder.startCommand(m_dir->path(), {"sh", "-c", "echo polled"}, QString());
    // commandFinished() does not wait, and qWait() runs the event loop between two questions.
    while (!builder.commandFinished(nullptr, "Debug"))
        QTest::qWait(5);
    QVERIFY(!m_system->buildFailed);
    QVERIFY(plainLines(*m_log).contains("polled"));

    // A stopped command fails, loses its output and marks the outermost group terminated.
    const QString output = m_dir->filePath("slow.out");
    builder.beginGroup(nullptr, "Outer", "Debug", 0);
    builder.beginGroup(nullptr, "Inner", "Debug", 0);
    QElapsedTimer timer;
    timer.start();
    // With exec the shell becomes the sleep itself, so no second process is left to run on after
    // the stop. Thirty seconds of sleep against the limit of ten below show that the stop ended
    // it.
    builder.startCommand(m_dir->path(), {"sh", "-c", "echo x > slow.out; exec sleep 30"}, output);
    // Gives the shell time to write slow.out, so that there is a file to remove.
    QTest::qWait(100);
    QVERIFY(!builder.commandFinished(nullptr, "Debug"));
    builder.stopProcess();
    while (!builder.commandFinished(nullptr, "Debug"))
        QTest::qWait(5);
    QVERIFY(timer.elapsed() < 10000);
    QVERIFY(m_system->buildFailed);
    QVERIFY(!QFileInfo::exists(output));
    QCOMPARE(findRow(*m_log, "Outer")->statusText(), QString("Terminated"));
    QVERIFY(findRow(*m_log, "Outer")->flags() & BuildLogItem::TerminatedRow);
    // Only the outermost group is marked; the inner row keeps its unfinished state.
    QVERIFY(!findRow(*m_log, "Inner")->isCompleted());
}

void tst_AmbrelBuilder::synchronousRunBesideAPolledOne()
{
    // A pre-build command runs on the first builder while its polled command goes on; each
    // keeps its own output file and result.
    AmbrelBuilder builder(0, nullptr, m_log.get(), nullptr, 0);
    const QString polledOutput = m_dir->filePath("polled.out");
    // The sleep keeps this command running while the two synchronous ones below start and end on
    // the same builder.
    builder.startCommand(
            m_dir->path(), {"sh", "-c", "sleep 0.3; echo done > polled.out"}, polledOutput);
    builder.runCommand(m_dir->path(), {"sh", "-c", "echo synchronous"}, QString());
    // This failure belongs to other.out. If the builder mixed up the two output files, polled.out
    // would be lost or the polled result would turn into a failure.
    builder.runCommand(m_dir->path(), {"false"}, m_dir->filePath("other.out"));
    QVERIFY(m_system->buildFailed);
    // Cleared so that a failure seen after the loop can only come from the polled command.
    m_system->buildFailed = false;
    while (!builder.commandFinished(nullptr, "Debug"))
        QTest::qWait(5);
    QVERIFY(!m_system->buildFailed);
    QVERIFY(QFileInfo::exists(polledOutput));
    QVERIFY(plainLines(*m_log).contains("synchronous"));
}

void tst_AmbrelBuilder::groupsAndTermination()
{
    AmbrelBuilder builder(0, nullptr, m_log.get(), nullptr, 0);
    ProjectElement project("project");
    builder.beginGroup(&project, "Element", "Debug", 0);
    QVERIFY(builder.currentElementGroup());
    // Ending a group forgets the element group even when the call passes no element.
    builder.endGroup(nullptr, "Debug");
    QVERIFY(!builder.currentElementGroup());
    // An empty stack closes nothing and still forgets the element group.
    builder.beginGroup(&project, "Another", "Debug", 0);
    // reset() empties the stack without completing the rows, so "Another" stays open in the log.
    builder.reset();
    QCOMPARE(builder.groupDepth(), 0);
    builder.endGroup(nullptr, "Debug");
    QVERIFY(!builder.currentElementGroup());
    QVERIFY(!findRow(*m_log, "Another")->isCompleted());

    // Messages go under the top of the stack with their kinds.
    builder.beginGroup(nullptr, "Messages", "Debug", 0);
    builder.error("an error");
    builder.warning("a warning");
    builder.note("a note");
    builder.success("a success");
    builder.status("Idle");
    BuildLogItem *messages = findRow(*m_log, "Messages");
    // Five calls but four rows: status() adds none to the log.
    QCOMPARE(messages->childCount(), 4);
    QCOMPARE(findRow(*m_log, "an error")->kind(), 4);
    QCOMPARE(findRow(*m_log, "a warning")->kind(), 3);
    QCOMPARE(findRow(*m_log, "a note")->kind(), 2);
    QVERIFY(findRow(*m_log, "a success")->isCompleted());

    // A completed outermost group stays as it is.
    builder.endGroup(nullptr, "Debug");
    builder.beginGroup(nullptr, "Done", "Debug", 0);
    // Completed directly in the log, so the builder's stack still holds the row when terminate()
    // looks at its outermost group.
    m_log->endGroup(findRow(*m_log, "Done"));
    builder.terminate();
    QCOMPARE(findRow(*m_log, "Done")->statusText(), QString("Completed"));
}

void tst_AmbrelBuilder::attachNestsUnderTheIdlersStep()
{
    SolutionFixture fixture;
    ProjectElement *project = fixture.addProject("p");
    ProjectElement *file = fixture.addSource(project, "a.c", "int a;\n");
    AmbrelIdler idler(m_log.get());
    idler.beginStep(project, "Building p", "Debug", 1);
    AmbrelBuilder builder(0, nullptr, m_log.get(), &idler, 0);
    // The step was begun for the project while the builder is attached to a file in it. The idler
    // finds the step by way of the file's parents, and the builder's groups then nest under that
    // row.
    builder.attachTo(file, "Debug");
    builder.beginGroup(file, "Compiling a.c", "Debug", 0);
    QCOMPARE(rowTexts(*m_log), QStringList({"Building p", "  Compiling a.c"}));

    // A log cleared while the build let events run leaves no dangling rows behind.
    m_log->clear();
    // Both the builder and the idler held rows of the cleared log. The new message has to become a
    // top-level row, and the calls that close the group and the step must leave the log as it is.
    builder.error("after clear");
    builder.endGroup(file, "Debug");
    idler.stepDone(file, "Debug");
    idler.endStep(project, "Debug");
    QCOMPARE(rowTexts(*m_log), QStringList({"after clear"}));
}

QTEST_MAIN(tst_AmbrelBuilder)
#include "tst_ambrelbuilder.moc"
