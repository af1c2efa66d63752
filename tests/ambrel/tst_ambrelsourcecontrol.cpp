// Source control in the program, on a real X display with a real git working tree: the program's
// own start-up and main window run in this process (the explorer's state column is read here),
// the keys and clicks come from outside through xdotool. A file edited and saved with the keys
// shows the state git gives it; the pending changes pane, opened with its shortcut, commits it
// with a message typed into the commit dialog; git records it and the explorer follows.
#include "testpaths.h"

#include "../support/boxanswerer.h"
#include "../support/inprocessprogram.h"
#include "../support/testfiles.h"
#include "../support/xvfbdisplay.h"
#include "compat/q3listview.h"
#include "explorer/projectitem.h"
#include "explorer/projectwindow.h"
#include "mainwindow/ambrelwindow.h"
#include "output/sourcecontrol/pendingchangeswindow.h"
#include "startup/environmentstartup.h"
#include "widgets/ambrellistview.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <memory>

namespace {

// The display every test of this program runs on; made before the application.
XvfbDisplay *sourceControlDisplay = nullptr;

} // namespace

class tst_AmbrelSourceControl : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void editSaveAndCommitFromPendingChanges();
    void solutionWithoutFolderSaysSoAndConnects();

private:
    QString windowId() const { return QString::number(m_window->winId()); }
    // Runs git in the working tree with the test's own home; its output, or a null array.
    QByteArray git(const QStringList &arguments) const;
    // The explorer's word for what `git status --porcelain` says of the file.
    QString gitStateWord(const QString &file) const;
    bool clickAt(const QPoint &where, int button) const;
    void keepScreenshot(const QString &name, QWidget *window = nullptr) const;

    std::unique_ptr<QTemporaryDir> m_home;
    QString m_tree;
    std::unique_ptr<AmbrelWindow> m_window;
};

QByteArray tst_AmbrelSourceControl::git(const QStringList &arguments) const
{
    QProcess process;
    process.setWorkingDirectory(m_tree);
    process.start(QStringLiteral("git"), arguments);
    if (!process.waitForFinished(childDeadlineMs) || process.exitStatus() != QProcess::NormalExit
        || process.exitCode() != 0)
        return QByteArray();
    const QByteArray output = process.readAllStandardOutput();
    return output.isNull() ? QByteArray("") : output;
}

QString tst_AmbrelSourceControl::gitStateWord(const QString &file) const
{
    const QByteArray line = git({"status", "--porcelain", "--", file});
    if (line.isEmpty())
        return QStringLiteral("Clean");
    const QByteArray code = line.left(2);
    if (code == " M" || code == "M " || code == "MM")
        return QStringLiteral("Modified");
    if (code.startsWith('A'))
        return QStringLiteral("Added");
    if (code == "??")
        return QStringLiteral("Not Controlled");
    return QString::fromLatin1(code);
}

bool tst_AmbrelSourceControl::clickAt(const QPoint &where, int button) const
{
    bool ok = false;
    sourceControlDisplay->xdotool({"mousemove",
                                   "--sync",
                                   QString::number(where.x()),
                                   QString::number(where.y()),
                                   "click",
                                   QString::number(button)},
                                  &ok);
    return ok;
}

void tst_AmbrelSourceControl::keepScreenshot(const QString &name, QWidget *window) const
{
    QDir().mkpath(QStringLiteral(TESTS_BINARY_DIR "/screenshots"));
    const QString file = QStringLiteral(TESTS_BINARY_DIR "/screenshots/") + name + ".xwd";
    // Popups and dialogs show black on the root window's picture.
    sourceControlDisplay->screenshot(file, window ? QString::number(window->winId()) : QString());
}

void tst_AmbrelSourceControl::init()
{
    QVERIFY(sourceControlDisplay && sourceControlDisplay->isReady());
    m_home = std::make_unique<QTemporaryDir>();
    QVERIFY(m_home->isValid());
    // git, the test's and the program's, reads only this home's configuration.
    qputenv("HOME", QFile::encodeName(m_home->path()));
    qputenv("GIT_CONFIG_NOSYSTEM", "1");
    QVERIFY(writeBytes(m_home->path() + "/.gitconfig",
                       "[user]\n\tname = Day User\n\temail = user@example.invalid\n"
                       "[init]\n\tdefaultBranch = main\n"));

    m_tree = m_home->path() + "/tree";
    QVERIFY(QDir().mkpath(m_tree + "/app"));
    QVERIFY(writeBytes(m_tree + "/app.qvProject",
                       "<!DOCTYPE Pelvane_Project_File>\n"
                       "<solution Name=\"App\" source_control_directory=\".\">\n"
                       "  <configuration Name=\"Debug\" />\n"
                       "  <project Name=\"app\">\n"
                       "    <configuration Name=\"Common\" project_directory=\"app\" />\n"
                       "    <file file_name=\"main.c\" />\n"
                       "    <file file_name=\"util.c\" />\n"
                       "  </project>\n"
                       "</solution>\n"));
    QVERIFY(writeBytes(m_tree + "/app/main.c", "int main(void)\n{\n    return 0;\n}\n"));
    QVERIFY(writeBytes(m_tree + "/app/util.c", "int util;\n"));
    // The editor's backups and the session are the user's, not the repository's.
    QVERIFY(writeBytes(m_tree + "/.gitignore", "*.bak\n*.qvSession\n"));
    QVERIFY(!git({"init", "-q"}).isNull());
    QVERIFY(!git({"add", "-A"}).isNull());
    QVERIFY(!git({"commit", "-q", "-m", "initial files"}).isNull());

    m_window = AmbrelRun::startProgramWindow(m_home->path() + "/settings");
    QVERIFY(m_window);
}

void tst_AmbrelSourceControl::cleanup()
{
    if (QTest::currentTestFailed())
        keepScreenshot(QTest::currentTestFunction());
    m_window.reset();
    EnvironmentStartup::stop();
}

void tst_AmbrelSourceControl::editSaveAndCommitFromPendingChanges()
{
    const QString mainFile = m_tree + "/app/main.c";
    m_window->openCommandLine({m_tree + "/app.qvProject", mainFile});
    ProjectWindow *explorer = ProjectWindow::instance();
    QVERIFY(explorer);
    QTRY_VERIFY_WITH_TIMEOUT(explorer->sourceControlConnected && !explorer->purgeAnnouncementPending
                                     && explorer->findItem(QStringLiteral("app/main.c")),
                             childDeadlineMs);
    ProjectItem *row = explorer->findItem(QStringLiteral("app/main.c"));
    QTRY_COMPARE_WITH_TIMEOUT(row->text(3), QStringLiteral("Clean"), childDeadlineMs);
    QTRY_VERIFY(m_window->currentCodeEdit());

    // Edited at its end and saved with the keys: the explorer says what git says.
    const QByteArray before = readBytes(mainFile);
    QVERIFY(sourceControlDisplay->sendKeys(windowId(), {QStringLiteral("ctrl+End")}));
    QVERIFY(sourceControlDisplay->typeText(windowId(), QStringLiteral("/* edited */")));
    QVERIFY(sourceControlDisplay->sendKeys(windowId(), {QStringLiteral("ctrl+s")}));
    QTRY_COMPARE_WITH_TIMEOUT(readBytes(mainFile), before + "/* edited */", childDeadlineMs);
    QCOMPARE(gitStateWord(QStringLiteral("app/main.c")), QStringLiteral("Modified"));
    QTRY_COMPARE_WITH_TIMEOUT(
            row->text(3), gitStateWord(QStringLiteral("app/main.c")), childDeadlineMs);

    // The pending changes pane, with its shortcut, lists the file.
    QVERIFY(sourceControlDisplay->sendKeys(windowId(), {QStringLiteral("ctrl+alt+c")}));
    PendingChangesWindow *pending = explorer->pendingChangesWindow;
    QVERIFY(pending);
    QTRY_VERIFY_WITH_TIMEOUT(pending->isVisible() && pending->row(QStringLiteral("app/main.c")),
                             childDeadlineMs);
    AmbrelListView *list = pending->listView();
    Q3ListViewItem *pendingRow = pending->row(QStringLiteral("app/main.c"));
    QTRY_VERIFY(list->itemRect(pendingRow).isValid());
    const QPoint where = list->viewport()->mapToGlobal(list->itemRect(pendingRow).center());

    // A click selects the row; its context menu's first entry commits it; the dialog takes
    // the message typed into it and Return.
    QVERIFY(clickAt(where, 1));
    QTRY_VERIFY(pendingRow->isSelected());
    bool menuAnswered = false;
    bool dialogAnswered = false;
    QTimer poll;
    connect(&poll, &QTimer::timeout, this, [&] {
        if (!menuAnswered) {
            QWidget *menu = QApplication::activePopupWidget();
            if (!menu || !menu->windowHandle() || !menu->windowHandle()->isExposed())
                return;
            menuAnswered = true;
            const QString id = QString::number(menu->winId());
            sourceControlDisplay->sendKeys(id, {QStringLiteral("Down"), QStringLiteral("Return")});
            return;
        }
        QWidget *dialog = QApplication::activeModalWidget();
        if (dialogAnswered || !dialog || !dialog->windowHandle()
            || !dialog->windowHandle()->isExposed())
            return;
        dialogAnswered = true;
        const QString id = QString::number(dialog->winId());
        sourceControlDisplay->typeText(id, QStringLiteral("Say where it was edited"));
        sourceControlDisplay->sendKeys(id, {QStringLiteral("Return")});
    });
    poll.start(100);
    // A few pixels aside: xdotool's synchronous move waits for a motion that a move to where
    // the pointer already is never makes.
    QVERIFY(clickAt(where + QPoint(4, 0), 3));
    QTRY_VERIFY_WITH_TIMEOUT(menuAnswered && dialogAnswered, childDeadlineMs);
    QTRY_VERIFY_WITH_TIMEOUT(!QApplication::activeModalWidget(), childDeadlineMs);
    poll.stop();

    QCOMPARE(git({"log", "-1", "--format=%s"}), QByteArray("Say where it was edited\n"));
    QCOMPARE(git({"status", "--porcelain"}), QByteArray(""));
    QTRY_COMPARE_WITH_TIMEOUT(row->text(3), QStringLiteral("Clean"), childDeadlineMs);
    QTRY_VERIFY_WITH_TIMEOUT(!pending->row(QStringLiteral("app/main.c")), childDeadlineMs);
}

// A solution inside a git work tree whose file names no source-control folder: the pending
// changes pane and the Source Control menu say that source control is off, the pane's command
// offers the work tree above the solution, and once taken the modified file is listed.
void tst_AmbrelSourceControl::solutionWithoutFolderSaysSoAndConnects()
{
    QVERIFY(writeBytes(m_tree + "/app/sub.qvProject",
                       "<!DOCTYPE Pelvane_Project_File>\n"
                       "<solution Name=\"Sub\">\n"
                       "  <configuration Name=\"Debug\" />\n"
                       "  <project Name=\"app\">\n"
                       "    <configuration Name=\"Common\" project_directory=\".\" />\n"
                       "    <file file_name=\"main.c\" />\n"
                       "  </project>\n"
                       "</solution>\n"));
    QVERIFY(writeBytes(m_tree + "/app/main.c", "int main(void) { return 1; }\n"));
    QCOMPARE(gitStateWord(QStringLiteral("app/main.c")), QStringLiteral("Modified"));
    m_window->openCommandLine({m_tree + "/app/sub.qvProject"});
    ProjectWindow *explorer = ProjectWindow::instance();
    QVERIFY(explorer);
    QTRY_VERIFY_WITH_TIMEOUT(explorer->findItem(QStringLiteral("main.c"))
                                     || explorer->sourceControlOff(),
                             childDeadlineMs);
    QVERIFY(explorer->sourceControlOff());

    // The pane, opened with its shortcut, says why it is empty and what to do.
    QVERIFY(sourceControlDisplay->sendKeys(windowId(), {QStringLiteral("ctrl+alt+c")}));
    PendingChangesWindow *pending = explorer->pendingChangesWindow;
    QVERIFY(pending);
    QTRY_VERIFY_WITH_TIMEOUT(pending->isVisible(), childDeadlineMs);
    QCOMPARE(pending->emptyReason(), QStringLiteral("Source control is off for this solution"));
    QVERIFY2(pending->emptyHint()->text().contains(QDir::toNativeSeparators(m_tree)),
             qPrintable(pending->emptyHint()->text()));
    QTRY_VERIFY(pending->emptyCommand()->isVisible());
    keepScreenshot(QStringLiteral("pending-changes-source-control-off"));

    // So does the Source Control menu, at its top.
    auto *menu = m_window->menuBar()->findChild<QMenu *>(QStringLiteral("VCSMenu"));
    QVERIFY(menu);
    emit menu->aboutToShow();
    QAction *off = menu->findChild<QAction *>(QStringLiteral("source-control-off"));
    QAction *choose = menu->findChild<QAction *>(QStringLiteral("set-source-control-folder"));
    QVERIFY(off && choose);
    QCOMPARE(menu->actions().value(0), off);
    QVERIFY(!off->isEnabled() && choose->isEnabled());

    // The pane's command, clicked: the work tree found above the solution is taken.
    BoxAnswerer answerer({AmbrelDialog::buttonText(AmbrelDialog::Yes)});
    QPushButton *command = pending->emptyCommand();
    QVERIFY(clickAt(command->mapToGlobal(command->rect().center()), 1));
    QTRY_VERIFY_WITH_TIMEOUT(explorer->sourceControlConnected, childDeadlineMs);
    QCOMPARE(answerer.headings, QStringList{QStringLiteral("Set Source Control Folder")});
    QVERIFY(!explorer->sourceControlOff());
    QTRY_VERIFY_WITH_TIMEOUT(pending->row(QStringLiteral("app/main.c")), childDeadlineMs);
    QVERIFY(!pending->emptyCommand()->isVisible());
    emit menu->aboutToShow();
    QVERIFY(!menu->findChild<QAction *>(QStringLiteral("source-control-off")));
}

AMBREL_IN_PROCESS_PROGRAM_TEST(tst_AmbrelSourceControl, sourceControlDisplay)

#include "tst_ambrelsourcecontrol.moc"
