// The perspectives as data: their names, and the plan read from the remembered settings for
// each perspective, compared as text. No window is made.
#include "testregistry.h"

#include "foundation/settingsfile.h"
#include "mainwindow/dockplacements.h"
#include "mainwindow/perspectives.h"
#include "properties/environmentsettings.h"
#include "properties/windowstate.h"
#include "startup/environmentstartup.h"

#include <QTemporaryDir>

namespace {

// Checks the names of the perspectives, which one is used at start, and the docking plan built
// from defaults and remembered settings. Each test runs on an environment started by init() over a
// fresh temporary folder and stopped again by cleanup(), so no stored value leaks from one test to
// the next. Plan tests pair window names with their default placements, hand them to a
// PerspectiveStore and compare its plan as text. Tests of remembered values first write them
// through the setting properties, and two of them also save, stop and start again on the same
// folder.
const QStringList planGroups{"Left", "Right", "Bottom", "Edit", "EditRight"};

// A few of the environment's windows, captioned by their object names.
QList<PerspectiveStore::DockInput> planDocks(const QString &perspective)
{
    QList<PerspectiveStore::DockInput> docks;
    // The order matters: the plan lists docks in this order, and some tests pick lines by index,
    // so 0 is ProjectWindow, 1 is output-window and 2 is outline-window. A window added here also
    // needs a line in every expected plan below.
    for (const char *name :
         {"ProjectWindow", "output-window", "outline-window", "dashboard", "watch-window", "Help"})
        docks.append({QString::fromLatin1(name),
                      DockPlacements::placement(QString::fromLatin1(name), perspective)});
    return docks;
}

} // namespace

// Qt Test calls the private slots as tests, except that init() and cleanup() run around each test
// and each of its data rows, and a slot ending in _data only supplies the rows for its namesake.
class tst_PerspectivePlans : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void namesAreTheBuiltInOnesThenTheUsers();
    void startsInThePerspectiveItWasLeftIn();
    void planOfEachPerspective_data();
    void planOfEachPerspective();
    void rememberedPlacesWinOverTheDefaults();
    void aWindowTheUserHidStaysHidden_data();
    void aWindowTheUserHidStaysHidden();
    void damagedSettingsGiveWayToTheDefaultOneValueAtATime();
    void valuesFollowARestartedEnvironment();

private:
    // Kept apart from init() so that a test can restart the environment on the folder it already
    // has and find its saved values there.
    void startEnvironment();
    // Owns the settings folder of the current test. Destroying the object deletes the folder from
    // disk, so it has to outlive the running environment.
    std::unique_ptr<QTemporaryDir> m_folder;
};

void tst_PerspectivePlans::startEnvironment()
{
    EnvironmentStartup::Options options;
    options.settingsDirectory = m_folder->path();
    // The restart tests depend on saveSettings() reaching the folder.
    options.savingEnabled = true;
    EnvironmentStartup::start(options);
}

void tst_PerspectivePlans::init()
{
    m_folder = std::make_unique<QTemporaryDir>();
    // On failure QVERIFY returns from init() at once, so the environment is not started on a
    // folder that could not be created.
    QVERIFY(m_folder->isValid());
    startEnvironment();
}

void tst_PerspectivePlans::cleanup()
{
    // Stop comes first, while the settings folder still exists; the reset then deletes it.
    EnvironmentStartup::stop();
    m_folder.reset();
}

void tst_PerspectivePlans::namesAreTheBuiltInOnesThenTheUsers()
{
    QCOMPARE(Perspectives::builtInNames(), QStringList({"Welcome", "Standard", "Debug"}));
    // Of the six names given, only two are added to the built-in ones. The empty name is dropped,
    // " Debug " counts as the built-in Debug in spite of its spaces, the second "Mine" is a
    // duplicate, and "Hide Docks" is left out because the flag is false.
    QCOMPARE(Perspectives::names({"Mine", "", " Debug ", "Mine", "Hide Docks", "Review"}, false),
             QStringList({"Welcome", "Standard", "Debug", "Mine", "Review"}));
    // With the flag true, "Hide Docks" comes last, after the user's own names.
    QCOMPARE(Perspectives::names({"Mine"}, true),
             QStringList({"Welcome", "Standard", "Debug", "Mine", "Hide Docks"}));
}

void tst_PerspectivePlans::startsInThePerspectiveItWasLeftIn()
{
    const QStringList known = Perspectives::names({"Mine"}, true);
    // Nothing is remembered in a fresh folder, and the fallback is Standard, not Welcome, although
    // Welcome is first in the list.
    QCOMPARE(Perspectives::startPerspective(known), QStringLiteral("Standard"));
    Perspectives::lastPerspectiveProperty()->setValue(QStringLiteral("Mine"));
    QCOMPARE(Perspectives::startPerspective(known), QStringLiteral("Mine"));
    // A perspective the user has since removed.
    Perspectives::lastPerspectiveProperty()->setValue(QStringLiteral("Gone"));
    // "Gone" is not among the known names, so the remembered value is passed over and the fallback
    // applies again.
    QCOMPARE(Perspectives::startPerspective(known), QStringLiteral("Standard"));
}

void tst_PerspectivePlans::planOfEachPerspective_data()
{
    QTest::addColumn<QString>("perspective");
    QTest::addColumn<QString>("plan");
    // A plan has one line per dock with its group and state, then the toolbars, then the huds,
    // with no line break at the end. Several docks can be Active at once: here there is one each
    // in Left, Bottom and Right.
    QTest::newRow("Standard") << "Standard"
                              << "dock ProjectWindow -> Left Active\n"
                                 "dock output-window -> Bottom Active\n"
                                 "dock outline-window -> Right Active\n"
                                 "dock dashboard -> Edit Hide\n"
                                 "dock watch-window -> Right Hide\n"
                                 "dock Help -> Right Hide\n"
                                 "toolbar Standard shown\n"
                                 "toolbar Perspectives shown\n"
                                 "hud Floating hidden";
    QTest::newRow("Debug") << "Debug"
                           << "dock ProjectWindow -> Left Show\n"
                              "dock output-window -> Bottom Show\n"
                              "dock outline-window -> Right Hide\n"
                              "dock dashboard -> Edit Hide\n"
                              "dock watch-window -> Right Active\n"
                              "dock Help -> Right Hide\n"
                              "toolbar Standard shown\n"
                              "toolbar Perspectives shown\n"
                              "hud Floating hidden";
    QTest::newRow("Welcome") << "Welcome"
                             << "dock ProjectWindow -> Left Hide\n"
                                "dock output-window -> Bottom Hide\n"
                                "dock outline-window -> Right Hide\n"
                                "dock dashboard -> Edit Active\n"
                                "dock watch-window -> Right Hide\n"
                                "dock Help -> Right Show\n"
                                "toolbar Standard shown\n"
                                "toolbar Perspectives shown\n"
                                "hud Floating hidden";
    // Hidden docks still keep their group in the plan, and the toolbars stay shown.
    QTest::newRow("Hide Docks") << "Hide Docks"
                                << "dock ProjectWindow -> Left Hide\n"
                                   "dock output-window -> Bottom Hide\n"
                                   "dock outline-window -> Right Hide\n"
                                   "dock dashboard -> Edit Hide\n"
                                   "dock watch-window -> Right Hide\n"
                                   "dock Help -> Right Hide\n"
                                   "toolbar Standard shown\n"
                                   "toolbar Perspectives shown\n"
                                   "hud Floating hidden";
    // A perspective of the user's starts out as Standard.
    QTest::newRow("user") << "Mine"
                          << "dock ProjectWindow -> Left Active\n"
                             "dock output-window -> Bottom Active\n"
                             "dock outline-window -> Right Active\n"
                             "dock dashboard -> Edit Hide\n"
                             "dock watch-window -> Right Hide\n"
                             "dock Help -> Right Hide\n"
                             "toolbar Standard shown\n"
                             "toolbar Perspectives shown\n"
                             "hud Floating hidden";
}

void tst_PerspectivePlans::planOfEachPerspective()
{
    QFETCH(QString, perspective);
    QFETCH(QString, plan);
    // No setting has been written at this point, so the plan consists of the defaults alone.
    const PerspectiveStore store(planGroups);
    QCOMPARE(store.plan(perspective,
                        planDocks(perspective),
                        {{"Standard", true}, {"Perspectives", true}},
                        {{"Floating", false}})
                     .toText(),
             plan);
}

void tst_PerspectivePlans::rememberedPlacesWinOverTheDefaults()
{
    // The default in Debug is Bottom and Show. The test stores a different group and a different
    // state, so the line compared below proves that both are read.
    const QString output = DockPlacements::placement(QStringLiteral("output-window"), "Debug");
    dockSiteHostProperty("Debug", "output-window", output)->setValue(QStringLiteral("Left"));
    perspectiveStateProperty("Debug", "output-window", output)->setValue(QStringLiteral("Active"));
    const PerspectiveStore store(planGroups);
    const QStringList lines = store.plan("Debug", planDocks("Debug")).toText().split('\n');
    QCOMPARE(lines.value(1), QStringLiteral("dock output-window -> Left Active"));
    // Other perspectives keep their own places.
    QCOMPARE(store.plan("Standard", planDocks("Standard")).toText().split('\n').value(1),
             QStringLiteral("dock output-window -> Bottom Active"));
}

void tst_PerspectivePlans::aWindowTheUserHidStaysHidden_data()
{
    QTest::addColumn<QString>("perspective");
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("line");
    // Hide is the first of the states: stored, it must win over a default that shows the
    // window, as much as Show and Active do.
    QTest::newRow("active by default in Standard") << "Standard"
                                                   << "ProjectWindow"
                                                   << "dock ProjectWindow -> Left Hide";
    QTest::newRow("shown by default in Debug") << "Debug"
                                               << "output-window"
                                               << "dock output-window -> Bottom Hide";
    QTest::newRow("active by default in Debug") << "Debug"
                                                << "watch-window"
                                                << "dock watch-window -> Right Hide";
    QTest::newRow("shown by default in Welcome") << "Welcome"
                                                 << "Help"
                                                 << "dock Help -> Right Hide";
    // "Mine" has no defaults of its own, so outline-window is Active here because it is in
    // Standard.
    QTest::newRow("active by default in a perspective of the user's")
            << "Mine"
            << "outline-window"
            << "dock outline-window -> Right Hide";
}

void tst_PerspectivePlans::aWindowTheUserHidStaysHidden()
{
    QFETCH(QString, perspective);
    QFETCH(QString, window);
    QFETCH(QString, line);
    const QString placement = DockPlacements::placement(window, perspective);
    // Guards the test data: the window must be one that is shown by default. For a window hidden
    // by default, the checks below would pass even if the stored Hide were ignored.
    QVERIFY2(placement.startsWith('*') || placement.startsWith('^'), qPrintable(placement));
    perspectiveStateProperty(perspective, window, placement)->setValue(QStringLiteral("Hide"));
    const PerspectiveStore store(planGroups);
    // Searches the whole plan, since the window's position differs from row to row. The plan is
    // built a second time only to be printed on failure.
    QVERIFY2(store.plan(perspective, planDocks(perspective)).toText().split('\n').contains(line),
             qPrintable(store.plan(perspective, planDocks(perspective)).toText()));
    QCOMPARE(store.state(perspective, {window, placement}), int(PerspectivePlan::Hide));
    // Kept across a restart of the environment as well.
    QVERIFY(environmentSettings->saveSettings());
    EnvironmentStartup::stop();
    startEnvironment();
    // This is the same store object as before the restart, so it must answer from the newly
    // started environment and not from anything kept from the stopped one.
    QCOMPARE(store.state(perspective, {window, placement}), int(PerspectivePlan::Hide));
}

void tst_PerspectivePlans::damagedSettingsGiveWayToTheDefaultOneValueAtATime()
{
    // As a hand-edited settings file could leave them: a group that no longer exists, a
    // state that is none of the three, and next to them values that are fine.
    const QString project = DockPlacements::placement(QStringLiteral("ProjectWindow"), "Standard");
    const QString outline = DockPlacements::placement(QStringLiteral("outline-window"), "Standard");
    // "LeftTop" is not in planGroups, so the group falls back to the default Left, while the valid
    // Show stored next to it still replaces the default Active. The result is "Left Show".
    dockSiteHostProperty("Standard", "ProjectWindow", project)->setValue(QStringLiteral("LeftTop"));
    perspectiveStateProperty("Standard", "ProjectWindow", project)
            ->setValue(QStringLiteral("Show"));
    // The opposite case: the group Bottom is valid and replaces Right, while the unreadable state
    // falls back to the default Active.
    dockSiteHostProperty("Standard", "outline-window", outline)->setValue(QStringLiteral("Bottom"));
    // QStringLiteral takes its length from the literal, so the null character and the x after it
    // are part of the stored value.
    perspectiveStateProperty("Standard", "outline-window", outline)
            ->setValue(QStringLiteral("-1\r\n\0x"));
    const PerspectiveStore store(planGroups);
    const QStringList lines = store.plan("Standard", planDocks("Standard")).toText().split('\n');
    QCOMPARE(lines.value(0), QStringLiteral("dock ProjectWindow -> Left Show"));
    QCOMPARE(lines.value(2), QStringLiteral("dock outline-window -> Bottom Active"));

    // A window whose default group is not there either goes to the bottom.
    QCOMPARE(PerspectiveStore({"Bottom", "Edit"}).host("Standard", {"Probe", "^Gone"}),
             QStringLiteral("Bottom"));
}

void tst_PerspectivePlans::valuesFollowARestartedEnvironment()
{
    const QString output = DockPlacements::placement(QStringLiteral("output-window"), "Debug");
    // "Restarted" is not a window from planDocks(); it merely borrows the placement of
    // output-window as its default. The stored Show equals that default, whereas Right differs
    // from its Bottom.
    perspectiveStateProperty("Debug", "Restarted", output)->setValue(QStringLiteral("Show"));
    dockSiteHostProperty("Debug", "Restarted", output)->setValue(QStringLiteral("Right"));
    Perspectives::lastPerspectiveProperty()->setValue(QStringLiteral("Debug"));
    // The values are saved before the stop, so the test does not depend on stopping to write them.
    QVERIFY(environmentSettings->saveSettings());
    EnvironmentStartup::stop();
    startEnvironment();
    // Changed after the restart: written to the new settings, not lost with the old ones.
    perspectiveStateProperty("Debug", "Restarted", output)->setValue(QStringLiteral("Active"));
    QVERIFY(environmentSettings->saveSettings());
    EnvironmentStartup::stop();
    startEnvironment();
    // Two restarts have passed, so Active can only come from the second save; the first one stored
    // Show.
    QCOMPARE(perspectiveStateProperty("Debug", "Restarted", output)->value(),
             QStringLiteral("Active"));
    // Reads the stored entry by its full key as well, so the check does not rest on the property
    // alone.
    QCOMPARE(environmentSettings->store(1)->value(
                     QStringLiteral("Environment/Restarted/Perspectives/Debug/State")),
             QStringLiteral("Active"));
    // The group and the last perspective were set only before the first restart, so the second
    // save must have kept values that were not touched in between.
    QCOMPARE(dockSiteHostProperty("Debug", "Restarted", output)->value(), QStringLiteral("Right"));
    QCOMPARE(Perspectives::lastPerspectiveProperty()->value(), QStringLiteral("Debug"));
}

QTEST_MAIN(tst_PerspectivePlans)
#include "tst_perspectiveplans.moc"
