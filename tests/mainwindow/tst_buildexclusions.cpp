// The code editor asks the window on every request for suggestions whether its file is excluded
// from the build: the answer is kept per file and configuration, and follows the exclusion when
// it is set, written to the project file, or asked about in another configuration.
#include "testpaths.h"
#include "testregistry.h"
#include "windowtesting.h"

#include "../support/ambrelrun.h"
#include "../support/boxanswerer.h"
#include "editors/editormainwindow.h"
#include "explorer/explorermainwindow.h"
#include "foundation/service.h"
#include "mainwindow/ambrelwindow.h"
#include "mainwindow/buildexclusions.h"
#include "projects/projectsystem.h"
#include "properties/propertyclass.h"
#include "startup/environmentstartup.h"
#include "widgets/ambreldialog.h"
#include "widgets/mainwindowinterface.h"

#include <QFileInfo>
#include <QTemporaryDir>

class tst_BuildExclusions : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void answerIsKeptUntilTheExclusionChanges();
    void answerFollowsTheConfiguration();
    void answerFollowsAWrittenProjectFile();
    void answerFollowsAFileAddedWithoutASignal();

private:
    // Opens a fresh copy of the blinky solution; the path of its app/main.c, empty on failure.
    QString openBlinky()
    {
        const QString work = m_folder.path() + QStringLiteral("/blinky%1").arg(++m_copies);
        // The solution before, whose exclusions the test changed, goes unsaved.
        BoxAnswerer discard({AmbrelDialog::buttonText(AmbrelDialog::Discard)});
        if (!AmbrelRun::copyTree(AmbrelRun::blinkySolution, work)
            || !m_window->openSolution(work + QStringLiteral("/blinky.qvProject")))
            return QString();
        return work + QStringLiteral("/app/main.c");
    }
    static bool excluded(const QString &file)
    {
        return Service<EditorMainWindow>::get().excludedFromBuild(Path(file));
    }
    static ProjectElement *elementOf(const QString &file)
    {
        ProjectSystem *system = ProjectSystem::instance();
        return system->findElementByPath(system->solution(),
                                         Service<MainWindowInterface>::get().buildConfiguration(),
                                         Path(file));
    }
    int lookups() const { return BuildExclusions::of(m_window.get()).lookups(); }

    QTemporaryDir m_folder;
    int m_copies = 0;
    std::unique_ptr<AmbrelWindow> m_window;
};

void tst_BuildExclusions::init()
{
    QVERIFY(m_folder.isValid());
    m_window = startAssembledWindow(m_folder.path());
    QVERIFY(m_window);
}

void tst_BuildExclusions::cleanup()
{
    m_window.reset();
    EnvironmentStartup::stop();
}

// A second question walks nothing; setting the exclusion (and taking it back) is answered at
// once, and so is a file the solution does not hold.
void tst_BuildExclusions::answerIsKeptUntilTheExclusionChanges()
{
    const QString main = openBlinky();
    QVERIFY(!main.isEmpty());
    ProjectSystem *system = ProjectSystem::instance();
    ProjectElement *element = elementOf(main);
    QVERIFY(element && system->excludeFromBuildClass);
    const QString configuration = Service<MainWindowInterface>::get().buildConfiguration();

    QVERIFY(!excluded(main));
    const int walked = lookups();
    QVERIFY(!excluded(main));
    QVERIFY(!excluded(main));
    QCOMPARE(lookups(), walked);

    system->setProperty(element, system->excludeFromBuildClass, configuration, "Yes");
    QVERIFY(excluded(main));
    QVERIFY(excluded(main));
    system->setProperty(element, system->excludeFromBuildClass, configuration, "No");
    QVERIFY(!excluded(main));
    QVERIFY(!excluded(m_folder.path() + "/elsewhere.c"));

    // Another solution: its own answers, not the first one's.
    system->setProperty(element, system->excludeFromBuildClass, configuration, "Yes");
    QVERIFY(excluded(main));
    const QString other = openBlinky();
    QVERIFY(!other.isEmpty());
    QVERIFY(!excluded(other));
    QVERIFY(!excluded(main));
}

// Excluded in Release only: the answer changes with the window's configuration, both ways.
void tst_BuildExclusions::answerFollowsTheConfiguration()
{
    const QString main = openBlinky();
    QVERIFY(!main.isEmpty());
    ProjectSystem *system = ProjectSystem::instance();
    MainWindowInterface &window = Service<MainWindowInterface>::get();
    ExplorerMainWindow &explorerWindow = Service<ExplorerMainWindow>::get();
    explorerWindow.setBuildConfiguration(QStringLiteral("Debug"));
    QCOMPARE(window.buildConfiguration(), QStringLiteral("Debug"));
    ProjectElement *element = elementOf(main);
    QVERIFY(element);
    system->setProperty(element, system->excludeFromBuildClass, QStringLiteral("Release"), "Yes");

    QVERIFY(!excluded(main));
    explorerWindow.setBuildConfiguration(QStringLiteral("Release"));
    QCOMPARE(window.buildConfiguration(), QStringLiteral("Release"));
    QVERIFY(excluded(main));
    explorerWindow.setBuildConfiguration(QStringLiteral("Debug"));
    QVERIFY(!excluded(main));
}

// A property text set without a signal is answered once the project file is written.
void tst_BuildExclusions::answerFollowsAWrittenProjectFile()
{
    const QString main = openBlinky();
    QVERIFY(!main.isEmpty());
    ProjectSystem *system = ProjectSystem::instance();
    ProjectElement *element = elementOf(main);
    QVERIFY(element);
    QVERIFY(!excluded(main));
    system->setPropertyText(element,
                            system->excludeFromBuildClass->name(),
                            Service<MainWindowInterface>::get().buildConfiguration(),
                            QStringLiteral("Yes"));
    QVERIFY(system->saveProjectFile(system->solution()));
    QVERIFY(excluded(main));
}

// A file added to a project that is excluded (no signal tells of the new element) is
// excluded with it from then on.
void tst_BuildExclusions::answerFollowsAFileAddedWithoutASignal()
{
    const QString main = openBlinky();
    QVERIFY(!main.isEmpty());
    const QString extra = QFileInfo(main).path() + "/extra.c";
    ProjectSystem *system = ProjectSystem::instance();
    ProjectElement *element = elementOf(main);
    QVERIFY(element);
    ProjectElement *project = element->nearestProject();
    QVERIFY(project && project->isProject());
    system->setProperty(project,
                        system->excludeFromBuildClass,
                        Service<MainWindowInterface>::get().buildConfiguration(),
                        "Yes");
    QVERIFY(excluded(main));
    QVERIFY(!excluded(extra));
    QVERIFY(system->addFile(project, QStringLiteral("extra.c")));
    QVERIFY(excluded(extra));
    QVERIFY(excluded(main));
}

QTEST_MAIN(tst_BuildExclusions)
#include "tst_buildexclusions.moc"
