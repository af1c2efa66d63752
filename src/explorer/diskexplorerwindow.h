#pragma once

#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <QWidget>

#include <memory>

class AmbrelListView;
class FileSystemItem;
class Q3ListView;
class Q3ListViewItem;
class QAction;
class QComboBox;
class QDirIterator;
class QMenu;
class QSplitter;
class QTimer;

// The disk explorer: a tree of folders beside the files of the current folder, a combo box of
// the places visited, back, forward and up with history menus, and a file-type filter.
// Double-clicking a file opens it in its editor. "//" stands for the computer (the drives).
class DiskExplorerWindow : public QWidget
{
    Q_OBJECT

public:
    explicit DiskExplorerWindow(QWidget *parent = nullptr, const QString &startPath = QString());
    ~DiskExplorerWindow() override;

    // "//" at the computer, else the current folder's absolute path.
    QString currentPath() const;
    const QStringList &backHistory() const { return m_backHistory; }
    const QStringList &forwardHistory() const { return m_forwardHistory; }
    const QStringList &volumePaths() const { return m_volumePaths; }
    const QStringList &filterExtensions() const { return m_filterExtensions; }

    Q3ListView *folderTree() const;
    FileSystemItem *computerItem() const { return m_computerItem; }
    AmbrelListView *fileList() const { return m_fileList; }
    QComboBox *volumeCombo() const { return m_volumeCombo; }
    QMenu *backMenu() const { return m_backMenu; }
    QMenu *forwardMenu() const { return m_forwardMenu; }
    QMenu *filterMenu() const { return m_filterMenu; }
    QAction *backAction() const { return m_backAction; }
    QAction *forwardAction() const { return m_forwardAction; }
    QAction *upAction() const { return m_upAction; }

    // Goes to the path, remembering the current folder in the back history; nothing when it
    // is the current folder.
    void goTo(const QString &path);

    // True while a large folder is still being read: its rows arrive, all at once and sorted,
    // when the whole folder is read; the window answers in the meantime.
    bool isListing() const;
    // The most entries read at a time before the window answers again; 0 (the default) reads
    // for a few milliseconds at a time instead.
    void setListingStep(int entries) { m_listingStep = entries; }

signals:
    // The file list holds the current folder's rows.
    void listingFinished();

public slots:
    void refresh();
    void directorySelected(Q3ListViewItem *item);
    void doubleClicked(Q3ListViewItem *item);
    void volumeActivated(int index);
    void up();
    void showFolders(bool show);
    void filterSelected(int position);
    void forward();
    void back();
    void forwardMenuAboutToShow();
    void backMenuAboutToShow();
    void forwardMultiple(int index);
    void backMultiple(int index);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void setDirectory(const QString &path);
    void refreshListing();
    void selectInTree();
    void addHistoryMenuEntry(QMenu *menu, const QString &path);
    // Reads the next part of the folder; shows the rows once it is read whole.
    void continueListing();
    void finishListing(bool readable);
    void stopListing();

    QString m_directory;
    AmbrelListView *m_folderTree = nullptr;
    FileSystemItem *m_computerItem = nullptr;
    AmbrelListView *m_fileList = nullptr;
    QComboBox *m_volumeCombo = nullptr;
    QStringList m_volumePaths;
    QStringList m_backHistory;
    QStringList m_forwardHistory;
    QMenu *m_backMenu = nullptr;
    QMenu *m_forwardMenu = nullptr;
    QMenu *m_filterMenu = nullptr;
    QStringList m_filterExtensions;
    QAction *m_backAction = nullptr;
    QAction *m_forwardAction = nullptr;
    QAction *m_upAction = nullptr;
    QAction *m_foldersAction = nullptr;
    QSplitter *m_splitter = nullptr;
    // The folder being read and what was read of it so far.
    std::unique_ptr<QDirIterator> m_listing;
    QFileInfoList m_listed;
    QTimer *m_listingTimer = nullptr;
    int m_listingStep = 0;
};
