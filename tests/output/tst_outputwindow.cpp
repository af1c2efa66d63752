// The output window: panes by title with or without "&", the tool menu of the shown pane,
// the build log view chooser and stepping through the shown build log.

#include "compat/q3action.h"
#include "foundation/path.h"
#include "output/bookmark.h"
#include "output/buildlog.h"
#include "output/buildlogitem.h"
#include "output/consolewidget.h"
#include "output/outputlog.h"
#include "output/outputwindow.h"
#include "properties/environmentoptions.h"
#include "properties/environmentsettings.h"
#include "testregistry.h"
#include "widgets/ambrelpopupmenu.h"

#include <QAction>
#include <QComboBox>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <memory>

// Drives a real OutputWindow through its public calls and its child widgets: a test registers
// panes with addPane, switches them by title or chooser, then compares the shown pane, the menu
// and the view of each build log. init and cleanup wrap each test in its own settings store,
// reached through the global environmentSettings, so the view mode one test leaves behind cannot
// reach the next. View mode, clearing and locating act on the shown pane, so the order of showPane
// calls decides what each check sees.
class tst_OutputWindow : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void panesAreFoundWithOrWithoutAmpersands_data();
    void panesAreFoundWithOrWithoutAmpersands();
    void paneNamesKeepRegistrationOrder();
    void toolMenuFollowsTheShownPane();
    void viewModeAppliesOnlyToBuildLogs();
    void outputViewIsRemembered();
    void clearAllClearsOnlyBuildLogs();
    void locateStepsThroughTheShownBuildLog();
    void chooserRaisesPanes();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<EnvironmentSettings> m_settings;
};

void tst_OutputWindow::init()
{
    // Each test gets a new directory, so the settings files do not carry over. cleanup leaves the
    // directory in place; it is replaced here at the next test, when the settings that used it are
    // already gone.
    m_dir = std::make_unique<QTemporaryDir>();
    m_settings = std::make_unique<EnvironmentSettings>(Path(m_dir->filePath("a.xml")),
                                                       Path(m_dir->filePath("b.xml")));
    // The global only borrows the object and m_settings stays the owner, which is why cleanup has
    // to clear the global as well.
    environmentSettings = m_settings.get();
    m_settings->makeOptionTable();
}

void tst_OutputWindow::cleanup()
{
    // Cleared before the object is destroyed, so the global never points to freed settings.
    environmentSettings = nullptr;
    m_settings.reset();
}

void tst_OutputWindow::panesAreFoundWithOrWithoutAmpersands_data()
{
    QTest::addColumn<QString>("asked");
    QTest::newRow("as registered") << QStringLiteral("Version &Control");
    QTest::newRow("without") << QStringLiteral("Version Control");
    // The ampersands sit in other places than in the registered title; with them removed both read
    // "Version Control".
    QTest::newRow("elsewhere") << QStringLiteral("&Version Contro&l");
    // In Qt label text a doubled ampersand stands for a literal one. Here it has to match the same
    // pane, so both are dropped for the comparison.
    QTest::newRow("doubled") << QStringLiteral("Version &&Control");
}

void tst_OutputWindow::panesAreFoundWithOrWithoutAmpersands()
{
    QFETCH(QString, asked);
    OutputWindow window;
    BuildLog build;
    BuildLog vcs;
    window.addPane(QStringLiteral("&Build"), &build);
    window.addPane(QStringLiteral("Version &Control"), &vcs);
    QCOMPARE(window.paneChooser()->itemText(1), QStringLiteral("Version Control"));
    // The first pane added is the shown one and adding a second does not change that. The checks
    // after showPane therefore prove a real switch.
    QCOMPARE(window.currentPane(), &build);
    QVERIFY(!window.isCurrentPane(asked));
    window.showPane(asked);
    QCOMPARE(window.currentPane(), &vcs);
    QCOMPARE(window.paneChooser()->currentIndex(), 1);
    QVERIFY(window.isCurrentPane(asked));
    // An unknown title leaves the shown pane as it was.
    window.showPane(QStringLiteral("No Such Pane"));
    QCOMPARE(window.currentPane(), &vcs);
    window.setParent(nullptr);
    // The panes belong to the test, not to the window's stack.
    build.setParent(nullptr);
    vcs.setParent(nullptr);
}

void tst_OutputWindow::paneNamesKeepRegistrationOrder()
{
    OutputWindow window;
    const QStringList titles{QStringLiteral("&Transcript"),
                             QStringLiteral("Build"),
                             QStringLiteral("&Find"),
                             QStringLiteral("Source &Navigator"),
                             QStringLiteral("Terminal")};
    for (const QString &title : titles)
        window.addPane(title, new QWidget);
    // paneNames gives the titles back with their ampersands and in the order of the calls, while
    // the chooser shows them without: entry 3 is "Source Navigator".
    QCOMPARE(window.paneNames(), titles);
    QCOMPARE(window.paneChooser()->count(), titles.size());
    QCOMPARE(window.paneChooser()->itemText(3), QStringLiteral("Source Navigator"));
}

void tst_OutputWindow::toolMenuFollowsTheShownPane()
{
    OutputWindow window;
    window.show();
    // isVisible is true only when the parents are shown too, so the button checks below need the
    // window on screen.
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    Q3Action stop(QStringLiteral("&Stop"), QKeySequence(), nullptr, "stop");
    Q3Action connectAction(QStringLiteral("&Connect"), QKeySequence(), nullptr, "connect");
    auto *terminal = new ConsoleWidget;
    // The list holds a null between the two actions. The menu is expected to have exactly two
    // entries, so the null leaves neither an entry nor a separator in it.
    window.addPane(QStringLiteral("&Terminal"), terminal, {&connectAction, nullptr, &stop});
    auto *log = new BuildLog;
    window.addPane(QStringLiteral("Build"), log);

    // Reads the menu anew at each call, because its contents change with the shown pane.
    auto menuTexts = [&window] {
        QStringList texts;
        for (QAction *action : window.toolMenu()->actions())
            texts.append(action->text());
        return texts;
    };
    QCOMPARE(window.currentPane(), terminal);
    QCOMPARE(menuTexts(), (QStringList{"&Connect", "&Stop"}));
    QVERIFY(window.toolMenuAction()->isVisible());
    // Searched by type alone, so this relies on the tool menu's button being the first QToolButton
    // found under the window.
    QToolButton *button = window.findChild<QToolButton *>();
    QVERIFY(button && button->isVisible());

    window.showPane(QStringLiteral("Build"));
    QVERIFY(menuTexts().isEmpty());
    QVERIFY(!window.toolMenuAction()->isVisible());
    QVERIFY(!button->isVisible());

    window.showPane(QStringLiteral("Terminal"));
    QCOMPARE(menuTexts(), (QStringList{"&Connect", "&Stop"}));
    QSignalSpy activated(&stop, &Q3Action::activated);
    // Entry 1 is Stop. Triggering the menu's entry has to reach the registered Q3Action, which
    // reports it once.
    window.toolMenu()->actions().at(1)->trigger();
    QCOMPARE(activated.size(), 1);
}

void tst_OutputWindow::viewModeAppliesOnlyToBuildLogs()
{
    OutputWindow window;
    auto *build = new BuildLog;
    auto *plain = new BuildLog;
    auto *console = new ConsoleWidget;
    window.addPane(QStringLiteral("Build"), build);
    window.addPane(QStringLiteral("Console"), console);
    window.addPane(QStringLiteral("Find"), plain);
    QCOMPARE(window.viewChooser()->itemText(1), QStringLiteral("Output"));

    // Only the shown build log changes at once. The hidden "Find" pane still shows its list and
    // takes the mode when it is raised.
    window.showView(1);
    QCOMPARE(build->currentWidget(), build->textView());
    QCOMPARE(build->viewMode(), 1);
    // A pane shown later takes the view mode; other kinds of pane are left alone.
    QCOMPARE(plain->currentWidget(), plain->listView());
    window.showPane(QStringLiteral("Console"));
    QCOMPARE(window.currentPane(), console);
    window.showPane(QStringLiteral("Find"));
    QCOMPARE(plain->currentWidget(), plain->textView());

    // The same in the other direction: "Find" is shown and returns to the list now, while "Build"
    // keeps the text until it is shown again.
    window.showView(0);
    QCOMPARE(plain->currentWidget(), plain->listView());
    QCOMPARE(build->currentWidget(), build->textView());
    window.showPane(QStringLiteral("Build"));
    QCOMPARE(build->currentWidget(), build->listView());
}

void tst_OutputWindow::outputViewIsRemembered()
{
    EnvironmentPropertyValue *option = m_settings->option(EnvironmentOption::OutputView);
    {
        // The first window lives in its own scope, so the second one can learn the mode only from
        // the settings.
        OutputWindow window;
        auto *build = new BuildLog;
        window.addPane(QStringLiteral("Build"), build);
        QCOMPARE(window.viewMode(), 0);
        // QComboBox emits activated only for a user's choice, so the test moves the chooser and
        // then calls showView itself.
        window.viewChooser()->setCurrentIndex(1);
        window.showView(1);
        // The setting holds the entry's title, not its index 1.
        QCOMPARE(option->value(), QStringLiteral("Output"));
    }
    OutputWindow again;
    QCOMPARE(again.viewMode(), 1);
    QCOMPARE(again.viewChooser()->currentIndex(), 1);
    auto *build = new BuildLog;
    // A build log added while the window is already in mode 1 starts with its text view.
    again.addPane(QStringLiteral("Build"), build);
    QCOMPARE(build->currentWidget(), build->textView());

    // showOutputView applies the plain text without moving the chooser.
    again.viewChooser()->setCurrentIndex(0);
    again.showView(0);
    QCOMPARE(build->currentWidget(), build->listView());
    again.showOutputView();
    QCOMPARE(again.viewMode(), 1);
    QCOMPARE(again.viewChooser()->currentIndex(), 0);
    QCOMPARE(build->currentWidget(), build->textView());
}

void tst_OutputWindow::clearAllClearsOnlyBuildLogs()
{
    OutputWindow window;
    auto *build = new BuildLog;
    auto *console = new ConsoleWidget;
    window.addPane(QStringLiteral("Build"), build);
    window.addPane(QStringLiteral("Terminal"), console);
    build->addMessage(QStringLiteral("row"), 0);
    console->append(QStringLiteral("typed\nmore"));
    // With the terminal shown, clearAll touches neither its two lines nor the row of the hidden
    // build log. The same call clears the row once "Build" is shown.
    window.showPane(QStringLiteral("Terminal"));
    window.clearAll();
    QCOMPARE(console->lineCount(), 2);
    QCOMPARE(build->listView()->childCount(), 1);
    window.showPane(QStringLiteral("Build"));
    window.clearAll();
    QCOMPARE(build->listView()->childCount(), 0);
}

void tst_OutputWindow::locateStepsThroughTheShownBuildLog()
{
    OutputWindow window;
    auto *build = new BuildLog;
    auto *console = new ConsoleWidget;
    window.addPane(QStringLiteral("Build"), build);
    window.addPane(QStringLiteral("Terminal"), console);
    Bookmark b;
    b.location = QStringLiteral("/p/a.c");
    b.line = 3;
    b.severity = 4;
    b.title = QStringLiteral("e");
    build->addProcessedOutput(0, nullptr, b);
    b.line = 9;
    build->addProcessedOutput(0, nullptr, b);
    LocateInterface *locate = &window;
    QSignalSpy located(build, &BuildLog::locateBookmark);
    locate->locateNext();
    locate->locateNext();
    // The first step lands on index 0 and the second on 1; the step back returns to 0. Each of the
    // three emits locateBookmark once.
    QCOMPARE(build->currentLocatedIndex(), 1);
    locate->locatePrevious();
    QCOMPARE(build->currentLocatedIndex(), 0);
    QCOMPARE(located.size(), 3);
    // With a pane that is no build log shown, both calls do nothing: the count stays 3 although
    // the hidden log still has its rows.
    window.showPane(QStringLiteral("Terminal"));
    locate->locateNext();
    locate->locatePrevious();
    QCOMPARE(located.size(), 3);
}

void tst_OutputWindow::chooserRaisesPanes()
{
    OutputWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto *first = new BuildLog;
    auto *second = new BuildLog;
    window.addPane(QStringLiteral("First"), first);
    window.addPane(QStringLiteral("Second"), second);
    QComboBox *chooser = window.paneChooser();
    chooser->setFocus();
    // A key press counts as a user's choice, unlike setCurrentIndex. Down moves the chooser from
    // entry 0 to 1 and has to raise the second pane without a call to showPane.
    QTest::keyClick(chooser, Qt::Key_Down);
    QCOMPARE(window.currentPane(), second);
    // The view chooser goes from 0 to 1 in the same way, and the mode applies to the second pane,
    // which is now the shown one.
    QTest::keyClick(window.viewChooser(), Qt::Key_Down);
    QCOMPARE(window.viewMode(), 1);
    QCOMPARE(second->currentWidget(), second->textView());
}

QTEST_MAIN(tst_OutputWindow)
#include "tst_outputwindow.moc"
