// A day on code nobody here wrote, on a real X display: zlib's own examples as Debian ships them,
// two programs with a main each, in a folder whose name has a blank. The program's start-up and
// main window run in this process; every key and click comes from outside through xdotool, and
// what they did is read on disk and in the window. New Project makes a project of the folder;
// the second program is left out of the build and zlib is linked, in the properties dialog; the
// build links and the solution keeps both through an exit and a new start; Execute shows the
// program's output in the console; the second main put back into the build by an edit of the
// solution file and Reload Solution makes the link fail, naming the file; a commit in a home
// without a git identity shows git's reason in the commit dialog.
#include "testpaths.h"

#include "../support/ambrelrun.h"
#include "../support/inprocessprogram.h"
#include "../support/processlookup.h"
#include "../support/testfiles.h"
#include "../support/xvfbdisplay.h"
#include "compat/q3combobox.h"
#include "compat/q3listbox.h"
#include "compat/q3listview.h"
#include "compat/q3listviewitemiterator.h"
#include "explorer/newprojectdialog.h"
#include "explorer/projectlistview.h"
#include "explorer/projectwindow.h"
#include "mainwindow/ambrelwindow.h"
#include "newprojectsteps.h"
#include "output/ansitext.h"
#include "output/buildlog.h"
#include "output/buildlogitem.h"
#include "output/programconsole.h"
#include "output/sourcecontrol/sourcecodecontrolmultidialog.h"
#include "output/terminalemulatorwindow.h"
#include "projects/macroexpander.h"
#include "properties/userdirectories.h"
#include "propertyeditors/propertylistdialog.h"
#include "propertyeditors/qpathlistedit.h"
#include "startup/environmentstartup.h"
#include "widgets/ambrellineedit.h"
#include "widgets/searchbox.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QWindow>

#include <functional>
#include <memory>

#include <csignal>
#include <sys/types.h>

namespace {

XvfbDisplay *realProjectDisplay = nullptr;

// Where Debian's zlib1g-dev puts zlib's examples.
const QString zlibExamples = QStringLiteral("/usr/share/doc/zlib1g-dev/examples");

// Copies one of the examples into the folder, unpacked when it is shipped compressed; false
// when it is not there.
bool copyExample(const QString &name, const QString &folder)
{
    const QString plain = zlibExamples + QLatin1Char('/') + name;
    const QString target = folder + QLatin1Char('/') + name;
    if (QFileInfo::exists(plain))
        return QFile::copy(plain, target)
               && QFile::setPermissions(target, QFile::permissions(target) | QFile::WriteOwner);
    if (!QFileInfo::exists(plain + QStringLiteral(".gz")))
        return false;
    QProcess gunzip;
    gunzip.setStandardOutputFile(target);
    gunzip.start(QStringLiteral("gzip"), {QStringLiteral("-dc"), plain + QStringLiteral(".gz")});
    return gunzip.waitForFinished(childDeadlineMs) && gunzip.exitStatus() == QProcess::NormalExit
           && gunzip.exitCode() == 0;
}

QString consoleText(const ProgramConsole *console)
{
    QStringList lines;
    for (int i = 0; console && i < console->lineCount(); ++i)
        lines << AnsiText::stripped(console->lineText(i));
    return lines.join(QLatin1Char('\n'));
}

} // namespace

class tst_AmbrelRealProject : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void zlibsExamplesFromNewProjectToCommit();

private:
    bool startProgram(const QStringList &arguments);
    void stopProgram();
    QString windowId() const { return QString::number(m_window->winId()); }
    const XvfbDisplay &display() const { return *realProjectDisplay; }
    // Opens the menu bar's menu with its Alt key and clicks its entry of that text (without
    // its ampersand); with an answer, the entry opens a dialog, which is answered so.
    bool menuCommand(const QString &menuName,
                     const QString &altKey,
                     const QString &entry,
                     const std::function<void(QWidget *)> &answer = {});
    // Clicks the explorer's row of that text, once it is there, and waits until it is current.
    bool clickRow(const QString &text);
    Q3ListViewItem *row(const QString &text) const;
    // Sets one property of the element selected in the explorer, in the properties dialog: in
    // the configuration chosen there, the row found by its name, its editor answered with
    // the edit.
    bool setProperty(const QString &configuration,
                     const QString &property,
                     const std::function<void(QWidget *)> &edit);
    bool buildWithF7();
    QString logText() const;
    bool clickAt(const QPoint &where, int clicks = 1) const
    {
        return AmbrelRun::clickAt(display(), where, clicks);
    }

    std::unique_ptr<QTemporaryDir> m_home;
    QString m_work;
    QString m_program;
    std::unique_ptr<AmbrelWindow> m_window;
};

void tst_AmbrelRealProject::initTestCase()
{
    QVERIFY(realProjectDisplay && realProjectDisplay->isReady());
    for (const char *tool : {"gcc", "git", "gzip"}) {
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            QSKIP(qPrintable(QStringLiteral("%1 is not installed").arg(QString::fromLatin1(tool))));
    }
    m_home = std::make_unique<QTemporaryDir>();
    QVERIFY(m_home->isValid());
    m_work = m_home->path() + QStringLiteral("/zlib examples");
    QVERIFY(QDir().mkpath(m_work));
    for (const char *name : {"example.c", "minigzip.c"}) {
        if (!copyExample(QString::fromLatin1(name), m_work))
            QSKIP(qPrintable(QStringLiteral("zlib's examples are not installed (%1/%2 from the "
                                            "zlib1g-dev package)")
                                     .arg(zlibExamples, QString::fromLatin1(name))));
    }
    // A source of the examples without a main, if there, is built with them.
    if (copyExample(QStringLiteral("gzlog.c"), m_work))
        QVERIFY(copyExample(QStringLiteral("gzlog.h"), m_work));

    // A home of the user's own, empty: git finds no identity there. Nor in the environment;
    // and it does not make one up from the machine's name, as it does where that name has a
    // domain.
    const QString home = m_home->path() + QStringLiteral("/home");
    QVERIFY(QDir().mkpath(home));
    qputenv("HOME", QFile::encodeName(home));
    for (const char *name : {"GIT_AUTHOR_NAME",
                             "GIT_AUTHOR_EMAIL",
                             "GIT_COMMITTER_NAME",
                             "GIT_COMMITTER_EMAIL",
                             "EMAIL",
                             "GIT_DIR",
                             "GIT_WORK_TREE"})
        qunsetenv(name);
    qputenv("GIT_CONFIG_NOSYSTEM", "1");
    qputenv("GIT_CONFIG_COUNT", "1");
    qputenv("GIT_CONFIG_KEY_0", "user.useConfigOnly");
    qputenv("GIT_CONFIG_VALUE_0", "true");
    qputenv("DREVON_ROOT_USER_DIR", QFile::encodeName(m_home->path() + "/user"));
    forgetRootUserDirectory();

    // The folder is a git work tree with the examples added, as a user starts one.
    for (const QStringList &arguments :
         {QStringList{"init", "-q"}, QStringList{"add", "example.c", "minigzip.c"}}) {
        QProcess git;
        git.setWorkingDirectory(m_work);
        git.setProcessChannelMode(QProcess::MergedChannels);
        git.start(QStringLiteral("git"), arguments);
        QVERIFY(git.waitForFinished(childDeadlineMs));
        QVERIFY2(git.exitCode() == 0, git.readAll().constData());
    }
}

void tst_AmbrelRealProject::cleanup()
{
    if (QTest::currentTestFailed())
        AmbrelRun::keepScreenshot(display(),
                                  QStringLiteral("realproject-") + QTest::currentTestFunction());
    stopProgram();
    if (!m_program.isEmpty()) {
        for (qint64 pid : ProcessLookup::processesRunning(m_program))
            ::kill(pid_t(pid), SIGKILL);
    }
}

bool tst_AmbrelRealProject::startProgram(const QStringList &arguments)
{
    m_window = AmbrelRun::startProgramWindow(m_home->path() + QStringLiteral("/settings"), true);
    if (!m_window)
        return false;
    // The program's installation root, where the build puts the templates it ships; this
    // process runs from the tests' folder.
    MacroExpander::instance()->setSystemMacro(QStringLiteral("AmbrelDir"),
                                              QStringLiteral(PROJECT_BINARY_DIR));
    if (!arguments.isEmpty())
        m_window->openCommandLine(arguments);
    return true;
}

void tst_AmbrelRealProject::stopProgram()
{
    if (m_window) {
        for (Edit *editor : m_window->editorList())
            editor->resetModified();
    }
    m_window.reset();
    if (EnvironmentStartup::isStarted())
        EnvironmentStartup::stop();
}

bool tst_AmbrelRealProject::menuCommand(const QString &menuName,
                                        const QString &altKey,
                                        const QString &entry,
                                        const std::function<void(QWidget *)> &answer)
{
    return AmbrelRun::menuCommand(display(), m_window.get(), menuName, altKey, entry, answer);
}

Q3ListViewItem *tst_AmbrelRealProject::row(const QString &text) const
{
    ProjectWindow *explorer = ProjectWindow::instance();
    return explorer && explorer->listView
                   ? AmbrelRun::findRow(explorer->listView->firstChild(), text)
                   : nullptr;
}

bool tst_AmbrelRealProject::clickRow(const QString &text)
{
    ProjectWindow *explorer = ProjectWindow::instance();
    if (!explorer || !waitFor([&] { return row(text) != nullptr; }))
        return false;
    Q3ListView *view = explorer->listView;
    // The folders above it are opened as a user opens them: a click on the row, then Right.
    QList<Q3ListViewItem *> above;
    for (Q3ListViewItem *level = row(text)->parent(); level; level = level->parent())
        above.prepend(level);
    // The rows still move while the explorer fills in what it learns (states, counts): a
    // click that met another row is made again, as a user would.
    const auto clickItem = [&](Q3ListViewItem *item) {
        for (int attempt = 0; attempt < 5; ++attempt) {
            // A second click on the current row would start renaming it.
            if (view->currentItem() == item)
                return true;
            view->ensureItemVisible(item);
            if (!waitFor([&] { return view->itemRect(item).isValid(); }))
                return false;
            const QRect before = view->itemRect(item);
            QTest::qWait(200);
            if (view->itemRect(item) != before)
                continue;
            if (!clickAt(view->viewport()->mapToGlobal(before.center())))
                return false;
            if (waitFor([&] { return view->currentItem() == item; }, 5000))
                return true;
        }
        return view->currentItem() == item;
    };
    for (Q3ListViewItem *level : qAsConst(above)) {
        if (level->isOpen())
            continue;
        if (!clickItem(level) || !display().sendKeys(windowId(), {QStringLiteral("Right")})
            || !waitFor([level] { return level->isOpen(); }))
            return false;
    }
    return clickItem(row(text));
}

bool tst_AmbrelRealProject::setProperty(const QString &configuration,
                                        const QString &property,
                                        const std::function<void(QWidget *)> &edit)
{
    return menuCommand(
            QStringLiteral("ProjectMenu"),
            QStringLiteral("alt+j"),
            QStringLiteral("Properties"),
            [&](QWidget *shown) {
                auto *dialog = qobject_cast<PropertyListDialog *>(shown);
                QVERIFY(dialog);
                // The configuration, from the chooser's list.
                QComboBox *chooser = dialog->configurationChooser();
                QVERIFY(clickAt(chooser->mapToGlobal(chooser->rect().center())));
                QVERIFY(waitFor([chooser] { return chooser->view()->isVisible(); }));
                const int index = chooser->findText(configuration);
                QVERIFY(index >= 0);
                QAbstractItemView *list = chooser->view();
                QVERIFY(clickAt(list->viewport()->mapToGlobal(
                        list->visualRect(chooser->model()->index(index, 0)).center())));
                QTRY_COMPARE(chooser->currentText(), configuration);
                // The property, found by its name.
                const QString id = QString::number(dialog->winId());
                QLineEdit *search = dialog->searchBox()->lineEdit;
                QVERIFY(clickAt(search->mapToGlobal(search->rect().center())));
                QVERIFY(display().typeText(id, property));
                PropertyListDialogPropertyListView *rows = dialog->propertyList();
                Q3ListViewItem *found = nullptr;
                QVERIFY(waitFor([&] {
                    found = AmbrelRun::findRow(rows->firstChild(), property);
                    return found && rows->itemRect(found).isValid();
                }));
                const QPoint where = rows->viewport()->mapToGlobal(rows->itemRect(found).center());
                // A double click opens the property's editor.
                QVERIFY(AmbrelRun::answerDialog([&] { return clickAt(where, 2); }, edit));
                QVERIFY(waitFor([dialog] { return QApplication::activeModalWidget() == dialog; }));
                QPushButton *ok = nullptr;
                for (QPushButton *button : dialog->findChildren<QPushButton *>()) {
                    if (button->text() == QStringLiteral("OK"))
                        ok = button;
                }
                QVERIFY(ok);
                QVERIFY(clickAt(ok->mapToGlobal(ok->rect().center())));
            });
}

QString tst_AmbrelRealProject::logText() const
{
    QStringList rows;
    for (Q3ListViewItemIterator it(m_window->mainBuildLog()->listView()); it.current(); ++it) {
        if (auto *item = dynamic_cast<BuildLogItem *>(it.current()))
            rows << item->message();
    }
    return rows.join('\n');
}

bool tst_AmbrelRealProject::buildWithF7()
{
    m_window->mainBuildLog()->clear();
    if (!display().sendKeys(windowId(), {QStringLiteral("F7")}))
        return false;
    return waitFor(
            [&] {
                const QString text = logText();
                return !m_window->isBuilding()
                       && (text.contains("Build failed") || text.contains("Build complete")
                           || text.contains("Build up to date")
                           || text.contains("Build terminated"));
            },
            childDeadlineMs);
}

void tst_AmbrelRealProject::zlibsExamplesFromNewProjectToCommit()
{
    QVERIFY(startProgram({}));

    // File > New Project: the shipped Executable template, its solution in the examples' folder.
    QVERIFY(menuCommand(QStringLiteral("FileMenu"),
                        QStringLiteral("alt+f"),
                        QStringLiteral("New Project"),
                        [&](QWidget *dialog) {
                            createExecutableProject(
                                    display(), dialog, QStringLiteral("zexamples"), m_work);
                        }));
    const QString solution = m_work + QStringLiteral("/zexamples.qvProject");
    QTRY_COMPARE(m_window->solutionPath(), solution);
    QTRY_VERIFY(row(QStringLiteral("example.c")) && row(QStringLiteral("minigzip.c")));
    m_program = m_work + QStringLiteral("/Debug/zexamples");

    // minigzip.c, the second main, out of the build in every configuration.
    QVERIFY(clickRow(QStringLiteral("minigzip.c")));
    QVERIFY(setProperty(
            QStringLiteral("Common"), QStringLiteral("Exclude From Build"), [&](QWidget *editor) {
                auto *combo = editor->findChild<Q3ComboBox *>();
                QVERIFY(combo && combo->listBox());
                // Its list, opened with a click; the entry, clicked.
                QVERIFY(clickAt(combo->mapToGlobal(combo->rect().center())));
                Q3ListBox *list = combo->listBox();
                QVERIFY(waitFor([list] { return list->isVisible(); }));
                const int yes = combo->findText(QStringLiteral("Yes"));
                QVERIFY(yes >= 0);
                QVERIFY(waitFor([&] { return list->itemRect(list->item(yes)).isValid(); }));
                QVERIFY(clickAt(
                        list->viewport()->mapToGlobal(list->itemRect(list->item(yes)).center())));
                QTRY_COMPARE(combo->currentText(), QStringLiteral("Yes"));
                QVERIFY(display().sendKeys(QString::number(editor->winId()), {"Return"}));
            }));
    // zlib linked with the project.
    QVERIFY(clickRow(QString::fromUtf8("Project ‘zexamples’")));
    QVERIFY(setProperty(
            QStringLiteral("Common"), QStringLiteral("Libraries"), [&](QWidget *editor) {
                auto *paths = editor->findChild<QPathListEdit *>();
                QVERIFY(paths);
                QTextEdit *lines = paths->textEdit();
                QVERIFY(clickAt(
                        lines->viewport()->mapToGlobal(lines->viewport()->rect().center())));
                QVERIFY(display().typeText(QString::number(editor->winId()), QStringLiteral("z")));
                QTRY_COMPARE(lines->toPlainText(), QStringLiteral("z"));
                QPushButton *ok = nullptr;
                for (QPushButton *button : editor->findChildren<QPushButton *>()) {
                    if (button->text().remove(QLatin1Char('&')) == QStringLiteral("OK"))
                        ok = button;
                }
                QVERIFY(ok);
                QVERIFY(clickAt(ok->mapToGlobal(ok->rect().center())));
            }));

    // F7 builds and links; the solution is saved with both settings; the program exits.
    QVERIFY2(buildWithF7(), qPrintable(logText()));
    QVERIFY2(m_window->lastBuildResult() == 1, qPrintable(logText()));
    QVERIFY(QFileInfo(m_program).isExecutable());
    QVERIFY(display().sendKeys(windowId(), {QStringLiteral("ctrl+shift+s")}));
    QTRY_VERIFY2(readBytes(solution).contains("build_exclude_from_build=\"Yes\"")
                         && readBytes(solution).contains("link_libraries=\"z\""),
                 readBytes(solution).constData());
    QVERIFY(display().sendKeys(windowId(), {QStringLiteral("ctrl+q")}));
    QTRY_VERIFY(!m_window->isVisible());
    stopProgram();

    // Started again with the solution: the build still leaves minigzip.c out and links zlib.
    QVERIFY(startProgram({solution}));
    QTRY_VERIFY(!m_window->buildConfiguration().isEmpty());
    QTRY_VERIFY(row(QStringLiteral("minigzip.c")));
    QVERIFY2(buildWithF7(), qPrintable(logText()));
    QVERIFY2(logText().contains(QStringLiteral("Build up to date"))
                     || (logText().contains(QStringLiteral("Build complete"))
                         && m_window->lastBuildResult() == 1),
             qPrintable(logText()));

    // Execute: the program's first line in the Terminal Emulator's console.
    auto *terminal = m_window->findChild<TerminalEmulatorWindow *>();
    QVERIFY(terminal && terminal->programConsole());
    QVERIFY(display().sendKeys(windowId(), {QStringLiteral("ctrl+shift+x")}));
    QTRY_VERIFY_WITH_TIMEOUT(consoleText(terminal->programConsole()).contains("zlib version "),
                             childDeadlineMs);
    QTRY_VERIFY_WITH_TIMEOUT(consoleText(terminal->programConsole()).contains("The program exited"),
                             childDeadlineMs);

    // minigzip.c back in the build, in the solution file edited outside; Reload Solution reads
    // it; the link fails on the second main and the log names the file.
    QByteArray text = readBytes(solution);
    QVERIFY(text.contains("build_exclude_from_build=\"Yes\""));
    text.replace("build_exclude_from_build=\"Yes\"", "build_exclude_from_build=\"No\"");
    QVERIFY(writeBytes(solution, text));
    QVERIFY(AmbrelRun::clickIntoWindow(display(), m_window.get()));
    QVERIFY(menuCommand(QStringLiteral("FileMenu"),
                        QStringLiteral("alt+f"),
                        QStringLiteral("Reload Solution")));
    QTRY_VERIFY(row(QStringLiteral("minigzip.c")));
    QVERIFY2(buildWithF7(), qPrintable(logText()));
    QVERIFY2(m_window->lastBuildResult() == 2, qPrintable(logText()));
    const QString log = logText();
    QVERIFY2(log.contains(QStringLiteral("multiple definition of `main'")), qPrintable(log));
    QVERIFY2(log.contains(QStringLiteral("minigzip"))
                     && log.contains(QStringLiteral("in function")),
             qPrintable(log));

    // A commit with no identity anywhere: the dialog takes the comment and Return, and comes
    // back with git's reason. Both showings are answered from inside the dialog's own loop,
    // which the command runs.
    QVERIFY(clickRow(QStringLiteral("example.c")));
    QPointer<SourceCodeControlMultiDialog> commit;
    QString failure;
    bool commented = false;
    bool closed = false;
    QTimer poll;
    connect(&poll, &QTimer::timeout, this, [&] {
        if (closed)
            return;
        if (!commented) {
            auto *dialog = qobject_cast<SourceCodeControlMultiDialog *>(
                    QApplication::activeModalWidget());
            if (!dialog || !dialog->isVisible() || !dialog->windowHandle()
                || !dialog->windowHandle()->isExposed())
                return;
            if (!dialog->isActiveWindow()) {
                dialog->activateWindow();
                return;
            }
            commented = true;
            commit = dialog;
            const QString id = QString::number(dialog->winId());
            display().typeText(id, QStringLiteral("zlib's examples"));
            display().sendKeys(id, {QStringLiteral("Return")});
            return;
        }
        // Back with the reason: the user reads it and cancels.
        if (!commit || !commit->isVisible() || !commit->failureText()->isVisible())
            return;
        closed = true;
        failure = commit->failureText()->toPlainText();
        if (!qEnvironmentVariableIsEmpty("AMBREL_LOOK"))
            AmbrelRun::keepScreenshot(display(), QStringLiteral("look-commit-failed"), commit);
        for (QPushButton *button : commit->findChildren<QPushButton *>()) {
            if (button->text() == QStringLiteral("Cancel")) {
                clickAt(button->mapToGlobal(button->rect().center()));
                return;
            }
        }
        commit->reject();
    });
    poll.start(100);
    QVERIFY(menuCommand(
            QStringLiteral("VCSMenu"), QStringLiteral("alt+c"), QStringLiteral("Commit")));
    QTRY_VERIFY_WITH_TIMEOUT(closed && !QApplication::activeModalWidget(), childDeadlineMs);
    poll.stop();
    QVERIFY2(failure.contains(QStringLiteral("Please tell me who you are")), qPrintable(failure));
    // Nothing was committed.
    QProcess git;
    git.setWorkingDirectory(m_work);
    git.start(QStringLiteral("git"),
              {QStringLiteral("rev-parse"),
               QStringLiteral("--verify"),
               QStringLiteral("-q"),
               QStringLiteral("HEAD")});
    QVERIFY(git.waitForFinished(childDeadlineMs));
    QVERIFY(git.exitCode() != 0);
}

AMBREL_IN_PROCESS_PROGRAM_TEST(tst_AmbrelRealProject, realProjectDisplay)

#include "tst_ambrelrealproject.moc"
