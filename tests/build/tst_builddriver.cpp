/*
 * Tests BuildDriver, first by the list of steps it collects from a solution and then by whole
 * builds with one or two builders. The project system is replaced by one whose elements run small
 * shell scripts, which write start and end lines to a trace file; the order of those lines is the
 * evidence for what ran before or beside what. Collected steps are turned into short texts and
 * compared as lists, with "|" for a barrier that the steps after it must wait at. The project
 * system also records each element build it is asked for, dry runs included, so the tests can see
 * decisions that leave no trace.
 */
#include "buildtesttools.h"
#include "editcore/punctuationprovider.h"
#include "testregistry.h"

#include "build/ambrelbuilder.h"
#include "build/ambrelidler.h"
#include "build/builddriver.h"
#include "output/buildlog.h"
#include "output/buildlogitem.h"
#include "projects/builder.h"
#include "projects/idler.h"

#include <QFile>
#include <QRegularExpression>
#include <QTest>

#include <memory>

using namespace BuildTestTools;

namespace {

// The path as one word of a shell command, whatever blanks or quotes it holds.
QString shellWord(QString path)
{
    // Inside single quotes the shell takes all characters as they are except the quote itself.
    // Each quote therefore closes the word, adds an escaped quote and opens it again: a'b becomes
    // 'a'\''b'.
    return QLatin1Char('\'') + path.replace(QLatin1String("'"), QLatin1String("'\\''"))
           + QLatin1Char('\'');
}

// A project system whose elements build by running their "script" property, or by default a
// command that writes "start NAME" and "end NAME" around a short sleep into the trace file.
// It records every element build it is asked for.
class ScriptedSystem : public StandardProjectSystem
{
public:
    // One request to buildElement(), kept in the order of arrival.
    struct Call
    {
        ProjectElement *element;
        int flags;
        bool dryRun;
    };

    int buildElement(ProjectElement *element,
                     const QString &configuration,
                     Builder *builder,
                     Idler *idler,
                     int flags) override
    {
        // The driver asks whether something is due by passing a NullBuilder, so the builder's type
        // tells a dry run from a real one.
        const bool dryRun = dynamic_cast<NullBuilder *>(builder) != nullptr;
        // Recorded ahead of the early returns, so dry runs and elements that build nothing are
        // counted as well.
        calls.append(Call{element, flags, dryRun});
        if (dryRun)
            return dryRunAnswer;
        // Folders and solutions have nothing to run, and 0 says that nothing was built.
        if (!element || (!element->isFile() && !element->isProject()))
            return 0;
        const QString name = element->displayName();
        // Tests set this property to make one element fail or stay silent; a null value selects
        // the default script.
        QString script = element->property("script");
        if (script.isNull())
            script = QStringLiteral("echo start %1 >> %2; sleep %3; echo end %1 >> %2")
                             .arg(name, shellWord(tracePath), sleepSeconds);
        // Opened with the element, so the row "Work NAME" shows under the step of the project that
        // the element belongs to.
        builder->beginGroup(element, "Work " + name, configuration, flags);
        builder->runCommand(workingDirectoryPath, {"sh", "-c", script}, QString());
        builder->endGroup(element, configuration);
        // One report per built element: a project with three files ends at four steps done.
        if (idler)
            idler->stepDone(element, configuration);
        return 1;
    }

    QStringList trace() const
    {
        QFile file(tracePath);
        // No trace file means that no script has written yet, which the tests compare as an empty
        // list.
        if (!file.open(QIODevice::ReadOnly))
            return QStringList();
        return QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
    }

    QList<Call> calls;
    // What a dry run answers: 1 by default, so something is due, and 0 when a test wants the
    // project to be up to date.
    int dryRunAnswer = 1;
    QString tracePath;
    QString workingDirectoryPath;
    // Kept as text because it is placed unchanged into the script's sleep command. Tests lengthen
    // it to make runs overlap and shorten it where only the order counts.
    QString sleepSeconds = QStringLiteral("0.2");
};

// Cancels the build the first time it is asked to let events run.
class CancellingIdler : public Idler
{
public:
    // The flag is set on the global instance, the same way the builders reach the project system.
    void idle() override { ProjectSystem::instance()->buildCancelled = true; }
};

// Notes, each time the driver lets events run, how many builders are busy and how many file
// steps the project system had been asked to build by then.
class PollRecordingIdler : public AmbrelIdler
{
public:
    PollRecordingIdler(BuildLog *log, const ScriptedSystem *system)
        : AmbrelIdler(log)
        , m_system(system)
    {}

    void poll(int busySlots, const QList<Builder *> &busyBuilders) override
    {
        // Only files are counted, because the project's own step comes behind a barrier and would
        // blur the number of files handed out.
        int files = 0;
        for (const ScriptedSystem::Call &call : m_system->calls)
            files += call.element && call.element->isFile() ? 1 : 0;
        // Noted before the base class is called, so the numbers are those at the moment of the
        // driver's call.
        polls.append({busySlots, files});
        AmbrelIdler::poll(busySlots, busyBuilders);
    }

    QList<QPair<int, int>> polls;

private:
    const ScriptedSystem *m_system;
};

class tst_BuildDriver : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void splitCommands_data();
    void splitCommands();
    void buildStatusText_data();
    void buildStatusText();
    void oneBuilderMakesOneStepPerProject();
    void filesBecomeStepsBeforeABarrier();
    void deeplyNestedFoldersAreCollected();
    void serialDependenciesAreFenced();
    void sharedDependencyIsCollectedOnce();
    void excludedProjectsAddNothing();
    void unknownDependenciesAreReportedAndBuildGoesOn();
    void dependencyCyclesEnd();
    void oneBuilderRunsProjectsInOrder();
    void twoBuildersRunFilesSideBySide();
    void aFreedBuilderTakesTheNextFileAtOnce();
    void singleFileRunsOnTheFirstBuilder();
    void preAndPostBuildCommands();
    void cleanRunsNoUserCommands();
    void userCommandsBesideRunningSteps();
    void preBuildDecision_data();
    void preBuildDecision();
    void failureStopsAndTerminates();
    void keepGoingContinuesButFails();
    void cancelDuringCollection();
    void rowsNestAfterTheLogWasCleared_data();
    void rowsNestAfterTheLogWasCleared();

private:
    ProjectElement *addProject(const QString &name, const QString &dependencies = QString());
    ProjectElement *addFile(ProjectElement *project, const QString &name);
    int build(ProjectElement *element, int builderCount, int flags = 0);
    QStringList describe(const QList<BuildStep> &steps) const;

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<ScriptedSystem> m_system;
    // Not owned: the project system holds the tree, so this pointer is valid until m_system is
    // reset.
    ProjectElement *m_solution = nullptr;
    std::unique_ptr<BuildLog> m_log;
    std::unique_ptr<AmbrelIdler> m_idler;
    std::vector<std::unique_ptr<AmbrelBuilder>> m_builders;
    // The builders of m_builders as plain pointers, in the order in which the driver takes them.
    QList<Builder *> m_builderList;
};

} // namespace

void tst_BuildDriver::init()
{
    // The texts below are written with plain quotes; the program's own are typographic.
    PunctuationProvider::instance().setTypographic(false);
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_system = std::make_unique<ScriptedSystem>();
    m_system->tracePath = m_dir->filePath("trace.txt");
    m_system->workingDirectoryPath = m_dir->path();
    auto root = std::make_unique<ProjectElement>("solution");
    m_solution = root.get();
    m_solution->setProperty("Name", "Sol");
    m_solution->setLoadedFrom(Path(m_dir->filePath("sol.qvProject")));
    ProjectTree::configuration(m_solution, "Debug");
    // Ownership moves to the project system here; m_solution was taken beforehand because root is
    // empty afterwards.
    m_system->setSolution(std::move(root));
    m_log = std::make_unique<BuildLog>();
    m_idler = std::make_unique<AmbrelIdler>(m_log.get());
    // The plain pointers go before their owners, so the list holds no pointer to a destroyed
    // builder at any time.
    m_builderList.clear();
    m_builders.clear();
    // Two builders exist for all tests, and the count passed to build() says how many are used.
    // Their indexes 1 and 2 show up as "1> " and "2> " in front of their plain output.
    for (int i = 0; i < 2; ++i) {
        m_builders.push_back(
                std::make_unique<AmbrelBuilder>(i + 1, nullptr, m_log.get(), m_idler.get(), 0));
        m_builderList << m_builders.back().get();
    }
}

void tst_BuildDriver::cleanup()
{
    // Users go before what they use: the builders hold the idler and the log, and the idler holds
    // the log.
    m_builderList.clear();
    m_builders.clear();
    m_idler.reset();
    m_log.reset();
    m_system.reset();
    // The quote style is a process-wide setting that init() and some tests change, so it is put
    // back here even after a failed check.
    PunctuationProvider::instance().setTypographic(true);
}

ProjectElement *tst_BuildDriver::addProject(const QString &name, const QString &dependencies)
{
    ProjectElement *project = ProjectTree::add(m_solution, "project", name);
    ProjectTree::set(project, "Common", "project_directory", name);
    // The dependencies are stored as names and may name projects that are added later or not at
    // all.
    if (!dependencies.isEmpty())
        ProjectTree::set(project, "Common", "project_dependencies", dependencies);
    // Brings the project system's lookups up to date with the added project, so that dependencies
    // can find it by name.
    m_system->rebuildIndexes();
    return project;
}

ProjectElement *tst_BuildDriver::addFile(ProjectElement *project, const QString &name)
{
    return ProjectTree::add(project, "file", QString(), name);
}

// The result is 1 for a build that succeeded, 2 for one that failed and 3 for one that was
// cancelled.
int tst_BuildDriver::build(ProjectElement *element, int builderCount, int flags)
{
    BuildDriver driver(m_system.get());
    return driver.build(
            element, "Debug", builderCount, m_builderList, m_idler.get(), flags, true, false);
}

// Writes steps as short texts: "|" for a barrier, "begin NAME COUNT" with the number of expected
// steps, "end NAME FLAGS" with the flags in hexadecimal, and the bare name for a step that builds
// something.
QStringList tst_BuildDriver::describe(const QList<BuildStep> &steps) const
{
    QStringList texts;
    for (const BuildStep &step : steps) {
        // Barriers are told apart first because the branches below read step.element, which this
        // one does not touch.
        if (step.isBarrier()) {
            // A barrier should carry nothing else; one that does gets a different text and fails
            // the comparison.
            const bool bare
                    = step.configuration.isEmpty() && step.flags == 0 && step.statusText.isEmpty();
            texts << (bare ? "|" : "| with data");
        } else if (step.flags & BuildDriver::BeginStep) {
            // The upper 16 bits of a begin step's flags hold the expected count: 0x4 in that half
            // gives "begin app 4". The unsigned type keeps the shift from pulling in a sign bit.
            texts << "begin " + step.element->displayName() + " "
                             + QString::number(quint32(step.flags) >> 16);
        } else if (step.flags & BuildDriver::EndStep) {
            texts << "end " + step.element->displayName() + " " + QString::number(step.flags, 16);
        } else {
            texts << step.element->displayName();
        }
    }
    return texts;
}

void tst_BuildDriver::splitCommands_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("commands");
    QTest::newRow("two") << "a x && b y" << QStringList{"a x", "b y"};
    // Parts that are empty or hold only blanks are dropped and do not become commands.
    QTest::newRow("empty part") << "a && && b" << QStringList{"a", "b"};
    QTest::newRow("blank part") << "a &&   && b" << QStringList{"a", "b"};
    // Only an && that stands between blanks separates commands, so one inside a word stays part of
    // the command.
    QTest::newRow("inside a word") << "sh -c x&&y" << QStringList{"sh -c x&&y"};
    QTest::newRow("ends with one") << "a &&" << QStringList{"a"};
}

void tst_BuildDriver::splitCommands()
{
    QFETCH(QString, text);
    QFETCH(QStringList, commands);
    QCOMPARE(BuildDriver::splitCommands(text), commands);
}

void tst_BuildDriver::buildStatusText_data()
{
    QTest::addColumn<int>("flags");
    QTest::addColumn<bool>("onFile");
    QTest::addColumn<bool>("typographic");
    QTest::addColumn<QString>("text");
    QTest::newRow("build") << 0 << false << false
                           << "Building 'app' from solution 'Sol' in configuration 'Debug'";
    QTest::newRow("rebuild") << 0x1 << false << false
                             << "Rebuilding 'app' from solution 'Sol' in configuration 'Debug'";
    // 0x5 contains the 0x1 of the rebuild row, and yet the text says cleaning: the clean bit wins
    // over the rebuild bit.
    QTest::newRow("clean") << 0x5 << false << false
                           << "Cleaning 'app' from solution 'Sol' in configuration 'Debug'";
    // The check also carries 0x1 and likewise wins over rebuilding.
    QTest::newRow("check") << 0x41 << false << false
                           << "Checking 'app' from solution 'Sol' in configuration 'Debug'";
    QTest::newRow("file") << 0 << true << false
                          << "Building 'a.c' from project 'app' from solution 'Sol' in "
                             "configuration 'Debug'";
    QTest::newRow("typographic")
            << 0 << false << true
            << QString::fromUtf8("Building ‘app’ from solution ‘Sol’ in configuration ‘Debug’");
    // This flag alone suppresses the text entirely.
    QTest::newRow("none") << 0x100 << false << false << "";
}

void tst_BuildDriver::buildStatusText()
{
    QFETCH(int, flags);
    QFETCH(bool, onFile);
    QFETCH(bool, typographic);
    QFETCH(QString, text);
    ProjectElement *app = addProject("app");
    ProjectElement *file = addFile(app, "a.c");
    // Set for each row, whatever init() chose, because the quotes are picked when the text is
    // made.
    PunctuationProvider::instance().setTypographic(typographic);
    BuildDriver driver(m_system.get());
    QCOMPARE(driver.buildStatusText(onFile ? file : app, "Debug", flags), text);
    // An element outside any project or solution gives empty names.
    QCOMPARE(driver.buildStatusText(nullptr, "Debug", 0),
             typographic
                     ? QString::fromUtf8("Building ‘’ from solution ‘’ in configuration ‘Debug’")
                     : QString("Building '' from solution '' in configuration 'Debug'"));
}

void tst_BuildDriver::oneBuilderMakesOneStepPerProject()
{
    ProjectElement *lib = addProject("lib");
    addFile(lib, "l.c");
    addProject("app", "lib");
    BuildDriver driver(m_system.get());
    QList<BuildStep> steps;
    driver.collectSolutionSteps(
            m_solution, "Debug", 0, false, m_builderList.first(), m_idler.get(), true, steps);
    // lib counts 2, for its file and for itself, although with one builder the file gets no step
    // of its own. The barrier stands between the projects because app depends on lib.
    QCOMPARE(describe(steps),
             QStringList({"begin lib 2", "end lib 4000", "|", "begin app 1", "end app 4000"}));
    QCOMPARE(steps.first().statusText,
             QString("Building 'lib' from solution 'Sol' in configuration 'Debug'"));
}

void tst_BuildDriver::filesBecomeStepsBeforeABarrier()
{
    ProjectElement *app = addProject("app");
    addFile(app, "a.c");
    ProjectElement *folder = ProjectTree::add(app, "folder", "sub");
    addFile(folder, "b.c");
    addFile(app, "c.c");
    BuildDriver driver(m_system.get());
    QList<BuildStep> steps;
    driver.collectProjectSteps(app,
                               "Debug",
                               0x80,
                               false,
                               "Debug",
                               m_builderList.first(),
                               m_idler.get(),
                               false,
                               true,
                               steps);
    // The count 4 is three files and the project. The folder adds its file in tree order and no
    // step for itself, and the barrier lets the project's own step start after all files have
    // ended.
    QCOMPARE(describe(steps),
             QStringList({"begin app 4", "a.c", "b.c", "c.c", "|", "end app c090"}));
    // The flags given to the collection are passed on to each file's step. In the end step's c090
    // the same 0x80 is joined by 0x4000, as in the one-builder case, and by 0x8010.
    QCOMPARE(steps.at(1).flags, 0x80);
}

// Folders nested far deeper than a thread's stack allows recursion for are walked all the same.
void tst_BuildDriver::deeplyNestedFoldersAreCollected()
{
    // cleanup() later destroys a tree of this depth as well, so the destruction of elements is put
    // to the same test as the collection.
    const int depth = 100000;
    ProjectElement *app = addProject("app");
    ProjectElement *folder = app;
    for (int i = 0; i < depth; ++i)
        folder = ProjectTree::add(folder, "folder", QString::number(i));
    addFile(folder, "deep.c");
    ProjectElement *outer = ProjectTree::add(m_solution, "folder", "outer");
    for (int i = 0; i < depth; ++i)
        outer = ProjectTree::add(outer, "folder", QString::number(i));
    ProjectElement *lib = ProjectTree::add(outer, "project", "lib");
    addFile(lib, "l.c");

    BuildDriver driver(m_system.get());
    QList<BuildStep> steps;
    // Covers the folders inside a project; the call further down covers folders between the
    // solution and a project.
    driver.collectFileSteps(app, "Debug", 0, steps);
    QCOMPARE(describe(steps), QStringList({"deep.c"}));
    steps.clear();
    driver.collectSolutionSteps(
            m_solution, "Debug", 0, false, m_builderList.first(), m_idler.get(), true, steps);
    // lib counts its one file and itself, so both the project and its file were reached at the
    // bottom of the nesting.
    QVERIFY(describe(steps).contains("begin lib 2"));
}

void tst_BuildDriver::serialDependenciesAreFenced()
{
    ProjectElement *lib = addProject("lib");
    // A project that may not be built in parallel gets a barrier on both sides. Behind lib it
    // meets the barrier that app's dependency asks for, so two stand in a row, which the list
    // permits.
    ProjectTree::set(lib, "Common", "build_in_parallel", "No");
    ProjectElement *app = addProject("app", "lib");
    BuildDriver driver(m_system.get());
    QList<BuildStep> steps;
    driver.collectProjectSteps(app,
                               "Debug",
                               0,
                               false,
                               "Debug",
                               m_builderList.first(),
                               m_idler.get(),
                               true,
                               true,
                               steps);
    QCOMPARE(
            describe(steps),
            QStringList(
                    {"|", "begin lib 1", "end lib 4000", "|", "|", "begin app 1", "end app 4000"}));
}

void tst_BuildDriver::sharedDependencyIsCollectedOnce()
{
    addProject("one", "lib");
    addProject("two", "lib");
    addProject("lib");
    BuildDriver driver(m_system.get());
    QList<BuildStep> steps;
    driver.collectSolutionSteps(
            m_solution, "Debug", 0, false, m_builderList.first(), m_idler.get(), true, steps);
    // lib is added last and still comes first, since one and two depend on it. A single barrier
    // serves both, and none stands between them because neither needs the other.
    QCOMPARE(describe(steps),
             QStringList({"begin lib 1",
                          "end lib 4000",
                          "|",
                          "begin one 1",
                          "end one 4000",
                          "begin two 1",
                          "end two 4000"}));
}

void tst_BuildDriver::excludedProjectsAddNothing()
{
    // The dependency does not exist. The empty log below shows that an excluded project's
    // dependencies are not even looked up.
    ProjectElement *app = addProject("app", "nowhere");
    ProjectTree::set(app, "Debug", "build_exclude_from_build", "Yes");
    addProject("other");
    BuildDriver driver(m_system.get());
    QList<BuildStep> steps;
    driver.collectSolutionSteps(
            m_solution, "Debug", 0, false, m_builderList.first(), m_idler.get(), true, steps);
    QCOMPARE(describe(steps), QStringList({"begin other 1", "end other 4000"}));
    QVERIFY(rowTexts(*m_log).isEmpty());
}

void tst_BuildDriver::unknownDependenciesAreReportedAndBuildGoesOn()
{
    addProject("lib");
    ProjectElement *app = addProject("app", "nope;lib;gone");
    // Unknown dependencies are reported but do not count as a failure, so the result is still 1.
    QCOMPARE(build(app, 2), 1);
    QStringList rows = rowTexts(*m_log);
    // Two missing names share one group row, and the known dependency between them still gets
    // built first.
    QCOMPARE(rows.filter("Dependency error detected in ").size(), 1);
    const int group = rows.indexOf("Dependency error detected in 'app'");
    QVERIFY2(group >= 0, qPrintable(rows.join('\n')));
    QCOMPARE(rows.at(group + 1), QString("  Can't find project 'nope'"));
    QCOMPARE(rows.at(group + 2), QString("  Can't find project 'gone'"));
    QVERIFY(findRow(*m_log, "Dependency error detected in 'app'")->isCompleted());
    QCOMPARE(m_system->trace(), QStringList({"start lib", "end lib", "start app", "end app"}));
}

void tst_BuildDriver::dependencyCyclesEnd()
{
    ProjectElement *a = addProject("a", "b");
    addProject("b", "c");
    addProject("c", "a");
    ProjectElement *self = addProject("self", "self");
    BuildDriver driver(m_system.get());
    QList<BuildStep> steps;
    driver.collectProjectSteps(
            a, "Debug", 0, false, "Debug", m_builderList.first(), m_idler.get(), true, true, steps);
    // Starting at a, the walk goes on to b and then to c, whose dependency on a closes the circle.
    // That last edge is reported and dropped, which leaves c, b, a as the order.
    QCOMPARE(describe(steps),
             QStringList({"begin c 1",
                          "end c 4000",
                          "|",
                          "begin b 1",
                          "end b 4000",
                          "|",
                          "begin a 1",
                          "end a 4000"}));
    QVERIFY(rowTexts(*m_log).contains("  Circular dependency on project 'a'"));
    steps.clear();
    driver.collectProjectSteps(self,
                               "Debug",
                               0,
                               false,
                               "Debug",
                               m_builderList.first(),
                               m_idler.get(),
                               true,
                               true,
                               steps);
    // A project that depends on itself is collected once and without a barrier, which it would
    // otherwise be waiting at for itself.
    QCOMPARE(describe(steps), QStringList({"begin self 1", "end self 4000"}));

    const QList<ProjectElement *> order = driver.dependencyList(a, "Debug");
    QCOMPARE(order.size(), 3);
    // The list ends with the element that was asked for, behind what it depends on.
    QCOMPARE(order.last(), a);
    // For a solution the list covers its projects: a, b, c and self, each once.
    QCOMPARE(driver.dependencyList(m_solution, "Debug").size(), 4);
    QCOMPARE(build(m_solution, 2), 1);
}

void tst_BuildDriver::oneBuilderRunsProjectsInOrder()
{
    ProjectElement *lib = addProject("lib");
    addFile(lib, "l.c");
    addProject("app", "lib");
    m_system->sleepSeconds = "0.05";
    QCOMPARE(build(m_solution, 1), 1);
    // l.c leaves no line of its own: with one builder the project is built by a single call and
    // its files are not steps.
    QCOMPARE(m_system->trace(), QStringList({"start lib", "end lib", "start app", "end app"}));
    const QStringList rows = rowTexts(*m_log);
    const int libRow = rows.indexOf("Building 'lib' from solution 'Sol' in configuration 'Debug'");
    const int appRow = rows.indexOf("Building 'app' from solution 'Sol' in configuration 'Debug'");
    QVERIFY2(libRow >= 0 && appRow > libRow, qPrintable(rows.join('\n')));
    QCOMPARE(rows.at(libRow + 1), QString("  Work lib"));
    QVERIFY(findRow(*m_log, "Building 'lib'")->isCompleted());
    QVERIFY(findRow(*m_log, "Building 'app'")->isCompleted());
    // Each step that was begun has been ended, so the idler keeps no record that a later build
    // could run into.
    QCOMPARE(m_idler->stepRecordCount(), 0);
}

void tst_BuildDriver::twoBuildersRunFilesSideBySide()
{
    ProjectElement *app = addProject("app");
    for (const char *name : {"a.c", "b.c", "c.c"})
        addFile(app, name);
    // Long enough for the two children to overlap clearly even when one starts a little late.
    m_system->sleepSeconds = "0.4";
    QCOMPARE(build(app, 2), 1);
    const QStringList trace = m_system->trace();
    // Three files and the project write two lines each, which makes 8.
    QCOMPARE(trace.size(), 8);
    // Two files at once, the third when a builder is free, the project after all three.
    // The two children start together; either may write first.
    QStringList first = trace.mid(0, 2);
    first.sort();
    QCOMPARE(first, QStringList({"start a.c", "start b.c"}));
    // It does not matter which of the first two files ends first; the third only has to wait for
    // one of them.
    QVERIFY(trace.indexOf("start c.c") > trace.indexOf("end a.c")
            || trace.indexOf("start c.c") > trace.indexOf("end b.c"));
    QVERIFY(trace.indexOf("start app") > trace.indexOf("end c.c"));
    QVERIFY(trace.indexOf("start app") > trace.indexOf("end a.c"));
    QVERIFY(trace.indexOf("start app") > trace.indexOf("end b.c"));
    QCOMPARE(trace.last(), QString("end app"));
    // The file groups nest under the project's step.
    const QStringList rows = rowTexts(*m_log);
    QVERIFY2(rows.contains("  Work a.c") && rows.contains("  Work b.c"),
             qPrintable(rows.join('\n')));
    QCOMPARE(findRow(*m_log, "Building 'app'")->stepsDone(), 4);
}

void tst_BuildDriver::aFreedBuilderTakesTheNextFileAtOnce()
{
    ProjectElement *app = addProject("app");
    const int files = 6;
    for (int i = 0; i < files; ++i)
        addFile(app, QStringLiteral("f%1.c").arg(i));
    m_system->sleepSeconds = "0.1";
    PollRecordingIdler idler(m_log.get(), m_system.get());
    // The builders report to the idler they were given, so they must use the recording one as well
    // as the driver.
    for (const auto &builder : m_builders)
        builder->setIdler(&idler);
    BuildDriver driver(m_system.get());
    QCOMPARE(driver.build(app, "Debug", 2, m_builderList, &idler, 0, true, false), 1);
    // The recording idler is a local and dies with this function, while the builders live on until
    // cleanup().
    for (const auto &builder : m_builders)
        builder->setIdler(m_idler.get());
    // Six files and the project write two lines each: 14.
    QCOMPARE(m_system->trace().size(), 2 * (files + 1));
    // Once both builders have a file, a builder whose file ended has the next one before the
    // events run again: the interface is never handed a free builder while files wait.
    int checked = 0;
    for (const auto &poll : qAsConst(idler.polls)) {
        // Below two files the builders are still being filled, and from six on no file waits and
        // one may rightly be idle. That leaves the polls taken after 2 to 5 files.
        if (poll.second < 2 || poll.second >= files)
            continue;
        QVERIFY2(
                poll.first == 2,
                qPrintable(
                        QStringLiteral("%1 busy after %2 files").arg(poll.first).arg(poll.second)));
        ++checked;
    }
    // Without a poll in that range the loop would have checked nothing and the test would pass for
    // no reason.
    QVERIFY(checked > 0);
}

void tst_BuildDriver::singleFileRunsOnTheFirstBuilder()
{
    ProjectElement *app = addProject("app");
    ProjectElement *file = addFile(app, "a.c");
    file->setProperty("script", "echo from the file");
    QCOMPARE(build(file, 2), 1);
    const QStringList lines = plainLines(*m_log);
    // The prefix is the index of the builder that ran the command, so "1> " names the first one.
    QVERIFY2(lines.contains("1> from the file"), qPrintable(lines.join('\n')));
    QVERIFY(lines.filter(QRegularExpression("^2> ")).isEmpty());
}

void tst_BuildDriver::preAndPostBuildCommands()
{
    ProjectElement *app = addProject("app");
    const QString trace = shellWord(m_system->tracePath);
    // Two commands with an empty part between them. The pwd of the first one shows the directory
    // in which it was run.
    ProjectTree::set(app,
                     "Common",
                     "build_pre_build_command",
                     "sh -c \"pwd >> " + trace + "\" && && sh -c \"echo pre two >> " + trace
                             + "\"");
    // Holds a variable to expand and names a directory that nothing here creates. The driver has
    // to make it, or pwd could not report it.
    ProjectTree::set(app, "Common", "build_pre_build_working_directory", "$(ProjectDir)/pre/dir");
    ProjectTree::set(app,
                     "Common",
                     "build_post_build_command",
                     "sh -c \"echo post $(ProjectName) >> " + trace + "\"");
    m_system->sleepSeconds = "0";
    // 0x2 is the flag that forces the pre-build command in preBuildDecision().
    QCOMPARE(build(app, 2, 0x2), 1);
    const QString pre = QDir(m_dir->filePath("app/pre/dir")).canonicalPath();
    QCOMPARE(m_system->trace(), QStringList({pre, "pre two", "start app", "end app", "post app"}));
    const QStringList rows = rowTexts(*m_log);
    QVERIFY2(rows.contains("Pre-build command ") && rows.contains("Post-build command "),
             qPrintable(rows.join('\n')));

    // A post-build command with nothing built runs only when asked to always run.
    QFile::remove(m_system->tracePath);
    // The project's own build now writes nothing, so any line in the new trace comes from a user
    // command.
    app->setProperty("script", "true");
    m_system->dryRunAnswer = 0;
    ProjectTree::set(app, "Common", "build_pre_build_command", QString());
    BuildDriver driver(m_system.get());
    driver.runPostBuildCommand(app, "Debug", m_builderList.first(), m_idler.get(), false);
    QVERIFY(m_system->trace().isEmpty());
    ProjectTree::set(app, "Common", "build_post_build_run_control", "Always Run");
    driver.runPostBuildCommand(app, "Debug", m_builderList.first(), m_idler.get(), false);
    QCOMPARE(m_system->trace(), QStringList({"post app"}));

    // A command of blanks is none: it costs no dry run of the project.
    ProjectTree::set(app, "Common", "build_pre_build_command", "  ");
    // The number of recorded requests is compared because a dry run leaves no line in the trace.
    const int calls = m_system->calls.size();
    driver.runPreBuildCommand(app, "Debug", m_builderList.first(), m_idler.get(), false);
    QCOMPARE(m_system->calls.size(), calls);
}

void tst_BuildDriver::cleanRunsNoUserCommands()
{
    ProjectElement *app = addProject("app");
    const QString trace = shellWord(m_system->tracePath);
    ProjectTree::set(
            app, "Common", "build_pre_build_command", "sh -c \"echo pre >> " + trace + "\"");
    ProjectTree::set(
            app, "Common", "build_post_build_command", "sh -c \"echo post >> " + trace + "\"");
    // With both set to run always, only the clean flag in 0x5 can be what holds the commands back.
    ProjectTree::set(app, "Common", "build_pre_build_run_control", "Always Run");
    ProjectTree::set(app, "Common", "build_post_build_run_control", "Always Run");
    m_system->sleepSeconds = "0";
    QCOMPARE(build(app, 1, 0x5), 1);
    QCOMPARE(m_system->trace(), QStringList({"start app", "end app"}));
}

void tst_BuildDriver::userCommandsBesideRunningSteps()
{
    // The library's last step still runs on the first builder when the program's pre-build
    // command runs there; both keep their groups, and every step's row closes.
    ProjectElement *lib = addProject("lib");
    addFile(lib, "a.c");
    addFile(lib, "b.c");
    ProjectElement *app = addProject("app");
    addFile(app, "c.c");
    const QString trace = shellWord(m_system->tracePath);
    for (const char *kind : {"build_pre_build_command", "build_post_build_command"})
        ProjectTree::set(app, "Common", kind, "sh -c \"echo user >> " + trace + "\"");
    // Without this the driver would make a dry run of app to decide whether the command is due.
    ProjectTree::set(app, "Common", "build_pre_build_run_control", "Always Run");
    QCOMPARE(build(m_solution, 2), 1);
    // One line from the pre-build command and one from the post-build command.
    QCOMPARE(m_system->trace().filter("user").size(), 2);
    const QStringList rows = rowTexts(*m_log);
    QVERIFY2(rows.contains("  Work lib"), qPrintable(rows.join('\n')));
    BuildTestTools::walkRows(m_log->listView()->firstChild(), 0, [&](BuildLogItem *row, int) {
        // A failed check leaves only the lambda, so the walk goes on, but the failure is still
        // recorded for the test.
        QVERIFY2(row->isCompleted(), qPrintable(row->message()));
    });
}

void tst_BuildDriver::preBuildDecision_data()
{
    QTest::addColumn<int>("flags");
    QTest::addColumn<QString>("runControl");
    QTest::addColumn<int>("dryRunAnswer");
    QTest::addColumn<bool>("dryRunAsked");
    QTest::addColumn<bool>("ran");
    // The first two rows leave the decision to the dry run's answer; in the last two the command
    // runs although that answer would be 0.
    QTest::newRow("due") << 0 << "" << 1 << true << true;
    QTest::newRow("not due") << 0 << "" << 0 << true << false;
    QTest::newRow("forced") << 0x2 << "" << 0 << false << true;
    QTest::newRow("always") << 0 << "Always Run" << 0 << false << true;
}

void tst_BuildDriver::preBuildDecision()
{
    QFETCH(int, flags);
    QFETCH(QString, runControl);
    QFETCH(int, dryRunAnswer);
    QFETCH(bool, dryRunAsked);
    QFETCH(bool, ran);
    ProjectElement *app = addProject("app");
    const QString trace = shellWord(m_system->tracePath);
    ProjectTree::set(
            app, "Common", "build_pre_build_command", "sh -c \"echo pre >> " + trace + "\"");
    if (!runControl.isEmpty())
        ProjectTree::set(app, "Common", "build_pre_build_run_control", runControl);
    m_system->dryRunAnswer = dryRunAnswer;
    BuildDriver driver(m_system.get());
    driver.runPreBuildCommand(app, "Debug", m_builderList.first(), m_idler.get(), flags & 0x2);
    QCOMPARE(m_system->trace().contains("pre"), ran);
    // A forced command, or one set to run always, is decided without asking, which spares the dry
    // run.
    QCOMPARE(m_system->calls.size(), dryRunAsked ? 1 : 0);
    if (dryRunAsked) {
        QVERIFY(m_system->calls.first().dryRun);
        QCOMPARE(m_system->calls.first().flags, BuildDriver::dryRunFlags);
        // Pins the value itself: the comparison above would still hold if the constant were
        // changed.
        QCOMPARE(m_system->calls.first().flags, 0x4C);
    }
}

void tst_BuildDriver::failureStopsAndTerminates()
{
    ProjectElement *lib = addProject("lib");
    addFile(lib, "good.c");
    ProjectElement *bad = addFile(lib, "bad.c");
    // Fails after 0.1 seconds while good.c sleeps for 0.5, so the failure arrives with another
    // file still running.
    bad->setProperty("script",
                     "echo start bad.c >> " + shellWord(m_system->tracePath)
                             + "; sleep 0.1; exit 1");
    addProject("app", "lib");
    m_system->sleepSeconds = "0.5";
    QCOMPARE(build(m_solution, 2), 2);
    QVERIFY(m_system->buildFailed);
    const QStringList trace = m_system->trace();
    // The running file finished; nothing after the failure started.
    QVERIFY2(trace.contains("end good.c"), qPrintable(trace.join('\n')));
    // The step of lib itself stands behind the barrier after its files, and app behind the one
    // after lib. Neither is reached once the build has failed.
    QVERIFY(!trace.contains("start lib"));
    QVERIFY(!trace.contains("start app"));
    BuildLogItem *step = findRow(*m_log, "Building 'lib'");
    QVERIFY(step);
    // The build failed on its own: its step says so, as "Terminated" is for a stopped one.
    QCOMPARE(step->statusText(), QString("Failed"));
    QVERIFY(!findRow(*m_log, "Building 'app'"));
}

void tst_BuildDriver::keepGoingContinuesButFails()
{
    ProjectElement *lib = addProject("lib");
    lib->setProperty("script", "exit 1");
    addProject("app", "lib");
    m_system->sleepSeconds = "0";
    // 0x80 keeps the build going past the error, but the result is still 2, so the caller learns
    // of the failure.
    QCOMPARE(build(m_solution, 1, 0x80), 2);
    // app is built although the project it depends on failed. lib has no lines because its script
    // does nothing but exit.
    QCOMPARE(m_system->trace(), QStringList({"start app", "end app"}));
    QVERIFY(findRow(*m_log,
                    "Build failed - continuing because 'keep going on error' has been enabled"));
}

void tst_BuildDriver::cancelDuringCollection()
{
    addProject("lib");
    addProject("app", "lib");
    CancellingIdler idler;
    BuildDriver driver(m_system.get());
    // The idler sets the cancel flag while the steps are still being collected, so the build
    // answers 3.
    QCOMPARE(driver.build(m_solution, "Debug", 2, m_builderList, &idler, 0, true, false), 3);
    // Nothing was requested from the project system, not even a dry run.
    QVERIFY(m_system->calls.isEmpty());
    QVERIFY(m_system->trace().isEmpty());
}

void tst_BuildDriver::rowsNestAfterTheLogWasCleared_data()
{
    QTest::addColumn<int>("builders");
    QTest::newRow("one builder") << 1;
    QTest::newRow("two builders") << 2;
}

void tst_BuildDriver::rowsNestAfterTheLogWasCleared()
{
    // The builders outlive a build, as the main window's do; the user clears the log between
    // two builds.
    QFETCH(int, builders);
    ProjectElement *lib = addProject("lib");
    addFile(lib, "a.c");
    m_system->sleepSeconds = "0";
    QStringList expected{"Building 'lib' from solution 'Sol' in configuration 'Debug'",
                         "  Work a.c",
                         "  Work lib"};
    // One builder builds the project as one step.
    if (builders == 1)
        expected.removeAt(1);
    QCOMPARE(build(m_solution, builders), 1);
    QCOMPARE(rowTexts(*m_log), expected);
    m_log->clear();
    // The same builders and idler are used again, so no row kept from the first build may be used
    // as a parent; the new rows must nest exactly as before.
    QCOMPARE(build(m_solution, builders), 1);
    QCOMPARE(rowTexts(*m_log), expected);
}

QTEST_MAIN(tst_BuildDriver)
#include "tst_builddriver.moc"
