/*
 * Checks how AmbrelIdler records build steps and shows them as group rows in a BuildLog. A step is
 * begun for an element and a configuration, counted up by stepDone() and removed by endStep(), and
 * these calls find their record by the same pair. An element without a step of its own is looked
 * up through its parents, so files and folders report to their project. Ending a step may also
 * refresh the project's row in the explorer, which is reached through globally registered
 * services.
 */
#include "buildtesttools.h"
#include "foundation/service.h"
#include "testregistry.h"

#include "build/ambrelidler.h"
#include "output/buildlog.h"
#include "output/buildlogitem.h"
#include "projects/projectservices.h"
#include "widgets/mainwindowinterface.h"

#include <QTest>

using namespace BuildTestTools;

class tst_AmbrelIdler : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void stepsAreGroupRowsThatCountTheirProgress();
    void repeatedStepsActOnTheFirstOne();
    void fileReportsGoToTheProjectsStep();
    void endingAStepRefreshesTheActiveConfigurationsRow();
    void withoutALogStepsStillCount();
};

void tst_AmbrelIdler::cleanup()
{
    // The registered explorer and window are locals of a test function and are gone by now.
    // Dropping them here, which also happens after a failed check, keeps the next test from
    // reaching them.
    Service<ProjectServices::Explorer>::reset();
    Service<MainWindowInterface>::reset();
}

void tst_AmbrelIdler::stepsAreGroupRowsThatCountTheirProgress()
{
    SolutionFixture fixture;
    ProjectElement *project = fixture.addProject("p");
    BuildLog log;
    AmbrelIdler idler(&log);
    idler.beginStep(project, "Building p", "Debug", 2);
    BuildLogItem *row = findRow(log, "Building p");
    QVERIFY(row);
    QVERIFY(!row->parent());
    // Both bits of the mask have to be set; other flags on the row do not matter.
    QCOMPARE(row->flags() & 0x14000u, 0x14000u);
    QCOMPARE(row->stepTotal(), 2);
    QCOMPARE(idler.findLogItem(project, "Debug"), row);
    // The configuration is part of the key, so the Debug step is not found for Release.
    QVERIFY(!idler.findLogItem(project, "Release"));

    // Counting stops at the expected count.
    for (int i = 0; i < 5; ++i)
        idler.stepDone(project, "Debug");
    QCOMPARE(row->stepsDone(), 2);
    idler.endStep(project, "Debug");
    QVERIFY(row->isCompleted());
    QCOMPARE(idler.stepRecordCount(), 0);
    QVERIFY(!idler.findLogItem(project, "Debug"));
}

void tst_AmbrelIdler::repeatedStepsActOnTheFirstOne()
{
    SolutionFixture fixture;
    ProjectElement *project = fixture.addProject("p");
    BuildLog log;
    AmbrelIdler idler(&log);
    idler.beginStep(project, "First", "Debug", 3);
    // Same element and configuration as the first step, so only the order tells the two apart.
    // Once the first has ended, the lookup reaches the second.
    idler.beginStep(project, "Second", "Debug", 3);
    idler.stepDone(project, "Debug");
    QCOMPARE(findRow(log, "First")->stepsDone(), 1);
    QCOMPARE(findRow(log, "Second")->stepsDone(), 0);
    idler.endStep(project, "Debug");
    QVERIFY(findRow(log, "First")->isCompleted());
    QVERIFY(!findRow(log, "Second")->isCompleted());
    QCOMPARE(idler.stepRecordCount(), 1);
    QCOMPARE(idler.findLogItem(project, "Debug"), findRow(log, "Second"));
    idler.clear();
    QCOMPARE(idler.stepRecordCount(), 0);
}

void tst_AmbrelIdler::fileReportsGoToTheProjectsStep()
{
    SolutionFixture fixture;
    ProjectElement *project = fixture.addProject("p");
    ProjectElement *folder = ProjectTree::add(project, "folder", "src");
    ProjectElement *file = fixture.addSource(folder, "a.c", "int a;\n");
    BuildLog log;
    AmbrelIdler idler(&log);
    idler.beginStep(project, "Building p", "Debug", 4);
    // The file's parent is the folder and the step belongs to the project above it, so the search
    // has to climb two levels; the folder's own report climbs one.
    idler.stepDone(file, "Debug");
    idler.stepDone(folder, "Debug");
    QCOMPARE(findRow(log, "Building p")->stepsDone(), 2);
    // No ancestor has a step in another configuration.
    QVERIFY(!idler.findLogItem(file, "Release"));
}

void tst_AmbrelIdler::endingAStepRefreshesTheActiveConfigurationsRow()
{
    SolutionFixture fixture;
    ProjectElement *project = fixture.addProject("p");
    // Only the address matters, as the identity of a row that is compared below; the value is not
    // read.
    int explorerRow = 0;
    project->setExplorerItem(&explorerRow);
    // The explorer records the rows it is asked to refresh; the main window has "Debug"
    // active.
    struct RefreshRecorder : ProjectServices::Explorer
    {
        QList<QPair<void *, int>> refreshed;
        void setRefreshFlags(void *item, int flags) override
        {
            refreshed << qMakePair(item, flags);
        }
    } explorer;
    Service<ProjectServices::Explorer>::set(&explorer);
    const QList<QPair<void *, int>> &refreshed = explorer.refreshed;
    struct DebugActive : NullMainWindowInterface
    {
        QString buildConfiguration() const override { return QStringLiteral("Debug"); }
    } window;
    Service<MainWindowInterface>::set(&window);
    BuildLog log;
    AmbrelIdler idler(&log);
    idler.beginStep(project, "Release build", "Release", 1);
    idler.endStep(project, "Release");
    // The step ended for Release while the window names Debug as active, so the explorer's row
    // stays untouched.
    QVERIFY(refreshed.isEmpty());
    idler.beginStep(project, "Debug build", "Debug", 1);
    idler.endStep(project, "Debug");
    // Beginning a step asks for no refresh; the single entry comes from ending the Debug step.
    QCOMPARE(refreshed.size(), 1);
    QCOMPARE(refreshed.first().first, static_cast<void *>(&explorerRow));
    QCOMPARE(refreshed.first().second, 1);
}

void tst_AmbrelIdler::withoutALogStepsStillCount()
{
    SolutionFixture fixture;
    ProjectElement *project = fixture.addProject("p");
    // Without a log there is no row to update, but the record is still kept and removed, so the
    // calls need no check by the caller.
    AmbrelIdler idler(nullptr);
    idler.beginStep(project, "Building p", "Debug", 1);
    idler.stepDone(project, "Debug");
    QCOMPARE(idler.stepRecordCount(), 1);
    idler.endStep(project, "Debug");
    QCOMPARE(idler.stepRecordCount(), 0);
}

QTEST_MAIN(tst_AmbrelIdler)
#include "tst_ambrelidler.moc"
