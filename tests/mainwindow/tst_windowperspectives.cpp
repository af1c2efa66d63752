// The main window's perspectives as the program assembles the window, offscreen: switching and
// switching back, what a restart brings back, hiding the docks, mirroring, the perspective
// menu and restoring the default window settings.
#include "testregistry.h"
#include "windowtesting.h"

#include "../support/boxanswerer.h"

#include "compat/q3action.h"
#include "compat/q3combobox.h"
#include "compat/q3header.h"
#include "debugger/views/watchwindow.h"
#include "explorer/projectwindow.h"
#include "foundation/findparameters.h"
#include "foundation/settingsfile.h"
#include "mainwindow/actiontable.h"
#include "mainwindow/ambrelwindow.h"
#include "mainwindow/perspectivecontroller.h"
#include "mainwindow/perspectives.h"
#include "mainwindow/windows/ambreltoolbar.h"
#include "mainwindow/windows/windowgroup.h"
#include "output/buildlog.h"
#include "output/historymanager.h"
#include "output/historystores.h"
#include "output/outputwindow.h"
#include "properties/ambrelaction.h"
#include "properties/ambreldockwindow.h"
#include "properties/environmentsettings.h"
#include "properties/windowstate.h"
#include "search/findwindow.h"
#include "startup/environmentstartup.h"
#include "testpaths.h"
#include "widgets/ambrellabel.h"
#include "widgets/ambrelmessagebox.h"
#include "widgets/ambrelsplitter.h"
#include "widgets/kitservices.h"
#include "widgets/messageboxtitlelabel.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>

#include <functional>
#include <stdexcept>

namespace {

// A dock window of the test's own; it fails to say where it goes in Debug when armed.
class PerspectiveProbe : public AmbrelDockWindow
{
public:
    // The caption matters beyond display: the mirroring test looks up the probe's stored dock site
    // by its window title, so probes docked together need different captions.
    explicit PerspectiveProbe(const QString &caption)
        : AmbrelDockWindow(nullptr, false)
    {
        setWindowTitle(caption);
        new QVBoxLayout(this);
    }
    // Answers every perspective with the same text, except that an armed probe throws for exactly
    // "Debug". The exception is meant to travel out through setPerspective(), where the failure
    // test expects a std::runtime_error.
    QString defaultDockSite(const QString &perspective) const override
    {
        if (failInDebug && perspective == QLatin1String("Debug"))
            throw std::runtime_error("no place");
        return placementText;
    }
    // Off from the start, so that a probe can be docked normally first and armed afterwards.
    bool failInDebug = false;
    // The mirroring test passes this same text as the default place when it reads the probe's dock
    // site property, so the two must change together.
    QString placementText = QStringLiteral("*Bottom");
};

// A main window with the debugger's commands that the perspective buttons run, counted.
class DebuggingWindow : public AmbrelWindow
{
    Q_OBJECT

public:
    using AmbrelWindow::AmbrelWindow;
    // The counters go up in the slots below and are never set back, so the button test compares
    // running totals rather than the effect of a single click.
    int steps = 0;
    int stops = 0;

public slots:
    // The test doesn't call these slots itself. It clicks perspective buttons and reads the
    // counters, so a count that moves shows that the click reached the command.
    void debugStepOverClicked() { ++steps; }
    void debugStopClicked() { ++stops; }
};

} // namespace

// A dock window as the perspectives' settings name it.
struct NamedWindow
{
    // The widget's object name, by which dockWindowNames() reports it. The caption is its window
    // title, and with the placement it selects the window's stored state for a perspective.
    QString name;
    QString caption;
    QString placement;
};

// Each test gets its own settings folder, a started environment and a shown main window from
// init(). The folder stays the same while a test restarts the window, which is how settings
// written before a restart are there to be read after it.
class tst_WindowPerspectives : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls init() before every test function, and before every data row of one, and
    // cleanup() after it. Neither is run as a test.
    void init();
    void cleanup();

    void buttonsChooserAndMenuOfferEveryPerspective();
    void standardDebugStandardComesBackTheSame();
    void switchingToTheCurrentPerspectiveDoesNothing();
    void applyingAPerspectiveRecordsNothing();
    void aRestartBringsBackWhatTheUserChanged();
    void resettingTheLayoutForgetsOnlyTheCurrentPerspective();
    void aFailingDockWindowLeavesTheDisplayEnabled();
    void toggleDocksHidesThemAndFallsBackToWelcome();
    void mirroringSwapsLeftAndRightButNotEditors();
    void restoringWindowSettingsRemovesThemAndRestarts();
    void restoringEnvironmentOptionsClearsThemAndRestarts();
    void aDamagedLayoutKeepsWhatCanBeRead();
    void perspectiveButtonsShowTheDashboardStepAndStop();
    // Qt Test pairs this with the test of the same name by the _data suffix, so renaming one means
    // renaming the other.
    void everyPerspectiveFitsTheScreen_data();
    void everyPerspectiveFitsTheScreen();
    void debuggingWindowsMadeLaterTakeTheirPlaces();
    void debuggingWindowsAreMadeWhenWanted();
    void dashboardWindowsAreMadeLaterAndWhenWanted();

private:
    // These helpers are deliberately not slots: Qt Test runs private slots without arguments as
    // tests of their own.
    void startEnvironment();
    void makeWindow();
    // Closes the window and the environment, and starts both again.
    void restart(bool deferHiddenWindows);
    void madeWithTheWindowWhenInView(const QList<NamedWindow> &kind, const QString &perspective);
    AmbrelSplitter *mainSplitter() const;

    // Declared before the window, so that even without cleanup() the window would be destroyed
    // first and the folder removed last.
    std::unique_ptr<QTemporaryDir> m_folder;
    std::unique_ptr<AmbrelWindow> m_window;
};

void tst_WindowPerspectives::startEnvironment()
{
    // The path comes from m_folder each time, so a second start within one test finds the settings
    // the first one left.
    startEnvironmentIn(m_folder->path(), true);
}

void tst_WindowPerspectives::makeWindow()
{
    m_window = showMainWindow();
    // A failed QVERIFY leaves just this helper, not the test that called it. From init() that is
    // enough, because Qt Test skips a test whose init() has failed.
    QVERIFY(m_window);
}

// The window goes before the environment it runs in, and the environment is started again before
// the new window is made. Pointers to widgets of the old window are dead afterwards. Since a
// failing QVERIFY returns from this helper alone, callers ask QTest::currentTestFailed() before
// they touch m_window.
void tst_WindowPerspectives::restart(bool deferHiddenWindows)
{
    // close() returns false if the window refuses to close, which would leave the test working on
    // a window that is still open.
    QVERIFY(m_window->close());
    m_window.reset();
    EnvironmentStartup::stop();
    startEnvironment();
    // Unlike makeWindow(), this says explicitly whether windows hidden by the opening perspective
    // may be made later or must all be there at once.
    m_window = showMainWindow(deferHiddenWindows);
    QVERIFY(m_window);
}

void tst_WindowPerspectives::init()
{
    // A new folder for every test keeps a layout changed in one from showing up as the starting
    // layout of the next.
    m_folder = std::make_unique<QTemporaryDir>();
    QVERIFY(m_folder->isValid());
    startEnvironment();
    makeWindow();
}

void tst_WindowPerspectives::cleanup()
{
    // The reverse of init(): window, environment, folder. Resetting an empty pointer does nothing,
    // so this also works after a test that has already destroyed its window.
    m_window.reset();
    EnvironmentStartup::stop();
    m_folder.reset();
}

// Looked up on each call and not kept, because a restart replaces the window and its splitters.
// The result belongs to the window and is null if there is no such child.
AmbrelSplitter *tst_WindowPerspectives::mainSplitter() const
{
    return m_window->findChild<AmbrelSplitter *>(QStringLiteral("main-splitter"));
}

void tst_WindowPerspectives::buttonsChooserAndMenuOfferEveryPerspective()
{
    // With an empty settings folder the window opens in Standard, a starting point the other tests
    // rely on as well.
    QCOMPARE(m_window->currentPerspective(), QStringLiteral("Standard"));
    // The keys are expected in alphabetical order, unlike the menu entries further down, which
    // have an order of their own.
    QCOMPARE(m_window->perspectiveButtons.keys(),
             QStringList({"Debug", "Hide Docks", "Standard", "Welcome"}));
    QVERIFY(m_window->perspectiveButtons.value("Standard")->isChecked());
    QVERIFY(m_window->perspectiveChooser);
    QCOMPARE(m_window->perspectiveChooser->currentText(), QStringLiteral("Standard"));

    // One click has to move three things together: the current perspective, the checked button and
    // the chooser's text.
    m_window->perspectiveButtons.value("Debug")->click();
    QCOMPARE(m_window->currentPerspective(), QStringLiteral("Debug"));
    QVERIFY(m_window->perspectiveButtons.value("Debug")->isChecked());
    QVERIFY(!m_window->perspectiveButtons.value("Standard")->isChecked());
    QCOMPARE(m_window->perspectiveChooser->currentText(), QStringLiteral("Debug"));

    // The user's own perspectives follow the built-in ones in the menu.
    Perspectives::userPerspectivesProperty()->setValue(QStringLiteral("Review"));
    QVERIFY(m_window->activePerspectiveMenu);
    // Calling the slot directly brings the entries up to date without popping up a menu, which
    // would wait for input. It has to follow the change of the user's perspectives, or "Review"
    // would not be listed.
    m_window->activePerspectiveMenuAboutToShow();
    QStringList texts;
    QString checked;
    for (QAction *item : m_window->activePerspectiveMenu->actions()) {
        texts << item->text();
        // If several entries were checked, the last would win here. With Debug as the current
        // perspective, its entry is the one expected.
        if (item->isChecked())
            checked = item->text();
    }
    QCOMPARE(texts, QStringList({"Welcome", "Standard", "Debug", "Review", "Hide Docks"}));
    QCOMPARE(checked, QStringLiteral("Debug"));
    // Index 3 is "Review": Welcome 0, Standard 1, Debug 2, Review 3. The comparison of the texts
    // above fails first if that order ever changes.
    m_window->activePerspectiveMenu->actions().at(3)->trigger();
    QCOMPARE(m_window->currentPerspective(), QStringLiteral("Review"));
    QCOMPARE(m_window->perspectiveChooser->currentText(), QStringLiteral("Review"));
}

void tst_WindowPerspectives::standardDebugStandardComesBackTheSame()
{
    // layoutText() gives the layout as lines of text, so two moments can be compared as a whole
    // and a difference can be read in the failure message.
    const QString standard = layoutText(*m_window);
    m_window->setPerspective(QStringLiteral("Debug"));
    const QString debug = layoutText(*m_window);
    // Guards the rest of the test: if both perspectives looked alike, coming back "the same" would
    // prove nothing.
    QVERIFY2(debug != standard, qPrintable(debug));
    QVERIFY(debug.contains(QStringLiteral("dock Output -> Bottom ")));
    // The user widens the left column in Debug only.
    AmbrelSplitter *splitter = mainSplitter();
    QVERIFY(splitter);
    splitter->setSizes({400, 500, 250});
    // Read back instead of assumed: a splitter fits the requested 400, 500 and 250 to the width it
    // really has, so the sizes it settles on may be different numbers.
    const QList<int> debugSizes = splitter->sizes();
    m_window->setPerspective(QStringLiteral("Standard"));
    compareLayouts(layoutText(*m_window), standard);
    m_window->setPerspective(QStringLiteral("Debug"));
    QCOMPARE(splitter->sizes(), debugSizes);
    // The second return to Standard shows that the column widened in Debug has not leaked into
    // Standard by being restored there.
    m_window->setPerspective(QStringLiteral("Standard"));
    compareLayouts(layoutText(*m_window), standard);
}

void tst_WindowPerspectives::switchingToTheCurrentPerspectiveDoesNothing()
{
    AmbrelSplitter *splitter = mainSplitter();
    const QString before = layoutText(*m_window);
    // The spy is set up after the first layout is read, so it counts just what the call to
    // setPerspective() causes.
    QSignalSpy changes(environmentSettings, &EnvironmentSettings::settingChanged);
    m_window->setPerspective(QStringLiteral("Standard"));
    QCOMPARE(changes.count(), 0);
    QCOMPARE(splitter->splitterStateValue(QStringLiteral("Standard"))->value(), QString());
    QCOMPARE(layoutText(*m_window), before);
    QVERIFY(m_window->displayEnabled());
    // Nor while the display is disabled; the visit histories rest with it.
    QVERIFY(fileHistory && helpHistory);
    m_window->setDisplayEnabled(false);
    QVERIFY(!m_window->updatesEnabled());
    for (HistoryManager *history : {fileHistory, helpHistory})
        QVERIFY(!history->isEnabled());
    m_window->setPerspective(QStringLiteral("Debug"));
    // Enabling the display comes after the request for Debug, so the comparison that follows shows
    // that the request was dropped and not merely postponed.
    m_window->setDisplayEnabled(true);
    QCOMPARE(m_window->currentPerspective(), QStringLiteral("Standard"));
    for (HistoryManager *history : {fileHistory, helpHistory})
        QVERIFY(history->isEnabled());
}

void tst_WindowPerspectives::applyingAPerspectiveRecordsNothing()
{
    // One spy covers all three switches, so a setting written on the way into or out of any of
    // these perspectives is caught.
    QSignalSpy changes(environmentSettings, &EnvironmentSettings::settingChanged);
    m_window->setPerspective(QStringLiteral("Debug"));
    m_window->setPerspective(QStringLiteral("Welcome"));
    m_window->setPerspective(QStringLiteral("Standard"));
    for (const QList<QVariant> &change : qAsConst(changes)) {
        const QString key = change.at(0).toString();
        // The signal's first argument is the key. "Environment/Output/Perspectives/Debug/State"
        // would fail here, while "Environment/Main Window/Perspective", which names the current
        // perspective, passes because it lacks the "/Perspectives/" part.
        QVERIFY2(!key.contains(QLatin1String("/Perspectives/")), qPrintable(key));
    }
    // Both flags are shared by the whole program. Left set after a switch, they would still be in
    // force when the user hides a window, as the next step does.
    QVERIFY(!WindowGroups::applyingPerspective);
    QVERIFY(!AmbrelToolBar::suppressVisibilityRecording);
    // What the user does afterwards is recorded for the perspective it is done in.
    auto *output = m_window->outputWindow();
    WindowGroup::groupOf(output)->hideWidget(output);
    // The same window is asked about twice: hiding it in Standard must be stored as "Hide" there
    // and leave "Show" for Debug. The placement is worked out for each perspective because it is
    // part of how the property is found.
    QCOMPARE(perspectiveStateProperty("Standard",
                                      output->windowTitle(),
                                      PerspectiveController::placement(output, "Standard"))
                     ->value(),
             QStringLiteral("Hide"));
    QCOMPARE(perspectiveStateProperty("Debug",
                                      output->windowTitle(),
                                      PerspectiveController::placement(output, "Debug"))
                     ->value(),
             QStringLiteral("Show"));
}

void tst_WindowPerspectives::aRestartBringsBackWhatTheUserChanged()
{
    m_window->setPerspective(QStringLiteral("Debug"));
    // The user moves the output to the left, hides the tool bar and resizes the columns.
    WindowGroup *left = m_window->dockSite(QStringLiteral("Left"));
    // Docking a window in another group moves it there. With the Active state it also becomes that
    // group's current window, which the expected "dock Output -> Left Active" checks.
    left->dock(m_window->outputWindow(), WindowGroupState::Active);
    auto *toolBar = m_window->findChild<AmbrelToolBar *>(QStringLiteral("StandardToolbar"));
    QVERIFY(toolBar);
    toolBar->hide();
    // The tool bars' lines follow once the event loop has had its turn, as for a user.
    QApplication::processEvents();
    mainSplitter()->setSizes({350, 600, 250});
    // It closes the watches, which Debug shows active by default.
    QWidget *watches = WatchWindow::instance();
    QVERIFY(watches);
    WindowGroup::groupOf(watches)->hideWidget(watches);
    // Taken after the last change in Debug and before leaving it; both the switch back and the
    // restart are measured against this text.
    const QString debug = layoutText(*m_window);
    // These checks make sure the changes really took effect. Without them the later comparisons
    // could pass on a layout that was never altered.
    QVERIFY(debug.contains(QStringLiteral("dock Output -> Left Active")));
    QVERIFY(debug.contains(QStringLiteral("toolbar Standard hidden")));
    QVERIFY2(debug.contains(QStringLiteral("dock %1 -> Right Hide").arg(watches->windowTitle())),
             qPrintable(debug));
    m_window->setPerspective(QStringLiteral("Standard"));
    // And in Standard the explorer, shown active there by default.
    QWidget *explorer = ProjectWindow::instance();
    QVERIFY(explorer);
    WindowGroup::groupOf(explorer)->hideWidget(explorer);
    const QString standard = layoutText(*m_window);
    QVERIFY2(standard.contains(QStringLiteral("dock %1 -> Left Hide").arg(explorer->windowTitle())),
             qPrintable(standard));
    // Each perspective keeps its own: switching there and back hides neither in the other.
    m_window->setPerspective(QStringLiteral("Debug"));
    compareLayouts(layoutText(*m_window), debug);
    // Debug is current at this point, so the restarted window is expected to open in it.
    QVERIFY(m_window->close());
    m_window.reset();
    EnvironmentStartup::stop();

    startEnvironment();
    makeWindow();
    QCOMPARE(m_window->currentPerspective(), QStringLiteral("Debug"));
    compareLayouts(layoutText(*m_window), debug);
    // Standard was not the perspective the window reopened in, so this shows that the changes of a
    // perspective that wasn't on screen at closing survive as well.
    m_window->setPerspective(QStringLiteral("Standard"));
    compareLayouts(layoutText(*m_window), standard);
}

// Reset Layout puts the current perspective back as it first was, the splitters included, and
// keeps what the user changed in another perspective.
void tst_WindowPerspectives::resettingTheLayoutForgetsOnlyTheCurrentPerspective()
{
    // Taken before anything is changed; both perspectives are recorded in their first state, since
    // each is reset once in this test.
    const QString firstStandard = layoutText(*m_window);
    m_window->setPerspective(QStringLiteral("Debug"));
    const QString firstDebug = layoutText(*m_window);
    WindowGroup *left = m_window->dockSite(QStringLiteral("Left"));
    left->dock(m_window->outputWindow(), WindowGroupState::Active);
    const QString changedDebug = layoutText(*m_window);
    QVERIFY(changedDebug.contains(QStringLiteral("dock Output -> Left Active")));
    m_window->setPerspective(QStringLiteral("Standard"));
    auto *toolBar = m_window->findChild<AmbrelToolBar *>(QStringLiteral("StandardToolbar"));
    QVERIFY(toolBar);
    toolBar->hide();
    QWidget *explorer = ProjectWindow::instance();
    QVERIFY(explorer);
    WindowGroup::groupOf(explorer)->hideWidget(explorer);
    AmbrelSplitter *splitter = mainSplitter();
    QVERIFY(splitter);
    const QList<int> firstSizes = splitter->sizes();
    splitter->setSizes({400, 500, 250});
    // Puts the changes into the settings too, so the reset has to undo stored values and not just
    // what is on screen.
    m_window->saveSettings();
    // Makes sure there is something to reset; otherwise the comparison after the reset would pass
    // without it doing anything.
    QVERIFY(layoutText(*m_window) != firstStandard);

    // The first reset goes through the menu action, found by its object name. The one at the end
    // calls windowResetLayout() directly, so both ways in are covered.
    auto *reset = m_window->findChild<Q3Action *>(QStringLiteral("Reset Layout"));
    QVERIFY(reset);
    reset->activate();
    compareLayouts(layoutText(*m_window), firstStandard);
    // The sizes are compared separately with those read before the splitter was moved, since the
    // reset must bring back the columns as well as the docks.
    QCOMPARE(splitter->sizes(), firstSizes);
    // An index of -1 means the window is not among its group's open ones, as it was after
    // hideWidget().
    QVERIFY(WindowGroup::groupOf(explorer)->indexOfOpenWindow(explorer) != -1);
    // Switching away and back brings the reset layout, not the one before it.
    m_window->setPerspective(QStringLiteral("Debug"));
    compareLayouts(layoutText(*m_window), changedDebug);
    m_window->setPerspective(QStringLiteral("Standard"));
    compareLayouts(layoutText(*m_window), firstStandard);
    // Debug keeps the user's change until it is reset there.
    m_window->setPerspective(QStringLiteral("Debug"));
    // The first Debug layout is the one from before the output was moved left, so this reset must
    // also undo a change made several switches earlier.
    m_window->windowResetLayout();
    compareLayouts(layoutText(*m_window), firstDebug);
}

void tst_WindowPerspectives::aFailingDockWindowLeavesTheDisplayEnabled()
{
    auto *probe = new PerspectiveProbe(QStringLiteral("Failing Probe"));
    // Docked while the probe still answers normally; arming it comes afterwards so that the
    // exception arises in the switch to Debug.
    m_window->dockWindow(probe, QStringLiteral("Bottom"), WindowGroupState::Show);
    probe->failInDebug = true;
    QVERIFY_EXCEPTION_THROWN(m_window->setPerspective(QStringLiteral("Debug")), std::runtime_error);
    // A switch disables the display, may set a wait cursor and raises shared flags. Each must be
    // undone while the exception passes through, or the window would stay frozen or stop recording
    // the user's changes.
    QVERIFY(m_window->displayEnabled());
    QVERIFY(m_window->updatesEnabled());
    QVERIFY(!QGuiApplication::overrideCursor());
    QVERIFY(!WindowGroups::applyingPerspective);
    QVERIFY(!AmbrelToolBar::suppressVisibilityRecording);
    // Once the window works again, so do perspectives.
    probe->failInDebug = false;
    m_window->setPerspective(QStringLiteral("Welcome"));
    QCOMPARE(m_window->currentPerspective(), QStringLiteral("Welcome"));
    // Deleted while the window still exists. A widget takes itself out of its parent when it is
    // destroyed, so the window doesn't delete it a second time.
    delete probe;
}

void tst_WindowPerspectives::toggleDocksHidesThemAndFallsBackToWelcome()
{
    m_window->viewToggleDocks();
    QCOMPARE(m_window->currentPerspective(), QStringLiteral("Hide Docks"));
    const QString hidden = layoutText(*m_window);
    // In the layout text a dock's state ends its line. The leading space and the newline tie the
    // match to such a state, so other text containing the word doesn't count.
    QVERIFY(!hidden.contains(QStringLiteral(" Show\n")));
    QVERIFY(!hidden.contains(QStringLiteral(" Active\n")));
    // Hide Docks hides the docks: the tool bars stay, and the perspective buttons with them
    // where they were.
    QVERIFY(hidden.contains(QStringLiteral("toolbar Standard shown")));
    QVERIFY(hidden.contains(QStringLiteral("toolbar Perspectives shown")));
    // No solution and no debugging: back to Welcome.
    m_window->viewToggleDocks();
    QCOMPARE(m_window->currentPerspective(), QStringLiteral("Welcome"));
    QVERIFY(layoutText(*m_window).contains(QStringLiteral("toolbar Standard shown")));
    // State 3 stands for a debugged program that is stopped, as in the button test. The next two
    // toggles hide the docks and bring them back, and now the way back leads to Debug instead of
    // Welcome.
    m_window->setState(3);
    m_window->viewToggleDocks();
    m_window->viewToggleDocks();
    QCOMPARE(m_window->currentPerspective(), QStringLiteral("Debug"));
    // Returns to the state without a debugger, so that cleanup() doesn't destroy the window in the
    // middle of a debugging session.
    m_window->setState(0);
}

void tst_WindowPerspectives::mirroringSwapsLeftAndRightButNotEditors()
{
    auto *probe = new PerspectiveProbe(QStringLiteral("Mirrored Probe"));
    auto *editorProbe = new PerspectiveProbe(QStringLiteral("Editor Probe"));
    m_window->dockWindow(probe, QStringLiteral("Left"), WindowGroupState::Show);
    // The name of this group contains "Right" too, so the test also shows that the swap goes by
    // the group as a whole and not by part of its name.
    m_window->dockWindow(editorProbe, QStringLiteral("EditRight"), WindowGroupState::Show);
    m_window->reverseLayout();
    QCOMPARE(WindowGroup::groupOf(probe)->objectName(), QStringLiteral("Right"));
    QCOMPARE(WindowGroup::groupOf(editorProbe)->objectName(), QStringLiteral("EditRight"));
    // Moving to the other side must not close the window: it was docked with Show and has to be
    // open in its new group.
    QVERIFY(WindowGroup::groupOf(probe)->indexOfOpenWindow(probe) != -1);
    // Recorded for the perspective: the mirrored layout is the current one.
    QCOMPARE(dockSiteHostProperty("Standard", probe->windowTitle(), "*Bottom")->value(),
             QStringLiteral("Right"));
    // Mirroring twice is expected to lead back to the start, so the probe returns to the left.
    m_window->reverseLayout();
    QCOMPARE(WindowGroup::groupOf(probe)->objectName(), QStringLiteral("Left"));
    delete probe;
    delete editorProbe;
}

void tst_WindowPerspectives::restoringWindowSettingsRemovesThemAndRestarts()
{
    m_window->setPerspective(QStringLiteral("Debug"));
    auto *output = m_window->outputWindow();
    WindowGroup::groupOf(output)->hideWidget(output);
    // The test reads the store directly below, so the hidden state and the current perspective
    // have to be written to it first.
    m_window->saveSettings();
    // Store 1 holds the window layout; the environment options cleared by the next test are in
    // store 0.
    SettingsFile *store = environmentSettings->store(1);
    const QString stateKey = QStringLiteral("Environment/Output/Perspectives/Debug/State");
    QCOMPARE(store->value(stateKey), QStringLiteral("Hide"));
    QCOMPARE(store->value(QStringLiteral("Environment/Main Window/Perspective")),
             QStringLiteral("Debug"));
    // An unrelated value in the same store. It must outlast the reset, which shows that the layout
    // keys are removed one by one and the store isn't simply emptied.
    store->setValue(QStringLiteral("Environment/Kept/Value"), QStringLiteral("1"));

    {
        // Declined: nothing happens.
        BoxAnswerer answerer({QStringLiteral("&No")});
        // This answerer lives in a block of its own, so it is gone before the one for the accepted
        // case is made.
        m_window->restoreDefaultWindowSettingsClicked();
        QCOMPARE(answerer.headings, QStringList({"Restoring Default Window Settings"}));
        QVERIFY(!m_window->restartRequested());
        QCOMPARE(store->value(stateKey), QStringLiteral("Hide"));
    }
    // Two answers, because accepting leads to two boxes: the question itself and then the notice
    // about restarting.
    BoxAnswerer answerer({QStringLiteral("&Yes"), QStringLiteral("OK")});
    m_window->restoreDefaultWindowSettingsClicked();
    takeUpTheQuit();
    // value() returns an empty string for a missing entry, so if a box never appeared the
    // comparison fails instead of reading past the end of the list.
    QCOMPARE(answerer.headings.value(0), QStringLiteral("Restoring Default Window Settings"));
    QVERIFY(answerer.messages.value(0).contains(
            QStringLiteral("All window settings will be reset to their default value.")));
    QVERIFY(answerer.headings.value(1).startsWith(QStringLiteral("Restarting ")));
    QVERIFY(m_window->restartRequested());
    // The fallback "gone" tells a removed key from one that is still there with an empty value.
    QCOMPARE(store->value(stateKey, QStringLiteral("gone")), QStringLiteral("gone"));
    QCOMPARE(store->value(QStringLiteral("Environment/Main Window/Perspective"),
                          QStringLiteral("gone")),
             QStringLiteral("gone"));
    QCOMPARE(store->value(QStringLiteral("Environment/Kept/Value")), QStringLiteral("1"));

    // The restart: the window opens as it does the first time.
    m_window.reset();
    EnvironmentStartup::stop();
    startEnvironment();
    makeWindow();
    QCOMPARE(m_window->currentPerspective(), QStringLiteral("Standard"));
    m_window->setPerspective(QStringLiteral("Debug"));
    QVERIFY(layoutText(*m_window).contains(QStringLiteral("dock Output -> Bottom ")));
}

void tst_WindowPerspectives::restoringEnvironmentOptionsClearsThemAndRestarts()
{
    SettingsFile *options = environmentSettings->store(0);
    options->setValue(QStringLiteral("Environment/Some/Option"), QStringLiteral("7"));
    BoxAnswerer answerer({QStringLiteral("&Yes"), QStringLiteral("OK")});
    m_window->restoreDefaultEnvironmentSettingsClicked();
    takeUpTheQuit();
    QCOMPARE(answerer.headings.value(0), QStringLiteral("Restoring Default Environment Options"));
    QVERIFY(answerer.messages.value(0).contains(
            QStringLiteral("All environment options will be reset to their default value.")));
    QVERIFY(answerer.headings.value(1).startsWith(QStringLiteral("Restarting ")));
    QVERIFY(m_window->restartRequested());
    // The store is asked for again instead of being read through the earlier pointer, so the check
    // holds even if clearing the options put another object in its place.
    QCOMPARE(environmentSettings->store(0)->value(QStringLiteral("Environment/Some/Option"),
                                                  QStringLiteral("gone")),
             QStringLiteral("gone"));
}

void tst_WindowPerspectives::aDamagedLayoutKeepsWhatCanBeRead()
{
    // The window from init() has already read its settings. Both it and the environment have to
    // go, and the values be edited before the next window is made, for the damaged ones to be read
    // at opening.
    m_window.reset();
    EnvironmentStartup::stop();
    startEnvironment();
    // As a hand-edited settings file could leave them.
    SettingsFile *store = environmentSettings->store(1);
    // No perspective has this name, so the window is expected to fall back to Standard.
    store->setValue(QStringLiteral("Environment/Main Window/Perspective"), QStringLiteral("Gone"));
    // Three kinds of damage in one list: a negative size, a number beyond the 2147483647 a 32-bit
    // int can hold, and text that isn't a number.
    store->setValue(QStringLiteral("Environment/AmbrelWindow/Splitters/main-splitter/Standard"),
                    QStringLiteral("-300,99999999999,x"));
    // A single size, which is too few for a splitter with several parts.
    store->setValue(QStringLiteral("Environment/AmbrelWindow/Splitters/centre-splitter/Standard"),
                    QStringLiteral("500"));
    store->setValue(QStringLiteral("Environment/Output/Perspectives/Standard/Dock Site Host"),
                    QStringLiteral("LeftTop"));
    store->setValue(QStringLiteral("Environment/Output/Perspectives/Standard/State"),
                    QStringLiteral("Sideways"));
    // The outline's entries are well formed. They stand beside the broken ones to show that one
    // bad entry doesn't cost the others.
    store->setValue(QStringLiteral("Environment/Outline/Perspectives/Standard/Dock Site Host"),
                    QStringLiteral("Left"));
    store->setValue(QStringLiteral("Environment/Outline/Perspectives/Standard/State"),
                    QStringLiteral("Show"));
    makeWindow();
    QCOMPARE(m_window->currentPerspective(), QStringLiteral("Standard"));
    const QString layout = layoutText(*m_window);
    // The output keeps its default place; the outline keeps what was remembered.
    QVERIFY2(layout.contains(QStringLiteral("dock Output -> Bottom Active")), qPrintable(layout));
    QVERIFY2(layout.contains(QStringLiteral("dock Outline -> Left Show")), qPrintable(layout));
    for (AmbrelSplitter *splitter : m_window->findChildren<AmbrelSplitter *>()) {
        if (splitter->objectName() == QLatin1String("editor-splitter"))
            continue;
        // A size of 0 would mean a part of the window squeezed out of sight, which is what the
        // broken lists above must not lead to.
        for (int size : splitter->sizes())
            QVERIFY2(size > 0, qPrintable(splitter->objectName()));
    }
}

void tst_WindowPerspectives::perspectiveButtonsShowTheDashboardStepAndStop()
{
    m_window.reset();
    AmbrelWindow::Options windowOptions;
    windowOptions.guiDescriptionFile
            = QStringLiteral(PROJECT_SOURCE_DIR "/src/mainwindow/mainwindow.xml");
    windowOptions.crashTests = false;
    // m_window takes ownership on the next line. The plain pointer keeps the derived type, which
    // is needed to read the counters.
    auto *window = new DebuggingWindow(windowOptions);
    m_window.reset(window);
    window->resize(1200, 800);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    // Step over (372) and stop (369) are enabled while a debugged program is stopped.
    AmbrelAction stop(nullptr, "Test Stop");
    AmbrelAction step(nullptr, "Test Step");
    // The table is shared by the whole program and here holds pointers to two local actions. It is
    // cleared at the end of the test, before they go out of scope.
    actionTable().insert(369, &stop);
    actionTable().insert(372, &step);
    // Set after the actions are in the table, because changing the state is what enables or
    // disables them, as the checks after setState(0) show.
    window->setState(3);

    auto *dashboard = new PerspectiveProbe(QStringLiteral("Dashboard Probe"));
    dashboard->setObjectName(QStringLiteral("dashboard"));
    dashboard->placementText = QStringLiteral("Edit");
    // Docked hidden, so the dashboard can only become the editor group's current window through
    // the click on Welcome.
    window->dockWindow(dashboard, QStringLiteral("Edit"), WindowGroupState::Hide);

    window->perspectiveButtons.value("Welcome")->click();
    QCOMPARE(window->currentPerspective(), QStringLiteral("Welcome"));
    QCOMPARE(window->editorGroup()->currentWindow(), dashboard);
    // Again from Welcome: the dashboard comes back all the same.
    window->editorGroup()->hideWidget(dashboard);
    window->perspectiveButtons.value("Welcome")->click();
    QCOMPARE(window->editorGroup()->currentWindow(), dashboard);
    QVERIFY(window->perspectiveButtons.value("Welcome")->isChecked());

    window->perspectiveButtons.value("Debug")->click();
    // The click that switches from Welcome to Debug steps once. The next one, already in Debug,
    // must leave the count at 1.
    QCOMPARE(window->steps, 1);
    window->perspectiveButtons.value("Debug")->click();
    QCOMPARE(window->steps, 1);
    window->perspectiveButtons.value("Standard")->click();
    // Stop behaves differently from step: the click that switches to Standard counts 1, and a
    // further click in Standard counts 2.
    QCOMPARE(window->stops, 1);
    window->perspectiveButtons.value("Standard")->click();
    QCOMPARE(window->stops, 2);
    // Without a running debugger neither command runs.
    window->setState(0);
    QVERIFY(!stop.isEnabled());
    QVERIFY(!step.isEnabled());
    // The perspectives still change with these clicks, but both totals must stay where they were,
    // at 1 and 2.
    window->perspectiveButtons.value("Debug")->click();
    window->perspectiveButtons.value("Standard")->click();
    QCOMPARE(window->steps, 1);
    QCOMPARE(window->stops, 2);
    // Has to come before the end of the function, where stop and step are destroyed and the table
    // would be left with dangling pointers.
    actionTable().clear();
    delete dashboard;
}

// The generated main() needs no more than the class declaration, so it can stand here with further
// test methods defined below it.
QTEST_MAIN(tst_WindowPerspectives)
void tst_WindowPerspectives::everyPerspectiveFitsTheScreen_data()
{
    // The test takes its limits from the width. A group must be at least 170 pixels wide at 1024
    // and 266 at 1600, and the watch's group 307 and 480.
    QTest::addColumn<QSize>("screen");
    QTest::newRow("1024x700") << QSize(1024, 700);
    QTest::newRow("1600x1000") << QSize(1600, 1000);
}

// Each group a perspective shows has room for its window and shows its current window's
// button whole; the debugger's watch on the right has room for its four columns.
void tst_WindowPerspectives::everyPerspectiveFitsTheScreen()
{
    QFETCH(QSize, screen);
    m_window->resize(screen);
    auto *perspectiveButton = m_window->findChild<QAbstractButton *>("perspective-Standard");
    QVERIFY(perspectiveButton);
    QList<int> buttonPlaces;
    for (const char *perspective : {"Welcome", "Standard", "Debug"}) {
        m_window->setPerspective(QString::fromLatin1(perspective));
        // Lets the pending layout work run, so the positions and sizes read next are the ones the
        // user would see.
        QApplication::processEvents();
        // The perspective buttons stay in place as the tool bars of a perspective come and go.
        buttonPlaces << perspectiveButton->mapTo(m_window.get(), QPoint()).x();
        // The list's first entry is the button's position in Welcome and the last the one just
        // added, so each perspective is compared with Welcome.
        QVERIFY2(buttonPlaces.first() == buttonPlaces.last(), perspective);
        for (WindowGroup *group : WindowGroup::all()) {
            // A hidden group, or one without a current window, takes no part in what the user
            // sees, so its size says nothing.
            if (!group->isVisible() || !group->currentWindow())
                continue;
            const QString where
                    = QStringLiteral("%1 %2").arg(QLatin1String(perspective), group->objectName());
            QVERIFY2(group->width() >= screen.width() / 6, qPrintable(where));
            QVERIFY2(group->height() >= 150, qPrintable(where));
            // A group may have no button for its current window; the check applies where there is
            // one.
            if (QWidget *button = group->buttonOf(group->currentWindow()))
                QVERIFY2(button->isVisible() && button->width() >= button->sizeHint().width(),
                         qPrintable(where));
        }
    }
    auto *watch = m_window->findChild<WatchWindow *>();
    QVERIFY(watch);
    // The loop ended in Debug, the perspective that shows the watch, so its group is expected to
    // be visible here.
    WindowGroup *right = WindowGroup::groupOf(watch);
    QVERIFY(right && right->isVisible());
    QVERIFY2(right->width() >= screen.width() * 3 / 10,
             qPrintable(QString::number(right->width())));
    // Each of its columns in view, the type column too.
    m_window->setPerspective(QStringLiteral("Debug"));
    m_window->showWindow(watch);
    QApplication::processEvents();
    WatchVariableView *view = watch->watchView();
    for (int column = 0; column < view->columns(); ++column) {
        // A column of width 0 is hidden and has no edge to check.
        if (view->columnWidth(column) == 0)
            continue;
        const int end = view->header()->sectionPos(column) + view->columnWidth(column);
        // One pixel of tolerance: a column that starts at 300 and is 100 wide ends at 400, which
        // passes with a viewport of 399 or more.
        QVERIFY2(end <= view->viewport()->width() + 1,
                 qPrintable(QStringLiteral("column %1 ends at %2 of %3")
                                    .arg(column)
                                    .arg(end)
                                    .arg(view->viewport()->width())));
    }
    // The loop passes over columns of width 0, so without this check column 4 could be hidden and
    // go unnoticed.
    QVERIFY(view->columnWidth(4) > 0);

    // The find window under the editor shows ten lines of results, and the editor keeps
    // half the height.
    m_window->setPerspective(QStringLiteral("Standard"));
    auto *find = m_window->findChild<FindWindow *>(QStringLiteral("find-window"));
    QVERIFY(find);
    m_window->showWindow(find);
    QApplication::processEvents();
    WindowGroup *bottom = WindowGroup::groupOf(find);
    QVERIFY(bottom && bottom->isVisible() && bottom->parentWidget());
    const int lineSpacing = find->fontMetrics().lineSpacing();
    // Whole lines, since the division rounds down: with lines of 17 pixels a height of 170 gives
    // 10 and passes, while 169 gives 9 and fails.
    const int lines = find->log()->height() / lineSpacing;
    QVERIFY2(lines >= 10, qPrintable(QString::number(lines)));
    // With the desktop's fonts (lines of 17 pixels at most; the test platform's are taller).
    if (lineSpacing <= 17) {
        // Four pixels of tolerance: with a parent 800 high the group may take up to 404.
        QVERIFY2(bottom->height() <= bottom->parentWidget()->height() / 2 + 4,
                 qPrintable(QStringLiteral("%1 of %2")
                                    .arg(bottom->height())
                                    .arg(bottom->parentWidget()->height())));
    }
}

namespace {

// The layout, the groups' open windows in the order of their buttons, the View menu's entries
// and the keys the window holds.
QStringList windowText(AmbrelWindow &window)
{
    QStringList text{layoutText(window)};
    // The layout text doesn't give the order of the buttons within a group, so each group's open
    // windows are added as one line, such as "Bottom: Output, Threads".
    for (WindowGroup *group : window.perspectiveController().groups) {
        QStringList open;
        for (QWidget *shown : group->state().openWindows())
            open << shown->windowTitle();
        text << group->objectName() + QStringLiteral(": ") + open.join(QStringLiteral(", "));
    }
    // Without a View menu this part is left out of the text, and a comparison with a text that has
    // it then fails.
    auto *view = window.menuBar()->findChild<QMenu *>(QStringLiteral("ViewMenu"));
    if (view) {
        for (QAction *kind : view->actions()) {
            if (!kind->menu())
                continue;
            // The submenus bring their entries up to date when about to show. For some kinds this
            // also makes windows that were put off, so calling windowText() can itself complete
            // the window. Read dockWindowNames() first to learn what has been made.
            emit kind->menu()->aboutToShow();
            for (QAction *entry : kind->menu()->actions())
                text << kind->text() + QStringLiteral(" > ") + entry->text()
                                + (entry->isChecked() ? QStringLiteral(" (on)") : QString());
        }
    }
    // These are the actions added to the window itself; the line includes the shortcut, so a key
    // that is lost or changed shows up in the comparison.
    for (QAction *held : window.actions())
        text << QStringLiteral("key ") + held->text() + QLatin1Char(' ')
                        + held->shortcut().toString();
    return text;
}

// Reads the controller's list without opening a menu, so unlike windowText() it can tell which
// windows exist without causing more to be made. The order is kept, so comparing two results also
// compares the order of the windows.
QStringList dockWindowNames(const AmbrelWindow &window)
{
    QStringList names;
    for (const QPointer<QWidget> &dock : window.perspectiveController().dockWindows)
        names << dock->objectName();
    return names;
}

// The window's dock windows of the names, with their captions and their places in the
// perspective.
QList<NamedWindow> namedWindows(const AmbrelWindow &window,
                                std::initializer_list<const char *> names,
                                const QString &perspective)
{
    QList<NamedWindow> windows;
    for (const char *name : names) {
        // A name that isn't found is left out without complaint, so callers compare the size of
        // the result with the number of names. Texts are stored instead of pointers because the
        // widgets don't survive a restart.
        if (auto *dock = window.findChild<QWidget *>(QLatin1String(name)))
            windows.append({dock->objectName(),
                            dock->windowTitle(),
                            PerspectiveController::placement(dock, perspective)});
    }
    return windows;
}

// Opens the View menu's submenu of a kind of windows, by its title without the mnemonic.
void openViewSubmenu(AmbrelWindow &window, const QString &title)
{
    auto *view = window.menuBar()->findChild<QMenu *>(QStringLiteral("ViewMenu"));
    QVERIFY(view);
    for (QAction *kind : view->actions()) {
        // The ampersand marks the mnemonic in a menu title, so "&Output Windows" matches "Output
        // Windows". If no title matches, nothing happens.
        if (kind->menu() && QString(kind->text()).remove(QLatin1Char('&')) == title)
            emit kind->menu()->aboutToShow();
    }
}

} // namespace

// The debugger's windows, hidden by the perspective the window opens in, are made after it
// shows: then they are where, and as, they would have been, in the View menu and the groups,
// and the window's keys are the same.
void tst_WindowPerspectives::debuggingWindowsMadeLaterTakeTheirPlaces()
{
    // The window as it opens and as it turns to Debug, made whole.
    m_window->setPerspective(QStringLiteral("Debug"));
    // Both perspectives have now been visited, and Standard is current at closing, so it is the
    // one the next window opens in.
    m_window->setPerspective(QStringLiteral("Standard"));
    restart(false);
    if (QTest::currentTestFailed())
        return;
    // The reference for the rest of the test, taken from a window that had nothing put off: the
    // names first, then the text in each perspective.
    const QStringList all = dockWindowNames(*m_window);
    const QStringList standard = windowText(*m_window);
    m_window->setPerspective(QStringLiteral("Debug"));
    const QStringList debug = windowText(*m_window);
    m_window->setPerspective(QStringLiteral("Standard"));
    restart(true);
    if (QTest::currentTestFailed())
        return;
    // Starts with all the names and loses those that exist right after opening; what remains are
    // the windows put off until later.
    QStringList later = all;
    for (const QString &name : dockWindowNames(*m_window))
        later.removeOne(name);
    for (const char *name : {"locals-window", "Call Stack", "MemoryWindow", "FrameBufferWindow"})
        QVERIFY2(later.contains(QLatin1String(name)), qPrintable(later.join(QLatin1Char(','))));
    m_window->buildDeferredWindows();
    // The names are checked before this point because windowText() opens the submenus and could
    // make missing windows on its own.
    QCOMPARE(windowText(*m_window), standard);
    QCOMPARE(dockWindowNames(*m_window), all);
    // A second call must find nothing left to do; a window made twice would appear twice in the
    // names.
    m_window->buildDeferredWindows();
    QCOMPARE(dockWindowNames(*m_window), all);
    m_window->setPerspective(QStringLiteral("Debug"));
    QCOMPARE(windowText(*m_window), debug);
}

// Before then, whatever shows them makes them first: a perspective, the View menu, a layout
// command. A window the user put in view in the opening perspective is made with the window.
void tst_WindowPerspectives::debuggingWindowsAreMadeWhenWanted()
{
    const QStringList all = dockWindowNames(*m_window);
    const QList<NamedWindow> debugging = namedWindows(*m_window,
                                                      {"locals-window",
                                                       "Call Stack",
                                                       "Threads",
                                                       "Registers",
                                                       "MemoryWindow",
                                                       "Disassembly",
                                                       "Symbols",
                                                       "Call Graph",
                                                       "immediate-window",
                                                       "Execution Counts",
                                                       "Trace",
                                                       "FrameBufferWindow"},
                                                      QStringLiteral("Standard"));
    // Makes sure that none of the twelve names was misspelt or dropped, since a missing one would
    // quietly weaken the checks below.
    QCOMPARE(debugging.size(), 12);
    m_window->setPerspective(QStringLiteral("Debug"));
    const QString debug = layoutText(*m_window);
    m_window->setPerspective(QStringLiteral("Standard"));

    // Captures the test object and not the window, so that after each restart it looks at the new
    // window.
    const auto made = [this](const QString &name) {
        return dockWindowNames(*m_window).contains(name);
    };
    // Four separate ways to need the windows. Each is tried on a freshly started window, because
    // the first one used makes them for good.
    const std::function<void(AmbrelWindow &)> wants[] = {
            [](AmbrelWindow &window) { window.setPerspective(QStringLiteral("Debug")); },
            [](AmbrelWindow &window) {
                openViewSubmenu(window, QStringLiteral("Debugging Windows"));
            },
            [](AmbrelWindow &window) { window.windowResetLayout(); },
            [](AmbrelWindow &window) { window.reverseLayout(); },
    };
    for (const auto &want : wants) {
        restart(true);
        if (QTest::currentTestFailed())
            return;
        // The windows must be missing beforehand, or the checks after the action would prove
        // nothing.
        QVERIFY(!made(QStringLiteral("locals-window")));
        want(*m_window);
        for (const NamedWindow &window : debugging)
            QVERIFY2(made(window.name), qPrintable(window.name));
        // Compares the order as well as the names, so windows made on demand have to take the
        // places they have in a window made whole.
        QCOMPARE(dockWindowNames(*m_window), all);
        // The next start opens as this one did.
        m_window->setPerspective(QStringLiteral("Standard"));
        // Undoes what the action stored, such as the mirrored sides from reverseLayout(), before
        // the next restart closes this window and opens another from its settings.
        m_window->windowResetLayout();
    }
    restart(true);
    if (QTest::currentTestFailed())
        return;
    m_window->setPerspective(QStringLiteral("Debug"));
    // Compared with the Debug layout of the first window, so windows made by the switch itself
    // must end up in the same places and states.
    compareLayouts(layoutText(*m_window), debug);
    m_window->setPerspective(QStringLiteral("Standard"));

    madeWithTheWindowWhenInView(debugging, QStringLiteral("Standard"));
}

// A window of a kind made late that the user put in view in the opening perspective makes
// the whole kind with the window.
void tst_WindowPerspectives::madeWithTheWindowWhenInView(const QList<NamedWindow> &kind,
                                                         const QString &perspective)
{
    // One window of the kind is put in view at a time, to show that any of them is enough to have
    // the whole kind made at opening.
    for (const NamedWindow &window : kind) {
        // Written to the property while the old window still runs, so the setting is there when
        // the restarted one reads it.
        perspectiveStateProperty(perspective, window.caption, window.placement)
                ->setValue(QStringLiteral("Show"));
        restart(true);
        if (QTest::currentTestFailed())
            return;
        for (const NamedWindow &other : kind)
            QVERIFY2(dockWindowNames(*m_window).contains(other.name),
                     qPrintable(window.name + QStringLiteral(" in view, ") + other.name));
        // Hidden again before the next round, so that the next window is tested by itself and not
        // helped by this one.
        perspectiveStateProperty(perspective, window.caption, window.placement)
                ->setValue(QStringLiteral("Hide"));
    }
}

// The dashboard hides the outline, the source browser and the find, references and terminal
// windows too: they are made after the window shows, in their places, and before then by
// whatever needs them. One the user put in view there is made with the window.
void tst_WindowPerspectives::dashboardWindowsAreMadeLaterAndWhenWanted()
{
    const QString welcome = QString::fromLatin1(Perspectives::welcome);
    m_window->setPerspective(welcome);
    // Nothing is put off in this start, which gives the complete list of names and the complete
    // text to compare with.
    restart(false);
    if (QTest::currentTestFailed())
        return;
    const QStringList all = dockWindowNames(*m_window);
    const QStringList whole = windowText(*m_window);
    m_window->setPerspective(QStringLiteral("Standard"));
    const QStringList standard = windowText(*m_window);
    // Back to the dashboard's perspective, because each restart below opens in the one that was
    // current at closing.
    m_window->setPerspective(welcome);
    const QList<NamedWindow> late = namedWindows(*m_window,
                                                 {"outline-window",
                                                  "source-browser",
                                                  "find-window",
                                                  "references-window",
                                                  "terminal-emulator"},
                                                 welcome);
    // As with the debugger's windows, a name that was not found would otherwise drop out of the
    // checks unnoticed.
    QCOMPARE(late.size(), 5);
    const auto made = [this](const QString &name) {
        return dockWindowNames(*m_window).contains(name);
    };
    // The order matters: the loop below picks out entries 0 and 3 for further comparisons, so a
    // new entry belongs at the end.
    const std::function<void(AmbrelWindow &)> wants[] = {
            [](AmbrelWindow &window) { window.buildDeferredWindows(); },
            [](AmbrelWindow &window) { openViewSubmenu(window, QStringLiteral("Output Windows")); },
            [](AmbrelWindow &window) {
                FindParameters request;
                request.findText = QStringLiteral("main");
                // Starting a search needs the find window for its results, so it has to be made
                // first, and the others of its kind with it.
                window.startFind(request);
            },
            [](AmbrelWindow &window) { window.setPerspective(QStringLiteral("Standard")); },
    };
    for (const auto &want : wants) {
        restart(true);
        if (QTest::currentTestFailed())
            return;
        for (const NamedWindow &window : late)
            QVERIFY2(!made(window.name), qPrintable(window.name));
        want(*m_window);
        for (const NamedWindow &window : late)
            QVERIFY2(made(window.name), qPrintable(window.name));
        QCOMPARE(dockWindowNames(*m_window), all);
        // A std::function can't be compared with another, so the entry is recognised by its
        // address. That works because the loop takes the entries by reference. After
        // buildDeferredWindows() the window is still in Welcome and must match the one made whole.
        if (&want == &wants[0])
            QCOMPARE(windowText(*m_window), whole);
        // Entry 3 has switched to Standard, so its reference is the text taken in that
        // perspective. The other two entries are checked by name alone.
        if (&want == &wants[3])
            QCOMPARE(windowText(*m_window), standard);
        // Undoes the switch of the last entry, so that every restart, including those in the call
        // below, opens in Welcome.
        m_window->setPerspective(welcome);
    }
    madeWithTheWindowWhenInView(late, welcome);
}

#include "tst_windowperspectives.moc"
