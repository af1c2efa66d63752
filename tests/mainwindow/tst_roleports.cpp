// The role interfaces through which the lower layers reach the assembled main window, offscreen:
// each row calls one operation the way its layer does (through Service<T>) and checks what the
// window did.
#include "testpaths.h"
#include "testregistry.h"
#include "windowtesting.h"

#include "../support/ambrelrun.h"
#include "editors/editormainwindow.h"
#include "foundation/path.h"
#include "foundation/service.h"
#include "mainwindow/ambrelwindow.h"
#include "mainwindow/codeformattertool.h"
#include "output/bookmark.h"
#include "output/buildlog.h"
#include "output/outputwindow.h"
#include "packages/packagesmainwindow.h"
#include "properties/ambrelaction.h"
#include "properties/environmentoptions.h"
#include "properties/environmentsettings.h"
#include "properties/tool.h"
#include "search/navigationservices.h"
#include "search/referenceswindow.h"
#include "search/searchmainwindow.h"
#include "search/sourcebrowserwindow.h"
#include "startup/environmentstartup.h"
#include "widgets/mainwindowinterface.h"

#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>

#include <functional>

class tst_RolePorts : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void operations_data();
    void operations();

private:
    QTemporaryDir m_folder;
    std::unique_ptr<AmbrelWindow> m_window;
};

namespace {

using Row = std::function<void(AmbrelWindow *, const QString &folder)>;

// Opens the menu bar's first drop-down menu and answers it.
QMenu *openFirstMenu(AmbrelWindow *window)
{
    QMenuBar *bar = window->menuBar();
    for (QAction *action : bar->actions()) {
        if (action->menu() && action->isVisible() && action->isEnabled()) {
            bar->setActiveAction(action);
            return action->menu();
        }
    }
    return nullptr;
}

// A program that appends its one argument as a line to the file out.
QString recorder(const QString &folder, const QString &out)
{
    const QString path = folder + QStringLiteral("/record.sh");
    QFile script(path);
    if (!script.open(QIODevice::WriteOnly))
        return QString();
    script.write(QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$1\" >> '%1'\n").arg(out).toUtf8());
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

QStringList linesOf(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
}

} // namespace

Q_DECLARE_METATYPE(Row)

void tst_RolePorts::init()
{
    QVERIFY(m_folder.isValid());
    EnvironmentStartup::Options options;
    options.settingsDirectory = m_folder.path() + QStringLiteral("/settings");
    options.savingEnabled = false;
    EnvironmentStartup::start(options);
    m_window = showMainWindow();
    QVERIFY(m_window);
}

void tst_RolePorts::cleanup()
{
    m_window.reset();
    EnvironmentStartup::stop();
}

void tst_RolePorts::operations_data()
{
    QTest::addColumn<Row>("row");

    QTest::addRow("editors: no formatter log without a formatter tool")
            << Row([](AmbrelWindow *window, const QString &) {
                   QVERIFY(!Service<EditorMainWindow>::get().formatterBuildLog());
                   auto *plain = new Tool(window, "plain");
                   window->setExternalTools({plain}, {});
                   QVERIFY(!Service<EditorMainWindow>::get().formatterBuildLog());
               });
    QTest::addRow("editors: the formatter log is the first list's formatter's") << Row(
            [](AmbrelWindow *window, const QString &) {
                auto *plain = new Tool(window, "plain");
                auto *first = new CodeFormatterTool(window, "first-formatter");
                auto *second = new CodeFormatterTool(window, "second-formatter");
                window->setExternalTools({plain, first, second}, {});
                QVERIFY(first->buildLog());
                QCOMPARE(Service<EditorMainWindow>::get().formatterBuildLog(), first->buildLog());
                QCOMPARE(window->codeFormatterLog(), first->buildLog());
                delete first;
                QCOMPARE(Service<EditorMainWindow>::get().formatterBuildLog(), second->buildLog());
            });
    QTest::addRow("editors: a formatter of the second list gives no log")
            << Row([](AmbrelWindow *window, const QString &) {
                   auto *formatter = new CodeFormatterTool(window, "formatter");
                   window->setExternalTools({}, {formatter});
                   QVERIFY(!Service<EditorMainWindow>::get().formatterBuildLog());
               });
    QTest::addRow("editors: hideActiveMenu closes the open drop-down menu")
            << Row([](AmbrelWindow *window, const QString &) {
                   QMenu *menu = openFirstMenu(window);
                   QVERIFY(menu);
                   QTRY_VERIFY(menu->isVisible());
                   Service<EditorMainWindow>::get().hideActiveMenu();
                   QVERIFY(!menu->isVisible());
                   // Without an open menu it changes nothing.
                   Service<EditorMainWindow>::get().hideActiveMenu();
                   QVERIFY(window->isVisible());
               });
    QTest::addRow("search: hideActiveMenu closes the open drop-down menu")
            << Row([](AmbrelWindow *window, const QString &) {
                   QMenu *menu = openFirstMenu(window);
                   QVERIFY(menu);
                   QTRY_VERIFY(menu->isVisible());
                   Service<SearchMainWindow>::get().hideActiveMenu();
                   QVERIFY(!menu->isVisible());
               });
    QTest::addRow("editors: web search actions are the window's")
            << Row([](AmbrelWindow *window, const QString &) {
                   EditorMainWindow &editors = Service<EditorMainWindow>::get();
                   QVERIFY(!editors.hasWebSearchActions());
                   auto *search = new AmbrelAction(window, "web-search-probe");
                   search->setMenuText(QStringLiteral("Search the Web"));
                   window->setWebSearchActions({search});
                   QVERIFY(editors.hasWebSearchActions());
                   QMenu menu;
                   editors.populateWebSearchMenu(&menu);
                   QCOMPARE(menu.actions().size(), 1);
                   QCOMPARE(menu.actions().first()->text(), QStringLiteral("Search the Web"));
                   editors.populateWebSearchMenu(nullptr);
               });
    QTest::addRow("editors: canBuildFile is true for a file of the loaded solution only")
            << Row([](AmbrelWindow *window, const QString &folder) {
                   EditorMainWindow &editors = Service<EditorMainWindow>::get();
                   const QString work = folder + QStringLiteral("/blinky");
                   QVERIFY(AmbrelRun::copyTree(AmbrelRun::blinkySolution, work));
                   QVERIFY(!editors.canBuildFile(Path(work + "/app/main.c")));
                   QVERIFY(window->openSolution(work + "/blinky.qvProject"));
                   QVERIFY(editors.canBuildFile(Path(work + "/app/main.c")));
                   QVERIFY(editors.canBuildFile(Path(work + "/drivers/gpio.c")));
                   QVERIFY(!editors.canBuildFile(Path(folder + "/elsewhere.c")));
                   QVERIFY(!editors.canBuildFile(Path()));
               });
    QTest::addRow("packages: closeSolution closes the loaded solution")
            << Row([](AmbrelWindow *window, const QString &folder) {
                   const QString work = folder + QStringLiteral("/blinky");
                   QVERIFY(AmbrelRun::copyTree(AmbrelRun::blinkySolution, work));
                   QVERIFY(window->openSolution(work + "/blinky.qvProject"));
                   QVERIFY(!window->solutionPath().isEmpty());
                   QVERIFY(Service<PackagesMainWindow>::get().closeSolution(
                           QStringLiteral("Install Package")));
                   QVERIFY(window->solutionPath().isEmpty());
               });
    QTest::addRow("window: the external tools menu follows a location")
            << Row([](AmbrelWindow *window, const QString &) {
                   MainWindowInterface &frame = Service<MainWindowInterface>::get();
                   auto *everywhere = new Tool(window, "everywhere");
                   everywhere->setMenuText(QStringLiteral("Everywhere"));
                   window->setExternalTools({everywhere}, {});
                   frame.setExternalToolsLocation(Path(QStringLiteral("/src/main.c")));
                   QMenu *menu = frame.externalToolsMenu();
                   QVERIFY(menu);
                   QCOMPARE(menu, window->externalToolsMenu());
                   QCOMPARE(menu->actions().size(), 1);
                   QCOMPARE(menu->actions().first()->text(), QStringLiteral("Everywhere"));
                   QCOMPARE(everywhere->target().value<Bookmark>().location,
                            QStringLiteral("/src/main.c"));
                   frame.setExternalToolsProjectElement(nullptr);
                   QVERIFY(!everywhere->target().isValid());
               });
    QTest::addRow("window: the build configuration is the loaded solution's")
            << Row([](AmbrelWindow *window, const QString &folder) {
                   const QString work = folder + QStringLiteral("/blinky");
                   QVERIFY(AmbrelRun::copyTree(AmbrelRun::blinkySolution, work));
                   QVERIFY(window->openSolution(work + "/blinky.qvProject"));
                   QVERIFY(!window->buildConfiguration().isEmpty());
                   QCOMPARE(Service<MainWindowInterface>::get().buildConfiguration(),
                            window->buildConfiguration());
               });
    QTest::addRow("editors and window: one action anchor")
            << Row([](AmbrelWindow *, const QString &) {
                   QObject *anchor = Service<MainWindowInterface>::get().actionAnchor();
                   QVERIFY(anchor);
                   QCOMPARE(Service<EditorMainWindow>::get().actionAnchor(), anchor);
               });
    QTest::addRow("editors and window: the web browser of the options gets the address")
            << Row([](AmbrelWindow *, const QString &folder) {
                   const QString out = folder + QStringLiteral("/browser.txt");
                   setOption(EnvironmentOption::ExternalWebBrowser, recorder(folder, out));
                   Service<EditorMainWindow>::get().externalBrowserShowURL(
                           QStringLiteral("http://localhost/one"));
                   QTRY_COMPARE(linesOf(out), QStringList({"http://localhost/one"}));
                   Service<MainWindowInterface>::get().externalBrowserShowURL(
                           QStringLiteral("http://localhost/two"));
                   QTRY_COMPARE(linesOf(out),
                                QStringList({"http://localhost/one", "http://localhost/two"}));
               });
    QTest::addRow("window: the external editor of the options opens the file")
            << Row([](AmbrelWindow *, const QString &folder) {
                   MainWindowInterface &frame = Service<MainWindowInterface>::get();
                   QVERIFY(!frame.externalEditorSpecified());
                   const QString out = folder + QStringLiteral("/editor.txt");
                   setOption(EnvironmentOption::ExternalEditor, recorder(folder, out));
                   QVERIFY(frame.externalEditorSpecified());
                   // A name a shell would split or expand arrives whole.
                   const QString odd = folder + QStringLiteral("/a b;$(x).c");
                   frame.openWithExternalEditor(Path(odd));
                   QTRY_COMPARE(linesOf(out), QStringList({odd}));
               });
    QTest::addRow("navigation: a log becomes a pane of the output window and comes forward") << Row(
            [](AmbrelWindow *window, const QString &) {
                OutputWindow *output = window->outputWindow();
                QVERIFY(output);
                auto *log = new BuildLog(nullptr, "navigation-probe-log");
                Service<NavigationServices>::get().addOutputPane(QStringLiteral("Navigation Probe"),
                                                                 log);
                QVERIFY(output->paneNames().contains(QStringLiteral("Navigation Probe")));
                QVERIFY(log->parentWidget());
                Service<NavigationServices>::get().showOutputPane(
                        QStringLiteral("Navigation Probe"));
                QCOMPARE(output->currentPane(), log);
                // No log: nothing is added.
                const int panes = output->paneNames().size();
                Service<NavigationServices>::get().addOutputPane(QStringLiteral("None"), nullptr);
                QCOMPARE(output->paneNames().size(), panes);
            });
    QTest::addRow("window: findReferences starts a search in the references window")
            << Row([](AmbrelWindow *window, const QString &) {
                   auto *references = window->findChild<ReferencesWindow *>();
                   QVERIFY(references);
                   QVERIFY(!references->isVisible());
                   Service<MainWindowInterface>::get().findReferences(
                           QStringLiteral("c:@F@gpio_init"), QStringLiteral("gpio_init"));
                   QTRY_VERIFY(references->isVisible());
                   // No solution: the search ends at once without rows.
                   QVERIFY(!references->isSearching());
                   QCOMPARE(references->resultCount(), 0);
               });
    QTest::addRow("window: showSourceBrowser shows the browser and indexes the solution")
            << Row([](AmbrelWindow *window, const QString &folder) {
                   MainWindowInterface &frame = Service<MainWindowInterface>::get();
                   auto *browser = window->findChild<SourceBrowserWindow *>();
                   QVERIFY(browser);
                   const QString work = folder + QStringLiteral("/blinky");
                   QVERIFY(AmbrelRun::copyTree(AmbrelRun::blinkySolution, work));
                   QVERIFY(window->openSolution(work + "/blinky.qvProject"));
                   QCOMPARE(frame.sourceBrowserState(), int(SourceBrowserWindow::NotIndexed));
                   QVERIFY(!browser->isVisible());
                   frame.showSourceBrowser();
                   QTRY_VERIFY(browser->isVisible());
                   if (!SourceBrowserWindow::indexingAvailable())
                       return;
                   QTRY_VERIFY_WITH_TIMEOUT(
                           frame.sourceBrowserState() == int(SourceBrowserWindow::Indexed), 120000);
               });
}

void tst_RolePorts::operations()
{
    QFETCH(Row, row);
    // Each row works in a folder of its own.
    QTemporaryDir folder(m_folder.path() + QStringLiteral("/rowXXXXXX"));
    QVERIFY(folder.isValid());
    row(m_window.get(), folder.path());
}

QTEST_MAIN(tst_RolePorts)
#include "tst_roleports.moc"
