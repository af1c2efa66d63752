/*
 * Shows a repository as a folder tree beside a list of the selected folder's files, fetching names
 * from the client as folders are opened and selected. Opening a folder item that has no children
 * calls back into the explorer, which adds the child items; selecting one refills the file list
 * from the names kept in that item. A listing takes two steps, a call that gives a count and then
 * one nextName call for each entry, so the shared SourceControl mutex is held across both. Without
 * a client the dialog still opens, with a single unnamed root.
 */
#include "output/sourcecontrol/sourcecodecontrolexplorer.h"

#include "compat/q3header.h"
#include "compat/q3listviewitemiterator.h"
#include "output/sourcecontrol/sourcecontrol.h"
#include "widgets/ambrelframe.h"
#include "widgets/ambrellineargradient.h"
#include "widgets/ambrellistview.h"
#include "widgets/ambrelpopupmenu.h"
#include "widgets/imagecatalogue.h"

#include <QHBoxLayout>
#include <QInputDialog>
#include <QLineEdit>
#include <QMutexLocker>

SourceCodeControlExplorerDirectoryItem::SourceCodeControlExplorerDirectoryItem(
        AmbrelListView *tree, SourceCodeControlExplorer *explorer, const QString &root)
    : AmbrelListViewItem(tree, nullptr, root)
    , path(root)
    , explorer(explorer)
{
    // Set before anything is known about subfolders: without an expander the user could not open
    // the folder, and opening is what fetches them. setOpen takes the expander away again if none
    // turn up.
    setExpandable(true);
}

// The path grows from the parent's, so a folder "src" under a root "repo" gets "repo/src". It is
// this path, not the shown name, that goes to the client.
SourceCodeControlExplorerDirectoryItem::SourceCodeControlExplorerDirectoryItem(
        SourceCodeControlExplorerDirectoryItem *parent, Q3ListViewItem *after, const QString &name)
    : AmbrelListViewItem(parent, after, name)
    , path(parent->path + QLatin1Char('/') + name)
    , explorer(parent->explorer)
{
    setExpandable(true);
}

// The first opening fetches the subfolders. If there are still none, the item loses its expander
// and stays closed, so a leaf folder never shows as open.
void SourceCodeControlExplorerDirectoryItem::setOpen(bool open)
{
    if (open && childCount() == 0) {
        explorer->listFolders(this);
        if (childCount() == 0) {
            setExpandable(false);
            return;
        }
    }
    AmbrelListViewItem::setOpen(open);
}

const QPixmap *SourceCodeControlExplorerDirectoryItem::pixmap(int column) const
{
    if (column != 0)
        return nullptr;
    // Only the root has no parent item, so it alone gets the repository picture.
    if (!parent())
        return vcsRepositoryPixmap();
    return isOpen() ? folderOpenPixmap() : folderClosedPixmap();
}

SourceCodeControlExplorerFileItem::SourceCodeControlExplorerFileItem(AmbrelListView *list,
                                                                     Q3ListViewItem *after,
                                                                     const QString &name)
    : AmbrelListViewItem(list, after, name)
{
    setPixmap(0, *documentPixmap());
}

// The client may be null, and each method that uses it checks for that. The dialog keeps the
// pointer but does not delete it.
SourceCodeControlExplorer::SourceCodeControlExplorer(QWidget *parent,
                                                     const QString &heading,
                                                     SourceControlClient *client,
                                                     bool withCancel)
    : AmbrelDialog(parent, "SourceCodeControlExplorer", false)
    , m_client(client)
{
    setCaption(QStringLiteral("Repository Explorer"));
    if (!heading.isEmpty())
        createHeader(heading, AmbrelLinearGradient(46));
    auto *row = new QHBoxLayout(mainFrame());
    row->setContentsMargins(20, 20, 20, 20);
    m_folderTree = new AmbrelListView(mainFrame(), "repository-folders");
    m_folderTree->addColumn(QStringLiteral("Options"));
    m_folderTree->header()->hide();
    m_folderTree->setRootIsDecorated(true);
    // Sorting is off in both lists, so items stay in the order in which the client names them.
    m_folderTree->setSorting(-1);
    m_fileList = new AmbrelListView(mainFrame(), "repository-files");
    m_fileList->addColumn(QStringLiteral("Filename"));
    m_fileList->header()->hide();
    m_fileList->setSorting(-1);
    for (AmbrelListView *view : {m_folderTree, m_fileList}) {
        view->setMinimumSize(200, 400);
        view->setResizeMode(Q3ListView::LastColumn);
        row->addWidget(view, 100);
    }
    if (withCancel)
        createButtons(Ok | Default | Accepts | NoResult, Cancel | Escape | Rejects | NoResult);
    else
        createButtons(Ok | Default | Accepts | NoResult);

    connect(m_folderTree,
            &Q3ListView::currentChanged,
            this,
            &SourceCodeControlExplorer::directorySelected);
    connect(m_folderTree,
            &Q3ListView::contextMenuRequested,
            this,
            &SourceCodeControlExplorer::contextMenuRequested);

    QString root;
    if (m_client) {
        QMutexLocker locker(&SourceControl::instance().mutex);
        root = QString::fromUtf8(m_client->repositoryRoot());
    }
    auto *rootItem = new SourceCodeControlExplorerDirectoryItem(m_folderTree, this, root);
    // Opening the root here fetches the first level of folders at once.
    rootItem->setOpen(true);
    m_folderTree->setFocus();
    m_folderTree->setCurrentItem(rootItem);
    // Fills the file list for the root whether or not setCurrentItem has already led here through
    // the signal; the listed flag keeps a second call from asking the client again.
    directorySelected(rootItem);
}

// Adds to whatever children the folder has, so callers must make sure there are none: setOpen
// checks the count, and newFolder deletes them first. Otherwise each subfolder would appear twice.
void SourceCodeControlExplorer::listFolders(SourceCodeControlExplorerDirectoryItem *folder)
{
    if (!m_client)
        return;
    QMutexLocker locker(&SourceControl::instance().mutex);
    int count = 0;
    // True asks for folders; directorySelected passes false for files. The names must be read with
    // exactly count calls before the lock is released, as another listing would disturb the
    // sequence.
    if (!m_client->listDirectory(folder->path.toUtf8(), true, count)) {
        showLastSourceControlError();
        return;
    }
    Q3ListViewItem *last = nullptr;
    for (int i = 0; i < count; ++i) {
        // Each item goes after the one before it, which keeps the client's order.
        last = new SourceCodeControlExplorerDirectoryItem(
                folder, last, QString::fromUtf8(m_client->nextName()));
    }
}

void SourceCodeControlExplorer::directorySelected(Q3ListViewItem *item)
{
    // The cast also gives null for a null item, so losing the selection leaves the file list as it
    // was.
    auto *folder = dynamic_cast<SourceCodeControlExplorerDirectoryItem *>(item);
    if (!folder)
        return;
    if (!folder->listed && m_client) {
        QMutexLocker locker(&SourceControl::instance().mutex);
        int count = 0;
        if (m_client->listDirectory(folder->path.toUtf8(), false, count)) {
            for (int i = 0; i < count; ++i)
                folder->files << QString::fromUtf8(m_client->nextName());
        } else {
            showLastSourceControlError();
        }
    }
    // A separate flag is needed because an empty files list may also mean an empty folder. It is
    // set after a failed listing too, so selecting the folder again does not ask again.
    folder->listed = true;
    m_fileList->clear();
    Q3ListViewItem *last = nullptr;
    for (const QString &name : qAsConst(folder->files))
        last = new SourceCodeControlExplorerFileItem(m_fileList, last, name);
}

void SourceCodeControlExplorer::newFolder(SourceCodeControlExplorerDirectoryItem *folder,
                                          const QString &name)
{
    if (!m_client)
        return;
    QMutexLocker locker(&SourceControl::instance().mutex);
    if (!m_client->makeDirectory(folder->path.toUtf8(), name.toUtf8())) {
        showLastSourceControlError();
        return;
    }
    // The children are deleted and fetched afresh, so the new folder takes the place the client
    // gives it. This happens only once the folder is made; a failure leaves the tree untouched.
    while (Q3ListViewItem *child = folder->firstChild())
        delete child;
    // A folder found empty earlier has lost its expander and now needs it back.
    folder->setExpandable(true);
    listFolders(folder);
}

void SourceCodeControlExplorer::refreshFolder(SourceCodeControlExplorerDirectoryItem *folder)
{
    if (!m_client)
        return;
    QMutexLocker locker(&SourceControl::instance().mutex);
    if (!m_client->refreshDirectory(folder->path.toUtf8()))
        showLastSourceControlError();
}

void SourceCodeControlExplorer::contextMenuRequested(Q3ListViewItem *item, const QPoint &pos, int)
{
    auto *folder = dynamic_cast<SourceCodeControlExplorerDirectoryItem *>(item);
    if (!folder)
        return;
    AmbrelPopupMenu menu(this);
    const int newId = menu.insertItem(QStringLiteral("New"));
    const int refreshId = menu.insertItem(QStringLiteral("Refresh"));
    const int chosen = menu.exec(pos);
    // The tree may have changed while the menu was open.
    bool stillThere = false;
    // Compares addresses only and never reads through folder, which may point to an item deleted
    // in the meantime.
    for (Q3ListViewItemIterator it(m_folderTree); it.current(); ++it)
        stillThere = stillThere || it.current() == folder;
    if (!stillThere)
        return;
    if (chosen == newId) {
        bool ok = false;
        const QString name = QInputDialog::getText(this,
                                                   QStringLiteral("New"),
                                                   QStringLiteral("Name:"),
                                                   QLineEdit::Normal,
                                                   QString(),
                                                   &ok);
        if (ok)
            newFolder(folder, name);
    } else if (chosen == refreshId) {
        refreshFolder(folder);
    }
}
