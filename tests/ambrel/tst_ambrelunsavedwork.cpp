// No work lost, on a real X display: the program's own start-up and main window run in this
// process, and the keys and clicks come from outside through xdotool. A file another program
// changes under its editor makes Ctrl+S ask (reload, overwrite, cancel), and so does the
// window's return from another program; a solution renamed in the explorer makes Ctrl+Q ask
// to save it, and Cancel keeps the program and the solution as they were; a session cut in
// half is kept beside the new one and restored as far as it goes.
#include "testpaths.h"

#include "../support/ambrelrun.h"
#include "../support/inprocessprogram.h"
#include "../support/testfiles.h"
#include "../support/xvfbdisplay.h"
#include "compat/q3listview.h"
#include "compat/q3listviewitem.h"
#include "editors/codeedit.h"
#include "explorer/projectlistview.h"
#include "explorer/projectwindow.h"
#include "foundation/path.h"
#include "mainwindow/ambrelwindow.h"
#include "startup/environmentstartup.h"
#include "widgets/ambrellabel.h"
#include "widgets/ambrelmessagebox.h"
#include "widgets/messageboxtitlelabel.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <functional>
#include <memory>

namespace {

// The display every test of this program runs on; made before the application.
XvfbDisplay *unsavedDisplay = nullptr;

} // namespace

class tst_AmbrelUnsavedWork : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void aFileChangedOutsideIsNotWrittenOverUnasked();
    void backgroundEditorsAreCheckedOnTheWindowsReturn();
    void unsavedSolutionChangesAreAskedAboutOnExit();
    void aDamagedSessionIsKeptAndWhatCanBeReadRestored();

private:
    QString windowId() const { return QString::number(m_window->winId()); }
    void keepScreenshot(const QString &name, QWidget *window = nullptr) const;
    bool clickAt(const QPoint &where) const;
    // Does what opens a message box, then, once it shows, notes its heading and answers it
    // with the keys from outside; the heading, or empty when no box came.
    QString answerBox(const std::function<bool()> &opening, const QStringList &keys) const;

    static bool look() { return !qEnvironmentVariableIsEmpty("AMBREL_LOOK"); }

    std::unique_ptr<QTemporaryDir> m_home;
    std::unique_ptr<AmbrelWindow> m_window;
};

void tst_AmbrelUnsavedWork::init()
{
    QVERIFY(unsavedDisplay && unsavedDisplay->isReady());
    m_home = std::make_unique<QTemporaryDir>();
    QVERIFY(m_home->isValid());
    m_window = AmbrelRun::startProgramWindow(m_home->path() + "/settings");
    QVERIFY(m_window);
}

void tst_AmbrelUnsavedWork::cleanup()
{
    if (QTest::currentTestFailed())
        keepScreenshot(QTest::currentTestFunction());
    // Whatever a failed test left unsaved goes without a question.
    for (Edit *editor : m_window->editorList())
        editor->resetModified();
    m_window.reset();
    EnvironmentStartup::stop();
}

void tst_AmbrelUnsavedWork::keepScreenshot(const QString &name, QWidget *window) const
{
    AmbrelRun::keepScreenshot(*unsavedDisplay, name, window);
}

bool tst_AmbrelUnsavedWork::clickAt(const QPoint &where) const
{
    return AmbrelRun::clickAt(*unsavedDisplay, where);
}

QString tst_AmbrelUnsavedWork::answerBox(const std::function<bool()> &opening,
                                         const QStringList &keys) const
{
    QString heading;
    const bool answered = AmbrelRun::answerDialog(*unsavedDisplay, opening, [&](QWidget *dialog) {
        auto *box = qobject_cast<AmbrelMessageBox *>(dialog);
        if (!box)
            return;
        heading = box->headerLabel()->text();
        if (look())
            keepScreenshot(QStringLiteral("look-") + heading.simplified().replace(' ', '-'), box);
        unsavedDisplay->sendKeys(QString::number(box->winId()), keys);
    });
    // The answer is taken once the box has gone.
    QDeadlineTimer deadline(childDeadlineMs);
    while (answered && QApplication::activeModalWidget() && !deadline.hasExpired())
        QTest::qWait(50);
    return heading;
}

void tst_AmbrelUnsavedWork::aFileChangedOutsideIsNotWrittenOverUnasked()
{
    const QString path = m_home->path() + "/f.c";
    QVERIFY(writeBytes(path, "int one;\n"));
    m_window->openCommandLine({path});
    QTRY_VERIFY(m_window->currentCodeEdit());
    CodeEdit *editor = m_window->currentCodeEdit();
    QVERIFY(unsavedDisplay->typeText(windowId(), QStringLiteral("x")));
    QTRY_VERIFY(editor->isModified());
    const QByteArray typed = editor->text().toUtf8();

    // Another program writes the file; Ctrl+S asks, and Cancel leaves its text on disk.
    QVERIFY(writeBytes(path, "int other;\n"));
    QCOMPARE(
            answerBox([&] { return unsavedDisplay->sendKeys(windowId(), {"ctrl+s"}); }, {"Escape"}),
            QStringLiteral("File changed on disk"));
    QCOMPARE(readBytes(path), QByteArray("int other;\n"));
    QVERIFY(editor->isModified());

    // It writes the file again while the window is away; coming back asks, and Overwrite
    // writes the editor's text. The file changes only once the window has lost the focus: a
    // look at the file that the box's closing brought on is not yet the question.
    QProcess other;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), unsavedDisplay->name());
    other.setProcessEnvironment(environment);
    other.start(QStringLiteral("xmessage"), {QStringLiteral("another program")});
    QVERIFY(other.waitForStarted(childDeadlineMs));
    const QString otherWindow = unsavedDisplay->waitForWindow(QStringLiteral("xmessage"), &other);
    QVERIFY(!otherWindow.isEmpty());
    unsavedDisplay->xdotool({"windowfocus", "--sync", otherWindow});
    QTRY_VERIFY(!QGuiApplication::focusWindow());
    QVERIFY(writeBytes(path, "int third;\n"));
    QCOMPARE(answerBox(
                     [&] {
                         bool ok = false;
                         unsavedDisplay->xdotool({"windowfocus", "--sync", windowId()}, &ok);
                         return ok;
                     },
                     {"alt+o"}),
             QStringLiteral("File changed on disk"));
    QTRY_COMPARE(readBytes(path), typed);
    QVERIFY(!editor->isModified());
    other.kill();
    other.waitForFinished(childDeadlineMs);
}

// Files of editors behind the shown one change while another program has the focus: on the
// window's return, with no tab switched, the unmodified editor of a changed file reads it
// again, and the one of a deleted file says so and counts as unsaved.
void tst_AmbrelUnsavedWork::backgroundEditorsAreCheckedOnTheWindowsReturn()
{
    const QString changed = m_home->path() + "/changed.c";
    const QString deleted = m_home->path() + "/deleted.c";
    const QString shown = m_home->path() + "/shown.c";
    QVERIFY(writeBytes(changed, "int changed;\n"));
    QVERIFY(writeBytes(deleted, "int deleted;\n"));
    QVERIFY(writeBytes(shown, "int shown;\n"));
    m_window->openCommandLine({changed, deleted, shown});
    QTRY_VERIFY(m_window->currentCodeEdit()
                && m_window->currentCodeEdit()->fileName() == Path(shown));
    CodeEdit *changedEditor = dynamic_cast<CodeEdit *>(m_window->findEditor(Path(changed)));
    CodeEdit *deletedEditor = dynamic_cast<CodeEdit *>(m_window->findEditor(Path(deleted)));
    QVERIFY(changedEditor && deletedEditor);
    QVERIFY(!changedEditor->isVisible() && !deletedEditor->isVisible());
    // The window has the focus first, as the user's window has.
    QVERIFY(AmbrelRun::clickIntoWindow(*unsavedDisplay, m_window.get()));

    QProcess other;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), unsavedDisplay->name());
    other.setProcessEnvironment(environment);
    other.start(QStringLiteral("xmessage"), {QStringLiteral("another program")});
    QVERIFY(other.waitForStarted(childDeadlineMs));
    const QString otherWindow = unsavedDisplay->waitForWindow(QStringLiteral("xmessage"), &other);
    QVERIFY(!otherWindow.isEmpty());
    unsavedDisplay->xdotool({"windowfocus", "--sync", otherWindow});
    QTRY_VERIFY(!QGuiApplication::focusWindow());
    QVERIFY(writeBytes(changed, "int changed;\nint again;\n"));
    QVERIFY(QFile::remove(deleted));

    QCOMPARE(answerBox(
                     [&] {
                         bool ok = false;
                         unsavedDisplay->xdotool({"windowfocus", "--sync", windowId()}, &ok);
                         return ok;
                     },
                     {"Return"}),
             QStringLiteral("File deleted"));
    QCOMPARE(m_window->currentCodeEdit()->fileName(), Path(shown));
    QTRY_COMPARE(changedEditor->text(), QStringLiteral("int changed;\nint again;\n"));
    QVERIFY(!changedEditor->isModified());
    QVERIFY(deletedEditor->isModified());
    QVERIFY(!QFileInfo::exists(deleted));
    other.kill();
    other.waitForFinished(childDeadlineMs);
}

void tst_AmbrelUnsavedWork::unsavedSolutionChangesAreAskedAboutOnExit()
{
    const QString work = m_home->path() + "/calc";
    QVERIFY(AmbrelRun::copyTree(AmbrelRun::calcSolution, work));
    const QString solution = work + "/calc.qvProject";
    const QByteArray before = readBytes(solution);
    m_window->openCommandLine({solution});
    QTRY_VERIFY(!m_window->buildConfiguration().isEmpty());

    // The project's row, clicked to make it current, then renamed with the item views' key.
    ProjectWindow *explorer = ProjectWindow::instance();
    QVERIFY(explorer && explorer->listView);
    m_window->showWindow(explorer);
    Q3ListViewItem *row = nullptr;
    QTRY_VERIFY((row = AmbrelRun::findRow(explorer->listView->firstChild(),
                                          QString::fromUtf8("Project ‘calc’"))));
    explorer->listView->ensureItemVisible(row);
    QTRY_VERIFY(explorer->listView->itemRect(row).isValid());
    const QPoint where = explorer->listView->viewport()->mapToGlobal(
            explorer->listView->itemRect(row).center());
    QVERIFY(clickAt(where));
    QTRY_COMPARE(explorer->listView->currentItem(), row);
    QVERIFY(unsavedDisplay->sendKeys(windowId(), {"F2"}));
    QTRY_VERIFY(QApplication::focusWidget() && QApplication::focusWidget()->inherits("QLineEdit"));
    QVERIFY(unsavedDisplay->sendKeys(windowId(), {"ctrl+a"}));
    QVERIFY(unsavedDisplay->typeText(windowId(), QStringLiteral("renamed")));
    QVERIFY(unsavedDisplay->sendKeys(windowId(), {"Return"}));
    QTRY_VERIFY(AmbrelRun::findRow(explorer->listView->firstChild(),
                                   QString::fromUtf8("Project ‘renamed’")));

    // Ctrl+Q asks; Cancel keeps the program, the solution and its file as they were.
    QCOMPARE(
            answerBox([&] { return unsavedDisplay->sendKeys(windowId(), {"ctrl+q"}); }, {"Escape"}),
            QStringLiteral("Solution calc.qvProject is modified"));
    QVERIFY(m_window->isVisible());
    QCOMPARE(readBytes(solution), before);
    QVERIFY(AmbrelRun::findRow(explorer->listView->firstChild(),
                               QString::fromUtf8("Project ‘renamed’")));

    // Asked again, Save writes the new name and the window closes.
    QCOMPARE(answerBox([&] { return unsavedDisplay->sendKeys(windowId(), {"ctrl+q"}); }, {"alt+s"}),
             QStringLiteral("Solution calc.qvProject is modified"));
    QTRY_VERIFY(!m_window->isVisible());
    QVERIFY2(readBytes(solution).contains("Name=\"renamed\""), readBytes(solution).constData());
}

void tst_AmbrelUnsavedWork::aDamagedSessionIsKeptAndWhatCanBeReadRestored()
{
    const QString work = m_home->path() + "/calc";
    QVERIFY(AmbrelRun::copyTree(AmbrelRun::calcSolution, work));
    const QString session = work + "/calc.qvSession";
    // A session of two editors, cut inside the second one's record.
    const QByteArray whole = "<!DOCTYPE Pelvane_Session_File>\n<session>\n <Files>\n"
                             "  <SessionOpenFile path=\"calc/main.c\" useTextEdit=\"1\"/>\n"
                             "  <SessionOpenFile path=\"calc/twice.c\" useTextEdit=\"1\"/>\n"
                             " </Files>\n</session>\n";
    const QByteArray cut = whole.left(whole.indexOf("calc/twice.c"));
    QVERIFY(writeBytes(session, cut));
    m_window->openCommandLine({work + "/calc.qvProject"});
    QTRY_VERIFY(!m_window->buildConfiguration().isEmpty());
    QTRY_VERIFY(m_window->findEditor(Path(work + "/calc/main.c")));
    QVERIFY(!m_window->findEditor(Path(work + "/calc/twice.c")));
    // Kept beside, and the next save of the session does not touch it.
    QCOMPARE(readBytes(session + ".damaged"), cut);
    QVERIFY(m_window->saveSession());
    QCOMPARE(readBytes(session + ".damaged"), cut);
    QVERIFY2(readBytes(session).contains("calc/main.c"), readBytes(session).constData());
}

AMBREL_IN_PROCESS_PROGRAM_TEST(tst_AmbrelUnsavedWork, unsavedDisplay)

#include "tst_ambrelunsavedwork.moc"
