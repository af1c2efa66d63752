// Every dock window of the environment is made by the main window, docked in each perspective and
// shown and hidden from the View menu; the pending changes pane and the code templates of the Edit
// menu.
#include "testregistry.h"
#include "windowtesting.h"

#include "compat/q3popupmenu.h"
#include "editors/codeedit.h"
#include "explorer/projectwindow.h"
#include "mainwindow/ambrelwindow.h"
#include "mainwindow/windows/windowaction.h"
#include "mainwindow/windows/windowgroup.h"
#include "output/outputwindow.h"
#include "output/sourcecontrol/pendingchangeswindow.h"
#include "properties/ambreldockwindow.h"
#include "startup/environmentstartup.h"

#include <QApplication>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

class tst_DockedWindows : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void everyWindowIsDockedAndInTheViewMenu_data();
    void everyWindowIsDockedAndInTheViewMenu();
    void theViewMenuShowsAndHidesAWindow();
    void thePendingChangesAreAPaneTheExplorerFills();
    void aCodeTemplateFromTheEditMenuGoesIntoTheCurrentEditor();

private:
    std::unique_ptr<QTemporaryDir> m_folder;
    std::unique_ptr<AmbrelWindow> m_window;
};

void tst_DockedWindows::init()
{
    m_folder = std::make_unique<QTemporaryDir>();
    QVERIFY(m_folder->isValid());
    EnvironmentStartup::Options options;
    options.settingsDirectory = m_folder->path() + QStringLiteral("/settings");
    EnvironmentStartup::start(options);
    m_window = showMainWindow();
    QVERIFY(m_window);
}

void tst_DockedWindows::cleanup()
{
    m_window.reset();
    EnvironmentStartup::stop();
    m_folder.reset();
}

void tst_DockedWindows::everyWindowIsDockedAndInTheViewMenu_data()
{
    QTest::addColumn<QString>("objectName");
    for (const char *name : {"ProjectWindow",   "windows-window",    "bookmarks-window",
                             "outline-window",  "source-browser",    "output-window",
                             "find-window",     "references-window", "terminal-emulator",
                             "DownloadsWindow", "dashboard",         "Help",
                             "Breakpoints",     "watch-window",      "locals-window",
                             "Call Stack",      "Disassembly",       "Threads",
                             "Registers",       "MemoryWindow",      "Symbols",
                             "Call Graph",      "immediate-window",  "Execution Counts",
                             "Trace",           "FrameBufferWindow"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

// The View menu's submenu, of the windows of one kind, that lists the entry.
QMenu *kindMenuOf(QMenu *viewMenu, WindowAction *entry)
{
    for (QAction *item : viewMenu->actions()) {
        if (item->menu() && item->menu()->actions().contains(entry->qAction()))
            return item->menu();
    }
    return nullptr;
}

void tst_DockedWindows::everyWindowIsDockedAndInTheViewMenu()
{
    QFETCH(QString, objectName);
    QWidget *window = nullptr;
    for (QWidget *candidate : dockWindowRegistry()) {
        if (candidate && candidate->objectName() == objectName)
            window = candidate;
    }
    // Some are plain widgets, not registered dock windows: the main window holds them.
    if (!window)
        window = m_window->findChild<QWidget *>(objectName);
    QVERIFY2(window, "the main window does not make it");
    for (const char *perspective : {"Standard", "Debug", "Welcome"}) {
        m_window->setPerspective(QString::fromLatin1(perspective));
        QVERIFY2(WindowGroup::groupOf(window), perspective);
    }
    auto *viewMenu = m_window->menuBar()->findChild<QMenu *>(QStringLiteral("ViewMenu"));
    QVERIFY(viewMenu);
    WindowAction *entry = nullptr;
    for (WindowAction *action : m_window->findChildren<WindowAction *>()) {
        if (action->window() == window && kindMenuOf(viewMenu, action))
            entry = action;
    }
    QVERIFY2(entry, "the View menu does not offer it");
    QVERIFY(entry->isToggleAction());
    // A dock window's entry is its show/hide action, which perspectives switch off.
    if (auto *dock = qobject_cast<AmbrelDockWindow *>(window))
        QCOMPARE(dock->toggleAction(), entry);
}

// The entry is checked while the window is in view; choosing it hides a window in view and
// shows one that is not, and a perspective that hides the window clears it without the window
// being hidden a second time.
void tst_DockedWindows::theViewMenuShowsAndHidesAWindow()
{
    auto *output = m_window->findChild<OutputWindow *>(QStringLiteral("output-window"));
    QVERIFY(output);
    auto *viewMenu = m_window->menuBar()->findChild<QMenu *>(QStringLiteral("ViewMenu"));
    QVERIFY(viewMenu);
    auto *entry = qobject_cast<WindowAction *>(output->toggleAction());
    QVERIFY(entry);
    QMenu *kindMenu = kindMenuOf(viewMenu, entry);
    QVERIFY(kindMenu);
    QCOMPARE(kindMenu->title(), QStringLiteral("O&utput Windows"));
    const auto opened = [&] {
        // What the menu shows as it opens.
        emit kindMenu->aboutToShow();
        return entry->qAction()->isChecked();
    };
    QCOMPARE(m_window->currentPerspective(), QStringLiteral("Standard"));
    QVERIFY(WindowGroup::isInView(output));
    QVERIFY(opened());

    entry->qAction()->trigger();
    QVERIFY(!output->isVisible());
    QCOMPARE(WindowGroup::groupOf(output)->indexOfOpenWindow(output), -1);
    QVERIFY(!opened());
    entry->qAction()->trigger();
    QVERIFY(WindowGroup::isInView(output));
    QVERIFY(opened());

    // Another window made current in its group takes it out of view: the entry brings it back.
    auto *find = m_window->findChild<QWidget *>(QStringLiteral("find-window"));
    QVERIFY(find);
    WindowGroup::groupOf(output)->dock(find, WindowGroupState::Active);
    QVERIFY(!opened());
    entry->qAction()->trigger();
    QVERIFY(WindowGroup::isInView(output));
    QVERIFY(WindowGroup::groupOf(output)->indexOfOpenWindow(find) != -1);

    // Welcome hides the output: the entry goes off at once, and quietly.
    QSignalSpy toggles(entry, &Q3Action::toggled);
    m_window->setPerspective(QStringLiteral("Welcome"));
    QVERIFY(!entry->isOn());
    QCOMPARE(toggles.count(), 0);
    QVERIFY(!output->isVisible());
    m_window->setPerspective(QStringLiteral("Standard"));
    QVERIFY(opened());
    QCOMPARE(toggles.count(), 0);
}

void tst_DockedWindows::thePendingChangesAreAPaneTheExplorerFills()
{
    ProjectWindow *explorer = ProjectWindow::instance();
    QVERIFY(explorer);
    QVERIFY2(explorer->pendingChangesWindow, "the explorer has no pending changes window");
    auto *output = m_window->findChild<OutputWindow *>(QStringLiteral("output-window"));
    QVERIFY(output);
    QVERIFY(output->isAncestorOf(explorer->pendingChangesWindow));
    // A modified file gets its row.
    SourceControlStatus status;
    status.repositoryPath = QStringLiteral("main.c");
    status.state = SourceControlStatus::Controlled;
    status.flags = SourceControlStatus::Known | SourceControlStatus::Modified;
    explorer->pendingChangesWindow->addItem(status);
    QCOMPARE(explorer->pendingChangesWindow->rowCount(), 1);
}

void tst_DockedWindows::aCodeTemplateFromTheEditMenuGoesIntoTheCurrentEditor()
{
    const QString file = m_folder->path() + QStringLiteral("/loop.c");
    {
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write("int main(void)\n");
    }
    m_window->openCommandLine({file});
    QTRY_VERIFY(m_window->currentCodeEdit());
    CodeEdit *editor = m_window->currentCodeEdit();
    auto *editMenu = m_window->findChild<QMenu *>(QStringLiteral("EditMenu"));
    QVERIFY(editMenu);
    auto *templates = m_window->findChild<Q3PopupMenu *>(QStringLiteral("CodeTemplatesMenu"));
    QVERIFY(templates);
    bool inEditMenu = false;
    for (QAction *action : editMenu->actions())
        inEditMenu = inEditMenu || action->menu() == templates;
    QVERIFY(inEditMenu);
    QAction *forLoop = nullptr;
    for (QAction *action : templates->actions()) {
        if (action->text().startsWith(QLatin1String("for")))
            forLoop = action;
    }
    QVERIFY(forLoop);
    forLoop->trigger();
    QVERIFY2(editor->text().contains(QLatin1String("for (; ; )")), qPrintable(editor->text()));
}

QTEST_MAIN(tst_DockedWindows)
#include "tst_dockedwindows.moc"
