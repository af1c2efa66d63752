// What a user sees of the program, pictured on real X displays of 1024x700 and 1600x1000, the
// main window at the size it opens with there: the first start and each perspective, the about
// box, a failed build, a stop at a breakpoint with the debugger's windows, the explorer's source
// control states, a new file and its outline, find in files with results, New Project, the
// empty panes, the print preview, the View menu, the options dialog, and the two questions that
// a start can ask (the report of an earlier crash, a file of mixed line endings). Each is
// written as <item>-<W>x<H>.png into the folder given as the first argument (default:
// program-gallery). Run:
//     build/tests/ambrel/program_gallery <folder>
// It needs Xvfb, xdotool, xwd, convert, gcc, gdb and git. Each size runs in a child process of
// its own on its own display; the windows the program makes run in that process, as in the
// journeys (the starts that ask a question run the built program itself), and the keys come
// from outside through xdotool where a user would type them.
#include "testpaths.h"

#include "ambrelrun.h"
#include "compat/q3listview.h"
#include "debugger/views/breakpointwindow.h"
#include "debugger/views/callswindow.h"
#include "debugger/views/disassemblywindow.h"
#include "debugger/views/localswindow.h"
#include "debugger/views/registerswindow.h"
#include "debugger/views/watchwindow.h"
#include "editors/codeedit.h"
#include "explorer/newfiledialog.h"
#include "explorer/newprojectdialog.h"
#include "explorer/projectlistview.h"
#include "explorer/projectwindow.h"
#include "findwindowsearch.h"
#include "foundation/path.h"
#include "inprocessprogram.h"
#include "mainwindow/ambrelwindow.h"
#include "mainwindow/gdbdebugsession.h"
#include "output/buildlog.h"
#include "output/outputwindow.h"
#include "projects/macroexpander.h"
#include "propertyeditors/fileselectorcombobox.h"
#include "search/findwindow.h"
#include "search/outlinewindow.h"
#include "startup/environmentstartup.h"
#include "testdeadlines.h"
#include "widgets/ambrellineedit.h"
#include "widgets/disclosurewidget.h"
#include "xvfbdisplay.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QProcess>
#include <QScreen>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include <cstdio>
#include <functional>
#include <memory>

namespace {

// Points at the display local to runOneSize(), so the helpers below that use it work only in a
// child process, after the display is ready. The parent process leaves it null.
XvfbDisplay *galleryDisplay = nullptr;
QString galleryFolder;
QString sizeName;
// One picture that cannot be written turns this false for good, and runOneSize() then returns 1. A
// step that only reports trouble through say() leaves it alone.
bool allWritten = true;

void say(const QString &text)
{
    std::printf("%s: %s\n", qPrintable(sizeName), qPrintable(text));
    // Flushed line by line, as piped output is held back otherwise and would be lost when the
    // parent kills a child that runs too long.
    std::fflush(stdout);
}

// Makes the missing parent folders first and replaces an existing file. True only when all the
// bytes were taken; the callers here do not look at the result.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// True only for a normal end with exit code 0 within the deadline. Error output is merged into the
// normal output, so that the failure message shows both. An empty folder means the gallery's own
// working directory.
bool run(const QString &program, const QStringList &arguments, const QString &folder = QString())
{
    QProcess process;
    process.setWorkingDirectory(folder);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    const bool ok = process.waitForFinished(childDeadlineMs)
                    && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    if (!ok)
        say(program + QStringLiteral(" failed: ") + QString::fromLocal8Bit(process.readAll()));
    return ok;
}

// The screen as the user sees it, as <name>-<size>.png: the root window's picture with the
// windows on top (dialogs, menus) laid over it where they are, as a bare X server leaves them
// black on the root's picture.
void picture(const QString &name, const QStringList &onTop = {})
{
    // The windows of this process are painted afresh: a window whose updates a load paused
    // is not always painted again on this bare X server until something asks for it.
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (window->isVisible())
            window->repaint();
    }
    QTest::qWait(400);
    QApplication::processEvents();
    const QString scratch = galleryFolder + QStringLiteral("/.scratch-") + sizeName;
    QDir().mkpath(scratch);
    QStringList arguments{scratch + QStringLiteral("/root.xwd")};
    bool ok = galleryDisplay->screenshot(arguments.first());
    int index = 0;
    for (const QString &window : onTop) {
        const QString file = scratch + QStringLiteral("/top%1.xwd").arg(index++);
        const QRect where = galleryDisplay->windowGeometry(window);
        if (!galleryDisplay->screenshot(file, window) || !where.isValid()) {
            ok = false;
            continue;
        }
        // Each window is laid over the result so far at its place on the screen, later ones over
        // earlier ones. A dialog at 200,150 makes the call: convert root.xwd top0.xwd -geometry
        // +200+150 -composite target.
        arguments << file << QStringLiteral("-geometry")
                  << QStringLiteral("+%1+%2").arg(where.x()).arg(where.y())
                  << QStringLiteral("-composite");
    }
    const QString target = QStringLiteral("%1/%2-%3.png").arg(galleryFolder, name, sizeName);
    arguments << target;
    // After a failed shot convert is not started, so no picture lacking a window is written.
    ok = ok && run(QStringLiteral("convert"), arguments);
    say((ok ? QStringLiteral("wrote ") : QStringLiteral("could not write ")) + target);
    allWritten = allWritten && ok;
}

QString idOf(QWidget *widget)
{
    return QString::number(widget->winId());
}

// Does what opens a modal dialog, then runs the answer inside the dialog's own loop once it
// shows; a dialog that outlives the deadline is closed, so that the gallery goes on.
bool withDialog(const std::function<void()> &opening, const std::function<void(QWidget *)> &answer)
{
    // opening() may block in the dialog's own event loop, so the answer cannot simply follow it.
    // The timer ticks inside that loop and goes step by step: wait for a modal dialog, wait until
    // it is exposed, make it active, then answer once.
    bool answered = false;
    QDeadlineTimer deadline(childDeadlineMs);
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget *dialog = QApplication::activeModalWidget();
        // answer() runs event loops itself, for instance in picture(), so the timer ticks again
        // meanwhile; the flag, set before the call, keeps the dialog from being answered twice.
        if (answered)
            return;
        // Past the deadline each tick closes the active modal dialog, so that opening() can
        // return. An answer already begun is not cut short by this.
        if (deadline.hasExpired()) {
            if (dialog)
                dialog->close();
            return;
        }
        if (!dialog || !dialog->windowHandle() || !dialog->windowHandle()->isExposed())
            return;
        // Activation takes a round through the X server, so the dialog is looked at again on the
        // next tick; keys sent before that could miss it.
        if (!dialog->isActiveWindow()) {
            dialog->activateWindow();
            return;
        }
        answered = true;
        // The answer may have closed or even destroyed the dialog; the guard is null after its
        // destruction, and a dialog that is no longer the active modal one is left alone.
        QPointer<QWidget> guard(dialog);
        answer(dialog);
        if (guard && guard->isVisible() && guard == QApplication::activeModalWidget())
            guard->close();
    });
    poll.start(100);
    opening();
    // Matters when opening() returns before the dialog is done: the first wait lasts until there
    // was an answer or the time is up, the second until no modal dialog is left.
    waitFor([&] { return answered || deadline.hasExpired(); }, childDeadlineMs);
    waitFor([] { return !QApplication::activeModalWidget(); }, childDeadlineMs);
    return answered;
}

// A small C program whose main calls a function on line 10.
const char twiceSource[] = "#include <stdio.h>\n"
                           "\n"
                           "static int twice(int value)\n"
                           "{\n"
                           "    int doubled = value * 2;\n"
                           "    return doubled;\n"
                           "}\n"
                           "int main(void)\n"
                           "{\n"
                           "    int result = twice(21);\n"
                           "    printf(\"%d\\n\", result);\n"
                           "    return 0;\n"
                           "}\n";

// Text of a solution with one executable project of the same name, built into the project's
// folder. The names go into the XML attributes unescaped, so they must hold no quotes, ampersands
// or angle brackets. With sourceControl the solution names its own folder as the source control
// directory.
QByteArray solutionText(const QString &name, const QStringList &files, bool sourceControl = false)
{
    QByteArray text = "<!DOCTYPE Pelvane_Project_File>\n<solution Name=\"" + name.toUtf8()
                      + "\" target=\"8\" version=\"2\""
                      + (sourceControl ? " source_control_directory=\".\"" : "")
                      + ">\n  <configuration Name=\"Debug\" />\n  <project Name=\"" + name.toUtf8()
                      + "\">\n    <configuration Name=\"Common\" project_directory=\".\" "
                        "project_type=\"Executable\" build_output_file_path=\"$(ProjectDir)/"
                      + name.toUtf8() + "\" />\n";
    for (const QString &file : files)
        text += "    <file file_name=\"" + file.toUtf8() + "\" />\n";
    return text + "  </project>\n</solution>\n";
}

// Waits until the window's picture stays the same for half a second, or a few seconds at most:
// a caret that blinks never stays.
void settle(const QString &window)
{
    QByteArray last;
    int steady = 0;
    QDeadlineTimer deadline(4000);
    while (steady < 4 && !deadline.hasExpired()) {
        QTest::qWait(125);
        const QByteArray now = galleryDisplay->picture(window);
        // Four pictures in a row that equal the one before, 125 ms apart, make the half second; a
        // changed one starts the count again at 0.
        steady = now == last ? steady + 1 : 0;
        last = now;
    }
}

// Lays the program's main window over the whole screen, as a desktop shows a maximized one.
void fillScreen(const QString &window)
{
    galleryDisplay->xdotool(
            {QStringLiteral("windowmove"), window, QStringLiteral("0"), QStringLiteral("0")});
    galleryDisplay->xdotool(
            {QStringLiteral("windowsize"), window, QStringLiteral("100%"), QStringLiteral("100%")});
    settle(window);
}

// The windows of the program beside its main window (its questions), once it shows them.
QStringList questionsOf(const AmbrelRun::ProgramRun &program, const QString &window)
{
    QStringList others;
    waitFor(
            [&] {
                others = program.visibleWindows();
                others.removeAll(window);
                return !others.isEmpty();
            },
            eventDeadlineMs);
    return others;
}

// The two starts that ask a question before the user did anything: the built program itself,
// ended once pictured.
void startsThatAsk(const QString &work)
{
    {
        // A crash of an earlier run waits for its report.
        const QString home = work + QStringLiteral("/crash-home");
        // The run is set up but not started yet: it tells where its crash folder is, and the dump
        // has to lie there before start() for the program to find it.
        AmbrelRun::ProgramRun program(*galleryDisplay, home);
        const QString dump = program.crashFolder() + QStringLiteral("/3f1c2d9e-earlier.dmp");
        writeFile(dump, QByteArray("MDMP\x93\xa7", 6) + QByteArray(64, '\0'));
        writeFile(dump + QStringLiteral(".version"), productVersionNumber());
        QFile file(dump);
        // Sets the dump's time back three hours, after the writing, which stamps it with the
        // present.
        if (file.open(QIODevice::ReadWrite))
            file.setFileTime(QDateTime::currentDateTime().addSecs(-3 * 3600),
                             QFileDevice::FileModificationTime);
        file.close();
        program.start({});
        const QString window = program.waitForWindow();
        fillScreen(window);
        const QString reporter = galleryDisplay->waitForWindow(QStringLiteral("Crash Reporter$"));
        if (reporter.isEmpty())
            say(QStringLiteral("no crash reporter came: ") + program.output());
        settle(reporter);
        picture(QStringLiteral("crash-report-question"),
                reporter.isEmpty() ? QStringList() : QStringList{reporter});
        if (!reporter.isEmpty())
            galleryDisplay->sendKeys(reporter, {QStringLiteral("Escape")});
    }
    {
        const QString home = work + QStringLiteral("/endings-home");
        const QString file = home + QStringLiteral("/m.c");
        // One line ends with CR LF, one with LF and one with CR: mixed endings, which the program
        // asks about when it opens the file.
        writeFile(file, "int a;\r\nint b;\nint c;\r");
        AmbrelRun::ProgramRun program(*galleryDisplay, home);
        program.start({file});
        const QString window = program.waitForWindow();
        fillScreen(window);
        const QStringList questions = questionsOf(program, window);
        if (questions.isEmpty())
            say(QStringLiteral("no line endings question: ") + program.output());
        for (const QString &question : questions)
            settle(question);
        picture(QStringLiteral("line-endings-question"), questions);
    }
}

// Walks one main window of this process through its states and pictures them. start() has to
// succeed before the other steps, which use m_window unchecked, and none of them may follow
// stop(), which destroys it. The steps share the window, so what one leaves open is there for the
// next: newFileAndOutline() leaves an editor for fieldsWithTheFocusInADock() to describe.
class Gallery
{
public:
    explicit Gallery(const QString &work)
        : m_work(work)
    {}

    bool start()
    {
        m_window = AmbrelRun::startProgramWindow(m_work + QStringLiteral("/settings"));
        if (!m_window)
            return false;
        MacroExpander::instance()->setSystemMacro(QStringLiteral("AmbrelDir"),
                                                  QStringLiteral(PROJECT_BINARY_DIR));
        // The window keeps the size it opens with on this screen, as a user first sees it.
        QTest::qWait(300);
        AmbrelRun::clickIntoWindow(*galleryDisplay, m_window.get());
        picture(QStringLiteral("first-start"));
        return true;
    }

    // Each perspective as the window opens: its buttons in sight, the tool bars in place.
    void perspectives()
    {
        // The picture's name is the perspective's in lower case with dashes: "Hide Docks" becomes
        // perspective-hide-docks.
        for (const char *name : {"Standard", "Debug", "Hide Docks"}) {
            m_window->setPerspective(QString::fromLatin1(name));
            QTest::qWait(300);
            picture(QStringLiteral("perspective-")
                    + QString::fromLatin1(name).toLower().replace(QLatin1Char(' '), '-'));
        }
        // Back to the standard layout, as Hide Docks would stay on for the steps that follow.
        m_window->setPerspective(QStringLiteral("Standard"));
    }

    void aboutBox()
    {
        // The picture is taken inside the dialog's event loop; withDialog() closes the dialog
        // afterwards, so the answer does not have to.
        withDialog([this] { m_window->aboutClicked(); },
                   [](QWidget *dialog) { picture(QStringLiteral("about"), {idOf(dialog)}); });
    }

    // The status bar's fields while the explorer beside the editor has the focus: they still
    // describe the editor.
    void fieldsWithTheFocusInADock()
    {
        ProjectWindow *explorer = ProjectWindow::instance();
        if (!explorer)
            return;
        m_window->showWindow(explorer);
        explorer->listView->setFocus();
        QTest::qWait(300);
        m_window->updateGUI(nullptr);
        picture(QStringLiteral("status-fields-explorer-focused"));
    }

    void stop()
    {
        for (Edit *editor : m_window->editorList())
            editor->resetModified();
        m_window.reset();
        EnvironmentStartup::stop();
    }

    void emptyStates()
    {
        m_window->setPerspective(QStringLiteral("Standard"));
        m_window->closeAllEditors(true);
        picture(QStringLiteral("editor-area-empty"));
        if (auto *downloads = m_window->findChild<QWidget *>(QStringLiteral("DownloadsWindow"))) {
            m_window->showWindow(downloads);
            picture(QStringLiteral("downloads-empty"));
        } else {
            say(QStringLiteral("no Downloads window"));
        }
        picture(QStringLiteral("status-bar"));
    }

    void viewMenu()
    {
        auto *menu = m_window->menuBar()->findChild<QMenu *>(QStringLiteral("ViewMenu"));
        if (!menu)
            return;
        galleryDisplay->sendKeys(idOf(m_window.get()), {QStringLiteral("alt+v")});
        if (waitFor([menu] { return menu->isVisible(); }, eventDeadlineMs))
            picture(QStringLiteral("view-menu"), {idOf(menu)});
        // An open menu has a window of its own, so Escape goes there. The wait after it keeps the
        // menu off the next step's pictures.
        galleryDisplay->sendKeys(idOf(menu), {QStringLiteral("Escape")});
        waitFor([menu] { return !menu->isVisible(); }, eventDeadlineMs);
        AmbrelRun::clickIntoWindow(*galleryDisplay, m_window.get());
    }

    void optionsDialog()
    {
        withDialog(
                [this] { m_window->viewEnvironmentOptionsDialog(QStringLiteral("Environment")); },
                [](QWidget *dialog) { picture(QStringLiteral("options-dialog"), {idOf(dialog)}); });
    }

    void newProject()
    {
        const QString folder = m_work + QStringLiteral("/made");
        withDialog([this] { m_window->newProject(); },
                   [folder](QWidget *dialog) {
                       auto *wizard = qobject_cast<NewProjectDialog *>(dialog);
                       const QString id = idOf(dialog);
                       picture(QStringLiteral("new-project-page1"), {id});
                       galleryDisplay->typeText(id, QStringLiteral("Executable"));
                       galleryDisplay->sendKeys(id, {"Down", "Return"});
                       // Page two is there once its name field has the focus; text typed before
                       // that would land on page one. Another kind of dialog leaves wizard null
                       // and skips the wait.
                       if (wizard)
                           waitFor([wizard] { return wizard->nameEdit()->hasFocus(); },
                                   eventDeadlineMs);
                       galleryDisplay->typeText(id, QStringLiteral("made"));
                       // ctrl+a selects what the folder field already holds, so that the typed
                       // path replaces it.
                       galleryDisplay->sendKeys(id, {"Tab", "ctrl+a"});
                       galleryDisplay->typeText(id, folder);
                       picture(QStringLiteral("new-project-page2"), {id});
                       galleryDisplay->sendKeys(id, {"alt+b"});
                       QTest::qWait(500);
                       picture(QStringLiteral("new-project-back"), {id});
                       // Ends with Escape instead of finishing, so no project is made and opened.
                       galleryDisplay->sendKeys(id, {"Escape"});
                   });
    }

    // Writes a solution of one source file into a folder of the work folder named after it,
    // opens it and builds it, waiting for the build's end; the folder.
    QString openAndBuild(const QString &name, const QString &file, const QByteArray &source)
    {
        const QString folder = m_work + QLatin1Char('/') + name;
        writeFile(folder + QLatin1Char('/') + file, source);
        const QString solution = folder + QLatin1Char('/') + name + QStringLiteral(".qvProject");
        writeFile(solution, solutionText(name, {file}));
        if (!m_window->openSolution(solution))
            say(QStringLiteral("the solution %1 did not open").arg(name));
        m_window->buildActiveProject();
        // The build goes on after the call returns: it is over when nothing is building and a
        // result other than 0 is there. Looking at isBuilding() alone could end the wait before
        // the build has begun. When the deadline passes first, the folder is returned all the
        // same, so a caller that needs the program checks lastBuildResult() itself.
        waitFor([this] { return !m_window->isBuilding() && m_window->lastBuildResult() != 0; },
                childDeadlineMs);
        return folder;
    }

    // Build output of a solution whose source does not compile.
    void failedBuild()
    {
        openAndBuild(QStringLiteral("broken"),
                     QStringLiteral("broken.c"),
                     "int main(void)\n{\n    return missing_name;\n}\n");
        if (OutputWindow *output = m_window->outputWindow())
            m_window->showWindow(output);
        // The log's end, where the build's result is, as the log keeps it in view.
        if (BuildLog *log = m_window->mainBuildLog()) {
            // Walks along the top-level rows to the last one; last stays null for an empty log.
            Q3ListViewItem *last = log->listView()->firstChild();
            while (last && last->nextSibling())
                last = last->nextSibling();
            if (last)
                log->listView()->ensureItemVisible(last);
        }
        say(QStringLiteral("build status: ") + m_window->statusBar()->currentMessage());
        picture(QStringLiteral("build-failed"));
        m_window->closeSolution(QString());
    }

    void sourceControl()
    {
        // Sets up one file for each state: clean.c committed and untouched, changed.c edited after
        // its commit, added.c staged, conflict.c left in an unfinished merge, untracked.c unknown
        // to git. The solution lists all five from the start, but added.c and untracked.c are
        // written only after the last commit.
        const QString tree = m_work + QStringLiteral("/tree");
        writeFile(tree + QStringLiteral("/app.qvProject"),
                  solutionText(QStringLiteral("app"),
                               {QStringLiteral("added.c"),
                                QStringLiteral("changed.c"),
                                QStringLiteral("clean.c"),
                                QStringLiteral("conflict.c"),
                                QStringLiteral("untracked.c")},
                               true));
        writeFile(tree + QStringLiteral("/changed.c"), "int changed;\n");
        writeFile(tree + QStringLiteral("/clean.c"), "int clean;\n");
        writeFile(tree + QStringLiteral("/conflict.c"), "int conflict;\n");
        writeFile(tree + QStringLiteral("/.gitignore"), "*.qvSession\n");
        // The home folder is a fresh one without git settings, and git refuses to commit without a
        // name and an address, so the committing calls carry them.
        const QStringList who{QStringLiteral("-c"),
                              QStringLiteral("user.name=Gallery"),
                              QStringLiteral("-c"),
                              QStringLiteral("user.email=gallery@example.invalid")};
        run(QStringLiteral("git"), {QStringLiteral("init"), QStringLiteral("-q")}, tree);
        run(QStringLiteral("git"), {QStringLiteral("add"), QStringLiteral(".")}, tree);
        run(QStringLiteral("git"),
            who
                    + QStringList{QStringLiteral("commit"),
                                  QStringLiteral("-qm"),
                                  QStringLiteral("start")},
            tree);
        // A conflict: the same line changed on two branches, merged.
        const auto git = [&](const QStringList &arguments) {
            // Unlike run() this reports no failure: the merge is meant to stop with a conflict and
            // ends with a non-zero code.
            QProcess process;
            process.setWorkingDirectory(tree);
            process.start(QStringLiteral("git"), who + arguments);
            process.waitForFinished(childDeadlineMs);
        };
        git({QStringLiteral("checkout"), QStringLiteral("-qb"), QStringLiteral("other")});
        writeFile(tree + QStringLiteral("/conflict.c"), "int conflict = 1;\n");
        git({QStringLiteral("commit"), QStringLiteral("-qam"), QStringLiteral("other")});
        // "-" is the branch left before, so the name git gives the first branch does not matter.
        // conflict.c is back to its first text here and then gets another line than on the other
        // branch.
        git({QStringLiteral("checkout"), QStringLiteral("-q"), QStringLiteral("-")});
        writeFile(tree + QStringLiteral("/conflict.c"), "int conflict = 2;\n");
        git({QStringLiteral("commit"), QStringLiteral("-qam"), QStringLiteral("this")});
        git({QStringLiteral("merge"), QStringLiteral("-q"), QStringLiteral("other")});
        // Has to come after the last commit: commit -a would take the edit in and leave changed.c
        // clean.
        writeFile(tree + QStringLiteral("/changed.c"), "int changed = 2;\n");
        writeFile(tree + QStringLiteral("/added.c"), "int added;\n");
        git({QStringLiteral("add"), QStringLiteral("added.c")});
        writeFile(tree + QStringLiteral("/untracked.c"), "int untracked;\n");
        if (!m_window->openSolution(tree + QStringLiteral("/app.qvProject")))
            say(QStringLiteral("the git work tree's solution did not open"));
        ProjectWindow *explorer = ProjectWindow::instance();
        if (explorer) {
            m_window->showWindow(explorer);
            if (!waitFor(
                        [explorer] {
                            return AmbrelRun::findRow(explorer->listView->firstChild(),
                                                      QStringLiteral("untracked.c"));
                        },
                        eventDeadlineMs))
                say(QStringLiteral("the explorer does not list the work tree's files"));
            explorer->listView->triggerUpdate();
        }
        // git's answer comes in the background.
        QTest::qWait(3000);
        picture(QStringLiteral("source-control-badges"));
        m_window->closeSolution(QString());
    }

    void newFileAndOutline()
    {
        const QString folder = m_work + QStringLiteral("/newfile");
        QDir().mkpath(folder);
        withDialog([this] { m_window->newFile(); },
                   [folder](QWidget *dialog) {
                       auto *newFile = qobject_cast<NewFileDialog *>(dialog);
                       if (!newFile) {
                           say(QStringLiteral("New File showed another dialog"));
                           return;
                       }
                       newFile->nameEdit->setText(QStringLiteral("fresh"));
                       newFile->locationField->setText(folder);
                       newFile->accept();
                   });
        if (auto *outline = m_window->findChild<OutlineWindow *>())
            m_window->showWindow(outline);
        auto *editor = qobject_cast<CodeEdit *>(m_window->currentWindow(true));
        if (editor) {
            m_window->focusEdit(editor);
            editor->setFocus();
        }
        picture(QStringLiteral("new-file"));
        AmbrelRun::clickIntoWindow(*galleryDisplay, m_window.get());
        // The click may have moved the focus, and typed text goes to whichever widget has it, so
        // the editor gets it back before the typing.
        if (editor) {
            m_window->focusEdit(editor);
            editor->setFocus();
        }
        galleryDisplay->typeText(idOf(m_window.get()),
                                 QStringLiteral("int first(void)\n{\nreturn 1;\n}\n\n"
                                                "int second(void)\n{\nreturn 2;\n}\n\n"
                                                "int third(void)\n{\nreturn 3;\n}\n"));
        galleryDisplay->sendKeys(idOf(m_window.get()), {QStringLiteral("ctrl+s")});
        if (auto *outline = m_window->findChild<OutlineWindow *>()) {
            if (!waitFor([outline] { return outline->listView()->childCount() > 0; },
                         eventDeadlineMs))
                say(QStringLiteral("the outline stayed empty"));
        }
        picture(QStringLiteral("new-file-outline"));
    }

    void findInFiles()
    {
        const QString sources = m_work + QStringLiteral("/sources");
        // Three files of ten lines, each line with one match, make 30 results. arg(line) replaces
        // both places of %1, giving for example int reading4 = sensor_to_celsius(4);
        for (int file = 0; file < 3; ++file) {
            QByteArray text;
            for (int line = 0; line < 10; ++line)
                text += QStringLiteral("int reading%1 = sensor_to_celsius(%1);\n")
                                .arg(line)
                                .toUtf8();
            writeFile(QStringLiteral("%1/sensor%2.c").arg(sources).arg(file), text);
        }
        m_window->openTextFile(Path(sources + QStringLiteral("/sensor0.c")));
        auto *find = m_window->findChild<FindWindow *>(QStringLiteral("find-window"));
        if (!find) {
            say(QStringLiteral("no find window"));
            return;
        }
        m_window->showWindow(find);
        // Hiding the options leaves the room to the results; the second picture shows them, and
        // they are hidden again for the steps after this.
        find->options()->setConcealed(true);
        searchFolder(find, QStringLiteral("sensor_to_celsius"), sources);
        picture(QStringLiteral("find-in-files"));
        find->options()->setConcealed(false);
        picture(QStringLiteral("find-in-files-options"));
        find->options()->setConcealed(true);
    }

    void printPreview()
    {
        withDialog(
                [this] { m_window->printPreview(); },
                [](QWidget *dialog) { picture(QStringLiteral("print-preview"), {idOf(dialog)}); });
    }

    void debugging()
    {
        for (Edit *editor : m_window->editorList())
            editor->resetModified();
        const QString folder
                = openAndBuild(QStringLiteral("twice"), QStringLiteral("main.c"), twiceSource);
        // 1 counts as a good build. Another result is reported and pictured, and the start of the
        // debugger is still tried.
        if (m_window->lastBuildResult() != 1) {
            say(QStringLiteral("the debugged program did not build"));
            picture(QStringLiteral("debug-build"));
        }
        if (BreakpointWindow *breakpoints = BreakpointWindow::instance())
            breakpoints->toggleBreakpoint(Path(folder + QStringLiteral("/main.c")), 5);
        m_window->debugStartActiveClicked();
        // Run state 3 is the stop at the breakpoint; 0, waited for below, is the end of the run.
        // The debugger gets up to 60 seconds to load and arrive there. Without a stop its windows
        // have nothing to show, so the step ends here.
        if (!waitFor([this] { return m_window->runState() == 3; }, 60000)) {
            say(QStringLiteral("the program did not stop at its breakpoint"));
            picture(QStringLiteral("debug-not-stopped"));
            return;
        }
        if (auto *toolbar = m_window->findChild<QToolBar *>(QStringLiteral("DebugToolbar")))
            toolbar->show();
        if (WatchWindow *watches = WatchWindow::instance()) {
            watches->addWatch(Path(folder + QStringLiteral("/main.c")),
                              5,
                              QStringLiteral("value"),
                              QStringLiteral("value"));
        }
        if (CallsWindow *calls = CallsWindow::instance()) {
            m_window->showWindow(calls);
            calls->update();
            QStringList rows;
            // Prints the first two columns of each call as well, so that the stack can be read in
            // the output without the picture.
            for (Q3ListViewItem *item = calls->listView()->firstChild(); item;
                 item = item->nextSibling())
                rows << item->text(0) + QLatin1Char('/') + item->text(1);
            say(QStringLiteral("call stack: ") + rows.join(QStringLiteral(" | ")));
        }
        picture(QStringLiteral("debug-stopped"));
        // A window that is not there is reported and passed over, so the other pictures still
        // come. The wait of a second leaves the debugger time to answer before the shot.
        const auto show = [this](QWidget *window, const QString &name) {
            if (!window) {
                say(QStringLiteral("no window for ") + name);
                return;
            }
            m_window->showWindow(window);
            QTest::qWait(1000);
            picture(name);
        };
        show(m_window->findChild<DisassemblyWindow *>(), QStringLiteral("debug-disassembly"));
        show(m_window->findChild<LocalsWindow *>(), QStringLiteral("debug-locals"));
        show(WatchWindow::instance(), QStringLiteral("debug-watch"));
        show(m_window->findChild<RegistersWindow *>(), QStringLiteral("debug-registers"));
        // Waits for the debugged program to be gone before the solution it belongs to is closed.
        m_window->debugStopClicked();
        waitFor([this] { return m_window->runState() == 0; }, childDeadlineMs);
        m_window->closeSolution(QString());
    }

private:
    QString m_work;
    std::unique_ptr<AmbrelWindow> m_window;
};

// Pictures everything at one size. The display comes first, then the environment, then
// QApplication, which reads DISPLAY and the platform when it is made. The locals are destroyed in
// reverse, so the gallery and the application go before the folder and the display they use.
// Returns 1 when the display or the window did not come or a picture failed.
int runOneSize(int argc, char **argv, const QString &size)
{
    XvfbDisplay display(size + QStringLiteral("x24"));
    if (!display.isReady()) {
        std::fprintf(stderr, "Xvfb did not start\n");
        return 1;
    }
    galleryDisplay = &display;
    qputenv("DISPLAY", display.name().toLocal8Bit());
    // Forces X even when the gallery is started from a Wayland desktop, as windows opened there
    // would not be on this display.
    qputenv("QT_QPA_PLATFORM", "xcb");
    qunsetenv("WAYLAND_DISPLAY");
    QTemporaryDir work(QDir::tempPath() + QStringLiteral("/program-gallery-XXXXXX"));
    // The program's files of the user, and git's, in a home of the gallery's own.
    qputenv("HOME", QFile::encodeName(work.path()));
    qputenv("DREVON_ROOT_USER_DIR", QFile::encodeName(work.path() + "/user"));
    // The machine's own git settings and printers must not change the pictures: git skips its
    // system-wide file, and CUPS is pointed at a path in the fresh work folder where no server
    // listens.
    qputenv("GIT_CONFIG_NOSYSTEM", "1");
    qputenv("CUPS_SERVER", QFile::encodeName(work.path() + "/no-print-server"));
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("ambrel"));
    // These starts use the same display, so they come before the gallery's own window is on it.
    startsThatAsk(work.path());
    Gallery gallery(work.path());
    if (!gallery.start()) {
        say(QStringLiteral("the window did not show"));
        return 1;
    }
    gallery.perspectives();
    gallery.emptyStates();
    gallery.aboutBox();
    gallery.viewMenu();
    gallery.optionsDialog();
    gallery.failedBuild();
    gallery.sourceControl();
    gallery.newFileAndOutline();
    gallery.fieldsWithTheFocusInADock();
    gallery.findInFiles();
    gallery.printPreview();
    gallery.newProject();
    gallery.debugging();
    gallery.stop();
    // The raw shots are of no use once the pictures are composed. The early return above leaves
    // them in place.
    QDir(galleryFolder + QStringLiteral("/.scratch-") + size).removeRecursively();
    return allWritten ? 0 : 1;
}

} // namespace

// The AddressSanitizer runtime calls this by its C name at startup when the program is built with
// it. Leak reports are off, as they would end a child with a non-zero code, which main() takes as
// a failure.
extern "C" const char *__asan_default_options()
{
    return "detect_leaks=0";
}

// Without --size this process only supervises: it starts itself again once per size, one after the
// other, and passes their output through. One failed size does not keep the next from running, but
// makes the exit code 1.
int main(int argc, char **argv)
{
    // A child runs one size: program_gallery --size WxH <folder>.
    if (argc > 3 && qstrcmp(argv[1], "--size") == 0) {
        sizeName = QString::fromLatin1(argv[2]);
        galleryFolder = QString::fromLocal8Bit(argv[3]);
        // Qt gets only the program's name, as the other arguments are the gallery's own.
        return runOneSize(1, argv, sizeName);
    }
    // Made absolute, so that the folder stays the same whatever the working directory of the
    // processes that write into it.
    const QString folder
            = QDir(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("program-gallery"))
                      .absolutePath();
    QDir().mkpath(folder);
    int status = 0;
    for (const char *size : {"1024x700", "1600x1000"}) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        child.start(QString::fromLocal8Bit(argv[0]),
                    {QStringLiteral("--size"), QString::fromLatin1(size), folder});
        // Allows fifteen minutes for one size; the wait also fails when the child could not be
        // started. After kill() the second wait collects the process before its QProcess is
        // destroyed.
        if (!child.waitForFinished(15 * 60 * 1000)) {
            child.kill();
            child.waitForFinished();
            status = 1;
        } else if (child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0) {
            status = 1;
        }
    }
    return status;
}
