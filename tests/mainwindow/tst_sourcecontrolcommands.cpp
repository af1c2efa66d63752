// The version-control menu and the compare tools of the main window, on a real git working tree:
// the provider's extra commands listed and run, the explorer's commands enabled for the current
// row and run on it, a file comparison document, and two load files compared (or a file that
// went away reported).
#include "testpaths.h"
#include "testregistry.h"
#include "windowtesting.h"

#include "../output/gitfixture.h"
#include "compat/q3action.h"
#include "compat/q3listview.h"
#include "explorer/projectitem.h"
#include "explorer/projectlistview.h"
#include "explorer/projectwindow.h"
#include "mainwindow/ambrelwindow.h"
#include "mainwindow/sourcecontrolcommands.h"
#include "output/buildlog.h"
#include "output/buildlogitem.h"
#include "output/diff/diffdocument.h"
#include "output/diff/verifydiffdialog.h"
#include "output/sourcecontrol/sourcecontrol.h"
#include "projects/projectelement.h"
#include "startup/environmentstartup.h"
#include "widgets/ambrelmessagebox.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>
#include <memory>

namespace SourceControlCommandsTesting {

// Every message of the log's rows, depth first.
void collectVersionControlLines(Q3ListViewItem *first, QStringList &lines)
{
    // The loop walks siblings and the recursion goes down into children, so a parent's message
    // comes before its children's. A null first row adds nothing, which also ends the recursion at
    // a leaf.
    for (Q3ListViewItem *row = first; row; row = row->nextSibling()) {
        // The cast is unchecked: every row handed in, nested ones included, has to be a
        // BuildLogItem.
        lines << static_cast<BuildLogItem *>(row)->message();
        collectVersionControlLines(row->firstChild(), lines);
    }
}

// Answers the modal dialogs that open while it lives, one answer per dialog, in order.
class DialogAnswers : public QObject
{
public:
    // Has to be constructed before the call that opens the dialog. That call does not return until
    // the dialog closes, and the timer set up here still fires inside the dialog's own event loop.
    explicit DialogAnswers(QList<std::function<void(QWidget *)>> answers)
        : m_answers(std::move(answers))
    {
        connect(&m_timer, &QTimer::timeout, this, [this] {
            QWidget *dialog = QApplication::activeModalWidget();
            // A dialog still open on the next tick is the one in m_last, so it does not use up the
            // answer meant for its successor. A dialog not yet visible is left for a later tick.
            if (!dialog || dialog == m_last || m_answers.isEmpty() || !dialog->isVisible())
                return;
            // Noted before the answer runs, because the answer may close the dialog and the
            // pointer may not be valid afterwards.
            m_last = dialog;
            m_answers.takeFirst()(dialog);
        });
        m_timer.start(50);
    }
    // True once the last answer has been handed out; it says nothing of what that answer achieved.
    bool allAnswered() const { return m_answers.isEmpty(); }

private:
    QList<std::function<void(QWidget *)>> m_answers;
    // A QPointer turns null when its dialog is deleted, so a new dialog that happens to get the
    // same address is still answered.
    QPointer<QWidget> m_last;
    QTimer m_timer;
};

} // namespace SourceControlCommandsTesting

using namespace SourceControlCommandsTesting;

// The temporary folder lasts for the whole run, while the window is started and dropped around
// each test function. Tests keep apart by working in a subfolder named after the running function;
// only the load files lie directly in the shared folder.
class tst_SourceControlCommands : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void xtraCommandChoice_data();
    void xtraCommandChoice();
    void menuListsAndRunsTheProvidersCommands();
    void entriesFollowTheCurrentRowAndRunOnIt();
    void fileComparisonOpensAsADocument();
    void loadFilesCompareOrAreReported();

private:
    // A git working tree with a small solution, opened in the window; waits until the
    // explorer knows every row's state.
    bool openControlledSolution();
    ProjectItem *fileRow(const QString &name) const;
    QStringList versionControlLines() const;

    QTemporaryDir m_folder;
    // Set by openControlledSolution(); the git calls in the tests need it, so they come after
    // that.
    QString m_work;
    std::unique_ptr<AmbrelWindow> m_window;
};

void tst_SourceControlCommands::initTestCase()
{
    // The folder has to exist before HOME points into it. The variables are set once, ahead of all
    // tests, and the git processes started later inherit them.
    QVERIFY(m_folder.isValid());
    // The commits the program makes have an author; no configuration of the machine's counts.
    qputenv("HOME", QFile::encodeName(m_folder.path()));
    qputenv("GIT_CONFIG_NOSYSTEM", "1");
    qputenv("GIT_AUTHOR_NAME", "Test");
    qputenv("GIT_AUTHOR_EMAIL", "test@example.invalid");
    qputenv("GIT_COMMITTER_NAME", "Test");
    qputenv("GIT_COMMITTER_EMAIL", "test@example.invalid");
}

void tst_SourceControlCommands::init()
{
    // That test uses an XtraCommandMenu on its own and needs no window. The name carries no data
    // row tag, so this holds for all of its rows.
    if (QTest::currentTestFunction() == QByteArray("xtraCommandChoice"))
        return;
    m_window = startAssembledWindow(m_folder.path() + "/" + QTest::currentTestFunction());
    QVERIFY(m_window);
}

void tst_SourceControlCommands::cleanup()
{
    // Null after xtraCommandChoice, for which init() started nothing to stop.
    if (!m_window)
        return;
    // The window goes first, while the environment it was started on is still running.
    m_window.reset();
    EnvironmentStartup::stop();
}

// The steps are chained with ||, so the first failure ends them and gives false. Their order
// matters: the files exist before "add -A", the commit follows, and the solution is opened last,
// on a tree that is already committed. The quiet git commands print nothing, so a null result, not
// an empty one, is the failure.
bool tst_SourceControlCommands::openControlledSolution()
{
    m_work = m_folder.path() + "/" + QTest::currentTestFunction() + "/tree";
    QDir().mkpath(m_work + "/app");
    if (!writeBytes(m_work + "/app.qvProject",
                    "<!DOCTYPE Pelvane_Project_File>\n"
                    "<solution Name=\"App\" source_control_directory=\".\">\n"
                    "  <configuration Name=\"Debug\" />\n"
                    "  <project Name=\"app\">\n"
                    "    <configuration Name=\"Common\" project_directory=\"app\" />\n"
                    "    <file file_name=\"main.c\" />\n"
                    "    <file file_name=\"util.c\" />\n"
                    "  </project>\n"
                    "</solution>\n")
        || !writeBytes(m_work + "/app/main.c", "int main(void) { return 0; }\n")
        || !writeBytes(m_work + "/app/util.c", "int util;\n")
        || gitIn(m_work, {"init", "-q", "-b", "main"}).isNull()
        || gitIn(m_work, {"add", "-A"}).isNull()
        || gitIn(m_work, {"commit", "-q", "-m", "initial files"}).isNull()
        || !m_window->openSolution(m_work + "/app.qvProject"))
        return false;
    ProjectWindow *explorer = ProjectWindow::instance();
    QElapsedTimer clock;
    clock.start();
    // qWait() keeps the event loop running, without which the explorer could not take in the
    // answers it waits for. The deadline stops a provider that never answers from hanging the
    // test.
    while ((!explorer->sourceControlConnected || explorer->purgeAnnouncementPending)
           && clock.elapsed() < childDeadlineMs)
        QTest::qWait(20);
    // Asked again because the loop also ends when the time runs out.
    return explorer->sourceControlConnected && !explorer->purgeAnnouncementPending;
}

ProjectItem *tst_SourceControlCommands::fileRow(const QString &name) const
{
    return ProjectWindow::instance()->findItem(name);
}

QStringList tst_SourceControlCommands::versionControlLines() const
{
    QStringList lines;
    // Without a log pane the list is simply empty.
    if (BuildLog *pane = SourceControl::instance().log())
        collectVersionControlLines(pane->listView()->firstChild(), lines);
    return lines;
}

void tst_SourceControlCommands::xtraCommandChoice_data()
{
    QTest::addColumn<bool>("discovered");
    QTest::addColumn<int>("index");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QString>("chosen");
    const QStringList names{"Fetch", "Status", "Log"};
    QTest::newRow("first") << true << 0 << names << "Fetch";
    QTest::newRow("last") << true << 2 << names << "Log";
    // Three names make 0 to 2 the valid indexes; 3 and -1 both leave the choice empty.
    QTest::newRow("past the end") << true << 3 << names << "";
    QTest::newRow("negative") << true << -1 << names << "";
    // Without a provider for the solution nothing is offered.
    QTest::newRow("not discovered") << false << 0 << QStringList() << "Fetch";
}

void tst_SourceControlCommands::xtraCommandChoice()
{
    QFETCH(bool, discovered);
    QFETCH(int, index);
    QFETCH(QStringList, shown);
    QFETCH(QString, chosen);
    const QStringList names{"Fetch", "Status", "Log"};
    XtraCommandMenu menu;
    // "Status" is chosen first so that there is a choice for aboutToShow() to forget.
    menu.choose(1, names);
    QCOMPARE(menu.aboutToShow(discovered, names), shown);
    // Showing the menu again forgets the last choice.
    QCOMPARE(menu.chosen(), QString());
    menu.choose(index, names);
    QCOMPARE(menu.chosen(), chosen);
}

void tst_SourceControlCommands::menuListsAndRunsTheProvidersCommands()
{
    auto *menu = m_window->menuBar()->findChild<QMenu *>(QStringLiteral("VCSMenu"));
    QVERIFY(menu);
    const auto xtraItems = [menu] {
        QStringList texts;
        for (QAction *item : menu->actions()) {
            // The object name tells the provider's entries from the menu's fixed ones.
            if (item->objectName() == QLatin1String("xtra-command"))
                texts << item->text();
        }
        return texts;
    };
    // No solution, no provider: the menu has none of its commands.
    emit menu->aboutToShow();
    QCOMPARE(xtraItems(), QStringList());

    QVERIFY(openControlledSolution());
    emit menu->aboutToShow();
    // Shown twice on purpose: the entries are replaced, not added again, so three are expected and
    // not six.
    emit menu->aboutToShow();
    QCOMPARE(xtraItems(), QStringList({"Fetch", "Status", "Log"}));

    // "Log" runs git's log: the commit's subject comes into the "Version Control" pane.
    for (QAction *item : menu->actions()) {
        if (item->text() == QLatin1String("Log"))
            item->trigger();
    }
    // The short hash differs on each run, so git is asked for it; the result looks like "1a2b3c4
    // initial files". trimmed() drops git's newline, since contains() on a string list compares
    // whole rows.
    const QString subject = QString::fromUtf8(
            gitIn(m_work, {"log", "-1", "--format=%h initial files"}).trimmed());
    QVERIFY2(versionControlLines().contains(subject), qPrintable(versionControlLines().join('\n')));
    QVERIFY(versionControlLines().contains(QStringLiteral("Running Log command ")));

    // Closing the solution takes them away again.
    m_window->closeSolution();
    emit menu->aboutToShow();
    QCOMPARE(xtraItems(), QStringList());
}

void tst_SourceControlCommands::entriesFollowTheCurrentRowAndRunOnIt()
{
    QVERIFY(openControlledSolution());
    // Written after the commit, so git sees a tracked file that differs from its last revision.
    QVERIFY(writeBytes(m_work + "/app/main.c", "int main(void) { return 1; }\n"));
    ProjectWindow *explorer = ProjectWindow::instance();
    ProjectItem *main = fileRow(QStringLiteral("app/main.c"));
    QVERIFY(main);
    explorer->listView->setCurrentItem(main);
    explorer->listView->setSelected(main, true);
    m_window->refreshCurrentSourceControlStatus();
    // The state is the text of column 3. It comes from a git process after the refresh was asked
    // for, hence the wait.
    QTRY_COMPARE_WITH_TIMEOUT(main->text(3), QStringLiteral("Modified"), childDeadlineMs);

    const auto entry = [this](const char *name) {
        return m_window->findChild<Q3Action *>(QLatin1String(name));
    };
    QTRY_VERIFY(entry("Source Control Commit")->isEnabled());
    QVERIFY(entry("Source Control Revert")->isEnabled());
    // The file is already tracked, so there is nothing to add.
    QVERIFY(!entry("Source Control Add")->isEnabled());
    QVERIFY(entry("Compare With Repository")->isEnabled());

    // Commit on the row: the dialog takes the comment, git records it, the row is clean.
    DialogAnswers answers({[](QWidget *dialog) {
        auto *comment = dialog->findChild<QLineEdit *>(QStringLiteral("check-in-comment:flat"));
        if (comment)
            comment->setText(QStringLiteral("return one"));
        // Queued, so the dialog closes after this answer has returned and not in the middle of it.
        QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
    }});
    // Returns only after the commit dialog has closed, so the answers can be checked at once.
    entry("Source Control Commit")->activate();
    QVERIFY(answers.allAnswered());
    QCOMPARE(gitIn(m_work, {"log", "-1", "--format=%s"}), QByteArray("return one\n"));
    // Empty output means no tracked file differs from the commit; untracked files are not counted.
    QCOMPARE(gitIn(m_work, {"status", "--porcelain", "--untracked-files=no"}), QByteArray(""));
    QTRY_COMPARE_WITH_TIMEOUT(main->text(3), QStringLiteral("Clean"), childDeadlineMs);
}

void tst_SourceControlCommands::fileComparisonOpensAsADocument()
{
    auto *compare = m_window->findChild<Q3Action *>(QStringLiteral("Compare Files"));
    QVERIFY(compare);
    compare->activate();
    auto *document = m_window->findChild<DiffDocument *>();
    QVERIFY(document);
    QCOMPARE(document->windowTitle(), QStringLiteral("File Comparison"));
    QTRY_VERIFY(document->isVisible());
    QCOMPARE(m_window->currentWindow(true), document);
}

void tst_SourceControlCommands::loadFilesCompareOrAreReported()
{
    const QString left = m_folder.path() + "/left.bin";
    const QString right = m_folder.path() + "/right.bin";
    auto *compare = m_window->findChild<Q3Action *>(QStringLiteral("Compare Load Files"));
    QVERIFY(compare);
    const auto choose = [](const QString &file) {
        // The name is captured by value because the answer runs long after choose() has returned.
        return [file](QWidget *dialog) {
            auto *chooser = qobject_cast<QFileDialog *>(dialog);
            // An unexpected dialog is closed rather than left open, which would block activate()
            // for good.
            if (!chooser)
                return dialog->close();
            // The name typed into the dialog's field, as a user would.
            if (auto *name = chooser->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
                name->setText(file);
            // Called by name because accept() is protected in QFileDialog.
            QMetaObject::invokeMethod(chooser, "accept");
            return true;
        };
    };

    // Two files: the comparison shows, each side under its file's name.
    QVERIFY(writeBytes(left, QByteArray("\x01\x02\x03\x04", 4)));
    // Only the third byte differs, 03 against 09. The length is given because the data is binary.
    QVERIFY(writeBytes(right, QByteArray("\x01\x02\x09\x04", 4)));
    QString shownTitles;
    {
        // One activate() brings three dialogs in turn: two file choosers, then the comparison. The
        // labels are read before it closes; a dialog of another type leaves the titles empty and
        // the check after the block fails.
        DialogAnswers answers({choose(left), choose(right), [&shownTitles](QWidget *dialog) {
                                   QStringList texts;
                                   if (qobject_cast<VerifyDiffDialog *>(dialog)) {
                                       for (QLabel *label : dialog->findChildren<QLabel *>())
                                           texts << label->text();
                                   }
                                   shownTitles = texts.join('|');
                                   dialog->close();
                               }});
        compare->activate();
        QVERIFY(answers.allAnswered());
    }
    QVERIFY2(shownTitles.contains(left) && shownTitles.contains(right), qPrintable(shownTitles));

    // The first file goes away while the second is chosen: a report, no comparison.
    QString report;
    {
        DialogAnswers answers({choose(left),
                               [&](QWidget *dialog) {
                                   // Removed only now, when the first chooser has already accepted
                                   // the name, so the loss shows when the files are read.
                                   QFile::remove(left);
                                   choose(right)(dialog);
                               },
                               [&report](QWidget *dialog) {
                                   for (QLabel *label : dialog->findChildren<QLabel *>())
                                       report += label->text() + '|';
                                   // This remark goes into the report, which is printed if the
                                   // check below fails.
                                   if (!qobject_cast<AmbrelMessageBox *>(dialog))
                                       report += QStringLiteral("not a message box");
                                   dialog->close();
                               }});
        compare->activate();
        QVERIFY(answers.allAnswered());
    }
    QVERIFY2(report.contains(QStringLiteral("cannot open")), qPrintable(report));
}

QTEST_MAIN(tst_SourceControlCommands)
#include "tst_sourcecontrolcommands.moc"
