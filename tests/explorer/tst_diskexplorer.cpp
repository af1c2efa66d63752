/*
 * Exercises the explorer window, its list rows and its folder tree against real files in a
 * temporary directory that is rebuilt for each test. The names, sizes and row counts the tests
 * expect follow from the files init() writes, so a change there reaches most of the checks below.
 * Some tests fill a bare list view with items directly; others drive a DiskExplorerWindow through
 * its slots and read the result from its accessors. A fake main window, registered as a service
 * before the test body runs, records the files that are opened. A window may read a folder in
 * parts through the event loop, so tests that force this wait for the listing before they look at
 * rows.
 */
#include "explorerfixture.h"
#include "testregistry.h"

#include "explorer/diskexplorerwindow.h"
#include "explorer/filesystemitem.h"
#include "explorer/folderlistviewitem.h"
#include "explorer/simplefolderitem.h"
#include "properties/filetyperegistry.h"
#include "widgets/ambrellistview.h"
#include "widgets/imagecatalogue.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFontMetrics>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>

#include <memory>

#include <unistd.h>

using namespace ExplorerFixture;

namespace {

// Texts come in the view's current order, so callers that compare against a fixed sequence check
// the sorting as well as the names.
QStringList topTexts(Q3ListView *view)
{
    QStringList texts;
    for (Q3ListViewItem *item = view->firstChild(); item; item = item->nextSibling())
        texts << item->text(0);
    return texts;
}

// Looks one level down only. A folder that has not been opened yet gives an empty list, because
// its children are created on opening.
QStringList childTexts(Q3ListViewItem *parent)
{
    QStringList texts;
    for (Q3ListViewItem *item = parent->firstChild(); item; item = item->nextSibling())
        texts << item->text(0);
    return texts;
}

// The comparison is exact and the first match wins. Several callers use the result without a null
// check, so the row they name must exist in the fixture.
Q3ListViewItem *findTop(Q3ListView *view, const QString &text)
{
    for (Q3ListViewItem *item = view->firstChild(); item; item = item->nextSibling()) {
        if (item->text(0) == text)
            return item;
    }
    return nullptr;
}

// Every row's texts, in list order, and which row is current and which are selected.
QStringList listState(Q3ListView *view)
{
    // Selection and current marks become part of the row's string, so comparing two lists also
    // compares those. A folder has no size text, which leaves two bars side by side: "beta||" and
    // then the time.
    QStringList state;
    for (Q3ListViewItem *item = view->firstChild(); item; item = item->nextSibling()) {
        state << item->text(0) + QLatin1Char('|') + item->text(1) + QLatin1Char('|') + item->text(2)
                         + (item->isSelected() ? "|selected" : "")
                         + (view->currentItem() == item ? "|current" : "");
    }
    return state;
}

// Returns at once if nothing is being read; otherwise it runs the event loop, which lets the
// reading go on, for at most 60 seconds. A timeout gives false, so callers wrap the call in
// QVERIFY.
bool waitForListing(DiskExplorerWindow &window)
{
    return QTest::qWaitFor([&] { return !window.isListing(); }, 60000);
}

// A separator would show up here as an empty text, so the size checks on the result count
// separators too.
QStringList menuTexts(QMenu *menu)
{
    QStringList texts;
    for (QAction *action : menu->actions())
        texts << action->text();
    return texts;
}

} // namespace

// Qt Test runs the private slots as tests, with init() before and cleanup() after each one and
// each data row. A slot ending in _data is not a test itself but supplies the rows for the slot of
// the same name.
class tst_DiskExplorer : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void foldersComeFirstAndColumnsShowSizeAndTime();
    void folderModeFillsLazilyAndListsOnlyFolders();
    void linkToFolderIsALeafInTheFileList();
    void goingToTheCurrentFolderChangesNothing();
    void historyMenusStepSeveralPlaces();
    void upFromTheRootGoesToTheComputer();
    void placesComboKeepsOneItemPerPlace();
    void doubleClickOpensFilesAndEntersFolders();
    void filterMenuChecksTheChosenType();
    void treeFollowsTheCurrentFolder();
    void unreadableFolderSaysSo();
    void simpleAndListFolderRowsShowTheirState();
    void listingInPartsEndsWithTheSameRows_data();
    void listingInPartsEndsWithTheSameRows();
    void changingFolderOrClosingWhileListing();
    void columnsFitTheWidestTextsOfALargeFolder();

private:
    // Held by pointer so that init() can replace it; destroying the object removes the directory
    // and its contents.
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_root;
    // Lives as long as the test object, so its record of opened files carries over unless
    // cleanup() clears it. It is declared before the registrations that point to it, so they are
    // destroyed first.
    FakeMainWindow m_mainWindow;
    // The same fake is registered under two interfaces, and each registration lasts as long as its
    // object.
    std::unique_ptr<Service<MainWindowInterface>::Registration> m_registration;
    std::unique_ptr<Service<ExplorerMainWindow>::Registration> m_registrationExplorer;
};

void tst_DiskExplorer::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_root = m_dir->path();
    // Gives seven visible entries at the top: four folders and three files. ".secret" and
    // "empty/.hidden" are there to be left out, which makes "empty" look empty to a listing.
    for (const char *file : {"zeta.c",
                             "Alpha.txt",
                             "big.bin",
                             "beta/one.c",
                             "Docs/two.md",
                             "empty/.hidden",
                             "deep/er/est/file.c",
                             ".secret"})
        QVERIFY(writeFile(m_root + QLatin1Char('/') + QLatin1String(file), "x"));
    // Rewriting two of the files makes all visible sizes differ: Alpha.txt has 1 byte, zeta.c 2
    // and big.bin 5000. The test that sorts by size depends on this.
    QVERIFY(writeFile(m_root + QLatin1String("/big.bin"), QByteArray(5000, 'b')));
    QVERIFY(writeFile(m_root + QLatin1String("/zeta.c"), "xx"));
    m_registration = std::make_unique<Service<MainWindowInterface>::Registration>(&m_mainWindow);
    m_registrationExplorer
            = std::make_unique<Service<ExplorerMainWindow>::Registration>(&m_mainWindow);
}

void tst_DiskExplorer::cleanup()
{
    // The windows are locals of the test functions and are already gone here, so the services can
    // be withdrawn before the directory is removed.
    m_registration.reset();
    m_registrationExplorer.reset();
    m_dir.reset();
    m_mainWindow.opened.clear();
}

void tst_DiskExplorer::foldersComeFirstAndColumnsShowSizeAndTime()
{
    AmbrelListView view;
    view.addColumn(QStringLiteral("Name"));
    view.addColumn(QStringLiteral("Size"));
    view.addColumn(QStringLiteral("Modified"));
    // Ascending by name. The expected order puts Docs between deep and empty, so case is ignored,
    // and Alpha.txt after empty, so folders outrank files whatever their names.
    view.setSorting(0, true);
    QVERIFY(populateFileSystemItems(&view, nullptr, m_root, false));
    view.sort();
    // Hidden entries, "." and ".." are not listed.
    QCOMPARE(topTexts(&view),
             QStringList({"beta", "deep", "Docs", "empty", "Alpha.txt", "big.bin", "zeta.c"}));
    Q3ListViewItem *big = findTop(&view, QStringLiteral("big.bin"));
    // Just the two ends of the size text are checked, which leaves the way 5000 is written in
    // between open. The trailing blank here and the leading one in the time column are part of the
    // texts.
    QVERIFY(big->text(1).endsWith(QLatin1String("B ")));
    QVERIFY(big->text(1).startsWith(QLatin1Char('5')));
    QVERIFY(big->text(2).startsWith(QLatin1Char(' ')));
    QCOMPARE(findTop(&view, QStringLiteral("beta"))->text(1), QString());

    // By size the folders still come first, then the files by size.
    view.setSorting(1, true);
    view.sort();
    // Skips the four folders. By name big.bin would precede zeta.c, so this order shows that the
    // sizes 1, 2 and 5000 decide.
    QCOMPARE(topTexts(&view).mid(4), QStringList({"Alpha.txt", "zeta.c", "big.bin"}));
}

void tst_DiskExplorer::folderModeFillsLazilyAndListsOnlyFolders()
{
    AmbrelListView tree;
    tree.addColumn(QStringLiteral("Folders"));
    const QFileInfo rootInfo(m_root);
    // The view owns its items and deletes them, so the tests create items with new and never
    // delete them.
    auto *root = new FileSystemItem(&tree, &rootInfo, true);
    // The view is never shown, so setup() is called by hand before the expansion mark is checked.
    root->setup();
    QVERIFY(root->isExpandable());
    // The mark is there before any child exists: the folder is read when it is opened.
    QVERIFY(!root->firstChild());
    root->setOpen(true);
    QVERIFY(root->isOpen());
    QCOMPARE(childTexts(root).size(), 4); // beta, deep, Docs, empty; no files
    for (Q3ListViewItem *child = root->firstChild(); child; child = child->nextSibling())
        QVERIFY(static_cast<FileSystemItem *>(child)->folderMode());

    // A folder with nothing but hidden files loses its expansion mark.
    Q3ListViewItem *empty = nullptr;
    for (Q3ListViewItem *child = root->firstChild(); child; child = child->nextSibling()) {
        if (child->text(0) == QLatin1String("empty"))
            empty = child;
    }
    QVERIFY(empty);
    empty->setup();
    // The mark first appears although nothing visible is inside. Opening reads the folder, finds
    // no rows, and the item then stays closed and gives up the mark.
    QVERIFY(empty->isExpandable());
    empty->setOpen(true);
    QVERIFY(!empty->isOpen());
    QVERIFY(!empty->isExpandable());

    // Items of the file list never open.
    AmbrelListView list;
    list.addColumn(QStringLiteral("Name"));
    // The same directory as above, but with folder mode off; that flag alone makes it a leaf.
    auto *folder = new FileSystemItem(&list, &rootInfo, false);
    folder->setOpen(true);
    QVERIFY(!folder->isOpen());
    QVERIFY(!folder->firstChild());
}

void tst_DiskExplorer::linkToFolderIsALeafInTheFileList()
{
    // The link is added to the root after init(), so this test has one more top entry than the
    // others.
    QVERIFY(QFile::link(m_root + QLatin1String("/beta"), m_root + QLatin1String("/link")));
    AmbrelListView list;
    list.addColumn(QStringLiteral("Name"));
    populateFileSystemItems(&list, nullptr, m_root, false);
    auto *link = static_cast<FileSystemItem *>(findTop(&list, QStringLiteral("link")));
    QVERIFY(link);
    QVERIFY(!link->folderMode());
    link->setOpen(true);
    QVERIFY(!link->firstChild());

    // In the folder tree it is a folder that opens.
    AmbrelListView tree;
    tree.addColumn(QStringLiteral("Folders"));
    populateFileSystemItems(&tree, nullptr, m_root, true);
    auto *treeLink = static_cast<FileSystemItem *>(findTop(&tree, QStringLiteral("link")));
    QVERIFY(treeLink);
    QVERIFY(treeLink->folderMode());
}

void tst_DiskExplorer::goingToTheCurrentFolderChangesNothing()
{
    DiskExplorerWindow window(nullptr, m_root);
    window.goTo(m_root + QLatin1String("/beta"));
    // Leaves the root current with beta ahead of it, so a visit that was wrongly recorded would
    // show in one of the histories.
    window.back();
    QCOMPARE(window.forwardHistory().size(), 1);
    window.goTo(m_root);
    // The same folder spelled differently: the trailing "/." must not make it count as a new
    // place.
    window.goTo(m_root + QLatin1String("/."));
    QCOMPARE(window.forwardHistory().size(), 1);
    QVERIFY(window.backHistory().isEmpty());
    QVERIFY(!window.backAction()->isEnabled());
    QVERIFY(window.forwardAction()->isEnabled());
}

void tst_DiskExplorer::historyMenusStepSeveralPlaces()
{
    DiskExplorerWindow window(nullptr, m_root);
    const QStringList places = {m_root + QLatin1String("/beta"),
                                m_root + QLatin1String("/Docs"),
                                m_root + QLatin1String("/deep"),
                                m_root + QLatin1String("/deep/er")};
    for (const QString &place : places)
        window.goTo(place);
    // The menu is filled when it is about to be shown. It never pops up in the test, so the slot
    // is called directly.
    window.backMenuAboutToShow();
    const QStringList entries = menuTexts(window.backMenu());
    QCOMPARE(entries.size(), 4);
    // Entries are limited to 40 characters while the temporary path can be longer, so the checks
    // below look at how an entry ends.
    for (const QString &entry : entries)
        QVERIFY2(entry.size() <= 40, qPrintable(entry));
    QVERIFY(entries.first().endsWith(QLatin1String("deep")));
    QVERIFY(entries.last().endsWith(m_root.section(QLatin1Char('/'), -1)));

    // The third entry is three steps back.
    window.backMultiple(2);
    QCOMPARE(window.currentPath(), places.at(0));
    window.forwardMenuAboutToShow();
    // Going back from deep/er to beta leaves Docs, deep and deep/er ahead, again nearest first.
    QCOMPARE(menuTexts(window.forwardMenu()).size(), 3);
    QVERIFY(menuTexts(window.forwardMenu()).first().endsWith(QLatin1String("Docs")));
    window.forward();
    QCOMPARE(window.currentPath(), places.at(1));
    window.forwardMultiple(5); // past the end: stops at the last place
    QCOMPARE(window.currentPath(), places.at(3));
    QVERIFY(window.forwardHistory().isEmpty());
    QVERIFY(!window.forwardAction()->isEnabled());
}

void tst_DiskExplorer::upFromTheRootGoesToTheComputer()
{
    DiskExplorerWindow window(nullptr, m_root + QLatin1String("/deep/er"));
    window.up();
    QCOMPARE(window.currentPath(), m_root + QLatin1String("/deep"));
    window.goTo(QStringLiteral("/"));
    QVERIFY(window.upAction()->isEnabled());
    window.up();
    // "//" is the path that stands for the computer, one level above "/", and nothing lies above
    // it.
    QCOMPARE(window.currentPath(), QStringLiteral("//"));
    QVERIFY(!window.upAction()->isEnabled());
    QCOMPARE(window.volumeCombo()->currentText(), QStringLiteral("Computer"));
    // The computer lists the drives.
    QCOMPARE(topTexts(window.fileList()), QStringList("/"));
    QCOMPARE(window.folderTree()->selectedItem(), window.computerItem());
}

void tst_DiskExplorer::placesComboKeepsOneItemPerPlace()
{
    DiskExplorerWindow window(nullptr, m_root);
    window.goTo(QStringLiteral("/"));
    window.goTo(m_root);
    window.goTo(QStringLiteral("/"));
    QCOMPARE(window.volumeCombo()->count(), 2);
    // Places keep the order of their first visit; going to one again selects its item instead of
    // adding or moving one.
    QCOMPARE(window.volumePaths(), QStringList({m_root, QStringLiteral("/")}));
    window.volumeActivated(0);
    QCOMPARE(window.currentPath(), m_root);
    QCOMPARE(window.volumeCombo()->currentIndex(), 0);
}

void tst_DiskExplorer::doubleClickOpensFilesAndEntersFolders()
{
    DiskExplorerWindow window(nullptr, m_root);
    window.doubleClicked(findTop(window.fileList(), QStringLiteral("zeta.c")));
    // The main window gets the full path, and opening a file leaves the current folder as it was.
    QCOMPARE(m_mainWindow.opened, QStringList(m_root + QLatin1String("/zeta.c")));
    QCOMPARE(window.currentPath(), m_root);
    window.doubleClicked(findTop(window.fileList(), QStringLiteral("beta")));
    QCOMPARE(window.currentPath(), m_root + QLatin1String("/beta"));
    QCOMPARE(topTexts(window.fileList()), QStringList("one.c"));
    // A null item has to be ignored, neither opening anything nor changing the folder.
    window.doubleClicked(nullptr);
    QCOMPARE(window.currentPath(), m_root + QLatin1String("/beta"));
}

void tst_DiskExplorer::filterMenuChecksTheChosenType()
{
    DiskExplorerWindow window(nullptr, m_root);
    // Menu actions and registry entries correspond by position, so an index into one is used for
    // the other. The pointers are kept across filterSelected(), so the menu must not be rebuilt by
    // it.
    const QList<QAction *> actions = window.filterMenu()->actions();
    const QStringList types = FileTypeRegistry::instance().entries();
    QCOMPARE(actions.size(), types.size());
    int cSources = -1;
    for (int i = 0; i < types.size(); ++i) {
        // The second field between bars holds extensions parted by semicolons. A field "c;h"
        // splits into "c" and "h", so "c" has to match a whole extension and not part of one such
        // as "cpp". If several entries match, the last is taken.
        if (types.at(i).section(QLatin1Char('|'), 1, 1).split(QLatin1Char(';')).contains("c"))
            cSources = i;
    }
    // Rules out -1, meaning no entry was found, and also 0, because the first action is expected
    // to be unchecked below.
    QVERIFY(cSources > 0);
    window.filterSelected(cSources);
    QVERIFY(actions.at(cSources)->isChecked());
    QVERIFY(!actions.at(0)->isChecked());
    QVERIFY(window.filterExtensions().contains(QStringLiteral("c")));
    // Folders stay; of the files only C sources are left.
    window.fileList()->sort();
    QCOMPARE(topTexts(window.fileList()), QStringList({"beta", "deep", "Docs", "empty", "zeta.c"}));
}

void tst_DiskExplorer::treeFollowsTheCurrentFolder()
{
    DiskExplorerWindow window(nullptr, m_root + QLatin1String("/deep/er/est"));
    // Nothing was clicked: the window itself has to open the tree down to its starting folder and
    // select it there.
    Q3ListViewItem *selected = window.folderTree()->selectedItem();
    QVERIFY(selected);
    QCOMPARE(static_cast<FileSystemItem *>(selected)->absolutePath(),
             m_root + QLatin1String("/deep/er/est"));
    // Choosing a folder in the tree goes there.
    Q3ListViewItem *parent = selected->parent();
    window.directorySelected(parent);
    QCOMPARE(window.currentPath(), m_root + QLatin1String("/deep/er"));
    // The most recent place comes first in the history, and a move made through the tree is
    // recorded like any other.
    QCOMPARE(window.backHistory().first(), m_root + QLatin1String("/deep/er/est"));
}

void tst_DiskExplorer::unreadableFolderSaysSo()
{
    // Permission bits do not stop the superuser from reading, so the folder would list normally
    // and the checks would fail.
    if (geteuid() == 0)
        QSKIP("the superuser reads every folder");
    const QString locked = m_root + QLatin1String("/beta");
    QVERIFY(QFile::setPermissions(locked, QFileDevice::WriteOwner));
    DiskExplorerWindow window(nullptr, locked);
    QCOMPARE(window.fileList()->childCount(), 0);
    QVERIFY(!window.fileList()->emptyText.isEmpty());
    // Read, write and search rights are given back so that cleanup() can remove the folder with
    // the file in it.
    QFile::setPermissions(locked,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

void tst_DiskExplorer::simpleAndListFolderRowsShowTheirState()
{
    AmbrelListView view;
    view.addColumn(QStringLiteral("Name"));
    auto *folder = new SimpleFolderItem(&view, nullptr);
    new SimpleFolderItem(folder, nullptr);
    // These rows hand out the shared catalogue pixmaps, so the pointers themselves can be
    // compared.
    QCOMPARE(folder->pixmap(0), folderClosedPixmap());
    folder->setOpen(true);
    QCOMPARE(folder->pixmap(0), folderOpenPixmap());
    QCOMPARE(folder->pixmap(1), nullptr);
    auto *always = new SimpleFolderItem(&view, folder);
    always->alwaysOpen = true;
    // With alwaysOpen set, a request to close has no effect, and the row shows no picture although
    // it is open.
    always->setOpen(false);
    QVERIFY(always->isOpen());
    QCOMPARE(always->pixmap(0), nullptr);

    auto *listFolder = new FolderListViewItem(&view, always);
    new FolderListViewItem(listFolder, nullptr);
    // Compared by cache key because this row keeps pictures of its own as values; a copied QPixmap
    // has the same key as its source but another address.
    QCOMPARE(listFolder->pixmap(0)->cacheKey(), folderClosedPixmap()->cacheKey());
    // Replaces the picture for the open state alone, so closing the row brings the ordinary closed
    // folder back.
    listFolder->openPicture = *homePixmap();
    listFolder->setOpen(true);
    QCOMPARE(listFolder->pixmap(0)->cacheKey(), homePixmap()->cacheKey());
    listFolder->setOpen(false);
    QCOMPARE(listFolder->pixmap(0)->cacheKey(), folderClosedPixmap()->cacheKey());
}

// The moc include is needed because the Q_OBJECT class is declared in a .cpp file. The slots
// defined below are ordinary members, so their place after main() makes no difference.
QTEST_MAIN(tst_DiskExplorer)
#include "tst_diskexplorer.moc"

void tst_DiskExplorer::listingInPartsEndsWithTheSameRows_data()
{
    // Column names and types must match the QFETCH calls in the test, which look them up by name.
    QTest::addColumn<int>("step");
    QTest::addColumn<bool>("filtered");
    QTest::newRow("one entry at a time") << 1 << false;
    QTest::newRow("three at a time") << 3 << false;
    QTest::newRow("three at a time, C sources") << 3 << true;
    // Far more than the folder holds, so the reading need not be split; the test skips its checks
    // for an unfinished listing on this row.
    QTest::newRow("all at once") << 1000 << false;
}

void tst_DiskExplorer::listingInPartsEndsWithTheSameRows()
{
    QFETCH(int, step);
    QFETCH(bool, filtered);
    int cSources = -1;
    const QStringList types = FileTypeRegistry::instance().entries();
    for (int i = 0; i < types.size(); ++i) {
        if (types.at(i).section(QLatin1Char('|'), 1, 1).split(QLatin1Char(';')).contains("c"))
            cSources = i;
    }
    // The same folder read whole by the first part, as a small folder always is.
    DiskExplorerWindow whole(nullptr, m_root + QLatin1String("/deep"));
    // The filter is chosen while still in deep, so the root is listed with the filter already in
    // force, in the same order of steps as for the second window.
    if (filtered)
        whole.filterSelected(cSources);
    whole.goTo(m_root);
    QVERIFY(!whole.isListing());

    DiskExplorerWindow window(nullptr, m_root + QLatin1String("/deep"));
    window.setListingStep(step);
    if (filtered)
        window.filterSelected(cSources);
    // Attached after the filter choice, so a listing that ended earlier is not counted and exactly
    // one signal is expected for the root.
    QSignalSpy finished(&window, &DiskExplorerWindow::listingFinished);
    window.goTo(m_root);
    // The histories and commands follow the folder at once; the rows come when it is read.
    QCOMPARE(window.currentPath(), m_root);
    QVERIFY(window.backAction()->isEnabled());
    // Steps of 1 and 3 cannot get through the seven visible entries in one part. The list must
    // stay empty until the reading ends rather than fill up row by row.
    if (step < 10) {
        QVERIFY(window.isListing());
        QCOMPARE(window.fileList()->childCount(), 0);
    }
    QVERIFY(waitForListing(window));
    QCOMPARE(finished.count(), 1);
    QCOMPARE(listState(window.fileList()), listState(whole.fileList()));
    // Two empty lists would also compare equal, so this makes sure there was something to compare.
    QVERIFY(window.fileList()->childCount() > 0);
    QCOMPARE(window.fileList()->currentItem() != nullptr,
             whole.fileList()->currentItem() != nullptr);
}

void tst_DiskExplorer::changingFolderOrClosingWhileListing()
{
    // Held by pointer so that the window can be destroyed in the middle of a listing.
    auto window = std::make_unique<DiskExplorerWindow>(nullptr, m_root + QLatin1String("/deep"));
    window->setListingStep(1);
    window->goTo(m_root);
    QVERIFY(window->isListing());
    // Lets the reading get under way, so the next goTo() interrupts work in progress and not just
    // a pending start.
    QCoreApplication::processEvents();
    // Another folder replaces the one being read; none of the first folder's rows stay.
    window->goTo(m_root + QLatin1String("/beta"));
    QVERIFY(waitForListing(*window));
    QCOMPARE(topTexts(window->fileList()), QStringList({"one.c"}));
    // Refreshing while reading starts again and ends with the folder once.
    window->goTo(m_root);
    QCoreApplication::processEvents();
    window->refresh();
    QVERIFY(waitForListing(*window));
    // Four folders and three files. Rows left from the interrupted reading would push the count
    // above seven.
    QCOMPARE(window->fileList()->childCount(), 7);
    // Closing the window while it reads leaves nothing behind to run.
    window->back();
    QVERIFY(window->isListing());
    window.reset();
    // Gives calls still queued for the destroyed window a chance to arrive, which would show up as
    // a crash here.
    QCoreApplication::processEvents();
    QTest::qWait(20);
}

void tst_DiskExplorer::columnsFitTheWidestTextsOfALargeFolder()
{
    // More entries than the columns measure, with the widest texts among the last written.
    const QString folder = m_root + QLatin1String("/large");
    QVERIFY(QDir().mkpath(folder));
    // The number is padded to three digits, so 7 gives "f007.c", and file i holds i bytes, from an
    // empty file up to 399.
    for (int i = 0; i < 400; ++i)
        QVERIFY(writeFile(folder + QStringLiteral("/f%1.c").arg(i, 3, 10, QLatin1Char('0')),
                          QByteArray(i, 'x')));
    QVERIFY(writeFile(folder + QLatin1String("/WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW.h"), "x"));
    QVERIFY(writeFile(folder + QLatin1String("/big.bin"), QByteArray(3 * 1024 * 1024, 'b')));
    DiskExplorerWindow window(nullptr, folder);
    QVERIFY(waitForListing(window));
    AmbrelListView *list = window.fileList();
    // The 400 numbered files plus the one with the wide name and big.bin, which has the longest
    // size.
    QCOMPARE(list->childCount(), 402);
    const QFontMetrics metrics(list->font());
    for (int column = 0; column < 3; ++column) {
        // Measures every row afresh with the list's own font, giving the true maximum to hold the
        // column against. A wider column is accepted, a narrower one is not.
        int widest = 0;
        for (Q3ListViewItem *item = list->firstChild(); item; item = item->nextSibling())
            widest = qMax(widest, item->width(metrics, list, column));
        QVERIFY2(list->columnWidth(column) >= widest,
                 qPrintable(QStringLiteral("column %1: %2 < %3")
                                    .arg(column)
                                    .arg(list->columnWidth(column))
                                    .arg(widest)));
    }
}
