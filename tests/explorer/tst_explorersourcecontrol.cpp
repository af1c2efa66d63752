/*
 * Runs the explorer's source-control column and commands against real git in a temporary working
 * tree. Two table tests set the state by hand and need no repository; the others call
 * makeWorkingTree() to commit the demo solution and connectAndSettle() to connect and wait, then
 * compare the rows, the log or the actions, mostly after changing files or running operations.
 * Status answers come from a background thread, so later changes are awaited while the event loop
 * runs. Control and adapters are registered before the window is built, and cleanup() waits for
 * the thread before it destroys the control.
 */
#include "../output/gitfixture.h"
#include "explorerfixture.h"
#include "testregistry.h"

#include "editors/codeedit.h"
#include "editors/editorsavenotices.h"
#include "explorer/projectitem.h"
#include "explorer/projectlistview.h"
#include "explorer/projectwindow.h"
#include "explorer/projectwindowsourcecontrol.h"
#include "output/buildlog.h"
#include "output/buildlogitem.h"
#include "output/sourcecontrol/gitclient.h"
#include "output/sourcecontrol/sourcecontrol.h"
#include "projects/projectsystem.h"
#include "widgets/ambrellineargradient.h"
#include "widgets/imagecatalogue.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QTest>

#include <memory>

using namespace ExplorerFixture;

// The main window's action table as recorded, with the registered arguments.
class VcsActionTableWindow : public FakeMainWindow
{
public:
    // Keeps the latest argument per entry; contains() then tells an entry registered with an empty
    // argument from one never registered.
    void registerActionArgument(int entry, const QString &argument) override
    {
        registered[entry] = argument;
    }
    QMap<int, QString> registered;
};

// The explorer with its background step in reach.
class VcsRefreshingWindow : public ProjectWindow
{
public:
    using ProjectWindow::refreshItemSourceControl;
};

namespace {

// Every row of the log, depth first, as its message.
void collectLogLines(Q3ListViewItem *first, QStringList &lines)
{
    // Siblings by the loop, children by recursion: a row's message lands before those of the rows
    // below it, so the first line is the log's first row.
    for (Q3ListViewItem *row = first; row; row = row->nextSibling()) {
        lines << static_cast<BuildLogItem *>(row)->message();
        collectLogLines(row->firstChild(), lines);
    }
}

// Searches a row and all that lies below it before the next sibling and returns the first match,
// so of several rows with the same message the topmost wins. Null when nothing matches, also for
// an empty log.
BuildLogItem *findLogRow(Q3ListViewItem *first, const QString &message)
{
    for (Q3ListViewItem *row = first; row; row = row->nextSibling()) {
        if (static_cast<BuildLogItem *>(row)->message() == message)
            return static_cast<BuildLogItem *>(row);
        if (BuildLogItem *below = findLogRow(row->firstChild(), message))
            return below;
    }
    return nullptr;
}

// Copies of a pixmap share the cache key, which makes it a test for the same picture without
// comparing pixels. A missing or null picture gives 0, the value the status table expects for no
// picture.
qint64 pictureKey(const QPixmap *picture)
{
    return picture && !picture->isNull() ? picture->cacheKey() : 0;
}

// The operations a row allows, as their initials in operation order ("-" for not allowed).
QString allowed(ProjectWindow *window, ProjectItem *row)
{
    // The position in the string is the operation's number: C is 0, A is 5, D is 6 and G is 8. The
    // same numbers are added to the action bases further down, as in 437 + 8 for G. A modified
    // file thus reads C-R-----G, allowing 0, 2 and 8.
    static const char initials[] = "CURLNADSG";
    QString text;
    for (int operation = 0; operation < 9; ++operation)
        text += window->isVcsActionEnabled(operation, row) ? QChar(initials[operation])
                                                           : QChar('-');
    return text;
}

} // namespace

// The explorer's source-control view against real git: the demo solution lives in a working
// tree with one commit.
class tst_ExplorerSourceControl : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void statusTable_data();
    void statusTable();
    void enablingTable_data();
    void enablingTable();
    void discoveryShowsEachFilesState();
    void theSolutionsDirectoryPropertyIsAsked_data();
    void theSolutionsDirectoryPropertyIsAsked();
    void fileOutsideTheWorkingTreeIsNotControllable();
    void heldLockAndBusyThreadRequeueTheRow();
    void actionEntriesCountDistinctRepositoryPaths();
    void runOperationReachesGit();
    void fileSavedInAnEditorUpdatesItsRow();
    void changesMadeElsewhereShowOnARecheck();
    void everyRowOfAFileFollowsItsChange_data();
    void everyRowOfAFileFollowsItsChange();
    void clearingDisconnects();

private:
    ProjectItem *row(ProjectElement *element) { return ProjectWindow::itemOf(element); }
    // Makes the solution's folder a working tree with every file committed.
    bool makeWorkingTree();
    // Connects and waits for the full refresh's announcement.
    bool connectAndSettle();
    QStringList logLines() const;

    std::unique_ptr<OptionsGuard> m_options;
    std::unique_ptr<Solution> m_solution;
    // The queries, main window and adapters are plain members and live through all tests, unlike
    // the pointers, which init() makes anew; what the fakes recorded has to be cleared by hand.
    SpyQueries m_queries;
    VcsActionTableWindow m_mainWindow;
    std::unique_ptr<SourceControl> m_control;
    ProjectWindowSourceControl m_adapter;
    ProjectWindowSaveNotices m_saveNotices;
    std::unique_ptr<Service<ExplorerServices::ProjectQueries>::Registration> m_queryRegistration;
    std::unique_ptr<Service<MainWindowInterface>::Registration> m_windowRegistration;
    std::unique_ptr<Service<ExplorerMainWindow>::Registration> m_windowRegistrationExplorer;
    std::unique_ptr<Service<SourceControl>::Registration> m_controlRegistration;
    std::unique_ptr<Service<SourceControlProjectWindow>::Registration> m_adapterRegistration;
    std::unique_ptr<Service<EditorSaveNotices>::Registration> m_saveRegistration;
    std::unique_ptr<VcsRefreshingWindow> m_window;
};

void tst_ExplorerSourceControl::init()
{
    m_options = std::make_unique<OptionsGuard>();
    ExplorerOptions::current() = ExplorerOptions();
    m_queries = SpyQueries();
    m_mainWindow.enabled.clear();
    m_mainWindow.arguments.clear();
    m_mainWindow.registered.clear();
    m_queryRegistration
            = std::make_unique<Service<ExplorerServices::ProjectQueries>::Registration>(&m_queries);
    m_windowRegistration
            = std::make_unique<Service<MainWindowInterface>::Registration>(&m_mainWindow);
    m_windowRegistrationExplorer
            = std::make_unique<Service<ExplorerMainWindow>::Registration>(&m_mainWindow);
    m_control = std::make_unique<SourceControl>();
    // Without this provider discovery would have nobody to ask about the folder; the registry
    // takes over the client.
    m_control->registry().addProvider(QStringLiteral("Git"), std::make_unique<GitClient>());
    m_controlRegistration = std::make_unique<Service<SourceControl>::Registration>(m_control.get());
    m_adapterRegistration
            = std::make_unique<Service<SourceControlProjectWindow>::Registration>(&m_adapter);
    m_saveRegistration = std::make_unique<Service<EditorSaveNotices>::Registration>(&m_saveNotices);
    m_solution = std::make_unique<Solution>();
    m_window = std::make_unique<VcsRefreshingWindow>();
    m_window->showSolution();
}

void tst_ExplorerSourceControl::cleanup()
{
    m_window.reset();
    m_solution.reset();
    // The status thread is reached through the control and may still be at work on a query, so it
    // is waited for before the services and the control go away.
    m_control->statusThread()->wait();
    m_saveRegistration.reset();
    m_adapterRegistration.reset();
    m_controlRegistration.reset();
    m_control.reset();
    m_windowRegistration.reset();
    m_windowRegistrationExplorer.reset();
    m_queryRegistration.reset();
    m_options.reset();
}

// Builds the repository in the order git needs: files and identity first, then add and commit. The
// && chain stops at the first step that fails, and a null answer from gitIn() counts as failure,
// whereas the empty output of a quiet command does not. Tests that want a modified or uncontrolled
// file change the folder after this call, as add -A takes in whatever is there.
bool tst_ExplorerSourceControl::makeWorkingTree()
{
    const QString root = m_solution->dir.path();
    m_solution->solution->setProperty("source_control_directory", root);
    // The tree's own author: the commits the explorer makes must not hang on the identity of
    // whoever runs the tests.
    return writeFile(m_solution->dir.filePath("demo.qvProject"), "<solution/>\n")
           && !gitIn(root, {"init", "-q", "-b", "main"}).isNull()
           && !gitIn(root, {"config", "user.name", "Test"}).isNull()
           && !gitIn(root, {"config", "user.email", "test@example.invalid"}).isNull()
           && !gitIn(root, {"add", "-A"}).isNull()
           && !gitIn(root, {"commit", "-q", "-m", "files"}).isNull();
}

// False at once when no provider took the folder, otherwise polls until the full refresh has made
// its announcement. qWait() runs the event loop, without which the queued rows and the thread's
// answers would not be handled; after 60000 ms it gives up and answers false.
bool tst_ExplorerSourceControl::connectAndSettle()
{
    m_window->discoverSourceControl();
    if (!m_window->sourceControlConnected)
        return false;
    QElapsedTimer clock;
    clock.start();
    while (m_window->purgeAnnouncementPending && clock.elapsed() < 60000)
        QTest::qWait(10);
    return !m_window->purgeAnnouncementPending;
}

QStringList tst_ExplorerSourceControl::logLines() const
{
    QStringList lines;
    if (BuildLog *pane = m_control->log())
        collectLogLines(pane->listView()->firstChild(), lines);
    return lines;
}

// The flags are best read by comparing rows: 0x1 is Clean, adding 0x4 makes it Modified, adding
// 0x8 Update Available. 0xD has both: the text and badge 2 stay those of Modified while the
// picture is that of the update. Flags count in state 2 alone; the first three rows carry 0x5 as
// well and must still not read Modified.
void tst_ExplorerSourceControl::statusTable_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<int>("flags");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("badge");
    QTest::addColumn<qint64>("picture");
    const qint64 none = 0;
    const qint64 wait = vcsWaitPixmap()->cacheKey();
    const qint64 server = vcsServerPixmap()->cacheKey();
    const qint64 incoming = vcsIncomingPixmap()->cacheKey();
    const qint64 revert = vcsRevertPixmap()->cacheKey();
    QTest::newRow("not controllable") << 0 << 0x5 << "Not Controllable" << 0 << none;
    QTest::newRow("unknown") << 1 << 0x5 << "Unknown at Present" << 0 << wait;
    QTest::newRow("not controlled") << 3 << 0x5 << "Not Controlled" << 0 << none;
    QTest::newRow("clean") << 2 << 0x1 << "Clean" << 0 << server;
    QTest::newRow("modified") << 2 << 0x5 << "Modified" << 2 << incoming;
    QTest::newRow("modified in conflict") << 2 << 0x15 << "Modified" << 1 << incoming;
    QTest::newRow("update available") << 2 << 0x9 << "Update Available" << 13 << revert;
    QTest::newRow("modified with an update") << 2 << 0xD << "Modified" << 2 << revert;
    QTest::newRow("added") << 2 << 0x41 << "Added" << 0 << server;
    QTest::newRow("removed") << 2 << 0x21 << "Removed" << 0 << server;
    QTest::newRow("locked") << 2 << 0x3 << "Clean" << 0 << server;
}

void tst_ExplorerSourceControl::statusTable()
{
    QFETCH(int, state);
    QFETCH(int, flags);
    QFETCH(QString, text);
    QFETCH(int, badge);
    QFETCH(qint64, picture);
    // Connection and root are set by hand, so no repository is needed; the root is what the
    // repository path app/main.c is cut from.
    m_window->sourceControlConnected = true;
    m_window->sourceControlRoot = QFile::encodeName(m_solution->dir.path());
    ProjectItem *file = row(m_solution->mainFile);
    // Asked for first, as the refresh does; then modified, so that a stale picture would show.
    file->updateSourceControlStatus(1);
    file->sourceControlStatus.flags = 0x5;
    file->updateSourceControlStatus(2);
    // Flags and revision are filled in before the state is set, since updateSourceControlStatus()
    // reads the flags for the text and wipes the record for states other than 2.
    file->sourceControlStatus.flags = flags;
    file->sourceControlStatus.headRevision = QStringLiteral("HEAD");
    file->updateSourceControlStatus(state);
    QCOMPARE(file->sourceControlStatus.state, state);
    QCOMPARE(file->sourceControlStatus.statusText, text);
    QCOMPARE(file->text(3), text);
    QCOMPARE(file->backgroundColor(3), badge);
    QCOMPARE(pictureKey(file->pixmap(3)), picture);
    // Every state but "controlled" forgets the provider's record.
    QCOMPARE(file->sourceControlStatus.flags, state == 2 ? flags : 0);
    QCOMPARE(file->sourceControlStatus.headRevision.isEmpty(), state != 2);
    // The file lies below the root, so the path is there in all four states;
    // fileOutsideTheWorkingTreeIsNotControllable() has the case where it stays empty.
    QCOMPARE(file->sourceControlStatus.repositoryPath, QStringLiteral("app/main.c"));

    // Folders never take a state, and without a connection no row does.
    ProjectItem *folder = row(m_solution->sources);
    folder->updateSourceControlStatus(state);
    QCOMPARE(folder->sourceControlStatus.state, 0);
    m_window->sourceControlConnected = false;
    file->updateSourceControlStatus(state);
    QCOMPARE(file->text(3), QStringLiteral("Not Controllable"));
}

// Expected strings are read by position, see allowed(). Adding 0x10 to a modified file takes C
// away and brings S at position 7; adding 0x8 to a clean one brings U. A file not yet controlled
// offers A alone, and nothing once it is gone from disk.
void tst_ExplorerSourceControl::enablingTable_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<int>("flags");
    QTest::addColumn<bool>("exists");
    QTest::addColumn<QString>("operations");
    QTest::newRow("not controllable") << 0 << 0x5 << true << "---------";
    QTest::newRow("unknown") << 1 << 0x5 << true << "---------";
    QTest::newRow("not controlled") << 3 << 0 << true << "-----A---";
    QTest::newRow("not controlled, gone") << 3 << 0 << false << "---------";
    QTest::newRow("clean") << 2 << 0x1 << true << "------D-G";
    QTest::newRow("modified") << 2 << 0x5 << true << "C-R-----G";
    QTest::newRow("modified in conflict") << 2 << 0x15 << true << "--R----SG";
    QTest::newRow("update available") << 2 << 0x9 << true << "-U----D-G";
    QTest::newRow("added") << 2 << 0x41 << true << "C-R---D-G";
    QTest::newRow("removed") << 2 << 0x21 << true << "C-R---D-G";
    // Git has no locks: neither Lock nor Unlock, locked or not.
    QTest::newRow("locked") << 2 << 0x3 << true << "------D-G";
}

void tst_ExplorerSourceControl::enablingTable()
{
    QFETCH(int, state);
    QFETCH(int, flags);
    QFETCH(bool, exists);
    QFETCH(QString, operations);
    // The table needs no provider: git's lack of locks is the default.
    m_window->sourceControlConnected = true;
    ProjectItem *file = row(m_solution->mainFile);
    // The file is really removed, because whether A is offered depends on the disk and not on the
    // recorded state.
    if (!exists)
        QVERIFY(QFile::remove(m_solution->dir.filePath("app/main.c")));
    // Written straight into the record: going through updateSourceControlStatus() would wipe the
    // flags for states other than 2.
    file->sourceControlStatus.state = state;
    file->sourceControlStatus.flags = flags;
    QCOMPARE(allowed(m_window.get(), file), operations);
    // The flag bits of an operation word do not change the answer.
    QCOMPARE(m_window->isVcsActionEnabled(0x38, file), operations.at(8) == 'G');
    m_window->sourceControlConnected = false;
    QCOMPARE(allowed(m_window.get(), file), QStringLiteral("---------"));
}

void tst_ExplorerSourceControl::discoveryShowsEachFilesState()
{
    QVERIFY(makeWorkingTree());
    QVERIFY(writeFile(m_solution->dir.filePath("app/main.c"), "int changed;\n"));
    // A file of the project that was never added.
    QVERIFY(writeFile(m_solution->dir.filePath("lib/new.c"), "int fresh;\n"));
    add(m_solution->lib, "file", QString(), "new.c");
    m_window->showSolution();

    QVERIFY(connectAndSettle());
    // Git reports its top folder with links resolved, and a temporary folder may be reached
    // through a link; hence the canonical path.
    QCOMPARE(m_window->sourceControlRoot,
             QFile::encodeName(QDir(m_solution->dir.path()).canonicalPath()));
    QCOMPARE(m_mainWindow.arguments.value(412), QStringLiteral("Git"));
    QCOMPARE(row(m_solution->mainFile)->text(3), QStringLiteral("Modified"));
    QCOMPARE(row(m_solution->mainFile)->backgroundColor(3), int(AmbrelLinearGradient::Orange));
    QCOMPARE(row(m_solution->libFile)->text(3), QStringLiteral("Clean"));
    QCOMPARE(row(m_solution->solution)->text(3), QStringLiteral("Clean"));
    ProjectItem *fresh = nullptr;
    for (Q3ListViewItem *child = row(m_solution->lib)->firstChild(); child;
         child = child->nextSibling()) {
        if (child->text(0) == QLatin1String("new.c"))
            fresh = static_cast<ProjectItem *>(child);
    }
    QVERIFY(fresh);
    QCOMPARE(fresh->text(3), QStringLiteral("Not Controlled"));
    QVERIFY(m_window->sourceControlFilterAction->isEnabled());
    QCOMPARE(m_window->findItem(QStringLiteral("app/main.c")), row(m_solution->mainFile));

    // The log tells the story: the purge, the queries, the probes, one entry per row.
    const QStringList lines = logLines();
    QCOMPARE(lines.value(0), QStringLiteral("Purging current source control status"));
    QVERIFY(lines.filter(QStringLiteral("Launching background VCS status query in ")).size() >= 1);
    QVERIFY(lines.contains(QStringLiteral("Probing VCS successful for app/main.c")));
    QVERIFY(lines.contains(QString::fromUtf8("Updating status for app/main.c in Project "
                                             "\u2018App\u2019")));
    QVERIFY(lines.contains(QStringLiteral("Updating status for demo.qvProject in ")
                           + row(m_solution->solution)->text(0)));
    // Six rows are controllable; the new file is not controlled and not counted as updated.
    QCOMPARE(m_window->statusUpdateCount, 6);
    // main.c, util.c, the header, Lib's own file and the solution file make five; new.c is the
    // sixth row asked but stays out of this count.
    QCOMPARE(m_window->updatedFileCount, 5);
    BuildLogItem *announcement = findLogRow(m_control->log()->listView()->firstChild(),
                                            "Source control information is now up to date");
    QVERIFY(announcement);
    QCOMPARE(announcement->stepTotal(), 5);
    QCOMPARE(announcement->stepsDone(), 5);
    QVERIFY(announcement->isCompleted());
    QCOMPARE(announcement->statusText(), QStringLiteral("Completed"));
    QCOMPARE(announcement->startTime(), m_window->purgeStartTime);
    // A thread still marked busy would send the next refresh back to the queue, see
    // heldLockAndBusyThreadRequeueTheRow().
    QVERIFY(m_control->statusThreadIdle());
}

void tst_ExplorerSourceControl::theSolutionsDirectoryPropertyIsAsked_data()
{
    QTest::addColumn<QString>("directory");
    QTest::addColumn<bool>("connected");
    QTest::newRow("empty: no provider is asked") << QString() << false;
    QTest::newRow("relative to the solution's folder") << "." << true;
    QTest::newRow("a folder no provider claims") << "/" << false;
}

void tst_ExplorerSourceControl::theSolutionsDirectoryPropertyIsAsked()
{
    QFETCH(QString, directory);
    QFETCH(bool, connected);
    // The solution's own folder is a working tree; only the property decides whether the
    // explorer asks there.
    QVERIFY(makeWorkingTree());
    // Replaces the absolute path set by makeWorkingTree(). The value "." has to be taken relative
    // to the solution's folder, not to the one the test runs in.
    m_solution->solution->setProperty("source_control_directory", directory);
    m_window->showSolution();
    QCOMPARE(connectAndSettle(), connected);
    QCOMPARE(m_window->sourceControlConnected, connected);
    QCOMPARE(m_mainWindow.arguments.value(412), connected ? QStringLiteral("Git") : QString());
    QCOMPARE(row(m_solution->mainFile)->sourceControlStatus.state, connected ? 2 : 0);
    // A purge asks every row again: without a connection each says so.
    if (!connected)
        m_window->refreshSourceControlStatus();
    QCOMPARE(row(m_solution->mainFile)->text(3),
             connected ? QStringLiteral("Clean") : QStringLiteral("Not Controllable"));
}

void tst_ExplorerSourceControl::fileOutsideTheWorkingTreeIsNotControllable()
{
    QVERIFY(makeWorkingTree());
    QTemporaryDir elsewhere;
    const QString outside = QDir(elsewhere.path()).filePath("outside.c");
    QVERIFY(writeFile(outside, "int outside;\n"));
    add(m_solution->lib, "file", QString(), outside);
    m_window->showSolution();
    QVERIFY(connectAndSettle());
    ProjectItem *far = nullptr;
    for (Q3ListViewItem *child = row(m_solution->lib)->firstChild(); child;
         child = child->nextSibling()) {
        if (child->text(0) == QLatin1String("outside.c"))
            far = static_cast<ProjectItem *>(child);
    }
    QVERIFY(far);
    QCOMPARE(far->sourceControlStatus.state, 0);
    QCOMPARE(far->text(3), QStringLiteral("Not Controllable"));
    QVERIFY(far->sourceControlStatus.repositoryPath.isEmpty());
    // A row listed under a path of the index would get states meant for another file, so this one
    // must be in none of the lists.
    for (const QList<ProjectItem *> &rows : qAsConst(m_window->sourceControlIndex))
        QVERIFY(!rows.contains(far));
    QCOMPARE(allowed(m_window.get(), far), QStringLiteral("---------"));
}

void tst_ExplorerSourceControl::heldLockAndBusyThreadRequeueTheRow()
{
    QVERIFY(makeWorkingTree());
    QVERIFY(connectAndSettle());
    ProjectItem *file = row(m_solution->mainFile);
    QCOMPARE(file->text(3), QStringLiteral("Clean"));
    {
        // Holds the lock to the end of the block; the refresh called meanwhile may not start a
        // query and has to put the row back in the queue.
        VCSLock lock;
        m_window->refreshItemSourceControl(file);
        QVERIFY(logLines().contains(QStringLiteral("VCS lock held when refreshing app/main.c")));
        // Both are needed for a retry: the flag says what to refresh, the queue brings the row up
        // again.
        QVERIFY(file->refreshFlags & ProjectItem::RefreshSourceControl);
        QVERIFY(m_window->isQueued(file));
        // The old Clean is dropped at once and the row shows state 1 until an answer arrives.
        QCOMPARE(file->text(3), QStringLiteral("Unknown at Present"));
    }
    m_control->setStatusThreadIdle(false);
    // The first half left this bit set; without clearing it the check below would pass even if the
    // busy thread were not handled.
    file->refreshFlags &= ~ProjectItem::RefreshSourceControl;
    m_window->refreshItemSourceControl(file);
    QVERIFY(logLines().contains(QStringLiteral("VCS thread is busy when refreshing app/main.c")));
    QVERIFY(file->refreshFlags & ProjectItem::RefreshSourceControl);
    QVERIFY(m_window->isQueued(file));
    // Once the thread is idle the queued row gets its answer.
    m_control->setStatusThreadIdle(true);
    // Starts the queue with no delay; the macro below runs the event loop and tries again for up
    // to 60 seconds.
    m_window->refreshTimer.start(0);
    QTRY_COMPARE_WITH_TIMEOUT(file->text(3), QStringLiteral("Clean"), 60000);
}

// The entries come in four runs 16 apart, 421, 437, 453 and 469, to which the operation number 0
// to 8 is added; 469 + 8 = 477 ends the range. Runs 421 and 453 concern the current row itself,
// 437 and 469 the row with everything below it, and those carry the file count as their argument.
void tst_ExplorerSourceControl::actionEntriesCountDistinctRepositoryPaths()
{
    QVERIFY(makeWorkingTree());
    QVERIFY(writeFile(m_solution->dir.filePath("app/main.c"), "int changed;\n"));
    // Lib shows App's main.c a second time.
    add(m_solution->lib, "file", QString(), "../app/main.c");
    m_window->showSolution();
    QVERIFY(connectAndSettle());

    // Disconnected: only configuring is left, and the subtree entries lose their arguments.
    m_window->listView->setCurrentItem(row(m_solution->solution));
    m_window->sourceControlConnected = false;
    m_window->updateSourceControlActions();
    QVERIFY(m_mainWindow.enabled.value(412));
    QVERIFY(!m_mainWindow.enabled.value(416));
    QVERIFY(!m_mainWindow.enabled.value(413));
    // Goes through all 57 numbers, including those between the runs; the number is passed as
    // message since the failing line is the same for all.
    for (int entry = 421; entry <= 477; ++entry) {
        QVERIFY2(!m_mainWindow.enabled.value(entry), qPrintable(QString::number(entry)));
        QVERIFY(m_mainWindow.registered.contains(entry));
    }
    QVERIFY(m_mainWindow.arguments.contains(437));
    QVERIFY(m_mainWindow.arguments.value(437).isEmpty());
    m_window->sourceControlConnected = true;

    // The solution: six controlled files and the solution file, main.c shown twice.
    m_window->listView->setCurrentItem(row(m_solution->solution));
    m_window->updateSourceControlActions();
    QVERIFY(m_mainWindow.enabled.value(413));
    QVERIFY(m_mainWindow.enabled.value(417));
    QVERIFY(!m_mainWindow.enabled.value(418));
    QVERIFY(m_mainWindow.enabled.value(437 + 0));
    // main.c has two rows, under App and under Lib, but one repository path, hence one file.
    QCOMPARE(m_mainWindow.arguments.value(437 + 0), QStringLiteral("(1 file)"));
    QCOMPARE(m_mainWindow.arguments.value(469 + 0), QStringLiteral("(1 file)"));
    QCOMPARE(m_mainWindow.arguments.value(437 + 8), QStringLiteral("(5 files)"));
    QVERIFY(!m_mainWindow.enabled.value(437 + 1));
    QVERIFY(m_mainWindow.arguments.value(437 + 1).isEmpty());
    // Remove is offered for clean files, not for a modified one: five paths less main.c leave
    // four.
    QCOMPARE(m_mainWindow.arguments.value(437 + 6), QStringLiteral("(4 files)"));
    // The solution row alone: Get and Remove, nothing else.
    QVERIFY(m_mainWindow.enabled.value(421 + 8));
    QVERIFY(m_mainWindow.enabled.value(453 + 6));
    QVERIFY(!m_mainWindow.enabled.value(421 + 0));

    // The modified row itself: Commit, Revert and Get, compare, no merge tool.
    m_window->listView->setCurrentItem(row(m_solution->mainFile));
    m_window->updateSourceControlActions();
    QVERIFY(m_mainWindow.enabled.value(421 + 0));
    QVERIFY(m_mainWindow.enabled.value(453 + 2));
    QVERIFY(!m_mainWindow.enabled.value(421 + 6));
    QVERIFY(m_mainWindow.enabled.value(418));
    QVERIFY(!m_mainWindow.enabled.value(419));
    QCOMPARE(m_mainWindow.arguments.value(437 + 0), QStringLiteral("(1 file)"));
}

void tst_ExplorerSourceControl::runOperationReachesGit()
{
    QVERIFY(makeWorkingTree());
    QVERIFY(writeFile(m_solution->dir.filePath("lib/new.c"), "int fresh;\n"));
    add(m_solution->lib, "file", QString(), "new.c");
    m_window->showSolution();
    QVERIFY(connectAndSettle());
    // Add, without its dialog, on the project and everything below it.
    m_window->vcsRunOperation(SourceControlAdd | SourceControlRecursive | SourceControlImmediate,
                              {row(m_solution->lib)});
    // In git's two-column form the A stands in the first column, the index, and the second is
    // blank: the file is staged and has not changed since.
    QCOMPARE(gitIn(m_solution->dir.path(), {"status", "--porcelain", "--", "lib/new.c"}),
             QByteArray("A  lib/new.c\n"));
    ProjectItem *fresh = ProjectWindow::findItemOfKind(row(m_solution->lib)->firstChild(),
                                                       ProjectItem::FileRow);
    QVERIFY(fresh);
    // The row asks again and learns that the file is added now.
    QTRY_COMPARE_WITH_TIMEOUT(
            m_window->findItem("lib/new.c")->text(3), QStringLiteral("Added"), 60000);
}

void tst_ExplorerSourceControl::fileSavedInAnEditorUpdatesItsRow()
{
    QVERIFY(makeWorkingTree());
    QVERIFY(connectAndSettle());
    ProjectItem *file = row(m_solution->mainFile);
    QCOMPARE(file->text(3), QStringLiteral("Clean"));
    const Path path(m_solution->dir.filePath("app/main.c"));
    CodeEdit editor;
    QVERIFY(editor.loadFile(path));
    editor.model().insertText({0, 0}, QStringLiteral("changed "));
    // The test does not call the window here; the save gets to the row through the registered save
    // notices.
    QVERIFY(editor.save());
    QTRY_COMPARE_WITH_TIMEOUT(file->text(3), QStringLiteral("Modified"), 60000);
    QCOMPARE(file->backgroundColor(3), int(AmbrelLinearGradient::Orange));
    // A file the solution does not hold changes nothing.
    const int updates = m_window->statusUpdateCount;
    m_window->fileSaved(Path(m_solution->dir.filePath("elsewhere.c")));
    QCOMPARE(m_window->statusUpdateCount, updates);
}

// Files change while the user is in another program (an editor, a commit, a checkout): the
// re-check made when the window gets the focus back shows each row's new state.
void tst_ExplorerSourceControl::changesMadeElsewhereShowOnARecheck()
{
    QVERIFY(makeWorkingTree());
    QVERIFY(connectAndSettle());
    ProjectItem *file = row(m_solution->mainFile);
    QCOMPARE(file->text(3), QStringLiteral("Clean"));
    // Written past the editors, so no save notice is sent and the row stays at Clean until the
    // re-check.
    QVERIFY(writeFile(m_solution->dir.filePath("app/main.c"), "int changed elsewhere;\n"));
    m_window->recheckSourceControlStatus();
    QTRY_COMPARE_WITH_TIMEOUT(file->text(3), QStringLiteral("Modified"), 60000);
    // A commit made elsewhere brings it back to clean.
    gitIn(m_solution->dir.path(),
          {"-c", "user.name=t", "-c", "user.email=t@t", "commit", "-qam", "elsewhere"});
    // The commit changes git's records and not main.c itself, so the re-check has to ask git
    // rather than look at the file.
    m_window->recheckSourceControlStatus();
    QTRY_COMPARE_WITH_TIMEOUT(file->text(3), QStringLiteral("Clean"), 60000);
    QCOMPARE(row(m_solution->libFile)->text(3), QStringLiteral("Clean"));
}

// The state git gives for one file, as the explorer's state column words it.
static QString explorerGitStateWord(const QString &root, const QString &file)
{
    // Porcelain output has the index in the first column and the working tree in the second; no
    // line at all means no difference from the commit.
    const QByteArray line = gitIn(root, {"status", "--porcelain", "--", file});
    if (line.isEmpty())
        return QStringLiteral("Clean");
    if (line.startsWith(" M") || line.startsWith("M"))
        return QStringLiteral("Modified");
    if (line.startsWith("A"))
        return QStringLiteral("Added");
    return QString::fromUtf8(line.trimmed());
}

void tst_ExplorerSourceControl::everyRowOfAFileFollowsItsChange_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("state");
    // The explorer writes the solution file itself: no editor reports that save.
    QTest::newRow("solution saved") << "save solution"
                                    << "demo.qvProject"
                                    << "Modified";
    // A file that two projects list: the operation ticks one row, both follow.
    QTest::newRow("commit, file in two projects") << "commit"
                                                  << "app/main.c"
                                                  << "Clean";
    QTest::newRow("revert, file in two projects") << "revert"
                                                  << "app/main.c"
                                                  << "Clean";
    QTest::newRow("saved, file in two projects") << "save"
                                                 << "app/main.c"
                                                 << "Modified";
}

void tst_ExplorerSourceControl::everyRowOfAFileFollowsItsChange()
{
    QFETCH(QString, change);
    QFETCH(QString, file);
    QFETCH(QString, state);
    const QString root = m_solution->dir.path();
    // Lib's element leads by ../app to the file that App already lists: two rows, one repository
    // path.
    ProjectElement *shared = add(m_solution->lib, "file", QString(), "../app/main.c");
    m_window->showSolution();
    QVERIFY(makeWorkingTree());
    // Commit and revert need a difference to work on. It is made after makeWorkingTree(), whose
    // commit would take it in, and before connecting, so the rows start as Modified.
    if (change == "commit" || change == "revert")
        QVERIFY(writeFile(m_solution->dir.filePath("app/main.c"), "int changed;\n"));
    QVERIFY(connectAndSettle());
    QList<ProjectItem *> rows;
    if (file == "demo.qvProject")
        rows << row(m_solution->solution);
    else
        rows << row(m_solution->mainFile) << row(shared);
    for (ProjectItem *shown : qAsConst(rows))
        QVERIFY(shown);

    // makeWorkingTree() committed a one-line solution file, so a real save is bound to differ from
    // it and git reports Modified.
    if (change == "save solution") {
        m_solution->solution->setProperty("source_control_note", "written");
        m_solution->solution->setModified(true);
        QVERIFY(m_window->saveSolution());
    } else if (change == "save") {
        CodeEdit editor;
        QVERIFY(editor.loadFile(Path(m_solution->dir.filePath(file))));
        editor.model().insertText({0, 0}, QStringLiteral("changed "));
        QVERIFY(editor.save());
    } else {
        const int operation = change == "commit" ? SourceControlCommit : SourceControlRevert;
        // One row is handed over and the dialog is skipped; the second row must learn of the
        // result through the shared path.
        m_window->vcsRunOperation(operation | SourceControlImmediate, {rows.first()});
    }
    // Git is asked first and without waiting: the change must be complete when the call returns,
    // and the rows are then held to the same state.
    QCOMPARE(explorerGitStateWord(root, file), state);
    for (ProjectItem *shown : qAsConst(rows))
        QTRY_COMPARE_WITH_TIMEOUT(shown->text(3), state, 60000);
}

void tst_ExplorerSourceControl::clearingDisconnects()
{
    QVERIFY(makeWorkingTree());
    QVERIFY(connectAndSettle());
    // Makes sure there is something to clear, or the check for an empty index below would prove
    // nothing.
    QVERIFY(!m_window->sourceControlIndex.isEmpty());
    m_window->clearExplorer();
    QVERIFY(!m_window->sourceControlConnected);
    QVERIFY(!m_window->loginKnown);
    QVERIFY(m_window->sourceControlIndex.isEmpty());
    // Neither a busy mark nor a held lock may outlast the clearing, as either would keep the next
    // solution's rows in the queue.
    QVERIFY(m_control->statusThreadIdle());
    QVERIFY(!m_control->lockHeld());
}

QTEST_MAIN(tst_ExplorerSourceControl)
#include "tst_explorersourcecontrol.moc"
