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
#include <QFileInfo>
#include <QMenu>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString computerPath = QStringLiteral("//");

FileDescription describePlace(const QString &path)
{
    return describeFileInfo(QFileInfo(path), 0, nullptr);
}

QString absoluteForm(const QString &path)
{
    return path == computerPath ? path : QDir(path).absolutePath();
}

void setupFileColumns(AmbrelListView *view)
{
    view->addColumn(QStringLiteral("Name"));
    view->addColumn(QStringLiteral("Size"));
    view->addColumn(QStringLiteral("Modified"));
    view->setColumnAlignment(1, Qt::AlignRight);
    view->setAllColumnsShowFocus(true);
    view->setSorting(0, true);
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
        Q3ListViewItem *next = item->nextSibling();
        if (item != m_computerItem) {
            m_folderTree->takeItem(item);
            m_computerItem->insertItem(item);
        }
        item = next;
    }
    m_computerItem->setOpen(true);
    m_fileList = new AmbrelListView(splitter, "disk-explorer-files");
    setupFileColumns(m_fileList);
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 2);
    splitter->setSizes({250, 500});
    layout->addWidget(splitter, 100);

    const QStringList types = FileTypeRegistry::instance().entries();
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
    if (target == m_directory)
        return;
    m_backHistory.prepend(m_directory);
    m_forwardHistory.clear();
    setDirectory(target);
}

void DiskExplorerWindow::setDirectory(const QString &path)
{
    const FileDescription description = describePlace(path);
    m_directory = absoluteForm(path);
    const int existing = m_volumeCombo->findText(description.name, Qt::MatchExactly);
    if (existing >= 0) {
        m_volumeCombo->setCurrentIndex(existing);
    } else {
        m_volumeCombo->addItem(QIcon(*description.icon), description.name);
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

void DiskExplorerWindow::refreshListing()
{
    m_fileList->clear();
    const bool readable = populateFileSystemItems(m_fileList, nullptr, m_directory, false);
    // A chosen file type keeps the folders and the files of its extensions.
    if (!m_filterExtensions.isEmpty()) {
        for (Q3ListViewItem *item = m_fileList->firstChild(); item;) {
            Q3ListViewItem *next = item->nextSibling();
            const QFileInfo &info = static_cast<FileSystemItem *>(item)->fileInfo();
            if (!info.isDir() && !m_filterExtensions.contains(info.suffix(), Qt::CaseInsensitive))
                delete item;
            item = next;
        }
    }
    if (!readable && m_directory != computerPath && QFileInfo(m_directory).isDir())
        m_fileList->setEmptyText(QStringLiteral("This folder cannot be read"), 0);
    else
        m_fileList->setEmptyText(QString(), 0);
    m_backAction->setEnabled(!m_backHistory.isEmpty());
    m_forwardAction->setEnabled(!m_forwardHistory.isEmpty());
    m_upAction->setEnabled(m_directory != computerPath);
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
    if (m_directory == computerPath)
        return;
    QDir directory(m_directory);
    if (directory.isRoot()) {
        goTo(computerPath);
        return;
    }
    directory.cdUp();
    goTo(directory.absolutePath());
}

void DiskExplorerWindow::showFolders(bool show)
{
    m_folderTree->setVisible(show);
    if (m_foldersAction->isChecked() != show)
        m_foldersAction->setChecked(show);
}

void DiskExplorerWindow::filterSelected(int position)
{
    const QStringList types = FileTypeRegistry::instance().entries();
    if (position < 0 || position >= types.size())
        return;
    const QString extensions = types.at(position).section(QLatin1Char('|'), 1, 1);
    if (extensions == QLatin1String("*"))
        m_filterExtensions.clear();
    else
        m_filterExtensions = extensions.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    const QList<QAction *> actions = m_filterMenu->actions();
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
    for (int step = 0; step <= index && !m_forwardHistory.isEmpty(); ++step) {
        m_backHistory.prepend(reached);
        reached = m_forwardHistory.takeLast();
    }
    setDirectory(reached);
}

void DiskExplorerWindow::backMenuAboutToShow()
{
    m_backMenu->clear();
    for (const QString &path : qAsConst(m_backHistory))
        addHistoryMenuEntry(m_backMenu, path);
}

void DiskExplorerWindow::forwardMenuAboutToShow()
{
    m_forwardMenu->clear();
    for (int i = m_forwardHistory.size() - 1; i >= 0; --i)
        addHistoryMenuEntry(m_forwardMenu, m_forwardHistory.at(i));
}

void DiskExplorerWindow::addHistoryMenuEntry(QMenu *menu, const QString &path)
{
    const FileDescription description = describePlace(path);
    const QString text = abbreviatePath(QDir::toNativeSeparators(description.name), 0, 40);
    menu->addAction(QIcon(*description.icon), text);
}
