/*
 * Makes and runs the rows of the disk listing. Populating reads a directory and turns its entries
 * into rows; a row in folder mode calls back into the same function when it is first opened, so
 * the tree is read one level at a time. What sorting needs is worked out when the row is made,
 * except the modification time, which waits for the first comparison by date. The rows for plain
 * folders, which only switch pictures as they open and close, are here too.
 */
#include "explorer/filesystemitem.h"

#include "compat/q3listview.h"
#include "explorer/exploreroptions.h"
#include "explorer/folderlistviewitem.h"
#include "explorer/simplefolderitem.h"
#include "foundation/datetext.h"
#include "widgets/describefileinfo.h"
#include "widgets/imagecatalogue.h"
#include "widgets/textformatting.h"

#include <QDateTime>
#include <QDir>

namespace {

QString fileSizeText(const QFileInfo &info)
{
    if (info.isDir())
        return QString();
    const qint64 size = info.size();
    // The size is held to 32 bits for display: a file of 5368709120 bytes is shown as 4294967295
    // bytes would be. Sorting uses the full size in m_size.
    const quint32 clamped = quint32(qBound<qint64>(0, size, 0xffffffff));
    return formatWithUnit(
                   clamped, ExplorerOptions::current().byteSizeUnits, QStringLiteral("B"), true)
           + QLatin1Char(' ');
}

} // namespace

// Without a given row to follow, the new one is placed after the view's last item, which keeps
// rows in the order they are made.
FileSystemItem::FileSystemItem(Q3ListView *view,
                               const QFileInfo *info,
                               bool folderMode,
                               Q3ListViewItem *after)
    : AmbrelListViewItem(view, after ? after : view->lastItem())
    , m_folderMode(folderMode)
{
    describe(info);
}

FileSystemItem::FileSystemItem(Q3ListViewItem *parent,
                               const QFileInfo *info,
                               bool folderMode,
                               Q3ListViewItem *after)
    : AmbrelListViewItem(parent, after ? after : parent->lastChild())
    , m_folderMode(folderMode)
{
    describe(info);
}

// Null information marks the computer, whose name and icon come from describing "//". Its sort
// name, size and folder flag keep their defaults.
void FileSystemItem::describe(const QFileInfo *info)
{
    m_isComputer = !info;
    if (info)
        m_fileInfo = *info;
    const FileDescription description
            = describeFileInfo(info ? *info : QFileInfo(QStringLiteral("//")),
                               DescribeFileName | DescribeFileTypeIcon | DescribeSystemIcon,
                               nullptr);
    m_name = description.name;
    m_icon = description.icon;
    if (info) {
        m_isDir = info->isDir();
        // Lower case is made once here, so name comparisons ignore case without converting both
        // names each time.
        m_sortName = info->fileName().toLower();
        m_size = m_isDir ? 0 : info->size();
    }
}

qint64 FileSystemItem::modifiedKey() const
{
    // A separate flag marks the key as read, because 0 is also the key of a file without a valid
    // time and would otherwise be read again at each comparison.
    if (!m_modifiedKnown) {
        m_modifiedKnown = true;
        const QDateTime modified = m_fileInfo.lastModified();
        m_modified = modified.isValid() ? modified.toMSecsSinceEpoch() : 0;
    }
    return m_modified;
}

QString FileSystemItem::absolutePath() const
{
    return m_isComputer ? QStringLiteral("//") : m_fileInfo.absoluteFilePath();
}

QString FileSystemItem::text(int column) const
{
    switch (column) {
    case 0:
        return m_name;
    case 1:
        return m_isComputer ? QString() : fileSizeText(m_fileInfo);
    case 2:
        return m_isComputer ? QString()
                            : QLatin1Char(' ') + dateTimeText(m_fileInfo.lastModified());
    default:
        return QString();
    }
}

const QPixmap *FileSystemItem::pixmap(int column) const
{
    return column == 0 ? m_icon : nullptr;
}

// Compares by the values kept in the rows, not by the shown texts, which would put "10" before
// "9". The folder test comes before the column is looked at, so a folder compares as less than a
// file in each of them.
int FileSystemItem::compare(Q3ListViewItem *other, int column, bool ascending) const
{
    Q_UNUSED(ascending)
    const auto *item = dynamic_cast<const FileSystemItem *>(other);
    // Rows of another class have no kept values, so the base class compares them.
    if (!item)
        return AmbrelListViewItem::compare(other, column, ascending);
    const bool folder = m_isDir;
    if (folder != item->m_isDir)
        return folder ? -1 : 1;
    auto byName = [&]() {
        return m_sortName.compare(item->m_sortName);
    };
    // The sign is taken in 64 bits. Cutting a difference of 4294967296 down to an int would give 0
    // and make two different sizes look equal.
    auto sign = [](qint64 value) {
        return value < 0 ? -1 : (value > 0 ? 1 : 0);
    };
    switch (column) {
    case 0:
        return sign(byName());
    case 1:
        // Both rows are of the same kind by now. Folders show no size, so in this column they are
        // ordered by name.
        return folder ? sign(byName()) : sign(m_size - item->m_size);
    case 2:
        return sign(modifiedKey() - item->modifiedKey());
    default:
        return 0;
    }
}

void FileSystemItem::setup()
{
    // Each row starts out expandable, since finding out whether a folder has children would mean
    // reading it. setOpen takes the mark away when a folder proves empty or unreadable.
    setExpandable(true);
    AmbrelListViewItem::setup();
}

void FileSystemItem::setOpen(bool open)
{
    if (!m_folderMode)
        return;
    if (m_isComputer) {
        AmbrelListViewItem::setOpen(open);
        return;
    }
    if (!m_fileInfo.isDir())
        return;
    // The disk is read only while the row has no children. Closing and reopening shows the rows
    // already made, without looking at the folder again.
    if (open && !firstChild()) {
        const bool readable
                = m_fileInfo.isReadable()
                  && populateFileSystemItems(listView(), this, m_fileInfo.absoluteFilePath(), true);
        if (readable && firstChild()) {
            AmbrelListViewItem::setOpen(true);
        } else {
            // Nothing could be listed: the folder is unreadable, or it holds no folders. The row
            // stays closed and loses its expand mark.
            setExpandable(false);
            AmbrelListViewItem::setOpen(false);
        }
        return;
    }
    AmbrelListViewItem::setOpen(open);
}

bool populateFileSystemItems(Q3ListView *view,
                             Q3ListViewItem *parent,
                             const QString &path,
                             bool folderMode)
{
    if (!view)
        return false;
    // Drives always go to the top level of the view, so parent is not used for this path.
    if (path == QLatin1String("//")) {
        Q3ListViewItem *last = view->lastItem();
        for (const QFileInfo &drive : QDir::drives())
            last = new FileSystemItem(view, &drive, folderMode, last);
        return true;
    }
    const QDir directory(path);
    // Checked before listing because entryInfoList gives an empty list both for an empty folder
    // and for one that cannot be read; only the second may return false.
    if (!QFileInfo(path).isDir() || !QFileInfo(path).isReadable())
        return false;
    // The view sorts by itself: the directory's own sorting would only cost time.
    addFileSystemItems(
            view, parent, directory.entryInfoList(QDir::AllEntries, QDir::Unsorted), folderMode);
    return true;
}

void addFileSystemItems(Q3ListView *view,
                        Q3ListViewItem *parent,
                        const QFileInfoList &entries,
                        bool folderMode)
{
    if (!view)
        return;
    // The earlier state is restored at the end rather than forced on, so a caller that has already
    // stopped updates keeps them stopped.
    const bool updates = view->updatesEnabled();
    view->setUpdatesEnabled(false);
    Q3ListViewItem *last = parent ? parent->lastChild() : view->lastItem();
    for (const QFileInfo &entry : entries) {
        const QString name = entry.fileName();
        if (name == QLatin1String(".") || name == QLatin1String(".."))
            continue;
        // In folder mode "src" gets a row that can open and "notes.txt" gets none. Outside it both
        // get rows that never open. isDir follows links, so a link to a folder counts as a folder
        // in folder mode.
        bool mode = false;
        if (entry.isSymLink() && !folderMode)
            mode = false;
        else if (entry.isDir())
            mode = folderMode;
        else if (folderMode)
            continue;
        // Each new row becomes the one the next row follows, which keeps the listing order and
        // saves looking up the last row every time.
        last = parent ? new FileSystemItem(parent, &entry, mode, last)
                      : new FileSystemItem(view, &entry, mode, last);
    }
    view->setUpdatesEnabled(updates);
}

const QPixmap *SimpleFolderItem::pixmap(int column) const
{
    // A row that is always open has no closed state to show, so it gets no picture at all.
    if (column > 0 || alwaysOpen)
        return nullptr;
    return isOpen() ? folderOpenPixmap() : folderClosedPixmap();
}

void SimpleFolderItem::setOpen(bool open)
{
    // A request to close is turned into open when alwaysOpen is set.
    AmbrelListViewItem::setOpen(alwaysOpen || open);
}

FolderListViewItem::FolderListViewItem(Q3ListView *view, Q3ListViewItem *after)
    : AmbrelListViewItem(view, after)
{
    // closedPicture is still null while the row is being made, so the default is shown. A picture
    // assigned later appears only when setOpen next changes the state to closed.
    setPixmap(0, *folderClosedPixmap());
}

FolderListViewItem::FolderListViewItem(Q3ListViewItem *parent, Q3ListViewItem *after)
    : AmbrelListViewItem(parent, after)
{
    setPixmap(0, *folderClosedPixmap());
}

void FolderListViewItem::setOpen(bool open)
{
    // Without a change of state nothing is redrawn: assigning openPicture to a row that is already
    // open takes effect after it has been closed and opened again.
    if (isOpen() == open)
        return;
    AmbrelListViewItem::setOpen(open);
    if (open)
        setPixmap(0, openPicture.isNull() ? *folderOpenPixmap() : openPicture);
    else
        setPixmap(0, closedPicture.isNull() ? *folderClosedPixmap() : closedPicture);
}
