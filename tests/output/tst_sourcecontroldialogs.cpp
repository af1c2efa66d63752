// The source-control dialogs: the confirmation dialog's form per operation and its double
// click, the login dialog, switching and deleting branches on real git, and the repository
// explorer's lazily listed folders. With AMBREL_SCREENSHOT_DIR set, the dialogs are also saved
// as pictures there.

#include "../support/boxanswerer.h"
#include "../support/widgetimage.h"
#include "fakeprojectwindow.h"
#include "gitfixture.h"
#include "output/sourcecontrol/sourcecodecontrolexplorer.h"
#include "output/sourcecontrol/sourcecodecontrolmultidialog.h"
#include "output/sourcecontrol/sourcecodecontrolsettingsdialog.h"
#include "output/sourcecontrol/sourcecodecontrolswitchbranchdialog.h"
#include "testregistry.h"
#include "widgets/ambrelcomboboxqt4.h"
#include "widgets/ambrellineedit.h"
#include "widgets/messageboxtitlelabel.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace {

// Saves the widget's picture when screenshots are wanted; checks that it shows something.
void checkPicture(QWidget *widget, const QString &name)
{
    // A failing check in here returns from this helper alone: the calling test is marked as failed
    // but runs on. The widget stays shown afterwards, which the focus checks that follow some
    // calls rely on.
    widget->show();
    QVERIFY(QTest::qWaitForWindowExposed(widget));
    const QImage image = grab(widget);
    QVERIFY(!image.isNull());
    // Every third pixel in both directions is enough: a 300 by 300 picture gives 100 by 100
    // samples. A widget that painted nothing has one or a few colours and fails the limit of 8.
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); y += 3) {
        for (int x = 0; x < image.width(); x += 3)
            colours.insert(image.pixel(x, y));
    }
    QVERIFY2(colours.size() > 8, qPrintable(name));
    // An unset variable reads as an empty string, so nothing is saved. The folder has to exist
    // already, since saving an image does not create it.
    const QString folder = qEnvironmentVariable("AMBREL_SCREENSHOT_DIR");
    if (!folder.isEmpty())
        QVERIFY(image.save(folder + QLatin1Char('/') + name + QStringLiteral(".png")));
}

// Walks one level only, in the order the view holds the items, so a grandchild such as src/lib is
// not among the names of the root's children.
QStringList childNames(Q3ListViewItem *item)
{
    QStringList names;
    for (Q3ListViewItem *child = item->firstChild(); child; child = child->nextSibling())
        names << child->text(0);
    return names;
}

QStringList listNames(Q3ListView *view)
{
    QStringList names;
    for (Q3ListViewItem *item = view->firstChild(); item; item = item->nextSibling())
        names << item->text(0);
    return names;
}

} // namespace

// Every test function and data row starts with a new SourceControl registered as the service. They
// share the repository in m_repo, including the changes that earlier tests leave in its working
// tree.
class tst_SourceControlDialogs : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void multiDialogFormFollowsTheOperation_data();
    void multiDialogFormFollowsTheOperation();
    void doubleClickComparesForListedOperations_data();
    void doubleClickComparesForListedOperations();
    void loginDialogNeverShowsAStoredPassword();
    void switchBranchDialog_data();
    void switchBranchDialog();
    void explorerListsFoldersLazily();

private:
    static std::unique_ptr<GitFixture> makeRepository();
    void useRepository(GitFixture *repo);

    // Members are destroyed from the last to the first, so the registration goes before the
    // control it was made with, as in cleanup().
    std::unique_ptr<GitFixture> m_repo;
    std::unique_ptr<SourceControl> m_control;
    std::unique_ptr<Service<SourceControl>::Registration> m_registration;
};

void tst_SourceControlDialogs::initTestCase()
{
    m_repo = makeRepository();
    QVERIFY(m_repo);
}

// Returns null when any step fails, because QVERIFY cannot be used in a function that returns a
// value; the callers check the pointer instead. The blank and the umlaut in the name take such
// paths through git and the dialogs.
std::unique_ptr<GitFixture> tst_SourceControlDialogs::makeRepository()
{
    auto repo = std::make_unique<GitFixture>(QStringLiteral("Project Wörk"));
    for (const char *name :
         {"src/main.c", "src/util.c", "src/lib/list.c", "docs/manual.txt", "Makefile"}) {
        if (!repo->write(QString::fromLatin1(name), "one\n"))
            return nullptr;
    }
    // The state of the fixture is tested first, so no commit is tried in a repository that was not
    // set up.
    return repo->ok && repo->commitAll() ? std::move(repo) : nullptr;
}

void tst_SourceControlDialogs::init()
{
    useRepository(m_repo.get());
}

// Also called in the middle of a test, to replace the control that init() made with one on another
// repository.
void tst_SourceControlDialogs::useRepository(GitFixture *repo)
{
    // The old registration was made with a pointer to the old control, and the assignment on the
    // next line destroys that control, so the registration has to go first.
    m_registration.reset();
    m_control = std::make_unique<SourceControl>();
    m_registration = std::make_unique<Service<SourceControl>::Registration>(m_control.get());
    m_control->registry().addProvider(QStringLiteral("Git"), repo->connectedClient());
    // The tests get their client through currentClient(), so the provider must be selected before
    // any dialog is made.
    m_control->registry().select(0);
}

void tst_SourceControlDialogs::cleanup()
{
    // The same order as in useRepository(): first the registration, then the control. The shared
    // repository stays for the next test.
    m_registration.reset();
    m_control.reset();
}

// The four rows cover the four combinations of the two flags, so a form that tied the comment
// field to the check box would fail in at least one of them.
void tst_SourceControlDialogs::multiDialogFormFollowsTheOperation_data()
{
    QTest::addColumn<int>("operation");
    QTest::addColumn<bool>("withImmediate");
    QTest::addColumn<bool>("hasComment");
    QTest::newRow("commit") << 0 << true << true;
    QTest::newRow("update") << 1 << true << false;
    QTest::newRow("lock without option") << 3 << false << true;
    QTest::newRow("get recursive") << 0x18 << false << false;
}

void tst_SourceControlDialogs::multiDialogFormFollowsTheOperation()
{
    QFETCH(int, operation);
    QFETCH(bool, withImmediate);
    QFETCH(bool, hasComment);
    // The commit holds "one", so both files now differ from it. They are not restored: from the
    // second row on they already hold "two" and this write changes nothing.
    QVERIFY(m_repo->write(QStringLiteral("src/main.c"), "two\n"));
    QVERIFY(m_repo->write(QStringLiteral("src/util.c"), "two\n"));
    FakeProjectWindow explorer(m_control->currentClient(), m_repo->root);
    explorer.addRows({QStringLiteral("src/main.c"), QStringLiteral("src/util.c")});

    SourceCodeControlMultiDialog dialog(nullptr, operation, withImmediate);
    // The rows belong to the project window; the dialog gets each one with its status and with the
    // full path built from the repository path in that status.
    for (Q3ListViewItem *row : explorer.rows()) {
        const SourceControlStatus status = explorer.sourceControlStatus(row);
        dialog.addRow(row, status, explorer.fullPath(status.repositoryPath), true);
    }
    const QString name = sourceControlOperationName(operation);
    // The title names the operation as the heading does.
    QVERIFY(dialog.windowTitle().endsWith(QStringLiteral(" - Source Control ") + name));
    QCOMPARE(dialog.headerLabel()->text(), QStringLiteral("Source Control ") + name);
    QCOMPARE(dialog.button(0)->text(), name);
    // A form without the field returns a null pointer, so its presence is what is compared. The
    // same holds for the check box, which is only asked for its state when it exists.
    QCOMPARE(dialog.comment() != nullptr, hasComment);
    QCOMPARE(dialog.showNextTime() != nullptr, withImmediate);
    if (withImmediate)
        QVERIFY(dialog.showNextTime()->isChecked());
    // The list shows the bare file name in column 0 and the full path in column 2.
    QCOMPARE(listNames(dialog.fileList()), (QStringList{"main.c", "util.c"}));
    QCOMPARE(dialog.rows().value(1)->text(2), m_repo->root + QStringLiteral("/src/util.c"));
    // Only this row is drawn. Its comment pointer is known to be set, because the check against
    // hasComment has passed.
    if (QTest::currentDataTag() == QLatin1String("commit")) {
        dialog.comment()->setText(QStringLiteral("Tidy the list code"));
        checkPicture(&dialog, QStringLiteral("multi-dialog-commit"));
        // The focus can only be checked now, since checkPicture() has shown the window and a
        // hidden one has no focus widget.
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(dialog.comment()));
    }
}

void tst_SourceControlDialogs::doubleClickComparesForListedOperations_data()
{
    QTest::addColumn<int>("operation");
    QTest::addColumn<bool>("compares");
    // Codes 0, 1, 2 and 8 are expected to compare, 3 to 7 are not. The operation's name serves as
    // the row's tag.
    for (int code = 0; code <= 8; ++code) {
        QTest::addRow("%s", qPrintable(sourceControlOperationName(code)))
                << code << (code <= 2 || code == 8);
    }
}

void tst_SourceControlDialogs::doubleClickComparesForListedOperations()
{
    QFETCH(int, operation);
    QFETCH(bool, compares);
    FakeProjectWindow explorer(m_control->currentClient(), m_repo->root);
    explorer.addRows({QStringLiteral("Makefile")});
    SourceCodeControlMultiDialog dialog(nullptr, operation, false);
    Q3ListViewItem *row = explorer.rows().first();
    dialog.addRow(row, explorer.sourceControlStatus(row), m_repo->path("Makefile"), true);
    dialog.show();
    // The list needs its final layout before itemRect() gives a usable rectangle, so the dialog
    // has to be on screen first.
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    Q3ListView *list = dialog.fileList();
    const QPoint centre = list->itemRect(list->firstChild()).center();
    // The event goes to the viewport, because the item's rectangle is in the viewport's
    // coordinates and not in those of the list's frame.
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, centre);
    // The fake window records the requested comparisons. The entry is read only when one is
    // expected, as first() must not be called on an empty list.
    QCOMPARE(explorer.compares.size(), compares ? 1 : 0);
    if (compares) {
        QCOMPARE(explorer.compares.first().first, row);
        QCOMPARE(explorer.compares.first().second, QString());
    }
}

void tst_SourceControlDialogs::loginDialogNeverShowsAStoredPassword()
{
    // The login handed in has both parts filled, so the empty password field below shows that the
    // dialog leaves the stored one out, while the user name is taken over.
    SourceCodeControlSettingsDialog dialog(nullptr, SourceControlLogin{"ada", "stored secret"});
    QCOMPARE(dialog.headerLabel()->text(), QStringLiteral("Configure Git source control"));
    QCOMPARE(dialog.userName()->text(), QStringLiteral("ada"));
    QVERIFY(dialog.password()->text().isEmpty());
    QCOMPARE(dialog.password()->echoMode(), QLineEdit::Password);
    QCOMPARE(dialog.button(0)->text(), QStringLiteral("Login"));
    checkPicture(&dialog, QStringLiteral("login-dialog"));
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(dialog.userName()));
    QTest::keyClicks(dialog.password(), QStringLiteral("typed"));
    // The typed text can be read by the program, while displayText() gives what is drawn, which in
    // this echo mode is a row of mask characters.
    QCOMPARE(dialog.password()->text(), QStringLiteral("typed"));
    QVERIFY(!dialog.password()->displayText().contains(QStringLiteral("typed")));
}

// The first four columns are what the user does and the state of topic; the last three are the
// result: the current branch, the branches left and the headings of the boxes shown. Each row
// starts on topic beside main. In "create, switch, then delete", next is added and topic removed,
// which leaves main and next.
void tst_SourceControlDialogs::switchBranchDialog_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("created");
    QTest::addColumn<bool>("deleteCurrent");
    QTest::addColumn<bool>("unmergedWork");
    QTest::addColumn<QString>("current");
    QTest::addColumn<QStringList>("branches");
    QTest::addColumn<QStringList>("boxes");

    const QStringList none;
    QTest::newRow("switch") << "main"
                            << "" << false << false << "main" << QStringList{"main", "topic"}
                            << none;
    QTest::newRow("create and switch")
            << "main"
            << "next" << false << false << "next" << QStringList{"main", "next", "topic"} << none;
    QTest::newRow("switch, then delete")
            << "main"
            << "" << true << false << "main" << QStringList{"main"} << none;
    QTest::newRow("create, switch, then delete")
            << "main"
            << "next" << true << false << "next" << QStringList{"main", "next"} << none;
    QTest::newRow("failing delete changes nothing")
            << "main"
            << "" << true << true << "topic" << QStringList{"main", "topic"}
            << QStringList{"Delete branch failed"};
    // The new branch holds the unmerged work, so nothing is lost and the delete goes through.
    QTest::newRow("new branch keeps the work of the deleted one")
            << "main"
            << "next" << true << true << "next" << QStringList{"main", "next"} << none;
}

void tst_SourceControlDialogs::switchBranchDialog()
{
    QFETCH(QString, chosen);
    QFETCH(QString, created);
    QFETCH(bool, deleteCurrent);
    QFETCH(bool, unmergedWork);
    QFETCH(QString, current);
    QFETCH(QStringList, branches);
    QFETCH(QStringList, boxes);
    // The rows create and delete branches, so each one works on a repository of its own and leaves
    // the shared one alone.
    const std::unique_ptr<GitFixture> repo = makeRepository();
    QVERIFY(repo);
    useRepository(repo.get());
    // A null string from git() means that the command failed. The new topic points at the same
    // commit as main, so git counts it as merged and "git branch -d" accepts it.
    QVERIFY(!repo->git({"switch", "-q", "-c", "topic"}).isNull());
    // The extra commit puts topic one ahead of main. From main, git then refuses to delete it with
    // -d; from a branch started at topic, it does not.
    if (unmergedWork) {
        QVERIFY(repo->write(QStringLiteral("wip.c"), "wip\n"));
        QVERIFY(!repo->git({"add", "wip.c"}).isNull());
        QVERIFY(!repo->git({"commit", "-q", "-m", "wip"}).isNull());
    }

    // The branches must be set up before this line, as the dialog shows them right after
    // construction, with the current one preselected.
    SourceCodeControlSwitchBranchDialog dialog(nullptr);
    QCOMPARE(dialog.currentBranch()->text(), QStringLiteral("topic"));
    QCOMPARE(dialog.existingBranches()->count(), 2);
    QCOMPARE(dialog.existingBranches()->itemText(0), QStringLiteral("main"));
    QCOMPARE(dialog.existingBranches()->currentText(), QStringLiteral("topic"));
    QCOMPARE(dialog.button(0)->text(), QStringLiteral("Switch"));
    if (QTest::currentDataTag() == QLatin1String("create, switch, then delete"))
        checkPicture(&dialog, QStringLiteral("switch-branch-dialog"));
    dialog.existingBranches()->setCurrentIndex(dialog.existingBranches()->findText(chosen));
    dialog.newBranch()->setText(created);
    dialog.deleteCurrent()->setChecked(deleteCurrent);

    // The answerer must exist before the click: the whole operation, with any message box, runs
    // inside click(), and the result is read directly after it.
    BoxAnswerer answerer({QStringLiteral("OK")});
    dialog.button(0)->click();
    // The dialog is accepted even in the row where the delete fails; that failure shows in the box
    // and in the unchanged branches.
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(answerer.headings, boxes);
    if (!boxes.isEmpty())
        QVERIFY(answerer.messages.first().contains(QStringLiteral("git branch -d topic")));
    QStringList names;
    // The call returns the current branch and fills the list with all of them, so git itself is
    // asked and not the dialog.
    QCOMPARE(m_control->currentClient()->branches(names), current);
    QCOMPARE(names, branches);
}

void tst_SourceControlDialogs::explorerListsFoldersLazily()
{
    SourceCodeControlExplorer explorer(
            nullptr, QStringLiteral("Repository Explorer"), m_control->currentClient(), true);
    QVERIFY(explorer.windowTitle().endsWith(QStringLiteral("Repository Explorer")));
    // The checked cast proves the item's type once; the folders below the root are then cast
    // without a check.
    auto *root = dynamic_cast<SourceCodeControlExplorerDirectoryItem *>(
            explorer.folderTree()->firstChild());
    QVERIFY(root);
    QCOMPARE(root->text(0), m_repo->root);
    QVERIFY(root->isOpen());
    // Only the first level is filled in: docs and src as folders in the tree, and the root's one
    // file in the list beside it.
    QCOMPARE(childNames(root), (QStringList{"docs", "src"}));
    QCOMPARE(listNames(explorer.fileList()), QStringList{"Makefile"});

    // Before it is listed, a folder counts as expandable, since its contents are not known yet.
    // Opening docs lists it, finds only manual.txt and no subfolder, so it stays closed and is no
    // longer expandable.
    auto *docs = static_cast<SourceCodeControlExplorerDirectoryItem *>(root->firstChild());
    QVERIFY(docs->isExpandable());
    docs->setOpen(true);
    QVERIFY(!docs->isOpen());
    QVERIFY(!docs->isExpandable());

    auto *src = static_cast<SourceCodeControlExplorerDirectoryItem *>(docs->nextSibling());
    QCOMPARE(src->path, m_repo->root + QStringLiteral("/src"));
    src->setOpen(true);
    QVERIFY(src->isOpen());
    QCOMPARE(childNames(src), QStringList{"lib"});
    // Opening a folder fills the tree, while making it current fills the file list. Until now the
    // list still belonged to the root.
    explorer.folderTree()->setCurrentItem(src);
    QVERIFY(src->listed);
    QCOMPARE(listNames(explorer.fileList()), (QStringList{"main.c", "util.c"}));

    // The new folder must show in the tree at once, without a new listing by the test, and exist
    // on disk.
    explorer.newFolder(src, QStringLiteral("new folder"));
    QCOMPARE(childNames(src), (QStringList{"lib", "new folder"}));
    QVERIFY(QFileInfo(m_repo->path(QStringLiteral("src/new folder"))).isDir());
    checkPicture(&explorer, QStringLiteral("repository-explorer"));

    BoxAnswerer answerer({QStringLiteral("OK")});
    // This name would lead out of src. It is refused with one box, and the tree keeps the two
    // folders it had.
    explorer.newFolder(src, QStringLiteral("../outside"));
    QCOMPARE(answerer.headings, QStringList{QStringLiteral("Source control operation failed")});
    QCOMPARE(childNames(src), (QStringList{"lib", "new folder"}));
}

// The moc output is included below because the class with Q_OBJECT is declared in this source file
// and not in a header.
QTEST_MAIN(tst_SourceControlDialogs)
#include "tst_sourcecontroldialogs.moc"
