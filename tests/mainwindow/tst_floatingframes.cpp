// Floating frames of dock sites on the assembled main window, offscreen: floating a window from
// its group's window menu and docking it back, the frames in each perspective, what a restart
// brings back, closing a frame, a solution load dropping the frames no perspective uses, damaged
// settings and restoring the default window settings.
#include "testregistry.h"
#include "windowtesting.h"

#include "../support/ambrelrun.h"
#include "../support/boxanswerer.h"

#include "foundation/settingsfile.h"
#include "mainwindow/ambrelwindow.h"
#include "mainwindow/perspectivecontroller.h"
#include "mainwindow/windows/hud.h"
#include "mainwindow/windows/windowgroup.h"
#include "properties/ambreldockwindow.h"
#include "properties/environmentsettings.h"
#include "properties/windowstate.h"
#include "startup/environmentstartup.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>

namespace {

// Goes through the registry in order and takes the first window with this title, stepping over
// null entries. Gives null when no title matches.
QWidget *dockWindowNamed(const QString &caption)
{
    for (QWidget *window : dockWindowRegistry()) {
        if (window && window->windowTitle() == caption)
            return window;
    }
    return nullptr;
}

// The window menu of the group as it is about to show.
QMenu *openedWindowMenu(WindowGroup *group)
{
    // Emits the signal through the meta-object, so whatever fills the menu on aboutToShow runs at
    // once without a menu popping up and waiting for input. The entries depend on where the
    // group's window is at that moment, so the tests call this again after each move.
    QMetaObject::invokeMethod(group->windowMenu(), "aboutToShow");
    return group->windowMenu();
}

// Compares the whole text with its ampersand, so "Float" would not find "&Float". Entries of
// submenus are not searched. Null means the entry is absent, which the tests use to show that an
// action is not offered.
QAction *entry(QMenu *menu, const QString &text)
{
    for (QAction *action : menu->actions()) {
        if (action->text() == text)
            return action;
    }
    return nullptr;
}

// Reads the host recorded for the given perspective, which need not be the current one, so a test
// can check Debug while Standard is showing. The window's title is part of what identifies the
// setting. For where the window is now, the tests ask WindowGroup::groupOf() instead.
QString hostIn(const QString &perspective, QWidget *window)
{
    return dockSiteHostProperty(perspective,
                                window->windowTitle(),
                                PerspectiveController::placement(window, perspective))
            ->value();
}

// The settings of the store whose names start so (those removed not counted).
QStringList storedNames(const SettingsFile *store, const QString &prefix)
{
    // A fallback that no real setting is expected to hold. The escape ends before the "g" because
    // that is no hex digit; a word starting with a to f would be read as part of the number.
    const QString gone = QStringLiteral("\x01gone");
    QStringList names;
    for (auto it = store->entries().cbegin(); it != store->entries().cend(); ++it) {
        // The entries can still list a name whose setting was removed. Asking for its value then
        // gives the fallback back, and the name is left out.
        if (it.key().startsWith(prefix) && store->value(it.key(), gone) != gone)
            names << it.key();
    }
    return names;
}

// Lets the frames' queued checks and deferred deletions run.
void settle()
{
    // The order matters: the queued checks run first, as they may themselves ask for a deletion.
    // The second call is needed because processEvents() does not by itself deliver deferred
    // deletions when no event loop is running.
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

// Qt Test calls init() and cleanup() around each test function, and around each data row, so a
// test starts with a new settings folder, a running environment and a shown main window. Tests
// that need a second run of the program call restart(), which keeps the folder.
class tst_FloatingFrames : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void floatFromTheWindowMenuAndDockBack();
    void aFrameShowsInThePerspectivesThatUseIt();
    void aRestartBringsTheFramesBack();
    void closingAFrameReturnsItsWindowsInEveryPerspective();
    void aSolutionLoadDropsTheFramesNoPerspectiveUses();
    void damagedFrameSettings_data();
    void damagedFrameSettings();
    void restoringWindowSettingsForgetsTheFrames();

private:
    void startEnvironment();
    void makeWindow();
    void restart();
    HUD *frame(const QString &name) const;

    // Holds the settings. It outlives restart(), which is how the second run finds what the first
    // one wrote.
    std::unique_ptr<QTemporaryDir> m_folder;
    // Destroyed before the environment is stopped, in cleanup() as well as in restart().
    std::unique_ptr<AmbrelWindow> m_window;
};

// Uses the same folder each time within a test, so an environment started again reads the settings
// left by the one before.
void tst_FloatingFrames::startEnvironment()
{
    startEnvironmentIn(m_folder->path(), true);
}

void tst_FloatingFrames::makeWindow()
{
    m_window = showMainWindow();
    QVERIFY(m_window);
}

// Ends the program's run and begins another on the same folder: close, destroy the window, stop
// the environment, then start both anew. Every window, group or frame pointer taken before the
// call is dangling afterwards and has to be looked up again.
void tst_FloatingFrames::restart()
{
    // close() returns false if the window turns the close down, so this also checks that nothing
    // kept it open.
    QVERIFY(m_window->close());
    m_window.reset();
    settle();
    // Has to follow settle(), as frames may still be waiting for their deferred deletion. A frame
    // left over here would mix with those the next run creates.
    QVERIFY(HUD::all().isEmpty());
    EnvironmentStartup::stop();
    startEnvironment();
    makeWindow();
}

// Searches the frames of the present main window by name, hidden ones included, so a result does
// not mean that the frame is in view. Null when there is no such frame.
HUD *tst_FloatingFrames::frame(const QString &name) const
{
    for (HUD *hud : HUD::framesOf(m_window.get())) {
        if (hud->name() == name)
            return hud;
    }
    return nullptr;
}

void tst_FloatingFrames::init()
{
    // A new folder for each test keeps frames and settings of one test out of the next, so the
    // first window floated lands in "HUD 1".
    m_folder = std::make_unique<QTemporaryDir>();
    QVERIFY(m_folder->isValid());
    startEnvironment();
    makeWindow();
}

void tst_FloatingFrames::cleanup()
{
    // Takes things down in the reverse order of init(): the window while its environment still
    // runs, then its deferred deletions, then the environment, and the folder last, once nothing
    // uses it.
    m_window.reset();
    settle();
    EnvironmentStartup::stop();
    m_folder.reset();
}

void tst_FloatingFrames::floatFromTheWindowMenuAndDockBack()
{
    QWidget *output = m_window->outputWindow();
    WindowGroup *bottom = m_window->dockSite(QStringLiteral("Bottom"));
    QVERIFY(bottom);
    // Brings the output forward first, as the menu's entries act on the group's current window.
    bottom->showWidget(output);
    QMenu *menu = openedWindowMenu(bottom);
    // In the main window: no frame to float into yet, nothing to dock back.
    QVERIFY(!entry(menu, QStringLiteral("Float &In")));
    QVERIFY(!entry(menu, QStringLiteral("Dock in &Main Window")));
    QAction *floating = entry(menu, QStringLiteral("&Float"));
    QVERIFY(floating);
    floating->trigger();

    HUD *hud = frame(QStringLiteral("HUD 1"));
    QVERIFY(hud);
    QVERIFY(hud->isVisible());
    // The frame is a top-level window although it has a parent; the parent ties its lifetime to
    // the main window.
    QVERIFY(hud->isWindow());
    QCOMPARE(hud->parentWidget(), m_window.get());
    // A frame's group is named by the frame's name and the part, here "HUD 1" and "Top". The same
    // text is recorded as the window's host.
    QCOMPARE(WindowGroup::groupOf(output)->objectName(), QStringLiteral("HUD 1 Top"));
    QCOMPARE(WindowGroup::groupOf(output)->currentWindow(), output);
    QVERIFY(output->isVisible());
    // Recorded for the perspective it was done in, and only there.
    QCOMPARE(hostIn(QStringLiteral("Standard"), output), QStringLiteral("HUD 1 Top"));
    QCOMPARE(hostIn(QStringLiteral("Debug"), output), QStringLiteral("Bottom"));
    // This property tells whether the frame is shown in a perspective. It is kept apart from the
    // hosts of the windows, so both are checked.
    QVERIFY(hud->perspectiveProperty(QStringLiteral("Standard"))->toBool());
    QVERIFY(!hud->perspectiveProperty(QStringLiteral("Debug"))->toBool());
    QVERIFY(layoutText(*m_window, false).contains(QStringLiteral("hud HUD 1 shown")));

    // From the frame's group: into another of its groups, or another frame.
    WindowGroup *top = hud->groups().at(0);
    menu = openedWindowMenu(top);
    QAction *into = entry(menu, QStringLiteral("Float &In"));
    QVERIFY(into && into->menu());
    QStringList targets;
    for (QAction *target : into->menu()->actions())
        targets << target->text();
    // The group the window is in already, "HUD 1 Top", is not offered. With no second frame, the
    // two other groups are the whole list.
    QCOMPARE(targets, QStringList({"HUD 1 Middle", "HUD 1 Bottom"}));
    // Each of the frame's entries has a letter of its own in the menu.
    QStringList letters;
    // Collects the letter after the first ampersand of each entry: "Float &In" gives "i", "Dock in
    // &Main Window" gives "m". Entries without an ampersand add nothing.
    for (QAction *action : menu->actions()) {
        const int amp = action->text().indexOf(QLatin1Char('&'));
        if (amp >= 0)
            letters << action->text().mid(amp + 1, 1).toLower();
    }
    for (const QString &letter : {QStringLiteral("f"), QStringLiteral("i"), QStringLiteral("m")})
        QCOMPARE(letters.count(letter), 1);
    // The first target is "HUD 1 Middle", which is the frame's group at index 1.
    into->menu()->actions().at(0)->trigger();
    QCOMPARE(WindowGroup::groupOf(output), hud->groups().at(1));
    // The check whether the frame still holds a window is queued. Without letting it run, the next
    // lines would pass even if the move hid the frame.
    settle();
    // Moving between the frame's own groups leaves it in view.
    QVERIFY(hud->isVisible());
    QVERIFY(hud->perspectiveProperty(QStringLiteral("Standard"))->toBool());

    // Back into the main window: to its default group, and the emptied frame goes out of view.
    menu = openedWindowMenu(hud->groups().at(1));
    // This entry was missing while the window was docked; it is offered now that the menu belongs
    // to a frame's group.
    QAction *back = entry(menu, QStringLiteral("Dock in &Main Window"));
    QVERIFY(back);
    back->trigger();
    QCOMPARE(WindowGroup::groupOf(output), bottom);
    QCOMPARE(bottom->currentWindow(), output);
    QCOMPARE(hostIn(QStringLiteral("Standard"), output), QStringLiteral("Bottom"));
    // The window has moved already, but the emptied frame is put out of view by a queued check, so
    // visibility can be tested after this call and not before.
    settle();
    QVERIFY(!hud->isVisible());
    QVERIFY(!hud->perspectiveProperty(QStringLiteral("Standard"))->toBool());

    // An editor does not float: it is no dock window.
    QVERIFY(!entry(openedWindowMenu(m_window->editorGroup()), QStringLiteral("&Float")));
}

void tst_FloatingFrames::aFrameShowsInThePerspectivesThatUseIt()
{
    QWidget *output = m_window->outputWindow();
    // The references come forward in the bottom group as the output leaves it.
    QWidget *references = dockWindowNamed(QStringLiteral("References"));
    QVERIFY(references);
    // The references are shown first and the output second, so that the output is the current
    // window at the moment it is floated.
    WindowGroup::groupOf(references)->showWidget(references);
    WindowGroup::groupOf(output)->showWidget(output);
    // With null for the group a new frame is made. Passing a group puts the window into that
    // group's frame, as further down.
    HUD::floatWindow(output, nullptr);
    HUD *hud = frame(QStringLiteral("HUD 1"));
    QVERIFY(hud);
    const QString standard = layoutText(*m_window, false);
    QVERIFY2(standard.contains(QStringLiteral("dock Output -> HUD 1 Top Active")),
             qPrintable(standard));

    // Set up after the floating, whose own changes are meant to be recorded, so that it sees just
    // those made by switching perspectives.
    QSignalSpy changes(environmentSettings, &EnvironmentSettings::settingChanged);
    m_window->setPerspective(QStringLiteral("Debug"));
    QVERIFY(!hud->isVisible());
    const QString debug = layoutText(*m_window, false);
    // The blank after "Bottom" makes sure the host's name ends there.
    QVERIFY2(debug.contains(QStringLiteral("dock Output -> Bottom ")), qPrintable(debug));
    QVERIFY(debug.contains(QStringLiteral("hud HUD 1 hidden")));
    m_window->setPerspective(QStringLiteral("Standard"));
    settle();
    QVERIFY(hud->isVisible());
    // Compares the whole layout with the one taken before the switch, so a change to any listed
    // window or frame shows up, not just one to the output.
    compareLayouts(layoutText(*m_window, false), standard);
    // Switching records nothing of the frame or its windows.
    for (const QList<QVariant> &change : qAsConst(changes)) {
        // The first argument of the signal is the setting's name. Other settings may change during
        // a switch; those under a perspective may not.
        const QString key = change.at(0).toString();
        QVERIFY2(!key.contains(QLatin1String("/Perspectives/")), qPrintable(key));
    }

    // Floated in Debug as well, into the same frame: shown there from now on.
    m_window->setPerspective(QStringLiteral("Debug"));
    // Index 2 is the frame's bottom group, while Standard has the output in its top one. The frame
    // is shared, but each perspective keeps its own group for the window.
    HUD::floatWindow(output, hud->groups().at(2));
    QVERIFY(hud->isVisible());
    QVERIFY(hud->perspectiveProperty(QStringLiteral("Debug"))->toBool());
    // Welcome has not used the frame, so it goes out of view, and going back to Debug has to bring
    // it and the output's group back.
    m_window->setPerspective(QStringLiteral("Welcome"));
    QVERIFY(!hud->isVisible());
    m_window->setPerspective(QStringLiteral("Debug"));
    QVERIFY(hud->isVisible());
    QCOMPARE(WindowGroup::groupOf(output), hud->groups().at(2));
}

void tst_FloatingFrames::aRestartBringsTheFramesBack()
{
    QWidget *output = m_window->outputWindow();
    QWidget *outline = dockWindowNamed(QStringLiteral("Outline"));
    QWidget *references = dockWindowNamed(QStringLiteral("References"));
    QVERIFY(outline && references);
    WindowGroup::groupOf(references)->showWidget(references);
    WindowGroup::groupOf(output)->showWidget(output);
    HUD::floatWindow(output, nullptr);
    HUD *first = frame(QStringLiteral("HUD 1"));
    QVERIFY(first);
    // A second window in the same frame, in its middle group, so the restart has to restore more
    // than one group.
    HUD::floatWindow(outline, first->groups().at(1));
    // Moved away from the place it was given, so that finding the same geometry after the restart
    // shows it was read from the settings.
    first->move(first->pos() + QPoint(-40, 30));
    const QRect where = first->geometry();
    const QString standard = layoutText(*m_window, false);
    m_window->setPerspective(QStringLiteral("Debug"));
    // Null makes a further frame, "HUD 2", although "HUD 1" exists and is hidden in this
    // perspective.
    HUD::floatWindow(references, nullptr);
    QVERIFY(frame(QStringLiteral("HUD 2")));
    const QRect second = frame(QStringLiteral("HUD 2"))->geometry();
    const QString debug = layoutText(*m_window, false);
    QVERIFY2(debug.contains(QStringLiteral("dock References -> HUD 2 Top Active")),
             qPrintable(debug));
    // Frames are listed one to a line in the order of their numbers, whether shown or hidden.
    QVERIFY(debug.contains(QStringLiteral("hud HUD 1 hidden\nhud HUD 2 shown")));

    restart();
    // The program was closed in Debug, so it has to come up there. The layout compared below is
    // the one taken in Debug.
    QCOMPARE(m_window->currentPerspective(), QStringLiteral("Debug"));
    QVERIFY(frame(QStringLiteral("HUD 2")));
    QCOMPARE(frame(QStringLiteral("HUD 2"))->geometry(), second);
    QVERIFY(frame(QStringLiteral("HUD 1")) && frame(QStringLiteral("HUD 2")));
    compareLayouts(layoutText(*m_window, false), debug);
    QVERIFY(frame(QStringLiteral("HUD 2"))->isVisible());
    m_window->setPerspective(QStringLiteral("Standard"));
    // The frame made in Debug is not shown in Standard.
    compareLayouts(layoutText(*m_window, false), standard + QStringLiteral("\nhud HUD 2 hidden"));
    QVERIFY(frame(QStringLiteral("HUD 1"))->isVisible());
    // This frame was hidden when the program closed, and its moved position still has to survive.
    QCOMPARE(frame(QStringLiteral("HUD 1"))->geometry(), where);
}

void tst_FloatingFrames::closingAFrameReturnsItsWindowsInEveryPerspective()
{
    QWidget *output = m_window->outputWindow();
    QWidget *outline = dockWindowNamed(QStringLiteral("Outline"));
    QVERIFY(outline);
    HUD::floatWindow(output, nullptr);
    // A QPointer turns null when the frame is deleted, so the test can tell a frame that is closed
    // from one that is gone.
    QPointer<HUD> hud = frame(QStringLiteral("HUD 1"));
    QVERIFY(hud);
    // Hidden in the frame: it comes back hidden.
    HUD::floatWindow(outline, hud->groups().at(1));
    hud->groups().at(1)->hideWidget(outline);
    m_window->setPerspective(QStringLiteral("Debug"));
    // The output now has a host in this frame in two perspectives, Standard and Debug. Closing it
    // in Debug has to correct both.
    HUD::floatWindow(output, hud->groups().at(0));
    // Writes the present state to the store before it is read. The perspective's flag is kept
    // there as the text "Yes".
    m_window->saveSettings();
    SettingsFile *store = environmentSettings->store(1);
    QCOMPARE(store->value(QStringLiteral("Environment/HUD 1/Perspectives/Debug")),
             QStringLiteral("Yes"));

    QVERIFY(hud->close());
    // The frame leaves the list at once, though the object itself lives until its deferred
    // deletion runs in settle().
    QVERIFY(!HUD::framesOf(m_window.get()).contains(hud));
    WindowGroup *bottom = m_window->dockSite(QStringLiteral("Bottom"));
    QCOMPARE(WindowGroup::groupOf(output), bottom);
    QCOMPARE(bottom->currentWindow(), output);
    QVERIFY(WindowGroup::groupOf(outline) && !HUD::of(outline));
    // An index of -1 means that the window is not among the group's open ones: it belongs to the
    // group but stays hidden.
    QCOMPARE(WindowGroup::groupOf(outline)->indexOfOpenWindow(outline), -1);
    // Looks at every perspective, not just the current one. frameNameOf() gives an empty name for
    // a host that is no frame's group, so an empty result means a place in the main window.
    for (const QString &perspective : m_window->perspectiveNames()) {
        QVERIFY2(HUD::frameNameOf(hostIn(perspective, output)).isEmpty(), qPrintable(perspective));
        QVERIFY2(HUD::frameNameOf(hostIn(perspective, outline)).isEmpty(), qPrintable(perspective));
    }
    settle();
    QVERIFY(!hud);
    // Saving again shows that the closed frame does not write its settings back.
    m_window->saveSettings();
    QCOMPARE(storedNames(store, QStringLiteral("Environment/HUD 1")), QStringList());
    // Every perspective has its windows in the main window; a new frame takes the free name.
    m_window->setPerspective(QStringLiteral("Standard"));
    QCOMPARE(WindowGroup::groupOf(output), bottom);
    HUD::floatWindow(output, nullptr);
    QVERIFY(frame(QStringLiteral("HUD 1")));
    // The new frame was made in Standard. It is hidden here, although a frame of the same name was
    // used in Debug before, so nothing of the old one's record has carried over.
    m_window->setPerspective(QStringLiteral("Debug"));
    QVERIFY(!frame(QStringLiteral("HUD 1"))->isVisible());
    QCOMPARE(WindowGroup::groupOf(output), bottom);
}

void tst_FloatingFrames::aSolutionLoadDropsTheFramesNoPerspectiveUses()
{
    QWidget *output = m_window->outputWindow();
    QWidget *outline = dockWindowNamed(QStringLiteral("Outline"));
    HUD::floatWindow(output, nullptr);
    HUD::floatWindow(outline, nullptr);
    // Frames are numbered in the order they are made: the output's is "HUD 1", the outline's "HUD
    // 2".
    QPointer<HUD> used = frame(QStringLiteral("HUD 1"));
    QPointer<HUD> unused = frame(QStringLiteral("HUD 2"));
    QVERIFY(used && unused);
    // The outline goes back; its frame stays, out of view, until a load tidies up.
    HUD::dockInMainWindow(outline);
    settle();
    QVERIFY(unused && !unused->isVisible());

    // Opens a copy in the test's own folder, so whatever the program writes beside a solution does
    // not reach the shared sample.
    const QString work = m_folder->path() + QStringLiteral("/blinky");
    QVERIFY(AmbrelRun::copyTree(AmbrelRun::blinkySolution, work));
    QVERIFY(m_window->openSolution(work + QStringLiteral("/blinky.qvProject")));
    settle();
    QVERIFY(!unused);
    QVERIFY(used);
    QVERIFY(used->isVisible());
    QCOMPARE(HUD::of(output), used.data());
    // The outline once lived in the deleted frame. Having a parent, and no frame, shows that it
    // moved out and was not destroyed with it.
    QVERIFY(outline->parentWidget());
    QVERIFY(!HUD::of(outline));
}

// Each row gives the host written for the output, the frame's geometry (empty: none is written)
// and the group the output must end up in. In the first four rows the host is a valid frame group
// and is kept; in the last four it is not, and the output falls back to "Bottom".
void tst_FloatingFrames::damagedFrameSettings_data()
{
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("geometry");
    QTest::addColumn<QString>("group");

    // Number 3 with no frames 1 and 2: the number is taken from the host, not counted up from the
    // frames present.
    QTest::newRow("a frame's group") << "HUD 3 Middle"
                                     << ""
                                     << "HUD 3 Middle";
    QTest::newRow("off the screen") << "HUD 2 Bottom"
                                    << "-90000,90000,400,300"
                                    << "HUD 2 Bottom";
    QTest::newRow("damaged geometry") << "HUD 1 Top"
                                      << "x,,1"
                                      << "HUD 1 Top";
    // Width 0 and height -4 are readable numbers but no usable size.
    QTest::newRow("tiny geometry") << "HUD 1 Top"
                                   << "5,5,0,-4"
                                   << "HUD 1 Top";
    QTest::newRow("no such part") << "HUD 1 Sideways"
                                  << ""
                                  << "Bottom";
    QTest::newRow("frame zero") << "HUD 0 Top"
                                << ""
                                << "Bottom";
    QTest::newRow("huge number") << "HUD 123456789 Top"
                                 << ""
                                 << "Bottom";
    QTest::newRow("lower case") << "hud 1 Top"
                                << ""
                                << "Bottom";
}

// A hand-edited settings file: a frame comes back where a host names one of its groups, on
// the screen; anything else leaves the window in its default group, never lost.
void tst_FloatingFrames::damagedFrameSettings()
{
    QFETCH(QString, host);
    QFETCH(QString, geometry);
    QFETCH(QString, group);
    // init() has already made a window. It is dropped and the environment started afresh, so that
    // the settings can be written before a window reads them.
    m_window.reset();
    EnvironmentStartup::stop();
    startEnvironment();
    SettingsFile *store = environmentSettings->store(1);
    store->setValue(QStringLiteral("Environment/Output/Perspectives/Standard/Dock Site Host"),
                    host);
    // "HUD 3 Middle" gives "HUD 3"; a host that names no frame group gives an empty name. For such
    // a host no frame settings are written, and below no frame is expected.
    const QString frameName = HUD::frameNameOf(host);
    if (!frameName.isEmpty()) {
        store->setValue(QStringLiteral("Environment/%1/Perspectives/Standard").arg(frameName),
                        QStringLiteral("Yes"));
        if (!geometry.isEmpty())
            store->setValue(QStringLiteral("Environment/%1/Geometry").arg(frameName), geometry);
    }
    // Has to come after the values are set, as the window takes its layout from them while it is
    // built.
    makeWindow();
    QWidget *output = m_window->outputWindow();
    QVERIFY(WindowGroup::groupOf(output));
    QCOMPARE(WindowGroup::groupOf(output)->objectName(), group);
    QCOMPARE(HUD::framesOf(m_window.get()).size(), frameName.isEmpty() ? 0 : 1);
    // The rows that fall back have an empty name and no frames, so they skip this block.
    if (HUD *hud = frame(frameName)) {
        QVERIFY(hud->isVisible());
        QVERIFY(output->isVisible());
        const QRect screen = hud->screen()->availableGeometry();
        // The whole frame has to lie within the screen's available area, not just a corner of it.
        // For "-90000,90000,400,300" that means it was moved.
        QVERIFY2(screen.contains(hud->geometry()),
                 qPrintable(QStringLiteral("%1,%2 %3x%4")
                                    .arg(hud->x())
                                    .arg(hud->y())
                                    .arg(hud->width())
                                    .arg(hud->height())));
        // The geometry "5,5,0,-4" therefore has to come up at 120 by 120 or larger.
        QVERIFY(hud->width() >= 120 && hud->height() >= 120);
    }
}

void tst_FloatingFrames::restoringWindowSettingsForgetsTheFrames()
{
    HUD::floatWindow(m_window->outputWindow(), nullptr);
    HUD *hud = frame(QStringLiteral("HUD 1"));
    QVERIFY(hud);
    hud->move(hud->pos() + QPoint(10, 10));
    m_window->saveSettings();
    SettingsFile *store = environmentSettings->store(1);
    // Makes sure that there is something to forget; without it the empty list further down would
    // prove nothing.
    QVERIFY(!store->value(QStringLiteral("Environment/HUD 1/Geometry")).isEmpty());

    // Has to exist before the call below, as message boxes hold that call until they are answered.
    BoxAnswerer answerer({QStringLiteral("&Yes"), QStringLiteral("OK")});
    m_window->restoreDefaultWindowSettingsClicked();
    takeUpTheQuit();
    QVERIFY(m_window->restartRequested());
    // The prefix ends in a blank and no number, so it covers the settings of every frame.
    QCOMPARE(storedNames(store, QStringLiteral("Environment/HUD ")), QStringList());
    // The fallback comes back when the setting is absent, so this shows that the host is removed,
    // not set to another value.
    QCOMPARE(store->value(QStringLiteral("Environment/Output/Perspectives/Standard/Dock Site Host"),
                          QStringLiteral("gone")),
             QStringLiteral("gone"));

    // The window is closed once more here, and that close must not write the frames back.
    restart();
    QVERIFY(HUD::framesOf(m_window.get()).isEmpty());
    QCOMPARE(WindowGroup::groupOf(m_window->outputWindow())->objectName(),
             QStringLiteral("Bottom"));
}

// Creates a QApplication, which the widgets need. The include below brings in the meta-object code
// for a Q_OBJECT class defined in a source file.
QTEST_MAIN(tst_FloatingFrames)
#include "tst_floatingframes.moc"
