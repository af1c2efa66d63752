#pragma once

#include "widgets/ambreldialog.h"
#include "widgets/ambrellistviewitem.h"

#include <QFileInfo>
#include <QPixmap>

#include <functional>
#include <memory>

class AmbrelFrame;
class AmbrelListView;
class QSplitter;
class QToolButton;
class QVBoxLayout;
class SearchBox;
class VirtualStore;

// Opens a file quickly from the places that matter while a solution is open: place buttons
// on the left, the files of the current place on the right narrowed by a typed name pattern.
// A folder opens as the next place; a file opens in its editor and closes the dialog.
class ProjectOpenDialog : public AmbrelDialog
{
    Q_OBJECT

public:
    // The dialog at the place of that kind (without a history entry); run it with exec().
    ProjectOpenDialog(QWidget *parent, int placeKind);
    ~ProjectOpenDialog() override;

    VirtualStore *store() const { return m_store.get(); }
    AmbrelListView *fileList() const { return m_fileList; }
    SearchBox *searchBox() const { return m_searchBox; }
    QToolButton *backButton() const { return m_backButton; }
    QToolButton *forwardButton() const { return m_forwardButton; }
    // The place buttons by their texts, top to bottom.
    QStringList placeTexts() const;
    QToolButton *placeButton(const QString &text) const;
    const QString &namePart() const { return m_namePart; }
    const QString &extensionPart() const { return m_extensionPart; }

public slots:
    void forwardToFilesInProject();
    void forwardToFilesInSolution();
    void forwardToMyProjects();
    void refreshVisuals();
    void textChanged(const QString &text);
    void selectionChanged();
    void openFile();
    void headerClicked(int section);

private:
    void init();
    void addPlace(const QString &text, const QPixmap &icon, const std::function<void()> &go);
    void addPlaceSeparator();
    bool extensionMatches(const QString &shownText) const;

    std::unique_ptr<VirtualStore> m_store;
    QString m_namePart;
    QString m_extensionPart;
    QToolButton *m_backButton = nullptr;
    QToolButton *m_forwardButton = nullptr;
    QSplitter *m_splitter = nullptr;
    AmbrelFrame *m_placesFrame = nullptr;
    QVBoxLayout *m_placesLayout = nullptr;
    AmbrelListView *m_fileList = nullptr;
    SearchBox *m_searchBox = nullptr;
    QList<QToolButton *> m_places;
};

// One row of the open dialog's file list: a file, a folder or a drive.
class ProjectOpenItem : public AmbrelListViewItem
{
public:
    // Appended after the view's last top-level row; shows the file's own name, a drive its
    // drive name.
    ProjectOpenItem(Q3ListView *view, const QFileInfo &info);

    QString text(int column) const override;
    const QPixmap *pixmap(int column) const override;

    const QFileInfo &fileInfo() const { return m_fileInfo; }

private:
    QFileInfo m_fileInfo;
    QString m_driveName;
    QPixmap m_icon;
};
