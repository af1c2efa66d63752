// Every dock window of the environment is made by the main window, docked in each perspective and
// reachable from the View menu; the pending changes pane and the code templates of the Edit menu.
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
    bool inMenu = false;
    for (WindowAction *action : m_window->findChildren<WindowAction *>())
        inMenu = inMenu || action->window() == window;
    QVERIFY2(inMenu, "the View menu does not offer it");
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
