#pragma once

#include "widgets/ambreldialog.h"
#include "widgets/ambrellistviewitem.h"

#include <QStringList>

class AmbrelListView;
class QPoint;
class Q3ListViewItem;
class SourceCodeControlExplorer;
class SourceControlClient;

// A folder of the repository explorer; its subfolders and files are fetched when first needed.
class SourceCodeControlExplorerDirectoryItem : public AmbrelListViewItem
{
public:
    // The root folder: its name and path are the repository root's text.
    SourceCodeControlExplorerDirectoryItem(AmbrelListView *tree,
                                           SourceCodeControlExplorer *explorer,
                                           const QString &root);
    SourceCodeControlExplorerDirectoryItem(SourceCodeControlExplorerDirectoryItem *parent,
                                           Q3ListViewItem *after,
                                           const QString &name);

    void setOpen(bool open) override;
    const QPixmap *pixmap(int column) const override;

    QString path;
    bool listed = false;
    QStringList files;
    SourceCodeControlExplorer *explorer;
};

class SourceCodeControlExplorerFileItem : public AmbrelListViewItem
{
public:
    SourceCodeControlExplorerFileItem(AmbrelListView *list,
                                      Q3ListViewItem *after,
                                      const QString &name);
};

// "Repository Explorer": browses the repository's folders and files through the client and
// can make folders.
class SourceCodeControlExplorer : public AmbrelDialog
{
    Q_OBJECT

public:
    SourceCodeControlExplorer(QWidget *parent,
                              const QString &heading,
                              SourceControlClient *client,
                              bool withCancel);

    AmbrelListView *folderTree() const { return m_folderTree; }
    AmbrelListView *fileList() const { return m_fileList; }
    SourceControlClient *client() const { return m_client; }

    // Fills the folder's children from the client.
    void listFolders(SourceCodeControlExplorerDirectoryItem *folder);
    // The context menu's commands, also reached without the menu.
    void newFolder(SourceCodeControlExplorerDirectoryItem *folder, const QString &name);
    void refreshFolder(SourceCodeControlExplorerDirectoryItem *folder);

public slots:
    void directorySelected(Q3ListViewItem *item);
    void contextMenuRequested(Q3ListViewItem *item, const QPoint &pos, int column);

private:
    SourceControlClient *m_client;
    AmbrelListView *m_folderTree = nullptr;
    AmbrelListView *m_fileList = nullptr;
};
