#pragma once

#include "widgets/ambrellistviewitem.h"

#include <QFileInfo>
#include <QPixmap>

class Q3ListView;

// A file, a folder or the computer in the disk explorer. In folder mode (the folder tree) it
// lists only folders and fills itself when first opened; otherwise (the file list) it never
// opens. Folders sort before files whatever the order.
class FileSystemItem : public AmbrelListViewItem
{
public:
    // Made as the last row of the view (or of the parent, after the given row when one is
    // known); without file information it is the computer.
    FileSystemItem(Q3ListView *view,
                   const QFileInfo *info,
                   bool folderMode,
                   Q3ListViewItem *after = nullptr);
    FileSystemItem(Q3ListViewItem *parent,
                   const QFileInfo *info,
                   bool folderMode,
                   Q3ListViewItem *after = nullptr);

    QString text(int column) const override;
    const QPixmap *pixmap(int column) const override;
    int compare(Q3ListViewItem *other, int column, bool ascending) const override;
    void setup() override;
    void setOpen(bool open) override;

    const QFileInfo &fileInfo() const { return m_fileInfo; }
    bool folderMode() const { return m_folderMode; }
    bool isComputer() const { return m_isComputer; }
    const QString &name() const { return m_name; }
    // The absolute path; "//" for the computer.
    QString absolutePath() const;

private:
    void describe(const QFileInfo *info);

    QPixmap *m_icon = nullptr;
    QFileInfo m_fileInfo;
    bool m_folderMode = false;
    bool m_isComputer = false;
    QString m_name;
    // The modification time as a sort key, read when the rows are first sorted by it: turning
    // a file time into local time costs more than listing the file, and a large folder is
    // mostly sorted by name.
    qint64 modifiedKey() const;

    // Kept for sorting, which compares every row many times.
    bool m_isDir = false;
    mutable bool m_modifiedKnown = false;
    QString m_sortName;
    qint64 m_size = 0;
    mutable qint64 m_modified = 0;
};

// Fills a view (or an item of it) from a folder: "//" makes the drives at the top of the
// view; any other path its entries without "." and "..", folders (links to folders
// included) in the given mode, files and links only outside folder mode. False when the
// folder cannot be read.
bool populateFileSystemItems(Q3ListView *view,
                             Q3ListViewItem *parent,
                             const QString &path,
                             bool folderMode);

// Adds the rows of listed entries as populateFileSystemItems does, with the same rules; for a
// folder listed a part at a time.
void addFileSystemItems(Q3ListView *view,
                        Q3ListViewItem *parent,
                        const QFileInfoList &entries,
                        bool folderMode);
