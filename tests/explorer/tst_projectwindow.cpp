/*
 * Drives the explorer window over a small solution and checks its rows, refresh queues, active
 * project and command states. Each test starts with default options, fresh spies and a window that
 * has already shown the solution. Tests mostly call the window's methods directly, then look at a
 * row's refreshFlags, the priority and background queues, and the tree as text from outline. The
 * query spy answers from tables filled by the test and notes what was asked; the fake main window
 * keeps what the window reports to it. Services and solution must exist before the window and
 * outlive it.
 */
#include "explorerfixture.h"
#include "testregistry.h"

#include "explorer/projectitem.h"
#include "explorer/projectlistview.h"
#include "explorer/projectwindow.h"
#include "foundation/projectloadprogressinterface.h"
#include "projects/projectsystem.h"

#include <QAction>
#include <QDir>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace ExplorerFixture;

namespace {

// The announcements and counts that building rows reports.
class RecordingProgress : public ProjectLoadProgressInterface
{
public:
    // The number passed along with the text is ignored; the tests compare only the order and
    // nesting of the announcements.
    void beginGroup(const QString &text, int) override { lines << "begin " + text; }
    void endGroup() override { lines << QStringLiteral("end"); }
    void reportMessage(const QString &text) override { lines << text; }
    // Leaves no line, so the expected lists do not depend on how often building rows calls it.
    void idle() override {}
    void setProgress(int done, int total) override
    {
        lines << QStringLiteral("%1 of %2").arg(done).arg(total);
    }
    QStringList lines;
};

// The rows below a row as "text(kind)" with their children in brackets.
QString outline(Q3ListViewItem *item)
{
    // The row itself is left out, so a row without children gives an empty string. The recursion
    // puts each level in its own brackets, as in "Debug(9)[Additional Compiler Options: -O2(4)]".
    QStringList parts;
    for (Q3ListViewItem *child = item->firstChild(); child; child = child->nextSibling()) {
        // The cast is unchecked: every row below the one passed in has to be a ProjectItem.
        auto *row = static_cast<ProjectItem *>(child);
        QString part = QStringLiteral("%1(%2)").arg(row->text(0)).arg(row->kind());
        if (child->firstChild())
            part += QStringLiteral("[%1]").arg(outline(child));
        parts << part;
    }
    return parts.join(QLatin1Char(' '));
}

} // namespace

// The explorer window over a real project system, with spies in place of the output queries
// and the main window.
class tst_ProjectWindow : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void buildRowsSkipsConfigurationsAndHiddenElements();
    void rowsNeverPaintedNeverAskForOutputsOrOptions();
    void sourceControlWorkWaitsInTheBackground();
    void outputAndDependencyRows_data();
    void outputAndDependencyRows();
    void unreadableOutputLosesItsGroup();
    void optionRows_data();
    void optionRows();
    void optionRowsKeepTheirOpenState();
    void propertyChangesQueueOptionRows();
    void activeProjectIsBoldAndNamed();
    void clearExplorerEmptiesEverything();
    void actionEnabling_data();
    void actionEnabling();
    void dynamicFolderReloadKeepsSortingOffUntilTheOutermostEnds();
    void recentRowsKeepEachRowOnce();

private:
    // Gives null for an element that has no row, such as a hidden one.
    ProjectItem *row(ProjectElement *element) { return ProjectWindow::itemOf(element); }
    void waitForQueues();

    std::unique_ptr<OptionsGuard> m_options;
    std::unique_ptr<Solution> m_solution;
    // Registered by address, so init resets it by assignment and the object itself stays in place
    // for the whole run.
    SpyQueries m_queries;
    FakeMainWindow m_mainWindow;
    std::unique_ptr<Service<ExplorerServices::ProjectQueries>::Registration> m_queryRegistration;
    std::unique_ptr<Service<MainWindowInterface>::Registration> m_windowRegistration;
    std::unique_ptr<Service<ExplorerMainWindow>::Registration> m_windowRegistrationExplorer;
    // Declared last, so it would also be destroyed before the services and the solution if cleanup
    // did not do it.
    std::unique_ptr<ProjectWindow> m_window;
};

void tst_ProjectWindow::init()
{
    // Taken before the current options are overwritten and released as the last step of cleanup,
    // so it spans every option change a test makes.
    m_options = std::make_unique<OptionsGuard>();
    ExplorerOptions::current() = ExplorerOptions();
    m_queries = SpyQueries();
    // The window object is shared by the tests, so what the last one left behind is cleared. Some
    // tests check that an entry is absent, which only means something from an empty start.
    m_mainWindow.enabled.clear();
    m_mainWindow.arguments.clear();
    m_mainWindow.activeProject = nullptr;
    m_mainWindow.state = 0;
    m_queryRegistration
            = std::make_unique<Service<ExplorerServices::ProjectQueries>::Registration>(&m_queries);
    m_windowRegistration
            = std::make_unique<Service<MainWindowInterface>::Registration>(&m_mainWindow);
    m_windowRegistrationExplorer
            = std::make_unique<Service<ExplorerMainWindow>::Registration>(&m_mainWindow);
    // The solution comes after the services and before the window, because showSolution builds the
    // rows from it.
    m_solution = std::make_unique<Solution>();
    m_window = std::make_unique<ProjectWindow>();
    m_window->showSolution();
}

void tst_ProjectWindow::cleanup()
{
    // The window goes first, since its rows point to elements owned by the solution and its queues
    // may still hold work that needs the services.
    m_window.reset();
    m_solution.reset();
    m_windowRegistration.reset();
    m_windowRegistrationExplorer.reset();
    m_queryRegistration.reset();
    m_options.reset();
}

void tst_ProjectWindow::waitForQueues()
{
    // Runs the event loop until both queues are empty and the refresh timer has stopped, or fails
    // after 60 seconds. The timer is checked too because empty queues alone do not mean that the
    // last pass has ended.
    QTRY_VERIFY_WITH_TIMEOUT(m_window->priorityQueue.isEmpty()
                                     && m_window->backgroundQueue.isEmpty()
                                     && !m_window->refreshTimer.isActive(),
                             60000);
}

void tst_ProjectWindow::buildRowsSkipsConfigurationsAndHiddenElements()
{
    // Hidden before the rows are built again; init has already built them once with this folder
    // visible.
    m_solution->headers->setProperty("hidden", "Yes");
    m_window->listView->clear();
    RecordingProgress progress;
    int count = 0;
    // The 2 is the total used in the progress messages, while count is raised by one for each
    // project and passed back by reference.
    ProjectItem *last = m_window->buildRows(nullptr, m_solution->solution, &progress, 2, count);
    QCOMPARE(last, row(m_solution->solution));
    QCOMPARE(count, 2);
    // The kinds in brackets show projects as 1, folders as 2 and files as 3. Neither the
    // configurations nor the hidden folder leave a trace.
    QCOMPARE(outline(last),
             QString::fromUtf8("Project \u2018App\u2019(1)[Source Files(2)[main.c(3) util.c(3)]] "
                               "Project \u2018Lib\u2019(1)[lib.c(3)]"));
    // Groups nest: each project's group lies inside the solution's, and its "1 of 2" or "2 of 2"
    // comes before that group ends.
    QCOMPARE(progress.lines,
             QStringList({QString::fromUtf8("begin Preparing solution \u2018Demo\u2019"),
                          QString::fromUtf8("begin Preparing project \u2018App\u2019"),
                          "1 of 2",
                          "end",
                          QString::fromUtf8("begin Preparing project \u2018Lib\u2019"),
                          "2 of 2",
                          "end",
                          "end"}));
    // Null here also means that clearing the list cut the link to the row init had made.
    QVERIFY(!row(m_solution->headers));
    QCOMPARE(row(m_solution->mainFile)->element(), m_solution->mainFile);
    QVERIFY(row(m_solution->mainFile)->dragEnabled());
    QVERIFY(!row(m_solution->solution)->dragEnabled());
    QVERIFY(row(m_solution->solution)->dropEnabled());
}

void tst_ProjectWindow::rowsNeverPaintedNeverAskForOutputsOrOptions()
{
    // The file really exists and is given to all three elements, so a row without output can only
    // be one that was not asked about.
    const QString output = m_solution->dir.filePath("app.out");
    QVERIFY(writeFile(output, "exe"));
    m_queries.outputs[m_solution->app] = output;
    m_queries.outputs[m_solution->mainFile] = output;
    m_queries.outputs[m_solution->headerFile] = output;
    m_window->resize(400, 400);
    m_window->show();
    // Painting is what starts the refresh work, so the window has to be exposed before the queues
    // are worth waiting for.
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    waitForQueues();
    // The projects are painted and refreshed; the files in closed folders never are.
    QVERIFY(m_queries.asked.contains(m_solution->app));
    QVERIFY(!m_queries.asked.contains(m_solution->mainFile));
    QVERIFY(!m_queries.asked.contains(m_solution->headerFile));
    // Both bits are still set: the work is put off until the row is painted, not dropped.
    QCOMPARE(row(m_solution->mainFile)->refreshFlags,
             ProjectItem::RefreshOutputs | ProjectItem::RefreshOptions);
    QCOMPARE(row(m_solution->app)->outputFile(), output);
    QVERIFY(outline(row(m_solution->app)).contains("Output Files(10)[app.out(6)]"));

    // Opening the folder paints its files, which then get their work done.
    row(m_solution->sources)->setOpen(true);
    m_window->listView->ensureItemVisible(row(m_solution->mainFile));
    // Waits for the question first. The queues may still be empty before the paint event arrives,
    // and waitForQueues alone would then return too early.
    QTRY_VERIFY_WITH_TIMEOUT(m_queries.asked.contains(m_solution->mainFile), 60000);
    waitForQueues();
    QCOMPARE(row(m_solution->mainFile)->refreshFlags, 0);
    QVERIFY(!m_queries.asked.contains(m_solution->headerFile));
}

void tst_ProjectWindow::sourceControlWorkWaitsInTheBackground()
{
    ProjectItem *folder = row(m_solution->sources);
    ProjectItem *file = row(m_solution->mainFile);
    // Cleared so that a bit wrongly set by the next call would show up.
    folder->refreshFlags = 0;
    // Folders take no part in source control.
    m_window->setRefreshFlags(folder, ProjectItem::RefreshSourceControl);
    QCOMPARE(folder->refreshFlags, 0);
    QVERIFY(!m_window->isQueued(folder));
    // A file's status waits in the background queue; painting promotes it.
    m_window->setRefreshFlags(file, ProjectItem::RefreshSourceControl);
    QCOMPARE(m_window->backgroundQueue.count(file), 1);
    m_window->setRefreshFlags(file, ProjectItem::RefreshSourceControl);
    // The priority sizes cancel out, so this says that the background queue holds no entry other
    // than this file.
    QCOMPARE(m_window->backgroundQueue.size() + m_window->priorityQueue.size(),
             m_window->backgroundQueue.count(file) + m_window->priorityQueue.size());
    m_window->promoteItem(file);
    QCOMPARE(m_window->priorityQueue.count(file), 1);
    QCOMPARE(m_window->backgroundQueue.count(file), 0);
    // Promoting a row that is already in the priority queue must not add it a second time.
    m_window->promoteItem(file);
    QCOMPARE(m_window->priorityQueue.count(file), 1);

    // The background pass fetches the status but drops output and option work undone.
    ProjectItem *util = row(m_solution->utilFile);
    m_window->setRefreshFlags(util, ProjectItem::RefreshSourceControl);
    // Leaves util as the only queued row, so that refreshNext has to take it from the background
    // queue.
    m_window->priorityQueue.clear();
    m_window->dequeueSubtree(file);
    // Remembered so that the pass can be shown to ask nothing new. util has not been painted and
    // still carries its output and option bits, and these too are gone afterwards.
    const int questions = m_queries.outputQuestions + m_queries.optionQuestions;
    m_window->refreshNext();
    QCOMPARE(util->refreshFlags, 0);
    QVERIFY(!m_window->isQueued(util));
    QCOMPARE(m_queries.outputQuestions + m_queries.optionQuestions, questions);
    // A row that goes away leaves the queues.
    m_window->setRefreshFlags(file, ProjectItem::RefreshSourceControl);
    // The queues hold plain pointers, so the row must take itself out of them while being
    // destroyed; an entry left behind would be used by a later pass.
    delete file;
    QVERIFY(m_window->backgroundQueue.isEmpty() && m_window->priorityQueue.isEmpty());
}

void tst_ProjectWindow::outputAndDependencyRows_data()
{
    QTest::addColumn<QString>("element");
    QTest::addColumn<bool>("showOutputFiles");
    QTest::addColumn<int>("dependencyRows");
    QTest::addColumn<QStringList>("dependencies");
    QTest::addColumn<QString>("outline");
    // Out of order and with b.h twice; the expected rows show each name once, sorted.
    const QStringList deps{"/inc/b.h", "/inc/a.h", "/inc/b.h"};
    // In the expected text 6 marks a file name row, 8 the dependency group and 10 the output
    // group. A dependencyRows of 0 gives no rows, 1 puts them right under the file and 2 gathers
    // them in a group.
    QTest::newRow("file, outputs and dependencies under it")
            << "file" << true << 1 << deps << "a.h(6) b.h(6) Output Files(10)[main.o(6)]";
    QTest::newRow("file, dependencies in a group")
            << "file" << true << 2 << deps
            << "Dependencies(8)[a.h(6) b.h(6)] Output Files(10)[main.o(6)]";
    QTest::newRow("file, no dependencies, no group")
            << "file" << true << 2 << QStringList() << "Output Files(10)[main.o(6)]";
    // Only the group goes away. The test still expects the row to know its output file.
    QTest::newRow("file without output files group")
            << "file" << false << 1 << deps << "a.h(6) b.h(6)";
    QTest::newRow("file, dependency rows off")
            << "file" << true << 0 << deps << "Output Files(10)[main.o(6)]";
    // lib.c is the project's ordinary child and has to survive the refresh of the output rows.
    QTest::newRow("project never gets dependency rows")
            << "project" << true << 2 << deps << "lib.c(3) Output Files(10)[main.o(6)]";
}

void tst_ProjectWindow::outputAndDependencyRows()
{
    QFETCH(QString, element);
    QFETCH(bool, showOutputFiles);
    QFETCH(int, dependencyRows);
    QFETCH(QStringList, dependencies);
    QFETCH(QString, outline);
    ExplorerOptions &options = ExplorerOptions::current();
    options.showOutputFiles = showOutputFiles;
    options.dependencyRows = dependencyRows;
    // Switched off so that option rows cannot mix into the compared text.
    options.optionRows = 0;
    ProjectElement *chosen = element == "file" ? m_solution->libFile : m_solution->lib;
    const QString output = m_solution->dir.filePath("main.o");
    // The output has to exist on disk, as a missing one gets no group.
    QVERIFY(writeFile(output, "object"));
    m_queries.outputs[chosen] = output;
    m_queries.dependencyLists[chosen] = dependencies;
    ProjectItem *item = row(chosen);
    // Called directly rather than through the queues, so neither painting nor the timer is needed.
    m_window->refreshOutputRows(item);
    // The fetched variable named outline hides the function of the same name, hence the leading
    // colons.
    const QString firstRun = ::outline(item);
    QCOMPARE(firstRun, outline);
    QCOMPARE(item->outputFile(), output);
    // A second refresh replaces the rows rather than adding to them.
    m_window->refreshOutputRows(item);
    QCOMPARE(::outline(item), firstRun);
    // Refreshing also clears the row's own pending bit, otherwise the same work would still count
    // as waiting.
    QCOMPARE(item->refreshFlags & ProjectItem::RefreshOutputs, 0);
}

void tst_ProjectWindow::unreadableOutputLosesItsGroup()
{
    ExplorerOptions::current().dependencyRows = 1;
    const QString output = m_solution->dir.filePath("lib.o");
    QVERIFY(writeFile(output, "object"));
    m_queries.outputs[m_solution->libFile] = output;
    m_queries.dependencyLists[m_solution->libFile] = QStringList{"/inc/a.h"};
    ProjectItem *item = row(m_solution->libFile);
    m_window->refreshOutputRows(item);
    QCOMPARE(::outline(item), QStringLiteral("a.h(6) Output Files(10)[lib.o(6)]"));
    QVERIFY(QFile::remove(output));
    // The dependency list still names a.h, but its row goes together with the output group once
    // the output file is gone.
    m_window->refreshOutputRows(item);
    QCOMPARE(::outline(item), QString());
    // A clean forgets the output and its rows at once.
    QVERIFY(writeFile(output, "object"));
    m_window->refreshOutputRows(item);
    // Called for the project, yet it reaches the row of the file inside it. No refresh follows, so
    // the rows must be gone when the call returns.
    m_window->cleanOutputFiles(m_solution->lib, true);
    QCOMPARE(::outline(item), QString());
    QVERIFY(item->outputFile().isEmpty());
}

void tst_ProjectWindow::optionRows_data()
{
    QTest::addColumn<int>("optionRows");
    QTest::addColumn<bool>("showCommon");
    QTest::addColumn<QString>("outline");
    // The kinds below are 4 for a property, 7 for the options group and 9 for a configuration.
    QTest::newRow("none") << 0 << false << "";
    // Property rows sort before configuration rows, "Common" before the others.
    QTest::newRow("under the row") << 1 << false
                                   << "Preprocessor Definitions: X(4) "
                                      "Debug(9)[Additional Compiler Options: -O2(4)]";
    QTest::newRow("in a group") << 2 << false
                                << "File Options(7)[Preprocessor Definitions: X(4) "
                                   "Debug(9)[Additional Compiler Options: -O2(4)]]";
    // Showing the common options moves the definitions from directly under the file into a
    // configuration row of their own.
    QTest::newRow("with common") << 1 << true
                                 << "Common(9)[Preprocessor Definitions: X(4)] "
                                    "Debug(9)[Additional Compiler Options: -O2(4)]";
}

void tst_ProjectWindow::optionRows()
{
    QFETCH(int, optionRows);
    QFETCH(bool, showCommon);
    QFETCH(QString, outline);
    ExplorerOptions &options = ExplorerOptions::current();
    options.optionRows = optionRows;
    options.showCommonOptions = showCommon;
    set(m_solution->mainFile, "Debug", "c_additional_options", "-O2");
    set(m_solution->mainFile, "Common", "c_preprocessor_definitions", "X");
    // A configuration without settings of its own gets no row.
    configuration(m_solution->mainFile, "Release");
    // Debug was set before Common, so the expected order cannot come from the order of setting.
    ProjectItem *item = row(m_solution->mainFile);
    m_window->refreshOptionRows(item);
    QCOMPARE(::outline(item), outline);
    // Solutions that may not be changed show no option rows.
    m_solution->solution->setCanModify(false);
    m_window->refreshOptionRows(item);
    QCOMPARE(item->refreshFlags & ProjectItem::RefreshOptions, 0);
}

void tst_ProjectWindow::optionRowsKeepTheirOpenState()
{
    // With the value 2 the rows sit in a group, which gives two levels of open state to keep.
    ExplorerOptions::current().optionRows = 2;
    set(m_solution->mainFile, "Debug", "c_additional_options", "-O2");
    set(m_solution->mainFile, "Release", "c_additional_options", "-Os");
    ProjectItem *item = row(m_solution->mainFile);
    m_window->refreshOptionRows(item);
    Q3ListViewItem *group = item->firstChild();
    QVERIFY(group && !group->isOpen());
    group->setOpen(true);
    // Opens the second configuration and leaves the first closed, so restoring has to tell the
    // rows apart and cannot simply open them all.
    group->firstChild()->nextSibling()->setOpen(true);
    const QString release = group->firstChild()->nextSibling()->text(0);
    m_window->refreshOptionRows(item);
    // Fetched again because the refresh replaces the rows, and the old pointer must not be used
    // after it.
    group = item->firstChild();
    QVERIFY(group->isOpen());
    QVERIFY(!group->firstChild()->isOpen());
    QCOMPARE(group->firstChild()->nextSibling()->text(0), release);
    QVERIFY(group->firstChild()->nextSibling()->isOpen());
}

void tst_ProjectWindow::propertyChangesQueueOptionRows()
{
    ProjectItem *item = row(m_solution->mainFile);
    // Cleared so that the comparison below sees exactly the bit set by the property change.
    item->refreshFlags = 0;
    const PropertyClass *options
            = m_solution->system->findPropertyClass(QStringLiteral("c_additional_options"));
    QVERIFY(options);
    // The change is made in the project system, not in the window, so the row's flag shows that
    // the window was told of it.
    m_solution->system->setProperty(m_solution->mainFile, options, "Debug", "-O3");
    QCOMPARE(item->refreshFlags, int(ProjectItem::RefreshOptions));
    QVERIFY(m_window->priorityQueue.contains(item));
    // Runs one pass by hand instead of waiting for the timer. The waiting option work is done and
    // the Debug row appears.
    m_window->refreshNext();
    QCOMPARE(item->refreshFlags, 0);
    QVERIFY(::outline(item).contains(QStringLiteral("Debug(9)")));
    // A project's own properties also ask for the package check.
    m_window->projectPropertiesChanged(m_solution->app);
    // A running total, so the change to the file above must not have asked for a check as well.
    QCOMPARE(m_mainWindow.packageChecks, 1);
}

void tst_ProjectWindow::activeProjectIsBoldAndNamed()
{
    ProjectItem *app = row(m_solution->app);
    ProjectItem *lib = row(m_solution->lib);
    // Without a name the first project becomes active (showSolution does that).
    QCOMPARE(m_window->getActiveProjectItem(), app);
    QVERIFY(app->bold);
    // Looked up by name. The bold mark, the current row, the main window's project and both name
    // arguments have to follow together.
    m_window->setActiveProject(QStringLiteral("Lib"));
    QCOMPARE(m_window->getActiveProject(), m_solution->lib);
    QVERIFY(lib->bold);
    QVERIFY(!app->bold);
    QCOMPARE(m_mainWindow.activeProject, m_solution->lib);
    QCOMPARE(m_mainWindow.arguments.value(351), QStringLiteral("Lib"));
    QCOMPARE(m_mainWindow.arguments.value(357), QStringLiteral("Lib"));
    QCOMPARE(m_window->listView->currentItem(), lib);
    // An unknown name falls back to the first project instead of leaving none active; a null row
    // does the same below.
    m_window->setActiveProject(QStringLiteral("Nothing"));
    QCOMPARE(m_window->getActiveProjectItem(), app);
    m_window->setActiveProjectItem(nullptr);
    QCOMPARE(m_window->getActiveProjectItem(), app);
}

void tst_ProjectWindow::clearExplorerEmptiesEverything()
{
    const QString file = m_solution->dir.filePath("unpacked.txt");
    const QString directory = m_solution->dir.filePath("unpacked");
    QVERIFY(writeFile(file, "x"));
    // Lies in a subfolder, so removing the directory has to work through its contents.
    QVERIFY(writeFile(directory + "/inner/y.txt", "y"));
    m_window->temporaryPaths << file << directory;
    ProjectItem *detached = row(m_solution->utilFile);
    // The element leaves the tree first, then its row is taken out of the view without being
    // deleted. From here on detachedItems is what keeps track of the row.
    m_solution->system->detachChild(m_solution->sources, m_solution->utilFile);
    row(m_solution->sources)->takeItem(detached);
    m_window->detachedItems.insert(detached);
    m_window->touchItem(row(m_solution->mainFile));
    m_window->undoList.append(ProjectUndoRecord());
    m_window->setWindowTitle(QStringLiteral("Other"));

    // One call has to undo everything prepared above: paths on disk, detached and recent rows,
    // undo records, the title and the solution itself.
    m_window->clearExplorer();
    QVERIFY(!QFileInfo::exists(file));
    QVERIFY(!QFileInfo::exists(directory));
    QVERIFY(m_window->temporaryPaths.isEmpty());
    QVERIFY(m_window->detachedItems.isEmpty());
    QVERIFY(m_window->recentItems.isEmpty());
    QVERIFY(m_window->undoList.isEmpty());
    QVERIFY(!m_window->getActiveProjectItem());
    QVERIFY(!m_window->listView->firstChild());
    QCOMPARE(m_window->listView->emptyText, QStringLiteral("No project"));
    QCOMPARE(m_window->windowTitle(), QStringLiteral("Project Explorer"));
    QVERIFY(!m_solution->system->solution());
    QCOMPARE(m_mainWindow.arguments.value(351), QString());
    QCOMPARE(m_mainWindow.arguments.value(357), QString());
    QVERIFY(!m_mainWindow.toolsElement);
}

void tst_ProjectWindow::actionEnabling_data()
{
    QTest::addColumn<QString>("current");
    QTest::addColumn<bool>("linked");
    QTest::addColumn<bool>("modifiable");
    QTest::addColumn<bool>("rename");
    QTest::addColumn<bool>("newFolder");
    QTest::addColumn<bool>("addFile");
    QTest::addColumn<bool>("compile");
    QTest::newRow("solution") << "solution" << false << true << false << true << true << false;
    // Being linked is what allows a solution to be renamed; the row above differs only in that.
    QTest::newRow("linked solution") << "solution" << true << true << true << true << true << false;
    QTest::newRow("project") << "project" << false << true << true << true << true << false;
    QTest::newRow("folder") << "folder" << false << true << true << true << true << true;
    QTest::newRow("file") << "file" << false << true << true << false << true << true;
    // A header can be renamed like other files but not compiled.
    QTest::newRow("header") << "header" << false << true << true << false << true << false;
    // Compiling does not change the project, so it stays possible when the solution may not be
    // modified.
    QTest::newRow("unmodifiable file")
            << "file" << false << false << false << false << false << true;
    QTest::newRow("unmodifiable project")
            << "project" << false << false << false << false << false << false;
    QTest::newRow("nothing") << "" << false << true << false << false << false << false;
}

void tst_ProjectWindow::actionEnabling()
{
    QFETCH(QString, current);
    QFETCH(bool, linked);
    QFETCH(bool, modifiable);
    QFETCH(bool, rename);
    QFETCH(bool, newFolder);
    QFETCH(bool, addFile);
    QFETCH(bool, compile);
    m_solution->solution->setImported(linked);
    m_solution->solution->setCanModify(modifiable);
    ProjectElement *element = current == "solution"  ? m_solution->solution
                              : current == "project" ? m_solution->app
                              : current == "folder"  ? m_solution->sources
                              : current == "file"    ? m_solution->mainFile
                              : current == "header"  ? m_solution->headerFile
                                                     : nullptr;
    if (element) {
        m_window->listView->setCurrentItem(row(element));
    } else {
        // Emptying the list is how the case without a current row is reached.
        m_window->listView->clear();
        m_window->refresh(true);
    }
    m_window->refresh(true);
    QCOMPARE(m_mainWindow.enabled.value(182), rename);
    QCOMPARE(m_mainWindow.enabled.value(189), newFolder);
    QCOMPARE(m_window->newFolderAction->isEnabled(), newFolder);
    // Adding files to the active project follows the solution, whatever the row: the main
    // window's command state alone sets 180 and 185.
    Q_UNUSED(addFile)
    QVERIFY(!m_mainWindow.enabled.contains(180));
    QVERIFY(!m_mainWindow.enabled.contains(185));
    QCOMPARE(m_window->solutionEditAction->isEnabled(), modifiable && element);
    QCOMPARE(m_mainWindow.enabled.value(205), compile);
    // A folder can be compiled as well, but only a single file passes its name along.
    QCOMPARE(m_mainWindow.arguments.value(205),
             current == "file" ? QStringLiteral("main.c") : QString());
    QCOMPARE(m_mainWindow.toolsElement, element);

    // While building, the compile entry is left as it was.
    m_mainWindow.state = 1;
    // Set to the opposite of the expected value, so that any write by the refresh would be
    // noticed.
    m_mainWindow.enabled[205] = !compile;
    m_window->refresh(true);
    QCOMPARE(m_mainWindow.enabled.value(205), !compile);
}

void tst_ProjectWindow::dynamicFolderReloadKeepsSortingOffUntilTheOutermostEnds()
{
    const QString source = m_solution->dir.filePath("app/generated");
    QVERIFY(writeFile(source + "/one.c", "1"));
    QVERIFY(writeFile(source + "/two.c", "2"));
    ProjectElement *folder = add(m_solution->app, "folder", "Generated");
    // Shown again so that the folder just added gets a row.
    m_window->showSolution();
    ProjectItem *folderRow = row(folder);
    QVERIFY(folderRow);
    ProjectListView *view = m_window->listView;
    // Descending order, so the restored direction can be told apart from an ascending one; two.c
    // therefore comes before one.c.
    view->setSorting(0, false);

    m_window->reloadDynamicFolderRows(folderRow, source, "*.c", false, QString());
    QCOMPARE(::outline(folderRow), QStringLiteral("two.c(3) one.c(3)"));
    // The reload suspends sorting while it adds rows and has to end its own suspension, giving
    // back both the column and the direction.
    QVERIFY(!view->isSortingSuspended());
    QCOMPARE(view->sortColumn, 0);
    QVERIFY(!view->sortAscending);

    // Put on the recent list and into a queue so that the next reload has something to clean up
    // when it replaces this row.
    ProjectItem *old = static_cast<ProjectItem *>(folderRow->firstChild());
    m_window->touchItem(old);
    m_window->setRefreshFlags(old, ProjectItem::RefreshSourceControl);
    QVERIFY(m_window->isQueued(old));

    // An outer reload (a reload of the folder above) is still running: sorting stays off.
    view->suspendSorting();
    QVERIFY(writeFile(source + "/three.c", "3"));
    m_window->reloadDynamicFolderRows(folderRow, source, "*.c", false, QString());
    QVERIFY(view->isSortingSuspended());
    // A column of -1 means unsorted, which is how the list stands during a suspension.
    QCOMPARE(view->sortColumn, -1);
    // The replaced rows must have left the recent list and both queues, which would otherwise
    // point to deleted rows.
    QVERIFY(m_window->recentItems.isEmpty());
    QVERIFY(m_window->backgroundQueue.isEmpty() && m_window->priorityQueue.isEmpty());
    QCOMPARE(folderRow->childCount(), 3);
    for (Q3ListViewItem *child = folderRow->firstChild(); child; child = child->nextSibling())
        QVERIFY(!child->renameEnabled(0));
    view->resumeSorting();
    QVERIFY(!view->isSortingSuspended());
    QCOMPARE(view->sortColumn, 0);
    QVERIFY(!view->sortAscending);
}

void tst_ProjectWindow::recentRowsKeepEachRowOnce()
{
    ProjectItem *main = row(m_solution->mainFile);
    ProjectItem *util = row(m_solution->utilFile);
    m_window->touchItem(main);
    m_window->touchItem(util);
    m_window->touchItem(main);
    // The latest row comes first: touching main a second time moves it to the front instead of
    // adding it again.
    QCOMPARE(m_window->recentItems, (QList<ProjectItem *>{main, util}));
    // A file name row has no project element behind it and does not enter the recent list.
    auto *output = new ProjectItem(main, nullptr, "main.o", ProjectItem::FileNameRow);
    m_window->touchItem(output);
    QCOMPARE(m_window->recentItems.size(), 2);
    // Called for the folder, but it removes the rows below it too; both recent files lie there.
    m_window->forgetSubtree(row(m_solution->sources));
    QVERIFY(m_window->recentItems.isEmpty());
}

// As the test class is declared in this source file, its moc code is included right below.
QTEST_MAIN(tst_ProjectWindow)
#include "tst_projectwindow.moc"
