// The pending changes window on real git: rows follow the files' status (modified, then in
// conflict after a real merge, then gone once clean), the actions follow the selection, the
// context menu and double click, and a huge status arrives without blocking the GUI thread.

#include "../support/menutexts.h"
#include "../support/widgetimage.h"
#include "compat/q3action.h"
#include "fakeprojectwindow.h"
#include "gitfixture.h"
#include "output/sourcecontrol/pendingchangeswindow.h"
#include "testregistry.h"
#include "widgets/ambrelpopupmenu.h"
#include "widgets/imagecatalogue.h"

#include <QTest>
#include <QTimer>

namespace {

// Hands every row's status to the window, as the project window does after a refresh.
void publish(FakeProjectWindow &explorer, PendingChangesWindow &window)
{
    explorer.refresh();
    // Clean files are handed on too. The window itself decides which rows to keep, and a file that
    // has become clean loses its row only because its new status arrives here.
    for (Q3ListViewItem *row : explorer.rows())
        window.addItem(explorer.sourceControlStatus(row));
}

// Gives each top-level row as name and status in list order, for example "main.c|Modified", so one
// comparison checks contents and order.
QStringList rowTexts(PendingChangesWindow &window)
{
    QStringList texts;
    for (Q3ListViewItem *row = window.listView()->firstChild(); row; row = row->nextSibling())
        texts << row->text(0) + QLatin1Char('|') + row->text(1);
    return texts;
}

// Collects slot numbers of enabled actions in rising order. A slot may have no action, hence the
// null check before isEnabled.
QList<int> enabledSlots(PendingChangesWindow &window)
{
    QList<int> enabled;
    for (int k = 0; k < SourceControlActionSlots; ++k) {
        if (window.action(k) && window.action(k)->isEnabled())
            enabled << k;
    }
    return enabled;
}

} // namespace

// Each test gets its own git repository and a SourceControl registered as the service. The usual
// path is: write and commit files, connect a client, give FakeProjectWindow rows for them, then
// publish their statuses to a PendingChangesWindow. The fake project window also records the
// operations and compares that the pending changes window asks for, so the tests can check both
// directions.
class tst_PendingChanges : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void rowsFollowTheFilesStatus();
    void actionsFollowTheSelection();
    void contextMenuAndDoubleClick();
    void hugeStatusArrivesWithoutBlocking();

private:
    std::unique_ptr<GitFixture> m_repo;
    std::unique_ptr<SourceControl> m_control;
    std::unique_ptr<Service<SourceControl>::Registration> m_registration;
};

void tst_PendingChanges::init()
{
    // The name has a space and a non-ASCII letter, so every path in these tests carries both.
    m_repo = std::make_unique<GitFixture>(QStringLiteral("pending wörk"));
    QVERIFY(m_repo->ok);
    m_control = std::make_unique<SourceControl>();
    // The registration holds a plain pointer to the object m_control owns, so it must not outlive
    // it.
    m_registration = std::make_unique<Service<SourceControl>::Registration>(m_control.get());
}

void tst_PendingChanges::cleanup()
{
    // Taken down in the reverse order of init: first the registration, then the object it names,
    // then the repository.
    m_registration.reset();
    m_control.reset();
    m_repo.reset();
}

void tst_PendingChanges::rowsFollowTheFilesStatus()
{
    QVERIFY(m_repo->write(QStringLiteral("src/main.c"), "one\n"));
    QVERIFY(m_repo->write(QStringLiteral("src/util.c"), "one\n"));
    QVERIFY(m_repo->write(QStringLiteral("README"), "one\n"));
    QVERIFY(m_repo->commitAll());
    auto client = m_repo->connectedClient();
    FakeProjectWindow explorer(client.get(), m_repo->root);
    // new.c gets a row before the file exists. With the other three committed and clean, the
    // window starts empty.
    explorer.addRows({QStringLiteral("src/main.c"),
                      QStringLiteral("src/util.c"),
                      QStringLiteral("README"),
                      QStringLiteral("new.c")});
    PendingChangesWindow window;
    publish(explorer, window);
    QCOMPARE(window.rowCount(), 0);

    QVERIFY(m_repo->write(QStringLiteral("src/main.c"), "ours\n"));
    QVERIFY(m_repo->write(QStringLiteral("README"), "two\n"));
    QVERIFY(m_repo->write(QStringLiteral("new.c"), "untracked\n"));
    // Drops the statuses the client already has, so that the next refresh sees the files as they
    // are now.
    client->purgeStatus();
    publish(explorer, window);
    // The unchanged util.c and the untracked new.c get no row.
    QCOMPARE(rowTexts(window), (QStringList{"main.c|Modified", "README|Modified"}));
    // Kept to compare with the row after the merge: a changed status has to update this very item,
    // not replace it.
    PendingChangesItem *main = window.row(QStringLiteral("src/main.c"));
    QCOMPARE(main->text(3), m_repo->root + QStringLiteral("/src/main.c"));
    QCOMPARE(main->auxiliaryPixmap()->cacheKey(), vcsModifiedPixmap()->cacheKey());

    // A real merge conflict: the same row now shows the conflict.
    QVERIFY(m_repo->advanceUpstream(QStringLiteral("src/main.c"), "theirs\n"));
    // "ours" is committed here while upstream has "theirs" in the same single line, so git cannot
    // merge the two by itself.
    QVERIFY(!m_repo->git({"commit", "-q", "-am", "ours"}).isNull());
    QVERIFY(!m_repo->git({"fetch", "-q"}).isNull());
    // The result is not checked, unlike that of the other git calls, because a merge that stops at
    // a conflict exits with an error.
    gitIn(m_repo->root, {"merge", "-q", "origin/main"});
    client->purgeStatus();
    publish(explorer, window);
    QCOMPARE(window.row(QStringLiteral("src/main.c")), main);
    QVERIFY(main->status().flags & SourceControlStatus::Conflict);
    QCOMPARE(main->auxiliaryPixmap()->cacheKey(), vcsConflictPixmap()->cacheKey());
    QCOMPARE(main->text(2), QStringLiteral("Conflict"));
    QCOMPARE(window.rowCount(), 1); // README was committed with the merge's "ours"

    // Resolved and committed: the row disappears.
    QVERIFY(m_repo->write(QStringLiteral("src/main.c"), "merged\n"));
    QVERIFY(!m_repo->git({"commit", "-q", "-am", "merged"}).isNull());
    // After the push the branch is level with its upstream, so neither the working copy nor an
    // unpushed commit sets the file apart.
    QVERIFY(!m_repo->git({"push", "-q"}).isNull());
    client->purgeStatus();
    publish(explorer, window);
    QCOMPARE(window.rowCount(), 0);
    QVERIFY(!window.listView()->firstChild());
}

void tst_PendingChanges::actionsFollowTheSelection()
{
    QVERIFY(m_repo->write(QStringLiteral("a.c"), "one\n"));
    QVERIFY(m_repo->write(QStringLiteral("b.c"), "one\n"));
    QVERIFY(m_repo->commitAll());
    QVERIFY(m_repo->write(QStringLiteral("a.c"), "two\n"));
    QVERIFY(m_repo->write(QStringLiteral("c.c"), "new\n"));
    // Without this c.c would be untracked, and untracked files get no row. Staged, it counts as
    // "Added".
    QVERIFY(!m_repo->git({"add", "c.c"}).isNull());
    auto client = m_repo->connectedClient();
    FakeProjectWindow explorer(client.get(), m_repo->root);
    explorer.addRows({QStringLiteral("a.c"), QStringLiteral("b.c"), QStringLiteral("c.c")});
    PendingChangesWindow window;
    publish(explorer, window);
    QCOMPARE(rowTexts(window), (QStringList{"a.c|Modified", "c.c|Added"}));

    // Called by hand, since nothing has been selected yet that could trigger it. An empty
    // selection leaves no slot enabled.
    window.selectionChanged();
    QVERIFY(enabledSlots(window).isEmpty());

    Q3ListView *list = window.listView();
    list->setSelected(list->firstChild(), true);
    // Commit, Revert and Get for a modified file.
    QCOMPARE(enabledSlots(window), (QList<int>{0, 2, 8}));
    // The enabled slots are the union over the selected rows: a.c alone gives 0, 2 and 8, and c.c
    // adds 6 although a.c does not allow it.
    window.selectAll();
    // The added file also allows Remove.
    QCOMPARE(enabledSlots(window), (QList<int>{0, 2, 6, 8}));
    // These are the project window's rows, not the items of this window's own list.
    QCOMPARE(window.selectedProjectItems(),
             (QList<Q3ListViewItem *>{explorer.row(QStringLiteral("a.c")),
                                      explorer.row(QStringLiteral("c.c"))}));

    // One activation makes one request that carries the whole selection, not one request for each
    // file.
    window.action(SourceControlCommit)->activate();
    QCOMPARE(explorer.operations.size(), 1);
    QCOMPARE(explorer.operations.first().first, int(SourceControlCommit));
    QCOMPARE(explorer.operations.first().second, window.selectedProjectItems());

    // No call to selectionChanged this time: clearing the list's selection has to update the
    // actions by itself.
    list->clearSelection();
    QVERIFY(enabledSlots(window).isEmpty());
}

void tst_PendingChanges::contextMenuAndDoubleClick()
{
    QVERIFY(m_repo->write(QStringLiteral("a.c"), "one\n"));
    QVERIFY(m_repo->write(QStringLiteral("gone.c"), "one\n"));
    QVERIFY(m_repo->commitAll());
    QVERIFY(m_repo->write(QStringLiteral("a.c"), "two\n"));
    // Deleted from disk but still tracked by git, so it gets a row with a status other than
    // modified.
    QVERIFY(QFile::remove(m_repo->path(QStringLiteral("gone.c"))));
    auto client = m_repo->connectedClient();
    FakeProjectWindow explorer(client.get(), m_repo->root);
    explorer.addRows({QStringLiteral("a.c"), QStringLiteral("gone.c")});
    PendingChangesWindow window;
    publish(explorer, window);

    AmbrelPopupMenu menu;
    window.fillContextMenu(&menu);
    QCOMPARE(menuTexts(menu),
             (QStringList{"Commit",
                          "Update",
                          "Revert",
                          "-",
                          "Resolved",
                          "-",
                          "Lock",
                          "Unlock",
                          "-",
                          "Add",
                          "Remove"}));

    window.resize(700, 200);
    window.show();
    // The double clicks below go to positions taken from itemRect, so the list has to be laid out
    // and on screen first.
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    Q3ListView *list = window.listView();
    for (Q3ListViewItem *row = list->firstChild(); row; row = row->nextSibling())
        QTest::mouseDClick(
                list->viewport(), Qt::LeftButton, Qt::NoModifier, list->itemRect(row).center());
    QCOMPARE(explorer.compares.size(), 2);
    // A modified file compares with the staged copy, any other with HEAD.
    QCOMPARE(explorer.compares.at(0).first, explorer.row(QStringLiteral("a.c")));
    QCOMPARE(explorer.compares.at(0).second, QString());
    QCOMPARE(explorer.compares.at(1).first, explorer.row(QStringLiteral("gone.c")));
    QCOMPARE(explorer.compares.at(1).second, QStringLiteral("HEAD"));

    // The picture is saved only when the variable names a folder; an ordinary run skips this.
    const QString folder = qEnvironmentVariable("AMBREL_SCREENSHOT_DIR");
    if (!folder.isEmpty())
        QVERIFY(grab(&window).save(folder + QStringLiteral("/pending-changes.png")));
}

void tst_PendingChanges::hugeStatusArrivesWithoutBlocking()
{
    const int files = 20000;
    for (int i = 0; i < files; ++i) {
        // The number is padded to five digits, so 7 becomes big/f00007.c and the order of names
        // equals the order of numbers.
        QVERIFY(m_repo->write(QStringLiteral("big/f%1.c").arg(i, 5, 10, QLatin1Char('0')), "a\n"));
    }
    QVERIFY(!m_repo->git({"add", "-A"}).isNull());
    QVERIFY(!m_repo->git({"commit", "-q", "-m", "big"}).isNull());
    // The same files are written again after the commit with other contents, which makes all 20000
    // of them modified.
    for (int i = 0; i < files; ++i)
        QVERIFY(m_repo->write(QStringLiteral("big/f%1.c").arg(i, 5, 10, QLatin1Char('0')), "b\n"));

    m_control->registry().addProvider(QStringLiteral("Git"), m_repo->connectedClient());
    m_control->registry().select(0);
    SourceControlClient *client = m_control->currentClient();
    // Created before the query starts, because it counts the query's end.
    FakeProjectWindow explorer(client, m_repo->root);

    // The query runs on the status thread while the GUI thread goes on with its events.
    int ticks = 0;
    // A timer with interval 0 fires whenever the event loop has nothing else to do, so ticks grows
    // only while the GUI thread is free.
    QTimer ticker;
    ticker.setInterval(0);
    QObject::connect(&ticker, &QTimer::timeout, [&ticks] { ++ticks; });
    ticker.start();
    QVERIFY(m_control->startStatusQuery("big/f00000.c"));
    // The waiting macro runs the event loop between its checks; that is where the ticks come from.
    QTRY_VERIFY(m_control->statusThreadIdle());
    ticker.stop();
    QVERIFY2(ticks > 0, "the GUI thread was not blocked");
    QCOMPARE(explorer.queriesFinished, 1);

    PendingChangesWindow window;
    SourceControlStatus status;
    status.state = SourceControlStatus::Controlled;
    status.statusText = QStringLiteral("Modified");
    for (int i = 0; i < files; ++i) {
        status.repositoryPath = QStringLiteral("big/f%1.c").arg(i, 5, 10, QLatin1Char('0'));
        ProviderFileStatus answer;
        // The query named only big/f00000.c, yet the client has to answer for each of the files.
        QVERIFY(client->fileStatus(status.repositoryPath.toUtf8(), &answer));
        status.flags = answer.flags;
        window.addItem(status);
    }
    QCOMPARE(window.rowCount(), files);
    // The last file added is the last row, and the first column leaves out the folder.
    QCOMPARE(window.listView()->lastItem()->text(0), QStringLiteral("f19999.c"));
}

QTEST_MAIN(tst_PendingChanges)
#include "tst_pendingchanges.moc"
