/*
 * Browses the disk with a folder tree beside the entries of one folder. A move to a new place goes
 * through goTo(), which records the history, and setDirectory(), which sets m_directory, fills the
 * file list and moves the tree's selection; back and forward adjust the history themselves and
 * call setDirectory() directly. A readable folder is listed in parts: refreshListing() starts,
 * continueListing() repeats from a zero timer and finishListing() announces the end. m_listing is
 * set just while such a reading is under way. The nearest place stands first in the back history
 * and last in the forward history.
 */
#include "explorer/diskexplorerwindow.h"

#include "explorer/filesystemitem.h"
#include "foundation/path.h"
#include "foundation/service.h"
#include "properties/filetyperegistry.h"
#include "widgets/ambrellistview.h"
#include "widgets/describefileinfo.h"
#include "widgets/imagecatalogue.h"
#include "widgets/mainwindowinterface.h"
#include "widgets/textformatting.h"

#include <QAction>
#include <QComboBox>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFontMetrics>
#include <QMenu>
#include <QSplitter>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

// Stands for the computer, the level above the root folder. It must be compared as it is: QDir may
// collapse the two slashes and turn it into the root.
const QString computerPath = QStringLiteral("//");

FileDescription describePlace(const QString &path)
{
    return describeFileInfo(QFileInfo(path), 0, nullptr);
}

// Resolves relative paths and drops redundant parts, so "/a/./b" and "/a/b" compare equal in
// goTo(). Symbolic links are kept as they are.
QString absoluteForm(const QString &path)
{
    return path == computerPath ? path : QDir(path).absolutePath();
}

// fitFileColumns() addresses these columns by number, so their order here has to match: 0 name, 1
// size, 2 time.
void setupFileColumns(AmbrelListView *view)
{
    view->addColumn(QStringLiteral("Name"));
    view->addColumn(QStringLiteral("Size"));
    view->addColumn(QStringLiteral("Modified"));
    view->setColumnAlignment(1, Qt::AlignRight);
    view->setAllColumnsShowFocus(true);
    view->setSorting(0, true);
    // The columns are fitted once the folder is listed (fitFileColumns), not row by row.
    for (int column = 0; column < 3; ++column)
        view->setColumnWidthMode(column, Q3ListView::Manual);
}

// Widens the file list's columns to their widest texts. A folder may hold a hundred thousand
// entries, and measuring every text would take longer than listing them, so each column
// measures only the rows that can hold its widest text: the names of most characters, the
// largest sizes (sizes are whole units, longer as they grow), and for the times, which all
// have one length, the first rows and those without a time.
void fitFileColumns(AmbrelListView *view)
{
    constexpr int measured = 256;
    std::vector<FileSystemItem *> rows;
    rows.reserve(size_t(view->childCount()));
    for (Q3ListViewItem *item = view->firstChild(); item; item = item->nextSibling()) {
        if (auto *row = dynamic_cast<FileSystemItem *>(item))
            rows.push_back(row);
    }
    if (rows.empty())
        return;
    const QFontMetrics metrics(view->font());
    const int indent = view->rootIsDecorated() ? view->treeStepSize() : 0;
    auto widen = [&](int column, const std::vector<FileSystemItem *> &candidates) {
        // Starting from the present width means a column only ever grows; a folder of short names
        // does not shrink it again.
        int widest = view->columnWidth(column);
        for (FileSystemItem *row : candidates)
            widest = qMax(widest, row->width(metrics, view, column) + (column == 0 ? indent : 0));
        if (widest > view->columnWidth(column))
            view->setColumnWidth(column, widest);
    };
    // Copies the rows and brings the leading 256, or all if there are fewer, to the front. The
    // sort compares only cheap values; the costly text measuring is left to widen().
    auto mostBy = [&](auto larger) {
        std::vector<FileSystemItem *> candidates = rows;
        const size_t count = qMin(candidates.size(), size_t(measured));
        std::partial_sort(candidates.begin(),
                          candidates.begin() + std::ptrdiff_t(count),
                          candidates.end(),
                          larger);
        candidates.resize(count);
        return candidates;
    };
    widen(0, mostBy([](FileSystemItem *a, FileSystemItem *b) {
              return a->name().size() > b->name().size();
          }));
    // Files rank ahead of folders and the computer, and larger files ahead of smaller ones. Two
    // rows that are not files compare as equal, which keeps the ordering consistent, as
    // std::partial_sort requires.
    widen(1, mostBy([](FileSystemItem *a, FileSystemItem *b) {
              const bool aFile = !a->isComputer() && !a->fileInfo().isDir();
              const bool bFile = !b->isComputer() && !b->fileInfo().isDir();
              if (aFile != bFile)
                  return aFile;
              return aFile && a->fileInfo().size() > b->fileInfo().size();
          }));
    std::vector<FileSystemItem *> times(
            rows.begin(), rows.begin() + std::ptrdiff_t(qMin(rows.size(), size_t(measured))));
    // With 1000 rows of which 3 beyond the first 256 no longer exist, 259 are measured. A row may
    // be in the list twice, which costs one more measurement and changes nothing.
    for (FileSystemItem *row : rows) {
        if (!row->isComputer() && !row->fileInfo().exists())
            times.push_back(row);
    }
    widen(2, times);
}

} // namespace

DiskExplorerWindow::DiskExplorerWindow(QWidget *parent, const QString &startPath)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("Disk Explorer"));
    setWindowTitle(QStringLiteral("Disk Explorer"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto *tools = new QToolBar(this);
    tools->setIconSize(QSize(16, 16));
    m_backMenu = new QMenu(this);
    m_forwardMenu = new QMenu(this);
    m_filterMenu = new QMenu(this);
    m_backAction = tools->addAction(QIcon(*backPixmap()), QStringLiteral("Back"));
    m_backAction->setMenu(m_backMenu);
    m_forwardAction = tools->addAction(QIcon(*forwardPixmap()), QStringLiteral("Forward"));
    m_forwardAction->setMenu(m_forwardMenu);
    m_upAction = tools->addAction(QIcon(*folderUpPixmap()), QStringLiteral("Up"));
    m_foldersAction = tools->addAction(QIcon(*folderOpenPixmap()), QStringLiteral("Folders"));
    m_foldersAction->setCheckable(true);
    m_foldersAction->setChecked(true);
    QAction *filter = tools->addAction(QIcon(*documentPixmap()), QStringLiteral("File Types"));
    filter->setMenu(m_filterMenu);
    // Back and Forward act on a click and open their menus from the arrow beside it. The file type
    // button has no action of its own, so a click opens its menu at once.
    for (QAction *action : {m_backAction, m_forwardAction, filter}) {
        if (auto *button = qobject_cast<QToolButton *>(tools->widgetForAction(action)))
            button->setPopupMode(action == filter ? QToolButton::InstantPopup
                                                  : QToolButton::MenuButtonPopup);
    }
    m_volumeCombo = new QComboBox(this);
    m_volumeCombo->setObjectName(QStringLiteral("disk-explorer-places"));
    m_volumeCombo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_volumeCombo->setMinimumContentsLength(20);
    tools->addWidget(m_volumeCombo);
    layout->addWidget(tools);

    auto *splitter = m_splitter = new QSplitter(Qt::Horizontal, this);
    m_folderTree = new AmbrelListView(splitter, "disk-explorer-folders");
    m_folderTree->addColumn(QStringLiteral("Folders"));
    m_folderTree->setRootIsDecorated(true);
    m_folderTree->setSorting(0, true);
    m_computerItem = new FileSystemItem(m_folderTree, nullptr, true);
    populateFileSystemItems(m_folderTree, m_computerItem, computerPath, true);
    // The drives are made at the top of the view; they belong under the computer.
    for (Q3ListViewItem *item = m_folderTree->firstChild(); item;) {
        // The next sibling is read before takeItem() unlinks the row, or the walk would lose its
        // place. selectInTree() later looks for the drives under the computer item.
        Q3ListViewItem *next = item->nextSibling();
        if (item != m_computerItem) {
            m_folderTree->takeItem(item);
            m_computerItem->insertItem(item);
        }
        item = next;
    }
    m_computerItem->setOpen(true);
    // A single shot with interval 0 lets pending events run between two parts of a listing;
    // continueListing() starts it again for each further part. It has to exist before the first
    // setDirectory(), which stops it.
    m_listingTimer = new QTimer(this);
    m_listingTimer->setSingleShot(true);
    m_listingTimer->setInterval(0);
    connect(m_listingTimer, &QTimer::timeout, this, &DiskExplorerWindow::continueListing);
    m_fileList = new AmbrelListView(splitter, "disk-explorer-files");
    setupFileColumns(m_fileList);
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 2);
    splitter->setSizes({250, 500});
    layout->addWidget(splitter, 100);

    const QStringList types = FileTypeRegistry::instance().entries();
    // The text before the first '|' is the label, and filterSelected() reads the field after it.
    // The captured position is used there as an index into the registry's entries, so both places
    // need the same order.
    for (int position = 0; position < types.size(); ++position) {
        QAction *action
                = m_filterMenu->addAction(types.at(position).section(QLatin1Char('|'), 0, 0));
        action->setCheckable(true);
        connect(action, &QAction::triggered, this, [this, position]() {
            filterSelected(position);
        });
    }

    connect(m_backAction, &QAction::triggered, this, &DiskExplorerWindow::back);
    connect(m_forwardAction, &QAction::triggered, this, &DiskExplorerWindow::forward);
    connect(m_upAction, &QAction::triggered, this, &DiskExplorerWindow::up);
    connect(m_foldersAction, &QAction::toggled, this, &DiskExplorerWindow::showFolders);
    // The history menus are filled each time they open, and a chosen action's place in the menu
    // becomes the number of steps less one. An action that is not found gives -1, which
    // backMultiple() and forwardMultiple() ignore.
    connect(m_backMenu, &QMenu::aboutToShow, this, &DiskExplorerWindow::backMenuAboutToShow);
    connect(m_forwardMenu, &QMenu::aboutToShow, this, &DiskExplorerWindow::forwardMenuAboutToShow);
    connect(m_backMenu, &QMenu::triggered, this, [this](QAction *action) {
        backMultiple(m_backMenu->actions().indexOf(action));
    });
    connect(m_forwardMenu, &QMenu::triggered, this, [this](QAction *action) {
        forwardMultiple(m_forwardMenu->actions().indexOf(action));
    });
    connect(m_volumeCombo,
            QOverload<int>::of(&QComboBox::activated),
            this,
            &DiskExplorerWindow::volumeActivated);
    connect(m_folderTree,
            QOverload<Q3ListViewItem *>::of(&Q3ListView::selectionChanged),
            this,
            &DiskExplorerWindow::directorySelected);
    connect(m_fileList,
            QOverload<Q3ListViewItem *>::of(&Q3ListView::doubleClicked),
            this,
            &DiskExplorerWindow::doubleClicked);
    connect(m_fileList,
            QOverload<Q3ListViewItem *>::of(&Q3ListView::returnPressed),
            this,
            &DiskExplorerWindow::doubleClicked);

    // Called directly and not through goTo(), which would put the still empty m_directory into the
    // back history. It comes last because it uses the combo box, the tree, the timer and the file
    // list.
    setDirectory(startPath.isEmpty() ? QDir::homePath() : absoluteForm(startPath));
}

DiskExplorerWindow::~DiskExplorerWindow() = default;

void DiskExplorerWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The tree had no size when the folder was chosen.
    if (Q3ListViewItem *current = m_folderTree->currentItem())
        m_folderTree->ensureItemVisible(current);
}

Q3ListView *DiskExplorerWindow::folderTree() const
{
    return m_folderTree;
}

QString DiskExplorerWindow::currentPath() const
{
    return m_directory;
}

void DiskExplorerWindow::goTo(const QString &path)
{
    const QString target = absoluteForm(path);
    // Going to the place already shown adds no history entry and reads nothing again.
    if (target == m_directory)
        return;
    // From /a to /b to /c the back history is /b, /a. Going back once and then to /d gives /b, /a
    // again, and /c is no longer reachable by Forward.
    m_backHistory.prepend(m_directory);
    m_forwardHistory.clear();
    setDirectory(target);
}

// Leaves the history alone. Callers must change the history lists before this call, because
// refreshListing() enables Back and Forward from them.
void DiskExplorerWindow::setDirectory(const QString &path)
{
    const FileDescription description = describePlace(path);
    m_directory = absoluteForm(path);
    const int existing = m_volumeCombo->findText(description.name, Qt::MatchExactly);
    if (existing >= 0) {
        m_volumeCombo->setCurrentIndex(existing);
    } else {
        m_volumeCombo->addItem(QIcon(*description.icon), description.name);
        // Combo rows and m_volumePaths grow together, so row i of one belongs to entry i of the
        // other; volumeActivated() depends on it. Setting the current index from code does not
        // emit activated(), so this cannot navigate again.
        m_volumePaths.append(m_directory);
        m_volumeCombo->setCurrentIndex(m_volumeCombo->count() - 1);
    }
    refreshListing();
    selectInTree();
}

void DiskExplorerWindow::refresh()
{
    refreshListing();
}

bool DiskExplorerWindow::isListing() const
{
    return m_listing != nullptr;
}

// Drops the iterator and the entries read so far. An abandoned listing emits no listingFinished().
void DiskExplorerWindow::stopListing()
{
    m_listingTimer->stop();
    m_listing.reset();
    m_listed.clear();
}

void DiskExplorerWindow::refreshListing()
{
    // Must come first, or entries already read from the old folder would end up in the new list.
    stopListing();
    m_fileList->clear();
    m_fileList->setEmptyText(QString(), 0);
    m_backAction->setEnabled(!m_backHistory.isEmpty());
    m_forwardAction->setEnabled(!m_forwardHistory.isEmpty());
    m_upAction->setEnabled(m_directory != computerPath);
    const QFileInfo folder(m_directory);
    // The computer and places that are missing or unreadable are handled in one go, with no
    // iterator; the result tells finishListing() whether there was something to read.
    if (m_directory == computerPath || !folder.isDir() || !folder.isReadable()) {
        finishListing(populateFileSystemItems(m_fileList, nullptr, m_directory, false));
        return;
    }
    // A folder of a hundred thousand entries takes seconds to read (every entry is looked
    // up for its size): it is read a part at a time from the event loop, and a small folder
    // is read whole by the first part.
    m_listing = std::make_unique<QDirIterator>(m_directory, QDir::AllEntries);
    continueListing();
}

void DiskExplorerWindow::continueListing()
{
    if (!m_listing)
        return;
    constexpr qint64 budgetMs = 15;
    QElapsedTimer elapsed;
    elapsed.start();
    int read = 0;
    while (m_listing->hasNext()) {
        m_listing->next();
        QFileInfo entry = m_listing->fileInfo();
        // Looked up here, a part at a time, rather than when the rows are made.
        if (!entry.isDir())
            entry.size();
        m_listed.append(entry);
        ++read;
        // With m_listingStep set, a part is that many entries: for a step of 10, a folder of 25 is
        // read as 10, 10 and 5. Otherwise the clock is looked at after every 64 entries, and the
        // part ends once 15 ms have passed. The iterator keeps its place until the timer calls
        // again.
        if (m_listingStep > 0 ? read >= m_listingStep
                              : (read % 64 == 0 && elapsed.elapsed() >= budgetMs)) {
            m_listingTimer->start();
            return;
        }
    }
    // The listing ends and m_listed is emptied before the rows are made, so isListing() is already
    // false when listingFinished() goes out.
    m_listing.reset();
    QFileInfoList entries = std::exchange(m_listed, QFileInfoList());
    // A chosen file type keeps the folders and the files of its extensions.
    if (!m_filterExtensions.isEmpty()) {
        // suffix() is the part after the last dot, so "a.tar.gz" is matched as "gz". A file
        // without a suffix matches no extension and is left out.
        const auto hidden = [this](const QFileInfo &info) {
            return !info.isDir()
                   && !m_filterExtensions.contains(info.suffix(), Qt::CaseInsensitive);
        };
        entries.erase(std::remove_if(entries.begin(), entries.end(), hidden), entries.end());
    }
    addFileSystemItems(m_fileList, nullptr, entries, false);
    finishListing(true);
}

void DiskExplorerWindow::finishListing(bool readable)
{
    fitFileColumns(m_fileList);
    // The text is for a folder that exists but could not be read. A path that is no folder just
    // shows an empty list.
    if (!readable && m_directory != computerPath && QFileInfo(m_directory).isDir())
        m_fileList->setEmptyText(QStringLiteral("This folder cannot be read"), 0);
    emit listingFinished();
}

void DiskExplorerWindow::selectInTree()
{
    // Following the path must not go anywhere: the selection signal would.
    const QSignalBlocker blocker(m_folderTree);
    if (m_directory == computerPath) {
        m_folderTree->setSelected(m_computerItem, true);
        m_folderTree->setCurrentItem(m_computerItem);
        m_folderTree->ensureItemVisible(m_computerItem);
        return;
    }
    // "/home/user" gives "home" and "user". The root gives no parts, so the loop below does not
    // run and the drive itself is selected.
    const QStringList parts = m_directory.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    // The root folder ("/") is the one drive of this system.
    Q3ListViewItem *item = nullptr;
    for (Q3ListViewItem *drive = m_computerItem->firstChild(); drive;
         drive = drive->nextSibling()) {
        if (static_cast<FileSystemItem *>(drive)->absolutePath() == QDir::rootPath()) {
            item = drive;
            break;
        }
    }
    if (!item)
        return;
    for (const QString &part : parts) {
        // The folder is opened before its first child is fetched, so that rows made on opening are
        // found too. A part with no row in the tree ends the search: the folders above it stay
        // open and the selection stays as it was.
        item->setOpen(true);
        Q3ListViewItem *child = item->firstChild();
        while (child && child->text(0) != part)
            child = child->nextSibling();
        if (!child)
            return;
        item = child;
    }
    m_folderTree->setSelected(item, true);
    m_folderTree->setCurrentItem(item);
    m_folderTree->ensureItemVisible(item);
}

// A selection made by the user counts as navigation and enters the history. A cleared selection
// arrives as null, fails the cast and is ignored.
void DiskExplorerWindow::directorySelected(Q3ListViewItem *item)
{
    if (auto *folder = dynamic_cast<FileSystemItem *>(item))
        goTo(folder->absolutePath());
}

void DiskExplorerWindow::doubleClicked(Q3ListViewItem *item)
{
    auto *entry = dynamic_cast<FileSystemItem *>(item);
    if (!entry)
        return;
    // The computer is asked about first, as its row stands for no file on the disk.
    if (entry->isComputer() || entry->fileInfo().isDir()) {
        goTo(entry->absolutePath());
        return;
    }
    Service<MainWindowInterface>::get().openFile(Path(entry->absolutePath()), 0);
}

void DiskExplorerWindow::volumeActivated(int index)
{
    if (index >= 0 && index < m_volumePaths.size())
        goTo(m_volumePaths.at(index));
}

void DiskExplorerWindow::up()
{
    // From "/home/user" the steps are "/home", "/", the computer, and then no further.
    if (m_directory == computerPath)
        return;
    QDir directory(m_directory);
    if (directory.isRoot()) {
        goTo(computerPath);
        return;
    }
    // If cdUp() fails the directory is unchanged, and goTo() does nothing for the place already
    // shown.
    directory.cdUp();
    goTo(directory.absolutePath());
}

void DiskExplorerWindow::showFolders(bool show)
{
    m_folderTree->setVisible(show);
    // setChecked() emits toggled(), which calls this slot again. The comparison ends that after
    // one round and lets other code call the slot directly.
    if (m_foldersAction->isChecked() != show)
        m_foldersAction->setChecked(show);
}

void DiskExplorerWindow::filterSelected(int position)
{
    const QStringList types = FileTypeRegistry::instance().entries();
    if (position < 0 || position >= types.size())
        return;
    const QString extensions = types.at(position).section(QLatin1Char('|'), 1, 1);
    // An empty extension list means no filtering in continueListing(), so "*" is stored as that.
    // Other entries are split at ';', so "cpp;h" becomes "cpp" and "h".
    if (extensions == QLatin1String("*"))
        m_filterExtensions.clear();
    else
        m_filterExtensions = extensions.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    const QList<QAction *> actions = m_filterMenu->actions();
    // Keeps exactly one type checked. Choosing the checked type again would have unchecked it;
    // this checks it once more.
    for (int i = 0; i < actions.size(); ++i) {
        actions.at(i)->setCheckable(true);
        actions.at(i)->setChecked(i == position);
    }
    refreshListing();
}

void DiskExplorerWindow::back()
{
    if (m_backHistory.isEmpty())
        return;
    // Appended, because forward() takes from the end: the place left last is the first one
    // returned to.
    m_forwardHistory.append(m_directory);
    setDirectory(m_backHistory.takeFirst());
}

void DiskExplorerWindow::forward()
{
    if (m_forwardHistory.isEmpty())
        return;
    m_backHistory.prepend(m_directory);
    setDirectory(m_forwardHistory.takeLast());
}

void DiskExplorerWindow::backMultiple(int index)
{
    // The menu offers only what the history holds; a larger index stops at its end.
    if (index < 0 || m_backHistory.isEmpty())
        return;
    QString reached = m_directory;
    // Index 0 is one step. From /d with /c, /b, /a behind it, index 1 ends at /b, with /d, /c in
    // the forward history and /a left in the back history. The result is that of two back() calls,
    // but only the place reached is listed.
    for (int step = 0; step <= index && !m_backHistory.isEmpty(); ++step) {
        m_forwardHistory.append(reached);
        reached = m_backHistory.takeFirst();
    }
    setDirectory(reached);
}

void DiskExplorerWindow::forwardMultiple(int index)
{
    if (index < 0 || m_forwardHistory.isEmpty())
        return;
    QString reached = m_directory;
    // The mirror of backMultiple(): from /b with /d, /c ahead, index 1 passes /c and ends at /d,
    // leaving /c and /b in front of the back history.
    for (int step = 0; step <= index && !m_forwardHistory.isEmpty(); ++step) {
        m_backHistory.prepend(reached);
        reached = m_forwardHistory.takeLast();
    }
    setDirectory(reached);
}

void DiskExplorerWindow::backMenuAboutToShow()
{
    m_backMenu->clear();
    // Row i of the menu is entry i of the back history, as backMultiple() expects.
    for (const QString &path : qAsConst(m_backHistory))
        addHistoryMenuEntry(m_backMenu, path);
}

void DiskExplorerWindow::forwardMenuAboutToShow()
{
    m_forwardMenu->clear();
    // Runs from the end because forwardMultiple() takes from there, so the nearest place is the
    // first row.
    for (int i = m_forwardHistory.size() - 1; i >= 0; --i)
        addHistoryMenuEntry(m_forwardMenu, m_forwardHistory.at(i));
}

// Adds exactly one action for each path. A separator or a skipped entry would shift the rows
// against the step counts taken from them.
void DiskExplorerWindow::addHistoryMenuEntry(QMenu *menu, const QString &path)
{
    const FileDescription description = describePlace(path);
    const QString text = abbreviatePath(QDir::toNativeSeparators(description.name), 0, 40);
    menu->addAction(QIcon(*description.icon), text);
}
