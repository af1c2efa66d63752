// The role interfaces through which the lower layers reach the assembled main window, offscreen:
// each row calls one operation the way its layer does (through Service<T>) and checks what the
// window did.
#include "debugger/views/debuggermainwindow.h"
#include "debugger/views/loadedexecutables.h"
#include "explorer/explorermainwindow.h"
#include "output/outputmainwindow.h"
#include "testpaths.h"
#include "testregistry.h"
#include "windowtesting.h"

#include "../support/ambrelrun.h"
#include "../support/boxanswerer.h"
#include "debugger/debuggerbackend.h"
#include "debugger/debuggerbreakpoint.h"
#include "debugger/elfexecutablefile.h"
#include "debugger/views/breakpointlistitem.h"
#include "debugger/views/breakpointwindow.h"
#include "debugger/views/memorywindow.h"
#include "editors/binary/binaryedit.h"
#include "editors/codeedit.h"
#include "editors/editormainwindow.h"
#include "foundation/directories.h"
#include "foundation/findparameters.h"
#include "foundation/path.h"
#include "foundation/service.h"
#include "mainwindow/actiontable.h"
#include "mainwindow/ambrelwindow.h"
#include "mainwindow/codeformattertool.h"
#include "mainwindow/ports/mainwindowports.h"
#include "mainwindow/windows/ambreltoolbar.h"
#include "mainwindow/windows/windowgroup.h"
#include "output/bookmark.h"
#include "output/buildlog.h"
#include "output/outputwindow.h"
#include "packages/packagesmainwindow.h"
#include "projects/projectsystem.h"
#include "properties/ambrelaction.h"
#include "properties/environmentoptions.h"
#include "properties/environmentsettings.h"
#include "properties/propertiesmainwindow.h"
#include "properties/tool.h"
#include "properties/userdirectories.h"
#include "script/bindings/javascriptambrelhost.h"
#include "script/bindings/javascriptambrelobject.h"
#include "search/findwindow.h"
#include "search/navigationservices.h"
#include "search/referenceswindow.h"
#include "search/searchmainwindow.h"
#include "search/sourcebrowserlistviewitem.h"
#include "search/sourcebrowserwindow.h"
#include "startup/environmentstartup.h"
#include "widgets/mainwindowinterface.h"

#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <functional>

// Drives one data-driven test against a freshly started environment and a newly shown main window
// for each row. operations_data() fills the table with captureless lambdas, and operations()
// fetches one lambda and hands it the window and a folder made for that row. Around it, init()
// starts the environment before showing the window, and cleanup() takes both down in the reverse
// order, so no row sees a window that another row changed. The temporary folder lives as long as
// the test object and holds the settings directory as well as the row folders. Small fakes for a
// back end, a breakpoint and the loaded executable stand behind the service registry where a row
// needs a debugger without a real session.
class tst_RolePorts : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls init() before and cleanup() after every data row, not once per test function,
    // so the cost of building the window is paid for each row.
    void init();
    void cleanup();
    // The _data suffix ties this slot to operations(): QtTest runs it first to fill the table, so
    // no window exists yet while the rows are being listed.
    void operations_data();
    void operations();

private:
    // Created with the test object and removed with it. Everything the rows write lies below this
    // folder, so nothing is left behind once the object is destroyed.
    QTemporaryDir m_folder;
    // Owned here so that cleanup() can destroy the window at a fixed moment, while the environment
    // is still running. The rows receive a plain pointer and must not delete it.
    std::unique_ptr<AmbrelWindow> m_window;
};

namespace {

using Row = std::function<void(AmbrelWindow *, const QString &folder)>;

// Opens the menu bar's first drop-down menu and answers it.
QMenu *openFirstMenu(AmbrelWindow *window)
{
    QMenuBar *bar = window->menuBar();
    for (QAction *action : bar->actions()) {
        // An entry without a menu, or one that is hidden or disabled, could not drop anything
        // down, so the search goes on to the next entry.
        if (action->menu() && action->isVisible() && action->isEnabled()) {
            // Making the entry active is what pops its menu up. The popup may need a turn of the
            // event loop, so callers wait with QTRY_VERIFY before they rely on its visibility.
            bar->setActiveAction(action);
            return action->menu();
        }
    }
    // Null tells the caller that no entry could be opened. The rows check for it before they use
    // the menu.
    return nullptr;
}

// A program that appends its one argument as a line to the file out.
QString recorder(const QString &folder, const QString &out)
{
    // The script has one fixed name per folder, so a second call in the same folder replaces the
    // first script and its output file. A row that needs two recorders at once would need two
    // folders.
    const QString path = folder + QStringLiteral("/record.sh");
    QFile script(path);
    // An empty path means that the script could not be written. A row then fails later, when the
    // expected line does not arrive in its output file.
    if (!script.open(QIODevice::WriteOnly))
        return QString();
    // The quotes around $1 keep blanks and shell characters of the argument intact, and >>
    // appends, so successive calls pile up as successive lines. The output path is placed between
    // single quotes, so it must not contain one itself.
    script.write(QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$1\" >> '%1'\n").arg(out).toUtf8());
    // Closing flushes the buffered text to disk. The script has to be complete before another
    // process starts it.
    script.close();
    // The execute bit is needed because the options name this path as a program to launch, not as
    // an argument to a shell.
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

// A breakpoint as a back end placed it: resolved or not, enabled or not.
class RolePortBreakpoint : public DebuggerBreakpoint
{
public:
    // Both answers are chosen at construction, which lets a row build exactly the combination it
    // wants: (false, true) is pending but enabled, (true, false) is placed but switched off.
    RolePortBreakpoint(bool resolved, bool enabled)
        : m_resolved(resolved)
        , m_enabled(enabled)
    {}
    bool resolved() const override { return m_resolved; }
    QString message() const override { return QString(); }
    QString description() const override { return QString(); }
    // Changes what isEnabled() returns from now on. Whether the breakpoint is resolved cannot
    // change after construction.
    void enable(bool on) override { m_enabled = on; }
    bool isEnabled() const override { return m_enabled; }
    bool usesHardware() const override { return false; }

private:
    bool m_resolved;
    bool m_enabled;
};

// A back end whose debug information has code on lines 3 and 7 of every file it is asked about.
class RolePortBackEnd : public DebuggerBackEnd
{
public:
    void breakpointLines(const QString &executable, const Path &file, QVector<int> &out) override
    {
        Q_UNUSED(executable)
        asked << file;
        out = {3, 7};
    }
    // Keeps the files in the order they were asked about, so that a row can prove the answer
    // really came through this back end.
    QList<Path> asked;
};

// The loaded executable is the one file the test built.
class RolePortExecutables : public LoadedExecutables
{
public:
    // Returns null until a row has stored a file, and ignores the flag, so both kinds of request
    // get the same answer. The caller borrows the pointer; ownership stays with this object.
    ExecutableFile *executableFile(bool flag) override
    {
        Q_UNUSED(flag)
        return file.get();
    }
    // Owns the opened program. It has to stay alive while the object is registered as a service,
    // because lookups get a bare pointer to it.
    std::unique_ptr<ElfExecutableFile> file;
};

// True means that the file opened and took every byte, so a short write counts as a failure.
// Truncating first lets a row rewrite a file with shorter text without leaving a tail of the old
// one. The file is closed when the function returns, so the next step reads the new contents.
bool writeRoleFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate)
           && file.write(bytes) == bytes.size();
}

// Gives the non-empty lines of a file. A file that does not exist yet gives an empty list instead
// of an error, which lets QTRY_COMPARE poll while another process is still about to create it.
QStringList linesOf(const QString &path)
{
    QFile file(path);
    // Not being able to open the file is an expected state during polling, so it is reported as no
    // lines.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Each record ends with a newline, so a plain split would add an empty last part. Skipping
    // empty parts turns "one\ntwo\n" into exactly two entries.
    return QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
}

} // namespace

// QTest::addColumn and QFETCH store the value through the meta type system, which needs the type
// declared. The macro specializes a Qt template, so it has to stand outside the unnamed namespace,
// and before the first use of Row as a column.
Q_DECLARE_METATYPE(Row)

void tst_RolePorts::init()
{
    // Without a usable temporary folder the settings path below would be meaningless, so the setup
    // stops here.
    QVERIFY(m_folder.isValid());
    EnvironmentStartup::Options options;
    // Pointing the settings into the temporary folder keeps the run apart from the settings of the
    // user who starts the test.
    options.settingsDirectory = m_folder.path() + QStringLiteral("/settings");
    // With saving off, an option that one row sets, such as the external editor, is not meant to
    // be found by the next row's environment.
    options.savingEnabled = false;
    // The environment has to run before the window is made. The rows then read options and
    // settings through it, so swapping this with showMainWindow() would build the window without
    // its surroundings.
    EnvironmentStartup::start(options);
    m_window = showMainWindow();
    QVERIFY(m_window);
}

// Undoes init() from the inside out. The window goes first because it was built on the running
// environment and may still use it while it is being destroyed.
void tst_RolePorts::cleanup()
{
    m_window.reset();
    EnvironmentStartup::stop();
}

// Only stores the lambdas; none of them runs here. They capture nothing and get the window and
// folder as arguments, because both are made anew after this function has returned. To add a case,
// append a row with a unique name and take everything it needs from those two arguments.
void tst_RolePorts::operations_data()
{
    QTest::addColumn<Row>("row");

    QTest::addRow("every role: the window registers its own port") << Row([](AmbrelWindow *,
                                                                             const QString &) {
        using namespace MainWindowPorts;
        // The cast to the concrete port class fails both when nothing is registered and when some
        // other object holds the role, so one check covers both. The same pattern repeats for each
        // of the roles below.
        QVERIFY(dynamic_cast<WindowPort *>(Service<MainWindowInterface>::registered()));
        QVERIFY(dynamic_cast<EditorPort *>(Service<EditorMainWindow>::registered()));
        QVERIFY(dynamic_cast<SearchPort *>(Service<SearchMainWindow>::registered()));
        QVERIFY(dynamic_cast<PackagesPort *>(Service<PackagesMainWindow>::registered()));
        QVERIFY(dynamic_cast<SourceControlPort *>(Service<SourceControlMainWindow>::registered()));
        QVERIFY(dynamic_cast<ScriptWindowsPort *>(Service<ScriptWindowsMainWindow>::registered()));
        QVERIFY(dynamic_cast<PropertyEditorsPort *>(
                Service<PropertyEditorsMainWindow>::registered()));
        QVERIFY(dynamic_cast<DebuggerPort *>(Service<DebuggerMainWindow>::registered()));
        QVERIFY(dynamic_cast<ExplorerPort *>(Service<ExplorerMainWindow>::registered()));
        QVERIFY(dynamic_cast<OutputPort *>(Service<OutputMainWindow>::registered()));
        QVERIFY(dynamic_cast<PropertiesPort *>(Service<PropertiesMainWindow>::registered()));
    });
    QTest::addRow("editors: no formatter log without a formatter tool")
            << Row([](AmbrelWindow *window, const QString &) {
                   // Asked before any tool is set, which covers the empty list. The second check
                   // below covers a list that has a tool, but not a formatter.
                   QVERIFY(!Service<EditorMainWindow>::get().formatterBuildLog());
                   auto *plain = new Tool(window, "plain");
                   window->setExternalTools({plain}, {});
                   QVERIFY(!Service<EditorMainWindow>::get().formatterBuildLog());
               });
    QTest::addRow("editors: the formatter log is the first list's formatter's") << Row(
            [](AmbrelWindow *window, const QString &) {
                // A plain tool stands first in the list on purpose: the lookup has to pass over it
                // and stop at the first formatter, not at the first entry.
                auto *plain = new Tool(window, "plain");
                auto *first = new CodeFormatterTool(window, "first-formatter");
                auto *second = new CodeFormatterTool(window, "second-formatter");
                window->setExternalTools({plain, first, second}, {});
                // Makes sure there is a log to compare with. Otherwise two null pointers would
                // compare equal and the next checks would prove nothing.
                QVERIFY(first->buildLog());
                QCOMPARE(Service<EditorMainWindow>::get().formatterBuildLog(), first->buildLog());
                QCOMPARE(window->codeFormatterLog(), first->buildLog());
                // Deleting the first formatter while it is in the list shows that the answer
                // follows the living tools: the log of the second formatter takes its place, and
                // no stale pointer is returned.
                delete first;
                QCOMPARE(Service<EditorMainWindow>::get().formatterBuildLog(), second->buildLog());
            });
    QTest::addRow("editors: a formatter of the second list gives no log")
            << Row([](AmbrelWindow *window, const QString &) {
                   auto *formatter = new CodeFormatterTool(window, "formatter");
                   // The formatter is passed in the second argument, with the first list empty.
                   // The lookup must not reach into the second list, even when the first has
                   // nothing to offer.
                   window->setExternalTools({}, {formatter});
                   QVERIFY(!Service<EditorMainWindow>::get().formatterBuildLog());
               });
    QTest::addRow("editors: hideActiveMenu closes the open drop-down menu")
            << Row([](AmbrelWindow *window, const QString &) {
                   QMenu *menu = openFirstMenu(window);
                   QVERIFY(menu);
                   // Waits for the popup to appear. Without this, the closing call could run
                   // before the menu was open, and the check after it would pass for the wrong
                   // reason.
                   QTRY_VERIFY(menu->isVisible());
                   Service<EditorMainWindow>::get().hideActiveMenu();
                   // A plain check without waiting, so the menu has to be closed by the time
                   // hideActiveMenu() returns.
                   QVERIFY(!menu->isVisible());
                   // Without an open menu it changes nothing.
                   Service<EditorMainWindow>::get().hideActiveMenu();
                   // The second call had no menu to close. The window still being visible shows
                   // that the call did not hide the window in its place.
                   QVERIFY(window->isVisible());
               });
    QTest::addRow("search: hideActiveMenu closes the open drop-down menu")
            << Row([](AmbrelWindow *window, const QString &) {
                   QMenu *menu = openFirstMenu(window);
                   QVERIFY(menu);
                   QTRY_VERIFY(menu->isVisible());
                   // The same effect is asked for through the search role, since each port
                   // implements the operation separately from the caller's point of view.
                   Service<SearchMainWindow>::get().hideActiveMenu();
                   QVERIFY(!menu->isVisible());
               });
    QTest::addRow("editors: web search actions are the window's")
            << Row([](AmbrelWindow *window, const QString &) {
                   EditorMainWindow &editors = Service<EditorMainWindow>::get();
                   // A new window starts without web search actions, so the later true can be put
                   // down to the action this row sets.
                   QVERIFY(!editors.hasWebSearchActions());
                   auto *search = new AmbrelAction(window, "web-search-probe");
                   search->setMenuText(QStringLiteral("Search the Web"));
                   window->setWebSearchActions({search});
                   QVERIFY(editors.hasWebSearchActions());
                   // An empty menu of the row's own, so its size of 1 afterwards counts just what
                   // populateWebSearchMenu() added.
                   QMenu menu;
                   editors.populateWebSearchMenu(&menu);
                   QCOMPARE(menu.actions().size(), 1);
                   QCOMPARE(menu.actions().first()->text(), QStringLiteral("Search the Web"));
                   // A null menu has to be accepted. No check follows, because the call returning
                   // at all is the result that counts.
                   editors.populateWebSearchMenu(nullptr);
               });
    QTest::addRow("editors: canBuildFile is true for a file of the loaded solution only")
            << Row([](AmbrelWindow *window, const QString &folder) {
                   EditorMainWindow &editors = Service<EditorMainWindow>::get();
                   const QString work = folder + QStringLiteral("/blinky");
                   QVERIFY(AmbrelRun::copyTree(AmbrelRun::blinkySolution, work));
                   // The file is already on disk here, but no solution is loaded. False at this
                   // point shows that being in the solution decides, not being present in the file
                   // system.
                   QVERIFY(!editors.canBuildFile(Path(work + "/app/main.c")));
                   QVERIFY(window->openSolution(work + "/blinky.qvProject"));
                   QVERIFY(editors.canBuildFile(Path(work + "/app/main.c")));
                   // A second file from another folder of the solution, so the answer does not
                   // depend on the folder of the first.
                   QVERIFY(editors.canBuildFile(Path(work + "/drivers/gpio.c")));
                   // A path next to the solution's folder, not inside it, has to be refused even
                   // while a solution is loaded. The empty path below is the other edge.
                   QVERIFY(!editors.canBuildFile(Path(folder + "/elsewhere.c")));
                   QVERIFY(!editors.canBuildFile(Path()));
               });
    QTest::addRow("packages: closeSolution closes the loaded solution")
            << Row([](AmbrelWindow *window, const QString &folder) {
                   const QString work = folder + QStringLiteral("/blinky");
                   QVERIFY(AmbrelRun::copyTree(AmbrelRun::blinkySolution, work));
                   QVERIFY(window->openSolution(work + "/blinky.qvProject"));
                   // Confirms that something is loaded, so the empty path after closing means a
                   // real change and not a solution that never opened.
                   QVERIFY(!window->solutionPath().isEmpty());
                   // The returned true tells the caller that closing went through. The window's
                   // own path is checked as well, so a port that merely answered true would not
                   // pass.
                   QVERIFY(Service<PackagesMainWindow>::get().closeSolution(
                           QStringLiteral("Install Package")));
                   QVERIFY(window->solutionPath().isEmpty());
               });
    QTest::addRow("window: the external tools menu follows a location")
            << Row([](AmbrelWindow *window, const QString &) {
                   MainWindowInterface &frame = Service<MainWindowInterface>::get();
                   EditorMainWindow &editors = Service<EditorMainWindow>::get();
                   ExplorerMainWindow &explorer = Service<ExplorerMainWindow>::get();
                   auto *everywhere = new Tool(window, "everywhere");
                   everywhere->setMenuText(QStringLiteral("Everywhere"));
                   // The tool has to be in the window's list before the location is set, so that
                   // setting the location has a tool to give a target to.
                   window->setExternalTools({everywhere}, {});
                   // The location goes in through the explorer role while the menu is read through
                   // the editor role, which shows that both work on the one menu of the window.
                   explorer.setExternalToolsLocation(Path(QStringLiteral("/src/main.c")));
                   QMenu *menu = editors.externalToolsMenu();
                   QVERIFY(menu);
                   QCOMPARE(menu, window->externalToolsMenu());
                   QCOMPARE(menu->actions().size(), 1);
                   QCOMPARE(menu->actions().first()->text(), QStringLiteral("Everywhere"));
                   // The target is a variant that holds a Bookmark here. If it held another type,
                   // value<Bookmark>() would give a default one, and the comparison of the
                   // location would fail.
                   QCOMPARE(everywhere->target().value<Bookmark>().location,
                            QStringLiteral("/src/main.c"));
                   // Passing no project element clears what the explorer set before. The tool's
                   // target is one shared value, so the latest call wins, whichever role made it.
                   frame.setExternalToolsProjectElement(nullptr);
                   QVERIFY(!everywhere->target().isValid());
               });
    QTest::addRow("window: the build configuration is the loaded solution's")
            << Row([](AmbrelWindow *window, const QString &folder) {
                   const QString work = folder + QStringLiteral("/blinky");
                   QVERIFY(AmbrelRun::copyTree(AmbrelRun::blinkySolution, work));
                   QVERIFY(window->openSolution(work + "/blinky.qvProject"));
                   // Guards the comparison below, which two empty names would also satisfy.
                   QVERIFY(!window->buildConfiguration().isEmpty());
                   QCOMPARE(Service<MainWindowInterface>::get().buildConfiguration(),
                            window->buildConfiguration());
               });
    QTest::addRow("editors: the action anchor is the program's")
            << Row([](AmbrelWindow *, const QString &) {
                   QObject *anchor = programActionAnchor();
                   // Checked first so that the comparison cannot succeed with null on both sides.
                   QVERIFY(anchor);
                   QCOMPARE(Service<EditorMainWindow>::get().actionAnchor(), anchor);
               });
    QTest::addRow("editors and window: the web browser of the options gets the address")
            << Row([](AmbrelWindow *, const QString &folder) {
                   const QString out = folder + QStringLiteral("/browser.txt");
                   // The recorder script takes the browser's place: the window starts it with the
                   // address as its argument, and the row reads the argument back from the file.
                   // The option is set before the first call, which reads it.
                   setOption(EnvironmentOption::ExternalWebBrowser, recorder(folder, out));
                   Service<EditorMainWindow>::get().externalBrowserShowURL(
                           QStringLiteral("http://localhost/one"));
                   // The script runs as a process of its own, so the line turns up some time after
                   // the call returns. Waiting for the first line before the second call also
                   // fixes the order of the two records.
                   QTRY_COMPARE(linesOf(out), QStringList({"http://localhost/one"}));
                   Service<MainWindowInterface>::get().externalBrowserShowURL(
                           QStringLiteral("http://localhost/two"));
                   // The file is appended to, so both addresses have to be present. A call through
                   // the window role that used another browser would leave the list at one entry.
                   QTRY_COMPARE(linesOf(out),
                                QStringList({"http://localhost/one", "http://localhost/two"}));
               });
    QTest::addRow("explorer: the external editor of the options opens the file")
            << Row([](AmbrelWindow *, const QString &folder) {
                   ExplorerMainWindow &frame = Service<ExplorerMainWindow>::get();
                   // Relies on the fresh environment having no external editor, and shows that the
                   // option set below is what turns the answer to true.
                   QVERIFY(!frame.externalEditorSpecified());
                   const QString out = folder + QStringLiteral("/editor.txt");
                   setOption(EnvironmentOption::ExternalEditor, recorder(folder, out));
                   QVERIFY(frame.externalEditorSpecified());
                   // A name a shell would split or expand arrives whole.
                   const QString odd = folder + QStringLiteral("/a b;$(x).c");
                   // The file is never created; passing on the name is all that is tested. If the
                   // name were split at the blank, the script would record just the part up to
                   // "/a", and the comparison would fail.
                   frame.openWithExternalEditor(Path(odd));
                   QTRY_COMPARE(linesOf(out), QStringList({odd}));
               });
    QTest::addRow("navigation: a log becomes a pane of the output window and comes forward") << Row(
            [](AmbrelWindow *window, const QString &) {
                OutputWindow *output = window->outputWindow();
                QVERIFY(output);
                // Created without a parent, so the parent found below must have come from adding
                // it as a pane.
                auto *log = new BuildLog(nullptr, "navigation-probe-log");
                Service<NavigationServices>::get().addOutputPane(QStringLiteral("Navigation Probe"),
                                                                 log);
                QVERIFY(output->paneNames().contains(QStringLiteral("Navigation Probe")));
                // Having a parent now means that the log has been placed inside the output
                // window's widgets, which then also destroy it along with the window.
                QVERIFY(log->parentWidget());
                // Panes are brought forward by name, so the text has to match the one given to
                // addOutputPane().
                Service<NavigationServices>::get().showOutputPane(
                        QStringLiteral("Navigation Probe"));
                QCOMPARE(output->currentPane(), log);
                // No log: nothing is added.
                const int panes = output->paneNames().size();
                // A null log must not leave an empty pane behind. The number of panes before and
                // after is compared, because the name alone would not reveal other changes.
                Service<NavigationServices>::get().addOutputPane(QStringLiteral("None"), nullptr);
                QCOMPARE(output->paneNames().size(), panes);
            });
    QTest::addRow("editors: findReferences starts a search in the references window")
            << Row([](AmbrelWindow *window, const QString &) {
                   // The window exists as a hidden child from the start. That lets the row find it
                   // and check that it is hidden before the search shows it.
                   auto *references = window->findChild<ReferencesWindow *>();
                   QVERIFY(references);
                   QVERIFY(!references->isVisible());
                   Service<EditorMainWindow>::get().findReferences(QStringLiteral("c:@F@gpio_init"),
                                                                   QStringLiteral("gpio_init"));
                   QTRY_VERIFY(references->isVisible());
                   // No solution: the search ends at once without rows.
                   QVERIFY(!references->isSearching());
                   // Reads the count after the search has ended, so zero is a final result and not
                   // a snapshot of a search that is still running.
                   QCOMPARE(references->resultCount(), 0);
               });
    QTest::addRow("editors: showSourceBrowser shows the browser and indexes the solution")
            << Row([](AmbrelWindow *window, const QString &folder) {
                   EditorMainWindow &frame = Service<EditorMainWindow>::get();
                   auto *browser = window->findChild<SourceBrowserWindow *>();
                   QVERIFY(browser);
                   const QString work = folder + QStringLiteral("/blinky");
                   QVERIFY(AmbrelRun::copyTree(AmbrelRun::blinkySolution, work));
                   QVERIFY(window->openSolution(work + "/blinky.qvProject"));
                   // Opening a solution does not index it by itself. The state is compared as an
                   // int because the port returns a plain number instead of the browser's own
                   // enum.
                   QCOMPARE(frame.sourceBrowserState(), int(SourceBrowserWindow::NotIndexed));
                   QVERIFY(!browser->isVisible());
                   frame.showSourceBrowser();
                   QTRY_VERIFY(browser->isVisible());
                   // Where indexing is not available the row ends here and passes. Showing the
                   // browser has been checked by then, and waiting for an index would run into the
                   // timeout.
                   if (!SourceBrowserWindow::indexingAvailable())
                       return;
                   // Indexing goes on after the call returns, so the state is polled for up to
                   // 120000 ms, two minutes, in place of the short default wait.
                   QTRY_VERIFY_WITH_TIMEOUT(
                           frame.sourceBrowserState() == int(SourceBrowserWindow::Indexed), 120000);
               });
    QTest::addRow("window: the active project's name is the explorer's")
            << Row([](AmbrelWindow *window, const QString &folder) {
                   const QString work = folder + QStringLiteral("/blinky");
                   QVERIFY(AmbrelRun::copyTree(AmbrelRun::blinkySolution, work));
                   QVERIFY(window->openSolution(work + "/blinky.qvProject"));
                   QVERIFY(window->activeProjectElement());
                   const QString name = Service<MainWindowInterface>::get().activeProjectName();
                   // A property that did not exist would read as an empty string, so an empty name
                   // on both sides could hide a missing answer. This check rules that out.
                   QVERIFY(!name.isEmpty());
                   QCOMPARE(name, window->property("activeProject").toString());
               });
    QTest::addRow("window: setBuildConfiguration chooses in the configuration chooser")
            << Row([](AmbrelWindow *window, const QString &folder) {
                   MainWindowInterface &frame = Service<MainWindowInterface>::get();
                   ExplorerMainWindow &explorer = Service<ExplorerMainWindow>::get();
                   const QString work = folder + QStringLiteral("/blinky");
                   QVERIFY(AmbrelRun::copyTree(AmbrelRun::blinkySolution, work));
                   QVERIFY(window->openSolution(work + "/blinky.qvProject"));
                   QComboBox *chooser = window->configurationChooser;
                   QVERIFY(chooser);
                   // The name is set through the explorer role and read back both from the chooser
                   // and through the window role, so all three have to agree on a single value.
                   explorer.setBuildConfiguration(QStringLiteral("Release"));
                   QCOMPARE(chooser->currentText(), QStringLiteral("Release"));
                   QCOMPARE(frame.buildConfiguration(), QStringLiteral("Release"));
                   // Switching back proves that the call selects by name: whichever of the two was
                   // chosen at the start, at least one of these calls had to change it.
                   explorer.setBuildConfiguration(QStringLiteral("Debug"));
                   QCOMPARE(chooser->currentText(), QStringLiteral("Debug"));
                   QCOMPARE(frame.buildConfiguration(), QStringLiteral("Debug"));
                   // An unknown name chooses the first; the editing entry stays last.
                   explorer.setBuildConfiguration(QStringLiteral("No Such"));
                   // An unknown name has to land on a real configuration. The last entry of the
                   // chooser starts editing and is no configuration, so falling through to it
                   // would be wrong.
                   QCOMPARE(chooser->currentIndex(), 0);
                   QCOMPARE(chooser->itemText(chooser->count() - 1),
                            QStringLiteral("<Edit Build Configurations...>"));
               });
    QTest::addRow("explorer: a change of the active project re-applies the debug commands")
            << Row([](AmbrelWindow *window, const QString &folder) {
                   const QString work = folder + QStringLiteral("/blinky");
                   QVERIFY(AmbrelRun::copyTree(AmbrelRun::blinkySolution, work));
                   QVERIFY(window->openSolution(work + "/blinky.qvProject"));
                   ProjectElement *project = window->activeProjectElement();
                   QVERIFY(project);
                   AmbrelAction *start = actionTable().action(352);
                   QVERIFY(start);
                   // Disabled by hand, so that being enabled afterwards can be credited to the
                   // commands being applied again.
                   start->setEnabled(false);
                   // The project passed is the one that is already active. The commands are
                   // applied again even so, without a comparison with the previous project.
                   Service<ExplorerMainWindow>::get().activeProjectChanged(project);
                   QVERIFY(start->isEnabled());
               });
    QTest::addRow("explorer: runFile says no script engine runs the file")
            << Row([](AmbrelWindow *, const QString &folder) {
                   // Must exist before the call, because the message box waits for an answer and
                   // nobody is there to give one. The list holds the button to press, and the
                   // texts of the box are recorded for the checks below.
                   BoxAnswerer answerer({QStringLiteral("OK")});
                   Service<ExplorerMainWindow>::get().runFile(Path(folder + "/tool.qs"));
                   // Comparing the whole list also checks the number: exactly one box with this
                   // heading appeared.
                   QCOMPARE(answerer.headings, QStringList({"Can't run script"}));
                   // value(0) gives an empty string for an empty list, so a missing caption fails
                   // the check instead of stopping the program.
                   QVERIFY(answerer.captions.value(0).endsWith(QStringLiteral("Script System")));
                   QVERIFY(answerer.messages.value(0).contains(folder + "/tool.qs"));
               });
    QTest::addRow("explorer: openFileWithEditor opens the editor of the kind")
            << Row([](AmbrelWindow *window, const QString &folder) {
                   ExplorerMainWindow &frame = Service<ExplorerMainWindow>::get();
                   const QString binary = folder + QStringLiteral("/image.bin");
                   const QString text = folder + QStringLiteral("/notes.txt");
                   // The length is given explicitly because the data contains a zero byte. Without
                   // it the array would end after two bytes instead of four.
                   QVERIFY(writeRoleFile(binary, QByteArray("\x01\x02\x00\x03", 4)));
                   QVERIFY(writeRoleFile(text, "notes\n"));
                   frame.openFileWithEditor(Path(binary), QStringLiteral("Binary Editor"));
                   // The cast fails if no editor is open for the path as well as if the wrong kind
                   // opened, so it checks both at once.
                   QVERIFY(dynamic_cast<BinaryEdit *>(window->findEditor(Path(binary))));
                   // An empty editor name leaves the choice to the window, which is expected to
                   // take the code editor for a text file.
                   frame.openFileWithEditor(Path(text), QString());
                   QVERIFY(dynamic_cast<CodeEdit *>(window->findEditor(Path(text))));
               });
    QTest::addRow("explorer: quickView opens the file in the editor group with the focus")
            << Row([](AmbrelWindow *window, const QString &folder) {
                   const QString file = folder + QStringLiteral("/quick.c");
                   QVERIFY(writeRoleFile(file, "int quick;\n"));
                   Service<ExplorerMainWindow>::get().quickView(Path(file));
                   auto *editor = dynamic_cast<CodeEdit *>(window->findEditor(Path(file)));
                   QVERIFY(editor);
                   // Compares the group that holds the editor with the window's current editor
                   // group, so opening in some other group would be noticed.
                   QCOMPARE(AmbrelWindow::windowGroup(editor), window->editorGroup());
                   QTRY_VERIFY(editor->isVisible());
                   // The focus may sit on the editor or on a widget inside it, and either one
                   // counts. It may also arrive late, hence the waiting form.
                   QTRY_VERIFY(editor->isAncestorOf(QApplication::focusWidget())
                               || editor->hasFocus());
                   // A missing file opens nothing.
                   const int open = window->editorList().size();
                   // The number of open editors was taken just before, so an empty editor made for
                   // the missing file would show up as one too many.
                   Service<ExplorerMainWindow>::get().quickView(Path(folder + "/none.c"));
                   QCOMPARE(window->editorList().size(), open);
               });
    QTest::addRow("output: the main build log's menu gets build, rebuild and clean")
            << Row([](AmbrelWindow *, const QString &) {
                   QStringList names;
                   for (Q3Action *action : Service<OutputMainWindow>::get().buildActions()) {
                       // Checked before the name is read, because a missing entry would otherwise
                       // be dereferenced on the next line.
                       QVERIFY(action);
                       names << action->objectName();
                   }
                   // The list is compared as a whole, so order and number count too: the log's
                   // menu shows the actions in this sequence.
                   QCOMPARE(names,
                            QStringList({"Build Active Project",
                                         "Rebuild Active Project",
                                         "Clean Active Project"}));
               });
    QTest::addRow("output: the text views share Copy, Paste and Select All")
            << Row([](AmbrelWindow *, const QString &) {
                   using Shared = OutputMainWindow::SharedAction;
                   const OutputMainWindow &frame = Service<OutputMainWindow>::get();
                   // Each shared action is paired with the number under which the action table
                   // holds it. The numbers are fixed keys of that table, so renumbering an entry
                   // there has to be followed here.
                   const QList<QPair<Shared, int>> entries{
                           {Shared::Copy, 48}, {Shared::Paste, 55}, {Shared::SelectAll, 75}};
                   for (const auto &entry : entries) {
                       QAction *action = frame.sharedAction(entry.first);
                       QVERIFY(action);
                       // Compares pointers, not texts. The views have to hand out the very same
                       // action object, so that enabling or triggering it in one place counts
                       // everywhere.
                       QCOMPARE(action, actionTable().action(entry.second)->qAction());
                   }
               });
    QTest::addRow("window: showMemory shows the memory window at the address")
            << Row([](AmbrelWindow *window, const QString &) {
                   auto *memory = window->findChild<MemoryWindow *>();
                   QVERIFY(memory);
                   // Address and size travel as text, and the two fields have to show them
                   // unchanged: "0x20000000" stays hexadecimal and "64" gains no prefix.
                   Service<MainWindowInterface>::get().showMemory(QStringLiteral("0x20000000"),
                                                                  QStringLiteral("64"));
                   QTRY_VERIFY(memory->isVisible());
                   QCOMPARE(memory->addressEdit()->text(), QStringLiteral("0x20000000"));
                   QCOMPARE(memory->sizeEdit()->text(), QStringLiteral("64"));
               });
    QTest::addRow("editors: each mouse gesture finds its command") << Row([](AmbrelWindow *,
                                                                             const QString &) {
        const EditorMainWindow &frame = Service<EditorMainWindow>::get();
        // Gesture name on the left, object name of the expected command on the right. Two pairs
        // differ: "Find in Solution" leads to "Find In Solution", and "Go To Method" to "Go To
        // Function". The lookup is therefore a mapping and not a plain search by the same name.
        const QList<QPair<QString, QString>> gestures{{"Paste", "Paste"},
                                                      {"Go To Definition", "Go To Definition"},
                                                      {"Find References", "Find References"},
                                                      {"Find in Solution", "Find In Solution"},
                                                      {"Go To Method", "Go To Function"},
                                                      {"Go To Include", "Go To Include"}};
        for (const auto &gesture : gestures) {
            Q3Action *command = frame.mouseGestureCommand(gesture.first);
            // The message names the gesture, since a failure inside the loop would otherwise not
            // tell which pair was at fault.
            QVERIFY2(command, qPrintable(gesture.first));
            QCOMPARE(command->objectName(), gesture.second);
        }
        // "Default" is a valid-looking name that stands for no command. The two checks after it
        // cover a name in the wrong case, so "paste" does not find "Paste", and the empty name.
        QVERIFY(!frame.mouseGestureCommand(QStringLiteral("Default")));
        QVERIFY(!frame.mouseGestureCommand(QStringLiteral("paste")));
        QVERIFY(!frame.mouseGestureCommand(QString()));
    });
    QTest::addRow("explorer: reloadEditor loads the disk's text, asking first over edits")
            << Row([](AmbrelWindow *window, const QString &folder) {
                   ExplorerMainWindow &frame = Service<ExplorerMainWindow>::get();
                   const QString file = folder + QStringLiteral("/reload.c");
                   QVERIFY(writeRoleFile(file, "int a;\nint b;\n"));
                   CodeEdit *editor = window->openTextFile(Path(file));
                   QVERIFY(editor);
                   // Positions count from zero, so this is the second line, after two characters
                   // of "int b;". A place other than the start is needed to see whether a reload
                   // keeps the caret.
                   editor->setCaretPosition(CodeBufferPosition(1, 2));
                   QVERIFY(writeRoleFile(file, "int a;\nint b;\nint c;\n"));
                   // The editor has no unsaved edits, so the disk's text is taken without a
                   // question. No answerer is set up for this call.
                   frame.reloadEditor(Path(file));
                   QCOMPARE(editor->text(), QStringLiteral("int a;\nint b;\nint c;\n"));
                   QVERIFY(!editor->isModified());
                   // Line and column are the ones set before the reload. Replacing the text
                   // without restoring the caret would normally move it.
                   QCOMPARE(editor->caret().line, 1);
                   QCOMPARE(editor->caret().column, 2);
                   // Edits not saved: No keeps them, Yes takes the disk's text.
                   editor->model().insertText(CodeBufferPosition(0, 0), QStringLiteral("mine "));
                   QVERIFY(editor->isModified());
                   // Remembered so that the text after the answer No can be compared exactly, with
                   // the inserted "mine " still at the front.
                   const QString mine = editor->text();
                   {
                       // The block limits the answerer to this one question. The next block starts
                       // its own with an empty record, so each count of headings starts from zero.
                       BoxAnswerer answerer({QStringLiteral("&No")});
                       frame.reloadEditor(Path(file));
                       // Exactly one question: none would mean that edits were handled silently,
                       // and two that the user is asked again after answering.
                       QCOMPARE(answerer.headings.size(), 1);
                   }
                   QCOMPARE(editor->text(), mine);
                   {
                       BoxAnswerer answerer({QStringLiteral("&Yes")});
                       // The same call as before; the answer alone makes the difference. Yes drops
                       // the edits and brings back the three lines on disk.
                       frame.reloadEditor(Path(file));
                       QCOMPARE(answerer.headings.size(), 1);
                   }
                   QCOMPARE(editor->text(), QStringLiteral("int a;\nint b;\nint c;\n"));
                   // A file that went leaves the text as it is.
                   QVERIFY(QFile::remove(file));
                   frame.reloadEditor(Path(file));
                   QCOMPARE(editor->text(), QStringLiteral("int a;\nint b;\nint c;\n"));
                   // The editor stays open as well, so its text, which is now the last copy of the
                   // file, is not lost.
                   QVERIFY(window->findEditor(Path(file)));
               });
    QTest::addRow("explorer: refreshEditors reloads the editors whose files changed")
            << Row([](AmbrelWindow *window, const QString &folder) {
                   const QString changed = folder + QStringLiteral("/changed.c");
                   const QString same = folder + QStringLiteral("/same.c");
                   QVERIFY(writeRoleFile(changed, "old\n"));
                   QVERIFY(writeRoleFile(same, "same\n"));
                   CodeEdit *first = window->openTextFile(Path(changed));
                   CodeEdit *second = window->openTextFile(Path(same));
                   QVERIFY(first && second);
                   // Gives the second editor unsaved edits, while its file stays as it was.
                   // Comparing texts instead of file times would take this editor for an outdated
                   // one.
                   second->model().insertText(CodeBufferPosition(0, 0), QStringLiteral("un"));
                   QVERIFY(second->isModified());
                   QVERIFY(writeRoleFile(changed, "new\n"));
                   // Reopened just to set its time, since Qt sets a file time through an open
                   // file.
                   QFile touched(changed);
                   QVERIFY(touched.open(QIODevice::ReadWrite));
                   // Moves the file's time five seconds past the one the editor remembers. The
                   // rewrite may fall within the resolution of the file system's clock, and
                   // "old\n" and "new\n" have the same four bytes of length, so without this the
                   // change could go unnoticed.
                   QVERIFY(touched.setFileTime(first->fileTime.addSecs(5),
                                               QFileDevice::FileModificationTime));
                   touched.close();
                   // Created without prepared answers, because no question is expected. Its record
                   // of headings is what proves this at the end of the row.
                   BoxAnswerer answerer;
                   Service<ExplorerMainWindow>::get().refreshEditors();
                   QCOMPARE(first->text(), QStringLiteral("new\n"));
                   // Unchanged on disk: its edits stay, nothing is asked.
                   QCOMPARE(second->text(), QStringLiteral("unsame\n"));
                   QVERIFY(answerer.headings.isEmpty());
               });
    QTest::addRow("debugger: the target is held while the program runs")
            << Row([](AmbrelWindow *window, const QString &) {
                   const DebuggerMainWindow &frame = Service<DebuggerMainWindow>::get();
                   QVERIFY(!frame.isTargetAccessHeld());
                   // The state is set directly on the window, so the check needs neither a
                   // debugger nor a program. State 2 has to hold the target, and state 3 has to
                   // release it again.
                   window->setState(2);
                   QVERIFY(frame.isTargetAccessHeld());
                   window->setState(3);
                   QVERIFY(!frame.isTargetAccessHeld());
                   // Puts the window back to state 0, so that cleanup() does not destroy it in the
                   // middle of a debugging state.
                   window->setState(0);
               });
    QTest::addRow("explorer: registerActionArgument sets and clears an entry's badge")
            << Row([](AmbrelWindow *, const QString &) {
                   AmbrelAction *save = actionTable().action(13);
                   QVERIFY(save);
                   // The text without an argument is read from the table instead of being written
                   // out here, so the row keeps working when the entry's wording changes.
                   const QString plain = save->menuText();
                   Service<ExplorerMainWindow>::get().registerActionArgument(
                           13, QStringLiteral("main.c"));
                   // The new text is the old one, the arrow character U+21E5 and the argument,
                   // joined without blanks. An entry with the text "Save" would thus read "Save",
                   // the arrow, "main.c".
                   QCOMPARE(save->menuText(), plain + QChar(0x21E5) + QStringLiteral("main.c"));
                   // An empty argument removes the separator too, so the entry returns to exactly
                   // its former text.
                   Service<ExplorerMainWindow>::get().registerActionArgument(13, QString());
                   QCOMPARE(save->menuText(), plain);
                   // An entry the table does not have changes nothing.
                   Service<ExplorerMainWindow>::get().registerActionArgument(99999, "x");
               });
    QTest::addRow("debugger: startFind lists the lines grep lists")
            << Row([](AmbrelWindow *window, const QString &folder) {
                   const QString work = folder + QStringLiteral("/blinky");
                   QVERIFY(AmbrelRun::copyTree(AmbrelRun::blinkySolution, work));
                   QVERIFY(window->openSolution(work + "/blinky.qvProject"));
                   auto *find = window->findChild<FindWindow *>();
                   QVERIFY(find);
                   // An outside program supplies the expected number, so the row need not be
                   // edited when the sample solution changes.
                   QProcess grep;
                   // grep prints one line per matching line, however often the word occurs in it,
                   // so the find window has to count in the same way. grep also compares with
                   // case, which is why the request sets MatchCase.
                   grep.start(QStringLiteral("grep"),
                              {"-rn", "--include=*.c", "--include=*.h", "gpio_toggle", work});
                   QVERIFY(grep.waitForFinished(60000));
                   const int lines = QString::fromUtf8(grep.readAllStandardOutput())
                                             .split('\n', Qt::SkipEmptyParts)
                                             .size();
                   // Makes sure the sample contains the word at all. Otherwise a search that finds
                   // nothing would agree with grep on zero.
                   QVERIFY(lines > 0);
                   FindParameters request;
                   request.findText = QStringLiteral("gpio_toggle");
                   request.flags = FindParameters::MatchCase;
                   request.context = 3;
                   request.fileTypes = QStringLiteral("*.*");
                   Service<DebuggerMainWindow>::get().startFind(request);
                   QTRY_VERIFY(find->isVisible());
                   // The search runs on after startFind() returns. The count is final once the
                   // window is no longer busy, which may take up to a minute.
                   QTRY_VERIFY_WITH_TIMEOUT(!find->isBusy(), 60000);
                   QCOMPARE(find->matchCount(), lines);
               });
    QTest::addRow("properties: a tool bar's perspective setting takes the first default")
            << Row([](AmbrelWindow *window, const QString &) {
                   auto *bar = new AmbrelToolBar(QStringLiteral("Probe"), window, "ProbeToolbar");
                   PropertiesMainWindow &frame = Service<PropertiesMainWindow>::get();
                   // The first value for a perspective stays. The second call for "Debug" passes
                   // false and must not overwrite the true from this one.
                   frame.perspectiveToolbarProperty(bar, QStringLiteral("Debug"), true);
                   frame.perspectiveToolbarProperty(bar, QStringLiteral("Debug"), false);
                   frame.perspectiveToolbarProperty(bar, QStringLiteral("Standard"), false);
                   // The map holds pointers, so null means that no option was made for the
                   // perspective. It is checked before the value is read.
                   QVERIFY(bar->perspectiveShowOptions.value("Debug"));
                   QVERIFY(bar->perspectiveShowOptions.value("Debug")->toBool());
                   QVERIFY(bar->perspectiveShowOptions.value("Standard"));
                   // A first default of false has to be stored as well: an option that exists and
                   // is false differs from no option at all.
                   QVERIFY(!bar->perspectiveShowOptions.value("Standard")->toBool());
                   // Anything but a tool bar of the window is left alone.
                   QWidget other;
                   // Neither a foreign widget nor null has an option to set. The row passes if
                   // both calls return without harm.
                   frame.perspectiveToolbarProperty(&other, QStringLiteral("Debug"), true);
                   frame.perspectiveToolbarProperty(nullptr, QStringLiteral("Debug"), true);
               });
    QTest::addRow("editors: a file excluded from the build in the active configuration")
            << Row([](AmbrelWindow *window, const QString &folder) {
                   const EditorMainWindow &frame = Service<EditorMainWindow>::get();
                   const QString work = folder + QStringLiteral("/blinky");
                   QVERIFY(AmbrelRun::copyTree(AmbrelRun::blinkySolution, work));
                   QVERIFY(window->openSolution(work + "/blinky.qvProject"));
                   ProjectSystem *system = ProjectSystem::instance();
                   const Path main(work + "/app/main.c");
                   // The element is looked up for the active configuration, the same one the
                   // property is set for below. A mismatch between the two would leave the file
                   // included.
                   ProjectElement *element = system->findElementByPath(
                           system->solution(), window->buildConfiguration(), main);
                   QVERIFY(element);
                   // Asked before the property is set, so the true below is the effect of setting
                   // it.
                   QVERIFY(!frame.excludedFromBuild(main));
                   system->setProperty(element,
                                       system->excludeFromBuildClass,
                                       window->buildConfiguration(),
                                       QStringLiteral("Yes"));
                   QVERIFY(frame.excludedFromBuild(main));
                   // A neighbour in the same solution stays included, so the property works on the
                   // one file and not on the whole solution. A file outside the solution, next, is
                   // not reported as excluded either.
                   QVERIFY(!frame.excludedFromBuild(Path(work + "/drivers/gpio.c")));
                   QVERIFY(!frame.excludedFromBuild(Path(folder + "/elsewhere.c")));
               });
    QTest::addRow("window: openTextFile opens in the window group it is given")
            << Row([](AmbrelWindow *window, const QString &folder) {
                   const QString file = folder + QStringLiteral("/right.c");
                   QVERIFY(writeRoleFile(file, "int right;\n"));
                   // The opposite group is used so that the given argument matters: an
                   // implementation that ignored it and opened in the usual group would fail the
                   // comparison at the end.
                   WindowGroup *group = window->oppositeEditorGroup();
                   QVERIFY(group);
                   Service<MainWindowInterface>::get().openTextFile(
                           Path(file), 0, QByteArray(), nullptr, group);
                   Edit *editor = window->findEditor(Path(file));
                   QVERIFY(editor);
                   // findEditor() returns the Edit interface, while the group lookup takes a
                   // widget. The dynamic_cast crosses from one base class of the editor to the
                   // other.
                   QCOMPARE(AmbrelWindow::windowGroup(dynamic_cast<QWidget *>(editor)), group);
               });
    QTest::addRow("editors: runScript says no script engine runs the file")
            << Row([](AmbrelWindow *, const QString &folder) {
                   BoxAnswerer answerer({QStringLiteral("OK")});
                   // The script's text is passed along with its name, and the file itself is never
                   // written. The name is needed for the message, which the last check looks into.
                   Service<EditorMainWindow>::get().runScript(QStringLiteral("print(1);\n"),
                                                              folder + "/probe.js");
                   QCOMPARE(answerer.headings, QStringList({"Can't run script"}));
                   QVERIFY(answerer.messages.value(0).contains(folder + "/probe.js"));
               });
    QTest::addRow("editors: addFileToProject adds a row to the named project")
            << Row([](AmbrelWindow *window, const QString &folder) {
                   EditorMainWindow &editors = Service<EditorMainWindow>::get();
                   const QString work = folder + QStringLiteral("/blinky");
                   QVERIFY(AmbrelRun::copyTree(AmbrelRun::blinkySolution, work));
                   QVERIFY(window->openSolution(work + "/blinky.qvProject"));
                   const QString project = window->activeProjectName();
                   QVERIFY(!project.isEmpty());
                   const Path extra(work + QStringLiteral("/app/extra.c"));
                   // The file is really created first, so adding it does not depend on how a
                   // missing file would be treated.
                   QVERIFY(writeRoleFile(extra.toString(), "int extra;\n"));
                   ProjectSystem *system = ProjectSystem::instance();
                   const QString configuration = window->buildConfiguration();
                   // Shows that the file is not part of the solution beforehand. The same lookup
                   // succeeds after the call, which proves more than the returned true.
                   QVERIFY(!system->findElementByPath(system->solution(), configuration, extra));
                   QVERIFY(editors.addFileToProject(project, extra));
                   QVERIFY(system->findElementByPath(system->solution(), configuration, extra));
                   // Again: the explorer asks, and No adds nothing.
                   {
                       BoxAnswerer answerer({QStringLiteral("&No")});
                       // The file is already a member now. Declining the question has to come back
                       // as false, so the caller can tell that nothing was added.
                       QVERIFY(!editors.addFileToProject(project, extra));
                       QCOMPARE(answerer.headings.size(), 1);
                   }
                   // An unknown project name and, below, an empty one are refused. Neither falls
                   // back to the active project.
                   QVERIFY(!editors.addFileToProject(QStringLiteral("no such project"), extra));
                   QVERIFY(!editors.addFileToProject(QString(), extra));
               });
    QTest::addRow("editors: sourceBrowserSymbol finds by key, else by the name's start")
            << Row([](AmbrelWindow *window, const QString &folder) {
                   EditorMainWindow &frame = Service<EditorMainWindow>::get();
                   const QString work = folder + QStringLiteral("/blinky");
                   QVERIFY(AmbrelRun::copyTree(AmbrelRun::blinkySolution, work));
                   QVERIFY(window->openSolution(work + "/blinky.qvProject"));
                   Bookmark location;
                   // Not indexed yet: nothing is known.
                   QVERIFY(!frame.sourceBrowserSymbol(QString(), "mai", &location));
                   // Without an indexer nothing more can be looked up, so the row ends here after
                   // checking the state before indexing.
                   if (!SourceBrowserWindow::indexingAvailable())
                       return;
                   frame.showSourceBrowser();
                   QTRY_VERIFY_WITH_TIMEOUT(
                           frame.sourceBrowserState() == int(SourceBrowserWindow::Indexed), 120000);
                   // The browser indexes the active project: its main() in app/main.c.
                   QVERIFY(frame.sourceBrowserSymbol(QString(), "mai", &location));
                   QCOMPARE(QFileInfo(location.location).fileName(), QStringLiteral("main.c"));
                   // The line is the one on which the sample's main() stands, so moving main() in
                   // the sample solution means changing it here and in the check by key below.
                   QCOMPARE(location.line, 3);
                   auto *browser = window->findChild<SourceBrowserWindow *>();
                   SourceBrowserListViewItem *row = browser->findRow(QStringLiteral("main()"));
                   // Guards both steps: the row may be missing, and a row need not carry a symbol.
                   // The key is read from the symbol further down.
                   QVERIFY(row && row->symbol());
                   Bookmark byKey;
                   // No symbol's name starts with "zzz" here, so a hit can only have come from the
                   // key. Getting the same place as the search by name shows that both ways lead
                   // to one symbol.
                   QVERIFY(frame.sourceBrowserSymbol(row->symbol()->key, "zzz", &byKey));
                   QCOMPARE(byKey.location, location.location);
                   QCOMPARE(byKey.line, 3);
                   // With an unknown key the lookup goes on to the name, and as that is unknown
                   // too, the answer is false.
                   QVERIFY(!frame.sourceBrowserSymbol("no-such-key", "no_such_name", &byKey));
                   // Names compare with case.
                   QVERIFY(!frame.sourceBrowserSymbol(QString(), "MAI", &byKey));
               });
    QTest::addRow("editors: the editor HUD's groups of commands")
            << Row([](AmbrelWindow *, const QString &) {
                   const EditorMainWindow &frame = Service<EditorMainWindow>::get();
                   // The position in this list is the group number passed to editorHudActions(),
                   // so the valid numbers are 0 to 3. A command may belong to more than one group,
                   // as "Go To Definition" does.
                   const QList<QStringList> groups{
                           {"Comment Selection", "Uncomment Selection", "Format Source"},
                           {"Go To Definition", "Find References", "Find In Solution"},
                           {"Go To Definition", "Find References", "Quick Watch", "Add To Watch"},
                           {"Cut", "Copy", "Paste"}};
                   for (int group = 0; group < groups.size(); ++group) {
                       QStringList names;
                       for (QAction *action : frame.editorHudActions(group)) {
                           QVERIFY(action);
                           // names.size() is the index of the current action, because one name is
                           // added per turn. In group 1, after "Go To Definition" the size is 1,
                           // and the next name looked up is "Find References". value() gives an
                           // empty string past the end, so a surplus action fails the check below
                           // instead of reading beyond the list.
                           auto *command = qobject_cast<Q3Action *>(
                                   actionDictionary().find(groups[group].value(names.size())));
                           QVERIFY(command);
                           QCOMPARE(action, command->qAction());
                           names << command->objectName();
                       }
                       // Catches a group that ends too early, which the loop itself would not
                       // notice.
                       QCOMPARE(names, groups[group]);
                   }
                   // One past the last group and one before the first both give an empty list, so
                   // a caller need not check the number.
                   QVERIFY(frame.editorHudActions(4).isEmpty());
                   QVERIFY(frame.editorHudActions(-1).isEmpty());
               });
    QTest::addRow("editors: the debugger's lines and placed breakpoints for the margin")
            << Row([](AmbrelWindow *, const QString &folder) {
                   EditorMainWindow &editors = Service<EditorMainWindow>::get();
                   const Path file(folder + QStringLiteral("/margin.c"));
                   DebuggerBreakpoint *placed = nullptr;
                   // No debugger: nothing is known.
                   QVERIFY(!editors.debuggerLocation(QString(), file, 3, &placed));
                   RolePortBackEnd backEnd;
                   // Declared after the back end, so it is destroyed before it. The service then
                   // never points to a back end that is already gone.
                   Service<DebuggerBackEnd>::Registration registration(&backEnd);
                   QVERIFY(editors.debuggerLocation(QString(), file, 3, &placed));
                   QVERIFY(!placed);
                   // Shows that the lines came from the registered back end and not from a guess
                   // of the window.
                   QVERIFY(!backEnd.asked.isEmpty());
                   QVERIFY(!editors.debuggerLocation(QString(), file, 4, &placed));
                   BreakpointWindow *breakpoints = BreakpointWindow::instance();
                   QVERIFY(breakpoints);
                   RolePortBreakpoint pending(false, true);
                   RolePortBreakpoint disabled(true, false);
                   BreakpointListItem *row = breakpoints->addBreakpoint(file, 5, QString());
                   // The placement stores the addresses of two local objects. The row of the
                   // breakpoint window must let go of them before they leave scope.
                   row->placements.append({&backEnd, &pending});
                   QVERIFY(editors.debuggerLocation(QString(), file, 5, &placed));
                   QCOMPARE(placed, static_cast<DebuggerBreakpoint *>(&pending));
                   // The pending breakpoint was built as (false, true): not resolved makes it
                   // unusable, and enabled gives the flag. The two answers are independent of each
                   // other.
                   QVERIFY(editors.breakpointUnusable(placed));
                   QVERIFY(editors.breakpointFlag(placed));
                   // Replaces the placement instead of adding one, so the lookup cannot return the
                   // pending breakpoint again. With (true, false) both answers turn round.
                   row->placements = {{&backEnd, &disabled}};
                   QVERIFY(editors.debuggerLocation(QString(), file, 5, &placed));
                   QVERIFY(!editors.breakpointUnusable(placed));
                   QVERIFY(!editors.breakpointFlag(placed));
                   // Drops the pointers to the locals before the item is deleted, so nothing
                   // refers to them afterwards. Deleting the item then leaves the breakpoint
                   // window without this entry.
                   row->placements.clear();
                   delete row;
               });
    QTest::addRow("editors: debugSymbolLocation finds the first name the program knows")
            << Row([](AmbrelWindow *, const QString &folder) {
                   const EditorMainWindow &frame = Service<EditorMainWindow>::get();
                   Bookmark location;
                   // No program loaded: nothing is known.
                   QVERIFY(!frame.debugSymbolLocation({"main"}, &location));
                   const QString source = folder + QStringLiteral("/blink.c");
                   QVERIFY(writeRoleFile(source,
                                         "static volatile int led;\n"
                                         "void toggle(void) { led = !led; }\n"
                                         "\n"
                                         "int main(void) {\n"
                                         "    toggle();\n"
                                         "    return 0;\n"
                                         "}\n"));
                   const QString program = folder + QStringLiteral("/blink");
                   QProcess gcc;
                   // -g writes the debug information the lookup reads, and -O0 keeps toggle() as a
                   // function of its own instead of folding it into main().
                   gcc.start(QStringLiteral("gcc"), {"-g", "-O0", "-o", program, source});
                   QVERIFY(gcc.waitForFinished(120000));
                   // The compiler's own messages become the failure text, so a failed build can be
                   // understood from the test log.
                   QVERIFY2(gcc.exitCode() == 0, gcc.readAllStandardError().constData());
                   RolePortExecutables executables;
                   QString error;
                   executables.file = ElfExecutableFile::open(program, error);
                   QVERIFY2(executables.file, qPrintable(error));
                   // Registered after the file is open, and destroyed before executables because
                   // it is declared later. A lookup thus finds either a complete program or none.
                   Service<LoadedExecutables>::Registration registration(&executables);
                   QVERIFY(frame.debugSymbolLocation({"no_such_function", "main", "toggle"},
                                                     &location));
                   QCOMPARE(QFileInfo(location.location).fileName(), QStringLiteral("blink.c"));
                   QCOMPARE(location.line, 4);
                   QVERIFY(frame.debugSymbolLocation({"toggle", "main"}, &location));
                   QCOMPARE(location.line, 2);
                   QVERIFY(!frame.debugSymbolLocation({"no_such_function"}, &location));
                   QVERIFY(!frame.debugSymbolLocation({}, &location));
               });
    QTest::addRow("script: the page object answers from the window and follows its changes")
            << Row([](AmbrelWindow *window, const QString &folder) {
                   QWidget view;
                   JavaScriptAmbrelObject *object
                           = Service<PackagesMainWindow>::get().makeScriptObject(&view);
                   QVERIFY(object);
                   // The spies are set up before the solution opens, because they count only the
                   // signals sent after their creation.
                   QSignalSpy recent(object, &JavaScriptAmbrelObject::recentSolutionsChanged);
                   QSignalSpy userSettings(object, &JavaScriptAmbrelObject::userSettingChanged);
                   QSignalSpy running(object, &JavaScriptAmbrelObject::debugRunning);
                   // No debugging session: no value, nothing to locate.
                   QVERIFY(!object->evaluateDebuggerExpression(QStringLiteral("1+1")).isValid());
                   // Without a session there is no place to go to. The call merely has to return,
                   // so no check follows it.
                   object->debugLocateToPC(0x100);
                   const QString work = folder + QStringLiteral("/blinky");
                   QVERIFY(AmbrelRun::copyTree(AmbrelRun::blinkySolution, work));
                   QVERIFY(window->openSolution(work + "/blinky.qvProject"));
                   // Opening may announce the list more than once, so a minimum is asked for. The
                   // setting and the run signal below are expected exactly once.
                   QVERIFY(recent.count() >= 1);
                   const QVariantList solutions = object->getRecentSolutions(0);
                   QCOMPARE(solutions.size(), 1);
                   // Compared as file information instead of text, so two spellings of the same
                   // path count as equal.
                   QCOMPARE(QFileInfo(solutions.first().toMap().value("url").toString()),
                            QFileInfo(work + "/blinky.qvProject"));
                   QCOMPARE(object->getActiveProject(), QStringLiteral("Blinky"));
                   // Set on the window and read back through the page object, which shows that the
                   // object asks the window and keeps no copy from the time it was made.
                   window->setSessionSetting(QStringLiteral("Page/Tab"), QStringLiteral("3"));
                   QCOMPARE(object->getSessionSetting(QStringLiteral("Page/Tab")),
                            QStringLiteral("3"));
                   environmentSettings->setUserSetting(QStringLiteral("Page/Key"),
                                                       QStringLiteral("v"));
                   QCOMPARE(userSettings.count(), 1);
                   // Sends the window's signal by hand, which is enough to see it forwarded as
                   // debugRunning without starting a debugger.
                   emit window->onDebugRun();
                   QCOMPARE(running.count(), 1);
                   // Pages change files in the user's data and the solution's folder only.
                   const QStringList writable
                           = Service<JavaScriptAmbrelHost>::get().writableFolders();
                   // The solution's folder is in the list because a solution is open at this
                   // point. The check has to come after openSolution().
                   QVERIFY(writable.contains(QFileInfo(work + "/blinky.qvProject").absolutePath()));
                   QVERIFY(writable.contains(userDataDirectory()));
                   // The whole list is compared, so a second folder from which programs could be
                   // started would make the row fail.
                   QCOMPARE(Service<JavaScriptAmbrelHost>::get().programFolders(),
                            QStringList{installDirectory() + QStringLiteral("/bin")});
                   QCOMPARE(Service<JavaScriptAmbrelHost>::get().dialogParent(), window);
               });
}

void tst_RolePorts::operations()
{
    // Takes the lambda of the current row from the table. The name has to match the column added
    // in operations_data().
    QFETCH(Row, row);
    // Each row works in a folder of its own.
    QTemporaryDir folder(m_folder.path() + QStringLiteral("/rowXXXXXX"));
    // QTemporaryDir replaces the XXXXXX of the template with letters of its own, so rows never
    // meet in one folder even though they all use names such as "blinky".
    QVERIFY(folder.isValid());
    // A failed check inside the lambda returns from the lambda alone, but it is recorded for the
    // row. The folder is deleted when this function returns, which is before cleanup() destroys
    // the window, so the window has to bear losing its open files.
    row(m_window.get(), folder.path());
}

// Supplies main() with an application object, which the widgets need before any of them is made.
// The moc file is included below because the class with Q_OBJECT is declared in this source file
// and not in a header.
QTEST_MAIN(tst_RolePorts)
#include "tst_roleports.moc"
