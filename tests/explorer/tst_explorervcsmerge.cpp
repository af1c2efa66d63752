/*
 * Drives a ProjectWindow's source control commands against a real git repository made in the
 * folder of a fixture solution. init builds a fresh window, settings and SourceControl for each
 * run, and connect then puts the window into the connected state by hand, so that compare, merge,
 * disconnect, branch and explorer tests skip the login dialog. The commands open modal dialogs
 * that block the test body, so timer-driven answerers must exist before the command is called;
 * they note what was shown and press the buttons. Afterwards the tests check file contents, git's
 * index, leftover temporary copies and whether the source control lock was released.
 */
#include "../output/gitfixture.h"
#include "../support/boxanswerer.h"
#include "../support/modaldialogs.h"
#include "../support/testdeadlines.h"
#include "../support/testfiles.h"
#include "explorerfixture.h"
#include "testregistry.h"

#include "explorer/projectitem.h"
#include "explorer/projectlistview.h"
#include "explorer/projectwindow.h"
#include "foundation/path.h"
#include "foundation/service.h"
#include "output/diff/diffdialog.h"
#include "output/diff/diffdisplaywidget.h"
#include "output/sourcecontrol/gitclient.h"
#include "output/sourcecontrol/sourcecodecontrolexplorer.h"
#include "output/sourcecontrol/sourcecodecontrolsettingsdialog.h"
#include "output/sourcecontrol/sourcecodecontrolswitchbranchdialog.h"
#include "output/sourcecontrol/sourcecontrol.h"
#include "properties/environmentoptions.h"
#include "properties/environmentsettings.h"
#include "widgets/ambrelcomboboxqt4.h"
#include "widgets/ambrellineedit.h"
#include "widgets/messageboxtitlelabel.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

using namespace ExplorerFixture;

// The main window of these tests: counts the editor reloads a merge asks for.
class VcsMergeMainWindow : public FakeMainWindow
{
public:
    // Counts the request and reloads nothing, so a test can demand exactly one refresh after a
    // merge or none after a refused one.
    void refreshEditors() override { ++editorRefreshes; }
    int editorRefreshes = 0;
};

namespace {

// A git client whose connect refuses the user name "wrong", as a server refuses a bad login.
class LoginCheckingClient : public GitClient
{
public:
    // Refuses before GitClient sees the login, so a refused attempt sets up nothing in the base
    // class. Any other user name, the empty one included, goes on to the real connect.
    bool connect(const SourceControlLogin &login, QList<QByteArray> &information) override
    {
        // Counted before the check, so refused attempts are included: "wrong" followed by "ada"
        // gives 2.
        ++connects;
        if (login.user == "wrong") {
            refusedOnce = true;
            return false;
        }
        return GitClient::connect(login, information);
    }
    // After a refusal the text comes from here, because GitClient took no part in that attempt and
    // has no error of its own to report for it.
    QString lastError() override
    {
        return refusedOnce ? QStringLiteral("Authentication failed") : GitClient::lastError();
    }
    QString lastCommand() override
    {
        return refusedOnce ? QStringLiteral("login") : GitClient::lastCommand();
    }
    int connects = 0;
    // Set by the first refusal and kept from then on, also through a later successful connect.
    bool refusedOnce = false;
};

// Answers every appearance of a modal dialog of the type while it lives.
template<typename Dialog>
class DialogAnswerer
{
public:
    // The callback gets the dialog and a zero-based count of the dialogs answered before it. It
    // runs from a timer because a modal dialog spins its own event loop inside the command under
    // test, and that loop still delivers timeouts while the test body waits. The object must
    // therefore be created before the command and outlive it.
    explicit DialogAnswerer(std::function<void(Dialog *, int)> act)
        : m_act(std::move(act))
    {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            // The cast gives null for a modal widget of another type, so a message box on top is
            // left to a BoxAnswerer and a settings dialog is left to its own answerer.
            auto *dialog = qobject_cast<Dialog *>(QApplication::activeModalWidget());
            if (!dialog || !dialog->isVisible() || dialog == m_last)
                return;
            // Remembered before the callback runs, so that a timeout arriving while the callback
            // is still busy, or before the dialog has closed, does not answer the same dialog
            // twice.
            m_last = dialog;
            // The count is passed before it grows: the first dialog gets 0, and shown is 1 once
            // the callback runs.
            m_act(dialog, shown++);
        });
        m_timer.start();
    }
    int shown = 0;

private:
    std::function<void(Dialog *, int)> m_act;
    QTimer m_timer;
    // A QPointer turns null when the dialog is destroyed. A later dialog that happens to get the
    // same address is then still taken as a new one.
    QPointer<Dialog> m_last;
};

// Returns null when the box has no such button. The callers click the result unchecked, so they
// must ask for a button the question really offers.
QPushButton *messageBoxButton(QMessageBox *box, QMessageBox::StandardButton which)
{
    return qobject_cast<QPushButton *>(box->button(which));
}

// The content of main.c at HEAD. Tests build their local and remote variants by adding lines
// before or after these three, which keeps the edits apart and lets a three-way merge finish
// without a conflict.
const QByteArray committedMain = "int a;\nint b;\nint c;\n";

} // namespace

// The explorer's compare, merge, repository explorer, branch and login commands over a
// solution kept in a real git working tree.
class tst_ExplorerVcsMerge : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs init and cleanup around each test function and around each row of its _data
    // function, so no repository, login or option carries over between rows.
    void init();
    void cleanup();
    void vcsPathAndRemoteName_data();
    void vcsPathAndRemoteName();
    void toolOptionsAreStringLists();
    void mergeIsOfferedOnlyWithAMergeTool();
    void compareOfEqualContentSaysIdenticalAndLeavesNoCopy();
    void compareOfChangedContentShowsBothSides();
    void externalCompareToolGetsOneArgumentPerEntry();
    void failedFetchAborts_data();
    void failedFetchAborts();
    void mergeWithToolThatSavesReplacesTheFile_data();
    void mergeWithToolThatSavesReplacesTheFile();
    void mergeThatIsNotSavedOverwritesNothing_data();
    void mergeThatIsNotSavedOverwritesNothing();
    void configureShowsTheDialogAgainAfterAFailedConnect();
    void cancellingConfigureChangesNothing();
    void disconnectForgetsTheLoginAndPurges();
    void switchBranchRunsUnderTheLockAndRefreshes();
    void repositoryExplorerRunsUnderTheLock();

private:
    QString file(const QString &relative) const { return m_solution->dir.filePath(relative); }
    // Looked up on each call from m_file, so it follows when a test points m_file at another file
    // or has the rows built again.
    ProjectItem *mainRow() const { return ProjectWindow::itemOf(m_file); }
    // The solution's folder becomes a git working tree with every file committed on "main".
    bool makeRepository();
    // Connects the explorer to the working tree (made when missing) and marks main.c controlled at
    // the revisions.
    void connect(const QString &head = QStringLiteral("HEAD"),
                 const QString &base = QStringLiteral("HEAD"));
    // A shell script in the test folder, made executable.
    QString script(const QString &name, const QByteArray &body);
    // What is left in the temporary directory the explorer uses.
    QStringList temporaryLeftovers() const
    {
        return QDir(m_temp->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    }
    // The first entry is the program and the rest are its arguments, one entry per argument. The
    // whole option is replaced.
    void setTool(int position, const QStringList &command)
    {
        m_settings->option(position)->setStringList(command);
    }

    std::unique_ptr<OptionsGuard> m_options;
    std::unique_ptr<Solution> m_solution;
    std::unique_ptr<VcsMergeMainWindow> m_mainWindow;
    // Both registrations are given the same main window object under two interfaces. They hold a
    // raw pointer from m_mainWindow, so cleanup drops them before the window itself.
    std::unique_ptr<Service<MainWindowInterface>::Registration> m_windowRegistration;
    std::unique_ptr<Service<ExplorerMainWindow>::Registration> m_windowRegistrationExplorer;
    std::unique_ptr<QTemporaryDir> m_settingsDir;
    std::unique_ptr<EnvironmentSettings> m_settings;
    std::unique_ptr<SourceControl> m_control;
    std::unique_ptr<Service<SourceControl>::Registration> m_controlRegistration;
    std::unique_ptr<QTemporaryDir> m_temp;
    // The value of TMP before the test. A null array means the variable was not set, which differs
    // from being set to an empty value.
    QByteArray m_previousTmp;
    std::unique_ptr<ProjectWindow> m_window;
    // The file the commands work on: main.c unless a test adds another.
    ProjectElement *m_file = nullptr;
};

// The order matters: options, main window, settings and source control are in place before the
// ProjectWindow is made, and TMP already points at the test's own directory by then.
void tst_ExplorerVcsMerge::init()
{
    m_options = std::make_unique<OptionsGuard>();
    ExplorerOptions::current() = ExplorerOptions();
    m_mainWindow = std::make_unique<VcsMergeMainWindow>();
    m_windowRegistration
            = std::make_unique<Service<MainWindowInterface>::Registration>(m_mainWindow.get());
    m_windowRegistrationExplorer
            = std::make_unique<Service<ExplorerMainWindow>::Registration>(m_mainWindow.get());
    m_settingsDir = std::make_unique<QTemporaryDir>();
    // Both settings files lie in a temporary directory, so saving settings in a test does not
    // touch the user's own, and a test can read back what was written.
    m_settings = std::make_unique<EnvironmentSettings>(Path(m_settingsDir->filePath("a.xml")),
                                                       Path(m_settingsDir->filePath("b.xml")));
    // The table is made before any option is looked up; setTool and the option tests depend on it.
    m_settings->makeOptionTable();
    // The global is a plain pointer into m_settings, so cleanup sets it to null before the
    // settings are destroyed.
    environmentSettings = m_settings.get();
    m_control = std::make_unique<SourceControl>();
    m_controlRegistration = std::make_unique<Service<SourceControl>::Registration>(m_control.get());
    // The explorer's copies go to a temporary directory of this test alone.
    m_temp = std::make_unique<QTemporaryDir>();
    m_previousTmp = qgetenv("TMP");
    qputenv("TMP", QFile::encodeName(m_temp->path()));

    m_solution = std::make_unique<Solution>();
    m_file = m_solution->mainFile;
    // Written before any test makes the repository, so this content is what the first commit
    // holds.
    QVERIFY(writeBytes(file("app/main.c"), committedMain));
    m_window = std::make_unique<ProjectWindow>();
    m_window->showSolution();
    QVERIFY(mainRow());
}

// Takes things down roughly in reverse: the project window goes first, while the solution,
// settings and services it was made with still exist, and the saved options go last.
void tst_ExplorerVcsMerge::cleanup()
{
    m_window.reset();
    m_solution.reset();
    // Setting TMP to an empty value would not bring back an unset variable, so the null case
    // removes it.
    if (m_previousTmp.isNull())
        qunsetenv("TMP");
    else
        qputenv("TMP", m_previousTmp);
    m_temp.reset();
    m_controlRegistration.reset();
    m_control.reset();
    environmentSettings = nullptr;
    m_settings.reset();
    m_settingsDir.reset();
    m_windowRegistration.reset();
    m_windowRegistrationExplorer.reset();
    m_mainWindow.reset();
    m_options.reset();
}

// Stops at the first git command that fails, which gitIn reports as a null array; a quiet command
// that works gives an empty but non-null one. The branch name is given so that the user's git
// defaults don't matter, and the identity is set in the repository so that the commit works on a
// machine without one.
bool tst_ExplorerVcsMerge::makeRepository()
{
    const QString root = m_solution->dir.path();
    return !gitIn(root, {"init", "-q", "-b", "main"}).isNull()
           && !gitIn(root, {"config", "user.name", "Test"}).isNull()
           && !gitIn(root, {"config", "user.email", "test@example.invalid"}).isNull()
           && !gitIn(root, {"add", "-A"}).isNull()
           && !gitIn(root, {"commit", "-q", "-m", "files"}).isNull();
}

void tst_ExplorerVcsMerge::connect(const QString &head, const QString &base)
{
    // A test that needs more branches makes the repository itself first; making it again here
    // would try to commit with nothing changed, and that commit would fail.
    if (!QFileInfo::exists(file(".git")))
        QVERIFY(makeRepository());
    auto client = std::make_unique<GitClient>();
    QList<QByteArray> information;
    // The directory is claimed before connecting, and the first entry of information is later
    // taken as the root of the working tree.
    QVERIFY(client->claimsDirectory(QFile::encodeName(m_solution->dir.path()), information));
    QVERIFY(client->connect(SourceControlLogin(), information));
    m_control->registry().addProvider(QStringLiteral("Git"), std::move(client));
    m_control->registry().select(0);
    // These fields stand in for what a login through configureSourceControl would set. The
    // location and module are made up and serve to form names: the files come from the local
    // repository.
    m_window->sourceControlConnected = true;
    m_window->sourceControlRoot = information.value(0);
    m_window->repositoryLocation = "ssh://example.invalid/repo";
    m_window->modulePath = "firmware";
    SourceControlStatus &status = mainRow()->sourceControlStatus;
    status.state = SourceControlStatus::Controlled;
    // Modified is set whatever the file holds, so compare can also be run on a file that equals
    // its committed revision.
    status.flags = SourceControlStatus::Known | SourceControlStatus::Modified;
    status.repositoryPath = QStringLiteral("app/") + m_file->property("file_name");
    // The head is the revision compare fetches and the other side of a merge; the base is the
    // merge's common ancestor. A test passes an unknown revision here to make one of the fetches
    // fail.
    status.headRevision = head;
    status.baseRevision = base;
    // vcsCompare and vcsMerge are mostly called without a row, so the row to work on has to be the
    // current one.
    m_window->listView->setCurrentItem(mainRow());
}

// Scripts go to the settings directory and not to the explorer's temporary one, where they would
// show up among the leftovers. A failed write gives a null string, and the existing permissions
// are kept when the execute right is added.
QString tst_ExplorerVcsMerge::script(const QString &name, const QByteArray &body)
{
    const QString path = m_settingsDir->filePath(name);
    if (!writeBytes(path, "#!/bin/sh\n" + body))
        return QString();
    QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ExeOwner);
    return path;
}

void tst_ExplorerVcsMerge::vcsPathAndRemoteName_data()
{
    QTest::addColumn<QByteArray>("location");
    QTest::addColumn<QByteArray>("module");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("remote");

    // Without a module the parts are joined as location, "/", path, with no doubled slash where
    // the module would stand.
    QTest::newRow("without a module")
            << QByteArray("https://example.invalid/r.git") << QByteArray() << "src"
            << "https://example.invalid/r.git/app/main.c";
    QTest::newRow("with a module")
            << QByteArray("svn://host/repo") << QByteArray("trunk/fw") << "trunk/fw/src"
            << "svn://host/repo/trunk/fw/app/main.c";
}

// Needs no repository, since both names are built from the window's two fields and the status path
// alone.
void tst_ExplorerVcsMerge::vcsPathAndRemoteName()
{
    QFETCH(QByteArray, location);
    QFETCH(QByteArray, module);
    m_window->repositoryLocation = location;
    m_window->modulePath = module;
    SourceControlStatus status;
    status.repositoryPath = QStringLiteral("app/main.c");
    QTEST(m_window->vcsPath(QStringLiteral("src")), "path");
    QTEST(m_window->remoteName(status), "remote");
}

// Both tools start out as empty lists, which means no tool is set. The list type lets an argument
// hold blanks without any quoting.
void tst_ExplorerVcsMerge::toolOptionsAreStringLists()
{
    for (int position :
         {EnvironmentOption::SourceControlCompareTool, EnvironmentOption::SourceControlMergeTool}) {
        const EnvironmentOption::OptionDefinition *definition
                = EnvironmentOption::optionDefinition(position);
        QVERIFY(definition);
        QCOMPARE(definition->type, int(PropertyClass::StringList));
        QVERIFY(environmentOption(position));
        QVERIFY(environmentOption(position)->toStringList().isEmpty());
    }
}

void tst_ExplorerVcsMerge::mergeIsOfferedOnlyWithAMergeTool()
{
    connect();
    m_window->updateSourceControlActions();
    // With no tool set, 418 is already enabled for a controlled file while 419 is not. The
    // remaining steps change nothing but the merge tool, so they show that 419 depends on it.
    QVERIFY(m_mainWindow->enabled.value(418));
    QVERIFY(!m_mainWindow->enabled.value(419));
    // An option whose program is blank names no tool.
    setTool(EnvironmentOption::SourceControlMergeTool, {QStringLiteral(" "), QStringLiteral("x")});
    m_window->updateSourceControlActions();
    QVERIFY(!m_mainWindow->enabled.value(419));
    setTool(EnvironmentOption::SourceControlMergeTool,
            {QStringLiteral("meld"), QStringLiteral("$(localfile)")});
    m_window->updateSourceControlActions();
    QVERIFY(m_mainWindow->enabled.value(419));
}

// The repository is committed from the very file on disk, so the HEAD copy and main.c match. The
// result is a message instead of a diff window, and neither a temporary copy nor the lock may
// remain.
void tst_ExplorerVcsMerge::compareOfEqualContentSaysIdenticalAndLeavesNoCopy()
{
    connect();
    BoxAnswerer boxes({QStringLiteral("OK")});
    m_window->vcsCompare();
    QCOMPARE(boxes.headings, QStringList{QStringLiteral("File Difference")});
    QCOMPARE(boxes.messages, QStringList{QStringLiteral("Files are identical.")});
    QCOMPARE(temporaryLeftovers(), QStringList());
    QVERIFY(m_window->temporaryPaths.isEmpty());
    QVERIFY(!m_control->lockHeld());
}

void tst_ExplorerVcsMerge::compareOfChangedContentShowsBothSides()
{
    connect();
    QVERIFY(writeBytes(file("app/main.c"), "int a;\nint b2;\nint c;\nint d;\n"));
    QString left;
    QString right;
    QString heading;
    QStringList leftLines;
    QStringList rightLines;
    // The texts are copied out while the dialog is open and checked after the command returns. A
    // QCOMPARE in here would leave just the lambda, and the test would run on.
    DialogAnswerer<DiffDialog> answerer([&](DiffDialog *dialog, int) {
        leftLines = dialog->display()->leftLines();
        rightLines = dialog->display()->rightLines();
        left = dialog->leftLabel()->text();
        right = dialog->rightLabel()->text();
        heading = dialog->headerLabel() ? dialog->headerLabel()->text() : QString();
        dialog->accept();
    });
    // Present to record boxes: the list of headings must stay empty, since differing files bring
    // up the diff dialog alone.
    BoxAnswerer boxes;
    m_window->vcsCompare(mainRow(), QStringLiteral("HEAD"));
    QCOMPARE(answerer.shown, 1);
    QVERIFY(boxes.headings.isEmpty());
    QCOMPARE(left, QStringLiteral("ssh://example.invalid/repo/firmware/app/main.c"));
    QCOMPARE(right, QStringLiteral("main.c"));
    // Each name heads its own side's lines.
    QCOMPARE(leftLines.value(1), QStringLiteral("int b;"));
    // Lines count from 0, so index 1 holds the changed line on both sides, and index 3 exists on
    // the right alone because the local file has a fourth line.
    QCOMPARE(rightLines.value(1), QStringLiteral("int b2;"));
    QCOMPARE(rightLines.value(3), QStringLiteral("int d;"));
    QCOMPARE(heading, QStringLiteral("Compare editor copy to source control copy HEAD"));
    QCOMPARE(temporaryLeftovers(), QStringList());
}

void tst_ExplorerVcsMerge::externalCompareToolGetsOneArgumentPerEntry()
{
    connect();
    // The location comes from the provider: shell words in it must stay one argument.
    m_window->repositoryLocation = "ssh://host/r; touch hacked $(HOME)";
    const QString record = m_settingsDir->filePath("argv.txt");
    // The script takes its output path as the first argument and shifts it away, so $1 is then the
    // local file and $2 the fetched copy. It writes one argument per line, appends the copy's
    // content, and renames the finished file into place so that the waiting test can't read a
    // half-written record.
    const QString tool = script("compare.sh",
                                "out=\"$1\"; shift\n"
                                "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$out.part\"\n"
                                "cat \"$2\" >> \"$out.part\"\n"
                                "mv \"$out.part\" \"$out\"\n");
    setTool(EnvironmentOption::SourceControlCompareTool,
            {tool,
             record,
             QStringLiteral("$(localfile)"),
             QStringLiteral("$(remotefile)"),
             QStringLiteral("--title=$(remotename) vs $(localname)"),
             QStringLiteral("$(commonfile)")});
    BoxAnswerer boxes;
    m_window->vcsCompare();
    // The tool is a process of its own and may still be running when vcsCompare returns, so the
    // test polls for the record.
    QTRY_VERIFY(QFileInfo::exists(record));
    QVERIFY(boxes.headings.isEmpty());

    const QString local = file("app/main.c");
    const QStringList lines = QString::fromUtf8(readBytes(record)).split(QLatin1Char('\n'));
    // Four arguments, three lines of the committed file and the empty piece after the last newline
    // make 8.
    QCOMPARE(lines.size(), 8);
    QCOMPARE(lines.at(0), local);
    const QString remoteCopy = lines.at(1);
    QCOMPARE(QFileInfo(remoteCopy).fileName(), QStringLiteral("main.c_remote"));
    QCOMPARE(lines.at(2),
             QStringLiteral("--title=ssh://host/r; touch hacked $(HOME)/firmware/app/main.c vs ")
                     + local);
    // Only the four macros of a compare are known.
    QCOMPARE(lines.at(3), QStringLiteral("$(commonfile)"));
    // Then the copy's content: the committed revision.
    QCOMPARE(lines.mid(4).join(QLatin1Char('\n')).toUtf8(), committedMain);
    QVERIFY(!QFileInfo::exists(m_settingsDir->filePath("hacked")));

    // The copy lives in a folder of its own that only the user can enter, kept for the tool
    // until the explorer is cleared.
    const QString folder = QFileInfo(remoteCopy).absolutePath();
    QCOMPARE(QFileInfo(folder).absolutePath(), QFileInfo(m_temp->path()).absoluteFilePath());
    // In QFile's permission bits 0x0070 is the group and 0x0007 is everyone else; both must be
    // empty.
    QCOMPARE(QFile::permissions(folder) & 0x0077, QFileDevice::Permissions());
    QCOMPARE(m_window->temporaryPaths, QStringList{folder});
    m_window->clearExplorer();
    QVERIFY(!QFileInfo::exists(folder));
    QCOMPARE(temporaryLeftovers(), QStringList());
}

void tst_ExplorerVcsMerge::failedFetchAborts_data()
{
    QTest::addColumn<bool>("merge");
    QTest::addColumn<QString>("head");
    QTest::addColumn<QString>("base");

    QTest::newRow("compare") << false << "no-such-revision"
                             << "HEAD";
    QTest::newRow("merge, other side") << true << "no-such-revision"
                                       << "HEAD";
    // Here the other side can be fetched and just the ancestor is missing, so a copy of the other
    // side must not stay behind either.
    QTest::newRow("merge, common ancestor") << true << "HEAD"
                                            << "no-such-revision";
}

void tst_ExplorerVcsMerge::failedFetchAborts()
{
    QFETCH(bool, merge);
    QFETCH(QString, head);
    QFETCH(QString, base);
    connect(head, base);
    // The uncommitted line makes any overwriting of the local file visible, since the committed
    // content would lack it.
    const QByteArray local = committedMain + "int local;\n";
    QVERIFY(writeBytes(file("app/main.c"), local));
    const QString marker = m_settingsDir->filePath("ran");
    const QString tool = script("tool.sh", "touch \"$1\"\n");
    // Both tools would create the marker file, so its absence shows that no tool was started on an
    // incomplete set of files.
    setTool(EnvironmentOption::SourceControlCompareTool, {tool, marker});
    setTool(EnvironmentOption::SourceControlMergeTool, {tool, marker});
    BoxAnswerer boxes({QStringLiteral("OK")});
    if (merge)
        m_window->vcsMerge();
    else
        m_window->vcsCompare();
    QCOMPARE(boxes.headings, QStringList{QStringLiteral("Source control operation failed")});
    // The message has to name the revision that could not be fetched, not merely say that
    // something failed.
    QVERIFY2(boxes.messages.value(0).contains(QStringLiteral("no-such-revision")),
             qPrintable(boxes.messages.value(0)));
    QVERIFY(!QFileInfo::exists(marker));
    QCOMPARE(readBytes(file("app/main.c")), local);
    QCOMPARE(temporaryLeftovers(), QStringList());
    QVERIFY(m_window->temporaryPaths.isEmpty());
    QVERIFY(!m_control->lockHeld());
}

void tst_ExplorerVcsMerge::mergeWithToolThatSavesReplacesTheFile_data()
{
    QTest::addColumn<QString>("name");

    QTest::newRow("plain name") << "main.c";
    // This name passes through a process argument, a shell script, the text of a question and
    // git's index, and has to come out unchanged from each.
    QTest::newRow("blanks, markup and letters beyond ASCII")
            << QString::fromUtf8("ödd <b>x<i> $1.c");
}

void tst_ExplorerVcsMerge::mergeWithToolThatSavesReplacesTheFile()
{
    QFETCH(QString, name);
    const QString relative = QStringLiteral("app/") + name;
    const QString local = file(relative);
    if (name != QLatin1String("main.c")) {
        // The extra file must be on disk before makeRepository, whose "add -A" puts it into the
        // first commit. The indexes and the rows are then rebuilt so that mainRow finds it.
        QVERIFY(writeBytes(local, committedMain));
        m_file = add(m_solution->sources, "file", QString(), name);
        m_solution->system->rebuildIndexes();
        m_window->showSolution();
        QVERIFY(mainRow());
    }
    // The other side ("theirs") adds a line at the top; the local file one at the end.
    QVERIFY(makeRepository());
    const QString root = m_solution->dir.path();
    QVERIFY(!gitIn(root, {"checkout", "-q", "-b", "theirs"}).isNull());
    QVERIFY(writeBytes(local, "int top;\n" + committedMain));
    QVERIFY(!gitIn(root, {"commit", "-q", "-am", "theirs"}).isNull());
    // Back on main the file again has its first committed content. main has not moved since the
    // branch was made, so HEAD is the common ancestor of both sides.
    QVERIFY(!gitIn(root, {"checkout", "-q", "main"}).isNull());
    connect(QStringLiteral("theirs"), QStringLiteral("HEAD"));
    QVERIFY(writeBytes(local, committedMain + "int local;\n"));
    // Rights of 0640 are unlikely to be a new file's defaults, so a merge that replaced the file
    // without carrying them over would be noticed.
    QFile::setPermissions(
            local, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup);
    // Cleared first, so that finding the flag after the merge proves the merge set it.
    mainRow()->refreshFlags &= ~ProjectItem::RefreshSourceControl;

    // git merge-file writes the three-way merge into the common copy, as a merge tool saves.
    const QString tool = script("merge.sh",
                                "[ \"$4\" = '[merged]' ] || exit 3\n"
                                "git merge-file -p \"$1\" \"$2\" \"$3\" > \"$2.out\"\n"
                                "cat \"$2.out\" > \"$2\" && rm \"$2.out\"\n");
    setTool(EnvironmentOption::SourceControlMergeTool,
            {tool,
             QStringLiteral("$(localfile)"),
             QStringLiteral("$(commonfile)"),
             QStringLiteral("$(remotefile)"),
             QStringLiteral("$(commonname)")});
    QStringList questions;
    DialogAnswerer<QMessageBox> answerer([&](QMessageBox *box, int) {
        questions << box->windowTitle() << box->text();
        messageBoxButton(box, QMessageBox::Yes)->click();
    });
    m_window->vcsMerge();

    QCOMPARE(questions,
             QStringList({QStringLiteral("Save Merge"),
                          QStringLiteral("Do you want to overwrite ") + local
                                  + QStringLiteral(" with the merged file")}));
    // From the ancestor a, b, c one side adds "int top;" above and the other "int local;" below,
    // so the merged file holds both additions around the three common lines.
    QCOMPARE(readBytes(local), "int top;\n" + committedMain + "int local;\n");
    // The mask 0x7077 takes the owner, group and other bits. It leaves out 0x0700, which describes
    // the current user's access and would repeat the owner's rights here.
    QCOMPARE(QFile::permissions(local) & 0x7077,
             QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup);
    // The provider was told: git stages the merged file.
    QCOMPARE(gitIn(root, {"diff", "--cached", "--name-only", "-z"}),
             relative.toUtf8() + QByteArray(1, '\0'));
    QVERIFY(mainRow()->refreshFlags & ProjectItem::RefreshSourceControl);
    QCOMPARE(m_mainWindow->editorRefreshes, 1);
    QCOMPARE(temporaryLeftovers(), QStringList());
    QVERIFY(!m_control->lockHeld());
}

// The column asked tells whether the overwrite question must appear. It hangs on whether the tool
// changed the common copy: exit codes 0 and 1 without a change both lead to no question.
void tst_ExplorerVcsMerge::mergeThatIsNotSavedOverwritesNothing_data()
{
    QTest::addColumn<QByteArray>("toolBody");
    QTest::addColumn<bool>("asked");

    QTest::newRow("tool exits without saving") << QByteArray("exit 0\n") << false;
    QTest::newRow("tool fails without saving") << QByteArray("exit 1\n") << false;
    QTest::newRow("user declines the merged file")
            << QByteArray("printf 'merged\\n' > \"$1\"\n") << true;
}

void tst_ExplorerVcsMerge::mergeThatIsNotSavedOverwritesNothing()
{
    QFETCH(QByteArray, toolBody);
    QFETCH(bool, asked);
    connect();
    const QByteArray local = committedMain + "int local;\n";
    QVERIFY(writeBytes(file("app/main.c"), local));
    // The common copy is the script's sole argument, so the $1 in a row's body is the file whose
    // change counts as a save.
    setTool(EnvironmentOption::SourceControlMergeTool,
            {script("merge.sh", toolBody), QStringLiteral("$(commonfile)")});
    int questions = 0;
    DialogAnswerer<QMessageBox> answerer([&](QMessageBox *box, int) {
        // Counts each message box, so the rows that expect 0 also show that a failing tool brings
        // up no error box.
        ++questions;
        messageBoxButton(box, QMessageBox::No)->click();
    });
    m_window->vcsMerge();
    QCOMPARE(questions, asked ? 1 : 0);
    QCOMPARE(readBytes(file("app/main.c")), local);
    // A declined or missing merge must not reach git either, so nothing may be staged.
    QCOMPARE(gitIn(m_solution->dir.path(), {"diff", "--cached", "--name-only"}), QByteArray(""));
    QCOMPARE(m_mainWindow->editorRefreshes, 0);
    QCOMPARE(temporaryLeftovers(), QStringList());
}

void tst_ExplorerVcsMerge::configureShowsTheDialogAgainAfterAFailedConnect()
{
    auto owned = std::make_unique<LoginCheckingClient>();
    // The registry takes ownership below; this pointer is kept to read the connect count and is
    // valid while m_control lives.
    LoginCheckingClient *client = owned.get();
    QVERIFY(makeRepository());
    QList<QByteArray> information;
    QVERIFY(client->claimsDirectory(QFile::encodeName(m_solution->dir.path()), information));
    m_control->registry().addProvider(QStringLiteral("Git"), std::move(owned));
    m_control->registry().select(0);
    m_window->loginUser = "previous";

    QStringList shownUsers;
    DialogAnswerer<SourceCodeControlSettingsDialog> answerer(
            [&](SourceCodeControlSettingsDialog *dialog, int shown) {
                // Read before the text is replaced, so it records what the dialog was filled with.
                // The first showing answers "wrong" and is refused, the second answers "ada" and
                // connects.
                shownUsers << dialog->userName()->text();
                dialog->userName()->setText(shown == 0 ? QStringLiteral("wrong")
                                                       : QStringLiteral("ada"));
                dialog->password()->setText(QStringLiteral("s3cret"));
                dialog->accept();
            });
    // Answers the failure message between the two showings; until it is closed the command can't
    // show the dialog again.
    BoxAnswerer boxes({QStringLiteral("OK")});
    m_window->configureSourceControl();

    QCOMPARE(answerer.shown, 2);
    QCOMPARE(client->connects, 2);
    // The second showing starts from what the user typed, not from the old login.
    QCOMPARE(shownUsers, QStringList({QStringLiteral("previous"), QStringLiteral("wrong")}));
    QCOMPARE(boxes.headings, QStringList{QStringLiteral("Source control operation failed")});
    QVERIFY(boxes.messages.value(0).contains(QStringLiteral("Authentication failed")));
    QCOMPARE(m_window->loginUser, QByteArray("ada"));
    QCOMPARE(m_window->loginPassword, QByteArray("s3cret"));
    QVERIFY(m_window->loginKnown);
    QVERIFY(m_window->sourceControlConnected);
    QCOMPARE(m_window->sourceControlRoot, QFile::encodeName(m_solution->dir.path()));
    // A new connection makes old status worthless: the row goes to Unknown and is marked so that
    // its status will be asked for again.
    QCOMPARE(mainRow()->sourceControlStatus.state, int(SourceControlStatus::Unknown));
    QVERIFY(mainRow()->refreshFlags & ProjectItem::RefreshSourceControl);
    // The password stays in memory.
    m_settings->saveSettings();
    for (const QString &name : QDir(m_settingsDir->path()).entryList(QDir::Files))
        QVERIFY2(!readBytes(m_settingsDir->filePath(name)).contains("s3cret"), qPrintable(name));
}

// No repository is made, because a cancelled dialog must not lead to a connect at all. The typed
// name "ada" must not reach the window's login either.
void tst_ExplorerVcsMerge::cancellingConfigureChangesNothing()
{
    auto owned = std::make_unique<LoginCheckingClient>();
    LoginCheckingClient *client = owned.get();
    m_control->registry().addProvider(QStringLiteral("Git"), std::move(owned));
    m_control->registry().select(0);
    DialogAnswerer<SourceCodeControlSettingsDialog> answerer(
            [&](SourceCodeControlSettingsDialog *dialog, int) {
                dialog->userName()->setText(QStringLiteral("ada"));
                dialog->reject();
            });
    m_window->configureSourceControl();
    QCOMPARE(answerer.shown, 1);
    QCOMPARE(client->connects, 0);
    QVERIFY(m_window->loginUser.isEmpty());
    QVERIFY(!m_window->loginKnown);
    QVERIFY(!m_window->sourceControlConnected);
}

void tst_ExplorerVcsMerge::disconnectForgetsTheLoginAndPurges()
{
    connect();
    // connect uses an empty login, so the fields are filled by hand to give disconnecting
    // something to forget.
    m_window->loginUser = "ada";
    m_window->loginPassword = "s3cret";
    m_window->loginKnown = true;
    m_window->disconnectSourceControl();
    QVERIFY(!m_window->sourceControlConnected);
    QVERIFY(!m_window->loginKnown);
    QVERIFY(m_window->loginUser.isEmpty());
    QVERIFY(m_window->loginPassword.isEmpty());
    // connect set this row to Controlled, so the change shows that the old status was purged.
    QCOMPARE(mainRow()->sourceControlStatus.state, int(SourceControlStatus::NotControllable));
    // The client let go of the working tree.
    QVERIFY(m_control->currentClient()->repositoryRoot().isEmpty());
    QVERIFY(!m_control->lockHeld());
}

void tst_ExplorerVcsMerge::switchBranchRunsUnderTheLockAndRefreshes()
{
    connect();
    // Puts tracked files back to their committed content, so that no local edit can get in the way
    // of the switch.
    QVERIFY(!gitIn(m_solution->dir.path(), {"checkout", "-q", "--", "."}).isNull());
    bool locked = false;
    DialogAnswerer<SourceCodeControlSwitchBranchDialog> answerer(
            [&](SourceCodeControlSwitchBranchDialog *dialog, int) {
                // Taken while the dialog is open, because the lock is released by the time the
                // command returns; the last check of the test covers that release.
                locked = m_control->lockHeld();
                dialog->newBranch()->setText(QStringLiteral("feature"));
                dialog->accept();
            });
    BoxAnswerer boxes({QStringLiteral("OK")});
    m_window->vcsSwitchBranch();
    QCOMPARE(answerer.shown, 1);
    QVERIFY(boxes.headings.isEmpty());
    QVERIFY(locked);
    // The repository began with main alone, so being on "feature" means the command both created
    // the branch and switched to it.
    QCOMPARE(gitIn(m_solution->dir.path(), {"branch", "--show-current"}), QByteArray("feature\n"));
    QCOMPARE(m_mainWindow->editorRefreshes, 1);
    // The files may differ on another branch, so the status from before the switch is dropped
    // instead of kept.
    QCOMPARE(mainRow()->sourceControlStatus.state, int(SourceControlStatus::Unknown));
    QVERIFY(!m_control->lockHeld());
}

void tst_ExplorerVcsMerge::repositoryExplorerRunsUnderTheLock()
{
    connect();
    bool locked = false;
    QString heading;
    int folders = 0;
    DialogAnswerer<SourceCodeControlExplorer> answerer([&](SourceCodeControlExplorer *dialog, int) {
        locked = m_control->lockHeld();
        // Falls back to the window title when the dialog has no header label, so the check holds
        // for either way of showing the heading.
        heading = dialog->headerLabel() ? dialog->headerLabel()->text() : dialog->windowTitle();
        // Counted at the first answer, so the top folders must already be listed when the dialog
        // becomes visible; the committed "app" folder gives at least one.
        folders = dialog->folderTree()->childCount();
        dialog->reject();
    });
    m_window->vcsShowSourceControlExplorer();
    QCOMPARE(answerer.shown, 1);
    QVERIFY(locked);
    QCOMPARE(heading, QStringLiteral("Repository Explorer"));
    QVERIFY(folders > 0);
    QVERIFY(!m_control->lockHeld());
}

// The test class with its Q_OBJECT is defined in a source file and not in a header, so the moc
// output has to be included here, after the class is complete.
QTEST_MAIN(tst_ExplorerVcsMerge)
#include "tst_explorervcsmerge.moc"
