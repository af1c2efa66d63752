// File > New and the commands beside it, on a real X display, as a user goes through them: the
// program's own start-up and main window run in this process, every key and click comes from
// outside through xdotool, and what they did is read on disk. A new C file is typed and saved
// under another name; printed on a machine without a printer it becomes a PDF beside it that
// holds the typed lines; a new project from the shipped template writes its solution and shows
// in the project explorer, with a new file of it; the project renamed there is saved under its
// new name; Close Others leaves the current editor alone, and the session written on exit lists
// only it.
#include "testpaths.h"

#include "../support/ambrelrun.h"
#include "../support/inprocessprogram.h"
#include "../support/testfiles.h"
#include "../support/xvfbdisplay.h"
#include "compat/q3listview.h"
#include "editors/codeedit.h"
#include "explorer/newfiledialog.h"
#include "explorer/newprojectdialog.h"
#include "explorer/projectlistview.h"
#include "explorer/projectwindow.h"
#include "foundation/path.h"
#include "mainwindow/ambrelwindow.h"
#include "newprojectsteps.h"
#include "projects/macroexpander.h"
#include "properties/environmentoptions.h"
#include "properties/environmentsettings.h"
#include "properties/userdirectories.h"
#include "propertyeditors/fileselectorcombobox.h"
#include "startup/environmentstartup.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPrintDialog>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>

namespace {

// The display every test of this program runs on; made before the application.
XvfbDisplay *newCommandsDisplay = nullptr;

// The text pdftotext reads from the file; empty while it cannot read it (not there yet, or
// still being written).
QString pdfText(const QString &path)
{
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
    if (!pdftotext.waitForFinished(childDeadlineMs) || pdftotext.exitCode() != 0)
        return QString();
    return QString::fromUtf8(pdftotext.readAllStandardOutput());
}

} // namespace

class tst_AmbrelNewCommands : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void fromANewFileToAProjectAndItsSession();

private:
    QString windowId() const { return QString::number(m_window->winId()); }
    const XvfbDisplay &display() const { return *newCommandsDisplay; }
    // Opens the menu bar's menu with its Alt key and waits until it shows.
    bool openMenu(const QString &menuName, const QString &altKey) const;
    // Takes the File menu's entry by its underlined letter and answers the dialog it opens
    // with the keys from outside, once it shows; true when the dialog came and was answered.
    bool fileCommand(const QString &letter, const std::function<void(QWidget *)> &answer) const;
    // Opens the file with File > Open File.
    bool openFile(const QString &path) const;
    // The code editor of the file, once the editor group shows it.
    CodeEdit *waitForEditor(const QString &path) const;
    QStringList openEditors() const;

    std::unique_ptr<QTemporaryDir> m_home;
    std::unique_ptr<AmbrelWindow> m_window;
};

void tst_AmbrelNewCommands::initTestCase()
{
    QVERIFY(newCommandsDisplay && newCommandsDisplay->isReady());
    m_home = std::make_unique<QTemporaryDir>();
    QVERIFY(m_home->isValid());
    // An empty home of the user's own; no printer is known there (the print server named
    // does not exist), so that printing goes to a PDF as on a machine without one.
    qputenv("HOME", QFile::encodeName(m_home->path()));
    qputenv("DREVON_ROOT_USER_DIR", QFile::encodeName(m_home->path() + "/user"));
    qputenv("CUPS_SERVER", QFile::encodeName(m_home->path() + "/no-print-server"));
    forgetRootUserDirectory();
    m_window = AmbrelRun::startProgramWindow(m_home->path() + "/settings", true);
    QVERIFY(m_window);
    // The program's installation root, where the build puts the templates it ships; this
    // process runs from the tests' folder.
    MacroExpander::instance()->setSystemMacro(QStringLiteral("AmbrelDir"),
                                              QStringLiteral(PROJECT_BINARY_DIR));
}

void tst_AmbrelNewCommands::cleanup()
{
    if (QTest::currentTestFailed())
        AmbrelRun::keepScreenshot(display(), QTest::currentTestFunction());
    if (m_window) {
        // Whatever a failed test left unsaved goes without a question.
        for (Edit *editor : m_window->editorList())
            editor->resetModified();
    }
    m_window.reset();
    if (EnvironmentStartup::isStarted())
        EnvironmentStartup::stop();
}

bool tst_AmbrelNewCommands::openMenu(const QString &menuName, const QString &altKey) const
{
    auto *menu = m_window->menuBar()->findChild<QMenu *>(menuName);
    return menu && display().sendKeys(windowId(), {altKey})
           && waitFor([menu] { return menu->isVisible(); });
}

bool tst_AmbrelNewCommands::fileCommand(const QString &letter,
                                        const std::function<void(QWidget *)> &answer) const
{
    if (!openMenu(QStringLiteral("FileMenu"), QStringLiteral("alt+f")))
        return false;
    const bool answered = AmbrelRun::answerDialog(
            display(), [&] { return display().sendKeys(windowId(), {letter}); }, answer);
    // The command goes on once its dialog has gone.
    return answered && waitFor([] { return !QApplication::activeModalWidget(); });
}

bool tst_AmbrelNewCommands::openFile(const QString &path) const
{
    return fileCommand(QStringLiteral("o"), [&](QWidget *dialog) {
        QVERIFY(qobject_cast<QFileDialog *>(dialog));
        const QString id = QString::number(dialog->winId());
        QVERIFY(display().typeText(id, path));
        QVERIFY(display().sendKeys(id, {QStringLiteral("Return")}));
    });
}

CodeEdit *tst_AmbrelNewCommands::waitForEditor(const QString &path) const
{
    CodeEdit *found = nullptr;
    waitFor([&] {
        // The editor group's shown editor: the one Close Others keeps.
        auto *editor = qobject_cast<CodeEdit *>(m_window->currentWindow(true));
        found = editor && editor->fileName() == Path(path) ? editor : nullptr;
        return found != nullptr;
    });
    return found;
}

QStringList tst_AmbrelNewCommands::openEditors() const
{
    QStringList files;
    for (Edit *editor : m_window->editorList())
        files << editor->fileName().toString();
    files.sort();
    return files;
}

void tst_AmbrelNewCommands::fromANewFileToAProjectAndItsSession()
{
    const QString work = m_home->path() + QStringLiteral("/work");
    QVERIFY(QDir().mkpath(work));
    // The lines are typed whole: the suggestions that typing offers are another test's.
    EnvironmentPropertyValue *whileTyping
            = environmentOption(EnvironmentOption::EditorSuggestionsWhileTyping);
    QVERIFY(whileTyping);
    whileTyping->setValue(QStringLiteral("No"));

    // File > New File: the C file, its name, the folder typed into the location field.
    QVERIFY(fileCommand(QStringLiteral("n"), [&](QWidget *dialog) {
        QVERIFY(qobject_cast<NewFileDialog *>(dialog));
        const QString id = QString::number(dialog->winId());
        QVERIFY(display().sendKeys(id, {"alt+t", "Home", "alt+n"}));
        QVERIFY(display().typeText(id, QStringLiteral("first")));
        QVERIFY(display().sendKeys(id, {"Tab", "ctrl+a"}));
        QVERIFY(display().typeText(id, work));
        QVERIFY(display().sendKeys(id, {"Return"}));
    }));
    CodeEdit *editor = waitForEditor(work + QStringLiteral("/first.c"));
    QVERIFY(editor);
    QVERIFY(QFileInfo::exists(work + QStringLiteral("/first.c")));
    const QString typed = QStringLiteral("int journey_one = 1;\nint journey_two = 2;\n");
    QVERIFY(display().typeText(windowId(), typed));
    QTRY_COMPARE(editor->text(), typed);

    // Save As under another name.
    const QString hello = work + QStringLiteral("/hello.c");
    QVERIFY(fileCommand(QStringLiteral("a"), [&](QWidget *dialog) {
        QVERIFY(qobject_cast<QFileDialog *>(dialog));
        const QString id = QString::number(dialog->winId());
        QVERIFY(display().typeText(id, hello));
        QVERIFY(display().sendKeys(id, {"Return"}));
    }));
    QTRY_COMPARE(readBytes(hello), typed.toUtf8());
    QCOMPARE(editor->fileName(), Path(hello));

    // Print: there is no printer, so the dialog offers a PDF beside the document.
    const QString pdf = work + QStringLiteral("/hello.pdf");
    QVERIFY(fileCommand(QStringLiteral("p"), [&](QWidget *dialog) {
        QVERIFY(qobject_cast<QPrintDialog *>(dialog));
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Print hello.c"));
        QVERIFY(display().sendKeys(QString::number(dialog->winId()), {"Return"}));
    }));
    QTRY_VERIFY2(pdfText(pdf).contains(QStringLiteral("int journey_one = 1;")),
                 qPrintable(pdfText(pdf)));
    QVERIFY(pdfText(pdf).contains(QStringLiteral("int journey_two = 2;")));

    // File > New Project: the shipped Executable template, in a new solution in the folder.
    const QString projectFolder = work + QStringLiteral("/proj");
    QVERIFY(fileCommand(QStringLiteral("j"), [&](QWidget *dialog) {
        createExecutableProject(display(), dialog, QStringLiteral("blinker"), projectFolder);
    }));
    const QString solution = projectFolder + QStringLiteral("/blinker.qvProject");
    QTRY_COMPARE(m_window->solutionPath(), solution);
    const QByteArray solutionText = readBytes(solution);
    QVERIFY2(solutionText.contains("<project Name=\"blinker\"")
                     && solutionText.contains("project_type=\"Executable\""),
             solutionText.constData());
    ProjectWindow *explorer = ProjectWindow::instance();
    QVERIFY(explorer && explorer->listView);
    QTRY_VERIFY(AmbrelRun::findRow(explorer->listView->firstChild(),
                                   QString::fromUtf8("Project ‘blinker’")));

    // A file of the project, made with New File, which now offers the project's folder.
    QVERIFY(fileCommand(QStringLiteral("n"), [&](QWidget *dialog) {
        auto *newFile = qobject_cast<NewFileDialog *>(dialog);
        QVERIFY(newFile);
        QCOMPARE(newFile->locationField->text(), projectFolder);
        const QString id = QString::number(dialog->winId());
        QVERIFY(display().typeText(id, QStringLiteral("main")));
        QVERIFY(display().sendKeys(id, {"Return"}));
    }));
    const QString main = projectFolder + QStringLiteral("/main.c");
    editor = waitForEditor(main);
    QVERIFY(editor);

    // The explorer lists the new file; it renames solutions, projects and folders in place
    // (files keep their names there): the project's row, clicked to make it current, then F2,
    // the rename key, to edit its name (a second click starts no rename). Save All writes the
    // new name.
    QTRY_VERIFY(AmbrelRun::findRow(explorer->listView->firstChild(), "main.c"));
    Q3ListViewItem *row = AmbrelRun::findRow(explorer->listView->firstChild(),
                                             QString::fromUtf8("Project ‘blinker’"));
    QVERIFY(row);
    explorer->listView->ensureItemVisible(row);
    QTRY_VERIFY(explorer->listView->itemRect(row).isValid());
    const QPoint where = explorer->listView->viewport()->mapToGlobal(
            explorer->listView->itemRect(row).center());
    QVERIFY(AmbrelRun::clickAt(display(), where));
    QTRY_COMPARE(explorer->listView->currentItem(), row);
    QTest::qWait(QApplication::doubleClickInterval() + 100);
    QVERIFY(AmbrelRun::clickAt(display(), where));
    QTest::qWait(2 * QApplication::doubleClickInterval());
    QVERIFY(!(QApplication::focusWidget() && QApplication::focusWidget()->inherits("QLineEdit")));
    QVERIFY(display().sendKeys(windowId(), {"F2"}));
    QTRY_VERIFY(QApplication::focusWidget() && QApplication::focusWidget()->inherits("QLineEdit"));
    QVERIFY(display().sendKeys(windowId(), {"ctrl+a"}));
    QVERIFY(display().typeText(windowId(), QStringLiteral("blinky")));
    QVERIFY(display().sendKeys(windowId(), {"Return"}));
    QTRY_VERIFY(AmbrelRun::findRow(explorer->listView->firstChild(),
                                   QString::fromUtf8("Project ‘blinky’")));
    QVERIFY(display().sendKeys(windowId(), {"ctrl+shift+s"}));
    QTRY_VERIFY2(readBytes(solution).contains("<project Name=\"blinky\""),
                 readBytes(solution).constData());
    QVERIFY(m_window->findEditor(Path(main)));

    // Two more files; Close Others leaves the current one, the last opened.
    QVERIFY(openFile(hello));
    QVERIFY(waitForEditor(hello));
    const QString first = work + QStringLiteral("/first.c");
    QVERIFY(openFile(first));
    QVERIFY(waitForEditor(first));
    QCOMPARE(openEditors(), QStringList({first, hello, main}));
    QVERIFY(openMenu(QStringLiteral("WindowMenu"), QStringLiteral("alt+w")));
    QVERIFY(display().sendKeys(windowId(), {"h"}));
    QTRY_COMPARE(openEditors(), QStringList{first});

    // The session written on exit lists the one editor left.
    QVERIFY(display().sendKeys(windowId(), {"ctrl+q"}));
    QTRY_VERIFY(!m_window->isVisible());
    const QStringList session
            = AmbrelRun::sessionOpenFiles(projectFolder + QStringLiteral("/blinker.qvSession"));
    QCOMPARE(session.size(), 1);
    QVERIFY2(session.value(0).endsWith(QStringLiteral("first.c")), qPrintable(session.join(' ')));
}

AMBREL_IN_PROCESS_PROGRAM_TEST(tst_AmbrelNewCommands, newCommandsDisplay)

#include "tst_ambrelnewcommands.moc"
