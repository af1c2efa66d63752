/*
 * Builds a real project window over a small solution, drives it through its own methods and
 * actions, and compares the resulting rows, widgets and calls with fixed expectations. QTest runs
 * init() before each test function and each data row, and cleanup() after it, so the solution and
 * window are always new. The tests reach rows through row(), and two of them compare the tree as a
 * list from visibleRows(). What the window asks of its surroundings ends up in m_mainWindow, which
 * is registered as both main window services before the window is created.
 */
#include "explorerfixture.h"
#include "testregistry.h"

#include "explorer/projectitem.h"
#include "explorer/projectlistview.h"
#include "explorer/projectwindow.h"
#include "projects/projectsystem.h"

#include "compat/q3header.h"
#include "compat/q3listviewitemiterator.h"

#include <QAction>
#include <QLineEdit>
#include <QTest>

#include <memory>

using namespace ExplorerFixture;

// The explorer's view commands over a real project system: filters, collapsing, finding rows,
// and what Return and double click do.
class tst_ExplorerView : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void nameFilterShowsMatchesWithTheirParents();
    void changedFilesFilterKeepsChangedFilesOnly();
    void hiddenCurrentRowPassesToTheRowAbove();
    void collapsing_data();
    void collapsing();
    void selectFileTriesRecentRowsFirst();
    void findingRowsByKindAndNames();
    void returnActivatesProjectsAndOpensFiles();
    void perspectiveChecksThePropertiesToggle();
    void columnLayoutFollowsTheOptions_data();
    void columnLayoutFollowsTheOptions();

private:
    // Looks the row up from its element on each call, so tests name elements of the solution and
    // need no knowledge of tree positions.
    ProjectItem *row(ProjectElement *element) { return ProjectWindow::itemOf(element); }
    QStringList visibleRows() const;

    std::unique_ptr<OptionsGuard> m_options;
    std::unique_ptr<Solution> m_solution;
    // Held by value and declared before the registrations that point to it. Members are destroyed
    // in reverse order, so the registrations go first. It also outlives a single test, which is
    // why init() clears its records by hand.
    FakeMainWindow m_mainWindow;
    std::unique_ptr<Service<MainWindowInterface>::Registration> m_windowRegistration;
    std::unique_ptr<Service<ExplorerMainWindow>::Registration> m_windowRegistrationExplorer;
    std::unique_ptr<ProjectWindow> m_window;
};

// The guard comes first, before the options are overwritten, and is released last in cleanup().
// The services and the solution must exist before the window is built and showSolution() fills it.
void tst_ExplorerView::init()
{
    m_options = std::make_unique<OptionsGuard>();
    ExplorerOptions::current() = ExplorerOptions();
    m_mainWindow.opened.clear();
    m_mainWindow.checked.clear();
    m_mainWindow.state = 0;
    m_windowRegistration
            = std::make_unique<Service<MainWindowInterface>::Registration>(&m_mainWindow);
    m_windowRegistrationExplorer
            = std::make_unique<Service<ExplorerMainWindow>::Registration>(&m_mainWindow);
    m_solution = std::make_unique<Solution>();
    m_window = std::make_unique<ProjectWindow>();
    m_window->showSolution();
}

// The window goes first, while the solution its rows refer to and the registered services still
// exist.
void tst_ExplorerView::cleanup()
{
    m_window.reset();
    m_solution.reset();
    m_windowRegistration.reset();
    m_windowRegistrationExplorer.reset();
    m_options.reset();
}

// Lists the first column of the rows in tree order, skipping the hidden ones. Comparing the whole
// list therefore checks order and surviving parents as well as the matches.
QStringList tst_ExplorerView::visibleRows() const
{
    QStringList rows;
    for (Q3ListViewItemIterator it(m_window->listView); it.current(); ++it) {
        if (it.current()->isVisible())
            rows << it.current()->text(0);
    }
    return rows;
}

void tst_ExplorerView::nameFilterShowsMatchesWithTheirParents()
{
    m_window->startNameFiltering();
    QVERIFY(m_window->nameFilterAction->isChecked());
    QVERIFY(!m_window->filterBar->isHidden());
    // Closed beforehand, so that finding it open later shows that the filter opened it to reveal
    // main.c.
    row(m_solution->sources)->setOpen(false);
    // Spaces around the text and its case must not matter. The seven characters typed count as the
    // four of "main", hence a highlight at 0 with length 4 below.
    m_window->filterBox->setText(QStringLiteral("  MAIN "));
    // Setting the text only starts a timer, so the result is polled for. The minute is an upper
    // limit; the wait ends as soon as the rows match. The first three rows are there only as
    // ancestors of main.c.
    QTRY_COMPARE_WITH_TIMEOUT(visibleRows(),
                              QStringList({QString::fromUtf8("Solution \u2018Demo\u2019"),
                                           QString::fromUtf8("Project \u2018App\u2019"),
                                           "Source Files",
                                           "main.c"}),
                              60000);
    QVERIFY(row(m_solution->sources)->isOpen());
    // This pointer is used again after the filter is cleared, so filtering has to hide and show
    // rows without recreating them.
    ProjectItem *main = row(m_solution->mainFile);
    QVERIFY(main->matched);
    QCOMPARE(main->highlightStart, 0);
    QCOMPARE(main->highlightLength, 4);
    QCOMPARE(main->highlightColor, QColor(Qt::red));
    QVERIFY(!row(m_solution->utilFile)->matched);
    QCOMPARE(m_window->listView->emptyText, QStringLiteral("No matches"));

    // Emptying the text brings every row back, without highlights, once the timer fires.
    m_window->filterBox->clear();
    QTRY_VERIFY_WITH_TIMEOUT(row(m_solution->utilFile)->isVisible(), 60000);
    // A start of -1 means that nothing is highlighted.
    QCOMPARE(main->highlightStart, -1);
    QVERIFY(!main->matched);
    m_window->cancelNameFiltering();
    QVERIFY(!m_window->nameFilterAction->isChecked());
    QVERIFY(m_window->filterBar->isHidden());
}

// Modified and conflicting files count as changed, added and removed ones do not. Lib drops out
// entirely because its row has no changed file to show.
void tst_ExplorerView::changedFilesFilterKeepsChangedFilesOnly()
{
    row(m_solution->mainFile)->sourceControlStatus.flags = SourceControlStatus::Modified;
    row(m_solution->headerFile)->sourceControlStatus.flags = SourceControlStatus::Conflict;
    row(m_solution->utilFile)->sourceControlStatus.flags = SourceControlStatus::Added;
    row(m_solution->libFile)->sourceControlStatus.flags = SourceControlStatus::Removed;
    m_window->sourceControlFilterAction->setChecked(true);
    // Unlike the name filter, the toggle takes effect at once, so no polling is needed.
    QCOMPARE(visibleRows(),
             QStringList({QString::fromUtf8("Solution \u2018Demo\u2019"),
                          QString::fromUtf8("Project \u2018App\u2019"),
                          "Header Files",
                          "util.h",
                          "Source Files",
                          "main.c"}));
    m_window->sourceControlFilterAction->setChecked(false);
    QVERIFY(row(m_solution->libFile)->isVisible());
}

void tst_ExplorerView::hiddenCurrentRowPassesToTheRowAbove()
{
    m_window->listView->setCurrentItem(row(m_solution->utilFile));
    m_window->filterBox->setText(QStringLiteral("main"));
    // Applies the filter directly instead of waiting for the timer. The current row is hidden by
    // it, and main.c is the row that takes over.
    m_window->processFiltering();
    QCOMPARE(m_window->listView->currentItem(), row(m_solution->mainFile));
}

// The number picks the command in collapsing(), and the list names the rows that must still be
// open afterwards. "folders" leaves App open but not Lib, which opens only for "files".
void tst_ExplorerView::collapsing_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QStringList>("open");
    QTest::newRow("solutions") << 0 << QStringList();
    QTest::newRow("projects") << 1 << QStringList{"solution"};
    QTest::newRow("folders") << 2 << QStringList{"solution", "App"};
    QTest::newRow("files") << 3
                           << QStringList{"solution", "App", "Header Files", "Source Files", "Lib"};
}

void tst_ExplorerView::collapsing()
{
    QFETCH(int, kind);
    QFETCH(QStringList, open);
    // Starting with everything open means that each command has to do the closing itself.
    m_window->listView->expandAll();
    switch (kind) {
    case 0:
        m_window->collapseToSolutions();
        break;
    case 1:
        m_window->collapseToProjects();
        break;
    case 2:
        m_window->collapseToFolders();
        break;
    default:
        m_window->collapseToFiles();
        break;
    }
    QStringList opened;
    // The opened names are collected in this order and lists compare by position, so the expected
    // lists must keep the same order. main.c is in none of them.
    const QList<QPair<QString, ProjectElement *>> rows{{"solution", m_solution->solution},
                                                       {"App", m_solution->app},
                                                       {"Header Files", m_solution->headers},
                                                       {"Source Files", m_solution->sources},
                                                       {"Lib", m_solution->lib},
                                                       {"main.c", m_solution->mainFile}};
    for (const auto &entry : rows) {
        if (row(entry.second)->isOpen())
            opened << entry.first;
    }
    QCOMPARE(opened, open);
    // Whatever the level, the solution row becomes the current one.
    QCOMPARE(m_window->listView->currentItem(), row(m_solution->solution));
}

void tst_ExplorerView::selectFileTriesRecentRowsFirst()
{
    const QString configuration = ProjectWindow::activeConfiguration();
    // The path has to be resolved for the active configuration before it is read. The check for an
    // empty path keeps the searches below from running on nothing.
    m_solution->utilFile->resolvePath(configuration);
    const Path util = m_solution->utilFile->resolvedPath();
    QVERIFY(!util.isEmpty());
    m_window->selectFile(util);
    QCOMPARE(m_window->listView->currentItem(), row(m_solution->utilFile));
    QCOMPARE(m_window->recentItems, QList<ProjectItem *>{row(m_solution->utilFile)});
    QCOMPARE(m_window->findFileElement(util), m_solution->utilFile);
    // Selecting the same file again must not add a second entry to the recent rows.
    m_window->selectFile(util);
    QCOMPARE(m_window->recentItems.size(), 1);
    // A path in no project selects nothing.
    m_window->selectFile(Path(m_solution->dir.filePath("elsewhere.c")));
    QCOMPARE(m_window->listView->currentItem(), row(m_solution->utilFile));
    QVERIFY(!m_window->findFileElement(Path(m_solution->dir.filePath("elsewhere.c"))));
}

void tst_ExplorerView::findingRowsByKindAndNames()
{
    Q3ListViewItem *top = m_window->listView->firstChild();
    // The search goes in tree order and returns the first row of the kind: App rather than Lib,
    // Header Files rather than Source Files. A kind without rows gives null.
    QCOMPARE(ProjectWindow::findItemOfKind(top, ProjectItem::ProjectRow), row(m_solution->app));
    QCOMPARE(ProjectWindow::findItemOfKind(top, ProjectItem::FolderRow), row(m_solution->headers));
    QVERIFY(!ProjectWindow::findItemOfKind(top, ProjectItem::PropertyRow));
    // The path begins with the starting row itself and uses plain names, "Demo" and not the
    // displayed "Solution ‘Demo’". One wrong name in the middle fails the whole path, even though
    // the last one exists.
    QCOMPARE(ProjectWindow::findItemByNamePath(top, {"Demo", "App", "Source Files"}, 0),
             row(m_solution->sources));
    QVERIFY(!ProjectWindow::findItemByNamePath(top, {"Demo", "Missing", "Source Files"}, 0));
    QVERIFY(ProjectWindow::isAncestorOrSelf(row(m_solution->app), row(m_solution->mainFile)));
    QVERIFY(ProjectWindow::isAncestorOrSelf(row(m_solution->app), row(m_solution->app)));
    QVERIFY(!ProjectWindow::isAncestorOrSelf(row(m_solution->lib), row(m_solution->mainFile)));
}

void tst_ExplorerView::returnActivatesProjectsAndOpensFiles()
{
    ProjectItem *lib = row(m_solution->lib);
    m_window->listView->setCurrentItem(lib);
    m_window->activateItem(lib, Qt::NoModifier);
    QCOMPARE(m_window->getActiveProjectItem(), lib);
    // While debugging the active project stays.
    m_mainWindow.state = 2;
    m_window->listView->setCurrentItem(row(m_solution->app));
    m_window->activateItem(row(m_solution->app), Qt::NoModifier);
    QCOMPARE(m_window->getActiveProjectItem(), lib);

    ProjectItem *main = row(m_solution->mainFile);
    m_window->listView->setCurrentItem(main);
    m_window->activateItem(main, Qt::NoModifier);
    // The state is still 2 here, so files open while debugging too. Comparing the whole list also
    // shows that activating the projects opened nothing.
    QCOMPARE(m_mainWindow.opened, QStringList{main->filePath().filePath()});
    QCOMPARE(m_window->recentItems.value(0), main);
    // Shift opens with the external editor, only when there is one.
    m_window->activateItem(main, Qt::ShiftModifier);
    // Without an external editor Shift opens nothing at all, rather than falling back to the
    // normal editor, so the count stays at 1.
    QCOMPARE(m_mainWindow.opened.size(), 1);
    m_mainWindow.externalEditor = true;
    m_window->activateItem(main, Qt::ShiftModifier);
    QCOMPARE(m_mainWindow.opened.last(), "external " + main->filePath().filePath());
}

void tst_ExplorerView::perspectiveChecksThePropertiesToggle()
{
    m_window->setPerspective(QStringLiteral("Properties"));
    // A missing key would read as false, so the true case is checked first; only then does the
    // false below prove that the toggle was cleared.
    QCOMPARE(m_mainWindow.checked.value(229), true);
    m_window->setPerspective(QStringLiteral("Debug"));
    QCOMPARE(m_mainWindow.checked.value(229), false);
}

void tst_ExplorerView::columnLayoutFollowsTheOptions_data()
{
    QTest::addColumn<bool>("sizes");
    QTest::addColumn<bool>("sourceControl");

    QTest::newRow("neither") << false << false;
    QTest::newRow("sizes") << true << false;
    QTest::newRow("source control") << false << true;
    QTest::newRow("both") << true << true;
}

void tst_ExplorerView::columnLayoutFollowsTheOptions()
{
    QFETCH(bool, sizes);
    QFETCH(bool, sourceControl);
    ProjectListView *view = m_window->listView;
    // From the opposite state, so that every switch is made.
    ExplorerOptions::current().showSizes = !sizes;
    ExplorerOptions::current().showSourceControlColumn = !sourceControl;
    m_window->applyColumnOptions();
    ExplorerOptions::current().showSizes = sizes;
    ExplorerOptions::current().showSourceControlColumn = sourceControl;
    m_window->applyColumnOptions();
    // Columns 1 and 2 follow the sizes option together. When off they are Manual with width 0,
    // because Maximum mode would let their contents widen them again.
    for (int column : {1, 2}) {
        QCOMPARE(view->columnWidthMode(column), sizes ? Q3ListView::Maximum : Q3ListView::Manual);
        QCOMPARE(view->header()->isResizeEnabled(column), sizes);
        if (sizes)
            QVERIFY(view->columnWidth(column) >= 60);
        else
            QCOMPARE(view->columnWidth(column), 0);
    }
    QCOMPARE(view->columnWidthMode(3), Q3ListView::Manual);
    QCOMPARE(view->columnWidth(3), sourceControl ? 40 : 0);
    // The header is hidden only when both options are off; either one alone, as in the "sizes"
    // row, keeps it.
    QCOMPARE(view->header()->isHidden(), !sizes && !sourceControl);
}

QTEST_MAIN(tst_ExplorerView)
#include "tst_explorerview.moc"
